/*
 * Turns a menu key into a start and an end time. Each branch picks a first day and an exclusive
 * bound day, and the two calendar-week keys also swap the day start for midnight. The shared tail
 * joins days and times; an unknown key returns before it, leaving both outputs untouched.
 */
#include "reports/window/QuickRange.h"

namespace reports {

bool QuickRange(const QString& key, const QDate& today, const QTime& dayStart, QDateTime& start, QDateTime& end)
{
    const QString k = key.toLower();
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so a Wednesday goes back 2 days and a Monday
    // none.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate tomorrow = today.addDays(1);
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const QTime midnight(0, 0);
    QDate from, bound;
    QTime fromTime = dayStart, boundTime = dayStart;
    if (k == QLatin1String("daycur")) {
        from = today;
        bound = tomorrow;
    } else if (k == QLatin1String("daypre")) {
        from = today.addDays(-1);
        bound = today;
    } else if (k == QLatin1String("dayprepre")) {
        from = today.addDays(-2);
        bound = today.addDays(-1);
    } else if (k == QLatin1String("daythree")) {
        from = today.addDays(-2);
        bound = tomorrow;
    } else if (k == QLatin1String("week")) {
        from = today.addDays(-6);
        bound = tomorrow;
    } else if (k == QLatin1String("lastweek")) {
        from = monday.addDays(-7);
        bound = monday;
        fromTime = boundTime = midnight;
    } else if (k == QLatin1String("thisweek")) {
        from = monday;
        bound = tomorrow;
        // Only the start moves to midnight; the end still follows the day start of tomorrow.
        fromTime = midnight;
    } else if (k == QLatin1String("monthcur")) {
        from = firstOfMonth;
        bound = tomorrow;
    } else if (k == QLatin1String("monthone")) {
        from = firstOfMonth.addMonths(-1);
        bound = firstOfMonth;
    } else if (k == QLatin1String("halfyear")) {
        from = QDate(today.year(), 1, 1);
        bound = QDate(today.year(), 7, 1);
    } else if (k == QLatin1String("halfyearnext")) {
        from = QDate(today.year(), 7, 1);
        bound = QDate(today.year() + 1, 1, 1);
    } else if (k == QLatin1String("year")) {
        from = QDate(today.year(), 1, 1);
        bound = tomorrow;
    } else if (k == QLatin1String("alldate")) {
        from = QDate(2000, 1, 1);
        bound = tomorrow;
    } else {
        return false;
    }
    start = QDateTime(from, fromTime);
    // With a day start of 06:00, "daycur" runs from today 06:00:00 to tomorrow 05:59:59.
    end = QDateTime(bound, boundTime).addSecs(-1);
    return true;
}

}  // namespace reports
