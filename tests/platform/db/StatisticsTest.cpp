// The planner's statistics as the database layer keeps them: refreshed on
// demand on both back ends, and taken again where a table holds rows without
// them or grew past its bound, with nothing more than a look otherwise.
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace {

class Statistics : public ::testing::TestWithParam<db::Kind> {
public:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        for (const char* table : {"Lines", "Heads"}) {
            ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, Code VARCHAR(20), PRIMARY KEY (ID))")
                                        .arg(QLatin1String(table))));
            ASSERT_TRUE(c().Execute(QStringLiteral("CREATE INDEX ix_%1_Code ON %1 (Code)").arg(QLatin1String(table))));
        }
        ASSERT_TRUE(testdb::AutovacuumOff(c()));
    }
    void TearDown() override { db::Connection::SetStatementHook({}); }

    db::Connection& c() { return fresh->conn(); }
    bool server() const { return GetParam() == db::Kind::Server; }
    // Rows `from` + 1 … `from` + `count`.
    void add(const QString& table, int from, int count)
    {
        ASSERT_TRUE(c().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                               "INSERT INTO %3 (ID, Code) SELECT i, 'C' || (i % 37) FROM n")
                                    .arg(from + 1)
                                    .arg(from + count)
                                    .arg(table)));
        // The server counts a session's changes once it is idle; here at once.
        if (server()) {
            ASSERT_TRUE(c().Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
        }
    }
    bool has(const QString& table) { return testdb::HasStatistics(c(), table); }
    // The ANALYZE statements `work` sends.
    template <typename Work>
    QStringList analysesOf(Work work)
    {
        QStringList sent;
        db::Connection::SetStatementHook([&sent](const QString& sql) {
            if (sql.startsWith(QLatin1String("ANALYZE"), Qt::CaseInsensitive))
                sent << sql;
        });
        EXPECT_TRUE(work());
        db::Connection::SetStatementHook({});
        return sent;
    }

    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(Statistics, RefreshTakesTheNamedTablesOrEveryTable)
{
    add(QStringLiteral("Lines"), 0, 50);
    add(QStringLiteral("Heads"), 0, 50);
    ASSERT_FALSE(has(QStringLiteral("Lines")));

    // A name that is no table name is left out; nothing else is done.
    EXPECT_TRUE(analysesOf([&] { return db::RefreshStatistics(c(), {QStringLiteral("Lines; DROP TABLE Heads")}); }).isEmpty());
    EXPECT_TRUE(db::RefreshStatistics(c(), {QStringLiteral("Lines")}));
    EXPECT_TRUE(has(QStringLiteral("Lines")));
    EXPECT_FALSE(has(QStringLiteral("Heads")));

    EXPECT_TRUE(db::RefreshStatistics(c()));
    EXPECT_TRUE(has(QStringLiteral("Heads")));
}

// A bulk load that nothing analysed (a restore, an import elsewhere, a
// server whose autovacuum is off) is analysed at the first look; a table
// without rows and one unchanged since are left alone.
TEST_P(Statistics, KeepingTakesTablesWithRowsButNoStatistics)
{
    add(QStringLiteral("Lines"), 0, 3000);
    EXPECT_EQ(analysesOf([&] { return db::KeepStatistics(c()); }).size(), 1);
    EXPECT_TRUE(has(QStringLiteral("Lines")));
    EXPECT_FALSE(has(QStringLiteral("Heads")));
    EXPECT_TRUE(analysesOf([&] { return db::KeepStatistics(c()); }).isEmpty());
}

