/*
 * Joins a cell store, a view model, a delegate and two headers into one table widget. Rows and
 * columns are numbered as in the store, fixed ones first, while the view holds only data cells in
 * rows that are shown, so methods translate between the two. Setters change the store and mark
 * what is dirty; flush, queued or called directly, then brings the view in step, and methods that
 * ask for geometry flush first. Long tables enter the view in slices, by a timer or when a row is
 * needed. Rows may also come late: a feed appends them, and a row source fills those marked unread
 * when their text is asked for.
 */
#include "platform/grid/Grid.h"

#include "platform/grid/CellFormat.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeader.h"
#include "platform/grid/Units.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace grid {

namespace {

// Used for a column whose stored width is below 0, which means that it has none of its own.
constexpr int kDefaultColPixels = 80;
// The rows FetchAll asks the feed for at a time.
constexpr int kFetchAllRows = 5000;
// The rows a row source reads at a time for a cell asked for.
constexpr int kReadRows = 100;

// A row given back to its source: no text, data or styles, read when needed.
void emptyUnread(GridRow& row)
{
    // Swapping with a temporary frees the vector's memory, which clear() would keep. Height, level
    // and the hidden flag stay, so the view keeps its shape.
    std::vector<QString>().swap(row.cells);
    row.data = {};
    row.styles.reset();
    row.unread = true;
}

}  // namespace

Grid::Grid(QWidget* parent) : QTableView(parent)
{
    mModel = new GridModel(this);
    setModel(mModel);
    mDelegate = new GridDelegate(this);
    setItemDelegate(mDelegate);
    mHeader = new GridHeader(this);
    setHorizontalHeader(mHeader);
    setVerticalHeader(new GridRowHeader(this));
    // Selection and the current cell are the grid's own: header presses must
    // not move the view's current index.
    for (QHeaderView* header : {static_cast<QHeaderView*>(mHeader), verticalHeader()}) {
        disconnect(header, &QHeaderView::sectionPressed, nullptr, nullptr);
        disconnect(header, &QHeaderView::sectionEntered, nullptr, nullptr);
        // Lets the grid see the mouse events of both headers before they do.
        header->viewport()->installEventFilter(this);
    }
    mHeader->setSectionResizeMode(QHeaderView::Interactive);
    mHeader->setMinimumSectionSize(4);
    mHeader->setHighlightSections(false);
    mHeader->setSectionsClickable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The store keeps the selected rows, and the grid starts its editors, so the view's own
    // handling of both is switched off.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per item, so that the vertical slider position is a view row, as scrollAction takes it.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    connect(mHeader, &QHeaderView::sectionResized, this, &Grid::onSectionResized);
    connect(mHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        if (mExplorerBar == 0)
            return;
        // The header's sections begin after the fixed columns, so section 0 is column FixedCols().
        const int col = FixedCols() + section;
        // A click on the column already sorted upwards turns it round; any other click sorts
        // upwards.
        const bool ascending = !(mSortCol == col && mSortAscending);
        Sort(col, ascending);
        emit AfterSort(col, ascending ? 1 : 2);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &Grid::onScrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &Grid::onScrolled);
    // A person's scrolling asks first: every slider action, the wheel's included.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int) { scrollAction(bar); });

    mWalkTimer = new QTimer(this);
    mWalkTimer->setSingleShot(true);
    // At 0 ms a slice of rows is walked on each pass of the event loop, so a long table does not
    // hold up input.
    mWalkTimer->setInterval(0);
    connect(mWalkTimer, &QTimer::timeout, this, &Grid::showMoreRows);

    // Lays the grid out at once. The flush that markDirty has queued finds nothing left to do.
    markDirty(DirtyStructure);
    flush();
}

Grid::~Grid() = default;

// --- Keeping the view in step ----------------------------------------------------

void Grid::markDirty(int what)
{
    // Marks add up until the queued flush runs, so a thousand changed cells cost one update. With
    // this grid as its context, the queued call is dropped if the grid is destroyed first.
    mDirty |= what;
    if (mFlushQueued)
        return;
    mFlushQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        mFlushQueued = false;
        flush();
    }, Qt::QueuedConnection);
}

// Does the work for the marks gathered so far. While an editor is open and the structure has
// changed it does nothing at all: the marks stay for a later flush, and the view keeps its old
// rows until then.
void Grid::flush(bool appended)
{
    if (mDirty == 0)
        return;
    // An open editor would be thrown away by a reset: wait until it closes.
    if (mEditor && (mDirty & DirtyStructure))
        return;
    const int dirty = mDirty;
    // Cleared before the work, so that marks set by the steps below or by their signal handlers
    // are kept for the next flush.
    mDirty = 0;
    if (dirty & DirtyStructure) {
        // As far as the view went, and a slice on.
        mModel->Rebuild(qMax(mModel->Walked(), FixedRows()), appended);
        // Looked for afresh, since the change may have taken the last row with children away.
        mHasTree = false;
        findTree(FixedRows(), mModel->Walked());
        verticalHeader()->setDefaultSectionSize(defaultRowPixels());
        applyRowHeights();
        syncViewCurrent();
        if (mModel->Walked() < Rows())
            mWalkTimer->start();
    } else if (dirty & DirtyAppended) {
        // Walked() is the first row not walked yet, so naming it moves the walk on; walkThrough
        // starts the timer again while rows are left.
        walkThrough(mModel->Walked());
    }
    // Added rows count here too, because the row-number column may need room for one more digit.
    if (dirty & (DirtyStructure | DirtyColumns | DirtyAppended))
        applyColumns();
    viewport()->update();
    mHeader->viewport()->update();
    verticalHeader()->viewport()->update();
}

void Grid::Refresh()
{
    markDirty(DirtyStructure);
    flush();
}

void Grid::SetRedraw(bool on)
{
    // Turning it off stops only the painting of the viewport; changes still reach the store and
    // the view, and turning it on shows them all at once.
    mRedraw = on;
    viewport()->setUpdatesEnabled(on);
    if (on) {
        flush();
        viewport()->update();
    }
}

