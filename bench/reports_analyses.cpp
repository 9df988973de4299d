// The analyses as a person runs them: the report window opened on the
// report, its period set, 查询 clicked and timed to its grid painted through
// the event loop, each beside one hand-written statement of the same figures
// read through the bare driver, in turns: the stock ledger (also of a clerk
// held to one warehouse, and over the lines of 100 000 goods) and the
// sales-cost-gain report over a million ledger lines, the money reports of a
// clerk held to one warehouse, and a report an administrator typed into the
// catalogue. The account set is made from the template and opened as the
// program opens it while its ledger is empty, then filled in bulk with
// nothing reopening it: nothing else touches its indexes or its statistics,
// and the server's autovacuum does not run on it, so that the planner has
// only what the program keeps. Runs on SQLite, and on PostgreSQL when
// SHOP_TEST_PG is set. On the file, the ledger's window is also timed beside
// the hand-written aggregate run by a bare C program in a process of its own
// (bench/bare/), with that statement in this process beside it.
#include "bench/AccountBench.h"
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "bench/WindowBench.h"
#include "bench/bare/BareStatement.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "grids/GridDispStore.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "reports/analyses/AnalysisRun.h"
#include "reports/analyses/Analyses.h"
#include "reports/window/frmReport.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "startup/Edition.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <memory>
#include <vector>
#include <optional>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QAction>
#include <QSqlDatabase>
#include <QTest>
#include <QToolBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QSpinBox>
#include <QTime>
#include <QElapsedTimer>
#include <QHash>
#include <QtGlobal>
#include <QStringList>
#include <QVariant>

namespace {

// REPORTS_BENCH_LINES sets another number of lines for a quick look.
const int kLines = qEnvironmentVariableIsSet("REPORTS_BENCH_LINES") ? qEnvironmentVariableIntValue("REPORTS_BENCH_LINES") : 1'000'000;
constexpr int kLinesPerBill = 50;
constexpr int kGoods = 2000;
// The goods of a large shop, for the window's run of the ledger.
constexpr int kManyGoods = 100'000;
// Warehouses W0, W1 and W2; each bill and its lines are in one of them.
constexpr int kWarehouseIds[] = {9000, 9001, 9002};

// The account set as made and filled, and the connection the program opens on it.
struct Account {
    std::unique_ptr<testdb::Fresh> made;
    std::unique_ptr<db::Connection> opened;
};

std::unique_ptr<testdb::Fresh> makeAccount(db::Kind kind)
{
    auto fresh = std::make_unique<testdb::Fresh>(kind);
    QString error;
    if (!data::CreateTemplateDatabase(fresh->conn(), data::TemplateKind::Account, &error)
        || !testdb::AutovacuumOff(fresh->conn())) {
        std::fprintf(stderr, "%s%s\n", qPrintable(error), qPrintable(fresh->conn().LastErrorText()));
        return nullptr;
    }
    return fresh;
}

bool fill(db::Connection& c, int goods)
{
    const db::Kind kind = c.isServer() ? db::Kind::Server : db::Kind::File;
    // Bills of 50 lines each, two years of days; receipts, issues, purchase and
    // sales returns and transfers.
    const QString day = kind == db::Kind::File ? QStringLiteral("date('2025-01-01', '+' || (i % 730) || ' days')")
                                               : QStringLiteral("to_char(date '2025-01-01' + (i % 730), 'YYYY-MM-DD')");
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const bool ok =
        c.Execute(numbers.arg(kLines / kLinesPerBill - 1) +
                  QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, FlagE, Customer, Vender, OutCK) "
                                 "SELECT i + 1, 'B' || i, CASE i % 8 WHEN 0 THEN 31 WHEN 4 THEN 33 WHEN 5 THEN 42 "
                                 "WHEN 6 THEN 57 ELSE 41 END, %1 || ' 10:00:00', 0, 'C' || (i % 97), 'V' || (i % 97), "
                                 "'W' || (i % 3) FROM n")
                      .arg(day)) &&
        c.Execute(QStringLiteral("INSERT INTO JXC_CK (ID, Code, Name) VALUES (%1, 'W0', 'W0'), (%2, 'W1', 'W1'), (%3, 'W2', 'W2')")
                      .arg(kWarehouseIds[0])
                      .arg(kWarehouseIds[1])
                      .arg(kWarehouseIds[2])) &&
        c.Execute(numbers.arg(kLines - 1) +
                  QStringLiteral(
                      "INSERT INTO JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, XHType, CodeEx, IOType, Amount, "
                      "CostPrice, Price, CJPrice, SumP, SumCess, EditFlag) "
                      "SELECT i + 1, 'B' || b, 'W' || (b % 3), 'G' || g, 'Goods ' || g, 'pcs', '', '', "
                      "CASE b % 8 WHEN 0 THEN 1 WHEN 5 THEN 1 WHEN 6 THEN CASE WHEN i % 2 = 0 THEN 1 ELSE -1 END ELSE -1 END, "
                      "1 + i % 5, 10 + g % 40, 15 + g % 60, (15 + g % 60) / 1.13, (1 + i % 5) * (15 + g % 60), "
                      "(1 + i % 5) * (15 + g % 60) * 0.13 / 1.13, 0 "
                      "FROM (SELECT i, ((i % %1) * 7919) % %1 AS g, i / %2 AS b FROM n) t")
                      .arg(goods)
                      .arg(kLinesPerBill)) &&
        // The server counts a session's changes once it idles, within seconds;
        // the report comes later.
        (kind == db::Kind::File || c.Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(c.LastErrorText()));
    return ok;
}

reports::AnalysisInput input(int gridType)
{
    reports::AnalysisInput in;
    in.gridType = gridType;
    in.start = QStringLiteral("2025-07-01 00:00:00");
    in.end = QStringLiteral("2025-12-31 23:59:59");
    in.year = 2025;
    in.groupFields = reports::GroupFieldList(false, false);
    return in;
}

