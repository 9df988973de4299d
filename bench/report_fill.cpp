// Printing a stored sales issue of 1 000 lines as a person prints it: the
// bill opened in the bill window and its print button clicked with 直接打印
// ticked, so that the shipped 销售出库单 template is filled with the head,
// lines and report parameters read from the account set and sent to the
// printer (a print-to-PDF queue), timed to the file written; beside the same
// head and lines read by plain queries and drawn by hand with QPainter into
// a PDF of as many pages, in turns. The counter "pages" gives report pages
// per second.
// The Hostile* benchmarks time templates made to stall the program, on the
// path the designer's paint, the preview and the printing take, each beside
// what it shows drawn by hand with QPainter, in turns.
#include "bench/AccountBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "bench/WindowBench.h"
#include "bills/BillsWindows.h"
#include "bills/window/dlgOrder.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/DataSet.h"
#include "platform/report/FillEngine.h"
#include "platform/report/Renderer.h"
#include "platform/report/Sheet.h"
#include "platform/report/SheetView.h"
#include "platform/report/TabFile.h"
#include "platform/report/TemplatePictures.h"
#include "print/frmPreview.h"
#include "shell/WindowClasses.h"
#include "tests/support/ListTemplate.h"
#include "tests/support/PdfPrinter.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTest>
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

// The program as a person's log-in leaves it for the bill window, on the
// account set `account`; undone when it goes.
struct BillWindowProgram {
    explicit BillWindowProgram(const db::Connection& account)
    {
        benchwin::Start();
        gDbAdo = OpenAsProgram(account);
        InitGridDispFromDB();
        bills::RegisterBillsWindows();
        gDftPathRpt = kTemplateFolder;
    }
    ~BillWindowProgram()
    {
        gDftPathRpt = rptWas;
        gDbAdo.reset();
    }
    const QString rptWas = gDftPathRpt;
};

// The stored bill printed from its window straight to the printer; the
// pages printed, 0 when it did not print.
int printFromWindow(dlgOrder& w, const QString& pdf)
{
    QFile::remove(pdf);
    testprint::PrintToFile(pdf);
    w.chkPriintDirect->setChecked(true);
    w.ClickButton(QStringLiteral("PrintPreview"));
    testprint::PrintToFile(QString());
    auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    const int pages = preview && QFileInfo::exists(pdf) ? preview->PageCount() : 0;
    if (preview)
        preview->close();
    msgbox::TakeShown();
    return pages;
}

// The hand's way of drawing rows of text in `area`: a row of captions, then
// the rows in equal columns, a line under each.
void drawRows(QPainter& painter, const QRect& area, const QStringList& captions, const std::vector<QStringList>& rows,
              size_t first, size_t count)
{
    const int rowHeight = area.height() / int(count + 1);
    const int columns = int(captions.size());
    int y = area.top();
    const auto drawRow = [&](const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c)
            painter.drawText(QRect(area.left() + c * area.width() / columns, y, area.width() / columns, rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, cells[c]);
        painter.drawLine(area.left(), y + rowHeight, area.right(), y + rowHeight);
        y += rowHeight;
    };
    drawRow(captions);
    for (size_t r = first; r < std::min(rows.size(), first + count); ++r)
        drawRow(rows[r]);
}

