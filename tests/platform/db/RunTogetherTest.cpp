// Work run together on a server connection's driver thread: its statements
// run there, one after another in one call that the calling thread waits for
// once, with the calling thread's hooks; a failure inside it is told as any
// statement's, and outside a server it simply runs.
#include "platform/db/Connection.h"
#include "platform/db/DriverThread.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

class RunTogether : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE kept (n INTEGER UNIQUE)")));
    }
    void TearDown() override
    {
        db::Connection::SetStatementHook({});
        db::Connection::SetFailureHook({});
        db::DriverThread::SetWaitHook({});
    }
    bool server() const { return GetParam() == db::Kind::Server; }
    db::Connection& c() { return fresh->conn(); }
    int kept() { return c().Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(); }

    std::unique_ptr<testdb::Fresh> fresh;
};

// Each statement of the work is sent from one thread, the driver's on the
// server (the calling thread's statement hook sees them there), and the
// rows are kept by the commit after it.
TEST_P(RunTogether, TheStatementsRunOnOneThreadWithTheCallersHook)
{
    std::vector<std::thread::id> threads;
    QStringList sent;
    db::Connection::SetStatementHook([&](const QString& sql) {
        threads.push_back(std::this_thread::get_id());
        sent << sql;
    });
    db::Transaction tx(c());
    ASSERT_TRUE(tx.IsActive());
    const size_t before = threads.size();
    bool ok = false;
    c().RunTogether([&] {
        ok = c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {1})
             && c().Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt() == 1
             && c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {2});
    });
    EXPECT_TRUE(ok) << c().LastErrorText().toStdString();
    ASSERT_GE(threads.size(), before + 3) << sent.join(QLatin1Char('\n')).toStdString();
    const std::set<std::thread::id> used(threads.begin() + static_cast<long>(before), threads.end());
    EXPECT_EQ(used.size(), 1u);
    EXPECT_EQ(*used.begin() != std::this_thread::get_id(), server());
    ASSERT_TRUE(tx.Commit()) << c().LastErrorText().toStdString();
    EXPECT_EQ(kept(), 2);
}

// The calling thread waits once for the whole work: three statements of a
// tenth of a second each call its wait hook once, not once a statement.
TEST_P(RunTogether, TheCallerWaitsOnceForTheWork)
{
    if (!server())
        GTEST_SKIP() << "a file's statements run on the calling thread";
    int waits = 0;
    db::DriverThread::SetWaitHook([&](const std::function<bool(int)>& done, const std::function<void()>&) {
        ++waits;
        while (!done(5)) {
        }
    });
    bool ok = false;
    c().RunTogether([&] {
        ok = c().Scalar(QStringLiteral("SELECT 1 FROM pg_sleep(0.1)")).isValid()
             && c().Scalar(QStringLiteral("SELECT 2 FROM pg_sleep(0.1)")).isValid()
             && c().Scalar(QStringLiteral("SELECT 3 FROM pg_sleep(0.1)")).isValid();
    });
    EXPECT_TRUE(ok) << c().LastErrorText().toStdString();
    EXPECT_EQ(waits, 1);
}

// A refused row inside the work is told through the calling thread's failure
// hook and LastErrorText, and the transaction goes on as it would outside.
TEST_P(RunTogether, AFailureInsideIsToldAsAnyStatementsIs)
{
    QStringList failures;
    db::Connection::SetFailureHook([&](const QString& sql, const QString&) { failures << sql; });
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {1}));
    bool second = true;
    c().RunTogether([&] { second = c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {1}); });
    EXPECT_FALSE(second);
    EXPECT_TRUE(c().LastErrorWasUniqueViolation()) << c().LastErrorText().toStdString();
    EXPECT_TRUE(failures.contains(QStringLiteral("INSERT INTO kept VALUES (?)"))) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kept(), 1);
    EXPECT_TRUE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {2})) << c().LastErrorText().toStdString();
    EXPECT_EQ(kept(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, RunTogether, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
