// What the user does to a Grid: keys, mouse, and the editing of cells.
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/Units.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAction>
#include <QChar>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QString>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <optional>
#include <utility>

namespace grid {

namespace {

// The key codes the windows test for (13 Enter, 46 Delete ...).
int KeyCode(const QKeyEvent* event)
{
    const int key = event->key();
    // Digits and letters can be returned as they are, since Qt numbers these keys by their ASCII
    // codes. Keypad digits get a range of their own: keypad 5 becomes 96 + 5 = 101, while 5 on the
    // main keys stays 53.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (event->modifiers() & Qt::KeypadModifier) ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    // F1 is 112, so F5 becomes 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // With 0 the callers emit neither KeyDown nor KeyUp for the key.
    default: return 0;
    }
}

// The character of a key press: printable characters, Backspace, Tab, Enter, Esc.
int KeyChar(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString text = event->text();
    // Text with Ctrl, Alt or Meta held is a command and not typing, and text of more than one
    // UTF-16 unit does not fit a single code.
    if (text.size() != 1 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const int c = text.at(0).unicode();
    // Drops the control characters that Qt may report as text, such as 127 for Delete.
    return c >= 32 && c != 127 ? c : 0;
}

int ShiftCode(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) ? Shift::ShiftKey : 0)
        | ((modifiers & Qt::ControlModifier) ? Shift::Ctrl : 0)
        | ((modifiers & Qt::AltModifier) ? Shift::Alt : 0);
}

// Other buttons give 0; pressAt still reports them in its signals but does nothing to the cells
// for them.
int ButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return Button::Left;
    case Qt::RightButton: return Button::Right;
    case Qt::MiddleButton: return Button::Middle;
    default: return 0;
    }
}

// The keys that keyPressEvent leaves to QTableView, whose move of the current index comes back
// through currentChanged.
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// A drop-down list that knows whether its popup closed just now: an entry
// picked there ends the edit, while arrow keys on the closed list only move.
class ListEditor : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool Picked() const { return mPicked; }
    void showPopup() override
    {
        // Cleared on opening, so that a flag left from an earlier closing cannot count for this
        // popup.
        mPicked = false;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // Set before the popup goes, so an activated signal sent right after the closing finds
        // Picked() true. The zero timer clears it once control is back in the event loop, and
        // arrow keys on the closed list then no longer end the edit.
        mPicked = true;
        QComboBox::hidePopup();
        QTimer::singleShot(0, this, [this] { mPicked = false; });
    }

private:
    bool mPicked = false;
};

QIcon EllipsisIcon()
{
    // Three dots on a transparent ground, 4 pixels apart and 2.4 wide, so that the line editor's
    // own background shows around them.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(QColor(60, 60, 60));
    painter.setPen(Qt::NoPen);
    for (int x : {3, 7, 11})
        painter.drawEllipse(QRectF(x, 9, 2.4, 2.4));
    return QIcon(pixmap);
}

}  // namespace

// --- Events into the grid --------------------------------------------------------

bool Grid::event(QEvent* event)
{
    // flush() runs before a key is handled, so that the handlers and the current cell work on
    // up-to-date rows.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        flush();
        break;
    case QEvent::WindowDeactivate:
        // The release of a key held now goes to another window. Left in the set, the key would let
        // a later release through that has no press here.
        mKeysHeld.clear();
        break;
    default:
        break;
    }
    return QTableView::event(event);
}

