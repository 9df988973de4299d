#include "foundation/NumberText.h"

#include "platform/text/NumberRead.h"

#include <QRegularExpression>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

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
    const numread::Read r = numread::Leading(text);
    if (ok)
        *ok = r.inRange;
    return r.value;
}

std::optional<double> StrictNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([-+]?)((?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    double v = 0.0;
    if (!numread::ParseDecimal(m.captured(2).toStdString(), v))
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
    numread::ParseDecimal(std::to_string(kept) + "e" + std::to_string(-decimals), result);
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
