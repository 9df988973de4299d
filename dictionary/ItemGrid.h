#pragma once
// What the category window and the two-level type window do alike with their
// toolbars, pop-up menus and record grids: buttons by key, menus of command
// ids, a cell edit turned into one bound write, rows added and moved with the
// order of every row stored, and the export of a grid.

#include "dictionary/CellWrite.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class QMenu;
class QToolBar;
class QWidget;

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace dict {

// Adds buttons (key, caption) to the toolbar; a click calls click(key). The
// key is the button's object name, which also picks its picture.
void AddToolbarButtons(QToolBar& bar, const QList<std::pair<const char*, const char*>>& buttons,
                       const std::function<void(const QString&)>& click);

// One entry of a pop-up menu: caption, command id, drawn after a separator.
struct MenuEntry {
    const char* caption;
    int id;
    bool newGroup = false;
};
// A pop-up menu of the entries; choosing one calls run(id). The entry of
// checkedId (0: none) shows a check mark, ticked when `checked`.
QMenu* BuildCommandMenu(QWidget* owner, const QList<MenuEntry>& entries, const std::function<void(int)>& run,
                        int checkedId = 0, bool checked = false);
// Shows a menu at the mouse pointer; it is deleted when it closes.
void PopUpAtCursor(QMenu* menu);

// The move of a toolbar key ("Top"/"First" 4, "Up" 2, "Down" 3,
// "Bottom"/"Last" 5), compared as given; 0 for any other key.
int MoveKindOfKey(const QString& key);

// Turns the edit of a cell into the write of its record: the row's ID, the
// value the column stores (a list entry's code for numeric list columns).
// False when the row has no ID or the text is no number; the refusal is
// logged under `proc` or shown over `owner`.
bool PrepareCellUpdate(grid::Grid& grid, int row, int col, const QString& table, QWidget* owner, const QString& proc,
                       CellUpdate& update);
// Writes the update; a failure is logged under `proc` and shown over `owner`.
bool WriteCellOrSay(db::Connection& conn, const CellUpdate& update, QWidget* owner, const QString& proc);

// Adds a record of the table (its parent field set, when named) and its row
// after the current row, stores the order of every row and makes the new row
// current. The new row, or 0 when nothing was added.
int AddItemRow(grid::Grid& grid, db::Connection& conn, const QString& table, const QString& parentField = {},
               const QVariant& parentValue = {});
// Moves the current row (MoveKindOfKey) and stores the order of every row.
// False when nothing moved or the order was not stored (the rows then stand
// as before).
bool MoveItemRow(grid::Grid& grid, db::Connection& conn, const QString& table, int moveKind);

// Exports the grid to a spreadsheet; says so when exporting is not there yet.
void ExportGrid(QWidget* owner, grid::Grid& grid, const QString& caption);

}  // namespace dict
