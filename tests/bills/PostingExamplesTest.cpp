// The worked examples of the bill engine, each a scenario run through the
// operations the bill window runs, on both back ends.
#include "tests/bills/PostingSupport.h"

#include <QByteArray>
#include <QList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace {

using posting::PostingTest;

// Goods, warehouses and parties every scenario below starts from; prices
// without tax so that the line totals are plain products.
QJsonObject withBase(const char* ops, const char* options = R"({"AllowZeroKC": 0})")
{
    // G1 starts at cost 0 and G2 at 5, so a G1 case shows a cost the receipts made, while a G2
    // case can tell a kept cost from a replaced one. No stock is given here: a scenario that needs
    // some receives it with its own first bill.
    QJsonObject s = posting::Json(R"({
      "goods": [{"code": "G1", "cost_price": 0, "sale_price": 15, "tax": 0},
                {"code": "G2", "cost_price": 5, "sale_price": 9, "tax": 0}],
      "warehouses": ["W1", "W2"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"},
                  {"code": "C1", "name": "Cust", "kind": "customer"}]})");
    // The default forbids stock below zero. The two cost cases that sell before any receipt pass
    // AllowZeroKC 1, since their first sale takes 10 out of nothing and would otherwise be
    // refused.
    s.insert(QStringLiteral("options"), posting::Json(options));
    // The text must hold a JSON array at its top level. Malformed text gives a null document and
    // so an empty array, and the scenario then runs no operations, which shows up in the
    // expectations and not here.
    s.insert(QStringLiteral("ops"), QJsonDocument::fromJson(QByteArray(ops)).array());
    return s;
}

// The mark of a table's case on its codes.
QString tagOf(std::ptrdiff_t index)
{
    // The index is the case's place in the whole table, also when a round runs just some of the
    // cases, so a tag stays the same in both loops. The first case's G1 becomes G1x0.
    return QStringLiteral("x%1").arg(index);
}

// Each expected cost is the stock's value over its amount: 30 at 10 and then 10 at 12 give (300 +
// 120) / 40 = 10.5. Returning those 10 at 12 gives (420 - 120) / 30 = 10. The rows with stock at
// or below zero and the modified receipt are the exceptions, where that formula is not what sets
// the cost.
TEST_P(PostingTest, MovingAverageCost)
{
    // Most rows give just a name, the operations and the cost, and take G1 and the strict stock
    // option from the member defaults. The defaulted members have to stay last, or the short rows
    // would no longer initialize the right ones.
    struct Case {
        const char* name;
        const char* ops;
        // The cost expected once the case's last operation has run. For stock of -10 at 5 and a
        // receipt of 20 at 12, the plain formula would give (-50 + 240) / 10 = 19; the row expects
        // 12, the receipt's own price.
        double cost;
        const char* goods = "G1";
        // This text also picks the round a case runs in, by exact comparison with the two literals
        // of the loop below. A row whose options are written differently, even by a space, would
        // match neither round and never run.
        const char* options = R"({"AllowZeroKC": 0})";
    } const cases[] = {
        {"first receipt sets the cost",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":5,"origin_price":8}]}])",
         8},
        {"a second receipt averages",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":30,"origin_price":10}]},
             {"op":"new","bill":{"code":"R2","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":12}]}])",
         10.5},
        {"a return at the receipt's cost averages back",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":30,"origin_price":10}]},
             {"op":"new","bill":{"code":"R2","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":12}]},
             {"op":"new","bill":{"code":"P1","type":33,"party":"V1","out_ck":"W1"},"lines":[{"code":"G1","amount":10,"rel_bill":"R2"}]}])",
         10},
        {"two lines of one goods weigh as one receipt",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":10}]},
             {"op":"new","bill":{"code":"R2","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":20},
                                                                                       {"code":"G1","amount":20,"origin_price":20}]}])",
         17.5},
        {"nothing left in stock keeps the cost",
         R"([{"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G2","amount":10}]},
             {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G2","amount":10,"origin_price":7}]}])",
         5, "G2", R"({"AllowZeroKC": 1})"},
        {"stock below zero before a receipt gives it the receipt's price",
         R"([{"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G2","amount":10}]},
             {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G2","amount":20,"origin_price":12}]}])",
         12, "G2", R"({"AllowZeroKC": 1})"},
        {"a cash purchase averages as a receipt does",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":140}]},
             {"op":"new","bill":{"code":"X1","type":36,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":5,"origin_price":155}]}])",
         145},
        {"a modified receipt leaves the cost",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":5,"origin_price":8}]},
             {"op":"modify","code":"R1","lines":[{"code":"G1","amount":5,"origin_price":100}]}])",
         8},
    };
    // The cases of one options run as one scenario on one set, each its own codes.
    for (const char* options : {R"({"AllowZeroKC": 0})", R"({"AllowZeroKC": 1})"}) {
        // Each round has other options and so runs as a scenario of its own. Starting afresh keeps
        // the second round from building on bills and stock of the first.
        FreshCase();
        QList<QJsonObject> scenarios;
        // The loop variable has to be a reference: the tag comes from subtracting the table's
        // start from its address, which has no meaning for a copy.
        for (const auto& c : cases)
            if (QLatin1String(c.options) == QLatin1String(options))
                scenarios << posting::Tagged(withBase(c.ops, c.options), tagOf(&c - cases));
        // One run serves the whole round. The tags keep the cases apart, as nearly all of them
        // store a bill R1 and would otherwise collide or average into each other's goods.
        const QJsonObject s = run(posting::Joined(scenarios));
        // The same filter as above is needed again, because the state holds just this round's
        // codes. A case of the other round would be looked up under goods that were not in the
        // scenario.
        for (const auto& c : cases) {
            if (QLatin1String(c.options) != QLatin1String(options))
                continue;
            SCOPED_TRACE(c.name);
            // The averages come out of floating-point divisions, hence a tolerance in place of
            // equality. The goods code is rebuilt with the same tag the scenario was given, such
            // as G2x4 for the fifth row.
            EXPECT_NEAR(cost(s, QLatin1String(c.goods) + tagOf(&c - cases)), c.cost, 1e-9);
        }
    }
}

