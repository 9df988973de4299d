#pragma once
// The operations on a whole bill as the bill window runs them: save (new or
// stored), modify, delete, void, audit, execute and the reference flag. Each
// runs its checks and guards (showing the window's messages), then does all
// its writes in one transaction: a failure rolls everything back, is logged
// and reported. The window and the posting tool call these, never the
// engine's routines one by one.

#include "bills/BillEngine.h"
#include "foundation/KeyLocks.h"
#include "platform/msgbox/MsgBox.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Transaction;
}
class clsOrder;
class clsMtl;

// Whether a failure on `conn` is the account set restored under it, which
// the main window tells once (no caller tells it again).
bool RestoreToldByMainWindow(const db::Connection& conn);

// One thing an operation tells besides plain success.
struct BillEvent {
    QString kind;    // "refused", "warning", "info", "failed"
    QString reason;  // audited, zero_total, no_lines, zero_amount, negative_stock, not_stored,
                     // referenced, executed, already_audited, void_locked, advance_bill, warehouse, error,
                     // uncertain, replaced (the account set was restored: told by the main window),
                     // changed_since (a save again finds its bill changed, replaced or deleted since)
    QString by;      // referenced: "<type> <number>" of the first referencing bill
    QString bill;    // advance_bill: the advance bill's number
    QString goods;
    QString warehouse;
    double stock = 0;
    double newStock = 0;
    QString message;
};

// What a new bill's save told uncertain took, which saving it again passes:
// its head id and, on the server, the transactions that may have written it
// (the first save's, and a save again's that was told uncertain as well).
// The number and id alone could be another save's of that user: the bill
// stored under the number is this one's only when its rows are as one of
// these transactions wrote them.
struct UncertainSave {
    int id = 0;
    QList<qint64> transactions;
};

struct OpOutcome {
    bool done = false;  // the operation's writes were committed
    std::vector<BillEvent> events;
    // Messages for the user, shown once the transaction has ended.
    std::vector<std::pair<QString, msgbox::Icon>> messages;
    // Goods whose new stock leaves a warehouse's upper or lower limit (the
    // line check of a save); the window colours their lines.
    QStringList limitGoods;
    // A new bill's save told uncertain: what saving it again passes.
    UncertainSave uncertain;
    // A new bill saved: its head as stored, as Load reads it, when the save
    // wrote nothing to the head after its insert; null otherwise (read it).
    std::shared_ptr<clsOrder> head;
};

class BillOps {
public:
    // `sys` (may be null) is the system database with the bill kinds.
    BillOps(db::Connection& conn, EngineOptions options, db::Connection* sys = nullptr);

    BillEngine& engine() { return mEngine; }

    // Follows the uncertain-save message: the number that save took.
    static QString UncertainBillText(const QString& code);
    // Follows the saved message of a new bill stored under another number than the one shown.
    static QString NumberTakenText(const QString& shown, const QString& stored);
    // A save again after an uncertain one finds that save's bill stored and
    // then changed or replaced (`deleted` false) or deleted since.
    static QString ChangedSinceText(const QString& code, bool deleted);

    // The Save command: the checks, then a new bill is added, a stored one
    // modified. `assembly` is the assembled goods of a bill of type 58.
    // A new bill whose save was told uncertain keeps the number it took (the
    // message names the number); saved again with `retry` the outcome's
    // `uncertain`, it is changed when the bill under the number is as that
    // save stored it, added under the number when that save was not kept
    // and none is stored, and numbered anew when another bill holds the
    // number. When that save was kept and its bill was changed, replaced or
    // deleted since, the save again changes nothing and says so.
    // `shownCode`: the number the window shows for a new bill; saved under
    // another (another workstation took it meanwhile), the message names
    // the number stored.
    OpOutcome Save(clsOrder& order, BillLines& lines, clsMtl* assembly = nullptr, const UncertainSave& retry = {},
                   const QString& shownCode = {});
    // A write of the caller's (the bill window's anti-counterfeit codes) that
    // a save or modify runs in its transaction after the head and lines; its
    // failure fails the whole save. `tables` are the tables it writes rows of
    // the bill's number to: a new bill looks whether any row is stored under
    // its number there with its other look-ups, and `fresh` tells the write
    // that none is (nothing to clear first).
    using ExtraWrite = std::function<bool(const clsOrder& order, bool fresh)>;
    void SetExtraWrite(ExtraWrite write, QStringList tables = {})
    {
        mExtraWrite = std::move(write);
        mExtraTables = std::move(tables);
    }
    // The Edit command on a stored bill: its guards, no save checks.
    OpOutcome Modify(clsOrder& order, BillLines& lines, clsMtl* assembly = nullptr);
    OpOutcome Delete(clsOrder& order);
    OpOutcome Void(clsOrder& order);
    // flag 1 audits, 0 takes the audit back. An audited order with a deposit
    // gets its advance bill, numbered advanceCode (next number when empty).
    OpOutcome Audit(clsOrder& order, int flag, const QString& advanceCode = {}, const QString& date = {});
    OpOutcome Exec(clsOrder& order, int flag);
    OpOutcome ExecF(clsOrder& order, int flag);

