#pragma once
// A date or a date and time as stored text, "yyyy-MM-dd" and
// "yyyy-MM-dd HH:mm:ss", written without the locale's formatter: a save
// writes a few of them for every line. The text is the formatter's own.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace datetext {

namespace detail {

inline QChar* digits(QChar* at, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        at[i] = QLatin1Char(static_cast<char>('0' + value % 10));
    return at + count;
}

inline QChar* date(QChar* at, const QDate& d)
{
    at = digits(at, d.year(), 4);
    *at++ = QLatin1Char('-');
    at = digits(at, d.month(), 2);
    *at++ = QLatin1Char('-');
    return digits(at, d.day(), 2);
}

// Years the four digits hold; others (and an invalid date) go to the formatter.
inline bool plainYear(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

}  // namespace detail

// "yyyy-MM-dd"
inline QString Date(const QDate& d)
{
    if (!detail::plainYear(d))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, Qt::Uninitialized);
    detail::date(text.data(), d);
    return text;
}

// "yyyy-MM-dd HH:mm:ss", in the value's own time spec.
inline QString DateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (!detail::plainYear(d) || !t.isValid())
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString text(19, Qt::Uninitialized);
    QChar* at = detail::date(text.data(), d);
    *at++ = QLatin1Char(' ');
    at = detail::digits(at, t.hour(), 2);
    *at++ = QLatin1Char(':');
    at = detail::digits(at, t.minute(), 2);
    *at++ = QLatin1Char(':');
    detail::digits(at, t.second(), 2);
    return text;
}

}  // namespace datetext
