/*
 * Checks the login rules straight against a database: who may log in, how stored passwords are
 * upgraded, how users are added, renamed and given passwords, and when a running program must give
 * way to a later login. Each test starts on newly made user tables and is repeated for each
 * database backend. Most calls take the connection as an argument, but the login watch works on
 * globals: gDbAdo, gUserName, gLocalIP and, without a login row, gLoginTime. A watch test
 * therefore sets these first, calls InsertLoginRow to start a run, and only then asks
 * IsValidLogin. Message boxes are collected and read back with TakeShown, which also empties the
 * collection.
 */
#include "foundation/Globals.h"
#include "foundation/StringUtil.h"
#include "platform/db/Dialect.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"
#include "security/PasswordHash.h"
#include "tests/security/LoginFixture.h"
#include "tests/support/TestDb.h"

#include <QString>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Gives each test its own tables and the same computer name and address. The accounts the tests
// rely on are Admin with an empty password, lisi (id 3, "Secret1") and wang (id 4, "old" in the
// older scrambled form).
class LoginDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(testlogin::CreateUserTables(fresh->conn()));
        gComputerName = QStringLiteral("pc-1");
        gLocalIP = QStringLiteral("10.0.0.1");
        // Throws away messages left by an earlier test, so that later counts start from zero.
        msgbox::TakeShown();
    }
    // TearDown runs before the fixture's members are destroyed, so the global connection is closed
    // while fresh still exists.
    void TearDown() override { gDbAdo.reset(); }
    db::Connection& c() { return fresh->conn(); }
    std::unique_ptr<testdb::Fresh> fresh;
};

// Outer blanks are cut from both name and password, so "  Admin " with three blanks equals Admin
// with an empty password. Passwords are case-sensitive: "secret1" is refused for lisi. Quotes and
// comment marks in a name are plain text that matches no user, and the message repeats them
// unchanged.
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
    // An empty password is accepted, but the result tells the caller that a new one has to be set.
    // An account with a password does not get this flag.
    EXPECT_TRUE(login::CheckLogin(c(), QStringLiteral("Admin"), {}).mustSetPassword);
    EXPECT_FALSE(login::CheckLogin(c(), QStringLiteral("lisi"), QStringLiteral("Secret1")).mustSetPassword);
}

// The first successful login replaces the scrambled value with a hash, so the second login with
// "old" takes the hash path and must still succeed.
TEST_P(LoginDb, AnOldScrambledPasswordIsAcceptedOnceAndRehashed)
{
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("old")).outcome, login::Outcome::Ok);
    const QString stored = c().Scalar(QStringLiteral("SELECT Pwd FROM Sys_Users WHERE ID = 4")).toString();
    EXPECT_TRUE(password::IsHash(stored));
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("old")).outcome, login::Outcome::Ok);
    // The upgrade must not loosen the comparison: a different case is still a wrong password after
    // the rehash.
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("OLD")).outcome,
              login::Outcome::WrongPassword);
}

TEST_P(LoginDb, AStoredValueThatIsNoPasswordOpensNothing)
{
    // Values that unscramble to nothing, or a damaged hash: no typed text may open the account.
    const char* stored[] = {"!!", "\xe5\x9d\x8f", "$argon2id$v=19$broken"};
    // Starts well above the ids the fixture's accounts use, so the inserts cannot collide with
    // them.
    int id = 10;
    for (const char* s : stored) {
        const QString name = QStringLiteral("bad%1").arg(id);
        // The name was built before id++ runs, so row 10 is "bad10", row 11 is "bad11" and so on.
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID) VALUES (?,?,?,1)"),
                                {id++, name, QString::fromUtf8(s)}));
        // Tries an empty entry, a blank that trims to empty, and the stored text itself. The first
        // two matter because a value that unscrambles to nothing could otherwise match an empty
        // password.
        for (const QString& typed : {QString(), QStringLiteral(" "), QString::fromUtf8(s)})
            EXPECT_EQ(login::CheckLogin(c(), name, typed).outcome, login::Outcome::WrongPassword) << s;
    }
}

