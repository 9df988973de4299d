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

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace numround {

namespace detail {

// The 15 significant digits and the decimal exponent of |value| (not 0, finite).
inline void significantDigits(double value, char (&digits)[15], int& exponent)
{
    // "d.dddddddddddddde+xx"
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    const char* e = buf + 16;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exponent);
}
inline void significantDigits(double value, std::string& digits, int& exponent)
{
    char d[15];
    significantDigits(value, d, exponent);
    digits.assign(d, sizeof d);
}

}  // namespace detail

// Without allocating: a list formats every amount it shows.
inline double HalfEven(double value, int decimals)
{
    if (value == 0.0 || !std::isfinite(value))
        return value;
    char digits[15];
    int exponent = 0;
    detail::significantDigits(value, digits, exponent);
    // Digits before the rounding place; wide, so that any `decimals` is safe.
    const long long keep = static_cast<long long>(exponent) + decimals + 1;
    if (keep >= static_cast<long long>(sizeof digits))
        return value;
    if (keep < 0)
        return 0.0;
    const auto at = static_cast<size_t>(keep);
    long long kept = 0;
    for (size_t i = 0; i < at; ++i)
        kept = kept * 10 + (digits[i] - '0');
    bool up;
    if (digits[at] != '5')
        up = digits[at] > '5';
    else
        up = std::any_of(digits + at + 1, std::end(digits), [](char c) { return c != '0'; }) || kept % 2 != 0;
    if (up)
        ++kept;
    // kept x 10^-decimals, as its decimal text reads.
    char text[48];
    char* end = std::to_chars(text, text + 24, kept).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, -static_cast<long long>(decimals)).ptr;
    double result = 0.0;
    if (std::from_chars(text, end, result).ec != std::errc())
        numread::ParseDecimal(std::string(text, end), result);
    return value < 0 ? -result : result;
}

// The value with exactly `decimals` places, rounded as HalfEven rounds
// ("1194.12" for 1194.125), "." as decimal point, no grouping.
inline QString FixedText(double value, int decimals)
{
    return QString::number(HalfEven(value, decimals), 'f', decimals);
}

}  // namespace numround
