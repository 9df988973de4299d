/*
 * Carries out the commands on a bill (save, modify, delete, void, audit, execute, build a
 * follow-up) as database transactions over the bill engine. A public command holds a PostingEnd,
 * runs an Impl method that opens the transaction, locks, checks, writes and commits, and shows the
 * collected messages once that transaction is over. Refusals and failures travel in an OpOutcome
 * as messages and events. Order matters: the stored bill is read again under its locks,
 * BeginPosting precedes the line checks and writes, and stocks of old lines are recounted after
 * the rows have changed.
 */
#include "bills/BillOps.h"

#include "bills/BillLines.h"
#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "goods/StockLedger.h"
#include "goods/clsMtl.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/WarehouseScope.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"

#include <algorithm>
#include <cmath>
#include <QDateTime>
#include <QLatin1String>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace {

const QString kOpsSource = QStringLiteral("dlgOrder");
const QString kNotChosen =
    QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！");

// Types 11 to 59 whose lines move goods, without 56 and 58. For the other types checkLines returns
// at once, so their blank rows stay and no stock is weighed.
bool isStockChecked(int t)
{
    return t > 10 && t < 60 && t != 56 && t != 58 && LinesMoveGoods(t);
}

QStringList goodsCodes(const BillLines& lines, const clsMtl* assembly = nullptr)
{
    QStringList codes;
    for (const auto& m : lines.goods)
        codes << m->Code;
    if (assembly)
        codes << assembly->Code;
    return codes;
}

// Debit and credit of a voucher's lines agree to the cent.
bool isBalanced(const BillLines& lines)
{
    double debit = 0, credit = 0;
    for (const auto& row : lines.cells) {
        for (const auto& [key, text] : row) {
            if (key.compare(QStringLiteral("DebitMoney"), Qt::CaseInsensitive) == 0)
                debit += LeadingNumber(text);
            else if (key.compare(QStringLiteral("CreditMoney"), Qt::CaseInsensitive) == 0)
                credit += LeadingNumber(text);
        }
    }
    // Rounding to whole cents hides binary remainders: debits of 0.1 and 0.2 add up to slightly
    // more than 0.3, yet both sides round to 30 and the voucher balances.
    return std::llround(debit * 100) == std::llround(credit * 100);
}

// Warehouse the lines of a stock bill move in, by its direction.
QString warehouseByDirection(const clsOrder& o)
{
    return o.InOutType == 1 ? o.InCK : o.OutCK;
}

}  // namespace

// The second connection may be null. Captions and number formats then come from an empty
// OrderInfo, and checkRequired lets a head pass.
BillOps::BillOps(db::Connection& conn, EngineOptions options, db::Connection* sys)
    : mConn(conn), mSys(sys), mEngine(conn, std::move(options))
{
}

QString BillOps::UncertainBillText(const QString& code)
{
    return QStringLiteral("\n本次保存的单据编号：") + code;
}

QString BillOps::NumberTakenText(const QString& shown, const QString& stored)
{
    return QStringLiteral("\n单据编号") + shown + QStringLiteral("已经被其他单据使用，本单据保存的单据编号：") + stored;
}

QString BillOps::ChangedSinceText(const QString& code, bool deleted)
{
    return QStringLiteral("单据【") + code + QStringLiteral("】上次已经保存，之后又被")
         + (deleted ? QStringLiteral("删除") : QStringLiteral("修改或替换"))
         + QStringLiteral("了，这次没有保存，请查看后再操作！");
}

// Records a refusal on business grounds. The new event is the last one, so callers complete it
// through out.events.back() right afterwards, for example with the goods or the warehouse. An
// empty message adds the event without a message for the user, and out.done is left as it was.
void BillOps::refuse(OpOutcome& out, const QString& reason, const QString& message, msgbox::Icon icon)
{
    if (!message.isEmpty())
        out.messages.emplace_back(message, icon);
    BillEvent e;
    e.kind = QStringLiteral("refused");
    e.reason = reason;
    e.message = message;
    out.events.push_back(e);
}

// Tells failed() to add no message of its own: the connection was replaced while a main window
// exists to speak about it.
bool RestoreToldByMainWindow(const db::Connection& conn)
{
    return conn.WasReplaced() && shell::MainWindow();
}

// Records a technical failure: logs the connection's last error, then adds a message and an event
// and clears out.done. It must run before another statement on the connection, because the error
// text and the uncertain state are taken from the connection's last error.
void BillOps::failed(OpOutcome& out, const QString& proc, QString message)
{
    WriteErrLog(kOpsSource, proc, QStringLiteral("cOrder"), mConn.LastErrorText());
    if (RestoreToldByMainWindow(mConn)) {
        BillEvent e;
        e.kind = QStringLiteral("failed");
        e.reason = QStringLiteral("replaced");
        out.events.push_back(e);
        out.done = false;
        return;
    }
    // A lost or uncertain change, a restored account set or a file that
    // another program keeps busy is named.
    message = mConn.FailureMessage(message);
    out.messages.emplace_back(message, msgbox::Icon::Exclamation);
    BillEvent e;
    e.kind = QStringLiteral("failed");
    // The reason "uncertain" marks a commit whose result is unknown. saveImpl looks for it after a
    // modify to decide whether the data for a later retry is handed back.
    e.reason = mConn.LastErrorWasUncertain() ? QStringLiteral("uncertain") : QStringLiteral("error");
    e.message = message;
    out.events.push_back(e);
    out.done = false;
}

// With ownAgio the engine also hands back a rate as text. It replaces order.Agio only when
// StrictNumber accepts the text; otherwise the order keeps what GetOrderInfo gave it.
bool BillOps::Load(clsOrder& order, int orderType, const QString& code, bool ownAgio)
{
    order.Code = code;
    QString agio;
    if (!mEngine.GetOrderInfo(order, orderType, nullptr, ownAgio ? &agio : nullptr))
        return false;
    if (const auto v = ownAgio ? StrictNumber(agio) : std::nullopt)
        order.Agio = *v;
    return true;
}

// Builds the lock keys of one bill from its head and lines. A bill B1 of party P with a line of
// goods G that references B0 gives the keys of B1, P, G and B0. A key may occur more than once,
// and a bill without a number has no key of its own yet.
QStringList BillOps::LockSet(const clsOrder& order, const BillLines& lines, const clsMtl* assembly)
{
    // Stock and cost of one goods item, the totals of one party and a bill's
    // own rows (its executed quantities and paid money) are written by one
    // operation at a time.
    QStringList keys;
    if (!order.Code.isEmpty())
        keys << keylocks::Bill(order.Code);
    keys << keylocks::Party(order.CustomerCode);
    for (const auto& m : lines.goods) {
        keys << keylocks::Goods(m->Code);
        if (!m->RelBillCode.isEmpty())
            keys << keylocks::Bill(m->RelBillCode);
    }
    if (assembly)
        keys << keylocks::Goods(assembly->Code);
    for (const auto& f : lines.fees)
        if (!f->RelBillCode.isEmpty())
            keys << keylocks::Bill(f->RelBillCode);
    return keys;
}

// Locks the given keys together with those of what is stored. The stored keys can be known only by
// reading, and another user may change the bill between that read and the lock. So it reads,
// locks, reads again, and is finished only when the second read names no key that is not held.
bool BillOps::lockAll(const QStringList& keys, const StoredKeys& stored, const QStringList& after, keylocks::Reads* reads)
{
    // Stands in for the caller's reads when there are none, and on the later attempts, so that the
    // caller's reads go along with the first attempt only.
    keylocks::Reads none;
    keylocks::Reads& firstReads = reads ? *reads : none;
    std::optional<QStringList> read = stored ? stored() : QStringList();
    if (!read)
        return false;
    QStringList taken = keys + *read;
    // A file database's transaction holds the whole file: what was read stays.
    if (!stored || !mConn.isServer())
        return keylocks::Take(mConn, taken, after, firstReads);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Locks taken inside a savepoint go when it is rolled back.
        db::Transaction attemptTx(mConn);
        if (!attemptTx.IsActive() || !keylocks::Take(mConn, taken, after, attempt == 0 ? firstReads : none))
            return false;
        read = stored();
        if (!read)
            return false;
        bool covered = true;
        for (const QString& k : std::as_const(*read)) {
            // Suppose the bill was read with goods G1 and meanwhile got G2. G2 joins the list,
            // this attempt is given up, and the next one locks both and reads again.
            if (!taken.contains(k)) {
                taken << k;
                covered = false;
            }
        }
        if (covered)
            return attemptTx.Commit();
        // The held locks are given back before the longer list is taken, so that one call again
        // takes all keys. Adding late keys on top of held ones could deadlock with an operation
        // that holds them and waits for ours.
        attemptTx.Rollback();
    }
    WriteErrLog(kOpsSource, QStringLiteral("LockAll"), {}, QStringLiteral("the stored bill kept changing"));
    return false;
}

