#include "foundation/NewId.h"

#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "foundation/NumberText.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QVariant>

#include <optional>

namespace {

QString fieldOrId(const QString& field)
{
    return field.isEmpty() ? QStringLiteral("ID") : field;
}

enum class OnFailure { KeepTransaction, EndTransaction };

// The aggregate of the field ("max" or "Min"), nothing when the query gives no
// row or fails. A NULL aggregate (an empty table) reads as 0.
std::optional<double> aggregate(db::Connection& conn, OnFailure onFailure, const QString& func, const QString& table,
                                const QString& field, const QString& where = {}, const QVariantList& params = {})
{
    if (!db::sql::IsIdentifier(table) || !db::sql::IsIdentifier(field))
        return std::nullopt;
    const QString sql = QStringLiteral("select %1(%2) from %3 %4").arg(func, field, table, where);
    // A failed statement ends the caller's whole transaction on the server;
    // a savepoint keeps the failure to this query where the caller goes on
    // without the value. A new id that cannot be had stops the caller's
    // operation anyway, so its look-up needs none.
    const bool guarded = onFailure == OnFailure::KeepTransaction && conn.isServer() && conn.TransactionDepth() > 0
                      && conn.BeginTrans();
    // The text names only the table and field: its plan is kept.
    const auto rs = conn.OpenRecordset(sql, params, db::Plan::Kept);
    const bool ok = rs && rs->RecordCount() > 0;
    if (guarded)
        ok ? conn.CommitTrans() : conn.RollbackTrans();
    if (!ok)
        return std::nullopt;
    return rs->Number(rs->FieldName(0));
}

// Whole number, halves to the even neighbour; a value beyond the 32-bit keys
// is logged and gives `fallback`.
int whole(double v, const QString& proc, const QString& table, int fallback)
{
    if (const auto n = RoundToInt32(v))
        return *n;
    WriteErrLog(QStringLiteral("mdlIndex"), proc, table,
                QStringLiteral("数值 %1 超出整数范围").arg(GeneralNumberText(v)));
    return fallback;
}

// Serialises allocations for one table among the server's users until the
// caller's transaction ends.
void lockAllocation(db::Connection& conn, const QString& table)
{
    if (conn.TransactionDepth() > 0)
        keylocks::Take(conn, {}, {keylocks::IdAllocation(table)});
}

// The next id after the largest; nothing (logged) beyond the 32-bit keys.
std::optional<int> after(double max, const QString& proc, const QString& table)
{
    if (const auto n = RoundToInt32(max + 1))
        return *n;
    WriteErrLog(QStringLiteral("mdlIndex"), proc, table,
                QStringLiteral("数值 %1 超出整数范围").arg(GeneralNumberText(max + 1)));
    return std::nullopt;
}

// The next id after the largest; nothing (logged) when the query failed or
// the next id lies beyond the 32-bit keys.
std::optional<int> nextOf(db::Connection& conn, const std::optional<double>& max, const QString& proc,
                          const QString& table)
{
    if (!max) {
        WriteErrLog(QStringLiteral("mdlIndex"), proc, table, conn.LastErrorText());
        return std::nullopt;
    }
    return after(*max, proc, table);
}

}  // namespace

int GetMaxValue(db::Connection& conn, const QString& tableName, const QString& fieldName)
{
    return whole(aggregate(conn, OnFailure::KeepTransaction, QStringLiteral("max"), tableName, fieldOrId(fieldName)).value_or(0),
                 QStringLiteral("GetMaxValue"), tableName, 0);
}

int GetMinValue(db::Connection& conn, const QString& tableName, const QString& fieldName)
{
    return whole(aggregate(conn, OnFailure::KeepTransaction, QStringLiteral("Min"), tableName, fieldOrId(fieldName)).value_or(0),
                 QStringLiteral("GetMinValue"), tableName, 0);
}

std::optional<int> GetNewID(db::Connection& conn, const QString& tableName, const QString& fieldName)
{
    lockAllocation(conn, tableName);
    return nextOf(conn, aggregate(conn, OnFailure::EndTransaction, QStringLiteral("max"), tableName, fieldOrId(fieldName)),
                  QStringLiteral("GetNewID"), tableName);
}

std::optional<int> GetNewIDOfMonth(db::Connection& conn, const QString& tableName, const QString& fieldName)
{
    lockAllocation(conn, tableName);
    const QString where = QStringLiteral("Where %1=? And %2=?")
                              .arg(db::sql::Year(QStringLiteral("BillDate")), db::sql::Month(QStringLiteral("BillDate")));
    return nextOf(conn,
                  aggregate(conn, OnFailure::EndTransaction, QStringLiteral("max"), tableName, fieldOrId(fieldName), where,
                            {gNewIdYear, gNewIdMonth}),
                  QStringLiteral("GetNewIDOfMonth"), tableName);
}

QString MaxIdExpression(const QString& tableName)
{
    if (!db::sql::IsIdentifier(tableName))
        return {};
    return QStringLiteral("(select max(ID) from %1)").arg(tableName);
}

std::optional<int> NewIdAfter(const QVariant& max, const QString& tableName)
{
    bool ok = true;
    const double value = max.isNull() ? 0 : max.toDouble(&ok);
    if (!ok) {
        WriteErrLog(QStringLiteral("mdlIndex"), QStringLiteral("GetNewID"), tableName,
                    QStringLiteral("不是数值: ") + max.toString());
        return std::nullopt;
    }
    return after(value, QStringLiteral("GetNewID"), tableName);
}