// An order for 10 is received in two parts and then partly returned through the receipt, not
// through the order. The return has to reach the order over two references, P1 to R1 to PO1.
TEST_P(PostingTest, ExecutedQuantitiesOfAnOrder)
{
    // s: after the first receipt against the order; t: after a second one and a return.
    QJsonObject s;
    // The number after the scenario is the zero-based operation after which the state is also
    // copied to s: 1 is the receipt R1. Inserting an operation before it would shift what s shows.
    const QJsonObject t = run(withBase(R"([
      {"op":"new","bill":{"code":"PO1","type":1,"party":"V1"},"lines":[{"code":"G1","amount":10,"origin_price":12}]},
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":6,"rel_bill":"PO1"}]},
      {"op":"new","bill":{"code":"R2","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":4,"rel_bill":"PO1"}]},
      {"op":"new","bill":{"code":"P1","type":33,"party":"V1","out_ck":"W1"},"lines":[{"code":"G1","amount":2,"rel_bill":"R1"}]}])"),
                              1, s);
    // 6 of the 10 ordered have arrived, so the order is still open with FlagF 0. Its total stays
    // that of the ordered amount, 10 * 12 = 120, whatever has been received.
    EXPECT_EQ(line(s, "PO1", 0, "AmountExec"), 6);
    EXPECT_EQ(head(s, "PO1", "FlagF"), 0);
    EXPECT_EQ(head(s, "PO1", "TotalPrice"), 120);

    // The return takes 2 back from the first receipt and reopens the order.
    EXPECT_EQ(line(t, "R1", 0, "AmountExec"), 2);
    // The return line names no price, so 2 * 12 = 24 rests on the price that came down from the
    // order through R1.
    EXPECT_EQ(head(t, "R1", "YTMoney"), 24);
    EXPECT_EQ(head(t, "R1", "FlagF"), 0);
    // 6 + 4 filled the order to 10, and the return of 2 brings it to 8, so FlagF must have gone
    // back to 0. The stock moves by the same figures.
    EXPECT_EQ(line(t, "PO1", 0, "AmountExec"), 8);
    EXPECT_EQ(head(t, "PO1", "FlagF"), 0);
    EXPECT_EQ(stock(t, "W1", "G1"), 8);
}

