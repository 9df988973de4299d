/*
 * Paints keyed icon cells inside a scroll area and turns mouse events into clicks or moved items.
 * Positions are stored in content pixels; ItemRect subtracts the scroll offset, and painting and
 * hit testing both go through it, so what is drawn and what is hit stay together. Hover and press
 * are kept as indexes into mItems, so code that removes items has to reset them. Whatever changes
 * an item's place or the number of items recomputes the scroll range and then asks for a repaint.
 */
#include "shell/IconListView.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QScrollBar>
#include <QTextLayout>

namespace {

constexpr int kCellWidth = 88;
constexpr int kCellHeight = 78;
constexpr int kIconSize = 40;
constexpr int kMargin = 8;

}  // namespace

IconListView::IconListView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Without tracking, move events come only while a button is held, and hovering would show
    // nothing.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
}

QSize IconListView::CellSize()
{
    return {kCellWidth, kCellHeight};
}

void IconListView::Clear()
{
    mItems.clear();
    mHover = mPressed = -1;
    mDragging = false;
    updateScrollRange();
    viewport()->update();
}

// Tries the cells of a grid row by row and returns the first that no item covers. With four
// columns, slot 5 lies in column 1 of row 1, at 8 + 88 = 96 and 8 + 78 = 86. The loop needs no
// upper bound, since finitely many items cover finitely many cells.
QPoint IconListView::nextFreeCell() const
{
    // A viewport no wider than one cell is replaced by a width of 4 * 88 + 16 = 368, which makes
    // four columns.
    const int width = viewport()->width() > kCellWidth ? viewport()->width() : 4 * kCellWidth + 2 * kMargin;
    const int columns = std::max(1, (width - kMargin) / kCellWidth);
    for (int slot = 0;; ++slot) {
        const QPoint p(kMargin + (slot % columns) * kCellWidth, kMargin + (slot / columns) * kCellHeight);
        const QRect cell(p, CellSize());
        bool taken = false;
        // The tested cell is shrunk by 4 pixels on each side, so an item dragged slightly over its
        // edge does not block it.
        for (const Item& item : mItems)
            if (QRect(item.pos, CellSize()).intersects(cell.adjusted(4, 4, -4, -4))) {
                taken = true;
                break;
            }
        if (!taken)
            return p;
    }
}

int IconListView::AddItem(const QString& key, const QString& text, const QIcon& icon)
{
    mItems.push_back({key, text, icon, nextFreeCell()});
    updateScrollRange();
    viewport()->update();
    return Count() - 1;
}

int IconListView::IndexOfKey(const QString& key) const
{
    for (int i = 0; i < Count(); ++i)
        if (mItems[size_t(i)].key == key)
            return i;
    return -1;
}

void IconListView::RemoveKey(const QString& key)
{
    const int i = IndexOfKey(key);
    if (i < 0)
        return;
    mItems.erase(mItems.begin() + i);
    // Items behind the erased one move down by one index, so a kept index could name a different
    // item or lie past the end.
    mHover = mPressed = -1;
    mDragging = false;
    updateScrollRange();
    viewport()->update();
}

void IconListView::SetItemPos(int index, const QPoint& pos)
{
    if (index < 0 || index >= Count())
        return;
    // The scroll bars start at 0, so an item at a negative place could not be scrolled fully into
    // view.
    mItems[size_t(index)].pos = QPoint(std::max(0, pos.x()), std::max(0, pos.y()));
    updateScrollRange();
    viewport()->update();
}

QPoint IconListView::offset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect IconListView::ItemRect(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return QRect(mItems[size_t(index)].pos - offset(), CellSize());
}

// The hit area is the cell less 4 pixels at the sides and 2 at top and bottom, so neighbouring
// cells leave a strip that hits nothing.
int IconListView::IndexAt(const QPoint& viewportPos) const
{
    // The last item drawn is on top.
    for (int i = Count() - 1; i >= 0; --i)
        if (ItemRect(i).adjusted(4, 2, -4, -2).contains(viewportPos))
            return i;
    return -1;
}

// A press in progress is dropped, so its release does not click; an item already moved stays where
// it is.
void IconListView::SetDragMode(bool on)
{
    mDragMode = on;
    mDragging = false;
    mPressed = -1;
    viewport()->update();
}

