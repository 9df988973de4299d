// Workstations saving the same goods, parties and bills at once on the
// server: every operation takes all its locks in one sorted set before it
// writes anything, so that no two ever wait for each other.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/list/BatchSettlement.h"
#include "foundation/KeyLocks.h"
#include "goods/clsMtl.h"
#include "platform/db/DriverThread.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/bills/PostingSupport.h"
#include "tests/support/TestDb.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using posting::GoodsLine;
using posting::PostingTest;
using posting::TotalOf;

const char* kLocksBase = R"({
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 4, "sale_price": 9},
            {"code": "G3", "cost_price": 2, "sale_price": 3}],
  "warehouses": ["W1"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"},
              {"code": "C2", "name": "Other", "kind": "customer"}],
  "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},
           "lines":[{"code":"G1","amount":500},{"code":"G2","amount":500},{"code":"G3","amount":500}]},
          {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":5},{"code":"G2","amount":5}]},
          {"op":"new","bill":{"code":"SO2","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":2},{"code":"G2","amount":2}]},
          {"op":"new","bill":{"code":"SO3","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":1}]},
          {"op":"new","bill":{"code":"SI1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":1,"rel_bill":"SO1"}]},
          {"op":"new","bill":{"code":"SI2","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":3}]},
          {"op":"new","bill":{"code":"SI3","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G2","amount":3}]},
          {"op":"new","bill":{"code":"SI4","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":3}]},
          {"op":"new","bill":{"code":"SI5","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G2","amount":2}]},
          {"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SI2","amount":5}]}]})";

class OperationLocks : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() != db::Kind::Server)
            GTEST_SKIP() << "locks are taken on the server; a file's transaction holds the whole file";
        run(kLocksBase);
    }
    void TearDown() override { db::Connection::SetStatementHook({}); }

public:
    // What an operation's statements show of its key locks: the statements
    // that take them, how many came before its first write, and which of the
    // keys were not held then.
    struct LockWatch {
        int lockStatements = 0;
        int allLockStatements = 0;  // the number series' and ids' too
        int locksBeforeWrite = -1;
        bool billsReadBeforeLocks = false;
        QStringList missing;
        bool inHook = false;
        void expectOneStatementBeforeWriting() const
        {
            EXPECT_EQ(lockStatements, 1);
            EXPECT_EQ(locksBeforeWrite, 1);
            EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(',')).toStdString();
        }
    };
    // Watches this connection's statements until the hook is taken away;
    // `admin` asks the server which locks are held.
    void watchLocks(LockWatch& w, db::Connection& admin, const QStringList& keys)
    {
        const int pid = acc().Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        db::Connection::SetStatementHook([&w, &admin, keys, pid](const QString& sql) {
            if (w.inHook)
                return;
            w.inHook = true;
            const QString head = sql.trimmed().left(7).toUpper();
            if (w.lockStatements == 0 && sql.contains(QLatin1String("From JXC_IOCK"), Qt::CaseInsensitive))
                w.billsReadBeforeLocks = true;
            if (sql.contains(QLatin1String("pg_advisory_xact_lock(7301")) && !sql.startsWith(QLatin1String("PREPARE")))
                ++w.lockStatements;
            if (sql.contains(QLatin1String("pg_advisory_xact_lock(")) && !sql.startsWith(QLatin1String("PREPARE")))
                ++w.allLockStatements;
            if (w.locksBeforeWrite < 0
                && (head.startsWith(QLatin1String("INSERT")) || head.startsWith(QLatin1String("UPDATE"))
                    || head.startsWith(QLatin1String("DELETE")))) {
                w.locksBeforeWrite = w.lockStatements;
                for (const QString& key : keys)
                    if (admin.Scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
                                                    "AND pid = ? AND classid = 7301 AND objsubid = 2 "
                                                    "AND objid = ((hashtext(?)::bigint + 4294967296) % 4294967296)::text::oid"),
                                     {pid, key})
                            .toInt()
                        != 1)
                        w.missing << key;
            }
            w.inHook = false;
        });
    }
    // A stored bill and its lines.
    void load(BillOps& ops, clsOrder& o, BillLines& lines, int type, const char* code)
    {
        ASSERT_TRUE(ops.Load(o, type, QLatin1String(code)));
        ASSERT_TRUE(ops.engine().LoadLines(o, lines));
    }
    // A new sales order out of W1 to C1 ("Cust") or C2 ("Other"), numbered
    // by its save unless it is given a number.
    static void newOrder(clsOrder& o, const char* party, const QString& code = {})
    {
        o.SetOrderType(2);
        o.InOutType = -1;
        o.OutCK = QStringLiteral("W1");
        o.Code = code;
        o.CustomerCode = QLatin1String(party);
        o.Customer = o.CustomerCode == QLatin1String("C1") ? QStringLiteral("Cust") : QStringLiteral("Other");
    }
    // Two workstations at once, each running `save(ops, n, i)` for i below
    // `rounds` (n is the workstation); every save goes through.
    void inTwoWorkstations(int rounds, const std::function<bool(BillOps&, int, int)>& save)
    {
        std::vector<pid_t> children;
        for (int n = 0; n < 2; ++n) {
            const pid_t child = testdb::ForkAlone();
            ASSERT_GE(child, 0);
            if (child == 0) {
                auto conn = fresh->openAnother();
                msgbox::SetScripted(true);
                EngineOptions opt;
                opt.UserID = n + 1;
                BillOps ops(*conn, opt, &posting::SystemDb());
                int failed = 0;
                for (int i = 0; i < rounds; ++i) {
                    if (!save(ops, n, i)) {
                        ++failed;
                        fprintf(stderr, "workstation %d: %s\n", n, qPrintable(conn->LastErrorText()));
                    }
                    msgbox::TakeShown();
                }
                _exit(failed);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "saves failed";
        }
    }
};