bool Grid::viewportEvent(QEvent* event)
{
    // The same flush as for keys, needed before a pointer position is turned into a row. Before
    // painting, the rows in view are read.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        flush();
        break;
    case QEvent::Paint:
        readShownRows();
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the viewports of both headers. Returning true keeps an event from the header: the
    // row header loses its own mouse handling to the grid, while the column header goes on to size
    // and sort unless a handler cancels.
    QWidget* rowHeader = verticalHeader()->viewport();
    QWidget* colHeader = mHeader->viewport();
    if (watched != rowHeader && watched != colHeader)
        return QTableView::eventFilter(watched, event);
    auto* source = static_cast<QWidget*>(watched);
    // A column border about to be dragged (or double-clicked to fit) asks first.
    if (watched == colHeader && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int section = mouse->button() == Qt::LeftButton ? headerHandleAt(mouse->position().toPoint().x()) : -1;
        if (section >= 0) {
            bool cancel = false;
            // Row -1 marks this as a column's resize. Cancelling swallows the event before
            // pressAt, so neither a drag nor a MouseDown follows.
            emit BeforeUserResize(-1, FixedCols() + section, cancel);
            if (cancel)
                return true;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        flush();
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool cancelled = pressAt(source, mouse);
        // Rows are picked by the grid itself; the column header still sizes and sorts.
        return watched == rowHeader || cancelled;
    }
    case QEvent::MouseButtonDblClick: {
        flush();
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (hitAt(source, mouse->position().toPoint()).area == Hit::RowHeader)
            emit DblClick();
        return watched == rowHeader;
    }
    case QEvent::MouseMove:
        if (watched == rowHeader && mDragSelecting) {
            // pressAt has started the drag. A move extends the selection just when it reaches
            // another row below the fixed ones, so small moves within a row do not set it again.
            const Hit hit = hitAt(source, static_cast<QMouseEvent*>(event)->position().toPoint());
            if (hit.row >= FixedRows() && hit.row != mRowSel)
                SetRowSel(hit.row);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        mDragSelecting = false;
        return watched == rowHeader;
    default:
        return false;
    }
}

int Grid::headerHandleAt(int x) const
{
    // Finds the section whose right border lies under x, or -1. With a section starting at 100, 80
    // wide, and a grip of 4, x 177 gives that section, x 103 the nearest visible one before it,
    // and x 104 to 176 gives -1.
    const int visual = mHeader->visualIndexAt(x);
    if (visual < 0)
        return -1;
    const int grip = mHeader->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, mHeader);
    const int section = mHeader->logicalIndex(visual);
    const int start = mHeader->sectionViewportPosition(section);
    if (x > start + mHeader->sectionSize(section) - grip)
        return section;
    if (x >= start + grip)
        return -1;
    // The left border of a section is the right border of the one before it.
    for (int v = visual - 1; v >= 0; --v)
        if (const int before = mHeader->logicalIndex(v); !mHeader->isSectionHidden(before))
            return before;
    // The outer left edge has no visible section before it, so there is nothing to resize.
    return -1;
}

// Handlers see the key first, through KeyDown and then KeyPress, and can stop it at either point.
// What they let through may start or toggle an edit, select all rows or move the current cell; a
// key that none of these takes is ignored and so offered to the parent widget.
void Grid::keyPressEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        mKeysHeld.insert(event->key());
    // currentChanged has no key event of its own and reads these to tell whether Shift should
    // extend the selection.
    mInputModifiers = event->modifiers();
    const int shift = ShiftCode(event->modifiers());
    if (int code = KeyCode(event)) {
        emit KeyDown(code, shift);
        // The code was not 0 on entry, so a 0 here means that the KeyDown handler has swallowed
        // the key.
        if (code == 0) {
            event->accept();
            return;
        }
    }
    // The KeyPress handler can change this value as well as clear it: if it turns 97 into 65, the
    // edit below starts with "A" and not "a".
    int ch = KeyChar(event);
    if (ch != 0) {
        flush();  // the handler may have changed the rows
        emit KeyPress(ch);
        if (ch == 0) {
            event->accept();
            return;
        }
    }
    flush();
    // Tested after both signals and the flush, since a handler may have moved the current cell or
    // switched editing off.
    if (isDataCell(mRow, mCol) && mEditable != Edit::None) {
        const bool check = ColDataType(mCol) == DataType::Boolean;
        if (event->key() == Qt::Key_F2 && !check) {
            startEdit(mRow, mCol, std::nullopt, false);
            return;
        }
        // F4 does what a click on the cell's button does: it reports the click for a "..." column
        // and opens the list for the others.
        if (event->key() == Qt::Key_F4 && hasCellButton(mRow, mCol)) {
            if (mStore.Col(mCol).combo.IsButton())
                clickCellButton(mRow, mCol);
            else
                startEdit(mRow, mCol, std::nullopt, true);
            return;
        }
        if (check && ch == ' ') {
            toggleCheck(mRow, mCol);
            return;
        }
        // A typed character replaces the cell's text in the new editor. Backspace, Tab, Enter and
        // Esc have codes below 32 and do not start an edit.
        if (!check && ch >= 32) {
            startEdit(mRow, mCol, QString(QChar(ch)), false);
            return;
        }
    }
    if (event->matches(QKeySequence::SelectAll) && mAllowSelection && Rows() > FixedRows()) {
        // Every row, read or not: rows a source reads later are selected unread.
        fetchFeed();
        // The old state must be taken before selectRows changes it, as emitSelChange is given it
        // to compare with. mRow is left alone: the current cell stays and just the far end of the
        // selection moves.
        const int oldRowSel = mRowSel;
        const int oldColSel = mColSel;
        const quint64 oldVersion = mStore.SelectionVersion();
        selectRows(FixedRows(), Rows() - 1, true);
        mRowSel = Rows() - 1;
        emitSelChange(oldRowSel, oldColSel, oldVersion);
        return;
    }
    if (IsNavigationKey(event->key())) {
        // The modifiers must last until this call returns, because the move reaches currentChanged
        // inside it. They are cleared afterwards, or a later move made by code would extend the
        // selection too.
        QTableView::keyPressEvent(event);
        mInputModifiers = Qt::NoModifier;
        return;
    }
    mInputModifiers = Qt::NoModifier;
    event->ignore();
}

