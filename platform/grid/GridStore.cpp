/*
 * Keeps a grid's rows and columns in memory: cell texts, per-cell styles, tree levels, fixed
 * counts and the selection. Rows live in mRows, followed by a tail of mTail rows that exist as a
 * count with one shared level, node flag and data until makeTail turns them into real rows. The
 * tree has no links; parents, children and subtrees are worked out from row order and levels, so
 * moving a node means rotating a block of rows. The selected rows and the column key index are
 * caches behind dirty flags, rebuilt on the next read. Dropping many rows also returns their
 * memory to the system, in some cases on a pool thread that WaitRowsFreed waits for.
 */
#include "platform/grid/GridStore.h"

#include "platform/grid/CellFormat.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

namespace grid {

namespace {

// Node levels are set from qint16 values, at most 32767, so 1048576 is deeper than any of them.
// Two such rows compare equal, so neither lies inside the other.
constexpr int kLeafLevel = 1 << 20;  // rows that are no node lie below every node

// One shared string, so that Text can return a reference even where no cell is stored.
const QString& EmptyText()
{
    static const QString empty;
    return empty;
}

}  // namespace

namespace {

// Rows whose freeing gives the memory back to the system.
constexpr size_t kLargeRows = 20000;

// Gives what the allocator keeps back to the system: now, and once more
// when the program's thread next turns, after what goes with the rows (the
// view's headers and model, a closed window's other widgets) has gone too.
void GiveBackMemory()
{
    malloc_trim(0);
    static std::atomic_bool queued = false;
    QCoreApplication* app = QCoreApplication::instance();
    // The exchange returns the old value, so of several calls before the event loop turns, one
    // posts the second trim. Without an application object there is no loop to post to.
    if (!app || queued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            // Cleared before trimming, so that rows freed from now on can queue a trim of their
            // own.
            queued = false;
            malloc_trim(0);
        },
        Qt::QueuedConnection);
}

// Frees a long list's rows and gives the memory back, so that a closed long
// list does not stay with the process.
void FreeRows(std::vector<GridRow>& rows, size_t keep)
{
    // Counted before the resize. Cutting 25000 rows to 100 frees 24900, which passes the limit;
    // cutting 15000 to 0 does not, and the vector then keeps its capacity for reuse.
    const size_t freed = rows.size() > keep ? rows.size() - keep : 0;
    rows.resize(keep);
    if (freed < kLargeRows)
        return;
    rows.shrink_to_fit();
    GiveBackMemory();
}

// The rows being freed aside, and the wait for them.
struct Freeing {
    std::mutex lock;
    std::condition_variable done;
    // Guarded by lock; done is signalled after each decrease.
    int pending = 0;
};

// Shared by all stores and created on first use, which the language makes safe between threads.
Freeing& freeing()
{
    static Freeing f;
    return f;
}

// Frees a long list's rows but the first `keep` on a thread of its own and
// gives the memory back there, so that the window does not wait for them.
void FreeRowsAside(std::vector<GridRow>& rows, size_t keep)
{
    // The task must be copyable to go to the pool, while rows own their styles through a
    // unique_ptr and can't be copied; the shared pointer bridges the two.
    auto gone = std::make_shared<std::vector<GridRow>>(std::move(rows));
    rows = std::vector<GridRow>();
    rows.reserve(keep);
    // Needs keep to be no more than the old row count. The kept rows are moved out one by one, and
    // their emptied shells are freed with the rest.
    std::move(gone->begin(), gone->begin() + std::ptrdiff_t(keep), std::back_inserter(rows));
    {
        // Counted before the task starts, so a wait begun right after this call already sees it.
        const std::lock_guard held(freeing().lock);
        ++freeing().pending;
    }
    QThreadPool::globalInstance()->start([gone] {
        // Frees the rows here, before the count goes down. Left to the lambda's own destruction,
        // they could still be alive when a waiter wakes.
        std::vector<GridRow>().swap(*gone);
        malloc_trim(0);
        const std::lock_guard held(freeing().lock);
        --freeing().pending;
        freeing().done.notify_all();
    });
}

}  // namespace

