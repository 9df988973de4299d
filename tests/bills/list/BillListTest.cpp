// The bill list's query, batch settlement and the related-bill picker's
// queries, on an account set whose bills were written through the bill
// operations, on both back ends.
#include "bills/BillEngine.h"
#include "bills/PostScenario.h"
#include "bills/list/BatchSettlement.h"
#include "bills/list/BillListQuery.h"
#include "bills/list/RelOrderQuery.h"
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "lists/BillNumber.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <vector>

namespace billlisttest {

using namespace bills;

// Runs the statements built for the bill list and the related-bill picker on a real account set,
// and checks batch settlement by reading back the receipts, paid amounts and party totals it
// stored. The fixture posts one fixed scenario into a new account set before each test, so
// expected codes and amounts follow from that scenario and a test may change the data freely. The
// system database is made once, as a file whatever the back end under test, and is shared by the
// tests of the process. Tests read rows through codes() or a recordset, and single figures through
// num().
db::Connection& systemDb()
{
    static std::unique_ptr<testdb::Fresh> sys;
    if (!sys) {
        sys = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        if (!testenv::CreateFromTemplate(sys->conn(), data::TemplateKind::System, &error))
            ADD_FAILURE() << error.toStdString();
    }
    return sys->conn();
}

// Two customers with one name, a customer with a quote in the name, a vendor;
// issues on several days, one at midnight, one audited, one voided.
const char* kScenario = R"({
  "options": {"AllowZeroKC": 1},
  "goods": [{"code": "G1", "cost_price": 5, "sale_price": 10, "tax": 0}],
  "warehouses": ["W1", "W2"],
  "parties": [{"code": "C1", "name": "Same", "kind": "customer"},
              {"code": "C2", "name": "Same", "kind": "customer"},
              {"code": "C3", "name": "O'Brien", "kind": "customer"},
              {"code": "V1", "name": "Vendor", "kind": "vendor"}],
  "ops": [
    {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","date":"2026-03-10 00:00:00"},"lines":[{"code":"G1","amount":10,"origin_price":10}]},
    {"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W1","date":"2026-03-11 09:30:00"},"lines":[{"code":"G1","amount":5,"origin_price":10}]},
    {"op":"new","bill":{"code":"S3","type":41,"party":"C1","out_ck":"W2","date":"2026-03-12 23:59:59"},"lines":[{"code":"G1","amount":3,"origin_price":10}]},
    {"op":"new","bill":{"code":"S4","type":41,"party":"C2","out_ck":"W2","date":"2026-03-12 10:00:00"},"lines":[{"code":"G1","amount":2,"origin_price":10}]},
    {"op":"new","bill":{"code":"S5","type":41,"party":"C3","out_ck":"W1","date":"2026-03-13 10:00:00"},"lines":[{"code":"G1","amount":1,"origin_price":10}]},
    {"op":"new","bill":{"code":"S6","type":41,"party":"C3","out_ck":"W1","date":"2026-03-13 11:00:00"},"lines":[{"code":"G1","amount":1,"origin_price":10}]},
    {"op":"audit","code":"S2"},
    {"op":"void","code":"S6"},
    {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1","date":"2026-03-11 08:00:00"},"lines":[{"code":"G1","amount":4,"origin_price":5}]},
    {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","date":"2026-03-01 08:00:00"},"lines":[{"code":"G1","amount":7,"origin_price":10},{"code":"G1","amount":2,"origin_price":12}]},
    {"op":"new","bill":{"code":"SO2","type":2,"party":"C3","date":"2026-03-02 08:00:00"},"lines":[{"code":"G1","amount":1,"origin_price":10}]}
  ]})";

class BillListTest : public ::testing::TestWithParam<db::Kind> {
protected:
    // Message boxes are scripted before anything can open one, and messages left by an earlier
    // test are drained. The scenario must post with exit code 0, since the expected values in the
    // tests are worked out from its bills; the assertion stops a test from running on half an
    // account set.
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error)) << error.toStdString();
        const post::Result r = post::Run(acc(), systemDb(), QJsonDocument::fromJson(QByteArray(kScenario)).object());
        ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
        gUserName = QStringLiteral("Admin");
        gUserID = 1;
    }
    // The hook is static and would outlive the test that set it. Clearing it here covers a test
    // that an assertion ends early, so later settlements do not fail by it.
    void TearDown() override { BatchSettlement::afterBill = nullptr; }

    db::Connection& acc() { return fresh->conn(); }

    // Runs a built list statement and returns its bill numbers, each once, in row order. A line
    // view gives one row for each line of a bill, hence the removal of duplicates. A refused
    // filter or failed statement is reported as a test failure here, so an empty result alone
    // means that nothing matched.
    QStringList codes(const BillListSql& q)
    {
        EXPECT_TRUE(q.error.isEmpty()) << q.error.toStdString();
        QStringList out;
        // Line views name the bill in BillCode.
        const QString col = q.sql.contains(QStringLiteral(" From v_")) ? QStringLiteral("BillCode") : QStringLiteral("Code");
        // The statement's own order is kept when it has one; a second Order By would make it
        // invalid. Otherwise the rows are ordered by the bill number, to make the result
        // repeatable.
        auto rs = acc().OpenRecordset(
            q.sql + (q.sql.contains(QStringLiteral("Order By")) ? QString() : QStringLiteral(" Order By ") + col), q.params);
        EXPECT_TRUE(rs) << q.sql.toStdString();
        if (!rs)
            return out;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            out << rs->Text(col);
        out.removeDuplicates();
        return out;
    }
    // Returns the first value of the first row, or -1 when the statement fails or gives no row. A
    // check for 0 therefore fails on a broken statement instead of passing by accident.
    double num(const QString& sql, const QVariantList& params)
    {
        auto rs = acc().OpenRecordset(sql, params);
        return rs && !rs->Eof() ? rs->Value(0).toDouble() : -1;
    }

    std::unique_ptr<testdb::Fresh> fresh;
};

