#pragma once
// The conditions of a report's query frame and fields, and the composition of
// a configured report's SQL with them. Every value a person gives is a bound
// value; column names come from configuration and are checked.

#include "reports/analyses/SqlPart.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace reports {

// What the visible query frame holds.
struct FrameValues {
    QDateTime start;
    QDateTime end;
    int year = 0;
    // Frame 1: month 1-12, quarter 101-104, year 201, halves 202/203; 0 none.
    // Frame 6: quarter 1-4; 0 none.
    int period = 0;
    QDate monthFrom;  // frame 3
    QDate monthTo;
};

struct PeriodRule {
    QString dateCode;  // the column the period applies to
    int conType = -1;  // the query frame 0-6; negative none
    int tipDays = 0;   // 0 is taken as 30
    bool isTip = false;
    QString dayStart = QStringLiteral("00:00:00");
    QDate today = QDate::currentDate();
};

// The period condition (" AND ..."), empty for no frame or no date column.
SqlPart PeriodCondition(const PeriodRule& rule, const FrameValues& frame);
// Rows whose anniversary (month and day of the column) falls from today up to
// `days` ahead; 29 February counts on 28 February in other years.
SqlPart AnniversaryCondition(const QString& column, const QDate& today, int days);
// " AND column = ?" or, with `like`, a containment test; values split by ";"
// are alternatives found anywhere. Empty for a bad name, an empty value or "所有".
SqlPart FieldCondition(const QString& column, const QString& value, bool like);
// The stored SQL with the conditions put before its top-level GROUP BY /
// ORDER BY, joined to its WHERE when it has one.
SqlPart ComposeReportSql(const QString& stored, const SqlPart& conditions);
// The period bounds of the frame as stored texts (for analyses and printing).
void FrameBounds(const PeriodRule& rule, const FrameValues& frame, QString& start, QString& end);

}  // namespace reports
