/*
 * Drives the login window and the two password dialogs as a person would, with keys and clicks,
 * and then looks at the window, the messages, the settings and the database. The window works
 * through gDbAdo, while the tests look at the same database through a connection of their own.
 * Modal tells how a login ended: 1 after success, 2 as long as nobody has been let in. A
 * remembered login is a token kept in the person's settings, so several tests open one window to
 * create it and another to see what is made of it.
 */
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/registry/Registry.h"
#include "security/dlgPwd.h"
#include "security/frmLogin.h"
#include "security/LoginService.h"
#include "security/PasswordHash.h"
#include "security/RememberedLogin.h"
#include "tests/security/LoginFixture.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

// Sets up a file database with the fixture's accounts and a state in which nobody is logged in.
class LoginWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh = std::make_unique<testdb::Fresh>(db::Kind::File);
        ASSERT_TRUE(testlogin::CreateUserTables(fresh->conn()));
        gDbAdo = fresh->openAnother();
        // Settings are stored under this name, so a new one for each test (tester1, tester2 and so
        // on) keeps a login remembered in one test out of the next.
        gWinUserName = QStringLiteral("tester%1").arg(++run);
        gComputerName = QStringLiteral("pc-1");
        // The window treats a program with a logged-in user differently and then does not fill in
        // a remembered password, so this must not be left over from another test.
        gUserID = 0;  // nobody logged in yet
        gUserName.clear();
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        gDbAdo.reset();
        gUserID = 0;
        gUserName.clear();
    }

    // Fills in the window. The password box is cleared after the name is set, because a matching
    // name can fill it with a remembered login; the keys would otherwise be added to that.
    static void type(frmLogin& w, const QString& name, const QString& pwd)
    {
        w.cmbUserID->setEditText(name);
        w.txtPwd->clear();
        QTest::keyClicks(w.txtPwd, pwd);
    }
    int logRows() { return fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Log")).toInt(); }

    std::unique_ptr<testdb::Fresh> fresh;
    // Shared by all tests of the class, since each test gets a new fixture object.
    static inline int run = 0;
};

TEST_F(LoginWindow, FirstShowingOffersAdminAndTheAccountSetsUsers)
{
    frmLogin w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("登录"));
    EXPECT_TRUE(w.chkLoadDB->isChecked());
    EXPECT_TRUE(w.chkIsSave->isChecked());
    EXPECT_EQ(w.cmbUserID->currentText(), QStringLiteral("Admin"));
    EXPECT_TRUE(w.txtPwd->text().isEmpty());
    QStringList names;
    for (int i = 0; i < w.cmbUserID->count(); ++i)
        names << w.cmbUserID->itemText(i);
    EXPECT_EQ(names, (QStringList{"Admin", "lisi", "wang"}));
    // A window that has only been created already counts as not logged in.
    EXPECT_EQ(w.Modal, 2);
}

TEST_F(LoginWindow, WrongPasswordAndInjectionStayOnTheWindow)
{
    frmLogin w;
    w.show();
    type(w, QStringLiteral("lisi"), QStringLiteral("wrong"));
    w.cmdOK->click();
    type(w, QStringLiteral("' OR 1=1 --"), QStringLiteral("' OR '1'='1"));
    w.cmdOK->click();
    const auto shown = msgbox::TakeShown();
    // One message for each refused attempt, in the order of the clicks.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("用户lisi不存在或者密码错误！请重新输入"));
    EXPECT_EQ(shown[1].text, QStringLiteral("用户' OR 1=1 --不存在！请重新输入"));
    EXPECT_EQ(shown[1].icon, msgbox::Icon::Exclamation);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Modal, 2);
    // Refused logins leave no row in the log; only a successful one does.
    EXPECT_EQ(logRows(), 0);
}

