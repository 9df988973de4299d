// A server connection whose session was ended (a server restart, or an
// administrator's pg_terminate_backend): statements outside a transaction
// reconnect once and run; inside one they fail; a replaced database is never
// joined.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

class Reconnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(db::Kind::Server);
        fresh = std::make_unique<testdb::Fresh>(db::Kind::Server);
        ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
        admin = fresh->openAnother();
        ASSERT_TRUE(admin->IsOpen());
    }
    db::Connection& c() { return fresh->conn(); }

    // Ends the session of `c()` as the server does on a restart.
    void endSession()
    {
        const QVariant pid = c().Scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(pid.isValid());
        ASSERT_TRUE(admin->Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.toInt()}).toBool());
    }
    int kept() { return admin->Scalar(QStringLiteral("SELECT count(*) FROM kept")).toInt(); }

    std::unique_ptr<testdb::Fresh> fresh;
    std::unique_ptr<db::Connection> admin;
};

TEST_F(Reconnect, EveryStatementPathOutsideATransactionReconnectsOnceAndRuns)
{
    struct Case {
        const char* path;
        std::function<bool(db::Connection&)> run;
    } cases[] = {
        {"Execute with values", [](db::Connection& c) { return c.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {1}); }},
        {"Execute without", [](db::Connection& c) { return c.Execute(QStringLiteral("INSERT INTO kept VALUES (2)")); }},
        {"OpenRecordset with values",
         [](db::Connection& c) { return c.OpenRecordset(QStringLiteral("SELECT n FROM kept WHERE n > ?"), {0}) != nullptr; }},
        {"Scalar", [](db::Connection& c) { return c.Scalar(QStringLiteral("SELECT count(*) FROM kept")).isValid(); }},
        {"a transaction begun",
         [](db::Connection& c) {
             db::Transaction tx(c);
             return tx.IsActive() && c.Execute(QStringLiteral("INSERT INTO kept VALUES (3)")) && tx.Commit();
         }},
    };
    for (const Case& k : cases) {
        endSession();
        EXPECT_TRUE(k.run(c())) << k.path << ": " << c().LastErrorText().toStdString();
        EXPECT_FALSE(c().WasReplaced()) << k.path;
    }
    EXPECT_EQ(kept(), 3);
}

TEST_F(Reconnect, InsideATransactionALostSessionFailsAndNothingIsHalfWritten)
{
    {
        db::Transaction tx(c());
        ASSERT_TRUE(tx.IsActive());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (1)")));
        endSession();
        EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (2)")));
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_EQ(kept(), 0);
    // The next statement outside works again.
    EXPECT_TRUE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (3)"))) << c().LastErrorText().toStdString();
    EXPECT_EQ(kept(), 1);
}

// Qt's warnings while `work` runs.
QStringList warningsDuring(const std::function<void()>& work)
{
    static QStringList* seen = nullptr;
    QStringList caught;
    seen = &caught;
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        *seen << m;
    });
    work();
    qInstallMessageHandler(before);
    seen = nullptr;
    return caught;
}

