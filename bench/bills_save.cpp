// Saving bills through the calls the bill window makes, beside the raw
// inserts and updates of the same rows, and beside the same save written by
// hand, each in one transaction, as the history grows.
//
// A new 10-line sales issue is saved as the window saves it: no number given
// (it takes one inside the save), the system database passed, its detail
// grid's write registered as the window registers it (in the window's
// default input mode the grid holds no anti-counterfeit codes, and nothing
// is written), and the head taken as stored (read back where the save does
// not give it). The account sets hold 10 000, 100 000 and 1 000 000
// ledger lines; two more hold 50 000 earlier bills of the same customer and
// of the same member; three hold 1 000, 10 000 and 100 000 sales issues of
// the day the saves number in. The batch settlement settles 100 open bills of a
// customer with 10 000 bills. Each save's statements are counted
// ("statements" per iteration). Runs on SQLite, and on PostgreSQL when
// SHOP_TEST_PG is set (scripts/with-pg build/bench/bills_save).
// BILLS_BENCH_DIVIDE=N divides every size by N for a quick look. Two
// programs saving on one file without pause count their saves as it grows.

#include "bench/AccountBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "bills/BillGridHelpers.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/list/BatchSettlement.h"
#include "data/TemplateDb.h"
#include "goods/clsMtl.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLatin1String>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kGoods = 50;
constexpr int kLinesPerBill = 100;

int scaled(int n)
{
    const int d = qEnvironmentVariableIsSet("BILLS_BENCH_DIVIDE") ? qEnvironmentVariableIntValue("BILLS_BENCH_DIVIDE") : 1;
    return d > 1 ? n / d : n;
}

// What an account set holds before the benchmark: receipt lines, and one-line
// sales issues of the customer C1 and of the member 1 (customer C2).
struct History {
    int ledgerLines = 0;
    int customerBills = 0;
    int memberBills = 0;
    int dayBills = 0;  // sales issues of C1 dated today, the day the saves number in
    bool operator<(const History& o) const
    {
        return std::tie(ledgerLines, customerBills, memberBills, dayBills)
             < std::tie(o.ledgerLines, o.customerBills, o.memberBills, o.dayBills);
    }
};

const QString kNumbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");

// The receipts of ledger lines [from, to) (100 lines of 1 000 units each into W1).
bool addReceipts(db::Connection& c, int from, int to)
{
    const int first = from / kLinesPerBill;
    const int last = (to + kLinesPerBill - 1) / kLinesPerBill;
    return c.Execute(kNumbers.arg(last - first - 1)
                     + QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, InCK, CustomerCode, Vender, "
                                      "TotalPrice, BillDate) SELECT %1 + i + 1, 'H' || (%1 + i), 31, 1, 'W1', 'V1', 'Vendor', "
                                      "1000000, '2025-01-01 10:00:00' FROM n")
                           .arg(first))
           && c.Execute(kNumbers.arg(to - from - 1)
                        + QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, "
                                         "Price, CostPrice, SumP) SELECT %3 + i + 1, 'H' || ((%3 + i) / %1), (%3 + i) % %1 + 1, "
                                         "'G' || ((%3 + i) % %2 + 1), 'Goods ' || ((%3 + i) % %2 + 1), 'W1', 1, 1000, 10, 10, 10000 FROM n")
                              .arg(kLinesPerBill)
                              .arg(kGoods)
                              .arg(from));
}

bool fill(db::Connection& c, const History& h)
{
    const QString& numbers = kNumbers;
    db::Transaction tx(c);
    bool ok = c.Execute(numbers.arg(kGoods - 1)
                        + QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name, CostPrice, SalePrice, MtlType) "
                                         "SELECT i + 1, 'G' || (i + 1), 'Goods ' || (i + 1), 10, 15, 0 FROM n"))
           && c.Execute(QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name) VALUES (1, 'C1', 'Cust'), (2, 'C2', 'Walk-in')"))
           && c.Execute(QStringLiteral("INSERT INTO Pub_Vender (ID, Code, Name) VALUES (1, 'V1', 'Vendor')"))
           && c.Execute(QStringLiteral("INSERT INTO Member (ID, Code, Name) VALUES (1, 'M1', 'Member')"))
           && c.Execute(QStringLiteral("INSERT INTO JXC_CK (ID, Code, Name) SELECT COALESCE(Max(ID), 0) + 1, 'W1', 'W1' FROM JXC_CK"));
    // Receipts of 100 lines of 1 000 units each into W1.
    const int receipts = (h.ledgerLines + kLinesPerBill - 1) / kLinesPerBill;
    ok = ok && addReceipts(c, 0, h.ledgerLines);
    // One-line sales issues of one unit on one party or member.
    int id = receipts + 1;
    int lineId = h.ledgerLines + 1;
    const auto issues = [&](int count, const QString& prefix, const QString& party, const QString& name, int member,
                            const QString& date = QStringLiteral("2025-06-01 10:00:00")) {
        if (count == 0)
            return true;
        const bool done =
            c.Execute(numbers.arg(count - 1)
                          + QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, OutCK, CustomerCode, Customer, "
                                           "ObjID, TotalPrice, BillDate) SELECT %1 + i, '%2' || i, 41, -1, 'W1', ?, ?, ?, 15, "
                                           "? FROM n")
                                .arg(id)
                                .arg(prefix),
                      {party, name, member, date})
            && c.Execute(numbers.arg(count - 1)
                             + QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, "
                                              "Amount, Price, CostPrice, SumP) SELECT %1 + i, '%2' || i, 1, 'G' || (i % %3 + 1), "
                                              "'Goods ' || (i % %3 + 1), 'W1', -1, 1, 15, 10, 15 FROM n")
                                   .arg(lineId)
                                   .arg(prefix)
                                   .arg(kGoods));
        id += count;
        lineId += count;
        return done;
    };
    ok = ok && issues(h.customerBills, QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("Cust"), 0)
      && issues(h.memberBills, QStringLiteral("M"), QStringLiteral("C2"), QStringLiteral("Walk-in"), 1)
      && issues(h.dayBills, QStringLiteral("D"), QStringLiteral("C1"), QStringLiteral("Cust"), 0,
                QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 08:00:00")));
    // Stored stock and party totals as the engine keeps them (every history
    // bill is valid and moves stock).
    ok = ok && tx.Commit();
    ok = ok && c.Execute(QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount) "
                                        "SELECT CKName, CLCode, Sum(Amount*IOType) FROM JXC_IOCKCJB GROUP BY CKName, CLCode"));
    ok = ok && BillEngine(c, EngineOptions{}).RecountAllTotals();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(c.LastErrorText()));
    return ok;
}

