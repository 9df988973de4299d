// Several workstations posting to the same goods at once on the server: the
// stock ends exact and every bill gets a number of its own.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "forms/ParentTotals.h"
#include "foundation/KeyLocks.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "tests/bills/PostingSupport.h"
#include "tests/support/TestDb.h"

#include <cstdio>
#include <memory>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Drives the posting code from several processes against one database and checks that stock, bill
// numbers, settled money and the totals of customers and members come out as if the work had been
// done in turn. The parent loads a starting set, forks children that open connections of their
// own, waits for them and reads the results back. In the lock tests the parent holds a lock in an
// open transaction, sees the child blocked on it, then commits so the child can finish. A child
// reports through its exit code, since a test assertion failing inside it would not reach the
// parent.
constexpr int kWriters = 8;
constexpr int kBillsEach = 12;

// A bill without a number (the save numbers it) of G1 and G2, `amount` each:
// an issue to C1 or a receipt from V1 in W1.
OpOutcome saveUnnumbered(BillOps& ops, bool issue, double amount, double price)
{
    // Direction, warehouse side and party side have to agree: an issue has -1, OutCK and Customer,
    // a receipt has 1, InCK and Vender.
    clsOrder order;
    order.SetOrderType(issue ? 41 : 31);
    order.InOutType = issue ? -1 : 1;
    (issue ? order.OutCK : order.InCK) = QStringLiteral("W1");
    order.CustomerCode = issue ? QStringLiteral("C1") : QStringLiteral("V1");
    (issue ? order.Customer : order.Vender) = issue ? QStringLiteral("Cust") : QStringLiteral("Vendor");
    order.BillDate = QStringLiteral("2026-03-15");
    BillLines lines;
    for (const char* code : {"G1", "G2"}) {
        auto m = std::make_unique<clsMtl>();
        m->Code = QLatin1String(code);
        m->Name = m->Code;
        m->SetAmount(amount);
        m->SetOriginPrice(price);
        lines.goods.push_back(std::move(m));
    }
    // Both lines have the same amount and price, hence the factor 2: 60 pieces at 15 give 1800.
    order.TotalPrice = 2 * price * amount;
    return ops.Save(order, lines);
}

// One writer: issues of 1 piece and receipts of 2 in turn; the exit code
// counts the saves that failed.
int writer(testdb::Fresh& fresh, int n)
{
    // The connection is opened here, after the fork, because a session inherited from the parent
    // would have two processes reading and writing one socket.
    auto conn = fresh.openAnother();
    msgbox::SetScripted(true);
    EngineOptions opt;
    opt.UserID = n + 1;
    BillOps ops(*conn, opt, nullptr);
    int failed = 0;
    for (int i = 0; i < kBillsEach; ++i) {
        // Even writers start with an issue and odd ones with a receipt, so both kinds meet from
        // the first round; over 12 rounds a writer makes 6 of each.
        const bool issue = (i + n) % 2 == 0;
        const OpOutcome out = saveUnnumbered(ops, issue, issue ? 1 : 2, 10 + n);
        if (!out.done) {
            ++failed;
            for (const BillEvent& e : out.events)
                fprintf(stderr, "writer %d: %s %s %s %g %g\n", n, qPrintable(e.reason), qPrintable(e.goods), qPrintable(e.warehouse), e.stock, e.newStock);
        }
        msgbox::TakeShown();
    }
    // At most 12, so the count fits the 8 bits that an exit status keeps.
    return failed;
}

// Runs `work(n)` in kWriters processes at once; each returns its failures.
template <typename Work>
void inWriters(Work work)
{
    // The children are started before the first wait; waiting inside the first loop would run them
    // one after another.
    std::vector<pid_t> children;
    for (int n = 0; n < kWriters; ++n) {
        const pid_t child = testdb::ForkAlone();
        ASSERT_GE(child, 0);
        // _exit ends the child here, so it neither runs the destructors of objects copied from the
        // parent nor goes on with the loop and forks children of its own.
        if (child == 0)
            _exit(work(n));
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal has no exit code, so WEXITSTATUS has a meaning only after
        // this check.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "operations failed in a writer";
    }
}

