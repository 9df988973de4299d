#pragma once
// The query of the bill list: the filters a person sets turn into one SQL
// text with every value bound. Dates are bound as date texts; the start of the
// range is inclusive, so a bill stamped at midnight of the first day is found.

#include "bills/window/OrderFinder.h"
#include "grids/GridLoad.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

namespace bills {

// One filled field of the filter panel.
struct BillListField {
    QString name;          // column of the head table, as the layout spells it
    int controlType = 0;   // 0 text box, 1 combo box, 2 date picker, 4 picker button
    QString text;          // what the field shows
    QVariant itemData;     // combo box: the selected entry's item data; invalid when none is selected
};

struct BillListFilter {
    int orderType = 0;
    QString table;             // head table or view the list reads
    int msgId = 0;             // command id the list was opened with (0: plain list)
    bool relatedMode = false;  // the list of earlier bills for a bill window
    bool auditMode = false;    // the project-audit list
    QString start;             // "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"
    QString end;
    int auditIndex = 0;        // 0 all, 1 audited, 2 not audited
    QString billMan;           // "" or "所有": any
    QString code;
    bool showWSF = false;      // only bills with money open (when the box is shown)
    bool showWSFVisible = false;
    bool showDel = false;      // voided bills only; otherwise bills not voided
    bool showFields = false;   // the filter panel is open
    std::vector<BillListField> fields;
    FindScope scope;           // the user's data rights on the kind
};

struct BillListSql {
    QString sql;
    QVariantList params;
    QString error;  // a value the query refuses (shown to the person); empty when the text is good
};

// Fields whose values are numbers.
bool IsNumericListField(const QString& name);

// The filter conditions in order, each beginning with " And ".
BillListSql BillListConditions(const BillListFilter& f);

// The list's query in parts: the table, its conditions with their values,
// its order and the columns it works out.
struct BillListParts {
    QString table;
    QString where;  // after WHERE, "?" bound to params
    QVariantList params;
    QString orderBy;  // after ORDER BY, "" for none
    QString orderIndex;  // an index of the table in that order, "" for none
    QString whereAlong;  // `where` as read along orderIndex on the file database, "" for `where`
    std::vector<std::pair<QString, QString>> computed;  // expression, name
    QString error;  // as BillListSql's
};
BillListParts BillListQueryParts(const BillListFilter& f);
// The list read by its keys ("ID"): its table, conditions, order, index and
// worked-out columns.
PagedList KeyedBillList(const BillListParts& parts);

// The whole query of the list, every column of the table.
BillListSql BuildBillListSql(const BillListFilter& f);

// The columns a list of the table shows beside the table's fields: what is
// still open on a bill head (WSFMoney, worked out by the query), and the tick
// and the amount of a settlement (SFKFlag, BCSFMoney), which the list fills.
QStringList BillListOwnColumns(const QString& table);

// The bounds of a date range as stored texts: the start as the date itself
// (every stamp of that day is at or after it), the end as the date followed
// by " 23:59:59". A text with a time is used as it stands.
QString RangeStartText(const QString& start);
QString RangeEndText(const QString& end);

}  // namespace bills
