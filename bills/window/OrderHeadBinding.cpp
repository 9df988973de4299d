/*
 * Copies values between a bill head and the fields of its window, choosing the head member by the
 * lower-cased field name. Loading walks the fields once, fills type lists not yet loaded and shows
 * the head's values; saving walks them in the same order, looks up codes in the database and stops
 * at the first field it refuses. The head changes as the fields are read, so a refused save leaves
 * the earlier ones already stored in it. Rules that tie two fields together run in ApplyHeadRules
 * after the walk, because the layout decides the field order.
 */
#include "bills/window/OrderHeadBinding.h"

#include "bills/BillLookups.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/MemGrade.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"

#include <cmath>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace bills {

namespace {

using forms::ControlItem;

// Labels, buttons and up-down controls are passed by in both walks, even when their field name
// matches a branch.
bool skipped(const ControlItem& it)
{
    return it.ControlType == forms::kCtrlLabel || it.ControlType == forms::kCtrlButton
        || it.ControlType == forms::kCtrlUpDown;
}

QString num(double v)
{
    return GeneralNumberText(v);
}

// An empty date leaves the picker blank (at its minimum, shown as a blank).
void setDate(ControlItem& it, const QString& text)
{
    if (!it.dtp)
        return;
    if (text.trimmed().isEmpty())
        return;
    const QDateTime value = forms::ParseFormDate(text);
    if (value.isValid())
        it.dtp->setDateTime(value);
}

// The picker's date as text; empty while it stands at its blank minimum.
QString dateText(const ControlItem& it)
{
    if (!it.dtp)
        return {};
    // Without the test on specialValueText, a picker that has no blank text and really stands at
    // its minimum date would be read as empty.
    if (!it.dtp->specialValueText().isEmpty() && it.dtp->dateTime() == it.dtp->minimumDateTime())
        return {};
    return forms::FormDateText(it.dtp->dateTime());
}

// Selects the first item whose stored number equals value; with no match the current choice stays.
// The list must be filled before this is called.
void selectByData(QComboBox* box, int value)
{
    if (!box)
        return;
    for (int i = 0; i < box->count(); ++i)
        if (ComboItemValue(box, i) == value) {
            box->setCurrentIndex(i);
            return;
        }
}

// Compares the whole text with regard to case; a text the list lacks leaves the selection
// unchanged.
void selectByText(QComboBox* box, const QString& text)
{
    if (!box)
        return;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            return;
        }
}

// Writes only where the item has a text box, so a field laid out with another control keeps what
// it shows.
void setTextBox(ControlItem& it, const QString& text)
{
    if (it.txtBox)
        it.txtBox->setText(text);
}

int halfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

void warn(const QString& text)
{
    msgbox::Show(text, msgbox::Buttons::Ok, msgbox::Icon::Exclamation);
}

}  // namespace

