#include "platform/grid/GridRowHeader.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"

#include <QPainter>

namespace grid {

GridRowHeader::GridRowHeader(Grid* grid) : QHeaderView(Qt::Vertical, grid), mGrid(grid) {}

void GridRowHeader::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    // The style leaves the painter clipped to nothing after a section.
    painter->save();
    QHeaderView::paintSection(painter, rect, section);
    painter->restore();
    if (mGrid->IsSelected(mGrid->mModel->DataRow(section))) {
        QColor tint = mGrid->palette().color(QPalette::Highlight);
        tint.setAlpha(60);
        painter->fillRect(rect, tint);
    }
}

}  // namespace grid
