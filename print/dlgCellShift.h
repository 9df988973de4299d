#pragma once
// 插入单元格 and 删除单元: where the other cells go.

#include <QDialog>

class QRadioButton;

class dlgCellShift : public QDialog {
    Q_OBJECT
public:
    enum Choice { Across = 0, Along = 1, WholeRow = 2, WholeCol = 3 };
    // Inserting: across = the cells move right, along = down; deleting:
    // across = the cells on the right move left, along = those below move up.
    dlgCellShift(bool insert, QWidget* parent = nullptr);
    Choice Chosen() const;

    QRadioButton* opt[4] = {};
};
