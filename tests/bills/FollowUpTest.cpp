// Follow-up bills generated from a stored bill, and the print data of a bill.
#include "bills/BillOps.h"
#include "bills/BillPrintData.h"
#include "bills/clsOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/bills/PostingSupport.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QString>

#include <tuple>

namespace {

using posting::PostingTest;

// Checks what is built out of a stored bill: follow-up bills, the head of a return, the print
// queries and the requisition a receipt can bring along. Most tests post a small JSON set through
// run(), call BillOps or the print builders on one of its bills, and read the outcome from the
// database or the returned recordset; the test of return heads works without stored data. In the
// set below, order PO1 asks for 10 of G1 and 5 of G2, and R9 is a receipt entered by hand for 1 of
// G2 against it.
const char* kFollowUpBase = R"({
  "options": {"AllowZeroKC": 1},
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 3, "sale_price": 5}],
  "warehouses": ["W1"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}],
  "ops": [{"op":"new","bill":{"code":"PO1","type":1,"party":"V1","in_ck":"W1"},
           "lines":[{"code":"G1","amount":10,"origin_price":12},{"code":"G2","amount":5,"origin_price":3}]},
          {"op":"new","bill":{"code":"R9","type":31,"party":"V1","in_ck":"W1"},
           "lines":[{"code":"G2","amount":1,"rel_bill":"PO1"}]}]})";

TEST_P(PostingTest, FollowUpReceiptReplacesOnlyTheOneGeneratedBefore)
{
    run(kFollowUpBase);
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    QString made[2];
    // The receipt is generated twice, from a freshly loaded order both times, so the second round
    // has to take back what the first one posted.
    for (QString& code : made) {
        clsOrder po;
        ASSERT_TRUE(ops.Load(po, 1, QStringLiteral("PO1")));
        BillLines lines;
        ASSERT_TRUE(ops.engine().LoadLines(po, lines));
        lines.goods.pop_back();  // only the first goods is received
        const OpOutcome out = ops.BuildRelOrder(po, 31, lines, QStringLiteral("2026-03-01"));
        ASSERT_TRUE(out.done);
        ASSERT_EQ(out.events.size(), 1u);
        // The single event carries the code of the generated bill; made[1] is the one that should
        // remain.
        code = out.events.front().bill;
    }
    // R9 is not counted here, as it points to PO1 through its line and not through OldCode. A
    // count of 2 would mean the first generated receipt was left behind.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode='PO1'")).toInt(), 1);
    const QJsonObject s = post::State(acc());
    const QJsonObject receipt = bill(s, made[1]);
    ASSERT_FALSE(receipt.isEmpty());
    EXPECT_EQ(receipt.value(QStringLiteral("OrderType")).toDouble(), 31);
    EXPECT_EQ(receipt.value(QStringLiteral("lines")).toArray().at(0).toObject().value(QStringLiteral("RelBillCode")).toString(),
              QStringLiteral("PO1"));
    // The hand-made receipt keeps its line; the order counts both.
    EXPECT_EQ(bill(s, "R9").value(QStringLiteral("lines")).toArray().size(), 1);
    // Had the first receipt's quantity not been taken back, this would be 20. The 1 on the next
    // line comes from R9, since the generated receipts left G2 out.
    EXPECT_EQ(line(s, "PO1", 0, "AmountExec"), 10);
    EXPECT_EQ(line(s, "PO1", 1, "AmountExec"), 1);
    EXPECT_EQ(stock(s, "W1", "G1"), 10);

    // A pair without a follow-up generates nothing.
    clsOrder r9;
    ASSERT_TRUE(ops.Load(r9, 31, QStringLiteral("R9")));
    BillLines none;
    EXPECT_FALSE(ops.BuildRelOrder(r9, 41, none).done);
}

