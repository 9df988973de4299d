/*
 * Links the view's painting and editing hooks to the grid, which draws the cells and makes and
 * stores the editors. Keys pressed in an editor arrive in eventFilter, which calls Finish to end
 * the edit. Finish emits commitData, which the view answers through setModelData and so
 * Grid::commitEditor, and then closeEditor. Storing must come first, because closing clears the
 * record of which cell is being edited.
 */
#include "platform/grid/GridDelegate.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace grid {

GridDelegate::GridDelegate(Grid* grid) : QStyledItemDelegate(grid), mGrid(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Index columns leave out the fixed ones: with one fixed column, index column 0 is grid column
    // 1.
    const int row = mGrid->mModel->DataRow(index.row());
    mGrid->paintCell(painter, option.rect, index.row(), row, mGrid->FixedCols() + index.column());
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    QWidget* editor = mGrid->createEditor(parent);
    // An editable drop-down list types into its line editor: watch that too.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(const_cast<GridDelegate*>(this));
    return editor;
}

void GridDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
    // The grid fills its editors when it makes them.
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    mGrid->commitEditor(editor);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
}

void GridDelegate::Finish(QWidget* editor, bool store)
{
    // A refused value does not keep the editor open: it closes and the cell keeps its old value.
    if (store)
        emit commitData(editor);
    // Validation may have closed the editor already.
    if (editor == mGrid->mEditor)
        emit closeEditor(editor, store ? QAbstractItemDelegate::SubmitModelCache
                                       : QAbstractItemDelegate::RevertModelCache);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    QWidget* editor = mGrid->mEditor;
    // A message box shown while validating takes the focus: that is no new commit.
    if (event->type() == QEvent::FocusOut && mGrid->mCommitting)
        return false;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!editor || !widget || (widget != editor && !editor->isAncestorOf(widget)))
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Recorded so that Grid::keyReleaseEvent accepts the release when it reaches the grid after
    // the editor has closed.
    if (!key->isAutoRepeat())
        mGrid->mKeysHeld.insert(key->key());
    auto* combo = qobject_cast<QComboBox*>(editor);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Finish(editor, true);
        return true;
    case Qt::Key_Escape:
        Finish(editor, false);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // A list needs the arrows for its own entries, and arrows with modifiers stay with the
        // editor.
        if (combo || key->modifiers() != Qt::NoModifier)
            break;
        const int step = key->key() == Qt::Key_Up ? -1 : 1;
        Finish(editor, true);
        // Move on as the arrow would in the grid, over the rows as the edit's
        // handlers left them.
        mGrid->flush();
        // The step counts view rows: from view row 5, Up looks at view row 4. A negative data row
        // leaves the current row as it is.
        const int viewRow = mGrid->mModel->ViewRow(mGrid->Row()) + step;
        const int row = mGrid->mModel->DataRow(viewRow);
        if (row >= 0)
            mGrid->SetRow(row);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Taken here because the base class would go on to edit the neighbouring item.
        Finish(editor, true);
        return true;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace grid