// Deleting and voiding the return must have the same effect on the bills it refers to. The
// scenario is the one of the order test with one more operation, so what is undone here is the 2
// taken back there.
TEST_P(PostingTest, DeleteAndVoidRestoreTheReferencedBills)
{
    // The %1 is the place of the final operation's name. It must remain the one percent mark
    // followed by a digit in this text, as QString::arg replaces such markers.
    const char* base = R"([
      {"op":"new","bill":{"code":"PO1","type":1,"party":"V1"},"lines":[{"code":"G1","amount":10,"origin_price":12}]},
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":6,"rel_bill":"PO1"}]},
      {"op":"new","bill":{"code":"R2","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":4,"rel_bill":"PO1"}]},
      {"op":"new","bill":{"code":"P1","type":33,"party":"V1","out_ck":"W1"},"lines":[{"code":"G1","amount":2,"rel_bill":"R1"}]},
      {"op":"%1","code":"P1"}])";
    // Both on one set, each its own codes.
    const char* const actions[] = {"delete", "void"};
    QList<QJsonObject> scenarios;
    for (const char* action : actions) {
        const QByteArray ops = QString::fromLatin1(base).arg(QLatin1String(action)).toLatin1();
        // The action doubles as the tag, giving codes such as R1delete and R1void. The bytes need
        // to live just for this call, since withBase parses them before it returns.
        scenarios << posting::Tagged(withBase(ops.constData()), QLatin1String(action));
    }
    const QJsonObject s = run(posting::Joined(scenarios));
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        const QString tag = QLatin1String(action);
        // R1 no longer has anything returned, so both its returned amount and the 24 of money go
        // back to 0.
        EXPECT_EQ(line(s, "R1" + tag, 0, "AmountExec"), 0);
        EXPECT_EQ(head(s, "R1" + tag, "YTMoney"), 0);
        // The order is at 6 + 4 = 10 of 10 again, and FlagF is back at 1.
        EXPECT_EQ(line(s, "PO1" + tag, 0, "AmountExec"), 10);
        EXPECT_EQ(head(s, "PO1" + tag, "FlagF"), 1);
        // The warehouse is read without a tag while the goods carry one: both scenarios use the
        // same W1, and the goods code is what separates their stock.
        EXPECT_EQ(stock(s, "W1", "G1" + tag), 10);
        // The vendor's total is that of the two receipts, 6 * 12 + 4 * 12 = 120, with the return's
        // 24 no longer taken off.
        EXPECT_EQ(party(s, "V1" + tag).value(QStringLiteral("TotalJE")).toDouble(), 120);
    }
}

// The money paid on an issue is the sum of what was entered on the bill itself and of the receipts
// that refer to it, and a voided receipt drops out of that sum.
TEST_P(PostingTest, PaidMoneyOfAnIssue)
{
    // s: after the two receipts; t: after one voided and the issue's delete.
    QJsonObject s;
    // State s is taken after operation 3, the receipt K2, just before it is voided.
    const QJsonObject t = run(withBase(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":100,"origin_price":5}]},
      {"op":"new","bill":{"code":"SI1","type":41,"party":"C1","out_ck":"W1","YUSFK":100},"lines":[{"code":"G1","amount":50,"origin_price":20}]},
      {"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SI1","amount":300}]},
      {"op":"new","bill":{"code":"K2","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SI1","amount":200}]},
      {"op":"void","code":"K2"},
      {"op":"delete","code":"SI1"}])"),
                              3, s);
    // 100 on the bill plus 300 and 200 by receipt make 600. Voiding K2 takes its 200 off and
    // leaves 400, and being able to read the head in t shows that the delete did not go through.
    EXPECT_EQ(head(s, "SI1", "YSFMoney"), 600);
    EXPECT_EQ(head(t, "SI1", "YSFMoney"), 400);
    // The issue is referenced by its receipts: it stays.
    const QJsonArray ev = events(t);
    // A fatal check, since the lines below read the first event. One event also means that voiding
    // K2 was accepted without a report. The refusal names the referring bill by type and code, and
    // it is K1, as K2 is void by then.
    ASSERT_EQ(ev.size(), 1);
    EXPECT_EQ(ev.at(0).toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("referenced"));
    EXPECT_EQ(ev.at(0).toObject().value(QStringLiteral("by")).toString(), QStringLiteral("81 K1"));
}

