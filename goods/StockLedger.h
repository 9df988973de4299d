#pragma once
// Stock of goods per warehouse, read from the stock views (v_cjIO, every line
// that moves goods, and v_cjkc, its lines that move stock):
// the check of bill lines before a save, the recount of the stored stock in
// JXC_CKCJB and the book stock of stocktaking lines.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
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
// query refuses without a message (logged). With the bill's posting the
// stock of the other bills comes from it.
class StockPosting;
StockCheckResult CheckLineStock(db::Connection& conn, const QString& ckName, clsMtl& line, double amount,
                                const QString& billCode, int allowZeroKC, StockPosting* posting = nullptr);

// IsValidMtlEx: one line with its direction, the message shown on refusal.
bool IsValidMtlEx(db::Connection& conn, const QString& ckName, clsMtl& line, int direction, int allowZeroKC);

// Book stock of the goods in the warehouse from the ledger, leaving out the
// bill `exceptBill` when it is not empty and the bills dated after `upTo`
// when it is not empty (a day alone counts whole); false when the query failed.
bool LedgerStock(db::Connection& conn, const QString& ckName, const QString& code, const QString& exceptBill,
                 double& stock, const QString& upTo = {});

// Stock of the goods over all warehouses from every line but the bill's line
// `lineId` (ids are unique within a line table only): the weight of a moving
// average. False when the query failed.
bool LedgerStockBesideLine(db::Connection& conn, const QString& code, const QString& billCode, int lineId,
                           double& stock);

// Recounts the stored stock of the line's goods in the warehouse (blanks cut)
// from the ledger, adding the row when missing. Sets CurCkSumAmount. False
// when a statement failed (logged).
bool RecalcMtlStockInCK(db::Connection& conn, const QString& ckName, clsMtl& line);

// The stock postings of one bill in one operation. What the bill moved
// before the operation is taken first; the stock of every other bill in a
// warehouse is then the stored stock less that, and a recount adds what the
// bill's lines move now. A save therefore reads the bill's own lines, never
// the goods' whole history; a warehouse without a stored row is counted from
// the ledger. Begin it after the goods are locked and before the bill's lines
// change; every write of the stored stock of those goods must go through it
// until the operation ends.
// What a bill's valid lines move, per warehouse and goods (CKName, CLCode
// and the sum S); nullptr when the query failed.
std::unique_ptr<db::Recordset> OpenBillMoves(db::Connection& conn, const QString& billCode);

class StockPosting {
public:
    // False when the query failed (logged). A bill not numbered yet (empty
    // `billCode`) has moved nothing: its posting reads no line.
    bool Begin(db::Connection& conn, const QString& billCode);
    // The number a new bill takes inside its save, before its lines are
    // written; false when the posting has a number already.
    bool Adopt(const QString& billCode);
    void End();
    bool Active(const QString& billCode) const { return mConn && mBill == billCode; }

    // Stock of every bill but this one, in one warehouse or in all.
    bool OtherStock(const QString& ckName, const QString& code, double& stock);
    bool OtherStockAll(const QString& code, double& stock);
    // Stock of every line of the goods but `lineId`, over all warehouses: the
    // weight of a moving average.
    bool StockBesideLine(const QString& code, int lineId, double& stock);
    // Reads the stored stock of the goods not read yet, in one query.
    bool Preload(const QStringList& codes);
    // The same read as one column (with its values) for a statement of the
    // caller's, on the server; empty when every goods is read or on a file.
    // Run after the goods' locks are taken, PreloadFrom takes its value as
    // Preload would have read it.
    std::pair<QString, QVariantList> PreloadColumn(const QStringList& codes) const;
    bool PreloadFrom(const QStringList& codes, const QVariant& column);
    // The stock limits of the goods in the warehouse (0 without a stored row).
    bool Limits(const QString& ckName, const QString& code, double& up, double& down);
    // Recounts the stored stock of the line's goods in the warehouse, as
    // RecalcMtlStockInCK does.
    bool Recount(const QString& ckName, clsMtl& line);
    // Writes of other tables that ride in the statement storing the new
    // stock on the server, one round trip less: common table expressions
    // ("name As (...)" joined by commas) with their values in order.
    struct Rider {
        QString ctes;
        QVariantList params;
    };
    // Recounts several warehouses and lines at once, reading the bill's
    // lines once; `stocks` gets each target's new stock. With `rider`,
    // `rode` tells whether its writes ran in the same statement (else the
    // caller runs them).
    bool RecountMany(const std::vector<std::pair<QString, clsMtl*>>& targets, std::vector<double>& stocks,
                     const Rider* rider = nullptr, bool* rode = nullptr);