void Grid::applyColumns()
{
    // resizeSection below raises sectionResized; with this flag set, onSectionResized does not
    // take it for a resize by hand.
    QScopedValueRollback applying(mApplyingColumns, true);
    // A follower takes widths and hidden states from its master, and its own settings only for
    // columns the master lacks.
    const Grid* layout = mMaster ? mMaster.data() : this;
    const int first = FixedCols();
    for (int c = first; c < Cols(); ++c) {
        const int section = c - first;
        const bool masterHas = layout->mStore.ValidCol(c);
        const int px = masterHas ? layout->colPixels(c) : colPixels(c);
        // Width 0 hides the column too, as the header would otherwise hold it at its minimum
        // section size.
        const bool hidden = (masterHas ? layout->mStore.Col(c).hidden : mStore.Col(c).hidden) || px < 1;
        setColumnHidden(section, hidden);
        if (!hidden && mHeader->sectionSize(section) != px)
            mHeader->resizeSection(section, px);
    }
    // The row-number column keeps room for the numbers it shows.
    if (first > 0) {
        int width = 0;
        if (mMaster) {
            // The same width as the master's, so that the data columns of both grids start at the
            // same place.
            width = mMaster->verticalHeader()->isHidden() ? 0 : mMaster->verticalHeader()->width();
        } else {
            const QFontMetrics fm(verticalHeader()->font());
            // With 1000 rows the largest number is 999, so the width of "999" is measured, with 12
            // pixels of margin and 18 more once a picture stands in the column.
            const int digits = QString::number(qMax(1, Rows() - 1)).size();
            width = qMax(TwipsToPixels(ColWidth(0)),
                         fm.horizontalAdvance(QString(digits, QLatin1Char('9'))) + 12 + (mFixedColPictures ? 18 : 0));
        }
        verticalHeader()->setFixedWidth(width);
        verticalHeader()->setVisible(width > 0);
    } else {
        verticalHeader()->setVisible(false);
    }
    mHeader->setVisible(FixedRows() > 0);
    mHeader->updateGeometry();
    updateGeometries();
    layFollowersOut();
    emit ColumnsLaidOut();
}

void Grid::layFollowersOut()
{
    for (const QPointer<Grid>& follower : mFollowers)
        if (follower) {
            // Flushed at once and not queued, so that followers move in the same step as their
            // master. Each lays out its own followers in turn, so grids must not follow one
            // another in a ring.
            follower->mDirty |= DirtyColumns;
            follower->flush();
        }
}

void Grid::showMoreRows()
{
    mDirty |= DirtyAppended;
    flush();
}

// Brings the view as far as the given row. Rows enter it in order, so all rows before that one are
// walked as well; a row already walked or past the end changes nothing.
void Grid::walkThrough(int row)
{
    // Rows changed since the view's walk: the next flush walks them anew.
    if (mDirty & DirtyStructure)
        return;
    const int from = mModel->Walked();
    if (from >= Rows() || row < from)
        return;
    // The count before the walk, so that only the rows it adds get their heights set.
    const int shown = mModel->ShownRows();
    mModel->Walk(row + 1);
    // Starts one row back: the last row walked before may have its first child among the new rows.
    findTree(from - 1, mModel->Walked());
    applyRowHeights(shown);
    if (mModel->Walked() < Rows())
        mWalkTimer->start();
}

void Grid::findTree(int from, int to)
{
    // One row with children is enough, so the search stops there. The last row of the table has
    // none after it and is left out.
    for (int r = qMax(from, FixedRows()); r < to && r + 1 < Rows() && !mHasTree; ++r)
        mHasTree = mStore.HasChildren(r);
}

void Grid::applyRowHeights(int from)
{
    QHeaderView* rows = verticalHeader();
    for (int v = from; v < mModel->ShownRows(); ++v) {
        // A height below 0 means the default section size, which flush has set; 0 is a height of
        // its own.
        const int height = mStore.Row(mModel->DataRow(v)).height;
        if (height >= 0)
            rows->resizeSection(v, TwipsToPixels(height));
    }
}

void Grid::syncViewCurrent()
{
    // While this is set, moveCurrent does not call back here for a change that the view reports.
    QScopedValueRollback syncing(mSyncing, true);
    // viewIndex finds only rows in the view, so the walk comes first. Without a current row the
    // index is invalid, and the view has none either.
    walkThrough(mRow);
    selectionModel()->setCurrentIndex(viewIndex(mRow, mCol), QItemSelectionModel::NoUpdate);
}

int Grid::defaultRowPixels() const
{
    return qMax(fontMetrics().height() + 8, TwipsToPixels(mRowHeightMin));
}

int Grid::colPixels(int col) const
{
    const int width = mStore.Col(col).width;
    return width < 0 ? kDefaultColPixels : TwipsToPixels(width);
}

int Grid::headerRowPixels(int row) const
{
    const int height = mStore.Row(row).height;
    return height < 0 ? defaultRowPixels() : TwipsToPixels(height);
}

int Grid::headerPixels() const
{
    int height = 0;
    for (int r = 0; r < FixedRows(); ++r)
        height += headerRowPixels(r);
    return height;
}

// Gives an invalid index for fixed cells and for rows the view does not hold, so callers test it
// or pass it on as "none".
QModelIndex Grid::viewIndex(int row, int col) const
{
    if (!mStore.ValidRow(row) || col < FixedCols() || col >= Cols())
        return {};
    const int viewRow = mModel->ViewRow(row);
    return viewRow < 0 ? QModelIndex() : mModel->index(viewRow, col - FixedCols());
}

bool Grid::isDataCell(int row, int col) const
{
    return row >= FixedRows() && row < Rows() && col >= FixedCols() && col < Cols();
}

void Grid::FollowColumnsOf(Grid* master)
{
    // Leaves the old master first, so that a grid stands in one list of followers at most. A null
    // master ends the following.
    if (mMaster)
        mMaster->mFollowers.removeAll(this);
    mMaster = master;
    if (master)
        master->mFollowers.append(this);
    markDirty(DirtyColumns);
}

