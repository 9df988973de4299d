#pragma once
// A sheet as rows of text cells, as the readers hand it over and the writers
// take it, and the limits every reader keeps to, so that a hostile file ends
// in a clear refusal instead of exhausting the machine.

#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

using Rows = QList<QStringList>;

// What a workbook file tells of a sheet's page besides its cells.
struct SheetPage {
    // Header, footer, top, bottom, left, right, in inches; read only when the file has them.
    bool hasMargins = false;
    double margins[6] = {0, 0, 0, 0, 0, 0};
    // 1-based rows the file hides.
    QList<int> hiddenRows;
};

// What a reader accepts at most: rows, columns and the text of a cell as the
// spreadsheet programs have them; cells (the empty ones before a filled cell
// included) and characters of text in all, so that a file stays within a few
// hundred megabytes however it is made.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxCols = 16384;
inline constexpr int kMaxCellChars = 32767;
inline constexpr qint64 kMaxCells = 2'000'000;
inline constexpr qint64 kMaxTextChars = 32'000'000;
// Uncompressed bytes of one part of a workbook package.
inline constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;
// Bytes of a text file read as a sheet.
inline constexpr qint64 kMaxTextBytes = 64LL * 1024 * 1024;

// The messages of the readers.
inline QString BadFileText() { return QStringLiteral("文件已损坏或者不是有效的格式，无法读取！"); }
inline QString TooLargeText() { return QStringLiteral("文件内容过大，超出了可以导入的范围！"); }
inline QString NoFileText() { return QStringLiteral("文件不存在或者无法打开！"); }

// The column letters of a 1-based column number: 1 A, 26 Z, 27 AA, 703 AAA;
// empty below 1.
QString ColumnLetters(int column);
// The 1-based column number of letters ("AA" 27); 0 when they are no column.
int ColumnNumber(const QString& letters);

// A number as a grid shows it: a sign, digits (grouped by commas in threes or
// not), decimals, an exponent or a trailing percent sign, and nothing else.
// `value` gets the number ("12.5%" 0.125).
bool ShownNumber(const QString& text, double* value = nullptr);
// Such a number as a file of plain text holds it: without grouping commas
// ("1,778.00" 1778.00), so that any program reads it back; other text as it is.
QString PlainNumberText(const QString& text);

}  // namespace sheet
