/*
 * Checks how lock keys sort and, on a server database, which advisory locks a transaction holds
 * and how many statements it sends to get them. One connection takes locks through keylocks::Take
 * while a second one probes whether they are free. A statement hook counts the lock statements, so
 * a lock that is already held must leave the count as it was. The counts run on through the whole
 * server test, so its steps depend on their order.
 */
#include "foundation/KeyLocks.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

// Bills, then parties, then goods (any code), then members: the order in
// which an operation's one statement takes them and a member's roll-up
// comes after.
TEST(KeyLocks, KeysSortBillsThenPartiesThenGoodsThenMembers)
{
    // The kind outranks the code: bill ZZ9 comes before party AA. The goods codes start with
    // punctuation, a letter and a Chinese character, so none of these may push a key out of its
    // group.
    const QStringList expected{keylocks::Bill(QStringLiteral("ZZ9")), keylocks::Party(QStringLiteral("AA")),
                               keylocks::Goods(QStringLiteral("!1")), keylocks::Goods(QStringLiteral("A1")),
                               keylocks::Goods(QStringLiteral("镜片")), keylocks::Member(7)};
    QStringList keys{expected[5], expected[3], expected[1], expected[4], expected[0], expected[2]};
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected);
}

}  // namespace

class KeyLocksServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(db::Kind::Server);
        fresh = std::make_unique<testdb::Fresh>(db::Kind::Server);
        other = fresh->openAnother();
        ASSERT_TRUE(other);
    }
    db::Connection& c() { return fresh->conn(); }
    // Whether the other connection finds the lock free (and gives it back).
    bool freeForOthers(const QString& sql, const QString& key)
    {
        // The try form answers false at once instead of waiting, so a lock held by c() cannot hang
        // the test.
        db::Transaction tx(*other);
        return other->Scalar(sql, {key}).toBool();
    }
    bool goodsFree(const QString& code)
    {
        // The number and the hash must match what keylocks::Goods leads to, or the probe would
        // find a held lock free.
        return freeForOthers(QStringLiteral("SELECT pg_try_advisory_xact_lock(7301, hashtext(?))"), code);
    }
    bool idsFree(const QString& table)
    {
        return freeForOthers(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext(lower(?)))"), table);
    }
    // Declared before other and so destroyed after it: the second connection goes before the
    // object that opened it.
    std::unique_ptr<testdb::Fresh> fresh;
    std::unique_ptr<db::Connection> other;
};

// The id lock passed after the keys is the one a new id takes, which then
// sends nothing more; a savepoint rolled back gives its own locks back.
TEST_F(KeyLocksServer, LocksHeldAreNotTakenAgainAndARolledBackSavepointGivesItsOwnBack)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Bills (ID INTEGER PRIMARY KEY)")));
    int statements = 0;
    // The probes call pg_try_advisory_xact_lock, which does not contain the text searched for, so
    // they are not counted. Leaving out PREPARE keeps a prepared statement from counting twice.
    db::Connection::SetStatementHook([&](const QString& sql) {
        if (sql.contains(QLatin1String("pg_advisory_xact_lock(")) && !sql.startsWith(QLatin1String("PREPARE")))
            ++statements;
    });
    {
        db::Transaction tx(c());
        ASSERT_TRUE(keylocks::Take(c(), {keylocks::Goods(QStringLiteral("G1"))},
                                   {keylocks::IdAllocation(QStringLiteral("Bills"))}));
        EXPECT_EQ(statements, 1);
        EXPECT_FALSE(goodsFree(QStringLiteral("G1")));
        EXPECT_FALSE(idsFree(QStringLiteral("Bills")));
        EXPECT_EQ(GetNewID(c(), QStringLiteral("Bills")), 1);
        EXPECT_TRUE(keylocks::Take(c(), {keylocks::Goods(QStringLiteral("G1"))}));
        EXPECT_EQ(statements, 1);
        {
            db::Transaction inner(c());
            // G1 is already held, so the one new statement is for G2 alone.
            ASSERT_TRUE(keylocks::Take(c(), {keylocks::Goods(QStringLiteral("G1")), keylocks::Goods(QStringLiteral("G2"))}));
            EXPECT_EQ(statements, 2);
            EXPECT_FALSE(goodsFree(QStringLiteral("G2")));
            inner.Rollback();
        }
        EXPECT_TRUE(goodsFree(QStringLiteral("G2")));
        EXPECT_FALSE(goodsFree(QStringLiteral("G1")));
        // The rollback freed G2 on the server, so Take must have forgotten it too; otherwise it
        // would skip the lock and the count would stay at 2.
        ASSERT_TRUE(keylocks::Take(c(), {keylocks::Goods(QStringLiteral("G2"))}));
        EXPECT_EQ(statements, 3);
        {
            db::Transaction inner(c());
            ASSERT_TRUE(keylocks::Take(c(), {keylocks::Goods(QStringLiteral("G3"))}));
            // A committed savepoint hands G3 to the outer transaction, so the next Take sends
            // nothing and the count stays at 4.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(keylocks::Take(c(), {keylocks::Goods(QStringLiteral("G3"))}));
        EXPECT_EQ(statements, 4);
        EXPECT_TRUE(tx.Commit());
    }
    // A new transaction holds nothing.
    {
        db::Transaction tx(c());
        ASSERT_TRUE(keylocks::Take(c(), {keylocks::Goods(QStringLiteral("G1"))}));
        EXPECT_EQ(statements, 5);
    }
    // The hook is static and refers to the local counter, so it has to go before the test returns.
    db::Connection::SetStatementHook({});
    EXPECT_TRUE(goodsFree(QStringLiteral("G1")));
    EXPECT_TRUE(idsFree(QStringLiteral("Bills")));
}
