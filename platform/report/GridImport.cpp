#include "platform/report/GridImport.h"

#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/report/PrintFont.h"
#include "platform/report/Sheet.h"

#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <utility>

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

// Columns narrower together than a heading line widen in proportion until
// it fits; the sheet's pixels are 1/96 inch.
void widenFor(Sheet& sheet, int row)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    const Cell& line = sheet.At(row, 1);
    const QFont font(PrintFont(line.fontName.isEmpty() ? sheet.fontName : line.fontName,
                               line.fontSize > 0 ? line.fontSize : sheet.fontSize),
                     &probe);
    const double need = QFontMetricsF(font).horizontalAdvance(sheet.Text(row, 1)) + 8;
    int total = 0;
    for (int c = 1; c <= sheet.Cols(); ++c)
        total += sheet.ColWidth(c);
    if (total <= 0 || total >= need)
        return;
    for (int c = 1; c <= sheet.Cols(); ++c)
        sheet.SetColWidth(c, static_cast<int>(std::ceil(sheet.ColWidth(c) * need / total)));
}

// The period and the conditions, one line.
QString infoLine(const GridSheetHead& head)
{
    QStringList parts;
    if (!head.period.isEmpty())
        parts << QStringLiteral("汇总日期 ") + head.period;
    if (!head.conditions.isEmpty())
        parts << head.conditions;
    return parts.join(QStringLiteral("    "));
}

// A grid column's alignment on paper: 1 left, 2 centre, 3 right; numbers
// right where the column leaves it to the text.
int paperAlign(int gridAlign, const QString& text)
{
    if (gridAlign >= grid::Align::LeftTop && gridAlign <= grid::Align::RightBottom)
        return gridAlign / 3 + 1;
    bool numeric = false;
    text.toDouble(&numeric);
    return numeric ? 3 : 1;
}

}  // namespace

void ImportGridToSheet(Sheet& sheet, const grid::Grid& g, const GridSheetHead& head,
                       const std::function<void(int)>& progress)
{
    const int fixedRows = g.FixedRows();
    // The template's charts move below the rows; none stays over them.
    const QList<Chart> charts = std::exchange(sheet.charts, {});
    const int templateCols = sheet.Cols();
    // The heading: the shop, the title, the period and conditions.
    struct Line {
        QString text;
        int height;
        double fontSize;  // 0: the sheet's; the larger lines bold and centred
    };
    QList<Line> heading;
    if (!head.shop.isEmpty())
        heading.append({head.shop, 28, 12});
    heading.append({head.title, 36, 16});
    const QString info = infoLine(head);
    if (!info.isEmpty())
        heading.append({info, kDefaultRowHeight, 0});
    const int top = static_cast<int>(heading.size());
    sheet.SetRows(g.Rows() + top);
    sheet.sumRows.clear();
    if (g.Rows() == 0)
        return;
    QVector<int> columns;
    for (int c = g.FixedCols(); c < g.Cols(); ++c)
        if (!g.ColHidden(c))
            columns.append(c);
    sheet.SetCols(std::max<int>(1, columns.size()));
    for (int j = 0; j < columns.size(); ++j)
        sheet.SetColWidth(j + 1, static_cast<int>(std::lround(g.ColWidth(columns[j]) / 15.0)));
    for (int r = 1; r <= top; ++r) {
        const Line& line = heading[r - 1];
        sheet.Merge({r, 1, r, sheet.Cols()});
        sheet.SetText(r, 1, line.text);
        sheet.SetRowHeight(r, line.height);
        Cell& cell = sheet.At(r, 1);
        cell.shrink = true;
        cell.fontSize = line.fontSize;
        cell.bold = line.fontSize > 0;
        cell.hAlign = line.fontSize > 0 ? 2 : 1;
    }
    // The period and conditions print whole; the larger lines shrink.
    if (!info.isEmpty())
        widenFor(sheet, top);
    for (int r = 0; r < g.Rows(); ++r) {
        const bool header = r < fixedRows;
        for (int j = 0; j < columns.size(); ++j) {
            Cell& cell = sheet.At(r + top + 1, j + 1);
            cell.text = g.DisplayText(r, columns[j]);
            if (!header)
                cell.format = grid::NumberPattern(g.ColFormat(columns[j]));
            cell.shrink = true;
            cell.hAlign = header ? 2 : paperAlign(g.ColAlignment(columns[j]), g.TextMatrix(r, columns[j]));
            cell.bold = header;
        }
        if (!header && head.isSumRow && head.isSumRow(r))
            sheet.sumRows.append(r + top + 1);
        if (!header && progress)
            progress(r * 100 / g.Rows());
    }
    // Header cells of a column merge only when they say the same.
    const int firstHeader = top + 1;
    for (int m = 1; m <= sheet.Cols() && fixedRows > 1; ++m) {
        bool same = true;
        for (int r = firstHeader + 1; r < firstHeader + fixedRows; ++r)
            same = same && sheet.Text(r, m) == sheet.Text(firstHeader, m);
        if (same)
            sheet.Merge({firstHeader, m, firstHeader + fixedRows - 1, m});
    }
    // Every line thin, the frame medium.
    const Range body{firstHeader, 1, sheet.Rows(), sheet.Cols()};
    sheet.DrawBorder(body, 0, 0);
    sheet.DrawBorder(body, 1, 1);
    sheet.headerRows = fixedRows + top;
    placeChartsBelow(sheet, charts, templateCols);
    // The page number under every page.
    sheet.InsertRow(sheet.Rows() + 1);
    sheet.SetText(sheet.Rows(), 1, QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""));
    sheet.At(sheet.Rows(), 1).hAlign = 2;
    sheet.Merge({sheet.Rows(), 1, sheet.Rows(), sheet.Cols()});
    sheet.footerRows = 1;
}

}  // namespace report
