#pragma once
// Day counts and the quick date ranges of query toolbars. A business day runs
// from the day start (machine setting "DayTimeStart", "HH:mm:ss") to the same
// time on the next day; weeks begin on Monday.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class QDateTimeEdit;
class QToolButton;

// Today's local date. Reading the local date is slow (the time zone is
// looked up anew each time): the day is kept while the clock stays within it.
QDate Today();

// Days of the month; a month outside 1 to 12 counts on into the neighbouring
// year (0 is December of the year before, 13 January of the year after).
int GetMonthDays(int year, int month);
// Days of the month for months 1 to 12, 0 for any other month.
int GetFebDays(int year, int month);

// The quick-range keys with their captions, in menu order.
struct DateRangeEntry {
    const char* key;
    const char* caption;
};
extern const DateRangeEntry kDateRanges[13];

// The time of day a business day starts, typed as "8:00:00", "08:00" and the
// like; an invalid time when the text is none.
QTime ParseDayStart(const QString& text);

// Start and end of the range named by the key (any case) on the given day with
// the given day start; the end is the last second of the range. False for an
// unknown key or a day start that is no time of day where the range needs it.
bool DateRangeOf(const QString& key, const QDate& today, const QString& dayStart, QDateTime& start, QDateTime& end);

// Value mode not 0: a plain button. 0: a drop-down button whose menu holds the
// thirteen ranges (action data = key), built once per button.
void LoadDateRangeMenu(QToolButton* button, int valueMode);
// Fills the two pickers with the range of the chosen entry's key as of today.
// dayStart is the machine setting "DayTimeStart" (default "00:00:00"). A bad
// key or day start is logged and leaves the pickers unchanged.
void TbrButtonMenuClick(const QString& menuKey, QDateTimeEdit* startPicker, QDateTimeEdit* endPicker,
                        const QString& dayStart);
