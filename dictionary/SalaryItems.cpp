/*
 * Rebuilds an account set's items from a sheet's column definitions, which come from one
 * connection while the items are written through another. The definitions are opened before the
 * old items are deleted, so a failed read leaves the items alone; after that the delete and the
 * inserts share one transaction on conn. IsDescriptiveSalaryColumn decides for each column whether
 * it becomes a text or a number item.
 */
#include "dictionary/SalaryItems.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QStringList>

#include <optional>

namespace dict {

bool IsDescriptiveSalaryColumn(const QString& key)
{
    // A key missing from this list, or spelt in another letter case, is treated as an amount:
    // EmpCode is text, empcode a number.
    static const QStringList keys = {
        QStringLiteral("ID"),         QStringLiteral("GZDate"),   QStringLiteral("EmpCode"),
        QStringLiteral("EmpMan"),     QStringLiteral("IDCard"),   QStringLiteral("HeadShip"),
        QStringLiteral("TechPost"),   QStringLiteral("Department"), QStringLiteral("Func"),
        QStringLiteral("GZBankNumber"), QStringLiteral("Signer"),
    };
    return keys.contains(key);
}

bool RegenerateSalaryItems(db::Connection& conn, db::Connection& sys, const QString& itemTable, int gridTypeCmb,
                           qint64 accountSetId, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The error log keeps the database's own text; `error` the person's words.
    auto failed = [&](const db::Connection& c) {
        WriteErrLog(QStringLiteral("dlgTypeSetEx"), QStringLiteral("AutoFillGrid"), itemTable, c.LastErrorText());
        return fail(c.FailureMessageWithReason({}));
    };
    if (!db::sql::IsIdentifier(itemTable))
        return fail(QStringLiteral("not a table name: ") + itemTable);
    auto cols = sys.OpenRecordset(QStringLiteral("Select * From GridDisp Where GridType = ? Order By OrderNo"), {gridTypeCmb});
    if (!cols)
        return failed(sys);
    db::Transaction tx(conn);
    if (!conn.Execute(QStringLiteral("Delete From GZ_ZTDetail Where ObjID = ?"), {accountSetId}))
        return failed(conn);
    // With no definitions the loop does not run, and the delete alone is committed.
    for (; !cols->Eof(); cols->MoveNext()) {
        // The condition is false for each row, so this opens an empty recordset whose purpose is
        // to take the new row.
        auto rs = conn.OpenRecordset(QStringLiteral("Select * From GZ_ZTDetail Where 1 = 0"));
        if (!rs)
            return failed(conn);
        const QString key = cols->Text(QStringLiteral("Key"));
        const bool number = !IsDescriptiveSalaryColumn(key);
        // Asked for anew in each round, once the previous item has been stored, so that an id
        // based on the rows already there moves on.
        const std::optional<int> id = GetNewID(conn, itemTable);
        if (!id)
            return failed(conn);
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), *id);
        rs->SetValue(QStringLiteral("Code"), key);
        rs->SetValue(QStringLiteral("OrderNo"), cols->Value(QStringLiteral("OrderNo")));
        rs->SetValue(QStringLiteral("Name"), cols->Text(QStringLiteral("Caption")));
        rs->SetValue(QStringLiteral("ObjID"), accountSetId);
        rs->SetValue(QStringLiteral("Width"), 1005);
        rs->SetValue(QStringLiteral("Alignment"), number ? 7 : 1);
        rs->SetValue(QStringLiteral("Format"), number ? QStringLiteral("0.00") : QString());
        if (number)
            rs->SetValue(QStringLiteral("DataType"), 5);
        if (!rs->Update())
            return failed(conn);
    }
    if (!tx.Commit())
        return failed(conn);
    return true;
}

}  // namespace dict