// Each operation on a stored bill sends one lock statement, before its first
// write, and holds then every key it writes under: the goods of the old and
// new lines, the old and new party, the bill and the bills it references.
TEST_P(OperationLocks, EveryOperationTakesAllItsLocksAtOnceBeforeWriting)
{
    struct Case {
        const char* name;
        QStringList keys;
        // Runs before the operation; gives keys known only then.
        std::function<QStringList(OperationLocks&, BillOps&)> prepare;
        std::function<OpOutcome(OperationLocks&, BillOps&)> run;
    };
    const auto nothing = [](OperationLocks&, BillOps&) { return QStringList(); };
    // A follow-up issue of SO3, edited to G3 since, is generated again.
    QString generated;
    const Case cases[] = {
        {"a saved order with a goods taken out",
         {QStringLiteral("G1"), QStringLiteral("G2"), keylocks::Party(QStringLiteral("C1")), keylocks::Bill(QStringLiteral("SO2"))},
         nothing,
         [](OperationLocks& t, BillOps& ops) {
             clsOrder o;
             BillLines lines;
             t.load(ops, o, lines, 2, "SO2");
             lines.goods.erase(lines.goods.begin());
             TotalOf(o, lines);
             return ops.Save(o, lines);
         }},
        {"an issue edited to another party and goods",
         {QStringLiteral("G1"), QStringLiteral("G3"), keylocks::Party(QStringLiteral("C1")),
          keylocks::Party(QStringLiteral("C2")), keylocks::Bill(QStringLiteral("SI4"))},
         nothing,
         [](OperationLocks& t, BillOps& ops) {
             clsOrder o;
             BillLines lines;
             t.load(ops, o, lines, 41, "SI4");
             o.CustomerCode = QStringLiteral("C2");
             o.Customer = QStringLiteral("Other");
             BillLines edited;
             edited.goods.push_back(GoodsLine("G3", 2));
             TotalOf(o, edited);
             return ops.Modify(o, edited);
         }},
        {"a deleted issue of an order",
         {QStringLiteral("G1"), keylocks::Party(QStringLiteral("C1")), keylocks::Bill(QStringLiteral("SI1")),
          keylocks::Bill(QStringLiteral("SO1"))},
         nothing,
         [](OperationLocks&, BillOps& ops) {
             clsOrder o;
             o.SetOrderType(41);
             o.Code = QStringLiteral("SI1");
             return ops.Delete(o);
         }},
        {"a voided issue",
         {QStringLiteral("G2"), keylocks::Party(QStringLiteral("C1")), keylocks::Bill(QStringLiteral("SI3"))},
         nothing,
         [](OperationLocks&, BillOps& ops) {
             clsOrder o;
             o.SetOrderType(41);
             o.Code = QStringLiteral("SI3");
             return ops.Void(o);
         }},
        {"a receipt moved to settle another issue",
         {keylocks::Party(QStringLiteral("C1")), keylocks::Bill(QStringLiteral("K1")), keylocks::Bill(QStringLiteral("SI2")),
          keylocks::Bill(QStringLiteral("SI5"))},
         nothing,
         [](OperationLocks& t, BillOps& ops) {
             clsOrder o;
             BillLines lines;
             t.load(ops, o, lines, 81, "K1");
             lines.fees.front()->RelBillCode = QStringLiteral("SI5");
             lines.fees.front()->RelOrderType = 41;
             return ops.Save(o, lines);
         }},
        {"a follow-up generated again over a bill edited since",
         {QStringLiteral("G1"), QStringLiteral("G3"), keylocks::Party(QStringLiteral("C1")), keylocks::Bill(QStringLiteral("SO3"))},
         [&generated](OperationLocks& t, BillOps& ops) {
             clsOrder so;
             BillLines lines;
             t.load(ops, so, lines, 2, "SO3");
             const OpOutcome made = ops.BuildRelOrder(so, 41, lines, QStringLiteral("2026-03-01"));
             EXPECT_TRUE(made.done);
             generated = made.events.empty() ? QString() : made.events.front().bill;
             clsOrder issue;
             BillLines issueLines;
             t.load(ops, issue, issueLines, 41, generated.toUtf8().constData());
             issueLines.goods.push_back(GoodsLine("G3", 1));
             TotalOf(issue, issueLines);
             EXPECT_TRUE(ops.Save(issue, issueLines).done);
             return QStringList{keylocks::Bill(generated)};
         },
         [](OperationLocks& t, BillOps& ops) {
             clsOrder so;
             BillLines lines;
             t.load(ops, so, lines, 2, "SO3");
             return ops.BuildRelOrder(so, 41, lines, QStringLiteral("2026-03-02"));
         }},
    };
    auto admin = fresh->openAnother();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
        LockWatch watch;
        watchLocks(watch, *admin, k.keys + k.prepare(*this, ops));
        const OpOutcome out = k.run(*this, ops);
        db::Connection::SetStatementHook({});
        EXPECT_TRUE(out.done) << (out.events.empty() ? std::string() : out.events.front().reason.toStdString());
        watch.expectOneStatementBeforeWriting();
    }
}

