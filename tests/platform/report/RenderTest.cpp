#include "platform/grid/Grid.h"
#include "platform/report/FillEngine.h"
#include "platform/report/GridImport.h"
#include "platform/report/Renderer.h"
#include "platform/report/XlsxExport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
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
