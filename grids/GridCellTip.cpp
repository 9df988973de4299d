#include "grids/GridCellTip.h"

#include "platform/grid/Grid.h"

#include <QLabel>
#include <QRect>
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

void ShowCellTip(QLabel& tip, grid::Grid& grid, int row, int col, const QString& text)
{
    const QRect r = grid.CellRectPixels(row, col);
    if (r.isEmpty())
        return;
    tip.setText(text);
    const QSize need = tip.sizeHint();
    // 100 twips of room under the text.
    tip.resize(std::max(tip.width(), need.width()), std::max(tip.height(), need.height() + 7));
    const int below = r.bottom() + 1;
    const int top = below + tip.height() <= grid.viewport()->height() ? below : below - tip.height();
    tip.move(r.right() + 1, top);
    tip.show();
}

}  // namespace grids
