#pragma once
// Draws a Grid's cells and gives its editors: a line editor, a drop-down list
// for columns with a list, a read-only text with a "..." button for columns
// whose list is "...". Enter stores the edit, Esc drops it, Up and Down store
// it and move.

#include <QAbstractItemModel>
#include <QEvent>
#include <QModelIndex>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyleOptionViewItem>

namespace grid {

class Grid;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridDelegate(Grid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Stores the edit and closes the editor, or closes it without storing.
    void Finish(QWidget* editor, bool store);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    Grid* mGrid;
};

}  // namespace grid
