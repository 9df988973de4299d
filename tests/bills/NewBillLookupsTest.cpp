// A new bill's number, ids and the rows left under its number are read in
// few statements under the save's locks: rows left under the number it
// takes are still cleared, a number without any is written without clearing,
// and a change of the bill kind's numbering is seen by the next save.
#include "bills/BillEngine.h"
#include "bills/BillLookups.h"
#include "bills/BillGridHelpers.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/list/BatchSettlement.h"
#include "dictionary/BillStyle.h"
#include "goods/clsMtl.h"
#include "lists/BillNumber.h"
#include "platform/grid/Grid.h"
#include "tests/bills/PostingSupport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

using posting::GoodsLine;
using posting::PostingTest;
using posting::TotalOf;

const char* kBase = R"({
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}, {"code": "G2", "cost_price": 4, "sale_price": 9}],
  "warehouses": ["W1"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
  "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"W1"},
           "lines":[{"code":"G1","amount":100},{"code":"G2","amount":100}]}]})";

class NewBillLookups : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(kBase);
        anti.SetCols(5);
        anti.SetFixedCols(1);
        anti.SetFixedRows(1);
        anti.SetRows(2);
        const char* keys[] = {"CLCode", "BarCode", "AntiCode", "Amount"};
        for (int col = 1; col <= 4; ++col)
            anti.SetColKey(col, QLatin1String(keys[col - 1]));
        anti.SetTextMatrix(1, 1, QStringLiteral("G1"));
        anti.SetTextMatrix(1, 2, QStringLiteral("691"));
        anti.SetTextMatrix(1, 3, QStringLiteral("AC-new"));
        anti.SetTextMatrix(1, 4, QStringLiteral("1"));
    }
    void TearDown() override { db::Connection::SetStatementHook({}); }

    // A head of kind `type` out of W1 (`direction` -1) or into it for
    // `party`, dated 2026-03-15 and not yet numbered.
    static clsOrder head(int type = 41, int direction = -1, const QString& party = QStringLiteral("C1"))
    {
        clsOrder o;
        o.SetOrderType(type);
        o.InOutType = direction;
        (direction > 0 ? o.InCK : o.OutCK) = QStringLiteral("W1");
        o.CustomerCode = party;
        o.BillDate = QStringLiteral("2026-03-15");
        return o;
    }

    // A sales issue of 2 G1 and 1 G2 from W1, saved as the bill window saves
    // it (with its anti-counterfeit rows); `code` empty: numbered by the save.
    OpOutcome save(QString& code, QStringList* sent = nullptr)
    {
        BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
        ops.SetExtraWrite([this](const clsOrder& o, bool fresh) { return SaveDetail(acc(), anti, o, fresh); },
                          {QLatin1String(kDetailTable)});
        clsOrder o = head();
        o.Customer = QStringLiteral("Cust");
        o.Code = code;
        o.YUSFK = deposit;
        BillLines lines;
        lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 2));
        lines.goods.push_back(GoodsLine(QStringLiteral("G2"), 1));
        TotalOf(o, lines);
        if (sent)
            db::Connection::SetStatementHook([sent](const QString& sql) { *sent << sql; });
        const OpOutcome out = ops.Save(o, lines);
        db::Connection::SetStatementHook({});
        msgbox::TakeShown();
        code = o.Code;
        return out;
    }
    // The number the next save of a bill of the kind (a sales issue unless
    // told) on the day takes.
    QString nextNumber(int kind = 41)
    {
        const OrderInfo info = InitOrderInfo(posting::SystemDb(), kind);
        QString date = QStringLiteral("2026-03-15");
        return GetOrderCodeOn(acc(), 0, kind, info.PreCode, info.Format, date);
    }
    int rows(const QString& table, const QString& code)
    {
        return acc().Scalar(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where BillCode=?"), {code})
            .toInt();
    }
    double stock(const QString& goods)
    {
        return acc().Scalar(QStringLiteral("Select Amount From JXC_CKCJB Where CKName='W1' And CLCode=?"), {goods}).toDouble();
    }
    // Rows another operation left under `code`: a line moving 50 G1 and an
    // anti-counterfeit code.
    void leaveRows(const QString& code, bool line, bool antiRow)
    {
        if (line) {
            ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType) "
                                                     "Values (900001, ?, 'G1', 'W1', 50, -1)"),
                                      {code}))
                << acc().LastErrorText().toStdString();
        }
        if (antiRow) {
            ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, BarCode, AntiCode, Amount) "
                                                     "Values (?, 'G1', '690', 'AC-left', 1)"),
                                      {code}))
                << acc().LastErrorText().toStdString();
        }
    }

    grid::Grid anti;
    double deposit = 0;
};

