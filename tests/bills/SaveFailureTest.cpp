// A save, delete or void that a failure ends at any of its writes (a full
// disk, a failing statement) leaves every bill, the stock, the cost and the
// totals as they were; one that another program keeps waiting says so.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "platform/db/Aside.h"
#include "platform/db/Transaction.h"
#include "tests/bills/PostingSupport.h"
#include "tests/support/LossyProxy.h"

#include <functional>
#include <memory>
#include <string>
#include <QJsonDocument>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

using posting::GoodsLine;
using posting::PostingTest;
using posting::SalesIssue;
using posting::TotalOf;

// Drives bill operations through BillOps on a small seeded account set while their writes are made
// to fail, and compares a JSON snapshot of the set taken just before each operation with one taken
// after it. The fixture seeds the scenario and supplies triggers that make a table refuse writes.
// One test runs on both backends, two need the file database and two the server, where a proxy
// between client and server loses replies or goes away. Rounds inside a test share one account
// set, so a round that succeeds becomes the next round's starting point and the edits are built to
// be repeatable.
const char* kFailureBase = R"({
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 4, "sale_price": 9},
            {"code": "G3", "cost_price": 2, "sale_price": 3}],
  "warehouses": ["W1"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
  "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},
           "lines":[{"code":"G1","amount":5000},{"code":"G2","amount":5000},{"code":"G3","amount":5000}]},
          {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":900},{"code":"G2","amount":5}]},
          {"op":"new","bill":{"code":"SO2","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":2},{"code":"G2","amount":2}]},
          {"op":"new","bill":{"code":"SI1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":1,"rel_bill":"SO1"}]},
          {"op":"new","bill":{"code":"SI2","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G2","amount":300,"origin_price":9}]}]})";

class SaveFailure : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it is
        // asked for here; otherwise the scenario would run on a set that was never made ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        run(kFailureBase);
        // The statistics the scenario's saves took aside hold the file's
        // write lock while they count: done before a test's own writers meet it.
        db::WaitAside();
    }

public:
    bool server() const { return GetParam() == db::Kind::Server; }

    // A sales issue to C1 from W1, numbered by its save (`code`).
    static OpOutcome newIssue(BillOps& ops, BillLines& lines, QString* code = nullptr)
    {
        clsOrder o = SalesIssue(QStringLiteral("2026-03-15"));
        TotalOf(o, lines);
        const OpOutcome out = ops.Save(o, lines);
        // The number is handed out whether or not the save was done, so a caller has to look at
        // the outcome before relying on it.
        if (code)
            *code = o.Code;
        return out;
    }
    // Every write to the table ends the transaction it runs in, as a full
    // disk does on a file; on the server the statement fails.
    void breakTable(const QString& table)
    {
        // Server side: one statement trigger covers all three events and fires even when a
        // statement matches no row. The exception fails the statement, and the transaction around
        // it accepts nothing more until it is rolled back.
        if (server()) {
            // OR REPLACE because this runs once per broken table, while mendTable drops only the
            // trigger and leaves the function in place.
            ASSERT_TRUE(acc().Execute(QStringLiteral(
                "CREATE OR REPLACE FUNCTION disk_full() RETURNS trigger AS $$ BEGIN "
                "RAISE EXCEPTION 'database or disk is full'; END $$ LANGUAGE plpgsql")));
            ASSERT_TRUE(acc().Execute(QStringLiteral("CREATE TRIGGER disk_full BEFORE INSERT OR UPDATE OR DELETE ON %1 "
                                                     "FOR EACH STATEMENT EXECUTE FUNCTION disk_full()")
                                          .arg(table)));
            return;
        }
        // A trigger of the file database takes a single event, hence three of them. They fire per
        // row, so an UPDATE or DELETE that matches nothing still passes, and RAISE(ROLLBACK) ends
        // the whole transaction at once rather than only the statement. Their names do not hold
        // the table, so only one table can be broken at a time: mend it before breaking the next.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(acc().Execute(QStringLiteral("CREATE TRIGGER disk_full_%1 BEFORE %1 ON %2 "
                                                     "BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END")
                                          .arg(QLatin1String(event), table)));
    }
    void mendTable(const QString& table)
    {
        if (server()) {
            ASSERT_TRUE(acc().Execute(QStringLiteral("DROP TRIGGER disk_full ON %1").arg(table)));
            return;
        }
        // The file database finds a trigger by its name alone, so the table is not needed on this
        // path.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(acc().Execute(QStringLiteral("DROP TRIGGER disk_full_%1").arg(QLatin1String(event))));
    }
    // Compact text lets two snapshots be compared as plain strings. Take the first one before the
    // fault is set up and after everything the operation itself needs has been stored.
    QString state() { return QString::fromUtf8(QJsonDocument(post::State(acc())).toJson(QJsonDocument::Compact)); }
};

