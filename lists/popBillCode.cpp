/*
 * Turns key presses, mouse presses and close requests into ModalResult and hides the window. Keys
 * aimed at the grid are caught by the event filter, those aimed at the window by keyPressEvent;
 * both ask resultOfKey and end in Finish, as do the mouse handlers and reject.
 */
#include "lists/popBillCode.h"

#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QString>

popBillCode::popBillCode(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setBackgroundRole(QPalette::Window);
    grdPage = new grid::Grid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->setGeometry(0, 0, grid::TwipsToPixels(8225), grid::TwipsToPixels(3500));
    // The window is exactly as large as its grid.
    resize(grdPage->size());
    IsDblClick = true;

    // Keys reach the window before the grid.
    grdPage->installEventFilter(this);
    connect(grdPage, &grid::Grid::DblClick, this, [this] { Finish(1); });
    // IsDblClick is read at each press, not when connecting, so a caller may change it after the
    // window is made.
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (!IsDblClick && button == grid::Button::Left)
            Finish(1);
    });
}

namespace {

// The result an Esc (2) or Enter (1) gives; 0 for other keys.
int resultOfKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        return 2;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 1;
    default:
        return 0;
    }
}

}  // namespace

bool popBillCode::eventFilter(QObject* watched, QEvent* event)
{
    if (const int result = resultOfKey(event)) {
        Finish(result);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void popBillCode::keyPressEvent(QKeyEvent* event)
{
    if (const int result = resultOfKey(event))
        Finish(result);
    else
        QDialog::keyPressEvent(event);
}

void popBillCode::reject()
{
    Finish(2);
}

void popBillCode::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window itself, so the grid remains for the
    // caller to read.
    ModalResult = 2;
    hide();
    event->ignore();
}

void popBillCode::Finish(int result)
{
    // Set before hide(), which ends a running exec(); QDialog's own result code is not set here.
    ModalResult = result;
    hide();
}
