// The small windows of start-up: connection settings, name input, backup and
// restore, about box, splash, tray icon, and the single-instance guard.
#include "tests/startup/BackupCache.h"
#include "tests/startup/CraftedArchive.h"
#include "tests/startup/ModalScript.h"
#include "tests/startup/StartupEnv.h"

#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/StringUtil.h"
#include "platform/db/Aside.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "startup/AccountConnection.h"
#include "startup/AccountSets.h"
#include "startup/BackupRestore.h"
#include "startup/CSystrayIcon.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/Paths.h"
#include "startup/PgTools.h"
#include "startup/RestoreLeftovers.h"
#include "startup/SetFromBackup.h"
#include "startup/Startup.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgInputDB.h"
#include "startup/frmAbout.h"
#include "startup/frmLoginDB.h"
#include "startup/frmSplash.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/TestDb.h"
#include "tests/support/WaitBarWatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>
#include <QApplication>
#include <QScopeGuard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIcon>
#include <QIODevice>
#include <QLabel>
#include <QLatin1Char>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QWidgetList>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using msgbox::Answer;

TEST(NameInput, NameRequiredCodeOptional)
{
    dlgInputDB dlg;
    dlg.Init(QStringLiteral("新建帐套"), QStringLiteral("shop1"), {});
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建帐套"));
    EXPECT_EQ(dlg.txtCode->text(), QStringLiteral("shop1"));

    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("名称不能为空!"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Modal, 2);

    // Blanks pass the check and come back trimmed to nothing; the code may be empty.
    dlg.txtCode->clear();
    QTest::keyClicks(dlg.txtName, QStringLiteral("   "));
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dlg.Modal, 1);
    EXPECT_EQ(dlg.mstrName, QString());
    EXPECT_EQ(dlg.mstrCode, QString());
    EXPECT_FALSE(dlg.isVisible());

    dlgInputDB closed;
    closed.Init(QStringLiteral("导入"), {}, {});
    closed.show();
    closed.close();
    EXPECT_EQ(closed.Modal, 2);
}

TEST(ConnectionSettings, TestMessagesStoreAndCancel)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    StartupEnv env(db::Kind::Server);
    env.Init();
    db::Connection server;
    testdb::ServerSettings(server, {});

    frmLoginDB dlg;
    dlg.InitEx(QStringLiteral("127.0.0.1:1"), server.User, server.Password, QStringLiteral("nosuchdb"));
    dlg.show();
    EXPECT_EQ(dlg.txtServer->text(), QStringLiteral("127.0.0.1:1"));
    QTest::mouseClick(dlg.cmdTest, Qt::LeftButton);
    QStringList shown = env.Messages();
    ASSERT_EQ(shown.size(), 1);
    // In the program's words; the server's own go to the error log.
    EXPECT_EQ(shown[0], QStringLiteral("连接数据库 127.0.0.1:1 失败！无法连接到数据库服务器，请确定数据库服务器已经开启以及网络连接正常！"));

    dlg.txtServer->setText(server.Server);
    QTest::mouseClick(dlg.cmdTest, Qt::LeftButton);
    EXPECT_EQ(env.Messages(),
              QStringList{QStringLiteral("连接服务器成功，但是数据库nosuchdb并不存在，建议先创建数据库！")});
    dlg.txtDBName->setText(QStringLiteral("postgres"));
    QTest::mouseClick(dlg.cmdTest, Qt::LeftButton);
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("连接服务器和数据库成功!")});

    // OK stores the settings trimmed, the password scrambled and as typed, and reloads them.
    dlg.txtServer->setText(QStringLiteral("  ") + server.Server + QStringLiteral(" "));
    dlg.txtUserName->setText(QStringLiteral(" shopuser "));
    dlg.txtPwd->setText(QStringLiteral(" pa ss "));
    dlg.txtDBName->setText(QStringLiteral(" shopmng "));
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dlg.Modal, 1);
    EXPECT_FALSE(dlg.isVisible());
    const QString stored = gIniSys.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"));
    EXPECT_NE(stored.trimmed(), QStringLiteral("pa ss"));
    EXPECT_EQ(DecodePwd(stored), QStringLiteral(" pa ss "));
    EXPECT_EQ(gDBPwd, QStringLiteral(" pa ss "));
    EXPECT_EQ(gDBSource, server.Server);
    EXPECT_EQ(gDBUser, QStringLiteral("shopuser"));
    EXPECT_EQ(gDBProj, QStringLiteral("shopmng"));

    frmLoginDB cancelled;
    cancelled.InitEx(QStringLiteral("otherhost"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("d"));
    cancelled.show();
    QTest::mouseClick(cancelled.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(cancelled.Modal, 2);
    EXPECT_EQ(gIniSys.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBSource")), server.Server);
}

class BackupWindow : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        code = StartupEnv::CodeStem() + QStringLiteral("b1");
        env->MakeAccountSet(code);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'saved')"));
        env->Messages();
    }
    void TearDown() override
    {
        SetFileDialogHook({});
        env.reset();
    }
    // Server: a backup of the set as it was set up, for the tests that only
    // restore it: one made of this build's set on this server, kept in the
    // tests' cache folder (else under `name` beside the test's files).
    QString setBackup(const QString& name)
    {
        QString backup = backupcache::Path(
            QStringLiteral("windowbackup-")
            + backupcache::Key({gDBUser.toUtf8(), gDbAdo->Scalar(QStringLiteral("SHOW server_version_num")).toByteArray()}));
        if (backup.isEmpty())
            backup = env->path(name);
        if (!QFileInfo::exists(backup)) {
            const QString own = backupcache::Own(backup);
            EXPECT_EQ(DBBackupDatabase(own, code, *gDbAdo, false), QString());
            backupcache::MoveIn(own, backup);
        }
        return backup;
    }
    // Restores a file that is no backup through the window, as a person
    // would; the messages shown.
    QStringList restoreNoBackup()
    {
        const QString bad = env->path(QStringLiteral("bad.bak"));
        QFile f(bad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a backup");
        f.close();
        dlgBackRestore dlg;
        dlg.Init(gDbAdo.get(), 1);
        dlg.show();
        dlg.txtFileName->setText(bad);
        QTest::mouseClick(dlg.cmdRestore, Qt::LeftButton);
        return env->Messages();
    }
    std::unique_ptr<StartupEnv> env;
    QString code;
};

