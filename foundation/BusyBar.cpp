#include "foundation/BusyBar.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace {

constexpr int kShowAfterMs = 500;
// How often a bar kept back by a message looks whether it was answered.
constexpr int kLookAgainMs = 100;

}  // namespace

BusyBar::BusyBar(QWidget* owner, const QString& name, const QString& title, const QString& text)
    : mDialog(new QProgressDialog(text, QStringLiteral("取消"), 0, 0, owner))
{
    mDialog->setObjectName(name);
    mDialog->setWindowTitle(title);
    mDialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    // Shown by showWhenFree rather than by the dialog's own timer, which
    // would put it over a message or question shown meanwhile and block it.
    mDialog->setMinimumDuration(std::numeric_limits<int>::max());
    mDialog->setAutoClose(false);
    mDialog->setAutoReset(false);
    mDialog->setValue(0);
    QTimer::singleShot(kShowAfterMs, mDialog, [this] { showWhenFree(); });
}

void BusyBar::showWhenFree()
{
    QWidget* top = QApplication::activeModalWidget();
    // Over its owner, though the owner is itself a modal window.
    bool overOwner = false;
    for (QWidget* w = mDialog->parentWidget(); w && !overOwner; w = w->parentWidget())
        overOwner = w->window() == top;
    if (!top || top == mDialog || overOwner) {
        mDialog->show();
        return;
    }
    QTimer::singleShot(kLookAgainMs, mDialog, [this] { showWhenFree(); });
}

BusyBar::~BusyBar()
{
    delete mDialog;
}

bool BusyBar::Step(const QString& text)
{
    if (!mDialog)
        return false;
    if (!text.isEmpty())
        mDialog->setLabelText(text);
    // Input waits for the bar: meanwhile it would reach the window whose work runs.
    QApplication::processEvents(mDialog->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return mDialog && !mDialog->wasCanceled();
}

bool BusyBar::Step(int done, int total, const QString& text)
{
    if (mDialog) {
        mDialog->setMaximum(qMax(0, total));
        mDialog->setValue(qBound(0, done, qMax(0, total)));
    }
    return Step(text);
}
