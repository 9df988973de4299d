#pragma once
// The text layer of the PDF files we write. Qt's PDF writer names, for each
// glyph, the lowest code point that the font maps to it; a font that shares
// one glyph among several code points (the CJK fonts give a radical and its
// ideograph, 金 and ⾦, one glyph) then names the wrong character, and the
// text of the file cannot be searched or copied. A TextLog records what was
// drawn (and what did not fit); FixTextLayer names each glyph by the
// character drawn with it.

#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace report {

class TextLog {
public:
    void Add(const QFont& font, const QString& text);
    bool IsEmpty() const { return mDrawn.isEmpty(); }
    // Texts that did not fit the place they were drawn in; not looked for
    // when `overflows` is false.
    explicit TextLog(bool overflows = true) : mWatchOverflows(overflows) {}
    bool WatchesOverflows() const { return mWatchOverflows; }
    void AddOverflow(const QString& text) { mOverflows.append(text); }
    const QStringList& Overflows() const { return mOverflows; }
    // The code point the writer names for a glyph -> the character drawn with it.
    QHash<char32_t, char32_t> Corrections() const;

private:
    struct Drawn {
        QFont font;
        QSet<char32_t> chars;
    };
    QHash<QString, Drawn> mDrawn;  // by font face and style
    QStringList mOverflows;
    bool mWatchOverflows = true;
};

// Rewrites the file's character maps with the corrections. False (the file
// left as it was) when the file is not laid out as the writer writes it.
bool FixTextLayer(const QString& path, const QHash<char32_t, char32_t>& corrections, QString* error = nullptr);
// The same on the bytes of a file; the bytes unchanged when nothing applies.
QByteArray FixTextLayer(const QByteArray& pdf, const QHash<char32_t, char32_t>& corrections, bool* ok = nullptr);

}  // namespace report
