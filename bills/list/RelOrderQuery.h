#pragma once
// The related-bill picker's queries: which earlier bills a bill being entered
// may refer to (by the calling bill type and the relation type), the
// conditions of the query panel, and the open lines of one candidate. Every
// party name, date and field value is bound.

#include "bills/window/OrderFinder.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace bills {

struct RelOrderCaller {
    int orderType = 0;      // calling bill type; -1 for the record entry window
    int relOrderType = 0;   // relation type chosen by the caller (0: the usual one)
    QString vender;
    QString customer;       // the workshop for bill types 4703 and 4704
    QString tableRel;       // record entry use: the table to choose rows from
};

struct RelOrderOptions {
    int yyCheck = 0;       // 1: only audited bills are candidates
    int dbVer = 13;        // above 10: voided bills are left out
    QString billMan;       // "" for any
    std::optional<QStringList> stores;  // the warehouses the user is held to (UserStores); no value for all
};

struct RelQueryField {
    QString key;           // column key of the candidate grid
    QString text;          // the field's text
    QVariant itemData;     // item data of the selected entry; invalid when none is selected
    bool numeric = false;  // the candidate column holds numbers
    bool boolean = false;  // the candidate column is a check box
    bool visible = true;
};

struct RelPanel {
    QString dateCode;      // column of the date range; empty: no panel condition at all
    QString start;
    QString end;
    bool like = false;     // "模糊查询"
    std::vector<RelQueryField> fields;
    int autoCalcCMtlAmount = 0;
    QString ownDept;            // the department a user other than an administrator is held to
    bool administrator = true;
};

struct RelQuery {
    bool known = false;          // the calling type has related bills
    QString table;               // candidate table
    QString sql;
    QVariantList params;
    QString detailTable;         // line table of the candidates ("" when none)
    int detailGridType = 0;      // 120 goods lines, 37 request lines, 0 none
    int keptType = 0;            // bill type of the candidates (for the lines handed over)
    bool relTypeBecomes31 = false;
};

// The condition of the query panel (beginning with " And " when not empty).
struct RelCondition {
    QString sql;
    QVariantList params;
    bool departmentHeld = false;  // another department was typed: the own one was searched
};
RelCondition RelPanelCondition(const RelPanel& panel);

// The candidate query of the caller, with the panel's condition.
RelQuery BuildRelQuery(const RelOrderCaller& caller, const RelOrderOptions& options, const RelCondition& extra = {});

// The lines of one candidate: goods lines with their open quantity
// (UnAmountExec), or request lines.
RelCondition RelLinesQuery(const QString& detailTable, int detailGridType, const QString& billCode);

}  // namespace bills