// The common starting filter: sales issues over the four days that hold the scenario's issues. The
// dates carry no time, so the query itself has to cover the whole last day. Only the order table
// and the goods table are chosen here; a test for a kind kept elsewhere, such as 81, must set the
// table itself.
BillListFilter base(int type = 41)
{
    BillListFilter f;
    f.orderType = type;
    f.table = type < 10 ? QStringLiteral("JXC_Order") : QStringLiteral("JXC_IOCK");
    f.start = QStringLiteral("2026-03-10");
    f.end = QStringLiteral("2026-03-13");
    return f;
}

TEST_P(BillListTest, FiltersFindTheirBills)
{
    const auto field = [](const char* name, const QString& text, int type = 0) {
        return BillListField{QLatin1String(name), type, text, {}};
    };
    // One change to the filter and the bills it must leave. The expected numbers are written in
    // ascending order because the result is sorted before it is compared.
    struct Case {
        const char* name;
        std::function<void(BillListFilter&)> set;
        QStringList expected;
    } const cases[] = {
        {"kind and range, midnight of the first day and the last second included", [](BillListFilter&) {},
         {"S1", "S2", "S3", "S4", "S5"}},
        {"purchase receipts", [](BillListFilter& f) { f = base(31); }, {"R1"}},
        {"start one day later", [](BillListFilter& f) { f.start = QStringLiteral("2026-03-11"); },
         {"S2", "S3", "S4", "S5"}},
        {"end one day earlier", [](BillListFilter& f) { f.end = QStringLiteral("2026-03-11"); }, {"S1", "S2"}},
        {"audited", [](BillListFilter& f) { f.auditIndex = 1; }, {"S2"}},
        {"not audited", [](BillListFilter& f) { f.auditIndex = 2; }, {"S1", "S3", "S4", "S5"}},
        {"voided only", [](BillListFilter& f) { f.showDel = true; }, {"S6"}},
        {"number with blanks", [](BillListFilter& f) { f.code = QStringLiteral("  S3 "); }, {"S3"}},
        {"maker", [](BillListFilter& f) { f.billMan = QStringLiteral("nobody"); }, {}},
        {"maker 所有", [](BillListFilter& f) { f.billMan = QStringLiteral("所有"); }, {"S1", "S2", "S3", "S4", "S5"}},
        {"party with a quote",
         [&](BillListFilter& f) { f.showFields = true; f.fields = {field("customer", QStringLiteral("O'Brien"))}; },
         {"S5"}},
        {"party text that reads as a condition",
         [&](BillListFilter& f) { f.showFields = true; f.fields = {field("customer", QStringLiteral("x' or '1'='1"))}; },
         {}},
        {"typed wildcards take effect",
         [&](BillListFilter& f) { f.showFields = true; f.fields = {field("customer", QStringLiteral("O_Br%n"))}; },
         {"S5"}},
        {"a backslash is a character",
         [&](BillListFilter& f) { f.showFields = true; f.fields = {field("customer", QStringLiteral("O\\'Brien"))}; },
         {}},
        {"warehouse", [&](BillListFilter& f) { f.showFields = true; f.fields = {field("outck", QStringLiteral("W2"), 1)}; },
         {"S3", "S4"}},
        {"fields count only while the panel is open",
         [&](BillListFilter& f) { f.fields = {field("outck", QStringLiteral("W2"), 1)}; },
         {"S1", "S2", "S3", "S4", "S5"}},
        {"a date field adds nothing",
         [&](BillListFilter& f) { f.showFields = true; f.fields = {field("billdate", QStringLiteral("2099-01-01"), 2)}; },
         {"S1", "S2", "S3", "S4", "S5"}},
        {"lines of earlier issues",
         [](BillListFilter& f) { f.relatedMode = true; f.table = QStringLiteral("v_cjSale"); },
         {"S1", "S2", "S3", "S4", "S5"}},
        {"no voided lines among earlier bills",
         [](BillListFilter& f) { f.relatedMode = true; f.table = QStringLiteral("v_cjSale"); f.showDel = true; }, {}},
        {"unpaid only, box shown", [](BillListFilter& f) { f.showWSF = f.showWSFVisible = true; },
         {"S1", "S2", "S3", "S4", "S5"}},
        {"the user's warehouses", [](BillListFilter& f) { f.scope.tableName = f.table; f.scope.stores = {"W2"}; },
         {"S3", "S4"}},
        {"own bills only", [](BillListFilter& f) { f.scope.tableName = f.table; f.scope.onlyBillMan = "nobody"; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new base filter, so a field, scope or switch set by one case
        // cannot reach the next.
        BillListFilter f = base();
        c.set(f);
        QStringList got = codes(BuildBillListSql(f));
        got.sort();
        EXPECT_EQ(got, c.expected);
    }
}

// Shows that the stored totals are rebuilt from the remaining records and not merely adjusted.
// With the sales issues gone, the customers' totals must fall to 0, while the vendor keeps the
// total of receipt R1.
TEST_P(BillListTest, TotalsAreRecountedFromTheBillsThatRemain)
{
    // Without a total above 0 beforehand, the later check for 0 would prove nothing.
    ASSERT_GT(num(QStringLiteral("Select TotalJE From Pub_Customer Where Code=?"), {QStringLiteral("C1")}), 0);
    // The member's stored total of 300 is deliberately wrong against the single payment record of
    // 120 added next. The recount must replace 300 by 120.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into Member (ID, Code, Name, TotalJE) Values (1, 'HY1', 'M', 300)")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue) Values (1, 1, 'CZ1', 120)")));
    // The sales issues go, as a clearing of the bills leaves them.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Delete From JXC_IOCK Where OrderType=41")));
    ASSERT_TRUE(BillEngine(acc(), EngineOptions{}).RecountAllTotals());
    EXPECT_EQ(num(QStringLiteral("Select TotalJE From Pub_Customer Where Code=?"), {QStringLiteral("C1")}), 0);
    EXPECT_EQ(num(QStringLiteral("Select TotalWSFMoney From Pub_Customer Where Code=?"), {QStringLiteral("C3")}), 0);
    EXPECT_GT(num(QStringLiteral("Select TotalJE From Pub_Vender Where Code=?"), {QStringLiteral("V1")}), 0);
    EXPECT_EQ(num(QStringLiteral("Select TotalJE From Member Where ID=?"), {1}), 120);
}

TEST_P(BillListTest, BadValuesAreRefusedOrIgnored)
{
    BillListFilter f = base();
    f.showFields = true;
    // A number field's text is a number or refused, never part of the statement.
    f.fields = {BillListField{QStringLiteral("sfktimelimit"), 0, QStringLiteral("3 or 1=1"), {}}};
    EXPECT_EQ(BuildBillListSql(f).error, QStringLiteral("【sfktimelimit】只能输入数字！"));
    // A zero is a valid number but narrows nothing: the five issues that are not voided stay
    // listed.
    f.fields = {BillListField{QStringLiteral("sfktimelimit"), 0, QStringLiteral("0"), {}}};
    EXPECT_EQ(codes(BuildBillListSql(f)).size(), 5);
    // A configured field name that is no identifier is left out.
    f.fields = {BillListField{QStringLiteral("Customer) Or (1=1"), 0, QStringLiteral("x"), {}}};
    EXPECT_EQ(codes(BuildBillListSql(f)).size(), 5);
    // The table name cannot be bound as a parameter, so a name that is no plain identifier must be
    // refused with an error. The odd field name is still set, but it was shown just above to give
    // no error of its own.
    f.table = QStringLiteral("JXC_IOCK; Drop Table JXC_IOCK");
    EXPECT_FALSE(BuildBillListSql(f).error.isEmpty());
}

// Command 1404 orders the list by party before date. The money check compares two separately
// stored figures: for C1 the issues add up to 100 + 50 + 30 = 180, and for C3 only S5's 10 counts,
// because the voided S6 is kept out by FlagE.
TEST_P(BillListTest, ReceivablesOrderAndOpenAmounts)
{
    BillListFilter f = base();
    f.msgId = 1404;
    const BillListSql q = BuildBillListSql(f);
    EXPECT_TRUE(q.sql.endsWith(QStringLiteral(" Order By CustomerCode, Customer,Vender, BillDate")));
    // Each customer's open money in the list equals the customer's outstanding total.
    for (const char* c : {"C1", "C2", "C3"}) {
        SCOPED_TRACE(c);
        const double listed = num(QStringLiteral("Select Sum(TotalPrice-YSFMoney-YTMoney) From JXC_IOCK Where OrderType=41 "
                                                 "And FlagE>-1 And CustomerCode=?"),
                                  {QLatin1String(c)});
        const double party = num(QStringLiteral("Select TotalWSFMoney From Pub_Customer Where Code=?"), {QLatin1String(c)});
        EXPECT_NEAR(listed, party, 1e-9);
    }
}

// The list of every bill kind, the receivables and payables lists and the
// project audit list each name an index of the set in their order; a typed
// bill number is found by its own index.
TEST_P(BillListTest, EachListNamesAnIndexOfItsOrder)
{
    // True when exactly one index of that name exists. PostgreSQL folds unquoted names to lower
    // case, so the name is lowered there; SQLite keeps the case as written, so the comparison
    // ignores it.
    const auto has = [this](const QString& index) {
        return num(acc().isServer() ? QStringLiteral("Select Count(*) From pg_indexes Where indexname = lower(?)")
                                    : QStringLiteral("Select Count(*) From sqlite_master Where type = 'index' "
                                                     "And name = ? Collate NoCase"),
                   {index})
               == 1;
    };
    auto kinds = systemDb().OpenRecordset(QStringLiteral("Select Distinct OrderType From OrderList"));
    ASSERT_TRUE(kinds);
    int lists = 0;
    for (; !kinds->Eof(); kinds->MoveNext()) {
        BillListFilter f = base();
        f.orderType = kinds->Value(0).toInt();
        f.table = GetOrderTable(f.orderType);
        // A kind without a table has no list to check and is passed over.
        if (f.table.isEmpty())
            continue;
        SCOPED_TRACE(f.orderType);
        for (const int msgId : {0, 1404}) {
            f.msgId = msgId;
            const BillListParts parts = BillListQueryParts(f);
            // The receivables order is checked only for the goods bills' table; the other tables
            // are checked with their plain date order alone.
            if (msgId != 0 && f.table != QLatin1String("JXC_IOCK"))
                continue;
            EXPECT_EQ(parts.orderBy, msgId ? QStringLiteral("CustomerCode, Customer,Vender, BillDate") : QStringLiteral("BillDate"));
            EXPECT_TRUE(has(parts.orderIndex)) << parts.orderIndex.toStdString();
            ++lists;
        }
        // With a bill number typed, no order index may be named. Naming one would tie the search
        // to the date order and keep the database from using the index of the numbers.
        f.msgId = 0;
        f.code = QStringLiteral("S1");
        EXPECT_TRUE(BillListQueryParts(f).orderIndex.isEmpty());
    }
    // Guards against a loop that passes because it checked nothing, for instance when the list of
    // kinds is empty.
    EXPECT_GT(lists, 10);
    BillListFilter audit = base();
    audit.auditMode = true;
    audit.table = QStringLiteral("HT_Auth");
    EXPECT_TRUE(has(BillListQueryParts(audit).orderIndex));
}

// Amounts are grouped by party code, not name, and receipts come in the order in which the parties
// first appear. C1 gets 100 + 30 + 30 = 160 although S4 of C2 stands between its bills, C2 gets
// 20, and S5 with 0 adds neither a line nor a receipt.
TEST_P(BillListTest, SettlementMakesOneReceiptPerPartyCode)
{
    BatchSettlement s(acc(), systemDb(), EngineOptions{});
    // C1 three issues, C2 one issue: same name, two receipts.
    const SettleResult r = s.Run(true, {{QStringLiteral("S1"), 100}, {QStringLiteral("S4"), 20},
                                        {QStringLiteral("S2"), 30}, {QStringLiteral("S3"), 30},
                                        {QStringLiteral("S5"), 0}},
                                 QStringLiteral("2026-03-20 10:00:00"));
    ASSERT_TRUE(r.done) << r.message.toStdString();
    ASSERT_EQ(r.madeCodes.size(), 2);
    EXPECT_NEAR(r.total, 180, 1e-9);
    EXPECT_NEAR(num(QStringLiteral("Select TotalPrice From JXC_SFB Where Code=?"), {r.madeCodes[0]}), 160, 1e-9);
    EXPECT_NEAR(num(QStringLiteral("Select TotalPrice From JXC_SFB Where Code=?"), {r.madeCodes[1]}), 20, 1e-9);
    EXPECT_EQ(num(QStringLiteral("Select Count(*) From JXC_SFDetail Where BillCode=?"), {r.madeCodes[0]}), 3);
    auto head = acc().OpenRecordset(QStringLiteral("Select * From JXC_SFB Where Code=?"), {r.madeCodes[0]});
    ASSERT_TRUE(head && !head->Eof());
    EXPECT_EQ(head->Text(QStringLiteral("CustomerCode")), QStringLiteral("C1"));
    EXPECT_EQ(head->Text(QStringLiteral("InAccount")), QStringLiteral("现金"));
    // The remark names the first of the three bills settled, while the detail lines refer to each
    // bill.
    EXPECT_EQ(head->Text(QStringLiteral("Remark")), QStringLiteral("直接生成[S1]"));
    EXPECT_EQ(head->Value(QStringLiteral("OrderType")).toInt(), 81);
    // S2 was audited: the receipt does not take its audit.
    EXPECT_EQ(head->Value(QStringLiteral("CheckFlag")).toInt(), 0);
    // Each line carries the date of its own bill.
    EXPECT_EQ(num(QStringLiteral("Select Count(*) From JXC_SFDetail Where RelBillCode=? And RelBillDate=?"),
                  {QStringLiteral("S3"), QStringLiteral("2026-03-12 23:59:59")}),
              1);
    // And its total, paid and open amounts as stored before.
    EXPECT_EQ(num(QStringLiteral("Select Count(*) From JXC_SFDetail Where RelBillCode=? And RelTotalPrice=100 And "
                                 "YSFMoney=0 And WSFMoney=100 And BCSFMoney=100"),
                  {QStringLiteral("S1")}),
              1);
    // The settlement also writes back to the bills: S2 was 50 and now has 30 paid. That leaves 20
    // open, which is the whole of C1's remaining total, since S1 and S3 are settled in full.
    EXPECT_NEAR(num(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code=?"), {QStringLiteral("S2")}), 30, 1e-9);
    EXPECT_NEAR(num(QStringLiteral("Select TotalWSFMoney From Pub_Customer Where Code=?"), {QStringLiteral("C1")}),
                180 - 160, 1e-9);
    EXPECT_NEAR(num(QStringLiteral("Select TotalWSFMoney From Pub_Customer Where Code=?"), {QStringLiteral("C2")}), 0,
                1e-9);
}

// The first argument of Run chooses the direction. With false, the purchase receipt R1 (4 at 5, so
// 20) is settled by a payment of kind 71, and the account is stored in OutAccount instead of
// InAccount.
TEST_P(BillListTest, PayablesMakeAPayment)
{
    BatchSettlement s(acc(), systemDb(), EngineOptions{});
    const SettleResult r = s.Run(false, {{QStringLiteral("R1"), 20}});
    ASSERT_TRUE(r.done) << r.message.toStdString();
    // value(0) gives an empty code when no payment was named, so the check below fails cleanly
    // instead of reading past the end of the list.
    auto head = acc().OpenRecordset(QStringLiteral("Select * From JXC_SFB Where Code=?"), {r.madeCodes.value(0)});
    ASSERT_TRUE(head && !head->Eof());
    EXPECT_EQ(head->Value(QStringLiteral("OrderType")).toInt(), 71);
    EXPECT_EQ(head->Text(QStringLiteral("OutAccount")), QStringLiteral("现金"));
    EXPECT_NEAR(num(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code=?"), {QStringLiteral("R1")}), 20, 1e-9);
}

// A settlement is stored whole or not at all. One unacceptable bill refuses the run even beside a
// good one, as S6 does beside S1. Amounts of zero or less are passed over, and a run with nothing
// else reports `nothing`, which is told apart from a failure.
TEST_P(BillListTest, SettlementFailuresLeaveNothing)
{
    BatchSettlement s(acc(), systemDb(), EngineOptions{});
    const auto receipts = [&] { return num(QStringLiteral("Select Count(*) From JXC_SFB"), {}); };
    const double before = receipts();
    // More than is open, a voided bill, a bill of another kind, nothing at all.
    EXPECT_FALSE(s.Run(true, {{QStringLiteral("S1"), 100.01}}).done);
    EXPECT_FALSE(s.Run(true, {{QStringLiteral("S1"), 10}, {QStringLiteral("S6"), 5}}).done);
    EXPECT_FALSE(s.Run(true, {{QStringLiteral("R1"), 5}}).done);
    EXPECT_TRUE(s.Run(true, {{QStringLiteral("S1"), 0}, {QStringLiteral("S2"), -3}}).nothing);
    // The second receipt fails after the first was written: the first goes too.
    BatchSettlement::afterBill = [](int index) { return index < 1; };
    const SettleResult r = s.Run(true, {{QStringLiteral("S1"), 100}, {QStringLiteral("S4"), 20}});
    EXPECT_FALSE(r.done);
    EXPECT_FALSE(r.message.isEmpty());
    // Every kind of trace is checked: receipt heads, their lines and the paid amount of S1. The
    // scenario holds no receipts, so the line count must be exactly 0.
    EXPECT_EQ(receipts(), before);
    EXPECT_EQ(num(QStringLiteral("Select Count(*) From JXC_SFDetail"), {}), 0);
    EXPECT_NEAR(num(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code=?"), {QStringLiteral("S1")}), 0, 1e-9);
    // The amount equal to the open amount is accepted.
    BatchSettlement::afterBill = nullptr;
    // 100 is the limit itself, where 100.01 was refused above. It is accepted only if the undone
    // run really left S1 fully open.
    EXPECT_TRUE(s.Run(true, {{QStringLiteral("S1"), 100}}).done);
}

// A department field searches the typed department; a user held to the own
// department (no administrator, a department set) searches that one instead
// and is told so.
TEST_P(BillListTest, PickerDepartmentFieldHoldsAUserToTheOwnDepartment)
{
    // The scenario sets no departments, so they are written straight into the two bills the cases
    // tell apart.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_IOCK Set OutDepartMent='配镜部' Where Code='S1'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_IOCK Set OutDepartMent='门店一部' Where Code='S3'")));
    // Runs the picker's query for a receipt as the given user and returns the codes sorted and
    // joined by blanks; `held` tells whether the typed department was replaced. A null `typed`
    // leaves the department field out altogether, while an empty one would still add it.
    const auto found = [&](const QString& typed, const QString& own, bool administrator, bool* held) {
        RelPanel panel;
        panel.dateCode = QStringLiteral("BillDate");
        panel.start = QStringLiteral("2026-03-01");
        panel.end = QStringLiteral("2026-03-31");
        panel.ownDept = own;
        panel.administrator = administrator;
        if (!typed.isNull())
            panel.fields = {{QStringLiteral("OutDepartMent"), typed, {}, false, false, true}};
        const RelCondition cond = RelPanelCondition(panel);
        *held = cond.departmentHeld;
        const RelQuery q = BuildRelQuery({81, 0, QString(), QStringLiteral("Same"), QString()}, {}, cond);
        auto rs = acc().OpenRecordset(q.sql, q.params);
        EXPECT_TRUE(rs) << q.sql.toStdString();
        QStringList got;
        for (rs->MoveFirst(); rs && !rs->Eof(); rs->MoveNext())
            got << rs->Text(QStringLiteral("Code"));
        got.sort();
        return got.join(QLatin1Char(' '));
    };
    bool held = false;
    // The result without a department field is the yardstick for the 所有 case, which must give the
    // same bills. It must contain S1 and S3, or the cases could not show a difference.
    const QString all = found(QString(), QString(), false, &held);
    ASSERT_TRUE(all.contains(QStringLiteral("S1")) && all.contains(QStringLiteral("S3"))) << all.toStdString();
    struct Case {
        const char* typed;
        const char* own;
        bool administrator;
        QString found;
        bool held;
    };
    // The first case also shows that part of a name is enough: 门店 finds 门店一部. `held` is expected
    // only where the typed department was really replaced, not when it already was the user's own.
    const Case cases[] = {
        {"门店", "", false, QStringLiteral("S3"), false},          // no department of one's own
        {"门店一部", "配镜部", false, QStringLiteral("S1"), true},  // another department: the own one
        {"配镜部", "配镜部", false, QStringLiteral("S1"), false},   // the own one
        {"门店一部", "配镜部", true, QStringLiteral("S3"), false},  // an administrator
        {"所有", "配镜部", false, all, false},                      // no restriction at all
    };
    // The values pass through fromUtf8, so an empty own department arrives as empty text, which
    // stands for no department set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(found(QString::fromUtf8(c.typed), QString::fromUtf8(c.own), c.administrator, &held), c.found);
        EXPECT_EQ(held, c.held);
    }
}

// A settlement that the database refuses is logged with the database's own
// message, not only with the bill's number.
TEST_P(BillListTest, AFailedSettlementLogsTheDatabasesReason)
{
    const QString keptPath = gProgramPath;
    // Declared before the program folder, so it is destroyed after it and the kept path is what
    // remains, also when an assertion leaves the test early.
    const auto restorePath = qScopeGuard([&keptPath] { gProgramPath = keptPath; });
    testenv::ProgramFolder program;
    ASSERT_TRUE(program.Enter());
    // PostgreSQL needs a separate function for the trigger to call; SQLite raises the error in the
    // trigger's own body.
    if (GetParam() == db::Kind::Server) {
        ASSERT_TRUE(acc().Execute(QStringLiteral(
            "CREATE FUNCTION refuse_settlement() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'settlement refused here'; "
            "END $$ LANGUAGE plpgsql")));
        ASSERT_TRUE(acc().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON JXC_SFDetail "
                                                 "FOR EACH ROW EXECUTE FUNCTION refuse_settlement()")));
    } else {
        ASSERT_TRUE(acc().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON JXC_SFDetail "
                                                 "BEGIN SELECT RAISE(ABORT, 'settlement refused here'); END")));
    }
    BatchSettlement s(acc(), systemDb(), EngineOptions{});
    const SettleResult r = s.Run(true, {{QStringLiteral("S1"), 10}});
    const QStringList logged = testenv::ErrorLogLines();
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, QStringLiteral("生成收款单失败！"));
    const QStringList lines = logged.filter(QLatin1String("dlgFindOrderProcBuildOrder("));
    ASSERT_EQ(lines.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("settlement refused here"))) << lines[0].toStdString();
}

// A settlement whose connection breaks: before its commit it wrote nothing
// and says so; at its commit it may have been kept (and was), and names the
// bills it wrote, so that no one settles the bills a second time.
TEST_P(BillListTest, ASettlementIsToldAsItEndedWhenTheConnectionBreaks)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a lost answer is the server's";
    const QString keptPath = gProgramPath;
    const auto restorePath = qScopeGuard([&keptPath] { gProgramPath = keptPath; });
    testenv::ProgramFolder program;
    ASSERT_TRUE(program.Enter());
    testdb::LossyProxy proxy(acc().Server);
    // Only the settlement goes through the relay. Counts are read over the fixture's direct
    // connection, which stays up when the relay drops a reply, so they show what the server really
    // holds.
    const auto through = proxy.Connect(fresh->name());
    ASSERT_TRUE(through->IsOpen()) << through->LastErrorText().toStdString();
    const auto receipts = [this] {
        return acc().Scalar(QStringLiteral("Select count(*) From ") + GetOrderTable(81)
                            + QStringLiteral(" Where OrderType=81")).toInt();
    };
    const int before = receipts();
    BatchSettlement s(*through, systemDb(), EngineOptions{});

    // The break comes at the settlement's locks, before anything is written. The outcome is
    // therefore certain: not saved, and no receipt is named.
    proxy.LoseReplyTo("pg_advisory_xact_lock");
    SettleResult r = s.Run(true, {{QStringLiteral("S1"), 10}});
    EXPECT_TRUE(proxy.Lost());
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, QStringLiteral("生成收款单失败！与数据库服务器的连接断开了，这次修改没有保存！"));
    EXPECT_TRUE(r.madeCodes.isEmpty());
    EXPECT_EQ(receipts(), before);

    // Here the server carries out the commit and only its answer is lost. The run uses the same
    // connection object as the broken one before, so that object must be usable again after a
    // break.
    proxy.LoseReplyTo("COMMIT");
    r = s.Run(true, {{QStringLiteral("S1"), 10}});
    EXPECT_TRUE(proxy.Lost());
    EXPECT_FALSE(r.done);
    // `done` is false, yet the code is given: a caller must look at madeCodes before it offers to
    // settle again. The last check finds exactly this code in the receipts' table.
    ASSERT_EQ(r.madeCodes.size(), 1);
    EXPECT_EQ(r.message, db::Connection::UncertainText() + QStringLiteral("\n本次写入的收款单：") + r.madeCodes.front());
    EXPECT_EQ(receipts(), before + 1);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select count(*) From ") + GetOrderTable(81) + QStringLiteral(" Where Code=?"),
                           {r.madeCodes.front()})
                  .toInt(),
              1);
}

