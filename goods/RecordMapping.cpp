#include "goods/RecordMapping.h"

#include "foundation/DateUtil.h"
#include "platform/text/DateText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <initializer_list>
#include <limits>

namespace mapping {

namespace {

// Reads "yyyy-M-d", with "-" or "/", and an optional " H:mm", " H:mm:ss" or
// " H:mm:ss.fff" (or "T" for the space), around spaces, into its fields.
// Only for ASCII text: false where the text is not that.
struct DateFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool readAsciiDate(const QString& text, DateFields& f)
{
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    const auto space = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (p < end && space(*p))
        ++p;
    while (end > p && space(end[-1]))
        --end;
    const auto digit = [&](const QChar* at) { return at < end && *at >= u'0' && *at <= u'9'; };
    // `min` to `max` digits into `value`.
    const auto number = [&](int min, int max, int& value) {
        int n = 0;
        value = 0;
        for (; n < max && digit(p); ++n, ++p)
            value = value * 10 + (p->unicode() - u'0');
        return n >= min;
    };
    const auto sign = [&](std::initializer_list<char16_t> any) {
        if (p >= end)
            return false;
        for (char16_t c : any)
            if (*p == c) {
                ++p;
                return true;
            }
        return false;
    };
    if (!number(4, 4, f.year) || !sign({u'-', u'/'}) || !number(1, 2, f.month) || !sign({u'-', u'/'})
        || !number(1, 2, f.day))
        return false;
    if (p == end)
        return true;
    if (!sign({u' ', u'T'}) || !number(1, 2, f.hour) || !sign({u':'}) || !number(2, 2, f.minute))
        return false;
    if (p == end)
        return true;
    if (!sign({u':'}) || !number(2, 2, f.second))
        return false;
    if (p == end)
        return true;
    if (!sign({u'.'}) || !digit(p))
        return false;
    while (digit(p))
        ++p;
    return p == end;
}

bool ascii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

QString ColumnText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return GeneralNumberText(value.toDouble());
    case QMetaType::QDateTime:
        return DateText(value.toDateTime());
    case QMetaType::QDate:
        return datetext::Date(value.toDate());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QVariant TextValue(const QString& text)
{
    return QVariant(text.isNull() ? QStringLiteral("") : text);
}

std::optional<QDateTime> ParseDate(const QString& text)
{
    DateFields f;
    if (ascii(text)) {
        if (!readAsciiDate(text, f))
            return std::nullopt;
    } else {
        // Any script's digits match; only ASCII ones read as numbers (others as 0).
        static const QRegularExpression re(QStringLiteral(
            "^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
        const auto m = re.match(text.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        f = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
             m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()};
    }
    const QDate d(f.year, f.month, f.day);
    const QTime t(f.hour, f.minute, f.second);
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    // Wall-clock fields as written; no time zone can shift them.
    return QDateTime(d, t, Qt::UTC);
}

bool IsDateText(const QString& text)
{
    return ParseDate(text).has_value();
}

QString DateText(const QDateTime& dt)
{
    return dt.time() == QTime(0, 0) ? datetext::Date(dt.date()) : datetext::DateTime(dt);
}

QString TodayText()
{
    // Every new goods line asks for it: the text is made once a day.
    thread_local QDate day;
    thread_local QString text;
    if (const QDate today = Today(); today != day) {
        day = today;
        text = datetext::Date(today);
    }
    return text;
}

QString NowText()
{
    // The clock plus the local zone's offset, looked up once a minute: each
    // look reads the zone's file again, and a zone changes its offset on
    // whole minutes only.
    thread_local qint64 minute = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 at = now >= 0 ? now / 60'000 : (now - 59'999) / 60'000;
    if (at != minute) {
        minute = at;
        offset = QDateTime::fromMSecsSinceEpoch(at * 60'000).offsetFromUtc();
    }
    // Wall-clock fields, as the local time has them.
    return DateText(QDateTime::fromMSecsSinceEpoch(now + offset * 1000LL, Qt::UTC));
}

QString LoadedDateText(const QString& text)
{
    const auto dt = ParseDate(text);
    return dt ? DateText(*dt) : text;
}

std::optional<QVariant> DateValue(const QString& text)
{
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    const auto dt = ParseDate(text);
    if (!dt)
        return std::nullopt;
    return QVariant(*dt);
}

}  // namespace mapping