// The money of a shop of kMoneyLedgerLines ledger lines, five to a bill:
// sales issues (two bills in three) and purchase receipts, in the three
// warehouses; every sales issue of a customer on account and every purchase
// receipt settled in part by a line of a receipt or payment of two of the
// party's bills (in cash or to the bank), and other income of one warehouse
// without lines.
const int kMoneyLedgerLines = qEnvironmentVariableIsSet("REPORTS_BENCH_MONEY_LINES")
                                  ? qEnvironmentVariableIntValue("REPORTS_BENCH_MONEY_LINES")
                                  : 220'000;
constexpr int kLinesPerMoneyBill = 2;

bool fillMoney(db::Connection& c)
{
    const db::Kind kind = c.isServer() ? db::Kind::Server : db::Kind::File;
    const QString day = kind == db::Kind::File ? QStringLiteral("date('2025-01-01', '+' || (i % 730) || ' days')")
                                               : QStringLiteral("to_char(date '2025-01-01' + (i % 730), 'YYYY-MM-DD')");
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const int bills = kMoneyLedgerLines / 5;
    // Bill i: a sales issue out of W((i / 3) % 3) unless i % 3 = 2, a
    // purchase receipt into it then; those of i % 3 = 1 are paid at once.
    const QString sale = QStringLiteral("i % 3 <> 2");
    // Money line j settles the sales issue 3 * (j / 2) when j is even, the
    // purchase receipt 3 * (j / 2) + 2 when odd; two to a receipt (R) or a payment (P).
    const QString settled = QStringLiteral("3 * (i / 2) + 2 * (i % 2)");
    const bool ok =
        c.Execute(QStringLiteral("INSERT INTO JXC_CK (ID, Code, Name) VALUES (%1, 'W0', 'W0'), (%2, 'W1', 'W1'), (%3, 'W2', 'W2')")
                      .arg(kWarehouseIds[0])
                      .arg(kWarehouseIds[1])
                      .arg(kWarehouseIds[2])) &&
        c.Execute(numbers.arg(bills - 1) +
                  QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, BillDate, FlagE, Customer, Vender, "
                                 "CustomerCode, InCK, OutCK, TotalPrice, YSFMoney) "
                                 "SELECT i + 1, 'S' || i, CASE WHEN %2 THEN 41 ELSE 31 END, CASE WHEN %2 THEN -1 ELSE 1 END, "
                                 "%1 || ' 10:00:00', 0, CASE WHEN %2 THEN 'C' || (i / 6 % 97) END, "
                                 "CASE WHEN NOT (%2) THEN 'V' || (i / 6 % 97) END, CASE WHEN %2 THEN 'C' ELSE 'V' END || (i / 6 % 97), CASE WHEN NOT (%2) THEN 'W' || ((i / 3) % 3) END, "
                                 "CASE WHEN %2 THEN 'W' || ((i / 3) % 3) END, 100 + i % 50, CASE WHEN i % 3 = 1 THEN 100 + i % 50 ELSE 0 END FROM n")
                      .arg(day, sale)) &&
        c.Execute(numbers.arg(kMoneyLedgerLines - 1) +
                  QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, IOType, Amount, CostPrice, Price, SumP) "
                                 "SELECT i + 1, 'S' || (i / 5), 'W' || ((i / 15) % 3), 'G' || (i % 997), 'Goods ' || (i % 997), 'pcs', "
                                 "CASE WHEN (i / 5) % 3 <> 2 THEN -1 ELSE 1 END, 1, 12, 20, 20 FROM n")) &&
        c.Execute(numbers.arg(2 * ((bills + 2) / 3) - 1) +
                  QStringLiteral("INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, RelOrderType, BCSFMoney, OrderNo) "
                                 "SELECT i + 1, CASE WHEN i % 2 = 0 THEN 'R' ELSE 'P' END || (i / %1), 'S' || (%2), "
                                 "CASE WHEN i % 2 = 0 THEN 41 ELSE 31 END, 50 + i % 30, i / 2 % %3 + 1 FROM n WHERE %2 < %4")
                      .arg(2 * kLinesPerMoneyBill)
                      .arg(settled)
                      .arg(kLinesPerMoneyBill)
                      .arg(bills)) &&
        // Receipt R k settles the sales issues 6k and 6k + 3 of one customer
        // on account, payment P k the purchase receipts 6k + 2 and 6k + 5.
        c.Execute(QStringLiteral("INSERT INTO JXC_SFB (ID, Code, OrderType, BillDate, FlagE, Customer, Vender, CustomerCode, "
                                 "InAccount, OutAccount, TotalPrice, RealSFMoney) "
                                 "SELECT ROW_NUMBER() OVER (ORDER BY code), code, CASE WHEN r = 1 THEN 81 ELSE 71 END, %1 || ' 11:00:00', 0, "
                                 "CASE WHEN r = 1 THEN 'C' || (k % 97) END, CASE WHEN r = 0 THEN 'V' || (k % 97) END, "
                                 "CASE WHEN r = 1 THEN 'C' ELSE 'V' END || (k % 97), "
                                 "CASE WHEN r = 1 THEN CASE WHEN k % 2 = 0 THEN '现金' ELSE '银行存款' END END, "
                                 "CASE WHEN r = 0 THEN CASE WHEN k % 2 = 0 THEN '现金' ELSE '银行存款' END END, s, s "
                                 "FROM (SELECT BillCode AS code, k, r, 6 * k + 2 * (1 - r) AS i, s FROM (SELECT BillCode, "
                                 "CAST(substr(BillCode, 2) AS INTEGER) AS k, CASE WHEN BillCode LIKE 'R%' THEN 1 ELSE 0 END AS r, "
                                 "SUM(BCSFMoney) AS s FROM JXC_SFDetail GROUP BY BillCode) g) t")
                      .arg(day)) &&
        c.Execute(numbers.arg(bills / 50 - 1) +
                  QStringLiteral("INSERT INTO JXC_SFB (ID, Code, OrderType, BillDate, FlagE, InAccount, InCK, TotalPrice, RealSFMoney) "
                                 "SELECT 10000000 + i, 'Q' || i, 82, %1 || ' 12:00:00', 0, '现金', 'W' || (i % 3), 20, 20 FROM n")
                      .arg(day)) &&
        (kind == db::Kind::File || c.Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(c.LastErrorText()));
    return ok;
}

