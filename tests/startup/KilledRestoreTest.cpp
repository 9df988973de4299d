// A restore stopped by force at any statement (the program killed): the set
// keeps its name (the next log-in finishes or undoes a swap of the server
// database left half done), and the next restore or log-in leaves nothing of
// it behind: no work databases, no login roles of the restore, no copies
// beside the file. The server's restore program ends with the program.

#include "tests/startup/BackupCache.h"
#include "tests/startup/StartupEnv.h"

#include "foundation/Globals.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "startup/AccountConnection.h"
#include "startup/BackupCheck.h"
#include "startup/BackupRestore.h"
#include "startup/RestoreLeftovers.h"
#include "startup/SetFromBackup.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

class KilledRestore : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        code = StartupEnv::CodeStem() + QStringLiteral("k1");
        env->MakeAccountSet(code);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        if (server()) {
            // A deployment that names the superuser.
            db::Connection super;
            if (!testdb::SuperuserSettings(super, {}))
                GTEST_SKIP() << "the test server names no superuser";
            gDBUser = super.User;
            gDBPwd = super.Password;
        }
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'backup')")));
        // The tests only read the backup: one made of a set just like this
        // one (the same row) serves them all, kept beside the points.
        backup = backupcache::Path(QStringLiteral("killbackup-") + key());
        if (backup.isEmpty())
            backup = madeBackups().filePath(QStringLiteral("set-%1.bak").arg(static_cast<int>(GetParam())));
        if (!QFileInfo::exists(backup)) {
            const QString own = backupcache::Own(backup);
            ASSERT_EQ(DBBackupDatabase(own, code, *gDbAdo, false), QString());
            backupcache::MoveIn(own, backup);
        }
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name = 'live'")));
        live = gDbAdo->Server;
    }
    void TearDown() override
    {
        // The restored databases belong to the superuser the restores ran as.
        if (server() && gDbAdo) {
            gDbAdo->Close();
            db::Connection& admin = serverAdmin();
            for (const QString& name :
                 {code, startup::ReadingName(code), startup::StagingName(code), startup::AsideName(code)})
                admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        }
        mAdmin.reset();
        env.reset();
    }

    bool server() const { return GetParam() == db::Kind::Server; }

    // The superuser's session on the server's maintenance database, opened
    // once for the test: the program's own sessions are the ones counted.
    db::Connection& serverAdmin()
    {
        if (!mAdmin)
            mAdmin = startup::OpenServerAdmin();
        return *mAdmin;
    }

    // The folder of the backups this process made, gone with it.
    static const QTemporaryDir& madeBackups()
    {
        static const QTemporaryDir folder;
        return folder;
    }

    QString restore()
    {
        return server() ? DBRestoreDatabase(backup, code, {}, 1, true) : DBRestoreFile(backup, live);
    }

    // Where to stop a restore: before the first statement of each kind it
    // sends, and before every one that touches the server's databases and
    // roles or the live file. Recorded once for the program and the server
    // (the parts run in processes of their own). The set is left logged in.
    std::vector<int> killPoints()
    {
        // A program reads the template's definitions at its first check of
        // a set and keeps them: the restores stopped here come after one.
        {
            EXPECT_TRUE(gDbAdo && gDbAdo->IsOpen());
            QString detail;
            EXPECT_EQ(startup::CheckAccountSetDb(*gDbAdo, detail), startup::BackupFault::None) << detail.toStdString();
        }
        // The server's version, and the kept definitions looked for.
        db::Connection* const admin = server() ? &serverAdmin() : nullptr;
        const QString key = pointsKey();
        if (std::vector<int> points = readPoints(key); !points.empty()) {
            // The restores stopped come after the first of the login's, which
            // keeps the template's definitions.
            if (admin && !admin->DatabaseExists(startup::RestoreTemplateName(gDBUser))) {
                gDbAdo->Close();
                EXPECT_EQ(restore(), QString());
                EXPECT_TRUE(DBAdoConnect(gDbAdo));
            }
            return points;
        }
        gDbAdo->Close();
        // The first restore of the template on a server keeps its definitions
        // for the restores after it, which the killed ones are.
        QStringList sent;
        for (int round = 0; round < 2; ++round) {
            sent.clear();
            db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql.simplified(); });
            EXPECT_EQ(restore(), QString());
            db::Connection::SetStatementHook({});
            if (sent.filter(QStringLiteral("ALLOW_CONNECTIONS false")).isEmpty())
                break;
        }
        static const QRegularExpression always(
            QStringLiteral("DATABASE|ROLE|OWNED|pg_terminate_backend|advisory|RESTORE FROM|BEGIN|COMMIT"));
        std::vector<int> points;
        QSet<QString> kinds;
        for (int i = 0; i < sent.size(); ++i) {
            // The rows of every table go in one transaction: one COPY stands for all.
            const QString kind = sent[i].section(QLatin1Char(' '), 0, sent[i].startsWith(QLatin1String("COPY ")) ? 0 : 1);
            if (!kinds.contains(kind) || sent[i].contains(always))
                points.push_back(i + 1);
            kinds.insert(kind);
        }
        writePoints(key, points);
        EXPECT_TRUE(DBAdoConnect(gDbAdo));
        return points;
    }

    // What the backup and the points are kept under: this program's build,
    // the back end, the login and the server's version. Worked out once a test.
    QString key()
    {
        if (mKey.isEmpty())
            mKey = backupcache::Key({QByteArray::number(static_cast<int>(GetParam())),
                                     server() ? gDBUser.toUtf8() : QByteArray(),
                                     server() ? serverAdmin().Scalar(QStringLiteral("SHOW server_version_num")).toByteArray()
                                              : QByteArray()});
        return mKey;
    }
    QString pointsKey() { return QStringLiteral("killpoints-") + key(); }

    static std::map<QString, std::vector<int>>& recorded()
    {
        static std::map<QString, std::vector<int>> points;
        return points;
    }
    static std::vector<int> readPoints(const QString& name)
    {
        if (const auto it = recorded().find(name); it != recorded().end())
            return it->second;
        QFile in(backupcache::Path(name));
        std::vector<int> points;
        if (!in.fileName().isEmpty() && in.open(QIODevice::ReadOnly))
            for (const QByteArray& word : in.readAll().split(' '))
                if (const int at = word.trimmed().toInt(); at > 0)
                    points.push_back(at);
        return points;
    }
    static void writePoints(const QString& name, const std::vector<int>& points)
    {
        recorded()[name] = points;
        const QString path = backupcache::Path(name);
        if (path.isEmpty())
            return;
        const QString own = backupcache::Own(path);
        QFile out(own);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        for (const int at : points)
            out.write(QByteArray::number(at) + ' ');
        out.close();
        backupcache::MoveIn(own, path);
    }

    // A restore in another process, killed just before its statement `at`,
    // or before the first for which `here` holds.
    void killedAt(int at, const std::function<bool(const QString&)>& here = {})
    {
        db::WaitAside();
        const pid_t child = testdb::ForkAlone();
        if (child == 0) {
            int sent = 0;
            db::Connection::SetStatementHook([&sent, at, &here](const QString& sql) {
                if (here ? here(sql) : ++sent == at)
                    _exit(9);
            });
            restore();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }

    // What a stopped restore may leave, after the next log-in's sweep.
    QStringList leftovers()
    {
        QStringList left;
        if (!server()) {
            startup::SweepFileRestore(live);
            const QFileInfo info(live);
            for (const QString& name : info.absoluteDir().entryList(QDir::Files))
                if (name.startsWith(info.fileName() + QLatin1Char('.')))
                    left << name;
            return left;
        }
        // The killed program's sessions leave the server once their ends are
        // seen there; its hold on the set goes with them.
        db::Connection* const admin = &serverAdmin();
        admin->Execute(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_locks WHERE locktype = 'advisory' "
                                      "AND classid = 8001 AND objid = hashtext(?)::oid AND objsubid = 2 "
                                      "AND pid <> pg_backend_pid()"),
                       {code});
        startup::SweepServerRestoreIfIdle(code, admin);
        auto rs = admin->OpenRecordset(QStringLiteral("SELECT datname FROM pg_database WHERE datname IN (?, ?, ?)"),
                                       {startup::ReadingName(code), startup::StagingName(code), startup::AsideName(code)});
        for (; rs && !rs->Eof(); rs->MoveNext())
            left << rs->Text(0);
        left << StartupEnv::RestoreRoles(*admin);
        // The backup's list and the rows dump of the set, on this machine.
        left << QDir::temp().entryList({startup::RestoreWorkPattern(code)}, QDir::AllEntries | QDir::Hidden);
        return left;
    }

    // Killed at each of the points of `part` (every `kParts`-th, so that
    // each part has early and late ones): the set keeps its name and nothing
    // is left behind; the next restore goes through.
    static constexpr int kParts = 6;
    void killedAtEveryPoint(int part)
    {
        const std::vector<int> points = killPoints();
        ASSERT_GT(points.size(), 5u);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        for (size_t i = part; i < points.size(); i += kParts) {
            const int at = points[i];
            SCOPED_TRACE(testing::Message() << "killed before statement " << at);
            ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name = 'live'")));
            gDbAdo->Close();
            killedAt(at);
            EXPECT_EQ(leftovers(), QStringList());
            // The set opens under its name, the live one or the restored one.
            ASSERT_TRUE(DBAdoConnect(gDbAdo)) << gDbAdo->LastErrorText().toStdString();
            const QString name = gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString();
            EXPECT_TRUE(name == QLatin1String("live") || name == QLatin1String("backup")) << name.toStdString();
        }
        gDbAdo->Close();
        EXPECT_EQ(restore(), QString());
        ASSERT_TRUE(DBAdoConnect(gDbAdo));
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("backup"));
    }

    std::unique_ptr<StartupEnv> env;
    QString code, backup, live, mKey;
    std::unique_ptr<db::Connection> mAdmin;
};

