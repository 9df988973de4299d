#include "goods/RecordMapping.h"

#include "foundation/DateUtil.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <limits>

namespace mapping {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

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
        return value.toDate().toString(kDateFormat);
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
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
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
    return dt.time() == QTime(0, 0) ? dt.date().toString(kDateFormat) : dt.toString(kDateTimeFormat);
}

QString TodayText()
{
    // Every new goods line asks for it: the text is made once a day.
    thread_local QDate day;
    thread_local QString text;
    if (const QDate today = Today(); today != day) {
        day = today;
        text = today.toString(kDateFormat);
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
