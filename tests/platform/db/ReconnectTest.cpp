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
#include <QElapsedTimer>
#include <QLatin1Char>
#include <QScopeGuard>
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
        {"a table's columns", [](db::Connection& c) { return c.TableColumns(QStringLiteral("kept")) == QStringList{QStringLiteral("n")}; }},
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
    const auto through = proxy.Connect(fresh->name());
    db::Connection& via = *through;
    ASSERT_TRUE(via.IsOpen()) << via.LastErrorText().toStdString();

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

// A transaction is told as it ended: one whose commit lost its answer may
// have been kept (and was); one whose connection broke before its commit
// kept nothing. Neither is told in the server's words.
TEST_F(Reconnect, ATransactionIsToldAsItEnded)
{
    testdb::LossyProxy proxy(c().Server);
    const auto through = proxy.Connect(fresh->name());
    db::Connection& via = *through;
    ASSERT_TRUE(via.IsOpen()) << via.LastErrorText().toStdString();
    const QString own = QStringLiteral("保存失败");

    proxy.LoseReplyTo("COMMIT");
    {
        db::Transaction tx(via);
        ASSERT_TRUE(tx.IsActive());
        ASSERT_TRUE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {7001}));
        ASSERT_TRUE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {7002}));
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_TRUE(proxy.Lost());
    EXPECT_TRUE(via.LastErrorWasUncertain());
    EXPECT_TRUE(via.LastErrorWasLostConnection());
    EXPECT_EQ(via.FailureMessage(own), db::Connection::UncertainText());
    EXPECT_EQ(kept(), 2);

    // A commit that carries rows written at the commit is told the same way,
    // and its rows were kept with it, once.
    proxy.LoseReplyTo("COMMIT");
    int refused = 0;
    {
        db::Transaction tx(via);
        ASSERT_TRUE(tx.IsActive()) << via.LastErrorText().toStdString();
        ASSERT_TRUE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {7011}));
        via.ExecuteIsolatedAtCommit(QStringLiteral("INSERT INTO kept VALUES (?)"), {7012},
                                    [&refused](const QString&) { ++refused; });
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_TRUE(proxy.Lost());
    EXPECT_TRUE(via.LastErrorWasUncertain());
    EXPECT_EQ(via.FailureMessage(own), db::Connection::UncertainText());
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(kept(), 4);

    proxy.LoseReplyTo("7003");
    {
        db::Transaction tx(via);
        ASSERT_TRUE(tx.IsActive()) << via.LastErrorText().toStdString();
        EXPECT_FALSE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {7003}));
        EXPECT_FALSE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {7004}));
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_TRUE(proxy.Lost());
    EXPECT_FALSE(via.LastErrorWasUncertain());
    EXPECT_TRUE(via.LastErrorBrokeTransaction());
    EXPECT_EQ(via.FailureMessage(own), own + QStringLiteral("：与数据库服务器的连接断开了，这次修改没有保存！"));
    EXPECT_EQ(kept(), 4);

    // A statement's own failure is told as the caller tells it.
    EXPECT_FALSE(via.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {QStringLiteral("not a number")}));
    EXPECT_EQ(via.FailureMessage(own), own);
}

// A login the server refuses after the connection broke is told as such,
// not in the server's English.
TEST_F(Reconnect, ARefusedLoginIsToldInThePersonsWords)
{
    db::Connection super;
    if (!testdb::SuperuserSettings(super, fresh->name()))
        GTEST_SKIP() << "the test server names no superuser";
    ASSERT_TRUE(super.Open()) << super.LastErrorText().toStdString();
    const QString role = QStringLiteral("conn_refused_%1").arg(fresh->name().right(8).toLower());
    ASSERT_TRUE(super.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'first'").arg(role)));
    const auto dropRole = qScopeGuard([&] {
        super.Execute(QStringLiteral("DROP OWNED BY %1").arg(role));
        super.Execute(QStringLiteral("DROP ROLE %1").arg(role));
    });
    ASSERT_TRUE(c().Execute(QStringLiteral("GRANT ALL ON kept TO %1").arg(role)));
    {
        db::Connection worker;
        testdb::ServerSettings(worker, fresh->name());
        worker.User = role;
        worker.Password = QStringLiteral("first");
        ASSERT_TRUE(worker.Open()) << worker.LastErrorText().toStdString();
        ASSERT_TRUE(super.Execute(QStringLiteral("ALTER ROLE %1 PASSWORD 'second'").arg(role)));
        ASSERT_TRUE(super.Scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                                "WHERE usename = ?"),
                                 {role})
                        .isValid());
        EXPECT_FALSE(worker.Execute(QStringLiteral("INSERT INTO kept VALUES (1)")));
        EXPECT_EQ(worker.FailureMessage(QStringLiteral("保存失败")),
                  QStringLiteral("保存失败：数据库服务器拒绝了用户名或者密码，请核对数据库连接设置中的用户名和密码！"))
            << worker.LastErrorText().toStdString();
        EXPECT_TRUE(worker.LastErrorText().contains(QLatin1String("password authentication failed")));
    }
    EXPECT_EQ(kept(), 0);
}