bool LoadControls(clsOrder& o, forms::ControlItems& items, db::Connection& conn)
{
    static const QSet<QString> lists = {QStringLiteral("sktype"), QStringLiteral("fktype"), QStringLiteral("tktype"),
                                        QStringLiteral("jstype"), QStringLiteral("inouttype"), QStringLiteral("zzcxtype"),
                                        QStringLiteral("changetype")};
    for (int i = 1; i <= items.Count(); ++i) {
        ControlItem* p = items.Item(i);
        if (!p || skipped(*p))
            continue;
        ControlItem& it = *p;
        const QString key = it.FieldName.toLower();
        // The list has to be there before the branches below select an item in it. IsLoadList is
        // set only when items arrived, so a list that came back empty is loaded again next time.
        if (lists.contains(key) && it.cmbBox && !it.IsLoadList) {
            LoadCmbList(it.cmbBox, it.FieldName, true, 0);
            if (it.cmbBox->count() > 0)
                it.IsLoadList = true;
        }
        auto text = [&](const QString& v) { it.SetText(v); };
        if (key == QLatin1String("code")) {
        } else if (key == QLatin1String("oldcode")) { text(o.OldCode);
        } else if (key == QLatin1String("htcode")) { text(o.HTCode);
        } else if (key == QLatin1String("projname")) { text(o.ProjName);
        } else if (key == QLatin1String("relbillcode")) { text(o.RelBillCode);
        } else if (key == QLatin1String("checkcode")) { text(o.CheckCode);
        } else if (key == QLatin1String("moneytype")) { text(o.MoneyType);
        } else if (key == QLatin1String("inaccount")) { text(o.InAccount);
        } else if (key == QLatin1String("outaccount")) { text(o.OutAccount);
        } else if (key == QLatin1String("skmode")) { text(o.SKMode); selectByText(it.cmbBox, o.SKMode);
        } else if (key == QLatin1String("fkmode")) { text(o.FKMode);
        } else if (key == QLatin1String("shtype")) { text(o.SHType);
        } else if (key == QLatin1String("sktype")) { selectByData(it.cmbBox, o.SKType);
        } else if (key == QLatin1String("fktype")) { selectByData(it.cmbBox, o.FKType);
        } else if (key == QLatin1String("tktype")) { selectByData(it.cmbBox, o.TKType);
        } else if (key == QLatin1String("jstype")) { selectByData(it.cmbBox, o.JSType);
        } else if (key == QLatin1String("invoicetype")) { text(o.InvoiceType);
        } else if (key == QLatin1String("inouttype")) { selectByData(it.cmbBox, o.InOutType);
        } else if (key == QLatin1String("inck")) {
            text(o.InCK);
            // An outgoing change keeps its warehouse in OutCK, because ApplyHeadRules moved it
            // there and cleared InCK on saving; the warehouse field has to show it from there.
            if (o.OrderType() == 55 && o.InOutType == -1)
                text(o.OutCK);
        } else if (key == QLatin1String("outck")) { text(o.OutCK);
        } else if (key == QLatin1String("branch")) { text(o.Branch);
        } else if (key == QLatin1String("sktypet")) { text(o.SKTypeT);
        } else if (key == QLatin1String("fktypet")) { text(o.FKTypeT);
        } else if (key == QLatin1String("tktypet")) { text(o.TKTypeT);
        } else if (key == QLatin1String("changetype")) { selectByText(it.cmbBox, o.ChangeType);
        } else if (key == QLatin1String("agiotype")) { text(o.AgioType);
        } else if (key == QLatin1String("memgrade")) {
            // The grade's text is set and its item selected first, since the discount below is
            // taken from the selected item's number.
            text(o.MemGrade);
            selectByText(it.cmbBox, o.MemGrade);
            it.SetEnabled(false);
            // A stored bill keeps the discount it was saved with.
            if (o.ID != 0)
                continue;
            const QString shown = it.cmbBox ? it.cmbBox->currentText() : it.Text();
            const int data = it.cmbBox && it.cmbBox->currentIndex() >= 0
                                 ? ComboItemValue(it.cmbBox, it.cmbBox->currentIndex()) : -1;
            std::unique_ptr<db::Recordset> rs;
            if (data >= 0)
                rs = OpenRsByID(conn, data, QStringLiteral("Pub_TypeDetail"));
            // The discount comes from the YHAgio column of the grade's row. When nothing is
            // selected, the read fails or the row is missing, it is worked out from the shown text
            // instead.
            if (rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                o.Agio = MemberDiscount(rs->Text(QStringLiteral("YHAgio")));
            } else {
                o.Agio = MemberDiscount(shown);
            }
            // The YHAgio field may stand anywhere in the layout or be absent, so it is fetched by
            // name; its text box is locked once it shows the discount just set in the head.
            if (ControlItem* yh = items.GetItem(QStringLiteral("YHAgio"))) {
                yh->SetText(num(o.Agio));
                if (yh->txtBox)
                    yh->txtBox->setEnabled(false);
            }
            it.SetEnabled(false);
        } else if (key == QLatin1String("totalprice")) { setTextBox(it, num(o.TotalPrice));
        } else if (key == QLatin1String("realsfmoney")) { setTextBox(it, num(o.RealSFMoney));
        } else if (key == QLatin1String("billman")) { setTextBox(it, o.BillMan);
        } else if (key == QLatin1String("authman")) { setTextBox(it, o.AuthMan);
        } else if (key == QLatin1String("empcode")) { text(o.EmpCode);
        } else if (key == QLatin1String("empman")) { text(o.EmpMan);
        } else if (key == QLatin1String("bgman")) { text(o.BGMan);
        } else if (key == QLatin1String("ysman")) { text(o.YSMan);
        } else if (key == QLatin1String("remark")) { text(o.Remark);
        } else if (key == QLatin1String("customercode")) { text(o.CustomerCode);
        } else if (key == QLatin1String("vender")) { text(o.Vender);
        } else if (key == QLatin1String("customer")) { text(o.Customer);
        } else if (key == QLatin1String("linkman")) { text(o.LinkMan);
        } else if (key == QLatin1String("corpaddress")) { text(o.CorpAddress);
        } else if (key == QLatin1String("corpfax")) { text(o.CorpFax);
        } else if (key == QLatin1String("headship")) { text(o.HeadShip);
        } else if (key == QLatin1String("linkcall")) { text(o.LinkCall);
        } else if (key == QLatin1String("jhaddress")) { text(o.JHAddress);
        } else if (key == QLatin1String("indepartment")) { text(o.InDepartMent);
        } else if (key == QLatin1String("outdepartment")) { text(o.OutDepartMent);
        } else if (key == QLatin1String("cess")) { text(num(o.Cess));
        } else if (key == QLatin1String("agio")) { text(num(o.Agio));
        } else if (key == QLatin1String("totaljf")) { text(num(o.TotalJF));
        } else if (key == QLatin1String("zzcxtype")) {
            // Item 0 stands for zero and item 1 for any other value, so two items are needed
            // before either is selected.
            if (it.cmbBox && it.cmbBox->count() > 1)
                it.cmbBox->setCurrentIndex(o.ZZCXType != 0 ? 1 : 0);
        } else if (key == QLatin1String("billdate")) { setDate(it, o.BillDate);
        } else if (key == QLatin1String("authdate")) { setDate(it, o.AuthDate);
        } else if (key == QLatin1String("sfkdate")) { setDate(it, o.JHDate);
        } else if (key == QLatin1String("sfktimelimit")) { text(QString::number(o.SFKTimeLimit));
        } else if (key == QLatin1String("dhdate")) { setDate(it, o.DHDate);
        } else if (key == QLatin1String("jhdate")) { setDate(it, o.JHDate);
        } else if (key == QLatin1String("ddstate")) { text(o.DDState);
        } else if (key == QLatin1String("custom1")) { text(o.Custom1);
        } else if (key == QLatin1String("custom2")) { text(o.Custom2);
        } else if (key == QLatin1String("custom3")) { text(o.Custom3);
        } else if (key == QLatin1String("custom4")) { text(o.Custom4);
        } else if (key == QLatin1String("custom5")) { text(o.Custom5);
        } else if (key == QLatin1String("yusfk")) { text(num(o.YUSFK));
        }
    }
    return true;
}

