// Printing a sales issue of 1 000 lines to PDF as the bill window's print
// command does: the shipped 销售出库单 template, the head, lines and report
// parameters read from the account set by the print job, the blank records
// of the last page, the fill and the PDF. The counter "pages" gives report
// pages per second; FillShippedTemplate times the fill alone on the same data.
// The Hostile* benchmarks time templates made to stall the program, on the
// path the designer's paint, the preview and the printing take.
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
#include "platform/report/SheetView.h"
#include "platform/report/TabFile.h"
#include "platform/report/TemplatePictures.h"
#include "print/PrintData.h"
#include "print/mdlRpt.h"
#include "tests/support/ListTemplate.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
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

// ------------------------------------------------------------ hostile templates

// A 5600 x 5600 picture of few colours: a PNG of a few hundred kilobytes.
QByteArray bigPng()
{
    QImage image(5600, 5600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 5600; i += 400)
        p.fillRect(i, i, 200, 200, Qt::red);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A template of `pictures` copies of the big picture, read as the designer reads it.
report::Sheet pictureTemplate(int pictures)
{
    report::Sheet s(40, 8);
    const QByteArray png = bigPng();
    for (int i = 0; i < pictures; ++i)
        s.pictures.append({1 + i % 40, 1 + i / 40 % 8, 200, 200, false, png});
    report::Sheet read;
    report::FromTabBytes(report::ToTabBytes(s), read);
    return read;
}

// The designer's sheet painted once, as a screen paint of the open template does.
void paintDesigner(report::SheetView& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
}

// Three paints of a freshly read template of `pictures` big pictures (three
// are more than a template takes: it is refused and shows no picture).
void HostileBigPictureDesignerPaint(benchmark::State& state)
{
    report::Sheet s = pictureTemplate(static_cast<int>(state.range(0)));
    report::SheetView view;
    view.resize(1200, 800);
    view.SetSheet(&s);
    const qint64 decodes = report::PictureDecodes();
    for (auto _ : state)
        paintDesigner(view);
    state.counters["pictures"] = static_cast<double>(s.pictures.size());
    state.counters["decodes"] = static_cast<double>(report::PictureDecodes() - decodes);
}
BENCHMARK(HostileBigPictureDesignerPaint)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

void HostileBigPicturePreviewPage(benchmark::State& state)
{
    const report::Report rep = report::FromSheet(pictureTemplate(static_cast<int>(state.range(0))));
    const qint64 decodes = report::PictureDecodes();
    for (auto _ : state) {
        QImage page(794, 1123, QImage::Format_RGB32);
        QPainter painter(&page);
        report::RenderPage(painter, rep, 0, 96);
    }
    state.counters["decodes"] = static_cast<double>(report::PictureDecodes() - decodes);
}
BENCHMARK(HostileBigPicturePreviewPage)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

// A template whose one cell holds `megabytes` of text: read, then painted in
// the designer (more than a cell takes: the template is refused).
void HostileLongCellDesigner(benchmark::State& state)
{
    report::Sheet s(3, 3);
    s.SetText(1, 1, QString(static_cast<qsizetype>(state.range(0)) * 1024 * 1024, QLatin1Char('x')));
    const QByteArray bytes = report::ToTabBytes(s);
    for (auto _ : state) {
        report::Sheet read;
        if (!report::FromTabBytes(bytes, read))
            continue;
        report::SheetView view;
        view.resize(800, 600);
        view.SetSheet(&read);
        paintDesigner(view);
    }
}
BENCHMARK(HostileLongCellDesigner)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// A list of `records` records with a chart anchored in its detail band (or
// without), filled and printed to PDF.
void fillAndPrint(benchmark::State& state, bool chart)
{
    const report::Sheet s = testenv::ListTemplate(chart);
    const report::DataSet d = testenv::ListRecords(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) {
        const report::Report rep = report::Fill(s, nullptr, d);
        if (!report::WritePdf(rep, path)) {
            state.SkipWithError("the report did not print");
            return;
        }
        state.counters["pages"] = rep.PageCount();
    }
}

void HostileChartInDetailBand(benchmark::State& state) { fillAndPrint(state, true); }
BENCHMARK(HostileChartInDetailBand)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void PageSumPrinted(benchmark::State& state) { fillAndPrint(state, false); }
BENCHMARK(PageSumPrinted)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A formula summing up to a column far beyond any sheet, worked out once.
void HostileFormulaFarColumn(benchmark::State& state)
{
    report::Sheet s(3, 3);
    s.SetText(3, 1, QStringLiteral("=sum(A1:ZZZZZZ2)"));
    const report::Report rep = report::FromSheet(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(report::CellText(rep, 0, 3, 1));
}
BENCHMARK(HostileFormulaFarColumn)->Unit(benchmark::kMillisecond)->Iterations(1);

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
