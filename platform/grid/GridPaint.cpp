// How a Grid draws its cells and its header rows.
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridModel.h"

#include <QHeaderView>
#include <QLatin1Char>
#include <QLatin1String>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include <algorithm>
#include <utility>
#include <vector>

namespace grid {

namespace {

// Blends linearly per channel: t = 0 gives a, t = 1 gives b. Alpha is not carried over, so the
// result is opaque.
QColor Mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// A code outside the named range means general alignment: numbers right, other text left, both
// centred vertically. Inside it the codes run column by column, three to a column, so the
// remainder by 3 gives the height: code 7 leaves 1, the middle.
Qt::Alignment QtAlignment(int code, bool numeric)
{
    Qt::Alignment horizontal;
    Qt::Alignment vertical = Qt::AlignVCenter;
    if (code < Align::LeftTop || code > Align::RightBottom) {
        horizontal = numeric ? Qt::AlignRight : Qt::AlignLeft;
    } else {
        horizontal = code <= Align::LeftBottom ? Qt::AlignLeft
            : code <= Align::CenterBottom      ? Qt::AlignHCenter
                                               : Qt::AlignRight;
        switch (code % 3) {
        case 0: vertical = Qt::AlignTop; break;
        case 2: vertical = Qt::AlignBottom; break;
        default: break;
        }
    }
    return horizontal | vertical;
}

// The direction is fixed to left-to-right so that a mirrored layout does not swap the sides the
// code names.
QRect AlignedRect(const QSize& size, const QRect& area, int code)
{
    return QStyle::alignedRect(Qt::LeftToRight, QtAlignment(code, false), size, area);
}

QString HeaderText(QString text)
{
    // The pairs go first; otherwise the next replacement would turn each pair into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

const QColor kGridLine(0xD5, 0xD9, 0xDF);

}  // namespace

QColor Grid::selectionColor() const
{
    const QColor base = palette().color(QPalette::Base);
    const QColor highlight = palette().color(QPalette::Highlight);
    // An open editor counts as focus, since it may hold the keyboard focus in the grid's place;
    // the selection would otherwise fade as soon as an edit starts.
    return Mix(base, highlight, hasFocus() || mEditor ? 0.30 : 0.18);
}

// Compares neighbours in the view, so hidden rows between two equal cells do not part them. The
// answer is false for the first row and past the last, which lets callers pass viewRow + 1
// unchecked and ends their loops. Whether the column merges at all is left to the caller.
bool Grid::mergesWithAbove(int viewRow, int col) const
{
    if (viewRow <= 0 || viewRow >= mModel->ShownRows())
        return false;
    const int row = mModel->DataRow(viewRow);
    const int above = mModel->DataRow(viewRow - 1);
    if (!mStore.ValidRow(row) || !mStore.ValidRow(above))
        return false;
    const QString& text = mStore.Text(row, col);
    // Empty cells stay single, so a blank stretch keeps its grid lines.
    if (text.isEmpty() || text != mStore.Text(above, col))
        return false;
    // Restricted merging: the merged columns to the left must merge too.
    if (mMergeCells == Merge::RestrictColumns || mMergeCells == Merge::RestrictAll)
        for (int c = FixedCols(); c < col; ++c)
            if (mStore.Col(c).merge && mStore.Text(row, c) != mStore.Text(above, c))
                return false;
    return true;
}

void Grid::paintCell(QPainter* painter, const QRect& rect, int viewRow, int row, int col) const
{
    // Saved here rather than in paintCellContent, whose early return would otherwise need its own
    // restore.
    painter->save();
    paintCellContent(painter, rect, viewRow, row, col);
    painter->restore();
}

// Paints from back to front: background, tree button, picture, check box or text, cell button,
// grid lines, current-cell frame. The tree indent and the picture narrow `content`, and the text
// gets what is left.
void Grid::paintCellContent(QPainter* painter, const QRect& rect, int viewRow, int row, int col) const
{
    const QPalette& pal = palette();
    const QColor base = mBackColor.isValid() ? mBackColor : pal.color(QPalette::Base);
    if (!mStore.ValidCell(row, col)) {
        painter->fillRect(rect, base);
        return;
    }
    const GridRow& gridRow = mStore.Row(row);
    const GridColumn& column = mStore.Col(col);
    const CellStyle* cellStyle = mStore.Style(row, col);
    const bool current = row == mRow && col == mCol;
    const bool editing = mEditor && row == mEditRow && col == mEditCol;

    // Stripes go by view row, not grid row, so they keep alternating when rows are hidden or
    // collapsed.
    QColor background = mBackColorAlternate.isValid() && viewRow % 2 == 1 ? mBackColorAlternate : base;
    const bool ownBack = cellStyle && cellStyle->backColor.isValid();
    if (ownBack)
        background = cellStyle->backColor;
    // A cell with its own colour is mixed half and half with the selection colour, so both remain
    // visible in a selected row.
    if (gridRow.selected)
        background = ownBack ? Mix(background, selectionColor(), 0.5) : selectionColor();
    painter->fillRect(rect, background);

    const bool dataMerge = mMergeCells >= Merge::Free && mMergeCells <= Merge::RestrictAll && column.merge;
    const bool mergedAbove = dataMerge && mergesWithAbove(viewRow, col);
    // Asked from the row below, because the line between the two cells is drawn by this one.
    const bool mergedBelow = dataMerge && mergesWithAbove(viewRow + 1, col);

    // The last pixel row is kept free for the bottom grid line.
    QRect content = rect.adjusted(kCellMarginLeft, 0, -kCellMarginRight, -1);
    if (col == qMax(mOutlineCol, FixedCols()) && (gridRow.level > 0 || mHasTree)) {
        // The button's space is reserved in rows without children too, so that texts of one level
        // line up. At level 2 with buttons shown, the content moves right by 2 * 16 + 14 = 46
        // pixels.
        const int buttonSpace = mHasTree && mOutlineBar != 0 ? 14 : 0;
        if (buttonSpace && mStore.HasChildren(row)) {
            const QRect box = outlineButtonRect(rect, row);
            painter->setPen(pal.color(QPalette::Mid));
            painter->setBrush(pal.color(QPalette::Base));
            painter->drawRect(box);
            painter->setPen(pal.color(QPalette::Text));
            const int cy = box.center().y();
            painter->drawLine(box.left() + 2, cy, box.right() - 2, cy);
            // The second stroke turns the minus into a plus.
            if (gridRow.collapsed)
                painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        }
        content.setLeft(content.left() + gridRow.level * 16 + buttonSpace);
    }

    if (cellStyle && !cellStyle->picture.isNull()) {
        // Width and height are limited separately, so a picture too large in one direction is
        // squeezed in that direction alone.
        const QSize size = cellStyle->picture.deviceIndependentSize().toSize().boundedTo(content.size());
        const QRect place = AlignedRect(size, content, cellStyle->pictureAlignment);
        painter->drawPixmap(place, cellStyle->picture);
        // The text takes the side away from the picture, 3 pixels off. With the picture exactly in
        // the middle the content keeps its full width, and the text is drawn over it.
        if (place.center().x() < content.center().x())
            content.setLeft(place.right() + 3);
        else if (place.center().x() > content.center().x())
            content.setRight(place.left() - 3);
    }

    if (column.dataType == DataType::Boolean) {
        QStyleOptionButton box;
        box.initFrom(this);
        box.rect = checkBoxRect(rect, col);
        box.state = QStyle::State_Enabled | (IsCheckedText(mStore.Text(row, col)) ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    } else if (!mergedAbove || rect.top() <= 0) {
        // A merged run shows its text once, in its top row. When that row is scrolled off, the
        // cell at the viewport's top edge draws it instead, so a long run does not look empty.
        const QString text = DisplayText(row, col);
        if (!text.isEmpty()) {
            bool numeric = IsNumericType(column.dataType);
            // A column of automatic type without a combo list is judged cell by cell from its
            // text. The result matters only under general alignment; an explicit alignment code
            // overrides it.
            if (!numeric && column.dataType == DataType::Auto && column.combo.IsEmpty()) {
                bool ok = false;
                bool whole = false;
                LeadingNumber(text, &ok, &whole);
                numeric = ok && whole;
            }
            painter->setPen(cellStyle && cellStyle->foreColor.isValid() ? cellStyle->foreColor : pal.color(QPalette::Text));
            const Qt::Alignment align = QtAlignment(column.alignment, numeric);
            // Wrapped text is not shortened; unwrapped text that is too wide ends in an ellipsis.
            if (mWordWrap)
                painter->drawText(content, int(align | Qt::TextWordWrap), text);
            else
                painter->drawText(content, int(align),
                                  painter->fontMetrics().elidedText(text, Qt::ElideRight, content.width()));
        }
    }

    // Comes after the text so that the button covers it where they overlap.
    if (current && !editing && hasCellButton(row, col)) {
        const QRect button = cellButtonRect(rect);
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = button;
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, painter, this);
        if (column.combo.IsButton()) {
            painter->setPen(pal.color(QPalette::ButtonText));
            painter->drawText(button.adjusted(0, 0, 0, -3), Qt::AlignCenter, QStringLiteral("..."));
        } else {
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = button.adjusted(4, 4, -4, -4);
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
        }
    }

    // Each cell draws its right and bottom lines only, so neighbours do not double them. The
    // bottom one is left out inside a merged run.
    painter->setPen(kGridLine);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    if (!mergedBelow)
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    if (current && !editing) {
        const bool focused = hasFocus();
        // The frame comes last, over the grid lines. Its rectangle is pulled in because the pen
        // would otherwise reach outside the cell.
        painter->setPen(QPen(focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), focused ? 2 : 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(focused ? rect.adjusted(1, 1, -1, -1) : rect.adjusted(0, 0, -1, -1));
    }
}

// Finds the block of header cells sharing this cell's caption, bounds included. It first widens
// along the row, then grows up and down while the rows have the same span, so the result is always
// a rectangle.
Grid::CellRange Grid::headerRange(int row, int col) const
{
    CellRange range{row, col, row, col};
    const QString& text = mStore.Text(row, col);
    if (mMergeCells == Merge::Never || text.isEmpty())
        return range;
    const auto shown = [&](int c) { return !mStore.Col(c).hidden && colPixels(c) > 0; };
    // Equal captions side by side share a cell where the row merges.
    const auto run = [&](int r) {
        // Compares with the caption of the cell asked about, whichever row `r` is, and does not
        // test column `col` itself; the loops further down check that before calling. A row that
        // does not merge yields just `col`.
        std::pair<int, int> span(col, col);
        if (!mStore.Row(r).merge)
            return span;
        for (int c = col - 1; c >= FixedCols(); --c) {
            // A hidden column neither ends the run nor becomes its edge, so equal captions on both
            // sides of it still join.
            if (!shown(c))
                continue;
            if (mStore.Text(r, c) != text)
                break;
            span.first = c;
        }
        for (int c = col + 1; c < Cols(); ++c) {
            if (!shown(c))
                continue;
            if (mStore.Text(r, c) != text)
                break;
            span.second = c;
        }
        return span;
    };
    const std::pair<int, int> span = run(row);
    range.col1 = span.first;
    range.col2 = span.second;
    // The same caption above or below, over the same columns, merges where
    // every one of those columns merges.
    for (int c = span.first; c <= span.second; ++c)
        if (!mStore.Col(c).merge)
            return range;
    // If the caption covers columns 2 to 4 here but only 2 to 3 in the row above, the spans differ
    // and the rows stay apart.
    while (range.row1 > 0 && mStore.Text(range.row1 - 1, col) == text && run(range.row1 - 1) == span)
        --range.row1;
    while (range.row2 + 1 < FixedRows() && mStore.Text(range.row2 + 1, col) == text && run(range.row2 + 1) == span)
        ++range.row2;
    return range;
}

void Grid::GetMergedRange(int row, int col, int& row1, int& col1, int& row2, int& col2)
{
    // Pending changes and the walk over the rows come first, because the view-row lookups below
    // read the model.
    flush();
    walkThrough(row);
    row1 = row2 = row;
    col1 = col2 = col;
    if (!mStore.ValidCell(row, col) || col < FixedCols())
        return;
    if (row < FixedRows()) {
        const CellRange range = headerRange(row, col);
        row1 = range.row1;
        col1 = range.col1;
        row2 = range.row2;
        col2 = range.col2;
        return;
    }
    if (mMergeCells < Merge::Free || mMergeCells > Merge::RestrictAll || !mStore.Col(col).merge)
        return;
    // A row that is not shown has no neighbours in the view and remains a range of its own.
    const int viewRow = mModel->ViewRow(row);
    if (viewRow < 0)
        return;
    int top = viewRow;
    while (mergesWithAbove(top, col))
        --top;
    int bottom = viewRow;
    while (mergesWithAbove(bottom + 1, col))
        ++bottom;
    // Back to grid rows: the range also takes in any hidden rows lying between its ends.
    row1 = mModel->DataRow(top);
    row2 = mModel->DataRow(bottom);
}

void Grid::paintHeader(QPainter* painter, const QHeaderView* header) const
{
    const int fixedRows = FixedRows();
    const int fixedCols = FixedCols();
    if (fixedRows == 0 || mStore.Cols() <= fixedCols)
        return;
    // Running sums with one extra entry for the lower edge: heights 20 and 24 give 0, 20, 44, so a
    // cell over both rows is 44 - 0 high.
    std::vector<int> rowTop(size_t(fixedRows) + 1, 0);
    for (int r = 0; r < fixedRows; ++r)
        rowTop[size_t(r) + 1] = rowTop[size_t(r)] + headerRowPixels(r);

    // A merged range is met again from each of its cells; remembering it keeps it from being drawn
    // more than once.
    std::vector<CellRange> painted;
    int firstSection = header->logicalIndexAt(0);
    int lastSection = header->logicalIndexAt(header->viewport()->width() - 1);
    // logicalIndexAt gives -1 where no section lies, as when the columns end before the viewport
    // does.
    if (firstSection < 0)
        firstSection = 0;
    if (lastSection < 0)
        lastSection = header->count() - 1;
    for (int r = 0; r < fixedRows; ++r) {
        for (int section = firstSection; section <= lastSection; ++section) {
            if (header->isSectionHidden(section))
                continue;
            const int c = fixedCols + section;
            const CellRange range = headerRange(r, c);
            if (std::find(painted.begin(), painted.end(), range) != painted.end())
                continue;
            painted.push_back(range);
            // Measured from the range's first column even when that is scrolled out, so the
            // caption keeps its place over the whole span and does not shift while scrolling.
            const int left = header->sectionViewportPosition(range.col1 - fixedCols);
            const int right = header->sectionViewportPosition(range.col2 - fixedCols) + header->sectionSize(range.col2 - fixedCols);
            QStyleOptionHeader option;
            option.initFrom(header);
            option.state |= QStyle::State_Raised | QStyle::State_Horizontal | QStyle::State_Enabled;
            option.orientation = Qt::Horizontal;
            option.section = section;
            option.position = QStyleOptionHeader::Middle;
            option.rect = QRect(left, rowTop[size_t(range.row1)], right - left,
                                rowTop[size_t(range.row2) + 1] - rowTop[size_t(range.row1)]);
            option.text = HeaderText(mStore.Text(r, c));
            option.textAlignment = QtAlignment(FixedAlignment(range.col1), false);
            // Among stacked header rows the sort arrow goes to the cell that reaches the lowest
            // one and spans the sorted column. Ascending maps to SortDown, as QHeaderView does it.
            if (mExplorerBar != 0 && range.row2 == fixedRows - 1 && mSortCol >= range.col1 && mSortCol <= range.col2)
                option.sortIndicator = mSortAscending ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
            painter->save();
            style()->drawControl(QStyle::CE_Header, &option, painter, header);
            painter->restore();
        }
    }
}

}  // namespace grid
