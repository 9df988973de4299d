/*
 * Turns the button clicks, menu picks and keys of a bill window into calls to the procedures that
 * save, print, approve, execute and move between bills. ClickButton, ClickMenu and keyPressEvent
 * are the ways in, and they share the same workers, so a save or print behaves much alike
 * whichever way it was asked for. The commands work on mcOrder, the bill on show, and a window
 * with mFrontDesk set takes a separate save path that also closes it. Making a follow-up bill or
 * changing the layout opens another window and then shows the current bill again. A successful
 * save leaves 1 in mRet as the window's result.
 */
#include "bills/window/dlgOrder.h"

#include "bills/window/FrontDeskMode.h"
#include "bills/BillLines.h"
#include "bills/BillOps.h"
#include "bills/window/OrderArg.h"
#include "bills/window/OrderFinder.h"
#include "bills/FollowUpMenu.h"
#include "forms/ControlItem.h"
#include "forms/Pickers.h"
#include "forms/RequiredFields.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/StyleFile.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "bills/lines/OrderLines.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QMenu>

// ---------------------------------------------------------------- commands

void dlgOrder::ClickButton(const QString& key)
{
    buttonClick(key);
}

void dlgOrder::ClickMenu(const QString& key)
{
    // Keys are lower-cased here because menuClick compares them with lower-case words; button keys
    // are compared exactly as they come.
    menuClick(key.toLower());
}

void dlgOrder::buttonClick(const QString& key)
{
    // A key without a button gives null: the command still runs, and the caption tests below then
    // take their second choice.
    QToolButton* b = mButtons.value(key);
    if (b)
        b->setEnabled(false);
    // The button is usable again however its command ends.
    const QPointer<QToolButton> guard(b);
    // Worked out when the command ends, so it sees mcOrder as the command left it. A bill button
    // stays off while no bill is loaded, and a write button stays off under restoredUnder(). The
    // QPointer covers a button destroyed while its command ran.
    const auto reenable = qScopeGuard([this, guard, key] {
        if (guard)
            guard->setEnabled((mcOrder != nullptr || !billButtons().contains(key))
                              && !(restoredUnder() && writeButtons().contains(key)));
    });
    if (key == QLatin1String("Add")) {
        ProcOrder(2, 1);
    } else if (key == QLatin1String("Edit")) {
        ProcOrder(3, 1);
    } else if (key == QLatin1String("Delete")) {
        // The caption chooses the operation: 作废 sends 9, any other caption sends 4.
        ProcOrder(b && b->text() == QStringLiteral("作废") ? 9 : 4, 1);
    } else if (key == QLatin1String("First")) {
        FindOrder(0);
    } else if (key == QLatin1String("Pre")) {
        FindOrder(1);
    } else if (key == QLatin1String("Next")) {
        FindOrder(2);
    } else if (key == QLatin1String("Last")) {
        FindOrder(3);
    } else if (key == QLatin1String("Save")) {
        // mRet changes only after a successful save, and the window stays open, unlike OK.
        if (ProcSaveOrder(0))
            mRet = 1;
    } else if (key == QLatin1String("OK")) {
        ProcOK();
    } else if (key == QLatin1String("JZ")) {
        // Set before ProcOK, since that one call both saves and closes.
        mlngRelOper = 1;
        ProcOK();
    } else if (key == QLatin1String("Set")) {
        // The category window, under the right the home page's 类别维护 asks for.
        if (IsInvalidOperMsg(kCategoryFunction, 1))
            return;
        // A window class that is not registered gets a placeholder instead of a failed creation.
        if (!shell::HasWindowClass(QStringLiteral("dlgTypeSet"))) {
            shell::ShowPlaceholder(mState.msgId, QStringLiteral("dlgTypeSet"), shell::MainWindow(), false);
        } else if (QWidget* w = shell::NewWindow(QStringLiteral("dlgTypeSet"), shell::MainWindow())) {
            shell::CallInit(w, "Init", {QString(), QVariant::fromValue(gDbAdo.get()), QStringLiteral("Pub_TypeDetail"), true});
            w->show();
        }
    } else if (key == QLatin1String("PrintPreview")) {
        printPreview(false);
    } else if (key == QLatin1String("Export") || key == QLatin1String("Excel")) {
        // Only a changed bill with CheckFlag 0 is asked about. Answering no, or a save that fails,
        // cancels the export; an approved bill goes out without a question.
        bool go = !toldRestored();
        if (go && Changed() && mcOrder && mcOrder->CheckFlag == 0) {
            if (msgbox::Show(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), msgbox::Buttons::YesNo,
                             msgbox::Icon::Question, this) != msgbox::Answer::Yes
                || !ProcSaveOrder(0))
                go = false;
        }
        if (go)
            ProcPrintPreview(2, false, false, 0);
    } else if (key == QLatin1String("Audit")) {
        // LoadUIFromOrder writes this caption: CheckFlag 0 shows 审核, so the click sends 1 to
        // approve; otherwise it shows 反审 and the click sends 0 to take it back.
        ProcAudit(b && b->text() == QStringLiteral("审核") ? 1 : 0);
    } else if (key == QLatin1String("Oper")) {
        // The caption "执行" executes; any other takes the execution back.
        ProcExec(b && b->text() == QStringLiteral("执行") ? 1 : 0);
    } else if (key == QLatin1String("Exit")) {
        close();
    } else if (key == QLatin1String("SaveAdd")) {
        ProcSaveOrder(1);
    } else if (key == QLatin1String("Design")) {
        openDesigner();
    }
}