// remove() tests for the key and forgets it in one step, so one press gives at most one KeyUp.
// Auto-repeat releases leave before that, and the key still counts as held.
void Grid::keyReleaseEvent(QKeyEvent* event)
{
    // Only the release of a key pressed here: not that of the Enter that
    // closed a message box and left the focus to the grid.
    if (event->isAutoRepeat() || !mKeysHeld.remove(event->key()))
        return;
    if (int code = KeyCode(event))
        emit KeyUp(code, ShiftCode(event->modifiers()));
}

void Grid::inputMethodEvent(QInputMethodEvent* event)
{
    // Text composed by an input method comes without a usable key press, so it starts the edit
    // here, whole. While the text is still being composed the commit string is empty and nothing
    // starts.
    if (!event->commitString().isEmpty() && isDataCell(mRow, mCol) && mEditable != Edit::None
        && ColDataType(mCol) != DataType::Boolean) {
        startEdit(mRow, mCol, event->commitString(), false);
        event->accept();
        return;
    }
    event->ignore();
}

// QTableView's own press handling is not called: selection and the start of edits are decided in
// pressAt.
void Grid::mousePressEvent(QMouseEvent* event)
{
    pressAt(viewport(), event);
}

void Grid::mouseMoveEvent(QMouseEvent* event)
{
    // Off the cells, mMouseRow and mMouseCol keep the last cell the pointer was over.
    const Hit hit = hitAt(viewport(), event->position().toPoint());
    if (hit.area == Hit::Cell) {
        mMouseRow = hit.row;
        mMouseCol = hit.col;
    }
    if (mDragSelecting && (event->buttons() & Qt::LeftButton) && hit.area == Hit::Cell && hit.row != mRowSel)
        SetRowSel(hit.row);
}

void Grid::mouseReleaseEvent(QMouseEvent*)
{
    mDragSelecting = false;
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(viewport(), event->position().toPoint());
    if (hit.area != Hit::Cell)
        return;
    mMouseRow = hit.row;
    mMouseCol = hit.col;
    // Moves the current cell first, so that a DblClick handler reading the current row gets the
    // row that was clicked.
    if (hit.row != mRow || hit.col != mCol)
        moveCurrent(hit.row, hit.col, SelectHow::Replace);
    // Compared after the signal: a different version means that hit may name another row or none.
    // An edit already begun by the first click on the current cell is left running, hence the test
    // of mEditor.
    const quint64 rows = mRowsVersion;
    emit DblClick();
    // A handler that reloaded the rows leaves no cell under the pointer to edit.
    if (rows == mRowsVersion && mEditable == Edit::KeyboardMouse && !mEditor && hit.row == mRow
        && hit.col == mCol
        && ColDataType(hit.col) != DataType::Boolean)
        startEdit(hit.row, hit.col, std::nullopt, false);
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // With mSyncing set the grid itself is moving the view's index, and answering would call
    // moveCurrent again from within.
    if (mSyncing || !current.isValid())
        return;
    const int row = mModel->DataRow(current.row());
    const int col = FixedCols() + current.column();
    if (row == mRow && col == mCol)
        return;
    const bool extend = mAllowSelection && (mInputModifiers & Qt::ShiftModifier);
    // Held during moveCurrent so that index changes it causes return early above; the rollback
    // restores the old value on leaving.
    QScopedValueRollback syncing(mSyncing, true);
    moveCurrent(row, col, extend ? SelectHow::Extend : SelectHow::Replace);
}

// --- Where the pointer is ----------------------------------------------------------

