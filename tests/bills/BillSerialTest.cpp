/*
 * Checks how bill heads and fee lines pass between their members and a recordset through Serial,
 * where true loads the object from the current row and false writes it into the row. A write
 * reaches the database only with the Update that follows, so the tests reopen the row to see what
 * was stored. Both tables are created anew for each test. The two classes treat trouble
 * differently: a head passes over a bad date and writes the remaining columns, while a fee line
 * stops at the first column that fails. Rounding, NULL, text in number columns and dates without a
 * time are covered as well.
 */
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "platform/db/Recordset.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDate>
#include <QDateTime>
#include <QString>

using db::Kind;

namespace {

// A head table as the account set has it, without a Custom3 column and with a
// Custom6 column that no member maps.
const char* kHeadTable =
    "CREATE TABLE JXC_IOCK (ID INTEGER PRIMARY KEY, Code VARCHAR(40), OrderType INTEGER DEFAULT 0, "
    "OrderCaption VARCHAR(50), BillDate VARCHAR(19), AuthDate VARCHAR(19), JHDate VARCHAR(19), DHDate VARCHAR(19), "
    "OldCode VARCHAR(40), HTCode VARCHAR(40), ProjName VARCHAR(100), RelBillCode VARCHAR(40), "
    "CheckCode VARCHAR(40), MoneyType VARCHAR(20), InDepartMent VARCHAR(50), OutDepartMent VARCHAR(50), "
    "InAccount VARCHAR(50), OutAccount VARCHAR(50), InCK VARCHAR(50), OutCK VARCHAR(50), Branch VARCHAR(50), "
    "CustomerCode VARCHAR(40), Vender VARCHAR(100), Customer VARCHAR(100), LinkMan VARCHAR(40), "
    "LinkCall VARCHAR(40), CorpAddress VARCHAR(200), CorpFax VARCHAR(40), HeadShip VARCHAR(40), "
    "EmpCode VARCHAR(40), EmpMan VARCHAR(40), BGMan VARCHAR(40), YSMan VARCHAR(40), BillMan VARCHAR(40), "
    "AuthMan VARCHAR(40), DDState VARCHAR(20), InvoiceType VARCHAR(20), ChangeType VARCHAR(20), "
    "SHType VARCHAR(20), JHAddress VARCHAR(200), SKMode VARCHAR(20), FKMode VARCHAR(20), SKTypeT VARCHAR(40), "
    "FKTypeT VARCHAR(40), TKTypeT VARCHAR(40), AgioType VARCHAR(40), SRType VARCHAR(40), ZCType VARCHAR(40), "
    "Custom1 VARCHAR(100), Custom2 VARCHAR(100), Custom4 VARCHAR(100), Custom5 VARCHAR(100), "
    "Custom6 VARCHAR(100), JSTypeEx VARCHAR(40), CheckFlag INTEGER DEFAULT 0, FlagE INTEGER DEFAULT 0, "
    "FlagF INTEGER DEFAULT 0, FlagY INTEGER DEFAULT 0, InOutType INTEGER DEFAULT 0, JHQX INTEGER DEFAULT 0, "
    "SKType INTEGER DEFAULT 0, FKType INTEGER DEFAULT 0, TKType INTEGER DEFAULT 0, JSType INTEGER DEFAULT 0, "
    "SFKTimeLimit INTEGER DEFAULT 0, ZZCXType INTEGER DEFAULT 0, ObjID INTEGER DEFAULT 0, "
    "Agio DOUBLE PRECISION DEFAULT 0, Cess DOUBLE PRECISION DEFAULT 0, TotalJF DOUBLE PRECISION DEFAULT 0, "
    "TotalPrice NUMERIC(19,4) DEFAULT 0, YUSFK NUMERIC(19,4) DEFAULT 0, RealSFMoney NUMERIC(19,4) DEFAULT 0, "
    "YSFMoney NUMERIC(19,4) DEFAULT 0, YTMoney NUMERIC(19,4) DEFAULT 0, Remark TEXT)";

// There is no column for the Memos member of clsFee, which lets the round trip show that a member
// without a column is no error. The date column holds 19 characters, just enough for "yyyy-MM-dd
// HH:mm:ss".
const char* kFeeTable =
    "CREATE TABLE JXC_SFDetail (ID INTEGER PRIMARY KEY, BillCode VARCHAR(40), RelBillCode VARCHAR(40), "
    "RelBillDate VARCHAR(19), RelTotalPrice NUMERIC(19,4) DEFAULT 0, RelOrderType INTEGER DEFAULT 0, "
    "YSFMoney NUMERIC(19,4) DEFAULT 0, WSFMoney NUMERIC(19,4) DEFAULT 0, YTMoney NUMERIC(19,4) DEFAULT 0, "
    "BCSFMoney NUMERIC(19,4) DEFAULT 0, BCJHMoney NUMERIC(19,4) DEFAULT 0, Remark VARCHAR(200), "
    "FeeType VARCHAR(40), FeeName VARCHAR(40), IsChecked INTEGER DEFAULT 0)";

class BillSerialTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        // A database of its own for each test, so fixed ids such as 1, 2 and 3 cannot collide
        // between tests.
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().IsOpen()) << c().LastErrorText().toStdString();
        ASSERT_TRUE(c().Execute(QString::fromLatin1(kHeadTable))) << c().LastErrorText().toStdString();
        ASSERT_TRUE(c().Execute(QString::fromLatin1(kFeeTable))) << c().LastErrorText().toStdString();
    }
    db::Connection& c() { return fresh->conn(); }
    std::unique_ptr<db::Recordset> open(const QString& sql)
    {
        // A failed query is recorded as a test failure but does not stop the caller, which still
        // receives the null pointer.
        auto rs = c().OpenRecordset(sql);
        EXPECT_TRUE(rs) << c().LastErrorText().toStdString();
        return rs;
    }
    // Writes the head into a new row with the given id, as the bill engine does.
    void insertHead(clsOrder& h, int id, bool expectAllWritten = true)
    {
        // The condition is never true, so the recordset has all the columns but no rows, which is
        // all AddNew needs.
        auto rs = open(QStringLiteral("SELECT * FROM JXC_IOCK WHERE 1 = 0"));
        rs->AddNew();
        // The id is set here and not through the head. Tests find the row by this id afterwards,
        // so writing the head must leave the column alone.
        rs->SetValue(QStringLiteral("ID"), id);
        EXPECT_EQ(h.Serial(false, *rs), expectAllWritten);
        ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    }
    // Reads the row again with a new query, so checks see what the database stored and not what an
    // earlier recordset still holds.
    std::unique_ptr<db::Recordset> head(int id)
    {
        return open(QStringLiteral("SELECT * FROM JXC_IOCK WHERE ID = %1").arg(id));
    }

    // Owns the connection that c() hands out, so recordsets opened by a test must not be used
    // after the fixture is gone.
    std::unique_ptr<testdb::Fresh> fresh;
};

