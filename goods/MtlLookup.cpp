/*
 * Looks up goods in the open account set and turns the rows found into goods lines or plain
 * numbers. The queries go through firstRow, which hands back a record set already on its first
 * row, or nullptr, so a missing connection, a failed statement and an empty result look alike to
 * callers. Table and field names cannot be bound as values, so names checks those that callers
 * pass before they join the SQL text.
 */
#include "goods/MtlLookup.h"

#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/UnitMoney.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "security/CostRight.h"
#include "startup/MachineSettings.h"

#include <QVariant>
#include <QVariantList>

#include <initializer_list>

namespace goods {

namespace {

// The first row of the statement, or nullptr when it failed or found nothing.
std::unique_ptr<db::Recordset> firstRow(const QString& sql, const QVariantList& params)
{
    if (!gDbAdo)
        return nullptr;
    auto rs = gDbAdo->OpenRecordset(sql, params);
    if (!rs || rs->RecordCount() < 1)
        return nullptr;
    rs->MoveFirst();
    return rs;
}

bool names(std::initializer_list<QString> list)
{
    for (const QString& n : list)
        if (!db::sql::IsIdentifier(n))
            return false;
    return true;
}

std::shared_ptr<clsMtl> lineFrom(const QString& table, const QString& field, const QString& value)
{
    // The caller gets an empty line, not nullptr, when a name is refused or no row matches.
    auto mtl = std::make_shared<clsMtl>();
    if (!names({table, field}))
        return mtl;
    auto rs = firstRow(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + field
                           + QStringLiteral(" = ?"),
                       {value});
    if (!rs)
        return mtl;
    mtl->Serial(true, *rs);
    // Set after Serial, so that loading the row cannot replace the default currency.
    mtl->MoneyType = gDftMoneyType;
    return mtl;
}

double sumOf(const QString& sql, const QVariantList& params)
{
    // A Sum without Group By yields one row even when nothing matches, so the result is read as
    // text and converted rather than judged by the row count.
    auto rs = firstRow(sql, params);
    return rs ? LeadingNumber(rs->Text(0)) : 0;
}

}  // namespace

bool IsExistMtlCode(const QString& code)
{
    return firstRow(QStringLiteral("Select Name From Pub_CJB Where Code = ?"), {code}) != nullptr;
}

int GetMtlAgioFlag(const QString& code)
{
    auto rs = firstRow(QStringLiteral("Select AgioFlag From Pub_CJB Where Code = ?"), {code});
    return rs ? RoundToInt32(LeadingNumber(rs->Text(0))).value_or(0) : 0;
}

double CostAsPrice(const clsMtl& mtl)
{
    return MaySeeCost() ? mtl.CostPrice : 0;
}

std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString& value, int businessType, const QString& field)
{
    auto mtl = std::make_shared<clsMtl>();
    if (!names({field}))
        return mtl;
    auto rs = firstRow(QStringLiteral("Select * From v_PubCJB Where ") + field + QStringLiteral(" = ?"), {value});
    if (!rs)
        return mtl;
    mtl->Serial(true, *rs);
    // Goods stored without a discount (empty, or 0 as an import leaves it)
    // sell at none; 0 already counts as 1 in every price.
    if (mtl->Agio() == 0)
        mtl->SetAgio(1);
    // A sale with price type 1 or 2 overwrites SalePrice before it becomes the list price; other
    // types keep the loaded one. With SalePrice 10 and Price1 9, type 1 gives a list price of 9.
    if (businessType == kBusinessSale) {
        if (gDftPriceType == 1)
            mtl->SalePrice = mtl->Price1;
        else if (gDftPriceType == 2)
            mtl->SalePrice = mtl->Price2;
        mtl->SetOriginPrice(mtl->SalePrice);
    } else {
        mtl->SetOriginPrice(CostAsPrice(*mtl));
    }
    mtl->MoneyType = gDftMoneyType;
    return mtl;
}

std::shared_ptr<clsMtl> GetMtlFromDBByBarCode(const QString& barCode, const QString& table)
{
    return lineFrom(table, QStringLiteral("BarCode"), barCode);
}

std::shared_ptr<clsMtl> GetMtlFromDBByField(const QString& value, const QString& table, const QString& field)
{
    return lineFrom(table, field, value);
}

QString GetMtlCodeByAntiCode(const QString& antiCode, QString& barCode, std::shared_ptr<clsMtl>& mtl)
{
    // Only stock-in lines (IOType 1) are joined, and the first match is taken. Both output
    // arguments stay untouched until a row is found.
    auto rs = firstRow(QStringLiteral(
                           "SELECT C.CusText1, C.CusText2, C.CusText3, C.CusText4, C.CusText5, C.ObjID, C.CLName, A.*"
                           " FROM JXC_IOCKCJBAnti AS A INNER JOIN JXC_IOCKCJB AS C"
                           " ON (A.BillCode = C.BillCode And A.CLCode = C.CLCode)"
                           " WHERE C.IOType = 1 And A.AntiCode = ?"),
                       {antiCode});
    if (!rs)
        return {};
    // A line passed in is filled in place, so everyone sharing that pointer sees the new values.
    if (!mtl)
        mtl = std::make_shared<clsMtl>();
    mtl->Serial(true, *rs);
    barCode = rs->Text(QStringLiteral("BarCode"));
    return rs->Text(QStringLiteral("CLCode"));
}

double GetSumAmountByBarCode(const QString& barCode, const QString& table, int direction)
{
    if (!names({table}))
        return 0;
    // The sum is signed by IOType: with rows of 10 at IOType 1 and 4 at IOType -1, direction -1
    // gives -4.
    return sumOf(QStringLiteral("Select Sum(Amount*IOType) From ") + table
                     + QStringLiteral(" Where BarCode = ? And IOType = ?"),
                 {barCode, direction});
}

double GetSumAmountByBarCodeEx(const QString& barCode, const QString& table)
{
    if (!names({table}))
        return 0;
    // Without the direction filter the same two rows net to 6.
    return sumOf(QStringLiteral("Select Sum(Amount*IOType) From ") + table + QStringLiteral(" Where BarCode = ?"),
                 {barCode});
}

}  // namespace goods
