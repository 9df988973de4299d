/*
 * Checks day counts, report ranges and the range menu, mostly against fixed tables. The range
 * cases pass their "today" in as an argument, so their results don't move with the clock, while
 * the tests of Today and of a menu choice compare with the current date. A menu choice runs from a
 * key and a day start through to the two pickers, and a choice that gives no range goes to the
 * error log instead, which is why that test sets the program path first.
 */
#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"

#include <climits>
#include <gtest/gtest.h>
#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>
#include <QToolButton>

TEST(DayCounts, MonthDaysAndFebDays)
{
    // Months outside 1 to 12 roll into neighbouring years for monthDays: month 14 of 2027 is
    // February 2028, a leap year, so 29, and month -10 of 2024 is February 2023, so 28. febDays
    // doesn't roll and is 0 unless the month passed is exactly 2. The INT_MIN and INT_MAX rows
    // hold the rolling to arithmetic that doesn't overflow: INT_MAX leaves 7 when divided by 12,
    // so it counts as a July with 31 days.
    const struct {
        int year, month, monthDays, febDays;
    } cases[] = {
        {2024, 2, 29, 29}, {2023, 2, 28, 28}, {1900, 2, 28, 28}, {2000, 2, 29, 29},
        {2024, 4, 30, 30}, {2024, 12, 31, 31}, {2024, 13, 31, 0}, {2024, 0, 31, 0},
        {2027, 14, 29, 0}, {2024, -10, 28, 0}, {2024, -11, 31, 0},
        {2024, INT_MIN, 30, 0}, {2024, INT_MAX, 31, 0}, {INT_MAX, 13, 31, 0}, {INT_MIN, 0, 31, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMonthDays(c.year, c.month), c.monthDays) << c.year << "-" << c.month;
        EXPECT_EQ(GetFebDays(c.year, c.month), c.febDays) << c.year << "-" << c.month;
    }
}

TEST(Today, IsTheLocalDateAskedAgain)
{
    // The date is read on both sides of the call, so a midnight that falls between the reads still
    // passes.
    for (int i = 0; i < 3; ++i) {
        const QDate before = QDate::currentDate();
        const QDate today = Today();
        const QDate after = QDate::currentDate();
        EXPECT_TRUE(today == before || today == after) << today.toString().toStdString();
    }
}

TEST(DateRanges, StartAndLastSecondOfEachRange)
{
    // A week starts on Monday, so Sunday 2026-03-22 still belongs to the week of the 16th. A day
    // start of 06:00 moves "daypre" to run from the 17th at 06:00 to the 18th at 05:59:59.
    // "thisweek" applies it to its end only, and "lastweek" doesn't use it, so even an unreadable
    // time passes there. "week" is the seven days ending today, and "halfyear" runs to June 30
    // although today is in March.
    const struct {
        const char* key;
        const char* today;  // 2026-03-16 is a Monday
        const char* dayStart;
        const char* start;
        const char* end;
    } cases[] = {
        {"daycur", "2026-03-18", "00:00:00", "2026-03-18 00:00:00", "2026-03-18 23:59:59"},
        {"DAYCUR", "2026-03-18", "00:00:00", "2026-03-18 00:00:00", "2026-03-18 23:59:59"},
        {"daypre", "2026-03-18", "06:00:00", "2026-03-17 06:00:00", "2026-03-18 05:59:59"},
        {"dayprepre", "2026-03-18", "00:00:00", "2026-03-16 00:00:00", "2026-03-16 23:59:59"},
        {"daythree", "2026-03-18", "00:00:00", "2026-03-16 00:00:00", "2026-03-18 23:59:59"},
        {"thisweek", "2026-03-18", "06:00:00", "2026-03-16 00:00:00", "2026-03-19 05:59:59"},
        {"thisweek", "2026-03-16", "06:00:00", "2026-03-16 00:00:00", "2026-03-17 05:59:59"},
        {"thisweek", "2026-03-22", "00:00:00", "2026-03-16 00:00:00", "2026-03-22 23:59:59"},
        {"lastweek", "2026-03-16", "06:00:00", "2026-03-09 00:00:00", "2026-03-15 23:59:59"},
        {"lastweek", "2026-03-22", "not a time", "2026-03-09 00:00:00", "2026-03-15 23:59:59"},
        {"week", "2026-03-18", "00:00:00", "2026-03-12 00:00:00", "2026-03-18 23:59:59"},
        {"monthcur", "2026-03-18", "08:00:00", "2026-03-01 08:00:00", "2026-03-19 07:59:59"},
        {"monthone", "2026-01-10", "00:00:00", "2025-12-01 00:00:00", "2025-12-31 23:59:59"},
        {"monthone", "2026-03-18", "6:00", "2026-02-01 06:00:00", "2026-03-01 05:59:59"},
        {"halfyear", "2026-03-18", "00:00:00", "2026-01-01 00:00:00", "2026-06-30 23:59:59"},
        {"halfyearnext", "2026-03-18", "00:00:00", "2026-07-01 00:00:00", "2026-12-31 23:59:59"},
        {"year", "2026-03-18", "00:00:00", "2026-01-01 00:00:00", "2026-03-18 23:59:59"},
        {"alldate", "2026-03-18", "00:00:00", "2000-01-01 00:00:00", "2026-03-18 23:59:59"},
    };
    const QString fmt = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (const auto& c : cases) {
        QDateTime start, end;
        // A failed call must stop here, as the two times would then hold no result for this case.
        ASSERT_TRUE(DateRangeOf(QString::fromLatin1(c.key), QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate),
                                QString::fromLatin1(c.dayStart), start, end))
            << c.key << " " << c.today;
        EXPECT_EQ(start.toString(fmt), QString::fromLatin1(c.start)) << c.key << " " << c.today;
        EXPECT_EQ(end.toString(fmt), QString::fromLatin1(c.end)) << c.key << " " << c.today;
    }
}