// Fixture whose starting set puts 100 pieces each of G1 and G2 into W1 with one receipt, R0. The
// stock and bill counts expected by the tests that load it start from these figures.
class ConcurrentPostingTest : public posting::PostingTest {
protected:
    static constexpr const char* kSet = R"({
      "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 4, "sale_price": 9}],
      "warehouses": ["W1"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
      "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},
               "lines":[{"code":"G1","amount":100},{"code":"G2","amount":100}]}]})";
};

// A bill numbered only by its save is checked against all the stock there is.
TEST_P(ConcurrentPostingTest, UnnumberedIssueIsCheckedAgainstTheStock)
{
    run(kSet);
    BillOps ops(acc(), EngineOptions{}, nullptr);
    // This takes 60 of the 100 pieces of both goods, so the second bill finds 40 and has to be
    // refused. Whichever goods is reported first, the figure is 40, as both were drawn equally.
    const OpOutcome first = saveUnnumbered(ops, true, 60, 15);
    EXPECT_TRUE(first.done);
    const OpOutcome second = saveUnnumbered(ops, true, 60, 15);
    EXPECT_FALSE(second.done);
    ASSERT_FALSE(second.events.empty());
    EXPECT_EQ(second.events.front().reason, QStringLiteral("negative_stock"));
    EXPECT_DOUBLE_EQ(second.events.front().stock, 40);
}

TEST_P(ConcurrentPostingTest, EightWritersOnTheSameGoodsEndExact)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "several writers at once need the server";
    const QJsonObject s = run(kSet);
    ASSERT_DOUBLE_EQ(stock(s, QStringLiteral("W1"), QStringLiteral("G1")), 100);

    inWriters([&](int n) { return writer(*fresh, n); });

    auto conn = fresh->openAnother();
    // 8 writers times 12 bills make 96, half of them issues because 12 is even. Even if the 48
    // issues came before the receipts, the stock would fall no lower than 52, so no save may be
    // refused for lack of stock.
    const int bills = kWriters * kBillsEach;
    const int issues = bills / 2;
    const int receipts = bills - issues;
    // The extra bill is R0 from the starting set, so 97 are expected. The next query counts
    // distinct codes; a number given out twice would make it smaller.
    EXPECT_EQ(conn->Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType In (31, 41)")).toInt(), bills + 1);
    EXPECT_EQ(conn->Scalar(QStringLiteral("Select Count(Distinct Code) From JXC_IOCK")).toInt(), bills + 1);
    const QJsonObject after = post::State(*conn);
    // Both goods should end at 100 - 48 + 2 * 48 = 148; an update lost between two writers would
    // leave a different figure.
    for (const char* code : {"G1", "G2"})
        EXPECT_DOUBLE_EQ(stock(after, QStringLiteral("W1"), QLatin1String(code)), 100 - issues + 2 * receipts) << code;
    // Prices run from 10 to 17 depending on the writer, so the customer's total is compared with
    // the sum of the stored issues instead of a fixed number. A recount that missed another
    // writer's issue would fall short of it.
    EXPECT_DOUBLE_EQ(party(after, QStringLiteral("C1")).value(QStringLiteral("TotalJE")).toDouble(),
                     conn->Scalar(QStringLiteral("Select Sum(TotalPrice) From JXC_IOCK Where OrderType=41")).toDouble());
}

