#pragma once
// The roll-up of saved child records into their parent's summary fields:
// member totals, contract sums, costs, progress and approvals, seals, assets,
// staff, customers and vendors. The child table's name (any case) selects
// what is recomputed; a name of no roll-up does nothing.

#include <QString>

namespace db {
class Connection;
}

namespace forms {

class ControlItems;

// Recomputes the parent `parentId` of a row of `table` (`recordId`: the saved
// row itself, read only for the contract table "HTB"). `items` is the saving
// window's input controls, or nullptr from the records window. Runs on `conn`
// (nullptr: the open account set) inside one transaction, nested in the
// caller's when it has one; false when a step failed, and then none of the
// roll-up's writes stay. The failure is in the error log.
bool UpdateParentTotals(const ControlItems* items, const QString& table, int parentId, int recordId,
                        db::Connection* conn = nullptr);

// Whether the table has a roll-up.
bool HasParentTotals(const QString& table);

}  // namespace forms