// Six operations meet eleven tables, 66 rounds in all, each with exactly one table refusing
// writes. Nothing is reset between rounds.
TEST_P(SaveFailure, AnOperationEndedAtAnyWriteLeavesEveryBillWhole)
{
    // Not every operation has to write to every one of these tables; the loop below accepts a
    // round that gets through.
    const QStringList tables{QStringLiteral("JXC_Order"), QStringLiteral("JXC_OrderCJB"), QStringLiteral("JXC_IOCK"),
                             QStringLiteral("JXC_IOCKCJB"), QStringLiteral("JXC_SFB"), QStringLiteral("JXC_SFDetail"),
                             QStringLiteral("JXC_CKCJB"), QStringLiteral("Pub_CJB"), QStringLiteral("Pub_Customer"),
                             QStringLiteral("TP_OrderCode"), QStringLiteral("Sys_Log")};
    struct Case {
        const char* name;
        // Makes what the operation works on, before the fault.
        std::function<void(SaveFailure&, BillOps&, clsOrder&)> prepare;
        // Runs while the table is broken. Loading still works there, since the triggers stop
        // writes and not reads.
        std::function<OpOutcome(SaveFailure&, BillOps&, clsOrder&)> run;
    };
    const auto nothing = [](SaveFailure&, BillOps&, clsOrder&) {};
    // A stored issue to delete or void.
    const auto storedIssue = [](SaveFailure&, BillOps& ops, clsOrder& made) {
        BillLines lines;
        lines.goods.push_back(GoodsLine(QStringLiteral("G3"), 2));
        // The issue is saved while all tables still work, and its number goes into `made`, which
        // the run step receives.
        ASSERT_TRUE(newIssue(ops, lines, &made.Code).done);
        made.SetOrderType(41);
    };
    const Case cases[] = {
        {"an order saved with other goods", nothing,
         [](SaveFailure&, BillOps& ops, clsOrder&) {
             clsOrder o;
             BillLines lines;
             EXPECT_TRUE(ops.Load(o, 2, QStringLiteral("SO2")) && ops.engine().LoadLines(o, lines));
             // Switches between two contents so that each round has a real change to write. SO2
             // starts with G1 and G2; a save that gets through leaves G2 alone, and the next round
             // puts G1 back with amount 2. After a failed round the same change is simply tried
             // again.
             if (lines.goods.size() == 2)
                 lines.goods.erase(lines.goods.begin());
             else
                 lines.goods.insert(lines.goods.begin(), GoodsLine(QStringLiteral("G1"), 2));
             TotalOf(o, lines);
             return ops.Save(o, lines);
         }},
        {"an issue edited", nothing,
         [](SaveFailure&, BillOps& ops, clsOrder&) {
             clsOrder o;
             BillLines lines;
             EXPECT_TRUE(ops.Load(o, 41, QStringLiteral("SI2")) && ops.engine().LoadLines(o, lines));
             // Same idea with an amount: 300 becomes 250, and once that was kept, 250 becomes 300
             // again.
             lines.goods.front()->SetAmount(lines.goods.front()->Amount() == 300 ? 250 : 300);
             TotalOf(o, lines);
             return ops.Modify(o, lines);
         }},
        {"a new issue of an order", nothing,
         [](SaveFailure&, BillOps& ops, clsOrder&) {
             BillLines lines;
             // SO1 orders 900 of G1 and SI1 has taken 1, so even if all eleven rounds got through,
             // 12 in total would stay far below the order. The G2 line belongs to no order.
             lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 1, 15, QStringLiteral("SO1")));
             lines.goods.push_back(GoodsLine(QStringLiteral("G2"), 1));
             return newIssue(ops, lines);
         }},
        {"a receipt of an issue", nothing,
         [](SaveFailure&, BillOps& ops, clsOrder&) {
             clsOrder k;
             k.BillDate = QStringLiteral("2026-03-15");
             BillLines lines;
             posting::ReceiptFor(k, lines, QStringLiteral("SI2"), 41, 1);
             return ops.Save(k, lines);
         }},
        {"a deleted issue", storedIssue, [](SaveFailure&, BillOps& ops, clsOrder& made) { return ops.Delete(made); }},
        {"a voided issue", storedIssue, [](SaveFailure&, BillOps& ops, clsOrder& made) { return ops.Void(made); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int failures = 0;
        for (const QString& table : tables) {
            SCOPED_TRACE(table.toStdString());
            BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
            clsOrder made;
            // Has to come before the snapshot: the issue it stores is part of the state a failed
            // delete or void must leave behind.
            k.prepare(*this, ops, made);
            const QString before = state();
            breakTable(table);
            const OpOutcome out = k.run(*this, ops, made);
            // Checked for successes and failures alike, and before the table is mended. The
            // trigger may have ended the transaction underneath the connection, whose own count
            // must agree; a transaction still open would also take in the mending and the next
            // round.
            EXPECT_EQ(acc().TransactionDepth(), 0);
            mendTable(table);
            msgbox::TakeShown();
            // An operation that gets through is not a failure to judge. Its result stays in the
            // set, and the next round's snapshot includes it.
            if (out.done)
                continue;
            ++failures;
            EXPECT_EQ(state(), before);
            EXPECT_FALSE(out.events.empty());
            EXPECT_EQ(out.events.back().kind, QStringLiteral("failed"));
        }
        // Without this a case whose rounds all got through would pass without having tested a
        // single failure.
        EXPECT_GT(failures, 0);
    }
}

