#include "grids/GridSetup.h"

#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/grid/Grid.h"
#include "security/Permission.h"
#include "startup/ParmSet.h"

#include <QListWidget>
#include <QStringList>

#include <memory>
#include <utility>

namespace {

constexpr char kCommandIdProperty[] = "gridCommandId";

}  // namespace

int GridCommandId(const grid::Grid& grid)
{
    return grid.property(kCommandIdProperty).toInt();
}

int GridTypeOf(const grid::Grid& grid)
{
    return grid.Tag().toInt();
}

void InitGrid(grid::Grid& grid, int gridType, bool withCaptions, int commandId)
{
    if (gridType == 0)
        return;
    GridDispOf(gridType).LoadToGrid(grid, withCaptions);
    grid.SetTag(QString::number(gridType));
    grid.setProperty(kCommandIdProperty, commandId);
    HideCostColumns(grid, QStringLiteral("CostPrice"));
    HideCryptColumns(grid, gridType, commandId);
}

void RefreshGridDisp(grid::Grid& grid, int gridType, int commandId)
{
    if (gridType == 0)
        return;
    if (commandId == 0)
        commandId = GridCommandId(grid);
    gColGridDisp.remove(GridDispKey(gridType));
    auto disp = std::make_shared<clsGridDisp>();
    disp->CreatePage(gridType);
    disp->SetRowHeightMin(grid.RowHeightMin());
    disp->SetWordWrap(grid.WordWrap() ? 1 : 0);
    disp->UpdateGridDispEx(&grid);
    gColGridDisp.insert(GridDispKey(gridType), std::move(disp));
    HideCostColumns(grid, QStringLiteral("CostPrice"));
    HideCryptColumns(grid, gridType, commandId);
}

void SaveGridColWidth(grid::Grid* grid, int gridType)
{
    if (gridType == 0 || !grid || !gDbSys)
        return;
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        gDbSys->Execute(QStringLiteral("Update GridDisp Set Width =? Where Key =? And GridType =?"),
                        {grid->ColWidth(c), grid->ColKey(c), gridType});
    RefreshGridDisp(*grid, gridType, 0);
}

void HideCostColumns(grid::Grid& grid, const QString& key)
{
    if (!IsInvalidOper(kCostRightCommand, kHiddenColumnsRight))
        return;
    for (const QString& k : {key, QStringLiteral("SumCost")}) {
        const int c = grid.ColIndex(k);
        if (c > 0)
            grid.SetColHidden(c, true);
    }
}

void HideCryptColumns(grid::Grid& grid, int gridType, int commandId)
{
    if (!IsInvalidOper(commandId, kHiddenColumnsRight))
        return;
    const QString keys = GetParmValue(QStringLiteral("fieldcrypt") + QString::number(gridType), QString());
    QStringList parts = keys.split(QLatin1Char('|'));
    parts.removeLast();
    for (const QString& key : parts) {
        if (key.isEmpty())
            continue;
        const int c = grid.ColIndex(key);
        if (c > 0)
            grid.SetColHidden(c, true);
    }
}

void InitListBoxByGrid(QListWidget* list, int gridType, bool)
{
    if (gridType == 0)
        return;
    clsGridDisp* disp = FindGridDisp(gridType);
    if (!disp)
        return;
    if (disp->Count() == 0)
        disp->CreatePage(gridType);
    disp->LoadToListBox(list);
}
