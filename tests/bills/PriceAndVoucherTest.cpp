// Price-adjustment bills give goods their new sale price and move no stock;
// voucher lines are stored cell by cell by the column's type, and a voucher
// whose debit and credit differ is refused.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "platform/db/Recordset.h"
#include "tests/bills/PostingSupport.h"

#include <memory>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace {

// Exercises two kinds of bill along two paths. Price adjustments written as JSON operations go
// through the scenario runner, and the checks read the state it returns. Vouchers, and the price
// line of unknown goods, go straight to BillOps::Save, and the checks then query the tables over
// the same connection. All saves within one test share the account set made by SetUp, so a bill
// code used twice replaces the earlier bill, and cases that must stay apart need codes of their
// own.
class PriceVoucherTest : public posting::PostingTest {
protected:
    // The %1 takes the JSON array of operations. Sale prices start at 15 and 9, so an expected
    // price that differs from these shows a bill changed it.
    static constexpr const char* kBase = R"({
      "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 4, "sale_price": 9}],
      "warehouses": ["W1"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}],
      "ops": %1})";

    QJsonObject runOps(const char* ops)
    {
        return run(posting::Json(QString::fromLatin1(kBase).arg(QLatin1String(ops)).toUtf8().constData()));
    }
    // A code missing from the state reads as 0, so a mistyped code fails against a nonzero
    // expected price instead of raising an error.
    static double sale(const QJsonObject& s, const char* code)
    {
        return s.value(QStringLiteral("sale")).toObject().value(QLatin1String(code)).toDouble();
    }

    using Row = std::vector<std::pair<QString, QString>>;
    // Each call builds a new order and knows an earlier voucher only by its code; that is how a
    // test saves the same voucher again. Each row is a list of column name and text pairs, handed
    // over as raw cells with no goods or fee lines.
    OpOutcome saveVoucher(const QString& code, std::vector<Row> rows)
    {
        BillOps ops(acc(), EngineOptions{}, nullptr);
        clsOrder order;
        order.SetOrderType(5101);
        order.Code = code;
        order.BillDate = QStringLiteral("2026-03-15");
        BillLines lines;
        lines.cells = std::move(rows);
        return ops.Save(order, lines);
    }
    // Gives one "SubCode|SubName|debit|credit" string per stored line, in ID order, so a whole
    // voucher compares as one list. QString::number writes 100.5 as "100.5" and zero as "0".
    QStringList voucherLines(const QString& code)
    {
        QStringList out;
        const auto rs = acc().OpenRecordset(
            QStringLiteral("Select SubCode, SubName, DebitMoney, CreditMoney From CW_CertDetail Where BillCode=? Order By ID"),
            {code});
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Text(0) + QLatin1Char('|') + rs->Text(1) + QLatin1Char('|')
                       + QString::number(rs->Number(QStringLiteral("DebitMoney"))) + QLatin1Char('|')
                       + QString::number(rs->Number(QStringLiteral("CreditMoney")));
        return out;
    }
};

TEST_P(PriceVoucherTest, PriceAdjustmentSetsSalePricesAndMovesNoStock)
{
    // The bill saved again with one line, its codes marked "M", on the same set.
    const auto of = [](const char* ops) {
        return posting::Json(QString::fromLatin1(kBase).arg(QLatin1String(ops)).toUtf8().constData());
    };
    std::vector<int> firstOp;
    // Both scenarios use T1, G1 and G2, so the second is tagged and its codes become T1M, G1M and
    // G2M. Warehouse names are not tagged, so both work in W1.
    const QJsonObject s = run(posting::Joined({of(R"([
        {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":5}]},
        {"op":"new","bill":{"code":"T1","type":54,"in_ck":"W1"},
         "lines":[{"code":"G1","amount":1,"price_new":18},{"code":"G2","amount":1}]}])"),
                                                posting::Tagged(of(R"([
        {"op":"new","bill":{"code":"T1","type":54,"in_ck":"W1"},"lines":[{"code":"G1","amount":1,"price_new":18}]},
        {"op":"modify","code":"T1","lines":[{"code":"G2","amount":2,"price_new":11}]}])"),
                                                                QStringLiteral("M"))},
                                               &firstOp));
    // firstOp holds 0 and 2, so this covers operations 0 and 1, the receipt and the first price
    // bill; neither may report an event.
    EXPECT_EQ(events(s, 0, firstOp.at(1)).size(), 0);
    EXPECT_DOUBLE_EQ(sale(s, "G1"), 18);
    EXPECT_DOUBLE_EQ(sale(s, "G2"), 9);  // the price shown, kept
    // The receipt R1 brought in 5. The price bill names the same warehouse with an amount of 1, so
    // 6 or 4 here would mean it had moved stock.
    EXPECT_DOUBLE_EQ(stock(s, QStringLiteral("W1"), QStringLiteral("G1")), 5);
    const QJsonObject t1 = bill(s, QStringLiteral("T1"));
    ASSERT_EQ(t1.value(QStringLiteral("lines")).toArray().size(), 2);
    // The scenario line names no warehouse; the stored line has the one from the bill's head.
    EXPECT_EQ(t1.value(QStringLiteral("lines")).toArray().at(0).toObject().value(QStringLiteral("CKName")).toString(),
              QStringLiteral("W1"));

    // Saved again with one line: one line stored, that goods repriced.
    EXPECT_DOUBLE_EQ(sale(s, "G1M"), 18);
    // The modify operation takes G2M from 9 to 11. G1M above stays at 18 although its line is
    // gone: saving again does not bring back the old price of 15.
    EXPECT_DOUBLE_EQ(sale(s, "G2M"), 11);
    EXPECT_EQ(bill(s, QStringLiteral("T1M")).value(QStringLiteral("lines")).toArray().size(), 1);
}

