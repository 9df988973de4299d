// Party totals follow every operation as a full recount from the bills, a
// total out of step heals at the party's next bill, and a save reads only its
// own lines.
#include "bills/BillOps.h"
#include "bills/PostScenario.h"
#include "bills/clsOrder.h"
#include "bills/list/BatchSettlement.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/RowView.h"
#include "tests/bills/PostingSupport.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace {

// Drives bills through the posting engine and checks what each party's stored record then says was
// traded, paid and still owed. Scenarios are JSON text: a base set gives one goods, a warehouse,
// three parties and a receipt of 100 pieces at 10, and tests append operations to it or work on
// the stored bills through BillOps and BatchSettlement. Results are compared with fixed figures
// and, in most tests, with a recount from the bills. Two tests also listen to the SQL through the
// statement hook, which is shared by the connections and so must be cleared after use.
constexpr const char* kSet = R"({
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}],
  "warehouses": ["W1"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"},
              {"code": "C1", "name": "Cust", "kind": "customer"},
              {"code": "C2", "name": "Cust 2", "kind": "customer"}],
  "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},
           "lines":[{"code":"G1","amount":100,"origin_price":10}]}]})";

// Two pieces at 15 make 30, the volume that the tests below start from for C1.
constexpr const char* kIssue =
    R"({"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":2,"origin_price":15}]})";

// One scenario and the figures its party must end with. `party` is the code as written in the
// JSON, before the test adds the case's mark. The unpaid amount has no field because expectParty
// derives it.
struct TotalsCase {
    const char* name;
    std::vector<const char*> ops;
    const char* party;
    double volume;  // TotalJE
    double paid;    // TotalYSFMoney
};

// Two kinds of check complement each other: runChecked compares the stored totals with a recount,
// and expectParty compares them with figures worked out by hand. The recount alone would not
// notice an error that it shared with the posting.
class PartyTotalsTest : public posting::PostingTest {
protected:
    // Runs the set with `ops` after it; every operation is followed by the
    // comparison with a full recount.
    QJsonObject runChecked(const std::vector<const char*>& ops) { return runChecked(withSet(ops)); }
    // A difference is added as a non-fatal failure with the operation's index, so the scenario
    // runs on and the first index reported shows where the totals went wrong.
    QJsonObject runChecked(const QJsonObject& s)
    {
        return run(s, [this](int index) {
            for (const QString& d : post::TotalsAgainstRecount(acc()))
                ADD_FAILURE() << "after operation " << index << ": " << d.toStdString();
        });
    }
    // The set with `ops` after it.
    static QJsonObject withSet(const std::vector<const char*>& ops)
    {
        // The parsed set is a fresh object for each call, so scenarios built from it never share
        // their operations.
        QJsonObject s = posting::Json(kSet);
        QJsonArray all = s.value(QStringLiteral("ops")).toArray();
        for (const char* op : ops)
            all.append(posting::Json(op));
        // `all` is a copy of the array, so it has to be put back or the appended operations would
        // be lost.
        s.insert(QStringLiteral("ops"), all);
        return s;
    }
    // The unpaid amount must equal volume less paid, and it may be negative: a deposit of 50 with
    // no issue gives 0 - 50 = -50.
    void expectParty(const QString& code, double volume, double paid)
    {
        const QJsonObject p = party(post::State(acc()), code);
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("TotalJE")).toDouble(), volume) << code.toStdString();
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("TotalYSFMoney")).toDouble(), paid) << code.toStdString();
        EXPECT_DOUBLE_EQ(p.value(QStringLiteral("TotalWSFMoney")).toDouble(), volume - paid) << code.toStdString();
    }
};

