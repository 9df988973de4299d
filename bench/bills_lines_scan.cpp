// Scanning goods barcodes into a new sales issue, one code after another as a
// cashier does: the bill window opened as its command opens it, each code
// typed into its barcode box and Enter pressed, the line added and the bill's
// totals worked out again, timed to the lines painted through the event loop
// after each scan; beside the same scans written the cheapest way by hand: the
// goods looked up by a prepared query, a row of its figures appended to a
// plain model in a table view and the totals added up again over the rows,
// painted the same way; in turns. Reports the time per scanned line
// ("per_line", the program's) for bills of 100 and 500 lines: it must not
// grow with the number of lines.

#include "bills/BillsWindows.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "data/TemplateDb.h"
#include "forms/ControlItem.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "lists/UnitMoney.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"

#include "bench/AccountBench.h"
#include "bench/Filled.h"
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "bench/WindowBench.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QSqlQuery>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <iostream>
#include <memory>

namespace {

constexpr int kGoods = 500;

std::unique_ptr<testdb::Fresh> gAccount;

QString barcode(int goods)
{
    return QStringLiteral("69%1").arg(goods, 11, 10, QLatin1Char('0'));
}

void prepare()
{
    if (gAccount)
        return;
    benchwin::Start();
    QString error;
    gAccount = std::make_unique<testdb::Fresh>(db::Kind::File);
    if (!data::CreateTemplateDatabase(gAccount->conn(), data::TemplateKind::Account, &error))
        std::cerr << error.toStdString() << '\n';
    {
        db::Connection& c = gAccount->conn();
        db::Transaction tx(c);
        for (int g = 1; g <= kGoods; ++g)
            benchfill::Run(c, QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice, BarCode, AgioFlag) "
                                             "Values (?,?,?,'副',10,15,?,1)"),
                           {g, QStringLiteral("G%1").arg(g), QStringLiteral("镜架%1").arg(g), barcode(g)});
        tx.Commit();
    }
    gDbAdo = OpenAsProgram(gAccount->conn());
    InitGridDispFromDB();
    InitSysParms();
    bills::RegisterBillsWindows();
}

// A new sales issue's window as its command opens it, shown.
std::unique_ptr<dlgOrder> openIssue()
{
    auto w = std::make_unique<dlgOrder>();
    if (!w->Init(QVariant(), 41, 0, 0, QString()))
        return nullptr;
    w->SetMsgID(1084);
    w->resize(1000, 700);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

// `n` codes scanned into the window, each painted; whether every line came
// with the bill's total.
bool scanInto(dlgOrder& w, int n)
{
    bills::OrderLines& lines = *w.Lines();
    for (int i = 1; i <= n; ++i) {
        lines.txtBarCode->setText(barcode(i));
        QTest::keyClick(lines.txtBarCode, Qt::Key_Return);
        benchgrid::Paint(*lines.grdPage);
    }
    const forms::ControlItem* total = w.Field(QStringLiteral("totalprice"));
    return lines.grdPage->Rows() - lines.grdPage->FixedRows() >= n && total
           && total->Text().remove(QLatin1Char(',')).toDouble() == 15.0 * n;
}

// The hand's bill: a table of the scanned lines and a label of their totals.
struct HandBill {
    QWidget window;
    QTableView view;
    QLabel totals;
    QStandardItemModel model;
    HandBill()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&view);
        layout->addWidget(&totals);
        model.setHorizontalHeaderLabels({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                         QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")});
        view.setModel(&model);
        window.resize(1000, 700);
        window.show();
        shown = QTest::qWaitForWindowExposed(&window);
    }
    bool shown = false;
};

// The same scans by hand; whether every code was found.
bool scanByHand(HandBill& bill, int n)
{
    QSqlQuery find(gDbAdo->handle());
    find.prepare(QStringLiteral("Select Code, Name, Unit, SalePrice From Pub_CJB Where BarCode = ?"));
    for (int i = 1; i <= n; ++i) {
        find.addBindValue(barcode(i));
        if (!find.exec() || !find.next())
            return false;
        const double price = find.value(3).toDouble();
        bill.model.appendRow(QList<QStandardItem*>{new QStandardItem(find.value(0).toString()),
                                                   new QStandardItem(find.value(1).toString()),
                                                   new QStandardItem(find.value(2).toString()), new QStandardItem(QStringLiteral("1")),
                                                   new QStandardItem(QString::number(price, 'f', 2)),
                                                   new QStandardItem(QString::number(price, 'f', 2))});
        find.finish();
        double amount = 0, money = 0;
        for (int r = 0; r < bill.model.rowCount(); ++r) {
            amount += bill.model.item(r, 3)->text().toDouble();
            money += bill.model.item(r, 5)->text().toDouble();
        }
        bill.totals.setText(QStringLiteral("数量 %1  金额 %2").arg(amount).arg(money, 0, 'f', 2));
        bill.view.scrollToBottom();
        benchgrid::Paint(bill.view);
    }
    return bill.model.rowCount() == n;
}

// The window closed as a person closes a bill not to be kept.
void closeUnsaved(std::unique_ptr<dlgOrder>& w)
{
    if (!w)
        return;
    if (w->Changed())
        msgbox::ScriptAnswers({msgbox::Answer::No});
    w->close();
    msgbox::TakeShown();
    w.reset();
}

void BM_ScanCodes(benchmark::State& state)
{
    prepare();
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<dlgOrder> window;
    std::unique_ptr<HandBill> hand;
    benchpair::Compare(state, QStringLiteral("%1 codes scanned into a sales issue / by hand into a plain table").arg(n).toStdString(),
                       {[&] {
                            // A new bill for each; the one before closed unsaved.
                            closeUnsaved(window);
                            window = openIssue();
                            hand = std::make_unique<HandBill>();
                            if (!window)
                                state.SkipWithError("the bill window did not open");
                            else if (!hand->shown)
                                state.SkipWithError("the plain table was not shown");
                        },
                        benchpair::Timed([&] {
                            if (!scanByHand(*hand, n))
                                state.SkipWithError("a code was not found by hand");
                        }),
                        benchpair::Timed([&] {
                            if (window && !scanInto(*window, n))
                                state.SkipWithError("the scanned lines or the bill's total are wrong");
                        })});
    closeUnsaved(window);
    if (state.counters.count("program_ms")) {
        state.counters["per_line_ms"] = state.counters["program_ms"].value / n;
        state.counters["baseline_per_line_ms"] = state.counters["baseline_ms"].value / n;
    }
}

BENCHMARK(BM_ScanCodes)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] {
        benchwin::Stop();
        gAccount.reset();
    });
}