Grid::Hit Grid::hitAt(QWidget* source, const QPoint& pos)
{
    // The position is in the coordinates of source, which is one of three viewports. Where there
    // is no row or column, hit goes back as constructed, without an area set here.
    Hit hit;
    if (source == viewport()) {
        const int viewRow = rowAt(pos.y());
        const int section = columnAt(pos.x());
        if (viewRow < 0 || section < 0)
            return hit;
        // View positions become grid numbers: with one fixed column, section 2 is column 3.
        hit.row = mModel->DataRow(viewRow);
        hit.col = FixedCols() + section;
        hit.cell = visualRect(mModel->index(viewRow, section));
        hit.area = Hit::Cell;
    } else if (source == verticalHeader()->viewport()) {
        const int viewRow = verticalHeader()->logicalIndexAt(pos.y());
        if (viewRow < 0)
            return hit;
        hit.row = mModel->DataRow(viewRow);
        hit.col = 0;
        // Spans the whole width of the row header, as that has no columns to divide it.
        hit.cell = QRect(0, verticalHeader()->sectionViewportPosition(viewRow), verticalHeader()->width(),
                         verticalHeader()->sectionSize(viewRow));
        hit.area = Hit::RowHeader;
    } else if (source == mHeader->viewport()) {
        const int section = mHeader->logicalIndexAt(pos.x());
        const int row = mHeader->FixedRowAt(pos.y());
        if (section < 0 || row < 0)
            return hit;
        hit.row = row;
        hit.col = FixedCols() + section;
        hit.area = Hit::ColumnHeader;
    }
    return hit;
}

// Handles a press in the cells or in either header. It finds the target, asks BeforeMouseDown,
// moves the selection, emits MouseDown and then carries out the action chosen before. It returns
// true just when the handler cancelled, which eventFilter uses to keep the press from the header.
bool Grid::pressAt(QWidget* source, QMouseEvent* event)
{
    Hit hit = hitAt(source, event->position().toPoint());
    mMouseRow = hit.row;
    mMouseCol = hit.col;
    const int button = ButtonCode(event->button());
    const int shift = ShiftCode(event->modifiers());
    // Goes through global coordinates because source may be a header: x and y then count from the
    // grid's own corner whichever viewport was pressed.
    const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
    const int x = PixelsToTwips(at.x());
    const int y = PixelsToTwips(at.y());
    bool cancel = false;
    emit BeforeMouseDown(button, shift, x, y, cancel);
    // Leaves before focus, selection or an open edit is touched.
    if (cancel)
        return true;
    if (mDirty & DirtyStructure) {
        // The handler changed the rows: find what lies under the pointer now
        // (an open edit ends first, as the press would end it anyway).
        FinishEditing(false);
        flush();
        hit = hitAt(source, event->position().toPoint());
    }
    // Taken after the flush above, so that a difference later on comes from the edit, the move or
    // the handlers that follow.
    const quint64 rows = mRowsVersion;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);

    // Chosen now, while the old current cell is still known, but carried out after MouseDown, so
    // that the handler sees the new selection before an edit or a collapse begins.
    enum class Then { Nothing, Collapse, Check, Button, Edit, DropDown } then = Then::Nothing;
    const QPoint pos = event->position().toPoint();
    if (button == Button::Left && (hit.area == Hit::Cell || hit.area == Hit::RowHeader) && hit.row >= FixedRows()) {
        const bool atCell = hit.area == Hit::Cell;
        // Must be read before moveCurrent: a first click just makes the cell current, and a click
        // on the current cell opens its editor or its button.
        const bool wasCurrent = hit.row == mRow && hit.col == mCol;
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        // The outline cannot sit in a fixed column: with mOutlineCol 0 and one fixed column,
        // column 1 is used.
        const int outlineCol = qMax(mOutlineCol, FixedCols());
        if (atCell && hit.col == outlineCol && mHasTree && mOutlineBar != 0 && mStore.HasChildren(hit.row)
            && outlineButtonRect(hit.cell, hit.row).adjusted(-2, -2, 2, 2).contains(pos)) {
            // The press on a node's button leaves the current cell and the selection alone. The 9
            // pixel button is widened by 2 on each side, which gives a target of 13 pixels.
            then = Then::Collapse;
        } else {
            if (atCell && mEditable != Edit::None && ColDataType(hit.col) == DataType::Boolean
                && checkBoxRect(hit.cell, hit.col).adjusted(-3, -3, 3, 3).contains(pos))
                then = Then::Check;
            else if (atCell && wasCurrent && hasCellButton(hit.row, hit.col) && cellButtonRect(hit.cell).contains(pos))
                then = mStore.Col(hit.col).combo.IsButton() ? Then::Button : Then::DropDown;
            else if (atCell && wasCurrent && plain && mEditable == Edit::KeyboardMouse && !mEditor)
                then = Then::Edit;
            // Ctrl is tested first and wins when Shift is held too. Without mAllowSelection both
            // are ignored and the press replaces the selection.
            SelectHow how = SelectHow::Replace;
            if (mAllowSelection && (event->modifiers() & Qt::ControlModifier))
                how = SelectHow::Toggle;
            else if (mAllowSelection && (event->modifiers() & Qt::ShiftModifier))
                how = SelectHow::Extend;
            // A press on the row header names no cell, so the current column is kept, or the first
            // one that is not fixed.
            const int col = atCell ? hit.col : (mCol >= FixedCols() ? mCol : FixedCols());
            // Stores the open edit before the current cell moves away from it; false means "do not
            // cancel".
            if (mEditor)
                FinishEditing(false);
            moveCurrent(hit.row, col, how);
            // After a toggle, dragging would overwrite the separately picked rows with a range, so
            // it stays off.
            mDragSelecting = mAllowSelection && how != SelectHow::Toggle;
        }
    }
    emit MouseDown(button, shift, x, y);
    // What was pressed may be gone once the handler has changed the rows.
    if (rows != mRowsVersion)
        then = Then::Nothing;
    switch (then) {
    case Then::Collapse: toggleCollapse(hit.row); break;
    case Then::Check: toggleCheck(hit.row, hit.col); break;
    case Then::Button: clickCellButton(hit.row, hit.col); break;
    case Then::Edit: startEdit(hit.row, hit.col, std::nullopt, false); break;
    case Then::DropDown: startEdit(hit.row, hit.col, std::nullopt, true); break;
    case Then::Nothing: break;
    }
    return false;
}