// Blocks the caller until no store has rows being freed aside, and returns at once if there are
// none.
void WaitRowsFreed()
{
    std::unique_lock held(freeing().lock);
    freeing().done.wait(held, [] { return freeing().pending == 0; });
}

GridStore::GridStore()
{
    mRows.resize(1);
    mCols.resize(1);
}

GridStore::~GridStore()
{
    FreeRows(mRows, 0);
}

// With 100 rows made and 900 in the tail, a count of 400 just cuts the tail to 300, while a count
// of 50 drops the whole tail and frees 50 made rows. Growing makes the tail first, because the new
// rows are plain ones that come after it.
void GridStore::SetRows(int count)
{
    count = qMax(0, count);
    // Rows not made yet go without being made.
    if (count < Rows() && size_t(count) >= mRows.size()) {
        mTail = count - int(mRows.size());
        mFixedRows = qMin(mFixedRows, count);
        rowsChanged();
        return;
    }
    if (count < Rows()) {
        // Dropped first, so that the loop below stays within the made rows.
        mTail = 0;
        // Takes the rows about to go out of the selection count, and stops early once nothing
        // selected is left.
        for (int r = count; mSelectedCount > 0 && r < Rows(); ++r)
            if (mRows[size_t(r)].selected) {
                --mSelectedCount;
                ++mSelectionVersion;
            }
        // Pictures belong to the window's thread: rows that may hold one go there.
        if (!mPictures && mRows.size() - size_t(count) >= kLargeRows)
            FreeRowsAside(mRows, size_t(count));
        else
            FreeRows(mRows, size_t(count));
    }
    if (count > Rows()) {
        // Room for the rows not made yet and the new ones at once: the tail is
        // made in place rather than moved when the new rows come.
        if (size_t(count) > mRows.capacity())
            mRows.reserve(std::max(size_t(count), 2 * mRows.size()));
        makeWholeTail();
    }
    mRows.resize(size_t(count));
    mFixedRows = qMin(mFixedRows, count);
    rowsChanged();
}

// Adds rows without building them. The tail can describe one kind of row, so rows that differ in
// level, node flag or data from those waiting force the waiting ones to be made first.
void GridStore::AppendUnreadRows(int count, qint16 level, bool node, const QVariant& data)
{
    if (count <= 0)
        return;
    // Types are compared too, since QVariant can find values of different numeric types equal, and
    // the rows must get back exactly the data given.
    const auto sameData = [&] { return data.metaType() == mTailData.metaType() && data == mTailData; };
    if (mTail > 0 && (level != mTailLevel || node != mTailNode || !sameData()))
        makeWholeTail();
    // Room for many small appends grows as a vector does, not row by row;
    // room taken is not touched until the rows are made.
    const size_t needed = size_t(Rows()) + size_t(count);
    if (needed > mRows.capacity())
        mRows.reserve(std::max(needed, 2 * mRows.size()));
    mTail += count;
    mTailLevel = level;
    mTailNode = node;
    mTailData = data;
    rowsChanged();
}

// Makes tail rows until row `through` exists or the tail is used up. With 3 rows made and 10
// waiting, through = 4 makes 2 and leaves 8. It is const because reading a row can require making
// it.
void GridStore::makeTail(int through) const
{
    const int made = qMin(through + 1 - int(mRows.size()), mTail);
    for (int i = 0; i < made; ++i) {
        GridRow& row = mRows.emplace_back();
        row.level = mTailLevel;
        row.node = mTailNode;
        row.data = mTailData;
        row.unread = true;
    }
    // `made` is zero or negative when the row already exists, and the tail must not grow then.
    mTail -= qMax(0, made);
}

void GridStore::SetCols(int count)
{
    count = qMax(0, count);
    if (count < Cols()) {
        // Tail rows need no trimming: they hold no cells or styles yet. When columns are added,
        // rows keep their shorter cell vectors, which Text reads as empty.
        for (GridRow& row : mRows) {
            if (row.cells.size() > size_t(count))
                row.cells.resize(size_t(count));
            if (row.styles) {
                row.styles->erase(row.styles->lower_bound(count), row.styles->end());
                if (row.styles->empty())
                    row.styles.reset();
            }
        }
    }
    mCols.resize(size_t(count));
    mFixedCols = qMin(mFixedCols, count);
    // Dropped columns may have had keys that the index still maps.
    mKeyIndexDirty = true;
}

