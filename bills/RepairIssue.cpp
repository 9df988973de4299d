/*
 * Turns the goods rows of a repair's grid into a bill of type 51. Each row's goods are read again
 * from the database and gathered in a BillLines, an in-memory clsOrder of type 6003 stands for the
 * repair, and BillOps::BuildRelOrder makes the bill from the two. The new bill's number comes back
 * in the outcome's events and is what the bill window is opened with.
 */
#include "bills/RepairIssue.h"

#include "bills/BillLines.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "forms/Pickers.h"
#include "foundation/Globals.h"
#include "goods/MtlLookup.h"
#include "goods/clsMtl.h"
#include "grids/GoodsItem.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"

#include <QDate>
#include <QWidget>

#include <memory>

namespace bills {

bool BuildRepairIssue(const QString& repairCode, grid::Grid& lines)
{
    if (!gDbAdo || repairCode.isEmpty())
        return false;
    BillLines parts;
    bool fresh = false;
    for (int r = lines.FixedRows(); r < lines.Rows(); ++r) {
        const auto item = lines.RowObject<grids::GoodsItem>(r);
        if (!item || item->Code.isEmpty())
            continue;
        // One row with EditFlag 0 is enough, and the others are gathered as well: two loaded rows
        // and one new row give three parts.
        fresh = fresh || item->EditFlag == 0;
        auto m = goods::GetMtlFromDBByCode(item->Code, 1);
        if (!m || m->Code.isEmpty())
            continue;
        // The amount comes from the grid row, the rest from the goods record.
        m->SetAmount(item->Amount);
        parts.goods.push_back(m->Clone());
    }
    // Only lines picked in this session make an issue; lines loaded from the table went out before.
    if (!fresh || parts.goods.empty())
        return false;
    clsOrder repair;
    repair.SetOrderType(6003);
    repair.Code = repairCode;
    // The issue takes the parts out of the parts warehouse.
    repair.InCK = QStringLiteral("配件仓库");
    BillOps ops(*gDbAdo, EngineOptions::FromGlobals(), gDbSys.get());
    const OpOutcome out =
        ops.BuildRelOrder(repair, 51, parts, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QString made;
    for (const BillEvent& e : out.events)
        if (e.reason == QLatin1String("follow_up"))
            made = e.bill;
    if (!out.done || made.isEmpty())
        return false;
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    // The bill exists by now, so a window that fails to open still gives true.
    if (!w)
        return true;
    if (!shell::CallInit(w, "Init", {made, 51, 0, 0, QString()})) {
        shell::UnloadWindow(w);
        return true;
    }
    shell::CallIfPresent(w, "SetMsgID", {shell::GetOrderCmdID(51)});
    forms::RunModalWindow(w);
    return true;
}

}  // namespace bills
