/*
 * Turns bill types into tables and captions, and saves, deletes, voids, checks and reloads bills
 * on one database connection. The free functions hold the type-number rules; BillEngine's methods
 * build their SQL from the table names these give, where an empty name means that the type has no
 * such table. For a new bill TakeNewKeys comes first: it fixes the number and offers row ids that
 * AddEditOrder then picks up. Changes to heads are noted in mTotals as they happen, and
 * UpdateCrmInfoByOrder settles them. Apart from RecountAllTotals the writing methods open no
 * transaction, so a caller joining several steps must hold one.
 */
#include "bills/BillEngine.h"

#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "forms/ParentTotals.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "goods/StockLedger.h"
#include "goods/clsMtl.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"
#include "platform/db/Transaction.h"
#include "startup/DbVersion.h"
#include "startup/MachineSettings.h"
#include "startup/OperationLog.h"
#include "startup/ParmSet.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <algorithm>

#include <optional>
#include <utility>

namespace {

// Module tag under which the errors raised here reach the error log.
const QString kEngineModule = QStringLiteral("mdlJXC");

}  // namespace

// Copies the globals as they are at the call. An EngineOptions already taken does not follow a
// later change to a global, so a new setting reaches an engine only through a fresh copy.
EngineOptions EngineOptions::FromGlobals()
{
    EngineOptions o;
    o.DBVer = gDBVer;
    o.GoodsPriceCalcType = gGoodsPriceCalcType;
    o.AllowZeroKC = gAllowZeroKC;
    o.THAutoCalcDD = gTHAutoCalcDD;
    o.AutoLog = gAutoLog;
    o.AutoCKTip = gAutoCKTip;
    o.AutoCalcCMtlAmount = gAutoCalcCMtlAmount;
    o.AutoBuildLLD = gAutoBuildLLD;
    o.UserID = gUserID;
    o.UserName = gUserName;
    o.Branch = gBranch;
    o.ComputerName = gComputerName;
    o.ComputerIP = gLocalIP;
    o.WinUserName = gWinUserName;
    return o;
}

// The order of the tests matters: the ranges come first and the switch sees only what they leave.
// Type 31 gives JXC_IOCKCJB, type 10 gives an empty name, type 71 falls through to the default
// JXC_SFDetail. An unknown type above 59 therefore also gets JXC_SFDetail, so a new type with
// another line table needs its own case here.
QString GetOrderDetailTable(int t)
{
    if (t < 10)
        return QStringLiteral("JXC_OrderCJB");
    if (t == 10 || t == 60)
        return {};
    if (t >= 11 && t <= 59)
        return QStringLiteral("JXC_IOCKCJB");
    switch (t) {
    case 101: return QStringLiteral("JXC_SQDetail");
    case 4701: return {};
    case 4702: return QStringLiteral("SC_JGDetail");
    case 4703: return QStringLiteral("SC_FYDetail");
    case 4704: return QStringLiteral("SC_YSDetail");
    case 5101: return QStringLiteral("CW_CertDetail");
    default: return QStringLiteral("JXC_SFDetail");
    }
}

int IsOrderType5(int orderType)
{
    return orderType == 5 ? 1 : 0;
}

// The caption and the result are separate answers: types 4, 5 and 7 set a caption and still return
// false, as does type 1 unless purchaseQuoteMode is 1. For a type that is not listed the caption
// keeps whatever the caller had in it.
bool GetRelButtonCaption(int t, QString& caption, int purchaseQuoteMode)
{
    switch (t) {
    case 1:
        if (purchaseQuoteMode == 1) {
            caption = QStringLiteral("引用采购报价单");
            return true;
        }
        caption = QStringLiteral("引用相关订单");
        return false;
    case 2: case 48: caption = QStringLiteral("引用销售报价单"); return true;
    case 4: case 5: caption = QStringLiteral("引用物资需求单"); return false;
    case 7: caption = QStringLiteral("引用以往物资需求单"); return false;
    case 31: caption = QStringLiteral("引用采购订单"); return true;
    case 33: case 71: case 101: caption = QStringLiteral("引用采购收货单"); return true;
    case 41: caption = QStringLiteral("引用销售订单"); return true;
    case 42: case 81: caption = QStringLiteral("引用销售出库单"); return true;
    case 45: caption = QStringLiteral("引用代销单"); return true;
    default: return false;
    }
}

// 0 means that the type has no default. For example type 1 gives 5, while types 4, 7, 51 and 2451
// give 7.
int GetDefaultRelOrderType(int t)
{
    if (t == 1)
        return 5;
    if (t == 4 || t == 7 || t == 51 || t == 2451)
        return 7;
    return 0;
}

// 0 stands for no lines, and LoadLines reads kind 2 as fee rows. The four single types are tested
// first because the ranges below would otherwise claim them: 10 would pass as t < 60 and become 1.
// Worked cases: 31 and 4702 give 1, 71 gives 2, 5101 gives 4.
int LineKindOf(int t)
{
    if (t == 10 || t == 60 || t == 4700 || t == 5100)
        return 0;
    if (t < 60 || (t >= 4701 && t <= 5099))
        return 1;
    if (t >= 5101)
        return 4;
    return 2;
}

// Only 45 and 54 are excluded, so a money type such as 71 also yields true. The answer says
// nothing about whether a type has goods lines; LineKindOf tells that.
bool LinesMoveGoods(int t)
{
    return t != 45 && t != 54;
}