TEST_P(KilledRestore, AtAnyStatementTheSetKeepsItsNameAndNothingIsLeftBehindA) { killedAtEveryPoint(0); }
TEST_P(KilledRestore, AtAnyStatementTheSetKeepsItsNameAndNothingIsLeftBehindB) { killedAtEveryPoint(1); }
TEST_P(KilledRestore, AtAnyStatementTheSetKeepsItsNameAndNothingIsLeftBehindC) { killedAtEveryPoint(2); }
TEST_P(KilledRestore, AtAnyStatementTheSetKeepsItsNameAndNothingIsLeftBehindD) { killedAtEveryPoint(3); }
TEST_P(KilledRestore, AtAnyStatementTheSetKeepsItsNameAndNothingIsLeftBehindE) { killedAtEveryPoint(4); }
TEST_P(KilledRestore, AtAnyStatementTheSetKeepsItsNameAndNothingIsLeftBehindF) { killedAtEveryPoint(5); }

// Killed between its two renames, a server restore leaves the live database
// aside and the restored one beside it: the next log-in puts the restored
// one, checked before the live one stepped aside, under the set's name.
TEST_P(KilledRestore, ASwapLeftHalfDoneIsFinishedAtTheNextLogIn)
{
    if (!server())
        GTEST_SKIP() << "server only";
    gDbAdo->Close();
    // The second rename: the restored database to the set's name.
    const QString restoredToName = QStringLiteral("RENAME TO \"%1\"").arg(code);
    killedAt(0, [&](const QString& sql) {
        return sql.startsWith(QLatin1String("ALTER DATABASE")) && sql.endsWith(restoredToName);
    });
    db::Connection* const admin = &serverAdmin();
    EXPECT_FALSE(admin->DatabaseExists(code));
    EXPECT_TRUE(admin->DatabaseExists(startup::AsideName(code)));
    EXPECT_EQ(leftovers(), QStringList());
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("backup"));
}

