/*
 * Turns text into numbers and numbers into text without consulting the locale, and rounds values.
 * numread and numround do the digit work; the functions here add the rules for sign, range and
 * layout. RoundToInt32 goes through RoundHalfEven, so both decide halves alike.
 */
#include "foundation/NumberText.h"

#include "platform/text/NumberRead.h"
#include "platform/text/NumberRound.h"

#include <QRegularExpression>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>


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
    // The sign is captured apart and applied after parsing: "-.5" is read as ".5", then negated.
    if (!numread::ParseDecimal(m.captured(2).toStdString(), v))
        return std::nullopt;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

double RoundHalfEven(double value, int decimals)
{
    return numround::HalfEven(value, decimals);
}

std::optional<int> RoundToInt32(double value)
{
    const double r = RoundHalfEven(value, 0);
    // Tested after rounding but before the cast, which is undefined outside the int range:
    // 2147483647.4 passes, 2147483647.5 rounds up and gives nothing.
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
    numround::detail::significantDigits(value, digits, exponent);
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
        // `exponent` is the first digit's power of ten: 1234.5 has "12345" and 3, so four digits
        // precede the point; 1200 has "12" and gets two zeros.
        const auto whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        // 0.05 has exponent -2, so one zero stands between the point and the 5.
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out);
}
