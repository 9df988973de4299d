#pragma once
// The bill engine: head, line and money-line persistence of every bill type,
// the operation log, and the posting that follows a write, delete or void:
// stock per warehouse, moving-average cost, executed quantities and paid
// money of referenced bills, advance bills and party totals.
//
// Each routine runs on the engine's connection and reports failure through
// its result (logged with the source "mdlJXC"); it never starts a
// transaction. The callers (BillOps) wrap every whole operation in one.

#include "bills/BillLines.h"
#include "bills/PartyTotals.h"
#include "foundation/KeyLocks.h"
#include "goods/StockLedger.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Recordset;
}
class clsOrder;
class clsMtl;
class clsFee;

// Options the engine reads: account-set options, machine settings and the
// logged-in user. FromGlobals takes the program-wide values.
struct EngineOptions {
    int DBVer = 13;
    int GoodsPriceCalcType = 1;
    int AllowZeroKC = 0;
    int THAutoCalcDD = 1;
    int AutoLog = 1;
    int AutoCKTip = 1;
    int AutoCalcCMtlAmount = 0;
    int AutoBuildLLD = 0;
    int UserID = 0;
    QString UserName;
    QString Branch;
    QString ComputerName;
    QString ComputerIP;
    QString WinUserName;
    static EngineOptions FromGlobals();
};

// Head and line tables by bill type ("" where the type has none).
QString GetOrderDetailTable(int orderType);
// 1 for bill type 5, else 0.
int IsOrderType5(int orderType);
// Caption of the bill window's reference button and whether it is shown.
bool GetRelButtonCaption(int orderType, QString& caption, int purchaseQuoteMode = 0);
// Bill type of a hand-typed reference in the line grid.
int GetDefaultRelOrderType(int orderType);
// Line kind: 1 goods, 2 money, 4 voucher, 0 none.
int LineKindOf(int orderType);
// False for the stock bill kinds whose lines move no goods: consignment
// settlements (45) settle goods already issued and price adjustments (54)
// reprice them; the stock ledger views leave both out.
bool LinesMoveGoods(int orderType);

// One bill kind row of OrderList as the engine reads it.
struct OrderInfo {
    int ChildGridType = 0;
    QString Caption;
    int SoftID = 0;
    int InOutType = 0;
    int RelGridType = 0;
    QString PreCode;
    QString RptFileName;
    QString ParentPath;
    QString Format;
    bool found = false;
};
OrderInfo InitOrderInfo(db::Connection& sys, int id);

class BillEngine {
public:
    BillEngine(db::Connection& conn, EngineOptions options);

    db::Connection& conn() { return mConn; }
    const EngineOptions& options() const { return mOpt; }

    // Bill heads.
    // The stored head of the order's number and type; false when there is
    // none or the query failed (`failed` then set). `ownAgio` gets the text of
    // the row's own Agio column, which the head's member discount reads over.
    bool GetOrderInfo(clsOrder& order, int orderType, bool* failed = nullptr, QString* ownAgio = nullptr);
    // What settling a bill reads of its stored head, each column converted
    // as the head converts it.
    struct SettledHead {
        QString Code;
        int FlagE = 0;
        QString CustomerCode;
        QString Customer;
        QString Vender;
        QString BillDate;
        double TotalPrice = 0;
        double YSFMoney = 0;
        double YTMoney = 0;
        double WSFMoney() const { return TotalPrice - YSFMoney - YTMoney; }
    };
    // The stored heads of bills of one type, read row by row in one
    // statement a few hundred codes at a time, by code; a code with no bill
    // is missing. False (logged) when a query failed.
    bool GetSettledHeads(const QStringList& codes, int orderType, std::map<QString, SettledHead>& heads);
    // The party codes of the stored bills of `orderType` among `codes`
    // (code -> party code), read without the rest of their heads.
    bool GetOrdersParties(const QStringList& codes, int orderType, QHash<QString, QString>& parties);
    // With `stored`, the new head comes back from its insert into `stored`
    // as GetOrderInfo reads it (with its own Agio), without a read of its own.
    bool AddOrder(clsOrder& order, clsOrder* stored = nullptr) { return AddEditOrder(order, 2, stored); }
    bool EditOrder(clsOrder& order) { return AddEditOrder(order, 3); }
    bool AddEditOrder(clsOrder& order, int mode, clsOrder* stored = nullptr);
    // Whether the number is taken in the head table; nullopt-like: false and
    // *failed set when the query failed.
    bool IsExistOrder(const clsOrder& order, bool* failed = nullptr);
    bool DelOrder(clsOrder& order);
    bool CancelOrder(clsOrder& order);
    // Writes only the named flag columns of a stored head (audit, execute,
    // reference flag), with the log row "修改操作".
    bool SetHeadFlags(clsOrder& order, const QStringList& columns, const QVariantList& values);

