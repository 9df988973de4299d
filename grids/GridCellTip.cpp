/*
 * Makes a hidden label over a grid and later sizes, places and shows it beside a cell. ShowCellTip
 * leads: it gets the cell's rectangle in the coordinates of the label's parent, fits the label to
 * its text and only then has it placed, because the placement depends on the label's height.
 */
#include "grids/GridCellTip.h"

#include "platform/grid/Grid.h"

#include <QLabel>
#include <QPoint>
#include <QSize>

#include <algorithm>

namespace grids {

QLabel* NewCellTip(grid::Grid& grid)
{
    auto* tip = new QLabel(QStringLiteral("提示"), grid.viewport());
    tip->setObjectName(QStringLiteral("lblTip"));
    tip->setStyleSheet(QStringLiteral("background-color: #FFFF00; border: 1px solid gray;"));
    tip->setWordWrap(true);
    tip->hide();
    return tip;
}

QRect CellRectIn(const QWidget& widget, grid::Grid& grid, int row, int col)
{
    const QRect r = grid.CellRectPixels(row, col);
    // An empty rectangle goes back unmapped, so callers can still test it with isEmpty().
    if (r.isEmpty())
        return r;
    return {widget.mapFromGlobal(grid.mapToGlobal(r.topLeft())), r.size()};
}

void PlaceCellTip(QLabel& tip, const QRect& cell, int left)
{
    // QRect::bottom() is the last pixel inside, hence the 1. A cell with bottom 39 gives 40; a tip
    // 30 high in a parent 60 high would end at 70, so it moves up to top 10.
    const int below = cell.bottom() + 1;
    const int room = tip.parentWidget() ? tip.parentWidget()->height() : below + tip.height();
    tip.move(left, below + tip.height() <= room ? below : below - tip.height());
}

void ShowCellTip(QLabel& tip, grid::Grid& grid, int row, int col, const QString& text)
{
    if (!tip.parentWidget())
        return;
    const QRect r = CellRectIn(*tip.parentWidget(), grid, row, col);
    if (r.isEmpty())
        return;
    tip.setText(text);
    // The label only grows: each side keeps the larger of its present size and what the new text
    // needs.
    const QSize need = tip.sizeHint();
    // 100 twips of room under the text.
    tip.resize(std::max(tip.width(), need.width()), std::max(tip.height(), need.height() + 7));
    PlaceCellTip(tip, r, r.right() + 1);
    tip.show();
}

}  // namespace grids
