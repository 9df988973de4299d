// The person's 取消 while a server statement waits: it ends that statement
// (or the operation it belongs to) and no later one; a time-out is told only
// for a statement ended at its limit; a server that leaves the cancel
// unanswered holds neither the person nor any other connection.
#include "platform/db/Connection.h"
#include "platform/db/CopyIn.h"
#include "platform/db/DriverThread.h"
#include "platform/db/RowView.h"
#include "platform/db/StatementWatch.h"
#include "platform/db/Transaction.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <signal.h>

namespace {

const QString kSaveFailed = QStringLiteral("保存失败");
const QString kTimedOutWords = QStringLiteral("数据库服务器在限定的时间内没有完成这次操作，操作已经中止！");

// When, against the statement's end, the test's wait presses 取消.
enum class At {
    Running,     // while it runs on the server
    AfterEnd,    // once its answer is in, before the call returns
    LateRequest  // pressed while it runs; the request reaches the server only once it has ended
};

// How long the statement pressed for sleeps on the server: one pressed while
// it runs never ends by itself, however late the press comes.
QString sleepFor(At at)
{
    return at == At::Running ? QStringLiteral("30") : QStringLiteral("0.3");
}

const char* name(At at)
{
    switch (at) {
    case At::Running:
        return "while it runs";
    case At::AfterEnd:
        return "right after its end";
    case At::LateRequest:
        return "request arriving after its end";
    }
    return "";
}

// The cancel requests of LateRequest wait until the session is idle.
std::atomic<int> gLatePid{0};
QString gLateServer, gLateDatabase;

void waitUntilIdle()
{
    db::Connection admin;
    testdb::ServerSettings(admin, gLateDatabase);
    if (!admin.Open())
        return;
    for (int i = 0; i < 5000; ++i) {
        const QString state = admin.Scalar(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = ?"),
                                           {gLatePid.load()})
                                  .toString();
        if (state != QLatin1String("active"))
            return;
        QThread::msleep(1);
    }
}

class Cancel : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(db::Kind::Server);
        fresh = std::make_unique<testdb::Fresh>(db::Kind::Server);
        ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
        admin = fresh->openAnother();
        ASSERT_TRUE(admin->IsOpen());
        giveUpBefore = db::StatementWatch::SetGiveUpMs(600);
    }
    void TearDown() override
    {
        db::DriverThread::SetWaitHook({});
        db::StatementWatch::SetSendHook(nullptr);
        db::StatementWatch::SetGiveUpMs(giveUpBefore);
    }
    db::Connection& c() { return fresh->conn(); }
    int kept() { return admin->Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(); }
    int backendPid(db::Connection& conn) { return conn.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); }

    // The waits of this thread press 取消 as `at` says.
    void pressCancel(At at, db::Connection& conn)
    {
        gLatePid = backendPid(conn);
        gLateDatabase = fresh->name();
        db::StatementWatch::SetSendHook(at == At::LateRequest ? &waitUntilIdle : nullptr);
        db::DriverThread::SetWaitHook([at](const std::function<bool(int)>& done, const std::function<void()>& cancel) {
            if (at == At::AfterEnd) {
                while (!done(1)) {
                }
                cancel();
                return;
            }
            cancel();
            while (!done(5)) {
            }
        });
    }
    void pressNothing() { db::DriverThread::SetWaitHook({}); }

    // A save that waits a moment on the server, so that a cancel meant for
    // a statement before it would find it running.
    bool save(db::Connection& conn, int n)
    {
        db::Transaction tx(conn);
        return tx.IsActive()
            && conn.Execute(QStringLiteral("INSERT INTO kept SELECT ? FROM pg_sleep(0.05)"), {n})
            && tx.Commit();
    }

    // Runs `attempt` three times at every moment of the press; each time it
    // must end cancelled (its commit's outcome in `committed`, told as
    // cancelled), keep nothing and leave the next save kept.
    void everyMomentEndsTheSaveAlone(const std::function<void(At, bool& committed)>& attempt)
    {
        int saves = 0;
        for (int round = 0; round < 3; ++round) {
            for (At at : {At::Running, At::AfterEnd, At::LateRequest}) {
                SCOPED_TRACE(name(at));
                const int before = kept();
                bool committed = true;
                attempt(at, committed);
                EXPECT_FALSE(committed);
                EXPECT_TRUE(c().LastErrorWasCancelled()) << c().LastErrorText().toStdString();
                EXPECT_FALSE(c().LastErrorWasTimeout());
                EXPECT_EQ(c().FailureMessage(kSaveFailed),
                          kSaveFailed + QStringLiteral("：") + db::Connection::CancelledText());
                EXPECT_EQ(kept(), before);
                EXPECT_TRUE(save(c(), ++saves)) << c().LastErrorText().toStdString();
                EXPECT_EQ(kept(), before + 1);
            }
        }
    }

    std::unique_ptr<testdb::Fresh> fresh;
    std::unique_ptr<db::Connection> admin;
    int giveUpBefore = 0;
};