TEST_P(LoginDb, AUserIsNotAddedWhenNoNewIdCanBeTaken)
{
    // The largest id leaves no next one: that is a failure, not an empty table's id 1.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, ParentID) VALUES (2147483647, 'top', 1)")));
    // Counted after 'top' is inserted, so the later comparison shows only what AddUser did.
    const int before = c().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users")).toInt();
    const auto added = login::AddUser(c(), QStringLiteral("zhao"), QStringLiteral("p"), QStringLiteral("p"), 1);
    EXPECT_EQ(added.id, 0);
    // Only the beginning is compared, because the text may go on with the reason for the failure.
    EXPECT_TRUE(added.message.startsWith(QStringLiteral("增加用户失败！"))) << added.message.toStdString();
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users")).toInt(), before);
}

// Hashing is made to fail during a password change, a new user and the rehash of an old password.
// The first two must report failure and write nothing; the login must still succeed, because the
// typed password was right and only the upgrade failed.
TEST_P(LoginDb, APasswordThatCannotBeHashedIsNeverStoredAsNone)
{
    // The switch outlasts a single call, so the three results are collected without any assertion
    // in between and judged after it is off again. An early exit here would leave hashing broken
    // for later tests.
    password::FailHashingForTests(true);
    const auto change = login::ChangePassword(c(), QStringLiteral("lisi"), {}, QStringLiteral("n"),
                                              QStringLiteral("n"), true);
    const auto added = login::AddUser(c(), QStringLiteral("zhao"), QStringLiteral("p"), QStringLiteral("p"), 1);
    const auto old = login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("old"));
    password::FailHashingForTests(false);

    EXPECT_FALSE(change.changed);
    EXPECT_EQ(change.message, QStringLiteral("修改密码失败！"));
    EXPECT_EQ(added.id, 0);
    EXPECT_EQ(added.message, QStringLiteral("增加用户失败！"));
    EXPECT_EQ(old.outcome, login::Outcome::Ok);
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE Name = 'zhao'")).toInt(), 0);
    // Every account keeps a password that must be typed.
    for (const char* name : {"lisi", "wang"})
        EXPECT_EQ(login::CheckLogin(c(), QString::fromLatin1(name), {}).outcome, login::Outcome::WrongPassword) << name;
    // Both old passwords still work, so neither the failed change nor the failed rehash touched
    // the stored values.
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), QStringLiteral("Secret1")).outcome, login::Outcome::Ok);
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("wang"), QStringLiteral("old")).outcome, login::Outcome::Ok);
}

// A token replaces the typed password only for the user and computer it was issued for.
TEST_P(LoginDb, RememberedTokenLogsInOnlyThatUserOnThatMachine)
{
    const QString token = login::IssueToken(c(), 3, QStringLiteral("pc-1"));
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), {}, token).outcome, login::Outcome::Ok);
    // Admin's own password is empty, so an empty entry would succeed without the token. Typing "x"
    // makes sure that only the token could let this login through.
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("Admin"), QStringLiteral("x"), token).outcome,
              login::Outcome::WrongPassword);
    // CheckLogin takes the machine from this global, so changing it presents the same token from
    // another computer.
    gComputerName = QStringLiteral("pc-2");
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), {}, token).outcome, login::Outcome::WrongPassword);
    // The table must not contain the token in readable form, so reading the row does not yield a
    // usable token.
    EXPECT_FALSE(c().Scalar(QStringLiteral("SELECT TokenHash FROM Sys_UserToken")).toString().contains(token));
}