// A table analysed while empty (a new account set) and grown past its bound
// gets statistics without the database being opened again; growth within the
// bound, a look inside a transaction and one too soon after the last take
// none.
TEST_P(Statistics, KeepingFollowsATableThatGrewPastItsBound)
{
    ASSERT_TRUE(db::RefreshStatistics(c()));
    add(QStringLiteral("Lines"), 0, 600);
    EXPECT_TRUE(analysesOf([&] { return db::KeepStatistics(c()); }).isEmpty());
    EXPECT_FALSE(has(QStringLiteral("Lines")));

    add(QStringLiteral("Lines"), 600, 2400);
    {
        db::Transaction tx(c());
        EXPECT_TRUE(analysesOf([&] { return db::KeepStatistics(c()); }).isEmpty());
    }
    EXPECT_TRUE(analysesOf([&] { return db::KeepStatistics(c(), 60'000); }).isEmpty());
    EXPECT_EQ(analysesOf([&] { return db::KeepStatistics(c()); }).size(), 1);
    EXPECT_TRUE(has(QStringLiteral("Lines")));

    // Doubled again: taken anew.
    add(QStringLiteral("Lines"), 3000, 1000);
    EXPECT_TRUE(analysesOf([&] { return db::KeepStatistics(c()); }).isEmpty());
    add(QStringLiteral("Lines"), 4000, 3000);
    EXPECT_EQ(analysesOf([&] { return db::KeepStatistics(c()); }).size(), 1);
}

// A table of few rows under large keys, analysed by an earlier run, is not
// taken again at every opening for looking larger than it is.
TEST_P(Statistics, KeepingLooksPastSparseKeysOfAnotherRunsStatistics)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                                           "INSERT INTO Lines (ID, Code) SELECT i * 1000, 'C' || i FROM n")));
    ASSERT_TRUE(db::RefreshStatistics(c()));
    const auto later = fresh->openAnother();
    ASSERT_TRUE(later && later->IsOpen());
    for (int look = 0; look < 2; ++look)
        EXPECT_EQ(analysesOf([&] { return db::KeepStatistics(*later); }), QStringList()) << look;
}

// Statistics kept aside are taken on a connection of their own, not on the
// caller's, which goes on at once; the caller's planner reads them at its
// next look (a file's planner reads another connection's only so), and a
// look that finds nothing grown starts nothing.
TEST_P(Statistics, KeptAsideTheyAreTakenElsewhereAndReadByTheCaller)
{
    ASSERT_TRUE(db::RefreshStatistics(c()));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Pick (ID INTEGER NOT NULL, A INTEGER, B INTEGER, PRIMARY KEY (ID))")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE INDEX ix_Pick_A ON Pick (A)")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE INDEX ix_Pick_B ON Pick (B)")));
    ASSERT_TRUE(testdb::AutovacuumOff(c()));
    // A tells the rows apart, B does not: only the statistics say so.
    ASSERT_TRUE(c().Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                           "INSERT INTO Pick (ID, A, B) SELECT i, i, 1 FROM n")));
    if (server()) {
        ASSERT_TRUE(c().Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
    }
    const auto plan = [this] {
        QString steps;
        auto rs = c().OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM Pick WHERE A = 5 AND B = 1"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            steps += rs->Text(QStringLiteral("detail"));
        return steps;
    };
    if (!server()) {
        ASSERT_TRUE(plan().contains(QLatin1String("ix_Pick_B"))) << plan().toStdString();
    }

    db::WaitAside();
    QStringList aside;
    db::SetAsideStatementHook([&aside](const QString& sql) { aside << sql; });
    // Here at most a first look from a few rows at a table the server has
    // no size of (Pick, never analysed); the statistics are taken aside.
    const QStringList here = analysesOf([&] {
        db::KeepStatisticsAside(c());
        return true;
    });
    EXPECT_EQ(here, server() ? QStringList{QStringLiteral("ANALYZE pick")} : QStringList()) << here.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db::WaitAside(), 1);
    db::SetAsideStatementHook({});
    EXPECT_EQ(aside.filter(QRegularExpression(QStringLiteral("^ANALYZE"), QRegularExpression::CaseInsensitiveOption)).size(), 1)
        << aside.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(has(QStringLiteral("Pick")));
    EXPECT_TRUE(db::KeepStatistics(c()));
    if (!server()) {
        EXPECT_TRUE(plan().contains(QLatin1String("ix_Pick_A"))) << plan().toStdString();
    }

    db::KeepStatisticsAside(c());
    EXPECT_EQ(db::WaitAside(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Statistics, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
