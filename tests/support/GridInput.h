#pragma once
// Entering a grid cell as a person does: the cell's editor opens, an entry of
// its drop-down is chosen (or the text typed), and the edit is confirmed.

#include "platform/grid/Grid.h"

#include <QComboBox>
#include <QString>
#include <gtest/gtest.h>

namespace testgrid {

inline void Choose(grid::Grid& g, int row, int col, const QString& text)
{
    g.Select(row, col);
    g.EditCell();
    ASSERT_TRUE(g.IsEditing());
    if (auto* box = qobject_cast<QComboBox*>(g.EditWindow())) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    } else {
        g.SetEditText(text);
    }
    g.FinishEditing();
}

}  // namespace testgrid
