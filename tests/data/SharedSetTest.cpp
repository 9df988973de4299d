// The databases the tests of a process share: one made and filled once on
// the server, which the tests' login can read but never change; a copy of
// the process's filled file for each test on a file.
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <QString>
#include <QUuid>
#include <memory>

namespace {

class SharedSetTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        if (!testenv::SharingSets(GetParam()))
            GTEST_SKIP() << "the tests share no database without SHOP_TEST_CACHE and a server superuser";
    }
    // A filling of its own for each test: a warehouse named by it.
    static QString NewKey() { return QUuid::createUuid().toString(QUuid::Id128); }
    static testenv::Fill AddWarehouse(const QString& name, int* calls)
    {
        return [name, calls](db::Connection& c, QString* error) {
            ++*calls;
            if (c.Execute(QStringLiteral("INSERT INTO JXC_CK (ID, Name) SELECT COALESCE(MAX(ID), 0) + 1, ? FROM JXC_CK"), {name}))
                return true;
            *error = c.LastErrorText();
            return false;
        };
    }
    static int Warehouses(db::Connection& c, const QString& name)
    {
        return c.Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK WHERE Name = ?"), {name}).toInt();
    }
};

TEST_P(SharedSetTest, TheFillingRunsOnceAndEveryTestReadsIt)
{
    const QString key = NewKey();
    int calls = 0;
    std::unique_ptr<testdb::Fresh> first, second;
    QString error;
    ASSERT_TRUE(testenv::ShareFromTemplate(first, GetParam(), data::TemplateKind::Account, &error, key,
                                           AddWarehouse(key, &calls)))
        << error.toStdString();
    ASSERT_TRUE(testenv::ShareFromTemplate(second, GetParam(), data::TemplateKind::Account, &error, key,
                                           AddWarehouse(key, &calls)))
        << error.toStdString();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Warehouses(first->conn(), key), 1);
    EXPECT_EQ(Warehouses(second->conn(), key), 1);
    // One database on the server; a file of each test's own.
    EXPECT_EQ(first->name() == second->name(), GetParam() == db::Kind::Server);
}

// Whatever a test tries, the shared database stays as it was made; a
// session's own temporary tables are its own.
TEST_P(SharedSetTest, NoWriteReachesTheServersSharedDatabase)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "each test has a file of its own";
    const QString key = NewKey();
    int calls = 0;
    std::unique_ptr<testdb::Fresh> shared;
    QString error;
    ASSERT_TRUE(testenv::ShareFromTemplate(shared, GetParam(), data::TemplateKind::Account, &error, key,
                                           AddWarehouse(key, &calls)))
        << error.toStdString();
    db::Connection& c = shared->conn();
    const int before = c.Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK")).toInt();
    ASSERT_GT(before, 0);
    const char* const writes[] = {
        "INSERT INTO JXC_CK (ID, Name) VALUES (999, 'W9')",
        "UPDATE JXC_CK SET Name = Name || 'x'",
        "DELETE FROM JXC_CK",
        "TRUNCATE JXC_CK",
        "DROP TABLE JXC_CK",
        "ALTER TABLE JXC_CK ADD Extra INT",
        "CREATE INDEX ix_left_behind ON JXC_CK (Name)",
        "CREATE TABLE Left_Behind (ID INT)",
        "CREATE VIEW v_Left_Behind AS SELECT 1 AS One",
        "COMMENT ON TABLE JXC_CK IS 'changed'",
        "SELECT nextval(c.oid) FROM pg_class c WHERE c.relkind = 'S' AND c.relnamespace = current_schema()::regnamespace",
        "ALTER SCHEMA public RENAME TO changed",
    };
    for (const char* sql : writes) {
        SCOPED_TRACE(sql);
        // Refused, and the refusal fails the test whose write it was.
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(c.Execute(QString::fromLatin1(sql))), "a database the tests share");
    }
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TEMP TABLE tmp_mine AS SELECT * FROM JXC_CK WHERE 1 = 0")))
        << c.LastErrorText().toStdString();
    EXPECT_TRUE(c.Execute(QStringLiteral("INSERT INTO tmp_mine (ID, Name) VALUES (999, 'W9')"))) << c.LastErrorText().toStdString();
    // Another test's session finds the database as it was made.
    std::unique_ptr<testdb::Fresh> next;
    ASSERT_TRUE(testenv::ShareFromTemplate(next, GetParam(), data::TemplateKind::Account, &error, key,
                                           AddWarehouse(key, &calls)));
    db::Connection& other = next->conn();
    EXPECT_EQ(other.Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK")).toInt(), before);
    EXPECT_EQ(Warehouses(other, key), 1);
    EXPECT_FALSE(other.TableExists(QStringLiteral("Left_Behind")));
    EXPECT_EQ(other.TableColumns(QStringLiteral("JXC_CK")), c.TableColumns(QStringLiteral("JXC_CK")));
}