// A failed query and an unknown ID both return a default OrderInfo with found still false; only
// the failed query leaves a log entry. Test found before relying on the other fields.
OrderInfo InitOrderInfo(db::Connection& sys, int id)
{
    OrderInfo info;
    // Read once per connection until it writes (the designer changing a kind).
    const auto rs = sys.OpenKept(QStringLiteral("Select * From OrderList Where ID =?"), {id});
    if (!rs) {
        WriteErrLog(kEngineModule, QStringLiteral("InitOrderInfo"), {}, sys.LastErrorText());
        return info;
    }
    if (rs->RecordCount() == 0)
        return info;
    rs->MoveFirst();
    info.found = true;
    info.ChildGridType = rs->Int(QStringLiteral("ChildGridType"));
    info.Caption = rs->Text(QStringLiteral("Caption"));
    info.SoftID = rs->Int(QStringLiteral("SoftID"));
    info.InOutType = rs->Int(QStringLiteral("InOutType"));
    // Read as a number and rounded to the nearest whole, so a stored 1.6 becomes 2 and is not cut
    // to 1.
    info.RelGridType = qRound(rs->Number(QStringLiteral("RelGridType")));
    info.PreCode = rs->Text(QStringLiteral("PreCode"));
    info.RptFileName = rs->Text(QStringLiteral("RptFileName"));
    info.ParentPath = rs->Text(QStringLiteral("ParentPath"));
    info.Format = rs->Text(QStringLiteral("Format"));
    return info;
}

BillEngine::BillEngine(db::Connection& conn, EngineOptions options) : mConn(conn), mOpt(std::move(options)) {}

// With no text given, the connection's last error is logged. Call it straight after the failed
// statement, before another one on mConn can replace that error.
void BillEngine::logErr(const QString& proc, const QString& context, const QString& text)
{
    WriteErrLog(kEngineModule, proc, context, text.isEmpty() ? mConn.LastErrorText() : text);
}

// True means that the statement ran, not that it touched a row. A caller that needs a row to be
// hit has to ask RowsAffected itself, as SetHeadFlags does.
bool BillEngine::exec(const QString& proc, const QString& sql, const QVariantList& params)
{
    if (mConn.Execute(sql, params))
        return true;
    logErr(proc, QStringLiteral("cOrder"));
    return false;
}

// ---------------------------------------------------------------- heads

bool BillEngine::GetOrderInfo(clsOrder& order, int orderType, bool* failed, QString* ownAgio)
{
    // False has two meanings, and failed separates them: it is set only when the query could not
    // be run. A type without a head table and a code that is not there both return false with
    // failed left false.
    if (failed)
        *failed = false;
    const QString table = GetOrderTable(orderType);
    if (table.isEmpty())
        return false;
    const auto rs = mConn.OpenRecordset(
        QStringLiteral("Select * From ") + table + QStringLiteral(" where OrderType =? And Code =?"),
        {orderType, order.Code});
    if (!rs) {
        logErr(QStringLiteral("GetOrderInfo"), {});
        if (failed)
            *failed = true;
        return false;
    }
    if (rs->RecordCount() == 0)
        return false;
    rs->MoveFirst();
    readStoredHead(*rs, order, ownAgio);
    return true;
}

// ownAgio receives the column's text beside the number loaded into the order, so that a caller can
// tell an empty or malformed value from a real one. AddEditOrder depends on this.
void BillEngine::readStoredHead(db::Recordset& rs, clsOrder& order, QString* ownAgio)
{
    readHead(rs, order);
    if (ownAgio)
        *ownAgio = rs.Text(QStringLiteral("Agio"));
}

// Adds to heads without clearing it, and an entry with the same code is overwritten. Codes that
// are not found, or belong to another type, are simply absent from the map. After a failed read
// the result is false, but the heads of earlier batches are already in the map.
bool BillEngine::GetSettledHeads(const QStringList& codes, int orderType, std::map<QString, SettledHead>& heads)
{
    const QString table = GetOrderTable(orderType);
    if (table.isEmpty())
        return true;
    // As the head's columns load: text as stored, numbers read from their
    // text (a column that holds none leaves 0), dates in the system's form.
    const auto number = [](const QVariant& v) {
        bool ok = true;
        const double n = LeadingNumber(mapping::ColumnText(v), &ok);
        return ok ? n : 0.0;
    };
    // Each code takes one bound mark, so a long list is split over several statements. With a
    // limit of 100, 250 codes would run as 100, 100 and 50; mid() returns the short rest by
    // itself. An empty list runs no statement.
    for (qsizetype from = 0; from < codes.size(); from += kCodesPerStatement) {
        const QStringList part = codes.mid(from, kCodesPerStatement);
        // By code alone, so that the code's index is taken whatever the
        // statistics say; the type is checked here.
        const bool read = mConn.ForEachRow(
            QStringLiteral("Select Code, OrderType, FlagE, CustomerCode, Customer, Vender, BillDate, TotalPrice, YSFMoney, "
                           "YTMoney From ")
                + table + QStringLiteral(" Where Code In (") + db::sql::Marks(part.size()) + QLatin1Char(')'),
            QVariantList(part.begin(), part.end()), [&](const db::RowView& row) {
                if (row.Value(1).toInt() != orderType)
                    return;
                SettledHead h;
                h.Code = mapping::ColumnText(row.Value(0));
                // The flag is stored as a number that may not convert to a 32-bit integer; in that
                // case it counts as 0.
                h.FlagE = RoundToInt32(number(row.Value(2))).value_or(0);
                h.CustomerCode = mapping::ColumnText(row.Value(3));
                h.Customer = mapping::ColumnText(row.Value(4));
                h.Vender = mapping::ColumnText(row.Value(5));
                h.BillDate = mapping::LoadedDateText(mapping::ColumnText(row.Value(6)));
                h.TotalPrice = number(row.Value(7));
                h.YSFMoney = number(row.Value(8));
                h.YTMoney = number(row.Value(9));
                const QString code = h.Code;
                heads[code] = std::move(h);
            });
        if (!read) {
            logErr(QStringLiteral("GetOrderInfo"), {});
            return false;
        }
    }
    return true;
}

