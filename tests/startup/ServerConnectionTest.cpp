// Network mode against a server of the test's own that asks for passwords:
// the stored password, why a connection failed, and reconnecting after the
// server was down.
#include "tests/startup/StartupEnv.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/StringUtil.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/TestDb.h"
#include "tests/support/WaitBarWatch.h"
#include "startup/AccountConnection.h"
#include "startup/dlgSysSet.h"
#include "startup/frmLoginDB.h"
#include "startup/ParmSet.h"
#include "startup/Services.h"
#include "tests/startup/ModalScript.h"
#include "startup/ManagementDb.h"
#include "startup/BackupRestore.h"
#include "data/TemplateDb.h"
#include "tests/support/OwnPgServer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>


#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kUnreachable = QStringLiteral("无法连接到数据库服务器，请确定数据库服务器已经开启以及网络连接正常！");

QString errorLogText()
{
    QFile f(ErrLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void useServer(const testdb::OwnPgServer& server, const QString& pwd, const QString& database)
{
    gDBType = 1;
    gDBSource = server.Server();
    gDBUser = QStringLiteral("postgres");
    gDBPwd = pwd;
    gDBName = database;
}

}  // namespace

TEST(ServerConnection, APasswordWithBlanksIsStoredAsTypedAndFailuresSayWhy)
{
    testdb::OwnPgServer server(QStringLiteral(" pa ss "));
    SKIP_UNLESS_OWN_SERVER(server);
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    StartupEnv env(db::Kind::File);
    env.Init();

    frmLoginDB dlg;
    dlg.InitEx(server.Server(), QStringLiteral("postgres"), {}, QStringLiteral("postgres"));
    dlg.show();
    dlg.txtPwd->setText(QStringLiteral(" pa ss "));
    QTest::mouseClick(dlg.cmdTest, Qt::LeftButton);
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("连接服务器和数据库成功!")});
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(gDBPwd, QStringLiteral(" pa ss "));
    EXPECT_EQ(DecodePwd(gIniSys.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"))), QStringLiteral(" pa ss "));

    // What the test proved good connects afterwards.
    gDBType = 1;
    gDBName = QStringLiteral("postgres");
    ASSERT_TRUE(DBAdoConnect(gDbAdo)) << gDbAdo->LastErrorText().toStdString();
    EXPECT_TRUE(env.Messages().isEmpty());

    const QString failed = QStringLiteral("连接数据库 ") + server.Server() + QStringLiteral(" 失败！");
    struct Case {
        const char* what;
        QString pwd;
        QString database;
        bool stopped;
        QString reason;
        const char* logged;  // the server's own words in the error log
    } cases[] = {
        {"trimmed password", QStringLiteral("pa ss"), QStringLiteral("postgres"), false,
         QStringLiteral("数据库服务器拒绝了用户名或者密码，请核对数据库连接设置中的用户名和密码！"),
         "password authentication failed"},
        {"missing database", QStringLiteral(" pa ss "), QStringLiteral("nosuchdb"), false,
         QStringLiteral("数据库服务器上没有数据库nosuchdb！"), "does not exist"},
        {"server down", QStringLiteral(" pa ss "), QStringLiteral("postgres"), true, kUnreachable, "Connection refused"},
    };
    for (const Case& k : cases) {
        if (k.stopped) {
            ASSERT_TRUE(server.Stop());
        }
        useServer(server, k.pwd, k.database);
        QFile::remove(ErrLogPath());
        EXPECT_FALSE(DBAdoConnect(gDbAdo)) << k.what;
        ASSERT_TRUE(gDbAdo) << k.what;
        EXPECT_EQ(startup::ConnectFailureMessage(*gDbAdo), failed + k.reason) << k.what;
        EXPECT_TRUE(errorLogText().contains(QLatin1String(k.logged))) << k.what << errorLogText().toStdString();
        EXPECT_FALSE(errorLogText().contains(QStringLiteral("pa ss"))) << k.what;
    }
    gDbAdo.reset();
}

// 测试连接 of the connection window and of the options' version page tells
// a failed connection in the program's words, as a log-in does; the
// server's own words go to the error log only.
TEST(ServerConnection, TheConnectionTestTellsAFailureInTheProgramsWords)
{
    testdb::OwnPgServer server(QStringLiteral("right pw"));
    SKIP_UNLESS_OWN_SERVER(server);
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    StartupEnv env(db::Kind::File);
    env.Init();
    env.MakeAccountSet(StartupEnv::CodeStem() + QStringLiteral("t1"));
    InitParmSet();
    LoadSysSetting();
    struct Case {
        const char* what;
        QString server;
        QString pwd;
        QString told;
        const char* logged;
    };
    const Case cases[] = {
        {"wrong password", server.Server(), QStringLiteral("wrong pw"),
         QStringLiteral("数据库服务器拒绝了用户名或者密码，请核对数据库连接设置中的用户名和密码！"), "password authentication failed"},
        {"right password", server.Server(), QStringLiteral("right pw"), {}, nullptr},
        // The port of the server once it stopped: nothing listens there.
        {"wrong port", server.Server(), QStringLiteral("right pw"),
         QStringLiteral("无法连接到数据库服务器，请确定数据库服务器已经开启以及网络连接正常！"), "Connection refused"},
    };
    // The two windows' boxes and button.
    struct Window {
        const char* name;
        QLineEdit* server;
        QLineEdit* user;
        QLineEdit* pwd;
        QLineEdit* database;
        QPushButton* test;
    };
    frmLoginDB login;
    login.InitEx({}, {}, {}, {});
    login.show();
    dlgSysSet options;
    options.Init(QStringLiteral("06K"));
    options.show();
    const Window windows[] = {
        {"connection window", login.txtServer, login.txtUserName, login.txtPwd, login.txtDBName, login.cmdTest},
        {"options", options.txtServer, options.txtUserName, options.txtPwd, options.txtDBName, options.cmdTest},
    };
    for (const Case& c : cases) {
        if (QLatin1String(c.what) == QLatin1String("wrong port")) {
            ASSERT_TRUE(server.Stop());
        }
        for (const Window& w : windows) {
            SCOPED_TRACE(std::string(c.what) + " / " + w.name);
            QFile::remove(ErrLogPath());
            w.server->setText(c.server);
            w.user->setText(QStringLiteral("postgres"));
            w.pwd->setText(c.pwd);
            w.database->setText(QStringLiteral("postgres"));
            QTest::mouseClick(w.test, Qt::LeftButton);
            const QStringList shown = env.Messages();
            ASSERT_EQ(shown.size(), 1);
            if (!c.logged) {
                EXPECT_TRUE(shown[0].startsWith(QStringLiteral("连接服务器和数据库成功!"))) << shown[0].toStdString();
                continue;
            }
            EXPECT_EQ(shown[0], QStringLiteral("连接数据库 ") + c.server + QStringLiteral(" 失败！") + c.told);
            EXPECT_TRUE(errorLogText().contains(QLatin1String(c.logged))) << errorLogText().toStdString();
            EXPECT_FALSE(errorLogText().contains(c.pwd));
        }
    }
}

// The first start against a server that refuses the login: told in the
// program's words (the server's own in the error log), asked again with the
// password box empty, and nothing stored until the server lets the login in.
TEST(ServerConnection, ARefusedLoginAtTheFirstStartIsAskedAgainAndStoredOnlyOnceItConnects)
{
    testdb::OwnPgServer server(QStringLiteral("right pw"));
    SKIP_UNLESS_OWN_SERVER(server);
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    StartupEnv env(db::Kind::File);
    env.WriteIni(QStringLiteral("[SysInfo]\nRunInfo=0\nShowDebug=0\n[DBSet]\nDBType=1\nDBSource=%1\nDBUser=postgres\n"
                                "DBProj=firstmng\n")
                     .arg(server.Server()));
    env.Init();
    QFile::remove(ErrLogPath());
    const auto storedPwd = [] { return gIniSys.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd")); };
    QStringList presetPwds, storedWhileAsked;
    const auto answer = [&](const QString& typed) {
        return [&, typed](QWidget* w) {
            auto* dlg = qobject_cast<frmLoginDB*>(w);
            ASSERT_TRUE(dlg);
            presetPwds << dlg->txtPwd->text();
            storedWhileAsked << storedPwd();
            EXPECT_EQ(dlg->txtServer->text(), server.Server());
            EXPECT_EQ(dlg->txtUserName->text(), QStringLiteral("postgres"));
            dlg->txtPwd->setFocus();
            QTest::keyClicks(dlg->txtPwd, typed);
            QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        };
    };
    ModalScript script;
    script.then(answer(QStringLiteral("wrong"))).then(answer(QStringLiteral("right pw")));
    // The refusal, then the offer to make the missing project database, declined.
    msgbox::ScriptAnswers({msgbox::Answer::Ok, msgbox::Answer::Cancel});
    EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_EQ(presetPwds, (QStringList{QString(), QString()}));
    EXPECT_EQ(storedWhileAsked, (QStringList{QString(), QString()}));
    const QStringList shown = env.Messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("数据库服务器拒绝了用户名或者密码，请核对数据库连接设置中的用户名和密码！"));
    EXPECT_EQ(shown[1], QStringLiteral("已经连接上远程PostgreSQL服务器，但是未创建项目库,单击确定创建项目库!"));
    EXPECT_TRUE(errorLogText().contains(QLatin1String("password authentication failed"))) << errorLogText().toStdString();
    EXPECT_FALSE(errorLogText().contains(QLatin1String("wrong")));
    // What connected is stored, exactly as typed.
    EXPECT_EQ(DecodePwd(storedPwd()), QStringLiteral("right pw"));
    EXPECT_EQ(gDBPwd, QStringLiteral("right pw"));
    gDbMng.reset();
}

// The first start against a server whose pg_hba.conf does not let the login
// in from this machine: told so, not as a wrong name or password, and asked
// again; 取消 there ends the program, telling nothing more (no server said
// to be down, no single-user offer).
TEST(ServerConnection, ALoginPgHbaDoesNotAdmitIsToldSoAndCancelEndsTheProgram)
{
    testdb::OwnPgServer server(QStringLiteral("right pw"));
    SKIP_UNLESS_OWN_SERVER(server);
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    ASSERT_TRUE(server.RejectLogin(QStringLiteral("postgres"))) << server.Log().toStdString();
    StartupEnv env(db::Kind::File);
    env.WriteIni(QStringLiteral("[SysInfo]\nRunInfo=0\nShowDebug=0\n[DBSet]\nDBType=1\nDBSource=%1\nDBUser=postgres\n"
                                "DBProj=hbamng\n")
                     .arg(server.Server()));
    env.Init();
    ModalScript script;
    script
        .then([](QWidget* w) {
            auto* dlg = qobject_cast<frmLoginDB*>(w);
            ASSERT_TRUE(dlg);
            dlg->txtPwd->setFocus();
            QTest::keyClicks(dlg->txtPwd, QStringLiteral("right pw"));
            QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        })
        .then([](QWidget* w) {
            auto* dlg = qobject_cast<frmLoginDB*>(w);
            ASSERT_TRUE(dlg);
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        });
    EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("数据库服务器不允许本机以这个用户名登录（服务器的 pg_hba.conf 中没有允许本机和"
                                                         "这个用户名的设置），请联系管理员在服务器上添加！")});
    EXPECT_TRUE(gIniSys.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd")).isEmpty());
    gDbMng.reset();
}