// Rows left under the number the save takes (or the person typed) go; the
// bill's own lines and codes are what is stored, the stock counts them only,
// and ids follow the largest stored ones.
TEST_P(NewBillLookups, RowsLeftUnderTheNewNumberAreClearedAndOnlyThen)
{
    const struct {
        const char* name;
        bool typed, line, antiRow;
    } cases[] = {
        {"numbered, nothing left", false, false, false},
        {"numbered, a line left", false, true, false},
        {"numbered, a code left", false, false, true},
        {"typed, nothing left", true, false, false},
        {"typed, both left", true, true, true},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString expected = k.typed ? QStringLiteral("TYPED%1").arg(++n) : nextNumber();
        ASSERT_FALSE(expected.isEmpty());
        leaveRows(expected, k.line, k.antiRow);
        const int headMax = acc().Scalar(QStringLiteral("Select max(ID) From JXC_IOCK")).toInt();
        const int lineMax = acc().Scalar(QStringLiteral("Select max(ID) From JXC_IOCKCJB")).toInt();
        const double g1 = stock(QStringLiteral("G1"));
        QString code = k.typed ? expected : QString();
        QStringList sent;
        ASSERT_TRUE(save(code, &sent).done) << acc().LastErrorText().toStdString();
        EXPECT_EQ(code, expected);
        EXPECT_EQ(rows(QStringLiteral("JXC_IOCKCJB"), code), 2);
        EXPECT_EQ(rows(QStringLiteral("JXC_IOCKCJBAnti"), code), 1);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select AntiCode From JXC_IOCKCJBAnti Where BillCode=?"), {code}).toString(),
                  QStringLiteral("AC-new"));
        EXPECT_DOUBLE_EQ(stock(QStringLiteral("G1")), g1 - 2);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select ID From JXC_IOCK Where Code=?"), {code}).toInt(), headMax + 1);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select min(ID) From JXC_IOCKCJB Where BillCode=?"), {code}).toInt(),
                  lineMax + 1);
        const bool cleared = std::any_of(sent.cbegin(), sent.cend(), [](const QString& sql) {
            return sql.startsWith(QLatin1String("Delete From"), Qt::CaseInsensitive);
        });
        EXPECT_EQ(cleared, k.line || k.antiRow);
    }
}

// A number a stored bill holds is passed over; the ids and the rows'
// clearing of the number taken instead stay right.
TEST_P(NewBillLookups, ATakenFirstCandidateGivesTheNextNumber)
{
    const QString first = nextNumber();
    QString typed = first;
    ASSERT_TRUE(save(typed).done);
    const QString second = nextNumber();
    ASSERT_NE(second, first);
    // The count of the day's bills now points at the typed number again.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_IOCK Set BillDate='2026-03-14' Where Code=?"), {first}));
    leaveRows(second, true, false);
    QString code;
    ASSERT_TRUE(save(code).done) << acc().LastErrorText().toStdString();
    EXPECT_EQ(code, second);
    EXPECT_EQ(rows(QStringLiteral("JXC_IOCKCJB"), code), 2);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(Distinct ID) From JXC_IOCKCJB")).toInt(),
              acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB")).toInt());
}