// Grows the grid when it has too few rows, whereas SetRows lowers the fixed count to fit.
void GridStore::SetFixedRows(int count)
{
    count = qMax(0, count);
    if (count > Rows())
        SetRows(count);
    mFixedRows = count;
    rowsChanged();
}

void GridStore::SetFixedCols(int count)
{
    count = qMax(0, count);
    if (count > Cols())
        SetCols(count);
    mFixedCols = count;
}

// The reference points into the row's own storage or to the shared empty string, so copy the text
// before changing the row.
const QString& GridStore::Text(int r, int c) const
{
    if (!ValidCell(r, c))
        return EmptyText();
    const std::vector<QString>& cells = Row(r).cells;
    return size_t(c) < cells.size() ? cells[size_t(c)] : EmptyText();
}

void GridStore::SetText(int r, int c, const QString& text)
{
    if (!ValidCell(r, c))
        return;
    std::vector<QString>& cells = Row(r).cells;
    // A cell beyond the stored ones already reads as empty, so clearing it needs no storage. The
    // first real text past the end makes room for every column at once.
    if (cells.size() <= size_t(c)) {
        if (text.isEmpty())
            return;
        cells.resize(mCols.size());
    }
    cells[size_t(c)] = text;
}

const CellStyle* GridStore::Style(int r, int c) const
{
    if (!ValidCell(r, c))
        return nullptr;
    const auto& styles = Row(r).styles;
    if (!styles)
        return nullptr;
    const auto it = styles->find(c);
    return it == styles->end() ? nullptr : &it->second;
}

// Creates the style map and the entry on demand and, unlike Style, does not check the cell, so the
// row must exist. An entry left without content can be removed with DropEmptyStyle.
CellStyle& GridStore::EditStyle(int r, int c)
{
    auto& styles = Row(r).styles;
    if (!styles)
        styles = std::make_unique<std::map<int, CellStyle>>();
    return (*styles)[c];
}

void GridStore::DropEmptyStyle(int r, int c)
{
    auto& styles = Row(r).styles;
    if (!styles)
        return;
    const auto it = styles->find(c);
    if (it != styles->end() && it->second.IsEmpty())
        styles->erase(it);
    // A row without styles carries no map, which lets the other methods skip it with one pointer
    // test.
    if (styles->empty())
        styles.reset();
}

void GridStore::SetColKey(int c, const QString& key)
{
    if (!ValidCol(c))
        return;
    Col(c).key = key;
    mKeyIndexDirty = true;
}

int GridStore::ColIndex(const QString& key) const
{
    if (mKeyIndexDirty) {
        mKeyIndex.clear();
        // Runs from right to left because a later insert replaces an earlier one: with "ID" in
        // column 2 and "id" in column 5, the lookup gives 2.
        for (int c = Cols() - 1; c >= 0; --c)
            if (!mCols[size_t(c)].key.isEmpty())
                mKeyIndex.insert(mCols[size_t(c)].key.toCaseFolded(), c);
        mKeyIndexDirty = false;
    }
    if (key.isEmpty())
        return -1;
    return mKeyIndex.value(key.toCaseFolded(), -1);
}

void GridStore::InsertRow(int index)
{
    index = std::clamp(index, 0, Rows());
    // Makes the waiting rows that come before the new one, so that the index lies within mRows.
    // The rest of the tail still follows it.
    makeTail(index - 1);
    mRows.insert(mRows.begin() + index, GridRow());
    rowsChanged();
}

void GridStore::RemoveRow(int r)
{
    if (!ValidRow(r))
        return;
    if (Row(r).selected) {
        --mSelectedCount;
        ++mSelectionVersion;
    }
    // Needs row r to be in mRows; the Row(r) call above is relied on to have made it.
    mRows.erase(mRows.begin() + r);
    if (mFixedRows > Rows())
        mFixedRows = Rows();
    rowsChanged();
}