// A start whose project database is there opens it at once: the server's
// own database, here closed to every connection, is never needed; the
// management list is read from the project database.
TEST(ServerConnection, TheChooserOpensTheProjectDatabaseAlone)
{
    testdb::OwnPgServer server(QStringLiteral("right pw"));
    SKIP_UNLESS_OWN_SERVER(server);
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    StartupEnv env(db::Kind::File);
    env.WriteIni(QStringLiteral("[SysInfo]\nRunInfo=0\nShowDebug=0\n[DBSet]\nDBType=1\nDBSource=%1\nDBUser=postgres\n"
                                "DBPwd=%2\nDBProj=openmng\n")
                     .arg(server.Server(), EncodePwd(QStringLiteral("right pw"))));
    env.Init();
    {
        const auto admin = startup::OpenServerAs(QStringLiteral("postgres"), QStringLiteral("right pw"), QStringLiteral("postgres"));
        ASSERT_TRUE(admin->IsOpen()) << admin->LastErrorText().toStdString();
        QString error;
        ASSERT_TRUE(data::CreateServerDatabase(*admin, QStringLiteral("openmng"), data::TemplateKind::Management, &error))
            << error.toStdString();
    }
    {
        // Closed from another database: a session may not close its own.
        const auto other = startup::OpenServerAs(QStringLiteral("postgres"), QStringLiteral("right pw"), QStringLiteral("template1"));
        ASSERT_TRUE(other->Execute(QStringLiteral("ALTER DATABASE postgres ALLOW_CONNECTIONS false")))
            << other->LastErrorText().toStdString();
    }
    // Any connection window that comes is closed unanswered.
    ModalScript script;
    script.then([](QWidget* w) { w->close(); });
    // The offer to work as a login without superuser rights, declined.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    EXPECT_NO_THROW(ShowWzdFile(false));
    EXPECT_EQ(script.remaining(), 1);
    ASSERT_TRUE(gDbMng && gDbMng->IsOpen());
    EXPECT_EQ(gDbMng->Database, QStringLiteral("openmng"));
    EXPECT_EQ(gDbMng->Scalar(QStringLiteral("SELECT current_database()")).toString(), QStringLiteral("openmng"));
    EXPECT_TRUE(gDbMng->Execute(QStringLiteral("Select * From DBList"))) << gDbMng->LastErrorText().toStdString();
    const QStringList shown = env.Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("数据库登录[postgres]是超级用户"))) << shown[0].toStdString();
    gDbMng.reset();
}

