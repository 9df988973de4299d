/*
 * Runs the id lookups against a real Bills table on each available database backend, and on the
 * server with several threads at once. The parameterised fixture makes a fresh database before
 * each test; the tests put rows in, call the lookups and compare. Month numbering reads two
 * program-wide variables, so the test that sets them also puts them back to 0. Two tests work
 * inside an open transaction, because a failed look-up of a value and a failed new id have
 * different effects on it.
 */
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QLatin1String>
#include <QScopeGuard>
#include <QString>
#include <thread>
#include <vector>

class NewIdTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // Comes first so that no database is asked of a backend that is to be skipped.
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().Execute(QStringLiteral(
            "CREATE TABLE Bills (ID INTEGER PRIMARY KEY, OrderNo INTEGER, BillDate VARCHAR(19), Who INTEGER)")));
    }
    db::Connection& c() { return fresh->conn(); }
    // Replaces the table's content. OrderNo is ten times the id, so a query on the wrong column
    // shows in the result: id 41 has OrderNo 410. An empty list leaves the table empty. A failed
    // assertion ends this helper but not the test that called it.
    void fill(const QList<int>& ids)
    {
        ASSERT_TRUE(c().Execute(QStringLiteral("DELETE FROM Bills")));
        for (int id : ids)
            ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Bills (ID, OrderNo, BillDate) VALUES (?, ?, ?)"),
                                    {id, id * 10, QDateTime::currentDateTime()}));
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(NewIdTest, LargestSmallestAndNextOfTheField)
{
    // With ids 41, 3 and 7 the largest is 41 and the next 42. With -5 and -9 the next is -4, so a
    // negative maximum counts as it is. An empty table and a failed query both give 0 as largest
    // and smallest; next tells them apart, 1 against no value.
    const struct {
        QList<int> ids;
        const char* table;
        const char* field;
        int max, min;
        std::optional<int> next;  // nothing: the query failed, which is not an empty table
    } cases[] = {
        {{}, "Bills", "", 0, 0, 1},
        {{41, 3, 7}, "Bills", "", 41, 3, 42},
        {{41, 3, 7}, "bills", "ID", 41, 3, 42},
        {{41, 3, 7}, "Bills", "OrderNo", 410, 30, 411},
        {{-5, -9}, "Bills", "", -5, -9, -4},
        {{41}, "Bils", "", 0, 0, std::nullopt},
        {{41}, "Bills", "NoField", 0, 0, std::nullopt},
        {{41}, "Bills; DELETE FROM Bills", "", 0, 0, std::nullopt},
    };
    for (const auto& k : cases) {
        fill(k.ids);
        const QString table = QString::fromUtf8(k.table);
        const QString field = QString::fromUtf8(k.field);
        EXPECT_EQ(GetMaxValue(c(), table, field), k.max) << k.table << " " << k.field;
        EXPECT_EQ(GetMinValue(c(), table, field), k.min) << k.table << " " << k.field;
        EXPECT_EQ(GetNewID(c(), table, field), k.next) << k.table << " " << k.field;
    }
    // The last case filled in one row and passed a table name with a DELETE statement in it. The
    // row is still there, so that statement was not run.
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Bills")).toInt(), 1);
}

TEST_P(NewIdTest, ValuesBeyondTheWholeNumberRangeGiveTheDefault)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Wide (ID BIGINT, Amount DOUBLE PRECISION)")));
    // 2147483647 is the largest 32-bit value: it can be returned as the maximum, but the id after
    // it cannot, so no id is given. The amounts 3e9 and -3e9 lie outside the range on either side.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Wide (ID, Amount) VALUES (?, ?), (?, ?)"),
                            {2147483647LL, 3e9, 5LL, -3e9}));
    EXPECT_EQ(GetMaxValue(c(), QStringLiteral("Wide")), 2147483647);
    EXPECT_EQ(GetNewID(c(), QStringLiteral("Wide")), std::nullopt);
    EXPECT_EQ(GetMaxValue(c(), QStringLiteral("Wide"), QStringLiteral("Amount")), 0);
    EXPECT_EQ(GetMinValue(c(), QStringLiteral("Wide"), QStringLiteral("Amount")), 0);
    EXPECT_EQ(GetNewID(c(), QStringLiteral("Wide"), QStringLiteral("Amount")), std::nullopt);
}