TEST_P(LoginDb, PasswordChangeChecksAndReportsOnlyWhatWasWritten)
{
    using login::ChangePassword;
    // With false as the last argument the old password is required; with true, as further down, it
    // is not checked.
    auto own = ChangePassword(c(), QStringLiteral("lisi"), QStringLiteral("bad"), QStringLiteral("n"),
                              QStringLiteral("n"), false);
    EXPECT_FALSE(own.changed);
    EXPECT_EQ(own.message, QStringLiteral("原密码不正确！"));
    auto mismatch = ChangePassword(c(), QStringLiteral("lisi"), QStringLiteral("Secret1"), QStringLiteral("n1"),
                                   QStringLiteral("n2"), false);
    EXPECT_EQ(mismatch.message, QStringLiteral("校验密码必须和新密码一致！"));
    // Tells the dialog to put the cursor into the repeat box rather than the first one.
    EXPECT_TRUE(mismatch.focusCheckBox);
    // No row matches "ghost", so nothing is written and the change may not be reported as done,
    // even though the old password is not asked for.
    auto missing = ChangePassword(c(), QStringLiteral("ghost"), {}, QStringLiteral("n"), QStringLiteral("n"), true);
    EXPECT_FALSE(missing.changed);
    // All three entries are trimmed at the ends only: "New 2 " and " New 2" both become "New 2"
    // and agree, while the blank inside stays part of the password.
    auto ok = ChangePassword(c(), QStringLiteral("lisi"), QStringLiteral(" Secret1 "), QStringLiteral("New 2 "),
                             QStringLiteral(" New 2"), false);
    EXPECT_TRUE(ok.changed);
    EXPECT_EQ(ok.message, QStringLiteral("修改密码成功！"));
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), QStringLiteral("New 2")).outcome, login::Outcome::Ok);
    // Clearing a password is allowed at this level; lisi can then log in with an empty entry.
    EXPECT_TRUE(ChangePassword(c(), QStringLiteral("lisi"), {}, {}, {}, true).changed);
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("lisi"), {}).outcome, login::Outcome::Ok);
}

TEST_P(LoginDb, UserNamesStayUnique)
{
    // The name is trimmed before the comparison, so blanks cannot make a second lisi, and the
    // message shows the trimmed name.
    auto dup = login::AddUser(c(), QStringLiteral(" lisi "), {}, {}, 1);
    EXPECT_EQ(dup.id, 0);
    EXPECT_EQ(dup.message, QStringLiteral("用户名lisi已经存在，请重新输入！"));
    auto added = login::AddUser(c(), QStringLiteral("zhao"), QStringLiteral("p"), QStringLiteral("p "), 1);
    // The new id follows the highest one in use, which is wang's 4.
    EXPECT_EQ(added.id, 5);
    EXPECT_EQ(login::CheckLogin(c(), QStringLiteral("zhao"), QStringLiteral("p")).outcome, login::Outcome::Ok);
    struct Rename {
        const char* name;
        bool ok;
        const char* message;
    } renames[] = {
        {"lisi", false, "用户名lisi已经存在，请重新输入！"},
        {" lisi ", false, "用户名lisi已经存在，请重新输入！"},
        {"  ", false, "用户名不能为空，请重新输入！"},
        {"zhao2", true, ""},
    };
    for (const Rename& k : renames) {
        // Declared anew for each case, so a successful rename is seen to leave the reason empty
        // instead of keeping the previous text.
        QString why;
        EXPECT_EQ(login::RenameUser(c(), 5, QString::fromUtf8(k.name), &why), k.ok) << k.name;
        EXPECT_EQ(why, QString::fromUtf8(k.message)) << k.name;
    }
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Name FROM Sys_Users WHERE ID = 5")).toString(), QStringLiteral("zhao2"));
}

