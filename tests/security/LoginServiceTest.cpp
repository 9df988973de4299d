#include "foundation/Globals.h"
#include "foundation/StringUtil.h"
#include "platform/db/Dialect.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"
#include "security/PasswordHash.h"
#include "tests/security/LoginFixture.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

class LoginDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(testlogin::CreateUserTables(fresh->conn()));
        gComputerName = QStringLiteral("pc-1");
        gLocalIP = QStringLiteral("10.0.0.1");
        msgbox::TakeShown();
    }
    void TearDown() override { gDbAdo.reset(); }
    db::Connection& c() { return fresh->conn(); }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(LoginDb, NamesAndPasswordsDecideTheOutcome)
{
    struct Case {
        const char* name;
        const char* pwd;
        login::Outcome outcome;
        const char* message;
    } cases[] = {
        {"Admin", "", login::Outcome::Ok, ""},
        {"  Admin ", "   ", login::Outcome::Ok, ""},
        {"lisi", "Secret1", login::Outcome::Ok, ""},
        {"lisi", "secret1", login::Outcome::WrongPassword, "用户lisi不存在或者密码错误！请重新输入"},
        {"nobody", "", login::Outcome::NoUser, "用户nobody不存在！请重新输入"},
        {"系统管理员", "", login::Outcome::NoUser, "用户系统管理员不存在！请重新输入"},
        {"' OR '1'='1", "' OR '1'='1", login::Outcome::NoUser, "用户' OR '1'='1不存在！请重新输入"},
        {"lisi' --", "", login::Outcome::NoUser, "用户lisi' --不存在！请重新输入"},
    };
    for (const Case& k : cases) {
        const login::Result r = login::CheckLogin(c(), QString::fromUtf8(k.name), QString::fromUtf8(k.pwd));
        EXPECT_EQ(r.outcome, k.outcome) << k.name;
        EXPECT_EQ(r.message, QString::fromUtf8(k.message)) << k.name;
    }
    EXPECT_TRUE(login::CheckLogin(c(), QStringLiteral("Admin"), {}).mustSetPassword);
    EXPECT_FALSE(login::CheckLogin(c(), QStringLiteral("lisi"), QStringLiteral("Secret1")).mustSetPassword);
}

TEST_P(LoginDb, AnOldScrambledPasswordIsAcceptedOnceAndRehashed)
{
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("old")).outcome, login::Outcome::Ok);
    const QString stored = c().Scalar(QStringLiteral("SELECT Pwd FROM Sys_Users WHERE ID = 4")).toString();
    EXPECT_TRUE(password::IsHash(stored));
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("old")).outcome, login::Outcome::Ok);
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("OLD")).outcome,
              login::Outcome::WrongPassword);
}

TEST_P(LoginDb, RememberedTokenLogsInOnlyThatUserOnThatMachine)
{
    const QString token = login::IssueToken(c(), 3, QStringLiteral("pc-1"));
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), {}, token).outcome, login::Outcome::Ok);
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("Admin"), QStringLiteral("x"), token).outcome,
              login::Outcome::WrongPassword);
    gComputerName = QStringLiteral("pc-2");
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), {}, token).outcome, login::Outcome::WrongPassword);
    EXPECT_FALSE(c().Scalar(QStringLiteral("SELECT TokenHash FROM Sys_UserToken")).toString().contains(token));
}

TEST_P(LoginDb, PasswordChangeChecksAndReportsOnlyWhatWasWritten)
{
    using login::ChangePassword;
    auto own = ChangePassword(c(), QStringLiteral("lisi"), QStringLiteral("bad"), QStringLiteral("n"),
                              QStringLiteral("n"), false);
    EXPECT_FALSE(own.changed);
    EXPECT_EQ(own.message, QStringLiteral("原密码不正确！"));
    auto mismatch = ChangePassword(c(), QStringLiteral("lisi"), QStringLiteral("Secret1"), QStringLiteral("n1"),
                                   QStringLiteral("n2"), false);
    EXPECT_EQ(mismatch.message, QStringLiteral("校验密码必须和新密码一致！"));
    EXPECT_TRUE(mismatch.focusCheckBox);
    auto missing = ChangePassword(c(), QStringLiteral("ghost"), {}, QStringLiteral("n"), QStringLiteral("n"), true);
    EXPECT_FALSE(missing.changed);
    auto ok = ChangePassword(c(), QStringLiteral("lisi"), QStringLiteral(" Secret1 "), QStringLiteral("New 2 "),
                             QStringLiteral(" New 2"), false);
    EXPECT_TRUE(ok.changed);
    EXPECT_EQ(ok.message, QStringLiteral("修改密码成功！"));
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), QStringLiteral("New 2")).outcome, login::Outcome::Ok);
    EXPECT_TRUE(ChangePassword(c(), QStringLiteral("lisi"), {}, {}, {}, true).changed);
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), {}).outcome, login::Outcome::Ok);
}

TEST_P(LoginDb, UserNamesStayUnique)
{
    auto dup = login::AddUser(c(), QStringLiteral(" lisi "), {}, {}, 1);
    EXPECT_EQ(dup.id, 0);
    EXPECT_EQ(dup.message, QStringLiteral("用户名lisi已经存在，请重新输入！"));
    auto added = login::AddUser(c(), QStringLiteral("zhao"), QStringLiteral("p"), QStringLiteral("p "), 1);
    EXPECT_EQ(added.id, 5);
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("zhao"), QStringLiteral("p")).outcome, login::Outcome::Ok);
    QString why;
    EXPECT_FALSE(login::RenameUser(c(), 5, QStringLiteral("lisi"), &why));
    EXPECT_EQ(why, QStringLiteral("用户名lisi已经存在，请重新输入！"));
    EXPECT_TRUE(login::RenameUser(c(), 5, QStringLiteral("zhao2"), &why));
}

TEST_P(LoginDb, LoginWatchSeesALaterLoginFromAnotherAddress)
{
    gDbAdo = fresh->openAnother();
    gUserName = QStringLiteral("lisi");
    ASSERT_TRUE(login::InsertLoginRow(*gDbAdo, QStringLiteral("lisi")));
    const QString mine = login::RunId();
    EXPECT_TRUE(login::IsValidLogin());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_FALSE(c().Scalar(QStringLiteral("SELECT OccurTime FROM Sys_Log WHERE BillCode = ?"), {mine}).isNull());

    // Another run logs in as the same user: first from this computer, later from another one.
    const auto otherRun = [&](const QString& code, const QString& ip) {
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action, LoginUserName, ComputerIP, "
                                               "Resultion) VALUES (?, 'Login', 'lisi', ?, '1')"), {code, ip}));
    };
    otherRun(mine + QStringLiteral("1"), QStringLiteral("10.0.0.1"));
    otherRun(mine + QStringLiteral("2"), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(login::IsValidLogin());  // only the earliest later login counts

    c().Execute(QStringLiteral("DELETE FROM Sys_Log WHERE ComputerIP = '10.0.0.1' AND BillCode <> ?"), {mine});
    EXPECT_FALSE(login::IsValidLogin(QStringLiteral("lisi"), {}));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("系统检测到用户名【lisi】,在IP=[10.0.0.9]上登录！您将被迫下线！"));

    EXPECT_TRUE(login::SetLoginResult(QStringLiteral("lisi"), 0));
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Resultion FROM Sys_Log WHERE BillCode = ?"), {mine}).toString(),
              QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
