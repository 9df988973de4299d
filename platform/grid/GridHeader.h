#pragma once
// The header above a Grid's columns: every fixed row, with equal neighbouring
// captions merged into one cell where the grid merges them.

#include <QHeaderView>
#include <QPaintEvent>

namespace grid {

class Grid;

class GridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit GridHeader(Grid* grid);

    QSize sizeHint() const override;
    // The fixed row at a height within the header, -1 below the last one.
    int FixedRowAt(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Grid* mGrid;
};

}  // namespace grid