// The account sets, made once and dropped before the application goes: by
// back end, the stock ledger's and the money's.
enum class Data { Ledger, Money, ManyGoods };
std::map<std::pair<db::Kind, Data>, Account> gAccounts;

db::Connection* account(db::Kind kind, Data data = Data::Ledger)
{
    Account& slot = gAccounts[{kind, data}];
    if (!slot.made) {
        // Opened while its ledger is empty, as a new shop's set is; the
        // ledger then grows with nothing reopening it.
        slot.made = makeAccount(kind);
        if (slot.made)
            slot.opened = OpenAsProgram(slot.made->conn());
        const bool money = data == Data::Money;
        if (slot.opened && (money ? fillMoney(slot.made->conn())
                                  : fill(slot.made->conn(), data == Data::ManyGoods ? kManyGoods : kGoods))) {
            // The first report after the growth takes the statistics.
            QElapsedTimer clock;
            clock.start();
            const auto r = reports::RunAnalysis(*slot.opened, input(money ? 83 : 73));
            const qint64 report = clock.elapsed();
            // Its statistics upkeep runs aside; nothing is timed beside it.
            db::WaitAside();
            std::fprintf(stderr, "%s: the first %s after the growth %lld ms, its statistics upkeep aside done after %lld ms\n",
                         kind == db::Kind::File ? "file" : "server", money ? "receivables" : "stock ledger",
                         report, clock.elapsed());
            if (!r.ok())
                slot.opened.reset();
        } else {
            slot.opened.reset();
        }
    }
    return slot.opened.get();
}

bool backend(benchmark::State& state, db::Connection*& c, Data data = Data::Ledger)
{
    const auto kind = static_cast<db::Kind>(state.range(0));
    if (kind == db::Kind::Server && !testdb::ServerAvailable()) {
        state.SkipWithError("no test PostgreSQL server (SHOP_TEST_PG unset)");
        return false;
    }
    c = account(kind, data);
    if (!c)
        state.SkipWithError("the account set could not be made");
    return c != nullptr;
}

// The lines and bills a user held to one warehouse sees, as the program
// narrows them (WarehouseScope): the warehouse's lines and lines of none, on
// bills into or out of it or of no warehouse.
QString narrowedTo(const QString& warehouse)
{
    return QStringLiteral(" AND (L.CKName IN ('%1') OR COALESCE(L.CKName, '') = '')"
                          " AND (H.InCK IN ('%1') OR H.OutCK IN ('%1') OR (COALESCE(H.InCK, '') = '' AND COALESCE(H.OutCK, '') = ''))")
        .arg(warehouse);
}

// The ledger's figures, as its window names them: opening, in, out, period
// and closing quantity, cost value and the three custom values, and the
// opening value at line price.
const QStringList kLedgerFigures{
    QStringLiteral("QCAmount"),   QStringLiteral("BQAmountIn"),   QStringLiteral("BQAmountOut"),   QStringLiteral("BQAmount"),
    QStringLiteral("QMAmount"),   QStringLiteral("QCSumPrice"),   QStringLiteral("BQSumPriceIn"),  QStringLiteral("BQSumPriceOut"),
    QStringLiteral("BQSumPrice"), QStringLiteral("QMSumPrice"),   QStringLiteral("QCCusVal1"),     QStringLiteral("BQCusValIn1"),
    QStringLiteral("BQCusValOut1"), QStringLiteral("BQCusVal1"),  QStringLiteral("QMCusVal1"),     QStringLiteral("QCCusVal2"),
    QStringLiteral("BQCusValIn2"), QStringLiteral("BQCusValOut2"), QStringLiteral("BQCusVal2"),    QStringLiteral("QMCusVal2"),
    QStringLiteral("QCCusVal3"),  QStringLiteral("BQCusValIn3"),  QStringLiteral("BQCusValOut3"),  QStringLiteral("BQCusVal3"),
    QStringLiteral("QMCusVal3"),  QStringLiteral("QCSumP")};