// A real full disk: the file may grow by a few pages only, fewer than the
// bills need, by another number each round; a bill goes in whole or nothing
// does. The rows are big (long remarks, a long computer name in the log) so
// that single rows need pages of their own.
TEST_P(SaveFailure, AFullDiskLeavesEveryBillWhole)
{
    if (server())
        GTEST_SKIP() << "a full disk is the file database's";
    EngineOptions opt;
    opt.ComputerName = QString(3000, QLatin1Char('c'));
    BillOps ops(acc(), opt, &posting::SystemDb());
    int failures = 0, saves = 0;
    // Even rounds edit SO2 and odd rounds add a new issue, so the order sees 0, 2, 4 or 6 spare
    // pages and the issue 1, 3, 5 or 7.
    for (int room = 0; room < 40; ++room) {
        SCOPED_TRACE(room);
        const QString before = state();
        // Read again each round because saves that got through have made the file larger.
        const int pages = acc().Scalar(QStringLiteral("PRAGMA page_count")).toInt();
        // With 120 pages in the file, round 11 sets the limit to 123, as 11 % 8 is 3. Free pages
        // already inside the file can still be used, so even a round with no room to grow may
        // succeed.
        ASSERT_TRUE(acc().Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + room % 8)));
        OpOutcome out;
        if (room % 2 == 0) {
            // The order SO2 between G1 with G2 and G2 alone, with long remarks now and then.
            clsOrder o;
            BillLines lines;
            ASSERT_TRUE(ops.Load(o, 2, QStringLiteral("SO2")) && ops.engine().LoadLines(o, lines));
            if (lines.goods.size() == 2)
                lines.goods.erase(lines.goods.begin());
            else
                lines.goods.insert(lines.goods.begin(), GoodsLine(QStringLiteral("G1"), 2));
            // Rounds 0, 8, 16, 24 and 32, the ones in which the file may not grow at all.
            if (room % 8 == 0) {
                o.Remark = QString(3000, QLatin1Char('o'));
                for (const auto& m : lines.goods)
                    m->Remark = QString(2000, QLatin1Char('l'));
            }
            TotalOf(o, lines);
            out = ops.Save(o, lines);
        } else {
            BillLines lines;
            for (int i = 0; i < 20; ++i) {
                // The codes go round G1, G2, G3, G1 and so on: seven lines each of G1 and G2 and
                // six of G3. At most 20 such issues are made, well within the 5000 of each
                // received by R0.
                lines.goods.push_back(GoodsLine(QStringLiteral("G%1").arg(1 + i % 3), 1));
                lines.goods.back()->Remark = QString(300, QLatin1Char('r'));
            }
            out = newIssue(ops, lines);
        }
        msgbox::TakeShown();
        // The limit holds on this connection until it is set again, so it is lifted before
        // anything else is done with the set.
        ASSERT_TRUE(acc().Execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
        if (out.done) {
            ++saves;
            continue;
        }
        ++failures;
        EXPECT_EQ(state(), before);
    }
    // Both outcomes must turn up, or the page limits were all too tight or all too generous to
    // show anything.
    EXPECT_GT(failures, 0);
    EXPECT_GT(saves, 0);
}

