/*
 * Checks what reports look like once they leave the program: as PDF files, painted images,
 * workbooks and counted line strokes. Sheets are built by hand, filled from records, or imported
 * from a screen grid by ImportGridToSheet; Fill or FromSheet then makes the Report that is
 * rendered, exported or asked for its chart data. Some import tests stop at the sheet and check
 * its cells and merges. Results are judged by extracted text, pixels, page rows and values read
 * back, not by the calls made. The tests share no state, and files that get written go to
 * temporary folders.
 */
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/report/FillEngine.h"
#include "platform/report/GridImport.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/Renderer.h"
#include "platform/report/XlsxExport.h"
#include "platform/sheet/XlsxRead.h"
#include "tests/support/PdfText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace report;

namespace {

Report linesReport(int count)
{
    // Row 1 is the title, row 2 the detail row that repeats for each record, row 3 the total and
    // row 4 the page foot. The total's range ends at row 0, which stands for the last row, so it
    // fits a list of any length.
    Sheet s(4, 3);
    s.SetText(1, 1, QStringLiteral("销售出库单"));
    s.Merge({1, 1, 1, 3});
    s.SetText(2, 1, QStringLiteral("[Name]"));
    s.SetText(2, 2, QStringLiteral("[Qty]"));
    s.SetText(3, 2, QStringLiteral("=Sum(B2:B0)"));
    s.SetText(4, 1, QStringLiteral("=Page()&\"/\"&MaxPage()"));
    s.footerRows = 1;
    s.DrawBorder({2, 1, 3, 3}, 0, 0);
    DataSet d;
    d.fields = {QStringLiteral("Name"), QStringLiteral("Qty")};
    for (int i = 0; i < count; ++i)
        d.rows.append({QStringLiteral("镜片%1").arg(i), double(i)});
    return Fill(s, nullptr, d);
}

}  // namespace

TEST(Render, PdfHasOnePagePerReportPage)
{
    QTemporaryDir dir;
    // From a single record to a list of 100. The number of pages is not fixed here; the file and
    // the report just have to agree on it.
    for (int count : {1, 40, 100}) {
        const Report rep = linesReport(count);
        const QString path = dir.filePath(QStringLiteral("r%1.pdf").arg(count));
        ASSERT_TRUE(WritePdf(rep, path));
        EXPECT_EQ(testpdf::Pages(path), rep.PageCount()) << count;
    }
}

