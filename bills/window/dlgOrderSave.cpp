/*
 * Writes the shown bill to the database and starts, modifies, deletes or voids bills.
 * ProcSaveOrder collects the lines and SaveWithLines runs the checks before the call to
 * ops().Save; ProcOrder is the entry for the other operations and hands a modify to modifyOrder.
 * For save and modify the head is read into a copy from headCopy, which replaces the shown bill's
 * content after the database call reports success. mUncertain remembers a save whose outcome is
 * unknown, so that a retry uses the same number.
 */
#include "bills/window/dlgOrder.h"

#include "bills/window/FrontDeskMode.h"
#include "bills/BillLines.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/window/OrderFinder.h"
#include "bills/window/OrderHeadBinding.h"
#include "forms/ControlItem.h"
#include "forms/FormUtil.h"
#include "forms/RequiredFields.h"
#include "grids/GridLoad.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "goods/clsMtl.h"
#include "lists/BillNumber.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "bills/window/dlgOrderShared.h"
#include "bills/lines/OrderLines.h"
#include "platform/db/Recordset.h"
#include "forms/ControlItems.h"

#include <QApplication>
#include <QDateTime>
#include <QPlainTextEdit>
#include <utility>
#include <QLineEdit>
#include <QDateTimeEdit>

using bills::order_window::setLabelColor;

namespace {

// The bill `o` as a copy for the head to be read into: what the window does
// not show is kept from the stored bill.
clsOrder headCopy(const clsOrder& o)
{
    clsOrder head;
    head = std::move(*o.Clone());
    // The fields below are set from `o` explicitly, so they hold whatever Clone itself carries
    // over.
    head.ID = o.ID;
    head.Code = o.Code;
    head.FlagE = o.FlagE;
    head.CheckFlag = o.CheckFlag;
    head.FlagF = o.FlagF;
    head.YSFMoney = o.YSFMoney;
    head.YTMoney = o.YTMoney;
    head.RelBillCode = o.RelBillCode;
    head.DDState = o.DDState;
    head.Custom6 = o.Custom6;
    head.Custom7 = o.Custom7;
    head.Custom8 = o.Custom8;
    head.Custom9 = o.Custom9;
    head.Custom10 = o.Custom10;
    return head;
}

}  // namespace

// ---------------------------------------------------------------- save

bool dlgOrder::loadHead(clsOrder& order, const QString& code)
{
    return ops().Load(order, mKind.orderType, code, true);
}

void dlgOrder::keepStoredAgio(clsOrder& order)
{
    // The head row's own discount, not a member's discount column read after it.
    if (order.Code.isEmpty() || mKind.tableName.isEmpty())
        return;
    // A table name cannot be a bound parameter, so it is joined into the text, while type and code
    // are bound. A value that is not a number leaves the order's discount as it is.
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select Agio From ") + mKind.tableName
                                              + QStringLiteral(" Where OrderType=? And Code=?"),
                                          {mKind.orderType, order.Code});
    if (rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        if (const auto v = StrictNumber(rs->Text(0)))
            order.Agio = *v;
    }
}

bool dlgOrder::uncertainSaveOf(const clsOrder& order) const
{
    // `lock` gives null once the remembered bill is gone, so a new bill at the same address is not
    // mistaken for it. The code must also still match, and the bill must not have an ID yet.
    const auto kept = mUncertain.order.lock();
    return kept && kept.get() == &order && order.ID == 0 && order.Code == mUncertain.code;
}

bool dlgOrder::stored(const clsOrder& order)
{
    if (order.Code.isEmpty())
        return false;
    return ops().engine().IsExistOrder(order);
}

bool dlgOrder::saveUIToOrder(clsOrder& o)
{
    // Postponed totals are calculated before the head controls are read, and the flag is cleared
    // so that this runs once.
    if (mState.calcTotal) {
        mLines->CalcOrderFeePrice();
        mLines->CalcOrderMtlPrice();
        mState.calcTotal = false;
    }
    o.SetOrderType(mKind.orderType);
    o.InOutType = mKind.outType;
    o.Code = txtCode->text();
    if (o.ID == 0)
        o.BillDate = forms::FormDateText(dtpDate->dateTime());
    // A bill opened for a member names it; a stored bill keeps its own.
    if (mlngObjID != 0)
        o.ObjID = mlngObjID;
    if (o.Agio == 0)
        o.Agio = 1;
    o.BillMan = gUserName;
    o.Branch = gBranch;
    o.OrderCaption = mKind.caption;
    const bool ok = bills::SaveControls(o, mCtrlItems.get(), *gDbAdo);
    // A total of 200 with a discount of 0.9 gives 180. Zero is tested again because SaveControls
    // ran after the default of 1 was set above. A zero total is refused just for types 71 and 81.
    o.RealSFMoney = o.TotalPrice * (o.Agio == 0 ? 1 : o.Agio);
    if (o.TotalPrice == 0 && ok) {
        if (mKind.orderType == 71) {
            msgbox::Warn(QStringLiteral("付款金额不能为零！"), this);
            return false;
        }
        if (mKind.orderType == 81) {
            msgbox::Warn(QStringLiteral("收款金额不能为零！"), this);
            return false;
        }
    }
    return ok;
}

