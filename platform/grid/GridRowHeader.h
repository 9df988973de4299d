#pragma once
// The fixed row-number column at a Grid's left: each row's text and picture of
// column 0, tinted where the row is selected.

#include <QHeaderView>
#include <QPainter>

namespace grid {

class Grid;

class GridRowHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit GridRowHeader(Grid* grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;

private:
    Grid* mGrid;
};

}  // namespace grid
