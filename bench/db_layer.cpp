// The cost of the database layer: writing and reading 100 000 rows through
// db::Connection / db::Recordset against the same work done directly on
// QSqlQuery, on the file database and (when SHOP_TEST_PG names a server) on
// the server. The ratios are the layer's time over the direct time (means
// and fastest runs); the layer should stay under 1.5.

#include "bench/PairedRuns.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowStore.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLatin1Char>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <string>
#include <utility>
#include <vector>

#include <cstdio>
#include <iostream>
#include <map>

namespace {

// Sizes the sample set, the items-processed figures and the row check together, so changing it
// keeps them in step.
constexpr int kRows = 100000;
// Longer than the record sets keep spare blocks.
constexpr int kKeepMs = 3500;

// Both write paths bind by position, so this column order has to match the order of values in each
// row of sampleRows().
const QString kInsert = QStringLiteral(
    "INSERT INTO BenchRows (ID, Code, Name, Price, Qty, BillDate) VALUES (?, ?, ?, ?, ?, ?)");
// readDirect() fetches these columns by index 0 to 5 while readLayer() asks by name, so reordering
// them means changing the indexes in readDirect() too.
const QString kSelect = QStringLiteral("SELECT ID, Code, Name, Price, Qty, BillDate FROM BenchRows");

// The rows to write, made once so that both ways bind the same values.
const std::vector<QVariantList>& sampleRows()
{
    // Built on the first call and then reused; main makes that call before any benchmark runs,
    // which keeps the building out of the timings.
    static const std::vector<QVariantList> rows = [] {
        std::vector<QVariantList> r;
        r.reserve(kRows);
        // Row 1 becomes G000001, price 0.25, quantity 1, dated 2026-01-02; row 28 wraps round to
        // 2026-01-01. The day stays within 1 to 28, so each date is valid for January.
        for (int i = 1; i <= kRows; ++i)
            r.push_back({i, QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("镜架 %1 号").arg(i),
                         i * 0.25, i % 17, QStringLiteral("2026-01-%1 10:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))});
        return r;
    }();
    return rows;
}

// Owns one database of the given kind with an empty BenchRows table, shared by the write and read
// benchmarks of that kind. A failed table creation is only reported to stderr and does not stop
// the construction.
class Backend {
public:
    explicit Backend(db::Kind kind) : fresh(kind)
    {
        db::Connection& c = fresh.conn();
        const bool ok = c.Execute(QStringLiteral("CREATE TABLE BenchRows (ID INTEGER PRIMARY KEY, Code VARCHAR(40), "
                                                 "Name VARCHAR(100), Price NUMERIC(18,4), Qty INTEGER, BillDate VARCHAR(19))"));
        if (!ok)
            std::cerr << "cannot create the table: " << c.LastErrorText().toStdString() << '\n';
    }
    db::Connection& conn() { return fresh.conn(); }
    void clear() { conn().Execute(QStringLiteral("DELETE FROM BenchRows")); }
    // Set once the table has been written, so that a later read benchmark can use those rows
    // instead of filling it again.
    bool filled = false;

private:
    testdb::Fresh fresh;
};

// Emptied by main while the application object is still there.
std::map<db::Kind, std::unique_ptr<Backend>>& backends()
{
    static std::map<db::Kind, std::unique_ptr<Backend>> all;
    return all;
}

Backend& backend(db::Kind kind)
{
    // A reference to the map's own slot: a kind asked for the first time gets a null pointer here,
    // and the assignment below stores the new Backend in the map.
    auto& b = backends()[kind];
    if (!b)
        b = std::make_unique<Backend>(kind);
    return *b;
}

void writeLayer(db::Connection& c)
{
    // One transaction spans all the inserts, as in writeDirect(), so both ways pay for a single
    // commit and the ratio shows the cost per row.
    db::Transaction t(c);
    for (const QVariantList& row : sampleRows())
        c.Execute(kInsert, row);
    t.Commit();
}

void writeDirect(db::Connection& c)
{
    QSqlDatabase& d = c.handle();
    d.transaction();
    QSqlQuery q(d);
    // Prepared once and executed again with new values for each row, so the statement text is not
    // parsed per insert on this side.
    q.prepare(kInsert);
    for (const QVariantList& row : sampleRows()) {
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row.at(i));
        q.exec();
    }
    d.commit();
}

double readLayer(db::Connection& c)
{
    double sum = 0;
    auto rs = c.OpenRecordset(kSelect);
    // A null record set ends the loop at once and gives a sum of 0.
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        sum += rs->Int(QStringLiteral("ID")) + rs->Number(QStringLiteral("Price")) + rs->Int(QStringLiteral("Qty"));
        // Adding the text lengths makes both readers fetch the string columns as strings, not just
        // the numbers.
        sum += rs->Text(QStringLiteral("Code")).size() + rs->Text(QStringLiteral("Name")).size()
             + rs->Text(QStringLiteral("BillDate")).size();
    }
    return sum;
}

double readDirect(db::Connection& c)
{
    double sum = 0;
    QSqlQuery q(c.handle());
    // Has to be set before exec(); it lets Qt avoid caching rows for backward movement, which this
    // loop never needs.
    q.setForwardOnly(true);
    q.exec(kSelect);
    while (q.next()) {
        sum += q.value(0).toInt() + q.value(3).toDouble() + q.value(4).toInt();
        sum += q.value(1).toString().size() + q.value(2).toString().size() + q.value(5).toString().size();
    }
    return sum;
}

void rowCountCheck(benchmark::State& state, db::Connection& c)
{
    if (c.Scalar(QStringLiteral("SELECT count(*) FROM BenchRows")).toInt() != kRows)
        state.SkipWithError("wrong number of rows");
}

void benchWrite(benchmark::State& state, db::Kind kind, const std::string& label)
{
    Backend& b = backend(kind);
    db::Connection& c = b.conn();
    // The untimed first step empties the table. The IDs run from 1 to kRows in each write, so rows
    // left from an earlier one would collide on the primary key.
    benchpair::Compare(state, "Write/" + label, {[&] { b.clear(); }, benchpair::Timed([&] { writeDirect(c); }),
                               benchpair::Timed([&] { writeLayer(c); })});
    state.SetItemsProcessed(state.iterations() * kRows);
    rowCountCheck(state, c);
    b.filled = true;
}

void benchRead(benchmark::State& state, db::Kind kind, const std::string& label)
{
    Backend& b = backend(kind);
    db::Connection& c = b.conn();
    // Covers a read benchmark run without the write one, for example through a filter; the filling
    // happens before the timed comparison.
    if (!b.filled) {
        b.clear();
        writeLayer(c);
        b.filled = true;
    }
    rowCountCheck(state, c);
    double sum = 0;
    benchpair::Compare(state, "Read/" + label, {{}, benchpair::Timed([&] { sum += readDirect(c); }),
                               benchpair::Timed([&] { sum += readLayer(c); })});
    state.SetItemsProcessed(state.iterations() * kRows);
    benchmark::DoNotOptimize(sum);
    // The blocks the reads' stores left: kept for the next read, given back
    // once no read took them within the keep time (the program idle).
    state.counters["spare_mb"] = double(db::SpareRowBytes()) / (1 << 20);
    QElapsedTimer idle;
    idle.start();
    // Running an event loop for the wait lets timers and other events be handled meanwhile, which
    // a plain sleep would hold up.
    QEventLoop loop;
    QTimer::singleShot(kKeepMs, &loop, &QEventLoop::quit);
    loop.exec();
    state.counters["spare_mb_idle"] = double(db::SpareRowBytes()) / (1 << 20);
    std::fprintf(stderr, "Read/%s: %.1f MB of blocks kept after the reads, %.1f MB after %lld ms idle\n", label.c_str(),
                 state.counters["spare_mb"].value, state.counters["spare_mb_idle"].value, idle.elapsed());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sampleRows();
    std::vector<std::pair<db::Kind, std::string>> kinds{{db::Kind::File, "SQLite"}};
    if (testdb::ServerAvailable())
        kinds.push_back({db::Kind::Server, "PostgreSQL"});
    else
        std::cerr << "SHOP_TEST_PG unset or unreachable: PostgreSQL cases skipped\n";
    for (const auto& [kind, label] : kinds) {
        // The lambdas run only in RunSpecifiedBenchmarks(), after this loop has ended, so they
        // capture the kind and label by value.
        const db::Kind k = kind;
        benchmark::RegisterBenchmark(("Write/" + label).c_str(), [k, label](benchmark::State& s) { benchWrite(s, k, label); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("Read/" + label).c_str(), [k, label](benchmark::State& s) { benchRead(s, k, label); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(7);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    backends().clear();
    return 0;
}