// Gives the head a value for each member the round trip compares. Neighbouring members of one type
// mostly differ, as with 3, 4, 5 and 6 for SKType, FKType, TKType and JSType, so a mixed-up column
// shows. ID is left out because insertHead supplies it.
void fill(clsOrder& h)
{
    h.ObjID = 44;
    h.Code = QStringLiteral("XS-20240506-001");
    h.SetOrderType(41);
    h.OrderCaption = QStringLiteral("销售出库单");
    h.BillDate = QStringLiteral("2024-05-06 09:15:00");
    // Dates come both with and without a time, since the two forms are stored differently: this
    // one ends up in its column as "2024-05-07 00:00:00".
    h.AuthDate = QStringLiteral("2024-05-07");
    h.JHDate = QStringLiteral("2024-05-08");
    h.DHDate = QStringLiteral("2024-05-09 18:00:00");
    h.OldCode = QStringLiteral("DD-1");
    h.HTCode = QStringLiteral("HT-1");
    h.ProjName = QStringLiteral("配镜");
    h.RelBillCode = QStringLiteral("DD-1");
    h.CheckCode = QStringLiteral("K1");
    h.MoneyType = QStringLiteral("人民币");
    h.InDepartMent = QStringLiteral("门店");
    h.OutDepartMent = QStringLiteral("仓库");
    h.InAccount = QStringLiteral("现金");
    h.OutAccount = QStringLiteral("银行");
    h.InCK = QStringLiteral("分仓");
    h.OutCK = QStringLiteral("主仓");
    h.Branch = QStringLiteral("总店");
    h.CustomerCode = QStringLiteral("C001");
    h.Vender = QStringLiteral("供应商");
    h.Customer = QStringLiteral("张三");
    h.LinkMan = QStringLiteral("李");
    h.LinkCall = QStringLiteral("0571-1234");
    h.CorpAddress = QStringLiteral("路1号");
    h.CorpFax = QStringLiteral("0571-5678");
    h.HeadShip = QStringLiteral("经理");
    h.EmpCode = QStringLiteral("E1");
    h.EmpMan = QStringLiteral("王");
    h.BGMan = QStringLiteral("赵");
    h.YSMan = QStringLiteral("钱");
    h.BillMan = QStringLiteral("孙");
    h.AuthMan = QStringLiteral("周");
    h.DDState = QStringLiteral("执行中");
    h.InvoiceType = QStringLiteral("普通");
    h.ChangeType = QStringLiteral("调价");
    h.SHType = QStringLiteral("自提");
    h.JHAddress = QStringLiteral("店内");
    h.SKMode = QStringLiteral("现金");
    h.FKMode = QStringLiteral("转账");
    h.SKTypeT = QStringLiteral("收款");
    h.FKTypeT = QStringLiteral("付款");
    h.TKTypeT = QStringLiteral("冲抵往来");
    h.AgioType = QStringLiteral("会员");
    h.SRType = QStringLiteral("销售");
    h.ZCType = QStringLiteral("采购");
    h.Custom1 = QStringLiteral("c1");
    h.Custom2 = QStringLiteral("c2");
    h.Custom3 = QStringLiteral("c3");
    h.Custom4 = QStringLiteral("c4");
    h.Custom5 = QStringLiteral("c5");
    h.Custom6 = QStringLiteral("c6");
    h.JSTypeEx = QStringLiteral("月结");
    h.CheckFlag = 1;
    h.FlagE = 1;
    h.FlagF = 1;
    h.FlagY = 2;
    h.InOutType = -1;
    h.JHQX = 7;
    h.SKType = 3;
    h.FKType = 4;
    h.TKType = 5;
    h.JSType = 6;
    h.SFKTimeLimit = 30;
    h.ZZCXType = 1;
    h.Agio = 0.85;
    h.Cess = 13;
    h.TotalJF = 12.5;
    h.TotalPrice = 1234.56;
    h.YUSFK = 100;
    h.RealSFMoney = 1049.38;
    h.YSFMoney = 500.25;
    h.YTMoney = 10.5;
    // Both kinds of quotation mark are in the text, so a value pasted into an SQL statement
    // without escaping would fail here.
    h.Remark = QStringLiteral("配镜 'R-2.00' \"L\"");
}