void IconListView::updateScrollRange()
{
    // For one item at (8, 8), right() is 8 + 88 - 1 = 95, so the content is 103 wide and a
    // viewport of 100 gives a range of 0 to 3. With no items the size comes to 7 by 7.
    QRect bounds;
    for (const Item& item : mItems)
        bounds |= QRect(item.pos, CellSize());
    const QSize content(bounds.right() + kMargin, bounds.bottom() + kMargin);
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

void IconListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void IconListView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QFontMetrics fm(font());
    for (int i = 0; i < Count(); ++i) {
        const Item& item = mItems[size_t(i)];
        const QRect cell = ItemRect(i);
        if (!cell.intersects(viewport()->rect()))
            continue;
        const QRectF frame = QRectF(cell).adjusted(5, 2, -5, -2);
        // In drag mode the pressed look waits until the move counts as a drag; otherwise it shows
        // at once.
        if (i == mPressed && (mDragging || !mDragMode)) {
            p.setPen(QPen(pal.color(QPalette::Highlight), 1));
            QColor fill = pal.color(QPalette::Highlight);
            fill.setAlpha(60);
            p.setBrush(fill);
            p.drawRoundedRect(frame, 6, 6);
        } else if (i == mHover) {
            QColor fill = pal.color(QPalette::Highlight);
            fill.setAlpha(28);
            p.setPen(QPen(fill.darker(110), 1));
            p.setBrush(fill);
            p.drawRoundedRect(frame, 6, 6);
        }
        const QRect iconRect(cell.x() + (cell.width() - kIconSize) / 2, cell.y() + 6, kIconSize, kIconSize);
        item.icon.paint(&p, iconRect);

        // The caption under the icon, on at most two lines.
        const QRect textRect(cell.x() + 4, iconRect.bottom() + 4, cell.width() - 8, cell.bottom() - iconRect.bottom() - 4);
        QString text = item.text;
        // A caption wider than 80 pixels is split by characters, not words: the longest prefix
        // that fits, at least one character, takes the first line and the rest is elided on the
        // second.
        if (fm.horizontalAdvance(text) > textRect.width()) {
            int cut = 1;
            while (cut < text.size() && fm.horizontalAdvance(text.left(cut + 1)) <= textRect.width())
                ++cut;
            text = text.left(cut) + QLatin1Char('\n')
                 + fm.elidedText(text.mid(cut), Qt::ElideRight, textRect.width());
        }
        p.setPen(pal.color(QPalette::Text));
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void IconListView::setHover(int index)
{
    if (index == mHover)
        return;
    mHover = index;
    // The list's own pointer while over an item, the default one elsewhere.
    if (index >= 0)
        viewport()->setCursor(mDragMode ? Qt::SizeAllCursor : Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    viewport()->update();
}

void IconListView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        emit ContextMenuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    mPressed = IndexAt(pos);
    mDragging = false;
    mPressPoint = pos;
    if (mPressed >= 0)
        mPressItemPos = mItems[size_t(mPressed)].pos;
    viewport()->update();
}

void IconListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (mPressed >= 0 && mDragMode) {
        if (!mDragging && (pos - mPressPoint).manhattanLength() >= QApplication::startDragDistance())
            mDragging = true;
        if (mDragging) {
            // The place is worked out from the press, not from the previous move, so clamping
            // loses nothing: an item at x 8 dragged 15 left stops at 0, and brought back to 5 left
            // it stands at 3.
            SetItemPos(mPressed, mPressItemPos + (pos - mPressPoint));
            return;
        }
    }
    setHover(IndexAt(pos));
}

void IconListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press state is copied and cleared before the signal, so a receiver that changes the list
    // finds no press pending.
    const int pressed = mPressed;
    const bool dragged = mDragging;
    mPressed = -1;
    mDragging = false;
    viewport()->update();
    if (dragged || mDragMode || pressed < 0)
        return;
    if (IndexAt(event->position().toPoint()) == pressed)
        emit ItemClicked(mItems[size_t(pressed)].key);
}

void IconListView::leaveEvent(QEvent* event)
{
    // No move event follows once the pointer has left, so the highlight is cleared here.
    setHover(-1);
    QAbstractScrollArea::leaveEvent(event);
}
