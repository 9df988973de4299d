/*
 * Turns typing, focus moves and clicks on the head fields of the bill window into changes on the
 * current bill `mcOrder`, the head's goods item `mcMtl` and the lines in `mLines`. onKeyPress and
 * onClick choose their work by the field's lower-cased name; party fields go through partyLookup
 * and the helper built by partyFill, quantity and goods code through headQuantityChanged and
 * headGoodsCode. The change, validate, key and click handlers do nothing until mbLoaded is set, so
 * filling the head from code is not taken for typing.
 */
#include "bills/window/dlgOrder.h"

#include "bills/BillLookups.h"
#include "bills/window/OrderPartyFill.h"
#include "forms/ControlItem.h"
#include "forms/CtrlItemsComboList.h"
#include "forms/CtrlItemsClick.h"
#include "forms/Pickers.h"
#include "forms/TypeDetailPicker.h"
#include "forms/RequiredFields.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "goods/MtlLookup.h"
#include "goods/clsMtl.h"
#include "grids/PopCodeList.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/DropDownCheck.h"
#include "lists/MemGrade.h"
#include "lists/UnitMoney.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "bills/window/dlgOrderShared.h"
#include "bills/clsOrder.h"
#include "bills/lines/OrderLines.h"
#include "platform/db/Recordset.h"
#include "bills/window/FrontDeskMode.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <utility>
#include <QLineEdit>

using bills::order_window::num;

// ---------------------------------------------------------------- head events