TEST_P(BillSerialTest, HeadRoundTripsThroughAHeadTable)
{
    clsOrder src;
    fill(src);
    // Writing must report success although the table has no Custom3 column: a member without a
    // column is passed over, not counted as a failure.
    insertHead(src, 5);

    auto rs = head(5);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Int(QStringLiteral("ObjID")), 44);
    EXPECT_EQ(rs->Text(QStringLiteral("JSTypeEx")), QStringLiteral("月结"));
    // The source holds "c6" and the table has the column, yet nothing is written, because the head
    // does not map this member.
    EXPECT_TRUE(rs->IsNull(QStringLiteral("Custom6")));
    EXPECT_EQ(rs->Text(QStringLiteral("BillDate")), QStringLiteral("2024-05-06 09:15:00"));

    clsOrder back;
    // Set beforehand to show that loading leaves a member alone when the recordset has no column
    // for it, instead of clearing it.
    back.Custom3 = QStringLiteral("kept");
    ASSERT_TRUE(back.Serial(true, *rs));
    // The id comes from the row, so it is loaded although writing the head does not set it.
    EXPECT_EQ(back.ID, 5);
    EXPECT_EQ(back.ObjID, 0);            // written, never read
    EXPECT_TRUE(back.JSTypeEx.isEmpty());  // written, never read
    EXPECT_EQ(back.Custom3, QStringLiteral("kept"));
    EXPECT_TRUE(back.Custom6.isEmpty());
    EXPECT_EQ(back.OrderType(), 41);
    // Text members are compared through member pointers. Custom3, Custom6 and JSTypeEx are missing
    // from the list because they do not round trip and are checked above. Dates take part as well:
    // AuthDate is stored with midnight added, yet the loaded member must equal the source's.
    for (auto member : {&clsOrder::Code, &clsOrder::OrderCaption, &clsOrder::BillDate, &clsOrder::AuthDate,
                        &clsOrder::JHDate, &clsOrder::DHDate, &clsOrder::OldCode, &clsOrder::HTCode,
                        &clsOrder::ProjName, &clsOrder::RelBillCode, &clsOrder::CheckCode, &clsOrder::MoneyType,
                        &clsOrder::InDepartMent, &clsOrder::OutDepartMent, &clsOrder::InAccount,
                        &clsOrder::OutAccount, &clsOrder::InCK, &clsOrder::OutCK, &clsOrder::Branch,
                        &clsOrder::CustomerCode, &clsOrder::Vender, &clsOrder::Customer, &clsOrder::LinkMan,
                        &clsOrder::LinkCall, &clsOrder::CorpAddress, &clsOrder::CorpFax, &clsOrder::HeadShip,
                        &clsOrder::EmpCode, &clsOrder::EmpMan, &clsOrder::BGMan, &clsOrder::YSMan,
                        &clsOrder::BillMan, &clsOrder::AuthMan, &clsOrder::DDState, &clsOrder::InvoiceType,
                        &clsOrder::ChangeType, &clsOrder::SHType, &clsOrder::JHAddress, &clsOrder::SKMode,
                        &clsOrder::FKMode, &clsOrder::SKTypeT, &clsOrder::FKTypeT, &clsOrder::TKTypeT,
                        &clsOrder::AgioType, &clsOrder::SRType, &clsOrder::ZCType, &clsOrder::Custom1,
                        &clsOrder::Custom2, &clsOrder::Custom4, &clsOrder::Custom5, &clsOrder::Remark})
        EXPECT_EQ(back.*member, src.*member);
    // The whole numbers, among them the negative InOutType of -1. ObjID is absent because it is
    // written but not loaded.
    for (auto member : {&clsOrder::CheckFlag, &clsOrder::FlagE, &clsOrder::FlagF, &clsOrder::FlagY,
                        &clsOrder::InOutType, &clsOrder::JHQX, &clsOrder::SKType, &clsOrder::FKType,
                        &clsOrder::TKType, &clsOrder::JSType, &clsOrder::SFKTimeLimit, &clsOrder::ZZCXType})
        EXPECT_EQ(back.*member, src.*member);
    // Money columns keep four decimals, so amounts such as 1234.56 lose nothing in the table. The
    // comparison allows for the last bits of a double.
    for (auto member : {&clsOrder::Agio, &clsOrder::Cess, &clsOrder::TotalJF, &clsOrder::TotalPrice,
                        &clsOrder::YUSFK, &clsOrder::RealSFMoney, &clsOrder::YSFMoney, &clsOrder::YTMoney})
        EXPECT_DOUBLE_EQ(back.*member, src.*member);
}

