// The main window on an account set made from the shipped template, after
// start-up as the program runs it: the opening, the home page with the
// shipped rows, the data-version check and the login watch.
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "lists/ListRoutines.h"
#include "lists/TypeList.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"
#include "security/PasswordHash.h"
#include "security/frmLogin.h"
#include "shell/Dispatcher.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/HomePageItems.h"
#include "shell/IconListView.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/ParmSet.h"
#include "startup/dlgBackRestore.h"
#include "startup/Services.h"
#include "tests/shell/FakeWindows.h"
#include "tests/startup/ModalScript.h"
#include "tests/startup/StartupEnv.h"
#include "tests/support/AccountOptions.h"
#include "tests/support/LogIn.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QFile>
#include <QLatin1String>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

class AccountSet : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        location = env->MakeAccountSet(StartupEnv::CodeStem() + QStringLiteral("a"));
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gDBChineseName = QStringLiteral("明光眼镜店");
        gUserName = QStringLiteral("Admin");
        gUserID = 2;
        urls.clear();
        previousOpener = SetUrlOpener([this](const QUrl& url) {
            urls << url.toString();
            return true;
        });
        RegisterListRoutines();
        main = std::make_unique<frmMain>();
    }
    void TearDown() override
    {
        ResetWindows();
        main.reset();
        if (previousOpener)
            SetUrlOpener(previousOpener);
        env.reset();
        // The options an opened account set loaded, and the quick hashing a test asked for.
        testenv::ForgetAccountOptions();
        password::UseMinimalCost(false);
    }

    QStringList messages() { return env->Messages(); }

    std::unique_ptr<StartupEnv> env;
    std::unique_ptr<frmMain> main;
    QString location;
    QStringList urls;
    UrlOpener previousOpener;
};

TEST_P(AccountSet, OpeningShowsTheSetAndTheShippedHomePage)
{
    EXPECT_EQ(main->windowTitle(), gAppTitle);
    EXPECT_EQ(main->OpenFile(), 0);
    if (env->server()) {
        EXPECT_EQ(main->PanelText(3), QStringLiteral("网络版"));
        EXPECT_EQ(main->PanelText(4), QStringLiteral("服务器[%1] 数据库[%2]").arg(gDbAdo->Server, gDbAdo->Database));
    } else {
        EXPECT_EQ(main->PanelText(3), QStringLiteral("单机版"));
        EXPECT_EQ(main->PanelText(4), location);
    }
    EXPECT_EQ(main->PanelText(5), QStringLiteral("当前用户：Admin"));
    EXPECT_EQ(main->windowTitle(), gAppTitle + QStringLiteral("V2.71_明光眼镜店"));
    EXPECT_TRUE(messages().isEmpty());

    frmDocument* doc = main->GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    doc->TabMain->setCurrentRow(0);
    ASSERT_GT(doc->lstNav->Count(), 0);
    EXPECT_EQ(doc->lstNav->ItemAt(0).key, QStringLiteral("1221K"));
    EXPECT_GT(doc->lstRelFunc->Count(), 0);
    EXPECT_GT(doc->lstRpt->count(), 0);

    // Every item the shipped pages offer reaches a row of the dispatcher.
    for (const char* table : {"ListViewPos", "ListRelViewPos"}) {
        auto rs = gDbSys->OpenRecordset(QStringLiteral("SELECT Key FROM %1").arg(QLatin1String(table)));
        ASSERT_TRUE(rs);
        for (; !rs->Eof(); rs->MoveNext())
            EXPECT_NE(shell::FindDispatchRow(shell::ItemId(rs->Text(0))), nullptr) << rs->Text(0).toStdString();
    }
}

TEST_P(AccountSet, AnAccountSetForANewerProgramEndsTheProgram)
{
    struct Case {
        QString softVerDB;
        QString softVerPath;
        bool ends;
        QString opened;  // what the desktop is asked to open
    } cases[] = {
        {QStringLiteral("6"), QStringLiteral("http://www.example.com/new"), false, {}},
        {QStringLiteral("7"), QStringLiteral("http://www.example.com/new"), true, QStringLiteral("http://www.example.com/new")},
        {QStringLiteral("7"), env->home(), true, QUrl::fromLocalFile(env->home()).toString()},
        // A program is never started from here.
        {QStringLiteral("8"), QStringLiteral("/bin/sh"), true, {}},
    };
    for (const Case& c : cases) {
        SetParmValue(QStringLiteral("SoftVerDB"), c.softVerDB);
        SetParmValue(QStringLiteral("SoftVerPath"), c.softVerPath);
        urls.clear();
        messages();
        if (c.ends) {
            EXPECT_THROW(main->OpenFile(), startup::ProgramEnded) << c.softVerDB.toStdString();
            const auto shown = msgbox::TakeShown();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, NewerProgramMessage());
            EXPECT_EQ(shown[0].icon, msgbox::Icon::None);
            EXPECT_EQ(shown[0].buttons, msgbox::Buttons::Ok);
            EXPECT_EQ(main->GetActiveDoc(), nullptr);
        } else {
            EXPECT_EQ(main->OpenFile(), 0);
            EXPECT_TRUE(messages().isEmpty());
        }
        EXPECT_EQ(urls, c.opened.isEmpty() ? QStringList() : QStringList({c.opened}));
        main->CloseHomePage();
    }
}