TEST_P(BackupWindow, BackUpThenRestore)
{
    auto* dlg = new dlgBackRestore;
    dlg->Init(gDbAdo.get(), 0);
    dlg->show();
    const QString database = env->server() ? code : gDbAdo->Server;
    EXPECT_EQ(dlg->cmbDB->currentText(), database);
    const QString name = dlg->txtFileName->text();
    const QString stem = env->server() ? code : QFileInfo(database).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(stem) + QStringLiteral("\\d{14}\\.bak$"))
                    .match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(dlg->cmbFilePath->currentText(), gDftPathBackup);
    EXPECT_FALSE(dlg->cmdRestore->isVisible());

    QTest::mouseClick(dlg->cmdBackup, Qt::LeftButton);
    const QString backup = gDftPathBackup + QLatin1Char('/') + name;
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库") + database + QStringLiteral("备份成功！")});
    EXPECT_TRUE(gDbAdo->IsOpen());

    // The same file again, on either kind: asked first; No leaves it.
    const QDateTime written = QFileInfo(backup).lastModified();
    msgbox::ScriptAnswers({Answer::No});
    QTest::mouseClick(dlg->cmdBackup, Qt::LeftButton);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("文件[") + backup + QStringLiteral("] 已经存在，确实要覆盖吗？")});
    EXPECT_EQ(QFileInfo(backup).lastModified(), written);
    // A folder that is not there: the backup fails and says so.
    dlg->cmbFilePath->setEditText(env->path(QStringLiteral("missing/folder")));
    QTest::mouseClick(dlg->cmdBackup, Qt::LeftButton);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库备份失败！")});
    dlg->close();

    // Restore: asked first; declining leaves the set open and shows nothing.
    msgbox::ScriptAnswers({Answer::No});
    ShowBackRestore(1, false);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("恢复必须关掉当前窗口,是否继续恢复？")});
    EXPECT_TRUE(gDbAdo->IsOpen());
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return qobject_cast<dlgBackRestore*>(w) && w->isVisible(); }),
              0);

    gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='changed'"));
    auto* restore = new dlgBackRestore;
    restore->Init(gDbAdo.get(), 1);
    restore->show();
    EXPECT_FALSE(restore->cmdBackup->isVisible());
    EXPECT_TRUE(restore->txtFileName->text().isEmpty());

    // Choosing no file, then a file that is gone.
    QString chosen;
    SetFileDialogHook([&chosen](const FileDialogRequest&) { return chosen.isEmpty() ? QStringList{} : QStringList{chosen}; });
    QTest::mouseClick(restore->cmbBrow, Qt::LeftButton);
    QTest::mouseClick(restore->cmdRestore, Qt::LeftButton);
    EXPECT_EQ(env->Messages(), QStringList{env->server() ? QStringLiteral("文件【】不存在，请重新选择！")
                                                         : QStringLiteral("请选需要恢复的库！")});
    chosen = env->path(QStringLiteral("gone.bak"));
    QTest::mouseClick(restore->cmbBrow, Qt::LeftButton);
    QTest::mouseClick(restore->cmdRestore, Qt::LeftButton);
    EXPECT_EQ(env->Messages(), QStringList{env->server() ? QStringLiteral("文件【") + chosen + QStringLiteral("】不存在，请重新选择！")
                                                         : QStringLiteral("所选择的库不存在，请重新选择！")});

    // The backup made above; a successful restore ends the program.
    chosen = backup;
    QTest::mouseClick(restore->cmbBrow, Qt::LeftButton);
    EXPECT_EQ(restore->txtFileName->text(), backup);
    EXPECT_THROW(restore->Restore(), startup::ProgramEnded);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库") + database + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！")});
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("saved"));
    delete restore;
}

// A backup and a restore show the busy strip in the window while they run
// (looked at at every statement and whenever the windows answer), and put
// the window back afterwards.
TEST_P(BackupWindow, ABackupAndARestoreShowTheirProgressWhileTheyRun)
{
    auto* dlg = new dlgBackRestore;
    dlg->Init(gDbAdo.get(), 0);
    dlg->show();
    QStringList seen;
    const auto look = [&seen](dlgBackRestore* w) {
        if (w && w->lblBusy->isVisible() && w->prgBusy->isVisible() && !w->cmdClose->isEnabled()
            && !seen.contains(w->lblBusy->text()))
            seen << w->lblBusy->text();
    };
    QPointer<dlgBackRestore> watched = dlg;
    db::Connection::SetStatementHook([&](const QString&) { look(watched); });
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] { look(watched); });
    poll.start();
    const QString backup = gDftPathBackup + QLatin1Char('/') + dlg->txtFileName->text();
    QTest::mouseClick(dlg->cmdBackup, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(seen, QStringList{QStringLiteral("正在备份数据库，请稍候...")});
    EXPECT_FALSE(dlg->lblBusy->isVisible());
    EXPECT_FALSE(dlg->prgBusy->isVisible());
    EXPECT_TRUE(dlg->cmdClose->isEnabled() && dlg->cmdBackup->isEnabled());
    env->Messages();
    dlg->close();

    seen.clear();
    auto* restore = new dlgBackRestore;
    watched = restore;
    restore->Init(gDbAdo.get(), 1);
    restore->show();
    restore->txtFileName->setText(backup);
    EXPECT_THROW(restore->Restore(), startup::ProgramEnded);
    EXPECT_EQ(seen, QStringList{QStringLiteral("正在恢复数据库，请稍候...")});
    EXPECT_FALSE(restore->lblBusy->isVisible());
    db::Connection::SetStatementHook({});
    delete restore;
    env->Messages();
}

