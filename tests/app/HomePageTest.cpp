// The home page as the program shows it after the log-in: its function
// items whole in the main window, however the window system placed it.

#include "shell/IconListView.h"
#include "shell/frmDocument.h"
#include "tests/app/WholeProgram.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QRect>
#include <QScreen>

#include <cstdlib>

namespace {

class HomePage : public WholeProgram {};

// Without a stored place the main window opens maximised over most of the
// screen, centred; in its normal state (a window system that does not
// maximise it, or the person) every item of the system page shows whole,
// 数据恢复 among them.
TEST_P(HomePage, WithoutAStoredPlaceEveryItemOfTheSystemPageShowsWhole)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    main->setWindowState(Qt::WindowNoState);
    main->show();
    QCoreApplication::processEvents();
    const QRect normal = main->geometry();
    EXPECT_GE(normal.width(), screen.width() * 8 / 10);
    EXPECT_GE(normal.height(), screen.height() * 7 / 10);
    EXPECT_LE(std::abs(normal.center().x() - screen.center().x()), 2);
    frmDocument* doc = main->GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    for (int i = 0; i < doc->TabMain->count(); ++i)
        if (doc->TabPage(i) == 109)
            doc->TabMain->setCurrentRow(i);
    QCoreApplication::processEvents();
    const int restore = doc->lstNav->IndexOfKey(QStringLiteral("1248K"));
    ASSERT_GE(restore, 0);
    EXPECT_TRUE(doc->lstNav->viewport()->rect().contains(doc->lstNav->ItemRect(restore)))
        << doc->lstNav->viewport()->height() << " " << doc->lstNav->ItemRect(restore).bottom();
}

INSTANTIATE_TEST_SUITE_P(Backends, HomePage, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