// Every figure of the ledger in one grouped statement: opening, in, out,
// period and closing quantity, cost value and the three custom values; all
// warehouses but the transfers, or one warehouse's lines with its transfers.
QString handLedgerSql(const QString& warehouse = {})
{
    const QString in = QStringLiteral("((L.IOType = 1 AND H.OrderType NOT IN (42, 52)) OR H.OrderType = 33)");
    QStringList cols;
    const QStringList fig{QStringLiteral("L.Amount"), QStringLiteral("L.Amount * L.CostPrice"), QStringLiteral("L.Amount * L.CusVal1"),
                          QStringLiteral("L.Amount * L.CusVal2"), QStringLiteral("L.Amount * L.CusVal3")};
    for (qsizetype k = 0; k < fig.size(); ++k) {
        const QString& f = fig[k];
        const QStringList names = kLedgerFigures.mid(5 * k, 5);
        cols << QStringLiteral("SUM(CASE WHEN H.BillDate < :s THEN %1 * L.IOType ELSE 0 END) AS %2").arg(f, names[0])
             << QStringLiteral("SUM(CASE WHEN H.BillDate >= :s AND %2 THEN %1 * L.IOType ELSE 0 END) AS %3").arg(f, in, names[1])
             << QStringLiteral("SUM(CASE WHEN H.BillDate >= :s AND NOT %2 THEN -%1 * L.IOType ELSE 0 END) AS %3").arg(f, in, names[2])
             << QStringLiteral("SUM(CASE WHEN H.BillDate >= :s THEN %1 * L.IOType ELSE 0 END) AS %2").arg(f, names[3])
             << QStringLiteral("SUM(%1 * L.IOType) AS %2").arg(f, names[4]);
    }
    cols << QStringLiteral("SUM(CASE WHEN H.BillDate < :s THEN L.Amount * L.Price * L.IOType ELSE 0 END) AS QCSumP");
    QString sql = QStringLiteral("SELECT L.CLCode, L.Unit, L.CLName, L.XHType, L.CodeEx, %1 "
                                 "FROM JXC_IOCKCJB L INNER JOIN JXC_IOCK H ON H.Code = L.BillCode "
                                 "WHERE H.BillDate <= :e AND H.OrderType NOT IN (45, 54%2) AND COALESCE(H.FlagE, 0) > -1 "
                                 "AND COALESCE(L.EditFlag, 0) > -1%3 GROUP BY L.CLCode, L.Unit, L.CLName, L.XHType, L.CodeEx "
                                 "ORDER BY L.CLCode, L.Unit, L.CLName, L.XHType, L.CodeEx")
                      .arg(cols.join(QStringLiteral(", ")), warehouse.isEmpty() ? QStringLiteral(", 57") : QString(),
                           warehouse.isEmpty() ? QString() : narrowedTo(warehouse));
    return sql.replace(QStringLiteral(":s"), QStringLiteral("'2025-07-01 00:00:00'"))
        .replace(QStringLiteral(":e"), QStringLiteral("'2025-12-31 23:59:59'"));
}

// Whether the hand-written statement gives the window's ledger (of a clerk
// held to `warehouse` when given): every figure of every goods row, and no
// row more or fewer.
bool sameLedger(db::Connection& c, const QString& warehouse = {}, std::optional<int> heldTo = std::nullopt)
{
    auto hand = c.OpenRecordset(handLedgerSql(warehouse));
    reports::AnalysisInput in = input(73);
    if (heldTo)
        in.warehouses = QList<int>{*heldTo};
    const auto report = reports::RunAnalysis(c, in);
    if (!hand || !report.ok())
        return false;
    const auto key = [](db::Recordset& rs) {
        QStringList k;
        for (const char* col : {"CLCode", "Unit", "CLName", "XHType", "CodeEx"})
            k << rs.Text(QLatin1String(col));
        return k.join(QLatin1Char('|'));
    };
    QHash<QString, QList<double>> rows;
    for (; !hand->Eof(); hand->MoveNext()) {
        QList<double> figures;
        for (const QString& f : kLedgerFigures)
            figures << hand->Number(f);
        rows.insert(key(*hand), figures);
    }
    qsizetype matched = 0;
    for (report.rs->MoveFirst(); !report.rs->Eof(); report.rs->MoveNext()) {
        const auto it = rows.constFind(key(*report.rs));
        if (it == rows.constEnd())
            return false;
        for (qsizetype k = 0; k < kLedgerFigures.size(); ++k) {
            const double shown = report.rs->Number(kLedgerFigures[k]);
            if (qAbs(shown - it->at(k)) > 1e-6 * qMax(1.0, qAbs(shown))) {
                std::fprintf(stderr, "%s of %s: the window %.6f, by hand %.6f\n", qPrintable(kLedgerFigures[k]),
                             qPrintable(it.key()), shown, it->at(k));
                return false;
            }
        }
        ++matched;
    }
    return matched == rows.size();
}

// The report's figures by month in one grouped statement; the gain is the
// sales with tax less their cost, as the report works it out.
const QString kGainSql = QStringLiteral(
    "SELECT substr(H.BillDate, 6, 2) AS Month, SUM(-L.Amount * L.IOType * L.CJPrice) AS SumCJPrice, "
    "SUM(-L.Amount * L.IOType * L.CostPrice) AS SumCostPrice, SUM(-L.IOType * L.SumCess) AS SumCessP, "
    "SUM(-L.IOType * L.SumP) AS SumPrice, SUM(-L.IOType * (L.SumP - L.Amount * L.CostPrice)) AS SumGain "
    "FROM JXC_IOCKCJB L INNER JOIN JXC_IOCK H ON H.Code = L.BillCode "
    "WHERE H.BillDate >= ? AND H.BillDate < ? AND H.OrderType IN (41, 42, 44, 45, 46, 48) "
    "AND COALESCE(H.FlagE, 0) > -1 AND COALESCE(L.EditFlag, 0) > -1 GROUP BY substr(H.BillDate, 6, 2) "
    "ORDER BY 1");
const QVariantList kGainParams{QStringLiteral("2025-01-01 00:00:00"), QStringLiteral("2026-01-01 00:00:00")};

// Whether the statement's gain of every month is the report's.
bool sameGains(db::Connection& c)
{
    auto hand = c.OpenRecordset(kGainSql, kGainParams);
    const auto report = reports::RunAnalysis(c, input(64));
    if (!hand || !report.ok())
        return false;
    QHash<int, double> gains;
    for (; !hand->Eof(); hand->MoveNext())
        gains.insert(hand->Int("Month"), hand->Number("SumGain"));
    for (report.rs->MoveFirst(); !report.rs->Eof(); report.rs->MoveNext()) {
        const double gain = report.rs->Number("SumGain");
        if (qAbs(gain - gains.value(report.rs->Int("Month"))) > 1e-6 * qMax(1.0, qAbs(gain)))
            return false;
    }
    return true;
}

// The hand-written ledger aggregate run by the bare C program (bare/
// sqlite_statement.c) on the file in a process of its own: its seconds.
double bareInOwnProcess(const QString& file, const QString& sqlFile)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sqlite_statement"), {file, sqlFile});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).toDouble();
}