TEST_P(BackupWindow, ABackupIsReadableByItsOwnerOnly)
{
    const QString backup = env->path(QStringLiteral("owner.bak"));
    // Also over an older file that everyone could read.
    QFile old(backup);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(QFile::setPermissions(backup, QFile::permissions(backup) | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    ASSERT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(backup) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(backup) & QFileDevice::ReadOwner);
    EXPECT_GT(QFileInfo(backup).size(), 0);
    EXPECT_EQ(QDir(env->path({})).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

TEST_P(BackupWindow, FailedRestoreKeepsTheLiveSet)
{
    const QStringList shown = restoreNoBackup();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！"))) << shown[0].toStdString();
    // In the program's words: the reading program's own text goes to the error log.
    EXPECT_FALSE(shown[0].contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << shown[0].toStdString();
    ASSERT_TRUE(gDbAdo->IsOpen());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("saved"));
}

// A server backup whose COPY line was edited to carry a statement is
// refused as the window restores it, saying why; the statement never runs.
TEST_P(BackupWindow, ABackupCarryingAStatementIsRefusedSayingWhy)
{
    if (!env->server())
        GTEST_SKIP() << "server backups only";
    db::Connection super;
    if (!testdb::SuperuserSettings(super, QStringLiteral("postgres")))
        GTEST_SKIP() << "the test server names no superuser";
    const QString backup = env->path(QStringLiteral("crafted.bak"));
    {
        QFile out(backup);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(craftedarchive::Crafted(craftedarchive::PipedDump(super, code), "COPY public.pub_cjb (",
                                          "ALTER ROLE CURRENT_USER SET search_path = loot; "));
    }
    gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='live'"));
    dlgBackRestore dlg;
    dlg.Init(gDbAdo.get(), 1);
    dlg.show();
    dlg.txtFileName->setText(backup);
    QTest::mouseClick(dlg.cmdRestore, Qt::LeftButton);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("备份文件中带有帐套模板没有的程序代码，为了安全不能恢复！"
                                                          "（表的数据之外有别的语句）")});
    ASSERT_TRUE(gDbAdo->IsOpen());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("live"));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole "
                                            "WHERE r.rolname = current_user")).toInt(), 0);
}

// The program's own work aside (the planner's statistics taken at log-in) is
// no other session: the restore waits for it and asks nothing about it.
TEST_P(BackupWindow, WorkAsideIsNoOtherSession)
{
    using namespace std::chrono_literals;
    db::WaitAside();
    // The work aside holds its session until the sessions have been counted
    // and the restore has begun to wait for it, so that the restore meets it
    // still running.
    std::binary_semaphore started{0}, counted{0}, waited{0};
    std::atomic<bool> restoreWaited = false;
    std::atomic<int> asidePid = 0;
    ASSERT_TRUE(db::RunAside(*gDbAdo, [&started, &counted, &waited, &asidePid](db::Connection& c) {
        asidePid = c.ServerPid();
        started.release();
        (void)counted.try_acquire_for(10s);
        (void)waited.try_acquire_for(10s);
    }));
    const bool began = started.try_acquire_for(10s);
    // Its session is there, and not named as another's.
    const int running = env->server() ? gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"),
                                                       {asidePid.load()})
                                            .toInt()
                                      : 1;
    const QStringList others = env->server() ? startup::OtherSessions(code, gDbAdo.get()) : QStringList();
    db::SetAsideWaitHook([&restoreWaited, &waited] {
        restoreWaited = true;
        waited.release();
    });
    counted.release();
    const QStringList shown = restoreNoBackup();
    db::SetAsideWaitHook({});
    waited.release();
    db::WaitAside();
    ASSERT_TRUE(began);
    ASSERT_EQ(running, 1);
    EXPECT_EQ(others, QStringList());
    EXPECT_TRUE(restoreWaited);
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！"))) << shown[0].toStdString();
    // Closed just now, the server may list it a moment longer: still not another's.
    if (env->server()) {
        EXPECT_EQ(startup::OtherSessions(code, gDbAdo.get()), QStringList());
    }
}

