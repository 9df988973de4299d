/*
 * Carries out the bill window's audit, execute, reference, review and print commands on the bill
 * held in mcOrder. Audit, execute and reference follow one path: permission check, refusal without
 * a stored bill or on a repeat, the operation through ops(), then keepStoredAgio and a refresh of
 * flags and locks from its outcome. Reviews are written straight to their own table and read back
 * by the line area. Printing turns the stored bill into a request for the preview window, so edits
 * still unsaved in the window have to be saved before it runs.
 */
#include "bills/window/dlgOrder.h"

#include "bills/BillOps.h"
#include "bills/BillPrintData.h"
#include "bills/window/OrderPrintJob.h"
#include "forms/ControlItem.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/dlgInput.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "platform/report/DataSet.h"
#include "print/PrintData.h"
#include "print/frmPreview.h"
#include "foundation/FileUtil.h"
#include "bills/window/dlgOrderShared.h"
#include "bills/clsOrder.h"
#include "bills/lines/OrderLines.h"
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <utility>
#include <QToolButton>
#include <QLineEdit>
#include <QDateTimeEdit>
#include <QCheckBox>
#include <QComboBox>

using bills::order_window::kSource;

// ---------------------------------------------------------------- audit, execute, reviews

void dlgOrder::ProcAudit(int flag)
{
    // Permission numbers differ by command: 5 covers audit and reviews, 6 both execute commands, 7
    // printing.
    if (IsInvalidOperMsg(mState.msgId, 5))
        return;
    if (!mcOrder) {
        msgbox::Warn(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), this);
        return;
    }
    // Only flag 1 is checked for a repeat; any other value goes on to Audit and, when done, is
    // shown as a reversal that unlocks the window.
    if (flag == 1 && mcOrder->CheckFlag == 1) {
        msgbox::Warn(QStringLiteral("已经审核不能再审核！"), this);
        return;
    }
    if (mcOrder->ID == 0) {
        msgbox::Warn(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), this);
        return;
    }
    const OpOutcome out = ops().Audit(*mcOrder, flag, QString(), forms::FormDateText(dtpDate->dateTime()));
    keepStoredAgio(*mcOrder);
    if (out.done) {
        if (flag == 1) {
            lblFlag->setText(QStringLiteral("已审核"));
            LockUI(true);
        } else {
            LockUI(false);
            lblFlag->setText(QStringLiteral("未审核"));
        }
    }
    // The caption names the next action and comes from the bill, not from flag, so it also fits
    // after an audit that was not done: CheckFlag 1 gives "反审", 0 gives "审核".
    mButtons.value(QStringLiteral("Audit"))->setText(mcOrder->CheckFlag != 0 ? QStringLiteral("反审") : QStringLiteral("审核"));
    showOrderFlag();
    txtAuthMan->setText(mcOrder->AuthMan);
    txtAuthDate->setText(mcOrder->AuthDate);
    if (forms::ControlItem* a = Field(QStringLiteral("authman")); a && a->txtBox)
        a->txtBox->setText(mcOrder->AuthMan);
}

void dlgOrder::ProcExec(int flag)
{
    if (IsInvalidOperMsg(mState.msgId, 6))
        return;
    if (!mcOrder || mcOrder->ID == 0) {
        msgbox::Warn(QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！"), this);
        return;
    }
    if (flag == 1 && mcOrder->FlagE == 1) {
        msgbox::Warn(QStringLiteral("已经执行不能再执行！"), this);
        return;
    }
    const OpOutcome out = ops().Exec(*mcOrder, flag);
    keepStoredAgio(*mcOrder);
    // Only executing locks the window; a done call with flag 0 leaves the lock as it was.
    if (out.done && flag == 1)
        LockUI(true);
    showOrderFlag();
}

// Works like ProcExec but on FlagF, and returns early when the operation was not done, so lblFlagF
// keeps its old text.
void dlgOrder::ProcExecF(int flag)
{
    if (IsInvalidOperMsg(mState.msgId, 6))
        return;
    if (!mcOrder || mcOrder->ID == 0) {
        msgbox::Warn(QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！"), this);
        return;
    }
    if (flag == 1 && mcOrder->FlagF == 1) {
        msgbox::Warn(QStringLiteral("已经引用不能再引用！"), this);
        return;
    }
    const OpOutcome out = ops().ExecF(*mcOrder, flag);
    keepStoredAgio(*mcOrder);
    if (!out.done)
        return;
    if (flag == 1)
        LockUI(true);
    lblFlagF->setText(flag == 1 ? QStringLiteral("已被引用") : QStringLiteral("未引用"));
}

// Mode 2 adds a new opinion; any other mode rewrites the one selected in the review grid, which
// must be the current user's own.
void dlgOrder::ProcAuth(int mode)
{
    if (IsInvalidOperMsg(mState.msgId, 5))
        return;
    if (!mcOrder || !stored(*mcOrder)) {
        msgbox::Warn(QStringLiteral("还未选择单据，不能评审！"), this);
        return;
    }
    grid::Grid* reviews = mLines->widget()->findChild<grid::Grid*>(QStringLiteral("grdDetail"));
    int rowId = 0;
    if (mode != 2) {
        // The selected row must lie below the fixed heading rows: with one heading row, row 0 ends
        // the command without a message.
        if (!reviews || reviews->Row() < reviews->FixedRows() || reviews->ColIndex(QStringLiteral("AuthMan")) < 0)
            return;
        if (reviews->TextMatrix(reviews->Row(), reviews->ColIndex(QStringLiteral("AuthMan"))) != gUserName) {
            msgbox::Warn(QStringLiteral("系统评审只能修改自己的评审意见，不能修改其他人评审意见！"), this);
            return;
        }
        rowId = static_cast<int>(LeadingNumber(reviews->TextMatrix(reviews->Row(), reviews->ColIndex(QStringLiteral("ID")))));
    }
    // No value means the dialog gave no opinion, and nothing is written. An empty text is still a
    // value and goes on.
    const std::optional<QString> typed = AskReviewOpinion();
    if (!typed)
        return;
    const QString opinion = *typed;
    if (mode == 2) {
        // The number is taken inside the insert itself: Max(ID) 41 gives 42, and an empty table
        // gives 1 because Coalesce turns the null into 0.
        if (!gDbAdo->Execute(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthMan, AuthDate, AuthCont) "
                                            "Select Coalesce(Max(ID),0)+1, ?, ?, ?, ? From JXC_OrderAuth"),
                             {mcOrder->Code, gUserName, QDateTime::currentDateTime(), opinion}))
            WriteErrLog(kSource, QStringLiteral("ProcAuth"), QStringLiteral("cOrder"), gDbAdo->LastErrorText());
    } else {
        // AuthMan is matched again here, so the update touches the row only while it is stored
        // under the current user.
        if (!gDbAdo->Execute(QStringLiteral("Update JXC_OrderAuth Set AuthCont=?, AuthDate=? Where ID=? And AuthMan=?"),
                             {opinion, QDateTime::currentDateTime(), rowId, gUserName}))
            WriteErrLog(kSource, QStringLiteral("ProcAuth"), QStringLiteral("cOrder"), gDbAdo->LastErrorText());
    }
    // Only the review rows are read again: lines being edited stay as typed.
    mLines->LoadReviews();
    showStatus();
}