bool SaveControls(clsOrder& o, forms::ControlItems* items, db::Connection& conn)
{
    if (!items)
        return false;
    for (int i = 1; i <= items->Count(); ++i) {
        ControlItem* p = items->Item(i);
        if (!p || skipped(*p))
            continue;
        ControlItem& it = *p;
        const QString key = it.FieldName.toLower();
        const QString t = it.Text();
        const bool chosen = it.cmbBox && it.cmbBox->currentIndex() >= 0;
        // data is 0 both when nothing is chosen and when an item carries 0, so branches that need
        // a choice test chosen, not data.
        const int data = chosen ? ComboItemValue(it.cmbBox, it.cmbBox->currentIndex()) : 0;
        // Returns false so that a branch can show the message, focus the field and leave the save
        // in one return statement.
        auto refuse = [&](const QString& message) {
            warn(message);
            it.SetFocus();
            return false;
        };
        // A code that could not be read (the read failed or was cancelled)
        // stops the save: the bill would post to no party or employee.
        bool unread = false;
        // When RestoreToldByMainWindow returns true the save stops without a message from here;
        // otherwise the connection's failure text is shown. The result is false either way.
        auto refuseUnread = [&] {
            return RestoreToldByMainWindow(conn) ? false : refuse(conn.FailureMessage(QStringLiteral("保存失败")));
        };
        if (key == QLatin1String("code")) {
        } else if (key == QLatin1String("oldcode")) { o.OldCode = t;
        } else if (key == QLatin1String("htcode")) { o.HTCode = t;
        } else if (key == QLatin1String("projname")) { o.ProjName = t;
        } else if (key == QLatin1String("relbillcode")) { o.RelBillCode = t;
        } else if (key == QLatin1String("checkcode")) { o.CheckCode = t;
        } else if (key == QLatin1String("moneytype")) { o.MoneyType = t;
        } else if (key == QLatin1String("inaccount")) {
            o.InAccount = t;
            // TKType is tested as it stands now: the choice of a tktype field earlier in the
            // layout, or else what the head already held. With 0 an empty account is accepted.
            if (o.InAccount.isEmpty() && o.TKType != 0)
                return refuse(QStringLiteral("请选择收款帐户！"));
        } else if (key == QLatin1String("outaccount")) {
            o.OutAccount = t;
            if (o.OutAccount.isEmpty() && o.TKType != 0)
                return refuse(QStringLiteral("请选择付款帐户！"));
        } else if (key == QLatin1String("skmode")) { o.SKMode = t;
        } else if (key == QLatin1String("fkmode")) { o.FKMode = t;
        } else if (key == QLatin1String("shtype")) { o.SHType = t;
        } else if (key == QLatin1String("sktypet")) { o.SKTypeT = t;
        } else if (key == QLatin1String("fktypet")) { o.FKTypeT = t;
        } else if (key == QLatin1String("tktypet")) { o.TKTypeT = t;
        } else if (key == QLatin1String("totaljf")) { o.TotalJF = LeadingNumber(t);
        } else if (key == QLatin1String("sktype")) {
            // Without this test the 0 in data would be stored as if it were a chosen type.
            if (!chosen)
                return refuse(QStringLiteral("请选择收款类型"));
            o.SKType = data;
        } else if (key == QLatin1String("fktype")) {
            if (!chosen)
                return refuse(QStringLiteral("请选择付款类型"));
            o.FKType = data;
        } else if (key == QLatin1String("tktype")) {
            if (!chosen)
                return refuse(QStringLiteral("请选择退款类型"));
            o.TKType = data;
        } else if (key == QLatin1String("jstype")) {
            if (!chosen)
                return refuse(QStringLiteral("请选择结算类型"));
            o.JSType = data;
            o.JSTypeEx = t;
        } else if (key == QLatin1String("changetype")) {
            if (!chosen)
                return refuse(QStringLiteral("请选择变动类型"));
            o.ChangeType = it.cmbBox->currentText();
        } else if (key == QLatin1String("invoicetype")) { o.InvoiceType = t;
        } else if (key == QLatin1String("inouttype")) {
            // A missing choice is not refused here: InOutType keeps its earlier value, and
            // ApplyHeadRules goes by that for type 55.
            if (chosen)
                o.InOutType = data;
        } else if (key == QLatin1String("agiotype")) {
            if (!chosen) {
                o.Agio = 1;
            } else {
                o.AgioType = it.cmbBox->currentText();
                const auto rs = OpenRsByID(conn, data, QStringLiteral("Pub_TypeDetail"));
                // A failed read falls back to the number in the shown text, and a missing row to
                // 1; unlike a failed code lookup, neither stops the save.
                if (!rs) {
                    o.Agio = LeadingNumber(it.cmbBox->currentText());
                } else if (rs->RecordCount() == 0) {
                    o.Agio = 1;
                } else {
                    rs->MoveFirst();
                    o.Agio = LeadingNumber(rs->Text(QStringLiteral("Agio")));
                }
            }
        } else if (key == QLatin1String("agio")) { o.Agio = LeadingNumber(t);
        } else if (key == QLatin1String("cess")) { o.Cess = LeadingNumber(t);
        } else if (key == QLatin1String("billman")) { o.BillMan = gUserName;
        } else if (key == QLatin1String("billdate") || key == QLatin1String("authman")
                   || key == QLatin1String("authdate")) {
        } else if (key == QLatin1String("empman")) {
            o.EmpMan = t;
            // A selected item is looked up by its number rather than its name, so two employees of
            // the same name are not confused; typed text has only the name to go by.
            if (it.cmbBox && chosen)
                o.EmpCode = GetValueByName(conn, data, QStringLiteral("RS_Employee"), QStringLiteral("Code"), &unread);
            else if (o.EmpMan.isEmpty())
                o.EmpCode.clear();  // no salesman: no employee, not one without a name
            else
                o.EmpCode = GetValueByNameEx(conn, o.EmpMan, QStringLiteral("RS_Employee"), QStringLiteral("Code"), &unread);
            // unread tells a failed lookup from one that found nothing, and only the failed one
            // stops the save.
            if (unread)
                return refuseUnread();
        } else if (key == QLatin1String("bgman")) { o.BGMan = t;
        } else if (key == QLatin1String("ysman")) { o.YSMan = t;
        } else if (key == QLatin1String("remark")) { o.Remark = t;
        } else if (key == QLatin1String("vender")) {
            o.Vender = t;
            // The text is tried as a name first and as a code second. If V01 is no vendor's name
            // but is a code, the head takes that row's code and name, and the field shows the
            // name. If it is neither, the typed text stays in Vender and CustomerCode is empty.
            o.CustomerCode = GetValueByNameEx(conn, o.Vender, QStringLiteral("Pub_Vender"), QStringLiteral("Code"), &unread);
            if (unread)
                return refuseUnread();
            if (o.CustomerCode.isEmpty() && !t.isEmpty()) {
                // A vendor typed by its code: the bill keeps its code and name.
                const auto rs = conn.OpenRecordset(QStringLiteral("Select Code, Name From Pub_Vender Where Code=?"), {t});
                if (!rs)
                    return refuseUnread();
                if (rs->RecordCount() > 0) {
                    rs->MoveFirst();
                    o.CustomerCode = rs->Text(QStringLiteral("Code"));
                    o.Vender = rs->Text(QStringLiteral("Name"));
                    it.SetText(o.Vender);
                }
            }
        } else if (key == QLatin1String("customercode")) { o.CustomerCode = t;
        } else if (key == QLatin1String("customer")) {
            if (t.isEmpty())
                return refuse(QStringLiteral("请选择客户！"));
            o.Customer = t;
            // A code already in the head, from a customercode field earlier in the layout or from
            // before the save, is kept; the lookup by name runs only to fill an empty one.
            if (o.CustomerCode.isEmpty())
                o.CustomerCode =
                    GetValueByNameEx(conn, o.Customer, QStringLiteral("Pub_Customer"), QStringLiteral("Code"), &unread);
            if (unread)
                return refuseUnread();
        } else if (key == QLatin1String("linkman")) { o.LinkMan = t;
        } else if (key == QLatin1String("linkcall")) { o.LinkCall = t;
        } else if (key == QLatin1String("corpaddress")) { o.CorpAddress = t;
        } else if (key == QLatin1String("corpfax")) { o.CorpFax = t;
        } else if (key == QLatin1String("headship")) { o.HeadShip = t;
        } else if (key == QLatin1String("jhdate")) { o.JHDate = dateText(it);
        } else if (key == QLatin1String("jhaddress")) { o.JHAddress = t;
        } else if (key == QLatin1String("dhdate")) { o.DHDate = dateText(it);
        } else if (key == QLatin1String("indepartment")) { o.InDepartMent = t;
        } else if (key == QLatin1String("outdepartment")) { o.OutDepartMent = t;
        } else if (key == QLatin1String("sfktimelimit")) { o.SFKTimeLimit = halfEven(LeadingNumber(t));
        } else if (key == QLatin1String("inck")) {
            // For type 55 this field names the warehouse in both directions; ApplyHeadRules moves
            // it to OutCK afterwards when InOutType is -1.
            if (t.isEmpty())
                return refuse(QStringLiteral("请选择仓库！"));
            o.InCK = t;
        } else if (key == QLatin1String("outck")) {
            if (t.isEmpty())
                return refuse(QStringLiteral("请选择仓库！"));
            o.OutCK = t;
        } else if (key == QLatin1String("branch")) { o.Branch = t;
        } else if (key == QLatin1String("ddstate")) { o.DDState = t;
        } else if (key == QLatin1String("custom1")) { o.Custom1 = t;
        } else if (key == QLatin1String("custom2")) { o.Custom2 = t;
        } else if (key == QLatin1String("custom3")) { o.Custom3 = t;
        } else if (key == QLatin1String("custom4")) { o.Custom4 = t;
        } else if (key == QLatin1String("custom5")) { o.Custom5 = t;
        } else if (key == QLatin1String("totalprice")) {
            bool ok = false;
            // The system's number format is tried first, then StrictNumber. Under German settings
            // 1.234,50 reads as 1234.5; text that neither can read leaves TotalPrice as it was.
            const double v = QLocale::system().toDouble(t.trimmed(), &ok);
            if (ok)
                o.TotalPrice = v;
            else if (const auto c = StrictNumber(t.trimmed()))
                o.TotalPrice = *c;
        } else if (key == QLatin1String("zzcxtype")) { o.ZZCXType = it.cmbBox ? it.cmbBox->currentIndex() : -1;
        } else if (key == QLatin1String("yusfk")) { o.YUSFK = LeadingNumber(t);
        }
    }
    QString refusal;
    // This must follow the loop: the rules compare, move or clear warehouses and accounts, and the
    // fields may come in either order. A refusal concerns two fields together, so none gets the
    // focus.
    if (!ApplyHeadRules(o, refusal)) {
        warn(refusal);
        return false;
    }
    return true;
}