TEST_P(PriceVoucherTest, PriceLineOfUnknownGoodsChangesNothingAndSaves)
{
    // No operations: this only puts the base goods and warehouse in place for the direct save
    // below.
    runOps("[]");
    BillOps ops(acc(), EngineOptions{}, nullptr);
    clsOrder order;
    order.SetOrderType(54);
    order.Code = QStringLiteral("T9");
    order.InOutType = 1;
    order.InCK = QStringLiteral("W1");
    BillLines lines;
    auto m = std::make_unique<clsMtl>();
    m->Code = QStringLiteral("NOPE");
    m->Name = QStringLiteral("nope");
    m->MtlType = 1;
    m->SetAmount(1);
    m->PriceNew = 99;
    lines.goods.push_back(std::move(m));
    EXPECT_TRUE(ops.Save(order, lines).done);
    // No base goods cost 99, so a count of 0 shows that the line neither repriced existing goods
    // nor added a priced row. The bill's own line is still stored, as the next check shows.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where SalePrice=99")).toInt(), 0);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='T9'")).toInt(), 1);
}

TEST_P(PriceVoucherTest, VoucherLinesAreStoredCellByCell)
{
    // The cells cover the conversions: "100.5元" is stored as 100.5, an empty or non-numeric amount
    // as 0, and a column the table lacks is dropped without failing the save. Both sides then come
    // to 100.5, so the voucher balances and is accepted.
    const OpOutcome out = saveVoucher(QStringLiteral("PZ1"),
                                      {{{QStringLiteral("SubCode"), QStringLiteral("1001")},
                                        {QStringLiteral("SubName"), QStringLiteral("现金")},
                                        {QStringLiteral("DebitMoney"), QStringLiteral("100.5元")},
                                        {QStringLiteral("CreditMoney"), QString()},
                                        {QStringLiteral("NoSuchColumn"), QStringLiteral("x")}},
                                       {{QStringLiteral("SubCode"), QStringLiteral("6001")},
                                        {QStringLiteral("DebitMoney"), QStringLiteral("abc")},
                                        {QStringLiteral("CreditMoney"), QStringLiteral("100.5")}}});
    ASSERT_TRUE(out.done);
    EXPECT_EQ(voucherLines(QStringLiteral("PZ1")), (QStringList{QStringLiteral("1001|现金|100.5|0"), QStringLiteral("6001||0|100.5")}));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From CW_Cert Where Code='PZ1'")).toInt(), 1);

    // Saved again: exactly the new rows.
    ASSERT_TRUE(saveVoucher(QStringLiteral("PZ1"), {{{QStringLiteral("SubCode"), QStringLiteral("1002")},
                                                     {QStringLiteral("DebitMoney"), QStringLiteral("7")},
                                                     {QStringLiteral("CreditMoney"), QStringLiteral("7")}}})
                    .done);
    EXPECT_EQ(voucherLines(QStringLiteral("PZ1")), QStringList{QStringLiteral("1002||7|7")});
}

TEST_P(PriceVoucherTest, UnbalancedVoucherIsRefusedToTheCent)
{
    // Debit and credit sit on separate rows, so the totals of the voucher are compared, not each
    // row. 100.001 rounds to 100.00 and passes; an empty debit counts as 0, so a credit of 0.01 is
    // already one cent too much.
    const struct {
        const char* debit;
        const char* credit;
        bool saved;
    } cases[] = {
        {"100", "99.99", false},
        {"100", "100.001", true},  // equal at two decimals
        {"0.1", "0.1", true},
        {"", "0.01", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Codes run from PZ1 to PZ4, so the count below sees only the voucher of its own case.
        const QString code = QStringLiteral("PZ%1").arg(++n);
        const OpOutcome out = saveVoucher(code, {{{QStringLiteral("DebitMoney"), QLatin1String(c.debit)}},
                                                 {{QStringLiteral("CreditMoney"), QLatin1String(c.credit)}}});
        EXPECT_EQ(out.done, c.saved) << c.debit << " " << c.credit;
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From CW_Cert Where Code=?"), {code}).toInt(), c.saved ? 1 : 0);
        if (!c.saved) {
            // Stops the test before front() is called on an empty list.
            ASSERT_FALSE(out.events.empty());
            EXPECT_EQ(out.events.front().reason, QStringLiteral("unbalanced"));
        }
    }
}

// Each test runs once per backend kind; SetUp skips those that are not available.
INSTANTIATE_TEST_SUITE_P(Backends, PriceVoucherTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