// A read with 取消 pressed at its end, then a save: the save is kept and
// nothing is told as a time-out.
TEST_F(Cancel, AReadsCancelNeverEndsTheSaveAfterIt)
{
    int saves = 0;
    for (int round = 0; round < 3; ++round) {
        for (At at : {At::Running, At::AfterEnd, At::LateRequest}) {
            SCOPED_TRACE(name(at));
            pressCancel(at, c());
            const QVariant v = c().Scalar(QStringLiteral("SELECT 7 FROM pg_sleep(%1)").arg(sleepFor(at)));
            if (at == At::Running) {
                EXPECT_FALSE(v.isValid());
                EXPECT_TRUE(c().LastErrorWasCancelled()) << c().LastErrorText().toStdString();
                EXPECT_FALSE(c().LastErrorWasTimeout());
                EXPECT_EQ(c().FailureMessage(QStringLiteral("读取数据失败")),
                          QStringLiteral("读取数据失败：") + db::Connection::CancelledText());
            } else {
                EXPECT_EQ(v.toInt(), 7) << c().LastErrorText().toStdString();
            }
            pressNothing();
            EXPECT_TRUE(save(c(), ++saves)) << c().LastErrorText().toStdString();
            EXPECT_FALSE(c().LastErrorWasTimeout());
            EXPECT_EQ(kept(), saves);
            // Reads after it with no cancel of their own read.
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(c().Scalar(QStringLiteral("SELECT ? FROM pg_sleep(0.01)"), {i}).toInt(), i)
                    << c().LastErrorText().toStdString();
        }
    }
}

// BEGIN, INSERT, a read with 取消, COMMIT: whenever 取消 came, the save
// keeps nothing and says it was cancelled; the next save is kept.
TEST_F(Cancel, ACancelInsideASaveEndsThatSaveAlone)
{
    everyMomentEndsTheSaveAlone([&](At at, bool& committed) {
        db::Transaction tx(c());
        ASSERT_TRUE(tx.IsActive());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {-1}));
        pressCancel(at, c());
        c().Scalar(QStringLiteral("SELECT 1 FROM pg_sleep(%1)").arg(sleepFor(at)));
        pressNothing();
        c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {-2});
        committed = tx.Commit();
    });
}

// The same save with its statements run together on the driver thread, as
// a bill's save runs them: whenever 取消 came, even once the work had ended,
// the rest of the work and the commit are refused, nothing is kept, and the
// next save is kept.
TEST_F(Cancel, ACancelInWorkRunTogetherEndsThatSaveAlone)
{
    everyMomentEndsTheSaveAlone([&](At at, bool& committed) {
        bool last = true;
        {
            db::Transaction tx(c());
            ASSERT_TRUE(tx.IsActive());
            pressCancel(at, c());
            c().RunTogether([&] {
                c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {-1});
                c().Scalar(QStringLiteral("SELECT 1 FROM pg_sleep(%1)").arg(sleepFor(at)));
                last = c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {-2});
            });
            pressNothing();
            committed = tx.Commit();
        }
        EXPECT_EQ(last, at == At::AfterEnd);
    });
}

// 取消 pressed between two statements of work run together, before its
// commit: the commit sent in the work is refused and nothing is kept.
TEST_F(Cancel, ACancelBeforeTheCommitInWorkRunTogetherKeepsNothing)
{
    std::mutex lock;
    std::condition_variable given;
    std::function<void()> press;
    db::DriverThread::SetWaitHook([&](const std::function<bool(int)>& done, const std::function<void()>& cancel) {
        {
            std::lock_guard guard(lock);
            press = cancel;
        }
        given.notify_all();
        while (!done(5)) {
        }
    });
    bool committed = true;
    {
        db::Transaction tx(c());
        ASSERT_TRUE(tx.IsActive());
        c().RunTogether([&] {
            c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {-1});
            c().Scalar(QStringLiteral("SELECT 1 FROM pg_sleep(0.2)"));
            // The press comes once the read has ended, while the caller waits.
            {
                std::unique_lock guard(lock);
                given.wait(guard, [&] { return static_cast<bool>(press); });
                press();
            }
            committed = tx.Commit();
        });
    }
    pressNothing();
    EXPECT_FALSE(committed);
    EXPECT_TRUE(c().LastErrorWasCancelled()) << c().LastErrorText().toStdString();
    EXPECT_EQ(kept(), 0);
    EXPECT_TRUE(save(c(), 1)) << c().LastErrorText().toStdString();
    EXPECT_EQ(kept(), 1);
}