// Works in the same batches as GetSettledHeads but fetches only the party's code. The type is
// compared in the row callback, so a code of another type gets no entry, and parties is not
// cleared beforehand.
bool BillEngine::GetOrdersParties(const QStringList& codes, int orderType, QHash<QString, QString>& parties)
{
    const QString table = GetOrderTable(orderType);
    if (table.isEmpty())
        return true;
    for (qsizetype from = 0; from < codes.size(); from += kCodesPerStatement) {
        const QStringList part = codes.mid(from, kCodesPerStatement);
        const bool read = mConn.ForEachRow(QStringLiteral("Select Code, OrderType, CustomerCode From ") + table
                                               + QStringLiteral(" Where Code In (") + db::sql::Marks(part.size())
                                               + QLatin1Char(')'),
                                           QVariantList(part.begin(), part.end()), [&](const db::RowView& row) {
                                               if (row.Value(1).toInt() == orderType)
                                                   parties.insert(row.Text(0), row.Text(2));
                                           });
        if (!read) {
            logErr(QStringLiteral("GetOrderInfo"), {});
            return false;
        }
    }
    return true;
}

// GetOrderInfo and the stored copy in AddEditOrder both load through here, so the two read a head
// alike. If the row set has no ObjID column, the order keeps the ObjID it had.
void BillEngine::readHead(db::Recordset& rs, clsOrder& order)
{
    order.Serial(true, rs);
    // The member is written by the head's serialisation but not read back:
    // a stored bill keeps it through a modify.
    if (rs.FieldIndex(QStringLiteral("ObjID")) >= 0)
        order.ObjID = rs.Int(QStringLiteral("ObjID"));
}

// Mode 2 adds a row; any other mode changes the row found by Code and returns false, without a log
// entry, when there is none. The stored copy is filled only when adding. The operation log entry
// belongs to the save: if it cannot be written, the result is false although the row has been
// updated, and the caller's transaction has to undo it.
bool BillEngine::AddEditOrder(clsOrder& order, int mode, clsOrder* stored)
{
    const QString table = GetOrderTable(order.OrderType());
    if (table.isEmpty()) {
        logErr(QStringLiteral("AddEditOrder"), order.Code, QStringLiteral("单据类型没有表头表"));
        return false;
    }
    std::unique_ptr<db::Recordset> rs;
    QString action;
    int id = 0;
    if (mode == 2) {
        const std::optional<int> next = newId(table);
        if (!next) {
            logErr(QStringLiteral("AddEditOrder"), table);
            return false;
        }
        id = *next;
        rs = mConn.NewRows(table);
        if (!rs) {
            logErr(QStringLiteral("AddEditOrder"), order.Code);
            return false;
        }
        // Asked for before the row is written, because the stored copy is read back from this same
        // recordset after Update instead of by a second query.
        if (stored)
            rs->ReturnAdded();
        rs->AddNew();
        action = QStringLiteral("增加操作");
    } else {
        rs = mConn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code =?"),
                                 {order.Code});
        if (!rs) {
            logErr(QStringLiteral("AddEditOrder"), order.Code);
            return false;
        }
        if (rs->RecordCount() == 0)
            return false;
        rs->MoveFirst();
        id = rs->Int(QStringLiteral("ID"));
        action = QStringLiteral("修改操作");
        // Must come before Serial(false), which overwrites the row: the totals need the values as
        // they stood before the change.
        mTotals.NoteRow(table, order.Code, *rs);
    }
    order.Serial(false, *rs);
    // Set after Serial so that the new id replaces whatever ID the order brought along, for
    // instance that of a bill it was copied from.
    if (mode == 2)
        rs->SetValue(QStringLiteral("ID"), id);
    if (!rs->Update()) {
        logErr(QStringLiteral("AddEditOrder"), order.Code);
        return false;
    }
    // The order gets its id only once the row is written, so a failed save leaves order.ID as it
    // was.
    order.ID = id;
    if (mode == 2)
        mTotals.NoteNew(table, order.Code);
    if (stored && mode == 2) {
        *stored = clsOrder();
        stored->Code = order.Code;
        QString agio;
        readStoredHead(*rs, *stored, &agio);
        // Only a text that is a number throughout replaces the loaded Agio. With an empty or
        // malformed column the value set by the load stays.
        if (const auto v = StrictNumber(agio))
            stored->Agio = *v;
    }
    return AddLogInfo(order, action);
}

// take() removes the offered id, so it serves for one row at most. Outside a transaction the offer
// is dropped and GetNewID looks the id up anew. The key is the table name in lower case, so the
// spelling of the name does not matter.
std::optional<int> BillEngine::newId(const QString& table)
{
    if (const auto offered = mOfferedIds.take(table.toLower()); offered > 0 && mConn.TransactionDepth() > 0)
        return offered;
    return GetNewID(mConn, table);
}

