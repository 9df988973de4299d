#pragma once
// The bill's party from its record: a member by card code, a member or
// customer record, the contact data of the bill's customer or vendor, and
// the party look-ups of the head fields "customer" and "vender", each within
// the user's data rights.

#include <functional>
#include <memory>
#include <QString>
#include <QVariant>
#include <utility>

class clsOrder;
namespace db {
class Connection;
class Recordset;
}
namespace forms {
class ControlItems;
}

namespace bills {

class OrderPartyFill {
public:
    // `applyToLines` writes one head value into every goods line ("Agio").
    OrderPartyFill(db::Connection& conn, clsOrder& order, forms::ControlItems* items,
                   std::function<void(const QString&, const QVariant&)> applyToLines = {});
    // At the front desk the party is the room's guest: the room takes the
    // member or vendor record in place of the bill, and the customers looked
    // up by name are members.
    void SetGuestFill(std::function<void(db::Recordset&)> takeGuest) { mTakeGuest = std::move(takeGuest); }

    // A member by card code; false (with a message when there is no such
    // member) when nothing was filled in.
    bool UpdateByCustomerCode(const QString& code);
    // A member or customer row into the bill; true when it was taken.
    bool UpdateCtrlByRs(db::Recordset* rs);
    void UpdateCustomerInfo();
    void UpdateVenderInfo();

    // The customers (by name) or vendors (by code) the text names exactly,
    // among the parties of the groups the user may see; nullptr on failure.
    std::unique_ptr<db::Recordset> FindExact(bool customer, const QString& text);
    // The party of that code, within the same rights; nullptr on failure.
    std::unique_ptr<db::Recordset> FindByCode(bool customer, const QString& code);
    // Condition of the user's rights on the party's group table (" 1=1" for all).
    QString RightCondition(bool customer) const;
    QString PartyTable(bool customer) const;
    // A guest's record (front desk): the room takes it.
    void TakeGuest(db::Recordset& rs);

private:
    db::Connection& mConn;
    clsOrder& mOrder;
    forms::ControlItems* mItems;
    std::function<void(const QString&, const QVariant&)> mApply;
    std::function<void(db::Recordset&)> mTakeGuest;
};

}  // namespace bills