// Reads the stored bill and turns it into lock keys. No value means that a query failed; an empty
// list means that there is no number or no stored bill, with `found` false. With anyType a number
// used by another type counts as found too.
std::optional<QStringList> BillOps::storedKeys(clsOrder& stored, BillLines* lines, int orderType, const QString& code,
                                               bool& found, bool anyType)
{
    // lockAll may call this several times, so the results of an earlier read are wiped first;
    // otherwise lines of a bill that has since gone would remain.
    stored = clsOrder();
    if (lines)
        *lines = BillLines();
    found = false;
    if (code.isEmpty())
        return QStringList();
    bool failedQuery = false;
    stored.SetOrderType(orderType);
    stored.Code = code;
    if (anyType) {
        // A number stored with another type is no new bill either.
        found = mEngine.IsExistOrder(stored, &failedQuery);
        if (failedQuery || (found && !mEngine.GetOrderInfo(stored, orderType)))
            return std::nullopt;
    } else {
        found = mEngine.GetOrderInfo(stored, orderType, &failedQuery);
        if (failedQuery)
            return std::nullopt;
    }
    if (!found)
        return QStringList();
    // Without a place for lines only the head's keys are returned: the bill and its party, and no
    // goods.
    if (!lines)
        return LockSet(stored, BillLines{});
    if (!mEngine.LoadLines(stored, *lines, true))
        return std::nullopt;
    return LockSet(stored, *lines);
}

// Turns a stock check into an outcome and tells the caller whether to go on. A result that is not
// ok and has no message is a failed query and stops the operation; one with a message is a
// shortage.
bool BillOps::stockTip(OpOutcome& out, const StockCheckResult& r, const QString& ck, const QString& code)
{
    if (r.ok)
        return true;
    if (r.message.isEmpty()) {
        failed(out, QStringLiteral("IsValidMtl"), QStringLiteral("保存失败"));
        return false;
    }
    refuse(out, QStringLiteral("negative_stock"), r.message);
    BillEvent& e = out.events.back();
    e.goods = code;
    e.warehouse = ck;
    e.stock = r.stock;
    e.newStock = r.newStock;
    // With AutoCKTip at 0 the shortage is only a warning: the message stays, the event's kind is
    // changed, and the operation continues.
    if (mEngine.options().AutoCKTip == 0) {
        e.kind = QStringLiteral("warning");
        return true;
    }
    return false;
}

// Weighs what would happen to the stock if the bill's lines went away. The stored stock still
// includes this bill, so each quantity it put in is tested as a withdrawal of the same size.
bool BillOps::checkRemoval(const clsOrder& order, OpOutcome& out)
{
    // Whatever the kind (opening stock and assembly included): goods lines
    // taken away must not leave a warehouse short.
    if (order.OrderType() <= 10 || LineKindOf(order.OrderType()) != 1)
        return true;
    // What the bill's valid lines put into each warehouse: taking them away
    // lowers the stock there.
    const auto rs = OpenBillMoves(mConn, order.Code);
    // The stock of every bill, this one included, is the stored stock.
    StockPosting stored;
    QStringList codes;
    if (rs)
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            codes << rs->Text(1);
    // The codes are gathered first so that Preload can fetch the stocks together; the recordset is
    // then walked a second time for the checks.
    if (!rs || !stored.Begin(mConn, QString()) || !stored.Preload(codes)) {
        failed(out, QStringLiteral("IsValidMtl"), QStringLiteral("保存失败"));
        return false;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const double moved = rs->Number(QStringLiteral("S"));
        // Lines that took goods out raise the stock when they go, so only quantities put in can
        // cause a shortage.
        if (moved <= 0)
            continue;
        const QString ck = rs->Text(0);
        const QString code = rs->Text(1);
        // The goods' kind as it stands decides whether it may go below zero.
        clsMtl probe;
        probe.Code = code;
        if (const auto g = mConn.OpenRecordset(QStringLiteral("Select Name, MtlType From Pub_CJB Where Code=?"), {code});
            g && g->RecordCount() > 0) {
            g->MoveFirst();
            probe.Name = g->Text(0);
            probe.MtlType = g->Int(QStringLiteral("MtlType"));
        }
        // A bill that put 5 into a warehouse is tested with -5: if 2 of them have since been sold
        // and nothing else is there, the stock of 3 does not cover it.
        const auto r = CheckLineStock(mConn, ck, probe, -moved, QString(), mEngine.options().AllowZeroKC, &stored);
        if (!stockTip(out, r, ck, code))
            return false;
    }
    return true;
}

// Prepares and checks the goods lines of a bill about to be saved. It works on the caller's lines:
// blank rows are erased and the remaining ones receive the bill's number. The posting must have
// begun for this bill, because the stock is read through it.
bool BillOps::checkLines(clsOrder& order, BillLines& lines, OpOutcome& out)
{
    const int t = order.OrderType();
    if (!isStockChecked(t))
        return true;
    auto& g = lines.goods;
    // Quantities first, from the last row up; blank rows go.
    for (int i = static_cast<int>(g.size()) - 1; i >= 0; --i) {
        const clsMtl& m = *g[i];
        if (m.Amount() == 0 && !m.Code.isEmpty()) {
            refuse(out, QStringLiteral("zero_amount"), ZeroAmountMessage(m.Code));
            out.events.back().goods = m.Code;
            if (mEngine.options().AutoCKTip == 0) {
                out.events.back().kind = QStringLiteral("warning");
                return true;
            }
            return false;
        }
        // Walking from the last row up keeps the indexes of the rows still to come valid after an
        // erase.
        if (m.Code.isEmpty() && m.Name.isEmpty())
            g.erase(g.begin() + i);
    }
    // Stock per warehouse and goods over all lines of the bill together.
    struct Move { QString ck; clsMtl* line; double amount; };
    // The vector keeps the moves in the order in which they first occur, and the map finds the
    // position of a warehouse and goods pair in it. The line pointer is that of the first line
    // with the pair; it stays valid because the lines are held by pointer and none is erased after
    // this.
    std::vector<Move> moves;
    QMap<QPair<QString, QString>, int> index;
    // Adds up lines of the same goods in the same warehouse. Two lines that take out 3 and 4
    // become one move of -7, so a stock of 5 is found short although each line alone would fit.
    auto add = [&](const QString& ck, clsMtl* line, double amount) {
        const auto key = qMakePair(ck, line->Code);
        auto it = index.find(key);
        if (it == index.end()) {
            index.insert(key, static_cast<int>(moves.size()));
            moves.push_back({ck, line, amount});
        } else {
            moves[*it].amount += amount;
        }
    };
    for (auto& p : g) {
        clsMtl& m = *p;
        m.BillCode = order.Code;
        // Type 55 moves stock only when its direction is exactly 1 or -1; with another value the
        // line adds no move.
        if (t == 55) {
            if (order.InOutType == -1)
                add(order.OutCK, &m, -m.Amount());
            else if (order.InOutType == 1)
                add(order.InCK, &m, m.Amount());
        } else if (t == 57) {
            // A type 57 line counts twice, as an entry in one warehouse and a withdrawal from the
            // other. A quantity of 4 gives +4 for InCK and -4 for OutCK.
            add(order.InCK, &m, m.Amount());
            add(order.OutCK, &m, -m.Amount());
        } else if (order.InOutType == 1) {
            add(order.InCK, &m, m.Amount());
        } else {
            add(order.OutCK, &m, -m.Amount());
        }
    }
    // The stored stock of every goods of the bill in one query.
    if (mEngine.posting().Active(order.Code) && !mEngine.posting().Preload(goodsCodes(lines))) {
        failed(out, QStringLiteral("IsValidMtl"), QStringLiteral("保存失败"));
        return false;
    }
    for (const Move& mv : moves) {
        // The flag is cleared before the check, so a value left from an earlier save is not taken
        // for a finding of this one.
        mv.line->KCFlag = 0;
        const auto r = CheckLineStock(mConn, mv.ck, *mv.line, mv.amount, order.Code, mEngine.options().AllowZeroKC,
                                      &mEngine.posting());
        // Collects the goods whose flag the check raised, each code once even when it moves in two
        // warehouses.
        if (mv.line->KCFlag != 0 && !out.limitGoods.contains(mv.line->Code))
            out.limitGoods << mv.line->Code;
        if (!stockTip(out, r, mv.ck, mv.line->Code))
            return false;
    }
    return true;
}

bool BillOps::checkWarehouses(const clsOrder& order, OpOutcome& out)
{
    return checkMovedWarehouses(order, out) && checkWarehouseRights(order, out);
}

// The head's warehouses, trimmed and without blanks or repeats, InCK before OutCK.
// warehouseRightReads and checkWarehouseRights both walk this list, and the values read by the one
// are matched to warehouses by position in the other, so the order must stay the same.
QStringList BillOps::headWarehouses(const clsOrder& order)
{
    QStringList seen;
    for (QString ck : {order.InCK, order.OutCK}) {
        ck = ck.trimmed();
        if (!ck.isEmpty() && !seen.contains(ck))
            seen << ck;
    }
    return seen;
}

// Prepares the reading of the user's warehouse rights as columns that can go along with the lock
// statement, which saves a round trip for each warehouse.
keylocks::Reads BillOps::warehouseRightReads(const clsOrder& order) const
{
    keylocks::Reads reads;
    for (const QString& ck : headWarehouses(order)) {
        const auto [columns, params] = WarehouseRightReads(mEngine.options().UserID, ck);
        reads.columns << columns;
        reads.params << params;
    }
    return reads;
}