// A file test writes into its own copy: the next one finds the process's file as filled.
TEST_P(SharedSetTest, AFileTestsWritesStayInItsCopy)
{
    if (GetParam() != db::Kind::File)
        GTEST_SKIP() << "the server's shared database takes no write";
    const QString key = NewKey();
    int calls = 0;
    QString error;
    std::unique_ptr<testdb::Fresh> first;
    ASSERT_TRUE(testenv::ShareFromTemplate(first, GetParam(), data::TemplateKind::Account, &error, key,
                                           AddWarehouse(key, &calls)));
    ASSERT_TRUE(first->conn().Execute(QStringLiteral("DELETE FROM JXC_CK")));
    first.reset();
    std::unique_ptr<testdb::Fresh> second;
    ASSERT_TRUE(testenv::ShareFromTemplate(second, GetParam(), data::TemplateKind::Account, &error, key,
                                           AddWarehouse(key, &calls)));
    EXPECT_EQ(Warehouses(second->conn(), key), 1);
    EXPECT_EQ(calls, 1);
}

// A filling that fails shares nothing: the test is told why, and the next
// one fills again.
TEST_P(SharedSetTest, AFailedFillingIsToldAndNotKept)
{
    const QString key = NewKey();
    int calls = 0;
    const testenv::Fill fails = [&calls](db::Connection& c, QString* error) {
        ++calls;
        if (!c.Execute(QStringLiteral("INSERT INTO No_Such_Table (ID) VALUES (1)")))
            *error = c.LastErrorText();
        return false;
    };
    std::unique_ptr<testdb::Fresh> made;
    QString error;
    EXPECT_FALSE(testenv::ShareFromTemplate(made, GetParam(), data::TemplateKind::Account, &error, key, fails));
    EXPECT_TRUE(error.contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_FALSE(testenv::ShareFromTemplate(made, GetParam(), data::TemplateKind::Account, &error, key, fails));
    EXPECT_EQ(calls, 2);
}

// The server's template databases count no change of their tables, so that
// autovacuum never analyses them: a copy whose tables hold a row count but
// no time they were analysed would be analysed again at every log-in.
TEST_P(SharedSetTest, TheServersTemplatesCountNoChangeForAutovacuum)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file template carries its statistics";
    for (const data::TemplateKind kind : {data::TemplateKind::Account, data::TemplateKind::System}) {
        QString error;
        const QString name = testenv::detail::ServerTemplate(kind, &error);
        ASSERT_FALSE(name.isEmpty()) << error.toStdString();
        SCOPED_TRACE(name.toStdString());
        db::Connection c;
        testdb::ServerSettings(c, name);
        ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
        const QString tables = QStringLiteral(" FROM pg_class WHERE relkind = 'r' AND relnamespace = "
                                              "(SELECT oid FROM pg_namespace WHERE nspname = current_schema())");
        EXPECT_GT(c.Scalar(QStringLiteral("SELECT count(*)") + tables).toInt(), 0);
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT COALESCE(sum(pg_stat_get_mod_since_analyze(oid)), 0)") + tables).toLongLong(), 0);
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*)") + tables + QStringLiteral(" AND reltuples > 0")).toInt(), 0);
        c.Close();
        db::Connection own;
        db::Connection* admin = testdb::Admin(own);
        ASSERT_NE(admin, nullptr);
        // Copies made meanwhile wait for no session of this test's.
        testdb::WaitSessionsGone(*admin, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedSetTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