// ---------------------------------------------------------------- printing

void dlgOrder::ProcPrintPreview(int mode, bool direct, bool mergeEqualCodes, int frontDesk)
{
    // The front desk has its own print path and leaves before the checks below; frontDesk 1
    // becomes its printNew.
    if (mFrontDesk) {
        ProcPrintFrontDesk(mode, direct, frontDesk == 1);
        return;
    }
    if (IsInvalidOperMsg(mState.msgId, 7))
        return;
    // Only a stored bill prints: a new one not yet saved has nothing to print or export.
    if (!mcOrder || !stored(*mcOrder)) {
        msgbox::Warn(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), this);
        return;
    }
    bills::OrderPrintJob job(*gDbAdo, *mcOrder, mKind.tableName, mKind.tableProp);
    // The print-once rule applies to mode 0 alone; design (1) and export (2) pass it.
    if (mode == 0 && job.RefusedByPrintOnce()) {
        msgbox::Warn(QStringLiteral("该单据已经打印过，不能重复打印,只有管理员权限可重复打印!"), this);
        return;
    }
    mlngPrintGroup = chkPrintGroup->isChecked() ? 1 : 0;
    if (!job.Prepare(mode != 1, mergeEqualCodes)) {
        msgbox::Warn(QStringLiteral("无法完成此操作"), this);
        return;
    }
    const QString path = print::TemplatePath(gDftPathRpt, mKind.parentPath, cmbFile->currentText());
    if (!print::TemplateFound(path, this))
        return;
    print::PreviewRequest request;
    // Export also travels as mode 0; the preview tells it apart by the exportFile set below.
    request.mode = mode == 1 ? 1 : 0;
    request.templateFile = path;
    if (mode == 2) {
        request.exportFile = SelectExportFile(QString()).path;
        if (request.exportFile.isEmpty())
            return;
    }
    request.master = report::DataSet::FromRecordset(*job.Head());
    // Design gets the head data without lines, and so does a bill whose job has no line query.
    if (mode != 1 && !job.Lines().sql.isEmpty()) {
        const auto lines = OpenPrintLines(*gDbAdo, job.Lines(), QStringLiteral("ProcPrintPreview"));
        if (!lines) {
            msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("无法完成此操作")), this);
            return;
        }
        request.detail = report::DataSet::FromRecordset(*lines);
    }
    request.parms = job.Parms();
    request.directPrint = mode == 0 && direct;
    // The printed mark is written only once the bill has printed.
    if (mode == 0) {
        // The move leaves job empty-handed, so it must come after the last use of Head, Lines and
        // Parms. The shared pointer keeps the job alive for the callback once this method has
        // returned.
        auto printed = std::make_shared<bills::OrderPrintJob>(std::move(job));
        request.onPrinted = [printed] { printed->MarkPrinted(); };
    }
    print::ShowPreview(std::move(request));
}

// Gives null without a database or a bill. The caller owns the result, and the line area with its
// grdPage must already exist.
std::unique_ptr<db::Recordset> dlgOrder::GetSubRsEx() const
{
    if (!gDbAdo || !mcOrder)
        return nullptr;
    return BuildSizeLines(*gDbAdo, *mLines->grdPage, *mcOrder);
}