// Fetches everything a new bill needs in one round: its number if it has none, the next ids of
// head and lines, and the optional look-ups. Results come back by position. For type 31 with two
// cleared tables, own and a server transaction, counted holds head id, line id, transaction, then
// the columns of more; checked holds two counts, paid, returned. Adding a column means adjusting
// the indexes below as well.
bool BillEngine::TakeNewKeys(clsOrder& order, const OrderInfo& info, const QStringList& cleared, bool& fresh,
                             const QString& proc, OwnMoney* own, qint64* transaction, keylocks::Reads* more)
{
    fresh = false;
    if (own)
        *own = OwnMoney{};
    if (transaction)
        *transaction = 0;
    const int t = order.OrderType();
    QStringList idTables{GetOrderTable(t)};
    if (const QString lineTable = GetOrderDetailTable(t); !lineTable.isEmpty())
        idTables << lineTable;
    NumberReads reads;
    for (const QString& table : std::as_const(idTables))
        reads.withCount << MaxIdExpression(table);
    // txid_current() exists only on the server database. On another one the column is left out and
    // the transaction stays 0, which tells the caller that there is no id to ask about later.
    const bool readsTransaction = transaction && mConn.isServer();
    if (readsTransaction)
        reads.withCount << QStringLiteral("txid_current()");
    // Taken before the columns of more are appended: it marks where their values start and, one
    // place earlier, where the transaction id sits.
    const qsizetype moreAt = reads.withCount.size();
    if (more) {
        more->values.clear();
        reads.withCount << more->columns;
        reads.withCountValues << more->params;
    }
    // A new head's own money is read with the look-ups, so that the head is
    // written with it (see UpdateOwnMoney).
    std::optional<OwnMoneyReads> money;
    // Called with the SQL that stands for the bill's number, which may be an expression still
    // being worked out inside the statement. As a side effect it fills money, so money stays empty
    // if the numbering never calls it; the evaluation below allows for that.
    reads.withFirstCheck = [&](const QString& codeSql, const QVariantList& codeParams) {
        std::pair<QStringList, QVariantList> check;
        for (const QString& table : cleared) {
            check.first << QStringLiteral("(Select Count(*) From ") + table + QStringLiteral(" Where BillCode=") + codeSql
                               + QLatin1Char(')');
            check.second << codeParams;
        }
        if (own) {
            // A blank order that carries only the type is enough here, since the number reaches
            // the sums through codeSql and not through order.Code.
            clsOrder numbered;
            numbered.SetOrderType(t);
            money = ownMoneyReads(numbered, codeSql, codeParams);
            if (!money->head.isEmpty()) {
                check.first << money->paid;
                check.second << money->paidParams;
            }
            if (!money->returned.isEmpty()) {
                check.first << money->returned;
                check.second << money->returnedParams;
            }
        }
        return check;
    };
    // An empty expression would break the Select list, so this stops before a number is taken.
    if (reads.withCount.contains(QString()))
        return false;
    if (order.Code.isEmpty()) {
        // A copy, so that nothing the numbering does to the date reaches the bill itself.
        QString date = order.BillDate;
        order.Code = GetOrderCodeOn(mConn, mOpt.UserID, t, info.PreCode, info.Format, date, &reads);
        if (order.Code.isEmpty())
            return false;
    } else {
        // A number of the person's own: the same look-ups in one statement.
        const auto [columns, values] = reads.withFirstCheck(QStringLiteral("?"), {order.Code});
        // Counted columns come first and checks after them, and the values are joined in the same
        // order, because the marks are bound by position.
        const auto rs = mConn.OpenRecordset(QStringLiteral("Select ") + (reads.withCount + columns).join(QStringLiteral(", ")),
                                            reads.withCountValues + values);
        if (!rs || rs->Eof()) {
            logErr(proc, order.Code);
            return false;
        }
        // The statement returns one flat row. The first withCount.size() columns go to counted and
        // the rest to checked, which gives the same two lists as the numbering does.
        for (int i = 0; i < rs->FieldCount(); ++i)
            (i < reads.withCount.size() ? reads.counted : reads.checked) << rs->Value(i);
    }
    // The indexes used from here on rely on a full list, so a short one ends the call.
    if (reads.counted.size() != reads.withCount.size())
        return false;
    if (readsTransaction) {
        *transaction = reads.counted.at(moreAt - 1).toLongLong();
        if (*transaction == 0)
            return false;
    }
    if (more)
        more->values = reads.counted.mid(moreAt);
    for (qsizetype i = 0; i < idTables.size(); ++i) {
        const std::optional<int> id = NewIdAfter(reads.counted.at(i), idTables.at(i));
        if (!id)
            return false;
        // Offered ids are used by the next newId call for that table, provided a transaction is
        // open on the connection.
        OfferNewId(idTables.at(i), *id);
    }
    // Between 0 and 2 money columns follow the counts: none for a type that keeps no money of its
    // own, one for paid, and a second for returned on types 31 and 41.
    const qsizetype moneyReads = money ? (money->head.isEmpty() ? 0 : 1) + (money->returned.isEmpty() ? 0 : 1) : 0;
    const bool checked = reads.checked.size() == cleared.size() + moneyReads;
    // Fresh means that no cleared table holds a row under this number, so there is nothing old to
    // delete. A single count above 0, or a list of unexpected length, makes it false. With no
    // tables to check it is true.
    fresh = checked && std::all_of(reads.checked.cbegin(), reads.checked.cbegin() + cleared.size(),
                                   [](const QVariant& n) { return n.toDouble() == 0; });
    if (own) {
        *own = OwnMoney{};
        own->read = checked && money;
        if (own->read && !money->head.isEmpty()) {
            // Paid stands right after the counts. On a stock bill the deposit is added: lines of
            // 100 and a YUSFK of 20 give 120, while another head stays at 100. UpdateOwnMoney
            // makes the same sum in SQL, so the two must change together.
            own->paid = reads.checked.at(cleared.size()).toDouble() + (money->stockBill ? order.YUSFK : 0);
            if (!money->returned.isEmpty())
                own->returned = reads.checked.at(cleared.size() + 1).toDouble();
        }
    }
    return true;
}

