/*
 * Gives the header the grid's height and leaves its painting to the grid, while FixedRowAt turns a
 * y position into a fixed row.
 */
#include "platform/grid/GridHeader.h"

#include "platform/grid/Grid.h"

#include <QPainter>

namespace grid {

GridHeader::GridHeader(Grid* grid) : QHeaderView(Qt::Horizontal, grid), mGrid(grid) {}

QSize GridHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), mGrid->headerPixels()};
}

int GridHeader::FixedRowAt(int y) const
{
    // With rows 20 and 30 pixels high, y 25 is row 1 and y 50 gives -1.
    int top = 0;
    for (int r = 0; r < mGrid->FixedRows(); ++r) {
        top += mGrid->headerRowPixels(r);
        if (y < top)
            return r;
    }
    return -1;
}

void GridHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    mGrid->paintHeader(&painter, this);
}

}  // namespace grid