db::Connection& systemDb()
{
    static std::unique_ptr<testdb::Fresh> sys;
    if (!sys) {
        sys = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        if (!data::CreateTemplateDatabase(sys->conn(), data::TemplateKind::System, &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    return sys->conn();
}

// An account set as made and filled, and the connection the program opens on it.
struct Account {
    std::unique_ptr<testdb::Fresh> made;
    std::unique_ptr<db::Connection> opened;
};

std::map<std::pair<int, History>, Account> gSets;

db::Connection* account(db::Kind kind, const History& h)
{
    Account& slot = gSets[{static_cast<int>(kind), h}];
    if (!slot.made) {
        auto fresh = std::make_unique<testdb::Fresh>(kind);
        QString error;
        if (!data::CreateTemplateDatabase(fresh->conn(), data::TemplateKind::Account, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return nullptr;
        }
        if (!testdb::AutovacuumOff(fresh->conn()) || !fill(fresh->conn(), h))
            return nullptr;
        fresh->conn().Close();
        slot.opened = OpenAsProgram(fresh->conn());
        // The statistics the log-in takes aside end before anything is
        // timed: work of the server beside the saves changes their times
        // (more on one size than another), and the plans follow them.
        db::WaitAside();
        slot.made = std::move(fresh);
    }
    return slot.opened.get();
}

// The account set of a benchmark, or null (the benchmark skipped).
db::Connection* ready(benchmark::State& state, db::Kind kind, const History& h)
{
    if (kind == db::Kind::Server && !testdb::ServerAvailable()) {
        state.SkipWithError("no PostgreSQL (SHOP_TEST_PG unset)");
        return nullptr;
    }
    db::Connection* c = account(kind, h);
    if (!c)
        state.SkipWithError("the account set could not be made");
    return c;
}

// Counts the statements sent while it lives.
// BILLS_BENCH_TRACE=1 prints them too.
struct StatementCount {
    long n = 0;
    QElapsedTimer clock;
    StatementCount()
    {
        static const bool trace = qEnvironmentVariableIsSet("BILLS_BENCH_TRACE");
        clock.start();
        db::Connection::SetStatementHook([this](const QString& sql) {
            ++n;
            // With the time since the statement before it was sent.
            if (trace)
                std::fprintf(stderr, "%ld +%.3f ms %s\n", n, clock.nsecsElapsed() / 1e6, qPrintable(sql.left(160)));
            clock.restart();
        });
    }
    ~StatementCount() { db::Connection::SetStatementHook({}); }
};

// The detail grid's write as the bill window registers it; in the window's
// default input mode (no barcode entry of anti-counterfeit codes) it writes
// nothing.
void likeWindow(BillOps& ops)
{
    ops.SetExtraWrite([](const clsOrder&, bool) { return true; }, {QLatin1String(kDetailTable)});
}

// A new 10-line sales issue as the window hands it to the save.
void newIssue(clsOrder& order, BillLines& lines, const QString& party, const QString& name, int member)
{
    order.SetOrderType(41);
    order.InOutType = -1;
    order.OutCK = QStringLiteral("W1");
    order.CustomerCode = party;
    order.Customer = name;
    order.ObjID = member;
    order.TotalPrice = 150;
    for (int i = 0; i < 10; ++i) {
        auto m = std::make_unique<clsMtl>();
        m->Code = QStringLiteral("G%1").arg(i + 1);
        m->Name = QStringLiteral("Goods %1").arg(i + 1);
        m->MtlType = 0;
        m->SetAmount(1);
        m->SetOriginPrice(15);
        m->CostPrice = 10;
        lines.goods.push_back(std::move(m));
    }
}

// The ids and numbers of rows written by hand: below every id the program
// takes (the next above the largest), so that the two never meet. A head
// row written by hand takes the next id above the largest, as the
// program's do: the numbering keeps a period's count while the rows below
// the largest id stay as they were.
int gRawId = -100'000'000;

// Rows of one table as the program stored them, written again by one
// multi-row insert (a statement prepared once).
struct StoredRows {
    QString sql;
    QStringList columns;  // lower case
    std::vector<QVariantList> rows;
    bool idOnTop = false;  // the id is the next above the table's largest, not bound

    int column(const QString& name) const { return static_cast<int>(columns.indexOf(name)); }
    // Every row again under the number `code` (in `codeColumn`), each with a
    // new id where they have one; `more` sets row `i`'s other new values.
    bool insert(db::Connection& c, const QString& codeColumn, const QString& code,
                const std::function<void(int i, QVariantList& row)>& more = {}) const
    {
        const int at = column(codeColumn);
        const int id = column(QStringLiteral("id"));
        if (at < 0)
            return false;
        QVariantList values;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            QVariantList row = rows[i];
            row[at] = code;
            if (id >= 0)
                row[id] = ++gRawId;
            if (more)
                more(i, row);
            if (idOnTop && id >= 0)
                row.removeAt(id);
            values << row;
        }
        return c.Execute(sql, values);
    }
};

// The columns the program names in its inserts, by table (lower case), as
// seen while it lives.
struct InsertedColumns {
    std::map<QString, QStringList> of;
    InsertedColumns()
    {
        // A log row's insert comes after its savepoint in one statement.
        static const QRegularExpression insert(
            QStringLiteral("^(?:SAVEPOINT\\s+\\w+;\\s*)?INSERT INTO\\s+(\\w+)\\s*\\(([^)]*)\\)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression quotes(QStringLiteral("[\\[\\]\"]"));
        db::Connection::SetStatementHook([this](const QString& sql) {
            const QRegularExpressionMatch m = insert.match(sql);
            if (!m.hasMatch())
                return;
            QStringList columns;
            for (const QString& name : m.captured(2).split(QLatin1Char(',')))
                columns << name.trimmed().remove(quotes).toLower();
            of.emplace(m.captured(1).toLower(), columns);
        });
    }
    ~InsertedColumns() { db::Connection::SetStatementHook({}); }
};

// The rows of `table` whose `key` column holds `code` (ordered by ID where
// there are several), with the columns the program wrote to them; a head
// (`onTop`) is written again under the next id above the largest.
StoredRows storedRows(db::Connection& c, const InsertedColumns& written, const QString& table, const QString& key,
                      const QString& code, bool onTop = false)
{
    StoredRows out;
    const auto columns = written.of.find(table.toLower());
    if (columns == written.of.end())
        return out;
    out.columns = columns->second;
    auto rs = c.OpenRecordset(QStringLiteral("Select ") + out.columns.join(QLatin1Char(',')) + QStringLiteral(" From ") + table
                                  + QStringLiteral(" Where ") + key + QStringLiteral("=?")
                                  + (out.columns.contains(QStringLiteral("id")) ? QStringLiteral(" Order By ID") : QString()),
                              {code});
    if (!rs)
        return out;
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row << rs->Value(i);
        out.rows.push_back(row);
    }
    QStringList places;
    for (const QString& column : std::as_const(out.columns))
        places << (onTop && column == QLatin1String("id")
                       ? QStringLiteral("(Select COALESCE(Max(ID), 0) + 1 From %1)").arg(table)
                       : QStringLiteral("?"));
    out.idOnTop = onTop && out.columns.contains(QStringLiteral("id"));
    const QString marks = QLatin1Char('(') + places.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList tuples;
    for (size_t i = 0; i < out.rows.size(); ++i)
        tuples << marks;
    out.sql = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + out.columns.join(QLatin1Char(','))
              + QStringLiteral(") Values ") + tuples.join(QLatin1Char(','));
    return out;
}

// The customer's totals as the program keeps them: counted again from the
// customer's bills, in one statement.
bool recountPartyTotals(db::Connection& c, const QString& party = QStringLiteral("C1"),
                        const QString& name = QStringLiteral("Cust"))
{
    return c.Execute(QStringLiteral("Update Pub_Customer Set TotalJE=s.v, TotalYSFMoney=s.p, TotalWSFMoney=s.v-s.p From "
                                    "(Select -COALESCE((Select Sum(TotalPrice*InOutType) From JXC_IOCK Where OrderType In "
                                    "(41,42) And CustomerCode=? And Customer=? And COALESCE(FlagE,0)>-1),0) As v, "
                                    "COALESCE((Select Sum(TotalPrice) From JXC_SFB Where OrderType=81 And CustomerCode=? And "
                                    "Customer=? And COALESCE(FlagE,0)>-1),0) As p) s Where Code=? And Name=?"),
                     {party, name, party, name, party, name});
}

void failOn(benchmark::State& state, db::Connection& c, bool ok)
{
    if (!ok)
        state.SkipWithError(qPrintable(QStringLiteral("a raw statement failed: ") + c.LastErrorText().left(200)));
}

// The first statements of a save written by hand: on the server the day's
// numbers of the bill's type locked; then one read of the rows the save
// weighs (`columns` of `table` where `where` holds, locked on the server)
// beside the day's count of those bills (the number) and the largest ids of
// the head and line tables. Every row must pass `weigh`, and `expected` come.
bool takeByHand(db::Connection& c, const QString& headTable, const QString& lineTable, int type, const QDate& day,
                const QString& table, const QString& columns, const QString& where, const QVariantList& params,
                int expected, const std::function<bool(const db::Recordset&)>& weigh)
{
    const QString from = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    if (c.isServer()
        && !c.Execute(QStringLiteral("Select pg_advisory_xact_lock(hashtext(?))"),
                      {QStringLiteral("numbers by hand %1 %2 %3").arg(headTable).arg(type).arg(from)}))
        return false;
    const auto rs = c.OpenRecordset(
        // The count's values as sub-selects, as the program writes them: the
        // server keeps one plan rather than planning it on every save.
        QStringLiteral("Select %1, k.n, k.h, k.l From %2 s, (Select (Select Count(*) From %3 Where OrderType=(Select "
                       "CAST(? AS INTEGER)) And BillDate>=(Select CAST(? AS VARCHAR(20))) And BillDate<(Select CAST(? AS "
                       "VARCHAR(20)))) As n, (Select Max(ID) From %3) As h, (Select Max(ID) From %4) As l) k "
                       "Where %5")
                .arg(columns, table, headTable, lineTable, where)
            + (c.isServer() ? QStringLiteral(" For Update Of s") : QString()),
        QVariantList{type, from, day.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))} + params);
    if (!rs)
        return false;
    int read = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++read)
        if (rs->Value(QStringLiteral("h")).isNull() || !weigh(*rs))
            return false;
    return read == expected;
}

