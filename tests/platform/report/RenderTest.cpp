#include "platform/grid/Grid.h"
#include "platform/report/FillEngine.h"
#include "platform/report/GridImport.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/Renderer.h"
#include "platform/report/XlsxExport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace report;

namespace {

Report linesReport(int count)
{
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

int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
                            + bytes.count("/Type /Page "));
}

}  // namespace

TEST(Render, PdfHasOnePagePerReportPage)
{
    QTemporaryDir dir;
    for (int count : {1, 40, 100}) {
        const Report rep = linesReport(count);
        const QString path = dir.filePath(QStringLiteral("r%1.pdf").arg(count));
        ASSERT_TRUE(WritePdf(rep, path));
        EXPECT_EQ(pdfPages(path), rep.PageCount()) << count;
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
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, rep, 0, 96);
    painter.end();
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
    const QString texts[4][4] = {{"", "商品", "商品", "数量"}, {"", "编号", "名称", "数量"}, {"1", "A01", "镜架", "3"}, {"2", "A02", "镜片", "5"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            g.SetTextMatrix(r, c, texts[r][c]);
    g.SetColHidden(2, false);
    Sheet s(1, 1);
    s.SetUserString(1, 1, QStringLiteral("1000"));
    ImportGridToSheet(s, g, QStringLiteral("商品列表"), QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"));
    EXPECT_EQ(s.Rows(), 7);  // title, period, two header rows, two data rows, page number
    EXPECT_EQ(s.Cols(), 3);
    EXPECT_EQ(s.MergeAt(2, 3), (Range{2, 1, 2, 3}));
    EXPECT_EQ(s.Text(1, 1), QStringLiteral("商品列表"));
    EXPECT_EQ(s.Text(2, 1), QStringLiteral("汇总日期 2026-01-01  2026-01-31"));
    EXPECT_EQ(s.Text(5, 2), QStringLiteral("镜架"));
    // Differing header texts stay apart; equal ones merge.
    EXPECT_EQ(s.MergeAt(3, 1), (Range{3, 1, 3, 1}));
    EXPECT_EQ(s.Text(4, 1), QStringLiteral("编号"));
    EXPECT_EQ(s.MergeAt(3, 3), (Range{3, 3, 4, 3}));

    g.SetColHidden(2, true);
    Sheet hidden(1, 1);
    ImportGridToSheet(hidden, g, QString(), QString(), QString());
    EXPECT_EQ(hidden.Cols(), 2);
    EXPECT_EQ(hidden.Text(5, 2), QStringLiteral("3"));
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
    ImportGridToSheet(s, g, QStringLiteral("商品销售额构成"), QStringLiteral("2026-11-14 00:00:00"),
                      QStringLiteral("2026-12-14 23:59:59"));
    const Report rep = FromSheet(s);
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("a.pdf")));
    ApplyPageLayout(rep, pdf);
    TextLog log;
    ASSERT_TRUE(RenderAll(rep, pdf, pdf.resolution(), &log));
    EXPECT_EQ(log.Overflows().join(QLatin1Char('|')).toStdString(), "");
}

// What the designer sets shows on paper: fill, text colour, diagonal line,
// a picture in its cell and a chart of the sheet's rows.
TEST(Render, ColoursLinesPicturesAndChartsPrint)
{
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
    auto count = [&](const QRect& area, auto test) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(QColor(image.pixel(x, y)));
        return n;
    };
    EXPECT_EQ(image.pixel(50, 15), qRgb(0, 0, 255));
    EXPECT_GT(count(QRect(148, 13, 5, 5), [](const QColor& c) { return c.lightness() < 160; }), 0);  // the "\" line
    EXPECT_GT(count(QRect(200, 0, 100, 30), [](const QColor& c) { return c.red() > 200 && c.green() < 80; }), 20);
    EXPECT_EQ(image.pixel(50, 45), qRgb(255, 0, 0));
    EXPECT_GT(count(QRect(0, 60, 300, 180), [](const QColor& c) { return c == QColor(0x41, 0x72, 0xC4); }), 200);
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
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            RenderPage(painter, rep, 0, dpi);
            painter.end();
            int n = 0;
            for (int y = 0; y < 20 * dpi / 96; ++y)
                for (int x = 0; x < 300 * dpi / 96; ++x)
                    n += qGray(image.pixel(x, y)) < 100;
            return n;
        };
        const double small = inked(96), large = inked(288);
        ASSERT_GT(small, 100) << type;
        EXPECT_NEAR(large / small, 9, 2.5) << "type " << type << ": " << small << " and " << large;
    }
}