// Another program keeps the account set's file busy longer than the wait:
// the save says so and writes nothing.
TEST_P(SaveFailure, ASaveWhileAnotherProgramWritesSaysTheAccountSetIsBusy)
{
    if (server())
        GTEST_SKIP() << "the server lets every workstation write";
    // A named local, so that it lasts until the test ends and covers the save below.
    const testdb::ShortFileWait wait(200);
    auto other = fresh->openAnother();
    const QString before = state();
    db::Transaction tx(*other);
    // Setting the name to itself changes no data but still takes the file's write lock, which the
    // open transaction then keeps until its rollback.
    ASSERT_TRUE(other->Execute(QStringLiteral("Update Pub_CJB Set Name=Name Where Code='G1'")));
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    BillLines lines;
    lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 1));
    const OpOutcome out = newIssue(ops, lines);
    // The lock is let go only after the save has given up, and before the checks, which read the
    // set again.
    tx.Rollback();
    EXPECT_FALSE(out.done);
    ASSERT_FALSE(out.messages.empty());
    // Asked before state() runs further statements on the same connection.
    EXPECT_TRUE(acc().LastErrorWasBusy());
    EXPECT_EQ(out.messages.back().first, QStringLiteral("保存失败：") + db::Connection::BusyText());
    EXPECT_EQ(state(), before);
}

// A connection that breaks inside an operation or at its commit: one told
// failed wrote nothing and says so; one whose commit lost its answer was
// kept and is told that it may have been.
TEST_P(SaveFailure, AnOperationIsToldAsItEndedWhenTheConnectionBreaks)
{
    if (!server())
        GTEST_SKIP() << "a lost answer is the server's";
    // Only the operation under test goes through the proxy. Preparing bills and taking snapshots
    // use acc(), which connects directly, so a lost reply cannot disturb them.
    testdb::LossyProxy proxy(acc().Server);
    // One connection serves all eight rounds, four operations by two markers, so it must be usable
    // again after each loss.
    const auto through = proxy.Connect(fresh->name());
    ASSERT_TRUE(through->IsOpen()) << through->LastErrorText().toStdString();
    struct Case {
        const char* name;
        std::function<OpOutcome(BillOps&, const QString&)> run;
        // The opening words expected when the operation is told it failed; they differ for saving,
        // deleting and voiding.
        QString failure;
    };
    const auto storedIssue = [this] {
        BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
        BillLines lines;
        lines.goods.push_back(GoodsLine(QStringLiteral("G3"), 2));
        QString code;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(newIssue(ops, lines, &code).done);
        msgbox::TakeShown();
        return code;
    };
    const auto stored = [](int type, const QString& code) {
        clsOrder o;
        o.SetOrderType(type);
        o.Code = code;
        return o;
    };
    const Case cases[] = {
        {"a new issue",
         [](BillOps& ops, const QString&) {
             BillLines lines;
             lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 1));
             return newIssue(ops, lines);
         },
         QStringLiteral("保存失败")},
        {"an issue edited",
         [](BillOps& ops, const QString&) {
             clsOrder o;
             BillLines lines;
             EXPECT_TRUE(ops.Load(o, 41, QStringLiteral("SI2")) && ops.engine().LoadLines(o, lines));
             // Adds one to whatever is stored, so it is a real change also after a round whose
             // commit was kept.
             lines.goods.front()->SetAmount(lines.goods.front()->Amount() + 1);
             TotalOf(o, lines);
             return ops.Modify(o, lines);
         },
         QStringLiteral("保存失败")},
        {"a deleted issue", [&](BillOps& ops, const QString& code) {
             clsOrder o = stored(41, code);
             return ops.Delete(o);
         },
         QStringLiteral("删除失败")},
        {"a voided issue", [&](BillOps& ops, const QString& code) {
             clsOrder o = stored(41, code);
             return ops.Void(o);
         },
         QStringLiteral("作废失败")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The first marker is a lock call inside the transaction, so losing its reply comes before
        // any commit and the server drops the work. With the second, the commit has reached the
        // server and only its answer is lost.
        for (const QByteArray& marker : {QByteArray("pg_advisory_xact_lock"), QByteArray("COMMIT")}) {
            SCOPED_TRACE(marker.constData());
            const QString code = storedIssue();
            const QString before = state();
            BillOps ops(*through, EngineOptions{}, &posting::SystemDb());
            // Armed last, so that the preparations cannot use up the one loss meant for the
            // operation.
            proxy.LoseReplyTo(marker);
            const OpOutcome out = k.run(ops, code);
            msgbox::TakeShown();
            // Proves that the fault struck; otherwise the round would have tested an undisturbed
            // operation.
            EXPECT_TRUE(proxy.Lost());
            // Holds for both markers: an operation whose commit went unanswered is not reported as
            // done, although its writes were kept.
            EXPECT_FALSE(out.done);
            ASSERT_FALSE(out.messages.empty());
            ASSERT_FALSE(out.events.empty());
            if (marker == "COMMIT") {
                // A new bill names the number it took.
                const QString number = out.events.back().bill;
                // Only a new issue gives a number here; for an edit, a delete or a void the right
                // side is true and the number must be empty. The name is made a std::string
                // because comparing two char pointers would compare addresses.
                EXPECT_EQ(number.isEmpty(), std::string(k.name) != "a new issue");
                EXPECT_EQ(out.messages.back().first,
                          db::Connection::UncertainText() + (number.isEmpty() ? QString() : BillOps::UncertainBillText(number)));
                if (!number.isEmpty()) {
                    // Exactly one row, read over the direct connection: the bill was kept and was
                    // not written a second time.
                    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where Code=?"), {number}).toInt(), 1);
                }
                EXPECT_EQ(out.events.back().reason, QStringLiteral("uncertain"));
                EXPECT_NE(state(), before);
            } else {
                // Here the operation's own opening words come first, unlike the uncertain message
                // above, which has none.
                EXPECT_EQ(out.messages.back().first,
                          k.failure + QStringLiteral("：与数据库服务器的连接断开了，这次修改没有保存！"));
                EXPECT_EQ(out.events.back().reason, QStringLiteral("error"));
                EXPECT_EQ(state(), before);
            }
        }
    }
}

