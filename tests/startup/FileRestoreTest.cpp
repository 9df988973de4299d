// A file account set restored while another program imports into it: the
// restore waits for the import's transaction (or refuses while it lasts), and
// whatever becomes of the importer, the file opens whole and holds the backup.
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriterTurn.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "tests/startup/StartupEnv.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <csignal>
#include <semaphore>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kImportRows = 60000;

class FileRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A program folder of the test's own: a restore makes the set from
        // the account-set template in its Data/.
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Data")));
        StartupEnv::MakeAccountTemplate(program.filePath(QStringLiteral("Data/qrtmp.sys")));
        gProgramPath = program.path();
        gRunInfo = 0;
        live = dir.filePath(QStringLiteral("acc.sqlite"));
        backup = dir.filePath(QStringLiteral("acc.bak"));
        // An account set (a restore takes nothing else) with a table of the test's own.
        StartupEnv::MakeAccountTemplate(live);
        db::Connection c;
        c.Server = live;
        ASSERT_TRUE(c.Open());
        ASSERT_TRUE(c.Execute(QStringLiteral(
            "CREATE TABLE Import_Rows (ID INTEGER PRIMARY KEY, Code TEXT UNIQUE, Name TEXT, Remark TEXT)")));
        ASSERT_TRUE(insert(c, 0, 2000));
        ASSERT_EQ(DBBackupDatabase(backup, {}, c, false), QString());
        c.Close();
        workAfterBackup();
        expected = contents(backup);
        ASSERT_FALSE(expected.isEmpty());
    }

    void TearDown() override
    {
        gProgramPath = keptProgramPath;
        gRunInfo = keptRunInfo;
    }

    // Work after the backup, which a restore takes back: the live file then
    // differs from the backup in its pages too.
    void workAfterBackup()
    {
        db::Connection c;
        c.Server = live;
        ASSERT_TRUE(c.Open());
        ASSERT_TRUE(c.Execute(QStringLiteral("DELETE FROM Import_Rows WHERE ID % 7 = 0")));
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE Import_Rows SET Name = 'changed' || ID, Remark = '' WHERE ID < 500")));
        ASSERT_TRUE(insert(c, nextId, 300));
        nextId += 300;
        ASSERT_FALSE(contents(live) == expected);
    }

    // `count` customers from `first`, in one transaction.
    static bool insert(db::Connection& c, int first, int count)
    {
        bool ok = c.BeginTrans();
        for (int i = first; ok && i < first + count; ++i)
            ok = insertOne(c, i);
        return ok && c.CommitTrans();
    }
    static bool insertOne(db::Connection& c, int i)
    {
        return c.Execute(QStringLiteral("INSERT INTO Import_Rows (ID, Code, Name, Remark) VALUES (?, ?, ?, ?)"),
                         {i + 1, QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("Customer %1").arg(i), QString(120, QLatin1Char('x'))});
    }

    // Every table's rows in order (the database's own bookkeeping, made again
    // by a restore, left out); one line naming the failure when the file does
    // not open whole.
    static QStringList contents(const QString& path)
    {
        db::Connection c;
        c.Server = path;
        if (!c.Open())
            return {QStringLiteral("cannot open: ") + c.LastErrorText()};
        const QString integrity = c.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != QLatin1String("ok"))
            return {QStringLiteral("integrity: ") + integrity + QLatin1Char(' ') + c.LastErrorText()};
        QStringList out;
        auto tables = c.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        if (!tables)
            return {QStringLiteral("unreadable: ") + c.LastErrorText()};
        for (; !tables->Eof(); tables->MoveNext()) {
            const QString table = tables->Text(QStringLiteral("name"));
            out << QStringLiteral("table ") + table;
            auto rows = c.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            if (!rows)
                return {QStringLiteral("unreadable: ") + c.LastErrorText()};
            for (; !rows->Eof(); rows->MoveNext()) {
                QStringList row;
                for (int i = 0; i < rows->FieldCount(); ++i)
                    row << rows->Value(i).toString();
                out << row.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // Another program importing kImportRows customers in one transaction.
    // Tells on `ready` once it has written `before` of them, then goes on
    // and commits, or (`hold`) waits to be killed.
    pid_t startImport(int before, bool hold, int& ready)
    {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        const pid_t child = testdb::ForkAlone();
        if (child == 0) {
            close(pipeEnds[0]);
            const auto tell = [&] { (void)!write(pipeEnds[1], "x", 1); };
            db::Connection c;
            c.Server = live;
            bool ok = c.Open() && c.BeginTrans();
            for (int i = 0; ok && i < kImportRows; ++i) {
                if (i == before)
                    tell();
                ok = insertOne(c, 100000 + i);
            }
            if (!ok)
                tell();
            if (hold)
                pause();
            _exit(ok && c.CommitTrans() ? 0 : 1);
        }
        close(pipeEnds[1]);
        ready = pipeEnds[0];
        return child;
    }

    QTemporaryDir program;
    const QString keptProgramPath = gProgramPath;
    const int keptRunInfo = gRunInfo;
    QTemporaryDir dir;
    QString live;
    QString backup;
    QStringList expected;
    int nextId = 2000;
};

// Repeated, at several points of the import: the importer commits, or is
// killed while the restore waits. A restore that was refused (the importer
// wrote on past the wait) is asked again once it is gone.
TEST_F(FileRestore, ARestoreRacingALongImportLeavesTheBackupWhole)
{
    struct Round {
        int before;  // rows the import wrote when the restore starts
        bool kill;
    };
    const Round rounds[] = {{0, false},           {kImportRows / 2, false}, {kImportRows - 1, false},
                            {0, true},            {kImportRows / 2, true},  {kImportRows - 1, true},
                            {kImportRows / 3, false}, {kImportRows / 3, true}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(testing::Message() << "import at " << r.before << (r.kill ? ", killed" : ", committed"));
        workAfterBackup();
        int ready = -1;
        const pid_t importer = startImport(r.before, r.kill, ready);
        char x;
        ASSERT_EQ(read(ready, &x, 1), 1);
        close(ready);
        QString error;
        // The restore tells when it has taken the writers' turn and goes to
        // write the live file, which the import keeps it waiting for.
        std::binary_semaphore writing{0};
        std::atomic<bool> told = false;
        std::thread restore([&] {
            if (r.kill)
                db::Connection::SetStatementHook([&writing, &told](const QString& sql) {
                    if (sql.startsWith(QLatin1String("RESTORE FROM ")) && !told.exchange(true))
                        writing.release();
                });
            error = DBRestoreFile(backup, live);
            db::Connection::SetStatementHook({});
        });
        if (r.kill) {
            // Killed once the restore waits for the file: it then holds the writers' turn.
            EXPECT_TRUE(writing.try_acquire_for(std::chrono::seconds(30)));
            db::WriterTurn turn(live);
            EXPECT_TRUE(turn.OthersWait());
            kill(importer, SIGKILL);
        }
        int status = 0;
        waitpid(importer, &status, 0);
        restore.join();
        if (!error.isEmpty()) {
            EXPECT_TRUE(error.startsWith(db::Connection::BusyText())) << error.toStdString();
            EXPECT_EQ(DBRestoreFile(backup, live), QString());
        }
        const QStringList restored = contents(live);
        ASSERT_EQ(restored.size(), expected.size()) << restored.value(0).toStdString();
        EXPECT_TRUE(restored == expected);
        EXPECT_FALSE(QFile::exists(live + QStringLiteral("-journal")));
    }
    // No copy is left; the set keeps the file its writers take turns by.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("acc.bak"), QStringLiteral("acc.sqlite"), QStringLiteral("acc.sqlite-turn")}));
}

// An import that writes on past the wait: the restore is refused and writes
// nothing; killed then, the importer's work is rolled back at the next opening.
TEST_F(FileRestore, ARestoreIsRefusedWhileAnotherProgramKeepsWriting)
{
    const QStringList before = contents(live);
    int ready = -1;
    const pid_t importer = startImport(kImportRows / 2, true, ready);
    char x;
    ASSERT_EQ(read(ready, &x, 1), 1);
    close(ready);
    // The restore's wait for the file, shortened: the importer writes on past any.
    const testdb::ShortFileWait shortWait(300);
    const QString error = DBRestoreFile(backup, live);
    kill(importer, SIGKILL);
    waitpid(importer, nullptr, 0);
    EXPECT_TRUE(error.startsWith(db::Connection::BusyText())) << error.toStdString();
    EXPECT_TRUE(contents(live) == before);
}

// A live file that holds no database at all is restored too.
TEST_F(FileRestore, AFileThatIsNoDatabaseIsRestored)
{
    QFile broken(live);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(QByteArray(8192, 'z'));
    broken.close();
    EXPECT_EQ(DBRestoreFile(backup, live), QString());
    EXPECT_TRUE(contents(live) == expected);
}

}  // namespace