QRect Grid::outlineButtonRect(const QRect& cell, int row) const
{
    // Each level indents by 16 pixels: in a cell starting at x 100, a row of level 2 has its
    // button at 100 + 4 + 32 = 136. Painting and hit testing must agree on this place.
    const int level = mStore.Row(row).level;
    return {cell.left() + 4 + level * 16, cell.center().y() - 4, 9, 9};
}

QRect Grid::checkBoxRect(const QRect& cell, int col) const
{
    const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int align = ColAlignment(col);
    // Centred unless the column is aligned to a side. In a cell from x 0 to 99 with a 13 pixel
    // box, x is 49 - 6 = 43, or 4 when aligned left, or 99 - 4 - 13 = 82 when aligned right.
    int x = cell.center().x() - size / 2;
    if (align >= Align::LeftTop && align <= Align::LeftBottom)
        x = cell.left() + 4;
    else if (align >= Align::RightTop && align <= Align::RightBottom)
        x = cell.right() - 4 - size;
    return {x, cell.center().y() - size / 2, size, size};
}

QRect Grid::cellButtonRect(const QRect& cell) const
{
    // Square up to 18 pixels. In a cell from x 0 to 99 that is 24 high, the button covers x 81 to
    // 98 and leaves the last pixel column and row of the cell free.
    const int width = qMin(cell.height(), 18);
    return {cell.right() - width, cell.top(), width, cell.height() - 1};
}

bool Grid::hasCellButton(int row, int col) const
{
    // True for both kinds of column, the "..." one and a real list; callers ask IsButton() to tell
    // them apart.
    return isDataCell(row, col) && mEditable != Edit::None && !mStore.Col(col).combo.IsEmpty()
        && mStore.Col(col).dataType != DataType::Boolean;
}

void Grid::toggleCollapse(int row)
{
    // With node 4 ending at row 9, closing it moves a current row 7 up to 4, while rows 4 and 10
    // stay current. AfterCollapse comes last, when the current row is already right.
    const int state = IsCollapsed(row) == Collapsed ? Expanded : Collapsed;
    SetIsCollapsed(row, state);
    // The current row must not vanish into the closed node.
    if (state == Collapsed && mRow > row && mRow <= mStore.SubtreeEnd(row))
        moveCurrent(row, mCol, SelectHow::Replace);
    emit AfterCollapse(row, state);
}

// --- Editing ----------------------------------------------------------------------------

void Grid::EditCell()
{
    startEdit(mRow, mCol, std::nullopt, false);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent*)
{
    // The view's own triggers are off; a forced edit goes the grid's way.
    if (trigger != QAbstractItemView::AllEditTriggers || !index.isValid())
        return false;
    // startEdit calls QTableView::edit by its full name, so this override is not entered a second
    // time.
    return startEdit(mModel->DataRow(index.row()), FixedCols() + index.column(), std::nullopt, false);
}

