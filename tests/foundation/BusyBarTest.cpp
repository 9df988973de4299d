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

// Work started from a modal window (a dialog that is itself waited on)
// shows its bar over that window.
TEST(BusyBar, ShowsOverAModalOwner)
{
    QDialog owner;
    bool shown = false;
    QTimer::singleShot(0, &owner, [&] {
        BusyBar bar(&owner, QStringLiteral("TestBar"), QStringLiteral("打开"), QStringLiteral("正在升级..."));
        auto* dialog = owner.findChild<QProgressDialog*>(QStringLiteral("TestBar"));
        QElapsedTimer waited;
        waited.start();
        while (dialog && !dialog->isVisible() && waited.elapsed() < 5000) {
            bar.Step();
            QThread::msleep(10);
        }
        shown = dialog && dialog->isVisible();
        owner.accept();
    });
    owner.exec();
    EXPECT_TRUE(shown);
}

}  // namespace