// The transaction id appears twice in the expression, so a caller has to bind it twice, as
// TransactionKept does.
QString BillEngine::TransactionStatusColumn()
{
    // One the server has not handed out yet is asked nothing (the server
    // would refuse it).
    return QStringLiteral("CASE WHEN CAST(? AS bigint) < txid_snapshot_xmax(txid_current_snapshot()) "
                          "THEN txid_status(CAST(? AS bigint)) ELSE 'unknown' END");
}

// Only a committed transaction counts as kept. One that was aborted, is still in progress or is
// unknown gives false.
bool BillEngine::MeansKept(const QVariant& status)
{
    return status.toString() == QLatin1String("committed");
}

// No value means that the status could not be read, which is a different answer from false: the
// transaction may still have been committed.
std::optional<bool> BillEngine::TransactionKept(qint64 transaction)
{
    const QVariant status = mConn.Scalar(QStringLiteral("Select ") + TransactionStatusColumn(), {transaction, transaction});
    if (!status.isValid()) {
        logErr(QStringLiteral("TransactionKept"), QString::number(transaction));
        return std::nullopt;
    }
    return MeansKept(status);
}

// Looks by code alone within the type's head table, so a bill of another type in that table also
// counts as existing. An empty code is answered with false without a query. A count returns one
// row, so an empty result is treated as a failure, as is a type without a head table.
bool BillEngine::IsExistOrder(const clsOrder& order, bool* failed)
{
    if (failed)
        *failed = false;
    if (order.Code.isEmpty())
        return false;
    const QString table = GetOrderTable(order.OrderType());
    const auto rs = table.isEmpty() ? nullptr
                                    : mConn.OpenRecordset(QStringLiteral("Select Count(*) From ") + table
                                                              + QStringLiteral(" Where Code =?"),
                                                          {order.Code});
    if (!rs || rs->RecordCount() == 0) {
        logErr(QStringLiteral("IsExistOrder"), order.Code);
        if (failed)
            *failed = true;
        return false;
    }
    rs->MoveFirst();
    return rs->Number(rs->FieldName(0)) > 0;
}

// The totals are noted first because they read the head row, which is gone after the delete. The
// head goes by ID, the lines and JXC_OrderAuth by code, so both order.ID and order.Code must be
// loaded. A failure halfway returns false with the earlier deletes already executed; the caller's
// transaction has to take them back.
bool BillEngine::DelOrder(clsOrder& order)
{
    const QString head = GetOrderTable(order.OrderType());
    const QString lines = GetOrderDetailTable(order.OrderType());
    const QString proc = QStringLiteral("DelOrder");
    if (!head.isEmpty() && !mTotals.Note(mConn, head, QStringLiteral("ID=?"), {order.ID})) {
        logErr(proc, order.Code);
        return false;
    }
    if (head.isEmpty() || !exec(proc, QStringLiteral("Delete From ") + head + QStringLiteral(" Where ID =?"), {order.ID}))
        return false;
    if (!lines.isEmpty()
        && !exec(proc, QStringLiteral("Delete From ") + lines + QStringLiteral(" Where BillCode =?"), {order.Code}))
        return false;
    if (!exec(proc, QStringLiteral("Delete From JXC_OrderAuth Where BillCode =?"), {order.Code}))
        return false;
    return AddLogInfo(order, QStringLiteral("删除操作"));
}

// Voiding keeps the rows and marks them with -1, which the sums in this engine leave out through
// their > -1 conditions. The order in memory gets its FlagE before the database is touched, so it
// shows -1 even when a later step returns false.
bool BillEngine::CancelOrder(clsOrder& order)
{
    order.FlagE = -1;
    const QString head = GetOrderTable(order.OrderType());
    const QString lines = GetOrderDetailTable(order.OrderType());
    const QString proc = QStringLiteral("CancelOrder");
    if (!head.isEmpty() && !mTotals.Note(mConn, head, QStringLiteral("ID=?"), {order.ID})) {
        logErr(proc, order.Code);
        return false;
    }
    if (head.isEmpty()
        || !exec(proc, QStringLiteral("Update ") + head + QStringLiteral(" Set FlagE=-1 Where ID =?"), {order.ID}))
        return false;
    // A line table without the void mark (payment requests) keeps its lines
    // as they are; the void head is what counts.
    const bool marksLines = !lines.isEmpty()
                         && mConn.TableColumns(lines).contains(QStringLiteral("EditFlag"), Qt::CaseInsensitive);
    if (marksLines
        && !exec(proc, QStringLiteral("Update ") + lines + QStringLiteral(" Set EditFlag=-1 Where BillCode =?"),
                 {order.Code}))
        return false;
    return AddLogInfo(order, QStringLiteral("作废操作"));
}

