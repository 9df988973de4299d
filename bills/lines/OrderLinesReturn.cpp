#include "bills/lines/OrderLines.h"

#include "bills/clsOrder.h"
#include "bills/lines/LineCopy.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "goods/MtlGrid.h"
#include "goods/clsMtl.h"
#include "grids/GridRowOps.h"
#include "lists/dlgInput.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>

namespace bills {

// The line under the cursor that may be returned or given: a room's own fee
// and lines already returned are refused (the row is deselected), another
// room line takes the reason for stopping its fee.
std::shared_ptr<clsMtl> OrderLines::reversibleLine(const ConsumptionTexts& t, int& row)
{
    row = currentDataRow();
    if (row < 0) {
        msgbox::Warn(t.noLine, mHost.window());
        return nullptr;
    }
    std::shared_ptr<clsMtl> line = rowMtl(row);
    if (!line)
        return nullptr;
    const QString room = !mState.roomCode.isEmpty() ? mState.roomCode : mState.order ? mState.order->Code : QString();
    auto refuse = [this](const QString& text) {
        msgbox::Warn(text, mHost.window());
        grdPage->clearSelection();
    };
    if (line->IsRoom != 0) {
        if (line->Code == room) {
            refuse(t.ownRoom);
            return nullptr;
        }
        dlgInput box(mHost.window());
        QString reason;
        if (box.Init(0, t.reasonPrompt)) {
            box.txtEdit->setText(t.reasonDefault);
            box.exec();
            if (box.mRet == 1)
                reason = box.txtEdit->text();
        }
        line->StopJS = 1;
        line->Remark = reason;
    }
    if (line->Amount() < 0 || line->TDFlag == 1) {
        refuse(t.again);
        return nullptr;
    }
    return line;
}

void OrderLines::ReturnLine()
{
    if (IsInvalidOperMsg(mState.msgId, 2))
        return;
    int row = -1;
    const std::shared_ptr<clsMtl> line = reversibleLine(
        {QStringLiteral("请选择消费退单商品！"), QStringLiteral("已经开单的房间不能删除也不能退单！"),
         QStringLiteral("请输入退房原因！"), QStringLiteral("更换房间"), QStringLiteral("消费退单不能重复退单！")},
        row);
    if (!line)
        return;
    line->TDFlag = 1;
    line->Remark = QStringLiteral("已退单");
    goods::UpdateMtlToGrid(*grdPage, line, row, true);
    // The negative copy is a line of its own: it takes a new id when saved,
    // and takes back what the line charged, at the line's own prices.
    std::shared_ptr<clsMtl> back = lines::CopyLine(*line);
    back->ID = 0;
    back->IsSaved = false;
    back->Remark = QStringLiteral("退单");
    back->SetAmount(-line->Amount());
    grdPage->SetRow(row);
    const int below = GridAddRow(grdPage, true);
    if (below < grdPage->FixedRows()) {
        WriteErrLog(this, QStringLiteral("ProcAddDelMtl"), {}, QStringLiteral("no row for the return line"));
        return;
    }
    goods::UpdateMtlToGrid(*grdPage, back, below, true);
    // Renumbered, and the bill's totals counted with the return.
    linesChanged();
}

void OrderLines::GiftLine()
{
    // A gift needs a user holding operator management, name and password.
    {
        dlgInput box(mHost.window());
        if (!box.Init(11, gUserName))
            return;
        box.exec();
        if (box.mRet != 1)
            return;
        bool allowed = false;
        if (!CheckUserPwd(box.cmbField->currentText(), box.txtEdit->text(), 1272, 1, allowed) || !allowed)
            return;
        box.Unload();
    }
    int row = -1;
    const std::shared_ptr<clsMtl> line = reversibleLine(
        {QStringLiteral("请选择消费赠单商品！"), QStringLiteral("已经开单的房间不能删除也不能赠单！"),
         QStringLiteral("请输入赠单原因！"), QStringLiteral("更换"), QStringLiteral("消费退单不能再赠单！")},
        row);
    if (!line)
        return;
    line->SetCJPrice(0);
    line->IsSaved = false;
    line->Remark = QStringLiteral("赠");
    goods::UpdateMtlToGrid(*grdPage, line, row, true);
    linesChanged();
}

}  // namespace bills
