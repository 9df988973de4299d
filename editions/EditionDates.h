#pragma once
// Dates as the account set stores them ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss").

#include <QDate>
#include <QString>

namespace editions {

// The day of a stored date text; invalid for empty or malformed text.
inline QDate DayOf(const QString& stored)
{
    return QDate::fromString(stored.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

inline QString DayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Calendar days from `from` to `to`, both counted; 0 when `to` lies before `from`.
inline int DaysBothCounted(const QDate& from, const QDate& to)
{
    return to < from ? 0 : static_cast<int>(from.daysTo(to)) + 1;
}

// "BillDate" + op + "?" with the bound takes in every stored date up to `date`:
// a day without a time takes in the whole day.
struct UpTo {
    QString op;
    QString bound;
};
inline UpTo UpToDate(const QString& date)
{
    const QString t = date.trimmed();
    if (t.size() <= 10 && DayOf(t).isValid())
        return {QStringLiteral("<"), DayText(DayOf(t).addDays(1))};
    return {QStringLiteral("<="), t};
}

}  // namespace editions
