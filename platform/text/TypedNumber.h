#pragma once
// The reading of a number a person types into a field, a cell or a dialog.
//
// Half- and full-width digits, one decimal point ("." or "．"), a sign only
// where the field allows one, and "," (or "，") only as a thousands separator
// in groups of three ("1,200" is 1200; "8,50" and "1,20,0" are refused).
// No exponent, no hexadecimal, nothing after the number but blanks. An empty
// text reads as 0. The value must lie within the field's limit.

#include <QChar>
#include <QString>

#include <charconv>
#include <cmath>
#include <string>

namespace numread {

struct TypedRule {
    bool allowNegative = true;
    double limit = 1e12;  // largest magnitude accepted
    bool wholeOnly = false;
};

// Quantities and prices: large enough for any shop, small enough that a
// line total stays an ordinary number.
inline constexpr double kQuantityLimit = 1e7;
inline constexpr double kPriceLimit = 1e7;

struct Typed {
    bool ok = false;
    bool empty = false;  // nothing but blanks was typed
    double value = 0.0;
    QString message;  // why the text was refused
};

namespace detail {

// The half-width form of a full-width digit, sign, point or comma.
inline QChar halfWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFEE0));
    if (u == 0x3000)
        return QLatin1Char(' ');
    return c;
}

}  // namespace detail

inline Typed ReadTyped(const QString& input, const TypedRule& rule = {})
{
    Typed r;
    QString text;
    text.reserve(input.size());
    for (QChar c : input)
        text += detail::halfWidth(c);
    text = text.trimmed();
    if (text.isEmpty()) {
        r.ok = true;
        r.empty = true;
        return r;
    }
    const auto refuse = [&r](const QString& why) {
        r.message = why;
        return r;
    };
    const QString malformed = QStringLiteral("请输入正确的数字！");
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    std::string digits;
    // The whole part, with or without thousands separators.
    qsizetype groupStart = i;
    bool grouped = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += static_cast<char>(c.unicode());
        } else if (c == QLatin1Char(',')) {
            const qsizetype len = i - groupStart;
            if (len == 0 || len > 3 || (grouped && len != 3))
                return refuse(malformed);
            grouped = true;
            groupStart = i + 1;
        } else {
            break;
        }
    }
    if (grouped && i - groupStart != 3)
        return refuse(malformed);
    bool anyDigit = !digits.empty();
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        if (rule.wholeOnly)
            return refuse(QStringLiteral("请输入整数！"));
        digits += '.';
        for (++i; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
            digits += static_cast<char>(text.at(i).unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit || i != text.size())
        return refuse(malformed);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || !std::isfinite(v) || v > rule.limit)
        return refuse(QStringLiteral("输入的数值太大，不能超过") + QString::number(rule.limit, 'f', 0)
                      + QStringLiteral("！"));
    if (negative && v != 0.0 && !rule.allowNegative)
        return refuse(QStringLiteral("此处不能输入负数！"));
    r.ok = true;
    r.value = negative ? -v : v;
    return r;
}

}  // namespace numread
