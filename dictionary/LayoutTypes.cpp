/*
 * Copies a base layout's grid header, list row and grid columns into a derived layout, and deletes
 * such a layout again. DeriveLayout asks NextDerivedLayoutId for a free number, which tries the
 * ids DerivedLayoutId forms, and then runs copyRows once per table. Ids are bound values, while
 * the callers' table names are checked as identifiers and put into the SQL text. Both operations
 * do their writes in one transaction.
 */
#include "dictionary/LayoutTypes.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QStringList>
#include <QVariant>

namespace dict {

namespace {

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A statement that failed: the error log keeps the database's own text.
bool setError(QString* error, const db::Connection& sys, const QString& proc)
{
    WriteErrLog(QStringLiteral("dlgDBStyle"), proc, {}, sys.LastErrorText());
    return setError(error, sys.FailureMessageWithReason({}));
}

// Copies the source rows of `table` selected by `where` into new rows; the
// columns of `replaced` take the given SQL expressions, every other column
// (but `skipped`) is copied as it is.
bool copyRows(db::Connection& sys, const QString& table, const QString& where, const QVariantList& whereValues,
              const QList<QPair<QString, QString>>& replaced, const QVariantList& replacedValues,
              const QString& skipped = {})
{
    // Both lists grow in step, so that the nth target column takes the nth source expression. The
    // source rows go by the alias s, which the callers' conditions and expressions use to name
    // their columns.
    QStringList target;
    QStringList source;
    for (const QPair<QString, QString>& r : replaced) {
        target << r.first;
        source << r.second;
    }
    const auto isReplaced = [&replaced](const QString& column) {
        for (const QPair<QString, QString>& r : replaced)
            if (r.first.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const QString& column : sys.TableColumns(table)) {
        if (isReplaced(column) || column.compare(skipped, Qt::CaseInsensitive) == 0)
            continue;
        target << column;
        source << QStringLiteral("s.") + column;
    }
    // Placeholders are filled from left to right: those of the select list come before those of
    // the WHERE, so replacedValues must go first.
    return sys.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 s WHERE %4")
                           .arg(table, target.join(QStringLiteral(", ")), source.join(QStringLiteral(", ")), where),
                       replacedValues + whereValues);
}

}  // namespace

qint64 DerivedLayoutId(qint64 parent, int counter)
{
    // Padding goes between the digits and the counter, so different parents can give the same id:
    // 115 and 1150 both give 115001 for counter 1. From 100 on the counter takes more places, 3001
    // with 100 giving 3001100.
    const QString digits = QString::number(parent);
    if (parent <= 0 || digits.size() > 4 || counter <= 0)
        return 0;
    return (digits + QString(4 - digits.size(), QLatin1Char('0'))
            + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0')))
        .toLongLong();
}

qint64 NextDerivedLayoutId(db::Connection& sys, const QString& listTable, qint64 parent)
{
    if (!db::sql::IsIdentifier(listTable))
        return 0;
    const QVariant derived =
        sys.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ParentID = ?").arg(listTable), {parent});
    if (!derived.isValid())
        return 0;
    // The count is just a starting point, as deletions leave gaps: with 300102 alone left of
    // parent 3001 the count is 1, the loop starts at 2, finds 300102 taken and returns 300103.
    for (int n = derived.toInt() + 1;; ++n) {
        const qint64 id = DerivedLayoutId(parent, n);
        if (id == 0)
            return 0;
        const QVariant taken = sys.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = ?").arg(listTable), {id});
        if (!taken.isValid())
            return 0;
        if (taken.toInt() == 0)
            return id;
    }
}

qint64 DeriveLayout(db::Connection& sys, const QString& listTable, qint64 parent, QString* error)
{
    if (!db::sql::IsIdentifier(listTable))
        return setError(error, QStringLiteral("invalid table name"));
    db::Transaction tx(sys);
    if (!tx.IsActive())
        return setError(error, sys, QStringLiteral("DeriveLayout"));
    const qint64 id = NextDerivedLayoutId(sys, listTable, parent);
    if (id == 0)
        return sys.LastErrorText().isEmpty() ? setError(error, QStringLiteral("no derived id for %1").arg(parent))
                                             : setError(error, sys, QStringLiteral("DeriveLayout"));
    // Several list rows may share a grid type; the lowest ID is the one copied. min() over no rows
    // gives NULL, hence the isNull test.
    const QVariant base = sys.Scalar(QStringLiteral("SELECT min(ID) FROM %1 WHERE GridType = ?").arg(listTable), {parent});
    const QVariant header = sys.Scalar(QStringLiteral("SELECT count(*) FROM GridList WHERE GridType = ?"), {parent});
    if (base.isNull() || !base.isValid() || header.toInt() == 0)
        return setError(error, QStringLiteral("layout %1 has no list or grid row").arg(parent));
    // The grid columns take ids after the table's largest, in their order.
    const std::optional<int> firstColumn = GetNewID(sys, QStringLiteral("GridDisp"), QStringLiteral("ID"));
    // Gives the placeholder a type, as it stands alone in a select list with no column beside it
    // to take one from.
    const QString asNumber = QStringLiteral("CAST(? AS INTEGER)");
    // The chain stops at the first failure, and firstColumn leads it because the last copy
    // dereferences it. New column ids count the parent's columns with a smaller ID: with
    // *firstColumn 500, source IDs 40, 42 and 47 become 500, 501 and 502. The copies carry the new
    // grid type, so they do not enter that count.
    const bool ok = firstColumn
        && copyRows(sys, QStringLiteral("GridList"), QStringLiteral("s.GridType = ?"), {parent},
                    {{QStringLiteral("GridType"), asNumber}}, {id})
        && copyRows(sys, listTable, QStringLiteral("s.ID = ?"), {base},
                    {{QStringLiteral("ID"), asNumber}, {QStringLiteral("GridType"), asNumber},
                     {QStringLiteral("ParentID"), asNumber}},
                    {id, id, parent})
        && copyRows(sys, QStringLiteral("GridDisp"), QStringLiteral("s.GridType = ?"), {parent},
                    {{QStringLiteral("ID"),
                      QStringLiteral("CAST(? AS INTEGER) + (SELECT count(*) FROM GridDisp o WHERE o.GridType = s.GridType "
                                     "AND o.ID < s.ID)")},
                     {QStringLiteral("GridType"), asNumber}},
                    {*firstColumn, id});
    if (!ok || !tx.Commit())
        return setError(error, sys, QStringLiteral("DeriveLayout"));
    return id;
}

bool DeleteDerivedLayout(db::Connection& sys, const QString& listTable, const QString& fieldTable, qint64 id,
                         QString* error)
{
    if (!db::sql::IsIdentifier(listTable) || !db::sql::IsIdentifier(fieldTable))
        return setError(error, QStringLiteral("invalid table name"));
    const QVariant parent = sys.Scalar(QStringLiteral("SELECT ParentID FROM %1 WHERE ID = ?").arg(listTable), {id});
    if (!parent.isValid() || parent.toLongLong() <= 0)
        return sys.LastErrorText().isEmpty() ? setError(error, QStringLiteral("layout %1 is not derived").arg(id))
                                             : setError(error, sys, QStringLiteral("DeleteDerivedLayout"));
    // GridDisp and GridList are matched by the layout's own id, because DeriveLayout gives a
    // derived layout a GridType equal to its ID. DBTblDftRpt is passed over where the table does
    // not exist.
    db::Transaction tx(sys);
    const bool ok = tx.IsActive()
        && sys.Execute(QStringLiteral("DELETE FROM %1 WHERE ObjID = ?").arg(fieldTable), {id})
        && sys.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(listTable), {id})
        && (!sys.TableExists(QStringLiteral("DBTblDftRpt"))
            || sys.Execute(QStringLiteral("DELETE FROM DBTblDftRpt WHERE ObjID = ?"), {id}))
        && sys.Execute(QStringLiteral("DELETE FROM GridDisp WHERE GridType = ?"), {id})
        && sys.Execute(QStringLiteral("DELETE FROM GridList WHERE GridType = ?"), {id}) && tx.Commit();
    if (!ok)
        return setError(error, sys, QStringLiteral("DeleteDerivedLayout"));
    return true;
}

}  // namespace dict
