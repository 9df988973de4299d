// A transaction that a failure ended (a full disk, a trigger's rollback, a
// savepoint that is gone, a lost session): nothing after it is written, on
// its own or otherwise, and the next transaction works again. A file that
// another program writes makes the writer wait; a file put in its place ends
// the connection.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QLatin1String>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file whose table `kept` holds rows 1 and 2, backed up (beside it) while
// it held row 1 only; the backup's path, empty when a step failed.
QString backedUpThenChanged(db::Connection& c)
{
    const QString backup = c.Server + QStringLiteral(".bak");
    const bool made = c.Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)"))
                      && c.Execute(QStringLiteral("INSERT INTO kept VALUES (1)"))
                      && c.Execute(QStringLiteral("VACUUM INTO ?"), {backup})
                      && c.Execute(QStringLiteral("INSERT INTO kept VALUES (2)"));
    return made ? backup : QString();
}

class TransactionEnd : public ::testing::TestWithParam<db::Kind> {
public:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE kept (n INTEGER, t TEXT)")));
    }
    bool server() const { return GetParam() == db::Kind::Server; }
    db::Connection& c() { return fresh->conn(); }
    int kept() { return c().Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(); }
    bool insert(int n, const QString& t = QStringLiteral("x"))
    {
        return c().Execute(QStringLiteral("INSERT INTO kept (n, t) VALUES (?, ?)"), {n, t});
    }
    // A row that the database refuses in a way that ends the transaction.
    void refuseRow(int n)
    {
        if (server()) {
            ASSERT_TRUE(c().Execute(QStringLiteral(
                "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.n = %1 THEN RAISE EXCEPTION 'refused'; "
                "END IF; RETURN NEW; END $$ LANGUAGE plpgsql").arg(n)));
            ASSERT_TRUE(c().Execute(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON kept FOR EACH ROW EXECUTE FUNCTION refuse()")));
        } else {
            ASSERT_TRUE(c().Execute(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON kept WHEN NEW.n = %1 BEGIN SELECT RAISE(ROLLBACK, 'refused'); END")
                                        .arg(n)));
        }
    }

    std::unique_ptr<testdb::Fresh> fresh;
};

// Whatever ends the transaction, the statements after it are refused, its
// commit fails and nothing of it stays.
TEST_P(TransactionEnd, AFailureThatEndsTheTransactionStopsEverythingAfterIt)
{
    struct Case {
        const char* name;
        db::Kind kind;
        // Runs inside the transaction; ends it.
        std::function<void(TransactionEnd&)> end;
    } const cases[] = {
        {"a refused row", db::Kind::File, [](TransactionEnd& t) { EXPECT_FALSE(t.insert(13)); }},
        {"a refused row", db::Kind::Server, [](TransactionEnd& t) { EXPECT_FALSE(t.insert(13)); }},
        // The savepoint went with the transaction: its rollback fails.
        {"a refused row inside a savepoint", db::Kind::File,
         [](TransactionEnd& t) {
             db::Transaction inner(t.c());
             ASSERT_TRUE(inner.IsActive());
             EXPECT_FALSE(t.insert(13));
             inner.Rollback();
         }},
        {"a lost session inside a savepoint", db::Kind::Server,
         [](TransactionEnd& t) {
             db::Transaction inner(t.c());
             ASSERT_TRUE(inner.IsActive());
             const QVariant pid = t.c().Scalar(QStringLiteral("SELECT pg_backend_pid()"));
             auto admin = t.fresh->openAnother();
             // Returns once the session has ended.
             ASSERT_TRUE(admin->Scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid.toInt()}).toBool());
             inner.Rollback();
         }},
        {"a full disk", db::Kind::File,
         [](TransactionEnd& t) {
             const int pages = t.c().Scalar(QStringLiteral("PRAGMA page_count")).toInt();
             ASSERT_TRUE(t.c().Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
             EXPECT_FALSE(t.insert(2, QString(20000, QLatin1Char('z'))));
         }},
    };
    refuseRow(13);
    for (const Case& k : cases) {
        if (k.kind != GetParam())
            continue;
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(c().Execute(QStringLiteral("DELETE FROM kept")));
        {
            db::Transaction tx(c());
            ASSERT_TRUE(tx.IsActive());
            ASSERT_TRUE(insert(1));
            k.end(*this);
            EXPECT_TRUE(c().TransactionFailed());
            // Nothing more runs in it, nor outside it on its own.
            EXPECT_FALSE(insert(3));
            EXPECT_EQ(c().OpenRecordset(QStringLiteral("SELECT count(*) FROM kept")), nullptr);
            EXPECT_FALSE(c().BeginTrans());
            EXPECT_FALSE(tx.Commit());
        }
        EXPECT_FALSE(c().TransactionFailed());
        EXPECT_EQ(c().TransactionDepth(), 0);
        if (!server()) {
            ASSERT_TRUE(c().Execute(QStringLiteral("PRAGMA max_page_count = 1000000")));
        }
        EXPECT_EQ(kept(), 0);
        // The next transaction works as ever.
        db::Transaction next(c());
        ASSERT_TRUE(next.IsActive());
        EXPECT_TRUE(insert(4));
        EXPECT_TRUE(next.Commit()) << c().LastErrorText().toStdString();
        EXPECT_EQ(kept(), 1);
    }
}