// A server that lets connections in and never answers: a connect to it
// waits until the listening socket closes (the waiting ones are reset).
class SilentServer {
public:
    SilentServer()
    {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(mFd, reinterpret_cast<sockaddr*>(&a), size) != 0 || listen(mFd, 4) != 0
            || getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            Close();
        else
            mPort = ntohs(a.sin_port);
    }
    ~SilentServer() { Close(); }
    QString Server() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }
    bool Listening() const { return mFd >= 0; }
    void Close()
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }

private:
    int mFd = -1;
    int mPort = 0;
};

// Opening an account set on a server that does not answer leaves the windows
// painting under the busy pointer; the busy bar comes, and its 取消 ends the
// open, which says it was cancelled.
TEST(ServerConnection, AConnectTheServerKeepsWaitingShowsTheBusyBarWhoseCancelEndsIt)
{
    StartupEnv env(db::Kind::File);
    env.Init();
    SilentServer silent;
    ASSERT_TRUE(silent.Listening());
    const testenv::BusyWaitScope wait(300);
    gDBType = 1;
    gDBSource = silent.Server();
    gDBUser = QStringLiteral("shop");
    gDBPwd = QStringLiteral("x");
    gDBName = QStringLiteral("postgres");
    bool cursorBusy = false;
    QElapsedTimer waited;
    waited.start();
    const testenv::WaitBarWatch watch(
        [&](busy::ServerWaitBar& bar) {
            cursorBusy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
            // The connect itself ends when the server goes.
            silent.Close();
            return true;
        },
        true);
    EXPECT_FALSE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(watch.Done(), 1);
    EXPECT_TRUE(cursorBusy);
    EXPECT_LT(waited.elapsed(), 9000);
    ASSERT_TRUE(gDbAdo);
    EXPECT_FALSE(gDbAdo->IsOpen());
    EXPECT_TRUE(gDbAdo->LastErrorWasCancelled());
    EXPECT_EQ(startup::ConnectFailureMessage(*gDbAdo),
              QStringLiteral("连接数据库 ") + silent.Server() + QStringLiteral(" 失败！") + db::Connection::CancelledText());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    gDbAdo.reset();
}