TEST_F(LoginWindow, RememberedLoginNeverStoresThePassword)
{
    {
        frmLogin w;
        w.show();
        type(w, QStringLiteral(" lisi "), QStringLiteral("Secret1"));
        ASSERT_TRUE(w.chkIsSave->isChecked());
        w.cmdOK->click();
        EXPECT_EQ(w.Modal, 1);
        // The user name is handed on trimmed, although it was typed with blanks.
        EXPECT_EQ(w.mstrUserName, QStringLiteral("lisi"));
        EXPECT_EQ(w.mlngLoginID, QStringLiteral("3"));
        EXPECT_EQ(logRows(), 1);
    }
    // Kept in the person's own settings, scrambled, readable by them alone;
    // nothing in the shared settings.
    const auto remembered = login::Remembered();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->name, QStringLiteral("lisi"));
    QFile file(registry::File());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("Secret1"));
    // Even the token is not readable in the file, only in its scrambled form.
    EXPECT_FALSE(stored.contains(remembered->token.toUtf8()));
    // Qt reports the current user's rights as well as the owner's. The user flags are masked out,
    // so what remains must be exactly read and write for the owner, with nothing for group or
    // others.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Looks under the name as typed, blanks included, because the shared settings keep the user
    // name in that form.
    EXPECT_TRUE(GetSettingValue(gWinUserName + QStringLiteral("UserPwd") + QStringLiteral(" lisi "), {}).toString().isEmpty());
    EXPECT_EQ(GetSettingValue(gWinUserName + QStringLiteral("UserName"), {}).toString(), QStringLiteral(" lisi "));

    frmLogin again;
    again.show();
    EXPECT_EQ(again.cmbUserID->currentText(), QStringLiteral(" lisi "));
    EXPECT_TRUE(again.chkIsSave->isChecked());
    // The box shows some text although the password itself was never stored; clicking OK logs in
    // with the token.
    EXPECT_FALSE(again.txtPwd->text().isEmpty());
    again.cmdOK->click();
    EXPECT_EQ(again.Modal, 1);

    // A remembered login that this account set does not know (another set of
    // the same user name) fails once, then the typed password is asked for.
    login::Remember(QStringLiteral("lisi"), QStringLiteral("unknown-token"));
    // Drops earlier messages, so that the one counted below comes from the rejected token.
    msgbox::TakeShown();
    frmLogin elsewhere;
    elsewhere.show();
    EXPECT_FALSE(elsewhere.txtPwd->text().isEmpty());
    elsewhere.cmdOK->click();
    EXPECT_EQ(elsewhere.Modal, 2);
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    // The box is emptied after the rejection, so the keys that follow are the whole password.
    EXPECT_TRUE(elsewhere.txtPwd->text().isEmpty());
    QTest::keyClicks(elsewhere.txtPwd, QStringLiteral("Secret1"));
    elsewhere.cmdOK->click();
    EXPECT_EQ(elsewhere.Modal, 1);
    // Still ticked: remembered again with the typed password.
    ASSERT_TRUE(login::Remembered());
    // The login with the typed password issued a new token in place of the unknown one.
    EXPECT_NE(login::Remembered()->token, QStringLiteral("unknown-token"));

    // Unticking "记住密码" forgets it.
    frmLogin third;
    third.show();
    ASSERT_TRUE(third.chkIsSave->isChecked());
    // A real click, so that the window reacts as it does to a person, not just to a changed check
    // box.
    QTest::mouseClick(third.chkIsSave, Qt::LeftButton);
    type(third, QStringLiteral("lisi"), QStringLiteral("Secret1"));
    third.cmdOK->click();
    EXPECT_EQ(third.Modal, 1);
    EXPECT_FALSE(login::Remembered());
    // ... and the next showing keeps that choice.
    frmLogin fourth;
    EXPECT_FALSE(fourth.chkIsSave->isChecked());
    EXPECT_TRUE(fourth.txtPwd->text().isEmpty());
}

TEST_F(LoginWindow, AnotherUsersRememberedPasswordIsNeverFilledIn)
{
    {
        frmLogin w;
        w.show();
        type(w, QStringLiteral("lisi"), QStringLiteral("Secret1"));
        w.cmdOK->click();
        ASSERT_EQ(w.Modal, 1);
    }
    // Picking or typing another name shows neither the tick nor a password.
    frmLogin w;
    w.show();
    ASSERT_FALSE(w.txtPwd->text().isEmpty());
    w.cmbUserID->setCurrentIndex(w.cmbUserID->findText(QStringLiteral("wang")));
    // Setting the index from code does not send Qt's activated signal, which belongs to a choice
    // made by the user, so the test sends it itself.
    emit w.cmbUserID->activated(w.cmbUserID->currentIndex());
    EXPECT_TRUE(w.txtPwd->text().isEmpty());
    EXPECT_TRUE(w.chkIsSave->isChecked());  // the person's choice stays
    w.cmbUserID->lineEdit()->clear();
    // The name is typed letter by letter; the password box is filled once the text is the whole
    // name "lisi". One more key makes it "lisix", and the box is emptied again.
    QTest::keyClicks(w.cmbUserID->lineEdit(), QStringLiteral("lisi"));
    EXPECT_FALSE(w.txtPwd->text().isEmpty());
    QTest::keyClick(w.cmbUserID->lineEdit(), Qt::Key_X);
    EXPECT_TRUE(w.txtPwd->text().isEmpty());

    // Switching user while wang is logged in: lisi's password stays his.
    gUserID = 4;
    gUserName = QStringLiteral("wang");
    frmLogin switching;
    switching.show();
    EXPECT_EQ(switching.cmbUserID->currentText(), QStringLiteral("lisi"));
    // The remembered name is still offered, but its password is not, because somebody else is
    // logged in. Clicking OK therefore tries an empty password and fails.
    EXPECT_TRUE(switching.txtPwd->text().isEmpty());
    switching.cmdOK->click();
    EXPECT_EQ(switching.Modal, 2);
}

