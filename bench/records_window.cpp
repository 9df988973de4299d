// The records window on 100 000 customers: loading them all into the window
// (root group) beside the same statement loaded whole into a plain
// QSqlQueryModel shown by a QTableView, and searching them by a name fragment
// through the query panel, in an account set made from the shipped template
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
#include "platform/grid/Grid.h"
#include "records/window/dlgCustomer.h"
#include "startup/SystemDb.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QLatin1Char>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QTableView>

#include <memory>

namespace {

constexpr int kCustomers = 100000;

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
// a plain QSqlQueryModel, in turns.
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
}

void BM_SearchNameFragment(benchmark::State& state)
{
    Env& env = Setup();
    dlgCustomer& w = *env.window;
    w.cmbField->setCurrentIndex(w.cmbField->findText(QStringLiteral("名称")));
    int r = 0;
    for (auto _ : state) {
        w.txtValue->setText(QStringLiteral("户%1").arg(1000 + (r++ * 7919) % 9000));
        w.ToolbarClick(QStringLiteral("Find"));
        benchgrid::Paint(*w.grdPage);
        if (w.grdPage->Rows() <= w.grdPage->FixedRows())
            state.SkipWithError("nothing found");
    }
}

BENCHMARK(BM_RecordsWindowLoadAllBesideQueryModel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SearchNameFragment)->Unit(benchmark::kMillisecond)->Iterations(10);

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