// --- Shape ------------------------------------------------------------------------

void Grid::SetRows(int count)
{
    const int before = Rows();
    if (qMax(0, count) < before) {
        // Going from 10 rows to 7 calls editRowsShift(7, -3). This must come before the store is
        // cut, while the edited row still exists.
        editRowsShift(qMax(0, count), qMax(0, count) - before);
        // The feed and the source go as well, since their places in the list no longer match the
        // rows left. A table that only grows keeps them.
        mFeed = {};
        mSource = {};
    }
    mStore.SetRows(count);
    if (Rows() == before)
        return;
    ++mRowsVersion;
    // The current row moves up to the last row, or to -1 when only fixed rows are left.
    if (mRow >= Rows())
        mRow = Rows() > FixedRows() ? Rows() - 1 : -1;
    if (mRowSel >= Rows())
        mRowSel = mRow;
    markDirty(DirtyStructure);
}

void Grid::SetCols(int count)
{
    mStore.SetCols(count);
    if (mCol >= Cols())
        mCol = Cols() > FixedCols() ? Cols() - 1 : -1;
    markDirty(DirtyStructure);
}

void Grid::SetFixedRows(int count)
{
    mStore.SetFixedRows(count);
    mHeader->updateGeometry();
    markDirty(DirtyStructure);
}

void Grid::SetFixedCols(int count)
{
    // One fixed column at most, as the vertical header stands for it.
    mStore.SetFixedCols(qBound(0, count, 1));
    markDirty(DirtyStructure);
}

// --- Cells ------------------------------------------------------------------------

QString Grid::TextMatrix(int row, int col) const
{
    // One unread row brings in its whole page, so going through the rows in order asks the source
    // once per page and not for each row.
    if (mSource.read && mStore.ValidRow(row) && mStore.Row(row).unread)
        readPageOf(row);
    return mStore.Text(row, col);
}

void Grid::SetTextMatrix(int row, int col, const QString& text)
{
    mStore.SetText(row, col, text);
    markDirty(DirtyPaint);
}

QString Grid::DisplayText(int row, int col) const
{
    if (!mStore.ValidCell(row, col))
        return {};
    if (mSource.read && mStore.Row(row).unread)
        readPageOf(row);
    // Taken only after the read above, which fills the row's cells.
    const QString& text = mStore.Text(row, col);
    if (row < FixedRows())
        return text;
    return DisplayTextOf(col, text);
}

QString Grid::DisplayTextOf(int col, const QString& text) const
{
    if (!mStore.ValidCol(col))
        return {};
    const GridColumn& column = mStore.Col(col);
    // A list comes before the format: a column with one does not use its format.
    if (!column.combo.IsEmpty())
        return column.combo.DisplayText(text);
    return FormatCellText(text, column.dataType, column.format);
}

QColor Grid::CellBackColor(int row, int col) const
{
    const CellStyle* style = mStore.Style(row, col);
    return style ? style->backColor : QColor();
}

void Grid::SetCellBackColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    styleCells(row1, col1, row2, col2, [&](CellStyle& style) { style.backColor = color; });
}

void Grid::styleCells(int row1, int col1, int row2, int col2, const std::function<void(CellStyle&)>& change)
{
    // The corners may come in any order and are cut to the table; a range wholly outside changes
    // nothing.
    for (int r = qMax(0, qMin(row1, row2)); r <= qMin(Rows() - 1, qMax(row1, row2)); ++r)
        for (int c = qMax(0, qMin(col1, col2)); c <= qMin(Cols() - 1, qMax(col1, col2)); ++c) {
            change(mStore.EditStyle(r, c));
            // EditStyle makes a style where there was none. If the change leaves it empty it goes
            // again, and the getters then return their defaults.
            mStore.DropEmptyStyle(r, c);
        }
    markDirty(DirtyPaint);
}

QColor Grid::CellForeColor(int row, int col) const
{
    const CellStyle* style = mStore.Style(row, col);
    return style ? style->foreColor : QColor();
}

void Grid::SetCellForeColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    styleCells(row1, col1, row2, col2, [&](CellStyle& style) { style.foreColor = color; });
}

QPixmap Grid::CellPicture(int row, int col) const
{
    const CellStyle* style = mStore.Style(row, col);
    return style ? style->picture : QPixmap();
}

void Grid::SetCellPicture(int row, int col, const QPixmap& picture, int alignment)
{
    if (!mStore.ValidCell(row, col))
        return;
    if (!picture.isNull())
        mStore.NotePicture();
    styleCells(row, col, row, col, [&](CellStyle& style) {
        style.picture = picture;
        style.pictureAlignment = alignment;
    });
    // The first picture in the fixed column makes applyColumns add its 18 pixels; later ones need
    // no new layout.
    if (col < FixedCols() && !picture.isNull() && !mFixedColPictures) {
        mFixedColPictures = true;
        markDirty(DirtyColumns);
    }
}

QVariant Grid::CellData(int row, int col) const
{
    const CellStyle* style = mStore.Style(row, col);
    return style ? style->data : QVariant();
}

void Grid::SetCellData(int row, int col, const QVariant& data)
{
    if (mStore.ValidCell(row, col))
        styleCells(row, col, row, col, [&](CellStyle& style) { style.data = data; });
}

// --- Rows -------------------------------------------------------------------------

QVariant Grid::RowData(int row) const
{
    return mStore.ValidRow(row) ? mStore.Row(row).data : QVariant();
}

void Grid::SetRowData(int row, const QVariant& data)
{
    if (mStore.ValidRow(row))
        mStore.Row(row).data = data;
}

bool Grid::RowDataIsObject(int row) const
{
    const QVariant data = RowData(row);
    if (!data.isValid())
        return false;
    // Decides by exclusion: the plain types listed are values, and anything else, such as a
    // pointer, counts as an object.
    switch (data.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return false;
    default:
        return true;
    }
}