void dlgOrder::printPreview(bool offerSave)
{
    // The print button saves a changed bill first; the print key offers it.
    // At the front desk the stored step then closes the window, printed
    // already.
    if (toldRestored())
        return;
    // True only when this call stored the front desk step. saveFrontDeskStep also queues
    // finishFrontDeskStep(false); the call with true at the end normally comes first, and
    // mFrontDeskFinished turns the later one into nothing.
    bool stepStored = false;
    // An approved bill prints without being saved, except in hotel mode, where a changed bill is
    // stored whatever its CheckFlag.
    if (Changed() && mcOrder && (mcOrder->CheckFlag == 0 || mbHotelMode)) {
        if (offerSave
            && msgbox::Show(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), msgbox::Buttons::YesNo,
                            msgbox::Icon::Question, this) != msgbox::Answer::Yes)
            return;
        if (mFrontDesk) {
            if (!(stepStored = saveFrontDeskStep()))
                return;
        } else if (!ProcSaveOrder(0)) {
            return;
        }
    }
    // Both choices are kept in members because the printdirect menu command reads
    // mlngPrintMergeCode later without looking at the check box.
    mlngPrintDirect = chkPriintDirect->isChecked() ? 1 : 0;
    mlngPrintMergeCode = chkMergeCode->isChecked() ? 1 : 0;
    ProcPrintPreview(0, mlngPrintDirect == 1, mlngPrintMergeCode == 1, 0);
    if (stepStored)
        finishFrontDeskStep(true);
}

void dlgOrder::openDesigner()
{
    QWidget* designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), shell::MainWindow());
    if (!designer) {
        shell::ShowPlaceholder(mState.msgId, QStringLiteral("dlgDBStyle"), shell::MainWindow(), true);
        return;
    }
    // The designer can be destroyed while its modal loop runs, so each later use goes through this
    // guarded pointer.
    QPointer<QWidget> w(designer);
    if (!shell::CallInit(w, "Init", {mKind.id, mKind.businessType, QStringLiteral("OrderDftRpt")})) {
        shell::UnloadWindow(w);
        return;
    }
    forms::RunModalWindow(w);
    // The result has to be read before the window is unloaded.
    const bool stored = w && shell::WindowResult(w) == shell::kResultOk;
    if (w)
        shell::UnloadWindow(w);
    if (!stored)
        return;
    // The kind and its head layout as the designer left them.
    bills::OrderKind kind;
    // If the kind can't be read, the old mKind stays and the head is rebuilt from that.
    if (bills::OrderKind::Read(*gDbSys, mKind.id, kind))
        mKind = kind;
    // LoadUIFromOrder puts back whatever value it finds, here false, so the flag stays down
    // through both the rebuild and the refill until it is restored below.
    const bool was = mbLoaded;
    mbLoaded = false;
    InitDynamicControl();
    if (mcOrder)
        LoadUIFromOrder(*mcOrder);
    mbLoaded = was;
}