bool BillOps::checkMovedWarehouses(const clsOrder& order, OpOutcome& out)
{
    // A bill whose lines move stock names the warehouses they move in: no
    // line or stock row is written without one.
    const int t = order.OrderType();
    if (t > 10 && t < 60 && LineKindOf(t) == 1 && LinesMoveGoods(t)) {
        const QStringList moved = mEngine.StockWarehouses(order);
        // An empty list and a blank name among the warehouses are both refused, since a line would
        // otherwise be written without a place for its stock.
        if (moved.isEmpty() || std::any_of(moved.cbegin(), moved.cend(), [](const QString& w) { return w.trimmed().isEmpty(); })) {
            QString caption = order.InOutType == 1 ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库");
            // Type 57 needs both warehouses, so the message names the one that is missing, InCK
            // first when both are.
            if (t == 57)
                caption = order.InCK.trimmed().isEmpty() ? QStringLiteral("调入仓库") : QStringLiteral("调出仓库");
            refuse(out, QStringLiteral("warehouse"), caption + QStringLiteral("不能为空"));
            return false;
        }
    }
    return true;
}

// Judges the right to each warehouse of the head, either from values read earlier or, without
// them, by a query for each one. The first warehouse that is unknown, refused or unreadable ends
// the check.
bool BillOps::checkWarehouseRights(const clsOrder& order, OpOutcome& out, const QVariantList* read)
{
    const QStringList warehouses = headWarehouses(order);
    // There are two values for each warehouse. A different count cannot be matched to the names
    // and is treated as a failed read, not as permission.
    if (read && read->size() != 2 * warehouses.size()) {
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return false;
    }
    for (int i = 0; i < warehouses.size(); ++i) {
        const QString& ck = warehouses.at(i);
        // With two warehouses, the values at 0 and 1 belong to the first and those at 2 and 3 to
        // the second.
        const WarehouseRight right = read ? WarehouseRightOf(read->at(2 * i), read->at(2 * i + 1))
                                          : CheckWarehouseRight(mConn, mEngine.options().UserID, ck);
        switch (right) {
        case WarehouseRight::Allowed:
            break;
        case WarehouseRight::Unknown:
            refuse(out, QStringLiteral("warehouse"), QStringLiteral("仓库[") + ck + QStringLiteral("]不存在，请重新选择仓库！"));
            out.events.back().warehouse = ck;
            return false;
        case WarehouseRight::Refused:
            refuse(out, QStringLiteral("warehouse"),
                   QStringLiteral("用户") + mEngine.options().UserName + QStringLiteral("没有仓库[") + ck
                       + QStringLiteral("]的权限，请重新选择仓库！"));
            out.events.back().warehouse = ck;
            return false;
        case WarehouseRight::Failed:
            failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
            return false;
        }
    }
    return true;
}

// Checks that the user may use the bills the lines refer to. Their codes are gathered once each
// from goods and money lines, and their warehouses are read with one statement across the tables
// that can hold such bills.
bool BillOps::checkReferences(const BillLines& lines, OpOutcome& out)
{
    QStringList codes;
    for (const auto& m : lines.goods)
        if (!m->RelBillCode.isEmpty() && !codes.contains(m->RelBillCode))
            codes << m->RelBillCode;
    for (const auto& f : lines.fees)
        if (!f->RelBillCode.isEmpty() && !codes.contains(f->RelBillCode))
            codes << f->RelBillCode;
    if (codes.isEmpty())
        return true;
    bool unread = false;
    // Two cases return no names: `unread` set means the query failed and the operation stops;
    // unset means the user is not limited to certain warehouses, and the references need no check.
    const std::optional<QStringList> names = PermittedWarehouseNames(mConn, mEngine.options().UserID, &unread);
    if (unread) {
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return false;
    }
    if (!names)
        return true;
    // A referenced bill that names warehouses names one of the user's.
    QStringList parts;
    QVariantList params;
    for (const QString& table : ReferencedBillTables()) {
        parts << QStringLiteral("Select Code, InCK, OutCK From ") + table + QStringLiteral(" Where Code In (")
                     + db::sql::Marks(codes.size()) + QStringLiteral(")");
        // Each table's part has its own marks, so the codes are bound again for each: 3 codes over
        // 2 tables make 6 parameters.
        for (const QString& c : codes)
            params << c;
    }
    const auto rs = mConn.OpenRecordset(parts.join(QStringLiteral(" Union All ")), params);
    if (!rs) {
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString in = rs->Text(1).trimmed(), outCk = rs->Text(2).trimmed();
        // A bill without warehouses passes, and for one with two it is enough that the user has
        // either of them, as with a transfer into the user's own warehouse.
        if ((in.isEmpty() && outCk.isEmpty()) || names->contains(in) || names->contains(outCk))
            continue;
        const QString code = rs->Text(0);
        refuse(out, QStringLiteral("warehouse"),
               QStringLiteral("用户") + mEngine.options().UserName + QStringLiteral("没有单据【") + code
                   + QStringLiteral("】所在仓库[") + (outCk.isEmpty() ? in : outCk) + QStringLiteral("]的权限！"));
        out.events.back().warehouse = outCk.isEmpty() ? in : outCk;
        out.events.back().by = code;
        return false;
    }
    return true;
}

// Keeps money lines from settling more than is open on the bill they name. Amounts are added up by
// bill first: lines of 60 and 50 against a bill with 100 open make 110 and are refused, though
// each alone would pass.
bool BillOps::checkSettlement(const clsOrder& order, const BillLines& lines, OpOutcome& out)
{
    if (LineKindOf(order.OrderType()) != 2)
        return true;
    QMap<QString, double> settled;
    for (const auto& f : lines.fees)
        if (!f->RelBillCode.isEmpty())
            settled[f->RelBillCode] += f->BCSFMoney;
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
        double open = 0;
        bool failedQuery = false;
        if (!mEngine.OpenMoney(it.key(), order.Code, open, &failedQuery)) {
            if (failedQuery) {
                failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
                return false;
            }
            continue;  // a number typed by hand that names no stored bill
        }
        // The small margin absorbs binary rounding, so lines of 0.1 and 0.2 still settle an open
        // amount of 0.3.
        if (it.value() > open + 1e-9) {
            refuse(out, QStringLiteral("over_settled"),
                   QStringLiteral("单据【") + it.key() + QStringLiteral("】本次收付金额不能大于未收付的金额[")
                       + GeneralNumberText(open) + QStringLiteral("]！"));
            return false;
        }
    }
    return true;
}

bool BillOps::markAllotted(clsOrder& order)
{
    // A requirement is allotted once every line names its allotment (CusText5).
    const QString lineTable = GetOrderDetailTable(order.OrderType());
    const QVariant open = mConn.Scalar(QStringLiteral("Select Count(*) From ") + lineTable
                                           + QStringLiteral(" Where BillCode=? And (CusText5 Is Null Or CusText5='')"),
                                       {order.Code});
    // A count that cannot be read is a failure and must not pass for 0, which would mark the order
    // as fully allotted.
    if (!open.isValid())
        return false;
    order.DDState = open.toInt() == 0 ? QStringLiteral("已分") : QString();
    return mConn.Execute(QStringLiteral("Update ") + GetOrderTable(order.OrderType())
                             + QStringLiteral(" Set DDState=? Where Code=?"),
                         {order.DDState, order.Code});
}