bool Grid::RowHidden(int row) const
{
    return mStore.ValidRow(row) && mStore.Row(row).hidden;
}

void Grid::SetRowHidden(int row, bool hidden)
{
    // Without a real change there is no mark, which saves a rebuild when code sets the same state
    // on many rows.
    if (!mStore.ValidRow(row) || mStore.Row(row).hidden == hidden)
        return;
    mStore.Row(row).hidden = hidden;
    markDirty(DirtyStructure);
}

int Grid::RowHeight(int row) const
{
    if (!mStore.ValidRow(row))
        return 0;
    const int height = mStore.Row(row).height;
    return height >= 0 ? height : PixelsToTwips(defaultRowPixels());
}

void Grid::SetRowHeight(int row, int twips)
{
    if (!mStore.ValidRow(row))
        return;
    // A negative height would mean "default" in the store, so it becomes 0 here.
    mStore.Row(row).height = qMax(0, twips);
    // Fixed rows lie in the column header, which has to ask for its new size.
    if (row < FixedRows())
        mHeader->updateGeometry();
    markDirty(DirtyStructure);
}

void Grid::SetRowHeightMin(int twips)
{
    mRowHeightMin = qMax(0, twips);
    markDirty(DirtyStructure);
}

void Grid::SetWordWrap(bool wrap)
{
    mWordWrap = wrap;
    markDirty(DirtyPaint);
}

void Grid::AddItem(const QString& text, int index)
{
    // An index below 0 or past the end appends the row.
    const int row = index < 0 || index > Rows() ? Rows() : index;
    // Before the row goes in, so that an editor at or below it moves down with its own row.
    editRowsShift(row, 1);
    mStore.InsertRow(row);
    // Lets the source move its own row numbers along; otherwise later reads would fill the wrong
    // rows.
    if (mSource.moved)
        mSource.moved(row, 1);
    ++mRowsVersion;
    if (!text.isEmpty()) {
        const QStringList parts = text.split(QLatin1Char('\t'));
        // Tabs separate the cells: "a", a tab and "b" fill columns 0 and 1. Parts beyond the last
        // column are dropped.
        for (int c = 0; c < parts.size() && c < Cols(); ++c)
            mStore.SetText(row, c, parts.at(c));
    }
    markDirty(DirtyStructure);
}

void Grid::RemoveItem(int row)
{
    if (!mStore.ValidRow(row))
        return;
    // While the row is still there, so that an editor open in it can close before its cells are
    // gone.
    editRowsShift(row, -1);
    mStore.RemoveRow(row);
    if (mSource.moved)
        mSource.moved(row, -1);
    ++mRowsVersion;
    // The current row keeps its number and is only pulled back when it would lie past the end.
    if (mRow >= Rows())
        mRow = Rows() > FixedRows() ? Rows() - 1 : -1;
    if (mRowSel >= Rows())
        mRowSel = mRow;
    markDirty(DirtyStructure);
}

void Grid::SetRowPosition(int row, int position)
{
    // An open edit belongs to the row as it is now: store it before rows move.
    FinishEditing(false);
    // Rows still to be read are read where they are.
    FetchAll();
    mStore.MoveRow(row, position);
    ++mRowsVersion;
    markDirty(DirtyStructure);
}

bool Grid::MergeRow(int row) const
{
    return mStore.ValidRow(row) && mStore.Row(row).merge;
}

void Grid::SetMergeRow(int row, bool merge)
{
    if (mStore.ValidRow(row))
        mStore.Row(row).merge = merge;
    markDirty(DirtyPaint);
}

// --- Columns ------------------------------------------------------------------------

QString Grid::ColKey(int col) const
{
    return mStore.ValidCol(col) ? mStore.Col(col).key : QString();
}

void Grid::SetColKey(int col, const QString& key)
{
    mStore.SetColKey(col, key);
}

int Grid::ColWidth(int col) const
{
    if (!mStore.ValidCol(col))
        return 0;
    const int width = mStore.Col(col).width;
    return width >= 0 ? width : PixelsToTwips(kDefaultColPixels);
}

void Grid::SetColWidth(int col, int twips)
{
    if (!mStore.ValidCol(col))
        return;
    mStore.Col(col).width = qMax(0, twips);
    markDirty(DirtyColumns);
}

void Grid::WidenColFor(int col, const QString& text, const QFont* font)
{
    if (!mStore.ValidCol(col) || text.isEmpty())
        return;
    // Elision compares the exact advance: a rounded one may be a fraction short.
    const int needed = int(std::ceil(QFontMetricsF(font ? *font : this->font()).horizontalAdvance(text))) + kCellMarginLeft
                     + kCellMarginRight;
    // Only ever widens, so calling it for each text of a column leaves room for the longest.
    if (needed <= colPixels(col))
        return;
    int twips = PixelsToTwips(needed);
    // The change of units rounds, so the width goes up until it covers the needed pixels when
    // turned back.
    while (TwipsToPixels(twips) < needed)
        ++twips;
    SetColWidth(col, twips);
}

bool Grid::ColHidden(int col) const
{
    return mStore.ValidCol(col) && mStore.Col(col).hidden;
}

void Grid::SetColHidden(int col, bool hidden)
{
    if (!mStore.ValidCol(col))
        return;
    mStore.Col(col).hidden = hidden;
    markDirty(DirtyColumns);
}

int Grid::ColAlignment(int col) const
{
    return mStore.ValidCol(col) ? mStore.Col(col).alignment : Align::General;
}

void Grid::SetColAlignment(int col, int alignment)
{
    if (mStore.ValidCol(col))
        mStore.Col(col).alignment = alignment;
    markDirty(DirtyPaint);
}

int Grid::FixedAlignment(int col) const
{
    return mStore.ValidCol(col) ? mStore.Col(col).fixedAlignment : Align::CenterCenter;
}

