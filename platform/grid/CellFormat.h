#pragma once
// Cell texts as numbers, check-box states and formatted display texts.

#include <QString>

namespace grid {

// The number at the start of a text, read as everywhere in the program
// (platform/text/NumberRead.h); 0 when the text does not start with a number.
// `whole` tells whether only blanks follow it.
double LeadingNumber(const QString& text, bool* ok = nullptr, bool* whole = nullptr);

// Check-box cells accept "True"/"False" in any case, numbers (any number but
// 0 ticks, so "1" and "-1" tick) and "" (clear).
bool IsCheckedText(const QString& text);
// The text a click on the box writes: the opposite state in the form the cell
// already uses ("1"/"0" for numbers, "True"/"False" otherwise).
QString ToggledCheckText(const QString& text);

// The text a cell shows for its stored text under a column's data type and
// format. Formats: number patterns ("#,##0.00", "0.00%", "0"), date patterns
// ("yyyy-mm-dd", "hh:nn:ss"; m after h means minutes) and the names "Fixed",
// "Standard", "Currency", "Percent", "Short Date", "Long Date", "Short Time"
// and "Long Time". Texts that do not read as the format expects show as they
// are; check-box cells show no text.
QString FormatCellText(const QString& text, int dataType, const QString& format);

// The number pattern of a format ("Standard" "#,##0.00"), as spreadsheet
// programs read it too; empty when the format shows no numbers.
QString NumberPattern(const QString& format);

}  // namespace grid