// Writes what belongs to a bill besides its head row: clears the old lines, saves the new ones as
// the type requires, then brings up to date what the old lines touched and the party's totals.
// `old` holds the lines as stored before and is empty for a new bill. It runs inside the caller's
// transaction and returns false at the first failed step, leaving the rollback to the caller.
bool BillOps::saveProp(clsOrder& order, BillLines& lines, clsMtl* assembly, const BillLines& old, bool fresh)
{
    const int t = order.OrderType();
    const QString lineTable = GetOrderDetailTable(t);
    // A type without lines has nothing to clear or store, so only the party's totals are brought
    // up to date.
    if (LineKindOf(t) == 0)
        return mEngine.UpdateCrmInfoByOrder(order);
    // With `fresh` no row was found under the bill's number, and the delete is spared.
    if (!lineTable.isEmpty() && !fresh
        && !mConn.Execute(QStringLiteral("Delete From ") + lineTable + QStringLiteral(" Where BillCode =?"), {order.Code}))
        return false;
    bool ok = true;
    if (t < 10) {
        ok = mEngine.SaveMtls(order, lines, order.InOutType, QString());
        if (ok && t == 7)
            ok = markAllotted(order);
    } else if (t == 36 || t == 44) {
        // For types 36 and 44 the paid money is set to the total in the stored head, before the
        // lines are saved. writesHeadAgain names both types for this reason, as the head kept from
        // the insert no longer matches.
        ok = mConn.Execute(QStringLiteral("Update JXC_IOCK Set YSFMoney=TotalPrice Where Code=?"), {order.Code})
          && mEngine.SaveMtls(order, lines, order.InOutType, warehouseByDirection(order));
    } else if (t == 54) {
        ok = mEngine.SavePDCJB(order, lines, order.InCK);
    } else if (t == 56) {
        order.InOutType = 1;
        ok = mEngine.SaveMtls(order, lines, 1, order.InCK);
    } else if (t == 57) {
        // Each line of a type 57 bill is stored twice, once into InCK with direction 1 and once
        // out of OutCK with direction -1.
        ok = mEngine.SaveMtls(order, lines, 1, order.InCK) && mEngine.SaveMtls(order, lines, -1, order.OutCK);
    } else if (t == 58) {
        // With ZZCXType 0 the lines go out, otherwise they come in. The assembled goods are saved
        // as a line of their own when there are any, and both use the InCK warehouse.
        ok = (!assembly || mEngine.SaveAssemblyLine(order, *assembly))
          && mEngine.SaveMtls(order, lines, order.ZZCXType == 0 ? -1 : 1, order.InCK);
    } else if (t > 10 && t < 60) {
        ok = mEngine.SaveMtls(order, lines, order.InOutType, warehouseByDirection(order));
    } else if (t >= 4701 && t <= 4704) {
        ok = mEngine.SaveMtls(order, lines, order.InOutType, order.InCK);
        if (ok && t == 4702)
            ok = mEngine.UpdateRelOrderExec(order.RelBillCode, 4702, 0, &order);
    } else if (LineKindOf(t) == 2) {
        // The lines were cleared above.
        ok = mEngine.SaveFee(order.Code, lines, t, lineTable, true);
    } else if (t == 5101) {
        ok = mEngine.SaveCWDetail(order.Code, lines, lineTable);
    }
    if (!ok)
        return false;

    // What the old lines moved or referenced and the new ones do not.
    if (LineKindOf(t) == 1 && t > 10 && !recountLines(order, old))
        return false;
    // The difference between old and new references is worked out here. If the old lines named
    // bills A and B and the new ones name only B, the lines of A go into `dropped`.
    QSet<QString> nowReferenced;
    for (const auto& m : lines.goods)
        nowReferenced.insert(m->RelBillCode);
    for (const auto& f : lines.fees)
        nowReferenced.insert(f->RelBillCode);
    BillLines dropped;
    for (const auto& m : old.goods) {
        if (m->RelBillCode.isEmpty() || nowReferenced.contains(m->RelBillCode))
            continue;
        auto line = m->Clone();
        line->RelOrderType = m->RelOrderType;
        dropped.goods.push_back(std::move(line));
    }
    for (const auto& f : old.fees)
        if (!f->RelBillCode.isEmpty() && !nowReferenced.contains(f->RelBillCode))
            dropped.fees.push_back(std::make_unique<clsFee>(*f));
    // No saved line leads to the dropped bills any more, so without this call their executed
    // quantities and paid money would still count the old lines.
    if (!mEngine.UpdateRelOrderInfo(order, dropped))
        return false;
    return mEngine.UpdateCrmInfoByOrder(order);
}

// True means that the caller must stop: either another bill refers to this one or the question
// could not be answered. Both cases are already recorded in `out`, so callers just return.
bool BillOps::referenced(const clsOrder& order, QString& text, OpOutcome& out, const QString& message)
{
    int byType = 0;
    QString byCode;
    bool checkFailed = false;
    if (!mEngine.IsHasYY(order, text, &byType, &byCode, &checkFailed))
        return false;
    // A failed check is reported as an error, not as a reference, and `text` is emptied because
    // the message has already been taken over.
    if (checkFailed) {
        out.messages.emplace_back(text, msgbox::Icon::Exclamation);
        BillEvent e;
        e.kind = QStringLiteral("failed");
        e.reason = QStringLiteral("error");
        e.message = text;
        out.events.push_back(e);
        text.clear();
        return true;
    }
    refuse(out, QStringLiteral("referenced"), message + text);
    // The event names the referring bill as type and number with a space between, such as "31 X1".
    out.events.back().by = byCode.isEmpty() ? QString() : QString::number(byType) + QLatin1Char(' ') + byCode;
    return true;
}