void Grid::SetFixedAlignment(int col, int alignment)
{
    if (mStore.ValidCol(col))
        mStore.Col(col).fixedAlignment = alignment;
    markDirty(DirtyPaint);
}

int Grid::ColDataType(int col) const
{
    return mStore.ValidCol(col) ? mStore.Col(col).dataType : DataType::Auto;
}

void Grid::SetColDataType(int col, int dataType)
{
    if (mStore.ValidCol(col))
        mStore.Col(col).dataType = dataType;
    markDirty(DirtyPaint);
}

QString Grid::ColFormat(int col) const
{
    return mStore.ValidCol(col) ? mStore.Col(col).format : QString();
}

void Grid::SetColFormat(int col, const QString& format)
{
    if (mStore.ValidCol(col))
        mStore.Col(col).format = format;
    markDirty(DirtyPaint);
}

QString Grid::ColComboList(int col) const
{
    return mStore.ValidCol(col) ? mStore.Col(col).combo.Source() : QString();
}

void Grid::SetColComboList(int col, const QString& list)
{
    if (mStore.ValidCol(col))
        mStore.Col(col).combo = ComboList(list);
    markDirty(DirtyPaint);
}

bool Grid::MergeCol(int col) const
{
    return mStore.ValidCol(col) && mStore.Col(col).merge;
}

void Grid::SetMergeCol(int col, bool merge)
{
    if (mStore.ValidCol(col))
        mStore.Col(col).merge = merge;
    markDirty(DirtyPaint);
}

void Grid::SetColPosition(int col, int position)
{
    if (!mStore.ValidCol(col) || !mStore.ValidCol(position))
        return;
    mStore.MoveCol(col, position);
    markDirty(DirtyStructure);
}

void Grid::SetMergeCells(int mode)
{
    mMergeCells = mode;
    markDirty(DirtyPaint);
}

// --- Outline ------------------------------------------------------------------------

bool Grid::IsSubtotal(int row) const
{
    return mStore.ValidRow(row) && mStore.Row(row).node;
}

void Grid::SetIsSubtotal(int row, bool node)
{
    if (!mStore.ValidRow(row) || mStore.Row(row).node == node)
        return;
    mStore.Row(row).node = node;
    markDirty(DirtyStructure);
}

int Grid::RowOutlineLevel(int row) const
{
    return mStore.ValidRow(row) ? mStore.Row(row).level : 0;
}

void Grid::SetRowOutlineLevel(int row, int level)
{
    if (!mStore.ValidRow(row))
        return;
    // The store keeps the level in 16 bits, so it is held within 0 to 32767 and cannot wrap round
    // to a negative one.
    mStore.Row(row).level = qint16(qBound(0, level, 0x7FFF));
    markDirty(DirtyStructure);
}

int Grid::IsCollapsed(int row) const
{
    return mStore.ValidRow(row) && mStore.Row(row).collapsed ? Collapsed : Expanded;
}

void Grid::SetIsCollapsed(int row, int state)
{
    if (!mStore.ValidRow(row))
        return;
    // Any state other than Collapsed opens the row.
    const bool collapsed = state == Collapsed;
    if (mStore.Row(row).collapsed == collapsed)
        return;
    mStore.Row(row).collapsed = collapsed;
    markDirty(DirtyStructure);
}

void Grid::SetOutlineCol(int col)
{
    mOutlineCol = col;
    markDirty(DirtyPaint);
}

void Grid::SetOutlineBar(int style)
{
    mOutlineBar = style;
    markDirty(DirtyPaint);
}

GridNode Grid::GetNode(int row)
{
    // A negative row stands for the current one. A fixed row or one past the end gives an empty
    // node.
    if (row < 0)
        row = mRow;
    if (row < FixedRows() || row >= Rows())
        return {};
    return GridNode(this, row);
}

// --- Current cell and selection --------------------------------------------------------

void Grid::SetRow(int row)
{
    // -1 means no current row. The selection is replaced by the new row, unlike in SetCol, which
    // leaves it alone.
    moveCurrent(qBound(-1, row, Rows() - 1), mCol, SelectHow::Replace);
}

void Grid::SetCol(int col)
{
    moveCurrent(mRow, qBound(-1, col, Cols() - 1), SelectHow::Keep);
}

void Grid::SetRowSel(int row)
{
    const int oldRowSel = mRowSel;
    const int oldColSel = mColSel;
    const quint64 oldVersion = mStore.SelectionVersion();
    row = qBound(-1, row, Rows() - 1);
    // Selects from the current row to the given one and drops all other rows; the current row and
    // the anchor stay.
    selectRows(mRow, row, true);
    mRowSel = row;
    emitSelChange(oldRowSel, oldColSel, oldVersion);
}

void Grid::SetColSel(int col)
{
    const int oldColSel = mColSel;
    mColSel = qBound(-1, col, Cols() - 1);
    emitSelChange(mRowSel, oldColSel, mStore.SelectionVersion());
}

void Grid::Select(int row1, int col1, int row2, int col2)
{
    moveCurrent(qBound(-1, row1, Rows() - 1), qBound(-1, col1, Cols() - 1), SelectHow::Keep);
    // Read after the move, which reports its own changes, so that the signal below covers only the
    // new selection.
    const int oldRowSel = mRowSel;
    const int oldColSel = mColSel;
    const quint64 oldVersion = mStore.SelectionVersion();
    // A negative end means the current row or column, so Select with two negative ends selects one
    // cell. mRow is used and not row1, as it has been brought into range.
    const int last = row2 < 0 ? mRow : qBound(-1, row2, Rows() - 1);
    selectRows(mRow, last, true);
    mRowSel = last;
    mColSel = col2 < 0 ? mCol : qBound(-1, col2, Cols() - 1);
    // A later Extend starts from the first corner given here.
    mAnchorRow = mRow;
    emitSelChange(oldRowSel, oldColSel, oldVersion);
}

int Grid::SelectedRow(int index) const
{
    const std::vector<int>& rows = mStore.SelectedRows();
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : -1;
}

