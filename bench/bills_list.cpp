// The receivables list (the bill list of sales issues) over 100 000 issues
// dated across the last two years, beside as many purchase receipts and
// purchase orders, which the other lists read (BILLS_LIST_BENCH_BILLS sets
// another number, e.g. 1000000): the window opened as a person opens it, its filter
// left as it starts (the last thirty days, every state) or its start date set
// two years back (the whole range, every issue), and its "查找" run, so that
// it shows the issues in its own grid, timed to its first page painted; the sum strip
// of the whole list, read aside, is timed apart to when it is filled.
// Beside it, in turns, the same statement (on the index the list reads its
// order along) with the same bound values in a plain QSqlQueryModel shown by
// a QTableView, as Qt reads it (the rows shown first, the others as they are
// scrolled to), on the same SQLite account set, or on the test server when
// BILLS_LIST_BENCH_SERVER is set (started by scripts/with-pg).
// The argument is the number of days the filter covers. Also the memory the
// process holds after the list opened, beside before it first opened.
//
// Each bill list a command opens, through its command, under the program's
// statistics and under a plain ANALYZE, timed the same way beside the same
// baseline.
//
// The whole range once more, as a person works through the whole list: one
// drag of the scroll bar to its end (timed to the last bill painted, beside
// the statement's last rows read by a plain query in its reverse order); Ctrl+A and 导出 to a CSV
// file (beside the statement's rows written by a plain query into a CSV of
// the same columns, the driver's texts, a thousand at a time, through the
// same CSV writer) and to a workbook (beside the same rows written by
// libxlsxwriter), with the memory the process took above the open list; and
// the memory held after the window closed. Last, 打印所有 to a PDF file.
#include "bench/AccountBench.h"
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "bench/WindowBench.h"
#include "bills/BillsWindows.h"
#include "bills/list/BillListQuery.h"
#include "bills/list/dlgFindOrder.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "exchange/dlgExport.h"
#include "exchange/mdlIO.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/msgbox/ShowHook.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridStore.h"
#include "platform/grid/GridTypes.h"
#include "platform/sheet/CsvFile.h"
#include "print/frmPreview.h"
#include "tests/support/TestDb.h"
#include "tests/support/PdfPrinter.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QObject>
#include <QPointer>
#include <QLatin1Char>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFileInfo>
#include <QSqlQueryModel>
#include <QString>
#include <QTableView>
#include <QToolBar>
#include <QAction>
#include <QEvent>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <functional>
#include <memory>

