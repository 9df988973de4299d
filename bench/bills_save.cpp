// Saving bills through the calls the bill window makes, beside the raw
// inserts of the same rows in one transaction, as the history grows.
//
// A new 10-line sales issue is saved as the window saves it: no number given
// (it takes one inside the save), the system database passed, the
// anti-counterfeit rows of its detail grid written in the save, and the head
// read back afterwards. The account sets hold 10 000, 100 000 and 1 000 000
// ledger lines; two more hold 50 000 earlier bills of the same customer and
// of the same member. The batch settlement settles 100 open bills of a
// customer with 10 000 bills. Each save's statements are counted
// ("statements" per iteration). Runs on SQLite, and on PostgreSQL when
// SHOP_TEST_PG is set (scripts/with-pg build/bench/bills_save).
// BILLS_BENCH_DIVIDE=N divides every size by N for a quick look.

#include "bench/AccountBench.h"
#include "bench/GuiBenchmarks.h"
#include "bills/BillGridHelpers.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/list/BatchSettlement.h"
#include "data/TemplateDb.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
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
    bool operator<(const History& o) const
    {
        return std::tie(ledgerLines, customerBills, memberBills) < std::tie(o.ledgerLines, o.customerBills, o.memberBills);
    }
};

bool fill(db::Connection& c, const History& h)
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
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
    ok = ok && c.Execute(numbers.arg(receipts - 1)
                         + QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, InCK, CustomerCode, Vender, "
                                          "TotalPrice, BillDate) SELECT i + 1, 'H' || i, 31, 1, 'W1', 'V1', 'Vendor', "
                                          "1000000, '2025-01-01 10:00:00' FROM n"))
         && c.Execute(numbers.arg(h.ledgerLines - 1)
                      + QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, "
                                       "Price, CostPrice, SumP) SELECT i + 1, 'H' || (i / %1), i % %1 + 1, 'G' || (i % %2 + 1), "
                                       "'Goods ' || (i % %2 + 1), 'W1', 1, 1000, 10, 10, 10000 FROM n")
                            .arg(kLinesPerBill)
                            .arg(kGoods));
    // One-line sales issues of one unit on one party or member.
    int id = receipts + 1;
    int lineId = h.ledgerLines + 1;
    const auto issues = [&](int count, const QString& prefix, const QString& party, const QString& name, int member) {
        if (count == 0)
            return true;
        const bool done =
            c.Execute(numbers.arg(count - 1)
                          + QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, OutCK, CustomerCode, Customer, "
                                           "ObjID, TotalPrice, BillDate) SELECT %1 + i, '%2' || i, 41, -1, 'W1', ?, ?, ?, 15, "
                                           "'2025-06-01 10:00:00' FROM n")
                                .arg(id)
                                .arg(prefix),
                      {party, name, member})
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
      && issues(h.memberBills, QStringLiteral("M"), QStringLiteral("C2"), QStringLiteral("Walk-in"), 1);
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