// The bill kind's numbering is read once per connection until the designer
// changes it there; the next save takes the new prefix.
TEST_P(NewBillLookups, TheNextSaveFollowsTheDesignersPrefix)
{
    db::Connection& sys = posting::SystemDb();
    const QString before = InitOrderInfo(sys, 41).PreCode;
    QString first;
    ASSERT_TRUE(save(first).done);
    ASSERT_TRUE(dict::SetBillKindText(sys, 41, QStringLiteral("PreCode"), QStringLiteral("NEWPRE")));
    QString second;
    const bool saved = save(second).done;
    ASSERT_TRUE(dict::SetBillKindText(sys, 41, QStringLiteral("PreCode"), before));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(first.startsWith(QLatin1String("NEWPRE")));
    EXPECT_TRUE(second.startsWith(QLatin1String("NEWPRE"))) << second.toStdString();
    EXPECT_EQ(InitOrderInfo(sys, 41).PreCode, before);
}

// A settlement's receipt takes its number, ids and the look for money lines
// left under the number the same way: lines left there go before the paid
// amounts are recounted, and none are cleared when none are there.
TEST_P(NewBillLookups, ASettlementClearsMoneyLinesLeftUnderItsNumberAndOnlyThen)
{
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left);
        if (!left)
            SetUp();  // a fresh account set for the second case
        QString issue;
        ASSERT_TRUE(save(issue).done);
        const QString receipt = nextNumber(81);
        if (left) {
            ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_SFDetail (ID, BillCode, RelBillCode, RelOrderType, "
                                                     "BCSFMoney) Values (900001, ?, ?, 41, 99)"),
                                      {receipt, issue}))
                << acc().LastErrorText().toStdString();
        }
        QStringList sent;
        db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
        bills::BatchSettlement batch(acc(), posting::SystemDb(), EngineOptions{});
        const bills::SettleResult r = batch.Run(true, {{issue, 10, QStringLiteral("C1")}}, QStringLiteral("2026-03-15"));
        db::Connection::SetStatementHook({});
        ASSERT_TRUE(r.done) << r.message.toStdString();
        ASSERT_EQ(r.madeCodes, QStringList{receipt});
        EXPECT_EQ(rows(QStringLiteral("JXC_SFDetail"), receipt), 1);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code=?"), {issue}).toDouble(), 10);
        const bool cleared = std::any_of(sent.cbegin(), sent.cend(), [](const QString& sql) {
            return sql.startsWith(QLatin1String("Delete From JXC_SFDetail"), Qt::CaseInsensitive);
        });
        EXPECT_EQ(cleared, left);
        EXPECT_EQ(acc().Scalar(QStringLiteral("Select Max(ID) From JXC_SFDetail")).toInt(), left ? 900002 : 1);
    }
}