// A bill saved after the server ended the session (a restart) reconnects
// and saves, instead of failing until a timer reconnects.
TEST_P(ConcurrentPostingTest, ASaveAfterTheSessionWasEndedReconnectsAndSaves)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "sessions end on the server only";
    run(kSet);
    BillOps ops(acc(), EngineOptions{}, nullptr);
    auto admin = fresh->openAnother();
    // The process ID has to be asked over acc() itself, since pg_backend_pid answers for the
    // session that runs it.
    const QVariant pid = acc().Scalar(QStringLiteral("SELECT pg_backend_pid()"));
    // A second session ends the first. No statement may run on acc() between here and the save, or
    // that statement would meet the ended session instead of the save.
    ASSERT_TRUE(admin->Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.toInt()}).toBool());
    const OpOutcome out = saveUnnumbered(ops, true, 5, 15);
    EXPECT_TRUE(out.done) << acc().LastErrorText().toStdString();
    // 100 - 5 = 95 shows that the issue was posted once, neither lost nor repeated by the
    // reconnect.
    EXPECT_DOUBLE_EQ(stock(post::State(*admin), QStringLiteral("W1"), QStringLiteral("G1")), 95);
}

// Every operation that recounts a customer's totals waits for the
// customer's lock while another workstation holds it.
TEST_P(ConcurrentPostingTest, PartyRecountsWaitForThePartyLock)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "several writers at once need the server";
    run(R"({"goods": [{"code": "G1", "cost_price": 1, "sale_price": 2}], "warehouses": ["W1"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
      "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":100}]},
              {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":1,"origin_price":5}]},
              {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","out_ck":"W1","YUSFK":10},"lines":[{"code":"G1","amount":2,"origin_price":5}]},
              {"op":"new","bill":{"code":"SO2","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":2,"origin_price":5}]}]})");
    // The operations are plain function pointers, so the lambdas cannot capture and work through
    // the BillOps they are handed. Their result becomes the child's exit code, 0 for success. Each
    // case uses a bill of its own, S1, SO1 or SO2, so none depends on what an earlier one changed.
    struct Case {
        const char* name;
        int (*operation)(BillOps&);
    } const cases[] = {
        {"edit", [](BillOps& ops) {
             clsOrder o;
             BillLines lines;
             if (!ops.Load(o, 41, QStringLiteral("S1")) || !ops.engine().LoadLines(o, lines))
                 return 1;
             lines.goods.front()->SetAmount(3);
             // The total is taken after the amount has gone from 1 to 3; taken before, it would
             // still be the old sum.
             o.TotalPrice = lines.goods.front()->SumP();
             return ops.Modify(o, lines).done ? 0 : 1;
         }},
        {"audit", [](BillOps& ops) {
             clsOrder o;
             o.SetOrderType(2);
             o.Code = QStringLiteral("SO1");
             return ops.Audit(o, 1, QStringLiteral("SO1-ADV")).done ? 0 : 1;
         }},
        {"follow-up", [](BillOps& ops) {
             clsOrder o;
             BillLines lines;
             if (!ops.Load(o, 2, QStringLiteral("SO2")) || !ops.engine().LoadLines(o, lines))
                 return 1;
             return ops.BuildRelOrder(o, 41, lines, QStringLiteral("2026-03-01")).done ? 0 : 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = fresh->openAnother();
        // The lock is taken inside this transaction and stays held until the commit below, so the
        // transaction has to be open before Take runs.
        db::Transaction tx(*holder);
        ASSERT_TRUE(keylocks::Take(*holder, {keylocks::Party(QStringLiteral("C1"))}));
        const pid_t child = testdb::ForkAlone();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto conn = fresh->openAnother();
            msgbox::SetScripted(true);
            BillOps ops(*conn, EngineOptions{}, nullptr);
            // Leaving through _exit keeps the child from destroying its copies of holder and tx,
            // whose clean-up could act on the parent's session.
            _exit(c.operation(ops));
        }
        // Looking for a waiter first gives the child time to reach the lock; the poll below alone
        // would also pass for a child that had barely started.
        EXPECT_TRUE(testdb::WaitForLockWaiters(*holder)) << "the operation did not wait for the lock";
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child is still running and its process ID once
        // it has exited.
        EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the operation did not wait for the lock";
        // The commit lets the child go on and has to come before the blocking wait, otherwise
        // parent and child would wait for each other.
        tx.Commit();
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// Receipts drafted at once against one issue settle no more than it has open.
TEST_P(ConcurrentPostingTest, ReceiptsAtOnceNeverOverSettle)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "several writers at once need the server";
    run(QStringLiteral(R"({"goods": [{"code": "G1", "cost_price": 1, "sale_price": 2}], "warehouses": ["W1"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
      "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":100}]},
              {"op":"new","bill":{"code":"SI1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":10}]}]})")
            .toUtf8().constData());
    inWriters([&](int n) {
        auto conn = fresh->openAnother();
        msgbox::SetScripted(true);
        EngineOptions opt;
        opt.UserID = n + 1;
        BillOps ops(*conn, opt, nullptr);
        clsOrder k;
        k.BillDate = QStringLiteral("2026-03-15");
        BillLines lines;
        // Eight receipts ask for 30 each against an issue worth 10 * 10 = 100.
        posting::ReceiptFor(k, lines, QStringLiteral("SI1"), 41, 30);
        const OpOutcome out = ops.Save(k, lines);
        // A refusal for the amount is a right answer; only a failure counts.
        for (const BillEvent& e : out.events)
            if (e.kind == QLatin1String("failed"))
                return 1;
        return 0;
    });
    auto conn = fresh->openAnother();
    // Three receipts settle 90; a fourth would bring it to 120, above the 100 that was open. The
    // other five are refused, which the writers do not report as failures.
    EXPECT_EQ(conn->Scalar(QStringLiteral("Select Count(*) From JXC_SFB Where OrderType=81")).toInt(), 3);
    EXPECT_DOUBLE_EQ(conn->Scalar(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code='SI1'")).toDouble(), 90);
}

// A member's payment rolled up on one workstation while another rolls up a
// stored-value sale before the first has committed: the second recount waits
// for the member and counts both.
TEST_P(ConcurrentPostingTest, MemberRecountsAtOnceLoseNothing)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "several writers at once need the server";
    run(R"({"members": [{"id": 1, "code": "M1"}], "ops": [{"op":"member_pay","member":"M1","JFValue":500}]})");
    auto first = fresh->openAnother();
    db::Transaction tx(*first);
    // Still uncommitted while the child runs: other sessions cannot see this payment of 100 before
    // the commit below, but the recount in the same transaction can.
    ASSERT_TRUE(first->Execute(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue, JF) Values (100, 1, 'M1', 100, 0)")));
    ASSERT_TRUE(forms::UpdateParentTotals(nullptr, QStringLiteral("Mem_Pay"), 1, 0, first.get()));
    const pid_t child = testdb::ForkAlone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto conn = fresh->openAnother();
        db::Transaction sale(*conn);
        // The chain stops at the first step that fails, so a sale that could not be inserted or
        // recounted is not committed and the child exits with 1.
        const bool ok = conn->Execute(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, TotalPrice, ObjID, SKMode) "
                                                     "Values (1000, 'MS1', 41, -1, 30, 1, '储值卡扣除')"))
                     && forms::UpdateParentTotals(nullptr, QStringLiteral("JXC_IOCK"), 1, 0, conn.get()) && sale.Commit();
        _exit(ok ? 0 : 1);
    }
    EXPECT_TRUE(testdb::WaitForLockWaiters(*first)) << "the second recount did not wait for the member";
    ASSERT_TRUE(tx.Commit());
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // 500 paid at the start, plus 100 from the first session, less 30 for the sale, is 570. A
    // second recount that did not wait would have missed the 100 and stored 470.
    EXPECT_DOUBLE_EQ(acc().Scalar(QStringLiteral("Select TotalJE From Member Where ID=1")).toDouble(), 570);
}

// Runs the tests of this fixture once for each backend that testdb::Backends() returns; those that
// need several sessions skip themselves unless it is the server.
INSTANTIATE_TEST_SUITE_P(Backends, ConcurrentPostingTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