bool Grid::IsSelected(int row) const
{
    return mStore.ValidRow(row) && mStore.Row(row).selected;
}

void Grid::SetIsSelected(int row, bool selected)
{
    if (row < FixedRows())
        return;
    const quint64 oldVersion = mStore.SelectionVersion();
    // mRowSel and mColSel do not change here, so only the selection version tells emitSelChange
    // that something did.
    mStore.SetSelected(row, selected);
    markDirty(DirtyPaint);
    emitSelChange(mRowSel, mColSel, oldVersion);
}

// Moves the current cell and changes the selection as asked. All members are set before the first
// signal goes out, so that a handler sees the new state; the old values are saved at the top for
// the signals.
void Grid::moveCurrent(int row, int col, SelectHow how)
{
    const int oldRow = mRow;
    const int oldCol = mCol;
    const int oldRowSel = mRowSel;
    const int oldColSel = mColSel;
    const quint64 oldVersion = mStore.SelectionVersion();
    mRow = row;
    mCol = col;
    switch (how) {
    case SelectHow::Replace:
        selectRows(row, row, true);
        mAnchorRow = row;
        mRowSel = row;
        break;
    case SelectHow::Toggle:
        // Flips this row and leaves the other selected ones. A fixed row or -1 is never selected.
        if (row >= FixedRows())
            mStore.SetSelected(row, !mStore.Row(row).selected);
        mAnchorRow = row;
        mRowSel = row;
        break;
    case SelectHow::Extend:
        // The anchor stays where it is: with anchor 5, extending to 8 selects 5 to 8, and
        // extending to 3 after that selects 3 to 5. Without a data row as anchor, the row itself
        // is the start.
        selectRows(mAnchorRow >= FixedRows() ? mAnchorRow : row, row, true);
        mRowSel = row;
        break;
    case SelectHow::Keep:
        break;
    }
    if (how != SelectHow::Keep)
        mColSel = col;
    // During a sync the view's own index is already being set, so doing it again would only nest.
    if (!mSyncing)
        syncViewCurrent();
    markDirty(DirtyPaint);
    if (oldRow != mRow || oldCol != mCol)
        emit AfterRowColChange(oldRow, oldCol, mRow, mCol);
    emitSelChange(oldRowSel, oldColSel, oldVersion);
}

// Keeps an open editor on its row when rows come or go at `row`; a negative count removes them.
// Call it before the store changes, as an editor may have to close on a row that is about to go.
void Grid::editRowsShift(int row, int count)
{
    if (!mEditor || mEditRow < row)
        return;
    // With row 7 and count -3 the rows 7 to 9 go: an edit in row 8 ends, and one in row 12 moves
    // to row 9.
    if (count < 0 && mEditRow < row - count) {
        FinishEditing(true);
        return;
    }
    mEditRow += count;
}

void Grid::selectRows(int from, int to, bool replace)
{
    if (replace)
        mStore.ClearSelection();
    // Both ends above the data, or -1, leave nothing selected. With only one end there, the span
    // starts at the first data row.
    if (from < FixedRows() && to < FixedRows())
        return;
    const int first = qMax(FixedRows(), qMin(from, to));
    const int last = qMin(Rows() - 1, qMax(from, to));
    for (int r = first; r <= last; ++r)
        mStore.SetSelected(r, true);
    markDirty(DirtyPaint);
}

void Grid::emitSelChange(int oldRowSel, int oldColSel, quint64 oldVersion)
{
    // The version catches a change of the selected rows while the two end positions stay the same,
    // as after Toggle on the current cell.
    if (oldRowSel != mRowSel || oldColSel != mColSel || oldVersion != mStore.SelectionVersion())
        emit AfterSelChange(oldRowSel, oldColSel, mRowSel, mColSel);
}

// --- Scrolling and geometry -------------------------------------------------------------

int Grid::TopRow()
{
    flush();
    // rowAt gives -1 when no row is shown; the first data row's number is returned then, even if
    // there is none.
    const int viewRow = rowAt(0);
    return viewRow < 0 ? FixedRows() : mModel->DataRow(viewRow);
}

void Grid::SetTopRow(int row)
{
    flush();
    // A row far down may not be in the view yet, so it is walked to before its view row is asked
    // for. A hidden row has none, and nothing scrolls.
    walkThrough(row);
    const int viewRow = mModel->ViewRow(row);
    if (viewRow >= 0)
        scrollTo(mModel->index(viewRow, 0), QAbstractItemView::PositionAtTop);
}

int Grid::BottomRow()
{
    flush();
    int viewRow = rowAt(viewport()->height() - 1);
    // The rows may end above the lower edge; the last one shown is the bottom row then.
    if (viewRow < 0)
        viewRow = mModel->ShownRows() - 1;
    return viewRow < 0 ? FixedRows() : mModel->DataRow(viewRow);
}

int Grid::LeftCol()
{
    flush();
    const int section = columnAt(0);
    return section < 0 ? FixedCols() : FixedCols() + section;
}

void Grid::SetLeftCol(int col)
{
    flush();
    const int section = col - FixedCols();
    // The horizontal bar counts pixels, so a section's position is also the scroll value that puts
    // it at the left edge.
    if (section >= 0 && section < mModel->columnCount())
        horizontalScrollBar()->setValue(mHeader->sectionPosition(section));
}

void Grid::ShowCell(int row, int col)
{
    flush();
    walkThrough(row);
    // For a fixed column the first data column is used, as fixed cells have no index to scroll to.
    const QModelIndex index = viewIndex(row, qMax(col, FixedCols()));
    if (index.isValid())
        scrollTo(index);
}

