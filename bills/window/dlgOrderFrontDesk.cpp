#include "bills/window/dlgOrder.h"

#include "bills/BillPrintData.h"
#include "bills/lines/OrderLines.h"
#include "bills/clsOrder.h"
#include "bills/window/FrontDeskMode.h"
#include "bills/window/dlgOrderShared.h"
#include "foundation/ErrorLog.h"
#include "forms/FormUtil.h"
#include "forms/RequiredFields.h"
#include "foundation/Globals.h"
#include "goods/MtlGrid.h"
#include "goods/clsMtl.h"
#include "platform/grid/Grid.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/DataSet.h"
#include "platform/report/Sheet.h"
#include "print/PrintData.h"
#include "print/frmPreview.h"
#include "print/mdlRpt.h"
#include "security/Permission.h"
#include "shell/FrontDeskCommands.h"
#include "startup/MachineSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QFrame>
#include <QMetaObject>
#include <QSplitter>
#include <QVBoxLayout>

using bills::order_window::kSource;
using bills::order_window::optionKey;

// ---------------------------------------------------------------- front desk

namespace {

// The grid's lines take the printed mark the guest bill's rows got, so that
// storing them again keeps it.
void markLinesPrinted(grid::Grid* lines)
{
    if (lines)
        for (int r = lines->FixedRows(); r < lines->Rows(); ++r)
            if (auto m = goods::RowMtl(*lines, r))
                m->PrintFlag = 1;
}

}  // namespace

bool dlgOrder::saveFrontDeskStep()
{
    if (mFrontDeskStored)
        return true;
    if (mCtrlItems && !forms::CheckNotNull(*mCtrlItems))
        return false;
    if (!mFrontDesk->Save())
        return false;
    mFrontDeskStored = true;
    mRet = 1;
    // Saved by F9, the print's question or the close's: the step is done and
    // the window goes as after OK, so that no later save stores it again.
    QMetaObject::invokeMethod(this, [this] { finishFrontDeskStep(false); }, Qt::QueuedConnection);
    return true;
}

void dlgOrder::finishFrontDeskStep(bool printed)
{
    if (mFrontDeskFinished)
        return;
    mFrontDeskFinished = true;
    mFrontDesk->AfterOK(printed);
    close();
}

void dlgOrder::AddPanel(QWidget* panel)
{
    panel->setParent(frameLine->parentWidget());
    mHeadLayout->insertWidget(mHeadLayout->indexOf(frameLine) + 1, panel);
}

void dlgOrder::AddLeftPanel(QWidget* panel)
{
    // The lines and the panel share their place; the splitter lets the
    // panel be widened.
    QWidget* lines = mLines->widget();
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitLeft"));
    split->setChildrenCollapsible(false);
    mSplit->replaceWidget(mSplit->indexOf(lines), split);
    split->addWidget(panel);
    split->addWidget(lines);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
}

QSplitter* dlgOrder::leftPaneSplit() const
{
    // The left pane counts only where the step shows it.
    auto* split = findChild<QSplitter*>(QStringLiteral("splitLeft"));
    return split && split->count() > 1 && split->widget(0)->isVisibleTo(this) ? split : nullptr;
}

void dlgOrder::restoreLeftPane()
{
    if (QSplitter* split = leftPaneSplit()) {
        int state = 1;
        forms::RegLoadSaveElasticPos(optionKey("elcBottom", mKind.id), split, forms::kPaneColWidth, 0, state);
    }
}

void dlgOrder::saveLeftPane()
{
    if (QSplitter* split = leftPaneSplit())
        forms::RegSaveElasticPos(optionKey("elcBottom", mKind.id), split, forms::kPaneColWidth, 0, 1);
}

bool dlgOrder::RoomCellEdited(int row, const QString& key, const QString& text, const QVariant& itemData)
{
    return mFrontDesk && mFrontDesk->RoomCellEdited(row, key, text, itemData);
}

void dlgOrder::RoomsTakeField(const QString& key, double value)
{
    if (mFrontDesk)
        mFrontDesk->RoomsTakeField(key, value);
}

double dlgOrder::RoomAgio()
{
    return mFrontDesk ? mFrontDesk->RoomAgio() : 0;
}

void dlgOrder::SetLineTiming(int value)
{
    if (mFrontDesk)
        mFrontDesk->SetLineTiming(value);
}