void dlgOrder::menuClick(const QString& key)
{
    if (key == QLatin1String("printset")) {
        ProcPrintPreview(1, false, false, 0);
    } else if (key == QLatin1String("printdirect")) {
        ProcPrintPreview(0, true, mlngPrintMergeCode == 1, 0);
    } else if (key == QLatin1String("styleimp") || key == QLatin1String("styleexp")) {
        // A style file is an export: it asks the export right (importing asks an administrator).
        if (key == QLatin1String("styleexp") && IsInvalidOperMsg(mState.msgId, 7))
            return;
        // 1 imports a style, -1 exports it.
        GridDispImpExp(key == QLatin1String("styleimp") ? 1 : -1,
                       mLines->widget()->findChild<grid::Grid*>(QStringLiteral("grdPage")), mKind.gridType, mKind.id, 0);
    } else if (key == QLatin1String("exec")) {
        ProcExec(1);
    } else if (key == QLatin1String("unexec")) {
        ProcExec(0);
    } else if (key == QLatin1String("execf")) {
        ProcExecF(1);
    } else if (key == QLatin1String("unexecf")) {
        ProcExecF(0);
    } else if (key == QLatin1String("auth")) {
        ProcAuth(2);
    } else if (const int type = bills::FollowUpTypeOf(key)) {
        // Tested last: a key for which FollowUpTypeOf gives 0 matches nothing and the pick is
        // ignored.
        buildFollowUp(type);
    }
}

void dlgOrder::initOperMenu()
{
    QToolButton* oper = mButtons.value(QStringLiteral("Oper"));
    const bills::OperMenu menu = bills::OperMenuEntries(mKind.orderType);
    if (menu.clearFirst && oper->menu())
        oper->menu()->clear();
    // An entry is skipped when an action in the menu already has its key as object name, so
    // filling the menu again adds no doubles.
    for (const bills::OperEntry& e : menu.entries)
        // Only the follow-up bills are made here: the production entries
        // (choosing an acceptance bill, finishing work ...) have no window.
        if (bills::FollowUpTypeOf(e.key) != 0 && (!oper->menu() || !oper->menu()->findChild<QAction*>(e.key))) {
            if (oper->menu() && !oper->menu()->isEmpty())
                oper->menu()->addSeparator();
            addMenuEntry(oper, e.key, e.caption);
        }
    updateOperMenu();
}

void dlgOrder::updateOperMenu()
{
    QToolButton* oper = mButtons.value(QStringLiteral("Oper"));
    if (!oper->menu())
        return;
    // Separators have no object name and are passed over; the other entries follow the kind of
    // bill and mFlagFinish.
    for (QAction* a : oper->menu()->actions())
        if (!a->objectName().isEmpty())
            a->setEnabled(bills::OperEntryEnabled(mKind.orderType, a->objectName(), mFlagFinish));
}

void dlgOrder::ProcFlagFinish(int flag)
{
    if (!mcOrder)
        return;
    // Only setting the flag to 1 needs an approved bill; clearing it does not.
    if (flag == 1 && mcOrder->CheckFlag == 0) {
        msgbox::Warn(QStringLiteral("还未审核不能做完工处理！"), this);
        return;
    }
    // No production extension is attached to a head: the flag is the head row's.
    if (!db::sql::IsIdentifier(mKind.tableName)
        || !gDbAdo->Execute(QStringLiteral("Update ") + mKind.tableName + QStringLiteral(" Set FlagFinish=? Where Code=?"),
                            {flag, mcOrder->Code})) {
        // Reached by a failed update and by a table name that is no identifier, which is checked
        // because it is joined into the SQL text and can't be bound like the values. mFlagFinish
        // keeps its value, so the menu still agrees with the row.
        WriteErrLog(this, QStringLiteral("ProcFlagFinish"), mcOrder->Code, gDbAdo->LastErrorText());
        return;
    }
    mFlagFinish = flag;
    updateOperMenu();
}