TEST_P(BillSerialTest, EmptyDatesAreNoDatesAndABillAlwaysHasOne)
{
    clsOrder h;
    fill(h);
    insertHead(h, 1);

    // Saving over the row: the bill date stays, the cleared dates are cleared.
    auto rs = head(1);
    // Follows an ordinary edit: load the row, change members, write back into the same recordset,
    // then Update.
    clsOrder edit;
    ASSERT_TRUE(edit.Serial(true, *rs));
    // An empty date has to overwrite the stored one with NULL. Skipping empty members would leave
    // the old date in the row, and writing empty text would not read as NULL.
    edit.AuthDate.clear();
    edit.JHDate.clear();
    edit.DHDate.clear();
    EXPECT_TRUE(edit.Serial(false, *rs));
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    rs = head(1);
    EXPECT_EQ(rs->Text(QStringLiteral("BillDate")), QStringLiteral("2024-05-06 09:15:00"));
    for (const char* column : {"AuthDate", "JHDate", "DHDate"})
        EXPECT_TRUE(rs->IsNull(QString::fromLatin1(column))) << column;

    // A new head without a bill date gets now, and keeps it.
    clsOrder newHead;
    newHead.Code = QStringLiteral("N1");
    // The stored stamp has whole seconds only. A bill stamped at 09:15:00.900 reads back as
    // 09:15:00, earlier than the moment taken here, so the lower bound is moved back by two
    // seconds in all.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    insertHead(newHead, 2);
    const QDateTime stamped = QDateTime::fromString(head(2)->Text(QStringLiteral("BillDate")),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_GE(stamped, before.addSecs(-1));
    EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(1));
    // The generated date is put into the member too, so the object in memory has a bill date just
    // as its row does.
    EXPECT_FALSE(newHead.BillDate.isEmpty());
}