TEST_P(AccountSet, TheLoginWatchEndsTheProgramWhenTheUserLogsInElsewhere)
{
    ASSERT_TRUE(login::InsertLoginRow(*gDbAdo, QStringLiteral("Admin")));
    const QString run = login::RunId();
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO Sys_Log (BillCode, Action, LoginUserName, ComputerIP, "
                                               "Resultion) VALUES (?, 'Login', 'Admin', '10.0.0.99', '1')"),
                                {run + QStringLiteral("z")}));
    // Before an account set is opened, and in single-user mode, the tick does nothing.
    gDBType = 1;
    main->LoginCheckTick();
    EXPECT_TRUE(messages().isEmpty());
    main->OpenFile();
    gDBType = 0;
    main->LoginCheckTick();
    EXPECT_TRUE(messages().isEmpty());

    gDBType = 1;
    EXPECT_THROW(main->LoginCheckTick(), startup::ProgramEnded);
    EXPECT_EQ(messages(), QStringList({login::ForcedLogoutMessage(QStringLiteral("Admin"), QStringLiteral("10.0.0.99")),
                                       QStringLiteral("系统检测到该用户在其他地方登陆，系统将自动退出！")}));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT Resultion FROM Sys_Log WHERE BillCode = ?"), {run}).toString(),
              QStringLiteral("0"));
    gDBType = 0;
}

TEST_P(AccountSet, TheThirdUpdateTickOpensTheCompanyPageOncePerDay)
{
    gURL = QStringLiteral("http://www.example.com/shop");
    SaveSettingValue(QStringLiteral("ShowDate"), QStringLiteral("2010-10-01"));
    for (int i = 0; i < 3; ++i)
        main->UpdateTick();
    EXPECT_EQ(urls, QStringList({gURL}));
    frmMain second;
    for (int i = 0; i < 3; ++i)
        second.UpdateTick();
    EXPECT_EQ(urls.size(), 1);  // today's date is stored now
    gURL.clear();
}

// With no company page set (as deployed), the third tick opens nothing and
// writes nothing into the error log.
TEST_P(AccountSet, TheThirdUpdateTickWithNoCompanyPageOpensAndLogsNothing)
{
    gURL.clear();
    SaveSettingValue(QStringLiteral("ShowDate"), QStringLiteral("2010-10-01"));
    QFile::remove(ErrLogPath());
    for (int i = 0; i < 3; ++i)
        main->UpdateTick();
    EXPECT_TRUE(urls.isEmpty());
    QFile log(ErrLogPath());
    EXPECT_FALSE(log.open(QIODevice::ReadOnly) && log.readAll().contains("GoWebURL"));
    EXPECT_TRUE(messages().isEmpty());
}

// Switching user reads the account set's options as a login does: what was
// changed meanwhile (here from another workstation) is what the new session
// runs on. A cancelled login changes nothing.
TEST_P(AccountSet, SwitchingUserReadsTheAccountSetsOptionsAsALoginDoes)
{
    password::UseMinimalCost(true);
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("UPDATE Sys_Users SET Pwd = ? WHERE Name = 'Admin'"),
                                {password::Hash(QStringLiteral("Secret1"))}));
    SetParmValue(QStringLiteral("ImgSaveMode"), QStringLiteral("0"));
    SetParmValue(QStringLiteral("NeedAudit"), QStringLiteral("0"));
    main->OpenFile();
    ASSERT_EQ(gImgSaveMode, 0);
    ASSERT_EQ(gNeedAudit, 0);
    for (const char* code : {"ImgSaveMode", "NeedAudit"})
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("UPDATE Pub_ParmSet SET Value = '1' WHERE Code = ?"),
                                    {QString::fromLatin1(code)}));
    const auto logIn = [](QWidget* w) {
        auto* login = qobject_cast<frmLogin*>(w);
        ASSERT_NE(login, nullptr);
        testenv::LogIn(*login, QStringLiteral("Admin"), QStringLiteral("Secret1"));
    };

    {
        ModalScript script;
        script.then([](QWidget* login) { login->close(); });
        main->ExecuteCommand(1269);
        EXPECT_EQ(script.handled(), 1);
    }
    EXPECT_EQ(gImgSaveMode, 0);
    EXPECT_EQ(gNeedAudit, 0);

    {
        ModalScript script;
        script.then(logIn);
        main->ExecuteCommand(1269);
        EXPECT_EQ(script.handled(), 1);
    }
    EXPECT_EQ(gImgSaveMode, 1);
    EXPECT_EQ(gNeedAudit, 1);
    EXPECT_EQ(GetParmValue(QStringLiteral("ImgSaveMode"), QString()), QStringLiteral("1"));
    EXPECT_EQ(main->PanelText(5), QStringLiteral("当前用户：Admin"));
    EXPECT_NE(main->GetActiveDoc(), nullptr);
    EXPECT_TRUE(messages().isEmpty());
}

