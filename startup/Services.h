#pragma once
// What start-up needs of the subsystems built on top of it: the main window,
// the login and the configurable grids. The program fills
// these in once at start; each one that is left empty has a plain fallback,
// so start-up also runs (and is tested) without those subsystems.

#include "foundation/StringUtil.h"

#include <QString>
#include <functional>

class QWidget;
namespace grid {
class Grid;
}
namespace db { class Connection; }

namespace startup {

// What the login window hands back (1 OK, 2 cancelled).
struct LoginResult {
    int modal = 2;
    QString userName;
    QString userPwd;
    int userId = 0;
};

struct Services {
    // Main window: owner of the start-up dialogs, progress display (which only
    // paints: it may be called inside a transaction and runs no events), the
    // finishing of an opened account set, the unloading of its active child.
    std::function<QWidget*()> mainWindow;
    std::function<void(const QString&)> progressOn;
    std::function<void(int)> progressValue;
    std::function<void()> progressOff;
    std::function<bool()> openFile;
    std::function<void()> unloadActiveDoc;

    // Login and rights. Without a login the chosen account set opens at once.
    std::function<LoginResult(QWidget* owner)> login;
    std::function<void(int)> initUserPerm;
    std::function<bool(int commandId, int operation)> isInvalidOper;

    // Configurable grids: the grid-definition cache and the copy of one style
    // (false when the target could not be written).
    std::function<void()> initGridDispFromDB;
    std::function<bool(int direction, int key, const QString& masterTable, const QString& detailTable,
                       const QString& keyField, db::Connection& other)>
        gridDispImpExpSingle;
    // A rights test that tells a refused person why; the operation log (a row
    // unless the AutoLog setting is off and the row is not forced).
    std::function<bool(int commandId, int operation)> isInvalidOperMsg;
    std::function<void(const QString& billCode, const QString& operation, const QString& action, int force)> addLog;
    // Sets a grid up as a grid type, and writes its column widths back into
    // that grid type's definition.
    std::function<void(grid::Grid& grid, int gridType)> initGrid;
    std::function<void(grid::Grid& grid, int gridType)> saveGridColWidth;
    // Moves the grid's current row (2 up, 3 down, 4 first, 5 last), writing nothing.
    std::function<void(grid::Grid& grid, int moveType)> gridMove;

    // Exports a grid through the data exchange (the export wizard).
    std::function<void(QWidget* owner, grid::Grid& grid, const QString& caption)> exportGrid;
    // Recounts every party's and member's totals from the bills that remain
    // (after a data clearing); false on failure.
    std::function<bool(db::Connection& conn)> recountTotals;

    // Ends the process; tests put in one that throws.
    std::function<void(int code)> endProgram;
};

Services& services();

QWidget* MainWindow();
void SetProgressOn(const QString& text);
void SetProgressValue(int value);
void SetProgressOff();
// The main window's progress display as the pinyin-code rebuild drives it.
PinyinProgress MainWindowProgress();

// Ends the process at once (the fatal start-up conditions). Tests replace the
// ending with an exception of this type.
struct ProgramEnded {
    int code;
};
[[noreturn]] void EndProgram(int code = 0);

}  // namespace startup