// The type and day of a stored head's number.
bool numberOf(const StoredRows& head, int& type, QDate& day)
{
    const QVariantList& row = head.rows.front();
    type = row.value(head.column(QStringLiteral("ordertype"))).toInt();
    day = QDate::fromString(row.value(head.column(QStringLiteral("billdate"))).toString().left(10), Qt::ISODate);
    return day.isValid();
}

// A save written by hand in the fewest statements, doing what the window's
// save does: on the server the day's numbers of the bill's type locked, then
// in one read the day's count of those bills (its number), the largest ids
// and the stock of its goods (locked on the server), weighed against the
// lines; then the rows of one bill saved through the window's calls
// beforehand (its head, log row and lines, every column the program
// writes), each table's in one insert, the stock of its goods moved by one
// update and the party's totals counted again by one. The number and ids it writes
// stay apart from the program's (RAW..., ids below them).
class RawSave {
public:
    // Saves the model bill; false (the benchmark skipped) when it cannot.
    bool prepare(benchmark::State& state, db::Connection& c, BillOps& ops, const QString& party, const QString& name,
                 int member)
    {
        mParty = party;
        mName = name;
        clsOrder order;
        BillLines lines;
        newIssue(order, lines, party, name, member);
        InsertedColumns written;
        const bool saved = ops.Save(order, lines).done;
        db::Connection::SetStatementHook({});
        msgbox::TakeShown();
        if (!saved) {
            state.SkipWithError("the model bill could not be saved");
            return false;
        }
        mHead = storedRows(c, written, QStringLiteral("JXC_IOCK"), QStringLiteral("Code"), order.Code, true);
        mLog = storedRows(c, written, QStringLiteral("Sys_Log"), QStringLiteral("BillCode"), order.Code);
        mGoods = storedRows(c, written, QStringLiteral("JXC_IOCKCJB"), QStringLiteral("BillCode"), order.Code);
        if (mHead.rows.size() != 1 || mLog.rows.size() != 1 || mGoods.rows.size() != 10) {
            state.SkipWithError("the model bill's rows could not be read");
            return false;
        }
        // The stock of each line's goods in its warehouse, one issued.
        QStringList stockValues;
        for (const QVariantList& line : mGoods.rows) {
            stockValues << QStringLiteral("(?,?,CAST(? AS NUMERIC))");
            mStockParams << line.value(mGoods.column(QStringLiteral("ckname")))
                         << line.value(mGoods.column(QStringLiteral("clcode")))
                         << line.value(mGoods.column(QStringLiteral("amount")));
        }
        mStock = QStringLiteral("Update JXC_CKCJB Set GG='1', Amount=JXC_CKCJB.Amount-v.column3 From (Values ")
                 + stockValues.join(QLatin1Char(','))
                 + QStringLiteral(") As v Where JXC_CKCJB.CKName=v.column1 And JXC_CKCJB.CLCode=v.column2");
        // The number's type and day, and the goods issued from the warehouse.
        if (!numberOf(mHead, mType, mDay)) {
            state.SkipWithError("the model bill's date could not be read");
            return false;
        }
        mWarehouse = mGoods.rows.front().value(mGoods.column(QStringLiteral("ckname"))).toString();
        for (const QVariantList& line : mGoods.rows) {
            if (line.value(mGoods.column(QStringLiteral("ckname"))).toString() != mWarehouse) {
                state.SkipWithError("the model bill's lines are not of one warehouse");
                return false;
            }
            mIssued[line.value(mGoods.column(QStringLiteral("clcode"))).toString()] +=
                line.value(mGoods.column(QStringLiteral("amount"))).toDouble();
        }
        return true;
    }