// Asks the handlers, makes the cell current and lets the view open the editor. The text in initial
// replaces the cell's own text, nullopt keeps it, and popup opens a list at once. Returns false if
// a handler cancels, the cell cannot be edited or no editor comes up.
bool Grid::startEdit(int row, int col, std::optional<QString> initial, bool popup)
{
    if (mEditor)
        FinishEditing(false);
    if (!isDataCell(row, col))
        return false;
    flush();
    // Cleared before the signals, because a list that a BeforeEdit or StartEdit handler gives
    // through SetComboList is meant for this one edit.
    mEditCombo.reset();
    bool cancel = false;
    emit BeforeEdit(row, col, cancel);
    if (!cancel)
        emit StartEdit(row, col, cancel);
    // The cell is tested again since the handlers may have removed it. Boolean columns are toggled
    // and have no editor.
    if (cancel || !isDataCell(row, col) || ColDataType(col) == DataType::Boolean) {
        mEditCombo.reset();
        return false;
    }
    if (row != mRow || col != mCol)
        moveCurrent(row, col, SelectHow::Replace);
    flush();
    const QModelIndex index = viewIndex(row, col);
    if (!index.isValid())
        return false;
    // These must be set before QTableView::edit, which calls createEditor, and that reads all
    // four.
    mEditRow = row;
    mEditCol = col;
    mEditInitial = std::move(initial);
    mEditPopup = popup;
    scrollTo(index);
    const bool typed = mEditInitial.has_value();
    // createEditor sets mEditor during this call. If it is still null the edit has failed, and the
    // cell and the list set above are taken back.
    if (!QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr) || !mEditor) {
        mEditRow = mEditCol = -1;
        mEditCombo.reset();
        return false;
    }
    // The view selects an editor's whole text; a typed first key goes on typing.
    if (typed) {
        // A list that is not editable has no line editor, so line stays null and there is no
        // cursor to place.
        auto* line = qobject_cast<QLineEdit*>(mEditor.data());
        if (auto* box = qobject_cast<QComboBox*>(mEditor.data()))
            line = box->lineEdit();
        if (line)
            line->end(false);
    }
    return true;
}

const ComboList& Grid::editCombo(int col) const
{
    // The list given for one edit hides the column's own list, but just for the column being
    // edited.
    return mEditCombo && col == mEditCol ? *mEditCombo : mStore.Col(col).combo;
}

void Grid::SetComboList(const QString& list)
{
    // Takes effect when set in a BeforeEdit or StartEdit handler: startEdit clears it before them
    // and createEditor reads it after them.
    mEditCombo = ComboList(list);
}

QWidget* Grid::createEditor(QWidget* parent)
{
    const ComboList& combo = editCombo(mEditCol);
    const QString text = mStore.Text(mEditRow, mEditCol);
    QWidget* editor = nullptr;
    if (combo.IsButton()) {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // Being read-only also tells commitEditor and SetEditText to leave the text alone.
        line->setReadOnly(true);
        line->setText(text);
        QAction* button = line->addAction(EllipsisIcon(), QLineEdit::TrailingPosition);
        connect(button, &QAction::triggered, this, [this, line] {
            // Copied first, because Finish closes the editor and closeEditor then sets both to -1.
            const int row = mEditRow;
            const int col = mEditCol;
            mDelegate->Finish(line, false);
            emit CellButtonClick(row, col);
        });
        editor = line;
    } else if (!combo.IsEmpty()) {
        auto* box = new ListEditor(parent);
        box->setEditable(combo.IsEditable());
        // Text typed by the user must not become a new entry, or the box's indexes would no longer
        // match the list's.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setFrame(false);
        box->setMaxVisibleItems(16);
        for (const ComboEntry& entry : combo.Entries())
            box->addItem(entry.text, entry.value);
        // A cell normally holds an entry's value and the box shows its text, so the value is
        // looked up first. A cell holding neither selects nothing, and an editable box then shows
        // the cell's text as it stands.
        int index = combo.IndexOfValue(text);
        if (index < 0)
            index = combo.IndexOfText(text);
        box->setCurrentIndex(index);
        if (index < 0 && box->isEditable())
            box->setEditText(text);
        if (mEditInitial) {
            if (box->isEditable()) {
                box->setEditText(*mEditInitial);
            } else {
                // A fixed list cannot take typed text, so it goes to the first entry that begins
                // with it: "b" on Apple, Banana, Blue picks Banana. Without a match the cell's own
                // entry stays.
                for (int i = 0; i < box->count(); ++i)
                    if (box->itemText(i).startsWith(*mEditInitial, Qt::CaseInsensitive)) {
                        box->setCurrentIndex(i);
                        break;
                    }
            }
        }
        connect(box, &QComboBox::activated, this, [this, box] {
            // The signal also comes when arrow keys change the closed list, and that must not end
            // the edit.
            if (box->Picked())
                mDelegate->Finish(box, true);
        });
        // Waits for the event loop, as the view has yet to place and show the box. With box as
        // context the call is dropped if the box is destroyed first.
        if (mEditPopup)
            QTimer::singleShot(0, box, [box] { box->showPopup(); });
        editor = box;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (mEditInitial) {
            line->setText(*mEditInitial);
        } else {
            line->setText(text);
            line->selectAll();
        }
        editor = line;
    }
    editor->setFont(font());
    // Without its own background the cell's painted text would show through.
    editor->setAutoFillBackground(true);
    // startEdit, Finish and closeEditor all recognise the running edit by this pointer.
    mEditor = editor;
    return editor;
}