bool dlgOrder::ProcSaveOrder(int flag)
{
    if (mFrontDesk)
        return saveFrontDeskStep();
    BillLines lines;
    if (!mLines->CollectLines(lines))
        return false;
    return SaveWithLines(lines, flag != 0);
}

// Saves the bill with lines already collected; `newAfter` starts a new bill after success. Rights,
// audit state, typed entries, presence of lines and required fields are checked first, and the
// first failure returns false. At the front desk saveFrontDeskStep takes over and `lines` is not
// used.
bool dlgOrder::SaveWithLines(BillLines& lines, bool newAfter)
{
    // Restored under the window: nothing can be saved.
    if (toldRestored())
        return false;
    if (!mcOrder)
        startNewOrder();
    clsOrder& o = *mcOrder;
    if (mFrontDesk)
        return saveFrontDeskStep();
    // A bill counts as stored if it has an ID and is still found in the database. That decides
    // between the modify right, 3, and the right for new bills, 2.
    const bool isStored = o.ID != 0 && stored(o);
    if (IsInvalidOperMsg(mState.msgId, isStored ? 3 : 2))
        return false;
    if (o.CheckFlag == 1) {
        msgbox::Show(QStringLiteral("单据已经审核过，不能修改!"), msgbox::Buttons::Ok, msgbox::Icon::Information, this);
        return false;
    }
    if (mCtrlItems && !mCtrlItems->CheckTyped())
        return false;
    // The head is read into a copy: a refused save leaves the bill shown as it was.
    clsOrder head = headCopy(o);
    if (!saveUIToOrder(head))
        return false;
    if (mKind.gridType > 0 && lines.goods.empty() && lines.fees.empty()) {
        msgbox::Warn(QStringLiteral("单据没有数据，将无法保存！"), this);
        return false;
    }
    if (mCtrlItems && !forms::CheckNotNull(*mCtrlItems))
        return false;
    // Saved again after an uncertain save, the bill keeps the number that save took.
    const bool retry = !isStored && uncertainSaveOf(o);
    // An empty code lets the save assign the number. A retry passes the remembered one instead, so
    // the same bill does not take a second number.
    if (!isStored) {
        // A new bill takes its number inside the save.
        head.ID = 0;
        head.Code = retry ? mUncertain.code : QString();
    }
    std::shared_ptr<clsMtl> assembly = assemblyFromHead();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpOutcome out =
        ops().Save(head, lines, assembly.get(), retry ? mUncertain.save : UncertainSave{}, isStored ? QString() : o.Code);
    QApplication::restoreOverrideCursor();
    // The save may or may not have reached the database. The bill takes over the number that was
    // used, which is what lets uncertainSaveOf recognise it at the next attempt.
    if (!out.done && !isStored && !out.events.empty() && out.events.back().reason == QLatin1String("uncertain")) {
        mUncertain = {mcOrder, head.Code, out.uncertain};
        o.Code = head.Code;
        txtCode->setText(o.Code);
        if (forms::ControlItem* c = Field(QStringLiteral("code")))
            c->SetText(o.Code);
    }
    // The bill stays open for correction: goods over their stock limits are marked, and a refusal
    // for a zero amount leads to the line concerned.
    if (!out.done) {
        mLines->MarkStockLimits(out.limitGoods);
        for (const BillEvent& e : out.events)
            if (e.kind == QLatin1String("refused") && e.reason == QLatin1String("zero_amount"))
                mLines->GoToZeroLine(e.goods);
        return false;
    }
    // The head as stored: given by the save, else read back.
    clsOrder reread;
    if (out.head)
        head = std::move(*out.head);
    else if (loadHead(reread, head.Code))
        head = std::move(reread);
    // The content is moved into the existing object, so mcOrder keeps pointing to the same bill.
    o = std::move(head);
    mUncertain = {};
    mState.operType = 3;
    o.OperType = 3;
    mState.saved = true;
    SetChanged(false);
    // mbLoaded is not cleared for this load, so the second SetChanged(false) below removes marks
    // the filling may have set.
    const bool was = mbLoaded;
    LoadUIFromOrder(o);
    mbLoaded = was;
    SetChanged(false);
    mLines->MarkStockLimits(out.limitGoods);
    initToolbar();
    // The bill is no longer marked changed here, so ProcOrder does not ask to save it again.
    if (newAfter)
        ProcOrder(2, 1);
    return true;
}

