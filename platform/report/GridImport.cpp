#include "platform/report/GridImport.h"

#include "platform/grid/Grid.h"
#include "platform/report/PrintFont.h"
#include "platform/report/Sheet.h"

#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QVector>

#include <algorithm>

#include <cmath>

namespace report {

namespace {

// The template's charts go below the rows from the grid, each as many rows
// high as it was, a blank row before it; one as wide as the template is as
// wide as the grid's columns.
void placeChartsBelow(Sheet& sheet, const QList<Chart>& charts, int templateCols)
{
    for (Chart c : charts) {
        const int first = sheet.Rows() + 2;
        const int height = c.anchor.r2 - c.anchor.r1 + 1;
        const bool wide = c.anchor.c1 == 1 && c.anchor.c2 >= templateCols;
        sheet.SetRows(first + height - 1);
        c.anchor = {first, 1, first + height - 1, wide ? sheet.Cols() : std::min(sheet.Cols(), 1 + c.anchor.c2 - c.anchor.c1)};
        sheet.charts.append(c);
    }
}

// Columns narrower together than the period line widen in proportion until
// it fits; the sheet's pixels are 1/96 inch.
void widenForPeriod(Sheet& sheet)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    const Cell& period = sheet.At(2, 1);
    const QFont font(PrintFont(period.fontName.isEmpty() ? sheet.fontName : period.fontName,
                               period.fontSize > 0 ? period.fontSize : sheet.fontSize),
                     &probe);
    const double need = QFontMetricsF(font).horizontalAdvance(sheet.Text(2, 1)) + 8;
    int total = 0;
    for (int c = 1; c <= sheet.Cols(); ++c)
        total += sheet.ColWidth(c);
    if (total <= 0 || total >= need)
        return;
    for (int c = 1; c <= sheet.Cols(); ++c)
        sheet.SetColWidth(c, static_cast<int>(std::ceil(sheet.ColWidth(c) * need / total)));
}

}  // namespace

void ImportGridToSheet(Sheet& sheet, const grid::Grid& g, const QString& title, const QString& beginDate,
                       const QString& endDate, const std::function<void(int)>& progress)
{
    const int fixedRows = g.FixedRows();
    const QList<Chart> charts = sheet.charts;
    const int templateCols = sheet.Cols();
    sheet.SetRows(g.Rows() + 2);
    if (g.Rows() == 0)
        return;
    QVector<int> columns;
    for (int c = g.FixedCols(); c < g.Cols(); ++c)
        if (!g.ColHidden(c))
            columns.append(c);
    sheet.SetCols(std::max<int>(1, columns.size()));
    sheet.Merge({1, 1, 1, sheet.Cols()});
    sheet.Merge({2, 1, 2, sheet.Cols()});
    if (!title.isEmpty())
        sheet.SetText(1, 1, title);
    Cell& head = sheet.At(1, 1);
    head.hAlign = 2;
    head.bold = true;
    head.fontSize = 16;
    head.shrink = true;
    sheet.SetRowHeight(1, 36);
    sheet.SetText(2, 1, QStringLiteral("汇总日期 ") + beginDate + QStringLiteral("  ") + endDate);
    sheet.At(2, 1).shrink = true;
    for (int j = 0; j < columns.size(); ++j)
        sheet.SetColWidth(j + 1, static_cast<int>(std::lround(g.ColWidth(columns[j]) / 15.0)));
    widenForPeriod(sheet);
    for (int r = 0; r < g.Rows(); ++r) {
        for (int j = 0; j < columns.size(); ++j) {
            Cell& cell = sheet.At(r + 3, j + 1);
            cell.text = g.TextMatrix(r, columns[j]);
            cell.shrink = true;
            bool numeric = false;
            cell.text.toDouble(&numeric);
            if (numeric && r >= fixedRows)
                cell.hAlign = 3;
            if (r < fixedRows) {
                cell.hAlign = 2;
                cell.bold = true;
            }
        }
        if (r >= fixedRows && progress)
            progress(r * 100 / g.Rows());
    }
    // Header cells of a column merge only when they say the same.
    for (int m = 1; m <= sheet.Cols() && fixedRows > 1; ++m) {
        bool same = true;
        for (int r = 4; r <= fixedRows + 2; ++r)
            same = same && sheet.Text(r, m) == sheet.Text(3, m);
        if (same)
            sheet.Merge({3, m, fixedRows + 2, m});
    }
    // Every line thin, the frame medium.
    const Range body{3, 1, sheet.Rows(), sheet.Cols()};
    sheet.DrawBorder(body, 0, 0);
    sheet.DrawBorder(body, 1, 1);
    sheet.headerRows = fixedRows + 2;
    placeChartsBelow(sheet, charts, templateCols);
    // The page number under every page.
    sheet.InsertRow(sheet.Rows() + 1);
    sheet.SetText(sheet.Rows(), 1, QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""));
    sheet.At(sheet.Rows(), 1).hAlign = 2;
    sheet.Merge({sheet.Rows(), 1, sheet.Rows(), sheet.Cols()});
    sheet.footerRows = 1;
}

}  // namespace report
