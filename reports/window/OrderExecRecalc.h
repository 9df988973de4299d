#pragma once
// The executed quantities of the orders a report lists, recomputed from the
// bills that execute them (sales issues for sales orders, purchase receipts
// for purchase orders), with the orders' completion flags.

namespace db {
class Connection;
class Recordset;
}

namespace reports {

// The executing and the order bill type of a report that lists orders
// (201/202 sales, 309/310 purchases); false for other reports.
bool OrderExecTypes(int reportId, int& execType, int& orderType);
// Recomputes every order numbered in the rows (column BillCode, or Code) in
// one transaction; false (nothing changed, logged) when the rows name no
// order column or a recomputation failed.
bool RecalcOrderExec(db::Connection& acc, int reportId, db::Recordset& rows);

}  // namespace reports