// Decides whether a stored bill may be changed: not when it is referenced, audited, executed or
// void. It judges the flags in `order`, so these must be the stored ones; modifyStored copies them
// over before calling.
bool BillOps::modifyGuards(clsOrder& order, OpOutcome& out)
{
    QString text;
    if (referenced(order, text, out, QStringLiteral("该单据已被引用，无法修改或删除！\r")))
        return false;
    if (order.CheckFlag == 1) {
        refuse(out, QStringLiteral("audited"), QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r") + text);
        return false;
    }
    if (order.FlagE > 0) {
        refuse(out, QStringLiteral("executed"),
               QStringLiteral("该单据已经执行，无法修改或删除，请先点击【操作】-【反执行】！\r") + text);
        return false;
    }
    if (order.FlagE < 0) {
        refuse(out, QStringLiteral("void_locked"), QStringLiteral("该单据已经作废，无法修改！"));
        return false;
    }
    return true;
}

// Rewrites a stored bill: head, then lines, then the bill's own paid and returned money. `order`
// must carry the stored id, and `old` the lines as they were before. When the party stays the
// same, the totals saveProp has updated are enough.
bool BillOps::runModify(clsOrder& order, const clsOrder& current, const BillLines& old, BillLines& lines,
                        clsMtl* assembly)
{
    order.OperType = 3;
    if (!mEngine.BeginPosting(order.Code))
        return false;
    if (!mEngine.EditOrder(order) || !saveProp(order, lines, assembly, old) || !mEngine.UpdateOwnMoney(order))
        return false;
    // A party changed by the modify loses the bill from its totals.
    return current.CustomerCode == order.CustomerCode || mEngine.UpdateCrmInfoByOrder(current);
}

// Finds out what became of an earlier save whose commit gave no clear answer. One statement reads
// the present transaction's number, the version of the head row, how many lines differ from it and
// the state of the earlier transactions, so the answers fit together. No value means that this
// statement failed.
std::optional<BillOps::RetryFinding> BillOps::retryFinds(const UncertainSave& retry, const clsOrder& current, bool stored,
                                                         qint64& transaction)
{
    // A file's commit is never uncertain: it was kept or rolled back whole.
    if (!mConn.isServer() || retry.transactions.isEmpty())
        return RetryFinding::NotKept;
    const int t = current.OrderType();
    const QString head = GetOrderTable(t);
    const QString lines = GetOrderDetailTable(t);
    // The head row is that save's while its row version is one those
    // transactions wrote (its xmin, the transaction's number modulo 2^32),
    // and its lines are all of the same version. Whether one of them was
    // kept tells a bill deleted or replaced since from a save not kept.
    const QString headVersion = QStringLiteral("(Select CAST(xmin AS text) From ") + head + QStringLiteral(" Where ID=? And Code=?)");
    // The columns stand in a fixed order: transaction number, head version, then the count of
    // differing lines if the type has a line table, and last one status for each earlier
    // transaction.
    QStringList columns{QStringLiteral("txid_current()"), headVersion};
    QVariantList params{current.ID, current.Code};
    if (!lines.isEmpty()) {
        columns << QStringLiteral("(Select Count(*) From ") + lines + QStringLiteral(" Where BillCode=? And CAST(xmin AS text)<>")
                       + headVersion + QLatin1Char(')');
        params << current.Code << current.ID << current.Code;
    }
    for (const qint64 id : retry.transactions) {
        columns << BillEngine::TransactionStatusColumn();
        params << id << id;
    }
    const auto rs = mConn.OpenRecordset(QStringLiteral("Select ") + columns.join(QStringLiteral(", ")), params);
    if (!rs || rs->Eof())
        return std::nullopt;
    transaction = rs->Value(0).toLongLong();
    const QString version = rs->Value(1).toString();
    const bool linesAlike = lines.isEmpty() || rs->Value(2).toLongLong() == 0;
    bool kept = false;
    bool written = false;
    for (qsizetype i = 0; i < retry.transactions.size(); ++i) {
        // The statuses are counted from the end, as the line count may be absent. With 5 columns
        // and 2 transactions they are columns 3 and 4.
        kept = kept || BillEngine::MeansKept(rs->Value(static_cast<int>(columns.size() - retry.transactions.size() + i)));
        // xmin holds just the low 32 bits of the number, so transaction 4294967301 is compared as
        // 5.
        written = written || version == QString::number(retry.transactions.at(i) % (qint64{1} << 32));
    }
    // Head and lines still carry the earlier save's mark, so the stored bill is that save's own
    // and can simply be modified.
    if (stored && current.ID == retry.id && written && linesAlike)
        return RetryFinding::Own;
    // None of the earlier transactions was kept, so a bill stored under the number now belongs to
    // someone else.
    if (!kept)
        return RetryFinding::NotKept;
    // The save was kept, but its rows are no longer there as written: a bill under the number
    // means it was changed or replaced, none means it was deleted.
    return stored ? RetryFinding::Changed : RetryFinding::Deleted;
}

// Saves a bill as new, or as a modify when its number is already stored. Plain refusals come
// before the transaction, so they hold no locks. saveTogether then does the locked part and says
// how to go on, and the window's own write and the commit come last.
OpOutcome BillOps::saveImpl(clsOrder& order, BillLines& lines, clsMtl* assembly, const UncertainSave& retry)
{
    OpOutcome out;
    const int t = order.OrderType();
    if (order.CheckFlag == 1) {
        refuse(out, QStringLiteral("audited"), QStringLiteral("单据已经审核过，不能修改!"), msgbox::Icon::Information);
        return out;
    }
    // A rate of 0 counts as not given; left at 0 it would make the real amount 0. With a rate of
    // 0.9 a total of 200 gives 180.
    if (order.Agio == 0)
        order.Agio = 1;
    order.BillMan = mEngine.options().UserName;
    order.Branch = mEngine.options().Branch;
    order.RealSFMoney = order.TotalPrice * order.Agio;
    if (order.TotalPrice == 0 && (t == 71 || t == 81)) {
        refuse(out, QStringLiteral("zero_total"),
               t == 71 ? QStringLiteral("付款金额不能为零！") : QStringLiteral("收款金额不能为零！"));
        return out;
    }
    const int kind = LineKindOf(t);
    if ((kind == 1 && lines.goods.empty()) || (kind == 2 && lines.fees.empty())) {
        refuse(out, QStringLiteral("no_lines"), QStringLiteral("单据没有数据，将无法保存！"));
        return out;
    }
    if (t == 5101 && !isBalanced(lines)) {
        refuse(out, QStringLiteral("unbalanced"), QStringLiteral("借贷不平衡，请重新输入借方或者贷方金额！"));
        return out;
    }
    if (!checkMovedWarehouses(order, out))
        return out;

    // Returning before the commit gives up whatever was written, so the early exits below need no
    // cleanup in the database.
    db::Transaction tx(mConn);
    if (!tx.IsActive()) {
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return out;
    }
    // Up to the window's own write the save runs on the connection's driver
    // thread as one call, not one call a statement.
    using Next = SaveNext;
    // Told is the starting value: should the joint call set nothing, the save ends here without
    // writing more.
    Next next = Next::Told;
    clsOrder current;
    BillLines old;
    bool fresh = false;
    BillEngine::OwnMoney own;
    // On the server the transaction's number, by which a save again after
    // an uncertain commit learns whether this one was kept.
    qint64 transaction = 0;
    auto head = std::make_shared<clsOrder>();
    mConn.RunTogether([&] {
        next = saveTogether(order, lines, assembly, retry, {current, old, fresh, own, transaction, *head}, out);
    });
    switch (next) {
    case Next::Told:
        return out;
    case Next::Again:
        // The uncertain save was not kept: another bill took its number.
        tx.Rollback();
        // Without number and id the bill is saved as a new one and gets the next number. No retry
        // data is passed on, so the search for the earlier save is not repeated. The rollback
        // comes first because the second run opens its own transaction.
        order.Code.clear();
        order.ID = 0;
        return saveImpl(order, lines, assembly, {});
    case Next::Modify:
        // The last argument turns the checks off, since saveTogether has already run them on these
        // lines under the same locks.
        modifyStored(order, current, old, lines, assembly, tx, out, false);
        // Saved again, uncertainly again: either save may be the bill's now.
        if (retry.id != 0 && !out.done && !out.events.empty() && out.events.back().reason == QLatin1String("uncertain")) {
            out.uncertain = retry;
            // This attempt's transaction joins the earlier ones, because any of them may turn out
            // to be the one kept. After 101 and then 102 both end uncertain, the next retry looks
            // for 101 and 102.
            out.uncertain.transactions << transaction;
            out.events.back().bill = order.Code;
            if (!out.messages.empty())
                out.messages.back().first += UncertainBillText(order.Code);
        }
        return out;
    case Next::Write:
        break;
    }
    // The window's own write belongs to the same transaction: if it fails, there is no commit and
    // the bill is not stored either.
    if ((mExtraWrite && !mExtraWrite(order, fresh)) || !tx.Commit()) {
        // An uncertain save keeps its number and head id: saving again finds the bill if it was kept.
        const bool uncertain = mConn.LastErrorWasUncertain();
        // After a certain failure the id belongs to no row and is dropped, so the next attempt
        // starts as a new bill.
        if (!uncertain)
            order.ID = 0;
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        if (uncertain && !out.messages.empty()) {
            out.events.back().bill = order.Code;
            // Hands the id and the transaction's number to the caller, who passes them back with
            // the next save. A number of 0 was never read and is left out; retryFinds then has
            // nothing to look for.
            out.uncertain = {order.ID, transaction != 0 ? QList<qint64>{transaction} : QList<qint64>{}};
            out.messages.back().first += UncertainBillText(order.Code);
        }
        return out;
    }
    out.done = true;
    // The head captured at the insert is passed on only if no later step wrote to the stored head;
    // otherwise it would show outdated values.
    if (!writesHeadAgain(order, lines, own.read))
        out.head = std::move(head);
    out.messages.emplace_back(QStringLiteral("已经成功保存到数据库中!"), msgbox::Icon::Information);
    return out;
}

// The part of a save that runs in one go: lock, check rights and references, begin the posting,
// settle a retry, then either leave a stored bill to the modify or write a new one. Told means
// that the outcome is already in `out`. Modify and Write leave the rest, including the commit, to
// saveImpl.
BillOps::SaveNext BillOps::saveTogether(clsOrder& order, BillLines& lines, clsMtl* assembly, const UncertainSave& retry,
                                        SaveRead read, OpOutcome& out)
{
    const int t = order.OrderType();
    const int kind = LineKindOf(t);
    // Everything the save may write, a stored bill's goods, party and
    // references included, is locked at once, in one order.
    bool stored = false;
    // Asks for a number of any type, so a number held by a bill of another type is not written a
    // second time.
    const StoredKeys storedBill = [&] { return storedKeys(read.current, &read.old, t, order.Code, stored, true); };
    // The head's and the lines' ids, and for a bill without a number its
    // number, go with the keys in one statement: a new bill takes them in
    // this one order whether or not it carries a number.
    QStringList after;
    // A number kept from an uncertain save is not taken by another numbering meanwhile.
    if (order.Code.isEmpty() || retry.id != 0)
        after << keylocks::NumberSeries(GetOrderTable(t));
    after << keylocks::IdAllocation(GetOrderTable(t));
    if (!GetOrderDetailTable(t).isEmpty())
        after << keylocks::IdAllocation(GetOrderDetailTable(t));
    // The user's right to the head's warehouses is read in the locks' statement.
    keylocks::Reads rights = warehouseRightReads(order);
    // A bill without a number has nothing stored to read, so the keys are locked in a single pass.
    if (!lockAll(LockSet(order, lines, assembly), order.Code.isEmpty() ? StoredKeys() : storedBill, after, &rights)) {
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return SaveNext::Told;
    }
    // The rights are judged from the values that came with the locks, with no further query.
    if (!checkWarehouseRights(order, out, &rights.values) || !checkReferences(lines, out))
        return SaveNext::Told;
    // The posting starts after the locks, so the stocks read through it cannot be changed by
    // another save of the same goods.
    if (!mEngine.BeginPosting(order.Code)) {
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return SaveNext::Told;
    }
    if (retry.id != 0) {
        // Nothing was found, so `current` is blank. retryFinds still needs the type for the table
        // names and the number for its conditions.
        if (!stored) {
            read.current.SetOrderType(t);
            read.current.Code = order.Code;
        }
        const std::optional<RetryFinding> found = retryFinds(retry, read.current, stored, read.transaction);
        if (!found) {
            failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
            return SaveNext::Told;
        }
        if (*found == RetryFinding::Changed || *found == RetryFinding::Deleted) {
            refuse(out, QStringLiteral("changed_since"), ChangedSinceText(order.Code, *found == RetryFinding::Deleted));
            return SaveNext::Told;
        }
        // A stored bill that is not the earlier save's has taken the number, so the save starts
        // over with a new one. If nothing is stored, the number is still free and the bill goes on
        // below as a new one.
        if (stored && *found == RetryFinding::NotKept)
            return SaveNext::Again;
    }
    if (stored) {
        if ((kind == 1 && !checkLines(order, lines, out)) || !checkSettlement(order, lines, out))
            return SaveNext::Told;
        return SaveNext::Modify;
    }
    // The stock the line check weighs is read with the number and ids, after
    // the goods' locks.
    const QString given = order.Code;
    const QStringList checkedGoods = kind == 1 && isStockChecked(t) ? goodsCodes(lines) : QStringList();
    keylocks::Reads stock;
    // The stocks are fetched as one more column of the statement that takes number and ids. An
    // empty column means that there is nothing to preload.
    if (auto [column, params] = mEngine.posting().PreloadColumn(checkedGoods); !column.isEmpty()) {
        stock.columns << column;
        stock.params = std::move(params);
    }
    // Takes the number, ids, own money and transaction number, and the stocks if they were asked
    // for. Exactly one value must come back for the one column sent, otherwise the line check
    // would work without the stocks.
    if (!takeNewKeys(order, read.fresh, &read.own, &read.transaction, &stock)
        || (!stock.columns.isEmpty()
            && (stock.values.size() != 1 || !mEngine.posting().PreloadFrom(checkedGoods, stock.values.front())))) {
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return SaveNext::Told;
    }
    if ((kind == 1 && !checkLines(order, lines, out)) || !checkSettlement(order, lines, out)) {
        // A refused bill keeps no number of the save's.
        order.Code = given;
        return SaveNext::Told;
    }
    order.OperType = 2;
    if (order.BillDate.isEmpty())
        order.BillDate = mapping::NowText();
    // A new bill is not referenced yet; what is paid and returned of it is
    // what names its number already.
    order.FlagF = 0;
    // Other bills may already name this number, for instance one typed in before the bill was
    // stored, so the amounts found under it are the starting values.
    order.YSFMoney = read.own.paid;
    order.YTMoney = read.own.returned;
    // The separate update of the own money is needed only if it was not read with the keys.
    // saveProp gets empty old lines, because a new bill has no earlier movement or reference to
    // take back.
    if (!mEngine.AddOrder(order, &read.head) || !(read.own.read || mEngine.UpdateOwnMoney(order))
        || !saveProp(order, lines, assembly, BillLines{}, read.fresh)) {
        order.ID = 0;
        failed(out, QStringLiteral("ProcSaveOrder"), QStringLiteral("保存失败"));
        return SaveNext::Told;
    }
    return SaveNext::Write;
}

// Tells whether a save touches the stored head again after its insert. If so, saveImpl does not
// pass on the head captured at the insert.
bool BillOps::writesHeadAgain(const clsOrder& order, const BillLines& lines, bool ownMoneyRead) const
{
    // Its own money updated, a requirement's allotment, a cash bill's paid
    // money, or a line that settles or references the bill itself.
    const int t = order.OrderType();
    if (!ownMoneyRead || t == 7 || t == 36 || t == 44 || order.RelBillCode == order.Code)
        return true;
    for (const auto& m : lines.goods)
        if (m->RelBillCode == order.Code)
            return true;
    for (const auto& f : lines.fees)
        if (f->RelBillCode == order.Code)
            return true;
    return false;
}

// Gives a new bill its ids and, if it has none, its number, and reports in `fresh` whether the
// tables to be cleared hold no rows under that number. Columns in `more` are read by the same
// statement.
bool BillOps::takeNewKeys(clsOrder& order, bool& fresh, BillEngine::OwnMoney* own, qint64* transaction,
                          keylocks::Reads* more)
{
    const int t = order.OrderType();
    const QString lineTable = GetOrderDetailTable(t);
    // The tables whose rows under the number the save clears before writing.
    QStringList cleared = mExtraWrite ? mExtraTables : QStringList();
    // The window's extra tables count only if it has a write of its own; the type's line table
    // goes in front of them.
    if (!lineTable.isEmpty() && LineKindOf(t) != 0)
        cleared.prepend(lineTable);
    const bool numbered = order.Code.isEmpty();
    const OrderInfo info = numbered && mSys ? InitOrderInfo(*mSys, t) : OrderInfo{};
    // For a bill without a number the posting was begun with an empty code, so it is told the new
    // one now. A bill that came with its number is already known to the posting.
    return mEngine.TakeNewKeys(order, info, cleared, fresh, QStringLiteral("ProcSaveOrder"), own, transaction, more)
        && (!numbered || mEngine.posting().Adopt(order.Code));
}

// The Edit command: checks warehouses and references first, then locks the bill as entered
// together with the bill as stored, and hands over to modifyStored with the checks switched on.
OpOutcome BillOps::modifyImpl(clsOrder& order, BillLines& lines, clsMtl* assembly)
{
    OpOutcome out;
    if (!checkWarehouses(order, out) || !checkReferences(lines, out))
        return out;
    db::Transaction tx(mConn);
    if (!tx.IsActive()) {
        failed(out, QStringLiteral("ProcOrder"), QStringLiteral("保存失败"));
        return out;
    }
    clsOrder current;
    BillLines old;
    bool stored = false;
    if (!lockAll(LockSet(order, lines, assembly),
                 [&] { return storedKeys(current, &old, order.OrderType(), order.Code, stored); })) {
        failed(out, QStringLiteral("ProcOrder"), QStringLiteral("保存失败"));
        return out;
    }
    // The Edit command on a bill that was never stored writes nothing.
    if (!stored)
        return out;
    modifyStored(order, current, old, lines, assembly, tx, out, true);
    return out;
}

// Shared end of Save and Edit for a bill that is already stored. The locks must be held and
// `current` and `old` read under them. It commits the transaction itself, and sets out.done only
// after that.
void BillOps::modifyStored(clsOrder& order, const clsOrder& current, const BillLines& old, BillLines& lines,
                           clsMtl* assembly, db::Transaction& tx, OpOutcome& out, bool check)
{
    // Id and flags come from the stored bill, so the guards below judge its present state and not
    // what the window read earlier, when it may not yet have been audited.
    order.ID = current.ID;
    order.CheckFlag = current.CheckFlag;
    order.FlagE = current.FlagE;
    // What the engine derives stays as stored; the save recomputes it.
    order.FlagF = current.FlagF;
    order.YSFMoney = current.YSFMoney;
    order.YTMoney = current.YTMoney;
    // An ObjID of 0 means none was given, and the stored one is kept.
    if (order.ObjID == 0)
        order.ObjID = current.ObjID;
    if (!modifyGuards(order, out))
        return;
    if (check) {
        // The Edit command checks as the Save command does, under the same locks.
        const int kind = LineKindOf(order.OrderType());
        if (!mEngine.BeginPosting(order.Code)) {
            failed(out, QStringLiteral("ProcOrder"), QStringLiteral("保存失败"));
            return;
        }
        if ((kind == 1 && !checkLines(order, lines, out)) || !checkSettlement(order, lines, out))
            return;
    }
    // The window's write runs after head and lines and before the commit; its second argument is
    // false because the bill was stored before.
    if (!runModify(order, current, old, lines, assembly) || (mExtraWrite && !mExtraWrite(order, false)) || !tx.Commit()) {
        failed(out, QStringLiteral("ProcOrder"), QStringLiteral("保存失败"));
        return;
    }
    out.done = true;
    out.messages.emplace_back(QStringLiteral("保存或修改单据成功！"), msgbox::Icon::Information);
}

// Delete, void, audit and the flags work on the stored head and lines, as
// the window shows them, read under their locks.
bool BillOps::lockStored(clsOrder& order, BillLines* lines, OpOutcome& out, const QString& message,
                         const QString& proc, const QString& failure)
{
    clsOrder stored;
    bool found = false;
    // There are no keys to start from: all of them come from the stored bill, so what the window
    // holds has no influence on the locks.
    if (!lockAll({}, [&] { return storedKeys(stored, lines, order.OrderType(), order.Code, found); })) {
        failed(out, proc, failure);
        return false;
    }
    if (!found) {
        refuse(out, QStringLiteral("not_stored"), message);
        return false;
    }
    // The caller's order is replaced by the stored one only on success; after a failure or refusal
    // it is untouched.
    order = std::move(stored);
    return true;
}

// Takes the effect of a stored bill back, by voiding or deleting it. The head goes first, then the
// referenced bills, the stocks and the party's totals are worked out anew, so these steps see the
// database without the bill. `lines` must be the lines as stored, read before this call, since
// they tell what to recount.
bool BillOps::unpost(clsOrder& order, const BillLines& lines, bool voiding)
{
    const int t = order.OrderType();
    if (!mEngine.BeginPosting(order.Code))
        return false;
    if (!(voiding ? mEngine.CancelOrder(order) : mEngine.DelOrder(order)))
        return false;
    if (!mEngine.UpdateRelOrderInfo(order, lines))
        return false;
    if (LineKindOf(t) == 1 && t > 10 && !recountLines(order, lines))
        return false;
    return mEngine.UpdateCrmInfoByOrder(order);
}

// Common course of delete and void: lock and read the stored bill, apply the guards, take its
// effects back, commit. The guards run under the locks, so no audit or new reference slips in
// between check and write.
OpOutcome BillOps::takeBackImpl(clsOrder& order, bool voiding)
{
    OpOutcome out;
    const QString failure = voiding ? QStringLiteral("作废失败") : QStringLiteral("删除失败");
    db::Transaction tx(mConn);
    if (!tx.IsActive()) {
        failed(out, QStringLiteral("ProcOrder"), failure);
        return out;
    }
    BillLines lines;
    if (!lockStored(order, &lines, out,
                    voiding ? QStringLiteral("单据还未增加到数据库，无法作废！") : QStringLiteral("单据还未增加到数据库，无法删除！"),
                    QStringLiteral("ProcOrder"), failure))
        return out;
    if (!takeBackGuards(order, voiding, out))
        return out;
    if (!unpost(order, lines, voiding) || !tx.Commit()) {
        failed(out, QStringLiteral("ProcOrder"), failure);
        return out;
    }
    out.done = true;
    return out;
}

bool BillOps::takeBackGuards(clsOrder& order, bool voiding, OpOutcome& out)
{
    QString text;
    if (referenced(order, text, out,
                   voiding ? QStringLiteral("该单据已被引用，无法作废！\r") : QStringLiteral("该单据已被引用，无法修改或删除！\r")))
        return false;
    if (voiding) {
        // Voiding is refused here only for a bill that is void already; the audit and execution
        // guards below belong to deleting.
        if (order.FlagE < 0) {
            refuse(out, QStringLiteral("void_locked"), QStringLiteral("单据已经作废！"));
            return false;
        }
        order.OperType = 9;
    } else {
        order.OperType = 4;
        if (order.CheckFlag == 1) {
            refuse(out, QStringLiteral("audited"), QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r") + text);
            return false;
        }
        if (order.FlagE > 0) {
            refuse(out, QStringLiteral("executed"), QStringLiteral("该单据已经执行，无法修改或删除，请先反执行！\r") + text);
            return false;
        }
    }
    // The stock the bill's lines put in must not be missing once they go.
    return checkRemoval(order, out);
}

// Recounts the stock for each warehouse and goods pair of the given lines, once a pair. Lines
// without a warehouse moved no stock and are passed over.
bool BillOps::recountLines(const clsOrder& order, const BillLines& lines)
{
    // Each stored line moved stock in its own warehouse, the assembled goods
    // of an assembly included.
    QSet<QString> done;
    std::vector<std::pair<QString, clsMtl*>> targets;
    for (const auto& m : lines.goods) {
        // The control character keeps the two parts apart: warehouse "A" with goods "B1" and
        // warehouse "AB" with goods "1" would otherwise share the key "AB1".
        const QString key = m->CKName.trimmed() + QChar(1) + m->Code;
        if (m->CKName.trimmed().isEmpty() || done.contains(key))
            continue;
        done.insert(key);
        // The targets point into `lines`, which must therefore outlive the recount.
        targets.emplace_back(m->CKName, m.get());
    }
    std::vector<double> stocks;
    return mEngine.RecountStocks(order.Code, targets, stocks);
}

// Sets the audit with flag 1 and takes it back with 0. Auditing a type 1 or 2 bill with an advance
// amount also creates the advance bill in the same transaction, so either both are stored or
// neither.
OpOutcome BillOps::auditImpl(clsOrder& order, int flag, const QString& advanceCode, const QString& date)
{
    OpOutcome out;
    db::Transaction tx(mConn);
    // The advance bill changes the party's totals.
    if (!tx.IsActive()
        || !lockStored(order, nullptr, out, QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"),
                       QStringLiteral("ProcAudit"), QStringLiteral("无法完成此操作")))
        return out;
    if (flag == 1 && order.CheckFlag == 1) {
        refuse(out, QStringLiteral("already_audited"), QStringLiteral("已经审核不能再审核！"));
        return out;
    }
    if (order.FlagE < 0) {
        refuse(out, QStringLiteral("void_locked"), QStringLiteral("单据已经作废！"));
        return out;
    }
    order.CheckFlag = flag;
    order.AuthDate = flag == 1 ? mapping::NowText() : QString();
    order.AuthMan = flag == 1 ? mEngine.options().UserName : QString();
    // Taking an audit back stores Null as the date, because an empty text is no date.
    bool ok = mEngine.SetHeadFlags(order, {QStringLiteral("CheckFlag"), QStringLiteral("AuthMan"), QStringLiteral("AuthDate")},
                                   {order.CheckFlag, order.AuthMan, order.AuthDate.isEmpty() ? QVariant() : QVariant(order.AuthDate)});
    QString made;
    const int t = order.OrderType();
    // Taking the audit back leaves the advance bill; auditing again replaces it.
    if (ok && t < 10 && flag == 1 && order.YUSFK > 0)
        ok = !(t == 1 || t == 2) || mEngine.BuildAdvanceFee(order, date.isEmpty() ? order.BillDate : date, advanceCode, &made, mSys);
    if (!ok || !tx.Commit()) {
        failed(out, QStringLiteral("ProcAudit"), QStringLiteral("无法完成此操作"));
        return out;
    }
    out.done = true;
    if (!made.isEmpty()) {
        BillEvent e;
        e.kind = QStringLiteral("info");
        e.reason = QStringLiteral("advance_bill");
        e.bill = made;
        e.message = QStringLiteral("单据审核成功,自动产生了一张预收付款单，请注意查看！");
        out.messages.emplace_back(e.message, msgbox::Icon::Exclamation);
        out.events.push_back(e);
    } else if (flag == 1 && t >= 10) {
        out.messages.emplace_back(QStringLiteral("单据审核成功！"), msgbox::Icon::Information);
    } else if (flag == 0) {
        out.messages.emplace_back(QStringLiteral("单据反审核成功！"), msgbox::Icon::Information);
    }
    return out;
}

// Shared by Exec and ExecF, which differ in column, texts and whether a void bill is refused. The
// flag is compared with the stored value read under the lock, so of two users who set it at once
// the second is refused.
OpOutcome BillOps::flagImpl(clsOrder& order, int flag, const FlagCommand& cmd)
{
    OpOutcome out;
    db::Transaction tx(mConn);
    if (!tx.IsActive() || !lockStored(order, nullptr, out, kNotChosen, cmd.proc, QStringLiteral("无法完成此操作")))
        return out;
    // A reference, so that the assignment further down changes the order's own field and it
    // matches what is stored.
    int& current = cmd.column == QLatin1String("FlagE") ? order.FlagE : order.FlagF;
    if (cmd.voidLocked && order.FlagE < 0) {
        refuse(out, QStringLiteral("void_locked"), QStringLiteral("单据已经作废！"));
        return out;
    }
    if (flag == 1 && current == 1) {
        refuse(out, QStringLiteral("executed"), cmd.again);
        return out;
    }
    current = flag;
    if (!mEngine.SetHeadFlags(order, {cmd.column}, {flag}) || !tx.Commit()) {
        failed(out, cmd.proc, QStringLiteral("无法完成此操作"));
        return out;
    }
    out.done = true;
    out.messages.emplace_back(flag == 1 ? cmd.done : cmd.undone, msgbox::Icon::Information);
    return out;
}

OpOutcome BillOps::execImpl(clsOrder& order, int flag)
{
    // Void bills cannot be executed.
    return flagImpl(order, flag,
                    {QStringLiteral("FlagE"), QStringLiteral("ProcExec"), QStringLiteral("已经执行不能再执行！"),
                     QStringLiteral("单据执行成功！"), QStringLiteral("单据反执行成功！"), true});
}

// Sets or clears FlagF. Unlike Exec it does not turn void bills away.
OpOutcome BillOps::execfImpl(clsOrder& order, int flag)
{
    return flagImpl(order, flag,
                    {QStringLiteral("FlagF"), QStringLiteral("ProcExecF"), QStringLiteral("已经引用不能再引用！"),
                     QStringLiteral("单据引用成功！"), QStringLiteral("单据反引用成功！"), false});
}

// Message boxes wait for the user. They are shown only here, after the Impl method has returned
// and its transaction has ended, so no lock is held while a box is open.
OpOutcome BillOps::shown(OpOutcome out)
{
    for (const auto& [text, icon] : out.messages)
        msgbox::Show(text, msgbox::Buttons::Ok, icon);
    return out;
}

// Saves and then does what follows from it: names a changed number, builds the automatic
// requisition, shows the messages and sees to the statistics. The requisition runs before the
// messages so that its own appear along with them.
OpOutcome BillOps::Save(clsOrder& order, BillLines& lines, clsMtl* assembly, const UncertainSave& retry,
                        const QString& shownCode)
{
    const PostingEnd end{mEngine};
    OpOutcome out = saveImpl(order, lines, assembly, retry);
    // The window showed one number and the bill was stored under another, for instance because
    // someone else had taken the first; the user is told both.
    if (out.done && !shownCode.isEmpty() && order.Code != shownCode && !out.messages.empty())
        out.messages.back().first += NumberTakenText(shownCode, order.Code);
    autoRequisition(order, out);
    out = shown(std::move(out));
    keepStatistics(out);
    return out;
}

OpOutcome BillOps::Modify(clsOrder& order, BillLines& lines, clsMtl* assembly)
{
    const PostingEnd end{mEngine};
    OpOutcome out = modifyImpl(order, lines, assembly);
    autoRequisition(order, out);
    out = shown(std::move(out));
    keepStatistics(out);
    return out;
}

void BillOps::keepStatistics(const OpOutcome& out)
{
    // The ledger grows with every bill: the planner's statistics follow it,
    // looked at once a minute at most, after the person has been told and
    // taken aside, so that no save waits for them.
    if (out.done)
        db::KeepStatisticsAside(mConn, 60'000);
}

// Follows a stored type 31 or 53 bill with a type 51 bill if the option is on and a department is
// given. The receipt is already committed and this runs in a transaction of its own, so a failure
// here is reported but leaves the receipt stored.
void BillOps::autoRequisition(clsOrder& order, OpOutcome& out)
{
    const int t = order.OrderType();
    if (!out.done || (t != 31 && t != 53) || mEngine.options().AutoBuildLLD != 1 || order.InDepartMent.trimmed().isEmpty())
        return;
    // The requisition marks the receipt's head.
    out.head.reset();
    // The stored lines, so the window's own lines keep the receipt's ids.
    BillLines stored;
    OpOutcome made;
    if (mEngine.LoadLines(order, stored))
        made = buildRelOrderImpl(order, 51, stored, order.BillDate);
    // Some refusals return without any message, and the lines may fail to load; the user then gets
    // a general failure text, so the missing requisition does not go unnoticed.
    if (!made.done && made.messages.empty())
        failed(made, QStringLiteral("BuildRelOrder"), QStringLiteral("自动生成领料单失败！"));
    out.events.insert(out.events.end(), made.events.begin(), made.events.end());
    out.messages.insert(out.messages.end(), made.messages.begin(), made.messages.end());
}

OpOutcome BillOps::Delete(clsOrder& order)
{
    const PostingEnd end{mEngine};
    return shown(takeBackImpl(order, false));
}

OpOutcome BillOps::Void(clsOrder& order)
{
    const PostingEnd end{mEngine};
    return shown(takeBackImpl(order, true));
}

OpOutcome BillOps::Audit(clsOrder& order, int flag, const QString& advanceCode, const QString& date)
{
    const PostingEnd end{mEngine};
    return shown(auditImpl(order, flag, advanceCode, date));
}

OpOutcome BillOps::Exec(clsOrder& order, int flag)
{
    const PostingEnd end{mEngine};
    return shown(execImpl(order, flag));
}

OpOutcome BillOps::ExecF(clsOrder& order, int flag)
{
    const PostingEnd end{mEngine};
    return shown(execfImpl(order, flag));
}

OpOutcome BillOps::BuildRelOrder(clsOrder& source, int requestedType, BillLines& lines, const QString& date)
{
    const PostingEnd end{mEngine};
    return shown(buildRelOrderImpl(source, requestedType, lines, date));
}

// Deletes a bill inside a transaction already open; the caller has locked it and applied the
// guards.
bool BillOps::removeBill(clsOrder& order, const BillLines& lines)
{
    return unpost(order, lines, false);
}

// Derives the head of a follow-up bill from its source by copying it and resetting what must not
// carry over: id, number, audit and money. Direction and warehouses depend on the kind: from an
// order as copied, for a return reversed, otherwise an issue from the warehouse that received the
// goods. Nothing is stored here.
std::unique_ptr<clsOrder> BillOps::FollowUpHead(const clsOrder& source, int requestedType, QString* lineWarehouse) const
{
    const int st = source.OrderType();
    auto head = source.Clone();
    const OrderInfo info = mSys ? InitOrderInfo(*mSys, requestedType) : OrderInfo{};
    // A new bill: no number or id of its own yet.
    head->ID = 0;
    head->Code.clear();
    head->SetOrderType(requestedType);
    head->OrderCaption = info.Caption;
    head->OldCode = source.Code;
    head->CheckFlag = 0;
    head->AuthMan.clear();
    head->AuthDate.clear();
    head->FlagF = 0;
    head->YSFMoney = 0;
    head->YTMoney = 0;
    QString ck;
    if (st == 1 || st == 2) {
        head->Remark = source.OrderCaption + QStringLiteral("[") + source.Code + QStringLiteral("在") + source.BillDate
                     + QStringLiteral("]产生");
        ck = head->InOutType == 1 ? head->InCK : head->OutCK;
    } else if (requestedType == 33 || requestedType == 42) {
        // A return moves the goods back through the warehouse the source moved them through.
        const bool purchase = requestedType == 33;
        // A return on the purchase side leaves through OutCK, the other comes in through InCK. A
        // receipt into warehouse W with direction 1 thus becomes a return out of W with direction
        // -1, and the other warehouse is cleared.
        QString& through = purchase ? head->OutCK : head->InCK;
        through = purchase ? source.InCK : source.OutCK;
        (purchase ? head->InCK : head->OutCK).clear();
        head->InOutType = -source.InOutType;
        head->Remark = source.OrderCaption + QStringLiteral("[") + source.BillDate + QStringLiteral("]产生");
        ck = through;
    } else {
        // The goods are issued from where the source put them, so its InCK becomes the new bill's
        // OutCK.
        head->OutCK = source.InCK;
        head->InCK.clear();
        head->InOutType = -1;
        head->Remark = (st == 6003 ? QStringLiteral("由维修单[") : QStringLiteral("直拨领用单由采购入库单[")) + source.Code
                     + QStringLiteral("]产生");
        ck = head->OutCK;
    }
    if (lineWarehouse)
        *lineWarehouse = ck;
    return head;
}

// Checks the fields that the form's definition marks as required, in form order, and stops at the
// first blank one. Without the second connection there is no definition to read and the head
// passes.
bool BillOps::checkRequired(const clsOrder& head, OpOutcome& out)
{
    if (!mSys)
        return true;
    const auto rs = mSys->OpenRecordset(QStringLiteral("Select Code, Title From OrderListField Where ObjID=? And ")
                                            + db::sql::QuoteName(*mSys, QStringLiteral("notnull"))
                                            + QStringLiteral("=1 And Style In (0, 1, 7) Order By Row, Col"),
                                        {head.OrderType()});
    if (!rs) {
        WriteErrLog(kOpsSource, QStringLiteral("BuildRelOrder"), QStringLiteral("OrderListField"), mSys->LastErrorText());
        failed(out, QStringLiteral("BuildRelOrder"), QStringLiteral("无法完成此操作"));
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        // No value means that the head has no such column; such a field cannot be judged here and
        // is skipped.
        const std::optional<QString> value = head.ColumnText(rs->Text(0).trimmed());
        if (!value || !value->trimmed().isEmpty())
            continue;
        // Told by the caller, which has the bill completed.
        refuse(out, QStringLiteral("required"), QString());
        // The text goes into the event alone, because the empty text given to refuse() added no
        // message.
        out.events.back().message = rs->Text(1) + QStringLiteral("不能为空");
        return false;
    }
    return true;
}

// Creates a follow-up bill and replaces the ones generated from the same source before. In one
// transaction it locks the source with the earlier bills, removes those, numbers the new bill,
// checks its lines and writes it. Source and type pairs that have no follow-up return an empty
// outcome.
OpOutcome BillOps::buildRelOrderImpl(clsOrder& source, int requestedType, BillLines& lines, const QString& date)
{
    OpOutcome out;
    const int st = source.OrderType();
    const bool fromOrder = st == 1 || st == 2;
    const bool fromBill = st == 6 || st == 31 || st == 41 || st == 53 || st == 6003;
    if (!fromOrder && !(fromBill && (requestedType == 33 || requestedType == 42 || requestedType == 51)))
        return out;
    // The bill made is one of a kind the user may add, of the user's
    // warehouses, with what its kind requires.
    if (IsInvalidOper(shell::GetOrderCmdID(requestedType), 2)) {
        refuse(out, QStringLiteral("no_right"), NoRightMessage(mEngine.options().UserName));
        return out;
    }
    QString ck;
    const std::unique_ptr<clsOrder> head = FollowUpHead(source, requestedType, &ck);
    if (!checkRequired(*head, out) || !checkWarehouses(*head, out))
        return out;
    db::Transaction tx(mConn);
    if (!tx.IsActive()) {
        failed(out, QStringLiteral("BuildRelOrder"), QStringLiteral("无法完成此操作"));
        return out;
    }
    // Only the bills generated from the source go; bills entered by hand
    // against it keep their lines. Their goods, party and references are
    // locked with the source's.
    struct Generated {
        clsOrder head;
        BillLines lines;
    };
    std::vector<std::unique_ptr<Generated>> generated;
    // Finds the earlier bills by OldCode and returns their lock keys. lockAll may call it again,
    // so the list is rebuilt each time and in the end matches what was read under the locks.
    const StoredKeys generatedBills = [&]() -> std::optional<QStringList> {
        generated.clear();
        const auto rs = mConn.OpenRecordset(QStringLiteral("Select Code, OrderType From JXC_IOCK Where OldCode=?"),
                                            {source.Code});
        if (!rs)
            return std::nullopt;
        QStringList keys;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            auto g = std::make_unique<Generated>();
            bool found = false;
            const auto k = storedKeys(g->head, &g->lines, rs->Int(QStringLiteral("OrderType")),
                                      rs->Text(QStringLiteral("Code")), found);
            if (!k)
                return std::nullopt;
            keys << *k;
            if (found)
                generated.push_back(std::move(g));
        }
        return keys;
    };
    bool ok = lockAll(LockSet(source, lines), generatedBills);
    // The bill generated before goes as a delete would take it, with its guards.
    for (auto& g : generated) {
        // One earlier bill that is referenced, audited or executed stops the whole operation.
        // Bills removed before it come back, since nothing has been committed.
        if (ok && !takeBackGuards(g->head, false, out))
            return out;
        ok = ok && removeBill(g->head, g->lines);
    }
    const OrderInfo info = mSys ? InitOrderInfo(*mSys, requestedType) : OrderInfo{};
    QString day = date;
    // The number is taken after the old bills are gone. The day is passed as a variable and read
    // back below, so number and bill date agree.
    head->Code = GetOrderCodeOn(mConn, mEngine.options().UserID, requestedType, info.PreCode, info.Format, day);
    head->BillDate = day;
    head->OperType = 2;
    ok = ok && !head->Code.isEmpty() && mEngine.BeginPosting(head->Code);
    if (!ok) {
        failed(out, QStringLiteral("BuildRelOrder"), QStringLiteral("无法完成此操作"));
        return out;
    }
    // The new bill passes the save's line check.
    if (!checkLines(*head, lines, out))
        return out;
    ok = mEngine.AddOrder(*head);
    // The lines now point to the source, which must happen before SaveMtls stores them. The
    // caller's own line objects are changed.
    for (auto& m : lines.goods) {
        m->RelBillCode = source.Code;
        m->RelOrderType = st;
    }
    // The lines are stored in the warehouse FollowUpHead chose, the same one its direction and
    // warehouse fields are based on.
    ok = ok && mEngine.UpdateOwnMoney(*head) && mEngine.SaveMtls(*head, lines, head->InOutType, ck);
    ok = ok && mEngine.UpdateCrmInfoByOrder(*head);
    if (!ok || !tx.Commit()) {
        failed(out, QStringLiteral("BuildRelOrder"), QStringLiteral("无法完成此操作"));
        return out;
    }
    out.done = true;
    BillEvent e;
    e.kind = QStringLiteral("info");
    e.reason = QStringLiteral("follow_up");
    e.bill = head->Code;
    out.events.push_back(e);
    if (requestedType == 51 && (st == 6 || st == 6003))
        out.messages.emplace_back(
            QStringLiteral("已经成功生成领料单，还有领料仓，领料部门，领料人等信息还未完善，请继续完善"),
            msgbox::Icon::Exclamation);
    return out;
}
