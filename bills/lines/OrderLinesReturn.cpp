#include "bills/lines/OrderLines.h"

#include "bills/clsOrder.h"
#include "bills/lines/LineCopy.h"
#include "foundation/ErrorLog.h"
#include "goods/MtlGrid.h"
#include "goods/clsMtl.h"
#include "grids/GridRowOps.h"
#include "lists/dlgInput.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"

#include <QLineEdit>
#include <QString>

namespace bills {

void OrderLines::ReturnLine()
{
    if (IsInvalidOperMsg(mState.msgId, 2))
        return;
    const int row = currentDataRow();
    if (row < 0) {
        msgbox::Warn(QStringLiteral("请选择消费退单商品！"), mHost.window());
        return;
    }
    const std::shared_ptr<clsMtl> line = rowMtl(row);
    if (!line)
        return;
    const QString room = !mState.roomCode.isEmpty() ? mState.roomCode : mState.order ? mState.order->Code : QString();
    auto refuse = [this](const QString& text) {
        msgbox::Warn(text, mHost.window());
        grdPage->clearSelection();
    };
    if (line->IsRoom != 0) {
        if (line->Code == room) {
            refuse(QStringLiteral("已经开单的房间不能删除也不能退单！"));
            return;
        }
        dlgInput box(mHost.window());
        QString reason;
        if (box.Init(0, QStringLiteral("请输入退房原因！"))) {
            box.txtEdit->setText(QStringLiteral("更换房间"));
            box.exec();
            if (box.mRet == 1)
                reason = box.txtEdit->text();
        }
        line->StopJS = 1;
        line->Remark = reason;
    }
    if (line->Amount() < 0 || line->TDFlag == 1) {
        refuse(QStringLiteral("消费退单不能重复退单！"));
        return;
    }
    line->TDFlag = 1;
    line->Remark = QStringLiteral("已退单");
    goods::UpdateMtlToGrid(*grdPage, line, row, true);
    // The negative copy is a line of its own: it takes a new id when saved.
    std::shared_ptr<clsMtl> back = lines::CopyLine(*line);
    back->ID = 0;
    back->IsSaved = false;
    back->Remark = QStringLiteral("退单");
    const double agio = mState.order && mState.order->Agio != 0 ? mState.order->Agio : 1;
    back->SetAgio(agio);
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

}  // namespace bills
