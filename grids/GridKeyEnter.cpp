/*
 * Chooses the next cell from the current column. Named columns are reached through MoveToColumn,
 * which also opens the cell for editing; the other moves are sent to the grid as key presses, so
 * that its own key handling carries them out.
 */
#include "grids/GridKeyEnter.h"

#include "grids/GridServices.h"
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLatin1String>
#include <QString>

namespace {

// The key as a person pressing it would give it to the grid.
void SendKey(grid::Grid& grid, Qt::Key key)
{
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&grid, &release);
}

void MoveToColumn(grid::Grid& grid, const QString& key)
{
    const int c = grid.ColIndex(key);
    // A column that is missing or stands at index 0 leaves the current cell as it is.
    if (c <= 0)
        return;
    grid.SetCol(c);
    grid.ShowCell(grid.Row(), c);
    grid.EditCell();
}

void MoveToNextLine(grid::Grid& grid)
{
    if (grid.Row() == grid.Rows() - 1) {
        // The row has to exist before MakeNewLine and SetRow can use it.
        grid.SetRows(grid.Rows() + 1);
        grids::MakeNewLine(grid, grid.Rows() - 1);
    }
    grid.SetRow(grid.Row() + 1);
    MoveToColumn(grid, QStringLiteral("CLCode"));
}

}  // namespace

void GridKeyEnter(grid::Grid& grid, int mode, const QString& quantityKey)
{
    if (mode == 2) {
        SendKey(grid, Qt::Key_Right);
        return;
    }
    if (mode != 0 && mode != 1)
        return;
    const int current = grid.Col();
    int next = current + 1;
    while (next < grid.Cols() && grid.ColHidden(next))
        ++next;
    // No visible column is left: at column 5 of 8 with 6 and 7 hidden, `next` ends at 8.
    if (next >= grid.Cols()) {
        const bool lastRow = grid.Row() == grid.Rows() - 1;
        SendKey(grid, Qt::Key_Home);
        if (!lastRow)
            SendKey(grid, Qt::Key_Down);
        return;
    }
    const QString key = grid.ColKey(current);
    if (key == QLatin1String("CLCode"))
        MoveToColumn(grid, quantityKey);
    else if (key == quantityKey && mode == 1 && grid.ColIndex(QStringLiteral("CJPrice")) > 0)
        MoveToColumn(grid, QStringLiteral("CJPrice"));
    else if (key == quantityKey || key == QLatin1String("CJPrice"))
        MoveToNextLine(grid);
    else
        SendKey(grid, Qt::Key_Right);
}