// Works out the place of a cell in the grid's own coordinates. Columns and rows are handled apart:
// fixed ones come from the headers, data ones from the viewport. A hidden or invalid cell gives an
// empty rectangle, and so CellLeft and its fellows return 0.
QRect Grid::CellRectPixels(int row, int col)
{
    flush();
    walkThrough(row);
    if (!mStore.ValidCell(row, col))
        return {};
    int x = 0;
    int width = 0;
    if (col < FixedCols()) {
        width = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
        x = verticalHeader()->geometry().left();
    } else {
        const int section = col - FixedCols();
        if (isColumnHidden(section))
            return {};
        // columnViewportPosition counts from the viewport, so the viewport's own offset in the
        // grid is added.
        x = viewport()->geometry().left() + columnViewportPosition(section);
        width = columnWidth(section);
    }
    int y = 0;
    int height = 0;
    if (row < FixedRows()) {
        y = mHeader->geometry().top();
        for (int r = 0; r < row; ++r)
            y += headerRowPixels(r);
        height = headerRowPixels(row);
    } else {
        const int viewRow = mModel->ViewRow(row);
        if (viewRow < 0)
            return {};
        y = viewport()->geometry().top() + rowViewportPosition(viewRow);
        height = rowHeight(viewRow);
    }
    return {x, y, width, height};
}

int Grid::CellLeft()
{
    return PixelsToTwips(CellRectPixels(mRow, mCol).left());
}

int Grid::CellTop()
{
    return PixelsToTwips(CellRectPixels(mRow, mCol).top());
}

int Grid::CellWidth()
{
    return PixelsToTwips(CellRectPixels(mRow, mCol).width());
}

int Grid::CellHeight()
{
    return PixelsToTwips(CellRectPixels(mRow, mCol).height());
}

int Grid::FindRow(const QString& text, int startRow, int col, bool caseSensitive, bool fullMatch) const
{
    // Rows a source has not read yet are looked at too.
    ReadRows(startRow < 0 ? FixedRows() : startRow, Rows() - 1);
    return mStore.FindRow(text, startRow, col, caseSensitive, fullMatch);
}

void Grid::SetRowFeed(RowFeed more)
{
    mFeed = std::move(more);
}

bool Grid::FetchMoreRows(int wanted)
{
    if (!mFeed)
        return false;
    // The view in step first, so that what follows is rows added at the end.
    flush();
    // Runs a copy, because the feed may change mFeed while it runs: taking rows away through
    // SetRows clears it.
    const RowFeed feed = mFeed;
    const bool more = feed(wanted);
    if (!more)
        mFeed = {};
    // Tells the model that rows were only added at the end since the flush above.
    flush(true);
    return more;
}

void Grid::FetchAll()
{
    // The feed comes first, so that Rows() below also counts the rows it adds, some of which may
    // be unread.
    fetchFeed();
    ReadRows(FixedRows(), Rows() - 1);
}

void Grid::fetchFeed()
{
    // A feed that gave no rows but has more keeps its place for later (its
    // database waits): asked again now, it would give none again.
    for (int rows = Rows(); FetchMoreRows(kFetchAllRows) && Rows() != rows; rows = Rows()) {
    }
}

void Grid::SetRowSource(RowSource source)
{
    mSource = std::move(source);
}

void Grid::AppendUnreadRows(int count, int level, bool node, const QVariant& data)
{
    if (count <= 0)
        return;
    mStore.AppendUnreadRows(count, qint16(level), node, data);
    ++mRowsVersion;
    // Marked as added and not as a new structure, so the rows already walked stay and the walk
    // simply goes on.
    markDirty(DirtyAppended);
}

bool Grid::IsRowRead(int row) const
{
    // A row that does not exist counts as read, so that no caller waits for it.
    return !mStore.ValidRow(row) || !mStore.Row(row).unread;
}

void Grid::ReadRows(int first, int last) const
{
    // While the source reads it may ask for texts itself, which must not start a second read.
    // After PauseReads, reads rest as well.
    if (!mSource.read || mReading || mReadResting)
        return;
    first = qMax(first, FixedRows());
    last = qMin(last, Rows() - 1);
    // Cuts the rows already read off both ends: with only 10 to 20 unread, a call for 1 to 100
    // asks for 10 to 20. Read rows between unread ones are asked for again.
    while (first <= last && !mStore.Row(first).unread)
        ++first;
    while (last >= first && !mStore.Row(last).unread)
        --last;
    if (first > last)
        return;
    // Reading fills cells of rows already counted: the grid's text, not its shape.
    auto* self = const_cast<Grid*>(this);
    QScopedValueRollback reading(self->mReading, true);
    // Cleared before the read, so that the source can mark rows it could not fill with LeaveUnread
    // and the mark lasts.
    for (int r = first; r <= last; ++r)
        self->mStore.Row(r).unread = false;
    // A copy, since the source may be replaced while it reads.
    const auto read = mSource.read;
    read(first, last);
}

void Grid::ForgetRows(int first, int last)
{
    // Without a source the cells could not come back, so they are kept.
    if (!mSource.read)
        return;
    first = qMax(first, FixedRows());
    last = qMin(last, Rows() - 1);
    for (int r = first; r <= last; ++r) {
        GridRow& row = mStore.Row(r);
        // The current row and the row being edited stay in memory, as their texts are in use.
        if (!row.unread && r != mRow && !(mEditor && r == mEditRow))
            emptyUnread(row);
    }
}

// For a source that could not fill rows it was asked for. Unlike ForgetRows, it empties the
// current row too.
void Grid::LeaveUnread(int first, int last)
{
    first = qMax(first, FixedRows());
    last = qMin(last, Rows() - 1);
    for (int r = first; r <= last; ++r)
        emptyUnread(mStore.Row(r));
}

void Grid::PauseReads()
{
    // However often it is called, one timer runs, and reads start again on the next pass of the
    // event loop.
    if (!std::exchange(mReadResting, true))
        QTimer::singleShot(0, this, [this] { mReadResting = false; });
}