// The detail grid's anti-counterfeit rows, one per line.
void antiRows(grid::Grid& g)
{
    g.SetCols(5);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetRows(11);
    const char* keys[] = {"CLCode", "BarCode", "AntiCode", "Amount"};
    for (int col = 1; col <= 4; ++col)
        g.SetColKey(col, QLatin1String(keys[col - 1]));
    for (int r = 1; r <= 10; ++r) {
        g.SetTextMatrix(r, 1, QStringLiteral("G%1").arg(r));
        g.SetTextMatrix(r, 2, QStringLiteral("69%1").arg(r));
        g.SetTextMatrix(r, 3, QStringLiteral("A%1").arg(r));
        g.SetTextMatrix(r, 4, QStringLiteral("1"));
    }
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

void saveLikeWindow(benchmark::State& state, db::Kind kind, const History& h, const QString& party, const QString& name,
                    int member)
{
    db::Connection* c = ready(state, kind, h);
    if (!c)
        return;
    msgbox::SetScripted(true);
    BillOps ops(*c, EngineOptions{}, &systemDb());
    grid::Grid anti;
    antiRows(anti);
    ops.SetExtraWrite([&](const clsOrder& order) { return SaveDetail(*c, anti, order); });
    long statements = 0;
    for (auto _ : state) {
        clsOrder order;
        BillLines lines;
        newIssue(order, lines, party, name, member);
        StatementCount count;
        if (!ops.Save(order, lines).done)
            state.SkipWithError("the save failed");
        // The window reads the saved head back.
        clsOrder reread;
        if (!ops.Load(reread, 41, order.Code)
            || !c->OpenRecordset(QStringLiteral("Select Agio From JXC_IOCK Where OrderType=? And Code=?"), {41, order.Code}))
            state.SkipWithError("the saved bill could not be read");
        statements = count.n;
        msgbox::TakeShown();
    }
    state.counters["statements"] = static_cast<double>(statements);
}

int gRawId = 50'000'000;

// One stored row as an insert of all its columns; the key columns named get
// new values on each run.
struct RowInsert {
    QString sql;
    QVariantList values;
    std::vector<int> idCols;    // a new id each time
    std::vector<int> codeCols;  // the bill's new number
};

std::vector<RowInsert> storedRows(db::Connection& c, const QString& sql, const QString& code, const QStringList& ids,
                                  const QStringList& codes)
{
    std::vector<RowInsert> out;
    auto rs = c.OpenRecordset(sql, {code});
    if (!rs)
        return out;
    const QString table = sql.section(QStringLiteral(" From "), 1).section(QLatin1Char(' '), 0, 0);
    QStringList marks;
    for (int i = 0; i < rs->FieldCount(); ++i)
        marks << QStringLiteral("?");
    for (; !rs->Eof(); rs->MoveNext()) {
        RowInsert row;
        row.sql = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + rs->FieldNames().join(QLatin1Char(','))
                  + QStringLiteral(") Values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        for (int i = 0; i < rs->FieldCount(); ++i) {
            row.values << rs->Value(i);
            if (ids.contains(rs->FieldName(i), Qt::CaseInsensitive))
                row.idCols.push_back(i);
            if (codes.contains(rs->FieldName(i), Qt::CaseInsensitive))
                row.codeCols.push_back(i);
        }
        out.push_back(std::move(row));
    }
    return out;
}

// The raw inserts of the rows a window save writes: the rows of one bill
// saved through the window's calls beforehand, every column of the head and
// of the lines and the anti-counterfeit rows, one statement per row.
void rawInserts(benchmark::State& state, db::Kind kind, const History& h)
{
    db::Connection* c = ready(state, kind, h);
    if (!c)
        return;
    msgbox::SetScripted(true);
    clsOrder order;
    BillLines lines;
    newIssue(order, lines, QStringLiteral("C1"), QStringLiteral("Cust"), 0);
    BillOps ops(*c, EngineOptions{}, &systemDb());
    grid::Grid anti;
    antiRows(anti);
    ops.SetExtraWrite([&](const clsOrder& o) { return SaveDetail(*c, anti, o); });
    if (!ops.Save(order, lines).done) {
        state.SkipWithError("the model bill could not be saved");
        return;
    }
    msgbox::TakeShown();
    std::vector<RowInsert> rows =
        storedRows(*c, QStringLiteral("Select * From JXC_IOCK Where Code=?"), order.Code, {QStringLiteral("ID")},
                   {QStringLiteral("Code")});
    for (auto* part : {"Select * From JXC_IOCKCJB Where BillCode=? Order By OrderNo",
                       "Select BillCode, CLCode, BarCode, AntiCode, Amount From JXC_IOCKCJBAnti Where BillCode=?"}) {
        std::vector<RowInsert> more = storedRows(*c, QLatin1String(part), order.Code, {QStringLiteral("ID")},
                                                 {QStringLiteral("BillCode")});
        std::move(more.begin(), more.end(), std::back_inserter(rows));
    }
    if (rows.size() != 21) {
        state.SkipWithError("the model bill's rows could not be read");
        return;
    }
    // New ids above every id the model bill took.
    for (const char* table : {"JXC_IOCK", "JXC_IOCKCJB"})
        gRawId = std::max(gRawId, c->Scalar(QStringLiteral("Select Max(ID) From ") + QLatin1String(table)).toInt());
    for (auto _ : state) {
        db::Transaction tx(*c);
        const QString code = QStringLiteral("RAW%1").arg(++gRawId);
        for (RowInsert& row : rows) {
            for (int col : row.idCols)
                row.values[col] = ++gRawId;
            for (int col : row.codeCols)
                row.values[col] = code;
            if (!c->Execute(row.sql, row.values))
                state.SkipWithError(qPrintable(QStringLiteral("a raw insert failed: ") + c->LastErrorText().left(200)));
        }
        tx.Commit();
    }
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

void BM_RawInserts(benchmark::State& state)
{
    rawInserts(state, kindOf(state), {scaled(static_cast<int>(state.range(1))), 0, 0});
}

// 10 000 ledger lines and the customer's (or member's) earlier bills.
void BM_WindowSaveCustomerHistory(benchmark::State& state)
{
    saveLikeWindow(state, kindOf(state), {scaled(10'000), scaled(static_cast<int>(state.range(1))), 0},
                   QStringLiteral("C1"), QStringLiteral("Cust"), 0);
}

void BM_WindowSaveMemberHistory(benchmark::State& state)
{
    saveLikeWindow(state, kindOf(state), {scaled(10'000), 0, scaled(static_cast<int>(state.range(1)))},
                   QStringLiteral("C2"), QStringLiteral("Walk-in"), 1);
}

// 100 open bills of a customer with 10 000 bills settled by one receipt,
// beside the raw statements of the rows it writes: the receipt's head and
// lines, the settled bills' paid amounts and the party's totals;
// each iteration settles the next 100 (ten iterations, so that the quick
// look's 1 000 bills suffice).
void BM_BatchSettlement(benchmark::State& state)
{
    const db::Kind kind = kindOf(state);
    const int open = scaled(10'000);
    db::Connection* c = ready(state, kind, {scaled(10'000), open, 0});
    if (!c)
        return;
    bills::BatchSettlement batch(*c, systemDb(), EngineOptions{});
    // Repetitions go on with bills not yet settled.
    static std::map<int, int> nextOf;
    int& next = nextOf[static_cast<int>(kind)];
    long statements = 0;
    for (auto _ : state) {
        std::vector<bills::SettleRow> rows;
        for (int i = 0; i < 100; ++i)
            rows.push_back({QStringLiteral("C%1").arg(next++ % open), 15});
        StatementCount count;
        const bills::SettleResult r = batch.Run(true, rows);
        if (!r.done) {
            std::fprintf(stderr, "%s\n", qPrintable(r.message));
            state.SkipWithError("the settlement failed");
        }
        statements = count.n;
    }
    state.counters["statements"] = static_cast<double>(statements);
}

void BM_RawSettlementInserts(benchmark::State& state)
{
    const db::Kind kind = kindOf(state);
    db::Connection* c = ready(state, kind, {scaled(10'000), scaled(10'000), 0});
    if (!c)
        return;
    for (auto _ : state) {
        db::Transaction tx(*c);
        const QString code = QStringLiteral("RAWK%1").arg(++gRawId);
        c->Execute(QStringLiteral("Insert Into JXC_SFB (ID, Code, OrderType, CustomerCode, Customer, TotalPrice) "
                                  "Values (?,?,81,'C1','Cust',1500)"),
                   {gRawId, code});
        for (int i = 0; i < 100; ++i)
            c->Execute(QStringLiteral("Insert Into JXC_SFDetail (ID, BillCode, OrderNo, RelBillCode, RelOrderType, BCSFMoney) "
                                      "Values (?,?,?,?,41,15)"),
                       {++gRawId, code, i + 1, QStringLiteral("C%1").arg(i)});
        // The settled bills' paid amounts and the party's totals.
        for (int i = 0; i < 100; ++i)
            c->Execute(QStringLiteral("Update JXC_IOCK Set YSFMoney=COALESCE(YSFMoney,0)+15 Where Code=?"),
                       {QStringLiteral("C%1").arg(i)});
        c->Execute(QStringLiteral("Update Pub_Customer Set TotalYSFMoney=COALESCE(TotalYSFMoney,0)+1500, "
                                  "TotalWSFMoney=COALESCE(TotalWSFMoney,0)-1500 Where Code='C1'"));
        tx.Commit();
    }
}

void kindsAndSizes(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes)
{
    for (int kind : {0, 1})
        for (int n : sizes)
            b->Args({kind, n});
    b->ArgNames({"pg", "n"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WindowSave)->Apply([](auto* b) { kindsAndSizes(b, {10'000, 100'000, 1'000'000}); });
BENCHMARK(BM_StatisticsLook)->Apply([](auto* b) { kindsAndSizes(b, {10'000, 100'000, 1'000'000}); });
BENCHMARK(BM_RawInserts)->Apply([](auto* b) { kindsAndSizes(b, {10'000, 100'000, 1'000'000}); });
BENCHMARK(BM_WindowSaveCustomerHistory)->Apply([](auto* b) { kindsAndSizes(b, {50'000}); });
BENCHMARK(BM_WindowSaveMemberHistory)->Apply([](auto* b) { kindsAndSizes(b, {50'000}); });
BENCHMARK(BM_BatchSettlement)->Apply([](auto* b) { kindsAndSizes(b, {100}); })->Iterations(10);
BENCHMARK(BM_RawSettlementInserts)->Apply([](auto* b) { kindsAndSizes(b, {100}); });

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] { gSets.clear(); });
}
