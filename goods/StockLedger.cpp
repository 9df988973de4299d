#include "goods/StockLedger.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"

#include <QVariant>

namespace {

const QString kStockModule = QStringLiteral("mdlMtl");

// Sum(Amount*IOType) of one query; false when it failed.
bool ledgerSum(db::Connection& conn, const QString& sql, const QVariantList& params, double& sum)
{
    const auto rs = conn.OpenRecordset(sql, params);
    if (!rs)
        return false;
    sum = rs->RecordCount() > 0 ? rs->Number(rs->FieldName(0)) : 0;
    return true;
}

}  // namespace

bool LedgerStock(db::Connection& conn, const QString& ckName, const QString& code, const QString& exceptBill,
                 double& stock)
{
    QString sql = QStringLiteral("Select Sum(Amount*IOType) as SumAmount From v_cjkc Where CKName=? And CLCode=?");
    QVariantList params{ckName, code};
    if (!exceptBill.isEmpty()) {
        sql += QStringLiteral(" And BillCode<>?");
        params << exceptBill;
    }
    return ledgerSum(conn, sql, params, stock);
}

StockCheckResult CheckLineStock(db::Connection& conn, const QString& ckName, clsMtl& line, double amount,
                                const QString& billCode, int allowZeroKC)
{
    StockCheckResult r;
    const QString sql = QStringLiteral(
        "Select Sum(Amount*IOType) as SumAmount From v_cjIO Where CkName=? And CLCode=? And BillCode<>?");
    if (!ledgerSum(conn, sql, {ckName, line.Code, billCode}, r.stock)) {
        WriteErrLog(kStockModule, QStringLiteral("IsValidMtlEx"), sql, conn.LastErrorText());
        r.ok = false;
        return r;
    }
    const auto limits =
        conn.OpenRecordset(QStringLiteral("Select * From JXC_CKCJB Where CKName =? And CLCode =?"), {ckName, line.Code});
    if (!limits) {
        WriteErrLog(kStockModule, QStringLiteral("IsValidMtlEx"), QStringLiteral("JXC_CKCJB"), conn.LastErrorText());
        r.ok = false;
        return r;
    }
    double up = 0, down = 0;
    if (limits->RecordCount() > 0) {
        limits->MoveFirst();
        up = limits->Number(QStringLiteral("UpAmount"));
        down = limits->Number(QStringLiteral("DownAmount"));
    }
    r.newStock = r.stock + amount;
    line.CurCkSumAmount = r.newStock;
    line.UpAmount = up;
    line.DownAmount = down;
    line.GetWarnMsg(ckName);
    if (line.MtlType == 1 || line.MtlType == 2 || line.MtlType == 6 || allowZeroKC != 0 || r.newStock >= 0)
        return r;
    r.ok = false;
    r.message = QStringLiteral("  商品[") + line.Code + QStringLiteral("  ") + line.Name + QStringLiteral("]在仓库 [")
              + ckName + QStringLiteral("]中当前库存为 [ ") + GeneralNumberText(r.stock)
              + QStringLiteral("],将出现负库存") + GeneralNumberText(r.newStock) + QStringLiteral("小于零!")
              + QStringLiteral("\r\r")
              + QStringLiteral(" 因为您在系统选项中设置了不允许零库存出库,整张单据将无法保存，请您先增加该商品库存再做出库操作！")
              + QStringLiteral("\r\r")
              + QStringLiteral("您可以在【系统选项】中的【常规】设置中 【仓库选项设置】中设置 是否运行负库存出库！");
    return r;
}

bool IsValidMtlEx(db::Connection& conn, const QString& ckName, clsMtl& line, int direction, int allowZeroKC)
{
    const auto r = CheckLineStock(conn, ckName, line, direction * line.Amount(), line.BillCode, allowZeroKC);
    if (!r.message.isEmpty())
        msgbox::Show(r.message, msgbox::Buttons::Ok, msgbox::Icon::Exclamation);
    return r.ok;
}

bool RecalcMtlStockInCK(db::Connection& conn, const QString& ckName, clsMtl& line)
{
    const QString w = ckName.trimmed();
    double s = 0;
    if (!LedgerStock(conn, w, line.Code, {}, s)) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), line.Code, conn.LastErrorText());
        return false;
    }
    line.CurCkSumAmount = s;
    if (!conn.Execute(QStringLiteral("Update JXC_CKCJB Set GG='1', Amount=? Where CKName=? And CLCode=?"),
                      {s, w, line.Code})) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), line.Code, conn.LastErrorText());
        return false;
    }
    if (conn.RowsAffected() > 0)
        return true;
    if (!conn.Execute(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, GG) Values (?,?,?,'1')"),
                      {w, line.Code, s})) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), line.Code, conn.LastErrorText());
        return false;
    }
    return true;
}

bool UpdateCKKC(db::Connection& conn, const QString& ckName, clsMtl& line, const QString& billCode)
{
    double b = 0;
    if (!LedgerStock(conn, ckName, line.Code, billCode, b)) {
        WriteErrLog(kStockModule, QStringLiteral("UpdateCKKC"), line.Code, conn.LastErrorText());
        return false;
    }
    line.QMAmount = b;
    if (line.PDAmount == 0)
        line.PDAmount = b;
    line.SetAmount(line.PDAmount - line.QMAmount);
    if (!conn.Execute(QStringLiteral("Update JXC_CKCJB Set Amount=? Where CKName=? And CLCode=?"),
                      {b, ckName, line.Code})) {
        WriteErrLog(kStockModule, QStringLiteral("UpdateCKKC"), line.Code, conn.LastErrorText());
        return false;
    }
    return true;
}
