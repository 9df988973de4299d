#pragma once
// The code pop-up: a borderless window holding one grid, which the code
// lists of the grids fill with the records matching a typed code, place at
// the cell and show modally. Enter, a double-click or (when IsDblClick is
// false) a left press picks the current row (ModalResult 1); Esc or closing
// cancels (ModalResult 2). The window only hides: the caller reads the chosen
// row from grdPage.

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace grid {
class Grid;
}

class popBillCode : public QDialog {
    Q_OBJECT

public:
    explicit popBillCode(QWidget* parent = nullptr);

    grid::Grid* grdPage;
    // 1 when a row was picked, 2 when cancelled or closed.
    int ModalResult = 2;
    // True: only a double-click or Enter picks; false: a left press picks too.
    // Set to true whenever the window is made.
    bool IsDblClick = true;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Finish(int result);
};
