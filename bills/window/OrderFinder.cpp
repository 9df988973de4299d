/*
 * Builds and runs the query behind stepping from bill to bill, and returns the code of the bill
 * found. UserScope gathers the user's limits from globals, AppendScope turns them into SQL
 * conditions with their values, and FindOrder joins these to the query for the chosen direction.
 * Values travel as parameters in the order of their marks; a table name cannot, so it has to pass
 * plainName first.
 */
#include "bills/window/OrderFinder.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "security/Permission.h"
#include "startup/ParmSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QVariant>
#include <QVariantList>

namespace bills {

namespace {

// The name is joined into the SQL text, so only letters, digits and underscores get through; a
// space, quote or dot makes FindOrder return without a query.
bool plainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

}  // namespace

FindScope UserScope(const QString& tableName, int orderType, int msgId)
{
    FindScope scope;
    scope.tableName = tableName;
    scope.orderType = orderType;
    if (gOnlySeeMe == 1 && IsInvalidOper(msgId, 5))
        scope.onlyBillMan = gUserName;
    scope.stores = UserStores();
    return scope;
}

std::optional<QStringList> UserStores()
{
    return gUserStoreList;
}

void AppendScope(const FindScope& scope, QString& sql, QVariantList& params)
{
    if (!scope.onlyBillMan.isEmpty()) {
        sql += QStringLiteral(" And BillMan=?");
        params << scope.onlyBillMan;
    }
    if (!scope.stores)
        return;
    const QString table = scope.tableName.toLower();
    const bool bills = table == QLatin1String("jxc_iock");
    // The stock bills' lines, each of its own warehouse.
    const bool lines =
        table == QLatin1String("v_cjio") || table == QLatin1String("v_cjstock") || table == QLatin1String("v_cjsale");
    if (!bills && !lines)
        return;
    const QStringList& stores = *scope.stores;
    if (stores.isEmpty()) {
        // An empty list allows no warehouse, so the condition matches no row; leaving it out would
        // show them all.
        sql += QStringLiteral(" And 1=0");
        return;
    }
    const QString in = db::sql::Marks(stores.size());
    const QVariantList values(stores.cbegin(), stores.cend());
    // A head row passes when either of its warehouses is the user's: two warehouses give two marks
    // in each list and four values in all.
    if (bills) {
        sql += QStringLiteral(" And (InCK In (") + in + QStringLiteral(") Or OutCK In (") + in + QStringLiteral("))");
        params += values;
        params += values;
    } else {
        sql += QStringLiteral(" And CKName In (") + in + QStringLiteral(")");
        params += values;
    }
}

FindResult FindOrder(db::Connection& conn, const FindScope& scope, FindDirection dir, bool hasCurrent, int currentId)
{
    FindResult out;
    if (!plainName(scope.tableName))
        return out;
    if (dir == FindDirection::Next && hasCurrent && currentId == 0)
        return out;
    const QString t = scope.tableName;
    QString restrict;
    QVariantList rp;
    AppendScope(scope, restrict, rp);
    QString sql;
    QVariantList params{scope.orderType};
    const QString base = QStringLiteral("Select Code From ") + t + QStringLiteral(" Where OrderType=?");
    // The scope belongs in the subselect, which picks the least or greatest id the user may see;
    // the outer query fetches that row's code. Values run type, type, scope.
    auto extreme = [&](const char* fn) {
        sql = base + QStringLiteral(" And ID = (Select ") + QLatin1String(fn) + QStringLiteral("(ID) From ") + t
            + QStringLiteral(" Where OrderType=?") + restrict + QStringLiteral(")");
        params << scope.orderType << rp;
    };
    switch (dir) {
    case FindDirection::First:
        extreme("Min");
        break;
    case FindDirection::Last:
        extreme("Max");
        break;
    case FindDirection::Previous:
        // A bill without an id counts as standing after the last stored one, so Previous goes to
        // the last.
        if (!hasCurrent || currentId == 0) {
            extreme("Max");
        } else {
            sql = base + QStringLiteral(" And ID < ?") + restrict + QStringLiteral(" Order By ID Desc LIMIT 1");
            params << currentId << rp;
        }
        break;
    case FindDirection::Next:
        if (!hasCurrent) {
            sql = base + restrict + QStringLiteral(" And ID > 0 Order By ID LIMIT 1");
            params << rp;
        } else {
            // With visible ids 3, 7 and 9 and 7 shown, this gives 9; from 9 there is no row, so
            // code stays empty while ran is true.
            sql = base + QStringLiteral(" And ID > ?") + restrict + QStringLiteral(" Order By ID LIMIT 1");
            params << currentId << rp;
        }
        break;
    }
    out.ran = true;
    const auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        out.failed = true;
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("FindOrder"), QStringLiteral("cOrder"), conn.LastErrorText());
        return out;
    }
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        out.code = rs->Text(0);
    }
    return out;
}

}  // namespace bills
