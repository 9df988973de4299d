/*
 * Carries a bill between its clsOrder object and the head of the window. LoadUIFromOrder shows a
 * bill, sets the locks that its state calls for and then has the lines load; SetControlText goes
 * the other way and writes a picked value into mcOrder. For kind 58 the head also describes one
 * goods item, kept in mcMtl and converted in both directions. The goods calls from other windows
 * are passed on by name to mLines. mbLoaded is held false while fields are filled by code and is
 * then put back to the value found.
 */
#include "bills/window/dlgOrder.h"

#include "bills/BillLookups.h"
#include "bills/clsOrder.h"
#include "bills/window/OrderHeadBinding.h"
#include "bills/window/OrderPartyFill.h"
#include "forms/ContractFields.h"
#include "forms/ControlItem.h"
#include "forms/InitControls.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "goods/MtlLookup.h"
#include "goods/clsMtl.h"
#include "lists/ComboFill.h"
#include "platform/grid/Grid.h"
#include "shell/WindowProtocol.h"
#include "bills/window/FrontDeskMode.h"
#include "bills/window/dlgOrderShared.h"
#include "bills/lines/OrderLines.h"
#include "platform/db/Recordset.h"
#include "forms/ControlItems.h"

#include <QDateTime>
#include <QPalette>
#include <QToolButton>
#include <QLineEdit>
#include <QDateTimeEdit>

using bills::order_window::num;
using bills::order_window::optionalDate;
using bills::order_window::setLabelColor;

// ---------------------------------------------------------------- showing a bill

void dlgOrder::LoadUIFromOrder(clsOrder& o)
{
    // A missing or unreadable date is replaced in the bill itself, not just on screen, so a later
    // save carries the current time.
    if (!forms::ParseFormDate(o.BillDate).isValid())
        o.BillDate = forms::FormDateText(QDateTime::currentDateTime());
    mButtons.value(QStringLiteral("Delete"))->setEnabled(true);
    const bool was = mbLoaded;
    mbLoaded = false;
    txtCode->setText(o.Code);
    dtpDate->setDateTime(forms::ParseFormDate(o.BillDate));
    mbLoaded = was;
    setLabelColor(lblFlag, palette().color(QPalette::ButtonText));
    // Unlocking comes first to undo what the previous bill left; an approved or voided bill is
    // locked again below. With seeMode 1 even this call locks.
    LockUI(false);
    mlngOrderID = o.ID;
    if (o.CheckFlag == 1) {
        lblFlag->setText(QStringLiteral("已审核"));
        LockUI(true);
    } else {
        if (mKind.orderType == 46)
            lblFlag->setVisible(false);
        lblFlag->setText(QStringLiteral("未审核"));
    }
    // buttonClick reads this caption to decide between approving and taking approval back, so the
    // text is more than display.
    mButtons.value(QStringLiteral("Audit"))->setText(o.CheckFlag != 0 ? QStringLiteral("反审") : QStringLiteral("审核"));
    // -1 marks a voided bill and replaces the approval text. A value above 0 adds to it: CheckFlag
    // 1 with FlagE 1 reads 已审核[已执行].
    if (o.FlagE == -1) {
        lblFlag->setText(QStringLiteral("作废"));
        setLabelColor(lblFlag, Qt::red);
        lblSFK->setVisible(false);
        LockUI(true);
    } else {
        if (o.FlagE > 0)
            lblFlag->setText(lblFlag->text() + QStringLiteral("[已执行]"));
        if (mKind.orderType == 31 || mKind.orderType == 41) {
            lblSFK->setVisible(true);
            // Rounded to two decimals before the test, so a leftover of 0.004 becomes 0 and shows
            // 无欠款 instead of a red debt.
            const double open = RoundHalfEven(o.WSFMoney(), 2);
            if (open != 0) {
                lblSFK->setText(QStringLiteral("未收付款：") + num(open));
                setLabelColor(lblSFK, Qt::red);
            } else {
                lblSFK->setText(QStringLiteral("无欠款"));
                setLabelColor(lblSFK, palette().color(QPalette::ButtonText));
            }
        } else {
            lblSFK->setVisible(false);
        }
    }
    lblFlagF->setText(o.FlagF == 1 ? QStringLiteral("已被引用") : QStringLiteral("未引用"));
    showStatus();
    mbLoaded = false;
    if (mCtrlItems) {
        bills::SerilaControl(o, true, mCtrlItems.get(), *gDbAdo);
        if (forms::ControlItem* c = Field(QStringLiteral("code")))
            c->SetText(o.Code);
        // An empty optional date is shown as the picker's minimum. jhdate and sfkdate both look at
        // JHDate; any other key gets the filler x, which is not empty, so its picker is left
        // alone.
        for (const auto& item : *mCtrlItems)
            if (item->dtp && optionalDate(item->FieldName.toLower())) {
                const QString key = item->FieldName.toLower();
                const QString value = key == QLatin1String("dhdate") ? o.DHDate
                                    : (key == QLatin1String("jhdate") || key == QLatin1String("sfkdate")) ? o.JHDate
                                                                                                      : QStringLiteral("x");
                if (value.trimmed().isEmpty())
                    item->dtp->setDateTime(item->dtp->minimumDateTime());
            }
        if (forms::ControlItem* bm = Field(QStringLiteral("billman")); bm && bm->txtBox)
            bm->txtBox->setText(o.BillMan);
    }
    mbLoaded = was;
    // Keeps the address, not a copy: the bill passed in must outlive this use of mState.order.
    mState.order = &o;
    // Comes after LockUI, which would otherwise enable the price field that loadAssembly turns
    // off.
    loadAssembly(o);
    mLines->LoadProp();
}

