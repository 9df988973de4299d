// The account-set chooser's list is the grid definition of "wzdFile" (9099)
// that the system database ships, and keeps the widths it is left with.
#include "foundation/Globals.h"
#include "grids/StartupHooks.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/Services.h"
#include "startup/dlgWzdFile.h"
#include "tests/startup/StartupEnv.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Opens the account-set chooser on each backend and checks that its list takes heading and width
// from the grid definition, and that a changed width outlives the window. Setup builds the
// environment, registers the grid hooks in the global services and loads the definitions; teardown
// undoes this. The test closes one window and opens another, so the width has to travel through
// the GridDisp row.
class ChooserGrid : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        msgbox::SetScripted(true);
        env = std::make_unique<StartupEnv>(GetParam());
        env->InitWithManagement();
        env->Messages();
        // Copied before the hooks are registered, so that TearDown can put the shared services
        // back as they were.
        saved = startup::services();
        RegisterGridStartupServices();
        InitGridDispFromDB();
    }
    void TearDown() override
    {
        startup::services() = saved;
        gColGridDisp.clear();
        env.reset();
        msgbox::TakeShown();
        msgbox::SetScripted(false);
    }
    std::unique_ptr<dlgWzdFile> open()
    {
        auto w = std::make_unique<dlgWzdFile>();
        // Queued before show(), because the question can come up as soon as the window is shown or
        // the events run.
        msgbox::ScriptAnswers({msgbox::Answer::Cancel});  // the first-run question
        w->show();
        QApplication::processEvents();
        QApplication::processEvents();
        return w;
    }
    std::unique_ptr<StartupEnv> env;
    startup::Services saved;
};

TEST_P(ChooserGrid, TheListTakesItsGridDefinitionAndKeepsItsWidths)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("帐套选择"));
    grid::Grid& g = *w->grdPage;
    const int code = g.ColIndex(QStringLiteral("DBName"));
    ASSERT_GT(code, 0);
    EXPECT_EQ(g.TextMatrix(0, code), QStringLiteral("帐套编号"));  // the definition's heading, not the window's own
    EXPECT_EQ(g.ColWidth(code), 1400);
    g.SetColWidth(code, 2250);
    w->reject();
    // Read from the table itself, so the width is proven stored and not just remembered; 2250
    // differs from the 1400 seen first.
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select Width From GridDisp Where GridType=9099 And Key='DBName'")).toInt(), 2250);

    w = open();
    EXPECT_EQ(w->grdPage->ColWidth(w->grdPage->ColIndex(QStringLiteral("DBName"))), 2250);
    w->reject();
}

INSTANTIATE_TEST_SUITE_P(Backends, ChooserGrid, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