TEST_P(BillSerialTest, NonDateTextLeavesItsColumnAndTheRestIsWritten)
{
    clsOrder h;
    fill(h);
    insertHead(h, 3);
    auto rs = head(3);
    clsOrder edit;
    ASSERT_TRUE(edit.Serial(true, *rs));
    // Text that cannot be read as a date. Remark is changed along with it to show that columns
    // other than the bad one are still written.
    edit.AuthDate = QStringLiteral("明天");
    edit.Remark = QStringLiteral("后面的列照写");
    // False tells the caller that a column was left out, but the row remains usable: the Update
    // below succeeds and stores the rest.
    EXPECT_FALSE(edit.Serial(false, *rs));
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    rs = head(3);
    // The earlier date survives, in its stored form with midnight added, so a bad text neither
    // clears nor replaces it.
    EXPECT_EQ(rs->Text(QStringLiteral("AuthDate")), QStringLiteral("2024-05-07 00:00:00"));
    EXPECT_EQ(rs->Text(QStringLiteral("Remark")), QStringLiteral("后面的列照写"));
}

TEST_P(BillSerialTest, HeadLoadConvertsByColumn)
{
    // Each case selects a few columns and lists the members expected after loading them. CheckFlag
    // rounds halves to the even number, so 1.5 and 2.5 both give 2 while 3.5 gives 4, and its
    // column name matches in any case. NULL sets TotalPrice to 0 but leaves Agio and SKType alone.
    // Of the text '12x' the leading 12 is taken, while 'abc' and '' change nothing. HasSCD is
    // expected in the last case alone, which has a FlagFinish column and order type 4702.
    struct Case {
        const char* select;
        int checkFlag, skType;
        double totalPrice, agio;
        int orderType;
        bool scd;
    } const cases[] = {
        {"SELECT 1.5 AS CheckFlag", 2, 9, 9, 0.5, 0, false},
        {"SELECT 2.5 AS CheckFlag", 2, 9, 9, 0.5, 0, false},
        {"SELECT 3.5 AS checkflag", 4, 9, 9, 0.5, 0, false},
        {"SELECT NULL AS TotalPrice, NULL AS Agio, NULL AS SKType", 0, 9, 0, 0.5, 0, false},
        {"SELECT 'abc' AS Agio, '' AS SKType, '12x' AS TotalPrice", 0, 9, 12, 0.5, 0, false},
        {"SELECT 0.7 AS YHAgio, 2.6 AS SKType", 0, 3, 9, 0.7, 0, false},
        {"SELECT 0.9 AS Agio, 0.8 AS YHAgio", 0, 9, 9, 0.8, 0, false},
        {"SELECT 0.8 AS YHAgio, 0.9 AS Agio", 0, 9, 9, 0.9, 0, false},
        {"SELECT 4702 AS OrderType, 'x' AS FlagFinish", 0, 9, 9, 0.5, 4702, true},
    };
    for (const auto& lc : cases) {
        auto rs = open(QString::fromLatin1(lc.select));
        ASSERT_TRUE(rs);
        clsOrder h;
        // Starting values that a conversion could not produce by accident, so a 9 or 0.5 in the
        // results means the member was not touched.
        h.SKType = 9;
        h.TotalPrice = 9;
        h.Agio = 0.5;
        EXPECT_TRUE(h.Serial(true, *rs)) << lc.select;
        EXPECT_EQ(h.CheckFlag, lc.checkFlag) << lc.select;
        EXPECT_EQ(h.SKType, lc.skType) << lc.select;
        EXPECT_DOUBLE_EQ(h.TotalPrice, lc.totalPrice) << lc.select;
        // Agio and YHAgio both load into this member, and the later column in the recordset wins:
        // 0.9 followed by 0.8 gives 0.8, and the reverse order gives 0.9.
        EXPECT_DOUBLE_EQ(h.Agio, lc.agio) << lc.select;
        EXPECT_EQ(h.OrderType(), lc.orderType) << lc.select;
        EXPECT_EQ(h.HasSCD, lc.scd) << lc.select;
    }
}