bool dlgOrder::eventFilter(QObject* watched, QEvent* event)
{
    // Delete or Backspace puts an enabled date picker at its minimum date-time. The key is
    // consumed, so the picker's own section editing does not act on it as well.
    if (event->type() == QEvent::KeyPress) {
        auto* picker = qobject_cast<QDateTimeEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (picker && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && picker->isEnabled()) {
            picker->setDateTime(picker->minimumDateTime());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void dlgOrder::onChange(forms::ControlItem* item)
{
    if (!mbLoaded || !item)
        return;
    if (item->ControlType == forms::kCtrlTextBox || item->ControlType == forms::kCtrlDatePicker
        || item->ControlType == forms::kCtrlUpDown)
        SetChanged(true);
    // The date is mirrored because onDateChanged and saveUIToOrder take a new bill's date from
    // dtpDate, not from this head field.
    if (item->dtp && item->FieldName.compare(QLatin1String("billdate"), Qt::CaseInsensitive) == 0)
        dtpDate->setDate(item->dtp->date());
}

void dlgOrder::onValidate(forms::ControlItem* item, bool&)
{
    if (!mbLoaded || !item)
        return;
    // Passing through a text box changes nothing; a text that differs from
    // the one it had when it took the focus does.
    const bool passedThrough = item->txtBox && item->Text() == item->TextOnEntry();
    // An item without a txtBox has no entry text to compare, so leaving a date field of that sort
    // marks the bill changed.
    if ((item->ControlType == forms::kCtrlTextBox || item->ControlType == forms::kCtrlDatePicker) && !passedThrough)
        SetChanged(true);
}

void dlgOrder::onGotFocus(forms::ControlItem* item)
{
    if (mCtrlItems && item)
        forms::LoadCtrlItemsComboList(*mCtrlItems, *item, 0);
}

void dlgOrder::onUpDown(forms::ControlItem* item, int sign)
{
    if (!mbLoaded || !item)
        return;
    // Rewrites the text of the field with the item's name: "3" becomes 4 with sign 1 and 2 with
    // sign -1. No bounds are applied here.
    if (item->ControlType == forms::kCtrlUpDown) {
        if (forms::ControlItem* field = Field(item->FieldName)) {
            const double step = 1;
            field->SetText(num(LeadingNumber(field->Text()) + sign * step));
        }
    }
    SetChanged(true);
}

void dlgOrder::moveOn()
{
    focusNextChild();
    SetChanged(true);
}

// Setting keyAscii to 0 marks the key as used up; leaving it lets the control handle the key.
// Apart from the discount right, the work waits for Enter, and a branch that returns early, such
// as a failed party lookup, keeps the focus in the field.
void dlgOrder::onKeyPress(forms::ControlItem* item, int& keyAscii)
{
    if (!mbLoaded || !item)
        return;
    // The discount field, whatever its case, needs the modify right.
    if (GetFieldKind(item->FieldName).toLower() == QLatin1String("agio") && IsInvalidOper(mState.msgId, 3)) {
        // This stands before the Enter test, so without the right the first typed character is
        // already refused, not just the final Enter.
        msgbox::Warn(QStringLiteral("用户") + gUserName
                         + QStringLiteral("没有对该操作的权限，执行该操作需要有结账修改的权限 ,请联系管理员为您开通权限！\r\r是否以其他用户登录？"),
                     this);
        keyAscii = 0;
        return;
    }
    if (keyAscii != 13)
        return;
    if (item->ControlType != forms::kCtrlTextBox && item->ControlType != forms::kCtrlComboBox
        && item->ControlType != forms::kCtrlDatePicker)
        return;
    // The branches below dereference mcOrder, partyFill among them, so a window without a bill has
    // to leave here.
    if (!mcOrder) {
        // No bill in the window (the last one was deleted): Enter only moves on.
        focusNextChild();
        keyAscii = 0;
        return;
    }
    // At the front desk the room takes the head first; the room's own
    // fields act on it.
    if (mFrontDesk && mFrontDesk->Enter(*item)) {
        moveOn();
        keyAscii = 0;
        return;
    }
    const QString key = item->FieldName.toLower();
    bills::OrderPartyFill fill = partyFill();
    if (key == QLatin1String("customercode")) {
        fill.UpdateByCustomerCode(item->Text());
    } else if (key == QLatin1String("empcode")) {
        forms::FillEmployeeDept(*mCtrlItems, item->Text());
    } else if (key == QLatin1String("customer")) {
        if (!partyLookup(*item, true))
            return;
    } else if (key == QLatin1String("vender")) {
        if (!partyLookup(*item, false))
            return;
    } else if (key == QLatin1String("empman")) {
        forms::FindRecordByCode(*mCtrlItems, *item, keyAscii);
    } else if (key == QLatin1String("cess")) {
        mcOrder->Cess = LeadingNumber(item->Text());
        mLines->UpdateAllMtlByField(QStringLiteral("Cess"), mcOrder->Cess);
    } else if (key == QLatin1String("agio")) {
        if (!item->CheckTyped()) {
            keyAscii = 0;
            return;
        }
        mcOrder->Agio = LeadingNumber(item->Text());
        mLines->UpdateAllMtlByField(QStringLiteral("Agio"), mcOrder->Agio);
    } else if (key == QLatin1String("amount") || key == QLatin1String("jgamount") || key == QLatin1String("custom9")) {
        // Taken before headQuantityChanged, which may create mcMtl and fill in its code from the
        // head.
        const QString code = mcMtl ? mcMtl->Code : QString();
        headQuantityChanged(*item);
        // Apart from a missing mcMtl, the focus stays here if the item had no code before and has
        // none now, the order type is not 6 and the head has no CLCode field.
        if (!mcMtl || (mcMtl->Code.isEmpty() && code.isEmpty() && mKind.orderType != 6 && !Field(QStringLiteral("CLCode"))))
            return;
    } else if (key == QLatin1String("clcode") || key == QLatin1String("custom10")) {
        headGoodsCode(*item);
    } else if (key == QLatin1String("begindate")) {
        // RemainTimes gets the begin time plus 1728 seconds, that is 28 minutes 48 seconds:
        // 10:00:00 leads to 10:28:48. A text that does not parse leaves the field alone.
        if (forms::ControlItem* r = Field(QStringLiteral("RemainTimes"))) {
            const QDateTime d = forms::ParseFormDate(item->Text());
            if (d.isValid())
                r->SetText(forms::FormDateText(d.addSecs(1728)));
        }
    }
    moveOn();
    keyAscii = 0;
}

// Builds the helper that fills party data into the current bill, so mcOrder must not be null. Its
// callbacks pass field changes to the lines and, at the front desk, the guest's record to
// mFrontDesk. They hold `this`, so the helper must not outlive the window.
bills::OrderPartyFill dlgOrder::partyFill()
{
    bills::OrderPartyFill fill(*gDbAdo, *mcOrder, mCtrlItems.get(),
                               [this](const QString& f, const QVariant& v) { mLines->UpdateAllMtlByField(f, v); });
    if (mFrontDesk)
        fill.SetGuestFill([this](db::Recordset& rs) { mFrontDesk->TakeGuest(rs); });
    return fill;
}

// Resolves the typed text to a party in up to three steps: an exact match, the text as a code,
// then a pop-up list over the party table. If several rows match, the first is taken. False means
// no party was settled, and onKeyPress then does not move on.
bool dlgOrder::partyLookup(forms::ControlItem& item, bool customer)
{
    bills::OrderPartyFill fill = partyFill();
    const QString typed = item.Text().trimmed();
    auto rs = fill.FindExact(customer, typed);
    // A party's whole code finds it as its name does: no list of one to choose from.
    if (rs && rs->RecordCount() == 0 && !typed.isEmpty())
        rs = fill.FindByCode(customer, typed);
    if (!rs)
        return false;
    if (rs->RecordCount() == 0) {
        QString code = typed;
        QString name;
        QWidget* anchor = item.cmbBox ? static_cast<QWidget*>(item.cmbBox) : static_cast<QWidget*>(item.txtBox);
        if (!anchor || !ShowPopCodeListByTable(*anchor, code, fill.PartyTable(customer), name,
                                               fill.RightCondition(customer)))
            return false;
        // The pop-up gives back a code and a name, so the full record is read again by that code.
        item.SetText(name);
        rs = fill.FindByCode(customer, code);
        if (!rs || rs->RecordCount() == 0)
            return false;
    }
    rs->MoveFirst();
    if (customer) {
        fill.UpdateCtrlByRs(rs.get());
    } else if (mFrontDesk) {
        // The guest comes from the vendor's record.
        fill.TakeGuest(*rs);
        fill.UpdateVenderInfo();
    } else {
        mcOrder->CustomerCode = rs->Text(QStringLiteral("Code"));
        mcOrder->Vender = rs->Text(QStringLiteral("Name"));
        mcOrder->JHAddress = rs->Text(QStringLiteral("HomeAddress"));
        // The field shows the vendor's name, which the save reads back.
        item.SetText(mcOrder->Vender);
        fill.UpdateVenderInfo();
    }
    return true;
}

// Scales the lines by the ratio of the new head quantity to the old one instead of setting them to
// the new value. An old amount of 0 counts as 1: going from 2 to 5 gives 2.5, from 0 to 5 gives 5.
void dlgOrder::headQuantityChanged(forms::ControlItem& item)
{
    if (!mcMtl)
        mcMtl = std::make_shared<clsMtl>();
    const double old = mcMtl->Amount() == 0 ? 1 : mcMtl->Amount();
    const double now = LeadingNumber(item.txtBox ? item.txtBox->text() : item.Text());
    const double ratio = now / old;
    mcMtl->SetAmount(now);
    // An item without a code borrows it from the CLCode field, or for type 6 from Custom10.
    // Another type without a CLCode field ends here, with the new amount kept but the lines not
    // scaled.
    if (mcMtl->Code.isEmpty()) {
        if (forms::ControlItem* c = Field(QStringLiteral("CLCode")))
            mcMtl->Code = c->Text();
        else if (mKind.orderType == 6) {
            if (forms::ControlItem* c10 = Field(QStringLiteral("Custom10")))
                mcMtl->Code = c10->Text();
        } else
            return;
    }
    // Under the name Amount the value passed is the ratio, not a quantity.
    mLines->UpdateAllMtlByField(QStringLiteral("Amount"), ratio);
    // Type 58 derives the unit price from the total: 100 over an amount of 4 gives 25. A missing
    // or zero amount counts as 1, which avoids a division by zero.
    if (mKind.orderType == 58) {
        if (forms::ControlItem* price = Field(QStringLiteral("Price"))) {
            forms::ControlItem* total = Field(QStringLiteral("TotalPrice"));
            forms::ControlItem* amount = Field(QStringLiteral("Amount"));
            double a = amount ? LeadingNumber(amount->Text()) : 1;
            if (a == 0)
                a = 1;
            price->SetText(num((total ? LeadingNumber(total->Text()) : 0) / a));
        }
    }
    // The rows are loaded from the item once it carries the new amount, and the prices are
    // calculated from those rows, so this order matters.
    if (mKind.orderType == 6 || mKind.orderType == 58 || mKind.orderType == 4702) {
        mLines->LoadBomRows(*mcMtl);
        mLines->CalcOrderMtlPrice();
    }
}

// Looks up the goods named in the head field, shows their data in the head and makes a clone the
// new mcMtl. An unknown code first opens a pop-up list. If the lookup still finds nothing, false
// is returned with mcMtl and the lines untouched.
bool dlgOrder::headGoodsCode(forms::ControlItem& item)
{
    QString code = item.Text();
    if (!goods::IsExistMtlCode(code)) {
        QWidget* anchor = item.txtBox ? static_cast<QWidget*>(item.txtBox) : item.mCtrl.data();
        QString chosen = code;
        if (anchor && ShowPopCodeListByTextBox(*anchor, chosen, code))
            item.SetText(chosen);
    }
    std::shared_ptr<clsMtl> m = goods::GetMtlFromDBByCode(item.Text(), 1, QStringLiteral("Code"));
    if (!m || m->Code.isEmpty())
        return false;
    if (forms::ControlItem* f = Field(QStringLiteral("clname")))
        f->SetText(m->Name);
    if (forms::ControlItem* f = Field(QStringLiteral("xhtype")))
        f->SetText(m->XHType);
    if (forms::ControlItem* f = Field(QStringLiteral("unit")))
        f->SetText(m->Unit);
    // A zero amount becomes 1 before it is shown and cloned, so headQuantityChanged later starts
    // from a real quantity.
    if (m->Amount() == 0)
        m->SetAmount(1);
    for (const char* k : {"JGAmount", "Amount", "Custom9"})
        if (forms::ControlItem* f = Field(QLatin1String(k)))
            f->SetText(num(m->Amount()));
    mcMtl = std::shared_ptr<clsMtl>(m->Clone());
    if (mKind.gridType > 0) {
        mLines->LoadBomRows(*mcMtl);
        mLines->CalcOrderMtlPrice();
    }
    return true;
}

// Routes a click by control type: a combo box acts on its chosen entry, a check box goes to the
// front desk if there is one, a button opens a picker. Paths that run to their end mark the bill
// changed; the early returns do not.
void dlgOrder::onClick(forms::ControlItem* item)
{
    if (!mbLoaded || !item || !mCtrlItems)
        return;
    const QString name = item->FieldName.toLower();
    if (item->ControlType == forms::kCtrlComboBox) {
        QComboBox* box = item->cmbBox;
        if (box && box->currentText().trimmed() == QStringLiteral("...置空"))
            item->SetText(QString());
        // `data` is 0 both when nothing is selected and when the entry's own value is 0; `chosen`
        // tells the two apart.
        const int data = box && box->currentIndex() >= 0 ? ComboItemValue(box, box->currentIndex()) : 0;
        const bool chosen = box && box->currentIndex() >= 0;
        if (name == QLatin1String("sktype") || name == QLatin1String("fktype")) {
            if (auto* g = mLines->widget()->findChild<grid::Grid*>(QStringLiteral("grdPage")))
                for (const char* col : {"YSFMoney", "YTMoney", "WSFMoney"})
                    if (const int c = g->ColIndex(QLatin1String(col)); c > 0)
                        g->SetColHidden(c, data == 1);
        } else if (name == QLatin1String("changetype")) {
            if (!mcOrder || !chosen)
                return;
            mcOrder->ChangeType = box->currentText();
            // The entry's row decides the direction; without a row the bill keeps the InOutType it
            // had.
            if (const auto rs = OpenRsByID(*gDbAdo, data, QStringLiteral("Pub_TypeDetail")); rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                mcOrder->InOutType = static_cast<int>(LeadingNumber(rs->Text(QStringLiteral("InOutType"))));
            }
            if (forms::ControlItem* io = Field(QStringLiteral("InOutType")); io && io->cmbBox) {
                // The list has to be filled before an index can be selected, and IsLoadList
                // prevents filling it twice.
                if (!io->IsLoadList) {
                    LoadCmbList(io->cmbBox, QStringLiteral("InOutType"), true, 0);
                    io->IsLoadList = true;
                }
                io->cmbBox->setCurrentIndex(mcOrder->InOutType == 1 ? 0 : 1);
                io->SetEnabled(false);
            }
        } else if (name == QLatin1String("jstype")) {
            // Value 0, which includes no selection, empties the account. Value 1 takes the first
            // account of the list, loading it if needed. Other values leave the account as it is.
            if (forms::ControlItem* acc = Field(QStringLiteral("inaccount"))) {
                if (data == 0)
                    acc->SetText(QString());
                else if (data == 1 && acc->cmbBox) {
                    if (!acc->IsLoadList)
                        forms::LoadCtrlItemsComboList(*mCtrlItems, *acc, 0);
                    if (acc->cmbBox->count() > 0)
                        acc->cmbBox->setCurrentIndex(0);
                }
            }
        } else if (name == QLatin1String("invoicetype")) {
            if (!mcOrder)
                return;
            const double cess = data == 2 ? 17 : 0;
            if (forms::ControlItem* c = Field(QStringLiteral("Cess")); c && c->txtBox)
                c->txtBox->setText(num(cess));
            mcOrder->Cess = cess;
            mLines->UpdateAllMtlByField(QStringLiteral("Cess"), cess);
        } else if (name == QLatin1String("agiotype") || name == QLatin1String("memgrade")) {
            if (!mcOrder)
                return;
            // The text is stored even when nothing is chosen, but the discount then stays as it
            // was. The return below also guarantees that `box` is not null further down.
            mcOrder->AgioType = box ? box->currentText() : QString();
            if (!chosen)
                return;
            const bool grade = name == QLatin1String("memgrade");
            // A grade's discount is a member's: one never set is none.
            const auto ratio = [grade](const QString& stored) {
                return grade ? MemberDiscount(stored) : LeadingNumber(stored);
            };
            // There are three outcomes: without a recordset the entry's own text is read as the
            // discount, with a row its Agio is used, and with an empty result the discount is 1.
            const auto rs = OpenRsByID(*gDbAdo, data, grade ? QStringLiteral("Mem_Grade") : QStringLiteral("Pub_TypeDetail"));
            if (!rs) {
                mcOrder->Agio = ratio(box->currentText());
            } else if (rs->RecordCount() > 0) {
                rs->MoveFirst();
                mcOrder->Agio = ratio(rs->Text(QStringLiteral("Agio")));
                if (rs->HasField(QStringLiteral("Remark")))
                    mcOrder->Remark = rs->Text(QStringLiteral("Remark"));
            } else {
                mcOrder->Agio = 1;
            }
            // Types below 60 or above 2000 pass the discount to the goods lines; types from 60 to
            // 2000, such as 71, recalculate the fees instead.
            if (mKind.orderType < 60 || mKind.orderType > 2000)
                mLines->UpdateAllMtlByField(QStringLiteral("Agio"), mcOrder->Agio);
            else
                mLines->CalcOrderFeePrice();
            if (forms::ControlItem* a = Field(QStringLiteral("Agio")))
                a->SetText(num(mcOrder->Agio));
        } else if (name == QLatin1String("vender") || name == QLatin1String("customer")) {
            if (!mcOrder)
                return;
            const QString text = box ? box->currentText() : item->Text();
            // The old name is read before it is overwritten. A different party clears the lines of
            // a bill with a related order; choosing the same name again keeps them.
            const QString was = name == QLatin1String("vender") ? mcOrder->Vender : mcOrder->Customer;
            if (text != was && mcOrder->HasRelOrder)
                mLines->ClearLines();
            bills::OrderPartyFill fill = partyFill();
            if (name == QLatin1String("vender")) {
                mcOrder->Vender = text;
                mcOrder->CustomerCode = GetValueByNameEx(*gDbAdo, text, QStringLiteral("Pub_Vender"), QStringLiteral("Code"));
                fill.UpdateVenderInfo();
            } else {
                mcOrder->Customer = text;
                fill.UpdateCustomerInfo();
            }
        } else if (name == QLatin1String("moneytype")) {
            gDftMoneyType = box ? box->currentText() : item->Text();
            mLines->SetLinesMoneyType(gDftMoneyType);
        } else if (name != QLatin1String("inouttype") && name != QLatin1String("agio") && name != QLatin1String("member")
                   && name != QLatin1String("realsfmoney") && name != QLatin1String("ydsd")) {
            // Fields without a branch above get the general handling; those named in the condition
            // just mark the bill changed.
            forms::CtrlItems_Click(*mCtrlItems, *item);
        }
        SetChanged(true);
        return;
    }
    if (item->ControlType == forms::kCtrlCheckBox) {
        if (mFrontDesk)
            mFrontDesk->Click(*item);
        SetChanged(true);
        return;
    }
    if (item->ControlType != forms::kCtrlButton) {
        SetChanged(true);
        return;
    }
    const QString kind = GetFieldKind(name).toLower();
    // Records in both places which field the pick is for. It is called before the picker opens, so
    // the target is already known while the picker runs.
    auto pending = [this](const QString& field) {
        mstrCurField = field;
        mState.pickField = field;
    };
    if (kind == QLatin1String("vender")) {
        pending(QStringLiteral("Vender"));
        forms::ShowVenderPicker(this, 0);
    } else if (kind == QLatin1String("customer")) {
        pending(QStringLiteral("Customer"));
        forms::ShowCustomerPicker(this, 0);
    } else if (kind == QLatin1String("oldcode")) {
        openRecordsPicker(4, QStringLiteral("OldCode"));
    } else if (kind == QLatin1String("clcode") || kind == QLatin1String("custom10")) {
        pending(kind);
        // A bill window shown modally keeps its picker modal; otherwise it stays open for further picks.
        forms::ShowGoodsPicker(this, mState.modal ? 1 : 0);
    } else if (kind == QLatin1String("empman")) {
        pending(name);
        forms::ShowEmployeePicker(this, 0);
    } else {
        if (name == QLatin1String("htcode") || name == QLatin1String("projname"))
            pending(name);
        // The field's own list: the category window on its items.
        if (forms::ControlItem* field = Field(item->FieldName); field && field->cmbBox) {
            // The field's list is known before its right is asked, also when
            // the list was never opened.
            if (LeadingNumber(ComboTag(field->cmbBox)) == 0)
                field->SetTag(QString::number(CheckDropDownContent(field->FieldName)));
            // Warehouses and their change types are kept under the category right.
            const QString tag = ComboTag(field->cmbBox);
            if ((tag == QLatin1String("41") || tag == QLatin1String("42")) && IsInvalidOperMsg(kCategoryFunction, 1))
                return;
            forms::PickTypeDetail(*mCtrlItems, *field, false);
        }
    }
    // This does not wait for a pick, so opening a picker is enough to mark the bill changed.
    SetChanged(true);
}

// Opens dlgCustomer as a modal picker and passes this window to its Init. If that window class
// does not exist a placeholder is shown, and a picker whose Init fails is unloaded instead of
// being left half set up.
void dlgOrder::openRecordsPicker(int recordsKind, const QString& field)
{
    mstrCurField = field;
    mState.pickField = field;
    if (!shell::HasWindowClass(QStringLiteral("dlgCustomer"))) {
        shell::ShowPlaceholder(mState.msgId, QStringLiteral("dlgCustomer"), shell::MainWindow(), true,
                               QStringLiteral("选择资料"));
        return;
    }
    QWidget* picker = shell::NewWindow(QStringLiteral("dlgCustomer"), shell::MainWindow());
    if (!picker)
        return;
    if (!shell::CallInit(picker, "Init", {recordsKind, shell::ObjectArg(this)})) {
        shell::UnloadWindow(picker);
        return;
    }
    // Qt applies a changed modality when a window is shown, so this has to come before show().
    shell::SetModality(picker, true);
    picker->show();
}
