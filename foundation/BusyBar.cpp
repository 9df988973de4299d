#include "foundation/BusyBar.h"

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

BusyBar::BusyBar(QWidget* owner, const QString& name, const QString& title, const QString& text)
    : mDialog(new QProgressDialog(text, QStringLiteral("取消"), 0, 0, owner))
{
    mDialog->setObjectName(name);
    mDialog->setWindowTitle(title);
    mDialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    mDialog->setMinimumDuration(500);
    mDialog->setAutoClose(false);
    mDialog->setAutoReset(false);
    mDialog->setValue(0);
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
    QApplication::processEvents();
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
