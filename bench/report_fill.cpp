// Printing a sales issue of 1 000 lines to PDF as the bill window's print
// command does: the shipped 销售出库单 template, the head, lines and report
// parameters read from the account set by the print job, the blank records
// of the last page, the fill and the PDF. The counter "pages" gives report
// pages per second; FillShippedTemplate times the fill alone on the same data.
#include "bills/BillEngine.h"
#include "bills/clsOrder.h"
#include "bills/window/OrderPrintJob.h"
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/DataSet.h"
#include "platform/report/FillEngine.h"
#include "platform/report/Renderer.h"
#include "platform/report/Sheet.h"
#include "platform/report/TabFile.h"
#include "print/PrintData.h"
#include "print/mdlRpt.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

const QString kCode = QStringLiteral("XSCK-20250601-0001");
const QString kTemplateFolder = QStringLiteral(SHOP_SOURCE_DIR "/data/report");

// An account set made from the template holding one sales issue of `lines` lines.
std::unique_ptr<testdb::Fresh> makeAccount(int lines)
{
    auto fresh = std::make_unique<testdb::Fresh>(db::Kind::File);
    QString error;
    if (!data::CreateTemplateDatabase(fresh->conn(), data::TemplateKind::Account, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return nullptr;
    }
    db::Connection& c = fresh->conn();
    bool ok = c.Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, FlagE, "
                                       "Customer, OutCK, BillMan, TotalPrice) VALUES (1, ?, 41, '销售出库单', "
                                       "'2025-06-01 10:00:00', 0, '明亮眼镜店', '总仓', '张敏', ?)"),
                        {kCode, 88.0 * 3 * lines});
    ok = ok && c.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                        "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, Unit, "
                                        "XHType, IOType, Amount, OriginPrice, Price, CJPrice, SumP, SumCess) "
                                        "SELECT i + 1, ?, i + 1, 'JP' || i, '1.60非球面树脂镜片', '总仓', '片', 'A' || (i % 7), "
                                        "-1, 1 + i % 5, 98, 88, 88 / 1.13, 88 * (1 + i % 5), 88 * (1 + i % 5) * 0.13 / 1.13 "
                                        "FROM n"),
                         {lines - 1, kCode});
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(c.LastErrorText()));
        return nullptr;
    }
    return fresh;
}

// The bill as the bill window holds it once opened.
bool openBill(db::Connection& c, clsOrder& order)
{
    order.Code = kCode;
    return BillEngine(c, {}).GetOrderInfo(order, 41);
}

// What the print command hands the print preview, as the preview takes it.
struct PrintInput {
    report::Sheet tpl;
    report::DataSet head;
    report::DataSet lines;
    bool ok = false;
};

PrintInput readForPrint(db::Connection& c, clsOrder& order)
{
    PrintInput in;
    bills::OrderPrintJob job(c, order, QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_IOCKCJB"));
    if (!job.Prepare(true, false) ||
        !report::ReadTabFile(print::TemplatePath(kTemplateFolder, QStringLiteral("销售"),
                                                                QStringLiteral("销售出库单")),
                             in.tpl))
        return in;
    in.head = report::DataSet::FromRecordset(*job.Head());
    const auto rs = c.OpenRecordset(job.Lines().sql, job.Lines().params);
    if (!rs)
        return in;
    in.lines = report::DataSet::FromRecordset(*rs);
    mdlRpt::CalcRptUserValue(in.tpl, job.Parms());
    mdlRpt::PadDetail(in.lines, mdlRpt::MinRecordsPerPage(in.tpl));
    in.ok = true;
    return in;
}

report::Report fill(const PrintInput& in)
{
    return report::Fill(in.tpl, mdlRpt::IsMasterDetail(in.tpl) ? &in.head : nullptr, in.lines);
}

// The account set with its bill, or nullptr (the benchmark then skips).
std::unique_ptr<testdb::Fresh> prepared(benchmark::State& state, clsOrder& order)
{
    auto account = makeAccount(static_cast<int>(state.range(0)));
    if (!account || !openBill(account->conn(), order)) {
        state.SkipWithError("the account set could not be made");
        return nullptr;
    }
    return account;
}

void PrintSalesIssueToPdf(benchmark::State& state)
{
    clsOrder order;
    const auto account = prepared(state, order);
    if (!account)
        return;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.pdf"));
    int64_t pages = 0;
    for (auto _ : state) {
        const PrintInput in = readForPrint(account->conn(), order);
        const report::Report rep = fill(in);
        if (!in.ok || rep.PageCount() == 0 || !report::WritePdf(rep, path)) {
            state.SkipWithError("the bill did not print");
            return;
        }
        pages += rep.PageCount();
    }
    state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(PrintSalesIssueToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

void FillShippedTemplate(benchmark::State& state)
{
    clsOrder order;
    const auto account = prepared(state, order);
    if (!account)
        return;
    const PrintInput in = readForPrint(account->conn(), order);
    if (!in.ok) {
        state.SkipWithError("the print job could not be prepared");
        return;
    }
    int64_t pages = 0;
    for (auto _ : state) {
        const report::Report rep = fill(in);
        pages += rep.PageCount();
        benchmark::DoNotOptimize(rep.PageCount());
    }
    state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(FillShippedTemplate)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
