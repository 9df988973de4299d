/*
 * Runs the statements of one roll-up on a borrowed connection and keeps a running verdict. Open,
 * Exec and Lock report failures through fail(), and Sum, SumByObjID and FirstChild are built on
 * Open, so ok() covers them all. Since Sum gives 0 and FirstChild nullptr on failure as well, the
 * caller must check ok() before it keeps the results.
 */
#include "forms/RollupQuery.h"

#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <utility>

namespace forms {

RollupQuery::RollupQuery(db::Connection& conn, QString context) : mConn(conn), mContext(std::move(context)) {}

void RollupQuery::fail(const QString& sql)
{
    // The flag is never set back, so a later success does not hide an earlier failure.
    mOk = false;
    WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("UpdateParentTotals"), mContext + QLatin1Char('|') + sql,
                mConn.LastErrorText());
}

std::unique_ptr<db::Recordset> RollupQuery::Open(const QString& sql, const QVariantList& params)
{
    auto rs = mConn.OpenRecordset(sql, params);
    if (!rs) {
        fail(sql);
        return nullptr;
    }
    rs->MoveFirst();
    return rs;
}

bool RollupQuery::Lock(const QStringList& keys)
{
    if (keylocks::Take(mConn, keys))
        return true;
    fail(QStringLiteral("lock ") + keys.join(QLatin1Char(',')));
    return false;
}

bool RollupQuery::Exec(const QString& sql, const QVariantList& params)
{
    if (mConn.Execute(sql, params))
        return true;
    fail(sql);
    return false;
}

double RollupQuery::Sum(const QString& table, const QString& expr, const QString& where, const QVariantList& params)
{
    const auto rs = Open(QStringLiteral("Select Sum(") + expr + QStringLiteral(") From ") + table
                             + QStringLiteral(" Where ") + where,
                         params);
    if (!rs || rs->RecordCount() == 0)
        return 0;
    // The sum has no alias, so it is read by whatever name the database gave the first column.
    return rs->Number(0 < rs->FieldCount() ? rs->FieldName(0) : QString());
}

double RollupQuery::SumByObjID(const QString& table, int objId, const QString& expr, const QString& cond,
                               const QVariantList& params)
{
    // The ID goes in front of the other values because its placeholder comes first; those in
    // `cond` follow in order.
    return Sum(table, expr, QStringLiteral("ObjID=?") + cond, QVariantList{objId} + params);
}

// Text columns are compared as text, so dates must be stored in a form that sorts by time. Among
// equal values the row with the lowest ID wins, for Latest and Earliest alike. Table and column
// names go into the SQL unbound and must come from code.
std::unique_ptr<db::Recordset> RollupQuery::FirstChild(const QString& table, int objId, const QString& orderColumn,
                                                       Order order, bool numeric)
{
    // COALESCE keeps missing values the smallest on both back ends; ID breaks ties.
    auto rs = Open(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ObjID=? Order By COALESCE(")
                       + orderColumn + (numeric ? QStringLiteral(",0)") : QStringLiteral(",'')"))
                       + (order == Order::Earliest ? QStringLiteral(", ID") : QStringLiteral(" Desc, ID"))
                       + db::sql::Limit(1),
                   {objId});
    if (!rs || rs->RecordCount() == 0)
        return nullptr;
    return rs;
}

}  // namespace forms

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"

namespace forms {

QString ControlText(const ControlItems* items, const QString& fieldName)
{
    const ControlItem* item = items ? items->GetItem(fieldName) : nullptr;
    return item ? item->Text() : QString();
}

}  // namespace forms
