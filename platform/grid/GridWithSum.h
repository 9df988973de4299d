#pragma once
// A grid with its sum strip: the one-row grid under it that shows the totals.
// The strip lays its columns out as the grid's (widths, hidden columns, the
// row-number column), scrolls sideways with it and carries the horizontal
// scroll bar for both, so the totals stay under their columns.

#include <QEvent>
#include <QWidget>

namespace grid {

class Grid;

class GridWithSum : public QWidget {
    Q_OBJECT

public:
    explicit GridWithSum(QWidget* parent = nullptr);

    Grid* Page() const { return mPage; }
    // No header rows, one data row (row 0), not editable.
    Grid* Sum() const { return mSum; }
    void SetSumVisible(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitSum();

    Grid* mPage;
    Grid* mSum;
    QWidget* mCorner;  // keeps the strip clear of the grid's vertical scroll bar
};

}  // namespace grid
