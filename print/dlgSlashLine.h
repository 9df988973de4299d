#pragma once
// 斜线设置: the diagonal lines of the selected cells.

#include <QDialog>

class QRadioButton;

class dlgSlashLine : public QDialog {
    Q_OBJECT
public:
    dlgSlashLine(int slash, QWidget* parent = nullptr);
    // 0 none, 1 "\", 2 "/", 3 two lines from the top-left corner.
    int Slash() const;

    QRadioButton* opt[4] = {};
};
