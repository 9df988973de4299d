// Rules of the bill engine that random posting runs and review brought up:
// what a modify keeps, what the audit leaves, which lines execute a bill,
// what a delete, void, edit or follow-up may take from the stock, and how
// much money lines may settle.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/list/BatchSettlement.h"
#include "goods/clsMtl.h"
#include "bills/PostScenario.h"
#include "tests/bills/PostingSupport.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <vector>

namespace {

using posting::PostingTest;

// Goods, warehouses, parties and one member every scenario below starts from.
QJsonObject scenario(const char* ops, const char* options = R"({"AllowZeroKC": 0})")
{
    // The figures are what the expected values below are worked from: G1 carries 2 points (jf) a
    // piece, which the points exchange test multiplies, and S9 has kind 1, a service that the
    // stock check passes over. Changing one of them shifts results in several tests at once.
    QJsonObject s = posting::Json(R"({
      "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15, "tax": 0, "jf": 2},
                {"code": "G2", "cost_price": 5, "sale_price": 9, "tax": 0},
                {"code": "S9", "cost_price": 0, "sale_price": 20, "tax": 0, "kind": 1}],
      "warehouses": ["W1", "W2"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"},
                  {"code": "C1", "name": "Cust", "kind": "customer"},
                  {"code": "C2", "name": "Cust 2", "kind": "customer"}],
      "members": [{"id": 1, "code": "M1"}]})");
    // The default, AllowZeroKC 0, makes a shortage a refusal, so a test that wants stock to go
    // below zero has to pass its own options.
    s.insert(QStringLiteral("options"), posting::Json(options));
    // Text that doesn't parse gives a null document and so an empty array: a typing slip in a
    // scenario shows up as no operations run, not as a parse error.
    s.insert(QStringLiteral("ops"), QJsonDocument::fromJson(QByteArray(ops)).array());
    return s;
}

QStringList reasons(const QJsonArray& events)
{
    // Joins each event's kind and reason with a blank, as in "refused negative_stock", so that a
    // test can compare the whole list at once, number and order of the events included.
    QStringList r;
    for (const QJsonValue& v : events)
        r << v.toObject().value(QStringLiteral("kind")).toString() + QLatin1Char(' ')
                 + v.toObject().value(QStringLiteral("reason")).toString();
    return r;
}

QJsonObject member(const QJsonObject& s)
{
    // Needs at least one member in the state, as at(0) on an empty array is out of range. Use the
    // overload with a code where several scenarios share one set and their members stand side by
    // side.
    return s.value(QStringLiteral("members")).toArray().at(0).toObject();
}

QJsonObject member(const QJsonObject& s, const QString& code)
{
    // Searches by the member's code, since its place in the array depends on how many scenarios
    // were joined. With no match the empty object returned makes any number read from it 0, so an
    // expected total other than 0 still fails.
    for (const QJsonValue& v : s.value(QStringLiteral("members")).toArray())
        if (v.toObject().value(QStringLiteral("Code")).toString() == code)
            return v.toObject();
    return {};
}

// S1 is sold to member M1 and modified without naming the member again. The recompute then finds
// the sale under M1 only if the modify kept the stored member on the head.
TEST_P(PostingTest, ModifyKeepsTheBillsMember)
{
    // Both on one set, each its codes and member marked by the way.
    const char* const ways[] = {"save", "edit"};
    QList<QJsonObject> scenarios;
    for (const char* via : ways) {
        const QByteArray ops = QStringLiteral(R"([
          {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
          {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","member":"M1"},
           "lines":[{"code":"G1","amount":2,"origin_price":15}]},
          {"op":"modify","code":"S1","via":"%1","lines":[{"code":"G1","amount":3,"origin_price":15}]},
          {"op":"member_recompute","member":"M1"}])").arg(QLatin1String(via)).toUtf8();
        // Tagged appends the way to the scenario's codes, so M1 becomes M1save and M1edit. Without
        // that the two scenarios would clash over the same bills once they are joined.
        scenarios << posting::Tagged(scenario(ops.constData()), QLatin1String(via));
    }
    std::vector<int> firstOp;
    // Joined puts the operations of both scenarios into one list and notes in firstOp where each
    // one starts; eventsOfEach uses those places to hand the events back by scenario.
    const QJsonObject s = run(posting::Joined(scenarios, &firstOp));
    const std::vector<QJsonArray> each = eventsOfEach(s, firstOp);
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(ways[i]);
        EXPECT_TRUE(each.at(i).isEmpty());
        // The modified line counts, 3 * 15 = 45. A total of 30 would mean that the old 2 pieces
        // were still counted, and 0 that the bill had lost its member.
        EXPECT_EQ(member(s, QStringLiteral("M1") + QLatin1String(ways[i])).value(QStringLiteral("TotalXF")).toDouble(), 45);
    }
}

// Audits an order with a deposit of 100, takes the audit back and audits it again under another
// advance code, looking at the state both in between and at the end.
TEST_P(PostingTest, TakingTheAuditBackLeavesTheAdvanceBill)
{
    // s: once the audit is taken back; t: audited again after.
    QJsonObject s;
    // The 2 passed after the scenario is the place, counted from 0, of the operation whose
    // resulting state goes into s: here the audit with flag 0. Inserting an operation before it
    // means moving this number too.
    const QJsonObject t = run(scenario(R"([
      {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","YUSFK":100},"lines":[{"code":"G1","amount":10,"origin_price":30}]},
      {"op":"audit","code":"SO1","flag":1},
      {"op":"audit","code":"SO1","flag":0},
      {"op":"audit","code":"SO1","flag":1,"advance_code":"ADV2"}])"),
                              2, s);
    EXPECT_EQ(head(s, "SO1", "CheckFlag"), 0);
    // The first audit names no advance_code, so its advance bill is found under the order's code
    // with "-ADV" added. It still stands with its 100 after the audit is taken back.
    EXPECT_EQ(head(s, "SO1-ADV", "TotalPrice"), 100);
    EXPECT_EQ(head(s, "SO1", "YSFMoney"), 100);
    EXPECT_EQ(party(s, "C1").value(QStringLiteral("TotalYSFMoney")).toDouble(), 100);

    // Auditing again replaces the advance bill; the money counts once.
    EXPECT_TRUE(bill(t, "SO1-ADV").isEmpty());
    EXPECT_EQ(head(t, "ADV2", "TotalPrice"), 100);
    // A second advance bill standing beside the first would make this 200, on the order as well as
    // on the customer.
    EXPECT_EQ(head(t, "SO1", "YSFMoney"), 100);
    EXPECT_EQ(party(t, "C1").value(QStringLiteral("TotalYSFMoney")).toDouble(), 100);
}