// The batch settlement too: its bills, their party, and the number and ids of
// the receipt it makes, in one statement before it writes. The party the list
// shows is locked with the bills without a read before the locks; where the
// list shows none the party is read first; a party the list shows wrongly
// (changed since) is taken anew in a second transaction.
TEST_P(OperationLocks, ABatchSettlementTakesAllItsLocksAtOnceBeforeWriting)
{
    struct Case {
        const char* name;
        const char* settled;
        std::optional<QString> listed;
        int lockStatements;
        bool readBeforeLocks;
    };
    const Case cases[] = {
        {"party listed", "SI3", QStringLiteral("C1"), 1, false},
        {"party not listed", "SI4", std::nullopt, 1, true},
        {"party changed since listed", "SI5", QStringLiteral("C2"), 2, false},
    };
    auto admin = fresh->openAnother();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString code = QLatin1String(k.settled);
        LockWatch watch;
        watchLocks(watch, *admin, {keylocks::Bill(code), keylocks::Party(QStringLiteral("C1"))});
        bills::BatchSettlement batch(acc(), posting::SystemDb(), EngineOptions{});
        const bills::SettleResult r = batch.Run(true, {{code, 1, k.listed}});
        db::Connection::SetStatementHook({});
        ASSERT_TRUE(r.done) << r.message.toStdString();
        EXPECT_EQ(watch.lockStatements, k.lockStatements);
        EXPECT_EQ(watch.locksBeforeWrite, k.lockStatements);
        EXPECT_TRUE(watch.missing.isEmpty()) << watch.missing.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(watch.billsReadBeforeLocks, k.readBeforeLocks);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select CustomerCode From JXC_SFB Where Code=?"), {r.madeCodes.value(0)})
                      .toString(),
                  QStringLiteral("C1"));
    }
}

// A batch settlement writes the receipts it makes from the connection's
// driver thread, all their statements in one call, and commits from the
// settling thread.
TEST_P(OperationLocks, ABatchSettlementsBillsRunTogetherOnTheDriverThread)
{
    QStringList sent;
    std::vector<std::thread::id> threads;
    db::Connection::SetStatementHook([&](const QString& sql) {
        sent << (testdb::IsCommit(sql) ? QStringLiteral("COMMIT") : sql.left(40));
        threads.push_back(std::this_thread::get_id());
    });
    bills::BatchSettlement batch(acc(), posting::SystemDb(), EngineOptions{});
    const bills::SettleResult r = batch.Run(true, {{QStringLiteral("SI3"), 1, QStringLiteral("C1")}, {QStringLiteral("SI4"), 1, QStringLiteral("C1")}});
    db::Connection::SetStatementHook({});
    ASSERT_TRUE(r.done) << r.message.toStdString();
    const auto here = std::this_thread::get_id();
    std::set<std::thread::id> writers;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const QString head = sent[i].trimmed().left(6).toUpper();
        if (head == QLatin1String("INSERT") || head == QLatin1String("UPDATE"))
            writers.insert(threads[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(writers.size(), 1u) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(writers.count(here), 0u);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), QStringLiteral("COMMIT"));
    EXPECT_EQ(threads.back(), here);
}

