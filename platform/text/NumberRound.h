#pragma once
// The one rounding of a number to a number of decimals, and the one fixed-
// decimals text of it, shared by the grid, the report control and
// foundation's number routines: an amount shows one way everywhere.
//
// A half goes to the even neighbour (0.125 to 2 places gives 0.12, 2.5 to 0
// places gives 2), and the value is rounded as its 15-significant-digit text
// shows it, so 2.675 gives 2.68 although its binary value lies below.

#include "platform/text/NumberRead.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <string>

namespace numround {

namespace detail {

// The 15 significant digits and the decimal exponent of |value| (not 0, finite).
inline void significantDigits(double value, std::string& digits, int& exponent)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    digits = s.substr(0, 1) + s.substr(2, 14);
    const auto e = s.find('e');
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
}

}  // namespace detail

inline double HalfEven(double value, int decimals)
{
    if (value == 0.0 || !std::isfinite(value))
        return value;
    std::string digits;
    int exponent = 0;
    detail::significantDigits(value, digits, exponent);
    // Digits before the rounding place; wide, so that any `decimals` is safe.
    const long long keep = static_cast<long long>(exponent) + decimals + 1;
    if (keep >= static_cast<long long>(digits.size()))
        return value;
    if (keep < 0)
        return 0.0;
    const auto at = static_cast<size_t>(keep);
    long long kept = at > 0 ? std::stoll(digits.substr(0, at)) : 0;
    const std::string rest = digits.substr(at);
    bool up;
    if (rest[0] != '5')
        up = rest[0] > '5';
    else
        up = rest.find_first_not_of('0', 1) != std::string::npos || kept % 2 != 0;
    if (up)
        ++kept;
    double result = 0.0;
    numread::ParseDecimal(std::to_string(kept) + "e" + std::to_string(-decimals), result);
    return value < 0 ? -result : result;
}

// The value with exactly `decimals` places, rounded as HalfEven rounds
// ("1194.12" for 1194.125), "." as decimal point, no grouping.
inline QString FixedText(double value, int decimals)
{
    return QString::number(HalfEven(value, decimals), 'f', decimals);
}

}  // namespace numround