    // Operation log (startup::AddLogInfoEx) as this engine's user; false
    // only when a failure ended the operation's transaction.
    bool AddLogInfoEx(const QString& billCode, const QString& operation, const QString& action, int force);
    bool AddLogInfo(const clsOrder& order, const QString& action);

    // Goods lines: writes the lines, recounts stock and cost per line, then
    // recomputes the referenced bills.
    bool SaveMtls(clsOrder& order, BillLines& lines, int ioType, const QString& ckName);
    // The assembled goods of an assembly bill: one line marked IsZZCX.
    bool SaveAssemblyLine(clsOrder& order, clsMtl& line);

    // Stock and cost. A whole operation on one bill posts its stock through
    // one posting, begun once the goods are locked and before the bill's
    // lines change (see StockPosting); without one every recount reads the
    // whole ledger of the goods.
    // A bill not numbered yet begins with an empty number and adopts the
    // number it takes (StockPosting::Adopt). Ending the posting also forgets
    // the party totals' notes.
    bool BeginPosting(const QString& billCode) { return mPosting.Begin(mConn, billCode); }
    void EndPosting()
    {
        mPosting.End();
        mTotals.Clear();
        mOfferedIds.clear();
    }
    // A new id of the table that the posting's operation read under the
    // table's allocation lock in a statement of its own (NewIdAfter); the
    // table's next new row takes it instead of looking one up.
    void OfferNewId(const QString& table, int id) { mOfferedIds.insert(table.toLower(), id); }
    // Under the operation's locks, in one or two statements: a new bill's number
    // (when it has none, by `info`'s prefix and format), the next ids of its
    // head and line tables (offered to their next rows), and whether rows of
    // `cleared` are stored under the number. `fresh` is then true when none
    // are, so none need clearing. False on failure (logged under `proc`).
    // With `own`, the new head's own received and returned money as
    // UpdateOwnMoney would set them is read in the same statements (`read`
    // false when it could not be), so that the head is written with it.
    // With `transaction`, on the server, the transaction's number is read
    // with them too (0 elsewhere). `more` columns are read in the same
    // statement as the ids.
    struct OwnMoney {
        bool read = false;
        double paid = 0;
        double returned = 0;
    };
    bool TakeNewKeys(clsOrder& order, const OrderInfo& info, const QStringList& cleared, bool& fresh,
                     const QString& proc, OwnMoney* own = nullptr, qint64* transaction = nullptr,
                     keylocks::Reads* more = nullptr);
    // On the server, after a commit told uncertain: whether the transaction
    // of that number (TakeNewKeys' `transaction`) was kept. Ask it under a
    // lock that transaction held, so that it has ended. Nothing when the
    // server could not be asked.
    std::optional<bool> TransactionKept(qint64 transaction);
    // The same as a column of a statement of the caller's: its text, which
    // takes the number twice, and whether the value it gives means kept.
    static QString TransactionStatusColumn();
    static bool MeansKept(const QVariant& status);
    StockPosting& posting() { return mPosting; }
    // Recounts the stored stock of the line's goods in the warehouse.
    bool RecountStock(const QString& billCode, const QString& ckName, clsMtl& line);
    // Recounts each warehouse and line of `targets`; `stocks` gets their new
    // stock in turn. With `rider`, `rode` tells whether its writes ran in the
    // statement that stored the stock (else the caller runs them).
    bool RecountStocks(const QString& billCode, const std::vector<std::pair<QString, clsMtl*>>& targets,
                       std::vector<double>& stocks, const StockPosting::Rider* rider = nullptr, bool* rode = nullptr);
    bool UpdateStockByMtl(clsOrder& order, clsMtl& line);
    bool CalcMtlCostPrice(clsOrder& order, clsMtl& line);
    // Warehouses the bill type moves for one line (the recount targets).
    QStringList StockWarehouses(const clsOrder& order) const;
    bool UpdateStockByLines(clsOrder& order, const BillLines& lines);

