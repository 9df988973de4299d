// A server connection's session settings come with its connect, whatever the
// database or the login says, and cost no statement after it.
#include "platform/db/ClientName.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QString>
#include <QStringList>

namespace {

TEST(SessionSettings, HoldOnANewConnectionWithoutAStatementOfTheirOwn)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    testdb::Fresh fresh(db::Kind::Server);
    ASSERT_TRUE(fresh.Made()) << fresh.MadeError().toStdString();
    // The database says otherwise; the session keeps its own.
    ASSERT_TRUE(fresh.conn().Execute(
        QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(fresh.name())));
    ASSERT_TRUE(fresh.conn().Execute(QStringLiteral("ALTER DATABASE %1 SET client_min_messages = notice").arg(fresh.name())));
    ASSERT_TRUE(fresh.conn().Execute(QStringLiteral("ALTER DATABASE %1 SET jit = on").arg(fresh.name())));
    ASSERT_TRUE(fresh.conn().Execute(QStringLiteral("ALTER DATABASE %1 SET search_path = loot, pg_catalog").arg(fresh.name())));
    const auto unset = qScopeGuard([] {
        db::Connection::SetClientName({});
        db::Connection::SetStatementHook({});
    });
    const QString names[] = {QString(), QStringLiteral("收银员@前台"), QStringLiteral("li;100%@pc-2"),
                             QStringLiteral("o'neil\\pc 2"), QStringLiteral("a;b';c\\")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        db::Connection::SetClientName(name);
        QStringList sent;
        db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
        db::Connection c;
        testdb::ServerSettings(c, fresh.name());
        ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
        db::Connection::SetStatementHook({});
        for (const QString& sql : std::as_const(sent))
            EXPECT_FALSE(sql.contains(QLatin1String("SET"), Qt::CaseInsensitive)) << sql.toStdString();
        EXPECT_EQ(c.Scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(), QStringLiteral("on"));
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT 'a\\b'")).toString(), QStringLiteral("a\\b"));
        EXPECT_EQ(c.Scalar(QStringLiteral("SHOW client_min_messages")).toString(), QStringLiteral("warning"));
        EXPECT_EQ(c.Scalar(QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
        EXPECT_EQ(c.Scalar(QStringLiteral("SHOW search_path")).toString(), QStringLiteral("public"));
        EXPECT_GT(c.Scalar(QStringLiteral("SELECT setting::int FROM pg_settings WHERE name = 'statement_timeout'")).toInt(), 0);
        EXPECT_EQ(db::DecodeClientName(c.Scalar(QStringLiteral("SHOW application_name")).toString()), name);
    }
}

}  // namespace