    // Generates the follow-up bill of `source` of the requested type from
    // `lines` (the source's lines), replacing the bill generated from it
    // before. The new number is in the "info" event "follow_up".
    OpOutcome BuildRelOrder(clsOrder& source, int requestedType, BillLines& lines, const QString& date = {});

    // The head of the follow-up bill of `source` of the requested type, not
    // stored; `lineWarehouse` takes the warehouse its lines move in.
    std::unique_ptr<clsOrder> FollowUpHead(const clsOrder& source, int requestedType, QString* lineWarehouse = nullptr) const;

    // Loads a stored head by type and number; false when there is none.
    // `ownAgio`: the discount is the head row's own (Agio), not the member
    // discount the head's reading puts over it.
    bool Load(clsOrder& order, int orderType, const QString& code, bool ownAgio = false);

    // The lock keys of an operation on the bill: the bill itself, its party,
    // the goods of its lines and the bills they reference. An operation that
    // replaces or removes a stored bill takes the keys of the stored bill as
    // well, all in one set (see keylocks::Take).
    static QStringList LockSet(const clsOrder& order, const BillLines& lines, const clsMtl* assembly = nullptr);

private:
    // Shows the outcome's messages.
    static OpOutcome shown(OpOutcome out);
    OpOutcome buildRelOrderImpl(clsOrder& source, int requestedType, BillLines& lines, const QString& date);
    // After a save: the statistics of tables grown past their bound taken anew.
    void keepStatistics(const OpOutcome& out);
    // After a saved receipt (31, 53) naming a receiving department, with the
    // option on: the requisition issue of its stored lines.
    void autoRequisition(clsOrder& order, OpOutcome& out);
    // Deletes a stored bill (its stored lines `lines`) with its posting,
    // without the window's guards.
    bool removeBill(clsOrder& order, const BillLines& lines);
    // A flag column of the head set or cleared: the execute and reference commands.
    struct FlagCommand {
        QString column;
        QString proc;
        QString again;   // refusal when the flag is set already
        QString done;    // message after setting
        QString undone;  // message after clearing
        bool voidLocked;  // refused on void bills
    };
    OpOutcome flagImpl(clsOrder& order, int flag, const FlagCommand& cmd);
    OpOutcome execfImpl(clsOrder& order, int flag);
    OpOutcome execImpl(clsOrder& order, int flag);
    OpOutcome auditImpl(clsOrder& order, int flag, const QString& advanceCode, const QString& date);
    // Delete (voiding false) or void of a stored bill, with their guards.
    OpOutcome takeBackImpl(clsOrder& order, bool voiding);
    OpOutcome modifyImpl(clsOrder& order, BillLines& lines, clsMtl* assembly);
    OpOutcome saveImpl(clsOrder& order, BillLines& lines, clsMtl* assembly, const UncertainSave& retry);
    // The part of a save that runs together on the driver thread: the locks,
    // the stored bill, the checks, a new bill's number and ids, its head,
    // lines and posting. What comes next: told already (refused or
    // failed), numbered anew, the stored bill modified, or the window's
    // write and the commit.
    enum class SaveNext { Told, Again, Modify, Write };
    // What it reads for the rest of the save.
    struct SaveRead {
        clsOrder& current;
        BillLines& old;
        bool& fresh;
        BillEngine::OwnMoney& own;
        qint64& transaction;
        clsOrder& head;
    };
    SaveNext saveTogether(clsOrder& order, BillLines& lines, clsMtl* assembly, const UncertainSave& retry, SaveRead read,
                          OpOutcome& out);
    // What a save again after an uncertain one finds under its number
    // (`current`, when `stored`): the bill as that save (or a save again)
    // wrote it; that save not kept; or its bill changed, replaced or deleted
    // since. Reads this transaction's number into `transaction` on the
    // server. Nothing when the server could not be asked.
    enum class RetryFinding { Own, NotKept, Changed, Deleted };
    std::optional<RetryFinding> retryFinds(const UncertainSave& retry, const clsOrder& current, bool stored,
                                           qint64& transaction);
    // Reads the stored bills an operation works on (into the caller's
    // variables) and gives their lock keys; nothing when a query failed.
    using StoredKeys = std::function<std::optional<QStringList>()>;
    // Takes `keys` and the keys `stored` gives in one sorted set, before the
    // operation writes anything. With `stored`, it reads again under the
    // locks; when the stored bills changed meanwhile so that they need more
    // keys, the locks are given back and taken anew with them. The `after`
    // locks (number series, id allocations) follow the keys in the same
    // statement.
    // `reads` are read in the first statement that takes locks.
    bool lockAll(const QStringList& keys, const StoredKeys& stored = {}, const QStringList& after = {},
                 keylocks::Reads* reads = nullptr);
    // Recounts each warehouse and goods the lines moved in.
    bool recountLines(const clsOrder& order, const BillLines& lines);
    // The stored head of the order's type and number into `order`, and its
    // lines into `lines` when given, read under their locks; refuses with
    // `message` when there is none, fails (`proc`, `failure`) when a query or
    // lock failed.
    bool lockStored(clsOrder& order, BillLines* lines, OpOutcome& out, const QString& message, const QString& proc,
                    const QString& failure);
    // Deletes (or voids) a stored bill of the stored lines `lines` and takes
    // back all it posted.
    bool unpost(clsOrder& order, const BillLines& lines, bool voiding);
    // Whether a new bill's save writes its head again after inserting it.
    bool writesHeadAgain(const clsOrder& order, const BillLines& lines, bool ownMoneyRead) const;
    // The line check of stock bills; false when the save stops.
    bool checkLines(clsOrder& order, BillLines& lines, OpOutcome& out);
    // Deletes and rewrites the lines and posts them; `old` are the lines the
    // bill had before; `fresh`: no line is stored under the number.
    bool saveProp(clsOrder& order, BillLines& lines, clsMtl* assembly, const BillLines& old, bool fresh = false);
    // A new bill's number when it has none, and its head's and lines' ids,
    // read under the save's locks in the numbering's statements (or in one
    // of their own); `fresh` when no line or extra row is stored under the
    // number; `own` the new head's own money when read with them. False
    // when a look-up failed.
    // With `transaction`, the server's number of the transaction, read with them.
    // `more` columns are read with the ids.
    bool takeNewKeys(clsOrder& order, bool& fresh, BillEngine::OwnMoney* own = nullptr, qint64* transaction = nullptr,
                     keylocks::Reads* more = nullptr);
    // A requirement (bill type 7) after its lines: DDState "已分" when every
    // line is allotted, else empty.
    bool markAllotted(clsOrder& order);
    bool referenced(const clsOrder& order, QString& text, OpOutcome& out, const QString& message);
    bool modifyGuards(clsOrder& order, OpOutcome& out);
    bool runModify(clsOrder& order, const clsOrder& current, const BillLines& old, BillLines& lines, clsMtl* assembly);
    // A stored bill (`current` with the lines `old` as stored, both read
    // under the locks) modified within `tx`: guards, the save's checks when
    // `check` (the Edit command), writes, commit.
    void modifyStored(clsOrder& order, const clsOrder& current, const BillLines& old, BillLines& lines,
                      clsMtl* assembly, db::Transaction& tx, OpOutcome& out, bool check);
    // Reads a stored head of the type (and its lines when `lines` is given)
    // for lockAll and gives its keys; nothing when a query failed, `found`
    // false when there is no such bill. With `anyType` the number stored
    // with another type counts as found, and fails its reading.
    std::optional<QStringList> storedKeys(clsOrder& stored, BillLines* lines, int orderType, const QString& code,
                                          bool& found, bool anyType = false);
    // The guards of a delete or void, the stock test last.
    bool takeBackGuards(clsOrder& order, bool voiding, OpOutcome& out);
    // A stock check's result as a refusal or warning; false when the
    // operation stops.
    bool stockTip(OpOutcome& out, const StockCheckResult& r, const QString& ck, const QString& code);
    // Refuses a delete or void whose lines' removal would take a warehouse's
    // stock of a goods below zero.
    bool checkRemoval(const clsOrder& order, OpOutcome& out);
    // Refuses a generated head that lacks a field its kind's layout
    // requires: the "required" refusal names it, without a message.
    bool checkRequired(const clsOrder& head, OpOutcome& out);
    // Refuses a stock bill without the warehouses its lines move in, and a
    // head warehouse that does not exist or that the user's warehouse right
    // leaves out.
    bool checkWarehouses(const clsOrder& order, OpOutcome& out);
    // Its parts: the warehouses the lines move in named, and the right to
    // the head's warehouses (each once), read here or given as read by
    // warehouseRightReads.
    bool checkMovedWarehouses(const clsOrder& order, OpOutcome& out);
    bool checkWarehouseRights(const clsOrder& order, OpOutcome& out, const QVariantList* read = nullptr);
    static QStringList headWarehouses(const clsOrder& order);
    keylocks::Reads warehouseRightReads(const clsOrder& order) const;
    // Refuses lines that refer to, or settle, a bill of warehouses the
    // user's warehouse right leaves out.
    bool checkReferences(const BillLines& lines, OpOutcome& out);
    // Refuses money lines that settle more than a bill has open.
    bool checkSettlement(const clsOrder& order, const BillLines& lines, OpOutcome& out);
    void refuse(OpOutcome& out, const QString& reason, const QString& message, msgbox::Icon icon = msgbox::Icon::Exclamation);
    void failed(OpOutcome& out, const QString& proc, QString message);

    db::Connection& mConn;
    db::Connection* mSys;
    BillEngine mEngine;
    ExtraWrite mExtraWrite;
    QStringList mExtraTables;
};