    // The number, the ids and the stock of the goods, which must cover the lines.
    bool take(db::Connection& c) const
    {
        QVariantList params{mWarehouse};
        for (const auto& [code, amount] : mIssued)
            params << code;
        return takeByHand(c, QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_IOCKCJB"), mType, mDay,
                          QStringLiteral("JXC_CKCJB"), QStringLiteral("s.CLCode, s.Amount"),
                          QStringLiteral("s.CKName=? And s.CLCode In (") + db::sql::Marks(static_cast<int>(mIssued.size()))
                              + QLatin1Char(')'),
                          params, static_cast<int>(mIssued.size()), [this](const db::Recordset& rs) {
                              const auto it = mIssued.find(rs.Text(0));
                              return it != mIssued.end() && rs.Value(1).toDouble() >= it->second;
                          });
    }

    // The rows of one more bill; `byHand` takes the number, the ids and the
    // weighed stock first, else only the rows are written.
    void run(benchmark::State& state, db::Connection& c, bool byHand) const
    {
        db::Transaction tx(c);
        const QString code = QStringLiteral("RAW%1").arg(++gRawId);
        const QString bill = QStringLiteral("billcode");
        failOn(state, c,
               (!byHand || take(c)) && mHead.insert(c, QStringLiteral("code"), code) && mLog.insert(c, bill, code)
                   && mGoods.insert(c, bill, code) && c.Execute(mStock, mStockParams)
                   && recountPartyTotals(c, mParty, mName) && tx.Commit());
    }

private:
    StoredRows mHead, mLog, mGoods;
    QString mStock;
    QVariantList mStockParams;
    QString mParty, mName;
    int mType = 0;
    QDate mDay;
    QString mWarehouse;
    std::map<QString, double> mIssued;  // by goods
};

