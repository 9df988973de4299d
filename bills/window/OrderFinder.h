#pragma once
// Record navigation of the bill window: the first, previous, next or last
// stored bill of a bill type, in the order of the head rows' ids, within
// what the user may see (own bills only, warehouses of the user).

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace db {
class Connection;
}

namespace bills {

struct FindScope {
    QString tableName;      // head table
    int orderType = 0;
    QString onlyBillMan;    // not empty: only bills made by this user
    // Stock bills and their lines: only those of these warehouses (none when
    // the list is empty); no value for every warehouse.
    std::optional<QStringList> stores;
};

enum class FindDirection { First = 0, Previous = 1, Next = 2, Last = 3 };

struct FindResult {
    bool ran = false;       // a query ran (Next on a new bill runs none)
    bool failed = false;    // the query failed (logged)
    QString code;           // the bill found; empty when none
};

// What the logged-in user may see of the bills of a kind (`msgId` its
// command): only his own when the own-bills option is on and he lacks the
// kind's audit right, only his warehouses when his rights name some.
FindScope UserScope(const QString& tableName, int orderType, int msgId);
// The warehouses the logged-in user is held to; no value for every warehouse.
std::optional<QStringList> UserStores();
// The scope's conditions, each beginning with " And ", with their values.
void AppendScope(const FindScope& scope, QString& sql, QVariantList& params);

// `currentId` is the id of the bill shown; `hasCurrent` false when no bill
// is shown at all.
FindResult FindOrder(db::Connection& conn, const FindScope& scope, FindDirection dir, bool hasCurrent, int currentId);

}  // namespace bills