namespace {

// A server on a port it keeps to the end: it hangs up on each connection at
// once (as a refused connect ends), or takes it and says nothing.
class QuietServer {
public:
    QuietServer()
    {
        mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (mListen < 0 || ::bind(mListen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(mListen, 16) != 0
            || ::getsockname(mListen, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        mPort = ntohs(at.sin_port);
        mThread = std::thread([this] {
            for (;;) {
                const int taken = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
                if (taken < 0) {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    return;  // shut down
                }
                std::lock_guard guard(mLock);
                if (mHangUp)
                    ::close(taken);
                else
                    mTaken.push_back(taken);
            }
        });
    }
    ~QuietServer()
    {
        if (mListen >= 0)
            ::shutdown(mListen, SHUT_RDWR);
        if (mThread.joinable())
            mThread.join();
        if (mListen >= 0)
            ::close(mListen);
        for (const int taken : mTaken)
            ::close(taken);
    }
    quint16 port() const { return mPort; }
    void hangUp(bool hang)
    {
        std::lock_guard guard(mLock);
        mHangUp = hang;
    }

private:
    int mListen = -1;
    quint16 mPort = 0;
    std::thread mThread;
    std::mutex mLock;
    bool mHangUp = false;
    std::vector<int> mTaken;
};

}  // namespace

// A server that takes the backup's connection and then says nothing: the
// window keeps answering behind a busy bar, and the backup stops at the time
// limit or when the person presses 取消.
TEST_P(BackupWindow, AServerThatStopsAnsweringIsLeftAtTheLimitOrWhenTold)
{
    if (!env->server())
        GTEST_SKIP() << "server backup only";
    QuietServer silent;
    const quint16 port = silent.port();
    ASSERT_NE(port, 0);
    const QString server = gDbAdo->Server;
    gDbAdo->Server = QStringLiteral("127.0.0.1:%1").arg(port);
    const auto restore = qScopeGuard([server, limit = startup::PgToolSeconds()] {
        startup::SetPgToolSeconds(limit);
        gDbAdo->Server = server;
    });
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case& c : {Case{"at the limit", false}, Case{"told to stop", true}}) {
        SCOPED_TRACE(c.name);
        // Only what the person sees ends the wait: once the bar is there and
        // the window has answered, the limit comes down to a second (the
        // backup has run half of one) or 取消 is pressed.
        startup::SetPgToolSeconds(600);
        QPointer<dlgBackRestore> dlg = new dlgBackRestore;
        dlg->Init(gDbAdo.get(), 0);
        // The window lists the server's databases as it opens; the server
        // hangs up then (at once, as a silent one is left at its connect
        // time-out), and says nothing once the backup runs.
        silent.hangUp(true);
        dlg->show();
        silent.hangUp(false);
        const QString backup = gDftPathBackup + QLatin1Char('/') + dlg->txtFileName->text();
        int ticks = 0;
        bool barShown = false;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] {
            ++ticks;
            auto* bar = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (bar && bar->objectName() == QLatin1String("PgToolProgress") && bar->isVisible()) {
                barShown = bar->labelText() == QStringLiteral("正在备份数据库，请稍候...");
                if (ticks > 2 && c.cancel)
                    bar->findChild<QPushButton*>()->click();
                else if (ticks > 2)
                    startup::SetPgToolSeconds(1);
            }
        });
        clock.start(50);
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(dlg->cmdBackup, Qt::LeftButton);
        clock.stop();
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_TRUE(barShown);
        EXPECT_GT(ticks, 2);
        EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库备份失败！")});
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_EQ(QDir(gDftPathBackup).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
        dlg->close();
    }
}

TEST_P(BackupWindow, RestoreNamesOtherSessionsAndEndsThemOnlyWhenTold)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    const QString backup = setBackup(QStringLiteral("set.bak"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='later'"));
    // Someone else works in the set from another program run.
    db::Connection::SetClientName(QStringLiteral("lisi@pc-2"));
    db::Connection other;
    other.DBKind = 1;
    other.Server = gDBSource;
    other.User = gDBUser;
    other.Password = gDBPwd;
    other.Database = code;
    ASSERT_TRUE(other.Open());
    db::Connection::SetClientName({});
    EXPECT_EQ(startup::OtherSessions(code, gDbAdo.get()), QStringList{QStringLiteral("lisi@pc-2 (127.0.0.1)")});

    auto* dlg = new dlgBackRestore;
    dlg->Init(gDbAdo.get(), 1);
    dlg->show();
    dlg->txtFileName->setText(backup);
    const QString question = QStringLiteral("数据库") + code
                           + QStringLiteral("还有1个其他连接正在使用：\nlisi@pc-2 (127.0.0.1)\n\n"
                                            "恢复将断开这些连接，他们未保存的数据将会丢失。确实要继续恢复吗？");
    msgbox::ScriptAnswers({Answer::No});
    QTest::mouseClick(dlg->cmdRestore, Qt::LeftButton);
    EXPECT_EQ(env->Messages(), QStringList{question});
    EXPECT_TRUE(other.Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).isValid());
    ASSERT_TRUE(gDbAdo->IsOpen());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("later"));

    msgbox::ScriptAnswers({Answer::Yes});
    EXPECT_THROW(dlg->Restore(), startup::ProgramEnded);
    EXPECT_EQ(env->Messages(), (QStringList{question, QStringLiteral("数据库") + code
                                                          + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！")}));
    // The other workstation is never joined to the restored set behind its back.
    EXPECT_FALSE(other.Scalar(QStringLiteral("Select 1")).isValid());
    EXPECT_TRUE(other.WasReplaced());
    EXPECT_FALSE(other.Execute(QStringLiteral("Update Pub_CJB Set Name='later'")));
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("saved"));
    delete dlg;
}

// The window lists the server's databases and names the others in the set
// on the set's own connection: it opens no session of its own for either.
TEST_P(BackupWindow, TheListAndTheQuestionTakeNoSessionOfTheirOwn)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    testdb::LossyProxy proxy(gDBSource);
    gDBSource = proxy.Server();
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    db::WaitAside();
    auto other = proxy.Connect(code);
    ASSERT_TRUE(other && other->IsOpen());
    const QString backup = env->path(QStringLiteral("any.bak"));
    {
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int before = proxy.Sessions(code);

    auto dlg = std::make_unique<dlgBackRestore>();
    dlg->Init(gDbAdo.get(), 1);
    dlg->show();
    EXPECT_EQ(dlg->cmbDB->currentText(), code);
    dlg->txtFileName->setText(backup);
    msgbox::ScriptAnswers({Answer::No});
    QTest::mouseClick(dlg->cmdRestore, Qt::LeftButton);
    const QStringList shown = env->Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("数据库") + code + QStringLiteral("还有1个其他连接正在使用："))) << shown[0].toStdString();
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("saved"));
    EXPECT_EQ(proxy.Sessions(QStringLiteral("postgres")), 0);
    EXPECT_EQ(proxy.Sessions(code), before);
    dlg.reset();
    gDbAdo.reset();
}

// The server keeps ASCII application names only: the restore's question
// names the others as they logged in all the same.
TEST_P(BackupWindow, OtherSessionsAreNamedAsTheyLoggedIn)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    const QString longName = QStringLiteral("收银员") + QString(30, QLatin1Char('x')) + QStringLiteral("@前台电脑");
    const QString cases[][2] = {
        {QStringLiteral("小王@vm"), QStringLiteral("小王@vm")},
        {QStringLiteral("li 100%@pc-2"), QStringLiteral("li 100%@pc-2")},
        {QStringLiteral("😀@pc"), QStringLiteral("😀@pc")},
        // Cut to the server's length at a whole character.
        {longName, longName.left(34)},
    };
    // Each from a program run of its own.
    std::vector<std::unique_ptr<db::Connection>> others;
    QStringList expected;
    for (const auto& [name, shown] : cases) {
        db::Connection::SetClientName(name);
        auto& other = others.emplace_back(std::make_unique<db::Connection>());
        other->DBKind = 1;
        other->Server = gDBSource;
        other->User = gDBUser;
        other->Password = gDBPwd;
        other->Database = code;
        ASSERT_TRUE(other->Open());
        expected << shown + QStringLiteral(" (127.0.0.1)");
    }
    db::Connection::SetClientName({});
    EXPECT_EQ(startup::OtherSessions(code, gDbAdo.get()), expected);
}