// A return made from a receipt or an issue takes the goods back through the
// warehouse they came in or went out by, in the other direction.
TEST(FollowUpHead, AReturnGoesBackThroughTheSourcesWarehouse)
{
    // In the first row a receipt into W1 must give a return out of W1; in the second an issue from
    // W2 must give a return into W2. The empty expected values check that the warehouse does not
    // also stay on its old side.
    const struct {
        int sourceType, sourceDirection, returnType;
        const char *inCK, *outCK;  // the source's
        const char *wantIn, *wantOut;
    } cases[] = {
        {31, 1, 33, "W1", "", "", "W1"},
        {41, -1, 42, "", "W2", "W2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returnType);
        clsOrder source;
        source.SetOrderType(c.sourceType);
        source.InOutType = c.sourceDirection;
        source.InCK = QString::fromLatin1(c.inCK);
        source.OutCK = QString::fromLatin1(c.outCK);
        source.Code = QStringLiteral("S1");
        // This connection is not opened, so the head has to come from the source bill alone.
        db::Connection none;
        QString lineWarehouse;
        const auto head = BillOps(none, EngineOptions{}, nullptr).FollowUpHead(source, c.returnType, &lineWarehouse);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->InCK, QString::fromLatin1(c.wantIn));
        EXPECT_EQ(head->OutCK, QString::fromLatin1(c.wantOut));
        EXPECT_EQ(head->InOutType, -c.sourceDirection);
        // The lines should use whichever warehouse the return's head has: W1 for the first row, W2
        // for the second.
        EXPECT_EQ(lineWarehouse, QString::fromLatin1(c.wantIn).isEmpty() ? QString::fromLatin1(c.wantOut) : QString::fromLatin1(c.wantIn));
        EXPECT_EQ(head->OldCode, QStringLiteral("S1"));
    }
}

TEST_P(PostingTest, PrintDataOfABill)
{
    run(R"({
      "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 3, "sale_price": 5}],
      "warehouses": ["W1", "W2"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}],
      "ops": [{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
              {"op":"new","bill":{"code":"Z1","type":58,"in_ck":"W1","ZZCXType":1,"assembly":{"code":"G2","amount":2,"price":20}},
               "lines":[{"code":"G1","amount":4}]},
              {"op":"new","bill":{"code":"D1","type":57,"in_ck":"W2","out_ck":"W1"},"lines":[{"code":"G1","amount":1}]}]})");
    // Written straight into the table so that R1 has a receipt kind without a match. A head query
    // that insisted on a match would then return no row.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_IOCK Set SKType=99 Where Code='R1'")));
    clsOrder r1;
    r1.SetOrderType(31);
    r1.Code = QStringLiteral("R1");
    // The head is given the vendor's name but not its code, so the V1 expected below has to be
    // found by the builder.
    r1.Vender = QStringLiteral("Vendor");
    const auto head = BuildPrintHeadSql(acc(), r1, QStringLiteral("JXC_IOCK"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->RecordCount(), 1);  // an unknown receipt kind still prints
    const auto parm = BuildRptParm(acc(), r1, QStringLiteral("JXC_IOCKCJB"));
    EXPECT_EQ(parm.value(QStringLiteral("v_corpcode")), QStringLiteral("V1"));

    clsOrder z1;
    z1.SetOrderType(58);
    z1.Code = QStringLiteral("Z1");
    // This value selects the caption expected below, while G2 is not set on the head and has to be
    // looked up from the stored bill.
    z1.ZZCXType = 1;
    const auto zz = BuildRptParm(acc(), z1, QStringLiteral("JXC_IOCKCJB"));
    EXPECT_EQ(zz.value(QStringLiteral("zz_zzcxtype")), QStringLiteral("拆卸单"));
    EXPECT_EQ(zz.value(QStringLiteral("zz_clcode")), QStringLiteral("G2"));
    // Z1 has the line for G1 besides the assembled G2, and D1 moves goods between two warehouses,
    // yet both should print a single line even when lines are not merged.
    for (const auto& [code, type, rows] : {std::tuple{"Z1", 58, 1}, std::tuple{"D1", 57, 1}}) {
        clsOrder o;
        o.SetOrderType(type);
        o.Code = QLatin1String(code);
        const PrintQuery q = BuildPrintLineSql(o, QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_IOCKCJB"), false);
        const auto rs = acc().OpenRecordset(q.sql, q.params);
        ASSERT_TRUE(rs) << acc().LastErrorText().toStdString();
        EXPECT_EQ(rs->RecordCount(), rows) << code;
    }
}

// Merged lines carry the tax of the lines, and a transfer merges only its
// outgoing half.
TEST_P(PostingTest, MergedPrintLinesSumTheTaxAndOneHalfOfATransfer)
{
    run(R"({
      "options": {"AllowZeroKC": 1},
      "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}],
      "warehouses": ["W1", "W2"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}],
      "ops": [{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},
               "lines":[{"code":"G1","amount":2,"origin_price":50,"cess":17},{"code":"G1","amount":1,"origin_price":50,"cess":17}]},
              {"op":"new","bill":{"code":"D1","type":57,"in_ck":"W2","out_ck":"W1"},"lines":[{"code":"G1","amount":4}]}]})");
    // The expected tax is read from the stored lines, so the test does not repeat the tax formula.
    // It has to be above 0, or a merged query that dropped the tax could pass as well.
    const double tax = acc().Scalar(QStringLiteral("Select Sum(SumCess) From JXC_IOCKCJB Where BillCode='R1'")).toDouble();
    ASSERT_GT(tax, 0);
    // R1's two lines of G1 merge into 2 + 1 = 3. For D1 the answer is 4: taking both halves of the
    // transfer would give 8, or 0 if their signs differ. The -1 marks a case whose tax is not
    // compared.
    for (const auto& [code, type, amount, sumCess] :
         {std::tuple{"R1", 31, 3.0, tax}, std::tuple{"D1", 57, 4.0, -1.0}}) {
        clsOrder o;
        o.SetOrderType(type);
        o.Code = QLatin1String(code);
        const PrintQuery q = BuildPrintLineSql(o, QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_IOCKCJB"), true);
        const auto rs = acc().OpenRecordset(q.sql, q.params);
        ASSERT_TRUE(rs) << acc().LastErrorText().toStdString();
        ASSERT_EQ(rs->RecordCount(), 1) << code;
        rs->MoveFirst();
        EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("Amount")), amount) << code;
        if (sumCess >= 0) {
            // The tolerance allows for rounding, as the merged query may add up the tax
            // differently from the plain sum above.
            EXPECT_NEAR(rs->Number(QStringLiteral("SumCess")), sumCess, 1e-6) << code;
        }
    }
}