// A new 10-line sales issue saved as the window saves it (the head as stored
// taken afterwards), beside the raw rows and the same save by hand, in turns.
void saveLikeWindow(benchmark::State& state, db::Kind kind, const History& h, const QString& party, const QString& name,
                    int member)
{
    db::Connection* c = ready(state, kind, h);
    if (!c)
        return;
    msgbox::SetScripted(true);
    BillOps ops(*c, EngineOptions{}, &systemDb());
    likeWindow(ops);
    RawSave raw;
    if (!raw.prepare(state, *c, ops, party, name, member))
        return;
    long statements = 0;
    const auto save = [&] {
        clsOrder order;
        BillLines lines;
        newIssue(order, lines, party, name, member);
        StatementCount count;
        const double seconds = benchpair::SecondsOf([&] {
            const OpOutcome out = ops.Save(order, lines);
            if (!out.done)
                state.SkipWithError("the save failed");
            // The window takes the head as stored from the save, or reads it back.
            clsOrder reread;
            if (!out.head && !ops.Load(reread, 41, order.Code, true))
                state.SkipWithError("the saved bill could not be read");
        });
        statements = count.n;
        msgbox::TakeShown();
        return seconds;
    };
    benchpair::Compare(state,
                       QStringLiteral("window save / raw inserts (%1, %2 ledger lines, %3 bills of the party, %4 of the "
                                      "member, %5 of the day)")
                           .arg(kind == db::Kind::Server ? QStringLiteral("server") : QStringLiteral("file"))
                           .arg(h.ledgerLines)
                           .arg(h.customerBills)
                           .arg(h.memberBills)
                           .arg(h.dayBills)
                           .toStdString(),
                       {{}, benchpair::Timed([&] { raw.run(state, *c, false); }), save},
                       {"save by hand", benchpair::Timed([&] { raw.run(state, *c, true); })});
    state.counters["statements"] = static_cast<double>(statements);
}

db::Kind kindOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? db::Kind::File : db::Kind::Server;
}

void BM_WindowSave(benchmark::State& state)
{
    saveLikeWindow(state, kindOf(state), {scaled(static_cast<int>(state.range(1))), 0, 0}, QStringLiteral("C1"),
                   QStringLiteral("Cust"), 0);
}

// The look at the tables' statistics that a save ends with, alone.
void BM_StatisticsLook(benchmark::State& state)
{
    db::Connection* c = ready(state, kindOf(state), {scaled(static_cast<int>(state.range(1))), 0, 0});
    if (!c)
        return;
    for (auto _ : state)
        if (!db::KeepStatistics(*c))
            state.SkipWithError("the look failed");
}

// The planner's statistics of a set a person logs in to: none taken (its
// ledger bulk-loaded, restored or upgraded, before anything analysed it),
// taken when it held a hundredth of its lines, or current.
enum class Stats { None, Outgrown, Current };

std::map<std::tuple<int, Stats, int>, std::unique_ptr<testdb::Fresh>> gStatsSets;

