// Work aside on the server takes up the idle session of earlier work onto
// the same database as the same login; a session the server ended meanwhile
// (an administrator, a restore putting a new database in its place) is
// dropped unseen and the work runs on a new one.
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Checks session reuse by asking the server for its process number: each aside read returns the
// pid it ran on, so equal pids mean one session was taken up again and different pids mean a new
// one was opened. The fixture gives each test a database with a one-row table and turns the
// callback-style aside read into a blocking call. One test chains reads and an ANALYZE on the same
// session, then waits for it to leave the server. The other ends the idle session between two
// pieces of work, and expects the next one to succeed on another pid with nothing reported to the
// failure hook.
class AsideReuse : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(db::Kind::Server);
        fresh = std::make_unique<testdb::Fresh>(db::Kind::Server);
        ASSERT_TRUE(fresh->Made()) << fresh->MadeError().toStdString();
        ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE TABLE marks (n INTEGER)")));
        ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO marks VALUES (1)")));
    }
    db::Connection& conn() { return fresh->conn(); }

    struct Read {
        QVariantList row;
        QString error;
    };
    // One row read aside, waited for as the window waits: its answer arrives.
    Read readAside(const QString& sql)
    {
        QObject receiver;
        QEventLoop loop;
        Read got;
        // The callback writes to locals by reference, so this function must not return before it
        // has run. It must also run from inside exec(): a quit() given before the loop starts is
        // forgotten, and the wait would never end.
        db::ReadAside(conn(), sql, {}, QPointer<QObject>(&receiver), [&](const QVariantList& row, const QString& error) {
            got = {row, error};
            loop.quit();
        });
        loop.exec();
        return got;
    }
    // A failed read leaves the row empty and gives 0, which is no backend's pid; callers compare
    // pids only after ruling 0 out.
    int backendAside()
    {
        const Read r = readAside(QStringLiteral("SELECT pg_backend_pid()"));
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        return r.row.value(0).toInt();
    }
    int sessionsOnDatabase()
    {
        return conn()
            .Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND pid <> pg_backend_pid()"))
            .toInt();
    }

    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_F(AsideReuse, ReadsOneAfterAnotherShareOneSessionUntilTheWaitAtTheEnd)
{
    const int first = backendAside();
    ASSERT_NE(first, 0);
    EXPECT_EQ(backendAside(), first);
    // The statistics of a log-in take it up as well.
    int analysedOn = 0;
    ASSERT_TRUE(db::RunAside(conn(), [&analysedOn](db::Connection& c) {
        analysedOn = c.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        c.Execute(QStringLiteral("ANALYZE marks"));
    }));
    // The work writes analysedOn through a reference, so the value is read only after this wait.
    db::WaitAside();
    EXPECT_EQ(analysedOn, first);
    // Nothing is kept past the wait: the session leaves the server.
    QElapsedTimer waited;
    waited.start();
    // A closed session can stay listed in pg_stat_activity for a moment, so the count is polled
    // for up to ten seconds.
    while (sessionsOnDatabase() > 0 && !waited.hasExpired(10'000))
        QThread::yieldCurrentThread();
    EXPECT_EQ(sessionsOnDatabase(), 0);
}

TEST_F(AsideReuse, ASessionTheServerEndedIsReplacedWithoutAWord)
{
    struct Case {
        const char* what;
        std::function<void(testdb::Fresh&, int pid)> end;
    } cases[] = {
        {"ended by an administrator",
         [](testdb::Fresh& f, int pid) {
             db::Connection own;
             db::Connection* admin = testdb::Admin(own);
             ASSERT_TRUE(admin);
             ASSERT_TRUE(admin->Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
             // The session's end reaches its socket before the next read.
             testdb::EndSessions(*admin, f.name());
         }},
        {"its database replaced by another of the same name",
         [](testdb::Fresh& f, int) {
             // PostgreSQL refuses to drop a database that still has sessions on it, the fixture's
             // own included.
             f.conn().Close();
             db::Connection own;
             db::Connection* admin = testdb::Admin(own);
             ASSERT_TRUE(admin);
             ASSERT_TRUE(testdb::DropDatabase(*admin, f.name()));
             ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(f.name())));
             ASSERT_TRUE(f.conn().Open()) << f.conn().LastErrorText().toStdString();
             ASSERT_TRUE(f.conn().Execute(QStringLiteral("CREATE TABLE marks (n INTEGER)")));
             // The row is 2 where the old database held 1, so the max(n) read later shows which
             // database answered.
             ASSERT_TRUE(f.conn().Execute(QStringLiteral("INSERT INTO marks VALUES (2)")));
         }},
    };
    QStringList failures;
    db::SetAsideFailureHook([&failures](const QString& sql, const QString& error) { failures << sql + error; });
    // The hook refers to the local list; declared after it, this guard runs first and unhooks
    // before the list is destroyed.
    const auto unhook = qScopeGuard([] { db::SetAsideFailureHook({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = backendAside();
        ASSERT_NE(before, 0);
        c.end(*fresh, before);
        // A failed ASSERT inside the lambda returns only from the lambda, so the test has to stop
        // itself here.
        if (HasFatalFailure())
            return;
        const Read read = readAside(QStringLiteral("SELECT pg_backend_pid(), max(n) FROM marks"));
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        EXPECT_NE(read.row.value(0).toInt(), before);
        EXPECT_EQ(read.row.value(1).toInt(), conn().Scalar(QStringLiteral("SELECT max(n) FROM marks")).toInt());
        std::optional<int> analysed;
        // Leaves an idle session again and ends it too, so that RunAside meets a dead session just
        // as ReadAside did above.
        const int kept = backendAside();
        c.end(*fresh, kept);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(db::RunAside(conn(), [&analysed](db::Connection& aside) {
            if (aside.Execute(QStringLiteral("ANALYZE marks")))
                analysed = aside.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        }));
        db::WaitAside();
        // Still empty if the ANALYZE failed, which tells that apart from a pid that merely
        // differs.
        ASSERT_TRUE(analysed.has_value());
        EXPECT_NE(*analysed, kept);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
