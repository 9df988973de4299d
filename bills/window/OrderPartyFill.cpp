/*
 * Looks up customers, vendors and members and copies the chosen record into the bill head and the
 * head fields on screen. mTakeGuest is the switch between two uses: once it is set, customer
 * look-ups go to Member and a taken record goes to that callback instead of into the bill.
 * UpdateByCustomerCode hands its row to UpdateCtrlByRs, which calls UpdateCustomerInfo to complete
 * the contact data by name.
 */
#include "bills/window/OrderPartyFill.h"

#include "bills/BillLookups.h"
#include "bills/clsOrder.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsComboList.h"
#include "foundation/NumberText.h"
#include "lists/MemGrade.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"

#include <QVariantList>
#include <utility>

namespace bills {

namespace {

// Does nothing when there is no head layout or the layout lacks the field, so callers can name
// fields that only some bill kinds show.
void setField(forms::ControlItems* items, const char* field, const QString& text)
{
    if (!items)
        return;
    if (forms::ControlItem* it = items->GetItem(QString::fromLatin1(field)))
        it->SetText(text);
}

}  // namespace

OrderPartyFill::OrderPartyFill(db::Connection& conn, clsOrder& order, forms::ControlItems* items,
                               std::function<void(const QString&, const QVariant&)> applyToLines)
    : mConn(conn), mOrder(order), mItems(items), mApply(std::move(applyToLines))
{
}

QString OrderPartyFill::PartyTable(bool customer) const
{
    if (!customer)
        return QStringLiteral("Pub_Vender");
    return mTakeGuest ? QStringLiteral("Member") : QStringLiteral("Pub_Customer");
}

QString OrderPartyFill::RightCondition(bool customer) const
{
    const QString groups = !customer ? QStringLiteral("Pub_VenGroup")
        : mTakeGuest                 ? QStringLiteral("Mem_Group")
                                     : QStringLiteral("Pub_CusGroup");
    const QString c = forms::GroupRightCondition(groups);
    // Callers append this text straight after "And ", so a blank condition must become a true one
    // or the statement would end unfinished.
    return c.trimmed().isEmpty() ? QStringLiteral(" 1=1") : c;
}

void OrderPartyFill::TakeGuest(db::Recordset& rs)
{
    if (mTakeGuest)
        mTakeGuest(rs);
}

std::unique_ptr<db::Recordset> OrderPartyFill::FindExact(bool customer, const QString& text)
{
    // Customers are matched by name and vendors by code. The typed text is bound as a parameter;
    // the table, column and rights condition are joined into the statement.
    const QString column = customer ? QStringLiteral("Name") : QStringLiteral("Code");
    return mConn.OpenRecordset(QStringLiteral("Select * From ") + PartyTable(customer) + QStringLiteral(" Where ") + column
                                   + QStringLiteral("=? And ") + RightCondition(customer),
                               {text});
}

std::unique_ptr<db::Recordset> OrderPartyFill::FindByCode(bool customer, const QString& code)
{
    return mConn.OpenRecordset(QStringLiteral("Select * From ") + PartyTable(customer)
                                   + QStringLiteral(" Where Code=? And ") + RightCondition(customer),
                               {code});
}

bool OrderPartyFill::UpdateByCustomerCode(const QString& code)
{
    // Searches Member whether or not a guest callback is set. A failed query returns false without
    // a message; a code without a row shows one.
    const auto rs = mConn.OpenRecordset(QStringLiteral("Select * From Member Where Code=?"), {code});
    if (!rs)
        return false;
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        UpdateCtrlByRs(rs.get());
        return true;
    }
    msgbox::Show(QStringLiteral("编号") + code + QStringLiteral("不存在，请重新输入!"), msgbox::Buttons::Ok,
                 msgbox::Icon::Exclamation);
    return false;
}

bool OrderPartyFill::UpdateCtrlByRs(db::Recordset* rs)
{
    if (!rs || rs->RecordCount() == 0)
        return false;
    // Only a recordset standing past either end is moved. Otherwise the caller's current row is
    // the one taken, so a picker can pass its recordset with the chosen row current.
    if (rs->Eof() || rs->Bof())
        rs->MoveFirst();
    // The presence of the YHAgio column marks the row as a member's; a row without it leaves the
    // bill's discount alone.
    const bool member = rs->HasField(QStringLiteral("YHAgio"));
    const double agio = MemberDiscount(rs->Text(QStringLiteral("YHAgio")));
    if (mTakeGuest) {
        mTakeGuest(*rs);
    } else {
        mOrder.CustomerCode = rs->Text(QStringLiteral("Code"));
        mOrder.Customer = rs->Text(QStringLiteral("Name"));
        if (rs->HasField(QStringLiteral("HomeAddress")))
            mOrder.JHAddress = rs->Text(QStringLiteral("HomeAddress"));
        setField(mItems, "customer", mOrder.Customer);
        setField(mItems, "customercode", mOrder.CustomerCode);
        // Must follow the assignment of mOrder.Customer, because the look-up goes by that name.
        // When Pub_Customer has a match, its code replaces the one just copied from the record.
        UpdateCustomerInfo();
    }
    // The discount is taken only when the head layout has an Agio field. Field, head and lines are
    // then set together so that they agree on it.
    if (member && mItems && mItems->GetItem(QStringLiteral("Agio"))) {
        setField(mItems, "Agio", GeneralNumberText(agio));
        mOrder.Agio = agio;
        if (mApply)
            mApply(QStringLiteral("Agio"), agio);
    }
    return true;
}

void OrderPartyFill::UpdateCustomerInfo()
{
    const auto rs = GetRsByName(mConn, mOrder.Customer, QStringLiteral("Pub_Customer"));
    // Without a match the head and its fields keep what they held.
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    mOrder.CustomerCode = rs->Text(QStringLiteral("Code"));
    setField(mItems, "customercode", mOrder.CustomerCode);
    setField(mItems, "JHAddress", rs->Text(QStringLiteral("CorpAddress")));
    setField(mItems, "LinkMan", rs->Text(QStringLiteral("LinkMan")));
    setField(mItems, "LinkCall", rs->Text(QStringLiteral("Phone")));
    setField(mItems, "Custom1", rs->Text(QStringLiteral("CrmCust1")));
    setField(mItems, "Custom2", rs->Text(QStringLiteral("CrmCust2")));
    setField(mItems, "EmpMan", rs->Text(QStringLiteral("BillMan")));
    setField(mItems, "CorpFax", rs->Text(QStringLiteral("CorpFax")));
}

void OrderPartyFill::UpdateVenderInfo()
{
    const auto rs = GetRsByName(mConn, mOrder.Vender, QStringLiteral("Pub_Vender"));
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    // The vendor's code goes into CustomerCode, the same head value that holds a customer's code,
    // and here no head field is written with it.
    mOrder.CustomerCode = rs->Text(QStringLiteral("Code"));
    setField(mItems, "LinkMan", rs->Text(QStringLiteral("LinkMan")));
    setField(mItems, "LinkCall", rs->Text(QStringLiteral("CorpTel")));
    setField(mItems, "HeadShip", rs->Text(QStringLiteral("HeadShip")));
    setField(mItems, "CorpFax", rs->Text(QStringLiteral("CorpFax")));
    setField(mItems, "CorpAddress", rs->Text(QStringLiteral("CorpAddress")));
}

}  // namespace bills