// A customer's total is sales less returns, 100 - 30 = 70, and the voided sale of 40 leaves no
// trace in it. The receipt of 50 refers to no bill and still counts as paid, so 70 - 50 = 20 stays
// open.
TEST_P(PostingTest, CustomerTotals)
{
    const QJsonObject s = run(withBase(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":100,"origin_price":5}]},
      {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":10}]},
      {"op":"new","bill":{"code":"T1","type":42,"party":"C1","in_ck":"W1"},"lines":[{"code":"G1","amount":3,"origin_price":10}]},
      {"op":"new","bill":{"code":"K1","type":81,"party":"C1"},"money_lines":[{"amount":50}]},
      {"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":1,"origin_price":40}]},
      {"op":"void","code":"S2"}])"));
    const QJsonObject c = party(s, "C1");
    EXPECT_EQ(c.value(QStringLiteral("TotalJE")).toDouble(), 70);
    EXPECT_EQ(c.value(QStringLiteral("TotalYSFMoney")).toDouble(), 50);
    EXPECT_EQ(c.value(QStringLiteral("TotalWSFMoney")).toDouble(), 20);
    const QJsonObject v = party(s, "V1");
    // Nothing was paid to the vendor, so the open amount equals the full 100 * 5 = 500.
    EXPECT_EQ(v.value(QStringLiteral("TotalJE")).toDouble(), 500);
    EXPECT_EQ(v.value(QStringLiteral("TotalWSFMoney")).toDouble(), 500);
}

// Auditing an order that carries a deposit makes a receipt for it, and taking the audit back
// removes that receipt. The order is audited, released, audited under a chosen code and then
// audited once more, which must change nothing.
TEST_P(PostingTest, AuditOfAnOrderWithADeposit)
{
    const QJsonObject s = run(withBase(R"([
      {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","YUSFK":500},"lines":[{"code":"G1","amount":10,"origin_price":100}]},
      {"op":"new","bill":{"code":"K9","type":81,"party":"C1"},"money_lines":[{"rel_bill":"SO1","amount":50}]},
      {"op":"audit","code":"SO1","flag":1},
      {"op":"audit","code":"SO1","flag":0},
      {"op":"audit","code":"SO1","flag":1,"advance_code":"ADV1"},
      {"op":"audit","code":"SO1","flag":1}])"));
    // The first audit gave no code and stored the deposit under the order's code with -ADV added.
    // The release has to remove it, or the second audit would leave two deposits.
    EXPECT_TRUE(bill(s, "SO1-ADV").isEmpty());
    const QJsonObject adv = bill(s, "ADV1");
    EXPECT_EQ(adv.value(QStringLiteral("OrderType")).toDouble(), 81);
    EXPECT_EQ(adv.value(QStringLiteral("TotalPrice")).toDouble(), 500);
    EXPECT_EQ(adv.value(QStringLiteral("money_lines")).toArray().size(), 1);
    // The user's own receipt stays; the deposit counts once.
    EXPECT_FALSE(bill(s, "K9").isEmpty());
    // 500 of deposit and 50 from K9. Counting both the YUSFK of the order and the receipt made
    // from it would give 1050.
    EXPECT_EQ(head(s, "SO1", "YSFMoney"), 550);
    EXPECT_EQ(head(s, "SO1", "CheckFlag"), 1);
    const QJsonArray ev = events(s);
    // Four audits make three events: one for each deposit made and one for the refused repeat. The
    // release reports nothing.
    ASSERT_EQ(ev.size(), 3);
    EXPECT_EQ(ev.at(0).toObject().value(QStringLiteral("bill")).toString(), QStringLiteral("SO1-ADV"));
    EXPECT_EQ(ev.at(1).toObject().value(QStringLiteral("bill")).toString(), QStringLiteral("ADV1"));
    EXPECT_EQ(ev.at(2).toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("already_audited"));
}

// Stock is checked over a bill's lines together. S1 takes 3 and 3 from 5: either line alone would
// pass, but 5 - 6 = -1, so neither line is stored. S3 then takes exactly 5, and reaching 0 is
// allowed.
TEST_P(PostingTest, StockCheckRefusesTheWholeBill)
{
    const QJsonObject s = run(withBase(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":5,"origin_price":8}]},
      {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":3},{"code":"G1","amount":3}]},
      {"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":0}]},
      {"op":"new","bill":{"code":"S3","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":5}]},
      {"op":"modify","code":"S3","lines":[{"code":"G1","amount":5}]}])"));
    const QJsonArray ev = events(s);
    // Two events for S1 and S2 also prove that S3 and its modify went through. At the modify the
    // stock is 0, so S3's own 5 must be given back before the new 5 are checked.
    ASSERT_EQ(ev.size(), 2);
    const QJsonObject neg = ev.at(0).toObject();
    EXPECT_EQ(neg.value(QStringLiteral("reason")).toString(), QStringLiteral("negative_stock"));
    EXPECT_EQ(neg.value(QStringLiteral("stock")).toDouble(), 5);
    EXPECT_EQ(neg.value(QStringLiteral("new_stock")).toDouble(), -1);
    EXPECT_EQ(ev.at(1).toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("zero_amount"));
    EXPECT_TRUE(bill(s, "S1").isEmpty());
    // A stored bill saved again is not counted against itself.
    EXPECT_EQ(stock(s, "W1", "G1"), 0);
}