// The account-set connection on a server of the test's own that it restarts.
class ReconnectingServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_OWN_SERVER(server);
        ASSERT_TRUE(server.Start()) << server.Log().toStdString();
        env.Init();
        useServer(server, QStringLiteral("s3cret"), QStringLiteral("postgres"));
        ASSERT_TRUE(DBAdoConnect(gDbAdo));
    }
    void TearDown() override { gDbAdo.reset(); }

    testdb::OwnPgServer server{QStringLiteral("s3cret")};
    StartupEnv env{db::Kind::File};
};

TEST_F(ReconnectingServer, ALostConnectionIsOpenedAgainOnDemand)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
    db::Connection* const same = gDbAdo.get();

    // The server restarts behind the program's back.
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(startup::EnsureAccountConnection());
    EXPECT_EQ(gDbAdo.get(), same);
    EXPECT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO kept VALUES (1)")));

    // Down: no connection, said plainly; back: the next try connects.
    ASSERT_TRUE(server.Stop());
    EXPECT_FALSE(startup::EnsureAccountConnection());
    EXPECT_FALSE(gDbAdo->IsOpen());
    EXPECT_EQ(startup::ConnectFailureReason(*gDbAdo), kUnreachable);
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(startup::EnsureAccountConnection());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(), 1);
    EXPECT_TRUE(env.Messages().isEmpty());
    gDbAdo.reset();
}

