#pragma once
// 线型设置: the style and colour of lines and which lines of the selection
// get them (the border kinds of the 画边框线 menu).

#include <QColor>
#include <QDialog>

class QComboBox;
class QPushButton;

class dlgLineStyle : public QDialog {
    Q_OBJECT
public:
    dlgLineStyle(int style, const QColor& color, QWidget* parent = nullptr);
    int Style() const;  // 0 thin ... 6 dash-dot-dot
    QColor Color() const { return mColor; }
    int Kind() const;   // 0 all lines ... 10 vertical lines

    QComboBox* cmbStyle = nullptr;
    QComboBox* cmbKind = nullptr;
    QPushButton* cmdColor = nullptr;

private:
    void showColor();
    QColor mColor;
};