// Column names are placed in the statement as text and only the values are bound, so the names
// must come from code. Both lists must have the same length and order; the bill's code is added
// last for the Where mark.
bool BillEngine::SetHeadFlags(clsOrder& order, const QStringList& columns, const QVariantList& values)
{
    const QString head = GetOrderTable(order.OrderType());
    if (head.isEmpty() || columns.isEmpty())
        return false;
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral("=?");
    if (!exec(QStringLiteral("EditOrder"),
              QStringLiteral("Update ") + head + QStringLiteral(" Set ") + sets.join(QLatin1Char(','))
                  + QStringLiteral(" Where Code =?"),
              values + QVariantList{order.Code}))
        return false;
    // No row with this code means that nothing was changed, so the call fails and writes no log
    // entry.
    if (mConn.RowsAffected() == 0)
        return false;
    return AddLogInfo(order, QStringLiteral("修改操作"));
}

// ---------------------------------------------------------------- log

bool BillEngine::AddLogInfoEx(const QString& billCode, const QString& operation, const QString& action, int force)
{
    // Filled by position, so the values have to follow the order of LogContext's members.
    const startup::LogContext who{mOpt.DBVer, mOpt.AutoLog, mOpt.UserName, mOpt.ComputerName, mOpt.ComputerIP,
                                  mOpt.WinUserName};
    return startup::AddLogInfoEx(mConn, who, billCode, operation, action, force);
}

bool BillEngine::AddLogInfo(const clsOrder& order, const QString& action)
{
    return AddLogInfoEx(order.Code, order.OrderCaption, action, 0);
}

// ---------------------------------------------------------------- look-ups

double BillEngine::GetSumByWhere(const QString& table, const QString& expr, const QString& where,
                                 const QVariantList& params, bool* ok)
{
    const auto rs = mConn.OpenRecordset(
        QStringLiteral("Select Sum(") + expr + QStringLiteral(") From ") + table + QStringLiteral(" Where ") + where,
        params);
    // A failed query and a sum over nothing can both come back as 0; only ok tells them apart.
    // Pass it wherever a wrong 0 would matter, as OpenMoney does.
    if (ok)
        *ok = rs != nullptr;
    if (!rs || rs->RecordCount() == 0)
        return 0;
    rs->MoveFirst();
    // The Sum column has no alias and databases name it differently, so it is read by the name
    // found at position 0.
    return rs->Number(rs->FieldName(0));
}

// cond is appended directly behind the ObjID test, so it must be empty or begin with " And ". The
// id is bound first and the marks in cond follow it.
double BillEngine::GetSumByObjID(const QString& table, int objId, const QString& expr, const QString& cond,
                                 const QVariantList& params, bool* ok)
{
    return GetSumByWhere(table, expr, QStringLiteral("ObjID=?") + cond, QVariantList{objId} + params, ok);
}

// ---------------------------------------------------------------- party totals

bool BillEngine::UpdateCrmInfoByOrder(const clsOrder& order)
{
    // If heads were noted on the way, the noted parties are settled together; otherwise only the
    // party of this order is recounted. The Settled test keeps a later call, after the settling,
    // from falling back to that single recount.
    if (mTotals.Pending() || mTotals.Settled()) {
        if (mTotals.Settle(mConn))
            return true;
        logErr(QStringLiteral("UpdateCrmInfoByOrder"), order.Code);
        return false;
    }
    return RecountCrmInfo(order);
}

// Types 31, 33 and 71 count for a vendor, 41, 42 and 81 for a customer. Other types touch no party
// total and return true.
bool BillEngine::RecountCrmInfo(const clsOrder& order)
{
    const int t = order.OrderType();
    const bool vendor = t == 31 || t == 33 || t == 71;
    const bool customer = t == 41 || t == 42 || t == 81;
    if (!vendor && !customer)
        return true;
    TotalsParty party;
    party.table = vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
    // CustomerCode holds the party's code on both sides, for a vendor too; only the name comes
    // from different members.
    party.code = order.CustomerCode;
    party.name = vendor ? order.Vender : order.Customer;
    if (PartyTotals::Recount(mConn, party))
        return true;
    logErr(QStringLiteral("UpdateCrmInfoByOrder"), order.Code);
    return false;
}

// Builds SQL pieces and runs nothing. An empty head in the result says that the type keeps no
// money of its own, and callers test that first. With codeSql empty the bill's code is bound;
// otherwise the given expression and its values are used in its place.
BillEngine::OwnMoneyReads BillEngine::ownMoneyReads(const clsOrder& order, const QString& codeSql,
                                                    const QVariantList& codeParams) const
{
    OwnMoneyReads r;
    const int t = order.OrderType();
    const QString head = GetOrderTable(t);
    r.stockBill = head == QStringLiteral("JXC_IOCK");
    if ((head != QStringLiteral("JXC_Order") && !r.stockBill) || t == 36 || t == 44)
        return r;
    r.head = head;
    // The money lines that settle the bill (an order's deposit reaches it as
    // the advance bill's line, a stock bill's deposit is added by the
    // caller), and the returns of a receipt or issue.
    const bool bound = codeSql.isEmpty();
    const QString code = bound ? QStringLiteral("?") : codeSql;
    const QVariantList codeValues = bound ? QVariantList{order.Code} : codeParams;
    // Void lines do not count, and a line without a flag counts as valid. The flag is tested only
    // from database version 11 on. The outer COALESCE turns the sum of no lines into 0.
    r.paid = QStringLiteral("COALESCE((Select Sum(BCSFMoney) From JXC_SFDetail Where RelBillCode=") + code
           + (mOpt.DBVer > 10 ? QStringLiteral(" And COALESCE(EditFlag,0)>-1") : QString()) + QStringLiteral("),0)");
    r.paidParams = codeValues;
    if (t == 31 || t == 41) {
        // Led by the returns' reference, never by their kind's history.
        r.returned = QStringLiteral("COALESCE((Select Sum(L.SumP) From JXC_IOCKCJB L Where L.RelBillCode=") + code
                     + QStringLiteral(" And COALESCE(L.EditFlag,0)>-1 And Exists (Select 1 From JXC_IOCK H Where H.Code=L.BillCode "
                                      "And H.OrderType=? And COALESCE(H.FlagE,0)>-1)),0)");
        r.returnedParams = codeValues;
        // Type 33 returns goods of type 31, and 42 those of 41. The type is bound after the code
        // because its mark comes later in the text.
        r.returnedParams << (t == 31 ? 33 : 42);
    }
    return r;
}