// The same run by the same code in this process, on a connection of the bare library.
double bareHere(const QString& file, const QString& sql)
{
    sqlite3* h = nullptr;
    double seconds = -1;
    long rows = 0;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        seconds = BareStatementSeconds(h, sql.toUtf8().constData(), &rows);
    sqlite3_close(h);
    return seconds;
}

// 查询 clicked as a person clicks it, and the events run until the grid has
// painted the rows it shows; whether it shows rows and no message came.
bool ClickQuery(frmReport& w)
{
    QAction* find = nullptr;
    for (QAction* a : w.tbrTop->actions())
        if (a->text() == QStringLiteral("查询"))
            find = a;
    QWidget* button = find ? w.tbrTop->widgetForAction(find) : nullptr;
    if (!button)
        return false;
    msgbox::TakeShown();
    // The button's own part, left of its menu's arrow; the run ends before
    // the click returns, its paint comes after.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 3, button->height() / 2));
    benchgrid::Paint(*w.grdPage);
    return msgbox::TakeShown().isEmpty() && w.grdPage->Rows() > w.grdPage->FixedRows();
}

// A statement as the report window sent it, with its values.
struct Sent {
    QString sql;
    QVariantList params;
};

// The statements again through a bare QSqlQuery on the same connection, in
// the same order, every value of each read to the end.
bool runBare(QSqlDatabase& db, const std::vector<Sent>& sent)
{
    for (const Sent& s : sent) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool ok = false;
        if (s.params.isEmpty()) {
            ok = q.exec(s.sql);
        } else if (q.prepare(s.sql)) {
            for (const QVariant& v : s.params)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(s.sql));
            return false;
        }
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                q.value(i);
    }
    return true;
}

// The report window as a person's log-in leaves it on the account set of
// `data`: the set opened as the program opens it, the grids' settings read,
// the report `report` allowed and, with `heldTo`, the user held to that
// warehouse by the rights kept in the set; all undone when it goes.
class ReportWindow {
public:
    ReportWindow(db::Kind kind, Data data, int report, std::optional<int> heldTo)
    {
        benchwin::Start();
        gDbAdo = OpenAsProgram(gAccounts[{kind, data}].made->conn());
        if (!gDbAdo)
            return;
        gSoftID = 60;
        gStrGridListIndex = QStringLiteral("60");
        gColGridDisp.clear();
        InitGridDispFromDB();
        clsPerm rights;
        rights.UserID = gUserID;
        rights.MsgID = ReportRightsRole();
        rights.PermString = QStringLiteral("|%1|").arg(report);
        gDicPerm.insert(PermKey(gUserID, ReportRightsRole()), rights);
        if (heldTo) {
            mHeldRole = GetDataPermRole(QStringLiteral("JXC_CK")) + gSoftID;
            if (!gDbAdo->Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, ?, ?)"),
                                 {gUserID, mHeldRole, QStringLiteral("|%1|").arg(*heldTo)}))
                return;
        }
        window = std::make_unique<frmReport>();
        window->Init(-1, QStringLiteral("AnlyList"), QString(), true);
        window->resize(1200, 800);
        window->show();
        mOk = window->SelectReport(report);
    }
    ~ReportWindow()
    {
        window.reset();
        if (gDbAdo && mHeldRole)
            gDbAdo->Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"), {gUserID, mHeldRole});
        gDicPerm.clear();
        gColGridDisp.clear();
        gDbAdo.reset();
    }
    bool ok() const { return mOk; }

    std::unique_ptr<frmReport> window;

private:
    int mHeldRole = 0;
    bool mOk = false;
};

// The half year the ledger and the money reports are asked for.
void halfYear(frmReport& w)
{
    w.dtpStart->setDateTime(QDateTime(QDate(2025, 7, 1), QTime(0, 0)));
    w.dtpEnd->setDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
}

void year2025(frmReport& w) { w.txtYear->setValue(2025); }

// A report as a person runs it: its window opened on the report, its period
// set by `frame`, 查询 clicked and timed to its grid painted through the event
// loop; beside the hand-written statement of the same figures read through
// the bare driver, every value; in turns.
void windowBesideHand(benchmark::State& state, const QString& what, int report, void (*frame)(frmReport&),
                      const Sent& hand, Data data = Data::Ledger, std::optional<int> heldTo = std::nullopt)
{
    db::Connection* c = nullptr;
    if (!backend(state, c, data))
        return;
    const QString server = c->isServer() ? QStringLiteral("server") : QStringLiteral("file");
    ReportWindow rw(c->isServer() ? db::Kind::Server : db::Kind::File, data, report, heldTo);
    if (!rw.ok()) {
        state.SkipWithError("the report window could not be opened on the report");
        return;
    }
    frame(*rw.window);
    int rows = 0;
    benchpair::Compare(state,
                       QStringLiteral("%1 window / hand-written statement through the bare driver (%2)").arg(what, server).toStdString(),
                       {{},
                        benchpair::Timed([&] {
                            if (!runBare(gDbAdo->handle(), {hand}))
                                state.SkipWithError("the hand-written statement failed");
                        }),
                        benchpair::Timed([&] {
                            if (!ClickQuery(*rw.window))
                                state.SkipWithError("the window's 查询 failed");
                            rows = rw.window->grdPage->Rows();
                        })});
    state.counters["grid_rows"] = rows;
}

void StockLedgerWindow(benchmark::State& state)
{
    db::Connection* c = nullptr;
    if (!backend(state, c))
        return;
    if (!sameLedger(*c)) {
        state.SkipWithError("the hand-written statement's figures are not the window's");
        return;
    }
    windowBesideHand(state, QStringLiteral("stock ledger"), 73, halfYear, {handLedgerSql(), {}});
}