// The month's next number counts in the program-wide year and month, which
// nothing sets: a table full of this month's bills still gives 1.
TEST_P(NewIdTest, NewIdOfMonthCountsInTheProgramsYearAndMonth)
{
    // These rows carry the present time and OrderNo 50 and 60, so counting by the clock would give
    // 61 below, and 7 for the id.
    fill({5, 6});
    EXPECT_EQ(GetNewIDOfMonth(c(), QStringLiteral("Bills"), QStringLiteral("OrderNo")), 1);
    EXPECT_EQ(GetNewIDOfMonth(c(), QStringLiteral("Bills")), 1);

    // Set, they name the month counted in.
    fill({});
    // The dates come with and without a time of day, and two of them lie just before and just
    // after the end of March, so the month's limits are tried on text of both lengths.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Bills (ID, OrderNo, BillDate) VALUES "
                                           "(1, 4, '2026-03-01 09:00:00'), (2, 7, '2026-03-31'), "
                                           "(3, 9, '2026-04-02'), (4, 30, '2025-03-15')")));
    // Runs even when an assertion leaves the test early. The variables outlive the test, and later
    // ones would otherwise count in the last month set here.
    const auto restore = qScopeGuard([] { gNewIdYear = gNewIdMonth = 0; });
    const struct {
        int year, month;
        const char* field;
        int next;
    } cases[] = {
        {2026, 3, "OrderNo", 8},  // the month's largest, not the table's
        {2025, 3, "OrderNo", 31},  // same month of another year
        {2026, 5, "OrderNo", 1},  // a month without bills starts at 1
        {2026, 3, "", 3},  // empty field: the id
    };
    for (const auto& k : cases) {
        gNewIdYear = k.year;
        gNewIdMonth = k.month;
        EXPECT_EQ(GetNewIDOfMonth(c(), QStringLiteral("Bills"), QLatin1String(k.field)), k.next)
            << k.year << "-" << k.month << " " << k.field;
    }
}

TEST_P(NewIdTest, AFailedLookUpOfAValueLeavesTheCallersTransactionUsable)
{
    {
        // The failed look-up happens inside the open transaction, and the allocation, insert and
        // commit after it must still work. The table is empty, so the id is 1, which the check
        // after the block reads back.
        db::Transaction tx(c());
        EXPECT_EQ(GetMaxValue(c(), QStringLiteral("Bills"), QStringLiteral("NoField")), 0);
        const int id = GetNewID(c(), QStringLiteral("Bills")).value_or(0);
        EXPECT_TRUE(c().Execute(QStringLiteral("INSERT INTO Bills (ID) VALUES (?)"), {id})) << c().LastErrorText().toStdString();
        EXPECT_TRUE(tx.Commit()) << c().LastErrorText().toStdString();
    }
    EXPECT_EQ(GetMaxValue(c(), QStringLiteral("Bills")), 1);
}

// A new id that cannot be had stops the operation: on the server its failure
// ends the transaction, so not even a careless caller commits half of it.
TEST_P(NewIdTest, AFailedNewIdLeavesNothingHalfWritten)
{
    {
        // Row 7 is already inserted when the allocation fails. On the server the next insert and
        // the commit then fail too. On another backend tx leaves the block without a commit, which
        // drops the row. Either way the table ends up empty and its maximum is 0.
        db::Transaction tx(c());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Bills (ID) VALUES (7)")));
        EXPECT_EQ(GetNewID(c(), QStringLiteral("NoSuchTable")), std::nullopt);
        if (c().isServer()) {
            EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO Bills (ID) VALUES (8)")));
            EXPECT_FALSE(tx.Commit());
        }
    }
    EXPECT_EQ(GetMaxValue(c(), QStringLiteral("Bills")), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, NewIdTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// Several users saving at once on the server each get their own ids when
// they allocate inside the transaction that inserts the row.
TEST(NewIdServer, ConcurrentUsersNeverReceiveTheSameId)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    testdb::Fresh fresh(db::Kind::Server);
    ASSERT_TRUE(fresh.conn().Execute(QStringLiteral("CREATE TABLE Bills (ID INTEGER PRIMARY KEY, Who INTEGER)")));
    constexpr int kUsers = 6;
    constexpr int kSaves = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> users;
    for (int who = 0; who < kUsers; ++who) {
        // who is captured by value because the loop goes on changing it while the thread runs. The
        // rest is captured by reference, which holds because the threads are joined before those
        // variables go out of scope.
        users.emplace_back([&, who] {
            // Each thread has a connection of its own, as separate users would, and fresh.name()
            // leads them all to the same database.
            db::Connection conn;
            testdb::ServerSettings(conn, fresh.name());
            if (!conn.Open()) {
                ++failures;
                return;
            }
            for (int i = 0; i < kSaves; ++i) {
                db::Transaction tx(conn);
                const int id = GetNewID(conn, QStringLiteral("Bills")).value_or(0);
                // Widen the window between allocation and insert.
                std::this_thread::yield();
                // After a failed insert the commit is not tried, and tx ends uncommitted. Either
                // failure counts once.
                if (!conn.Execute(QStringLiteral("INSERT INTO Bills (ID, Who) VALUES (?, ?)"), {id, who}) || !tx.Commit())
                    ++failures;
            }
        });
    }
    // Joined before the totals are read, so that every save has finished; destroying a thread that
    // is still joinable would also end the program.
    for (auto& t : users)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // 6 users with 25 saves each make 150 rows. The primary key rules out duplicates, so a count
    // of 150 together with a largest id of 150 means ids 1 to 150 with no gap.
    EXPECT_EQ(fresh.conn().Scalar(QStringLiteral("SELECT count(*) FROM Bills")).toInt(), kUsers * kSaves);
    EXPECT_EQ(GetMaxValue(fresh.conn(), QStringLiteral("Bills")), kUsers * kSaves);
}