void dlgOrder::showStatus()
{
    // Reads mcOrder, not a bill handed in, so LoadUIFromOrder gets matching status fields when it
    // is called with *mcOrder.
    if (!mcOrder)
        return;
    txtBillMan->setText(mcOrder->BillMan);
    txtBillDate->setText(mcOrder->BillDate);
    txtAuthMan->setText(mcOrder->AuthMan);
    // The approval date shows only while CheckFlag is 1, even if the bill still holds one.
    txtAuthDate->setText(mcOrder->CheckFlag == 1 ? mcOrder->AuthDate : QString());
}

void dlgOrder::LockUI(bool lock)
{
    // A window opened for viewing stays locked whatever the caller asks.
    if (mState.seeMode == 1)
        lock = true;
    if (mCtrlItems) {
        if (lock) {
            mCtrlItems->LockAll(true);
        } else {
            // Everything is enabled and unlocked first, then the fields the layout locks are
            // turned off one by one; the other order would open them again.
            mCtrlItems->EnalbleAll(true);
            mCtrlItems->LockAll(false);
            // Fields the layout locks stay locked.
            if (auto rows = forms::OpenBillHeadLayout(mKind.id))
                for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
                    if (rows->Int(QStringLiteral("IsLocked")) == 1)
                        if (forms::ControlItem* it = Field(rows->Text(QStringLiteral("Code"))))
                            it->SetEnabled(false);
        }
    }
    dtpDate->setEnabled(!lock);
    if (grid::Grid* g = mLines->grdPage) {
        // A cell being typed in when the bill locks keeps its stored value.
        if (lock && g->IsEditing())
            g->FinishEditing(true);
        // The grid stays enabled when locked and only loses editing, so its lines can still be
        // scrolled and selected.
        g->setEnabled(true);
        g->SetEditable(lock ? grid::Edit::None : grid::Edit::KeyboardMouse);
    }
}

void dlgOrder::showOrderFlag()
{
    if (!mcOrder)
        return;
    // Rewrites the label text alone; colours and locks remain as LoadUIFromOrder set them.
    QString t = mcOrder->CheckFlag == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核");
    if (mcOrder->FlagE > 0)
        t += QStringLiteral("[已执行]");
    lblFlag->setText(t);
}

