#pragma once
// Text routines shared by many windows: pinyin initials, line-break removal,
// the scrambler of stored passwords, numbered codes, the name part of a
// "code name" text and the rebuild of a table's short-name column.
// Byte-level work uses code page 936 (GBK).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

// Code-page 936 form of a text; a character the code page lacks becomes "?".
QByteArray ToCp936(const QString& text);
// Text of code-page 936 bytes; a byte that starts no valid character reads as "?".
QString FromCp936(const QByteArray& bytes);

// One capital letter per Chinese character, letters kept, "*" for the rest:
// "眼镜店" gives "YJD". The result is as long as the text.
QString GetPinyinInitials(const QString& text);
// The text without carriage returns and line feeds.
QString StripLineBreaks(const QString& text);

// Scrambled form of a stored secret that must be read back (the server
// password of the settings file): two letters or digits per code-page byte,
// different on every call. Not a hash: passwords that are only checked are
// hashed elsewhere.
QString EncodePwd(const QString& text);
// Clear form of an EncodePwd text; empty for an empty or malformed text.
QString DecodePwd(const QString& text);

// The code with its numeric tail increased by one, keeping the tail's width:
// "A0009" gives "A0010", "A999" gives "A1000"; a code without digits gives "1".
QString IncCodeNo(const QString& code);
// The text from its first double-byte character on: "0102 行政部" gives "行政部".
QString GetDbcsTail(const QString& text);
// Codes for a message, joined by ","; past the first 20, " 等" and the count
// ("A1,A2 … A20 等25条"): the error log holds every one.
QString ListedCodes(const QStringList& codes);

// The list grid whose rows BuildPinyinCodes converts: its data rows (header
// rows not counted) and their cells by column key.
class PinyinGrid {
public:
    virtual ~PinyinGrid() = default;
    virtual int DataRowCount() const = 0;
    virtual bool HasColumn(const QString& key) const = 0;
    virtual QString CellText(int row, const QString& key) const = 0;
    virtual void SetCellText(int row, const QString& key, const QString& text) = 0;
};

// The main window's progress display as BuildPinyinCodes drives it.
struct PinyinProgress {
    std::function<void(const QString& text)> on;
    std::function<void(int value)> value;
    std::function<void(const QString& text)> off;
};

// Writes the pinyin initials of each listed row's Name into SName of the
// table (and of the grid when it has an SName column), one row at a time.
void BuildPinyinCodes(PinyinGrid& grid, const QString& tableName, db::Connection& conn,
                      const PinyinProgress& progress = {});