// An order's own advance bill, or a receipt naming it, does not hold it: once
// the audit is taken back it can be changed, voided and deleted.
TEST_P(PostingTest, AnOrderIsNotHeldByTheMoneyLinesNamingIt)
{
    // The steps are written for O1; the loop below puts in the code of the purchase or sales
    // order. A null field stands for a bill that must no longer exist, in which case value is not
    // read.
    const struct {
        const char* step;
        const char* field;  // of the order's head, or of its first line for Amount; none: the bill is gone
        double value;
    } steps[] = {
        {R"({"op":"modify","code":"O1","lines":[{"code":"G1","amount":4,"origin_price":30}]})", "Amount", 4},
        {R"({"op":"void","code":"O1"})", "FlagE", -1},
        {R"({"op":"delete","code":"O1"})", nullptr, 0},
    };
    // The purchase and the sales order of a step, of their own parties and
    // codes; the steps on one set, each its codes marked by its place.
    QList<QJsonObject> scenarios;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        QStringList ops;
        // Type 1 is run with vendor V1 and a payment of type 71, type 2 with customer C1 and a
        // receipt of type 81. For type 2 the orders and money bills are thus O2 and K2, and "O1"
        // in the step is turned into "O2" before it fills the last place.
        for (const int type : {1, 2})
            ops << QStringLiteral(R"(
              {"op":"new","bill":{"code":"O%1","type":%1,"party":"%2","YUSFK":100},"lines":[{"code":"G1","amount":10,"origin_price":30}]},
              {"op":"new","bill":{"code":"K%1","type":%3,"party":"%2"},"money_lines":[{"rel_bill":"O%1","amount":50}]},
              {"op":"audit","code":"O%1","flag":1},
              {"op":"audit","code":"O%1","flag":0},
              %4)")
                       .arg(type)
                       .arg(type == 2 ? QLatin1String("C1") : QLatin1String("V1"))
                       .arg(type == 2 ? 81 : 71)
                       .arg(QString::fromLatin1(steps[i].step).replace(QLatin1String("\"O1\""), QStringLiteral("\"O%1\"").arg(type)));
        scenarios << scenario(QStringLiteral("[%1]").arg(ops.join(QLatin1Char(','))).toUtf8().constData());
    }
    // runTagged marks the codes of scenario i with "x" and i, runs them together through the given
    // function, and returns the final state along with the events of each scenario. The lambda is
    // there because run is a member of the fixture.
    const auto [s, each] = runTagged(scenarios, [this](const QJsonObject& j) { return run(j); });
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        const QJsonArray& ev = each.at(i);
        // Rules out the reference reason alone and prints the full list if it turns up. That the
        // step really took effect is shown by the value checks that follow.
        EXPECT_FALSE(reasons(ev).join(u',').contains(QLatin1String("referenced"))) << reasons(ev).join(u',').toStdString();
        for (const int type : {1, 2}) {
            SCOPED_TRACE(type);
            // Builds the marked code, such as O2x1 for the sales order of the void step, whose
            // place in steps is 1.
            const QString order = QStringLiteral("O%1x%2").arg(type).arg(i);
            if (!c.field)
                EXPECT_TRUE(bill(s, order).isEmpty());
            else if (QLatin1String(c.field) == QLatin1String("Amount"))
                EXPECT_EQ(line(s, order, 0, c.field), c.value);
            else
                EXPECT_EQ(head(s, order, c.field), c.value);
        }
    }
}

// A reference check that cannot be made holds the bill and says so: it is
// not told as a reference.
TEST_P(PostingTest, AReferenceCheckThatFailsHoldsTheBillAndSaysSo)
{
    run(scenario(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]}])"));
    // Takes away the view that the reference check reads, by renaming it on the server backend and
    // dropping it on the other. It is asserted because with the view still there the check would
    // work and the rest would prove nothing.
    ASSERT_TRUE(acc().Execute(GetParam() == db::Kind::Server ? QStringLiteral("ALTER VIEW v_cjio RENAME TO v_cjio_gone")
                                                            : QStringLiteral("DROP VIEW v_cjio")));
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    // Both passes can use the same R1 because neither operation may go through. The Load at the
    // start of the void pass also shows that the delete before it left the bill in place.
    for (const bool voiding : {false, true}) {
        SCOPED_TRACE(voiding);
        clsOrder o;
        ASSERT_TRUE(ops.Load(o, 31, QStringLiteral("R1")));
        const OpOutcome out = voiding ? ops.Void(o) : ops.Delete(o);
        EXPECT_FALSE(out.done);
        // The emptiness checks here and before the events are asserts, since front() on an empty
        // container is undefined.
        ASSERT_FALSE(out.messages.empty());
        // In the program's words; the database's own text goes to the error log.
        EXPECT_EQ(out.messages.front().first, QStringLiteral("无法检查该单据是否被其他单据引用，操作没有执行！"));
        EXPECT_FALSE(out.messages.front().first.contains(QStringLiteral("已被引用")));
        ASSERT_FALSE(out.events.empty());
        // The kind is "failed" and not "refused": a caller can tell a check that broke down from a
        // rule that said no.
        EXPECT_EQ(out.events.front().kind, QStringLiteral("failed"));
        // A missing row would read as 0 too, so this line speaks for the void; the deletion is
        // ruled out by loading the bill again in the next pass.
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select FlagE From JXC_IOCK Where Code='R1'")).toInt(), 0);
    }
}

