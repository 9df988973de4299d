/*
 * Keeps a report sheet's grid of cells together with its merges, pictures and charts while rows,
 * columns and blocks of cells are added or removed. Cells lie row by row in one array, addressed
 * from outside by numbers starting at 1. Merges are held twice, as a list of ranges and as a map
 * from each cell to its range, so that MergeAt needs no search. An edit therefore runs in a fixed
 * order: dissolve the merges it would cut, move the cells, set the new size, shift the ranges, and
 * rebuild the map.
 */
#include "platform/report/Sheet.h"

#include <algorithm>
#include <vector>

namespace report {

namespace {
// Takes the writes aimed outside the sheet. It is reset at each call so that such a write does not
// show up in the next one; the reference is good only until then.
Cell& blankCell()
{
    static Cell blank;
    blank = Cell();
    return blank;
}
}  // namespace

void Sheet::Resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    QVector<Cell> cells(rows * cols);
    // Copied cell by cell because the index depends on the column count: row 2, column 1 is at
    // index 3 in a sheet of 3 columns and at 5 in one of 5.
    for (int r = 0; r < std::min(rows, mRows); ++r)
        for (int c = 0; c < std::min(cols, mCols); ++c)
            cells[r * cols + c] = mCells[r * mCols + c];
    mCells = std::move(cells);
    mColWidths.resize(cols);
    for (int c = mCols; c < cols; ++c)
        mColWidths[c] = kDefaultColWidth;
    mRowHeights.resize(rows);
    for (int r = mRows; r < rows; ++r)
        mRowHeights[r] = kDefaultRowHeight;
    // The old counts are needed by the loops above, and the new ones by indexMerges below.
    mRows = rows;
    mCols = cols;
    // A merge reaching past the new edge is dropped whole, not trimmed; the same goes for charts.
    mMerges.erase(std::remove_if(mMerges.begin(), mMerges.end(),
                                 [&](const Range& m) { return m.r2 > rows || m.c2 > cols; }),
                  mMerges.end());
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [&](const Picture& p) { return p.row > rows || p.col > cols; }),
                   pictures.end());
    charts.erase(std::remove_if(charts.begin(), charts.end(),
                                [&](const Chart& c) { return c.anchor.r2 > rows || c.anchor.c2 > cols; }),
                 charts.end());
    indexMerges();
}

Cell& Sheet::At(int r, int c)
{
    if (!Valid(r, c))
        return blankCell();
    return mCells[(r - 1) * mCols + (c - 1)];
}

const Cell& Sheet::At(int r, int c) const
{
    static const Cell blank;
    if (!Valid(r, c))
        return blank;
    return mCells[(r - 1) * mCols + (c - 1)];
}

void Sheet::SetText(int r, int c, const QString& text)
{
    // Longer text is cut to kMaxCellText UTF-16 units without notice to the caller.
    if (Valid(r, c))
        At(r, c).text = text.size() > kMaxCellText ? text.left(kMaxCellText) : text;
}

void Sheet::SetUserValue(const Range& range, double value)
{
    for (int r = range.r1; r <= range.r2; ++r)
        for (int c = range.c1; c <= range.c2; ++c)
            if (Valid(r, c))
                At(r, c).userValue = value;
}

void Sheet::SetUserString(int r, int c, const QString& value)
{
    if (Valid(r, c))
        At(r, c).userString = value;
}

void Sheet::SetColWidth(int c, int pixels)
{
    if (c >= 1 && c <= mCols)
        mColWidths[c - 1] = std::max(pixels, 0);
}

void Sheet::SetRowHeight(int r, int pixels)
{
    if (r >= 1 && r <= mRows)
        mRowHeights[r - 1] = std::max(pixels, 0);
}

namespace {
// Moves merge edges at or after `from` (rows or columns) by `delta`.
void shiftMerges(QList<Range>& merges, bool rows, int from, int delta)
{
    for (Range& m : merges) {
        int& first = rows ? m.r1 : m.c1;
        int& last = rows ? m.r2 : m.c2;
        // The two ends move independently, so a merge can grow: inserting before row 3 turns rows
        // 2 to 4 into 2 to 5, while rows 3 to 4 become 4 to 5.
        if (first >= from)
            first += delta;
        if (last >= from)
            last += delta;
    }
}
}  // namespace