TEST_P(BillListTest, PickerCandidatesAndLines)
{
    // A sales issue picks the customer's sales orders with their open lines.
    RelQuery q = BuildRelQuery({41, 0, QString(), QStringLiteral("O'Brien"), QString()}, {});
    ASSERT_TRUE(q.known);
    // The caller passed 0 as the related kind; the query settles on 2, the sales orders, and
    // reports it back.
    EXPECT_EQ(q.keptType, 2);
    auto rs = acc().OpenRecordset(q.sql, q.params);
    ASSERT_TRUE(rs) << q.sql.toStdString();
    QStringList got;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        got << rs->Text(QStringLiteral("Code"));
    EXPECT_EQ(got, QStringList{QStringLiteral("SO2")});
    const RelCondition lines = RelLinesQuery(q.detailTable, q.detailGridType, QStringLiteral("SO1"));
    auto ls = acc().OpenRecordset(lines.sql, lines.params);
    ASSERT_TRUE(ls);
    int n = 0;
    for (ls->MoveFirst(); !ls->Eof(); ls->MoveNext(), ++n)
        EXPECT_GT(ls->Value(QStringLiteral("UnAmountExec")).toDouble(), 0);
    // Neither line of SO1 has been delivered, so both its quantities, 7 and 2, are still open.
    EXPECT_EQ(n, 2);

    // A receipt picks issues with money open; the date panel binds its range.
    RelPanel panel;
    panel.dateCode = QStringLiteral("BillDate");
    panel.start = QStringLiteral("2026-03-10");
    panel.end = QStringLiteral("2026-03-10");
    q = BuildRelQuery({81, 0, QString(), QStringLiteral("Same"), QString()}, {}, RelPanelCondition(panel));
    rs = acc().OpenRecordset(q.sql, q.params);
    ASSERT_TRUE(rs) << q.sql.toStdString();
    got.clear();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        got << rs->Text(QStringLiteral("Code"));
    // Start and end are the same day, and S1 at midnight of that day is found while S2 of the next
    // morning is not.
    EXPECT_EQ(got, QStringList{QStringLiteral("S1")});

    // Query fields: values split at ";" form one group; an unknown type has no candidates.
    panel.start = QStringLiteral("2026-03-01");
    panel.end = QStringLiteral("2026-03-31");
    panel.fields = {{QStringLiteral("Code"), QStringLiteral("S1;S5"), {}, false, false, true}};
    q = BuildRelQuery({81, 0, QString(), QStringLiteral("O'Brien"), QString()}, {}, RelPanelCondition(panel));
    rs = acc().OpenRecordset(q.sql, q.params);
    ASSERT_TRUE(rs) << q.sql.toStdString();
    got.clear();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        got << rs->Text(QStringLiteral("Code"));
    // S1 belongs to another customer, so only S5 may come back. The split values have to be
    // alternatives to each other, yet as a group stay bound to the customer condition.
    EXPECT_EQ(got, QStringList{QStringLiteral("S5")});
    EXPECT_FALSE(BuildRelQuery({9, 0, {}, {}, {}}, {}).known);
}

// Each test runs once for every back end the support code returns; SetUp skips it where that back
// end cannot be used.
INSTANTIATE_TEST_SUITE_P(Backends, BillListTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace billlisttest