// A save whose COMMIT waits (a deferred check that takes its time): 取消
// while it runs keeps nothing; 取消 once it was kept leaves it kept, told
// saved, and the next save is kept too.
TEST_F(Cancel, ACancelAtTheCommitIsToldAsTheCommitEnded)
{
    ASSERT_TRUE(c().Execute(QStringLiteral(
        "CREATE FUNCTION slow_check() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_sleep(CASE WHEN NEW.n > 2000 THEN 30 ELSE 0.3 END); RETURN NULL; END $$")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE CONSTRAINT TRIGGER slow AFTER INSERT ON kept DEFERRABLE INITIALLY DEFERRED "
                                           "FOR EACH ROW WHEN (NEW.n > 1000) EXECUTE FUNCTION slow_check()")));
    int saves = 0;
    for (At at : {At::Running, At::AfterEnd, At::LateRequest}) {
        SCOPED_TRACE(name(at));
        const int before = kept();
        bool committed = false;
        {
            db::Transaction tx(c());
            ASSERT_TRUE(tx.IsActive());
            ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {at == At::Running ? 3001 : 1001}));
            pressCancel(at, c());
            committed = tx.Commit();
            pressNothing();
        }
        if (at == At::Running) {
            EXPECT_FALSE(committed);
            EXPECT_TRUE(c().LastErrorWasCancelled()) << c().LastErrorText().toStdString();
            EXPECT_EQ(kept(), before);
        } else {
            EXPECT_TRUE(committed) << c().LastErrorText().toStdString();
            EXPECT_EQ(kept(), before + 1);
        }
        EXPECT_TRUE(save(c(), ++saves)) << c().LastErrorText().toStdString();
        EXPECT_FALSE(c().LastErrorWasTimeout());
    }
}

