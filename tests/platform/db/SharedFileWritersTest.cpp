// Two programs saving on one account-set file: a save waits its turn while
// the other program saves again and again, and work no one waits for (the
// planner's statistics, run aside) gives the write lock up to a save.

#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "platform/db/WriterTurn.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An account-set file, shared by programs, with a table to save into.
std::unique_ptr<testdb::Fresh> sharedFile()
{
    auto fresh = std::make_unique<testdb::Fresh>(db::Kind::File);
    db::Connection& c = fresh->conn();
    c.Shared = true;
    EXPECT_TRUE(c.Open());
    EXPECT_TRUE(c.Execute(QStringLiteral("CREATE TABLE saved (n INTEGER)")));
    return fresh;
}

bool save(db::Connection& c, int n)
{
    db::Transaction tx(c);
    return tx.IsActive() && c.Execute(QStringLiteral("INSERT INTO saved VALUES (?)"), {n}) && tx.Commit();
}

}  // namespace

// The other program saves without pause, each save holding the file for a
// while: this program's saves still each get their turn, none is told the
// file is busy.
TEST(SharedFileWriters, ASaveWaitsItsTurnWhileTheOtherProgramSavesWithoutPause)
{
    const auto fresh = sharedFile();
    db::Connection& c = fresh->conn();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = testdb::ForkAlone();
    if (other == 0) {
        auto conn = fresh->openAnother();
        bool told = false;
        for (int n = 100000;; ++n) {
            db::Transaction tx(*conn);
            if (!tx.IsActive() || !conn->Execute(QStringLiteral("INSERT INTO saved VALUES (?)"), {n}))
                _exit(1);
            usleep(20000);  // the work of a long save
            if (!tx.Commit())
                _exit(1);
            if (!told)
                told = write(ready[1], "x", 1) == 1;
        }
    }
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    QElapsedTimer longest;
    qint64 slowest = 0;
    for (int n = 0; n < 20; ++n) {
        longest.start();
        EXPECT_TRUE(save(c, n)) << n << ": " << c.LastErrorText().toStdString();
        slowest = std::max(slowest, longest.elapsed());
    }
    kill(other, SIGKILL);
    int status = 0;
    waitpid(other, &status, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM saved WHERE n < 100")).toInt(), 20);
    // A turn is one save of the other program, not the whole wait.
    EXPECT_LT(slowest, 2000);
}

// Work run aside that holds the write lock gives it up as soon as a save
// waits: the save is not kept waiting until the work is done.
TEST(SharedFileWriters, WorkRunAsideGivesWayToASave)
{
    const auto fresh = sharedFile();
    db::Connection& c = fresh->conn();
    std::atomic<bool> writing = false;
    std::atomic<bool> done = false;
    // Giving way is no failure; a statement that fails afterwards is one.
    QStringList failed;
    db::SetAsideFailureHook([&failed](const QString& sql, const QString&) { failed << sql; });
    const auto unhook = qScopeGuard([] { db::SetAsideFailureHook({}); });
    ASSERT_TRUE(db::RunAside(c, [&](db::Connection& aside) {
        {
            // A write that holds the file for many seconds.
            db::Transaction tx(aside);
            writing = tx.IsActive();
            aside.Execute(QStringLiteral("INSERT INTO saved WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                         "FROM k WHERE n < 200000000) SELECT -n FROM k WHERE n % 50000000 = 0"));
            tx.Commit();
        }
        aside.Execute(QStringLiteral("DELETE FROM no_such_table"));
        done = true;
    }));
    while (!writing)
        QThread::msleep(5);
    QThread::msleep(100);
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(save(c, 1)) << c.LastErrorText().toStdString();
    EXPECT_LT(waited.elapsed(), 2000);
    db::WaitAside();
    EXPECT_TRUE(done);
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM saved")).toInt(), 1);
    EXPECT_EQ(failed, QStringList{QStringLiteral("DELETE FROM no_such_table")});
}

// A table grown far past its statistics is counted aside at the first look
// (a log-in): a save meanwhile does not wait for the count, which gives way
// and leaves the table to the next look.
TEST(SharedFileWriters, ACountAsideOfAGrownTableGivesWayToASave)
{
    const auto fresh = sharedFile();
    db::Connection& c = fresh->conn();
    const auto addLines = [&c](int from, int to) {
        return c.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                        "INSERT INTO Lines (ID, Code) SELECT i, 'C' || (i % 37) FROM n")
                             .arg(from)
                             .arg(to));
    };
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE Lines (ID INTEGER NOT NULL, Code VARCHAR(20), PRIMARY KEY (ID))")));
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE INDEX ix_Lines_Code ON Lines (Code)")));
    ASSERT_TRUE(addLines(1, 20000));
    ASSERT_TRUE(db::RefreshStatistics(c));
    ASSERT_TRUE(addLines(20001, 100000));

    db::WaitAside();
    std::mutex lock;
    QStringList aside;
    std::atomic<bool> counting = false;
    std::atomic<bool> saved = false;
    db::WriterTurn turn(c.Server);
    db::SetAsideStatementHook([&](const QString& sql) {
        {
            std::lock_guard guard(lock);
            aside << sql;
        }
        if (!sql.contains(QLatin1String("count(*)")) || counting.exchange(true))
            return;
        counting.notify_all();
        // The count starts once the save waits for the file (or is done).
        const QDeadlineTimer deadline(30'000);
        while (!turn.OthersWait() && !saved && !deadline.hasExpired())
            QThread::yieldCurrentThread();
    });
    db::KeepStatisticsAside(c);
    counting.wait(false);
    EXPECT_TRUE(save(c, 1)) << c.LastErrorText().toStdString();
    saved = true;
    EXPECT_EQ(db::WaitAside(), 1);
    db::SetAsideStatementHook({});

    const QString all = aside.join(QLatin1Char('\n'));
    const qsizetype count = aside.indexOf(aside.filter(QStringLiteral("count(*)")).value(0));
    ASSERT_GE(count, 1) << all.toStdString();
    // Counted only as far as the bound, in a transaction, and not analysed.
    EXPECT_TRUE(aside.at(count).contains(QLatin1String("LIMIT"))) << all.toStdString();
    EXPECT_TRUE(aside.at(count - 1).startsWith(QLatin1String("BEGIN"))) << all.toStdString();
    EXPECT_TRUE(aside.filter(QStringLiteral("ANALYZE")).isEmpty()) << all.toStdString();
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM saved")).toInt(), 1);

    // The next look takes the table, nothing waiting.
    aside.clear();
    db::SetAsideStatementHook([&](const QString& sql) {
        std::lock_guard guard(lock);
        aside << sql;
    });
    db::KeepStatisticsAside(c);
    EXPECT_EQ(db::WaitAside(), 1);
    db::SetAsideStatementHook({});
    EXPECT_EQ(aside.filter(QStringLiteral("ANALYZE \"Lines\"")).size(), 1) << aside.join(QLatin1Char('\n')).toStdString();
}

// An account-set file removed (its set deleted) just before a connection
// opens it comes back neither as an empty database nor as a turn beside it;
// the open says the file is not there.
TEST(SharedFileWriters, AFileRemovedBeforeItOpensIsNotMadeAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gone = dir.filePath(QStringLiteral("gone.sys"));
    const QString turnFile = db::WriterTurn::FileOf(gone);
    {
        // The turn alone: a writer then goes without one.
        db::WriterTurn turn(gone);
        EXPECT_TRUE(turn.Take(0));
        EXPECT_FALSE(turn.OthersWait());
        turn.Give();
    }
    EXPECT_FALSE(QFileInfo::exists(turnFile));
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "one program");
        db::Connection c;
        c.Server = gone;
        c.Shared = shared;
        EXPECT_FALSE(c.Open());
        EXPECT_EQ(c.LastErrorText(), QStringLiteral("file not found: ") + gone);
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_FALSE(QFileInfo::exists(turnFile));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A file that is there opens whatever its folder and name hold, and its
// writers get their turn beside it.
TEST(SharedFileWriters, AFileOpensWhateverItsPathHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString names[] = {
        QStringLiteral("总店/帐套 1.sys"),
        QStringLiteral("a?b#c/d%20e.sys"),
        QStringLiteral("100%/x&mode=ro.sys"),
        QStringLiteral("'quoted' \"set\".sys"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile made(path);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        db::Connection c;
        c.Server = path;
        c.Shared = true;
        ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
        ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE saved (n INTEGER)"))) << c.LastErrorText().toStdString();
        EXPECT_TRUE(save(c, 1)) << c.LastErrorText().toStdString();
        c.Close();
        const QFileInfo file(path);
        EXPECT_EQ(file.dir().entryList({file.fileName() + QLatin1Char('*')}, QDir::Files),
                  (QStringList{file.fileName(), file.fileName() + QStringLiteral("-turn")}));
        // Written into that very file, not one of a name read otherwise.
        db::Connection again;
        again.Server = path;
        ASSERT_TRUE(again.Open());
        EXPECT_EQ(again.Scalar(QStringLiteral("SELECT count(*) FROM saved")).toInt(), 1);
    }
}