// The statements kept for reuse go with a lost session, and failed ones
// inside a failed transaction, without a complaint each.
TEST_F(Reconnect, DroppedStatementsLeaveNoWarningBehind)
{
    const QStringList seen = warningsDuring([&] {
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(c().Scalar(QStringLiteral("SELECT count(*) FROM kept WHERE n > %1 + ?").arg(i), {0}).isValid());
        endSession();
        EXPECT_TRUE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {1})) << c().LastErrorText().toStdString();
        {
            db::Transaction tx(c());
            EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {QStringLiteral("not a number")}));
            EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {2}));
        }
        EXPECT_EQ(kept(), 1);
    });
    EXPECT_TRUE(seen.filter(QStringLiteral("free statement")).isEmpty()) << seen.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Reconnect, ADatabaseReplacedUnderTheSameNameIsNeverJoined)
{
    int told = 0;
    db::Connection::SetReplacedHook([&](db::Connection& conn) {
        EXPECT_EQ(&conn, &c());
        ++told;
    });
    // A restore elsewhere: the database goes and a new one takes its name.
    const QString name = c().Database;
    auto server = std::make_unique<db::Connection>();
    testdb::ServerSettings(*server, QStringLiteral("postgres"));
    ASSERT_TRUE(server->Open());
    admin.reset();
    const auto quoted = [](const QString& n) { return QLatin1Char('"') + n + QLatin1Char('"'); };
    ASSERT_TRUE(server->Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoted(name))))
        << server->LastErrorText().toStdString();
    ASSERT_TRUE(server->Execute(QStringLiteral("CREATE DATABASE %1").arg(quoted(name))));

    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(c().Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
        EXPECT_TRUE(c().WasReplaced());
        EXPECT_TRUE(c().LastErrorWasLostConnection());
        EXPECT_EQ(c().LastErrorText(), db::Connection::ReplacedText());
        EXPECT_FALSE(c().Reconnect());
    }
    EXPECT_EQ(told, 1);
    db::Connection::SetReplacedHook({});
    // Nothing was written into the new database.
    auto fresh2 = std::make_unique<db::Connection>();
    testdb::ServerSettings(*fresh2, name);
    ASSERT_TRUE(fresh2->Open());
    EXPECT_FALSE(fresh2->TableExists(QStringLiteral("kept")));
    fresh2.reset();
    // Opening anew is a deliberate choice and takes the new database.
    ASSERT_TRUE(c().Open());
    EXPECT_FALSE(c().WasReplaced());
    EXPECT_TRUE(c().Execute(QStringLiteral("CREATE TABLE kept (n INTEGER)")));
}

// The connection breaks while a single write runs. Before its commit:
// nothing of it was kept, it runs once more on a new connection and is
// written once. At its commit: the server may have kept it and only the
// answer was lost, so it is not sent again (it would be written twice), the
// caller is told that it may have been saved, and the next statement
// reconnects. A read that meets the same is read again.
TEST_F(Reconnect, AWriteIsSentAgainOnlyWhereItCannotHaveTakenEffect)
{
    testdb::LossyProxy proxy(c().Server);
    db::Connection via;
    testdb::ServerSettings(via, fresh->name());
    via.Server = proxy.Server();
    ASSERT_TRUE(via.Open()) << via.LastErrorText().toStdString();

    proxy.LoseReplyTo("VALUES (4242)");
    EXPECT_TRUE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (4242)"))) << via.LastErrorText().toStdString();
    EXPECT_TRUE(proxy.Lost());
    EXPECT_EQ(kept(), 1);
    proxy.LoseReplyTo("4343");
    EXPECT_TRUE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {4343})) << via.LastErrorText().toStdString();
    EXPECT_TRUE(proxy.Lost());
    EXPECT_EQ(kept(), 2);

    proxy.LoseReplyTo("COMMIT");
    EXPECT_FALSE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {4444}));
    EXPECT_TRUE(proxy.Lost());
    EXPECT_TRUE(via.LastErrorWasLostConnection());
    EXPECT_TRUE(via.LastErrorText().startsWith(db::Connection::UncertainText())) << via.LastErrorText().toStdString();
    EXPECT_EQ(kept(), 3);

    // Connected again by the next statement; a read whose reply is lost is read again.
    ASSERT_TRUE(via.Scalar(QStringLiteral("SELECT 1")).isValid()) << via.LastErrorText().toStdString();
    proxy.LoseReplyTo("count(*) + 5555");
    EXPECT_EQ(via.Scalar(QStringLiteral("SELECT count(*) + 5555 FROM kept")).toInt(), 5558);
    EXPECT_TRUE(proxy.Lost());
    EXPECT_TRUE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (5)"))) << via.LastErrorText().toStdString();
    EXPECT_EQ(kept(), 4);
}

}  // namespace