void dlgOrder::loadAssembly(clsOrder& o)
{
    if (mKind.orderType != 58 || !mCtrlItems || o.Code.isEmpty())
        return;
    // The item made is the row with IsZZCX=1; if there are several, the one with the lowest ID is
    // shown.
    const auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("Select * From JXC_IOCKCJB Where BillCode=? And IsZZCX=1 Order By ID"), {o.Code});
    // Without such a row the head fields and mcMtl are left untouched.
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    auto m = std::make_shared<clsMtl>();
    m->Code = rs->Text(QStringLiteral("CLCode"));
    m->Name = rs->Text(QStringLiteral("CLName"));
    m->Unit = rs->Text(QStringLiteral("Unit"));
    m->SetAmount(rs->Number(QStringLiteral("Amount")));
    m->SetOriginPrice(rs->Number(QStringLiteral("Price")));
    for (const auto& item : *mCtrlItems) {
        const QString k = item->FieldName.toLower();
        if (k == QLatin1String("clcode"))
            item->SetText(m->Code);
        else if (k == QLatin1String("clname"))
            item->SetText(m->Name);
        else if (k == QLatin1String("unit"))
            item->SetText(m->Unit);
        else if (k == QLatin1String("amount"))
            item->SetText(num(m->Amount()));
        else if (k == QLatin1String("price")) {
            // Taken from the row itself instead of from m, and then closed to typing.
            item->SetText(num(rs->Number(QStringLiteral("Price"))));
            item->SetEnabled(false);
        }
    }
    mcMtl = m;
}

std::shared_ptr<clsMtl> dlgOrder::assemblyFromHead()
{
    if (mKind.orderType != 58 || !mCtrlItems)
        return nullptr;
    forms::ControlItem* code = Field(QStringLiteral("CLCode"));
    // Only the code is read from the head to find the goods. Name and unit come from the goods
    // record, so text typed in those two fields is not taken over.
    std::shared_ptr<clsMtl> m = goods::GetMtlFromDBByCode(code ? code->Text() : QString(), mKind.businessType, QStringLiteral("Code"));
    // An unknown code gives an empty item that still receives amount and price, so for kind 58
    // with head fields the result is never null.
    if (!m)
        m = std::make_shared<clsMtl>();
    for (const auto& item : *mCtrlItems) {
        const QString k = item->FieldName.toLower();
        if (k == QLatin1String("amount"))
            m->SetAmount(LeadingNumber(item->Text()));
        else if (k == QLatin1String("price"))
            m->SetCJPrice(LeadingNumber(item->Text()));
    }
    m->BillCode = mcOrder ? mcOrder->Code : QString();
    // The caller and mcMtl share one object: a change made through the returned pointer shows in
    // both.
    mcMtl = m;
    return m;
}

// ---------------------------------------------------------------- picker callbacks

void dlgOrder::SetControlText(const QString& sCode, const QString& sText, int lID, double)
{
    // The picked text is shown even when there is no bill; the rest of the method needs one.
    if (forms::ControlItem* f = Field(mstrCurField))
        f->SetText(sText);
    if (!mcOrder)
        return;
    const QString kind = GetFieldKind(mstrCurField.toLower()).toLower();
    // The callback lets a change of party reach the lines as well, by writing the given field into
    // them through UpdateAllMtlByField.
    bills::OrderPartyFill fill(*gDbAdo, *mcOrder, mCtrlItems.get(),
                               [this](const QString& f, const QVariant& v) { mLines->UpdateAllMtlByField(f, v); });
    if (kind == QLatin1String("vender")) {
        mcOrder->Vender = sText;
        // The code is looked up by the picked name, and the picker's own code serves only when
        // that finds nothing. Vendors and customers both keep it in CustomerCode. Name and code
        // are set before the fill, which works on this same bill.
        mcOrder->CustomerCode = GetValueByNameEx(*gDbAdo, sText, QStringLiteral("Pub_Vender"), QStringLiteral("Code"));
        if (mcOrder->CustomerCode.isEmpty())
            mcOrder->CustomerCode = sCode;
        fill.UpdateVenderInfo();
    } else if (kind == QLatin1String("customer")) {
        mcOrder->Customer = sText;
        mcOrder->CustomerCode = GetValueByNameEx(*gDbAdo, sText, QStringLiteral("Pub_Customer"), QStringLiteral("Code"));
        if (mcOrder->CustomerCode.isEmpty())
            mcOrder->CustomerCode = sCode;
        fill.UpdateCustomerInfo();
    } else if (kind == QLatin1String("empman")) {
        // The employee's phone number goes into the field custom3; the bill object isn't written
        // here.
        if (forms::ControlItem* tel = Field(QStringLiteral("custom3")))
            tel->SetText(GetValueByNameEx(*gDbAdo, sText, QStringLiteral("RS_Employee"), QStringLiteral("Tel")));
    } else if (kind == QLatin1String("htcode") || kind == QLatin1String("projname")) {
        // Picking either the contract or the project sets both, so the two stay a pair.
        mcOrder->HTCode = sCode;
        mcOrder->ProjName = sText;
        if (mCtrlItems)
            forms::FillContractFields(*mCtrlItems, sText, lID);
    } else if (kind == QLatin1String("oldcode")) {
        mcOrder->OldCode = sCode;
        // Replaces the text put in at the top, because this field shows the code of the old bill
        // and not its description.
        if (forms::ControlItem* f = Field(mstrCurField))
            f->SetText(sCode);
    }
    SetChanged(true);
}