// This program restores its own set: the login watch, ticking meanwhile,
// neither opens the set being replaced nor takes the restore for one made elsewhere.
TEST_P(AccountSet, TheLoginWatchLeavesThisProgramsOwnRestoreAlone)
{
    main->OpenFile();
    gDBType = env->server() ? 1 : 0;
    const QString backup = env->path(QStringLiteral("own.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, gDbAdo->Database, *gDbAdo, false), QString());
    const QString database = env->server() ? gDbAdo->Database : gDbAdo->Server;
    auto* restore = new dlgBackRestore(main.get());
    restore->Init(gDbAdo.get(), 1);
    restore->show();
    SetFileDialogHook([&backup](const FileDialogRequest&) { return QStringList{backup}; });
    QTest::mouseClick(restore->cmbBrow, Qt::LeftButton);
    bool ticked = false;
    bool opened = false;
    db::Connection::SetStatementHook([&](const QString&) {
        if (ticked || gDbAdo->IsOpen())
            return;
        ticked = true;
        main->LoginCheckTick();
        opened = gDbAdo->IsOpen();
    });
    EXPECT_THROW(restore->Restore(), startup::ProgramEnded);
    db::Connection::SetStatementHook({});
    SetFileDialogHook({});
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(gDbAdo->WasReplaced());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("数据库") + database + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！")});
    delete restore;
}

// Another workstation (or, in single-user mode, another program on the same
// file) restores the account set.
TEST_P(AccountSet, ARestoreElsewhereIsToldKeepsUnsavedWindowsAndLeadsBackToTheLogin)
{
    main->OpenFile();
    gDBType = env->server() ? 1 : 0;
    const QString code = gDbAdo->Database;
    const QString file = gDbAdo->Server;
    const QString backup = env->path(QStringLiteral("set.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("CREATE TABLE made_later (n INTEGER)")));
    // A window with unsaved input that the person keeps open when asked.
    auto* kept = new StayingWindow(main.get());
    kept->show();

    // The backup is restored elsewhere; this program's login watch finds out.
    ASSERT_EQ(env->server() ? DBRestoreDatabase(backup, code, {}, 1, true) : DBRestoreFile(backup, file), QString());
    main->LoginCheckTick();
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(env->server() ? QStringLiteral("帐套【明光眼镜店】已经在服务器上被恢复")
                                                  : QStringLiteral("帐套【明光眼镜店】已经被另一个程序恢复")))
        << shown[0].toStdString();
    // The kept window stays with its input; nothing reaches the restored set.
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(gDbAdo->WasReplaced());
    EXPECT_FALSE(gDbAdo->Execute(QStringLiteral("CREATE TABLE made_after (n INTEGER)")));
    EXPECT_EQ(gDbAdo->LastErrorText(), db::Connection::ReplacedText());

    // Later checks tell nothing more and leave the kept window alone.
    main->LoginCheckTick();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(kept->isVisible());

    // Once the person closes it, the login opens on the restored set; cancelled, the program ends.
    kept->stay = false;
    kept->close();
    ModalScript script;
    script.then([](QWidget* login) { login->close(); });
    EXPECT_THROW(main->LoginCheckTick(), startup::ProgramEnded);
    EXPECT_EQ(script.handled(), 1);
    EXPECT_FALSE(messages().contains(shown[0])) << "the restore is told once";
    ASSERT_TRUE(gDbAdo->IsOpen());
    EXPECT_FALSE(gDbAdo->TableExists(QStringLiteral("made_later")));
    EXPECT_FALSE(gDbAdo->TableExists(QStringLiteral("made_after")));
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountSet, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