// The head says TotalJF 1 while the line is worth 3 * 2 = 6 points, which makes it visible which
// of the two the member is charged with.
TEST_P(PostingTest, PointsExchangeTakesItsPointsFromTheLines)
{
    const QJsonObject s = run(scenario(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
      {"op":"member_pay","member":"M1","JFValue":0,"JF":50},
      {"op":"new","bill":{"code":"J1","type":47,"out_ck":"W1","member":"M1","TotalJF":1},
       "lines":[{"code":"G1","amount":3,"origin_price":0}],"recompute_member":true}])"));
    EXPECT_TRUE(events(s).isEmpty());
    // 50 points paid in less the 6 of the line leave 44. Taking the head's figure would leave 49.
    EXPECT_EQ(member(s).value(QStringLiteral("TotalJF")).toDouble(), 44);
}

// Two bills name the receipt R1 in their lines, a type 51 issue of 4 and a purchase return of 1.
// Just the return may count as executing it, and the return also has to reach back to the purchase
// order behind the receipt.
TEST_P(PostingTest, OnlyReturnsExecuteAReceipt)
{
    const QJsonObject s = run(scenario(R"([
      {"op":"new","bill":{"code":"PO1","type":1,"party":"V1"},"lines":[{"code":"G1","amount":10,"origin_price":12}]},
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"rel_bill":"PO1"}]},
      {"op":"new","bill":{"code":"L1","type":51,"out_ck":"W1"},"lines":[{"code":"G1","amount":4,"rel_bill":"R1"}]},
      {"op":"new","bill":{"code":"P1","type":33,"party":"V1","out_ck":"W1"},"lines":[{"code":"G1","amount":1,"rel_bill":"R1"}]}])"));
    EXPECT_TRUE(events(s).isEmpty());
    // Only the 1 returned counts; with the 4 of L1 added this would be 5.
    EXPECT_EQ(line(s, "R1", 0, "AmountExec"), 1);
    // R1 executed the order in full with 10, and the return takes 1 of that back: 10 - 1 = 9.
    EXPECT_EQ(line(s, "PO1", 0, "AmountExec"), 9);
}

// A consignment settlement moves no goods: it is never refused for stock,
// and its delete or void opens the consignment issue again.
TEST_P(PostingTest, ConsignmentSettlementMovesNoGoods)
{
    // R1 brings in 6 and the consignment issue WT1 takes all 6 out, so W1 is empty when JS1
    // settles 6. With AllowZeroKC 0 a settlement that moved goods would be refused here for want
    // of stock.
    const char* base = R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":6}]},
      {"op":"new","bill":{"code":"WT1","type":43,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":6}]},
      {"op":"new","bill":{"code":"JS1","type":45,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":6,"rel_bill":"WT1"}]}
      %1])";
    // The settlement deleted and voided on one set, each its own codes; s
    // the state before the first is deleted.
    const char* const actions[] = {"delete", "void"};
    QList<QJsonObject> scenarios;
    for (const char* action : actions) {
        // The operation brings its own leading comma, since it takes the place of %1 straight
        // after the last operation of base.
        const QString op = QStringLiteral(R"(,{"op":"%1","code":"JS1"})").arg(QLatin1String(action));
        scenarios << posting::Tagged(scenario(QString::fromLatin1(base).arg(op).toUtf8().constData()), QLatin1String(action));
    }
    std::vector<int> firstOp;
    QJsonObject s;
    // Operation 2 is JS1 of the first scenario, so s shows the settlement in force before its
    // delete. The second scenario has not started by then, which is why s is asked about the codes
    // ending in "delete" alone.
    const QJsonObject t = run(posting::Joined(scenarios, &firstOp), 2, s);
    EXPECT_TRUE(events(t, 0, 3).isEmpty());
    EXPECT_EQ(line(s, "WT1delete", 0, "AmountExec"), 6);
    EXPECT_EQ(head(s, "WT1delete", "FlagF"), 1);
    EXPECT_EQ(stock(s, "W1", "G1delete"), 0);
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(actions[i]);
        const QString tag = QLatin1String(actions[i]);
        const int from = firstOp.at(i);
        // Each scenario holds four operations, the three of base and the action, so from + 4 is
        // where the next one starts. Adding an operation to base changes this number and the range
        // checked before the loop.
        EXPECT_TRUE(events(t, from, from + 4).isEmpty());
        EXPECT_EQ(line(t, "WT1" + tag, 0, "AmountExec"), 0);
        EXPECT_EQ(head(t, "WT1" + tag, "FlagF"), 0);
        // Still 0: undoing the settlement gives back no goods. If it did, the 6 settled would turn
        // up in W1 without ever having left it through JS1.
        EXPECT_EQ(stock(t, "W1", "G1" + tag), 0);
    }
}

// A sales issue or a purchase receipt stays while money lines settle it (an
// order does not, see above).
TEST_P(PostingTest, BillsNamedByMoneyLinesStay)
{
    // by is what the refusal event must give as the holder, the type and code of the money bill
    // such as "81 K1"; order is the code of the bill that must survive. Both are written without
    // the mark that the run adds.
    struct Case {
        const char* name;
        const char* ops;
        const char* by;
        const char* order;
    } const cases[] = {
        {"a sales issue with a receipt",
         R"([{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
             {"op":"new","bill":{"code":"SI1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":2,"origin_price":30}]},
             {"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SI1","amount":50}]},
             {"op":"delete","code":"SI1"},{"op":"void","code":"SI1"}])",
         "81 K1", "SI1"},
        {"a purchase receipt with a payment",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":3}]},
             {"op":"new","bill":{"code":"F1","type":71,"party":"V1"},"money_lines":[{"rel_bill":"R1","amount":20}]},
             {"op":"delete","code":"R1"},{"op":"void","code":"R1"}])",
         "71 F1", "R1"},
    };
    // Both on one set, each its codes marked by its place.
    QList<QJsonObject> scenarios;
    for (const auto& c : cases)
        scenarios << scenario(c.ops);
    const auto [s, each] = runTagged(scenarios, [this](const QJsonObject& j) { return run(j); });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString tag = QStringLiteral("x%1").arg(i);
        const QJsonArray& ev = each.at(i);
        // One refusal for the delete and one for the void, in that order. The assert guards the
        // at(0) below, which needs an event to read.
        ASSERT_EQ(reasons(ev), (QStringList{"refused referenced", "refused referenced"}));
        EXPECT_EQ(ev.at(0).toObject().value(QStringLiteral("by")).toString(), QLatin1String(c.by) + tag);
        EXPECT_FALSE(bill(s, QLatin1String(c.order) + tag).isEmpty());
        // The bill still being there answers for the delete, FlagE at 0 for the void.
        EXPECT_EQ(head(s, QLatin1String(c.order) + tag, "FlagE"), 0);
    }
}

