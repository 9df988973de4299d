// The print data of the front desk's guest bills: which head row each print
// command reads with the room's amounts, and which lines.
#include "bills/BillPrintData.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "shell/FrontDeskCommands.h"
#include "tests/bills/PostingSupport.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>

namespace {

using shell::FrontDeskStep;
using shell::StepId;

// Lists compare as one readable text.
std::string joined(const QStringList& l)
{
    return l.join(QStringLiteral("; ")).toStdString();
}

// Each test changes `desk`, the input of both builders, then compares the text that head() and
// lines() make from the opened data. The rows seeded in SetUp stay the same unless a test writes
// to them itself.
class FrontDeskPrintTest : public posting::PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it writes to the account set.
        if (IsSkipped())
            return;
        // The rows are chosen to tell cases apart. B2 is held by R101 and by R999, the lines of B1
        // have OrderNo values that run against their IDs, BEER alone is already printed, and TEA
        // alone has a Price below its OriginPrice.
        for (const char* sql : {
                 "Insert Into Hotel_BKKD (ID, Code, BillCode, TotalPrice) Values (1, 'R101', 'B1', 300)",
                 "Insert Into Hotel_BKKD (ID, Code, BillCode, TotalPrice) Values (2, 'R101', 'B2', 200)",
                 "Insert Into Hotel_BKKD (ID, Code, BillCode, TotalPrice) Values (3, 'R999', 'B2', 50)",
                 "Insert Into Hotel_YJGL (ID, Code, BillCode, TotalPrice) Values (1, 'R101', 'B1', 500)",
                 "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, GroupName, MtlType, PrintFlag, Amount, OriginPrice, Price) "
                 "Values (1, 'B1', 2, 'TEA', 'drink', 0, 0, 2, 10, 8)",
                 "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, GroupName, MtlType, PrintFlag, Amount, OriginPrice, Price) "
                 "Values (2, 'B1', 1, 'ROOM', 'room', 2, 0, 1, 200, 200)",
                 "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, GroupName, MtlType, PrintFlag, Amount, OriginPrice, Price) "
                 "Values (3, 'B1', 3, 'BEER', 'drink', 0, 1, 1, 6, 6)",
                 "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, GroupName, MtlType, PrintFlag, Amount, OriginPrice, Price) "
                 "Values (4, 'B2', 4, 'NUTS', 'food', 0, 0, 3, 5, 5)",
             })
            ASSERT_TRUE(acc().Execute(QString::fromUtf8(sql))) << sql << acc().LastErrorText().toStdString();
        // The room's amounts differ from the stored ones on purpose: YJMoney is 100 here but the
        // Hotel_YJGL row holds 500, so an expected value shows which source was read.
        desk.room.Code = QStringLiteral("R101");
        desk.room.BillCode = QStringLiteral("B1");
        desk.room.ChildCodeList = QStringLiteral("R102,R103");
        desk.room.BeginDate = QStringLiteral("2026-03-14 12:00");
        desk.room.GZMoney = 120.5;
        desk.room.ZLMoney = 4.5;
        desk.room.YHMoney = 10;
        desk.room.YJMoney = 100;
        desk.room.BKZFMoney = 20;
        desk.room.TotalSumHK = 230;
        desk.room.TotalPrice = 210;
    }

    // The head rows as "Code/BillCode" with the named extra columns.
    QStringList head(const char* extra = nullptr)
    {
        // The table passed is Hotel_BKKD for every command, even where the row expected back is
        // the one in Hotel_YJGL. A null result becomes a row of text, so a test can tell it from a
        // data set without rows.
        const auto rs = BuildPrintHeadSql(acc(), desk, QStringLiteral("Hotel_BKKD"));
        if (!rs)
            return {QStringLiteral("no data set")};
        QStringList rows;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QString row = rs->Text(QStringLiteral("Code")) + QLatin1Char('/') + rs->Text(QStringLiteral("BillCode"));
            // Without this check a null `extra` would still split into one empty name, and a
            // column with no name would be read.
            if (extra)
                for (const QString& c : QString::fromLatin1(extra).split(QLatin1Char(',')))
                    row += QLatin1Char(' ') + c + QLatin1Char('=') + rs->Text(c);
            rows << row;
        }
        // Sorting keeps the head comparisons free of the row order; lines() leaves its rows
        // unsorted because their order is part of what is tested.
        rows.sort();
        return rows;
    }
    QStringList lines()
    {
        // SumHK is the amount at OriginPrice and SumYH what Price takes off it: TEA gives 2 * 10 =
        // 20 and 2 * (10 - 8) = 4.
        const PrintQuery q = BuildPrintLineSql(desk, QStringLiteral("Hotel_XFMX"));
        const auto rs = acc().OpenRecordset(q.sql, q.params);
        // The error text is returned as a row, so a failed statement shows up in the comparison's
        // message.
        if (!rs)
            return {QStringLiteral("failed: ") + acc().LastErrorText()};
        QStringList rows;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            rows << rs->Text(QStringLiteral("CLCode")) + QLatin1Char(' ') + QString::number(rs->Number(QStringLiteral("SumHK")))
                        + QLatin1Char(' ') + QString::number(rs->Number(QStringLiteral("SumYH")));
        return rows;
    }

    FrontDeskPrint desk;
};