// Recalculates the money columns from the lines and does not add to the old values, so running it
// twice gives the same result. A type without own money returns true untouched.
bool BillEngine::UpdateOwnMoney(const clsOrder& order)
{
    const OwnMoneyReads r = ownMoneyReads(order);
    if (r.head.isEmpty())
        return true;
    // One statement.
    QString sql = QStringLiteral("Update ") + r.head + QStringLiteral(" Set YSFMoney=") + r.paid;
    QVariantList params = r.paidParams;
    // The deposit comes from the row itself: paid lines of 300 and a YUSFK of 50 set YSFMoney to
    // 350.
    if (r.stockBill)
        sql += QStringLiteral("+COALESCE(YUSFK,0)");
    if (!r.returned.isEmpty()) {
        sql += QStringLiteral(", YTMoney=") + r.returned;
        // The marks stand in the order paid, returned, code, and the values must be appended in
        // that order.
        params << r.returnedParams;
    }
    return exec(QStringLiteral("UpdateOwnMoney"), sql + QStringLiteral(" Where Code=?"), params << order.Code);
}

// Looks among the stock bills first and then among the orders; the first head with this code
// decides. False with failed unset means that neither table has it. Whenever the result is false,
// open keeps its old value. Lines of exceptBill do not count as paid.
bool BillEngine::OpenMoney(const QString& code, const QString& exceptBill, double& open, bool* failed)
{
    if (failed)
        *failed = false;
    for (const QString& head : {QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_Order")}) {
        const auto rs = mConn.OpenRecordset(QStringLiteral("Select TotalPrice, YUSFK, YTMoney From ") + head
                                                + QStringLiteral(" Where Code=?"),
                                            {code});
        if (!rs) {
            logErr(QStringLiteral("OpenMoney"), code);
            if (failed)
                *failed = true;
            return false;
        }
        if (rs->RecordCount() == 0)
            continue;
        rs->MoveFirst();
        // An empty number may reach the server as NULL: no condition then.
        QString where = QStringLiteral("RelBillCode=? And COALESCE(EditFlag,0)>-1");
        QVariantList params{code};
        if (!exceptBill.isEmpty()) {
            where += QStringLiteral(" And BillCode<>?");
            params << exceptBill;
        }
        bool ok = false;
        const double paid = GetSumByWhere(QStringLiteral("JXC_SFDetail"), QStringLiteral("BCSFMoney"), where, params, &ok);
        if (!ok) {
            logErr(QStringLiteral("OpenMoney"), code);
            if (failed)
                *failed = true;
            return false;
        }
        const double deposit = head == QStringLiteral("JXC_IOCK") ? rs->Number(QStringLiteral("YUSFK")) : 0;
        // For a stock bill with a total of 1000, returns of 100, paid lines of 300 and a deposit
        // of 200, 400 stays open. An order with the same figures leaves 600, since its YUSFK is
        // not taken off here. The result may be negative when more was paid than is due.
        open = rs->Number(QStringLiteral("TotalPrice")) - rs->Number(QStringLiteral("YTMoney")) - paid - deposit;
        return true;
    }
    return false;
}

bool BillEngine::UpdateMemberTotals(const QString& table, int id, const QString&)
{
    // Table names are compared in lower case. A table other than these three does not feed the
    // member totals, so there is nothing to do and the answer is true.
    const QString t = table.toLower();
    if (t != QStringLiteral("mem_pay") && t != QStringLiteral("jxc_iock") && t != QStringLiteral("hotel_sfb"))
        return true;
    // The one member roll-up, inside the caller's transaction on this connection.
    return forms::UpdateParentTotals(nullptr, table, id, 0, &mConn);
}

bool BillEngine::RecountAllTotals()
{
    // All parties and members are recounted in one transaction. Only the last statement commits,
    // so an early return leaves the whole recount uncommitted.
    db::Transaction tx(mConn);
    // The order type serves only to steer RecountCrmInfo: 41 makes it take the customer side, 31
    // the vendor side.
    const struct {
        const char* table;
        int orderType;
    } parties[] = {{"Pub_Customer", 41}, {"Pub_Vender", 31}};
    for (const auto& p : parties) {
        auto rs = mConn.OpenRecordset(QStringLiteral("Select Code, Name From ") + QLatin1String(p.table));
        if (!rs) {
            logErr(QStringLiteral("RecountAllTotals"), QLatin1String(p.table));
            return false;
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            clsOrder party;
            party.SetOrderType(p.orderType);
            party.CustomerCode = rs->Text(QStringLiteral("Code"));
            // Both names are set because RecountCrmInfo reads Vender for a vendor and Customer for
            // a customer.
            party.Customer = party.Vender = rs->Text(QStringLiteral("Name"));
            // Calls the recount directly: UpdateCrmInfoByOrder would settle the noted parties
            // instead whenever there are any, and pass over this one.
            if (!RecountCrmInfo(party))
                return false;
        }
    }
    // Members in the order of their locks.
    auto members = mConn.OpenRecordset(QStringLiteral("Select ID, Code From Member Order By ID"));
    if (!members) {
        logErr(QStringLiteral("RecountAllTotals"), QStringLiteral("Member"));
        return false;
    }
    // The name mem_pay is passed only to get through the table test in UpdateMemberTotals; the ID
    // is the member's own.
    for (; !members->Eof(); members->MoveNext())
        if (!UpdateMemberTotals(QStringLiteral("mem_pay"), members->Int(QStringLiteral("ID")),
                                members->Text(QStringLiteral("Code"))))
            return false;
    return tx.Commit();
}

// ---------------------------------------------------------------- reference guard

bool BillEngine::IsHasYY(const clsOrder& order, QString& text, int* byType, QString* byCode, bool* checkFailed)
{
    // True means that the bill must not be changed, either because another bill refers to it or
    // because the check itself failed. Use checkFailed to tell the two apart. byType and byCode
    // are filled only when a referring bill was found.
    text.clear();
    if (checkFailed)
        *checkFailed = false;
    // A check that could not be made holds the bill, and says so.
    const auto failedCheck = [&] {
        logErr(QStringLiteral("IsHasYY"), QStringLiteral("cOrder"));
        text = mConn.FailureMessage(QStringLiteral("无法检查该单据是否被其他单据引用，操作没有执行！"));
        if (checkFailed)
            *checkFailed = true;
        return true;
    };
    // Money lines hold the stock bills they settle; an order's own advance
    // bill does not hold it, auditing the order again replaces that bill.
    if (order.OrderType() == 31 || order.OrderType() == 41) {
        // Sorted by the line's ID, so with several money bills the one with the lowest line ID is
        // named. A hit here ends the check before the goods references are looked at.
        const auto rs = mConn.OpenRecordset(
            QStringLiteral("SELECT S.OrderCaption, S.Code, S.OrderType FROM JXC_SFB AS S INNER JOIN JXC_SFDetail AS D "
                           "ON S.Code = D.BillCode Where D.RelBillCode=? Order By D.ID"),
            {order.Code});
        if (!rs)
            return failedCheck();
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            text += rs->Text(QStringLiteral("OrderCaption")) + QStringLiteral(":") + rs->Text(QStringLiteral("Code"));
            if (byType)
                *byType = rs->Int(QStringLiteral("OrderType"));
            if (byCode)
                *byCode = rs->Text(QStringLiteral("Code"));
            return true;
        }
    }
    // Runs for all types, including 31 and 41 once no money line was found for them.
    const auto rs = mConn.OpenRecordset(
        QStringLiteral("Select OrderCaption, Code, OrderType From v_cjIO Where RelBillCode=? Order By ID"), {order.Code});
    if (!rs)
        return failedCheck();
    bool found = false;
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        text += rs->Text(QStringLiteral("OrderCaption")) + QStringLiteral(":") + rs->Text(QStringLiteral("Code"));
        if (byType)
            *byType = rs->Int(QStringLiteral("OrderType"));
        if (byCode)
            *byCode = rs->Text(QStringLiteral("Code"));
        found = true;
    }
    if (!text.isEmpty())
        text += QStringLiteral("\r请先删除引用该单据的单据号，然后再试着修改或者删除本单据！");
    return found;
}