// Runs one change after a common base of five bills and compares the outcome and the stock left.
// After the base there are 10 - 8 = 2 of G1 in W1, 21 - 2 - 14.5 = 4.5 of G2 in W2, and 4 - 3 = 1
// of G1 in W2; a refused case must show these same figures.
TEST_P(PostingTest, TakingLinesAwayChecksTheStock)
{
    // R1 puts 10 of G1 into W1; O1 opens W2 with 21 of G2; A1 assembles 4 of
    // G1 in W2 from 2 of G2; the issues take 8 of G1 from W1, 14.5 of G2 and
    // 3 of G1 from W2. S9 is a service, never short.
    const char* base = R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10},{"code":"S9","amount":1}]},
      {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":8},{"code":"S9","amount":3}]},
      {"op":"new","bill":{"code":"O1","type":56,"in_ck":"W2"},"lines":[{"code":"G2","amount":21}]},
      {"op":"new","bill":{"code":"A1","type":58,"in_ck":"W2","ZZCXType":0,"assembly":{"code":"G1","amount":4,"price":10}},
       "lines":[{"code":"G2","amount":2}]},
      {"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W2"},"lines":[{"code":"G2","amount":14.5},{"code":"G1","amount":3}]},
      %1])";
    // stock is the amount of goods in ck after the operation. Cutting R1 to 9 leaves 9 - 8 = 1 and
    // passes, while cutting it to 5 would leave -3 and is refused. Voiding O1 where zero stock is
    // allowed gives 4.5 - 21 = -16.5.
    struct Case {
        const char* op;
        const char* options;
        const char* outcome;  // "" when the operation went through
        double stock;
        const char* ck = "W1";
        const char* goods = "G1";
    } const cases[] = {
        {R"({"op":"delete","code":"R1"})", R"({"AllowZeroKC": 0})", "refused negative_stock", 2},
        {R"({"op":"void","code":"R1"})", R"({"AllowZeroKC": 0})", "refused negative_stock", 2},
        {R"({"op":"modify","code":"R1","via":"edit","lines":[{"code":"G1","amount":5}]})", R"({"AllowZeroKC": 0})",
         "refused negative_stock", 2},
        {R"({"op":"modify","code":"R1","via":"edit","lines":[{"code":"G1","amount":9}]})", R"({"AllowZeroKC": 0})", "", 1},
        {R"({"op":"modify","code":"R1","via":"save","lines":[{"code":"G1","amount":5}]})", R"({"AllowZeroKC": 0})",
         "refused negative_stock", 2},
        {R"({"op":"delete","code":"R1"})", R"({"AllowZeroKC": 1})", "", -8},
        {R"({"op":"delete","code":"R1"})", R"({"AllowZeroKC": 0, "AutoCKTip": 0})", "warning negative_stock", -8},
        {R"({"op":"delete","code":"S1"})", R"({"AllowZeroKC": 0})", "", 10},
        // Opening stock and assembly are checked as any other bill.
        {R"({"op":"void","code":"O1"})", R"({"AllowZeroKC": 0})", "refused negative_stock", 4.5, "W2", "G2"},
        {R"({"op":"delete","code":"O1"})", R"({"AllowZeroKC": 0})", "refused negative_stock", 4.5, "W2", "G2"},
        {R"({"op":"void","code":"O1"})", R"({"AllowZeroKC": 1})", "", -16.5, "W2", "G2"},
        {R"({"op":"delete","code":"A1"})", R"({"AllowZeroKC": 0})", "refused negative_stock", 1, "W2", "G1"},
        {R"({"op":"void","code":"A1"})", R"({"AllowZeroKC": 0})", "refused negative_stock", 1, "W2", "G1"},
        {R"({"op":"delete","code":"S2"})", R"({"AllowZeroKC": 0})", "", 4, "W2", "G1"},
    };
    // Divides the cases by whether they change the data. A warning counts as going through: with
    // AutoCKTip 0 the delete of R1 is carried out and leaves 2 - 10 = -8.
    const auto refused = [](const Case& c) { return QString::fromLatin1(c.outcome).startsWith(QLatin1String("refused")); };
    // The ones that go through, of one option set on one set, each its codes
    // marked by its place.
    std::map<QString, std::vector<std::size_t>> passing;
    // Grouped by options because one run takes one set of options for all its operations. The
    // place of a case in the table is kept, as it becomes the mark on its codes.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (!refused(cases[i]))
            passing[QLatin1String(cases[i].options)].push_back(i);
    for (const auto& [options, group] : passing) {
        FreshCase();
        QList<QJsonObject> scenarios;
        // These operations do change stock, so each case gets its own marked copy of the base; on
        // shared goods one case would spoil the figures of the next.
        for (const std::size_t i : group)
            scenarios << posting::Tagged(scenario(QString::fromLatin1(base).arg(QLatin1String(cases[i].op)).toUtf8().constData(),
                                                  cases[i].options),
                                         QStringLiteral("x%1").arg(i));
        std::vector<int> firstOp;
        const QJsonObject s = run(posting::Joined(scenarios, &firstOp));
        const std::vector<QJsonArray> each = eventsOfEach(s, firstOp);
        for (std::size_t k = 0; k < group.size(); ++k) {
            const Case& c = cases[group[k]];
            SCOPED_TRACE(c.op);
            SCOPED_TRACE(c.options);
            const QStringList r = reasons(each.at(k));
            EXPECT_EQ(r, QString::fromLatin1(c.outcome).isEmpty() ? QStringList{} : QStringList{QLatin1String(c.outcome)});
            // k counts within the group while group[k] is the place in the table, and the mark was
            // made from the latter. Goods carry the mark and warehouses don't, so the cases share
            // W1 and W2 and are told apart by the goods code.
            EXPECT_EQ(stock(s, QLatin1String(c.ck), QLatin1String(c.goods) + QStringLiteral("x%1").arg(group[k])), c.stock);
        }
    }
    // A refused operation leaves the set as it was: the refused ones of one
    // option set run one after another after one base, each checked as it ran.
    constexpr int kBaseOps = 5;
    // Pointers into the local table cases, which outlives the map. No marks are needed for these
    // cases, since a refusal leaves the base fit for the next one.
    std::map<QString, std::vector<const Case*>> refusals;
    for (const auto& c : cases)
        if (refused(c))
            refusals[QLatin1String(c.options)].push_back(&c);
    for (const auto& [options, group] : refusals) {
        SCOPED_TRACE(options.toStdString());
        FreshCase();
        QStringList ops;
        for (const Case* c : group)
            ops << QLatin1String(c->op);
        std::vector<QJsonObject> after;
        const QJsonObject s = run(scenario(QString::fromLatin1(base).arg(ops.join(QLatin1Char(','))).toUtf8().constData(),
                                           options.toUtf8().constData()),
                                  [&](int index) {
                                      // Called with the place of each operation once it has run.
                                      // The base's five are passed over, so after[i] is the state
                                      // right behind the refused operation i. kBaseOps has to
                                      // follow the number of operations in base.
                                      if (index >= kBaseOps)
                                          after.push_back(post::State(acc()));
                                  });
        // Asserted before after[i] is read below; a run that stopped early would otherwise lead to
        // reading past the end.
        ASSERT_EQ(after.size(), group.size());
        // The base's own events are looked at apart from the rest: it must post without a word,
        // also with the service S9, of which 3 go out against 1 brought in.
        QJsonArray ofBase;
        for (const QJsonValue& e : events(s))
            if (e.toObject().value(QStringLiteral("op")).toInt() < kBaseOps)
                ofBase.append(e);
        EXPECT_EQ(reasons(ofBase), QStringList{});
        for (size_t i = 0; i < group.size(); ++i) {
            const Case& c = *group[i];
            SCOPED_TRACE(c.op);
            // Picks the events of this one operation by its place, 5 for the first refused case, 6
            // for the second, so that a refusal can't be credited to the wrong case.
            QJsonArray own;
            for (const QJsonValue& e : events(s))
                if (e.toObject().value(QStringLiteral("op")).toInt() == kBaseOps + static_cast<int>(i))
                    own.append(e);
            EXPECT_EQ(reasons(own), QStringList{QLatin1String(c.outcome)});
            EXPECT_EQ(stock(after[i], QLatin1String(c.ck), QLatin1String(c.goods)), c.stock);
            ASSERT_FALSE(own.isEmpty());
            // The event must also name the goods and the warehouse that would run short. For the
            // delete of A1 that is G1 in W2, the assembled goods, and not the part G2 that would
            // come back.
            const QJsonObject e = own.at(0).toObject();
            EXPECT_EQ(e.value(QStringLiteral("goods")).toString(), QLatin1String(c.goods));
            EXPECT_EQ(e.value(QStringLiteral("warehouse")).toString(), QLatin1String(c.ck));
        }
    }
}

