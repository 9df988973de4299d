// Where the windows that commands open appear: over the main window the
// first time (not at the screen's corner), where they were left afterwards,
// whichever store keeps the places.

#include "foundation/SettingsStore.h"
#include "security/dlgSysLog.h"
#include "shell/WindowClasses.h"
#include "tests/app/ProgramWithMain.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>

namespace {

class WindowPlace : public ProgramWithMain {
protected:
    void SetUp() override
    {
        ProgramWithMain::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Away from the corner of the test screen (800 × 600), room around it.
        main->setWindowState(Qt::WindowNoState);
        main->setGeometry(50, 100, 700, 400);
        QApplication::processEvents();
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        UseDbPositions(nullptr);
        ProgramWithMain::TearDown();
    }
    // How far the window's middle lies from the main window's.
    int offCentre(const QWidget& w) const
    {
        return (w.geometry().center() - main->geometry().center()).manhattanLength();
    }
};

TEST_P(WindowPlace, AWindowWithNoStoredPlaceOpensOverTheMainWindowThenWhereItWasLeft)
{
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "positions in the system database" : "positions in the key tree");
        UseDbPositions(table ? gDbSys.get() : nullptr);
        QPointer<dlgSysLog> log = opened<dlgSysLog>(1293);
        ASSERT_NE(log, nullptr);
        EXPECT_LE(offCentre(*log), 4) << log->geometry().x() << "," << log->geometry().y();
        // Moved and closed, it comes back where it was left.
        log->move(6, 150);
        const QPoint left = log->geometry().topLeft();
        log->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        log = opened<dlgSysLog>(1293);
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->geometry().topLeft(), left);
        shell::UnloadWindow(log);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowPlace, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