void Grid::commitEditor(QWidget* editor)
{
    // A commit from an editor that is no longer the current one has no cell to go to.
    if (editor != mEditor || mEditRow < 0)
        return;
    QString text;
    int comboIndex = -1;
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        text = box->currentText();
        comboIndex = box->currentIndex();
        // In an editable box the typed text can differ from the selected entry: with "Blue"
        // selected and "Red" typed, the index is looked up anew for "Red" and is negative if the
        // list lacks it.
        if (comboIndex >= 0 && box->itemText(comboIndex) != text)
            comboIndex = editCombo(mEditCol).IndexOfText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->isReadOnly())
            return;
        text = line->text();
    }
    // AfterEdit waits for closeEditor, so that its handler finds the new value and no open editor.
    if (commitValue(mEditRow, mEditCol, text, comboIndex))
        mAfterEditPending = true;
}

// Stores a value once ValidateEdit has agreed, both for an editor and for values set without one.
// Returns false, with the cell unchanged, if the handler cancels or the cell is gone.
bool Grid::commitValue(int row, int col, const QString& text, int comboIndex)
{
    if (mCommitting)
        return false;  // a message box shown while validating takes the focus away
    QScopedValueRollback committing(mCommitting, true);
    QScopedValueRollback committingCol(mCommitCol, col);
    // EditText and SetEditText work on this copy while mCommitting is set, so a ValidateEdit
    // handler can read the new text and replace it.
    mCommitText = text;
    mCommitComboIndex = comboIndex;
    const bool fromEditor = mEditor && row == mEditRow && col == mEditCol;
    const quint64 rows = mRowsVersion;
    bool cancel = false;
    emit ValidateEdit(row, col, cancel);
    if (cancel)
        return false;
    // The handler may have moved the cell's row, or removed it with the edit.
    if (fromEditor) {
        if (!mEditor)
            return false;
        // An edit's row is read again after the handler. Without an editor there is nothing to
        // tell where the row went, so a change of rows drops the value.
        row = mEditRow;
    } else if (rows != mRowsVersion) {
        return false;
    }
    if (!mStore.ValidCell(row, col))
        return false;
    // Read after the signal, to include what the handler has set.
    QString value = mCommitText;
    const ComboList& combo = mStore.Col(col).combo;
    // An edit's own list leaves the shown text in the cell.
    if (!(fromEditor && mEditCombo) && !combo.IsEmpty() && !combo.IsButton()) {
        // The index says which entry was meant when two share a text, but it counts just while its
        // text still matches; otherwise the text is looked up. With value "1" shown as "Red", the
        // cell gets "1". Text outside the list is stored as it is.
        int i = mCommitComboIndex;
        if (i < 0 || i >= combo.Entries().size() || combo.Entries().at(i).text != mCommitText)
            i = combo.IndexOfText(mCommitText);
        if (i >= 0)
            value = combo.Entries().at(i).value;
    }
    SetTextMatrix(row, col, value);
    return true;
}

bool Grid::CommitCell(int row, int col, const QString& text)
{
    // Passes false, so StartEdit is not emitted on this way in.
    return storeAsTyped(row, col, text, false);
}

bool Grid::toggleCheck(int row, int col)
{
    if (mEditor)
        FinishEditing(false);
    // Goes through the same signals as an edit with an editor, so handlers can refuse a tick as
    // they would a typed value.
    return isDataCell(row, col) && storeAsTyped(row, col, ToggledCheckText(mStore.Text(row, col)), true);
}