TEST_P(BillSerialTest, FeeLineRoundTripsWithAndWithoutAReferencedBill)
{
    clsFee paid;
    paid.ID = 1;
    paid.BillCode = QStringLiteral("SK-001");
    paid.RelBillCode = QStringLiteral("XS-001");
    paid.RelBillDate = QStringLiteral("2024-05-06");
    paid.RelTotalPrice = 1234.56;
    paid.RelOrderType = 41;
    paid.YSFMoney = 200;
    paid.WSFMoney = 1034.56;
    paid.YTMoney = 10;
    paid.BCSFMoney = 500.5;
    paid.BCJHMoney = 1.25;
    paid.Remark = QStringLiteral("首付");
    // Has no column in the table, so writing must still succeed and the loaded copy must come back
    // with this member empty.
    paid.Memos = QStringLiteral("no column: passed over");
    paid.FeeType = QStringLiteral("货款");
    paid.FeeName = QStringLiteral("镜架");
    // A payment that refers to no bill: its RelBillDate stays empty and has to be stored as NULL,
    // which the end of the test checks.
    clsFee advance;
    advance.ID = 2;
    advance.BillCode = QStringLiteral("SK-002");
    advance.BCSFMoney = 300;

    for (clsFee* fee : {&paid, &advance}) {
        auto rs = open(QStringLiteral("SELECT * FROM JXC_SFDetail WHERE 1 = 0"));
        rs->AddNew();
        // No ID is set on the row beforehand, unlike for a head: a fee line writes its own ID, and
        // the rows are read back in that order.
        ASSERT_TRUE(fee->Serial(false, *rs));
        ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    }
    auto rs = open(QStringLiteral("SELECT * FROM JXC_SFDetail ORDER BY ID"));
    ASSERT_EQ(rs->RecordCount(), 2);
    // The source held "2024-05-06" only. The column gets midnight added, while the member loaded
    // below must match the source again.
    EXPECT_EQ(rs->Text(QStringLiteral("RelBillDate")), QStringLiteral("2024-05-06 00:00:00"));
    EXPECT_EQ(rs->Int(QStringLiteral("IsChecked")), 0);
    // Relies on ORDER BY ID: the recordset moves forward once per pass, so the sources must be
    // listed in the order of their ids, 1 and then 2.
    for (const clsFee* src : {&paid, &advance}) {
        clsFee back;
        ASSERT_TRUE(back.Serial(true, *rs));
        EXPECT_EQ(back.ID, src->ID);
        EXPECT_EQ(back.BillCode, src->BillCode);
        EXPECT_EQ(back.RelBillCode, src->RelBillCode);
        EXPECT_EQ(back.RelBillDate, src->RelBillDate);
        EXPECT_EQ(back.RelOrderType, src->RelOrderType);
        EXPECT_DOUBLE_EQ(back.RelTotalPrice, src->RelTotalPrice);
        EXPECT_DOUBLE_EQ(back.YSFMoney, src->YSFMoney);
        EXPECT_DOUBLE_EQ(back.WSFMoney, src->WSFMoney);
        EXPECT_DOUBLE_EQ(back.YTMoney, src->YTMoney);
        EXPECT_DOUBLE_EQ(back.BCSFMoney, src->BCSFMoney);
        EXPECT_DOUBLE_EQ(back.BCJHMoney, src->BCJHMoney);
        EXPECT_EQ(back.Remark, src->Remark);
        EXPECT_EQ(back.FeeType, src->FeeType);
        EXPECT_EQ(back.FeeName, src->FeeName);
        EXPECT_TRUE(back.Memos.isEmpty());
        rs->MoveNext();
    }
    rs = open(QStringLiteral("SELECT RelBillDate FROM JXC_SFDetail WHERE ID = 2"));
    EXPECT_TRUE(rs->IsNull(QStringLiteral("RelBillDate")));
}