void dlgOrder::PrintFrontDesk(FrontDeskPrint desk, int mode, bool direct)
{
    if (!gDbAdo)
        return;
    mlngPrintGroup = chkPrintGroup->isChecked() ? 1 : 0;
    desk.byGroup = mlngPrintGroup == 1;
    const auto head = BuildPrintHeadSql(*gDbAdo, desk, mKind.tableName);
    if (!head || head->RecordCount() == 0) {
        msgbox::Warn(QStringLiteral("没有可打印的账单！"), this);
        return;
    }
    const QString path = print::TemplatePath(gDftPathRpt, mKind.parentPath, cmbFile->currentText());
    if (!print::TemplateFound(path, this))
        return;
    print::PreviewRequest request;
    request.mode = mode == 1 ? 1 : 0;
    request.templateFile = path;
    request.directPrint = mode == 0 && direct;
    request.master = report::DataSet::FromRecordset(*head);
    // Added consumption goes to the kitchen: on its one printer, or on the
    // printers of its goods groups besides this print.
    const bool kitchen = mode == 0 && desk.msgId == shell::StepId(shell::FrontDeskStep::AddConsumption);
    if (kitchen && gPrintAfter == 1)
        request.printer = gPrinterDftNameAfter;
    if (mode != 1) {
        const PrintQuery q = BuildPrintLineSql(desk, mKind.tableProp);
        if (!q.sql.isEmpty()) {
            const auto lines = OpenPrintLines(*gDbAdo, q, QStringLiteral("ProcPrintFrontDesk"));
            if (!lines) {
                msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("无法完成此操作")), this);
                return;
            }
            request.detail = report::DataSet::FromRecordset(*lines);
        }
        if (kitchen && gPrintAfter != 1 && gPrintByType == 1)
            ProcPrintPreviewEx(desk.unprintedOnly);
        // Printed consumption lines are marked, so that the next print of
        // new lines leaves them out.
        request.onPrinted = [guestBill = desk.room.BillCode, table = mKind.tableProp, lines = QPointer(mLines->grdPage)] {
            MarkGuestBillPrinted(*gDbAdo, table, guestBill);
            markLinesPrinted(lines);
        };
    }
    // The window closes after OK: the preview stands on its own.
    request.modal = false;
    request.owner = parentWidget();
    print::ShowPreview(std::move(request));
}

void dlgOrder::ProcPrintFrontDesk(int mode, bool direct, bool printNew)
{
    if (IsInvalidOperMsg(mState.msgId, 7))
        return;
    // The consumption added prints once it is stored on the guest bill; the
    // other steps print their bill as it is.
    const bool newLines = printNew && mode != 1 && mState.msgId == shell::StepId(shell::FrontDeskStep::AddConsumption);
    if (newLines && !mFrontDesk->SaveConsumption())
        return;
    FrontDeskPrint desk = mFrontDesk->PrintData();
    desk.unprintedOnly = newLines;
    PrintFrontDesk(std::move(desk), mode, direct);
}

void dlgOrder::ProcPrintPreviewEx(bool unprintedOnly)
{
    if (!mFrontDesk || !gDbAdo || IsInvalidOperMsg(mState.msgId, 7))
        return;
    const QString path = print::TemplatePath(gDftPathRpt, mKind.parentPath, cmbFile->currentText());
    if (!print::TemplateFound(path, this))
        return;
    db::Connection& conn = *gDbAdo;
    const FrontDeskPrint desk = mFrontDesk->PrintData();
    const clsOrder none;
    const QHash<QString, QString> parms = BuildRptParm(conn, mcOrder ? *mcOrder : none, mKind.tableProp);
    const auto head = BuildPrintHeadSql(conn, desk, mKind.tableName);
    const report::DataSet headData = head ? report::DataSet::FromRecordset(*head) : report::DataSet();
    // Each printer gets the lines of its goods groups.
    report::Sheet control;
    for (const GroupPrint& g : BuildGroupPrints(conn, desk.room.BillCode, unprintedOnly)) {
        const auto lines = conn.OpenRecordset(g.lines.sql, g.lines.params);
        if (!lines) {
            WriteErrLog(kSource, QStringLiteral("ProcPrintPreviewEx"), g.printer, conn.LastErrorText());
            continue;
        }
        mdlRpt::PrintTemplate(control, headData, report::DataSet::FromRecordset(*lines), parms, path, g.printer, this);
    }
    MarkGuestBillPrinted(conn, QStringLiteral("Hotel_XFMX"), desk.room.BillCode);
    markLinesPrinted(mLines->grdPage);
}