// An account set of `lines` ledger lines whose statistics are as `stats` says,
// made once and left closed, for copies.
testdb::Fresh* statsSet(db::Kind kind, Stats stats, int lines)
{
    std::unique_ptr<testdb::Fresh>& slot = gStatsSets[{static_cast<int>(kind), stats, lines}];
    if (slot)
        return slot.get();
    auto fresh = std::make_unique<testdb::Fresh>(kind);
    db::Connection& c = fresh->conn();
    QString error;
    const int before = stats == Stats::Outgrown ? lines / 100 : lines;
    bool ok = data::CreateTemplateDatabase(c, data::TemplateKind::Account, &error) && testdb::AutovacuumOff(c)
              && fill(c, {before, 0, 0}) && (stats == Stats::None || db::RefreshStatistics(c));
    if (ok && stats == Stats::Outgrown)
        ok = addReceipts(c, before, lines) && c.Execute(QStringLiteral("DELETE FROM JXC_CKCJB"))
             && c.Execute(QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount) "
                                         "SELECT CKName, CLCode, Sum(Amount*IOType) FROM JXC_IOCKCJB GROUP BY CKName, CLCode"))
             && BillEngine(c, EngineOptions{}).RecountAllTotals();
    if (!ok) {
        std::fprintf(stderr, "%s%s\n", qPrintable(error), qPrintable(c.LastErrorText()));
        return nullptr;
    }
    c.Close();
    slot = std::move(fresh);
    return slot.get();
}

// A copy of a made set, closed; null when it cannot be made.
std::unique_ptr<testdb::Fresh> copyOf(testdb::Fresh& made)
{
    auto copy = std::make_unique<testdb::Fresh>(made.kind());
    db::Connection& c = copy->conn();
    c.Close();
    if (made.kind() == db::Kind::File)
        return QFile::remove(c.Server) && QFile::copy(made.conn().Server, c.Server) ? std::move(copy) : nullptr;
    db::Connection own;
    db::Connection* admin = testdb::Admin(own);
    const bool copied = admin && admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + copy->name())
                        && admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                                              .arg(copy->name(), made.name()));
    return copied ? std::move(copy) : nullptr;
}

// The first save after logging in to a copy of `made`, as the window saves
// it: what the person waits for, up to the saved message. The statistics the
// log-in takes aside end untimed.
double firstSaveAfterLogIn(benchmark::State& state, testdb::Fresh& made)
{
    const std::unique_ptr<testdb::Fresh> copy = copyOf(made);
    std::unique_ptr<db::Connection> c = copy ? OpenAsProgram(copy->conn()) : nullptr;
    if (!c) {
        state.SkipWithError("the copy could not be made or opened");
        return 0;
    }
    BillOps ops(*c, EngineOptions{}, &systemDb());
    likeWindow(ops);
    clsOrder order;
    BillLines lines;
    newIssue(order, lines, QStringLiteral("C1"), QStringLiteral("Cust"), 0);
    double seconds = 0;
    {
        StatementCount count;
        seconds = benchpair::SecondsOf([&] {
            if (!ops.Save(order, lines).done)
                state.SkipWithError("the save failed");
        });
    }
    msgbox::TakeShown();
    db::WaitAside();
    return seconds;
}

// The first save after logging in to a set whose ledger has no statistics
// (state 0) or outgrew them a hundredfold (state 1), beside the first save
// after logging in to the same set with its statistics current, in turns.
void BM_FirstSaveAfterLogIn(benchmark::State& state)
{
    const db::Kind kind = kindOf(state);
    if (kind == db::Kind::Server && !testdb::ServerAvailable()) {
        state.SkipWithError("no PostgreSQL (SHOP_TEST_PG unset)");
        return;
    }
    const Stats stats = state.range(1) == 0 ? Stats::None : Stats::Outgrown;
    const int lines = scaled(1'000'000);
    msgbox::SetScripted(true);
    testdb::Fresh* stale = statsSet(kind, stats, lines);
    testdb::Fresh* current = statsSet(kind, Stats::Current, lines);
    if (!stale || !current) {
        state.SkipWithError("the account sets could not be made");
        return;
    }
    benchpair::Compare(state,
                       QStringLiteral("first save after log-in, ledger %1 / with current statistics (%2, %3 lines)")
                           .arg(stats == Stats::None ? QStringLiteral("never analysed") : QStringLiteral("outgrew its statistics"))
                           .arg(kind == db::Kind::Server ? QStringLiteral("server") : QStringLiteral("file"))
                           .arg(lines)
                           .toStdString(),
                       {{}, [&] { return firstSaveAfterLogIn(state, *current); }, [&] { return firstSaveAfterLogIn(state, *stale); }});
}