void StockLedgerOneWarehouseWindow(benchmark::State& state)
{
    db::Connection* c = nullptr;
    if (!backend(state, c))
        return;
    if (!sameLedger(*c, QStringLiteral("W1"), kWarehouseIds[1])) {
        state.SkipWithError("the hand-written statement's figures are not the held clerk's window's");
        return;
    }
    windowBesideHand(state, QStringLiteral("stock ledger of a clerk held to one warehouse"), 73, halfYear,
                     {handLedgerSql(QStringLiteral("W1")), {}}, Data::Ledger, kWarehouseIds[1]);
}

void SalesCostGainWindow(benchmark::State& state)
{
    db::Connection* c = nullptr;
    if (!backend(state, c))
        return;
    if (!sameGains(*c)) {
        state.SkipWithError("the statement's gains are not the report's");
        return;
    }
    windowBesideHand(state, QStringLiteral("sales cost and gain"), 64, year2025, {kGainSql, kGainParams});
}

// The stock ledger on the file as a person runs it in its window, beside the
// hand-written aggregate of the same figures run by a bare C program on the
// same file in a process of its own (nothing of Qt, the plugins or the
// program there), in turns; and, once an iteration and untimed by the pair,
// that statement run by the same bare code in this process: a statement runs
// as fast in the program's process as in a plain one.
void StockLedgerWindowBesideBareProcess(benchmark::State& state)
{
    db::Connection* c = account(db::Kind::File);
    if (!c) {
        state.SkipWithError("the account set could not be made");
        return;
    }
    const QString sql = handLedgerSql();
    QTemporaryFile sqlFile;
    if (!sqlFile.open() || sqlFile.write(sql.toUtf8()) < 0 || !sqlFile.flush()) {
        state.SkipWithError("cannot write the statement");
        return;
    }
    const QString file = c->Server;
    ReportWindow rw(db::Kind::File, Data::Ledger, 73, std::nullopt);
    if (!rw.ok()) {
        state.SkipWithError("the report window could not be opened on the report");
        return;
    }
    halfYear(*rw.window);
    std::vector<double> here;
    bool hereTurn = true;
    benchpair::Compare(state, "stock ledger window (file) / bare statement in a process of its own",
                       {[&] {
                            if (hereTurn)
                                here.push_back(bareHere(file, sql));
                            hereTurn = !hereTurn;
                        },
                        [&] {
                            const double seconds = bareInOwnProcess(file, sqlFile.fileName());
                            if (seconds < 0)
                                state.SkipWithError("the bare program failed");
                            return seconds;
                        },
                        benchpair::Timed([&] {
                            if (!ClickQuery(*rw.window))
                                state.SkipWithError("the window's 查询 failed");
                        })});
    if (!here.empty() && std::find(here.begin(), here.end(), -1.0) == here.end()) {
        double sum = 0;
        for (double s : here)
            sum += s;
        state.counters["bare_here_ms"] = sum / static_cast<double>(here.size()) * 1000;
        std::fprintf(stderr, "the bare statement in this process: %.1f ms (mean of %zu)\n", state.counters["bare_here_ms"].value,
                     here.size());
    }
}

// What a clerk held to warehouse W1 sees in the money reports, written by
// hand for the money of this set: the bills into or out of W1, the receipt
// and payment lines that settle them (dated by their receipt or payment),
// and money without lines of W1's own.
const QString kHeldSettles = QStringLiteral("'W1' IN (b.InCK, b.OutCK)");

QString handMoneySql(int gridType)
{
    QString sql;
    if (gridType == 505) {
        const QString lines = QStringLiteral("FROM JXC_SFDetail d JOIN JXC_SFB m ON m.Code = d.BillCode JOIN JXC_IOCK b "
                                             "ON b.Code = d.RelBillCode WHERE COALESCE(m.FlagE, 0) > -1 AND %1 AND ")
                                  .arg(kHeldSettles);
        sql = QStringLiteral(
                  "SELECT k.Name AS AccountName, k.BankAccount, SUM(CASE WHEN t.BillDate < :s THEN t.r ELSE 0 END) AS QCMoney, "
                  "SUM(CASE WHEN t.BillDate >= :s THEN t.i ELSE 0 END) AS BQMoneyIn, "
                  "SUM(CASE WHEN t.BillDate >= :s THEN t.o ELSE 0 END) AS BQMoneyOut, SUM(t.r) AS QMMoney "
                  "FROM Pub_Bank k LEFT JOIN ("
                  "SELECT m.InAccount AS a, m.BillDate, d.BCSFMoney AS r, d.BCSFMoney AS i, 0 AS o %1 m.InAccount <> '' "
                  "UNION ALL SELECT m.OutAccount, m.BillDate, -d.BCSFMoney, 0, d.BCSFMoney %1 m.OutAccount <> '' "
                  "UNION ALL SELECT m.InAccount, m.BillDate, m.TotalPrice, m.TotalPrice, 0 FROM JXC_SFB m "
                  "WHERE COALESCE(m.FlagE, 0) > -1 AND m.InAccount <> '' AND m.InCK = 'W1' "
                  "AND NOT EXISTS (SELECT 1 FROM JXC_SFDetail d WHERE d.BillCode = m.Code)) t "
                  "ON t.a = k.Name AND t.BillDate <= :e GROUP BY k.Name, k.BankAccount, k.OrderNo ORDER BY k.OrderNo")
                  .arg(lines);
    } else {
        const bool receivable = gridType == 83;
        const QString party = receivable ? QStringLiteral("Customer") : QStringLiteral("Vender");
        sql = QStringLiteral(
                  "SELECT %1, SUM(CASE WHEN BillDate < :s THEN i - o ELSE 0 END) AS QCMoney, "
                  "SUM(CASE WHEN BillDate >= :s THEN i ELSE 0 END) AS BQMoney, "
                  "SUM(CASE WHEN BillDate >= :s THEN o ELSE 0 END) AS BQSFMoney, SUM(i - o) AS QMMoney FROM ("
                  "SELECT b.%1, b.BillDate, %2 * b.InOutType * b.TotalPrice AS i, 0 AS o FROM JXC_IOCK b "
                  "WHERE b.OrderType IN (%3) AND COALESCE(b.FlagE, 0) > -1 AND %4 "
                  "UNION ALL SELECT m.%1, m.BillDate, 0, d.BCSFMoney FROM JXC_SFDetail d JOIN JXC_SFB m ON m.Code = d.BillCode "
                  "JOIN JXC_IOCK b ON b.Code = d.RelBillCode WHERE m.OrderType = %5 AND COALESCE(m.FlagE, 0) > -1 AND %4) t "
                  "WHERE %1 <> '' AND BillDate <= :e GROUP BY %1 ORDER BY %1")
                  .arg(party, receivable ? QStringLiteral("-1") : QStringLiteral("1"),
                       receivable ? QStringLiteral("41, 42") : QStringLiteral("31, 33"), kHeldSettles,
                       receivable ? QStringLiteral("81") : QStringLiteral("71"));
    }
    return sql.replace(QStringLiteral(":s"), QStringLiteral("'2025-07-01 00:00:00'"))
        .replace(QStringLiteral(":e"), QStringLiteral("'2025-12-31 23:59:59'"));
}

