#include "foundation/NumberText.h"

#include <QRegularExpression>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.toUpper().unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

// A decimal number text without sign, as from_chars reads it; false when it is
// outside the double range and too large (too small reads as 0).
bool parseDecimal(const std::string& s, double& out)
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

// The 15 significant digits and the decimal exponent of |value| (not 0, finite).
void significantDigits(double value, std::string& digits, int& exponent)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    digits = s.substr(0, 1) + s.substr(2, 14);
    const auto e = s.find('e');
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
}

}  // namespace

double LeadingNumber(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto peek = [&]() -> QChar {
        while (i < n && isBlank(text.at(i)))
            ++i;
        return i < n ? text.at(i) : QChar();
    };

    if (peek() == QLatin1Char('&')) {
        ++i;
        const QChar kind = peek().toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0)
            return 0.0;
        ++i;
        double v = 0.0;
        for (int d; (d = digitValue(peek(), base)) >= 0; ++i)
            v = v * base + d;
        if (!std::isfinite(v)) {
            if (ok)
                *ok = false;
            return 0.0;
        }
        return v;
    }

    std::string s;
    bool negative = false;
    if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
        negative = peek() == QLatin1Char('-');
        ++i;
    }
    bool anyDigit = false;
    for (; isAsciiDigit(peek()); ++i, anyDigit = true)
        s += static_cast<char>(text.at(i).unicode());
    if (peek() == QLatin1Char('.')) {
        s += '.';
        for (++i; isAsciiDigit(peek()); ++i, anyDigit = true)
            s += static_cast<char>(text.at(i).unicode());
    }
    if (!anyDigit)
        return 0.0;
    const QChar e = peek().toUpper();
    if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
        const qsizetype mark = i;
        std::string ex = "e";
        ++i;
        if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
            ex += static_cast<char>(text.at(i++).unicode());
        bool expDigit = false;
        for (; isAsciiDigit(peek()); ++i, expDigit = true)
            ex += static_cast<char>(text.at(i).unicode());
        if (expDigit)
            s += ex;
        else
            i = mark;
    }
    double v = 0.0;
    if (!parseDecimal(s, v)) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    return negative ? -v : v;
}

std::optional<double> StrictNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([-+]?)((?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    double v = 0.0;
    if (!parseDecimal(m.captured(2).toStdString(), v))
        return std::nullopt;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

double RoundHalfEven(double value, int decimals)
{
    if (value == 0.0 || !std::isfinite(value))
        return value;
    std::string digits;
    int exponent = 0;
    significantDigits(value, digits, exponent);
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
    parseDecimal(std::to_string(kept) + "e" + std::to_string(-decimals), result);
    return value < 0 ? -result : result;
}

std::optional<int> RoundToInt32(double value)
{
    const double r = RoundHalfEven(value, 0);
    if (!std::isfinite(r) || r < INT_MIN || r > INT_MAX)
        return std::nullopt;
    return static_cast<int>(r);
}

QString GeneralNumberText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString::number(value);
    std::string digits;
    int exponent = 0;
    significantDigits(value, digits, exponent);
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string out = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= 15) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int a = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        out += (a < 10 ? "0" : "") + std::to_string(a);
    } else if (exponent >= 0) {
        const auto whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out);
}