TEST_F(ReconnectingServer, AStatementReconnectsAfterARestartAndSaysWhenTheServerStaysAway)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("CREATE TABLE saved (n INTEGER)")));

    // Restarted: the statement itself reconnects, no timer needed.
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO saved VALUES (?)"), {1})) << gDbAdo->LastErrorText().toStdString();

    // Down: the failure says the server cannot be reached, on every statement path.
    ASSERT_TRUE(server.Stop());
    EXPECT_FALSE(gDbAdo->Execute(QStringLiteral("INSERT INTO saved VALUES (?)"), {2}));
    EXPECT_TRUE(gDbAdo->LastErrorWasLostConnection());
    EXPECT_TRUE(gDbAdo->LastErrorText().startsWith(kUnreachable)) << gDbAdo->LastErrorText().toStdString();
    EXPECT_EQ(startup::ConnectFailureReason(*gDbAdo), kUnreachable);
    EXPECT_FALSE(gDbAdo->BeginTrans());
    EXPECT_TRUE(gDbAdo->LastErrorText().startsWith(kUnreachable)) << gDbAdo->LastErrorText().toStdString();
    EXPECT_EQ(gDbAdo->OpenRecordset(QStringLiteral("SELECT n FROM saved")), nullptr);
    EXPECT_TRUE(gDbAdo->LastErrorText().startsWith(kUnreachable)) << gDbAdo->LastErrorText().toStdString();

    // Back: the next statement connects again.
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM saved")).toInt(), 1);
    EXPECT_TRUE(env.Messages().isEmpty());
    gDbAdo.reset();
}