TEST_P(BillSerialTest, FeeLineStopsAtTheFirstFailingColumn)
{
    // Columns are loaded in the order of the query. 3000000000 is beyond the largest 32-bit
    // integer, 2147483647, so ID fails: FeeType before it is already loaded, ID keeps 0 and Remark
    // after it is not reached.
    auto rs = open(QStringLiteral("SELECT 'x' AS FeeType, 3000000000 AS ID, 'y' AS Remark"));
    clsFee f;
    EXPECT_FALSE(f.Serial(true, *rs));
    EXPECT_EQ(f.FeeType, QStringLiteral("x"));
    EXPECT_EQ(f.ID, 0);
    EXPECT_TRUE(f.Remark.isEmpty());

    // On loading, text that is no date does not stop the line: the member must end up with some
    // valid date, with or without a time, and the columns after it are still read.
    rs = open(QStringLiteral("SELECT '上周' AS RelBillDate, NULL AS BCSFMoney, 12 AS ID"));
    clsFee g;
    // A value other than 0, so the check below proves that NULL overwrites an amount with 0 and
    // does not just skip it.
    g.BCSFMoney = 5;
    ASSERT_TRUE(g.Serial(true, *rs));
    EXPECT_TRUE(QDateTime::fromString(g.RelBillDate, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid() ||
                QDate::fromString(g.RelBillDate, QStringLiteral("yyyy-MM-dd")).isValid())
        << g.RelBillDate.toStdString();
    EXPECT_EQ(g.BCSFMoney, 0.0);
    EXPECT_EQ(g.ID, 12);

    // On writing, the same text is a failure. Remark comes after RelBillDate in the table, so it
    // must still be NULL in the pending row, which is looked at directly and never sent with
    // Update.
    auto rows = open(QStringLiteral("SELECT * FROM JXC_SFDetail WHERE 1 = 0"));
    rows->AddNew();
    clsFee bad;
    bad.ID = 3;
    bad.RelBillDate = QStringLiteral("上周");
    bad.Remark = QStringLiteral("after the date");
    EXPECT_FALSE(bad.Serial(false, *rows));
    EXPECT_TRUE(rows->Value(QStringLiteral("Remark")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Backends, BillSerialTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