TEST_P(FrontDeskPrintTest, HeadRowByPrintCommand)
{
    desk.msgId = StepId(FrontDeskStep::AddConsumption);
    EXPECT_EQ(joined(head("CodeList")), joined(QStringList{QStringLiteral("R101/B1 CodeList=R102,R103")}));
    // The deposit print takes YJMoney from the stored row, 500, and not the room's 100; CodeList
    // still comes from the room's ChildCodeList.
    desk.msgId = StepId(FrontDeskStep::Deposit);
    EXPECT_EQ(joined(head("CodeList,YJMoney")), joined(QStringList{QStringLiteral("R101/B1 CodeList=R102,R103 YJMoney=500")}));

    desk.msgId = StepId(FrontDeskStep::CheckOut);
    desk.saved = true;
    EXPECT_EQ(head("GZMoney,BeginDate,ZLMoney,YJMoney,BKZFMoney"),
              QStringList{QStringLiteral("R101/B1 GZMoney=120.5 BeginDate=2026-03-14 12:00 ZLMoney=4.5 YJMoney=100 BKZFMoney=20")});
    // Not saved in this window: the guest bill of the room it was opened for.
    desk.saved = false;
    // The row changes to B2 but the amounts are still the room's: TotalSumHK is 230, not the 200
    // stored with B2.
    desk.sourceBillCode = QStringLiteral("B2");
    EXPECT_EQ(joined(head("TotalSumHK,YHMoney")), joined(QStringList{QStringLiteral("R101/B2 TotalSumHK=230 YHMoney=10")}));

    // `saved` is still false and sourceBillCode still B2, yet this command reads B1. Its CodeList
    // is built from lineCodes instead of the child rooms.
    desk.msgId = 1300;
    desk.lineCodes = QStringList{QStringLiteral("TEA"), QStringLiteral("BEER")};
    EXPECT_EQ(joined(head("YJMoney,CodeList")), joined(QStringList{QStringLiteral("R101/B1 YJMoney=100 CodeList=TEA,BEER")}));
}

TEST_P(FrontDeskPrintTest, CheckOutOfSeveralGuestBillsReadsTheRoomsBillsOnly)
{
    desk.msgId = StepId(FrontDeskStep::CheckOut);
    desk.room.FlagF = 3;
    desk.leftBillCodes = QStringList{QStringLiteral("B1"), QStringLiteral("B2")};
    // Another room's row under one of the numbers stays out.
    EXPECT_EQ(joined(head("GZMoney")), joined((QStringList{QStringLiteral("R101/B1 GZMoney=120.5"), QStringLiteral("R101/B2 GZMoney=120.5")})));
    // The lines of both bills form one list in OrderNo order, 1 to 4. BEER is included although
    // its PrintFlag is 1.
    EXPECT_EQ(joined(lines()), joined((QStringList{QStringLiteral("ROOM 200 0"), QStringLiteral("TEA 20 4"), QStringLiteral("BEER 6 0"),
                                    QStringLiteral("NUTS 15 0")})));
    // With the list empty the head gives no data set at all, while the lines fall back to the
    // room's own B1.
    desk.leftBillCodes.clear();
    EXPECT_EQ(joined(head()), joined(QStringList{QStringLiteral("no data set")}));
    // Without a list the lines are the guest bill's.
    EXPECT_EQ(joined(lines()), joined((QStringList{QStringLiteral("ROOM 200 0"), QStringLiteral("TEA 20 4"), QStringLiteral("BEER 6 0")})));
}

TEST_P(FrontDeskPrintTest, UnprintedLinesAndGroupOrder)
{
    desk.msgId = StepId(FrontDeskStep::AddConsumption);
    // BEER drops out by its PrintFlag. ROOM drops out too although its flag is 0; it is the line
    // with MtlType 2.
    desk.unprintedOnly = true;
    EXPECT_EQ(joined(lines()), joined(QStringList{QStringLiteral("TEA 20 4")}));
    desk.unprintedOnly = false;
    // GroupName now sorts before OrderNo: drink comes before room, and within drink TEA (2) before
    // BEER (3).
    desk.byGroup = true;
    EXPECT_EQ(joined(lines()), joined((QStringList{QStringLiteral("TEA 20 4"), QStringLiteral("BEER 6 0"), QStringLiteral("ROOM 200 0")})));
    // The source room's guest bill comes first.
    desk.sourceBillCode = QStringLiteral("B2");
    EXPECT_EQ(joined(lines()), joined(QStringList{QStringLiteral("NUTS 15 0")}));
}