// 取消 on the busy bar while the lost account-set connection is opened
// again: told as cancelled, with no second try behind the person's back;
// the next command connects.
TEST(ServerConnection, ACancelWhileReconnectingIsToldAsCancelled)
{
    testdb::OwnPgServer server(QStringLiteral("s3cret"));
    SKIP_UNLESS_OWN_SERVER(server);
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    StartupEnv env(db::Kind::File);
    env.Init();
    testdb::LossyProxy relay(server.Server());
    useServer(server, QStringLiteral("s3cret"), QStringLiteral("postgres"));
    gDBSource = relay.Server();
    ASSERT_TRUE(DBAdoConnect(gDbAdo)) << gDbAdo->LastErrorText().toStdString();

    // The server restarts; the connect that follows gets no answer until
    // 取消, and then the server is gone.
    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(server.Start());
    relay.SetHoldNew(true);
    const testenv::BusyWaitScope wait(300);
    // Once: the connect after it may be slow enough for a bar of its own,
    // which is left to finish.
    const testenv::WaitBarWatch watch(
        [&](busy::ServerWaitBar& bar) {
            QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
            relay.SetAway(true);
            return true;
        },
        true);
    EXPECT_FALSE(startup::EnsureAccountConnection());
    EXPECT_EQ(watch.Done(), 1);
    EXPECT_TRUE(gDbAdo->LastErrorWasCancelled());
    EXPECT_EQ(gDbAdo->LastErrorText(), db::Connection::CancelledText());
    EXPECT_EQ(startup::ConnectFailureMessage(*gDbAdo),
              QStringLiteral("连接数据库 ") + relay.Server() + QStringLiteral(" 失败！") + db::Connection::CancelledText());

    relay.SetHoldNew(false);
    relay.SetAway(false);
    EXPECT_TRUE(startup::EnsureAccountConnection()) << gDbAdo->LastErrorText().toStdString();
    EXPECT_EQ(watch.Done(), 1);
    EXPECT_TRUE(env.Messages().isEmpty());
    gDbAdo.reset();
}

// The account set's options read while the server is down: told that the
// server cannot be reached, not that the set's tables are old; read again
// once it is back.
TEST(ServerConnection, OptionsReadWhileTheServerIsDownSayWhy)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    StartupEnv env(db::Kind::Server);
    env.Init();
    env.MakeAccountSet(StartupEnv::CodeStem() + QStringLiteral("opts"));
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    testdb::LossyProxy relay(gDbAdo->Server);
    gDbAdo = relay.Connect(gDbAdo->Database);
    ASSERT_TRUE(gDbAdo->IsOpen()) << gDbAdo->LastErrorText().toStdString();
    env.Messages();
    relay.SetAway(true);
    InitParmSet();
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("读取帐套参数失败：") + kUnreachable});
    relay.SetAway(false);
    InitParmSet();
    EXPECT_TRUE(env.Messages().isEmpty());
    EXPECT_FALSE(gDicParm.isEmpty());
    gDbAdo.reset();
}

// A stored password the server refuses for the project database is not
// tried again on the server's own database: the login is asked for at once.
TEST(ServerConnection, ARefusedStoredPasswordIsTriedOnceBeforeTheLoginIsAsked)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    StartupEnv env(db::Kind::Server);
    env.Init();
    testdb::LossyProxy proxy(gDBSource);
    gDBSource = proxy.Server();
    gDBPwd = QStringLiteral("not the password");
    int asked = 0;
    ModalScript script;
    script.then([&asked](QWidget* w) {
        ASSERT_TRUE(qobject_cast<frmLoginDB*>(w));
        ++asked;
        w->close();
    });
    // Closed unanswered, the login ends the program with nothing more said.
    EXPECT_THROW(ShowWzdFile(false), startup::ProgramEnded);
    EXPECT_TRUE(env.Messages().isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(proxy.Sessions(gDBProj.toLower()), 1);
    EXPECT_EQ(proxy.Sessions(QStringLiteral("postgres")), 0);
    gDbMng.reset();
}
