#pragma once
// The one reading of a number at the start of a text, shared by the grid, the
// record sets and foundation's number routines (which callers use).
//
// Blanks, tabs and line feeds are skipped wherever they stand; then an
// optional sign, digits with "." as decimal point and an optional exponent (E
// or D, optional sign, digits) are read up to the first character that cannot
// continue the number; "&H" and "&O" start a hexadecimal or octal whole number.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace numread {

struct Read {
    double value = 0.0;   // 0 when nothing was found or the number lies outside the double range
    bool found = false;   // digits were read
    bool inRange = true;  // false when the number lies outside the double range
    qsizetype end = 0;    // where reading stopped
};

inline bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

namespace detail {

inline bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

inline int digitValue(QChar c, int base)
{
    const char16_t u = c.toUpper().unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

}  // namespace detail

// A decimal number text without sign, as from_chars reads it; false when it is
// outside the double range and too large (too small reads as 0).
inline bool ParseDecimal(const std::string& s, double& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc())
        return true;
    if (ec != std::errc::result_out_of_range)
        return false;
    // Out of range: large when the first significant digit stands at a
    // positive power of ten.
    long long exp = 0;
    const auto e = s.find_first_of("eE");
    if (e != std::string::npos) {
        const std::string ex = s.substr(e + 1);
        const bool neg = !ex.empty() && ex[0] == '-';
        for (char ch : ex)
            if (ch >= '0' && ch <= '9')
                exp = std::min(exp * 10 + (ch - '0'), 1'000'000'000LL);
        if (neg)
            exp = -exp;
    }
    const std::string mant = s.substr(0, e);
    const auto point = mant.find('.');
    const std::string whole = mant.substr(0, point);
    const auto firstNonZero = whole.find_first_not_of('0');
    long long magnitude;
    if (firstNonZero != std::string::npos) {
        magnitude = static_cast<long long>(whole.size() - firstNonZero) + exp;
    } else {
        const std::string frac = point == std::string::npos ? std::string() : mant.substr(point + 1);
        const auto nz = frac.find_first_not_of('0');
        magnitude = -static_cast<long long>(nz == std::string::npos ? frac.size() : nz) + exp;
    }
    if (magnitude > 0)
        return false;
    out = 0.0;
    return true;
}

inline Read Leading(QStringView text)
{
    Read r;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto peek = [&]() -> QChar {
        while (i < n && IsBlank(text.at(i)))
            ++i;
        return i < n ? text.at(i) : QChar();
    };
    const auto done = [&](double value) {
        r.value = value;
        r.end = i;
        return r;
    };

    if (peek() == QLatin1Char('&')) {
        const qsizetype amp = i;
        ++i;
        const QChar kind = peek().toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0) {
            i = amp;
            return done(0.0);
        }
        ++i;
        double v = 0.0;
        for (int d; (d = detail::digitValue(peek(), base)) >= 0; ++i) {
            v = v * base + d;
            r.found = true;
        }
        if (!std::isfinite(v)) {
            r.inRange = false;
            return done(0.0);
        }
        return done(v);
    }

    const qsizetype start = i;
    std::string s;
    bool negative = false;
    if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
        negative = peek() == QLatin1Char('-');
        ++i;
    }
    bool anyDigit = false;
    for (; detail::isAsciiDigit(peek()); ++i, anyDigit = true)
        s += static_cast<char>(text.at(i).unicode());
    if (peek() == QLatin1Char('.')) {
        s += '.';
        for (++i; detail::isAsciiDigit(peek()); ++i, anyDigit = true)
            s += static_cast<char>(text.at(i).unicode());
    }
    if (!anyDigit) {
        i = start;
        return done(0.0);
    }
    r.found = true;
    const QChar e = peek().toUpper();
    if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
        const qsizetype mark = i;
        std::string ex = "e";
        ++i;
        if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
            ex += static_cast<char>(text.at(i++).unicode());
        bool expDigit = false;
        for (; detail::isAsciiDigit(peek()); ++i, expDigit = true)
            ex += static_cast<char>(text.at(i).unicode());
        if (expDigit)
            s += ex;
        else
            i = mark;
    }
    double v = 0.0;
    if (!ParseDecimal(s, v)) {
        r.inRange = false;
        return done(0.0);
    }
    return done(negative ? -v : v);
}

// Whether only blanks follow where reading stopped.
inline bool RestIsBlank(const QString& text, qsizetype from)
{
    for (qsizetype k = from; k < text.size(); ++k)
        if (!text.at(k).isSpace())
            return false;
    return true;
}

}  // namespace numread
