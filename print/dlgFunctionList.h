#pragma once
// 函数列表 (公式向导): the functions a template's formulas use, each with its
// form and meaning; the chosen one fills the formula box, which the user may
// edit before it goes into the cell.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;

class dlgFunctionList : public QDialog {
    Q_OBJECT
public:
    // `row` and `col` name the cell the formula goes to; its text, when a
    // formula, fills the box at first.
    dlgFunctionList(int row, int col, const QString& current, QWidget* parent = nullptr);
    QString Formula() const;

    QListWidget* lstFunction = nullptr;
    QLabel* lblHelp = nullptr;
    QLineEdit* txtFormula = nullptr;
};