// A failure that leaves the transaction standing (a savepoint taken back)
// changes nothing of it.
TEST_P(TransactionEnd, AFailureKeptToASavepointLeavesTheTransactionStanding)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE UNIQUE INDEX kept_n ON kept (n)")));
    db::Transaction tx(c());
    ASSERT_TRUE(insert(1));
    {
        db::Transaction inner(c());
        EXPECT_FALSE(insert(1));
        inner.Rollback();
    }
    EXPECT_FALSE(c().TransactionFailed());
    EXPECT_TRUE(insert(2));
    EXPECT_TRUE(tx.Commit());
    EXPECT_EQ(kept(), 2);
}

// Another program (another connection, here another process) writing the
// same file: a transaction waits for it, and says so when it stays busy.
TEST(FileBusy, ASecondWriterWaitsForTheFileAndIsToldWhenItStaysBusy)
{
    const testdb::ShortFileWait wait(500);
    testdb::Fresh fresh(db::Kind::File);
    db::Connection& c = fresh.conn();
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
    // Holds the file's write lock for `ms`, or until told through `release`
    // (ms < 0), then commits one row.
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    const auto holdFor = [&fresh, &release](int ms) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = testdb::ForkAlone();
        if (child == 0) {
            auto other = fresh.openAnother();
            db::Transaction tx(*other);
            const bool ok = tx.IsActive() && other->Execute(QStringLiteral("INSERT INTO kept VALUES (100)"));
            (void)!write(ready[1], "x", 1);
            char x;
            if (ms >= 0)
                usleep(ms * 1000);
            else
                (void)!read(release[0], &x, 1);
            _exit(ok && tx.Commit() ? 0 : 1);
        }
        char x;
        EXPECT_EQ(read(ready[0], &x, 1), 1);
        close(ready[0]);
        close(ready[1]);
        return child;
    };
    const auto finished = [](pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };

    // Short work of the other program: this one waits and writes after it.
    pid_t child = holdFor(100);
    {
        db::Transaction tx(c);
        ASSERT_TRUE(tx.IsActive()) << c.LastErrorText().toStdString();
        EXPECT_TRUE(c.Scalar(QStringLiteral("SELECT count(*) FROM kept")).isValid());
        EXPECT_TRUE(c.Execute(QStringLiteral("INSERT INTO kept VALUES (1)"))) << c.LastErrorText().toStdString();
        EXPECT_TRUE(tx.Commit()) << c.LastErrorText().toStdString();
    }
    finished(child);
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(), 2);

    // Longer than the wait: the person is told who holds the file.
    child = holdFor(-1);
    {
        db::Transaction tx(c);
        EXPECT_FALSE(tx.IsActive());
        EXPECT_TRUE(c.LastErrorWasBusy());
        EXPECT_TRUE(c.LastErrorText().startsWith(db::Connection::BusyText())) << c.LastErrorText().toStdString();
    }
    (void)!write(release[1], "x", 1);
    finished(child);
    close(release[0]);
    close(release[1]);
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(), 3);
}

