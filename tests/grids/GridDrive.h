#pragma once
// Driving a shown grid as a person would: clicks on cells, typing into a
// cell's editor, choosing from a cell's drop-down list.

#include "platform/grid/Grid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QChar>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace testgrids {

// The texts of a grid column, by its key, from the first data row on.
inline QStringList GridColumn(const grid::Grid& g, const QString& key)
{
    QStringList out;
    const int col = g.ColIndex(key);
    for (int r = g.FixedRows(); col >= 0 && r < g.Rows(); ++r)
        out << g.TextMatrix(r, col);
    return out;
}

inline QPoint CellCenter(grid::Grid& g, int row, int col)
{
    return g.CellRectPixels(row, col).translated(-g.viewport()->geometry().topLeft()).center();
}

inline void ClickCell(grid::Grid& g, int row, int col)
{
    g.ShowCell(row, col);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, CellCenter(g, row, col));
    QCoreApplication::processEvents();
}

// Clicks the outline button (the box with + or -) of a tree row.
inline void ClickOutline(grid::Grid& g, int row)
{
    g.ShowCell(row, g.FixedCols());
    const QRect cell = g.CellRectPixels(row, qMax(g.OutlineCol(), g.FixedCols()));
    const QPoint at(cell.left() + 8 + g.RowOutlineLevel(row) * 16, cell.center().y());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.viewport()->mapFrom(&g, at));
    QCoreApplication::processEvents();
}

// Makes the cell current, opens its editor with F2, replaces the text and
// presses Enter.
inline void TypeInto(grid::Grid& g, int row, int col, const QString& text)
{
    ClickCell(g, row, col);
    QTest::keyClick(&g, Qt::Key_F2);
    QWidget* editor = g.EditWindow();
    if (!editor)
        return;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Latin text is typed key by key; other text arrives as an input method commits it.
    bool latin = true;
    for (const QChar c : text)
        latin = latin && c.unicode() < 128;
    if (latin) {
        QTest::keyClicks(editor, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(editor, &commit);
    }
    QTest::keyPress(editor, Qt::Key_Return);
    QTest::keyRelease(&g, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Opens the cell's drop-down list and picks the entry showing the text.
inline void ChooseIn(grid::Grid& g, int row, int col, const QString& text)
{
    ClickCell(g, row, col);
    QTest::keyClick(&g, Qt::Key_F4);
    auto* box = qobject_cast<QComboBox*>(g.EditWindow());
    if (!box)
        return;
    const int index = box->findText(text);
    box->view()->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Clicks the toolbar button of the action with that object name.
inline void ClickTool(QToolBar& bar, const QString& key)
{
    for (QAction* action : bar.actions())
        if (action->objectName() == key)
            if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action))) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
}

}  // namespace testgrids