// ---------------------------------------------------------------- new, modify, delete, void

void dlgOrder::clearHeadInputs()
{
    for (QWidget* area : {static_cast<QWidget*>(frameLine), findChild<QWidget*>(QStringLiteral("frameOrder")),
                          findChild<QWidget*>(QStringLiteral("frameStatus"))})
        if (area)
            forms::ClearFormInputs(area);
    for (QPlainTextEdit* box : txtRemark)
        box->clear();
}

void dlgOrder::startNewOrder()
{
    // mcOrder owns the bill and mState.order is a plain pointer to it. No number is set here:
    // ProcOrder adds a proposed one, SaveWithLines leaves it to the save.
    mcOrder = std::make_shared<clsOrder>();
    mcOrder->SetOrderType(mKind.orderType);
    mcOrder->OperType = 2;
    mState.order = mcOrder.get();
    mState.operType = 2;
}

// Operation 2 starts a new bill, 3 modifies, 4 deletes and 9 voids; other values do nothing.
// Voiding asks for the delete right, 4. `flag` matters for a modify alone, where a nonzero value
// has the head controls read in.
void dlgOrder::ProcOrder(int operation, int flag)
{
    if (operation != 2 && operation != 3 && operation != 4 && operation != 9)
        return;
    if (IsInvalidOperMsg(mState.msgId, operation == 9 ? 4 : operation))
        return;
    if (operation == 2) {
        if (toldRestored())
            return;
        // A new bill not saved yet stays as it is, typed entries and all.
        if (mcOrder && !mcOrder->Code.isEmpty() && mcOrder->ID == 0) {
            // `failed` separates a check that could not run from a bill that does not exist; the
            // first is reported, the second returns silently.
            bool failed = false;
            const bool isStored = ops().engine().IsExistOrder(*mcOrder, &failed);
            if (failed) {
                TellReadFailed(*this, gDbAdo.get());
                return;
            }
            if (!isStored)
                return;
        }
        // A save that fails keeps the bill shown, lines and all.
        if (Changed() && mcOrder && mcOrder->CheckFlag == 0
            && msgbox::Show(QStringLiteral("单据已经改变，是否保存当前单据?"), msgbox::Buttons::YesNo,
                            msgbox::Icon::Question, this) == msgbox::Answer::Yes
            && !ProcSaveOrder(0))
            return;
        // The number first: a bill whose number cannot be read is not started.
        QString date;
        const QString code = GetOrderCode(mKind.orderType, mKind.preCode, mKind.format, date);
        if (code.isEmpty()) {
            TellReadFailed(*this, gDbAdo.get());
            return;
        }
        startNewOrder();
        const bool was = mbLoaded;
        mbLoaded = false;
        clearHeadInputs();
        mstrProposedCode = code;
        mcOrder->Code = mstrProposedCode;
        mcOrder->BillMan = gUserName;
        mcOrder->Branch = gBranch;
        mcOrder->BillDate = forms::FormDateText(QDateTime::currentDateTime());
        LoadUIFromOrder(*mcOrder);
        lblFlag->setText(QStringLiteral("未审核"));
        mLines->ClearLines();
        mbLoaded = was;
        SetChanged(false);
        initToolbar();
        return;
    }
    if (operation == 3) {
        if (!mcOrder) {
            msgbox::Warn(QStringLiteral("还未选定单据修改，请先选择！"), this);
            return;
        }
        // A bill never stored has nothing to modify.
        if (mcOrder->ID == 0 || !stored(*mcOrder)) {
            SetChanged(false);
            return;
        }
        modifyOrder(flag != 0);
        return;
    }
    if (!mcOrder) {
        msgbox::Warn(operation == 4 ? QStringLiteral("还未选定单据删除，请先选择！") : QStringLiteral("还未选定单据修改，请先选择！"), this);
        return;
    }
    if (mcOrder->ID == 0 || !stored(*mcOrder)) {
        msgbox::Warn(operation == 4 ? QStringLiteral("单据还未增加到数据库，无法删除！")
                                    : QStringLiteral("单据还未增加到数据库，无法作废！"), this);
        return;
    }
    // The guards test the bill as it is stored now, since it may have been audited or referenced
    // after this window loaded it.
    clsOrder current;
    if (!loadHead(current, mcOrder->Code))
        return;
    if (!confirmGuards(current, operation == 4))
        return;
    const QString question = operation == 4
        ? QStringLiteral("确实要删除单据【编号=") + current.Code + QStringLiteral("】的单据吗？")
        : QStringLiteral("单据作废后将无法恢复，确实要作废单据【编号=") + current.Code + QStringLiteral("】的单据吗？");
    if (msgbox::Show(question, msgbox::Buttons::YesNo, msgbox::Icon::Question, this) != msgbox::Answer::Yes)
        return;
    if (operation == 4) {
        if (!ops().Delete(*mcOrder).done)
            return;
        const bool was = mbLoaded;
        mbLoaded = false;
        clearHeadInputs();
        mLines->ClearLines();
        mbLoaded = was;
        SetChanged(false);
        // The deleted bill is dropped before FindOrder, which then neither offers to save it nor
        // searches from its ID.
        mcOrder.reset();
        mState.order = nullptr;
        FindOrder(2);
        initToolbar();
        return;
    }
    // The void works on the shown bill itself, so its discount is read back from the head row
    // before a refusal returns, not just after success.
    const bool voided = ops().Void(*mcOrder).done;
    keepStoredAgio(*mcOrder);
    if (!voided)
        return;
    const bool was = mbLoaded;
    LoadUIFromOrder(*mcOrder);
    mbLoaded = was;
    lblFlag->setText(QStringLiteral("作废"));
    setLabelColor(lblFlag, Qt::red);
    LockUI(true);
    SetChanged(false);
}

