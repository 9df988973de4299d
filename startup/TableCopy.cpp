/*
 * Copies rows between recordsets and runs small whole-table tasks on the account set. The three
 * public row copies are thin calls of copyRows, which differs by mode only in how a value is
 * carried over and whether IDs are handed out. Replacing a table's rows wraps the same loop in an
 * outer transaction together with the delete. Table and field names become part of the SQL text,
 * so they must pass IsIdentifier first, whereas values are bound. The progress display is shared
 * by the whole program, so each path that turns it on must turn it off again.
 */
#include "startup/TableCopy.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "startup/Services.h"
#include "startup/TextNumber.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// True when each name may be put into SQL text as it stands; one bad name, an empty viewName aside
// from its own test, fails the whole set.
bool validNames(std::initializer_list<QString> names)
{
    for (const QString& n : names)
        if (!db::sql::IsIdentifier(n))
            return false;
    return true;
}

// The source value by the kind of its column's type.
QVariant converted(const QVariant& value, int dataType)
{
    // A null value reads as the empty text, which is written as such (not as null).
    const QString text = value.isNull() ? QStringLiteral("") : value.toString();
    // The kind decides what an empty or unreadable text turns into: null for numbers and dates,
    // the text itself for the default kind.
    switch (db::GetFieldTypeKind(dataType)) {
    case 1:
        return text.isEmpty() ? QVariant() : QVariant(LeadingNumber(text));
    case 2: {
        // The text is passed on whole if its first 19 characters are a date with time or its first
        // 10 a date. A value with a "T" between the two fails the first form but passes by its
        // date part; one written with slashes becomes null.
        const QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid() || QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).isValid())
            return text;
        return QVariant();
    }
    case 3:
        return db::StrToBoolSafe(text);
    default:
        return text;
    }
}

// Plain hands values over as read and is the one mode that looks at skipField. Converted sends
// each value through converted(). WithIds does the same and also numbers the rows, for which
// nextId must not be null.
enum class CopyMode { Plain, Converted, WithIds };

// The copy loop shared by the three row copies: every row or none. The rows go
// in under one transaction (joining the caller's); the first row that will not
// save rolls the copy back. Progress is only painted: no events run while the
// transaction is open.
bool copyRows(db::Recordset& source, db::Recordset& target, CopyMode mode, const QString& skipField, int* nextId)
{
    // A negative count is treated as an unusable source, before the progress display or a
    // transaction is started.
    const int n = source.RecordCount();
    if (n < 0)
        return false;
    startup::SetProgressOn(QStringLiteral("开始复制数据"));
    // Turns the progress display off on each way out below. It is declared before the transaction
    // and therefore destroyed after it, so the display lasts until the transaction has ended.
    const struct ProgressOff {
        ~ProgressOff() { startup::SetProgressOff(); }
    } progressOff;
    db::Connection* conn = target.connection();
    // Optional because a target recordset may have no connection; its rows are then saved without
    // a transaction around them.
    std::optional<db::Transaction> tx;
    if (conn) {
        tx.emplace(*conn);
        if (!tx->IsActive()) {
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBCopyData"), {}, conn->LastErrorText());
            return false;
        }
    }
    int k = 1;
    // Starts at the row where the source stands, without moving to the first one, so the caller
    // has to position it.
    for (; !source.Eof(); source.MoveNext(), ++k) {
        target.AddNew();
        for (int i = 0; i < source.FieldCount(); ++i) {
            const QString name = source.FieldName(i);
            if (mode == CopyMode::Plain) {
                // Names are compared without case: the server reports them in lower case.
                if (name.compare(skipField, Qt::CaseInsensitive) == 0)
                    continue;
                target.SetValue(name, source.Value(i));
            } else {
                // The type of the source column decides the conversion, not that of the target
                // column.
                target.SetValue(name, converted(source.Value(i), db::FieldDataType(source, i)));
            }
        }
        // Set after the field loop so that it replaces the ID copied from the source row.
        if (mode == CopyMode::WithIds)
            target.SetValue(QStringLiteral("ID"), *nextId);
        if (!target.Update()) {
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBCopyData"), QStringLiteral("row %1").arg(k),
                        conn ? conn->LastErrorText() : QString());
            // Drops the half-filled new row before the return leaves the transaction uncommitted.
            target.CancelUpdate();
            return false;
        }
        // Moves on only after a saved row: three rows starting at 10 get 10, 11 and 12 and leave
        // 13 for the next.
        if (mode == CopyMode::WithIds)
            ++*nextId;
        // Row 1 of 8 is 12.5 percent and shows as 12. The lower limit of 1 prevents a division by
        // zero when the count was reported as 0.
        startup::SetProgressValue(startup::RoundHalfEven(k * 100.0 / std::max(n, 1)));
    }
    if (tx && !tx->Commit()) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBCopyData"), {}, conn->LastErrorText());
        return false;
    }
    return true;
}

}  // namespace