    // Referenced bills.
    bool UpdateRelOrderExec(const QString& relCode, int execType, int relType, const clsOrder* order);
    bool UpdateRelOrderFlag(const QString& relCode, int relType);
    bool UpdateRelOrderByMtl(const clsOrder& order, const clsMtl& line);
    // After a delete or void (and for references a modify dropped): the
    // same recomputation as a save, for each referenced bill of the lines.
    bool UpdateRelOrderInfo(const clsOrder& order, const BillLines& lines);
    bool UpdateRelOrderByFee(const QString& relCode, int payType, int relType, const QString& remark);
    // A bill a money bill settles, with the remark of its settling line.
    struct FeeRef {
        QString code;
        int relType = 0;
        QString remark;
    };
    // The paid amounts of the settled bills, recounted from the money lines
    // in one statement per head table (a few hundred bills at a time). With
    // `settleOf`, the money bill of that number whose own head is all the
    // party totals wait for, the first statement settles them too (server).
    bool UpdateRelOrdersByFee(const std::vector<FeeRef>& refs, int payType, const QString& settleOf = {});

    // Money lines.
    // `fresh`: no line is stored under the bill's number (TakeNewKeys found
    // none, or the caller cleared them), so nothing is cleared first.
    bool SaveFee(const QString& billCode, BillLines& lines, int orderType, const QString& table, bool fresh = false);
    bool AddFee(const QString& billCode, clsFee& fee, const QString& table);
    // Voucher lines: replaces the bill's lines by the rows of `lines.cells`,
    // each cell stored by its column's type (a key that names no column is
    // passed over).
    bool SaveCWDetail(const QString& billCode, const BillLines& lines, const QString& table);
    // Price-adjustment lines, written as they stand into the warehouse, after
    // the caller removed the stored ones; each goods item gets the line's new
    // sale price (PriceNew).
    bool SavePDCJB(clsOrder& order, BillLines& lines, const QString& ckName);
    // The advance bill of an audited order with a deposit, numbered
    // `advanceCode` (the next number of its type when empty); false when the
    // order type makes none. Any earlier advance bill of the order goes first.
    bool BuildAdvanceFee(const clsOrder& order, const QString& billDate, QString advanceCode, QString* madeCode,
                         db::Connection* sys);
    // Removes the advance bill generated from the order and recomputes the
    // order's paid money.
    bool RemoveAdvanceFee(const clsOrder& order);

    // The bill's own received and returned money, recomputed from the money
    // lines and returns that name it (never taken from the window's head).
    bool UpdateOwnMoney(const clsOrder& order);
    // The amount of a stored bill still open for payment, leaving out the
    // money lines of `exceptBill`; false when the bill is not stored or the
    // query failed (`failed` then set).
    bool OpenMoney(const QString& code, const QString& exceptBill, double& open, bool* failed = nullptr);

    // Party totals, counted from all the party's bills. After heads were
    // written through this engine in the operation, the parties they named
    // before and name now are recounted (PartyTotals); otherwise the order's
    // party.
    bool UpdateCrmInfoByOrder(const clsOrder& order);
    // The full recount of the order's party.
    bool RecountCrmInfo(const clsOrder& order);
    // A member's stored value, points, spending and stored-value-card
    // spending, recomputed when `table` ("mem_pay", "jxc_iock" or "hotel_sfb",
    // any case) changed; the grade follows the points.
    bool UpdateMemberTotals(const QString& table, int memberId, const QString& memberCode);
    // Every customer's, vendor's and member's totals from the bills that
    // remain (after a data clearing), in one transaction; false on failure.
    bool RecountAllTotals();