// A server that never answers a cancel request: 取消 ends the wait within
// a moment of the give-up time by giving the connection up; the read or the
// save is told cancelled (nothing of the save kept) and the next statement
// opens the connection again.
TEST_F(Cancel, AnUnansweredCancelGivesTheConnectionUp)
{
    testdb::LossyProxy proxy(c().Server);
    proxy.SetSwallowCancels(true);
    const auto through = proxy.Connect(fresh->name());
    db::Connection& via = *through;
    ASSERT_TRUE(via.IsOpen()) << via.LastErrorText().toStdString();

    pressCancel(At::Running, via);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(via.Scalar(QStringLiteral("SELECT 1 FROM pg_sleep(20)")).isValid());
    EXPECT_LT(waited.elapsed(), 3000);
    EXPECT_TRUE(via.LastErrorWasCancelled()) << via.LastErrorText().toStdString();
    EXPECT_FALSE(via.LastErrorWasLostConnection());

    // The save's own statement is the one cancelled, not its connect.
    pressNothing();
    {
        db::Transaction tx(via);
        ASSERT_TRUE(tx.IsActive()) << via.LastErrorText().toStdString();
        pressCancel(At::Running, via);
        waited.restart();
        EXPECT_FALSE(via.Execute(QStringLiteral("INSERT INTO kept SELECT 1 FROM pg_sleep(20)")));
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_LT(waited.elapsed(), 3000);
    EXPECT_EQ(via.FailureMessage(kSaveFailed), kSaveFailed + QStringLiteral("：") + db::Connection::CancelledText());
    EXPECT_GE(proxy.CancelsSwallowed(), 2);
    pressNothing();

    EXPECT_TRUE(save(via, 1)) << via.LastErrorText().toStdString();
    EXPECT_EQ(kept(), 1);
}

// The COPY connection of a restore, its cancel left unanswered: the call ends
// within the give-up time, told as cancelled, and the connection is given
// up: later calls fail at once and nothing reaches the server.
TEST_F(Cancel, AnUnansweredCancelGivesTheCopyConnectionUp)
{
    testdb::LossyProxy proxy(c().Server);
    proxy.SetSwallowCancels(true);
    db::Connection settings;
    testdb::ServerSettings(settings, fresh->name());
    db::CopyIn to;
    ASSERT_TRUE(to.Open(proxy.Server(), settings.User, settings.Password, fresh->name())) << to.LastErrorText().toStdString();
    ASSERT_TRUE(to.Execute(QStringLiteral("BEGIN")));

    pressCancel(At::Running, c());
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(to.Execute(QStringLiteral("INSERT INTO kept SELECT 1 FROM pg_sleep(20)")));
    EXPECT_LT(waited.elapsed(), 3000);
    EXPECT_EQ(to.LastErrorText(), db::Connection::CancelledText());
    EXPECT_GE(proxy.CancelsSwallowed(), 1);
    pressNothing();

    waited.restart();
    EXPECT_FALSE(to.Start(QStringLiteral("COPY kept (n) FROM STDIN")));
    EXPECT_FALSE(to.Put("2\n", 2));
    EXPECT_FALSE(to.End());
    EXPECT_FALSE(to.Execute(QStringLiteral("COMMIT")));
    EXPECT_LT(waited.elapsed(), 500);
    EXPECT_EQ(kept(), 0);
}

// A read past its limit on a server that leaves the cancel unanswered: the
// other connections' statements go on meanwhile, and the read ends once
// its connection is given up, told as a time-out.
TEST_F(Cancel, AnUnansweredLimitCancelHoldsNoOtherConnection)
{
    db::Connection::SetStatementLimits(300, 600 * 1000);
    const auto restore = qScopeGuard([] { db::Connection::SetStatementLimits(300 * 1000, 600 * 1000); });
    testdb::LossyProxy proxy(c().Server);
    proxy.SetSwallowCancels(true);
    const auto other = fresh->openAnother();
    ASSERT_TRUE(other->IsOpen());

    std::atomic<bool> readEnded = false;
    bool timedOut = false;
    bool reconnected = false;
    qint64 readMs = 0;
    std::thread reader([&] {
        const auto through = proxy.Connect(fresh->name());
        QElapsedTimer t;
        t.start();
        const bool read = through->Scalar(QStringLiteral("SELECT 1 FROM pg_sleep(20)")).isValid();
        readMs = t.elapsed();
        timedOut = !read && through->LastErrorWasTimeout();
        readEnded = true;
        reconnected = through->Scalar(QStringLiteral("SELECT 1")).isValid();
    });
    // While the cancel request hangs, the other connection's reads (each
    // watched as the hanging one was) take no longer than they do.
    while (proxy.CancelsSwallowed() == 0 && !readEnded)
        QThread::msleep(5);
    qint64 slowest = 0;
    for (int i = 0; i < 20 && !readEnded; ++i) {
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(other->Scalar(QStringLiteral("SELECT 1")).toInt(), 1);
        slowest = std::max(slowest, t.elapsed());
    }
    reader.join();
    EXPECT_GE(proxy.CancelsSwallowed(), 1);
    EXPECT_LT(slowest, 200);
    EXPECT_TRUE(timedOut);
    EXPECT_LT(readMs, 3000);
    EXPECT_TRUE(reconnected);
}

// A read row by row whose rows stop coming half way (the server sleeps at a
// row), ended by 取消 or by the read limit: told as the same read through a
// record set is, cancelled or timed out, in the program's words, and the
// connection reads again after it.
TEST_F(Cancel, ARowByRowReadEndedHalfWayIsToldAsARecordSetIs)
{
    db::Connection::SetStatementLimits(400, 8000);
    const auto restore = qScopeGuard([] { db::Connection::SetStatementLimits(300 * 1000, 600 * 1000); });
    const auto reader = fresh->openAnother();
    ASSERT_TRUE(reader->IsOpen());
    // Some thousand rows come at once, then the server sleeps.
    const QString sql = QStringLiteral("SELECT g, CASE WHEN g = 3000 THEN pg_sleep(30)::text END FROM generate_series(1, 4000) g");
    const struct {
        const char* name;
        bool press;
        QString told;
    } cases[] = {{"取消", true, db::Connection::CancelledText()}, {"the read limit", false, kTimedOutWords}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.press) {
            // 取消 once some rows have come.
            db::DriverThread::SetWaitHook([](const std::function<bool(int)>& done, const std::function<void()>& cancel) {
                cancel();
                while (!done(5)) {
                }
            });
        }
        int rows = 0;
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(reader->ForEachRow(sql, {}, [&rows](const db::RowView&) { ++rows; }));
        pressNothing();
        EXPECT_LT(waited.elapsed(), 5000);
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, 3000);
        EXPECT_EQ(reader->LastErrorWasCancelled(), k.press) << reader->LastErrorText().toStdString();
        EXPECT_EQ(reader->LastErrorWasTimeout(), !k.press) << reader->LastErrorText().toStdString();
        EXPECT_EQ(reader->FailureMessageWithReason(QStringLiteral("读取数据失败")),
                  QStringLiteral("读取数据失败：") + k.told);
        EXPECT_EQ(reader->Scalar(QStringLiteral("SELECT 5")).toInt(), 5) << reader->LastErrorText().toStdString();
    }
}

