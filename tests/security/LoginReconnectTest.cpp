// The login window and the login watch when the server goes down and comes
// back, against a server of the test's own.
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"
#include "security/frmLogin.h"
#include "startup/AccountConnection.h"
#include "tests/security/LoginFixture.h"
#include "tests/support/LogIn.h"
#include "tests/support/OwnPgServer.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

TEST(LoginReconnect, TheLoginWindowAndTheWatchRecoverWhenTheServerIsBack)
{
    testdb::OwnPgServer server(QStringLiteral("s3cret"));
    SKIP_UNLESS_OWN_SERVER(server);
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    gDBType = 1;
    gDBSource = server.Server();
    gDBUser = QStringLiteral("postgres");
    gDBPwd = QStringLiteral("s3cret");
    gDBName = QStringLiteral("postgres");
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    ASSERT_TRUE(testlogin::CreateUserTables(*gDbAdo));
    gWinUserName = QStringLiteral("reconnect");
    gComputerName = QStringLiteral("pc-1");
    gLocalIP = QStringLiteral("10.0.0.1");
    msgbox::TakeShown();
    const QString unreachable = QStringLiteral("连接数据库 ") + server.Server()
                              + QStringLiteral(" 失败！无法连接到数据库服务器，请确定数据库服务器已经开启以及网络连接正常！");
    const auto logIn = [](frmLogin& w) { testenv::LogIn(w, QStringLiteral("lisi"), QStringLiteral("Secret1")); };

    {
        // The server restarts while the window is open.
        frmLogin w;
        w.show();
        ASSERT_TRUE(server.Stop());
        ASSERT_TRUE(server.Start());
        logIn(w);
        EXPECT_EQ(w.Modal, 1);
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    }
    {
        // Down: the window says so and stays; back: the same window logs in.
        frmLogin w;
        w.show();
        ASSERT_TRUE(server.Stop());
        logIn(w);
        EXPECT_EQ(w.Modal, 2);
        EXPECT_TRUE(w.isVisible());
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, unreachable);
        ASSERT_TRUE(server.Start());
        w.cmdOK->click();
        EXPECT_EQ(w.Modal, 1);
    }

    // The watch: told once while the server is down; watching again once it is back.
    gUserName = QStringLiteral("lisi");
    ASSERT_TRUE(server.Stop());
    EXPECT_TRUE(login::IsValidLogin());
    EXPECT_TRUE(login::IsValidLogin());
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, unreachable);
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(login::IsValidLogin());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    auto other = std::make_unique<db::Connection>();
    ASSERT_TRUE(DBAdoConnect(other));
    ASSERT_TRUE(other->Execute(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action, LoginUserName, ComputerIP, "
                                              "Resultion) VALUES ('elsewhere', 'Login', 'lisi', '10.0.0.9', '1')")));
    EXPECT_FALSE(login::IsValidLogin());
    EXPECT_EQ(msgbox::TakeShown().size(), 1);

    other.reset();
    gDbAdo.reset();
    gDBType = 0;
}