// Goods here move between warehouses, turn into other goods and change on a stored bill, so each
// check follows one amount through several bills.
TEST_P(PostingTest, TransferAssemblyAndModify)
{
    // The second scenario's codes marked "T", both on one set.
    std::vector<int> firstOp;
    // firstOp receives where each scenario's operations begin in the joined list, which lets the
    // events of the first be asked for apart from those of the second.
    const QJsonObject s = run(posting::Joined({withBase(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":8},
                                                                              {"code":"G2","amount":10,"origin_price":5}]},
      {"op":"new","bill":{"code":"D1","type":57,"in_ck":"W2","out_ck":"W1"},"lines":[{"code":"G1","amount":4}]},
      {"op":"new","bill":{"code":"Z1","type":58,"in_ck":"W2","ZZCXType":0,"assembly":{"code":"G2","amount":2,"price":20}},
       "lines":[{"code":"G1","amount":4}]},
      {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},"lines":[{"code":"G2","amount":3}]},
      {"op":"modify","code":"S1","via":"edit","lines":[{"code":"G1","amount":1}]}])"),
                                               posting::Tagged(withBase(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":8}]},
      {"op":"new","bill":{"code":"Z1","type":58,"in_ck":"W1","ZZCXType":0,"assembly":{"code":"G2","amount":2,"price":20}},
       "lines":[{"code":"G1","amount":4}]},
      {"op":"delete","code":"Z1"}])"),
                                                               QStringLiteral("T"))},
                                              &firstOp));
    // In W1, 10 less 4 transferred and 1 from the modified sale leave 5. In W2 the 4 that arrived
    // are used up by the assembly, which adds 2 of G2.
    EXPECT_EQ(stock(s, "W1", "G1"), 5);
    EXPECT_EQ(stock(s, "W2", "G1"), 0);
    EXPECT_EQ(stock(s, "W2", "G2"), 2);
    // The line the modify removed gave its stock back.
    EXPECT_EQ(stock(s, "W1", "G2"), 10);
    // The transfer was given one line and is stored with two, so a reader of its lines must not
    // take their number for the number of goods moved.
    EXPECT_EQ(bill(s, "D1").value(QStringLiteral("lines")).toArray().size(), 2);
    EXPECT_TRUE(events(s, 0, firstOp.at(1)).isEmpty());

    // Deleting the assembly returns the 4 used parts and takes away the 2 assembled goods.
    EXPECT_EQ(stock(s, "W1", "G1T"), 10);
    EXPECT_EQ(stock(s, "W1", "G2T"), 0);
}

