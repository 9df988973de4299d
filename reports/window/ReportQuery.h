#pragma once
// The conditions of a report's query frame and fields, the composition of a
// configured report's SQL with them, and what its result withholds. Every value a person gives is a bound
// value; column names come from configuration and are checked.

#include "reports/analyses/SqlPart.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace db {
class Recordset;
}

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

// The period condition (" AND ..."), empty for no frame or no date column,
// and for a year frame without a chosen period.
SqlPart PeriodCondition(const PeriodRule& rule, const FrameValues& frame);
// The period condition followed by the query fields' conditions; a year frame
// without a chosen period gives neither (the report lists everything).
SqlPart DateCondition(const PeriodRule& rule, const FrameValues& frame, const SqlPart& fields);
// Rows whose anniversary (month and day of the column) falls from today up to
// `days` ahead; 29 February counts on 28 February in other years.
SqlPart AnniversaryCondition(const QString& column, const QDate& today, int days);
// " AND column = ?" or, with `like`, a containment test; values split by ";"
// are alternatives found anywhere. Empty for a bad name, an empty value or "所有".
SqlPart FieldCondition(const QString& column, const QString& value, bool like);
// " AND column LIKE ?": rows whose column holds the value anywhere (";" too).
// Empty for a bad name.
SqlPart ContainsCondition(const QString& column, const QString& value);
// Goods lines whose barcode range (CusText1 to CusText2) holds the barcode.
SqlPart BarcodeRangeCondition(const QString& barcode);
// The stored SQL with the conditions put before the top-level GROUP BY of
// each of its selects, after its WHERE taken as one bracketed term, the text
// read as the database of `server` reads it (db/SqlText.h). A user's sort
// (" Order By ...", empty for none) goes before the stored ORDER BY. Nullopt
// for a text that cannot take them as a whole (a quote or a bracket not
// closed, more than one statement, ...), with the reason for the user in
// `refusal`.
std::optional<SqlPart> ComposeReportSql(const QString& stored, const SqlPart& conditions, bool server,
                                        const QString& userSort = {}, QString* refusal = nullptr);
// The period bounds of the frame as stored texts (for analyses and printing).
void FrameBounds(const PeriodRule& rule, const FrameValues& frame, QString& start, QString& end);
// A configured report's result for a user without the cost right: the columns
// that the cost keys name (IsCostColumn) are emptied, so that neither the grid
// nor an export or a print made from the result carries them.
void WithholdCost(db::Recordset& rs, int gridType);
// The logged-in user's group data right on a group-keyed record table a
// report reads (customers, equipment, members, contracts, employees, goods):
// "GroupID In (ids,0)"; empty for another table or one the user sees whole.
QString GetGroupRestriction(const QString& table);
// Those rights for every such table the user does not see whole, by table
// name: the rows a report reads of them, however it names them.
QHash<QString, QString> GroupRestrictions();

}  // namespace reports
