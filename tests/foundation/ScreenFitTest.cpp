/*
 * Checks the geometry that keeps windows on the screen, first as arithmetic on rectangles, then
 * with real dialogs. One dialog is placed by a share of the screen; others are shown while an
 * application-wide filter corrects them. That filter is deleted before the last check, which needs
 * a window left where it was put.
 */
#include "foundation/ScreenFit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace {

TEST(ScreenFit, ARectangleIsMovedAndIfNeededShrunkIntoTheArea)
{
    const QRect area(0, 0, 1600, 1000);
    // Left 2, top 30, right 2, bottom 2: the content may start at (2, 30) and take 1596 by 968. A
    // window 600 high at y 415 would end too low and moves up to 1000 - 2 - 600 = 398. A minimum
    // height of 990 wins over the 968 available.
    const QMargins frame(2, 30, 2, 2);
    struct Case {
        const char* what;
        QRect given;
        QSize minimum;
        QRect expected;
    } const cases[] = {
        {"inside stays", {100, 100, 400, 300}, {}, {100, 100, 400, 300}},
        {"below the bottom comes up", {200, 415, 500, 600}, {}, {200, 398, 500, 600}},
        {"title bar above the top comes down", {200, 5, 500, 600}, {}, {200, 30, 500, 600}},
        {"beyond the right edge comes left", {1500, 100, 400, 300}, {}, {1198, 100, 400, 300}},
        {"left of the screen comes right", {-300, 100, 400, 300}, {}, {2, 100, 400, 300}},
        {"taller than the screen shrinks", {0, 0, 800, 1200}, {}, {2, 30, 800, 968}},
        {"but not below its minimum", {0, 0, 800, 1200}, {800, 990}, {2, 30, 800, 990}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectInto(c.given, frame, area, c.minimum), c.expected) << c.what;
}

TEST(ScreenFit, AFirstPlacementTakesAShareOfTheScreenCentred)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog w;
    // Starts outside the screen, so that a centred position can come only from the call.
    w.setGeometry(area.left() - 500, area.bottom() - 10, 100, 100);
    PlaceOnScreenCentre(&w, 0.5);
    EXPECT_LE((w.geometry().center() - area.center()).manhattanLength(), 2);
    EXPECT_EQ(w.width(), qRound(area.width() * 0.5));
    EXPECT_EQ(w.height(), qRound(area.height() * 0.5));
}

TEST(ScreenFit, AShownDialogLiesInsideTheAvailableArea)
{
    QObject* fitter = KeepWindowsInsideScreen(*qApp);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog below;
    below.setGeometry(area.left() + 50, area.bottom() - 100, 300, 400);
    below.show();
    // Lets the pending show and move events be handled before the geometry is read.
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(below.geometry())) << "below the bottom";
    // geometry() leaves out the window frame, so the content must stay below the top edge for the
    // title bar to be visible.
    EXPECT_GE(below.geometry().top(), area.top() + 24);

    QDialog huge;
    huge.setGeometry(area.left(), area.top(), area.width() + 300, area.height() + 300);
    huge.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(huge.geometry())) << "larger than the screen";
    // A dialog over its owner is placed there first, and left there when it fits.
    QDialog owner;
    owner.setGeometry(area.left() + 100, area.top() + 100, 400, 300);
    owner.show();
    QDialog over(&owner);
    over.resize(200, 100);
    over.show();
    QApplication::processEvents();
    EXPECT_EQ(over.geometry().center(), owner.geometry().center());
    delete fitter;

    // Without the filter a window is shown where it was put.
    QDialog free;
    free.setGeometry(area.left() + 50, area.bottom() - 100, 300, 400);
    free.show();
    QApplication::processEvents();
    EXPECT_EQ(free.geometry().top(), area.bottom() - 100);
}

}  // namespace