// A new bill, numbered by its save or carrying its number already, takes
// its number, head ids and line ids with its keys, in that one statement.
TEST_P(OperationLocks, ANewBillTakesItsNumberAndIdsWithItsKeysWhetherNumberedOrNot)
{
    auto admin = fresh->openAnother();
    for (const char* code : {"", "SO9"}) {
        SCOPED_TRACE(*code ? "numbered" : "unnumbered");
        BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
        clsOrder o;
        newOrder(o, "C2", QLatin1String(code));
        BillLines lines;
        lines.goods.push_back(GoodsLine("G3", 1));
        TotalOf(o, lines);
        LockWatch watch;
        watchLocks(watch, *admin, {QStringLiteral("G3"), keylocks::Party(QStringLiteral("C2"))});
        const OpOutcome out = ops.Save(o, lines);
        db::Connection::SetStatementHook({});
        EXPECT_TRUE(out.done) << (out.events.empty() ? std::string() : out.events.front().reason.toStdString());
        watch.expectOneStatementBeforeWriting();
        EXPECT_EQ(watch.allLockStatements, 1);
    }
}

// A new bill's save sends its statements from the transaction's BEGIN to its
// COMMIT from the connection's driver thread, one after another in one call,
// and BEGIN and COMMIT from the saving thread.
TEST_P(OperationLocks, ANewBillsStatementsRunTogetherOnTheDriverThread)
{
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    ops.SetExtraWrite([](const clsOrder&, bool) { return true; });
    clsOrder o;
    newOrder(o, "C2");
    BillLines lines;
    lines.goods.push_back(GoodsLine("G3", 1));
    TotalOf(o, lines);
    QStringList sent;
    std::vector<std::thread::id> threads;
    db::Connection::SetStatementHook([&](const QString& sql) {
        sent << (testdb::IsCommit(sql) ? QStringLiteral("COMMIT") : sql.left(40));
        threads.push_back(std::this_thread::get_id());
    });
    const OpOutcome out = ops.Save(o, lines);
    db::Connection::SetStatementHook({});
    ASSERT_TRUE(out.done);
    const qsizetype begin = sent.indexOf(QStringLiteral("BEGIN"));
    const qsizetype commit = sent.lastIndexOf(QStringLiteral("COMMIT"));
    ASSERT_GE(begin, 0) << sent.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(commit, begin + 4) << sent.join(QLatin1Char('\n')).toStdString();
    const auto here = std::this_thread::get_id();
    EXPECT_EQ(threads[static_cast<size_t>(begin)], here);
    EXPECT_EQ(threads[static_cast<size_t>(commit)], here);
    const std::set<std::thread::id> between(threads.begin() + begin + 1, threads.begin() + commit);
    EXPECT_EQ(between.size(), 1u) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(between.count(here), 0u);
}

// 取消 while a new bill's save waits for the lock of its goods, which
// another workstation holds: the save says it was cancelled and keeps
// nothing (no bill, no number taken); saved again once the lock is free, it
// is stored.
TEST_P(OperationLocks, ACancelWhileANewBillWaitsForItsGoodsKeepsNothing)
{
    auto other = fresh->openAnother();
    msgbox::SetScripted(true);
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    clsOrder o;
    newOrder(o, "C2");
    BillLines lines;
    lines.goods.push_back(GoodsLine("G3", 1));
    TotalOf(o, lines);
    const int before = acc().Scalar(QStringLiteral("Select Count(*) From JXC_Order")).toInt();
    {
        db::Transaction held(*other);
        ASSERT_TRUE(held.IsActive());
        ASSERT_TRUE(keylocks::Take(*other, {keylocks::Goods(QStringLiteral("G3"))}));
        db::DriverThread::SetWaitHook([](const std::function<bool(int)>& done, const std::function<void()>& cancel) {
            cancel();
            while (!done(5)) {
            }
        });
        const OpOutcome out = ops.Save(o, lines);
        db::DriverThread::SetWaitHook({});
        EXPECT_FALSE(out.done);
        ASSERT_FALSE(out.messages.empty());
        EXPECT_TRUE(out.messages.front().first.contains(db::Connection::CancelledText()))
            << out.messages.front().first.toStdString();
    }
    msgbox::TakeShown();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_Order")).toInt(), before);
    EXPECT_TRUE(o.Code.isEmpty() || acc().Scalar(QStringLiteral("Select Count(*) From JXC_Order Where Code=?"), {o.Code}).toInt() == 0);
    o.Code.clear();
    const OpOutcome again = ops.Save(o, lines);
    msgbox::TakeShown();
    EXPECT_TRUE(again.done);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_Order")).toInt(), before + 1);
}

