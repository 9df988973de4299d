// The busy bar of slow work never comes over a message or question shown
// while the work goes on, which it would block as a window-modal dialog.
#include "foundation/BusyBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

TEST(BusyBar, WaitsForAMessageShownMeanwhileAndShowsAfter)
{
    QWidget owner;
    owner.show();
    BusyBar bar(&owner, QStringLiteral("TestBar"), QStringLiteral("审核"), QStringLiteral("正在审核..."));
    auto* dialog = owner.findChild<QProgressDialog*>(QStringLiteral("TestBar"));
    ASSERT_NE(dialog, nullptr);
    // A message the work puts up at once, answered after the bar's delay.
    QDialog message(&owner);
    bool barOver = true;
    bool messageOnTop = false;
    QTimer::singleShot(900, &message, [&] {
        barOver = dialog->isVisible();
        messageOnTop = QApplication::activeModalWidget() == &message;
        message.accept();
    });
    message.exec();
    EXPECT_FALSE(barOver);
    EXPECT_TRUE(messageOnTop);
    // The work goes on: the bar shows.
    QElapsedTimer waited;
    waited.start();
    while (!dialog->isVisible() && waited.elapsed() < 5000) {
        EXPECT_TRUE(bar.Step());
        QThread::msleep(10);
    }
    EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
