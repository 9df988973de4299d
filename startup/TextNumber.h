#pragma once
// Whole numbers from settings and options; the reading of numbers from text
// is foundation's (LeadingNumber, StrictNumber).

#include <QString>
#include <optional>

namespace startup {

// Nearest whole number, halves to even (20.5 gives 20, 21.5 gives 22).
int RoundHalfEven(double value);
// The text read whole as a number and rounded to a whole number; nothing when
// the text is not a number.
std::optional<int> WholeNumber(const QString& text);

}  // namespace startup