// Whether the hand-written statement gives the held clerk's report: the
// opening and closing balance of every row, by its first column.
bool sameMoney(db::Connection& c, int gridType)
{
    auto hand = c.OpenRecordset(handMoneySql(gridType));
    reports::AnalysisInput in = input(gridType);
    in.warehouses = QList<int>{kWarehouseIds[1]};
    const auto report = reports::RunAnalysis(c, in);
    if (!hand || !report.ok())
        return false;
    const QString key = hand->FieldNames().value(0);
    QHash<QString, std::pair<double, double>> rows;
    for (; !hand->Eof(); hand->MoveNext())
        rows.insert(hand->Text(key), {hand->Number("QCMoney"), hand->Number("QMMoney")});
    int matched = 0;
    for (report.rs->MoveFirst(); !report.rs->Eof(); report.rs->MoveNext()) {
        const auto it = rows.constFind(report.rs->Text(key));
        const double opening = report.rs->Number("QCMoney"), closing = report.rs->Number("QMMoney");
        if (it == rows.constEnd()) {
            if (opening != 0 || closing != 0)
                return false;
            continue;
        }
        if (qAbs(opening - it->first) > 1e-6 * qMax(1.0, qAbs(opening))
            || qAbs(closing - it->second) > 1e-6 * qMax(1.0, qAbs(closing)))
            return false;
        ++matched;
    }
    return matched == rows.size();
}

// A money report of a clerk held to warehouse W1, over kMoneyLedgerLines
// ledger lines, as the clerk runs it in its window, beside the hand-written
// statement of the W1 figures.
void MoneyReportHeldWindow(benchmark::State& state)
{
    db::Connection* c = nullptr;
    if (!backend(state, c, Data::Money))
        return;
    const int gridType = static_cast<int>(state.range(1));
    if (!sameMoney(*c, gridType)) {
        state.SkipWithError("the hand-written statement's balances are not the held clerk's report");
        return;
    }
    windowBesideHand(state, QStringLiteral("report %1 of a clerk held to one warehouse, %2 ledger lines,").arg(gridType).arg(kMoneyLedgerLines),
                     gridType, halfYear, {handMoneySql(gridType), {}}, Data::Money, kWarehouseIds[1]);
}

// 商品进销存汇总 as its window runs it and fills its grid, over the lines of
// kManyGoods goods: the administrator's 查询 of the half year clicked in the
// report window and timed to its grid painted through the event loop, beside
// the hand-written statement of the same figures read through the bare
// driver; the statements that 查询 sends, run through the bare driver, are
// timed apart.
void StockLedgerWindowBesideHand(benchmark::State& state)
{
    db::Connection* c = nullptr;
    if (!backend(state, c, Data::ManyGoods))
        return;
    if (!sameLedger(*c)) {
        state.SkipWithError("the hand-written statement's figures are not the window's");
        return;
    }
    ReportWindow opened(c->isServer() ? db::Kind::Server : db::Kind::File, Data::ManyGoods, 73, std::nullopt);
    if (!gDbAdo) {
        state.SkipWithError("the account set could not be opened");
        return;
    }
    {
        frmReport& w = *opened.window;
        if (!opened.ok()) {
            state.SkipWithError("the window has no stock ledger");
        } else {
            halfYear(w);
            // One 查询 untimed, its statements kept.
            std::vector<Sent> sent;
            reports::WatchStatements([&](const QString& sql, const QVariantList& params) { sent.push_back({sql, params}); });
            const bool ran = w.RunReport();
            reports::WatchStatements({});
            const QString server = c->isServer() ? QStringLiteral("server") : QStringLiteral("file");
            if (!ran || sent.empty()) {
                state.SkipWithError("the window's 查询 failed");
            } else {
                // The pair: the window's 查询 beside the hand-written statement of the
                // same figures read through the bare driver; the window's own
                // statements replayed through the bare driver once an
                // iteration, untimed by the pair.
                const std::vector<Sent> hand{{handLedgerSql(), {}}};
                std::vector<double> replaySeconds;
                bool replayTurn = true;
                int rows = 0;
                benchpair::Compare(
                    state,
                    QStringLiteral("stock ledger window of %1 goods / hand-written statement through the bare driver (%2)")
                        .arg(kManyGoods)
                        .arg(server)
                        .toStdString(),
                    {[&] {
                         if (replayTurn)
                             replaySeconds.push_back(benchpair::SecondsOf([&] {
                                 if (!runBare(gDbAdo->handle(), sent))
                                     state.SkipWithError("the window's statements failed through the bare driver");
                             }));
                         replayTurn = !replayTurn;
                     },
                     benchpair::Timed([&] {
                         if (!runBare(gDbAdo->handle(), hand))
                             state.SkipWithError("the hand-written statement failed");
                     }),
                     benchpair::Timed([&] {
                         if (!ClickQuery(w))
                             state.SkipWithError("the window's 查询 failed");
                         rows = w.grdPage->Rows();
                     })});
                state.counters["grid_rows"] = rows;
                state.counters["statements"] = static_cast<double>(sent.size());
                if (!replaySeconds.empty() && state.counters.count("program_ms")) {
                    double sum = 0;
                    for (double r : replaySeconds)
                        sum += r;
                    const double replayMs = sum / static_cast<double>(replaySeconds.size()) * 1000;
                    state.counters["replay_ms"] = replayMs;
                    std::fprintf(stderr, "stock ledger window of %d goods (%s): its own %zu statements through the bare driver %.1f ms\n",
                                 kManyGoods, qPrintable(server), sent.size(), replayMs);
                }
            }
        }
    }
}