// 取消 pressed while the backup is read, at each of its steps (its table of
// contents, its version, its rows), stops the restore, says so, and leaves
// the live set as it was.
TEST_P(BackupWindow, ARestoreStoppedWhileTheBackupIsReadSaysSoAndKeepsTheSet)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    const QString backup = setBackup(QStringLiteral("stopped.bak"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    QString real = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    ASSERT_FALSE(real.isEmpty());
    // A pg_restore that hangs at one step until it is ended (leaving a mark
    // when it does), and runs the real one at the others.
    const QString tools = env->path(QStringLiteral("tools"));
    const QString mark = tools + QStringLiteral("/hung");
    ASSERT_TRUE(QDir().mkpath(tools));
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    qputenv("PATH", QFile::encodeName(tools) + ':' + path);
    struct Case {
        const char* step;  // a word of the step's arguments
        QString told;
    };
    const QString checked = QStringLiteral("已经取消检查备份文件，没有恢复！");
    for (const Case& c : {Case{"--list", checked}, Case{"--table=sys_dbinfo", checked},
                          Case{"--use-list=", QStringLiteral("恢复已经停止（pg_restore已经被取消！），帐套还是原来的数据！")}}) {
        SCOPED_TRACE(c.step);
        QFile script(tools + QStringLiteral("/pg_restore"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QFile::remove(mark);
        script.write(QByteArrayLiteral("#!/bin/sh\ncase \" $* \" in *\" ") + c.step + QByteArrayLiteral("\"*) touch '")
                     + QFile::encodeName(mark) + QByteArrayLiteral("'; exec tail -f /dev/null;; esac\nexec '")
                     + QFile::encodeName(real) + QByteArrayLiteral("' \"$@\"\n"));
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        dlgBackRestore dlg;
        dlg.Init(gDbAdo.get(), 1);
        dlg.show();
        dlg.cmbDB->setCurrentIndex(dlg.cmbDB->findText(code));
        dlg.txtFileName->setText(backup);
        // The restore's bar, pressed once the step hangs.
        const testenv::BusyWaitScope wait(0);
        const testenv::WaitBarWatch watch(
            [&](busy::ServerWaitBar& bar) {
                if (!QFileInfo::exists(mark))
                    return false;
                QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
                return true;
            },
            true);
        EXPECT_NO_THROW(dlg.Restore());
        EXPECT_EQ(watch.Done(), 1);
        EXPECT_EQ(env->Messages(), QStringList{c.told});
        ASSERT_TRUE(gDbAdo->IsOpen() || gDbAdo->Open());
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 1")).toString(), QStringLiteral("saved"));
    }
}

// Counts the paints of a window.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int Count() const { return mCount; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++mCount;
        return false;
    }

private:
    int mCount = 0;
};

// Once the backup has been read into the program, its own server work (the
// COPY of the rows, here kept waiting by another session's lock on every
// table of the new set) goes on under the restore's bar with 取消 while the
// window keeps painting; 取消 there stops the restore and keeps the set.
TEST_P(BackupWindow, TheRowsOfARestoreWaitUnderItsBarWhoseCancelKeepsTheSet)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    const QString backup = setBackup(QStringLiteral("rows.bak"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='live'"));
    dlgBackRestore dlg;
    dlg.Init(gDbAdo.get(), 1);
    dlg.show();
    dlg.txtFileName->setText(backup);
    const PaintCount paints(&dlg);
    const testenv::BusyWaitScope wait(0);
    std::unique_ptr<db::Connection> holder;
    int paintsAtCopy = -1;
    // Just before the first COPY of rows is sent.
    db::Connection::SetStatementHook([&](const QString& sql) {
        if (!sql.startsWith(QLatin1String("COPY public.")) || holder)
            return;
        holder = startup::OpenServerAdmin(startup::StagingName(code));
        // The server ends the holder's session should nothing end the wait.
        ASSERT_TRUE(holder->Execute(QStringLiteral("SET idle_in_transaction_session_timeout = '20s'")))
            << holder->LastErrorText().toStdString();
        ASSERT_TRUE(holder->BeginTrans());
        const QString tables = holder->Scalar(QStringLiteral("SELECT string_agg(quote_ident(relname), ', ') FROM pg_class "
                                                             "WHERE relkind = 'r' AND relnamespace = 'public'::regnamespace"))
                                   .toString();
        ASSERT_TRUE(holder->Execute(QStringLiteral("LOCK TABLE ") + tables + QStringLiteral(" IN ACCESS EXCLUSIVE MODE")))
            << holder->LastErrorText().toStdString();
        paintsAtCopy = paints.Count();
        dlg.update();
    });
    const auto hookBack = qScopeGuard([] { db::Connection::SetStatementHook({}); });
    QString barText;
    const testenv::WaitBarWatch watch(
        [&](busy::ServerWaitBar& bar) {
            // Pressed once the COPY waits and the window has painted since.
            if (paintsAtCopy < 0 || paints.Count() <= paintsAtCopy)
                return false;
            barText = bar.findChild<QLabel*>()->text();
            EXPECT_TRUE(bar.CancelButton()->isVisible());
            QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
            return true;
        },
        true);
    QElapsedTimer took;
    took.start();
    EXPECT_NO_THROW(dlg.Restore());
    EXPECT_LT(took.elapsed(), 15000);
    EXPECT_EQ(watch.Done(), 1);
    EXPECT_EQ(barText, QStringLiteral("正在恢复数据库，请稍候..."));
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("恢复已经停止（已经取消），帐套还是原来的数据！")});
    ASSERT_TRUE(gDbAdo->IsOpen() || gDbAdo->Open());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 1")).toString(), QStringLiteral("live"));
    EXPECT_FALSE(gDbAdo->DatabaseExists(startup::StagingName(code)));
}