// Another program restores the account set: a file is put in the place of
// the open one. Nothing more goes into either, and the program is told once.
TEST(FileReplaced, AFilePutInThePlaceOfTheOpenOneEndsTheConnection)
{
    testdb::Fresh fresh(db::Kind::File);
    db::Connection& c = fresh.conn();
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
    int told = 0;
    db::Connection::SetReplacedHook([&](db::Connection& conn) {
        EXPECT_EQ(&conn, &c);
        ++told;
    });
    const QString path = c.Server;
    const QString restored = path + QStringLiteral(".restored");
    const auto restore = [&] {
        QFile::remove(restored);
        ASSERT_TRUE(QFile::copy(path, restored));
        ASSERT_EQ(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(path).constData()), 0);
    };
    const auto rowsIn = [](const QString& file) {
        db::Connection probe;
        probe.Server = file;
        return probe.Open() ? probe.Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt() : -1;
    };

    // Replaced between two statements.
    restore();
    EXPECT_FALSE(c.Execute(QStringLiteral("INSERT INTO kept VALUES (1)")));
    EXPECT_TRUE(c.WasReplaced());
    EXPECT_TRUE(c.LastErrorWasLostConnection());
    EXPECT_EQ(c.LastErrorText(), db::Connection::ReplacedText());
    EXPECT_EQ(c.OpenRecordset(QStringLiteral("SELECT count(*) FROM kept")), nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(rowsIn(path), 0);

    // Opened again on the restored file, then replaced inside a transaction.
    ASSERT_TRUE(c.Open());
    EXPECT_FALSE(c.CheckReplaced());
    {
        db::Transaction tx(c);
        ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO kept VALUES (2)")));
        restore();
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_TRUE(c.CheckReplaced());
    EXPECT_EQ(told, 2);
    EXPECT_EQ(rowsIn(path), 0);
    db::Connection::SetReplacedHook({});
}

// Another program restores the account set by writing a backup into the
// file: the file stays with its mode, and every other connection on it is told.
TEST(FileReplaced, ARestoreWrittenIntoTheFileEndsTheOtherConnections)
{
    testdb::Fresh fresh(db::Kind::File);
    db::Connection& c = fresh.conn();
    const QString path = c.Server;
    const QString backup = backedUpThenChanged(c);
    ASSERT_FALSE(backup.isEmpty());
    constexpr QFileDevice::Permissions kMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    constexpr QFileDevice::Permissions kModeBits = kMode | QFileDevice::ExeOwner | QFileDevice::WriteGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::WriteOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(path, kMode));
    const auto inode = [&path] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    int told = 0;
    db::Connection::SetReplacedHook([&](db::Connection& conn) {
        EXPECT_EQ(&conn, &c);
        ++told;
    });
    auto restorer = fresh.openAnother();

    ASSERT_TRUE(restorer->RestoreFrom(backup)) << restorer->LastErrorText().toStdString();
    EXPECT_FALSE(restorer->CheckReplaced());
    EXPECT_EQ(restorer->Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(), 1);
    EXPECT_FALSE(c.Execute(QStringLiteral("INSERT INTO kept VALUES (3)")));
    EXPECT_TRUE(c.WasReplaced());
    EXPECT_EQ(c.LastErrorText(), db::Connection::ReplacedText());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(QFile::permissions(path) & kModeBits, kMode);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));

    // Opened again it works on the restored rows; the same backup restored
    // once more is found too (the minute's check).
    ASSERT_TRUE(c.Open());
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(), 1);
    ASSERT_TRUE(restorer->RestoreFrom(backup)) << restorer->LastErrorText().toStdString();
    EXPECT_TRUE(c.CheckReplaced());
    EXPECT_EQ(told, 2);
    db::Connection::SetReplacedHook({});
}

