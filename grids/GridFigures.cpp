#include "grids/GridFigures.h"

#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"

#include <QFont>
#include <QString>

#include <cmath>

namespace {

bool IsShownFigureCol(const grid::Grid& grid, int col)
{
    const int type = grid.ColDataType(col);
    return !grid.ColHidden(col)
        && (type == grid::DataType::Long || type == grid::DataType::Double || type == grid::DataType::Date);
}

// Widens the grid's column to the widest figure of `source`'s rows (the grid
// itself or its sum strip). A figure shows wider the more digits and the
// longer its text: the largest, the most negative and the longest text are
// measured, in the source's font (a date's text is as long as its format).
void FitColumn(grid::Grid& grid, int col, const grid::Grid& source, int fromRow, int toRow)
{
    const int end = toRow < 0 ? source.Rows() : qMin(source.Rows(), toRow + 1);
    int largest = -1, lowest = -1, longest = -1;
    double size = -1, low = 0;
    qsizetype length = 0;
    for (int r = fromRow; r < end; ++r) {
        const QString text = source.TextMatrix(r, col);
        if (text.isEmpty())
            continue;
        const double value = grid::LeadingNumber(text);
        if (std::fabs(value) > size) {
            size = std::fabs(value);
            largest = r;
        }
        if (value < low) {
            low = value;
            lowest = r;
        }
        if (text.size() > length) {
            length = text.size();
            longest = r;
        }
    }
    const QFont font = source.font();
    for (int r : {largest, lowest, longest})
        if (r >= 0)
            grid.WidenColFor(col, source.DisplayText(r, col), &font);
}

}  // namespace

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