// 取消 pressed while a step of the server restore waits, at each step before
// the live set is replaced (the copy made from the kept copy of the
// template, or anew from the server's own; the check of the restored set,
// its largest ids, its statistics), stops it there: no later step runs,
// the live set stays and the restored copy is dropped.
TEST_P(BackupWindow, ACancelAtAnyStepBeforeTheSwapKeepsTheSetAndDropsTheCopy)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    const QString backup = setBackup(QStringLiteral("steps.bak"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='live'"));
    const QString staging = startup::StagingName(code);
    const QString kept = startup::RestoreTemplateName(gDBUser);
    db::Connection super;
    const bool hasSuper = testdb::SuperuserSettings(super, QStringLiteral("postgres")) && super.Open();
    // How a step is kept waiting: a session that holds what its statement needs.
    using Hold = std::function<std::unique_ptr<db::Connection>()>;
    const auto commentOn = [&](const QString& database, bool asSuper) -> Hold {
        return [&, database, asSuper] {
            auto holder = std::make_unique<db::Connection>();
            if (asSuper)
                testdb::SuperuserSettings(*holder, QStringLiteral("postgres"));
            else
                testdb::ServerSettings(*holder, QStringLiteral("postgres"));
            EXPECT_TRUE(holder->Open() && holder->BeginTrans()
                        && holder->Execute(QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(db::sql::QuotedIdentifier(database))))
                << holder->LastErrorText().toStdString();
            return holder;
        };
    };
    const auto lockTables = [&](const QString& which) -> Hold {
        return [&, which] {
            auto holder = startup::OpenServerAdmin(staging);
            const QString tables = holder->Scalar(QStringLiteral("SELECT string_agg(quote_ident(relname), ', ') FROM pg_class WHERE relkind = 'r' "
                                                                 "AND relnamespace = 'public'::regnamespace AND relname LIKE ?"),
                                                  {which})
                                       .toString();
            EXPECT_TRUE(holder->BeginTrans() && holder->Execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tables)))
                << holder->LastErrorText().toStdString();
            return holder;
        };
    };
    struct Case {
        const char* name;
        QString after;  // the statement the step comes after
        QString at;     // the step's statement begins so
        Hold hold;
        bool anew = false;  // with no kept copy of the template
    };
    const QString createFrom = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(db::sql::QuotedIdentifier(staging));
    std::vector<Case> cases = {
        {"made from the kept copy of the template", {}, createFrom.arg(db::sql::QuotedIdentifier(kept)), commentOn(kept, false)},
        {"the check of the restored set", QStringLiteral("COMMIT"), QStringLiteral("Select max(DBVer) From Sys_DBInfo"),
         lockTables(QStringLiteral("sys_dbinfo"))},
        {"its largest ids", QStringLiteral("COMMIT"), QStringLiteral("SELECT n, m FROM"), lockTables(QStringLiteral("%"))},
        {"its statistics", QStringLiteral("COMMIT"), QStringLiteral("ANALYZE"), lockTables(QStringLiteral("%"))},
    };
    // The server's own template belongs to its superuser.
    if (hasSuper)
        cases.push_back({"made anew", {}, createFrom.arg(QStringLiteral("template0")), commentOn(QStringLiteral("template0"), true), true});
    const testenv::BusyWaitScope wait(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A restore keeps the copy; it steps aside while the set is made anew.
        if (!gDbAdo->DatabaseExists(kept)) {
            ASSERT_EQ(DBRestoreDatabase(backup, code + QStringLiteral("k"), {}, 1, true), QString());
            ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("DROP DATABASE %1").arg(code + QStringLiteral("k"))));
        }
        const QString rename = QStringLiteral("ALTER DATABASE %1 RENAME TO %2");
        const QString aside = db::sql::QuotedIdentifier(kept + QStringLiteral("_aside"));
        if (c.anew)
            ASSERT_TRUE(gDbAdo->Execute(rename.arg(db::sql::QuotedIdentifier(kept), aside)));
        const auto keptBack = qScopeGuard([&] {
            if (c.anew)
                EXPECT_TRUE(gDbAdo->Execute(rename.arg(aside, db::sql::QuotedIdentifier(kept))));
        });
        // At the step's statement the holder takes what it needs; what runs after is noted.
        std::unique_ptr<db::Connection> holder;
        bool after = c.after.isEmpty(), holding = false;
        QStringList later;
        db::Connection::SetStatementHook([&](const QString& sql) {
            if (holding) {
                later << sql;
                return;
            }
            after = after || sql.startsWith(c.after);
            if (!after || !sql.startsWith(c.at))
                return;
            holding = true;
            holder = c.hold();
        });
        const auto hookBack = qScopeGuard([] { db::Connection::SetStatementHook({}); });
        const testenv::WaitBarWatch watch(
            [&](busy::ServerWaitBar& bar) {
                if (!holder)
                    return false;
                QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
                return true;
            },
            true);
        dlgBackRestore dlg;
        dlg.Init(gDbAdo.get(), 1);
        dlg.show();
        dlg.txtFileName->setText(backup);
        EXPECT_NO_THROW(dlg.Restore());
        db::Connection::SetStatementHook({});
        EXPECT_EQ(watch.Done(), 1);
        EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("恢复已经停止（已经取消），帐套还是原来的数据！")});
        // No later step began.
        for (const QString& sql : std::as_const(later))
            for (const char* step : {"CREATE DATABASE", "COPY ", "CREATE TABLE", "ANALYZE", "ALTER DATABASE"})
                EXPECT_FALSE(sql.startsWith(QLatin1String(step))) << sql.toStdString();
        holder.reset();
        ASSERT_TRUE(gDbAdo->IsOpen() || gDbAdo->Open());
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 1")).toString(), QStringLiteral("live"));
        EXPECT_FALSE(gDbAdo->DatabaseExists(staging));
    }
}

namespace {

// A set big enough that copying it takes the file a while.
void fillGoods(db::Connection& c, int rows)
{
    ASSERT_TRUE(c.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                         "INSERT INTO Pub_CJB (ID, Code, Name) SELECT i, 'G' || i, 'goods ' || i FROM n")
                              .arg(rows)))
        << c.LastErrorText().toStdString();
}

}  // namespace