void Sheet::Merge(const Range& range)
{
    Range m{std::max(1, range.r1), std::max(1, range.c1), std::min(mRows, range.r2), std::min(mCols, range.c2)};
    if (m.r1 > m.r2 || m.c1 > m.c2)
        return;
    // Removes the merges it overlaps, so that no cell belongs to two. For a single cell this is
    // the whole effect, as the next check returns.
    Unmerge(m);
    if (m.r1 == m.r2 && m.c1 == m.c2)
        return;
    mMerges.append(m);
    // Appending leaves the other list positions as they were, so stamping the new merge is enough.
    stampMerge(static_cast<int>(mMerges.size()) - 1);
}

void Sheet::Unmerge(const Range& range)
{
    // Merges lie within the sheet: the cells of the range name those it overlaps.
    const Range r{std::max(1, range.r1), std::max(1, range.c1), std::min(mRows, range.r2), std::min(mCols, range.c2)};
    std::vector<bool> drop;
    for (int row = r.r1; row <= r.r2; ++row)
        for (int c = r.c1; c <= r.c2; ++c)
            if (const int at = mMergeOf[(row - 1) * mCols + (c - 1)]) {
                if (drop.empty())
                    drop.resize(mMerges.size());
                // The map holds list position + 1, with 0 for a cell outside any merge.
                drop[at - 1] = true;
            }
    if (drop.empty())
        return;
    QList<Range> kept;
    kept.reserve(mMerges.size());
    for (qsizetype i = 0; i < mMerges.size(); ++i)
        if (!drop[i])
            kept.append(mMerges[i]);
    mMerges = std::move(kept);
    // Removing entries changes the positions of those behind them, so the whole map is out of
    // date.
    indexMerges();
}

Range Sheet::MergeAt(int r, int c) const
{
    const int at = Valid(r, c) ? mMergeOf[(r - 1) * mCols + (c - 1)] : 0;
    return at ? mMerges[at - 1] : Range{r, c, r, c};
}

void Sheet::indexMerges()
{
    // Also resizes the map, so mRows and mCols must already have their new values.
    mMergeOf.fill(0, static_cast<qsizetype>(mRows) * mCols);
    for (int i = 0; i < mMerges.size(); ++i)
        stampMerge(i);
}

void Sheet::stampMerge(int at)
{
    const Range& m = mMerges[at];
    for (int r = m.r1; r <= m.r2; ++r)
        std::fill_n(mMergeOf.begin() + (r - 1) * mCols + (m.c1 - 1), m.c2 - m.c1 + 1, at + 1);
}

void Sheet::InsertRow(int before)
{
    // One past the last row is allowed and appends.
    before = std::clamp(before, 1, mRows + 1);
    const int cols = mCols;
    mCells.insert((before - 1) * cols, cols, Cell());
    mRowHeights.insert(before - 1, kDefaultRowHeight);
    ++mRows;
    shiftMerges(mMerges, true, before, 1);
    indexMerges();
    shiftObjects(true, before, 1);
}

void Sheet::DeleteRow(int r)
{
    if (r < 1 || r > mRows)
        return;
    // Must come before the row goes, while the map still matches the cells. A merge over rows 2 to
    // 4 is dissolved entirely when row 3 is deleted; those left lie fully above or below.
    Unmerge({r, 1, r, mCols});
    mCells.remove((r - 1) * mCols, mCols);
    mRowHeights.remove(r - 1);
    --mRows;
    shiftMerges(mMerges, true, r + 1, -1);
    indexMerges();
    shiftObjects(true, r, -1);
}

void Sheet::InsertCol(int before)
{
    before = std::clamp(before, 1, mCols + 1);
    // From the last row up, so that an insertion does not move the places still to come: with 2
    // rows of 3 columns and `before` 2, the indexes are 4, then 1. mCols must keep its old value
    // until the loop is done.
    for (int r = mRows; r >= 1; --r)
        mCells.insert((r - 1) * mCols + before - 1, Cell());
    mColWidths.insert(before - 1, kDefaultColWidth);
    ++mCols;
    shiftMerges(mMerges, false, before, 1);
    indexMerges();
    shiftObjects(false, before, 1);
}