void dlgOrder::buildFollowUp(int type)
{
    // The follow-up refers to a stored source, so a bill with ID 0 or one that stored() denies is
    // turned away.
    if (!mcOrder || mcOrder->ID == 0 || !stored(*mcOrder)) {
        msgbox::Warn(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), this);
        return;
    }
    // The engine asks the rights of the kind made and of its warehouses.
    BillLines lines;
    if (!ops().engine().LoadLines(*mcOrder, lines))
        return;
    const OpOutcome out = ops().BuildRelOrder(*mcOrder, type, lines, forms::FormDateText(dtpDate->dateTime()));
    keepStoredAgio(*mcOrder);
    QString made, missing;
    // The outcome is read from its events: follow_up carries the code of the bill made, required
    // the message about missing fields. If a reason comes twice, the last one counts.
    for (const BillEvent& e : out.events) {
        if (e.reason == QLatin1String("follow_up"))
            made = e.bill;
        else if (e.reason == QLatin1String("required"))
            missing = e.message;
    }
    // Tested before out.done, because missing fields lead to an unsaved bill the user can complete
    // instead of an end to the command.
    if (!missing.isEmpty()) {
        completeFollowUp(type, missing);
        return;
    }
    if (!out.done || made.isEmpty())
        return;
    // The generated bill opens in a window of its own kind.
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    if (!w)
        return;
    if (!shell::CallInit(w, "Init", {made, type, 0, 0, QString()})) {
        shell::UnloadWindow(w);
        return;
    }
    shell::CallIfPresent(w, "SetMsgID", {shell::GetOrderCmdID(type)});
    w->show();
    // The code is copied first, since loadHead is handed the same object it comes from. Reloading
    // makes the head and its labels show the source as now stored.
    const QString code = mcOrder->Code;
    if (loadHead(*mcOrder, code)) {
        const bool was = mbLoaded;
        mbLoaded = false;
        LoadUIFromOrder(*mcOrder);
        mbLoaded = was;
    }
}

void dlgOrder::completeFollowUp(int type, const QString& missing)
{
    // Nothing is stored: a new bill of the kind with the source's party and
    // open lines, saved once the person fills in what is missing.
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    if (!w)
        return;
    // The head is handed over as an object, not by code as in buildFollowUp, because there is no
    // stored bill to look up.
    const std::shared_ptr<clsOrder> head = ops().FollowUpHead(*mcOrder, type);
    if (!shell::CallInit(w, "Init", {bills::OrderArg(head), type, 0, 0, QString()})) {
        shell::UnloadWindow(w);
        return;
    }
    shell::CallIfPresent(w, "SetMsgID", {shell::GetOrderCmdID(type)});
    w->show();
    // The lines can only go in once Init has succeeded. The source is named by its code and kind,
    // and the warning comes last so that it stands over the filled window.
    shell::CallIfPresent(w, "InsertMtlByRelOrder", {mcOrder->Code, mcOrder->OrderType()});
    msgbox::Warn(missing, w);
}

void dlgOrder::keyPressEvent(QKeyEvent* event)
{
    // A handled key returns and never reaches the base class. F5, F7 and F8 save and close, F9
    // saves and stays, and P without Ctrl is passed on.
    switch (event->key()) {
    case Qt::Key_F3: mLines->SetInputFocus(5); return;
    case Qt::Key_F4: mLines->SetInputFocus(6); return;
    case Qt::Key_F5:
    case Qt::Key_F7:
    case Qt::Key_F8: ProcOK(); return;
    case Qt::Key_F9:
        if (ProcSaveOrder(0))
            mRet = 1;
        return;
    case Qt::Key_F10: printPreview(true); return;
    case Qt::Key_Escape: close(); return;
    case Qt::Key_P:
        // Command 8: the print of the bill as it is stored (at the front
        // desk: of the consumption added, stored first).
        if (event->modifiers() & Qt::ControlModifier) {
            if (!toldRestored())
                mLines->RunCommand(8);
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void dlgOrder::ProcOK()
{
    // A front desk step is stored by its own mode and sets mRet in saveFrontDeskStep; if that
    // fails, the window stays open with its input.
    if (mFrontDesk) {
        if (saveFrontDeskStep())
            finishFrontDeskStep(false);
        return;
    }
    if (!ProcSaveOrder(0))
        return;
    // If a dlgCustomer window is open, it is given the saved bill so that its list can follow
    // without a reload.
    if (QWidget* records = shell::GetActiveFormByName(QStringLiteral("dlgCustomer")))
        shell::CallIfPresent(records, "LoadOrderToGridByRow", {bills::OrderArg(mcOrder), mState.msgId});
    mRet = 1;
    close();
}