// SI1 is worth 10 * 10 = 100 with a deposit of 10, so 90 is open. K1 asks for 200 and is refused;
// K2 takes 60 and leaves 30. K3's two lines of 20 would each fit but make 40 together, so lines
// naming the same bill have to be added up.
TEST_P(PostingTest, MoneyLinesSettleNoMoreThanIsOpen)
{
    // In the modifies, K2's own 60 is not held against it: 90 fits the 90 left after the deposit,
    // and 91 is refused. That makes three refusals in all, K1, K3 and the last modify.
    const QJsonObject s = run(scenario(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
      {"op":"new","bill":{"code":"SI1","type":41,"party":"C1","out_ck":"W1","YUSFK":10},"lines":[{"code":"G1","amount":10,"origin_price":10}]},
      {"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SI1","amount":200}]},
      {"op":"new","bill":{"code":"K2","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SI1","amount":60}]},
      {"op":"new","bill":{"code":"K3","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SI1","amount":20},{"rel_bill":"SI1","amount":20}]},
      {"op":"modify","code":"K2","money_lines":[{"rel_bill":"SI1","amount":90}]},
      {"op":"modify","code":"K2","via":"edit","money_lines":[{"rel_bill":"SI1","amount":91}]}])"));
    EXPECT_EQ(reasons(events(s)), (QStringList{"refused over_settled", "refused over_settled", "refused over_settled"}));
    EXPECT_TRUE(bill(s, "K1").isEmpty());
    EXPECT_TRUE(bill(s, "K3").isEmpty());
    // The deposit of 10 plus K2's 90. The refused change to 91 left no trace.
    EXPECT_EQ(head(s, "SI1", "YSFMoney"), 100);

    // The batch settlement reads what is open in its own transaction.
    bills::BatchSettlement batch(acc(), posting::SystemDb(), EngineOptions{});
    // SI1 is fully settled by now, so even 0.01 is too much and the batch must report that it was
    // not done.
    EXPECT_FALSE(batch.Run(true, {{QStringLiteral("SI1"), 0.01}}).done);
}

