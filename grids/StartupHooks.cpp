/*
 * Connects start-up and the options window's colour page to the grid functions by filling their
 * hook objects with small lambdas. Nothing runs at registration; the work happens when a hook is
 * called, so registration must come first.
 */
#include "grids/StartupHooks.h"

#include "grids/StyleFile.h"
#include "grids/OutlineColors.h"
#include "grids/GridSetup.h"
#include "grids/clsGridDisp.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "startup/dlgSysSet.h"
#include "startup/Services.h"

#include <QColor>
#include <QString>

void RegisterGridStartupServices()
{
    auto& s = startup::services();
    s.initGridDispFromDB = [] { InitGridDispFromDB(); };
    s.initGrid = [](grid::Grid& g, int gridType) { InitGrid(g, gridType, true, 0); };
    s.saveGridColWidth = [](grid::Grid& g, int gridType) { SaveGridColWidth(&g, gridType); };
    // Only Failed gives false. NotInSource and Unreadable, which are returned before anything is
    // written, count as true.
    s.gridDispImpExpSingle = [](int direction, int key, const QString& master, const QString& detail,
                                const QString& keyField, db::Connection& other) {
        return GridDispImpExpSingle(direction, key, StyleKind{master, detail, keyField}, other) != StyleCopy::Failed;
    };
    // The options window's colour page.
    auto& colours = dlgSysSet::colourHooks;
    colours.fill = [](grid::Grid& g) { InitSetting(g); };
    colours.pick = [](grid::Grid& g, int row, int col) {
        // The chosen value is dropped here, because PickGridColor has already painted it into the
        // grid.
        qint64 color = 0;
        return PickGridColor(g, row, col, color);
    };
    colours.save = [](grid::Grid& g) { return SaveColorSetting(g); };
    colours.reset = [](grid::Grid& g) { LoadColorSetting(g); };
    // Changes slot 10 in memory only; the reset hook overwrites that slot from the ini file.
    colours.setBackColor = [](const QColor& c) { gLevelBackColor[10] = grid::ColorToWin(c); };
}