    // Test hook: every recount and look-up is compared with the full count
    // from the ledger; each difference is counted here.
    static inline bool verify = false;
    static inline int mismatches = 0;

private:
    // One stored stock row read.
    struct StoredStock {
        QString code;
        QString ck;
        double amount = 0;
        double up = 0;
        double down = 0;
    };
    // The goods not read yet, each once.
    QStringList unread(const QStringList& codes) const;
    // Keeps the rows read of the goods `missing`.
    bool keep(const QStringList& missing, const std::vector<StoredStock>& rows);
    bool loadGoods(const QString& code);
    // The stock of the goods in the warehouse after the operation.
    bool count(const QHash<QString, double>& now, const QString& ckName, clsMtl& line, double& s);
    bool storeMany(const std::vector<std::pair<QString, clsMtl*>>& targets, const std::vector<double>& stocks);
    // RecountMany on the server when every target has a stored row: what
    // the bill moves now is read by the update that stores the new stock.
    bool storeWithMoves(const std::vector<std::pair<QString, clsMtl*>>& targets, std::vector<double>& stocks,
                        const Rider* rider);
    // What the bill's valid lines move now, per warehouse and goods.
    bool billMoves(QHash<QString, double>& moves);

    db::Connection* mConn = nullptr;
    QString mBill;
    QHash<QString, double> mBefore;                  // warehouse + goods -> moved before
    QHash<QString, QHash<QString, double>> mOthers;  // goods -> warehouse -> other bills' stock
    QHash<QString, std::pair<double, double>> mLimits;  // warehouse + goods -> upper and lower limit
    QSet<QString> mStoredRows;                          // warehouse + goods with a stored row
};

// Writes the stored stock of the goods in the warehouse (blanks cut), adding
// the row when missing unless `addRow` is false. False when a statement
// failed (logged).
bool StoreStock(db::Connection& conn, const QString& ckName, const QString& code, double amount, bool addRow = true);

// Rewrites the stored stock of one goods in one warehouse from its whole
// ledger, in a transaction that holds the goods' posting lock on a server
// (a bill posting the goods meanwhile waits). A missing row is added only
// with `addMissing` and when the ledger holds stock there. False when a
// statement failed (logged).
bool HealStoredStock(db::Connection& conn, const QString& ckName, const QString& code, bool addMissing = false);

// A stocktaking line: book stock (without the bill `billCode`, up to the
// date `upTo`) into QMAmount, the count preset to it while 0, the difference
// into Amount; with a grid, the row's "QMAmount", "PDAmount" and "Amount"
// cells show them. The stored stock is healed from the whole ledger. False
// when a statement failed (logged).
bool UpdateCKKC(db::Connection& conn, grid::Grid* grid, const QString& ckName, clsMtl& line, int row,
                const QString& billCode, const QString& upTo = {});
// UpdateCKKC for the goods line of every data row of the grid; a row that
// fails does not stop the others. False when any row failed.
bool UpdateCKKCAll(db::Connection& conn, grid::Grid& grid, const QString& ckName, const QString& billCode,
                   const QString& upTo = {});