// What names a new bill's number before it is stored (a receipt's line typed
// against it, a return of it, one of each void) is its paid and returned
// money from the start, with its deposit; the head is written with it in
// one go, and updated after it only when the number the save first tried
// was taken.
TEST_P(NewBillLookups, ANewBillIsStoredWithWhatNamesItsNumberAlready)
{
    const struct {
        const char* name;
        bool typed, firstTaken;
        double deposit;
    } cases[] = {
        {"numbered", false, false, 0},
        {"numbered, with a deposit", false, false, 2.5},
        {"typed", true, false, 1},
        {"numbered, the first number taken", false, true, 0},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ++n;
        if (k.firstTaken) {
            // A bill holds the number the count of the day's bills points at.
            QString held = nextNumber();
            ASSERT_TRUE(save(held).done);
            ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_IOCK Set BillDate='2026-03-14' Where Code=?"), {held}));
        }
        // With a number held, the one after it.
        const QString expected = k.typed ? QStringLiteral("NAMED%1").arg(n) : nextNumber();
        ASSERT_FALSE(expected.isEmpty());
        const int id = 800000 + 10 * n;
        ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_SFDetail (ID, BillCode, RelBillCode, RelOrderType, BCSFMoney, "
                                                 "EditFlag) Values (?, 'K-X', ?, 41, 7, 0), (?, 'K-X', ?, 41, 100, -1)"),
                                  {id, expected, id + 1, expected}))
            << acc().LastErrorText().toStdString();
        ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, InCK, CustomerCode, "
                                                 "Customer, FlagE) Values (?, ?, 42, 1, 'W1', 'C1', 'Cust', 0), "
                                                 "(?, ?, 42, 1, 'W1', 'C1', 'Cust', -1)"),
                                  {id, QStringLiteral("RET%1").arg(n), id + 1, QStringLiteral("RETV%1").arg(n)}))
            << acc().LastErrorText().toStdString();
        ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, SumP, "
                                                 "RelBillCode) Values (?, ?, 'G2', 'W1', 0, 1, 3, ?), "
                                                 "(?, ?, 'G2', 'W1', 0, 1, 50, ?)"),
                                  {id, QStringLiteral("RET%1").arg(n), expected, id + 1, QStringLiteral("RETV%1").arg(n),
                                   expected}))
            << acc().LastErrorText().toStdString();
        deposit = k.deposit;
        QString code = k.typed ? expected : QString();
        QStringList sent;
        ASSERT_TRUE(save(code, &sent).done) << acc().LastErrorText().toStdString();
        deposit = 0;
        ASSERT_EQ(code, expected);
        const auto head = acc().OpenRecordset(QStringLiteral("Select YSFMoney, YTMoney From JXC_IOCK Where Code=?"), {code});
        ASSERT_TRUE(head && !head->Eof());
        EXPECT_DOUBLE_EQ(head->Number(QStringLiteral("YSFMoney")), 7 + k.deposit);
        EXPECT_DOUBLE_EQ(head->Number(QStringLiteral("YTMoney")), 3);
        const bool updated = std::any_of(sent.cbegin(), sent.cend(), [](const QString& sql) {
            return sql.startsWith(QLatin1String("Update JXC_IOCK Set YSFMoney"), Qt::CaseInsensitive);
        });
        EXPECT_EQ(updated, k.firstTaken);
    }
}

// On the server a new bill's save sends its reads with its writes: no read
// of what its lines move apart from the stock's update, no read of its head
// for the party's totals, the stock it checks read with its number, and the
// log row's savepoint released in the log's own statement.
TEST_P(NewBillLookups, AServerSaveReadsWithItsWrites)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "the file's statements cost no round trip";
    QString code;
    QStringList sent;
    ASSERT_TRUE(save(code, &sent).done) << acc().LastErrorText().toStdString();
    for (const QString& sql : std::as_const(sent)) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_FALSE(sql.startsWith(QLatin1String("Select CKName, CLCode, Sum(Amount*IOType)"), Qt::CaseInsensitive));
        EXPECT_FALSE(sql.startsWith(QLatin1String("Select Code, OrderType, CustomerCode"), Qt::CaseInsensitive));
        EXPECT_FALSE(sql.startsWith(QLatin1String("RELEASE SAVEPOINT"), Qt::CaseInsensitive));
        EXPECT_FALSE(sql.startsWith(QLatin1String("Select CLCode, CKName, Amount"), Qt::CaseInsensitive));
        // The stock stored reads the bill's moves from the tables, not through the view.
        EXPECT_FALSE(sql.contains(QLatin1String("v_cjkc"), Qt::CaseInsensitive));
    }
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("G1")), 98);
    EXPECT_DOUBLE_EQ(acc().Scalar(QStringLiteral("Select TotalJE From Pub_Customer Where Code='C1'")).toDouble(),
                     acc().Scalar(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {code}).toDouble());
}

// Goods consumed at the front desk under the number a new bill is given
// move stock with it, as the stock view counts them: the stock stored after
// the save is the view's.
TEST_P(NewBillLookups, FrontDeskGoodsUnderTheBillsNumberCountInItsStock)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, CLCode, CLName, CKName, Amount, IsRoom, "
                                             "MtlType) Values (1, 'SI77', 'G1', 'G1', 'W1', 3, 0, 0)")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_CKCJB Set Amount=Amount-3 Where CKName='W1' And CLCode='G1'")));
    QString code = QStringLiteral("SI77");
    ASSERT_TRUE(save(code).done) << acc().LastErrorText().toStdString();
    const double counted = acc().Scalar(QStringLiteral("Select Sum(Amount*IOType) From v_cjkc Where CKName='W1' And CLCode='G1'"))
                               .toDouble();
    EXPECT_DOUBLE_EQ(counted, 95);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("G1")), counted);
}