// Operations that a stored bill's state must block, in an order where each step sets up the next:
// P1 refers to R1, then is audited, then voided.
TEST_P(PostingTest, GuardsOfStoredBills)
{
    const QJsonObject s = run(withBase(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10,"origin_price":8}]},
      {"op":"new","bill":{"code":"P1","type":33,"party":"V1","out_ck":"W1"},"lines":[{"code":"G1","amount":1,"rel_bill":"R1"}]},
      {"op":"delete","code":"R1"},
      {"op":"void","code":"R1"},
      {"op":"audit","code":"P1","flag":1},
      {"op":"delete","code":"P1"},
      {"op":"modify","code":"P1","lines":[{"code":"G1","amount":2}]},
      {"op":"void","code":"P1"},
      {"op":"void","code":"P1"},
      {"op":"delete","code":"NOPE"},
      {"op":"new","bill":{"code":"K1","type":71,"party":"V1"},"money_lines":[]}])"));
    QStringList reasons;
    for (const QJsonValue& v : events(s))
        reasons << v.toObject().value(QStringLiteral("reason")).toString();
    // The accepted steps leave no entry: auditing P1 and its first void, which an audit does not
    // prevent, unlike delete and modify. The second void meets the void lock, and a payment
    // without lines has a total of zero.
    EXPECT_EQ(reasons, (QStringList{"referenced", "referenced", "audited", "audited", "void_locked", "not_stored",
                                    "zero_total"}));
    EXPECT_EQ(head(s, "P1", "FlagE"), -1);
    // The void gave back the 1 that P1 had returned to the vendor. The refused modify to 2 must
    // not show here.
    EXPECT_EQ(stock(s, "W1", "G1"), 10);
}

// The member pays in 500 and buys for 120 from the stored balance and for 80 otherwise. The voided
// sale of 10 must be out of the totals after the last recompute.
TEST_P(PostingTest, MemberTotals)
{
    QJsonObject sc = withBase(R"([
      {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":100,"origin_price":5}]},
      {"op":"member_pay","member":"M1","JFValue":500,"JF":10},
      {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","member":"M1","SKMode":"储值卡扣除"},
       "lines":[{"code":"G1","amount":12,"origin_price":10}]},
      {"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W1","member":"M1"},
       "lines":[{"code":"G1","amount":8,"origin_price":10}],"recompute_member":true},
      {"op":"new","bill":{"code":"S3","type":41,"party":"C1","out_ck":"W1","member":"M1"},
       "lines":[{"code":"G1","amount":1,"origin_price":10}]},
      {"op":"void","code":"S3"},
      {"op":"member_recompute","member":"M1"}])");
    // The member list is wrapped in an object under a throwaway key, because the helper yields an
    // object and the scenario needs the bare array.
    sc.insert(QStringLiteral("members"), posting::Json(R"({"m":[{"id":1,"code":"M1"}]})").value(QStringLiteral("m")));
    const QJsonObject s = run(sc);
    const QJsonObject m = s.value(QStringLiteral("members")).toArray().at(0).toObject();
    // 500 - 120 = 380 is left, as just the sale with the SKMode draws on the balance. TotalXF
    // counts both kept sales, 120 + 80 = 200, and TotalXFCZK the 120 alone.
    EXPECT_EQ(m.value(QStringLiteral("TotalJE")).toDouble(), 380);
    EXPECT_EQ(m.value(QStringLiteral("TotalXF")).toDouble(), 200);
    EXPECT_EQ(m.value(QStringLiteral("TotalXFCZK")).toDouble(), 120);
    EXPECT_EQ(m.value(QStringLiteral("TotalJF")).toDouble(), 10);
}

// GoogleTest applies an instantiation to the fixture's TEST_P tests throughout the linked program,
// so another file using PostingTest in that program needs none of its own; a second one would run
// the tests twice.
INSTANTIATE_TEST_SUITE_P(Backends, PostingTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
