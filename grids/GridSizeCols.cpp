/*
 * Fits a grid's columns to one size group. Columns whose row 0 caption starts with the size
 * caption are hidden first; then the group's sizes are walked, showing a column already keyed by
 * the size and adding a missing one. Columns of earlier groups thus stay in the grid, only hidden.
 */
#include "grids/GridSizeCols.h"

#include "lists/AttrGroup.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"

#include <QLatin1Char>
#include <QString>

#include <vector>

namespace {

const QString kSizeCaption = QStringLiteral("尺码");
constexpr int kTwipsPerChar = 200;

}  // namespace

void GridUpdateSizeColList(int sizeGroupId, grid::Grid& grid, bool withoutCaptions)
{
    const CalcParmDic* group = gDicSizeGroup.Item(QString::number(sizeGroupId) + QLatin1Char('K'));
    if (!group)
        return;
    std::vector<const clsCalcParm*> sizes;
    for (const auto& entry : *group)
        sizes.push_back(&entry.second);
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
        if (grid.TextMatrix(0, c).startsWith(kSizeCaption))
            grid.SetColHidden(c, true);
    const int sizeEx = grid.ColIndex(QStringLiteral("SizeEx"));
    // Runs backwards because each new column moves to the same index and pushes the previous one
    // right: with SizeEx at 5 and sizes S, M, L, the moves of L, M, S to 5 leave S at 5, M at 6, L
    // at 7 and SizeEx at 8.
    for (auto it = sizes.crbegin(); it != sizes.crend(); ++it) {
        const clsCalcParm& size = **it;
        const int existing = grid.ColIndex(size.Key);
        if (existing > 0) {
            grid.SetColHidden(existing, false);
            continue;
        }
        grid.SetCols(grid.Cols() + 1);
        const int c = grid.Cols() - 1;
        grid.SetColKey(c, size.Key);
        grid.SetColWidth(c, kTwipsPerChar * int(size.Name.size()));
        grid.SetCellData(0, c, grid::LeadingNumber(size.Key));
        if (!withoutCaptions) {
            const QString caption = kSizeCaption + QLatin1Char('\r') + size.Name;
            for (int r = 0; r < qMax(1, grid.FixedRows()); ++r)
                grid.SetTextMatrix(r, c, caption);
        }
        grid.SetColAlignment(c, grid::Align::CenterCenter);
        if (sizeEx > 0)
            grid.SetColPosition(c, sizeEx);
    }
}