// Rows drawn by hand into a PDF of `pages` A4 pages, each under the title
// and the texts of `head`; whether it was written.
bool rowsToPdf(const QString& pdf, const QString& title, const QString& head, const QStringList& captions,
               const std::vector<QStringList>& rows, int pages)
{
    const size_t perPage = pages > 0 ? (rows.size() + size_t(pages) - 1) / size_t(pages) : rows.size();
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    const int line = page.height() / int(perPage + 5);
    for (size_t first = 0; first < rows.size() || first == 0; first += perPage) {
        if (first > 0)
            writer.newPage();
        painter.drawText(QRect(0, 0, page.width(), line * 2), Qt::AlignCenter, title);
        painter.drawText(QRect(0, line * 2, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, head);
        drawRows(painter, QRect(0, line * 3, page.width(), line * int(perPage + 1)), captions, rows, first, perPage);
        if (perPage == 0)
            break;
    }
    return painter.end();
}

// The same bill by hand: its head and lines read by plain queries and drawn
// as text into a PDF of `pages` pages, the head on each; whether it was written.
bool printByHand(const QString& pdf, int pages)
{
    QSqlQuery head(gDbAdo->handle());
    head.prepare(QStringLiteral("Select Code, BillDate, Customer, OutCK, BillMan, TotalPrice From JXC_IOCK Where Code = ?"));
    head.addBindValue(kCode);
    if (!head.exec() || !head.next())
        return false;
    QStringList headTexts;
    for (int i = 0; i < 6; ++i)
        headTexts << head.value(i).toString();
    QSqlQuery lines(gDbAdo->handle());
    lines.setForwardOnly(true);
    lines.prepare(QStringLiteral("Select OrderNo, CLCode, CLName, XHType, Unit, Amount, Price, SumP From JXC_IOCKCJB "
                                 "Where BillCode = ? Order By OrderNo"));
    lines.addBindValue(kCode);
    if (!lines.exec())
        return false;
    std::vector<QStringList> rows;
    while (lines.next()) {
        QStringList row;
        for (int i = 0; i < 8; ++i)
            row << (i >= 5 ? QString::number(lines.value(i).toDouble(), 'f', 2) : lines.value(i).toString());
        rows.push_back(row);
    }
    return rowsToPdf(pdf, QStringLiteral("销售出库单"), headTexts.join(QStringLiteral("  ")),
                     {QStringLiteral("序号"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格"),
                      QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")},
                     rows, pages);
}

void PrintSalesIssueFromWindow(benchmark::State& state)
{
    const auto account = makeAccount(static_cast<int>(state.range(0)));
    if (!account) {
        state.SkipWithError("the account set could not be made");
        return;
    }
    BillWindowProgram program(account->conn());
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("bill.pdf"));
    const QString handPdf = QDir(dir.path()).filePath(QStringLiteral("hand.pdf"));
    dlgOrder w;
    if (!w.Init(kCode, 41, 0, 0, QString())) {
        state.SkipWithError("the bill window did not open the bill");
        return;
    }
    w.resize(1000, 700);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        state.SkipWithError("the bill window was not shown");
        return;
    }
    // The pages the hand draws are the program's.
    const int pages = printFromWindow(w, pdf);
    if (pages == 0) {
        state.SkipWithError("the bill did not print");
        return;
    }
    int64_t printed = 0;
    benchpair::Compare(state, "a sales issue of 1 000 lines printed from its window / drawn by hand into a PDF",
                       {[&] {
                            QFile::remove(pdf);
                            QFile::remove(handPdf);
                        },
                        benchpair::Timed([&] {
                            if (!printByHand(handPdf, pages))
                                state.SkipWithError("the hand's PDF was not written");
                        }),
                        benchpair::Timed([&] {
                            const int n = printFromWindow(w, pdf);
                            if (n == 0)
                                state.SkipWithError("the bill did not print");
                            printed += n;
                        })});
    state.counters["pages"] = benchmark::Counter(static_cast<double>(printed), benchmark::Counter::kIsRate);
    state.counters["pages_per_print"] = pages;
}
BENCHMARK(PrintSalesIssueFromWindow)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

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

// The hand's paint of a sheet's pictures at their size, each decoded at its
// first paint and kept, on an image of `size`.
class HandPictures {
public:
    explicit HandPictures(const report::Sheet& s) : mSheet(s) {}
    void Paint(const QSize& size)
    {
        if (mScaled.empty())
            for (const report::Picture& p : mSheet.pictures)
                mScaled.push_back(QImage::fromData(p.data).scaled(p.width, p.height));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        int x = 0;
        for (const QImage& picture : mScaled) {
            painter.drawImage(x, 0, picture);
            x += picture.width();
        }
    }

private:
    const report::Sheet& mSheet;
    std::vector<QImage> mScaled;
};

// Three paints of a freshly read template of `pictures` big pictures (three
// are more than a template takes: it is refused and shows no picture),
// beside the pictures it shows painted by hand, in turns.
void HostileBigPictureDesignerPaint(benchmark::State& state)
{
    report::Sheet s = pictureTemplate(static_cast<int>(state.range(0)));
    report::SheetView view;
    view.resize(1200, 800);
    view.SetSheet(&s);
    HandPictures hand(s);
    const qint64 decodes = report::PictureDecodes();
    benchpair::Compare(state, "designer paint of big pictures / painted by hand",
                       {{}, benchpair::Timed([&] { hand.Paint(view.size()); }), benchpair::Timed([&] { paintDesigner(view); })});
    state.counters["pictures"] = static_cast<double>(s.pictures.size());
    state.counters["decodes"] = static_cast<double>(report::PictureDecodes() - decodes);
}
BENCHMARK(HostileBigPictureDesignerPaint)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void HostileBigPicturePreviewPage(benchmark::State& state)
{
    const report::Sheet s = pictureTemplate(static_cast<int>(state.range(0)));
    const report::Report rep = report::FromSheet(s);
    HandPictures hand(s);
    const qint64 decodes = report::PictureDecodes();
    benchpair::Compare(state, "preview page of big pictures / painted by hand",
                       {{}, benchpair::Timed([&] { hand.Paint(QSize(794, 1123)); }), benchpair::Timed([&] {
                            QImage page(794, 1123, QImage::Format_RGB32);
                            QPainter painter(&page);
                            report::RenderPage(painter, rep, 0, 96);
                        })});
    state.counters["decodes"] = static_cast<double>(report::PictureDecodes() - decodes);
}
BENCHMARK(HostileBigPicturePreviewPage)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A template whose one cell holds `megabytes` of text: read, then painted in
// the designer (more than a cell takes: the template is refused); beside the
// text drawn by hand into a cell of the view, cut to what it shows.
void HostileLongCellDesigner(benchmark::State& state)
{
    report::Sheet s(3, 3);
    const QString text(static_cast<qsizetype>(state.range(0)) * 1024 * 1024, QLatin1Char('x'));
    s.SetText(1, 1, text);
    const QByteArray bytes = report::ToTabBytes(s);
    benchpair::Compare(state, "designer paint of a long cell / drawn by hand",
                       {{},
                        benchpair::Timed([&] {
                            QImage image(800, 600, QImage::Format_RGB32);
                            QPainter painter(&image);
                            const QRect cell(0, 0, 200, 30);
                            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                                             painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
                        }),
                        benchpair::Timed([&] {
                            report::Sheet read;
                            if (!report::FromTabBytes(bytes, read))
                                return;
                            report::SheetView view;
                            view.resize(800, 600);
                            view.SetSheet(&read);
                            paintDesigner(view);
                        })});
}
BENCHMARK(HostileLongCellDesigner)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The list's records as the hand draws them.
std::vector<QStringList> recordTexts(const report::DataSet& d)
{
    std::vector<QStringList> rows;
    rows.reserve(size_t(d.RecordCount()));
    for (const auto& r : d.rows) {
        QStringList row;
        for (const QVariant& v : r)
            row << v.toString();
        rows.push_back(row);
    }
    return rows;
}

// A list of `records` records on the template, filled and printed to PDF as
// the printing does, beside the same records drawn by hand into a PDF of as
// many pages, in turns.
void fillAndPrint(benchmark::State& state, const report::Sheet& s, const char* what)
{
    const report::DataSet d = testenv::ListRecords(static_cast<int>(state.range(0)));
    const std::vector<QStringList> rows = recordTexts(d);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.pdf"));
    const QString handPath = QDir(dir.path()).filePath(QStringLiteral("hand.pdf"));
    int pages = report::Fill(s, nullptr, d).PageCount();
    benchpair::Compare(state, std::string(what) + " printed / drawn by hand into a PDF",
                       {{},
                        benchpair::Timed([&] {
                            if (!rowsToPdf(handPath, QStringLiteral("清单"), QString(), d.fields, rows, pages))
                                state.SkipWithError("the hand's PDF was not written");
                        }),
                        benchpair::Timed([&] {
                            const report::Report rep = report::Fill(s, nullptr, d);
                            if (!report::WritePdf(rep, path))
                                state.SkipWithError("the report did not print");
                            pages = rep.PageCount();
                        })});
    state.counters["pages"] = pages;
}

// A chart anchored in the detail band, or none.
void HostileChartInDetailBand(benchmark::State& state) { fillAndPrint(state, testenv::ListTemplate(true), "chart in the detail band"); }
BENCHMARK(HostileChartInDetailBand)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void PageSumPrinted(benchmark::State& state) { fillAndPrint(state, testenv::ListTemplate(false), "page sums"); }
BENCHMARK(PageSumPrinted)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The list with its quantity cell merged over two columns in the detail
// band: one merge per record in the filled sheet.
report::Sheet mergedBandTemplate()
{
    report::Sheet s = testenv::ListTemplate(false);
    s.Merge({2, 2, 2, 3});
    return s;
}

void MergedDetailBandPrinted(benchmark::State& state) { fillAndPrint(state, mergedBandTemplate(), "merged detail band"); }
BENCHMARK(MergedDetailBandPrinted)->Arg(1000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// One page in the middle of the filled list painted as the preview paints
// it, beside that page's records drawn by hand on a page of the same size.
void MergedDetailBandPreviewPage(benchmark::State& state)
{
    const report::DataSet d = testenv::ListRecords(static_cast<int>(state.range(0)));
    const report::Report rep = report::Fill(mergedBandTemplate(), nullptr, d);
    const std::vector<QStringList> rows = recordTexts(d);
    const int page = rep.PageCount() / 2;
    const size_t perPage = rows.size() / size_t(std::max(1, rep.PageCount()));
    QImage image(794, 1123, QImage::Format_RGB32);
    benchpair::Compare(state, "preview page of the merged detail band / drawn by hand",
                       {{},
                        benchpair::Timed([&] {
                            QPainter painter(&image);
                            drawRows(painter, image.rect(), d.fields, rows, size_t(page) * perPage, perPage);
                        }),
                        benchpair::Timed([&] {
                            QPainter painter(&image);
                            report::RenderPage(painter, rep, page, 96);
                        })});
}
BENCHMARK(MergedDetailBandPreviewPage)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A formula summing up to a column far beyond any sheet, worked out once,
// beside the numbers of the sheet's cells in that range added up by hand.
void HostileFormulaFarColumn(benchmark::State& state)
{
    report::Sheet s(3, 3);
    s.SetText(3, 1, QStringLiteral("=sum(A1:ZZZZZZ2)"));
    const report::Report rep = report::FromSheet(s);
    benchpair::Compare(state, "a formula over a far column / the cells added up by hand",
                       {{},
                        benchpair::Timed([&] {
                            double sum = 0;
                            for (int r = 1; r <= 2; ++r)
                                for (int c = 1; c <= s.Cols(); ++c)
                                    sum += s.Text(r, c).toDouble();
                            benchmark::DoNotOptimize(sum);
                        }),
                        benchpair::Timed([&] { benchmark::DoNotOptimize(report::CellText(rep, 0, 3, 1)); })});
}
BENCHMARK(HostileFormulaFarColumn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, [] { benchwin::Stop(); });
}
