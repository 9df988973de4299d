// Number and date columns widen to the figures and dates a load or a sum
// writes into them.
#include "grids/GridFigures.h"
#include "grids/GridLoad.h"
#include "grids/GridSums.h"
#include "platform/grid/Units.h"
#include "tests/grids/GridHelpers.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <vector>

using namespace testgrids;

namespace {

// Whether every figure of the column shows whole in the given font, as the
// grid draws a cell: 3 pixels before the text, 4 after it.
bool Whole(const grid::Grid& g, const grid::Grid& shown, int col, const QFont& font)
{
    const QFontMetricsF fm(font);
    for (int r = shown.FixedRows(); r < shown.Rows(); ++r)
        if (fm.horizontalAdvance(shown.DisplayText(r, col)) + 7 > grid::TwipsToPixels(g.ColWidth(col)))
            return false;
    return true;
}

TEST(GridFigures, NumberColumnsWidenToTheirFiguresAndNoColumnNarrows)
{
    grid::Grid g;
    Shape(g, {"Name", "Amount:5", "Price:5", "Count:3", "Hidden:5", "Wide:5", "When:7"});
    g.SetColFormat(2, QStringLiteral("#,##0.00"));
    g.SetColFormat(3, QStringLiteral("0.00"));
    g.SetColFormat(7, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    g.SetColHidden(5, true);
    for (int c = 1; c <= 7; ++c)
        g.SetColWidth(c, 600);
    g.SetColWidth(6, 3000);
    auto rs = Records({"Name", "Amount", "Price", "Count", "Hidden", "Wide", "When"},
                      {{"一个很长很长很长的名称", 1234567.891, 3, 7, 123456789, 1, "2026-12-28 23:58:58"},
                       {"短", 2, -98765.4321, -1234567, 987654321, 2, "2026-01-01"}});
    LoadGridByRs(g, *rs);
    const struct {
        int col;
        int width;  // -1: widened to its figures
    } wants[] = {{1, 600}, {2, -1}, {3, -1}, {4, -1}, {5, 600}, {6, 3000}, {7, -1}};
    for (const auto& w : wants) {
        if (w.width < 0)
            EXPECT_TRUE(Whole(g, g, w.col, g.font())) << g.ColKey(w.col).toStdString();
        else
            EXPECT_EQ(g.ColWidth(w.col), w.width) << g.ColKey(w.col).toStdString();
    }
    EXPECT_GT(g.ColWidth(2), 600);

    // The total row's larger figure widens the column further.
    const int before = g.ColWidth(2);
    g.SetTextMatrix(1, 2, QStringLiteral("987654321.5"));
    AddGridSumRow(g, nullptr, false);
    EXPECT_GT(g.ColWidth(2), before);
    EXPECT_TRUE(Whole(g, g, 2, g.font()));

    // The sum strip draws its figures bold in the columns of the grid.
    grid::Grid strip;
    Shape(strip, {"Name", "Amount:5", "Price:5", "Count:3", "Hidden:5", "Wide:5", "When:7"}, 0);
    strip.SetColFormat(2, QStringLiteral("#,##0.00"));
    QFont bold = strip.font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    strip.setFont(bold);
    strip.SetRows(1);
    UpdateSumGrid(g, strip);
    EXPECT_TRUE(Whole(g, strip, 2, bold));
    EXPECT_EQ(g.ColWidth(6), 3000);
}

// However a figure's width falls between two pixels, its column shows it whole.
TEST(GridFigures, EveryFigureShowsWholeWhateverItsWidth)
{
    QStringList figures;
    for (const char* f : {"1", "1,140.00", "-98,765.43", "7.5", "1,234,567.89", "0.01", "40,404.04", "-1", "111,111.11",
                          "98,989.98", "3,333.33", "-0.5", "12,121,212.12", "8,080.80", "5.55"})
        figures << QString::fromLatin1(f);
    grid::Grid g;
    QStringList keys;
    for (int i = 0; i < figures.size(); ++i)
        keys << QStringLiteral("F%1:5").arg(i);
    Shape(g, keys);
    std::vector<std::vector<QVariant>> row(1);
    QStringList fields;
    for (int i = 0; i < figures.size(); ++i) {
        g.SetColWidth(i + 1, 150);
        fields << QStringLiteral("F%1").arg(i);
        row[0].push_back(figures[i]);
    }
    auto rs = Records(fields, row);
    LoadGridByRs(g, *rs);
    for (int c = 1; c <= figures.size(); ++c)
        EXPECT_TRUE(Whole(g, g, c, g.font())) << figures[c - 1].toStdString();
}

}  // namespace