// The result may be the table itself, so a caller that empties or drops its work table must first
// compare the name with `table`.
QString CopyTableToTemp(const QString& table, bool force)
{
    // User 7 and table "Goods" give "Goods007"; an id of more than three digits is not cut.
    const QString copy = table + QStringLiteral("%1").arg(gUserID, 3, 10, QLatin1Char('0'));
    if (!gDbAdo || !validNames({table, copy}))
        return table;
    if (!force && gDbAdo->DBKind == 0)
        return table;
    // A copy left from earlier use would make the creating select fail, as that statement makes
    // the table itself.
    if (gDbAdo->TableExistsEx(copy))
        gDbAdo->Execute(QStringLiteral("Drop Table ") + copy);
    gDbAdo->Execute(db::sql::SelectInto(copy, QStringLiteral("Select * From ") + table));
    return copy;
}

// False also stands for a bad name or a failed query, both logged, so it does not by itself prove
// that the value is unused.
bool IsExistRs(const QString& table, const QString& value, const QString& field)
{
    if (!gDbAdo || !validNames({table, field})) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("IsExistRs"), value, QStringLiteral("invalid name"));
        return false;
    }
    auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("Select * From %1 Where %2 = ?").arg(table, field), {value});
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("IsExistRs"), value, gDbAdo->LastErrorText());
        return false;
    }
    return rs->RecordCount() > 0;
}

int GetRecordCount(const QString& table, const QString& field, const QVariant& value)
{
    // Names are checked, the value is bound: no text of the caller becomes SQL.
    if (!gDbAdo || !db::sql::IsIdentifier(table) || (!field.isEmpty() && !db::sql::IsIdentifier(field))) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("GetRecordCount"), table + QLatin1Char(' ') + field,
                    QStringLiteral("invalid name"));
        return 0;
    }
    auto rs = field.isEmpty()
                  ? gDbAdo->OpenRecordset(QStringLiteral("Select Count(*) From ") + table)
                  : gDbAdo->OpenRecordset(QStringLiteral("Select Count(*) From %1 Where %2 = ?").arg(table, field), {value});
    if (!rs || rs->RecordCount() == 0)
        return 0;
    // The count is read as text, turned into a number and limited to the range of int.
    return startup::RoundHalfEven(LeadingNumber(rs->Text(0)));
}

// Removes the rows but keeps the table. There is no result: a failure shows only in the log.
void DBAdoDelTable(db::Connection& conn, const QString& table)
{
    if (!db::sql::IsIdentifier(table) || !conn.Execute(QStringLiteral("Delete From ") + table))
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBAdoDelTable"), {}, conn.LastErrorText());
}

bool DBUpdateTableSysToAdo(db::Connection& source, const QString& table)
{
    if (!gDbAdo || !db::sql::IsIdentifier(table))
        return false;
    // The source is read before anything is deleted, so an unreadable source cannot cost the
    // target its rows.
    auto from = source.OpenRecordset(QStringLiteral("Select * From ") + table);
    if (!from) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBUpdateTableSysToAdo"), table,
                    source.LastErrorText());
        return false;
    }
    // The target is emptied and refilled as one step: a row that will not copy keeps the old rows.
    startup::SetProgressOn(QStringLiteral("开始更新数据库配置"));
    db::Transaction tx(*gDbAdo);
    // The condition 1=-1 matches no row: the recordset brings only the columns, ready for new rows
    // to be added.
    auto to = tx.IsActive() && gDbAdo->Execute(QStringLiteral("Delete From ") + table)
                  ? gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"))
                  : nullptr;
    // Evaluated from left to right: the commit is reached only when the target opened and each row
    // was saved. The transaction inside copyRows joins this one, so its commit does not yet make
    // the rows final.
    const bool copied = to && copyRows(*from, *to, CopyMode::Plain, {}, nullptr) && tx.Commit();
    if (!copied) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBUpdateTableSysToAdo"), table,
                    gDbAdo->LastErrorText());
        tx.Rollback();
    }
    // Needed for the paths on which copyRows was never entered and so could not turn the display
    // off.
    startup::SetProgressOff();
    return copied;
}

bool DBCopyData(db::Recordset& source, db::Recordset& target, const QString& skipField)
{
    return copyRows(source, target, CopyMode::Plain, skipField, nullptr);
}

bool DBCopyDataEx(db::Recordset& source, db::Recordset& target)
{
    return copyRows(source, target, CopyMode::Converted, {}, nullptr);
}

bool DBCopyDataById(db::Recordset& source, db::Recordset& target, int& nextId)
{
    // The ids move on only when every row went in.
    int id = nextId;
    if (!copyRows(source, target, CopyMode::WithIds, {}, &id))
        return false;
    nextId = id;
    return true;
}

void CreateGroupView(db::Connection& conn, const QString& groupTable, const QString& mainTable,
                     const QString& viewName, const QString& groupField)
{
    // An existing view is left as it is, even if it was built from other tables.
    if (viewName.isEmpty() || !validNames({groupTable, mainTable, viewName, groupField}) || conn.ViewExists(viewName))
        return;
    // The right join keeps main rows that belong to no group; their GroupCode and GroupName are
    // null.
    conn.Execute(QStringLiteral(" Create View %1 As SELECT G.Code As GroupCode, G.Name As GroupName, M.*  FROM %2 "
                                "AS G RIGHT JOIN %3 AS M ON G.ID = M.%4")
                     .arg(viewName, groupTable, mainTable, groupField));
}
