#pragma once
// The table model behind a Grid's view: one view row per data row that is
// shown (not hidden, not inside a collapsed node), one view column per column
// right of the fixed column. The header rows and the fixed column are drawn by
// the view's headers.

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

    // Re-reads which rows are shown; resets the view, or with `appended` (the
    // rows changed only by rows added at the end) tells it of the new rows.
    void Rebuild(bool appended = false);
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
    Grid* mGrid;
    std::vector<int> mShown;
    int mColumns = 0;
};

}  // namespace grid