// 10 000 ledger lines and the customer's (or member's) earlier bills.
void BM_WindowSaveCustomerHistory(benchmark::State& state)
{
    saveLikeWindow(state, kindOf(state), {scaled(10'000), scaled(static_cast<int>(state.range(1))), 0},
                   QStringLiteral("C1"), QStringLiteral("Cust"), 0);
}

// 10 000 ledger lines and the day's earlier sales issues, among which the
// save numbers its own.
void BM_WindowSaveDayBills(benchmark::State& state)
{
    saveLikeWindow(state, kindOf(state), {scaled(10'000), 0, 0, scaled(static_cast<int>(state.range(1)))},
                   QStringLiteral("C1"), QStringLiteral("Cust"), 0);
}

void BM_WindowSaveMemberHistory(benchmark::State& state)
{
    saveLikeWindow(state, kindOf(state), {scaled(10'000), 0, scaled(static_cast<int>(state.range(1)))},
                   QStringLiteral("C2"), QStringLiteral("Walk-in"), 1);
}

// The open bills of the customer C1 that settlements pay, one unit each, in
// turn (program and baseline alike, so that neither pays what the other
// did; each bill of 15 can be paid fifteen times), with the party code the
// list shows.
std::vector<bills::SettleRow> nextSettled(db::Kind kind, int open)
{
    static std::map<int, int> nextOf;
    int& next = nextOf[static_cast<int>(kind)];
    std::vector<bills::SettleRow> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back({QStringLiteral("C%1").arg(next++ % open), 1, QStringLiteral("C1")});
    return rows;
}

// 100 open bills of a customer with 10 000 bills settled by one receipt,
// beside the raw rows of the settlement: the receipt's head, log row and
// lines, the settled bills' paid amounts and the party's totals counted again (the rows of
// one settlement the program made beforehand, every column it writes); and
// beside the same settlement written by hand, which takes its number, ids
// and the settled bills' open amounts first as a save by hand takes them;
// ten of each, in turns.
void BM_BatchSettlement(benchmark::State& state)
{
    const db::Kind kind = kindOf(state);
    const int open = scaled(10'000);
    db::Connection* c = ready(state, kind, {scaled(10'000), open, 0});
    if (!c)
        return;
    bills::BatchSettlement batch(*c, systemDb(), EngineOptions{});
    // The rows of one settlement the program made.
    InsertedColumns written;
    const bills::SettleResult model = batch.Run(true, nextSettled(kind, open));
    db::Connection::SetStatementHook({});
    if (!model.done || model.madeCodes.size() != 1) {
        state.SkipWithError("the model settlement failed");
        return;
    }
    const QString made = model.madeCodes.first();
    const StoredRows head = storedRows(*c, written, QStringLiteral("JXC_SFB"), QStringLiteral("Code"), made, true);
    const StoredRows log = storedRows(*c, written, QStringLiteral("Sys_Log"), QStringLiteral("BillCode"), made);
    const StoredRows paid = storedRows(*c, written, QStringLiteral("JXC_SFDetail"), QStringLiteral("BillCode"), made);
    if (head.rows.size() != 1 || log.rows.size() != 1 || paid.rows.size() != 100) {
        state.SkipWithError("the model settlement's rows could not be read");
        return;
    }
    const int settledColumn = paid.column(QStringLiteral("relbillcode"));
    int type = 0;
    QDate day;
    if (!numberOf(head, type, day)) {
        state.SkipWithError("the model settlement's date could not be read");
        return;
    }
    const QString settle = QStringLiteral("Update JXC_IOCK Set YSFMoney=COALESCE(YSFMoney,0)+1 Where Code In (")
                           + db::sql::Marks(100) + QLatin1Char(')');
    long statements = 0;
    const auto program = [&] {
        const std::vector<bills::SettleRow> rows = nextSettled(kind, open);
        StatementCount count;
        const double seconds = benchpair::SecondsOf([&] {
            const bills::SettleResult r = batch.Run(true, rows);
            if (!r.done) {
                std::fprintf(stderr, "%s\n", qPrintable(r.message));
                state.SkipWithError("the settlement failed");
            }
        });
        statements = count.n;
        return seconds;
    };
    // With `take`, the number, the ids and the settled bills are taken
    // first; else only the rows are written.
    const auto byHand = [&](bool take) {
        const std::vector<bills::SettleRow> rows = nextSettled(kind, open);
        QVariantList codes;
        for (const bills::SettleRow& r : rows)
            codes << r.code;
        return benchpair::SecondsOf([&] {
            db::Transaction tx(*c);
            const QString code = QStringLiteral("RAWK%1").arg(++gRawId);
            const QString bill = QStringLiteral("billcode");
            // The number, the ids and the settled bills, each open for what it is paid.
            const auto open = [](const db::Recordset& rs) {
                return rs.Value(1).toDouble() - rs.Value(2).toDouble() - rs.Value(3).toDouble() >= 1;
            };
            failOn(state, *c,
                   (!take
                    || takeByHand(*c, QStringLiteral("JXC_SFB"), QStringLiteral("JXC_SFDetail"), type, day, QStringLiteral("JXC_IOCK"),
                              QStringLiteral("s.Code, s.TotalPrice, COALESCE(s.YSFMoney,0), COALESCE(s.YTMoney,0)"),
                              QStringLiteral("s.Code In (") + db::sql::Marks(static_cast<int>(codes.size())) + QLatin1Char(')'),
                              codes, static_cast<int>(codes.size()), open))
                       && head.insert(*c, QStringLiteral("code"), code) && log.insert(*c, bill, code)
                       && paid.insert(*c, bill, code, [&](int i, QVariantList& row) { row[settledColumn] = codes.at(i); })
                       && c->Execute(settle, codes) && recountPartyTotals(*c) && tx.Commit());
        });
    };
    benchpair::Compare(state,
                       QStringLiteral("batch settlement / raw rows (%1)").arg(kind == db::Kind::Server ? "server" : "file").toStdString(),
                       {{}, [&] { return byHand(false); }, program}, {"by hand", [&] { return byHand(true); }});
    state.counters["statements"] = static_cast<double>(statements);
}

void kindsAndSizes(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes)
{
    for (int kind : {0, 1})
        for (int n : sizes)
            b->Args({kind, n});
    b->ArgNames({"pg", "n"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WindowSave)->Apply([](auto* b) { kindsAndSizes(b, {10'000, 100'000, 1'000'000}); })->UseManualTime()->Iterations(20);
BENCHMARK(BM_StatisticsLook)->Apply([](auto* b) { kindsAndSizes(b, {10'000, 100'000, 1'000'000}); });
BENCHMARK(BM_FirstSaveAfterLogIn)
    ->ArgNames({"pg", "outgrown"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_WindowSaveCustomerHistory)->Apply([](auto* b) { kindsAndSizes(b, {50'000}); })->UseManualTime()->Iterations(20);
BENCHMARK(BM_WindowSaveDayBills)->Apply([](auto* b) { kindsAndSizes(b, {1'000, 10'000, 100'000}); })->UseManualTime()->Iterations(20);
BENCHMARK(BM_WindowSaveMemberHistory)->Apply([](auto* b) { kindsAndSizes(b, {50'000}); })->UseManualTime()->Iterations(20);
BENCHMARK(BM_BatchSettlement)->Apply([](auto* b) { kindsAndSizes(b, {100}); })->UseManualTime()->Iterations(10);

// Two programs saving new sales issues on one account-set file without
// pause: each its saves per slice of kSoakSliceSeconds as the file grows.
// BILLS_SOAK_SECONDS sets how long (two minutes when unset); the second
// program is this one started again with BILLS_SOAK_JOIN naming the file.
constexpr int kSoakSliceSeconds = 10;

int soakSeconds()
{
    return qEnvironmentVariableIsSet("BILLS_SOAK_SECONDS") ? qEnvironmentVariableIntValue("BILLS_SOAK_SECONDS") : 120;
}

// Saves until the time is up; the saves of each slice.
std::vector<int> saveWithoutPause(db::Connection& c)
{
    msgbox::SetScripted(true);
    BillOps ops(c, EngineOptions{}, &systemDb());
    likeWindow(ops);
    std::vector<int> slices;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < soakSeconds() * 1000LL) {
        clsOrder order;
        BillLines lines;
        newIssue(order, lines, QStringLiteral("C1"), QStringLiteral("Cust"), 0);
        const bool saved = ops.Save(order, lines).done;
        msgbox::TakeShown();
        const auto slice = static_cast<size_t>(clock.elapsed() / (kSoakSliceSeconds * 1000));
        if (slices.size() <= slice)
            slices.resize(slice + 1);
        if (saved)
            ++slices[slice];
    }
    db::WaitAside();
    return slices;
}

QString slicesText(const std::vector<int>& slices)
{
    QStringList parts;
    for (int n : slices)
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

// The second program: opens the file as the program does and saves.
int joinSoak(const QString& file)
{
    db::Connection spec;
    spec.DBKind = static_cast<int>(db::Kind::File);
    spec.Server = file;
    std::unique_ptr<db::Connection> c = OpenAsProgram(spec);
    if (!c)
        return 1;
    std::printf("%s\n", qPrintable(slicesText(saveWithoutPause(*c))));
    c.reset();
    return 0;
}

void BM_TwoProgramsSaving(benchmark::State& state)
{
    db::Connection* c = ready(state, db::Kind::File, {scaled(10'000), 0, 0});
    if (!c)
        return;
    const QString file = c->Server;
    for (auto _ : state) {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BILLS_SOAK_JOIN"), file);
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {});
        if (!other.waitForStarted()) {
            state.SkipWithError("the second program did not start");
            return;
        }
        const std::vector<int> own = saveWithoutPause(*c);
        other.waitForFinished(-1);
        const QString theirs = QString::fromLatin1(other.readAllStandardOutput()).trimmed();
        std::fprintf(stderr, "saves per %d s, this program: %s\n", kSoakSliceSeconds, qPrintable(slicesText(own)));
        std::fprintf(stderr, "saves per %d s, the other:    %s\n", kSoakSliceSeconds, qPrintable(theirs));
        std::fprintf(stderr, "ledger lines at the end: %s, file %.1f MB\n",
                     qPrintable(c->Scalar(QStringLiteral("SELECT count(*) FROM JXC_IOCKCJB")).toString()),
                     QFileInfo(file).size() / 1048576.0);
        if (other.exitCode() != 0)
            state.SkipWithError("the second program failed");
    }
}
BENCHMARK(BM_TwoProgramsSaving)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("BILLS_SOAK_JOIN")) {
        QApplication app(argc, argv);
        const int code = joinSoak(qEnvironmentVariable("BILLS_SOAK_JOIN"));
        gSets.clear();
        return code;
    }
    return RunGuiBenchmarks(argc, argv, [] {
        gSets.clear();
        gStatsSets.clear();
    });
}
