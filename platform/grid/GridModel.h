#pragma once
// The table model behind a Grid's view: one view row per data row that is
// shown (not hidden, not inside a collapsed node), one view column per column
// right of the fixed column. The header rows and the fixed column are drawn by
// the view's headers.

#include "platform/grid/GridStore.h"

#include <QAbstractTableModel>
#include <QModelIndex>
#include <QVariant>
#include <vector>

namespace grid {

class Grid;

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(Grid* grid);

    // Re-reads which rows are shown, walking the grid's rows a slice: up to
    // row `end` (not included) at least, the rest by Walk; resets the view,
    // or with `appended` (the rows changed only by rows added at the end)
    // tells it of the new rows.
    void Rebuild(int end, bool appended = false);
    // Walks on a slice, up to row `end` (not included) at least, and tells
    // the view of the rows shown among them; the rows walked before must not
    // have changed since.
    void Walk(int end);
    // The grid's rows walked so far; the rows from it on are not in the view yet.
    int Walked() const;
    // The grid row of a view row, -1 when out of range.
    int DataRow(int viewRow) const;
    // The view row of a grid row, -1 when the row is not shown.
    int ViewRow(int dataRow) const;
    int ShownRows() const { return int(mShown.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The grid's feed: the view asks for more rows as it is scrolled to its end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void walk(std::vector<int>& out, GridStore::VisibleScan& scan, int end) const;

    Grid* mGrid;
    std::vector<int> mShown;
    GridStore::VisibleScan mScan;  // where the walk for mShown stopped
    int mColumns = 0;
};

}  // namespace grid