TEST_P(LoginDb, TwoSessionsFromOneAddressAreTwoLogins)
{
    // Two program runs on one computer, each with its own connection.
    gLocalIP = QStringLiteral("10.0.0.1");
    auto first = fresh->openAnother();
    auto second = fresh->openAnother();
    ASSERT_TRUE(login::InsertLoginRow(*first, QStringLiteral("lisi")));
    // RunId holds only the latest run's id, and the next InsertLoginRow replaces it, so it is
    // saved at once.
    const QString firstRun = login::RunId();
    ASSERT_TRUE(login::InsertLoginRow(*second, QStringLiteral("lisi")));
    const QString secondRun = login::RunId();
    ASSERT_NE(firstRun, secondRun);

    // Seen from another address the second run is a later login; from its own it is not.
    const login::LaterLogin seenElsewhere = login::FindLaterLogin(*first, firstRun, QStringLiteral("lisi"), QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(seenElsewhere.found);
    EXPECT_EQ(seenElsewhere.ip, QStringLiteral("10.0.0.1"));
    // Same user and same address: the second run exists but does not count as a login elsewhere.
    EXPECT_FALSE(login::FindLaterLogin(*first, firstRun, QStringLiteral("lisi"), gLocalIP).found);
    // Nothing was written after the second run, so the first run's older row must not be found.
    EXPECT_FALSE(login::FindLaterLogin(*second, secondRun, QStringLiteral("lisi"), QStringLiteral("10.0.0.2")).found);
    EXPECT_FALSE(login::FindLaterLogin(*first, firstRun, QStringLiteral("wang"), QStringLiteral("10.0.0.2")).found);
}

TEST_P(LoginDb, LoginWatchEndsThisRunOnALaterLoginOfTheUserFromAnotherAddress)
{
    gDbAdo = fresh->openAnother();
    gUserName = QStringLiteral("lisi");
    gLocalIP = QStringLiteral("10.0.0.1");
    auto other = fresh->openAnother();  // the other program runs' connection
    // Writes a row as another program would, without going through InsertLoginRow, so this run's
    // id stays as it is.
    const auto loginRow = [&](const QString& code, const QString& user, const QString& ip, const QString& result,
                              const QString& action) {
        ASSERT_TRUE(other->Execute(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action, LoginUserName, ComputerIP, "
                                                  "Resultion) VALUES (?, ?, ?, ?, ?)"),
                                   {code, action, user, ip, result}));
    };
    // A login of the same user before this run started does not count.
    loginRow(QStringLiteral("2099-01-01 00:00:00.000.0001"), QStringLiteral("lisi"), QStringLiteral("10.0.0.9"),
             QStringLiteral("1"), QStringLiteral("Login"));
    ASSERT_TRUE(login::InsertLoginRow(*gDbAdo, QStringLiteral("lisi")));
    const QString mine = login::RunId();
    // The earlier row's code starts with 2099 and sorts after this run's, yet the run stays valid.
    // Rows count by the order they were written, not by their code.
    EXPECT_TRUE(login::IsValidLogin());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_FALSE(c().Scalar(QStringLiteral("SELECT OccurTime FROM Sys_Log WHERE BillCode = ?"), {mine}).isNull());

    struct Row {
        const char* user;
        const char* ip;
        const char* result;
        const char* action;
        // A single letter is appended to this run's own code; anything longer is used as the whole
        // code.
        const char* code;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;  // written after this run's login, in order
        bool valid;
        // The address the message must name. For two logins in a row it is the one elsewhere,
        // whichever came last.
        const char* namedIp;
    } cases[] = {
        {"another user", {{"wang", "10.0.0.9", "1", "Login", "b"}}, true, ""},
        {"a failed login", {{"lisi", "10.0.0.9", "0", "Login", "b"}}, true, ""},
        {"an operation row", {{"lisi", "10.0.0.9", "1", "增加操作", "b"}}, true, ""},
        {"a second run on this computer", {{"lisi", "10.0.0.1", "1", "Login", "b"}}, true, ""},
        {"a second run whose address is unknown", {{"lisi", nullptr, "1", "Login", "b"}}, true, ""},
        {"a run here, then one elsewhere",
         {{"lisi", "10.0.0.1", "1", "Login", "b"}, {"lisi", "10.0.0.9", "1", "Login", "c"}}, false, "10.0.0.9"},
        {"a run elsewhere, then one here",
         {{"lisi", "10.0.0.9", "1", "Login", "b"}, {"lisi", "10.0.0.1", "1", "Login", "c"}}, false, "10.0.0.9"},
        {"a run from an empty address", {{"lisi", "", "1", "Login", "b"}}, false, ""},
        // The other computer's clock is behind: its run id sorts before this one.
        {"another computer's clock", {{"lisi", "10.0.0.7", "1", "Login", "2000-01-01 00:00:00.000.0001"}}, false,
         "10.0.0.7"},
    };
    for (const Case& k : cases) {
        for (const Row& r : k.rows) {
            const QString code = QString::fromUtf8(r.code);
            // A null address stays null in the row and means unknown, which does not end the run;
            // an empty string is a different address and does.
            loginRow(code.size() > 1 ? code : mine + code, QString::fromUtf8(r.user),
                     r.ip ? QString::fromUtf8(r.ip) : QString(), QString::fromUtf8(r.result),
                     QString::fromUtf8(r.action));
        }
        // The answer is worked out from the rows each time, so a case that ended the run does not
        // spoil the next one.
        EXPECT_EQ(login::IsValidLogin(), k.valid) << k.what;
        const auto shown = msgbox::TakeShown();
        if (k.valid) {
            EXPECT_TRUE(shown.isEmpty()) << k.what;
        } else {
            ASSERT_EQ(shown.size(), 1) << k.what;
            EXPECT_EQ(shown[0].text, login::ForcedLogoutMessage(QStringLiteral("lisi"), QString::fromUtf8(k.namedIp)))
                << k.what;
        }
        // Removes the case's rows but keeps this run's row and the earlier 2099 one, so each case
        // starts from the same state.
        c().Execute(QStringLiteral("DELETE FROM Sys_Log WHERE BillCode <> ? AND BillCode NOT LIKE '2099%'"), {mine});
    }
    EXPECT_EQ(login::ForcedLogoutMessage(QStringLiteral("lisi"), QStringLiteral("10.0.0.9")),
              QStringLiteral("系统检测到用户名【lisi】,在IP=[10.0.0.9]上登录！您将被迫下线！"));
    // Marks this run's own row as no longer logged in; the stored result changes from 1 to 0.
    EXPECT_TRUE(login::SetLoginResult(QStringLiteral("lisi"), 0));
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Resultion FROM Sys_Log WHERE BillCode = ?"), {mine}).toString(),
              QStringLiteral("0"));
}