void Sheet::DeleteCol(int c)
{
    if (c < 1 || c > mCols)
        return;
    Unmerge({1, c, mRows, c});
    // Backwards for the same reason as in InsertCol.
    for (int r = mRows; r >= 1; --r)
        mCells.remove((r - 1) * mCols + c - 1);
    mColWidths.remove(c - 1);
    --mCols;
    shiftMerges(mMerges, false, c + 1, -1);
    indexMerges();
    shiftObjects(false, c, -1);
}

void Sheet::shiftObjects(bool rows, int at, int delta)
{
    // An insertion moves the line at `at` itself; a deletion moves just those after it.
    const int from = delta > 0 ? at : at + 1;
    auto moved = [&](int v) { return v >= from ? v + delta : v; };
    if (delta < 0) {
        pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                      [&](const Picture& p) { return (rows ? p.row : p.col) == at; }),
                       pictures.end());
        // A chart goes only when its whole anchor lay on the deleted line.
        charts.erase(std::remove_if(charts.begin(), charts.end(),
                                    [&](const Chart& c) {
                                        return rows ? c.anchor.r1 == at && c.anchor.r2 == at
                                                    : c.anchor.c1 == at && c.anchor.c2 == at;
                                    }),
                     charts.end());
    }
    for (Picture& p : pictures)
        (rows ? p.row : p.col) = moved(rows ? p.row : p.col);
    if (rows) {
        sumRows.removeAll(delta < 0 ? at : -1);
        for (int& r : sumRows)
            r = moved(r);
    }
    for (Chart& c : charts) {
        int& first = rows ? c.anchor.r1 : c.anchor.c1;
        int& last = rows ? c.anchor.r2 : c.anchor.c2;
        first = moved(first);
        last = moved(last);
        if (rows)
            continue;
        // The column letters follow their column: after an insertion before column 2, C becomes D.
        // The name of a deleted column is emptied, and text that is no column name stays
        // untouched.
        for (QString* column : {&c.labelColumn, &c.valueColumn}) {
            const int n = ColumnNumber(*column);
            if (n == 0)
                continue;
            *column = delta < 0 && n == at ? QString() : ColumnLetters(moved(n));
        }
    }
}

void Sheet::InsertCells(const Range& range, bool down)
{
    const Range r{std::max(1, range.r1), std::max(1, range.c1), std::min(mRows, range.r2), std::min(mCols, range.c2)};
    if (r.r1 > r.r2 || r.c1 > r.c2)
        return;
    const int n = down ? r.r2 - r.r1 + 1 : r.c2 - r.c1 + 1;
    // The sheet grows when cells with content would move off its end.
    bool full = false;
    // Looks at the n last rows or columns, within the range's span, which the shift would push off
    // the sheet. Formatting counts as content here, see IsBlank.
    for (int i = 0; i < n && !full; ++i)
        for (int k = down ? r.c1 : r.r1; k <= (down ? r.c2 : r.r2) && !full; ++k)
            full = down ? !At(mRows - i, k).IsBlank() : !At(k, mCols - i).IsBlank();
    if (full)
        Resize(down ? mRows + n : mRows, down ? mCols : mCols + n);
    // Dissolves the merges from the range to the sheet's end, not just inside it, since all those
    // cells move.
    Unmerge(down ? Range{r.r1, r.c1, mRows, r.c2} : Range{r.r1, r.c1, r.r2, mCols});
    if (down) {
        // Runs from the end so that each cell is read before it is overwritten. With rows 2 to 3
        // inserted, row 5 takes row 3, row 4 takes row 2, and rows 3 and 2 become blank.
        for (int row = mRows; row >= r.r1; --row)
            for (int c = r.c1; c <= r.c2; ++c)
                At(row, c) = row - n >= r.r1 ? At(row - n, c) : Cell();
    } else {
        for (int row = r.r1; row <= r.r2; ++row)
            for (int c = mCols; c >= r.c1; --c)
                At(row, c) = c - n >= r.c1 ? At(row, c - n) : Cell();
    }
    for (Picture& p : pictures)
        if (down ? p.col >= r.c1 && p.col <= r.c2 && p.row >= r.r1 : p.row >= r.r1 && p.row <= r.r2 && p.col >= r.c1)
            (down ? p.row : p.col) += n;
}