// A new bill's save gives back its head as a read of it gives it, every
// column, where nothing writes the head after its insert; a kind whose save
// writes its head again gives none (the window reads it back).
TEST_P(NewBillLookups, ASavedHeadComesBackAsLoadReadsIt)
{
    const struct {
        const char* name;
        int type;
        int direction;
        const char* party;
        double deposit;
        bool given;
    } cases[] = {
        {"sales issue", 41, -1, "C1", 0, true},
        {"sales issue with a deposit", 41, -1, "C1", 5, true},
        {"receipt", 31, 1, "V1", 0, true},
        {"cash purchase (paid money set after)", 36, 1, "V1", 0, false},
        {"cash sale (paid money set after)", 44, -1, "C1", 0, false},
    };
    const QStringList columns = acc().TableColumns(QStringLiteral("JXC_IOCK"));
    ASSERT_FALSE(columns.isEmpty());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
        clsOrder o = head(k.type, k.direction, QLatin1String(k.party));
        o.YUSFK = k.deposit;
        o.Remark = QStringLiteral("备注");
        BillLines lines;
        lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 2));
        TotalOf(o, lines);
        const OpOutcome out = ops.Save(o, lines);
        msgbox::TakeShown();
        ASSERT_TRUE(out.done) << acc().LastErrorText().toStdString();
        EXPECT_EQ(out.head != nullptr, k.given);
        if (!out.head)
            continue;
        clsOrder read;
        ASSERT_TRUE(ops.Load(read, k.type, o.Code, true));
        EXPECT_EQ(out.head->ID, read.ID);
        EXPECT_EQ(out.head->ObjID, read.ObjID);
        EXPECT_EQ(out.head->Agio, read.Agio);
        EXPECT_EQ(out.head->Code, o.Code);
        for (const QString& column : columns) {
            SCOPED_TRACE(column.toStdString());
            EXPECT_EQ(out.head->ColumnText(column), read.ColumnText(column));
        }
    }
}

// A new bill refused by its line check, which reads the stock with the
// number the save takes, keeps no number and stores nothing; the next save
// takes the number.
TEST_P(NewBillLookups, ABillRefusedForItsStockKeepsNoNumber)
{
    const QString next = nextNumber();
    BillOps ops(acc(), EngineOptions{}, &posting::SystemDb());
    clsOrder o = head();
    BillLines lines;
    lines.goods.push_back(GoodsLine(QStringLiteral("G1"), 101));
    TotalOf(o, lines);
    const OpOutcome out = ops.Save(o, lines);
    msgbox::TakeShown();
    EXPECT_FALSE(out.done);
    ASSERT_FALSE(out.events.empty());
    EXPECT_EQ(out.events.front().reason, QStringLiteral("negative_stock"));
    EXPECT_EQ(o.Code, QString());
    EXPECT_FALSE(out.head);
    EXPECT_EQ(rows(QStringLiteral("JXC_IOCKCJB"), next), 0);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("G1")), 100);
    EXPECT_EQ(nextNumber(), next);
}

// A value look-up reads a date written between "#" signs on both back ends,
// and the caller's text shows the quotes afterwards.
TEST_P(NewBillLookups, ValueLookUpReadsHashDates)
{
    QString sql = QStringLiteral("Select 7 Where #2024-01-05# > #2024-01-04#");
    EXPECT_EQ(GetValueBySql(acc(), sql), 7);
    EXPECT_EQ(sql, QStringLiteral("Select 7 Where '2024-01-05' > '2024-01-04'"));
    QString none = QStringLiteral("Select 7 Where #2024-01-05# < #2024-01-04#");
    EXPECT_EQ(GetValueBySql(acc(), none), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, NewBillLookups, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