TEST(Render, PdfToAFolderThatIsMissingFails)
{
    QString error;
    EXPECT_FALSE(WritePdf(linesReport(2), QStringLiteral("/nonexistent/folder/r.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Render, PaintsTextOnAnImage)
{
    const Report rep = linesReport(3);
    QImage image(800, 1100, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the count of dark ones would mean
    // nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, rep, 0, 96);
    painter.end();
    // Each comparison adds 0 or 1. Counting dark pixels in the top left corner shows that text was
    // inked there without tying the test to one font's shapes.
    int dark = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}

TEST(Render, XlsxIsAWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.xlsx"));
    ASSERT_TRUE(ExportXlsx(linesReport(5), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(f.read(2) == "PK");
    QString error;
    EXPECT_FALSE(ExportXlsx(linesReport(5), QStringLiteral("/nonexistent/folder/x.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(GridImport, VisibleColumnsHeaderAndRows)
{
    grid::Grid g;
    g.SetCols(4);
    g.SetRows(4);
    g.SetFixedRows(2);
    g.SetFixedCols(1);
    // Grid rows and columns count from 0, sheet ones from 1. Grid column 0 is fixed and is not
    // imported, so grid column c becomes sheet column c; the two fixed rows become the header
    // rows.
    const QString texts[4][4] = {{"", "商品", "商品", "数量"}, {"", "编号", "名称", "数量"}, {"1", "A01", "镜架", "3"}, {"2", "A02", "镜片", "5"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            g.SetTextMatrix(r, c, texts[r][c]);
    g.SetColHidden(2, false);
    Sheet s(1, 1);
    s.SetUserString(1, 1, QStringLiteral("1000"));
    ImportGridToSheet(s, g, {QString(), QStringLiteral("商品列表"), QStringLiteral("2026-01-01  2026-01-31"), QString(), {}});
    EXPECT_EQ(s.Rows(), 7);  // title, period, two header rows, two data rows, page number
    EXPECT_EQ(s.Cols(), 3);
    EXPECT_EQ(s.MergeAt(2, 3), (Range{2, 1, 2, 3}));
    EXPECT_EQ(s.Text(1, 1), QStringLiteral("商品列表"));
    EXPECT_EQ(s.Text(2, 1), QStringLiteral("汇总日期 2026-01-01  2026-01-31"));
    // Title, period and two header rows come first, so grid row 2, the first data row, is sheet
    // row 5.
    EXPECT_EQ(s.Text(5, 2), QStringLiteral("镜架"));
    // Differing header texts stay apart; equal ones merge.
    EXPECT_EQ(s.MergeAt(3, 1), (Range{3, 1, 3, 1}));
    EXPECT_EQ(s.Text(4, 1), QStringLiteral("编号"));
    // The quantity caption stands in both header rows and merges downwards. The two equal captions
    // side by side in row 3 stay apart: a cell outside any merge answers with its own range, as
    // the check on (3, 1) expects.
    EXPECT_EQ(s.MergeAt(3, 3), (Range{3, 3, 4, 3}));

    g.SetColHidden(2, true);
    Sheet hidden(1, 1);
    ImportGridToSheet(hidden, g, {});
    // With grid column 2 hidden, grid column 3 moves up to sheet column 2. An empty heading still
    // leaves a title row, but no period row, so the first data row is now sheet row 4.
    EXPECT_EQ(hidden.Cols(), 2);
    EXPECT_EQ(hidden.Text(1, 1), QString());  // the title row alone heads the rows
    EXPECT_EQ(hidden.Text(4, 2), QStringLiteral("3"));
}

// The sheet holds the grid's cells as the grid shows them: formats and
// drop-down texts applied, numbers where the column puts them.
TEST(GridImport, CellsPrintAsTheGridShowsThem)
{
    grid::Grid g;
    g.SetCols(5);
    g.SetRows(3);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    const QStringList captions{"", "商品", "金额", "销售占比%", "仓库"};
    for (int c = 0; c < 5; ++c)
        g.SetTextMatrix(0, c, captions[c]);
    g.SetColDataType(2, grid::DataType::Double);
    g.SetColFormat(2, QStringLiteral("#,##0.00"));
    g.SetColAlignment(2, grid::Align::RightCenter);
    g.SetColDataType(3, grid::DataType::Double);
    g.SetColFormat(3, QStringLiteral("0.00%"));
    // The cells store the number after the #, and the sheet must hold the text after the
    // semicolon: a stored 2 prints as the second warehouse.
    g.SetColComboList(4, QStringLiteral("#1;门店仓|#2;配镜加工仓"));
    g.SetColAlignment(4, grid::Align::CenterCenter);
    const QStringList row1{"1", "镜架", "864.850000000001", "0.7734", "2"};
    const QStringList row2{"2", "镜片", "7099.4125975", "-0.5642721622122", "1"};
    for (int c = 0; c < 5; ++c) {
        g.SetTextMatrix(1, c, row1[c]);
        g.SetTextMatrix(2, c, row2[c]);
    }
    Sheet s(1, 1);
    ImportGridToSheet(s, g, {QString(), QStringLiteral("商品进销存汇总"), QString(), QString(), {}});
    // There is no period here, so the title and the header put the first data row in sheet row 3.
    // 864.850000000001 rounds to 864.85, and -0.5642721622122 becomes -56.43%. In align, 1 is
    // left, 2 centre and 3 right.
    struct Expect {
        int row, col;
        const char* text;
        int align;
    } cases[] = {{3, 2, "864.85", 3},     {3, 3, "77.34%", 3},  {3, 4, "配镜加工仓", 2},
                 {4, 2, "7,099.41", 3}, {4, 3, "-56.43%", 3}, {4, 4, "门店仓", 2}, {3, 1, "镜架", 1}};
    for (const Expect& e : cases) {
        EXPECT_EQ(s.Text(e.row, e.col), QString::fromUtf8(e.text)) << e.row << "," << e.col;
        EXPECT_EQ(s.At(e.row, e.col).hAlign, e.align) << e.row << "," << e.col;
    }
}

// A workbook exported from the sheet holds the figures as numbers, shown in
// the grid's formats, so that spreadsheet programs add them up.
TEST(GridImport, ExportedFiguresAreNumbersInTheGridsFormats)
{
    grid::Grid g;
    g.SetCols(4);
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetColFormat(1, QStringLiteral("#,##0.00"));
    g.SetColFormat(2, QStringLiteral("0.00%"));
    g.SetColFormat(3, QString());
    // The first two values have a format and must reach the workbook as plain figures. The last
    // has none, and its leading zeros must survive, which they would not if it were turned into
    // the number 12.
    const QStringList row{"1", "1591.75", "-0.5642", "0012"};
    for (int c = 0; c < 4; ++c)
        g.SetTextMatrix(1, c, row[c]);
    Sheet s(1, 1);
    ImportGridToSheet(s, g, {QString(), QStringLiteral("购销对比分析"), QString(), QString(), {}});
    ASSERT_EQ(s.Text(3, 1), QStringLiteral("1,591.75"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("购销对比分析.xlsx"));
    ASSERT_TRUE(ExportXlsx(FromSheet(s), path));
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::XlsxReadSheet(path, 0, rows, error)) << error.toStdString();
    // Guards the index below: rows counts from 0, so rows[2] is the data row after title and
    // header. The sheet shows 1,591.75, yet 1591.75 is read back, so the export cannot just copy
    // the shown text.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[2].mid(0, 3), (QStringList{"1591.75", "-0.5642", "0012"}));
}

// Above the rows: the shop's name, the title, and one line of the period and
// the query's conditions; parts not given are left out.
TEST(GridImport, HeadingNamesTheShopThePeriodAndTheConditions)
{
    grid::Grid g;
    g.SetCols(2);
    g.SetRows(2);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    g.SetTextMatrix(0, 1, QStringLiteral("月份"));
    g.SetTextMatrix(1, 1, QStringLiteral("3"));
    // The head gives shop, title, period, conditions and the test for total rows, in that order.
    // Period and conditions share one line, four spaces apart; without a period, the conditions
    // stand alone and the period's label goes too.
    struct Case {
        GridSheetHead head;
        QStringList lines;
    } cases[] = {
        {{QStringLiteral("明亮眼镜店"), QStringLiteral("销售毛利月报"), QStringLiteral("2026年"), QStringLiteral("客户：张三"), {}},
         {QStringLiteral("明亮眼镜店"), QStringLiteral("销售毛利月报"), QStringLiteral("汇总日期 2026年    客户：张三")}},
        {{QString(), QStringLiteral("库存月报"), QStringLiteral("2026年3月"), QString(), {}},
         {QStringLiteral("库存月报"), QStringLiteral("汇总日期 2026年3月")}},
        {{QStringLiteral("明亮眼镜店"), QStringLiteral("商品库存查询"), QString(), QStringLiteral("仓库：门店仓"), {}},
         {QStringLiteral("明亮眼镜店"), QStringLiteral("商品库存查询"), QStringLiteral("仓库：门店仓")}},
        {{QString(), QStringLiteral("商品库存查询"), QString(), QString(), {}}, {QStringLiteral("商品库存查询")}},
    };
    for (const Case& c : cases) {
        Sheet s(1, 1);
        ImportGridToSheet(s, g, c.head);
        // The grid's header follows the heading lines and its data row comes next. In the first
        // case, three lines put the header in row 4 and the data in row 5, and headerRows is 4.
        const int top = static_cast<int>(c.lines.size());
        for (int r = 1; r <= top; ++r) {
            EXPECT_EQ(s.Text(r, 1), c.lines[r - 1]) << c.head.title.toStdString() << " row " << r;
            EXPECT_EQ(s.MergeAt(r, 1), (Range{r, 1, r, s.Cols()}));
        }
        EXPECT_EQ(s.Text(top + 1, 1), QStringLiteral("月份")) << c.head.title.toStdString();
        EXPECT_EQ(s.Text(top + 2, 1), QStringLiteral("3")) << c.head.title.toStdString();
        EXPECT_EQ(s.headerRows, top + 1);
    }
}

namespace {

// A grid of goods and their sales with a total row, and the template of a
// chart report: a pie over the goods' names and sales, 14 rows high.
struct SalesGrid {
    grid::Grid g;
    Sheet tpl{15, 1};
    explicit SalesGrid(int goods)
    {
        g.SetCols(3);
        // One header row, the goods and one total row. With 3 goods the sales are 10, 20 and 30,
        // and row 4 holds 60.
        g.SetRows(goods + 2);
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        g.SetTextMatrix(0, 1, QStringLiteral("商品名称"));
        g.SetTextMatrix(0, 2, QStringLiteral("销售额"));
        for (int c = 1; c < 3; ++c)
            g.SetColWidth(c, 2400);
        double total = 0;
        for (int i = 1; i <= goods; ++i) {
            g.SetTextMatrix(i, 1, QStringLiteral("镜架%1").arg(i));
            g.SetTextMatrix(i, 2, QString::number(10 * i));
            total += 10 * i;
        }
        g.SetTextMatrix(goods + 1, 1, QStringLiteral("合计："));
        g.SetTextMatrix(goods + 1, 2, QString::number(total));
        tpl.SetUserString(1, 1, QStringLiteral("1000"));
        tpl.page.landscape = true;
        tpl.SetRowHeight(1, 4);
        // The chart finds its labels and values by the captions set in the grid above, so the
        // texts here and there must stay the same.
        tpl.charts.append({{2, 1, 15, 1}, 0, QStringLiteral("商品销售额构成"), QStringLiteral("商品名称"),
                           QStringLiteral("销售额")});
    }
    // Imports into tpl itself and so changes the template: a SalesGrid is printed once, and
    // changes to g must come before the call.
    Report print()
    {
        // Captured by value, this marks the grid's last row as a total, which keeps it out of the
        // chart.
        const int sumRow = g.Rows() - 1;
        ImportGridToSheet(tpl, g,
                          {QStringLiteral("明亮眼镜店"), QStringLiteral("商品销售额构成"),
                           QStringLiteral("2026-03-01 00:00:00  2026-03-31 23:59:59"), QString(),
                           [sumRow](int row) { return row == sumRow; }});
        return FromSheet(tpl);
    }
};

}  // namespace

// The pie's wedges are the data rows alone, not the total row below them.
TEST(GridImport, ChartsCountTheDataRowsNotTheirTotal)
{
    SalesGrid sales(3);
    const Report rep = sales.print();
    ASSERT_EQ(rep.sheet.charts.size(), 1);
    const ChartData data = ChartDataOf(rep, rep.sheet.charts[0], 0);
    EXPECT_EQ(data.labels, (QStringList{QStringLiteral("镜架1"), QStringLiteral("镜架2"), QStringLiteral("镜架3")}));
    // Were the total counted too, its 60 would fill half the pie.
    EXPECT_EQ(data.values, (QVector<double>{10, 20, 30}));
}

// The pie's legend names each value as the grid's column shows it
// ("#,##0.00": thousands separators and two decimals).
TEST(GridImport, ThePieLegendShowsValuesAsTheGridShowsThem)
{
    SalesGrid sales(3);
    sales.g.SetColDataType(2, grid::DataType::Double);
    sales.g.SetColFormat(2, QStringLiteral("#,##0.00"));
    // These replace the constructor's figures, while its total of 60 stays as it was. That does no
    // harm, since the chart leaves the total row out.
    const char* stored[] = {"1592", "2500.5", "30"};
    for (int i = 0; i < 3; ++i)
        sales.g.SetTextMatrix(i + 1, 2, QString::fromLatin1(stored[i]));
    const Report rep = sales.print();
    const ChartData data = ChartDataOf(rep, rep.sheet.charts[0], 0);
    EXPECT_EQ(data.values, (QVector<double>{1592, 2500.5, 30}));
    EXPECT_EQ(data.valueTexts, (QStringList{QStringLiteral("1,592.00"), QStringLiteral("2,500.50"), QStringLiteral("30.00")}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pie.pdf"));
    ASSERT_TRUE(WritePdf(rep, path));
    const QString text = testpdf::Text(path);
    for (const char* legend : {"镜架1[1,592.00]", "镜架2[2,500.50]", "镜架3[30.00]"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(legend))) << legend << "\n" << text.toStdString();
}

// However many rows stand before it, the pie prints whole on one page, and
// no page holds only the repeated heading and the page number.
TEST(GridImport, ThePieKeepsToOnePageAndNoPageIsEmpty)
{
    // Growing the list one row at a time moves the pie past the page ends at many different
    // heights, so that the cases where it just fits and just fails to fit come up.
    for (int goods = 1; goods <= 40; ++goods) {
        SalesGrid sales(goods);
        const Report rep = sales.print();
        const Sheet& s = rep.sheet;
        const Range pie = s.charts[0].anchor;
        // The goods and their total row: with 3 goods, the four rows after the heading.
        const int lastData = s.headerRows + goods + 1;
        int piePages = 0;
        for (int p = 0; p < rep.PageCount(); ++p) {
            const QVector<int>& rows = rep.pages[p];
            if (rows.contains(pie.r1)) {
                ++piePages;
                EXPECT_TRUE(rows.contains(pie.r2)) << goods << " goods, page " << p + 1;
            }
            // The repeated heading and the page number do not count as content; a data row, the
            // total or the start of the pie does.
            const bool content = std::any_of(rows.begin(), rows.end(), [&](int r) {
                return (r > s.headerRows && r <= lastData) || r == pie.r1;
            });
            EXPECT_TRUE(content) << goods << " goods: page " << p + 1 << " of " << rep.PageCount() << " is empty";
            EXPECT_EQ(rows.last(), s.Rows()) << goods << " goods: no page number on page " << p + 1;
        }
        EXPECT_EQ(piePages, 1) << goods << " goods";
    }
}

// A report of two narrow columns prints its title, its period and its rows
// whole: the columns widen for the period, long texts shrink to their cells.
TEST(GridImport, NarrowColumnsCutNoText)
{
    grid::Grid g;
    g.SetCols(2);
    g.SetRows(3);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    const QString texts[3][2] = {{"商品名称", "销售额"}, {"钛合金全框镜架（哑光黑）", "12345678.90"}, {"镜片", "5"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            g.SetTextMatrix(r, c, texts[r][c]);
            g.SetColWidth(c, 1200);
        }
    Sheet s(1, 1);
    ImportGridToSheet(s, g,
                      {QStringLiteral("明亮眼镜店"), QStringLiteral("商品销售额构成"),
                       QStringLiteral("2026-11-14 00:00:00  2026-12-14 23:59:59"), QStringLiteral("仓库：门店仓"), {}});
    const Report rep = FromSheet(s);
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("a.pdf")));
    // The layout has to be on the writer before painting begins, or the first page would keep the
    // writer's own paper size.
    ApplyPageLayout(rep, pdf);
    TextLog log;
    ASSERT_TRUE(RenderAll(rep, pdf, pdf.resolution(), &log));
    EXPECT_EQ(log.Overflows().join(QLatin1Char('|')).toStdString(), "");
}

// What the designer sets shows on paper: fill, text colour, diagonal line,
// a picture in its cell and a chart of the sheet's rows.
TEST(Render, ColoursLinesPicturesAndChartsPrint)
{
    // Cells of 100 by 30 come out at that many pixels at 96 dots per inch, and the areas checked
    // below follow from this: row 2 spans y 30 to 60, and the chart in rows 3 to 8 spans 60 to
    // 240. Rows 9 to 11, below the chart, hold its data.
    Sheet s(11, 3);
    for (int c = 1; c <= 3; ++c)
        s.SetColWidth(c, 100);
    for (int r = 1; r <= 11; ++r)
        s.SetRowHeight(r, 30);
    s.At(1, 1).backColor = QColor(0, 0, 255);
    s.At(1, 2).slash = 1;
    s.SetText(1, 3, QStringLiteral("红红红红"));
    s.At(1, 3).textColor = QColor(255, 0, 0);
    s.At(1, 3).fontSize = 16;
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    s.pictures.append({2, 1, 10, 10, true, png});
    s.charts.append({{3, 1, 8, 3}, 0, QStringLiteral("销量"), QStringLiteral("A"), QStringLiteral("B")});
    const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    for (int i = 0; i < 3; ++i) {
        s.SetText(9 + i, 1, names[i]);
        s.SetText(9 + i, 2, QString::number(3 - i));
    }
    const Report rep = FromSheet(s);
    const ChartData data = ChartDataOf(rep, rep.sheet.charts[0], 0);
    EXPECT_EQ(data.labels, names);
    EXPECT_EQ(data.values, (QVector<double>{3, 2, 1}));

    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, rep, 0, 96);
    painter.end();
    // QRect's bottom and right are the last pixels inside it, hence the <= in both loops.
    auto count = [&](const QRect& area, auto test) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(QColor(image.pixel(x, y)));
        return n;
    };
    EXPECT_EQ(image.pixel(50, 15), qRgb(0, 0, 255));
    // The square lies round the middle of B1, at (150, 15), where either diagonal would cross.
    EXPECT_GT(count(QRect(148, 13, 5, 5), [](const QColor& c) { return c.lightness() < 160; }), 0);  // the "\" line
    // The limits are loose because the edges of drawn letters blend into the white paper.
    EXPECT_GT(count(QRect(200, 0, 100, 30), [](const QColor& c) { return c.red() > 200 && c.green() < 80; }), 20);
    EXPECT_EQ(image.pixel(50, 45), qRgb(255, 0, 0));
    EXPECT_GT(count(QRect(0, 60, 300, 180), [](const QColor& c) { return c == QColor(0x41, 0x72, 0xC4); }), 200);
}

// A device that counts the lines stroked on it and draws nothing.
class LineCounter : public QPaintDevice {
public:
    int Lines() const { return mEngine.lines; }
    // Qt asks for the engine through a const method but wants a pointer it can change, which is
    // why the member is mutable.
    QPaintEngine* paintEngine() const override { return &mEngine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // QPainter asks the device for its size and resolution. The answers agree with each other:
        // 1000 pixels at 96 dots per inch are 1000 * 25.4 / 96, about 265 mm.
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 265;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 96;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating some of them, which could turn lines
        // into other shapes that are not counted.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // One call may carry several lines, so the lines are added up and not the calls. A border
        // drawn as a path or polygon would not be counted.
        void drawLines(const QLineF*, int count) override { lines += count; }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        Type type() const override { return User; }
        int lines = 0;
    };
    mutable Engine mEngine;
};

// A line between two bordered cells is stroked once, by the later cell, so
// that a long list's pages hold half the lines; a fill of the later cell
// still lies under the line, and a line of another style or colour on the
// same edge is drawn too.
TEST(Render, ASharedBorderIsStrokedOnce)
{
    // Stroking all four sides of 9 cells would take 36 lines. Sharing leaves 4 * 3 horizontal and
    // 4 * 3 vertical ones, 24 in all. When the two cells disagree about their common edge, both
    // lines are drawn, which makes 25.
    struct Case {
        const char* name;
        std::function<void(Sheet&)> set;
        int lines;
    } const cases[] = {
        // 4 horizontal and 4 vertical edges of 3 cells each.
        {"a grid", [](Sheet&) {}, 24},
        // The merge's inner edges go: 24 - 4.
        {"a merge", [](Sheet& s) { s.Merge({1, 1, 2, 2}); }, 20},
        // The right side of B2 in red: its left side in C2 stays black.
        {"another colour", [](Sheet& s) { s.At(2, 2).borderColor[Right] = QColor(255, 0, 0); }, 25},
        {"another style", [](Sheet& s) { s.At(2, 3).border[Left] = 2; }, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s(3, 3);
        for (int i = 1; i <= 3; ++i) {
            s.SetColWidth(i, 100);
            s.SetRowHeight(i, 30);
        }
        s.DrawBorder({1, 1, 3, 3}, 0, 0);
        // Runs after the borders are drawn, as DrawBorder would otherwise set the changed side
        // back.
        c.set(s);
        LineCounter device;
        QPainter painter(&device);
        RenderPage(painter, FromSheet(s), 0, 96);
        painter.end();
        EXPECT_EQ(device.Lines(), c.lines);
    }

    // The fill of the cell right of a line lies under the line.
    Sheet s(1, 2);
    for (int i = 1; i <= 2; ++i)
        s.SetColWidth(i, 100);
    s.SetRowHeight(1, 30);
    s.DrawBorder({1, 1, 1, 2}, 2, 0);
    s.At(1, 2).backColor = QColor(0, 0, 255);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, FromSheet(s), 0, 96);
    painter.end();
    // The shared edge lies one scaled column width from the left. The pixel on it must be black
    // although the right cell is filled blue, and 5 pixels further on the blue must show; a fill
    // painted after the line would cover part of it.
    const int x = static_cast<int>(std::round(s.ColWidth(1) * PageScale(s)));
    EXPECT_EQ(image.pixel(x, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(x + 5, 15), qRgb(0, 0, 255));
}

// A chart's texts keep their size on paper of any resolution: rendered at
// three times the resolution, the chart's title inks nine times the pixels.
TEST(Render, ChartTextsScaleWithTheResolution)
{
    for (const int type : {0, 1}) {
        Sheet s(11, 3);
        for (int c = 1; c <= 3; ++c)
            s.SetColWidth(c, 100);
        for (int r = 1; r <= 11; ++r)
            s.SetRowHeight(r, 30);
        s.charts.append({{1, 1, 8, 3}, type, QStringLiteral("商品销售额构成"), QStringLiteral("A"), QStringLiteral("B")});
        const QStringList names = {QStringLiteral("镜架"), QStringLiteral("镜片"), QStringLiteral("护理液")};
        for (int i = 0; i < 3; ++i) {
            s.SetText(9 + i, 1, names[i]);
            s.SetText(9 + i, 2, QString::number(30 - 7 * i));
        }
        const Report rep = FromSheet(s);
        auto inked = [&](int dpi) {
            QImage image(4 * dpi, 4 * dpi, QImage::Format_RGB32);
            // Fonts sized in points are scaled by the image's own resolution, so it has to match
            // the dpi given to RenderPage. 96 dots per inch are 96 / 0.0254, about 3780 per metre.
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            RenderPage(painter, rep, 0, dpi);
            painter.end();
            int n = 0;
            // The same strip of paper at both resolutions, where the title stands: 300 by 20
            // pixels at 96 dpi, 900 by 60 at 288.
            for (int y = 0; y < 20 * dpi / 96; ++y)
                for (int x = 0; x < 300 * dpi / 96; ++x)
                    n += qGray(image.pixel(x, y)) < 100;
            return n;
        };
        const double small = inked(96), large = inked(288);
        // Enough ink for the ratio to mean something, and no division by zero.
        ASSERT_GT(small, 100) << type;
        // Three times the width and three times the height make 9. Smoothed edges and rounding
        // shift the count, so 6.5 to 11.5 passes, while a title that kept its pixel size would
        // come out near 1.
        EXPECT_NEAR(large / small, 9, 2.5) << "type " << type << ": " << small << " and " << large;
    }
}