// A server that went away (stopped, or its network cut) and came back: the
// saves meanwhile say it cannot be reached; the first save after it is back
// reaches it and is kept.
TEST_P(SaveFailure, TheFirstSaveAfterTheServerIsBackIsKept)
{
    if (!server())
        GTEST_SKIP() << "a server that goes away is the server's";
    testdb::LossyProxy proxy(acc().Server);
    const auto through = proxy.Connect(fresh->name());
    ASSERT_TRUE(through->IsOpen()) << through->LastErrorText().toStdString();
    BillOps ops(*through, EngineOptions{}, &posting::SystemDb());
    const auto save = [&ops] {
        BillLines lines;
        lines.goods.push_back(GoodsLine(QStringLiteral("G3"), 1));
        const OpOutcome out = newIssue(ops, lines);
        msgbox::TakeShown();
        return out;
    };
    // A save that works shows the way through the proxy is sound, so later failures come from the
    // outage.
    ASSERT_TRUE(save().done);
    // Outages of one, two and three failed saves in turn, all on the same BillOps and connection,
    // so recovery must not depend on how often a save failed meanwhile.
    for (int away = 1; away <= 3; ++away) {
        SCOPED_TRACE(away);
        proxy.SetAway(true);
        for (int i = 0; i < away; ++i) {
            const OpOutcome out = save();
            EXPECT_FALSE(out.done);
            ASSERT_FALSE(out.messages.empty());
            // Looks for the text anywhere in the message, leaving other words around it free.
            EXPECT_TRUE(out.messages.back().first.contains(db::Connection::UnreachableText()))
                << out.messages.back().first.toStdString();
        }
        proxy.SetAway(false);
        const QString before = state();
        // Called once, without a retry: the very first attempt after the outage has to reach the
        // server.
        const OpOutcome back = save();
        EXPECT_TRUE(back.done) << (back.messages.empty() ? std::string() : back.messages.back().first.toStdString());
        EXPECT_NE(state(), before);
        // Neither the failed saves nor the one that was kept may leave a transaction open on the
        // connection.
        EXPECT_EQ(through->TransactionDepth(), 0);
    }
}

// Every test is made for each backend listed; those that suit only one skip themselves at their
// start.
INSTANTIATE_TEST_SUITE_P(Backends, SaveFailure, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
