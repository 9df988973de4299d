#include "platform/grid/GridModel.h"

#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QModelIndex>
#include <QVariant>

#include <algorithm>

namespace grid {

namespace {

// The rows read for the view at a time.
constexpr int kFetchRows = 200;
// A slice of the walk over the grid's rows: as many steps of rows as fit in
// its time, one at least and a bounded number at most, so that a long list
// reaches the view in slices however fast the machine.
constexpr int kWalkStepRows = 1000;
constexpr int kWalkSliceSteps = 64;
constexpr qint64 kWalkSliceMs = 10;

}  // namespace

GridModel::GridModel(Grid* grid) : QAbstractTableModel(grid), mGrid(grid) {}

namespace {

// Rows set lower than a pixel (tree placeholders) are not shown.
bool TooLowToSee(const GridRow& row)
{
    return row.height >= 0 && TwipsToPixels(row.height) < 1;
}

}  // namespace

void GridModel::Rebuild(int end, bool appended)
{
    const GridStore& store = mGrid->mStore;
    std::vector<int> shown;
    GridStore::VisibleScan scan;
    walk(shown, scan, end);
    const int columns = qMax(0, store.Cols() - store.FixedCols());
    if (appended && columns == mColumns && shown.size() > mShown.size()
        && std::equal(mShown.begin(), mShown.end(), shown.begin())) {
        beginInsertRows({}, int(mShown.size()), int(shown.size()) - 1);
        mShown = std::move(shown);
        mScan = scan;
        endInsertRows();
        return;
    }
    beginResetModel();
    mShown = std::move(shown);
    mScan = scan;
    mColumns = columns;
    endResetModel();
}

void GridModel::Walk(int end)
{
    std::vector<int> added;
    walk(added, mScan, end);
    if (added.empty())
        return;
    beginInsertRows({}, ShownRows(), ShownRows() + int(added.size()) - 1);
    mShown.insert(mShown.end(), added.begin(), added.end());
    endInsertRows();
}

void GridModel::walk(std::vector<int>& out, GridStore::VisibleScan& scan, int end) const
{
    const GridStore& store = mGrid->mStore;
    QElapsedTimer clock;
    clock.start();
    const int from = scan.next < 0 ? store.FixedRows() : scan.next;
    store.MoreVisibleRows(out, scan, qMax(end, from + kWalkStepRows), TooLowToSee);
    for (int steps = 1; steps < kWalkSliceSteps && scan.next < store.Rows() && !clock.hasExpired(kWalkSliceMs);
         ++steps)
        store.MoreVisibleRows(out, scan, scan.next + kWalkStepRows, TooLowToSee);
}

int GridModel::Walked() const
{
    return mScan.next < 0 ? mGrid->mStore.FixedRows() : mScan.next;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && (Walked() < mGrid->Rows() || mGrid->HasMoreRows());
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // The rows counted and not shown yet come first.
    if (Walked() < mGrid->Rows())
        mGrid->showMoreRows();
    else
        mGrid->FetchMoreRows(kFetchRows);
}

int GridModel::DataRow(int viewRow) const
{
    return viewRow >= 0 && viewRow < ShownRows() ? mShown[size_t(viewRow)] : -1;
}

int GridModel::ViewRow(int dataRow) const
{
    const auto it = std::lower_bound(mShown.begin(), mShown.end(), dataRow);
    return it != mShown.end() && *it == dataRow ? int(it - mShown.begin()) : -1;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ShownRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const int row = DataRow(index.row());
    const int col = mGrid->FixedCols() + index.column();
    switch (role) {
    case Qt::DisplayRole:
        return mGrid->DisplayText(row, col);
    case Qt::EditRole:
        return mGrid->TextMatrix(row, col);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const GridStore& store = mGrid->mStore;
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && store.FixedRows() > 0)
            return store.Text(store.FixedRows() - 1, store.FixedCols() + section);
        return {};
    }
    const int row = DataRow(section);
    if (!store.ValidRow(row) || store.FixedCols() == 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // As stored: the header's size hint asks rows that are not shown.
        return store.Text(row, 0);
    case Qt::DecorationRole: {
        const CellStyle* style = store.Style(row, 0);
        return style && !style->picture.isNull() ? QVariant(style->picture) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        const CellStyle* style = store.Style(row, 0);
        return style && style->backColor.isValid() ? QVariant(QBrush(style->backColor)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const CellStyle* style = store.Style(row, 0);
        return style && style->foreColor.isValid() ? QVariant(QBrush(style->foreColor)) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether an edit may start is the grid's decision (Editable, BeforeEdit).
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace grid