// A read whose limit passed just as its rows came, on a server that never
// answers the limit's cancel: the rows are handed over at once, not after
// the wait for the cancel, and the next statement reads on a new session.
TEST_F(Cancel, ARowsAnswerIsNotHeldForAnUnansweredCancel)
{
    // A give-up far beyond the bound below: rows held for the cancel could not pass on a busy machine.
    db::StatementWatch::SetGiveUpMs(10000);
    db::Connection::SetStatementLimits(300, 600 * 1000);
    const auto restore = qScopeGuard([] { db::Connection::SetStatementLimits(300 * 1000, 600 * 1000); });
    testdb::LossyProxy proxy(c().Server);
    proxy.SetSwallowCancels(true);
    const auto through = proxy.Connect(fresh->name());
    db::Connection& via = *through;
    ASSERT_TRUE(via.IsOpen()) << via.LastErrorText().toStdString();
    const struct {
        const char* name;
        std::function<int()> read;
    } cases[] = {
        {"a record set", [&] { return via.Scalar(QStringLiteral("SELECT 7 FROM pg_sleep(0.45)")).toInt(); }},
        {"row by row",
         [&] {
             int sum = 0;
             if (!via.ForEachRow(QStringLiteral("SELECT g FROM generate_series(1, 3) g, pg_sleep(0.45)"), {},
                                 [&sum](const db::RowView& row) { sum += row.Value(0).toInt(); }))
                 return -1;
             return sum + 1;
         }},
    };
    int swallowed = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(k.read(), 7) << via.LastErrorText().toStdString();
        EXPECT_LT(waited.elapsed(), 4000);
        EXPECT_GT(proxy.CancelsSwallowed(), swallowed);
        swallowed = proxy.CancelsSwallowed();
        EXPECT_EQ(via.Scalar(QStringLiteral("SELECT 5")).toInt(), 5) << via.LastErrorText().toStdString();
    }
}

// The session's server process stopped (SIGSTOP): 取消 ends the wait within
// the give-up time; a save cancelled before its commit keeps nothing once
// the process goes on; one cancelled at its commit is told uncertain; the
// next save reconnects and is kept.
TEST_F(Cancel, AStoppedServerProcessHoldsThePersonOnlyMoments)
{
    const auto stopped = fresh->openAnother();
    ASSERT_TRUE(stopped->IsOpen());
    const struct {
        const char* name;
        bool atCommit;
    } cases[] = {{"before the commit", false}, {"at the commit", true}};
    int expected = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const int pid = backendPid(*stopped);
        ASSERT_GT(pid, 0);
        QElapsedTimer waited;
        bool committed = true;
        {
            db::Transaction tx(*stopped);
            ASSERT_TRUE(tx.IsActive());
            ASSERT_TRUE(stopped->Execute(QStringLiteral("INSERT INTO kept VALUES (1)")));
            pressCancel(At::Running, *stopped);
            ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
            waited.start();
            if (k.atCommit)
                committed = tx.Commit();
            else
                committed = stopped->Execute(QStringLiteral("INSERT INTO kept VALUES (2)")) && tx.Commit();
            EXPECT_LT(waited.elapsed(), 3000);
            pressNothing();
        }
        EXPECT_FALSE(committed);
        if (k.atCommit) {
            EXPECT_TRUE(stopped->LastErrorWasUncertain()) << stopped->LastErrorText().toStdString();
            EXPECT_EQ(stopped->FailureMessage(kSaveFailed), db::Connection::UncertainText());
        } else {
            EXPECT_EQ(stopped->FailureMessage(kSaveFailed),
                      kSaveFailed + QStringLiteral("：") + db::Connection::CancelledText());
        }
        // The process goes on, finds its client gone and ends.
        for (int i = 0; i < 3000 && admin->Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() > 0; ++i)
            QThread::msleep(5);
        // The commit reached the server before the connection was given up: kept.
        expected += k.atCommit ? 1 : 0;
        EXPECT_EQ(kept(), expected);
        EXPECT_TRUE(save(*stopped, 100)) << stopped->LastErrorText().toStdString();
        EXPECT_EQ(kept(), ++expected);
    }
}

}  // namespace