// A report an administrator typed into the catalogue, its sales summed by
// warehouse and goods and ordered by the goods' names, over the ledger's
// million lines: 查询 clicked in the report window (the statement composed,
// read only under the read limit, the grid filled), timed to the grid
// painted through the event loop, beside its statement read through the bare
// driver, every value.
void ConfiguredReportWindowBesideHand(benchmark::State& state)
{
    db::Connection* c = nullptr;
    if (!backend(state, c))
        return;
    benchwin::Start();
    gDbAdo = OpenAsProgram(gAccounts[{c->isServer() ? db::Kind::Server : db::Kind::File, Data::Ledger}].made->conn());
    if (!gDbAdo) {
        state.SkipWithError("the account set could not be opened");
        return;
    }
    constexpr int kReport = 9900;
    const QString sql = QStringLiteral("select ckname, clname, sum(amount) as amount, sum(sump) as sump from jxc_iockcjb "
                                       "where coalesce(editflag, 0) > -1 group by ckname, clname order by clname, ckname");
    gDbSys->Execute(QStringLiteral("DELETE FROM AnlyList WHERE ID = ?"), {kReport});
    gDbSys->Execute(QStringLiteral("DELETE FROM GridList WHERE GridType = ?"), {kReport});
    gDbSys->Execute(QStringLiteral("DELETE FROM GridDisp WHERE GridType = ?"), {kReport});
    bool made = gDbSys->Execute(QStringLiteral("INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, GridType, BuildType, SqlQuery, "
                                               "SqlConType, IsHide) VALUES (?, 3, 99, '销售汇总', ?, 0, ?, -1, 0)"),
                                {kReport, kReport, sql})
                && gDbSys->Execute(QStringLiteral("INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap) "
                                                  "VALUES (?, 60, 1, 300, 0)"),
                                   {kReport});
    const char* columns[][3] = {{"CKName", "仓库", "0"}, {"CLName", "商品名称", "0"}, {"Amount", "数量", "5"}, {"SumP", "金额", "5"}};
    int n = 0;
    for (const auto& col : columns) {
        ++n;
        made = made && gDbSys->Execute(QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                      "Alignment, Format, IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) "
                                                      "VALUES (?, ?, ?, ?, ?, 1200, ?, 1, '', 0, ?, 0, 0, 0, 1)"),
                                       {kReport * 100 + n, kReport, QString::fromLatin1(col[0]), QString::fromUtf8(col[1]),
                                        QString::fromUtf8(col[1]), QString::fromLatin1(col[2]).toInt(), n});
    }
    gSoftID = 60;
    gStrGridListIndex = QStringLiteral("60");
    gColGridDisp.clear();
    InitGridDispFromDB();
    ReloadGridDisp(kReport);
    clsPerm rights;
    rights.UserID = gUserID;
    rights.MsgID = ReportRightsRole();
    rights.PermString = QStringLiteral("|%1|").arg(kReport);
    gDicPerm.insert(PermKey(gUserID, ReportRightsRole()), rights);
    {
        frmReport w;
        w.Init(-1, QStringLiteral("AnlyList"), QString(), true);
        w.resize(1200, 800);
        w.show();
        if (!made || !w.SelectReport(kReport) || !w.RunReport()) {
            state.SkipWithError("the window's 查询 failed");
        } else {
            int rows = 0;
            benchpair::Compare(state,
                               QStringLiteral("configured report window / its statement through the bare driver (%1)")
                                   .arg(c->isServer() ? QStringLiteral("server") : QStringLiteral("file"))
                                   .toStdString(),
                               {{},
                                benchpair::Timed([&] {
                                    if (!runBare(gDbAdo->handle(), {{sql, {}}}))
                                        state.SkipWithError("the statement failed through the bare driver");
                                }),
                                benchpair::Timed([&] {
                                    if (!ClickQuery(w))
                                        state.SkipWithError("the window's 查询 failed");
                                    rows = w.grdPage->Rows();
                                })});
            state.counters["grid_rows"] = rows;
        }
    }
    gDicPerm.clear();
    gColGridDisp.clear();
    gDbAdo.reset();
}

void pairedBackends(benchmark::internal::Benchmark* b)
{
    b->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

}  // namespace

BENCHMARK(StockLedgerWindow)->Apply(pairedBackends);
BENCHMARK(StockLedgerOneWarehouseWindow)->Apply(pairedBackends);
BENCHMARK(StockLedgerWindowBesideBareProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(MoneyReportHeldWindow)
    ->ArgNames({"server", "report"})
    ->ArgsProduct({{0, 1}, {505, 83, 84}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(SalesCostGainWindow)->Apply(pairedBackends);
BENCHMARK(ConfiguredReportWindowBesideHand)->Apply(pairedBackends);
BENCHMARK(StockLedgerWindowBesideHand)->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

int main(int argc, char** argv)
{
    // An application as the program's (its database drivers listed and
    // loaded as the program's first connection does).
    return RunGuiBenchmarks(argc, argv, [] {
        gAccounts.clear();
        benchwin::Stop();
    });
}