// Row `from` ends up at index `to` and the rows between shift by one: moving 1 to 3 turns a b c d
// into a c d b.
void GridStore::MoveRow(int from, int to)
{
    if (!ValidRow(from) || !ValidRow(to) || from == to)
        return;
    makeTail(qMax(from, to));
    if (from < to)
        std::rotate(mRows.begin() + from, mRows.begin() + from + 1, mRows.begin() + to + 1);
    else
        std::rotate(mRows.begin() + to, mRows.begin() + from, mRows.begin() + from + 1);
    rowsChanged();
}

void GridStore::MoveCol(int from, int to)
{
    if (!ValidCol(from) || !ValidCol(to) || from == to)
        return;
    const auto moveIn = [&](auto& v) {
        if (from < to)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    moveIn(mCols);
    // Where each old column index ends up.
    const auto newIndex = [&](int c) {
        if (c == from)
            return to;
        if (from < to && c > from && c <= to)
            return c - 1;
        if (to < from && c >= to && c < from)
            return c + 1;
        return c;
    };
    for (GridRow& row : mRows) {
        // A row whose cells end before both columns has nothing to move. Others are filled up to
        // full width first, as the rotation reaches up to the farther column.
        if (row.cells.size() > size_t(qMin(from, to))) {
            row.cells.resize(mCols.size());
            moveIn(row.cells);
        }
        if (row.styles) {
            // Map keys can't be changed in place, so the styles are moved into a new map under
            // their new columns.
            std::map<int, CellStyle> moved;
            for (auto& [c, style] : *row.styles)
                moved.emplace(newIndex(c), std::move(style));
            row.styles->swap(moved);
        }
    }
    mKeyIndexDirty = true;
}

// Sorts the rows below the fixed ones. Keys are worked out once per row, then an index list is
// sorted and the rows are moved once into that order.
void GridStore::Sort(int col, bool ascending)
{
    const int first = mFixedRows;
    if (!ValidCol(col) || Rows() - first < 2)
        return;
    makeWholeTail();
    // Numbers sort before texts; an empty cell counts as 0 in a number column.
    struct Key {
        bool number;
        double value;
        QString text;
    };
    const bool numericColumn = IsNumericType(Col(col).dataType);
    std::vector<Key> keys;
    keys.reserve(size_t(Rows() - first));
    for (int r = first; r < Rows(); ++r) {
        const QString& text = Text(r, col);
        bool ok = false, whole = false;
        const double value = LeadingNumber(text, &ok, &whole);
        // Text that merely begins with a number, such as "12 abc", is not wholly numeric and sorts
        // as text.
        keys.push_back({(ok && whole) || (numericColumn && text.isEmpty()), value, text});
    }
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Descending order swaps the two keys instead of negating the result, so equal rows keep their
    // order both ways. It also puts texts before numbers.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Key& ka = keys[size_t(ascending ? a : b)];
        const Key& kb = keys[size_t(ascending ? b : a)];
        if (ka.number != kb.number)
            return ka.number;
        if (ka.number)
            return ka.value < kb.value;
        return ka.text.localeAwareCompare(kb.text) < 0;
    });
    std::vector<GridRow> sorted;
    sorted.reserve(order.size());
    for (int i : order)
        sorted.push_back(std::move(mRows[size_t(first + i)]));
    std::move(sorted.begin(), sorted.end(), mRows.begin() + first);
    rowsChanged();
}

int GridStore::EffectiveLevel(int r) const
{
    const GridRow& row = Row(r);
    return row.node ? row.level : kLeafLevel;
}

// The nearest row above with a smaller level, or -1 at the top. For a row that is no node, that is
// the nearest node above it.
int GridStore::Parent(int r) const
{
    if (!ValidRow(r))
        return -1;
    const int level = EffectiveLevel(r);
    for (int i = r - 1; i >= mFixedRows; --i)
        if (Row(i).node && Row(i).level < level)
            return i;
    return -1;
}

// Last row of the block headed by r, or r itself if nothing below is deeper. For node levels 0, 1,
// 1, 0 the block of row 0 ends at row 2.
int GridStore::SubtreeEnd(int r) const
{
    if (!ValidRow(r))
        return r;
    const int level = EffectiveLevel(r);
    int end = r;
    while (end + 1 < Rows() && EffectiveLevel(end + 1) > level)
        ++end;
    return end;
}

