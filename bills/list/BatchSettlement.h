#pragma once
// Batch settlement of the receivables and payables lists: the amounts a
// person entered against sales issues (or purchase receipts) become one
// receipt (or payment) bill per party, with one money line per settled bill.
// The bills are read afresh from the database, grouped by party code, and the
// whole settlement is written in one transaction: either every bill is made
// and posted, or nothing is.

#include "bills/BillEngine.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

namespace bills {

struct SettleRow {
    QString code;     // the settled bill's number
    double amount = 0;  // received or paid this time; rows of 0 or below are not settled
    // The bill's party code as the list shows it, when it shows one. Its
    // lock is taken with the bill's; the bill as read under the locks has
    // the last word. Without it the party is read before the locks.
    std::optional<QString> party = std::nullopt;
};

// A settlement told uncertain (its commit's answer lost, on the server):
// the bills it wrote and its transaction. The next settlement asks the
// server whether that one was kept before it writes anything.
struct UncertainSettlement {
    QStringList codes;
    qint64 transaction = 0;
};

struct SettleResult {
    bool done = false;       // the settlement was committed
    // The uncertain settlement before was kept: its bills are `madeCodes`,
    // and nothing was written now.
    bool storedBefore = false;
    bool nothing = false;    // no row had an amount above 0
    // Numbers of the bills made, in order; after a failure, those written
    // by a settlement that may have been kept (its commit's answer lost).
    QStringList madeCodes;
    double total = 0;        // sum of the amounts settled
    QString message;         // why it failed, for the person
};

class BatchSettlement {
public:
    // `sys` is the system database with the bill kinds.
    BatchSettlement(db::Connection& conn, db::Connection& sys, EngineOptions options);

    // Receivables settle sales issues (41) with receipts (81), payables
    // purchase receipts (31) with payments (71).
    static int SettledType(bool receivables) { return receivables ? 41 : 31; }
    static int MadeType(bool receivables) { return receivables ? 81 : 71; }
    // The word of the messages: "收款" or "付款".
    static QString Word(bool receivables);

    // The total of the rows that would be settled.
    static double Total(const std::vector<SettleRow>& rows);

    // `now` is the bill date of the new bills ("yyyy-MM-dd HH:mm:ss"; now when empty).
    // With `uncertain`, a settlement told uncertain before (kept by the
    // caller) is looked at first, under the settlement's locks: when it was
    // kept, the outcome is done and `storedBefore` with its bills, and
    // nothing is written; else this one runs. It is cleared once known, and
    // set when this settlement is told uncertain.
    SettleResult Run(bool receivables, const std::vector<SettleRow>& rows, const QString& now = {},
                     UncertainSettlement* uncertain = nullptr);

    // Test hook: called after each bill made, with its index; false makes the settlement fail there.
    static inline std::function<bool(int)> afterBill;

private:
    db::Connection& mConn;
    db::Connection& mSys;
    BillEngine mEngine;
};

}  // namespace bills