TEST_P(FrontDeskPrintTest, EachPrinterGetsTheLinesOfItsGoodsGroupsAndPrintingMarksThemAll)
{
    // NUTS belongs to B2, so its group's printer must not appear among the prints of B1. Group 9
    // has no printer and no lines.
    for (const char* sql : {"Insert Into Pub_CJGroup (ID, Code, Name, DftPrint) Values (7, '07', '饮品', '吧台'), "
                            "(8, '08', '小吃', '后厨'), (9, '09', '客房', NULL)",
                            "Update Hotel_XFMX Set GroupID=7 Where CLCode In ('TEA', 'BEER')",
                            "Update Hotel_XFMX Set GroupID=8 Where CLCode='NUTS'",
                            "Update Hotel_XFMX Set GroupID=0 Where CLCode='ROOM'"})
        ASSERT_TRUE(acc().Execute(QString::fromUtf8(sql))) << sql;
    QStringList prints;
    for (const GroupPrint& g : BuildGroupPrints(acc(), QStringLiteral("B1"))) {
        const auto rs = acc().OpenRecordset(g.lines.sql, g.lines.params);
        ASSERT_TRUE(rs) << acc().LastErrorText().toStdString();
        QStringList codes;
        // The drinks show the name from Pub_CJGroup in place of the stored 'drink', while ROOM,
        // with GroupID 0, keeps its stored 'room'.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            codes << rs->Text(QStringLiteral("CLCode")) + QLatin1Char('(') + rs->Text(QStringLiteral("GroupName")) + QLatin1Char(')');
        prints << g.printer + QLatin1Char(':') + codes.join(QLatin1Char(','));
    }
    // A line without a group prints on the program's printer (empty name).
    EXPECT_EQ(joined(prints), joined({QStringLiteral(":ROOM(room)"), QStringLiteral("吧台:TEA(饮品),BEER(饮品)")}));
    // Marking goes by bill number: TEA and ROOM join BEER, which was flagged before, to make 3,
    // and NUTS under B2 stays 0.
    ASSERT_TRUE(MarkGuestBillPrinted(acc(), QStringLiteral("Hotel_XFMX"), QStringLiteral("B1")));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Hotel_XFMX Where PrintFlag=1")).toInt(), 3);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select PrintFlag From Hotel_XFMX Where BillCode='B2'")).toInt(), 0);
}

TEST_P(FrontDeskPrintTest, SizeQuantitiesGoAcrossAndOnlyThisBillsWorkRowsAreReplaced)
{
    // Row 91 lies under the number of the order built below and has to be gone from the result;
    // row 90 has to survive.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_IOCKCJBEx (ID, BillCode, CLCode, OrderNo) Values "
                                             "(90, 'OTHER', 'X', 1), (91, 'XS1', 'OLD', 9)")));
    // The line grid: goods, amount, the sizes S and M, the size text.
    grid::Grid g;
    g.SetCols(6);
    g.SetFixedRows(1);
    g.SetRows(3);
    // Index 0 is only a filler, as the loop starts at column 1. The two size columns, 3 and 4,
    // come back as M1 and M2.
    const char* keys[] = {"", "CLCode", "Amount", "101K", "102K", "SizeEx"};
    const char* heads[] = {"", "商品编号", "数量", "尺码\rS", "尺码\rM", "尺码说明"};
    for (int c = 1; c < 6; ++c) {
        g.SetColKey(c, QString::fromUtf8(keys[c]));
        g.SetTextMatrix(0, c, QString::fromUtf8(heads[c]));
    }
    // T2 covers the cell texts that are not plain numbers: an empty cell counts as 0 and "1件" as
    // 1.
    const struct {
        const char* code;
        const char* s;
        const char* m;
        double amount;
    } rows[] = {{"T1", "2", "3", 5}, {"T2", "", "1件", 1}};
    for (int i = 0; i < 2; ++i) {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(rows[i].code);
        m->OrderNo = i + 1;
        m->SetAmount(rows[i].amount);
        // Row 0 holds the headings, so the goods start at grid row 1. Each row carries its goods
        // object as well as the cell texts.
        g.SetRowObject(i + 1, m);
        g.SetTextMatrix(i + 1, 1, m->Code);
        g.SetTextMatrix(i + 1, 3, QString::fromUtf8(rows[i].s));
        g.SetTextMatrix(i + 1, 4, QString::fromUtf8(rows[i].m));
    }
    clsOrder order;
    order.Code = QStringLiteral("XS1");
    order.SetOrderType(41);
    const auto rs = BuildSizeLines(acc(), g, order);
    ASSERT_TRUE(rs) << acc().LastErrorText().toStdString();
    QStringList got;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        got << rs->Text(QStringLiteral("CLCode")) + QLatin1Char(' ') + QString::number(rs->Number(QStringLiteral("M1")))
                   + QLatin1Char('/') + QString::number(rs->Number(QStringLiteral("M2")));
    EXPECT_EQ(joined(got), joined({QStringLiteral("T1 2/3"), QStringLiteral("T2 0/1")}));
    // Another bill's rows in the shared work table stay.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBEx Where BillCode='OTHER'")).toInt(), 1);
}

// Runs each test above once per value that Backends() returns, with BackendName supplying the
// suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, FrontDeskPrintTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