TEST_P(PartyTotalsTest, EveryOperationKeepsTheTotalsOfARecount)
{
    // The volume counts issues less returns, and orders add nothing to it: 30 - 15 = 15 for the
    // returned piece, 1000 - 10 = 990 for the vendor. An audited order's deposit counts as paid,
    // and auditing, taking the audit back and auditing again must leave 50, not 100.
    const TotalsCase cases[] = {
        {"new issue", {kIssue}, "C1", 30, 0},
        {"modified issue", {kIssue, R"({"op":"modify","code":"S1","lines":[{"code":"G1","amount":4,"origin_price":15}]})"}, "C1", 60, 0},
        {"issue changed by the Edit command",
         {kIssue, R"({"op":"modify","code":"S1","via":"edit","lines":[{"code":"G1","amount":1,"origin_price":15}]})"}, "C1", 15, 0},
        {"deleted issue", {kIssue, R"({"op":"delete","code":"S1"})"}, "C1", 0, 0},
        {"void issue", {kIssue, R"({"op":"void","code":"S1"})"}, "C1", 0, 0},
        {"receipt", {kIssue, R"({"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"S1","amount":20}]})"},
         "C1", 30, 20},
        {"modified receipt",
         {kIssue, R"({"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"S1","amount":20}]})",
          R"({"op":"modify","code":"K1","money_lines":[{"rel_bill":"S1","amount":25}]})"},
         "C1", 30, 25},
        {"deleted receipt",
         {kIssue, R"({"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"S1","amount":20}]})",
          R"({"op":"delete","code":"K1"})"},
         "C1", 30, 0},
        {"return of an issue",
         {kIssue, R"({"op":"new","bill":{"code":"T1","type":42,"party":"C1","in_ck":"W1"},"lines":[{"code":"G1","amount":1,"rel_bill":"S1"}]})"},
         "C1", 15, 0},
        {"audited order with a deposit",
         {R"({"op":"new","bill":{"code":"O1","type":2,"party":"C1","YUSFK":50},"lines":[{"code":"G1","amount":2,"origin_price":15}]})",
          R"({"op":"audit","code":"O1","flag":1,"advance_code":"A1"})"},
         "C1", 0, 50},
        {"order audited again",
         {R"({"op":"new","bill":{"code":"O1","type":2,"party":"C1","YUSFK":50},"lines":[{"code":"G1","amount":2,"origin_price":15}]})",
          R"({"op":"audit","code":"O1","flag":1,"advance_code":"A1"})", R"({"op":"audit","code":"O1","flag":0})",
          R"({"op":"audit","code":"O1","flag":1,"advance_code":"A2"})"},
         "C1", 0, 50},
        {"purchase return and payment",
         {R"({"op":"new","bill":{"code":"B1","type":33,"party":"V1","out_ck":"W1"},"lines":[{"code":"G1","amount":1,"rel_bill":"R0"}]})",
          R"({"op":"new","bill":{"code":"P1","type":71,"party":"V1"},"money_lines":[{"rel_bill":"R0","amount":100}]})"},
         "V1", 990, 100},
        {"deleted receipt of goods", {R"({"op":"delete","code":"R0"})"}, "V1", 0, 0},
    };
    // All on one set, each its codes marked by its place.
    QList<QJsonObject> scenarios;
    // Every scenario carries the whole base set, so the same codes recur in all of them; only the
    // marks keep the cases' stock and totals apart.
    for (const TotalsCase& c : cases)
        scenarios << withSet(c.ops);
    // `each` holds the events of every case at the index the case has in `cases`, which is why
    // both are walked with the same `i`.
    const auto [s, each] = runTagged(scenarios, [this](const QJsonObject& j) { return runChecked(j); });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TotalsCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Events of kind "info" are allowed; an event of another kind fails the case even if its
        // totals come out right.
        for (const QJsonValue& e : each.at(i))
            if (e.toObject().value(QStringLiteral("kind")).toString() != QStringLiteral("info"))
                ADD_FAILURE() << QJsonDocument(e.toObject()).toJson().toStdString();
        // The mark is the case's index, so the first case reads C1x0 and the second C1x1.
        expectParty(QLatin1String(c.party) + QStringLiteral("x%1").arg(i), c.volume, c.paid);
    }
}

TEST_P(PartyTotalsTest, ABillMovedToAnotherPartyLeavesTheFirst)
{
    // C1 starts with a volume of 30 from S1, all of which has to move with the bill.
    runChecked({kIssue});
    BillOps ops(acc(), EngineOptions{}, nullptr);
    clsOrder order;
    ASSERT_TRUE(ops.Load(order, 41, QStringLiteral("S1")));
    BillLines lines;
    ASSERT_TRUE(ops.engine().LoadLines(order, lines));
    // The bill holds both the party's code and its name, so the two are changed together; the
    // goods lines are saved as they were loaded.
    order.CustomerCode = QStringLiteral("C2");
    order.Customer = QStringLiteral("Cust 2");
    ASSERT_TRUE(ops.Save(order, lines).done);
    EXPECT_TRUE(post::TotalsAgainstRecount(acc()).isEmpty());
    expectParty("C1", 0, 0);
    expectParty("C2", 30, 0);
}