void dlgOrder::forward(const char* method, const QVariantList& args, QVariant* result)
{
    // With a result wanted the call goes through CallMethod, otherwise through CallIfPresent. The
    // methods below hand over their arguments in the order mLines takes them.
    if (result)
        shell::CallMethod(mLines, method, args, result);
    else
        shell::CallIfPresent(mLines, method, args);
}

void dlgOrder::SetMtl(const QVariant& tMtl)
{
    forward("SetMtl", {tMtl});
}

void dlgOrder::InsertMtl(const QVariant& tMtl, bool bAddRow)
{
    forward("InsertMtl", {tMtl, bAddRow});
}

void dlgOrder::ReplaceMtl(const QVariant& tMtl)
{
    forward("ReplaceMtl", {tMtl});
}

void dlgOrder::InsertMtlEx(const QString& sCode, const QString& strName, const QVariant& sParm)
{
    forward("InsertMtlEx", {sCode, strName, sParm});
}

bool dlgOrder::InsertRelOrderInfo(QObject* grdSrc)
{
    QVariant r;
    forward("InsertRelOrderInfo", {shell::ObjectArg(grdSrc)}, &r);
    // r starts as an invalid QVariant, which converts to false, so a call that fills in nothing
    // counts as not inserted.
    return r.toBool();
}

bool dlgOrder::InsertMtlByRelOrder(const QString& sCode, int lngOrderType, const QString& sCLCode, int lID)
{
    QVariant r;
    forward("InsertMtlByRelOrder", {sCode, lngOrderType, sCLCode, lID}, &r);
    return r.toBool();
}

bool dlgOrder::InsertFeeBySQD(const QString& sCode, int lngOrderType)
{
    QVariant r;
    forward("InsertFeeBySQD", {sCode, lngOrderType}, &r);
    return r.toBool();
}

void dlgOrder::GridImpMtlByBarCode(QObject* grdSrc)
{
    forward("GridImpMtlByBarCode", {shell::ObjectArg(grdSrc)});
}

void dlgOrder::LoadOrderToGridByRow(const QVariant& cOrder, int number)
{
    forward("LoadOrderToGridByRow", {cOrder, number});
}

bool dlgOrder::UpdateByCustomerCode(const QString& sCusCode)
{
    if (!mcOrder)
        return false;
    return partyFill().UpdateByCustomerCode(sCusCode);
}

void dlgOrder::HeadGoodsChosen(const clsMtl& goods)
{
    // A copy of its own: later changes to the caller's goods don't reach mcMtl, and the shared
    // pointer owns the clone.
    mcMtl = std::shared_ptr<clsMtl>(goods.Clone());
}

void dlgOrder::HeadTotalsChanged()
{
    if (!mcOrder || !mCtrlItems)
        return;
    // A front desk step shows its totals itself and needs the sum before discount too, so the
    // ordinary total fields are skipped.
    if (mFrontDesk) {
        mFrontDesk->TotalsChanged(mcOrder->TotalPrice, mLines->TotalBeforeDiscount());
        return;
    }
    if (forms::ControlItem* t = Field(QStringLiteral("totalprice")); t && t->txtBox)
        t->txtBox->setText(num(mcOrder->TotalPrice));
    if (forms::ControlItem* t = Field(QStringLiteral("totaljf")))
        t->SetText(num(mcOrder->TotalJF));
}