// The window's copy of the head brings no derived value back.
TEST_P(PostingTest, DerivedHeadValuesAreRecomputedOnSave)
{
    run(scenario(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
      {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","YUSFK":20},"lines":[{"code":"G1","amount":2,"origin_price":15}]}])"));
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    // Pass 0 goes through Save and pass 1 through Modify, both on the stored S1. The deposit
    // differs between the passes, 25 and then 26, so a value left over from the first can't
    // satisfy the second.
    for (int viaEdit = 0; viaEdit < 2; ++viaEdit) {
        SCOPED_TRACE(viaEdit);
        clsOrder o;
        ASSERT_TRUE(ops.Load(o, 41, QStringLiteral("S1")));
        o.YUSFK = 25 + viaEdit;
        // These three stand for stale or wrong figures in a window's copy: no money bill names S1,
        // nothing has been returned and nothing executes it. The deposit set above is real input
        // and must be kept.
        o.YSFMoney = 999;
        o.YTMoney = 7;
        o.FlagF = 1;
        BillLines lines;
        // The stored lines go back in unchanged, so whatever differs after saving comes from the
        // head.
        ASSERT_TRUE(ops.engine().LoadLines(o, lines));
        const OpOutcome out = viaEdit ? ops.Modify(o, lines) : ops.Save(o, lines);
        ASSERT_TRUE(out.done);
        const QJsonObject s = post::State(acc());
        // With no receipts the paid amount is the deposit alone, 25 or 26, and the 999 is gone.
        EXPECT_EQ(head(s, "S1", "YSFMoney"), 25 + viaEdit);
        EXPECT_EQ(head(s, "S1", "YTMoney"), 0);
        EXPECT_EQ(head(s, "S1", "FlagF"), 0);
    }
    // A new bill starts with nothing paid but its deposit.
    clsOrder fresh = posting::SalesIssue();
    fresh.Code = QStringLiteral("S2");
    fresh.YUSFK = 5;
    fresh.YSFMoney = 300;
    fresh.FlagF = 1;
    BillLines lines;
    auto m = std::make_unique<clsMtl>();
    // The line is built by hand here, without the posting tool, so code, name, amount and price
    // are set one by one.
    m->Code = m->Name = QStringLiteral("G1");
    m->SetAmount(1);
    m->SetOriginPrice(15);
    lines.goods.push_back(std::move(m));
    // Set to match the one line, 1 * 15, because this head goes straight to Save and not through
    // the posting tool that would total it.
    fresh.TotalPrice = 15;
    ASSERT_TRUE(ops.Save(fresh, lines).done);
    const QJsonObject s = post::State(acc());
    EXPECT_EQ(head(s, "S2", "YSFMoney"), 5);
    EXPECT_EQ(head(s, "S2", "FlagF"), 0);
}

// A requirement (bill type 7) is allotted once every line names its
// allotment; saved again with an open line it is not.
TEST_P(PostingTest, ARequirementIsAllottedWhenEveryLineIs)
{
    // No operations: just the goods and the other master data are set up, as the requirement is
    // built directly below.
    run(scenario("[]"));
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    // The saves run in this order on the same bill WZ1, so each also tests the change from the
    // state before: not allotted, allotted, still allotted with a line fewer, and back to not
    // allotted when the first line is open.
    const struct {
        QStringList allotments;
        const char* state;
    } saves[] = {
        {{"一组", ""}, ""},
        {{"一组", "二组"}, "已分"},
        {{"一组"}, "已分"},
        {{"", "二组"}, ""},
    };
    for (const auto& c : saves) {
        SCOPED_TRACE(c.allotments.join(QLatin1Char('|')).toStdString());
        clsOrder o;
        // Load fails on the first pass, when WZ1 does not exist yet, and the head is filled in as
        // new. Later passes get the stored bill, with the DDState of the save before.
        if (!ops.Load(o, 7, QStringLiteral("WZ1"))) {
            o.SetOrderType(7);
            o.Code = QStringLiteral("WZ1");
            o.InOutType = 1;
        }
        BillLines lines;
        for (const QString& a : c.allotments) {
            auto m = std::make_unique<clsMtl>();
            m->Code = m->Name = QStringLiteral("G1");
            m->SetAmount(2);
            // CusText5 holds the line's allotment; an empty one makes the line an open one.
            m->CusText5 = a;
            lines.goods.push_back(std::move(m));
        }
        ASSERT_TRUE(ops.Save(o, lines).done);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select DDState From JXC_Order Where Code='WZ1'")).toString(),
                  QString::fromUtf8(c.state));
    }
}

