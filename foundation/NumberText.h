#pragma once
// How numbers are read from text, rounded and written as text throughout the
// program. One invariant form: "." is the only decimal separator, never the
// locale's, whether a number goes to a cell, a message, the database or SQL.

#include <QString>
#include <optional>

// The number a text begins with. Blanks, tabs and line feeds are skipped
// wherever they stand; then an optional sign, digits with "." as decimal point
// and an optional exponent (E or D, optional sign, digits) are read up to the
// first character that cannot continue the number; "&H" and "&O" start a
// hexadecimal or octal whole number. No leading number (the empty text
// included) gives 0; so does a comma, which ends the number. `ok` is set false
// only when the number lies outside the double range (the result is then 0).
double LeadingNumber(const QString& text, bool* ok = nullptr);

// The whole text (blanks around it allowed) read as one number in the
// invariant form; nothing for an empty or non-numeric text.
std::optional<double> StrictNumber(const QString& text);

// `value` rounded to `decimals` places, a half going to the even neighbour
// (0.125 to 2 places gives 0.12, 2.5 to 0 places gives 2). The value is
// rounded as its 15-significant-digit text shows it, so 2.675 gives 2.68.
double RoundHalfEven(double value, int decimals);

// The nearest 32-bit whole number, halves to the even neighbour; nothing when
// the result lies outside the 32-bit range or the value is not finite.
std::optional<int> RoundToInt32(double value);

// General number text: 15 significant digits, no grouping, no trailing zeros
// or trailing decimal point, "-" for negatives, "0" for zero; exponent form
// ("1E-05", "1.5E+20") when the decimal exponent is below -4 or at least 15.
QString GeneralNumberText(double value);