TEST_P(PartyTotalsTest, BatchSettlementMovesTheTotalsByItsReceipts)
{
    // S1 is worth 30 and S2 40, which gives the volume of 70 expected below.
    runChecked({kIssue, R"({"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W1"},
                           "lines":[{"code":"G1","amount":1,"origin_price":40}]})"});
    bills::BatchSettlement batch(acc(), posting::SystemDb(), EngineOptions{});
    // Only codes and amounts are given, without the party a list would show. The receipts add 10 +
    // 25 = 35 to the paid total and leave the volume alone.
    const bills::SettleResult r = batch.Run(true, {{QStringLiteral("S1"), 10}, {QStringLiteral("S2"), 25}});
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_TRUE(post::TotalsAgainstRecount(acc()).isEmpty());
    expectParty("C1", 70, 35);
    // A second settlement on the same engine counts only its own receipt.
    ASSERT_TRUE(batch.Run(true, {{QStringLiteral("S2"), 5}}).done);
    // 35 + 5 = 40; receipts of the first run counted a second time would give 75.
    expectParty("C1", 70, 40);
}

// Totals out of step with the bills (an older set, a restore, a hand edit)
// are counted again at the party's next bill: a change, a void, a receipt.
TEST_P(PartyTotalsTest, AStaleTotalHealsAtThePartysNextBill)
{
    runChecked({kIssue});
    // Writes past the engine, straight into the party's row. The three figures do not even agree
    // with each other (999 - 7 is not 1), and a save that merely added its difference would end at
    // 999 + 30 = 1029 instead of 60. The assertion inside leaves only the lambda, not the test.
    const auto spoil = [this] {
        ASSERT_TRUE(acc().Execute(QStringLiteral("Update Pub_Customer Set TotalJE=999, TotalYSFMoney=7, TotalWSFMoney=1 "
                                                 "Where Code='C1'")));
    };
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    clsOrder order;
    BillLines lines;
    ASSERT_TRUE(ops.Load(order, 41, QStringLiteral("S1")));
    ASSERT_TRUE(ops.engine().LoadLines(order, lines));
    ASSERT_EQ(lines.goods.size(), 1u);
    // 修改: four pieces at 15.
    spoil();
    lines.goods.front()->SetAmount(4);
    // The head's total is set by hand to match the changed line, 4 x 15 = 60.
    order.TotalPrice = 60;
    ASSERT_TRUE(ops.Save(order, lines).done);
    expectParty("C1", 60, 0);
    // A receipt of 20.
    spoil();
    clsOrder receipt;
    BillLines fees;
    posting::ReceiptFor(receipt, fees, QStringLiteral("S1"), 41, 20);
    const OpOutcome received = ops.Save(receipt, fees);
    ASSERT_TRUE(received.done);
    expectParty("C1", 60, 20);
    // The receipt voided.
    spoil();
    clsOrder stored;
    // The receipt may get its number during the save, so the code comes from the head the save
    // returns, if there is one, and otherwise from the receipt itself.
    ASSERT_TRUE(ops.Load(stored, 81, received.head ? received.head->Code : receipt.Code));
    ASSERT_TRUE(ops.Void(stored).done);
    expectParty("C1", 60, 0);
    EXPECT_TRUE(post::TotalsAgainstRecount(acc()).isEmpty());
}