// The posting tool makes the head as the bill window does: the total from
// the amount cells as shown, the type's head rules applied.
TEST_P(PostingTest, TheHeadIsTheOneTheWindowWouldSave)
{
    const char* base = R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
      %1])";
    // With bill given, field is a head field of it. With bill empty, field is a warehouse instead
    // and value the stock of G1 left there. For example 18 * 59.46 with 17 percent tax is
    // 1252.2276, and the head must hold 1252.23.
    struct Case {
        const char* name;
        const char* ops;
        const char* bill;
        const char* field;
        double value;
        QStringList events = {};
        // When set, the stored head is checked as well: the warehouse has to stand in OutCK with
        // InCK empty, even for the case that named it as in_ck.
        const char* storedOutCK = nullptr;  // the issuing warehouse of C1X
    } const cases[] = {
        {"the total is the sum of the rounded line amounts",
         R"({"op":"new","bill":{"code":"SO1","type":2,"party":"C1"},"lines":[{"code":"G2","amount":18,"origin_price":59.46,"cess":17}]})",
         "SO1", "TotalPrice", 1252.23},
        {"a payment of the shown total settles it",
         R"({"op":"new","bill":{"code":"SO1","type":2,"party":"C1"},"lines":[{"code":"G2","amount":18,"origin_price":59.46,"cess":17}]},
            {"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SO1","amount":1252.23}]})",
         "SO1", "YSFMoney", 1252.23},
        {"a modified bill's total is rounded too",
         R"({"op":"new","bill":{"code":"SO1","type":2,"party":"C1"},"lines":[{"code":"G2","amount":1,"origin_price":9}]},
            {"op":"modify","code":"SO1","lines":[{"code":"G2","amount":3,"origin_price":0.335}]})",
         "SO1", "TotalPrice", 1.0},
        {"a points exchange carries no money total",
         R"({"op":"new","bill":{"code":"J1","type":47,"out_ck":"W1","member":"M1"},"lines":[{"code":"G1","amount":3,"origin_price":4}]})",
         "J1", "TotalPrice", 0},
        {"a stock change going out takes its goods from the warehouse named",
         R"({"op":"new","bill":{"code":"C1X","type":55,"in_ck":"W1","InOutType":-1},"lines":[{"code":"G1","amount":4}]})",
         "", "W1", 6, {}, "W1"},
        {"so does one named as its issuing warehouse",
         R"({"op":"new","bill":{"code":"C1X","type":55,"out_ck":"W1","InOutType":-1},"lines":[{"code":"G1","amount":4}]},
            {"op":"modify","code":"C1X","lines":[{"code":"G1","amount":3}]})",
         "", "W1", 7, {}, "W1"},
        {"a transfer within one warehouse is refused",
         R"({"op":"new","bill":{"code":"T1","type":57,"in_ck":"W1","out_ck":"W1"},"lines":[{"code":"G1","amount":4}]})",
         "", "W1", 10, {"refused head_rule"}},
    };
    // All on one set, each its codes marked by its place.
    QList<QJsonObject> scenarios;
    for (const auto& c : cases)
        scenarios << scenario(QString::fromLatin1(base).arg(QLatin1String(c.ops)).toUtf8().constData());
    const auto [s, each] = runTagged(scenarios, [this](const QJsonObject& j) { return run(j); });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString tag = QStringLiteral("x%1").arg(i);
        // Events are expected only where the case lists some, so a warning or refusal nobody asked
        // for fails the case even if the figure comes out right.
        EXPECT_EQ(reasons(each.at(i)), c.events);
        // The tolerance lets binary fractions pass but is far too small to hide a total left
        // unrounded, 1252.2276 against 1252.23.
        if (*c.bill)
            EXPECT_NEAR(head(s, QLatin1String(c.bill) + tag, c.field), c.value, 1e-9);
        else
            EXPECT_NEAR(stock(s, QLatin1String(c.field), QStringLiteral("G1") + tag), c.value, 1e-9);
        if (c.storedOutCK) {
            // The bill code carries the mark, the warehouse does not, hence the plain W1 to
            // compare with.
            EXPECT_EQ(acc().Scalar(QStringLiteral("Select OutCK From JXC_IOCK Where Code=?"), {QStringLiteral("C1X") + tag}).toString(),
                      QLatin1String(c.storedOutCK));
            // A null and an empty column both pass, since an empty and a null QString compare
            // equal.
            EXPECT_EQ(acc().Scalar(QStringLiteral("Select InCK From JXC_IOCK Where Code=?"), {QStringLiteral("C1X") + tag}).toString(),
                      QString());
        }
    }
}