void Sheet::DeleteCells(const Range& range, bool up)
{
    const Range r{std::max(1, range.r1), std::max(1, range.c1), std::min(mRows, range.r2), std::min(mCols, range.c2)};
    if (r.r1 > r.r2 || r.c1 > r.c2)
        return;
    const int n = up ? r.r2 - r.r1 + 1 : r.c2 - r.c1 + 1;
    Unmerge(up ? Range{r.r1, r.c1, mRows, r.c2} : Range{r.r1, r.c1, r.r2, mCols});
    if (up) {
        // Runs forwards, the mirror of InsertCells, again to read before overwriting. The sheet
        // keeps its size, and the last n places become blank.
        for (int row = r.r1; row <= mRows; ++row)
            for (int c = r.c1; c <= r.c2; ++c)
                At(row, c) = row + n <= mRows ? At(row + n, c) : Cell();
    } else {
        for (int row = r.r1; row <= r.r2; ++row)
            for (int c = r.c1; c <= mCols; ++c)
                At(row, c) = c + n <= mCols ? At(row, c + n) : Cell();
    }
    // Those inside the range go first; the loop below would otherwise move others into it before
    // the test.
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return r.Contains(p.row, p.col); }),
                   pictures.end());
    for (Picture& p : pictures)
        if (up ? p.col >= r.c1 && p.col <= r.c2 && p.row > r.r2 : p.row >= r.r1 && p.row <= r.r2 && p.col > r.c2)
            (up ? p.row : p.col) -= n;
}

void Sheet::DrawBorder(const Range& range, int style, int kind)
{
    for (int r = range.r1; r <= range.r2; ++r)
        for (int c = range.c1; c <= range.c2; ++c) {
            if (!Valid(r, c))
                continue;
            auto& b = At(r, c).border;
            // Measured against the range as given, so where it reaches past the sheet, its outer
            // edge there is not drawn.
            const bool top = r == range.r1, bottom = r == range.r2, left = c == range.c1, right = c == range.c2;
            // Sides not chosen keep their present style, so several calls can be combined.
            auto set = [&](Side s, bool on) {
                if (on)
                    b[s] = style;
            };
            // Kinds 6 and 7 set the outer edges of the range, 9 and 10 the same sides of each
            // cell. Kind 8 is the inner grid: in a 2 x 2 range the upper left cell gets its bottom
            // and right sides.
            switch (kind) {
            case 0:
                b = {style, style, style, style};
                break;
            case 1:
                set(Top, top), set(Bottom, bottom), set(Left, left), set(Right, right);
                break;
            case 2:
                set(Top, true);
                break;
            case 3:
                set(Bottom, true);
                break;
            case 4:
                set(Left, true);
                break;
            case 5:
                set(Right, true);
                break;
            case 6:
                set(Top, top), set(Bottom, bottom);
                break;
            case 7:
                set(Left, left), set(Right, right);
                break;
            case 8:
                set(Top, !top), set(Bottom, !bottom), set(Left, !left), set(Right, !right);
                break;
            case 9:
                set(Top, true), set(Bottom, true);
                break;
            case 10:
                set(Left, true), set(Right, true);
                break;
            default:
                break;
            }
        }
}

bool Cell::IsBlank() const
{
    // Alignment and borders are compared with a new cell's values, as these need not be zero.
    // InsertCells relies on this test to decide whether the sheet must grow.
    static const Cell blank;
    return text.isEmpty() && userValue == 0 && userString.isEmpty() && fontName.isEmpty() && fontSize <= 0 && !bold
           && !italic && !underline && !wrap && hAlign == blank.hAlign && vAlign == blank.vAlign
           && border == blank.border && format.isEmpty() && !textColor.isValid() && !backColor.isValid()
           && borderColor == blank.borderColor && slash == 0 && !shrink;
}

int ColumnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        // Base 26 with digits from 1 to 26: AB is 1 * 26 + 2 = 28. Zero is thus free to mean that
        // the text is no column name.
        n = n * 26 + (u - u'A' + 1);
    }
    return n;
}

QString ColumnLetters(int col)
{
    QString s;
    while (col > 0) {
        // Subtracting 1 first is what makes Z work: 52 gives 51 % 26 = 25, a Z, then 51 / 26 = 1,
        // an A, so AZ. Zero or less gives an empty string.
        const int d = (col - 1) % 26;
        s.prepend(QChar(u'A' + d));
        col = (col - 1) / 26;
    }
    return s;
}

}  // namespace report
