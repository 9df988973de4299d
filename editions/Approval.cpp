/*
 * Keeps one HT_Auth row for each pair of order id and order type in step with a saved record, and
 * works out which step an object's approval flow has reached. The writing half runs in a
 * transaction and commits only after the row is updated; the other half only reads. Both work on
 * the open account set and report failures through one logging helper.
 */
#include "editions/Approval.h"

#include "editions/AccountDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace mdlSystem {

namespace {


// Logs and then yields false, so a caller that returns bool can log and leave in one statement;
// GetNextFlowStep ignores the value and returns an empty name.
bool failed(const QString& proc, const QString& context, const QString& error)
{
    WriteErrLog(errlog::kSystem, proc, context, error);
    return false;
}

}  // namespace

bool AddEditAuthList(int orderType, const QString& caption, const QString& tableName, const db::Recordset& record)
{
    const QString proc = QStringLiteral("AddEditAuthList");
    // The names are in lower case because each field name is lowered before it is looked up here;
    // an entry with a capital would never match.
    static const QStringList kTexts{QStringLiteral("cont"),     QStringLiteral("billman"), QStringLiteral("htcode"),
                                    QStringLiteral("projname"), QStringLiteral("billcode"), QStringLiteral("filename"),
                                    QStringLiteral("relpath"),  QStringLiteral("filepath"), QStringLiteral("fileext")};
    const int orderId = static_cast<int>(std::lround(record.Number(QStringLiteral("ID"))));
    db::Transaction tx(editions::Account());
    auto rs = editions::Account().OpenRecordset(QStringLiteral("Select * From HT_Auth Where OrderID=? And OrderType=?"), {orderId, orderType});
    if (!rs)
        return failed(proc, {}, editions::Account().LastErrorText());
    rs->SetUpdateTable(QStringLiteral("HT_Auth"));
    // Only a missing entry gets a new row and an ID. Otherwise the set stands on the existing row,
    // and the assignments below overwrite it.
    if (rs->Eof()) {
        const auto id = GetNewID(editions::Account(), QStringLiteral("HT_Auth"));
        if (!id)
            return failed(proc, {}, QStringLiteral("no new id"));
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), *id);
    }
    rs->SetValue(QStringLiteral("OrderType"), orderType);
    rs->SetValue(QStringLiteral("OrderCaption"), caption);
    rs->SetValue(QStringLiteral("TableName"), tableName);
    // The record's own fields drive the copy: a field it lacks leaves that column of the entry as
    // it was, and fields not named below are passed over.
    for (int i = 0; i < record.FieldCount(); ++i) {
        const QString name = record.FieldName(i).toLower();
        if (kTexts.contains(name)) {
            rs->SetValue(name, record.Text(i));
        } else if (name == QLatin1String("billdate")) {
            const QString date = record.Text(i);
            // An empty bill date is replaced by the current time, so the entry does not take over
            // the blank.
            rs->SetValue(name, date.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : date);
        } else if (name == QLatin1String("id")) {
            rs->SetValue(QStringLiteral("OrderID"), orderId);
        } else if (name == QLatin1String("objid") || name == QLatin1String("filelength")) {
            rs->SetValue(name, record.Value(i).toDouble());
        }
    }
    if (!rs->Update())
        return failed(proc, {}, editions::Account().LastErrorText());
    return tx.Commit() || failed(proc, {}, editions::Account().LastErrorText());
}

QString GetNextFlowStep(int flowId, int objectId, const QString& authTable, int& stepNo)
{
    const QString proc = QStringLiteral("GetNextFlowStep");
    // A table name cannot be bound as a parameter and is joined into the SQL text, so it must pass
    // as a plain identifier first.
    if (!db::sql::IsIdentifier(authTable)) {
        failed(proc, authTable, QStringLiteral("no table name"));
        return {};
    }
    // The object's latest record: of the highest step, the newest (a step taken again after it was not passed).
    auto last = editions::Account().OpenRecordset(
        QStringLiteral("Select FlowCurNo, AuthResult From %1 Where ObjID=? Order By FlowCurNo Desc, ID Desc").arg(authTable) +
            db::sql::Limit(1),
        {objectId});
    if (!last) {
        failed(proc, authTable, editions::Account().LastErrorText());
        return {};
    }
    if (last->Eof()) {
        stepNo = 1;
    } else {
        stepNo = static_cast<int>(std::lround(last->Number(QStringLiteral("FlowCurNo"))));
        // Only a passed step moves the flow on: a latest record at step 2 with "通过" gives 3, any
        // other result gives 2 again, and no record at all gives 1.
        if (last->Text(QStringLiteral("AuthResult")) == QStringLiteral("通过"))
            ++stepNo;
    }
    auto step = editions::Account().OpenRecordset(QStringLiteral("Select Name From OA_FlowDetail Where ObjID=? And OrderNo=?"), {flowId, stepNo});
    if (!step) {
        failed(proc, authTable, editions::Account().LastErrorText());
        return {};
    }
    // When the flow has no row for that number the name is empty, while stepNo still holds the
    // number.
    return step->Eof() ? QString() : step->Text(0);
}

}  // namespace mdlSystem