// Runs an edit without an editor: BeforeEdit, StartEdit if asked for, ValidateEdit, then
// AfterEdit. A refusal at one step ends it there, and AfterEdit follows a stored value alone.
bool Grid::storeAsTyped(int row, int col, const QString& text, bool startEdit)
{
    if (mEditor)
        FinishEditing(false);
    if (!isDataCell(row, col))
        return false;
    bool cancel = false;
    emit BeforeEdit(row, col, cancel);
    if (!cancel && startEdit)
        emit StartEdit(row, col, cancel);
    if (cancel || !isDataCell(row, col))
        return false;
    const ComboList& combo = mStore.Col(col).combo;
    const int comboIndex = combo.IsEmpty() || combo.IsButton() ? -1 : combo.IndexOfText(text);
    if (!commitValue(row, col, text, comboIndex))
        return false;
    emit AfterEdit(row, col);
    return true;
}

// BeforeEdit may cancel the click or change the cell, so the cell and its list are tested again.
// The click itself stores nothing.
void Grid::clickCellButton(int row, int col)
{
    if (mEditor)
        FinishEditing(false);
    bool cancel = false;
    emit BeforeEdit(row, col, cancel);
    if (!cancel && isDataCell(row, col) && mStore.Col(col).combo.IsButton())
        emit CellButtonClick(row, col);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // These three must be read before the edit's state is cleared below; the cell is still needed
    // for AfterEdit.
    const bool ours = editor == mEditor;
    const int row = mEditRow;
    const int col = mEditCol;
    QTableView::closeEditor(editor, hint);
    if (!ours)
        return;
    // All of the edit's state is gone before AfterEdit, so its handler can start the next edit
    // without this code wiping it out.
    mEditor = nullptr;
    mEditRow = mEditCol = -1;
    mEditInitial.reset();
    mEditCombo.reset();
    mEditPopup = false;
    // Marks what is still pending once more, now that no editor is open.
    if (mDirty != 0)
        markDirty(mDirty);
    if (mAfterEditPending) {
        // Cleared before the signal, or an edit closed within the handler would report AfterEdit
        // again.
        mAfterEditPending = false;
        emit AfterEdit(row, col);
    }
}

void Grid::FinishEditing(bool cancel)
{
    // The flag turns round here: Finish asks whether to store, this method whether to cancel.
    if (mEditor)
        mDelegate->Finish(mEditor, !cancel);
}

QString Grid::EditText() const
{
    // During a commit the pending text counts, even if the editor still shows something else; with
    // no edit at all the result is empty.
    if (mCommitting)
        return mCommitText;
    if (auto* box = qobject_cast<QComboBox*>(mEditor.data()))
        return box->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(mEditor.data()))
        return line->text();
    return {};
}

void Grid::SetEditText(const QString& text)
{
    if (mCommitting) {
        mCommitText = text;
    } else if (auto* box = qobject_cast<QComboBox*>(mEditor.data())) {
        // A fixed list can show just its own entries, so the text is looked up and its entry
        // selected.
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(editCombo(mEditCol).IndexOfText(text));
    } else if (auto* line = qobject_cast<QLineEdit*>(mEditor.data())) {
        if (!line->isReadOnly())
            line->setText(text);
    }
}

int Grid::ComboIndex() const
{
    if (mCommitting)
        return mCommitComboIndex;
    if (auto* box = qobject_cast<QComboBox*>(mEditor.data()))
        return box->currentIndex();
    return -1;
}

int Grid::comboCol() const
{
    // The column being committed comes first, then the one being edited, then the current one, so
    // handlers can ask about the list at any of these times.
    return mCommitting ? mCommitCol : mEditCol >= 0 ? mEditCol : mCol;
}

QString Grid::ComboData(int index) const
{
    const int col = comboCol();
    if (!mStore.ValidCol(col))
        return {};
    const QList<ComboEntry>& entries = editCombo(col).Entries();
    // A negative index stands for the selected entry. If none is selected it stays negative and
    // the result is empty.
    if (index < 0)
        index = ComboIndex();
    return index >= 0 && index < entries.size() ? entries.at(index).value : QString();
}

int Grid::ComboCount() const
{
    const int col = comboCol();
    return mStore.ValidCol(col) ? int(editCombo(col).Entries().size()) : 0;
}

QString Grid::ComboItem(int index) const
{
    const int col = comboCol();
    if (!mStore.ValidCol(col))
        return {};
    const QList<ComboEntry>& entries = editCombo(col).Entries();
    // Unlike in ComboData, a negative index here does not mean the selected entry and gives an
    // empty text.
    return index >= 0 && index < entries.size() ? entries.at(index).text : QString();
}

}  // namespace grid