TEST_P(LoginDb, WithoutALoginRowTheWatchCountsFromTheStartOfTheRun)
{
    gDbAdo = fresh->openAnother();
    gUserName = QStringLiteral("lisi");
    // With no row to compare with, this time is the limit: a login coded 2019-12-31 23:00 is
    // ignored, one coded 08:00:05 on 2020-01-01 ends the run.
    gLoginTime = QStringLiteral("2020-01-01 08:00:00");
    // A database without the user tables makes the insert fail. RunId must then be empty, not the
    // id of some earlier run.
    testdb::Fresh noLogTable(GetParam());
    EXPECT_FALSE(login::InsertLoginRow(noLogTable.conn(), QStringLiteral("lisi")));
    EXPECT_TRUE(login::RunId().isEmpty());

    // An operation row without a bill code, and a login of an earlier run elsewhere that never logged out.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action, LoginUserName, OccurTime) "
                                           "VALUES ('', '增加操作', 'lisi', '2019-05-05 10:00:00')")));
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action, LoginUserName, ComputerIP, "
                                           "Resultion) VALUES ('2019-12-31 23:00:00.000.0001', 'Login', 'lisi', "
                                           "'10.0.0.9', '1')")));
    EXPECT_TRUE(login::IsValidLogin());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    // An empty run id equals this row's empty code, so an update by code would hit it. The
    // unchanged time shows that the watch left the row alone.
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT OccurTime FROM Sys_Log WHERE BillCode = ''")).toString(),
              QStringLiteral("2019-05-05 10:00:00"));
    // There is no login row of this run to mark, so the call reports failure instead of changing
    // another run's row.
    EXPECT_FALSE(login::SetLoginResult(QStringLiteral("lisi"), 0));

    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action, LoginUserName, ComputerIP, "
                                           "Resultion) VALUES ('2020-01-01 08:00:05.000.0001', 'Login', 'lisi', "
                                           "'10.0.0.9', '1')")));
    EXPECT_FALSE(login::IsValidLogin());
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

TEST_P(LoginDb, AFailedWatchNeverReopensAConnectionInATransaction)
{
    gDbAdo = fresh->openAnother();
    gUserName = QStringLiteral("lisi");
    // Without the table the watch's query must fail. The table is dropped before the transaction
    // begins on the other connection.
    ASSERT_TRUE(c().Execute(QStringLiteral("DROP TABLE Sys_Log")));
    ASSERT_TRUE(gDbAdo->BeginTrans());
    msgbox::TakeShown();
    // A watch that cannot read the log does not force the user out.
    EXPECT_TRUE(login::IsValidLogin());
    // A reopened connection would have lost the open transaction. Depth 1 and the successful
    // rollback show that it is still the same one.
    EXPECT_EQ(gDbAdo->TransactionDepth(), 1);
    EXPECT_TRUE(gDbAdo->IsOpen());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_TRUE(gDbAdo->RollbackTrans());
}

// Runs each test above once for each backend in the list, with the backend's name in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Backends, LoginDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