// With the option on, a receipt saved with a receiving department gets its
// requisition issue out of the receiving warehouse; without a department, or
// with the option off, none.
TEST_P(PostingTest, AReceiptWithADepartmentMakesItsRequisition)
{
    run(R"({
      "options": {"AllowZeroKC": 0},
      "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}],
      "warehouses": ["W1"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}],
      "ops": [{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":4}]}]})");
    // Counts the type 51 bills made from R1. It is a lambda because the count is taken afresh
    // after each round's Modify.
    const auto requisitions = [this] {
        return acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=51 And OldCode='R1'")).toInt();
    };
    // The row that makes a requisition comes last. The rounds share one database and the same R1,
    // so a requisition made earlier could still be there when a later row expects none.
    for (const auto& [option, department, made] :
         {std::tuple{1, "", 0}, std::tuple{0, "车间", 0}, std::tuple{1, "车间", 1}}) {
        EngineOptions opt;
        opt.AutoBuildLLD = option;
        BillOps ops(acc(), opt, &posting::SystemDb());
        clsOrder r1;
        ASSERT_TRUE(ops.Load(r1, 31, QStringLiteral("R1")));
        // The department name is not ASCII, so it is read as UTF-8; the empty one stands for a
        // receipt without a department.
        r1.InDepartMent = QString::fromUtf8(department);
        BillLines lines;
        ASSERT_TRUE(ops.engine().LoadLines(r1, lines));
        // Remembered to show that making the requisition does not disturb the caller's lines: the
        // first one must have the same ID after Modify.
        const auto firstId = lines.goods.front()->ID;
        const OpOutcome out = ops.Modify(r1, lines);
        ASSERT_TRUE(out.done) << (out.messages.empty() ? std::string() : out.messages.front().first.toStdString());
        EXPECT_EQ(requisitions(), made) << option << department;
        EXPECT_EQ(lines.goods.front()->ID, firstId);
    }
    const QJsonObject s = post::State(acc());
    const QString code = acc().Scalar(QStringLiteral("Select Code From JXC_IOCK Where OrderType=51")).toString();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select OutCK From JXC_IOCK Where Code=?"), {code}).toString(),
              QStringLiteral("W1"));
    EXPECT_EQ(line(s, code, 0, "Amount"), 4);
    // The 4 pieces received into W1 go out again on the requisition, so 4 - 4 = 0 remain.
    EXPECT_EQ(stock(s, "W1", "G1"), 0);
}

}  // namespace