// A bill moved to another customer leaves the first one's totals.
TEST_P(PostingTest, ModifyToAnotherPartyRecountsBoth)
{
    run(scenario(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
      {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":2,"origin_price":15}]}])"));
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    clsOrder o;
    ASSERT_TRUE(ops.Load(o, 41, QStringLiteral("S1")));
    // Changes the party on the loaded head. From here on the object knows only C2, so the recount
    // of C1 depends on what is stored for S1.
    o.CustomerCode = QStringLiteral("C2");
    o.Customer = QStringLiteral("Cust 2");
    BillLines lines;
    ASSERT_TRUE(ops.engine().LoadLines(o, lines));
    ASSERT_TRUE(ops.Save(o, lines).done);
    const QJsonObject s = post::State(acc());
    // Nothing else was sold to C1, so its total must fall back to 0, while the 2 * 15 = 30 turn up
    // with C2.
    EXPECT_EQ(party(s, "C1").value(QStringLiteral("TotalJE")).toDouble(), 0);
    EXPECT_EQ(party(s, "C2").value(QStringLiteral("TotalJE")).toDouble(), 30);
}

// Adds to the posting tests a way to generate a follow-up bill from a stored one and to read its
// code from the outcome.
class FollowUpGuards : public PostingTest {
protected:
    // Generates the follow-up of `type` from the stored source.
    OpOutcome generate(BillOps& ops, int sourceType, const char* source, int type)
    {
        // EXPECT is used since ASSERT can't stand in a function that returns a value. A failed
        // load is therefore reported but the generation still runs, on whatever o and lines hold.
        clsOrder o;
        EXPECT_TRUE(ops.Load(o, sourceType, QLatin1String(source)));
        BillLines lines;
        EXPECT_TRUE(ops.engine().LoadLines(o, lines));
        return ops.BuildRelOrder(o, type, lines, QStringLiteral("2026-03-01"));
    }
    static QString made(const OpOutcome& out)
    {
        // The new bill's code is made by the engine, so the follow_up event is where a test learns
        // it. An empty string comes back when no bill was generated.
        for (const BillEvent& e : out.events)
            if (e.reason == QLatin1String("follow_up"))
                return e.bill;
        return {};
    }
};

// Goes step by step on one set: a shortage, a good generation, and two tries to generate again
// while the first issue is audited and then while it is paid. Each step relies on the state the
// one before left.
TEST_P(FollowUpGuards, GenerationChecksStockAndTheBillItReplaces)
{
    // With 4 in stock, SO1 for 5 can't be delivered and SO2 for 3 can, leaving 1.
    run(scenario(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":4}]},
      {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":5,"origin_price":15}]},
      {"op":"new","bill":{"code":"SO2","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":3,"origin_price":15}]}])"));
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());

    // Not enough stock: nothing is generated.
    const OpOutcome short1 = generate(ops, 2, "SO1", 41);
    EXPECT_FALSE(short1.done);
    ASSERT_FALSE(short1.events.empty());
    EXPECT_EQ(short1.events.front().reason, QStringLiteral("negative_stock"));
    // A generated bill carries its source in OldCode, so a count of 0 shows that the refused issue
    // was not written.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='SO1'")).toInt(), 0);

    // A generated issue that is audited, or paid, is not replaced.
    const OpOutcome first = generate(ops, 2, "SO2", 41);
    ASSERT_TRUE(first.done);
    const QString issue = made(first);
    clsOrder audited;
    ASSERT_TRUE(ops.Load(audited, 41, issue));
    ASSERT_TRUE(ops.Audit(audited, 1).done);
    const OpOutcome again = generate(ops, 2, "SO2", 41);
    EXPECT_FALSE(again.done);
    ASSERT_FALSE(again.events.empty());
    EXPECT_EQ(again.events.front().reason, QStringLiteral("audited"));
    // The audit has to come off again, or the next refusal could still be due to it and would say
    // nothing about the payment.
    ASSERT_TRUE(ops.Audit(audited, 0).done);

    clsOrder receipt;
    receipt.Code = QStringLiteral("K1");
    BillLines money;
    // Makes a receipt that settles 10 on the generated issue of type 41. That is less than its 3 *
    // 15 = 45: being paid in part is enough to hold it.
    posting::ReceiptFor(receipt, money, issue, 41, 10);
    ASSERT_TRUE(ops.Save(receipt, money).done);
    const OpOutcome paid = generate(ops, 2, "SO2", 41);
    EXPECT_FALSE(paid.done);
    ASSERT_FALSE(paid.events.empty());
    EXPECT_EQ(paid.events.front().reason, QStringLiteral("referenced"));
    const QJsonObject s = post::State(acc());
    EXPECT_FALSE(bill(s, issue).isEmpty());
    // 4 - 3 = 1 shows that the issue was posted once, and that neither refused try took its goods
    // back or issued them again.
    EXPECT_EQ(stock(s, "W1", "G1"), 1);
}

// A bill whose lines move stock names the warehouses they move in: without
// one it is refused, and a generated bill that lacks a field its kind
// requires is not written but handed back for completing.
TEST_P(FollowUpGuards, NoBillMovesStockWithoutItsWarehouse)
{
    // Zero stock is allowed here, so the refusals of X2 and X3 can't come from a shortage. X3 does
    // name W1 as its issuing side, but a transfer needs the receiving warehouse as well.
    const QJsonObject s = run(scenario(R"([
      {"op":"new","bill":{"code":"PO1","type":1,"party":"V1"},"lines":[{"code":"G1","amount":4,"origin_price":10}]},
      {"op":"new","bill":{"code":"X1","type":31,"party":"V1"},"lines":[{"code":"G1","amount":4}]},
      {"op":"new","bill":{"code":"X2","type":41,"party":"C1"},"lines":[{"code":"G1","amount":1}]},
      {"op":"new","bill":{"code":"X3","type":57,"out_ck":"W1"},"lines":[{"code":"G1","amount":1}]}])",
                                       R"({"AllowZeroKC": 1})"));
    EXPECT_EQ(reasons(events(s)), (QStringList{"refused warehouse", "refused warehouse", "refused warehouse"}));
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    // PO1 has no warehouse to pass on, so the receipt generated from it lacks the one it must
    // have.
    const OpOutcome out = generate(ops, 1, "PO1", 31);
    EXPECT_FALSE(out.done);
    // Asserted so that front() below has an event to read, and exactly one, since the missing
    // field should be the sole complaint.
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_EQ(out.events.front().reason, QStringLiteral("required"));
    EXPECT_EQ(out.events.front().message, QStringLiteral("入库仓库不能为空"));
    // The text travels in the event alone; messages stays empty because the bill is handed back
    // and not reported as an error.
    EXPECT_TRUE(out.messages.empty());
    // Covers the three refused bills and the generated one together. Neither heads nor lines nor
    // stock rows may have been written.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK")).toInt(), 0);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB")).toInt(), 0);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")).toInt(), 0);
}

// A fixture derived from PostingTest is a suite of its own and needs its own instantiation;
// without it the FollowUpGuards tests would not be run against any backend.
INSTANTIATE_TEST_SUITE_P(Backends, FollowUpGuards, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
