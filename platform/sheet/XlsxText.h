#pragma once
// Texts as a workbook holds them. XML cannot hold most control characters, so
// a workbook writes a character as "_xHHHH_" (its code in hexadecimal), and a
// "_" that would start such an escape as "_x005F_".

#include <QString>

namespace sheet {

// The text escaped, cut so that what is written keeps to the longest cell.
QString EscapeXlsxText(const QString& text);
// The text the escaped form stands for.
QString UnescapeXlsxText(const QString& text);

}  // namespace sheet