// The file backup runs under the busy bar with 取消: left alone it writes the
// backup; 取消 stops it and leaves no backup file, nor its copy.
TEST_P(BackupWindow, TheFileBackupRunsUnderTheBarWhoseCancelLeavesNoFile)
{
    if (env->server())
        GTEST_SKIP() << "file backup only";
    fillGoods(*gDbAdo, 20000);
    const testenv::BusyWaitScope wait(0);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "取消" : "left alone");
        QPointer<dlgBackRestore> dlg = new dlgBackRestore;
        dlg->Init(gDbAdo.get(), 0);
        dlg->show();
        const QString backup = gDftPathBackup + QLatin1Char('/') + dlg->txtFileName->text();
        QFile::remove(backup);
        QString barText;
        const testenv::WaitBarWatch watch(
            [&](busy::ServerWaitBar& bar) {
                barText = bar.findChild<QLabel*>()->text();
                if (cancel)
                    QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
                return true;
            },
            true);
        QTest::mouseClick(dlg->cmdBackup, Qt::LeftButton);
        EXPECT_EQ(watch.Done(), 1);
        EXPECT_EQ(barText, QStringLiteral("正在备份数据库，请稍候..."));
        if (cancel) {
            EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库备份失败！")});
            EXPECT_EQ(QDir(gDftPathBackup).entryList(QDir::Files), QStringList());
        } else {
            EXPECT_EQ(env->Messages().size(), 1);
            EXPECT_EQ(QDir(gDftPathBackup).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
            QFile::remove(backup);
        }
        ASSERT_TRUE(gDbAdo->IsOpen() || gDbAdo->Open());
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), 20000);
        delete dlg.data();
    }
}

// The file restore runs under one bar through its steps; 取消 at any of them
// stops the restore with the server restore's words and keeps the set, with
// nothing left beside it; left alone it restores.
TEST_P(BackupWindow, TheFileRestoreRunsUnderOneBarWhoseCancelKeepsTheSet)
{
    if (env->server())
        GTEST_SKIP() << "file restore only";
    fillGoods(*gDbAdo, 20000);
    const QString backup = env->path(QStringLiteral("large.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='live' Where ID = 1")));
    const QString live = gDbAdo->Server;
    const QStringList beside = QDir(QFileInfo(live).absolutePath()).entryList(QDir::Files);
    const testenv::BusyWaitScope wait(0);
    const QStringList steps{QStringLiteral("正在检查备份文件，请稍候..."), QStringLiteral("正在恢复数据库，请稍候..."),
                            QStringLiteral("正在检查恢复的帐套，请稍候...")};
    for (const QString& at : steps) {
        SCOPED_TRACE(at.toStdString());
        dlgBackRestore dlg;
        dlg.Init(gDbAdo.get(), 1);
        dlg.show();
        dlg.txtFileName->setText(backup);
        const testenv::WaitBarWatch watch(
            [&](busy::ServerWaitBar& bar) {
                if (bar.findChild<QLabel*>()->text() != at)
                    return false;
                QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
                return true;
            },
            true);
        EXPECT_NO_THROW(dlg.Restore());
        EXPECT_EQ(watch.Done(), 1);
        EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("恢复已经停止（已经取消），帐套还是原来的数据！")});
        ASSERT_TRUE(gDbAdo->IsOpen() || gDbAdo->Open());
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 1")).toString(), QStringLiteral("live"));
        EXPECT_EQ(QDir(QFileInfo(live).absolutePath()).entryList(QDir::Files), beside);
    }

    // Left alone: the steps come on the bar in order (a short one may pass
    // between two looks; each was seen above), and the set is the backup's.
    QStringList seen;
    const testenv::WaitBarWatch watch([&](busy::ServerWaitBar& bar) {
        const QString text = bar.findChild<QLabel*>()->text();
        if (seen.isEmpty() || seen.last() != text)
            seen << text;
        return false;
    });
    dlgBackRestore dlg;
    dlg.Init(gDbAdo.get(), 1);
    dlg.show();
    dlg.txtFileName->setText(backup);
    EXPECT_THROW(dlg.Restore(), startup::ProgramEnded);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), steps.first());
    qsizetype next = 0;
    for (const QString& text : seen) {
        next = steps.indexOf(text, next);
        ASSERT_GE(next, 0) << "out of order: " << seen.join(QLatin1Char('|')).toStdString();
        ++next;
    }
    db::Connection restored;
    restored.Server = live;
    ASSERT_TRUE(restored.Open());
    EXPECT_EQ(restored.Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 1")).toString(), QStringLiteral("saved"));
}

// 取消 at each step of the program's own work on the restored set stops the
// restore and keeps the set; the replacing of the set at the end can no
// longer be stopped, and its bar says so and offers no 取消.
TEST_P(BackupWindow, TheWorkOnTheRestoredSetStopsAtCancelUntilTheSetIsReplaced)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    const QString backup = setBackup(QStringLiteral("steps.bak"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    const testenv::BusyWaitScope wait(0);
    const auto hookBack = qScopeGuard([] { db::Connection::SetStatementHook({}); });
    const auto bar = [] { return qobject_cast<busy::ServerWaitBar*>(QApplication::activeModalWidget()); };
    // The statement at whose start the person presses 取消.
    for (const char* step : {"SELECT setval(", "ANALYZE "}) {
        SCOPED_TRACE(step);
        gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='live'"));
        dlgBackRestore dlg;
        dlg.Init(gDbAdo.get(), 1);
        dlg.show();
        dlg.txtFileName->setText(backup);
        bool pressed = false;
        db::Connection::SetStatementHook([&](const QString& sql) {
            if (pressed || !sql.startsWith(QLatin1String(step)))
                return;
            pressed = true;
            ASSERT_TRUE(bar());
            EXPECT_TRUE(bar()->CancelButton()->isVisible());
            QTest::mouseClick(bar()->CancelButton(), Qt::LeftButton);
        });
        EXPECT_NO_THROW(dlg.Restore());
        EXPECT_TRUE(pressed);
        EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("恢复已经停止（已经取消），帐套还是原来的数据！")});
        ASSERT_TRUE(gDbAdo->IsOpen() || gDbAdo->Open());
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 1")).toString(), QStringLiteral("live"));
        EXPECT_FALSE(gDbAdo->DatabaseExists(startup::StagingName(code)));
    }

    // The renaming: the bar without 取消, saying that this step cannot be stopped.
    QStringList seen;
    db::Connection::SetStatementHook([&](const QString& sql) {
        if (!sql.startsWith(QLatin1String("ALTER DATABASE")) || !bar())
            return;
        seen << bar()->findChild<QLabel*>()->text() + (bar()->CancelButton()->isVisible() ? QStringLiteral("|取消") : QString());
    });
    dlgBackRestore dlg;
    dlg.Init(gDbAdo.get(), 1);
    dlg.show();
    dlg.txtFileName->setText(backup);
    EXPECT_THROW(dlg.Restore(), startup::ProgramEnded);
    EXPECT_FALSE(seen.isEmpty());
    seen.removeDuplicates();
    EXPECT_EQ(seen, QStringList{QStringLiteral("正在用恢复的数据替换帐套，这一步不能取消，请稍候...")});
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库") + code + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！")});
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 1")).toString(), QStringLiteral("saved"));
}