bool GridStore::HasChildren(int r) const
{
    return ValidRow(r) && r >= mFixedRows && r + 1 < Rows() && Row(r).node
        && EffectiveLevel(r + 1) > Row(r).level;
}

// A negative r lists the top-level rows. Each step jumps past the whole subtree of the row just
// added, so deeper descendants are left out.
std::vector<int> GridStore::Children(int r) const
{
    std::vector<int> out;
    const int first = r < 0 ? mFixedRows : r + 1;
    const int last = r < 0 ? Rows() - 1 : SubtreeEnd(r);
    for (int j = first; j <= last; j = SubtreeEnd(j) + 1)
        out.push_back(j);
    return out;
}

int GridStore::Related(int r, NodeRelation relation) const
{
    if (!ValidRow(r) || r < mFixedRows)
        return -1;
    switch (relation) {
    case NodeRelation::Parent:
        return Parent(r);
    case NodeRelation::Root: {
        int root = r;
        for (int p = Parent(r); p >= 0; p = Parent(p))
            root = p;
        return root;
    }
    case NodeRelation::FirstChild:
        return HasChildren(r) ? r + 1 : -1;
    case NodeRelation::LastChild: {
        if (!HasChildren(r))
            return -1;
        // HasChildren was checked first, so the list is not empty.
        return Children(r).back();
    }
    default:
        break;
    }
    // For a top-level row Parent gives -1, which Children takes as the request for the top level.
    const std::vector<int> siblings = Children(Parent(r));
    const auto it = std::find(siblings.begin(), siblings.end(), r);
    if (it == siblings.end())
        return -1;
    switch (relation) {
    case NodeRelation::FirstSibling:
        return siblings.front();
    case NodeRelation::LastSibling:
        return siblings.back();
    case NodeRelation::NextSibling:
        return it + 1 == siblings.end() ? -1 : *(it + 1);
    case NodeRelation::PreviousSibling:
        return it == siblings.begin() ? -1 : *(it - 1);
    default:
        return -1;
    }
}

int GridStore::AddNode(int r, NodeRelation relation)
{
    if (!ValidRow(r) || r < mFixedRows)
        return -1;
    const int level = Row(r).level;
    int index = -1;
    int newLevel = level;
    switch (relation) {
    case NodeRelation::FirstChild:
        index = r + 1;
        newLevel = level + 1;
        break;
    case NodeRelation::LastChild:
        // After the whole subtree, not just after r, or the new row would split r from its
        // descendants.
        index = SubtreeEnd(r) + 1;
        newLevel = level + 1;
        break;
    case NodeRelation::NextSibling:
        index = SubtreeEnd(r) + 1;
        break;
    case NodeRelation::PreviousSibling:
        index = r;
        break;
    case NodeRelation::FirstSibling:
        // Inserting at the first sibling's index pushes that sibling down, so the new node becomes
        // the first.
        index = Related(r, NodeRelation::FirstSibling);
        break;
    case NodeRelation::LastSibling:
        index = SubtreeEnd(Related(r, NodeRelation::LastSibling)) + 1;
        break;
    default:
        return -1;
    }
    InsertRow(index);
    // Fetched after the insertion, which may have moved the rows in memory.
    GridRow& row = Row(index);
    row.node = true;
    row.level = qint16(newLevel);
    return index;
}

