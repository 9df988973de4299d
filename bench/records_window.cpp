// The records window on 100 000 customers: loading them all into the window
// (root group) beside the same statement loaded whole into a plain
// QSqlQueryModel shown by a QTableView, with the memory the reads' row
// blocks keep after the loads and after the program idles; scrolling through
// the listed customers beside the same rows in the plain view; and searching
// them by a name fragment through the query panel beside the statement it
// sends in the plain view; in an account set made from the shipped template
// and opened as the program opens it; each painted through the event loop.
#include "bench/AccountBench.h"
#include "bench/Filled.h"
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStore.h"
#include "platform/grid/Grid.h"
#include "records/window/dlgCustomer.h"
#include "startup/SystemDb.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <QLatin1Char>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QTableView>

#include <cstdio>
#include <memory>

namespace {

constexpr int kCustomers = 100000;
// Longer than the record sets keep spare row blocks.
constexpr int kKeepMs = 3500;

struct Env {
    testdb::Fresh account{db::Kind::File};
    testdb::Fresh system{db::Kind::File};
    std::unique_ptr<dlgCustomer> window;
};

Env* env = nullptr;

Env& Setup()
{
    if (env)
        return *env;
    env = new Env;
    data::CreateTemplateDatabase(env->account.conn(), data::TemplateKind::Account);
    data::CreateTemplateDatabase(env->system.conn(), data::TemplateKind::System);
    db::Connection& conn = env->account.conn();
    conn.BeginTrans();
    for (int r = 1; r <= kCustomers; ++r)
        benchfill::Run(conn, QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID, MobileTel, LinkMan, TotalJE)"
                                    " Values (?, ?, ?, ?, ?, ?, ?)"),
                     {r, QStringLiteral("KH%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(r),
                      2 + r % 2, QStringLiteral("138%1").arg(r, 8, 10, QLatin1Char('0')), QStringLiteral("联系人%1").arg(r % 97),
                      (r % 500) * 1.5});
    conn.CommitTrans();
    gDbSys = env->system.openAnother();
    gDbAdo = OpenAsProgram(env->account.conn());
    gSysVer = 2;
    InitGridDispFromDB();
    env->window = std::make_unique<dlgCustomer>();
    env->window->Init(2, nullptr);
    env->window->SetMsgID(1242);
    env->window->resize(1200, 760);
    env->window->show();
    QCoreApplication::processEvents();
    return *env;
}

// The window's listing of every customer beside the same statement whole in
// a plain QSqlQueryModel, in turns; then the memory of the row blocks the
// reads left, kept for the next read and given back once none took them
// within the keep time (the program idle).
void BM_RecordsWindowLoadAllBesideQueryModel(benchmark::State& state)
{
    Env& env = Setup();
    dlgCustomer& w = *env.window;
    w.mstrNodeIndexs.clear();
    w.LoadRecords();
    const QString sql = w.mLastLoad.text;
    benchpair::Compare(state, "records window listing / QSqlQueryModel",
                       {{},
                        benchpair::Timed([&] {
                            if (benchgrid::LoadIntoQueryModel(sql, gDbAdo->handle()) != kCustomers)
                                state.SkipWithError("rows missing");
                        }),
                        benchpair::Timed([&] {
                            w.mstrNodeIndexs.clear();
                            w.LoadRecords();
                            benchgrid::Paint(*w.grdPage);
                            if (w.grdPage->Rows() != kCustomers + w.grdPage->FixedRows())
                                state.SkipWithError("rows missing");
                        })});
    state.counters["spare_mb"] = double(db::SpareRowBytes()) / (1 << 20);
    QElapsedTimer idle;
    idle.start();
    QEventLoop loop;
    QTimer::singleShot(kKeepMs, &loop, &QEventLoop::quit);
    loop.exec();
    state.counters["spare_mb_idle"] = double(db::SpareRowBytes()) / (1 << 20);
    std::fprintf(stderr, "records window listing: %.1f MB of row blocks kept after the loads, %.1f MB after %lld ms idle\n",
                 state.counters["spare_mb"].value, state.counters["spare_mb_idle"].value, idle.elapsed());
}

// From the top to the bottom in a hundred jumps of the scroll bar, each
// painted through the event loop.
void ScrollThrough(QAbstractScrollArea& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    constexpr int kSteps = 100;
    for (int i = 0; i <= kSteps; ++i) {
        bar->setValue(bar->maximum() * i / kSteps);
        benchgrid::Paint(view);
    }
}

// The listed customers scrolled through in the window beside the same rows
// in the plain model and view, in turns.
void BM_RecordsWindowScrollBesideQueryModel(benchmark::State& state)
{
    Env& env = Setup();
    dlgCustomer& w = *env.window;
    w.mstrNodeIndexs.clear();
    w.LoadRecords();
    benchgrid::Paint(*w.grdPage);
    QSqlQueryModel model;
    model.setQuery(w.mLastLoad.text, gDbAdo->handle());
    while (model.canFetchMore())
        model.fetchMore();
    QTableView view;
    view.setModel(&model);
    benchgrid::Show(view);
    benchgrid::Paint(view);
    benchpair::Compare(state, "records window scrolled through / QSqlQueryModel scrolled through",
                       {[&] {
                            w.grdPage->verticalScrollBar()->setValue(0);
                            view.verticalScrollBar()->setValue(0);
                            QCoreApplication::processEvents();
                        },
                        benchpair::Timed([&] { ScrollThrough(view); }), benchpair::Timed([&] { ScrollThrough(*w.grdPage); })});
}

// A name fragment searched through the query panel, beside the statement it
// sends in the plain model and view, in turns.
void BM_SearchNameFragment(benchmark::State& state)
{
    Env& env = Setup();
    dlgCustomer& w = *env.window;
    w.cmbField->setCurrentIndex(w.cmbField->findText(QStringLiteral("名称")));
    // The statement a search sends, its values made for another fragment as the window makes them.
    const QString first = QStringLiteral("户999");
    w.txtValue->setText(first);
    w.ToolbarClick(QStringLiteral("Find"));
    const records::SqlCond shape = w.mLastLoad;
    const auto sentFor = [&](const QString& fragment) {
        QVariantList params;
        for (const QVariant& v : shape.params)
            params << (v.typeId() == QMetaType::QString ? QVariant(v.toString().replace(first, fragment)) : v);
        return params;
    };
    int r = 0;
    QString fragment;
    benchpair::Compare(state, "records window name search / its statement in a QSqlQueryModel",
                       {[&] { fragment = QStringLiteral("户%1").arg(1000 + (r++ / 2 * 7919) % 9000); },
                        benchpair::Timed([&] {
                            if (benchgrid::LoadIntoQueryModel(shape.text, gDbAdo->handle(), sentFor(fragment)) == 0)
                                state.SkipWithError("the statement found nothing");
                        }),
                        benchpair::Timed([&] {
                            w.txtValue->setText(fragment);
                            w.ToolbarClick(QStringLiteral("Find"));
                            benchgrid::Paint(*w.grdPage);
                            if (w.grdPage->Rows() <= w.grdPage->FixedRows())
                                state.SkipWithError("nothing found");
                            if (w.mLastLoad.text != shape.text || w.mLastLoad.params != sentFor(fragment))
                                state.SkipWithError("the window sent another statement than the plain view runs");
                        })});
}

BENCHMARK(BM_RecordsWindowLoadAllBesideQueryModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_RecordsWindowScrollBesideQueryModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_SearchNameFragment)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        if (env)
            env->window.reset();
        gDbAdo.reset();
        gDbSys.reset();
    });
}
