// A test's server database costs the server a session only for the
// connections the test opens: its own connection is opened at its first use.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Returns how many server sessions the named database has at this moment, or -1 when no
// administrative connection can be had, a value that none of the expected counts equals. The query
// leaves out its own backend, so looking never adds to the figure.
int sessionsOn(const QString& database)
{
    db::Connection own;
    db::Connection* admin = testdb::Admin(own);
    if (!admin)
        return -1;
    return admin
        ->Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"),
                 {database})
        .toInt();
}

TEST(FreshDatabase, OnTheServerItsOwnConnectionOpensAtItsFirstUse)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    // The counts below go 0, 1, 2: making the database leaves no session on it, openAnother() adds
    // one, and the first call of conn() adds the second. Calling conn() any earlier would spoil
    // the first two figures.
    testdb::Fresh fresh(db::Kind::Server);
    ASSERT_TRUE(fresh.Made()) << fresh.MadeError().toStdString();
    EXPECT_EQ(sessionsOn(fresh.name()), 0);

    const auto other = fresh.openAnother();
    ASSERT_TRUE(other->IsOpen()) << other->LastErrorText().toStdString();
    EXPECT_EQ(sessionsOn(fresh.name()), 1);

    ASSERT_TRUE(fresh.conn().IsOpen()) << fresh.conn().LastErrorText().toStdString();
    EXPECT_EQ(sessionsOn(fresh.name()), 2);
    // Both work on the one database.
    ASSERT_TRUE(fresh.conn().Execute(QStringLiteral("CREATE TABLE t (id INTEGER)")));
    EXPECT_TRUE(other->TableExists(QStringLiteral("t")));
}

TEST(FreshDatabase, OneThatCannotBeMadeSaysWhy)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    // The second argument names a template that does not exist, so creating the database fails;
    // the server's reason has to carry that name.
    testdb::Fresh fresh(db::Kind::Server, QStringLiteral("shoptest_no_such_template"));
    EXPECT_FALSE(fresh.Made());
    EXPECT_TRUE(fresh.MadeError().contains(QStringLiteral("shoptest_no_such_template"))) << fresh.MadeError().toStdString();
    EXPECT_FALSE(fresh.conn().IsOpen());
}

TEST(FreshDatabase, AFileIsOpenAtOnce)
{
    testdb::Fresh fresh(db::Kind::File);
    EXPECT_TRUE(fresh.Made());
    EXPECT_TRUE(fresh.conn().IsOpen());
    EXPECT_TRUE(fresh.conn().Execute(QStringLiteral("CREATE TABLE t (id INTEGER)")));
}

}  // namespace
