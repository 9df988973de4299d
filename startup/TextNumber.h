#pragma once
// The two ways settings and options turn text into numbers.

#include <QString>
#include <optional>

namespace startup {

// The leading number of a text: "12abc" is 12, "abc" and "" are 0.
double LeadingNumber(const QString& text);
// Nearest whole number, halves to even (20.5 gives 20, 21.5 gives 22).
int RoundHalfEven(double value);
// The text read whole as a number and rounded to a whole number; nothing when
// the text is not a number.
std::optional<int> WholeNumber(const QString& text);

}  // namespace startup