int GridStore::MoveNode(int r, NodeMove move)
{
    if (!ValidRow(r) || r < mFixedRows)
        return r;
    // The rotations need real rows, and the iterator taken below would go stale if making rows
    // reallocated the vector later.
    makeWholeTail();
    const int end = SubtreeEnd(r);
    const auto it = mRows.begin();
    switch (move) {
    case NodeMove::Up:
    case NodeMove::First: {
        const int target = Related(r, move == NodeMove::Up ? NodeRelation::PreviousSibling
                                                            : NodeRelation::FirstSibling);
        if (target < 0 || target == r)
            return r;
        // Moves the whole subtree in front of the target. With r = 5, end = 6 and target = 2, rows
        // 5 and 6 become 2 and 3, and the old rows 2 to 4 become 4 to 6.
        std::rotate(it + target, it + r, it + end + 1);
        rowsChanged();
        return target;
    }
    case NodeMove::Down:
    case NodeMove::Last: {
        const int other = Related(r, move == NodeMove::Down ? NodeRelation::NextSibling
                                                             : NodeRelation::LastSibling);
        if (other < 0 || other == r)
            return r;
        const int otherEnd = SubtreeEnd(other);
        std::rotate(it + r, it + end + 1, it + otherEnd + 1);
        rowsChanged();
        // The block now ends where the other sibling's subtree ended. With r = 2, end = 3 and
        // otherEnd = 6, the node lands at 6 - 1 = 5.
        return otherEnd - (end - r);
    }
    }
    return r;
}

void GridStore::VisibleRows(std::vector<int>& out, const std::function<bool(const GridRow&)>& unseen) const
{
    out.clear();
    out.reserve(size_t(qMax(0, Rows() - mFixedRows)));
    VisibleScan scan;
    MoreVisibleRows(out, scan, Rows(), unseen);
}

// Appends to `out` and continues where `scan` stopped, so a long list can be walked in pieces. The
// scan also carries an open collapsed node across calls; it fits only while the rows stay
// unchanged.
void GridStore::MoreVisibleRows(std::vector<int>& out, VisibleScan& scan, int end,
                                const std::function<bool(const GridRow&)>& unseen) const
{
    int r = scan.next < 0 ? mFixedRows : scan.next;
    for (end = qMin(end, Rows()); r < end; ++r) {
        const GridRow& row = Row(r);
        const int level = row.node ? row.level : kLeafLevel;
        if (scan.inCollapsed) {
            if (level > scan.collapsedLevel)
                continue;
            // The first row not deeper than the collapsed node ends the skipping and is then
            // tested itself.
            scan.inCollapsed = false;
        }
        if (!row.hidden && !(unseen && unseen(row)))
            out.push_back(r);
        // Checked whether or not the row was listed, so a hidden collapsed node still hides its
        // descendants.
        if (row.node && row.collapsed) {
            scan.inCollapsed = true;
            scan.collapsedLevel = row.level;
        }
    }
    scan.next = r;
}

// Returns the cached list in ascending row order; the reference shows new contents after a later
// rebuild. Scanning made rows is enough, as the selected flag lives in a GridRow.
const std::vector<int>& GridStore::SelectedRows() const
{
    if (mSelectedDirty) {
        mSelected.clear();
        if (mSelectedCount > 0)
            for (int r = 0; r < int(mRows.size()); ++r)
                if (mRows[size_t(r)].selected)
                    mSelected.push_back(r);
        mSelectedDirty = false;
    }
    return mSelected;
}

// Returns whether anything changed. The count, the dirty flag and the version must move together
// with the row's flag.
bool GridStore::SetSelected(int r, bool on)
{
    if (!ValidRow(r) || Row(r).selected == on)
        return false;
    Row(r).selected = on;
    mSelectedCount += on ? 1 : -1;
    mSelectedDirty = true;
    ++mSelectionVersion;
    return true;
}

bool GridStore::ClearSelection()
{
    if (mSelectedCount == 0)
        return false;
    // Changes the rows' flags but not the list being walked; the cache is marked stale after the
    // loop.
    for (int r : SelectedRows())
        mRows[size_t(r)].selected = false;
    mSelectedCount = 0;
    mSelectedDirty = true;
    ++mSelectionVersion;
    return true;
}

// A negative startRow begins below the fixed rows, while 0 includes them. A negative col searches
// the rows' data instead of a column's text. Without fullMatch the text has to match just the
// start of the value.
int GridStore::FindRow(const QString& text, int startRow, int col, bool caseSensitive, bool fullMatch) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int r = qMax(startRow < 0 ? mFixedRows : startRow, 0); r < Rows(); ++r) {
        const QString value = col < 0 ? Row(r).data.toString() : Text(r, col);
        if (fullMatch ? value.compare(text, cs) == 0 : value.startsWith(text, cs))
            return r;
    }
    return -1;
}

}  // namespace grid