// A new bill that takes its number inside the save is checked against the
// stored stock; neither the check nor the posting reads the goods' ledger.
TEST_P(PartyTotalsTest, AnUnnumberedIssueReadsOnlyItsOwnLines)
{
    // The stock is 100, so the cases sit on both sides of the limit: 100 empties it and is saved,
    // 101 would leave -1 and is refused with the stock untouched, 40 leaves 60.
    const struct {
        double amount;
        bool saved;
        double stockAfter;
    } cases[] = {{100, true, 0}, {101, false, 100}, {40, true, 60}};
    // All on one set, each its goods and customer marked by its place.
    QList<QJsonObject> sets;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        sets << posting::Tagged(posting::Json(kSet), QStringLiteral("x%1").arg(i));
    run(posting::Joined(sets));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.amount);
        const QString tag = QStringLiteral("x%1").arg(i);
        BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
        clsOrder order = posting::SalesIssue();
        order.CustomerCode += tag;
        BillLines lines;
        auto m = std::make_unique<clsMtl>();
        m->Code = m->Name = QStringLiteral("G1") + tag;
        m->SetAmount(c.amount);
        m->SetOriginPrice(15);
        lines.goods.push_back(std::move(m));
        // The head's total follows the line: 1500, 1515 and 600 for the three cases.
        order.TotalPrice = 15 * c.amount;
        QStringList ledgerReads;
        // Collects statements that name the ledger, by view or by table, unless they are limited
        // in a harmless way: they mention BillCode, insert, select no rows (1=2) or ask only for
        // the highest ID. The inner `lines` is a flag and hides the bill's lines of the same name.
        db::Connection::SetStatementHook([&ledgerReads](const QString& sql) {
            const bool lines = sql.contains(QStringLiteral("v_cj"), Qt::CaseInsensitive)
                            || sql.contains(QStringLiteral("JXC_IOCKCJB"), Qt::CaseInsensitive);
            const bool own = sql.contains(QStringLiteral("BillCode"), Qt::CaseInsensitive)
                          || sql.startsWith(QStringLiteral("Insert"), Qt::CaseInsensitive)
                          || sql.contains(QStringLiteral("1=2")) || sql.contains(QStringLiteral("max(ID)"));
            if (lines && !own)
                ledgerReads << sql;
        });
        const OpOutcome out = ops.Save(order, lines);
        // Cleared before the checks below run their own queries, and because the hook refers to
        // `ledgerReads`, which ends with this pass of the loop.
        db::Connection::SetStatementHook({});
        EXPECT_TRUE(ledgerReads.isEmpty()) << ledgerReads.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(out.done, c.saved);
        if (!c.saved) {
            ASSERT_FALSE(out.events.empty());
            // The refusal reports the stock before and after the attempt: 100 and 100 - 101 = -1.
            EXPECT_EQ(out.events.front().reason, QStringLiteral("negative_stock"));
            EXPECT_DOUBLE_EQ(out.events.front().stock, 100);
            EXPECT_DOUBLE_EQ(out.events.front().newStock, 100 - c.amount);
        }
        EXPECT_DOUBLE_EQ(stock(post::State(acc()), QStringLiteral("W1"), QStringLiteral("G1") + tag), c.stockAfter);
        EXPECT_TRUE(post::TotalsAgainstRecount(acc()).isEmpty());
    }
}

// On a file the recount at each save sums a party's bills and money bills
// from one index each, without reading the bills' heads: a vendor's (the
// receipt R0) and a customer's (the issue S1).
TEST_P(PartyTotalsTest, TheRecountReadsThePartysBillsFromIndexesAlone)
{
    if (GetParam() == db::Kind::Server)
        GTEST_SKIP() << "the server plans by its statistics and visibility map";
    QStringList recounts;
    // Recognises the recount by fragments of its SQL text, so rewording that query means changing
    // this filter too.
    db::Connection::SetStatementHook([&recounts](const QString& sql) {
        if (sql.contains(QStringLiteral("From JXC_SFB Where OrderType=")) && sql.contains(QStringLiteral("As p")))
            recounts << sql;
    });
    // Uses run and not runChecked, since the comparison's own queries would pass through the hook
    // as well.
    run(withSet({kIssue}));
    db::Connection::SetStatementHook({});
    // One recount for each of the two saves, R0 and S1.
    ASSERT_EQ(recounts.size(), 2) << recounts.join(QLatin1Char('\n')).toStdString();
    for (const QString& sql : std::as_const(recounts)) {
        const bool vendor = sql.contains(QStringLiteral("Vender=?"));
        // The statement is explained with the values of the party it was sent for. Code and name
        // are bound twice, hence `who + who`.
        const QVariantList who = vendor ? QVariantList{QStringLiteral("V1"), QStringLiteral("Vendor")}
                                        : QVariantList{QStringLiteral("C1"), QStringLiteral("Cust")};
        QString plan;
        // The fourth column of SQLite's query plan holds the readable description of each step.
        ASSERT_TRUE(acc().ForEachRow(QStringLiteral("Explain Query Plan ") + sql, who + who,
                                     [&plan](const db::RowView& row) { plan += row.Value(3).toString() + QLatin1Char('\n'); }))
            << acc().LastErrorText().toStdString();
        // SQLite writes COVERING INDEX when a step is answered from the index without visiting the
        // table's rows. The text also pins the leading key columns, party code and then order
        // type.
        EXPECT_TRUE(plan.contains(QLatin1String("COVERING INDEX ix_JXC_IOCK_PartyTotals (CustomerCode=? AND OrderType=?")))
            << plan.toStdString();
        EXPECT_TRUE(plan.contains(QLatin1String("COVERING INDEX ix_JXC_SFB_PartyTotals (CustomerCode=? AND OrderType=?")))
            << plan.toStdString();
    }
}

// Each test runs once per backend, and GetParam tells it which one it is on.
INSTANTIATE_TEST_SUITE_P(Backends, PartyTotalsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
