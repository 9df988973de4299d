/*
 * Widens columns in two steps: a FigureSpan gathers the candidate texts over a range of rows, then
 * the grid widens the column for at most three of them instead of measuring each row. Source and
 * target are separate grids in the helpers, so the figures of a sum strip can widen the main
 * grid's columns.
 */
#include "grids/GridFigures.h"

#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"

#include <QFont>
#include <QString>

namespace {

// Widens the grid's column to the widest figure of `source`'s rows.
void FitColumn(grid::Grid& grid, int col, const grid::Grid& source, int fromRow, int toRow)
{
    // `toRow` is inclusive and is cut to the existing rows: with 5 rows, a `toRow` of 9 gives an
    // end of 5.
    const int end = toRow < 0 ? source.Rows() : qMin(source.Rows(), toRow + 1);
    FigureSpan span;
    for (int r = fromRow; r < end; ++r)
        span.Take(source.TextMatrix(r, col));
    span.Fit(grid, col, source);
}

}  // namespace

bool IsShownFigureCol(const grid::Grid& grid, int col)
{
    const int type = grid.ColDataType(col);
    return !grid.ColHidden(col)
        && (type == grid::DataType::Long || type == grid::DataType::Double || type == grid::DataType::Date);
}

void FigureSpan::Take(const QString& text, double value)
{
    Take(value, text.size(), [&] { return text; });
}

void FigureSpan::Take(const QString& text)
{
    if (!text.isEmpty())
        Take(text, grid::LeadingNumber(text));
}

void FigureSpan::Fit(grid::Grid& grid, int col, const grid::Grid& source) const
{
    const QFont font = source.font();
    // The figures -5, 12 and 3.125 leave 12 as largest, -5 as lowest and 3.125 as longest. Without
    // a negative figure mLowest stays empty and is skipped.
    for (const QString* text : {&mLargest, &mLowest, &mLongest})
        if (!text->isEmpty())
            grid.WidenColFor(col, source.DisplayTextOf(col, *text), &font);
}

void FitFigures(grid::Grid& grid, int fromRow, int toRow)
{
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
        if (IsShownFigureCol(grid, c))
            FitColumn(grid, c, grid, fromRow, toRow);
}

void FitSumFigures(grid::Grid& grid, const grid::Grid& sumStrip)
{
    for (int c = grid.FixedCols(); c < grid.Cols() && c < sumStrip.Cols(); ++c)
        if (IsShownFigureCol(grid, c))
            FitColumn(grid, c, sumStrip, 0, -1);
}