    // Look-ups.
    double GetSumByWhere(const QString& table, const QString& expr, const QString& where, const QVariantList& params,
                         bool* ok = nullptr);
    double GetSumByObjID(const QString& table, int objId, const QString& expr, const QString& cond,
                         const QVariantList& params, bool* ok = nullptr);

    // Reference guard: true when another bill references the bill; `text`
    // tells which. A query that fails is true as well, with `checkFailed` set
    // and `text` telling the failure.
    bool IsHasYY(const clsOrder& order, QString& text, int* byType = nullptr, QString* byCode = nullptr,
                 bool* checkFailed = nullptr);

    // Loads the stored lines of a bill (goods lines without the assembled
    // goods row, or money lines) in line order.
    bool LoadLines(const clsOrder& order, BillLines& lines, bool withAssembly = false);

    // Test hook: called with the line number after each goods line written.
    static inline std::function<void(int)> lineWritten;

private:
    void logErr(const QString& proc, const QString& context, const QString& text = {});
    // Deletes the bill's lines (unless billCode is null) and opens the empty
    // line table for appending.
    std::unique_ptr<db::Recordset> clearLines(const QString& proc, const QString& table, const QString& billCode);
    // Takes the next id of the line table and appends a row.
    bool newLineRow(const QString& proc, const QString& table, db::Recordset& rs, int& id);
    // The offered id of the table, once, or the next one looked up (GetNewID).
    std::optional<int> newId(const QString& table);
    bool storeRow(const QString& proc, db::Recordset& rs);
    // Appends the goods line as a row of the bill (not yet stored).
    bool newGoodsRow(const QString& proc, const QString& table, db::Recordset& rs, const clsOrder& order, clsMtl& line,
                     bool assembled);
    bool writeFee(const QString& proc, const QString& table, db::Recordset& rs, const QString& billCode, clsFee& fee,
                  bool withKind, int orderNo = 1);
    bool exec(const QString& proc, const QString& sql, const QVariantList& params = {});
    // The expressions of a head's own money over its number (UpdateOwnMoney):
    // `head` empty when its kind keeps none; `returned` empty when it keeps
    // no returned money; a stock bill's deposit adds to the paid money.
    struct OwnMoneyReads {
        QString head;
        bool stockBill = false;
        QString paid;
        QVariantList paidParams;
        QString returned;
        QVariantList returnedParams;
    };
    // The order's number is bound, or named by `codeSql` with `codeParams`.
    OwnMoneyReads ownMoneyReads(const clsOrder& order, const QString& codeSql = {},
                                const QVariantList& codeParams = {}) const;
    void readHead(db::Recordset& rs, clsOrder& order);
    // The head at the record set's row, as GetOrderInfo reads it.
    void readStoredHead(db::Recordset& rs, clsOrder& order, QString* ownAgio);
    // Codes bound in one IN list.
    static constexpr qsizetype kCodesPerStatement = 500;

    // The line ids of one run of lines written together (see newLineRow).
    struct IdRunState {
        QString table;
        int last = 0;
    };
    struct IdRun {
        BillEngine& engine;
        IdRun(BillEngine& e, const QString& table) : engine(e) { engine.mIdRun = {table, 0}; }
        ~IdRun() { engine.mIdRun = {}; }
    };

    db::Connection& mConn;
    EngineOptions mOpt;
    IdRunState mIdRun;
    QHash<QString, int> mOfferedIds;  // lower-case table -> id
    StockPosting mPosting;
    PartyTotals mTotals;
};

// The posting of an operation ends with it, however it ends.
struct PostingEnd {
    BillEngine& engine;
    ~PostingEnd() { engine.EndPosting(); }
};