// Runs `use` with the given rows in memory and then gives back those that were read just for it,
// which keeps long runs small. False means that a row could not be read or that `use` itself said
// so. The rows are kept by number, so `use` must not move them.
bool Grid::WithRowsRead(int first, int last, const std::function<bool()>& use)
{
    std::vector<int> unread;
    for (int r = qMax(first, FixedRows()); r <= last && r < Rows(); ++r)
        if (mStore.Row(r).unread)
            unread.push_back(r);
    ReadRows(first, last);
    // A row the source left unread has its mark again; `use` is not called then, as it would see
    // empty cells.
    const bool read = std::none_of(unread.begin(), unread.end(), [this](int r) { return mStore.Row(r).unread; });
    const bool used = read && use();
    for (int r : unread)
        ForgetRows(r, r);
    return used;
}

bool Grid::ForSelectedPages(const std::function<bool(const std::vector<int>& rows)>& take)
{
    // A copy: the work may change the selection.
    const std::vector<int> selected = mStore.SelectedRows();
    std::vector<int> page;
    for (auto it = std::lower_bound(selected.begin(), selected.end(), FixedRows()); it != selected.end();) {
        // The rows of one page's span, so that a sparse selection reads no more.
        const int end = *it + kReadRows;
        // With rows 5, 60 and 300 selected, end is 105: the first page is 5 and 60, the second 300
        // alone. The search needs the selected rows in ascending order.
        page.clear();
        for (; it != selected.end() && *it < end; ++it)
            page.push_back(*it);
        // Stops at the first page that fails; the work done on earlier pages stays.
        if (!WithRowsRead(page.front(), page.back(), [&] { return take(page); }))
            return false;
    }
    return true;
}

void Grid::readPageOf(int row) const
{
    // Pages count from the first data row: with one fixed row, row 250 lies 49 rows into its page,
    // so 201 to 300 are read.
    const int first = row - (row - FixedRows()) % kReadRows;
    ReadRows(first, first + kReadRows - 1);
}

void Grid::readShownRows()
{
    if (!mSource.read || mModel->ShownRows() == 0)
        return;
    const int top = rowAt(0);
    if (top < 0)
        return;
    const int bottom = rowAt(viewport()->height() - 1);
    // Whole pages, so that scrolling a row on reads a page now and then.
    const int first = mModel->DataRow(top);
    const int last = mModel->DataRow(bottom < 0 ? mModel->ShownRows() - 1 : bottom);
    // Widens both ends to page borders: with one fixed row and rows 95 to 130 shown, 1 to 200 are
    // asked for.
    ReadRows(first - (first - FixedRows()) % kReadRows, last - (last - FixedRows()) % kReadRows + kReadRows - 1);
}

void Grid::Sort(int col, bool ascending)
{
    if (!mStore.ValidCol(col))
        return;
    if (mSource.sort) {
        // The source orders the whole list anew (and is replaced meanwhile).
        FinishEditing(false);
        const auto sort = mSource.sort;
        // A source that returns false leaves the order to the grid, which then reads all rows and
        // sorts them below.
        if (sort(col, ascending)) {
            mSortCol = col;
            mSortAscending = ascending;
            return;
        }
    }
    // The store compares texts, and an unread row has none, so all rows must be in memory first.
    FetchAll();
    FinishEditing(false);
    mStore.Sort(col, ascending);
    ++mRowsVersion;
    mSortCol = col;
    mSortAscending = ascending;
    markDirty(DirtyStructure);
}

void Grid::onSectionResized(int section, int, int newSize)
{
    // Widths set by applyColumns are already in the store; only a person's drag goes on from here.
    if (mApplyingColumns)
        return;
    const int col = FixedCols() + section;
    if (!mStore.ValidCol(col))
        return;
    mStore.Col(col).width = PixelsToTwips(newSize);
    layFollowersOut();
    emit ColumnsLaidOut();
    // Row -1 says that a column was resized.
    emit AfterUserResize(-1, col);
}

void Grid::scrollAction(QScrollBar* bar)
{
    int top = mLastTopRow;
    int left = mLastLeftCol;
    if (bar == verticalScrollBar()) {
        // When an action is triggered, the slider position is already the target while value() is
        // still the old place, so the view has not moved yet.
        const int viewRow = bar->sliderPosition();
        if (viewRow >= 0 && viewRow < mModel->rowCount())
            top = mModel->DataRow(viewRow);
    } else {
        // columnAt counts from the viewport's left edge. From value 100 to slider position 180,
        // the column now 80 pixels in will be the left one.
        const int viewCol = columnAt(bar->sliderPosition() - bar->value());
        if (viewCol >= 0)
            left = FixedCols() + viewCol;
    }
    bool cancel = false;
    emit BeforeScroll(mLastTopRow, mLastLeftCol, top, left, cancel);
    // Putting the slider back to the current value makes the action end where it began.
    if (cancel)
        bar->setSliderPosition(bar->value());
}

void Grid::onScrolled()
{
    const int top = rowAt(0) < 0 ? FixedRows() : mModel->DataRow(rowAt(0));
    const int left = columnAt(0) < 0 ? FixedCols() : FixedCols() + columnAt(0);
    // The horizontal bar moves by pixels, so a scroll within one column changes neither number and
    // gives no signal.
    if (top == mLastTopRow && left == mLastLeftCol)
        return;
    const int oldTop = mLastTopRow;
    const int oldLeft = mLastLeftCol;
    // Stored before the signal, so that a handler that scrolls again starts from the right place.
    mLastTopRow = top;
    mLastLeftCol = left;
    emit AfterScroll(oldTop, oldLeft, top, left);
}

// --- Drawing settings ---------------------------------------------------------------------

void Grid::SetBackColor(const QColor& color)
{
    mBackColor = color;
    markDirty(DirtyPaint);
}

void Grid::SetBackColorAlternate(const QColor& color)
{
    mBackColorAlternate = color;
    markDirty(DirtyPaint);
}

void Grid::SetBackColorBkg(const QColor& color)
{
    mBackColorBkg = color;
    QPalette palette = viewport()->palette();
    // An invalid colour brings back the application's own base colour.
    palette.setColor(QPalette::Base, color.isValid() ? color : QGuiApplication::palette().color(QPalette::Base));
    viewport()->setPalette(palette);
    markDirty(DirtyPaint);
}

}  // namespace grid