// Three ways in which a remembered token stops being valid. In each, the window must say so once,
// drop the token and let the user type the password.
TEST_F(LoginWindow, ARejectedRememberedPasswordIsForgottenAndAskedFor)
{
    const auto rememberedLogin = [&] {
        frmLogin w;
        w.show();
        type(w, QStringLiteral("lisi"), QStringLiteral("Secret1"));
        // An earlier case may have changed the stored choice, so the tick is set only if it is
        // missing; a blind click could remove it.
        if (!w.chkIsSave->isChecked())
            QTest::mouseClick(w.chkIsSave, Qt::LeftButton);
        w.cmdOK->click();
        ASSERT_EQ(w.Modal, 1);
        ASSERT_TRUE(login::Remembered());
    };
    testdb::Fresh otherSet(db::Kind::File);
    // The other set has the same users and passwords but has never issued a token, so the token
    // fails there while "Secret1" still works.
    ASSERT_TRUE(testlogin::CreateUserTables(otherSet.conn()));
    struct Case {
        const char* what;
        std::function<void()> makeStale;
    } cases[] = {
        {"another machine of the same name", [] { gComputerName = QStringLiteral("pc-2"); }},
        {"replaced by a later login on this machine",
         [&] { login::IssueToken(*gDbAdo, 3, gComputerName); }},
        {"another account set", [&] { gDbAdo = otherSet.openAnother(); }},
    };
    for (const Case& k : cases) {
        // Undoes what the previous case changed. Both lines must come before the new login, or its
        // token would be issued for the wrong machine or database.
        gComputerName = QStringLiteral("pc-1");
        gDbAdo = fresh->openAnother();
        rememberedLogin();
        k.makeStale();
        msgbox::TakeShown();
        {
            frmLogin w;
            w.show();
            EXPECT_FALSE(w.txtPwd->text().isEmpty()) << k.what;
            w.cmdOK->click();
            EXPECT_EQ(w.Modal, 2) << k.what;
            const auto shown = msgbox::TakeShown();
            ASSERT_EQ(shown.size(), 1) << k.what;
            EXPECT_EQ(shown[0].text, QStringLiteral("记住的密码已经失效，请输入用户lisi的密码！")) << k.what;
            EXPECT_TRUE(w.txtPwd->text().isEmpty()) << k.what;
            EXPECT_FALSE(login::Remembered()) << k.what;
        }
        // The next showing leaves the password box empty for typing.
        frmLogin next;
        next.show();
        EXPECT_TRUE(next.txtPwd->text().isEmpty()) << k.what;
        QTest::keyClicks(next.txtPwd, QStringLiteral("Secret1"));
        next.cmdOK->click();
        EXPECT_EQ(next.Modal, 1) << k.what;
    }
}

TEST_F(LoginWindow, AdministratorsFirstLoginAsksForAPassword)
{
    frmLogin w;
    w.show();
    type(w, QStringLiteral("Admin"), {});
    w.cmdOK->click();
    EXPECT_EQ(w.Modal, 2);  // not yet
    // The password dialog is a child of the login window, which stays at 2 until a new password
    // has been saved.
    auto* pwd = w.findChild<dlgPwd*>();
    ASSERT_NE(pwd, nullptr);
    // Asks whether the note would show if the dialog were shown, so the result does not depend on
    // the dialog's own state.
    EXPECT_TRUE(pwd->lblNote2->isVisibleTo(pwd));
    // An empty password is no new password here.
    QTest::keyClicks(pwd->txtPwdNew, QStringLiteral("  "));
    QTest::keyClicks(pwd->txtPwdCheck, QStringLiteral("  "));
    pwd->cmdOk->click();
    EXPECT_EQ(w.Modal, 2);
    EXPECT_TRUE(pwd->isVisible());
    const auto first = msgbox::TakeShown();
    // One message came up before the refusal, so the refusal is the second.
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[1].text, QStringLiteral("新密码不能为空，请重新输入！"));
    // Admin's row is still empty, so the refused entry was not written.
    EXPECT_TRUE(fresh->conn().Scalar(QStringLiteral("SELECT Pwd FROM Sys_Users WHERE ID = 2")).toString().isEmpty());
    pwd->txtPwdNew->clear();
    pwd->txtPwdCheck->clear();
    QTest::keyClicks(pwd->txtPwdNew, QStringLiteral("Start#1"));
    QTest::keyClicks(pwd->txtPwdCheck, QStringLiteral("Start#2"));
    pwd->cmdOk->click();
    // "Start#1" and "Start#2" differ, so the dialog refuses and the login stays open. Only the
    // repeat box is then cleared and typed again.
    EXPECT_EQ(w.Modal, 2);
    pwd->txtPwdCheck->clear();
    QTest::keyClicks(pwd->txtPwdCheck, QStringLiteral("Start#1"));
    pwd->cmdOk->click();
    EXPECT_EQ(w.Modal, 1);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("校验密码必须和新密码一致！"));
    EXPECT_EQ(shown[1].text, QStringLiteral("修改密码成功！"));
    const QString stored = fresh->conn().Scalar(QStringLiteral("SELECT Pwd FROM Sys_Users WHERE ID = 2")).toString();
    EXPECT_TRUE(password::IsHash(stored));
}