// Writes the shown bill over its stored version if that one is not referenced, audited or
// executed. With `copyHead` false the head controls are not read, and the head goes out as mcOrder
// holds it. The caller makes sure that mcOrder exists.
void dlgOrder::modifyOrder(bool copyHead)
{
    if (mFrontDesk) {
        ProcSaveOrder(0);
        return;
    }
    clsOrder current;
    if (!loadHead(current, mcOrder->Code))
        return;
    QString text;
    bool checkFailed = false;
    // IsHasYY also returns true when the check itself failed, so checkFailed has to be looked at
    // before the bill is called referenced.
    if (ops().engine().IsHasYY(current, text, nullptr, nullptr, &checkFailed)) {
        if (checkFailed) {
            msgbox::Warn(text, this);
            return;
        }
        msgbox::Warn(QStringLiteral("该单据已被引用，无法修改或删除！\r") + text, this);
        SetChanged(false);
        return;
    }
    if (current.CheckFlag == 1) {
        msgbox::Warn(QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r") + text, this);
        return;
    }
    if (current.FlagE > 0) {
        msgbox::Warn(QStringLiteral("该单据已经执行，无法修改或删除，请先点击【操作】-【反执行】！\r") + text, this);
        return;
    }
    // The head is read into a copy: a refused modify leaves the bill shown as it was.
    const clsOrder& o = *mcOrder;
    clsOrder head = headCopy(o);
    if (copyHead && ((mCtrlItems && !mCtrlItems->CheckTyped()) || !saveUIToOrder(head)))
        return;
    BillLines lines;
    if (!mLines->CollectLines(lines))
        return;
    std::shared_ptr<clsMtl> assembly = assemblyFromHead();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpOutcome out = ops().Modify(head, lines, assembly.get());
    QApplication::restoreOverrideCursor();
    // A modify that failed keeps what was typed, to be saved again.
    if (!out.done)
        return;
    // The stored head is read back to show what the database now holds; if that fails, the head
    // that was sent is used.
    clsOrder reread;
    if (loadHead(reread, head.Code))
        head = std::move(reread);
    *mcOrder = std::move(head);
    mState.operType = 3;
    mcOrder->OperType = 3;
    mState.saved = true;
    const bool was = mbLoaded;
    LoadUIFromOrder(*mcOrder);
    mbLoaded = was;
    SetChanged(false);
    mLines->MarkStockLimits(out.limitGoods);
    initToolbar();
}

// Tells the user why a bill may not be deleted or voided and returns false in that case. A
// reference blocks both; being audited or executed blocks deletion but not voiding. A failed
// reference check also refuses.
bool dlgOrder::confirmGuards(clsOrder& order, bool forDelete)
{
    QString text;
    bool checkFailed = false;
    if (ops().engine().IsHasYY(order, text, nullptr, nullptr, &checkFailed)) {
        if (checkFailed) {
            msgbox::Warn(text, this);
            return false;
        }
        msgbox::Warn((forDelete ? QStringLiteral("该单据已被引用，无法修改或删除！") : QStringLiteral("该单据已被引用，无法作废！"))
                         + QStringLiteral("\r") + text, this);
        return false;
    }
    if (!forDelete)
        return true;
    if (order.CheckFlag == 1) {
        msgbox::Warn(QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r") + text, this);
        return false;
    }
    if (order.FlagE > 0) {
        msgbox::Warn(QStringLiteral("该单据已经执行，无法修改或删除，请先反执行！\r") + text, this);
        return false;
    }
    return true;
}