TEST(DateRanges, UnknownKeyOrBadDayStartGivesNoRange)
{
    const QDate today(2026, 3, 18);
    QDateTime start, end;
    for (const char* bad : {"25:00:00", "", "abc"})
        EXPECT_FALSE(DateRangeOf(QStringLiteral("daycur"), today, QString::fromLatin1(bad), start, end)) << bad;
    // The day start is good here, so the key alone is the reason for the refusal.
    EXPECT_FALSE(DateRangeOf(QStringLiteral("quarter"), today, QStringLiteral("00:00:00"), start, end));
    // Every key of the table that feeds the menu must be known to DateRangeOf, or a menu entry
    // would lead nowhere.
    for (const DateRangeEntry& e : kDateRanges)
        EXPECT_TRUE(DateRangeOf(QString::fromLatin1(e.key), today, QStringLiteral("00:00:00"), start, end)) << e.key;
}

TEST(DateRangeMenu, BuiltOnceAndKeptWhileThePlainModeIsOn)
{
    QToolButton button;
    // Flattens the menu to "key=text" strings so that two states can be compared at once; a button
    // without a menu gives an empty list.
    auto entries = [&] {
        QStringList out;
        if (button.menu()) {
            for (const QAction* a : button.menu()->actions())
                out << a->data().toString() + QLatin1Char('=') + a->text();
        }
        return out;
    };
    LoadDateRangeMenu(&button, 0);
    // The second call must not append the entries again, so the count below stays at 13.
    LoadDateRangeMenu(&button, 0);
    const QStringList first = entries();
    ASSERT_EQ(first.size(), 13);
    EXPECT_EQ(first.first(), QStringLiteral("daycur=当日报表"));
    EXPECT_EQ(first.at(8), QStringLiteral("monthone=上月"));
    EXPECT_EQ(first.last(), QStringLiteral("alldate=建账至今"));
    EXPECT_EQ(button.popupMode(), QToolButton::MenuButtonPopup);

    // Mode 1 takes the menu and its arrow off the button, and going back to 0 must give the same
    // entries in the same order.
    LoadDateRangeMenu(&button, 1);
    EXPECT_EQ(button.menu(), nullptr);
    EXPECT_NE(button.popupMode(), QToolButton::MenuButtonPopup);
    LoadDateRangeMenu(&button, 0);
    EXPECT_EQ(entries(), first);
}

TEST(DateRangeMenu, ChosenEntryFillsThePickersOrIsLogged)
{
    QTemporaryDir dir;
    gProgramPath = dir.path();
    // The log writer doesn't create this folder, and without it the records counted below would be
    // lost.
    QDir(dir.path()).mkpath(QStringLiteral("Log"));

    QDateTimeEdit start, end;
    TbrButtonMenuClick(QStringLiteral("DayCur"), &start, &end, QStringLiteral("00:00:00"));
    EXPECT_EQ(start.dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(end.dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));

    // A moment that neither call below could produce, so finding it again proves the pickers were
    // left alone.
    const QDateTime marker(QDate(2001, 2, 3), QTime(4, 5, 6));
    start.setDateTime(marker);
    end.setDateTime(marker);
    // An unknown key, then a known key with a bad day start: each leaves one record, which makes
    // the 2 counted in the log.
    TbrButtonMenuClick(QStringLiteral("nextyear"), &start, &end, QStringLiteral("00:00:00"));
    TbrButtonMenuClick(QStringLiteral("daycur"), &start, &end, QStringLiteral("99:00"));
    EXPECT_EQ(start.dateTime(), marker);
    EXPECT_EQ(end.dateTime(), marker);
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QStringLiteral("mdlSystemTbrButtonMenuClick")), 2);
    gProgramPath.clear();
}