// A file put in the place of the open one, or restored into it, while the
// connection waits for the write lock: found once the lock is held, so that
// nothing is written into the old file and no journal of it lies beside the
// new one.
TEST(FileReplaced, AReplacementWhileWaitingForTheLockIsFoundUnderTheLock)
{
    for (const bool putInPlace : {true, false}) {
        SCOPED_TRACE(putInPlace ? "put in its place" : "restored into it");
        testdb::Fresh fresh(db::Kind::File);
        db::Connection& c = fresh.conn();
        ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
        const QString path = c.Server;
        const QString copy = path + QStringLiteral(".copy");
        ASSERT_TRUE(c.Execute(QStringLiteral("VACUUM INTO ?"), {copy}));
        auto restorer = fresh.openAnother();
        bool done = false;
        db::Connection::SetStatementHook([&](const QString& sql) {
            if (done || sql != QLatin1String("BEGIN IMMEDIATE"))
                return;
            done = true;
            if (putInPlace)
                EXPECT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
            else
                EXPECT_TRUE(restorer->RestoreFrom(copy)) << restorer->LastErrorText().toStdString();
        });
        {
            db::Transaction tx(c);
            db::Connection::SetStatementHook({});
            EXPECT_TRUE(done);
            EXPECT_FALSE(tx.IsActive());
            EXPECT_TRUE(c.WasReplaced());
            EXPECT_FALSE(c.Execute(QStringLiteral("INSERT INTO kept VALUES (1)")));
            EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
        }
        restorer->Close();
        db::Connection probe;
        probe.Server = path;
        ASSERT_TRUE(probe.Open());
        EXPECT_EQ(probe.Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(), 0);
        EXPECT_EQ(probe.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// A statement outside a transaction that writes, while another program
// restores the file: the restore written between the look at the file and the
// statement is found once the statement holds the write lock, and the
// statement is refused as a transaction is; nothing of it reaches the
// restored file.
TEST(FileReplaced, ASingleStatementRacingARestoreIsRefused)
{
    struct Statement {
        const char* name;
        std::function<bool(db::Connection&)> run;
    };
    const Statement statements[] = {
        {"without values", [](db::Connection& c) { return c.Execute(QStringLiteral("INSERT INTO kept VALUES (7)")); }},
        {"with values",
         [](db::Connection& c) { return c.Execute(QStringLiteral("UPDATE kept SET n = ? WHERE n = 1"), {7}); }},
        {"isolated", [](db::Connection& c) { return c.ExecuteIsolated(QStringLiteral("INSERT INTO kept VALUES (?)"), {7}); }},
        {"returning rows",
         [](db::Connection& c) { return c.OpenRecordset(QStringLiteral("INSERT INTO kept VALUES (7) RETURNING n")) != nullptr; }},
        {"a record set's new row",
         [](db::Connection& c) {
             auto rs = c.NewRows(QStringLiteral("kept"));
             if (!rs)
                 return false;
             rs->AddNew();
             rs->SetValue(QStringLiteral("n"), 7);
             return rs->Update();
         }},
    };
    for (const Statement& st : statements) {
        SCOPED_TRACE(st.name);
        testdb::Fresh fresh(db::Kind::File);
        db::Connection& c = fresh.conn();
        const QString path = c.Server;
        const QString copy = backedUpThenChanged(c);
        ASSERT_FALSE(copy.isEmpty());
        auto restorer = fresh.openAnother();
        // The other program's restore lands with the first statement this one
        // sends to write (a record set first reads its table's shape).
        bool restored = false;
        db::Connection::SetStatementHook([&](const QString& sql) {
            if (restored || sql.startsWith(QLatin1String("Select"), Qt::CaseInsensitive))
                return;
            restored = true;
            EXPECT_TRUE(restorer->RestoreFrom(copy)) << restorer->LastErrorText().toStdString();
        });
        const bool ran = st.run(c);
        db::Connection::SetStatementHook({});
        EXPECT_TRUE(restored);
        EXPECT_FALSE(ran);
        EXPECT_TRUE(c.WasReplaced());
        EXPECT_EQ(c.LastErrorText(), db::Connection::ReplacedText());
        restorer->Close();
        db::Connection probe;
        probe.Server = path;
        ASSERT_TRUE(probe.Open());
        EXPECT_EQ(probe.Scalar(QStringLiteral("SELECT group_concat(n) FROM kept")).toString().toStdString(), "1");
        EXPECT_EQ(probe.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionEnd, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