// Each state a stopped restore can leave on the server, settled by the
// sweep: the live set keeps its name, or takes it back, or the restored one
// that was checked takes it; the work databases go.
TEST_P(KilledRestore, TheSweepSettlesEachStateARestoreCanLeave)
{
    if (!server())
        GTEST_SKIP() << "server only";
    gDbAdo->Close();
    db::Connection* const admin = &serverAdmin();
    const QString set = code + QStringLiteral("s");
    const QString aside = startup::AsideName(set), staging = startup::StagingName(set), reading = startup::ReadingName(set);
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> made;  // database, its mark
        QString named;                                  // the mark the set's name ends on
    };
    const Case cases[] = {
        {"the live set and the one it replaced", {{set, "live"}, {aside, "replaced"}}, "live"},
        {"the live set stepped aside alone", {{aside, "live"}}, "live"},
        {"the live set aside and the restored one", {{aside, "live"}, {staging, "restored"}}, "restored"},
        {"the live set and the work databases", {{set, "live"}, {staging, "restored"}, {reading, "read"}}, "live"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const auto& [name, mark] : k.made) {
            const QString quoted = QStringLiteral("\"%1\"").arg(name);
            ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 STRATEGY FILE_COPY").arg(quoted)))
                << admin->LastErrorText().toStdString();
            ASSERT_TRUE(admin->Execute(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(quoted, mark)));
        }
        startup::SweepServerRestore(*admin, set);
        QStringList there;
        auto rs = admin->OpenRecordset(QStringLiteral("SELECT datname, shobj_description(oid, 'pg_database') FROM pg_database "
                                                      "WHERE datname IN (?, ?, ?, ?) ORDER BY 1"),
                                       {set, aside, staging, reading});
        for (; rs && !rs->Eof(); rs->MoveNext())
            there << rs->Text(0) + QLatin1Char(' ') + rs->Text(1);
        rs.reset();
        EXPECT_EQ(there, QStringList{set + QLatin1Char(' ') + k.named});
        for (const QString& name : {set, aside, staging, reading})
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(name));
    }
}

