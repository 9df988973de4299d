/*
 * Turns a range key, a reference day and a day start into a start and end time, and puts them into
 * a toolbar's two pickers. The menu is built from the key table and carries each key as action
 * data; the click handler takes such a key and passes it to DateRangeOf. Keys are compared in
 * lower case there, so a new table entry also needs its own branch. Separate helpers count the
 * days of a month and cache today's date.
 */
#include "foundation/DateUtil.h"

#include "foundation/ErrorLog.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QMenu>
#include <QTime>
#include <QToolButton>

QDate Today()
{
    // Each thread keeps its own cached day, so no lock is needed.
    thread_local QDate day;
    thread_local qint64 from = 0;
    thread_local qint64 until = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The lower bound matters too: a clock set back before the cached day began forces a new
    // reading.
    if (!day.isValid() || now < from || now >= until) {
        day = QDate::currentDate();
        from = day.startOfDay().toMSecsSinceEpoch();
        // Taken from the next day's start rather than 24 hours on, because a day with a daylight
        // saving change is shorter or longer.
        until = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    return day;
}

namespace {

bool isLeap(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(long long year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

const char kMenuName[] = "DateRangeMenu";

}  // namespace

QTime ParseDayStart(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"H:m:s", "H:m"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return {};
}

const DateRangeEntry kDateRanges[13] = {
    {"daycur", "当日报表"},    {"daypre", "昨日报表"},   {"dayprepre", "前日报表"}, {"daythree", "近三日报表"},
    {"thisweek", "本周至今"},  {"lastweek", "上周报表"}, {"week", "最近一周"},      {"monthcur", "本月至今"},
    {"monthone", "上月"},      {"halfyear", "上半年"},   {"halfyearnext", "下半年"}, {"year", "本年至今"},
    {"alldate", "建账至今"},
};

int GetMonthDays(int year, int month)
{
    // Wide enough for any year and month the caller passes.
    const long long m = static_cast<long long>(month) - 1;
    // Division in C++ rounds toward zero, so negative months need their own formula to round down.
    // Month 0 gives m = -1 and a shift of -(12 / 12) = -1, then month -1 + 12 + 1 = 12; month 13
    // gives shift 1 and month 1.
    const long long yearShift = m >= 0 ? m / 12 : -((11 - m) / 12);
    return daysIn(year + yearShift, static_cast<int>(m - 12 * yearShift + 1));
}

int GetFebDays(int year, int month)
{
    return month >= 1 && month <= 12 ? daysIn(year, month) : 0;
}

bool DateRangeOf(const QString& key, const QDate& today, const QString& dayStart, QDateTime& start, QDateTime& end)
{
    const QString k = key.toLower();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // Handled before the day start is parsed: this range runs from midnight to midnight and works
    // even with an unreadable day start.
    if (k == QLatin1String("lastweek")) {
        start = QDateTime(monday.addDays(-7), QTime(0, 0));
        end = QDateTime(monday, QTime(0, 0)).addSecs(-1);
        return true;
    }
    const QTime s = ParseDayStart(dayStart);
    if (!s.isValid())
        return false;
    const QDate tomorrow = today.addDays(1);
    const QDate firstOfMonth(today.year(), today.month(), 1);
    QDate from;
    QDate to = tomorrow;
    QTime fromTime = s;
    if (k == QLatin1String("daycur")) {
        from = today;
    } else if (k == QLatin1String("daypre")) {
        from = today.addDays(-1);
        to = today;
    } else if (k == QLatin1String("dayprepre")) {
        from = today.addDays(-2);
        to = today.addDays(-1);
    } else if (k == QLatin1String("daythree")) {
        from = today.addDays(-2);
    } else if (k == QLatin1String("thisweek")) {
        from = monday;
        // Starts at midnight on Monday, yet its end below still follows the day start.
        fromTime = QTime(0, 0);
    } else if (k == QLatin1String("week")) {
        from = today.addDays(-6);
    } else if (k == QLatin1String("monthcur")) {
        from = firstOfMonth;
    } else if (k == QLatin1String("monthone")) {
        from = firstOfMonth.addMonths(-1);
        to = firstOfMonth;
    } else if (k == QLatin1String("halfyear")) {
        from = QDate(today.year(), 1, 1);
        to = QDate(today.year(), 7, 1);
    } else if (k == QLatin1String("halfyearnext")) {
        from = QDate(today.year(), 7, 1);
        to = QDate(today.year() + 1, 1, 1);
    } else if (k == QLatin1String("year")) {
        from = QDate(today.year(), 1, 1);
    } else if (k == QLatin1String("alldate")) {
        from = QDate(2000, 1, 1);
    } else {
        return false;
    }
    start = QDateTime(from, fromTime);
    // `to` is the first day after the range. With day start 08:00:00, daypre runs from yesterday
    // 08:00:00 to today 07:59:59.
    end = QDateTime(to, s).addSecs(-1);
    return true;
}

void LoadDateRangeMenu(QToolButton* button, int valueMode)
{
    if (!button)
        return;
    if (valueMode != 0) {
        button->setMenu(nullptr);
        button->setPopupMode(QToolButton::DelayedPopup);
        return;
    }
    // The menu stays a child of the button while value mode detaches it, so switching back finds
    // it by name and reuses it.
    auto* menu = button->findChild<QMenu*>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly);
    if (!menu) {
        menu = new QMenu(button);
        menu->setObjectName(QLatin1String(kMenuName));
        for (const DateRangeEntry& e : kDateRanges)
            menu->addAction(QString::fromUtf8(e.caption))->setData(QString::fromLatin1(e.key));
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

void TbrButtonMenuClick(const QString& menuKey, QDateTimeEdit* startPicker, QDateTimeEdit* endPicker,
                        const QString& dayStart)
{
    QDateTime start;
    QDateTime end;
    if (!DateRangeOf(menuKey, QDate::currentDate(), dayStart, start, end)) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("TbrButtonMenuClick"), menuKey,
                    QStringLiteral("no date range for this key and day start ") + dayStart);
        return;
    }
    if (startPicker)
        startPicker->setDateTime(start);
    if (endPicker)
        endPicker->setDateTime(end);
}
