/*
 * Makes text copied or searched from a PDF come out as the characters that were drawn. TextLog
 * collects drawn characters by font, and Corrections finds those whose glyph the font also gives
 * to a lower code point, which the PDF's character maps name instead. Both FixTextLayer functions
 * hand that table to fixLayer, which reads the cross-reference table, rewrites the affected
 * ToUnicode streams through correctedCMap and shifts the offsets of what follows them.
 */
#include "platform/report/PdfTextLayer.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGlyphRun>
#include <QMap>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>
#include <QVector>

#include <algorithm>
#include <optional>

namespace report {

namespace {

// Size is left out, so one family at 9 and 12 points in the same weight and slant shares an entry.
QString fontKey(const QFont& font)
{
    return font.family() + QLatin1Char('/') + QString::number(font.weight()) + (font.italic() ? u'i' : u'n');
}

// Glyph -> the lowest code point of the plane that the font maps to it, as
// the writer looks it up.
QHash<quint32, char32_t> lowestCodePoints(const QRawFont& raw)
{
    QString all(0x10000, QChar());
    // Surrogates are blanked: a pair would become a single glyph and shift the later ones, while
    // the index in `glyphs` must stay the code point.
    for (int u = 0; u < 0x10000; ++u)
        all[u] = u >= 0xD800 && u < 0xE000 ? QChar() : QChar(char16_t(u));
    QVector<quint32> glyphs(all.size());
    int count = glyphs.size();
    QHash<quint32, char32_t> first;
    if (!raw.glyphIndexesForChars(all.constData(), all.size(), glyphs.data(), &count))
        return first;
    // Goes upwards, so the first code point met for a glyph is its lowest. Glyph 0 is the font's
    // missing-character glyph.
    for (int u = 1; u < count; ++u)
        if (glyphs[u] != 0 && !first.contains(glyphs[u]))
            first.insert(glyphs[u], char32_t(u));
    return first;
}

}  // namespace

void TextLog::Add(const QFont& font, const QString& text)
{
    Drawn& d = mDrawn[fontKey(font)];
    if (d.chars.isEmpty())
        d.font = font;
    for (char32_t c : text.toUcs4())
        if (c >= 0x20)
            d.chars.insert(c);
}

// The result maps the code point the PDF names to the one drawn. If a font gives U+2F00 and U+4E00
// the same glyph and U+4E00 was drawn, the entry leads from U+2F00 to U+4E00.
QHash<char32_t, char32_t> TextLog::Corrections() const
{
    QHash<char32_t, char32_t> out;
    QHash<QString, QHash<quint32, char32_t>> lowest;  // by raw font
    for (const Drawn& d : mDrawn) {
        for (char32_t c : d.chars) {
            // The glyph and the font that draw the character, fallback fonts included.
            QTextLayout layout(QString::fromUcs4(&c, 1), d.font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // A character drawn with no glyph, several glyphs or several runs cannot be tied to
            // one glyph, so it gets no correction.
            if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1)
                continue;
            const QRawFont raw = runs[0].rawFont();
            const quint32 glyph = runs[0].glyphIndexes().constFirst();
            const QString key = raw.familyName() + QLatin1Char('/') + raw.styleName();
            // Building a lookup goes through 65536 code points, so it is done once per family and
            // style.
            auto it = lowest.find(key);
            if (it == lowest.end())
                it = lowest.insert(key, lowestCodePoints(raw));
            const char32_t named = it->value(glyph, 0);
            if (named != 0 && named != c && !out.contains(named))
                out.insert(named, c);
        }
    }
    return out;
}

namespace {

// One character map entry: a character code and the text it stands for (UTF-16).
using CMapEntries = QMap<uint, QVector<char16_t>>;

QVector<char16_t> units(const QByteArray& hex)
{
    QVector<char16_t> out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out.append(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

QByteArray hex4(uint v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(4, '0');
}

// Reads the bfrange and bfchar entries; false when the text holds anything else.
bool readEntries(const QByteArray& body, CMapEntries& entries)
{
    qsizetype p = 0;
    auto skipSpace = [&] {
        while (p < body.size() && std::isspace(static_cast<unsigned char>(body[p])))
            ++p;
    };
    // Gives a bracket, a hex string with its angle brackets, or a word; empty at the end of the
    // text or for a string that is never closed.
    auto token = [&]() -> QByteArray {
        skipSpace();
        const qsizetype start = p;
        if (p < body.size() && (body[p] == '[' || body[p] == ']'))
            return body.mid(p++, 1);
        if (p < body.size() && body[p] == '<') {
            const qsizetype end = body.indexOf('>', p);
            if (end < 0)
                return {};
            p = end + 1;
            return body.mid(start, p - start);
        }
        while (p < body.size() && !std::isspace(static_cast<unsigned char>(body[p])) && body[p] != '<' && body[p] != '[')
            ++p;
        return body.mid(start, p - start);
    };
    auto hexOf = [](const QByteArray& t) { return t.mid(1, t.size() - 2); };
    for (;;) {
        const QByteArray t = token();
        if (t.isEmpty())
            return true;
        if (t == "beginbfrange") {
            // Running out of text inside a block gives empty tokens, which fail the checks below,
            // so a cut-off block is refused instead of looping on.
            for (QByteArray lo = token(); lo != "endbfrange"; lo = token()) {
                const QByteArray hi = token(), dst = token();
                if (!lo.startsWith('<') || !hi.startsWith('<') || dst.isEmpty())
                    return false;
                const uint from = hexOf(lo).toUInt(nullptr, 16), to = hexOf(hi).toUInt(nullptr, 16);
                // Bounds the expansion to 65536 codes a range.
                if (to < from || to - from > 0xFFFF)
                    return false;
                if (dst == "[") {
                    // A list gives each code its own text. It may end early, but one text more
                    // than the range has codes is refused.
                    for (uint code = from;; ++code) {
                        const QByteArray d = token();
                        if (d == "]")
                            break;
                        if (!d.startsWith('<') || code > to)
                            return false;
                        entries.insert(code, units(hexOf(d)));
                    }
                } else {
                    QVector<char16_t> u = units(hexOf(dst));
                    if (u.isEmpty())
                        return false;
                    // One text serves the whole range, its last unit rising with the code: 0010 to
                    // 0012 onto 0041 gives A, B and C.
                    for (uint code = from; code <= to; ++code) {
                        entries.insert(code, u);
                        ++u.last();
                    }
                }
            }
        } else if (t == "beginbfchar") {
            for (QByteArray src = token(); src != "endbfchar"; src = token()) {
                const QByteArray dst = token();
                if (!src.startsWith('<') || !dst.startsWith('<'))
                    return false;
                entries.insert(hexOf(src).toUInt(nullptr, 16), units(hexOf(dst)));
            }
        } else {
            // The count before a block.
            bool number = false;
            t.toInt(&number);
            // Any other word would be lost when correctedCMap rebuilds the body, so the map is
            // given up.
            if (!number)
                return false;
        }
    }
}

// The character map with the corrections, or nothing when none applies.
std::optional<QByteArray> correctedCMap(const QByteArray& cmap, const QHash<char32_t, char32_t>& corrections)
{
    static const QByteArray head = "endcodespacerange\n";
    const qsizetype bodyStart = cmap.indexOf(head);
    const qsizetype bodyEnd = cmap.indexOf("endcmap");
    if (bodyStart < 0 || bodyEnd < bodyStart)
        return std::nullopt;
    CMapEntries entries;
    if (!readEntries(cmap.mid(bodyStart + head.size(), bodyEnd - bodyStart - head.size()), entries))
        return std::nullopt;
    bool changed = false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QString text = QString::fromUtf16(it->constData(), it->size());
        const QList<uint> ucs = text.toUcs4();
        // Only entries for a single code point are corrected; a code that stands for several
        // characters keeps its text.
        if (ucs.size() != 1 || !corrections.contains(ucs[0]))
            continue;
        const char32_t c = corrections.value(ucs[0]);
        const QString fixed = QString::fromUcs4(&c, 1);
        *it = QVector<char16_t>(fixed.utf16(), fixed.utf16() + fixed.size());
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    QByteArray out = cmap.left(bodyStart + head.size());
    const QList<uint> codes = entries.keys();
    // Entries are written out singly, ranges included, in blocks of at most 100, the format's
    // limit: 250 entries give 100, 100 and 50.
    for (qsizetype i = 0; i < codes.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, codes.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k) {
            out += '<' + hex4(codes[k]) + "> <";
            for (char16_t u : entries.value(codes[k]))
                out += hex4(u);
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    return out + cmap.mid(bodyEnd);
}

struct XrefEntry {
    qint64 offset = 0;
    int generation = 0;
    bool used = false;
};

}  // namespace

namespace {

// The bytes of the device from `at`, at most `size`.
QByteArray readAt(QIODevice& in, qint64 at, qint64 size)
{
    return in.seek(at) ? in.read(std::max<qint64>(0, size)) : QByteArray();
}

// Copies the bytes from..to of `in` into `out` a run at a time.
bool copyRange(QIODevice& in, qint64 from, qint64 to, QIODevice& out)
{
    constexpr qint64 kRun = 1 << 20;
    for (qint64 at = from; at < to; at += kRun) {
        const QByteArray run = readAt(in, at, std::min(kRun, to - at));
        if (run.isEmpty() || out.write(run) != run.size())
            return false;
    }
    return true;
}

// Where "/ToUnicode " stands in the bytes before `end`, read a run at a time.
QVector<qint64> toUnicodeRefs(QIODevice& in, qint64 end)
{
    static const QByteArray key = "/ToUnicode ";
    constexpr qint64 kRun = 1 << 20;
    QVector<qint64> found;
    for (qint64 at = 0; at < end; at += kRun) {
        // Reads past the run by the key's length, so a key across the border is found. One that
        // starts at kRun or later is left to the next run and so is not listed twice.
        const QByteArray run = readAt(in, at, std::min(kRun + key.size(), end - at));
        for (qsizetype i = run.indexOf(key); i >= 0 && i < kRun; i = run.indexOf(key, i + 1))
            found.append(at + i);
    }
    return found;
}

// Unknown covers a failed read or write as well as an unfamiliar layout; `out` may then be partly
// written and must be dropped.
enum class Fix { Unknown, Unchanged, Written };

// Writes the file of `in` with its character maps corrected into `out`;
// writes nothing when no map changes or the file is not laid out as the
// writer writes it. The file is read a run at a time.
Fix fixLayer(QIODevice& in, QIODevice& out, const QHash<char32_t, char32_t>& corrections)
{
    const qint64 size = in.size();
    const qint64 tailFrom = std::max<qint64>(0, size - 1024);
    const QByteArray end = readAt(in, tailFrom, size - tailFrom);
    const qsizetype tailAt = end.lastIndexOf("startxref");
    if (tailAt < 0)
        return Fix::Unknown;
    const qint64 startxref = tailFrom + tailAt;
    bool number = false;
    const qint64 xrefAt = end.mid(tailAt + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&number);
    if (!number || xrefAt <= 0 || xrefAt >= startxref)
        return Fix::Unknown;
    const QByteArray table = readAt(in, xrefAt, startxref - xrefAt);
    if (!table.startsWith("xref"))
        return Fix::Unknown;
    // One section "0 n" of n entries of 20 bytes.
    qsizetype p = table.indexOf('\n') + 1;
    const qsizetype lineEnd = table.indexOf('\n', p);
    const QList<QByteArray> section = table.mid(p, lineEnd - p).trimmed().split(' ');
    if (lineEnd < 0 || section.size() != 2 || section[0] != "0")
        return Fix::Unknown;
    const int count = section[1].toInt(&number);
    p = lineEnd + 1;
    if (!number || count <= 0 || p + qsizetype(count) * 20 > table.size())
        return Fix::Unknown;
    QVector<XrefEntry> xref(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray e = table.mid(p + qsizetype(i) * 20, 20);
        // In an entry such as "0000000123 00000 n " the first 10 digits are the offset, the 5 from
        // position 11 the generation, and position 17 holds n for used or f for free.
        xref[i] = {e.left(10).toLongLong(), e.mid(11, 5).toInt(), e.at(17) == 'n'};
        if (xref[i].used && (xref[i].offset <= 0 || xref[i].offset >= xrefAt))
            return Fix::Unknown;
    }
    // The trailer, copied as it is: no object is added or renumbered, so it needs no change.
    const QByteArray tail = table.mid(p + qsizetype(count) * 20);

    QVector<qint64> starts;
    for (const XrefEntry& e : xref)
        if (e.used)
            starts.append(e.offset);
    // The table is in order of object number, not of place, hence the sort. An object's bytes are
    // taken to run to the next used object's start, or to the table for the last one.
    std::sort(starts.begin(), starts.end());
    auto endOf = [&](qint64 start) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), start);
        return next == starts.end() ? xrefAt : *next;
    };

    QMap<qint64, QByteArray> replaced;  // object start -> its new bytes
    for (qint64 at : toUnicodeRefs(in, xrefAt)) {
        const QByteArray ref = readAt(in, at + 11, 24);
        const int object = ref.left(ref.indexOf(' ')).toInt(&number);
        // The key is searched for in raw bytes, so a hit may be no reference at all; this and the
        // checks below pass over such hits.
        if (!number || object <= 0 || object >= count || !xref[object].used)
            continue;
        const qint64 start = xref[object].offset;
        if (replaced.contains(start))
            continue;
        const QByteArray obj = readAt(in, start, endOf(start) - start);
        const QByteArray objHead = QByteArray::number(object) + ' ' + QByteArray::number(xref[object].generation) + " obj";
        const qsizetype dictEnd = obj.indexOf(">>");
        const qsizetype streamAt = obj.indexOf("stream\n");
        if (!obj.startsWith(objHead) || dictEnd < 0 || streamAt < dictEnd)
            continue;
        const QByteArray dict = obj.mid(objHead.size(), dictEnd + 2 - objHead.size());
        const qsizetype lengthAt = dict.indexOf("/Length ");
        if (dict.contains("/Filter") || lengthAt < 0)
            continue;
        const QList<QByteArray> lengthWords = dict.mid(lengthAt + 8).simplified().split(' ');
        const qint64 length = lengthWords.value(0).toLongLong(&number);
        // A second word of 0 means the length is a reference such as 15 0 R, where 15 is an object
        // number and not a length.
        if (!number || lengthWords.value(1) == "0" || streamAt + 7 + length > obj.size())
            continue;
        const auto cmap = correctedCMap(obj.mid(streamAt + 7, length), corrections);
        if (!cmap)
            continue;
        // Object number and generation stay, so references to the map still hold; the new
        // dictionary has only the length.
        replaced.insert(start, objHead + "\n<< /Length " + QByteArray::number(cmap->size()) + " >>\nstream\n" + *cmap
                                   + "\nendstream\nendobj\n");
    }
    if (replaced.isEmpty())
        return Fix::Unchanged;

    // The bytes again, the replaced objects new; then the table of the objects' places.
    qint64 at = 0;
    // The replacements are ordered by place, so one pass forward is enough: copy up to the object,
    // write the new one, go on behind the old.
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        if (!copyRange(in, at, it.key(), out) || out.write(*it) != it->size())
            return Fix::Unknown;
        at = endOf(it.key());
    }
    if (!copyRange(in, at, xrefAt, out))
        return Fix::Unknown;
    auto moved = [&](qint64 offset) {
        qint64 shift = 0;
        // Only replaced objects that start before the offset shift it. If one at 1000 grows from
        // 200 bytes to 230, what stood at 1200 goes to 1230, while the object itself stays at
        // 1000.
        for (auto it = replaced.cbegin(); it != replaced.cend() && it.key() < offset; ++it)
            shift += it->size() - (endOf(it.key()) - it.key());
        return offset + shift;
    };
    QByteArray places = "xref\n0 " + QByteArray::number(count) + '\n';
    // The padding keeps an entry at exactly 20 bytes, as the format demands. A free entry's first
    // number is the next free object, not an offset, so it is not moved.
    for (const XrefEntry& e : xref)
        places += QByteArray::number(e.used ? moved(e.offset) : e.offset).rightJustified(10, '0') + ' '
                  + QByteArray::number(e.generation).rightJustified(5, '0') + (e.used ? " n \n" : " f \n");
    places += tail + "startxref\n" + QByteArray::number(moved(xrefAt)) + "\n%%EOF\n";
    return out.write(places) == places.size() ? Fix::Written : Fix::Unknown;
}

}  // namespace

QByteArray FixTextLayer(const QByteArray& pdf, const QHash<char32_t, char32_t>& corrections, bool* ok)
{
    QByteArray bytes = pdf;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QByteArray fixed;
    QBuffer out(&fixed);
    out.open(QIODevice::WriteOnly);
    const Fix fix = fixLayer(in, out, corrections);
    if (ok)
        *ok = fix != Fix::Unknown;
    // Only a completed rewrite is returned; after a failure the partly filled buffer is dropped
    // for the original bytes.
    return fix == Fix::Written ? fixed : pdf;
}

bool FixTextLayer(const QString& path, const QHash<char32_t, char32_t>& corrections, QString* error)
{
    if (corrections.isEmpty())
        return true;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    // Writes to a temporary file that replaces the target at commit, so the old file can be read
    // meanwhile and survives a failure.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    const Fix fix = fixLayer(in, out, corrections);
    if (fix == Fix::Unchanged) {
        out.cancelWriting();
        return true;
    }
    if (fix == Fix::Unknown) {
        out.cancelWriting();
        if (error)
            *error = out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("PDF文件的格式无法识别");
        return false;
    }
    // Closed before the commit, since some systems refuse to replace a file that is still open.
    in.close();
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace report
