#pragma once
// Stock of goods per warehouse, read from the stock ledger (v_cjkc, v_cjIO):
// the check of bill lines before a save, the recount of the stored stock in
// JXC_CKCJB and the book stock of stocktaking lines.

#include <QString>

namespace db {
class Connection;
}
class clsMtl;

// What the stock check found for one goods item in one warehouse.
struct StockCheckResult {
    bool ok = true;
    double stock = 0;     // stock of every other bill
    double newStock = 0;  // after the lines tested
    QString message;      // the refusal text; empty when ok
};

// Tests `amount` (already signed: + into the warehouse, - out) of the goods of
// `line` in `ckName` against the stock of every bill but `billCode`. Sets the
// line's CurCkSumAmount, UpAmount, DownAmount and KCFlag. Refuses stock below
// zero unless allowZeroKC; goods kinds 1, 2 and 6 are never refused. A failed
// query refuses without a message (logged).
StockCheckResult CheckLineStock(db::Connection& conn, const QString& ckName, clsMtl& line, double amount,
                                const QString& billCode, int allowZeroKC);

// IsValidMtlEx: one line with its direction, the message shown on refusal.
bool IsValidMtlEx(db::Connection& conn, const QString& ckName, clsMtl& line, int direction, int allowZeroKC);

// Book stock of the goods in the warehouse from the ledger, leaving out the
// bill `exceptBill` when it is not empty; nullopt-like failure gives false.
bool LedgerStock(db::Connection& conn, const QString& ckName, const QString& code, const QString& exceptBill,
                 double& stock);

// Recounts the stored stock of the line's goods in the warehouse (blanks cut)
// from the ledger, adding the row when missing. Sets CurCkSumAmount. False
// when a statement failed (logged).
bool RecalcMtlStockInCK(db::Connection& conn, const QString& ckName, clsMtl& line);

// A stocktaking line: book stock into QMAmount, the count preset to it while
// 0, the difference into Amount, and the book stock written back as the stored
// stock (no row added). False when a statement failed.
bool UpdateCKKC(db::Connection& conn, const QString& ckName, clsMtl& line, const QString& billCode);