// Every password box shows a "*" for each typed character, whatever the
// style, with or without a skin's style sheet on the program.
TEST_F(LoginWindow, PasswordBoxesShowAStarForEachCharacter)
{
    for (const char* skin : {"", "QLineEdit { border: 1px solid #8fb2e0; padding: 1px 3px; background: white; }"}) {
        SCOPED_TRACE(skin);
        // Applies to the whole program, so it is reset after the loop; otherwise later tests would
        // run with this skin.
        qApp->setStyleSheet(QString::fromLatin1(skin));
        frmLogin w;
        w.show();
        type(w, QStringLiteral("Admin"), QStringLiteral("ab c1"));
        // The blank counts as a character as well: "ab c1" gives five stars.
        EXPECT_EQ(w.txtPwd->displayText(), QStringLiteral("*****"));
        // The first login asks for a password.
        w.txtPwd->clear();
        w.cmdOK->click();
        auto* pwd = w.findChild<dlgPwd*>();
        ASSERT_NE(pwd, nullptr);
        // The user the permission window adds.
        dlgAddUser add;
        add.show();
        for (QLineEdit* box : {pwd->txtPwdOld, pwd->txtPwdNew, pwd->txtPwdCheck, add.txtPwdNew, add.txtPwdCheck}) {
            // A disabled box ignores keys, so each box is enabled first, whatever state the dialog
            // put it in.
            box->setEnabled(true);
            QTest::keyClicks(box, QStringLiteral("Pw1"));
            EXPECT_EQ(box->displayText(), QStringLiteral("***"));
        }
        msgbox::TakeShown();
    }
    qApp->setStyleSheet(QString());
}

TEST_F(LoginWindow, LeavingTheNameBoxKeepsTheAccountSetsUsers)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, ParentID, OrderNo) "
                                                         "VALUES (?, ?, 1, ?)"),
                                          {10 + i, QStringLiteral("user%1").arg(i), 10 + i}));
    frmLogin w;
    w.show();
    // The twelve users added here plus Admin, lisi and wang.
    ASSERT_EQ(w.cmbUserID->count(), 15);
    const auto leave = [&](const QString& text) {
        w.cmbUserID->setEditText(text);
        // The event is sent directly, so the test does not depend on the window really getting and
        // losing the keyboard focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w.cmbUserID->lineEdit(), &out);
    };
    leave(QStringLiteral("新名字"));
    EXPECT_EQ(w.cmbUserID->count(), 15);  // one in, the ninth out
    EXPECT_EQ(w.cmbUserID->itemText(0), QStringLiteral("新名字"));
    // The list was Admin, lisi, wang, user0 to user11. With the new name in front, user4 moves
    // from eighth to ninth place and is the one removed, so the count stays 15 and user11 is still
    // last.
    EXPECT_EQ(w.cmbUserID->findText(QStringLiteral("user4")), -1);
    EXPECT_EQ(w.cmbUserID->itemText(14), QStringLiteral("user11"));
    leave(QStringLiteral("LISI"));  // already there, whatever the case
    EXPECT_EQ(w.cmbUserID->count(), 15);
}

TEST_F(LoginWindow, AddUserRefusesADuplicateName)
{
    dlgAddUser d;
    d.Init(1);
    QTest::keyClicks(d.txtUserName, QStringLiteral("lisi "));
    d.cmdOk->click();
    // The trailing blank does not make the name new, so the dialog refuses it and stays
    // unconfirmed.
    EXPECT_EQ(d.ModalResult, 2);
    d.txtUserName->setText(QStringLiteral("新人"));
    QTest::keyClicks(d.txtPwdNew, QStringLiteral("a"));
    QTest::keyClicks(d.txtPwdCheck, QStringLiteral("a"));
    d.cmdOk->click();
    EXPECT_EQ(d.ModalResult, 1);
    // The refused attempt used up no id: the new user gets the next one after wang's 4.
    EXPECT_EQ(d.mlngUserID, 5);
    const auto shown = msgbox::TakeShown();
    // Only the refusal shows a message; adding the user successfully shows none.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("用户名lisi已经存在，请重新输入！"));
}