namespace {

const int kBills = qEnvironmentVariableIsSet("BILLS_LIST_BENCH_BILLS") ? qEnvironmentVariableIntValue("BILLS_LIST_BENCH_BILLS")
                                                                       : 100'000;
constexpr int kDays = 730;

std::unique_ptr<testdb::Fresh>& accountFresh()
{
    static std::unique_ptr<testdb::Fresh> f;
    return f;
}

double gBeforeFirstOpen = 0;

// The back end: an SQLite file, or the test server when
// BILLS_LIST_BENCH_SERVER is set (scripts/with-pg).
const db::Kind kKind = qEnvironmentVariableIsSet("BILLS_LIST_BENCH_SERVER") ? db::Kind::Server : db::Kind::File;

// The bills of one kind in a head table: bill b of party b % 40, dated
// b % 730 days back, 3.5 * (b % 500) open.
struct Fill {
    const char* table;
    int kind;
    const char* prefix;  // of the bill numbers
    const char* columns;  // the party's and the warehouse's, and what a stock bill has besides
    const char* values;
};
const Fill kFills[] = {
    {"JXC_IOCK", 41, "XS", "CustomerCode, Customer, OutCK, InOutType, YSFMoney, YTMoney",
     "'C' || (b % 40), '客户' || (b % 40), 'W1', -1, 0, 0"},
    {"JXC_IOCK", 31, "CG", "CustomerCode, Vender, InCK, InOutType, YSFMoney, YTMoney",
     "'V' || (b % 40), '供应商' || (b % 40), 'W1', 1, 0, 0"},
    {"JXC_Order", 1, "DD", "CustomerCode, Vender", "'V' || (b % 40), '供应商' || (b % 40)"},
};

// kBills bills of the fill, their keys following `before`.
void FillBills(db::Connection& c, const Fill& f, qint64 before)
{
    const bool server = kKind == db::Kind::Server;
    const QString numbers = server ? QStringLiteral("SELECT b FROM generate_series(0, %1) b")
                                   : QStringLiteral("WITH RECURSIVE n(b) AS (SELECT 0 UNION ALL SELECT b + 1 FROM n WHERE b < %1) "
                                                    "SELECT b FROM n");
    const QString code = server ? QStringLiteral("lpad(b::text, 7, '0')") : QStringLiteral("substr('0000000' || b, -7)");
    const QString date = server ? QStringLiteral("to_char(CAST(? AS date) - (b % %1), 'YYYY-MM-DD')")
                                : QStringLiteral("date(?, '-' || (b % %1) || ' days')");
    const bool ok = c.Execute(
        QStringLiteral("INSERT INTO %1 (ID, Code, OrderType, BillDate, TotalPrice, BillMan, CheckFlag, FlagE, %2) "
                       "SELECT b + 1 + %3, '%4' || %5, %6, %7 || ' 10:00:00', (b % 500) * 3.5, 'Admin', 0, 0, %8 FROM (%9) n")
            .arg(QLatin1String(f.table), QLatin1String(f.columns))
            .arg(before)
            .arg(QLatin1String(f.prefix), code)
            .arg(f.kind)
            .arg(date.arg(kDays), QLatin1String(f.values), numbers.arg(kBills - 1)),
        {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    if (!ok)
        std::cerr << c.LastErrorText().toStdString() << '\n';
}

// The account set, opened as the program opens it for the logged-in Admin.
void OpenAccount()
{
    auto& acc = accountFresh();
    if (acc)
        return;
    benchwin::Start();
    if (kKind == db::Kind::Server && !testdb::ServerAvailable()) {
        std::cerr << "no PostgreSQL (SHOP_TEST_PG unset)\n";
        std::exit(2);
    }
    acc = std::make_unique<testdb::Fresh>(kKind);
    QString error;
    if (!data::CreateTemplateDatabase(acc->conn(), data::TemplateKind::Account, &error))
        std::cerr << error.toStdString() << '\n';
    db::Connection& c = acc->conn();
    for (size_t i = 0; i < std::size(kFills); ++i)
        FillBills(c, kFills[i], static_cast<qint64>(i) * kBills);
    // Logged in to as the program logs in: the first log-in after the set
    // grew takes the planner's statistics aside; the list is searched after
    // a later log-in, which finds them.
    if (kKind == db::Kind::Server)
        c.Close();
    gDbAdo = OpenAsProgram(c);
    db::WaitAside();
    gDbAdo = OpenAsProgram(c);
    if (!gDbAdo) {
        std::cerr << "the account set could not be opened as the program opens it\n";
        std::exit(2);
    }
    gBeforeFirstOpen = ResidentMb();
}

// The planner's statistics the lists are searched under: those the program
// takes (at its log-in, from a bounded sample of each index), or those of a
// plain ANALYZE run by hand. Each is taken on a connection of its own and
// the set logged in to again, which reads them.
enum Statistics { kOwn = 0, kPlainAnalyze = 1 };
const char* const kStatisticsNames[] = {"the program's own statistics", "a plain ANALYZE"};
int gStatistics = kOwn;

void UseStatistics(int which)
{
    OpenAccount();
    if (gStatistics == which)
        return;
    db::WaitAside();
    std::unique_ptr<db::Connection> c = accountFresh()->openAnother();
    const bool ok = which == kOwn ? db::RefreshStatistics(*c)
                                  : c->Execute(kKind == db::Kind::Server ? QStringLiteral("ANALYZE JXC_IOCK, JXC_Order")
                                                                         : QStringLiteral("ANALYZE"));
    if (!ok)
        std::cerr << "the statistics were not taken: " << c->LastErrorText().toStdString() << '\n';
    c.reset();
    gDbAdo = OpenAsProgram(accountFresh()->conn());
    db::WaitAside();
    gStatistics = which;
}

// The receivables list as its command opens it, its start date set `days`
// back, under the program's statistics.
std::unique_ptr<bills::dlgFindOrder> OpenList(int days)
{
    UseStatistics(kOwn);
    auto w = std::make_unique<bills::dlgFindOrder>();
    w->Init(nullptr, 41);
    w->SetMsgID(1404);
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    if (auto* start = w->findChild<QDateEdit*>(QStringLiteral("dtpStart")))
        start->setDate(QDate::currentDate().addDays(-days));
    return w;
}

// The list's statement, every column, on the index the window reads its
// order along as the window writes it there (the file's; the server's
// planner picks its own).
QString AlongItsIndex(const bills::dlgFindOrder& w)
{
    const std::shared_ptr<const bills::BillListParts> p = w.LastParts();
    if (!p) {
        std::cerr << "the list was not read by its keys\n";
        std::exit(2);
    }
    const bool file = kKind == db::Kind::File && !p->orderIndex.isEmpty();
    QString sql = QStringLiteral("Select *");
    for (const auto& [expression, name] : p->computed)
        sql += QStringLiteral(", ") + expression + QStringLiteral(" As ") + name;
    sql += QStringLiteral(" From ") + p->table + (file ? QStringLiteral(" Indexed By ") + p->orderIndex : QString());
    sql += QStringLiteral(" Where ") + (file && !p->whereAlong.isEmpty() ? p->whereAlong : p->where);
    return sql + QStringLiteral(" Order By ") + (p->orderBy.isEmpty() ? QString() : p->orderBy + QStringLiteral(", "))
           + QStringLiteral("ID");
}

// The statement in its order (the key last) reversed, so that its first
// rows are the list's last: how a hand shows the end of a list.
QString LastRowsFirst(const QString& sql)
{
    const QString by = QStringLiteral(" Order By ");
    const qsizetype at = sql.lastIndexOf(by, -1, Qt::CaseInsensitive);
    if (at < 0) {
        std::cerr << "the list's statement has no order: " << sql.toStdString() << '\n';
        std::exit(2);
    }
    QStringList reversed;
    for (QString term : sql.mid(at + by.size()).split(QLatin1Char(',')))
        reversed << term.trimmed() + QStringLiteral(" Desc");
    return sql.left(at) + by + reversed.join(QStringLiteral(", "));
}

// Whether the grid's view has taken every row the list counted.
bool AllShown(grid::Grid& g)
{
    return g.model()->rowCount() == g.Rows() - g.FixedRows();
}

// Runs the events until the list is counted and its view holds every row.
void Settle(bills::dlgFindOrder& w)
{
    if (!QTest::qWaitFor([&w] { return !w.Page()->HasMoreRows() && AllShown(*w.Page()); }, 600000))
        std::cerr << "the list was not counted in ten minutes\n";
}

// 查找 clicked as a person clicks it.
void ClickFind(bills::dlgFindOrder& w)
{
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("tbrTop"));
    QAction* find = bar ? bar->findChild<QAction*>(QStringLiteral("FindOrder")) : nullptr;
    QWidget* button = find ? bar->widgetForAction(find) : nullptr;
    if (!button) {
        std::cerr << "no 查找 button\n";
        std::exit(2);
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// What a click on 查找 shows, timed through the program's own event loop:
// to the first page painted, to the whole list counted and in the view (its
// scroll bar reaching the last row), to the sum strip filled; and the longest
// the window did not answer meanwhile (a timer of the window's thread looked
// at every 5 ms), with the most processor time the window's thread spent
// between two looks (its own work, without the time a loaded machine kept
// it waiting).
struct FindTimes {
    double firstPaint = 0;  // seconds
    double counted = 0;
    double summed = 0;
    double longestStall = 0;
    double longestWork = 0;
    bool finished = false;  // painted, counted and summed within ten minutes
};

// The processor time of the calling thread, in seconds.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Notes the first paint of the grid showing rows, once the paint is done.
class FirstPaint : public QObject {
public:
    FirstPaint(grid::Grid& g, std::function<void()> done) : mGrid(g), mDone(std::move(done))
    {
        g.viewport()->installEventFilter(this);
    }
    ~FirstPaint() override
    {
        mGrid.viewport()->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !mSeen && mGrid.Rows() > mGrid.FixedRows()) {
            mSeen = true;
            // After the paint under way.
            QMetaObject::invokeMethod(this, mDone, Qt::QueuedConnection);
        }
        return false;
    }

private:
    grid::Grid& mGrid;
    std::function<void()> mDone;
    bool mSeen = false;
};

// A list without its sum strip (`sums` false) is done once counted.
FindTimes ClickFindAndWait(bills::dlgFindOrder& w, bool withSums = true)
{
    FindTimes t;
    grid::Grid& g = *w.Page();
    QElapsedTimer clock;
    bool painted = false, summed = !withSums;
    QMetaObject::Connection sums = QObject::connect(&w, &bills::dlgFindOrder::ListSummed, [&] {
        summed = true;
        t.summed = clock.nsecsElapsed() / 1e9;
    });
    FirstPaint watch(g, [&] {
        painted = true;
        t.firstPaint = clock.nsecsElapsed() / 1e9;
    });
    QElapsedTimer beat;
    double beatWork = 0;
    const auto look = [&] {
        t.longestStall = qMax(t.longestStall, beat.nsecsElapsed() / 1e9);
        const double work = ThreadSeconds();
        t.longestWork = qMax(t.longestWork, work - beatWork);
        beatWork = work;
        beat.start();
    };
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, look);
    clock.start();
    beat.start();
    beatWork = ThreadSeconds();
    ticks.start();
    ClickFind(w);
    look();
    t.finished = QTest::qWaitFor([&] { return painted; }, 600000)
                 && QTest::qWaitFor([&] { return !g.HasMoreRows() && AllShown(g); }, 600000);
    t.counted = clock.nsecsElapsed() / 1e9;
    t.finished = t.finished && QTest::qWaitFor([&] { return summed; }, 600000);
    ticks.stop();
    QObject::disconnect(sums);
    return t;
}

// The statement run by a plain forward-only query, its values bound.
QSqlQuery plainQuery(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(gDbAdo->handle());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    q.exec();
    return q;
}

// The whole range searched and counted, and the statement it runs.
struct WholeList {
    std::unique_ptr<bills::dlgFindOrder> window;
    QString sql;
    QVariantList params;
};
WholeList OpenWholeList()
{
    auto w = OpenList(kDays);
    w->LoadRsOrderToGrid();
    Settle(*w);
    const QString sql = AlongItsIndex(*w);
    const QVariantList params = w->LastParams();
    return {std::move(w), sql, params};
}

void BM_BillList(benchmark::State& state)
{
    const int days = static_cast<int>(state.range(0));
    auto w = OpenList(days);
    w->LoadRsOrderToGrid();
    Settle(*w);
    const QString sql = AlongItsIndex(*w);
    const QVariantList params = w->LastParams();
    int shown = 0;
    FindTimes sum;
    int runs = 0;
    benchpair::Compare(state,
                       QStringLiteral("receivables list, %1 days of %2 issues, 查找 to its first page painted / QSqlQueryModel").arg(days).arg(kBills).toStdString(),
                       {{},
                        benchpair::Timed([&] { benchgrid::LoadIntoQueryModel(sql, gDbAdo->handle(), params, false); }),
                        [&] {
                            const FindTimes t = ClickFindAndWait(*w);
                            if (!t.finished)
                                state.SkipWithError("the list was not painted, counted and summed in ten minutes");
                            shown = 0;
                            for (int r = w->Page()->FixedRows(); r < w->Page()->Rows(); ++r)
                                shown += w->Page()->IsRowRead(r) ? 1 : 0;
                            sum.counted += t.counted;
                            sum.summed += t.summed;
                            sum.longestStall = qMax(sum.longestStall, t.longestStall);
                            sum.longestWork = qMax(sum.longestWork, t.longestWork);
                            ++runs;
                            return t.firstPaint;
                        }});
    const double n = runs ? runs : 1;
    state.counters["rows_read"] = shown;
    state.counters["counted_ms"] = sum.counted * 1e3 / n;
    state.counters["sums_ms"] = sum.summed * 1e3 / n;
    state.counters["longest_stall_ms"] = sum.longestStall * 1e3;
    state.counters["longest_work_ms"] = sum.longestWork * 1e3;
    std::fprintf(stderr,
                 "receivables list, %d days of %d issues: after 查找 the list counted after %.1f ms, the sum strip filled "
                 "after %.1f ms (means of %d); the window did not answer for at most %.1f ms at a time, its thread "
                 "working at most %.1f ms of it\n",
                 days, kBills, sum.counted * 1e3 / n, sum.summed * 1e3 / n, runs, sum.longestStall * 1e3,
                 sum.longestWork * 1e3);
    grid::WaitRowsFreed();
    const double held = ResidentMb() - gBeforeFirstOpen;
    state.counters["mb_held"] = held;
    std::fprintf(stderr, "receivables list, %d days of %d issues: %d rows read, %.1f MB held beside before the first list\n",
                 days, kBills, shown, held);
}

// The starting filter's thirty days, and the whole range.
BENCHMARK(BM_BillList)->ArgName("days")->Arg(30)->Arg(kDays)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The bill lists the program's commands open: 业务查找 and the lists the
// home page's items open, each over kBills bills of the kind it lists.
struct ListCommand {
    int command;
    const char* name;
    int kind;  // 业务查找 lists the kind it remembers, set so before it opens
    bool summed;  // the sum strip shows the whole list's sums
};
const ListCommand kCommands[] = {
    {1404, "应收管理", 41, true},
    {1405, "应付管理", 31, true},
    {1076, "业务查找", 41, false},
    {1609, "采购订单查询", 1, false},
};

// The list its command opens (the program's own window class), shown; null
// when none opened.
QPointer<bills::dlgFindOrder> OpenByCommand(const ListCommand& c)
{
    if (c.command == 1076)
        SaveSettingValue(QStringLiteral("OrderListIndex"), c.kind);
    const shell::DispatchRow* row = shell::FindDispatchRow(c.command);
    if (!row || !row->run(c.command).isEmpty())
        return nullptr;
    QPointer<bills::dlgFindOrder> w =
        qobject_cast<bills::dlgFindOrder*>(shell::GetActiveFormByName(QStringLiteral("dlgFindOrder")));
    if (!w)
        return nullptr;
    w->resize(1000, 700);
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    // Every bill of the kind, whatever a last closing remembered.
    w->findChild<QCheckBox*>(QStringLiteral("chkShowDel"))->setChecked(false);
    w->findChild<QCheckBox*>(QStringLiteral("chkShowWSF"))->setChecked(false);
    w->findChild<QComboBox*>(QStringLiteral("cmbAutdit"))->setCurrentIndex(0);
    return w;
}

// Each list as its command opens it under either statistics, its start
// date set `days` back, 查找 clicked and the events run: timed to the first
// page painted, beside the list's statement (every column, along the index
// the list reads its order by) in a plain QSqlQueryModel shown by a
// QTableView, in turns; with the longest the window did not answer
// meanwhile. Then the window closed as a person closes it, and the memory
// the process holds once the rows it let go are freed (on a thread of their
// own) beside just before the command.
void BM_BillListByCommand(benchmark::State& state)
{
    const int statistics = static_cast<int>(state.range(0));
    const ListCommand& c = kCommands[state.range(1)];
    const int days = static_cast<int>(state.range(2));
    UseStatistics(statistics);
    bills::RegisterBillsWindows();
    double worstBack = 0, backMs = 0, open = 0, counted = 0, stall = 0, work = 0;
    QString sql;
    QVariantList params;
    QString failed;
    const auto search = [&]() -> double {
        db::WaitAside();
        QCoreApplication::processEvents();
        const double before = ResidentMb();
        QPointer<bills::dlgFindOrder> w = OpenByCommand(c);
        if (!w) {
            failed = QStringLiteral("the command opened no bill list");
            return 0;
        }
        w->findChild<QDateEdit*>(QStringLiteral("dtpStart"))->setDate(QDate::currentDate().addDays(-days));
        const FindTimes t = ClickFindAndWait(*w, c.summed);
        if (!t.finished)
            failed = QStringLiteral("the list was not painted, counted and summed in ten minutes");
        if (w->OrderType() != c.kind)
            failed = QStringLiteral("the list showed another kind");
        sql = AlongItsIndex(*w);
        params = w->LastParams();
        counted = qMax(counted, t.counted);
        stall = qMax(stall, t.longestStall);
        work = qMax(work, t.longestWork);
        open = qMax(open, ResidentMb() - before);
        QElapsedTimer closing;
        closing.start();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::WaitAside();
        // The rows go on a thread of their own; then the queued trim.
        grid::WaitRowsFreed();
        QCoreApplication::processEvents();
        backMs = qMax(backMs, closing.nsecsElapsed() / 1e6);
        if (w)
            std::cerr << "the closed list is still there\n";
        worstBack = qMax(worstBack, ResidentMb() - before);
        return t.firstPaint;
    };
    // Once untimed, for the statement its baseline runs.
    search();
    if (!failed.isEmpty()) {
        state.SkipWithError(failed.toStdString().c_str());
        return;
    }
    benchpair::Compare(state,
                       QStringLiteral("%1 (%2) under %3, %4 days of %5 bills, 查找 to its first page painted / QSqlQueryModel")
                           .arg(QString::fromUtf8(c.name))
                           .arg(c.command)
                           .arg(QLatin1String(kStatisticsNames[statistics]))
                           .arg(days)
                           .arg(kBills)
                           .toStdString(),
                       {{}, benchpair::Timed([&] { benchgrid::LoadIntoQueryModel(sql, gDbAdo->handle(), params, false); }),
                        search});
    if (!failed.isEmpty())
        state.SkipWithError(failed.toStdString().c_str());
    state.counters["mb_open"] = open;
    state.counters["mb_after_close"] = worstBack;
    state.counters["back_ms"] = backMs;
    state.counters["counted_ms"] = counted * 1e3;
    state.counters["longest_stall_ms"] = stall * 1e3;
    state.counters["longest_work_ms"] = work * 1e3;
    std::fprintf(stderr,
                 "%s (%d) under %s, %d days of %d bills: the list held up to %.1f MB when open, %.1f MB above before the "
                 "command once closed and its rows freed (at most %.1f ms after closing); counted after at most %.1f ms, "
                 "the window did not answer for at most %.1f ms at a time, its thread working at most %.1f ms of it\n",
                 c.name, c.command, kStatisticsNames[statistics], days, kBills, open, worstBack, backMs, counted * 1e3,
                 stall * 1e3, work * 1e3);
}
// Each list over thirty days and the whole range, under the program's
// statistics and then under a plain ANALYZE (each taken once).
BENCHMARK(BM_BillListByCommand)
    ->ArgNames({"statistics", "command", "days"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const int statistics : {kOwn, kPlainAnalyze})
            for (int command = 0; command < static_cast<int>(std::size(kCommands)); ++command)
                for (const int days : {30, kDays})
                    b->Args({statistics, command, days});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// One drag of the scroll bar from the top to the end of the whole list,
// beside the list's last rows read by its statement in reverse order.
void BM_BillListDragToEnd(benchmark::State& state)
{
    auto [w, sql, params] = OpenWholeList();
    grid::Grid& g = *w->Page();
    int rows = 0;
    benchpair::Compare(state, QStringLiteral("receivables list of %1 issues, one drag to its end / last page").arg(kBills).toStdString(),
                       {[&] {
                            g.verticalScrollBar()->setValue(0);
                            benchgrid::Paint(g);
                        },
                        benchpair::Timed([&] {
                            QSqlQuery q = plainQuery(LastRowsFirst(sql) + QStringLiteral(" Limit 40"), params);
                            while (q.next()) {
                            }
                        }),
                        benchpair::Timed([&] {
                            g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
                            benchgrid::Paint(g);
                            rows = g.Rows() - g.FixedRows();
                        })});
    state.counters["rows_after_drag"] = rows;
    std::fprintf(stderr, "receivables list of %d issues: %d rows in the grid after one drag to its end\n", kBills, rows);
}
BENCHMARK(BM_BillListDragToEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The columns the window writes, in its order: the statement's field of
// each (-2 the row number, -1 a column of no field), whether it holds
// numbers, its number format, its width and caption.
struct PlainColumn {
    int field;
    bool numeric;
    QString format;
    double width;
    QString caption;
};
std::vector<PlainColumn> PlainColumns(const grid::Grid& g, const QSqlQuery& q)
{
    std::vector<PlainColumn> cols;
    for (int c = 0; c < g.Cols(); ++c)
        if (!g.ColHidden(c) && (c >= g.FixedCols() || g.ColWidth(c) > 0)) {
            const bool numeric = c == 0 || grid::IsNumericType(g.ColDataType(c));
            cols.push_back({c == 0 ? -2 : q.record().indexOf(g.ColKey(c)), numeric,
                            numeric ? grid::NumberPattern(g.ColFormat(c)) : QString(),
                            std::clamp(g.ColWidth(c) / 105.0, 4.0, 80.0), g.TextMatrix(0, c)});
        }
    return cols;
}

// The statement's rows written by a plain loop: to CSV through the program's
// CSV writer, the driver's texts, a thousand rows at a time.
void PlainCsv(const grid::Grid& g, const QString& sql, const QVariantList& params, const QString& file)
{
    QSqlQuery q = plainQuery(sql, params);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    sheet::Rows page;
    std::vector<int> fields;
    for (const PlainColumn& c : PlainColumns(g, q))
        fields.push_back(c.field);
    int number = 0;
    while (q.next()) {
        ++number;
        QStringList row;
        for (const int i : fields)
            row << (i >= 0 ? q.value(i).toString() : i == -2 ? QString::number(number) : QString());
        page << row;
        if (page.size() == 1000) {
            f.write(sheet::CsvBytes(page, false));
            page.clear();
        }
    }
    f.write(sheet::CsvBytes(page, false));
}

// The same rows written by the bare workbook library as the window lays its
// workbook out: the header row bold on grey, the numeric columns as numbers
// in their format (made once a column), the widths and the row height.
void PlainWorkbook(const grid::Grid& g, const QString& sql, const QVariantList& params, const QString& file)
{
    QSqlQuery q = plainQuery(sql, params);
    const std::vector<PlainColumn> cols = PlainColumns(g, q);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xE0E0E0);
    format_set_border(header, LXW_BORDER_THIN);
    std::vector<lxw_format*> formats;
    for (size_t c = 0; c < cols.size(); ++c) {
        lxw_format* f = nullptr;
        if (!cols[c].format.isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, cols[c].format.toUtf8().constData());
        }
        formats.push_back(f);
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), cols[c].width, nullptr);
    }
    const double height = g.RowHeight(g.FixedRows()) / 20.0;
    worksheet_set_row(sheet, 0, height, nullptr);
    for (size_t c = 0; c < cols.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), cols[c].caption.toUtf8().constData(), header);
    lxw_row_t r = 0;
    while (q.next()) {
        ++r;
        worksheet_set_row(sheet, r, height, nullptr);
        for (size_t c = 0; c < cols.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const int i = cols[c].field;
            if (i == -2)
                worksheet_write_number(sheet, r, col, r, formats[c]);
            else if (i < 0 || q.isNull(i))
                continue;
            else if (cols[c].numeric)
                worksheet_write_number(sheet, r, col, q.value(i).toDouble(), formats[c]);
            else
                worksheet_write_string(sheet, r, col, q.value(i).toString().toUtf8().constData(), nullptr);
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    workbook_close(book);
}

// Ctrl+A and 导出 to a CSV file or a workbook (the wizard's kind: 2 or 0),
// through the export wizard as a person answers it, beside the statement's
// rows written by a plain loop with the same CSV writer, or by the bare
// workbook library.
void BM_BillListSelectAllExport(benchmark::State& state)
{
    QTemporaryDir out;
    const int kind = static_cast<int>(state.range(0));
    const QString file = out.filePath(kind == 0 ? QStringLiteral("list.xlsx") : QStringLiteral("list.csv"));
    const char* kindName = kind == 0 ? "workbook" : "CSV";
    auto [w, sql, params] = OpenWholeList();
    grid::Grid& g = *w->Page();
    exchange::SetDialogRunner([&out, kind](QDialog& d) {
        auto& wizard = static_cast<dlgExport&>(d);
        wizard.lstType->setCurrentRow(kind);
        wizard.txtFileName->setText(QStringLiteral("list"));
        wizard.cmbFilePath->addItem(out.path());
        wizard.cmbFilePath->setCurrentIndex(wizard.cmbFilePath->count() - 1);
        wizard.cmdOk->click();
    });
    const QString plain = out.filePath(kind == 0 ? QStringLiteral("plain.xlsx") : QStringLiteral("plain.csv"));
    const double open = ResidentMb();
    double peak = open;
    qint64 bytes = 0, plainBytes = 0;
    const auto baseline = [&] {
        if (kind == 0)
            PlainWorkbook(g, sql, params, plain);
        else
            PlainCsv(g, sql, params, plain);
        plainBytes = QFileInfo(plain).size();
    };
    const auto program = [&] {
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier);
        peak = qMax(peak, ResidentMb());
        msgbox::ScriptAnswers({msgbox::Answer::No});
        // Looked at while the bar takes its pages, not only at the end.
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, [&peak] { peak = qMax(peak, ResidentMb()); });
        sample.start(20);
        exchange::ProcExport(w.get(), &g, w->windowTitle());
        msgbox::TakeShown();
        peak = qMax(peak, ResidentMb());
        bytes = QFileInfo(file).size();
    };
    // Each starts with no file of its own (a file written before would be
    // cut down in one and not the other, its pages written back meanwhile),
    // and after one untimed run of each: the account set's pages and the
    // heap as warm for the first timed run as for the others.
    const auto prepare = [&] {
        QFile::remove(file);
        QFile::remove(plain);
    };
    prepare();
    baseline();
    prepare();
    program();
    benchpair::Compare(state, QStringLiteral("receivables list of %1 issues, Ctrl+A and export to %2 / plain query to %3")
                                  .arg(kBills)
                                  .arg(QLatin1String(kindName), kind == 0 ? QStringLiteral("libxlsxwriter") : QStringLiteral("CSV"))
                                  .toStdString(),
                       {prepare, benchpair::Timed(baseline), benchpair::Timed(program)});
    exchange::SetDialogRunner({});
    state.counters["mb_above_open"] = peak - open;
    state.counters["file_mb"] = bytes / 1e6;
    std::fprintf(stderr, "receivables list of %d issues: Ctrl+A and export to %s held %.1f MB above the open list; %.1f MB written "
                         "(the plain query's file %.1f MB)\n",
                 kBills, kindName, peak - open, bytes / 1e6, plainBytes / 1e6);
    const double beforeClose = ResidentMb();
    w.reset();
    grid::WaitRowsFreed();
    QCoreApplication::processEvents();
    std::fprintf(stderr, "receivables list of %d issues: %.1f MB held before the window closed, %.1f MB after, %.1f MB before the first list\n",
                 kBills, beforeClose, ResidentMb(), gBeforeFirstOpen);
    state.counters["mb_after_close"] = ResidentMb() - gBeforeFirstOpen;
}
BENCHMARK(BM_BillListSelectAllExport)->ArgName("kind")->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// 打印所有 of the whole list into a PDF file (the print-to-file the tests
// use stands in for the printer), page after page: timed from the command to
// the file written, with the memory the process took above the open list;
// beside the same rows read by the driver alone (the list's statement by a
// plain forward-only query).
void BM_BillListPrintAll(benchmark::State& state)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("list.pdf"));
    const QString rptWas = gDftPathRpt;
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    testprint::PrintToFile(pdf);
    auto [w, sql, params] = OpenWholeList();
    const double open = ResidentMb();
    double peak = open;
    int pages = 0;
    benchpair::Compare(state, QStringLiteral("receivables list of %1 issues, 打印所有 to PDF / plain query reading the rows").arg(kBills).toStdString(),
                       {[&] { QFile::remove(pdf); },
                        benchpair::Timed([&] {
                            QSqlQuery q = plainQuery(sql, params);
                            const int fields = q.record().count();
                            qint64 n = 0;
                            while (q.next())
                                for (int i = 0; i < fields; ++i)
                                    n += q.value(i).isNull() ? 0 : 1;
                            benchmark::DoNotOptimize(n);
                        }),
                        benchpair::Timed([&] {
                            QTimer sample;
                            QObject::connect(&sample, &QTimer::timeout, [&peak] { peak = qMax(peak, ResidentMb()); });
                            sample.start(20);
                            w->RunCommand(QStringLiteral("PrintList"));
                            frmPreview* preview = nullptr;
                            for (QWidget* top : QApplication::topLevelWidgets())
                                if (auto* p = qobject_cast<frmPreview*>(top); p && p->isVisible())
                                    preview = p;
                            if (preview && QTest::qWaitFor([preview] { return preview->Loaded(); }, 600000)) {
                                preview->PrintNow();
                                peak = qMax(peak, ResidentMb());
                                pages = preview->PageCount();
                                preview->close();
                            }
                            msgbox::TakeShown();
                            QCoreApplication::processEvents();
                        })});
    testprint::PrintToFile(QString());
    gDftPathRpt = rptWas;
    state.counters["mb_above_open"] = peak - open;
    state.counters["pages"] = pages;
    std::fprintf(stderr, "receivables list of %d issues: 打印所有 to PDF held %.1f MB above the open list; %d pages, %.1f MB written\n",
                 kBills, peak - open, pages, QFileInfo(pdf).size() / 1e6);
}
BENCHMARK(BM_BillListPrintAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        benchwin::Stop();
        accountFresh().reset();
    });
}
