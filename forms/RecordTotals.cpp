/*
 * Copies facts from a record's child rows onto the record itself. Most functions fetch the newest
 * child row through RollupQuery::FirstChild and write some of its columns to the parent with Exec;
 * attendance is a sum instead. Nothing is returned: a failed step is remembered in the
 * RollupQuery, whose owner decides about the transaction. Without child rows the parent keeps its
 * old values, except that a transfer roll-up empties its columns and attendance becomes 0.
 */
#include "forms/RecordTotals.h"

#include "forms/RollupQuery.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace forms {

void UpdateAssetMaintenance(RollupQuery& q, int assetId)
{
    if (const auto latest = q.FirstChild(QStringLiteral("Equip_WX"), assetId, QStringLiteral("WXDate")))
        q.Exec(QStringLiteral("Update EquipMent Set EditDate=? Where ID=?"),
               {latest->Text(QStringLiteral("WXDate")), assetId});
}

void UpdateAssetLending(RollupQuery& q, int assetId)
{
    const auto latest = q.FirstChild(QStringLiteral("Equip_IO"), assetId, QStringLiteral("JCDate"));
    if (!latest)
        return;
    // Any type other than "借出" counts as back in stock. An asset without lending rows never gets
    // here and keeps its state.
    const bool lent = latest->Text(QStringLiteral("ZCIOType")) == QStringLiteral("借出");
    q.Exec(QStringLiteral("Update EquipMent Set UseState=? Where ID=?"),
           {lent ? QStringLiteral("借出") : QStringLiteral("库存"), assetId});
}

void UpdateAssetTransfer(RollupQuery& q, int assetId)
{
    // Without transfers the asset has no department, keeper or place.
    const auto latest = q.FirstChild(QStringLiteral("EQUIP_DBGL"), assetId, QStringLiteral("DBDate"));
    // FirstChild also gives nullptr when its query fails, so the columns are emptied then too;
    // q.ok() is false in that case and the caller can undo the update.
    const auto text = [&](const char* column) {
        return latest ? latest->Text(QString::fromLatin1(column)) : QString();
    };
    q.Exec(QStringLiteral("Update EquipMent Set UseDepartment=?, BGMan=?, Address=? Where ID=?"),
           {text("NewDepartment"), text("NewEmpMan"), text("NewAddress"), assetId});
}

void UpdateStaffTransfer(RollupQuery& q, int employeeId)
{
    if (const auto latest = q.FirstChild(QStringLiteral("RS_DDGL"), employeeId, QStringLiteral("ddDate")))
        q.Exec(QStringLiteral("Update RS_Employee Set NewDepartMent=?, HeadShip=? Where ID=?"),
               {latest->Text(QStringLiteral("NewDepartment")), latest->Text(QStringLiteral("NewHeadShip")),
                employeeId});
}

void UpdateStaffAttendance(RollupQuery& q, int employeeId)
{
    // The date is read once, so that year and month belong to the same day even around midnight.
    const QDate today = QDate::currentDate();
    // COALESCE works per row: without it a row with one missing value would give NULL and drop out
    // of the sum. Rows of 2 overtime days with no days off entered, and of 1 and 0.5, give 2.5.
    // Year and month bind after the employee's ID.
    const double balance = q.SumByObjID(
        QStringLiteral("RS_KQB"), employeeId, QStringLiteral("COALESCE(JBDays,0)-COALESCE(TXDays,0)"),
        QStringLiteral(" And ") + db::sql::Year(QStringLiteral("TXDate")) + QStringLiteral("=? And ")
            + db::sql::Month(QStringLiteral("TXDate")) + QStringLiteral("=?"),
        {today.year(), today.month()});
    q.Exec(QStringLiteral("Update RS_Employee Set HSTxDays=? Where ID=?"), {balance, employeeId});
}

void UpdateCustomerContact(RollupQuery& q, int customerId)
{
    if (const auto latest = q.FirstChild(QStringLiteral("CRM_NOTE"), customerId, QStringLiteral("RelDate")))
        q.Exec(QStringLiteral("Update Pub_Customer Set LastRelDate=? Where ID=?"),
               {latest->Text(QStringLiteral("RelDate")), customerId});
}

void UpdateVendorGrading(RollupQuery& q, int vendorId)
{
    const auto latest = q.FirstChild(QStringLiteral("VEN_GRADE"), vendorId, QStringLiteral("GradeDate"));
    if (!latest)
        return;
    double total = 0;
    // Grade0 to Grade15 are added as far as the row has them, so a table with fewer grade columns
    // works too. Grades of 10 and 8 give a total of 18.
    for (int i = 0; i <= 15; ++i) {
        const QString column = QStringLiteral("Grade") + QString::number(i);
        if (latest->HasField(column))
            total += latest->Number(column);
    }
    q.Exec(QStringLiteral("Update Pub_Vender Set SumGrade=?, LastGradeDate=? Where ID=?"),
           {total, latest->Text(QStringLiteral("GradeDate")), vendorId});
}

}  // namespace forms