// A statement that waits past its limit (another session holds its table)
// is ended there, a read at its shorter limit, and is told so; the
// connection goes on working.
TEST_F(Reconnect, AStatementPastItsLimitIsEnded)
{
    EXPECT_EQ(c().Scalar(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("10min"));
    db::Connection::SetStatementLimits(400, 1500);
    const auto restore = qScopeGuard([] { db::Connection::SetStatementLimits(300 * 1000, 600 * 1000); });
    const auto waiting = fresh->openAnother();
    ASSERT_TRUE(waiting->IsOpen());
    const struct {
        const char* name;
        std::function<bool(db::Connection&)> run;
        qint64 limitMs;
    } cases[] = {
        {"a read", [](db::Connection& w) { return w.Scalar(QStringLiteral("SELECT count(*) FROM kept")).isValid(); }, 400},
        {"a single write", [](db::Connection& w) { return w.Execute(QStringLiteral("INSERT INTO kept VALUES (1)")); }, 1500},
        {"a transaction",
         [](db::Connection& w) {
             db::Transaction tx(w);
             return tx.IsActive() && w.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {2})
                 && w.Execute(QStringLiteral("INSERT INTO kept VALUES (?)"), {3}) && tx.Commit();
         },
         1500},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        db::Transaction hold(*admin);
        ASSERT_TRUE(admin->Execute(QStringLiteral("LOCK TABLE kept IN ACCESS EXCLUSIVE MODE")));
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(k.run(*waiting));
        EXPECT_GE(waited.elapsed(), k.limitMs);
        // A read is ended at its own limit, before the server's (a write's) would end it.
        EXPECT_LT(waited.elapsed(), k.limitMs + (k.limitMs < 1500 ? 1000 : 5000));
        EXPECT_TRUE(waiting->LastErrorWasTimeout()) << waiting->LastErrorText().toStdString();
        EXPECT_EQ(waiting->FailureMessage(QStringLiteral("保存失败")),
                  QStringLiteral("保存失败：数据库服务器在限定的时间内没有完成这次操作，操作已经中止！"));
        hold.Rollback();
    }
    EXPECT_EQ(kept(), 0);
    EXPECT_TRUE(waiting->Execute(QStringLiteral("INSERT INTO kept VALUES (4)"))) << waiting->LastErrorText().toStdString();
    EXPECT_EQ(kept(), 1);
}

// What the server says when it refuses a login or is still starting.
TEST(ServerRefusal, IsToldInThePersonsWords)
{
    const QString password = QStringLiteral("数据库服务器拒绝了用户名或者密码，请核对数据库连接设置中的用户名和密码！");
    const QString starting = QStringLiteral("数据库服务器正在启动，请稍后再试！");
    const QString notAdmitted = QStringLiteral("数据库服务器不允许本机以这个用户名登录（服务器的 pg_hba.conf 中没有允许本机和这个用户名的设置），"
                                               "请联系管理员在服务器上添加！");
    const struct {
        const char* server;
        QString told;
    } cases[] = {
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed for user \"shop\"",
         password},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", "
         "user \"shop\", database \"shop_mgr\", no encryption",
         notAdmitted},
        {"connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  pg_hba.conf rejects connection for host "
         "\"127.0.0.1\", user \"shop\", database \"postgres\", no encryption",
         notAdmitted},
        {"FATAL:  the database system is in recovery mode", starting},
        {"FATAL:  the database system is starting up", starting},
        {"connection to server at \"127.0.0.1\", port 5432 failed: Connection refused", QString()},
        {"ERROR:  relation \"kept\" does not exist", QString()},
    };
    for (const auto& k : cases)
        EXPECT_EQ(db::Connection::ServerRefusalWords(QString::fromUtf8(k.server)), k.told) << k.server;
}

}  // namespace