bool SerilaControl(clsOrder& o, bool bLoad, forms::ControlItems* items, db::Connection& conn)
{
    if (!bLoad)
        return SaveControls(o, items, conn);
    // SaveControls tests items for null itself, but LoadControls takes a reference, so the pointer
    // has to be tested here before it is dereferenced.
    return items && LoadControls(o, *items, conn);
}

bool ApplyHeadRules(clsOrder& o, QString& refusal)
{
    switch (o.OrderType()) {
    case 47:
        o.TotalPrice = 0;
        return true;
    case 55:
        if (o.InOutType == -1) {
            // Copying comes before clearing: with InCK A the head ends with OutCK A and InCK
            // empty. A second call on the same head would copy the empty InCK over OutCK, so InCK
            // must be read afresh before each call.
            o.OutCK = o.InCK;
            o.InCK.clear();
        } else if (o.InOutType == 1) {
            // With 1 the warehouse stays in InCK, and an OutCK left from an earlier outgoing save
            // is removed.
            o.OutCK.clear();
        }
        return true;
    case 57:
        // Two empty names count as equal too and are refused.
        if (o.OutCK == o.InCK) {
            refusal = QStringLiteral("调入仓库同调出仓库相同，请重新选择！");
            return false;
        }
        return true;
    case 58:
        // InCK wins when both are filled: InCK A and OutCK B end as A and A. With only OutCK
        // filled, the first step is skipped and the second copies it to InCK; with both empty
        // nothing changes.
        if (!o.InCK.isEmpty())
            o.OutCK = o.InCK;
        if (!o.OutCK.isEmpty())
            o.InCK = o.OutCK;
        return true;
    case 62:
        if (o.InAccount == o.OutAccount) {
            refusal = QStringLiteral("转入帐户跟转出帐户不能相同，请重新选择！");
            return false;
        }
        return true;
    // Other bill types have no rule here and pass with the head unchanged.
    default:
        return true;
    }
}

}  // namespace bills
