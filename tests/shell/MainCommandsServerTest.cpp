// The main window's own commands that work on the server (backup, restore,
// data clearing) open a dropped connection again first, and do not run when
// the server cannot be reached.
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/MainCommands.h"
#include "shell/frmMain.h"
#include "startup/Edition.h"
#include "tests/shell/FakeWindows.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// Each test works with two sessions on the server: fresh holds one, and gDbAdo, opened through
// openAnother, plays the program's own. Keeping them apart lets a test end the program's session
// and still have a live one to do it from.
class MainCommandsOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(db::Kind::Server);
        ResetWindows();
        FreshSettings();
        gSoftID = 60;
        gDBType = 1;
        gUserName = QStringLiteral("Admin");
        InitSoftInfo();
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        fresh = std::make_unique<testdb::Fresh>(db::Kind::Server);
        gDbAdo = fresh->openAnother();
        ASSERT_TRUE(gDbAdo->IsOpen());
        main = std::make_unique<frmMain>();
    }
    void TearDown() override
    {
        // Windows go first, while the main window and the connection they may use still exist; the
        // connection goes last.
        ResetWindows();
        main.reset();
        gDbAdo.reset();
        gDBType = 0;
    }

    // Ends the program's server session from another connection, as a server
    // restart or an administrator would.
    void dropConnection()
    {
        // pg_backend_pid names the session that asks, so this must run on gDbAdo and the
        // termination on the other connection.
        const QVariant pid = gDbAdo->Scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(pid.isValid());
        ASSERT_TRUE(fresh->conn().Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
    }
    bool alive() { return gDbAdo->Scalar(QStringLiteral("SELECT 1")).isValid(); }

    std::unique_ptr<testdb::Fresh> fresh;
    std::unique_ptr<frmMain> main;
};

TEST_F(MainCommandsOnServer, ADroppedConnectionIsOpenedAgainBeforeTheCommand)
{
    FakeModules fakes;
    // The session is dropped anew for each command, so the second cannot pass on the connection
    // the first one reopened.
    for (int id : {1247, 1248}) {
        dropConnection();
        ASSERT_TRUE(shell::RunMainCommand(*main, id));
        EXPECT_TRUE(alive()) << id;
    }
    EXPECT_EQ(fakes.routineCalls, (QStringList{"ShowBackRestore(0,0)", "ShowBackRestore(1,0)"}));

    dropConnection();
    ASSERT_TRUE(shell::RunMainCommand(*main, 1359));
    EXPECT_TRUE(alive());
    ASSERT_EQ(FakesNamed(QStringLiteral("dlgDBClear")).size(), 1);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_F(MainCommandsOnServer, AnUnreachableServerIsNamedAndTheCommandDoesNotRun)
{
    FakeModules fakes;
    dropConnection();
    gDbAdo->Close();
    // Ending the session alone would not do, as the command would reopen it; the changed address
    // makes that attempt fail.
    gDbAdo->Server = QStringLiteral("127.0.0.1:1");
    // RunMainCommand returns true here although no command runs, so its result does not tell
    // success.
    for (int id : {1247, 1248, 1359, 1363})
        ASSERT_TRUE(shell::RunMainCommand(*main, id));
    EXPECT_TRUE(fakes.routineCalls.isEmpty());
    EXPECT_TRUE(FakesNamed(QStringLiteral("dlgDBClear")).isEmpty());
    const auto shown = msgbox::TakeShown();
    // Four commands give four messages: a failed attempt does not silence the next one.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("无法连接到数据库服务器"))) << shown[0].text.toStdString();
}

}  // namespace