// ---------------------------------------------------------------- loading lines

bool BillEngine::LoadLines(const clsOrder& order, BillLines& lines, bool withAssembly)
{
    // Both lists are emptied before anything is read, so a failed query or a type without a line
    // table leaves no lines of an earlier bill behind.
    lines.goods.clear();
    lines.fees.clear();
    const QString table = GetOrderDetailTable(order.OrderType());
    if (table.isEmpty())
        return true;
    const int kind = LineKindOf(order.OrderType());
    const auto rs = mConn.OpenRecordset(
        QStringLiteral("Select * From ") + table + QStringLiteral(" Where BillCode =? Order By ID"), {order.Code});
    if (!rs) {
        logErr(QStringLiteral("LoadLines"), order.Code);
        return false;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Kind 2 rows become fees; rows of the other kinds, type 5101 included, are loaded as
        // clsMtl. One call therefore fills only one of the two lists.
        if (kind == 2) {
            auto fee = std::make_unique<clsFee>();
            fee->Serial(true, *rs);
            lines.fees.push_back(std::move(fee));
            continue;
        }
        // Rows with IsZZCX = 1 are left out unless the caller asks for them. A caller that writes
        // the lines back should know which set it holds, or these rows will be missing from it.
        if (!withAssembly && rs->Int(QStringLiteral("IsZZCX")) == 1)
            continue;
        auto line = std::make_unique<clsMtl>();
        line->Serial(true, *rs);
        line->BillCode = order.Code;
        lines.goods.push_back(std::move(line));
    }
    return true;
}