// The server's list holds every database the login may see; a backup goes
// only into an account set, never over the list of sets or another database.
TEST_P(BackupWindow, ARestoreGoesOnlyIntoAnAccountSet)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    const QString backup = setBackup(QStringLiteral("set.bak"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    // The program keeps the list of sets open once a set is chosen.
    env->OpenManagement();
    ASSERT_TRUE(startup::DbListInsert(code, QStringLiteral("总店"), gDbMng->Server));
    const QString management = gDbMng->Database;
    auto* dlg = new dlgBackRestore;
    dlg->Init(gDbAdo.get(), 1);
    dlg->show();
    for (const QString& target : {management, QStringLiteral("postgres")}) {
        SCOPED_TRACE(target.toStdString());
        const int index = dlg->cmbDB->findText(target);
        ASSERT_GE(index, 0);
        dlg->cmbDB->setCurrentIndex(index);
        dlg->txtFileName->setText(backup);
        QTest::mouseClick(dlg->cmdRestore, Qt::LeftButton);
        EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("所选择的库不是帐套，请重新选择！")});
        ASSERT_TRUE(gDbMng->IsOpen() || gDbMng->Open());
        EXPECT_TRUE(gDbMng->Scalar(QStringLiteral("Select count(*) From DBList")).isValid()) << gDbMng->LastErrorText().toStdString();
        ASSERT_TRUE(gDbAdo->IsOpen());
    }
    // The set itself still goes.
    dlg->cmbDB->setCurrentIndex(dlg->cmbDB->findText(code));
    dlg->txtFileName->setText(backup);
    EXPECT_THROW(dlg->Restore(), startup::ProgramEnded);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库") + code + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！")});
    delete dlg;
}

TEST_P(BackupWindow, ASetOpenedMeanwhileIsLeftAlone)
{
    const QString backup = env->path(QStringLiteral("made.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());
    struct Case {
        int operation;
        QPushButton* dlgBackRestore::*button;
        QString shown;
    };
    const Case cases[] = {{0, &dlgBackRestore::cmdBackup, QStringLiteral("所选择的库不存在，请重新选择！")},
                          {1, &dlgBackRestore::cmdRestore, QStringLiteral("所选择的库不存在，请重新选择！")}};
    int n = 0;
    for (const Case& c : cases) {
        QPointer<dlgBackRestore> dlg = new dlgBackRestore;
        dlg->Init(gDbAdo.get(), c.operation);
        dlg->show();
        dlg->txtFileName->setText(c.operation == 0 ? QStringLiteral("other.bak") : backup);
        // Another account set is opened while the window stays open.
        env->MakeAccountSet(code + QStringLiteral("n") + QString::number(++n));
        gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'other')"));
        QTest::mouseClick((*dlg).*c.button, Qt::LeftButton);
        EXPECT_EQ(env->Messages(), QStringList{c.shown}) << c.operation;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull()) << c.operation;
        EXPECT_FALSE(QFileInfo::exists(gDftPathBackup + QStringLiteral("/other.bak")));
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("other"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

TEST(About, TitleVersionAndSupportLine)
{
    StartupEnv env(db::Kind::File);
    env.WriteIni(QStringLiteral("[SysInfo]\nRunInfo=0\nTelePhone=0571-1234567\nMobile=\n"));
    env.Init();
    frmAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Quellardedidur"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("版本：2.7.1 "));
    EXPECT_EQ(about.lblTelePhone->text(), QStringLiteral("技术支持电话：0571-1234567 手机："));
    QTest::mouseClick(about.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST(Splash, ShowsTheTitleAndClosesOnDoubleClick)
{
    InitSoftInfo();
    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    EXPECT_EQ(splash->size(), QSize(472, 285));
    EXPECT_EQ(splash->lblTilte->text(), gAppTitle);
    EXPECT_EQ(splash->lblSoftCorp->text(), QStringLiteral("Quellar 软 件"));
    EXPECT_EQ(splash->lblStatus->text(), QStringLiteral("系统正在初始化，请稍候..."));
    EXPECT_TRUE(splash->lblVersion->text().startsWith(QStringLiteral("版本：")));
    QTest::mouseDClick(splash, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(TrayIcon, TipIsCutAndRequestsAreRefusedWithoutANotificationArea)
{
    CSystrayIcon icon;
    QSignalSpy errors(&icon, &CSystrayIcon::NIError);
    const QString tip(100, QLatin1Char('x'));
    icon.Initialize(nullptr, QIcon(), tip, 0x400);
    EXPECT_EQ(icon.TipText(), tip.left(63));
    EXPECT_FALSE(icon.Visible());
    // Hiding a hidden icon asks nothing.
    EXPECT_FALSE(icon.HideIcon());
    EXPECT_EQ(errors.count(), 0);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a notification area";
    EXPECT_FALSE(icon.ShowIcon());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(icon.Visible());
    // While hidden a change is only stored.
    icon.SetTipText(QStringLiteral("新提示"));
    EXPECT_EQ(icon.TipText(), QStringLiteral("新提示"));
    EXPECT_EQ(errors.count(), 1);
}

TEST(SingleInstance, ASecondStartOnlySaysSo)
{
    StartupEnv env(db::Kind::File);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QLockFile running(dir + QLatin1Char('/') + startup::ExeName() + QStringLiteral(".instance.lock"));
    ASSERT_TRUE(running.tryLock(0));
    bool loaded = false;
    try {
        startup::Main([&loaded] {
            loaded = true;
            return nullptr;
        });
        FAIL() << "the second start went on";
    } catch (const startup::ProgramEnded&) {
    }
    EXPECT_FALSE(loaded);
    const QList<msgbox::Shown> shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("程序") + startup::ExeName() + QStringLiteral(" 已经运行！"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Critical);
}