// Two workstations saving new sales orders of goods and parties of their
// own, one with the numbers already set (as the posting tool keeps a
// scenario's numbers), the other numbered by the save: none ever waits for
// the other in a circle.
TEST_P(OperationLocks, NumberedAndUnnumberedNewBillsSavedAtOnceAllSave)
{
    constexpr int kRounds = 80;
    inTwoWorkstations(kRounds, [](BillOps& ops, int n, int i) {
        clsOrder o;
        newOrder(o, n == 0 ? "C1" : "C2", n == 0 ? QStringLiteral("NB%1").arg(i, 4, 10, QLatin1Char('0')) : QString());
        BillLines lines;
        lines.goods.push_back(GoodsLine(n == 0 ? "G1" : "G3", 1));
        TotalOf(o, lines);
        return ops.Save(o, lines).done;
    });
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_Order Where OrderType=2")).toInt(), 3 + 2 * kRounds);
}

// The order of the locks decides: a sales order waiting for G1 first, then a
// modify of an order from G1 and G2 to G2 alone waiting behind it. Taken
// out of order, the modify would hold G2 while waiting for G1, and the
// sales order G1 while waiting for G2.
TEST_P(OperationLocks, AModifyAndASaveOfTheSameGoodsNeverWaitForEachOther)
{
    auto holder = fresh->openAnother();
    auto admin = fresh->openAnother();
    db::Transaction tx(*holder);
    ASSERT_TRUE(keylocks::Take(*holder, {keylocks::Goods(QStringLiteral("G1"))}));
    const auto inChild = [&](const std::function<bool(BillOps&)>& work) {
        const pid_t child = testdb::ForkAlone();
        if (child == 0) {
            auto conn = fresh->openAnother();
            msgbox::SetScripted(true);
            BillOps ops(*conn, EngineOptions{}, &posting::SystemDb());
            _exit(work(ops) ? 0 : 1);
        }
        return child;
    };
    std::vector<pid_t> children;
    children.push_back(inChild([](BillOps& ops) {
        clsOrder o;
        newOrder(o, "C2");
        BillLines lines;
        lines.goods.push_back(GoodsLine("G1", 1));
        lines.goods.push_back(GoodsLine("G2", 1));
        TotalOf(o, lines);
        return ops.Save(o, lines).done;
    }));
    ASSERT_TRUE(testdb::WaitForLockWaiters(*admin, 1));
    children.push_back(inChild([](BillOps& ops) {
        clsOrder o;
        BillLines lines;
        if (!ops.Load(o, 2, QStringLiteral("SO2")) || !ops.engine().LoadLines(o, lines))
            return false;
        lines.goods.erase(lines.goods.begin());
        TotalOf(o, lines);
        return ops.Save(o, lines).done;
    }));
    ASSERT_TRUE(testdb::WaitForLockWaiters(*admin, 2));
    tx.Commit();
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a save failed";
    }
}

// Two workstations at length: one modifies an order between G2 and G1 with
// G2, the other saves sales orders of G1 and G2. Every save goes through.
TEST_P(OperationLocks, TwoWorkstationsModifyingAndSavingOrdersOfTheSameGoodsAllSave)
{
    inTwoWorkstations(60, [](BillOps& ops, int n, int i) {
        clsOrder o;
        BillLines lines;
        if (n == 0) {
            if (!ops.Load(o, 2, QStringLiteral("SO2")))
                return false;
            if (i % 2 == 0)
                lines.goods.push_back(GoodsLine("G1", 1));
            lines.goods.push_back(GoodsLine("G2", 1));
        } else {
            newOrder(o, "C2");
            lines.goods.push_back(GoodsLine("G1", 1));
            lines.goods.push_back(GoodsLine("G2", 1));
        }
        TotalOf(o, lines);
        return ops.Save(o, lines).done;
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, OperationLocks, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