// A restore killed while the live database it replaced was being dropped:
// the dead program's session holds the set a moment longer, until the drop
// ends. The chooser's sweep at the next log-in waits for it and leaves
// nothing behind.
TEST_P(KilledRestore, TheSweepWaitsForTheSessionOfAKilledRestore)
{
    if (!server())
        GTEST_SKIP() << "server only";
    gDbAdo->Close();
    db::Connection* const admin = &serverAdmin();
    const QString role = QStringLiteral("shop_restore_%1").arg(getpid());
    ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE DATABASE \"%1\" STRATEGY FILE_COPY").arg(startup::AsideName(code))));
    ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)));
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    db::WaitAside();
    const pid_t child = testdb::ForkAlone();
    if (child == 0) {
        // The dead program's session, still busy until the sweep has found the set held.
        close(release[1]);
        auto held = startup::OpenServerAdmin();
        const startup::ServerSetHold hold(*held, code);
        const char mark = hold.Held() ? '1' : '0';
        if (write(ready[1], &mark, 1) != 1)
            _exit(1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char mark = 0;
    const bool told = read(ready[0], &mark, 1) == 1;
    close(ready[0]);
    // The session goes once the sweep tries the set a second time: its first try found it held.
    int tries = 0;
    const auto letGo = [&release] {
        if (release[1] >= 0)
            close(release[1]);
        release[1] = -1;
    };
    if (told && mark == '1') {
        db::Connection::SetStatementHook([&tries, &letGo](const QString& sql) {
            if (sql.contains(QLatin1String("pg_try_advisory_lock")) && ++tries == 2)
                letGo();
        });
        startup::SweepServerRestoreIfIdle(code);
        db::Connection::SetStatementHook({});
    }
    letGo();
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(told);
    ASSERT_EQ(mark, '1');
    EXPECT_GE(tries, 2);
    EXPECT_FALSE(admin->DatabaseExists(startup::AsideName(code)));
    EXPECT_FALSE(admin->Scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role}).isValid());
    admin->Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
}

// The server's restore program of a program killed meanwhile ends with it,
// even one that stands still then (stopped here, so that it cannot finish first).
TEST_P(KilledRestore, TheRestoreProgramEndsWithTheProgram)
{
    if (!server())
        GTEST_SKIP() << "server only";
    gDbAdo->Close();
    const pid_t child = testdb::ForkAlone();
    if (child == 0) {
        restore();
        _exit(0);
    }
    // The restore program the other process runs: a child of one of its
    // threads, looked for among their children alone, so that one that
    // ends soon is still seen.
    const auto restoreProgramOf = [](pid_t parent) -> pid_t {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(parent);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& pid : children.readAll().split(' ')) {
                QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
                if (!pid.trimmed().isEmpty() && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "pg_restore")
                    return pid.trimmed().toInt();
            }
        }
        return 0;
    };
    pid_t program = 0;
    QDeadlineTimer patience(60000);
    while (program == 0 && !patience.hasExpired())
        program = restoreProgramOf(child);
    ASSERT_NE(program, 0);
    kill(program, SIGSTOP);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Its end, awaited on a descriptor of the process (none when it is gone already).
    bool ended = true;
    if (const int end = static_cast<int>(syscall(SYS_pidfd_open, program, 0)); end >= 0) {
        pollfd waited{end, POLLIN, 0};
        ended = poll(&waited, 1, 3000) == 1;
        close(end);
    }
    if (!ended)
        kill(program, SIGKILL);
    EXPECT_TRUE(ended);
    EXPECT_EQ(leftovers(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Backends, KilledRestore, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
