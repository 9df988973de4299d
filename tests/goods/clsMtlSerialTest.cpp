/*
 * These tests store a clsMtl in a database row through Serial(false), load it back through
 * Serial(true) and compare both ends. Before each test the fixture opens a testdb::Fresh
 * connection, creates a bill-line table and a goods table, and points the global gProgramPath at a
 * temporary folder so that logged failures can be read back. Saving needs a current row, either
 * from AddNew or from an opened query, and reaches the table only with Update. Values are matched
 * by column name, so the same call serves both tables as well as hand-written SELECTs.
 */
#include "foundation/Globals.h"
#include "goods/clsMtl.h"
#include "platform/db/Recordset.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QString>
#include <QTemporaryDir>

using db::Kind;

namespace {

// A bill-line table and a goods table as the account set has them. Prices
// come list price, discount, deal price, so the stored deal price wins on load.
const char* kLineTable =
    "CREATE TABLE JXC_IOCKCJB (ID INTEGER PRIMARY KEY, BillCode VARCHAR(40), OrderNo INTEGER DEFAULT 0, "
    "CLCode VARCHAR(40), CLName VARCHAR(100), ObjID INTEGER DEFAULT 0, ParentID INTEGER DEFAULT 0, "
    "RowLevel INTEGER DEFAULT 0, IOType INTEGER DEFAULT 0, MtlType INTEGER DEFAULT 0, GroupID INTEGER DEFAULT 0, "
    "ColorID INTEGER DEFAULT 0, SizeGroupID INTEGER DEFAULT 0, ColorGroupID INTEGER DEFAULT 0, "
    "RelOrderType INTEGER DEFAULT 0, AgioFlag INTEGER DEFAULT 0, TDFlag INTEGER DEFAULT 0, IsRoom INTEGER DEFAULT 0, "
    "RateType INTEGER DEFAULT 0, UseDate INTEGER DEFAULT 0, StopJS INTEGER DEFAULT 0, HourJF INTEGER DEFAULT 0, "
    "PrintFlag INTEGER DEFAULT 0, EditFlag INTEGER DEFAULT 0, IsZZCX INTEGER DEFAULT 0, ParentCode VARCHAR(40), "
    "BarCode VARCHAR(40), Color VARCHAR(40), SizeEx VARCHAR(40), PinPai VARCHAR(40), PiHao VARCHAR(40), "
    "FCode VARCHAR(40), SNPre VARCHAR(20), SNLen VARCHAR(20), PosCode VARCHAR(40), MoneyType VARCHAR(20), "
    "SName VARCHAR(40), GroupName VARCHAR(100), RelBillCode VARCHAR(40), ProductArea VARCHAR(100), "
    "Provide VARCHAR(100), XHType VARCHAR(100), Unit VARCHAR(20), CodeEx VARCHAR(40), DefaultCK VARCHAR(50), "
    "BillMan VARCHAR(40), EmpMan VARCHAR(40), CKName VARCHAR(50), FZUnit VARCHAR(100), CusText1 VARCHAR(100), "
    "CusText2 VARCHAR(100), CusText3 VARCHAR(100), CusText4 VARCHAR(100), CusText5 VARCHAR(100), "
    "RelBillDate VARCHAR(19), XFDate VARCHAR(19), XQDate VARCHAR(19), SJJHDate VARCHAR(19), "
    "Amount DOUBLE PRECISION DEFAULT 0, AmountExec DOUBLE PRECISION DEFAULT 0, PDAmount DOUBLE PRECISION DEFAULT 0, "
    "UpAmount DOUBLE PRECISION DEFAULT 0, DownAmount DOUBLE PRECISION DEFAULT 0, Cess DOUBLE PRECISION DEFAULT 0, "
    "OriginPrice NUMERIC(19,4) DEFAULT 0, Agio DOUBLE PRECISION DEFAULT 0, CJPrice NUMERIC(19,4) DEFAULT 0, "
    "JF DOUBLE PRECISION DEFAULT 0, SumJF DOUBLE PRECISION DEFAULT 0, JS DOUBLE PRECISION DEFAULT 0, "
    "CusVal1 DOUBLE PRECISION DEFAULT 0, CusVal2 DOUBLE PRECISION DEFAULT 0, CusVal3 DOUBLE PRECISION DEFAULT 0, "
    "BuyPrice NUMERIC(19,4) DEFAULT 0, CostPrice NUMERIC(19,4) DEFAULT 0, SalePrice NUMERIC(19,4) DEFAULT 0, "
    "Price NUMERIC(19,4) DEFAULT 0, Price1 NUMERIC(19,4) DEFAULT 0, Price2 NUMERIC(19,4) DEFAULT 0, "
    "SumCess NUMERIC(19,4) DEFAULT 0, SumP NUMERIC(19,4) DEFAULT 0, SumPEx NUMERIC(19,4) DEFAULT 0, "
    "Remark TEXT, Memos TEXT)";

// The goods table names its key columns Code and Name where the line table has CLCode and CLName.
// It has no list price or deal price column, so the discount is the only input to the price
// setters that a goods row stores.
const char* kGoodsTable =
    "CREATE TABLE Pub_CJB (ID INTEGER PRIMARY KEY, Code VARCHAR(40), Name VARCHAR(100), SName VARCHAR(40), "
    "GroupID INTEGER DEFAULT 0, Unit VARCHAR(20), FZUnit VARCHAR(100), SalePrice NUMERIC(19,4) DEFAULT 0, "
    "Agio DOUBLE PRECISION DEFAULT 0, AgioFlag INTEGER DEFAULT 0, Remark TEXT)";

// The parameter is the database kind, so each test body runs against one back end at a time. The
// helpers report failures with the connection's last error text, which is the quickest way to see
// a back end reject a statement.
class MtlSerialTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        // This stands first so that nothing is opened or created for a back end that is skipped.
        // GoogleTest still calls TearDown after a skip or a fatal failure here, which is why
        // TearDown must not touch the connection.
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().IsOpen()) << c().LastErrorText().toStdString();
        ASSERT_TRUE(c().Execute(QString::fromLatin1(kLineTable))) << c().LastErrorText().toStdString();
        ASSERT_TRUE(c().Execute(QString::fromLatin1(kGoodsTable))) << c().LastErrorText().toStdString();
        // The Log folder has to exist before a failing column is logged, because logText reads
        // Log/ErrorOper.log below gProgramPath.
        QDir(logDir.path()).mkpath(QStringLiteral("Log"));
        gProgramPath = logDir.path();
    }
    // gProgramPath is global and outlives the test, while the temporary folder is deleted with the
    // fixture. Clearing it here keeps later tests in the same process from pointing at a folder
    // that is gone.
    void TearDown() override { gProgramPath.clear(); }

    // Valid only once SetUp has created fresh; before that the pointer is null.
    db::Connection& c() { return fresh->conn(); }
    // A failed query is recorded as a non-fatal failure and the null pointer is still returned, so
    // a caller that loops over several statements asserts on the result before using it.
    std::unique_ptr<db::Recordset> open(const QString& sql)
    {
        auto rs = c().OpenRecordset(sql);
        EXPECT_TRUE(rs) << c().LastErrorText().toStdString();
        return rs;
    }
    // Adds the line as a new row of the table.
    void insert(clsMtl& m, const QString& table)
    {
        // The condition 1 = 0 selects no rows but still delivers the column list, which Serial
        // needs to match members to columns.
        auto rs = open(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        rs->AddNew();
        // Serial only fills the pending row; Update below sends it to the table. A failed
        // expectation here does not stop the helper, so the database's answer to the row is seen
        // too.
        EXPECT_TRUE(m.Serial(false, *rs));
        ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    }
    // A log that cannot be opened gives an empty text, so a missing log file fails the contains
    // checks in the tests instead of passing unnoticed.
    QString logText() const
    {
        QFile f(logDir.filePath(QStringLiteral("Log/ErrorOper.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<testdb::Fresh> fresh;
    QTemporaryDir logDir;
};

// A bill line with every mapped member away from its default.
void fill(clsMtl& m)
{
    m.ID = 7;
    m.BillCode = QStringLiteral("XS-001");
    m.OrderNo = 2;
    m.Code = QStringLiteral("JP-01");
    m.Name = QStringLiteral("树脂镜片 1.60");
    m.ObjID = 3;
    m.ParentID = 4;
    m.RowLevel = 1;
    // Negative values here and in EditFlag show that the sign survives the integer columns.
    m.IOType = -1;
    m.MtlType = 1;
    m.GroupID = 12;
    m.ColorID = 5;
    m.SizeGroupID = 6;
    m.ColorGroupID = 8;
    m.RelOrderType = 21;
    // A new clsMtl starts with AgioFlag 1, so 0 is the value that differs from the default.
    m.AgioFlag = 0;
    m.TDFlag = 1;
    m.IsRoom = 1;
    m.RateType = 2;
    m.UseDate = 365;
    m.StopJS = 1;
    m.HourJF = 1;
    m.PrintFlag = 1;
    m.EditFlag = -1;
    m.ParentCode = QStringLiteral("P-1");
    m.BarCode = QStringLiteral("6901234567890");
    m.Color = QStringLiteral("蓝");
    m.SizeEx = QStringLiteral("M");
    m.PinPai = QStringLiteral("品牌");
    m.PiHao = QStringLiteral("B2024");
    m.FCode = QStringLiteral("F1");
    m.SNPre = QStringLiteral("SN");
    m.SNLen = QStringLiteral("8");
    m.PosCode = QStringLiteral("POS1");
    m.MoneyType = QStringLiteral("人民币");
    m.sName = QStringLiteral("SZJP");
    m.GroupName = QStringLiteral("镜片");
    m.RelBillCode = QStringLiteral("DD-009");
    m.ProductArea = QStringLiteral("上海");
    m.Provide = QStringLiteral("供应商甲");
    m.XHType = QStringLiteral("1.60 非球面");
    m.Unit = QStringLiteral("片");
    m.CodeEx = QStringLiteral("X1");
    m.DefaultCK = QStringLiteral("主仓");
    m.BillMan = QStringLiteral("王");
    m.EmpMan = QStringLiteral("李");
    m.CKName = QStringLiteral("分仓");
    // This goes through the setter because the text also carries the unit factors: 2 for the first
    // and 24 for the second, which ends up in mdUXS2.
    m.SetFZUnit(QStringLiteral("片=2=24"));
    m.CusText1 = QStringLiteral("c1");
    m.CusText2 = QStringLiteral("c2");
    m.CusText3 = QStringLiteral("c3");
    m.CusText4 = QStringLiteral("c4");
    m.CusText5 = QStringLiteral("c5");
    // A date without a time is stored with 00:00:00 and must load again without it, while XFDate
    // below has a real time that must be kept. XQDate is left unset on purpose of the null check
    // in the round trip.
    m.RelBillDate = QStringLiteral("2024-05-06");
    m.XFDate = QStringLiteral("2024-05-07 14:30:00");
    m.SJJHDate = QStringLiteral("2024-06-01");
    m.SetAmount(3.5);
    m.AmountExec = 1234567.89123;  // twelve digits survive either back end
    m.PDAmount = 2;
    m.UpAmount = 100;
    m.DownAmount = 10;
    m.Cess = 13;
    // List price 120 times discount 0.75 gives the deal price 90. With the tax rate of 13 the
    // price including tax is 90 * 1.13 = 101.7, the base of the totals checked later.
    m.SetOriginPrice(120);
    m.SetAgio(0.75);
    m.JF = 2;
    m.JS = 4;
    m.CusVal1 = 1.5;
    m.CusVal2 = 2.5;
    m.CusVal3 = 3.5;
    m.BuyPrice = 40.25;
    m.CostPrice = 45.5;
    m.SalePrice = 120;
    m.Price1 = 110;
    m.Price2 = 100;
    m.Remark = QStringLiteral("左眼 -2.00");
    // The text holds both a single and a double quote, which would break a statement that pasted
    // values in unescaped.
    m.Memos = QStringLiteral("备注'二\"");
}

// Saves the filled line, checks the raw columns, then loads them into a second object. Checking
// the columns first tells a save error apart from a load error that happens to mirror it.
TEST_P(MtlSerialTest, LineRoundTripsThroughALineTable)
{
    clsMtl src;
    fill(src);
    insert(src, QStringLiteral("JXC_IOCKCJB"));

    auto rs = open(QStringLiteral("SELECT * FROM JXC_IOCKCJB WHERE ID = 7"));
    ASSERT_EQ(rs->RecordCount(), 1);
    // Computed columns carry the totals; an empty date is no date.
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("Price")), 101.7);
    // The quantity 3.5 times 101.7 gives 355.95. SumPEx adds CusVal1 to CusVal3, 1.5 + 2.5 + 3.5 =
    // 7.5, to reach 363.45. The tax is 3.5 * 90 * 0.13 = 40.95, and SumJF is 3.5 * 2 = 7.
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumP")), 355.95);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumPEx")), 363.45);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumCess")), 40.95);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumJF")), 7);
    EXPECT_TRUE(rs->IsNull(QStringLiteral("XQDate")));
    EXPECT_EQ(rs->Text(QStringLiteral("RelBillDate")), QStringLiteral("2024-05-06 00:00:00"));
    EXPECT_EQ(rs->Int(QStringLiteral("IsZZCX")), 0);

    // A new object is used so that a matching value can only have come from the row or from a
    // default, and fill keeps clear of the defaults.
    clsMtl back;
    EXPECT_TRUE(back.Serial(true, *rs));
    EXPECT_EQ(back.ID, 7);
    EXPECT_EQ(back.BillCode, src.BillCode);
    EXPECT_EQ(back.OrderNo, 2);
    EXPECT_EQ(back.Code, src.Code);
    EXPECT_EQ(back.Name, src.Name);
    EXPECT_EQ(back.ObjID, 3);
    EXPECT_EQ(back.ParentID, 4);
    EXPECT_EQ(back.RowLevel, 1);
    EXPECT_EQ(back.IOType, -1);
    EXPECT_EQ(back.MtlType, 1);
    EXPECT_EQ(back.GroupID, 12);
    EXPECT_EQ(back.ColorID, 5);
    EXPECT_EQ(back.SizeGroupID, 6);
    EXPECT_EQ(back.ColorGroupID, 8);
    EXPECT_EQ(back.RelOrderType, 21);
    EXPECT_EQ(back.AgioFlag, 0);
    EXPECT_EQ(back.TDFlag, 1);
    EXPECT_EQ(back.IsRoom, 1);
    EXPECT_EQ(back.RateType, 2);
    EXPECT_EQ(back.UseDate, 365);
    EXPECT_EQ(back.StopJS, 1);
    EXPECT_EQ(back.HourJF, 1);
    EXPECT_EQ(back.PrintFlag, 1);
    EXPECT_EQ(back.EditFlag, -1);
    // Pointers to members let one loop compare all these texts; the list works because they share
    // one type. A newly mapped text member has to be added both here and in fill, or its round
    // trip goes unchecked.
    for (auto member : {&clsMtl::ParentCode, &clsMtl::BarCode, &clsMtl::Color, &clsMtl::SizeEx, &clsMtl::PinPai,
                        &clsMtl::PiHao, &clsMtl::FCode, &clsMtl::SNPre, &clsMtl::SNLen, &clsMtl::PosCode,
                        &clsMtl::MoneyType, &clsMtl::sName, &clsMtl::GroupName, &clsMtl::RelBillCode,
                        &clsMtl::ProductArea, &clsMtl::Provide, &clsMtl::XHType, &clsMtl::Unit, &clsMtl::CodeEx,
                        &clsMtl::DefaultCK, &clsMtl::BillMan, &clsMtl::EmpMan, &clsMtl::CKName, &clsMtl::CusText1,
                        &clsMtl::CusText2, &clsMtl::CusText3, &clsMtl::CusText4, &clsMtl::CusText5,
                        &clsMtl::RelBillDate, &clsMtl::XFDate, &clsMtl::XQDate, &clsMtl::SJJHDate, &clsMtl::Remark,
                        &clsMtl::Memos})
        EXPECT_EQ(back.*member, src.*member);
    EXPECT_EQ(back.FZUnit(), src.FZUnit());
    // The factor has no column of its own in the table; it is worked out again from the FZUnit
    // text while loading.
    EXPECT_EQ(back.mdUXS2, 24.0);
    for (auto member : {&clsMtl::AmountExec, &clsMtl::PDAmount, &clsMtl::UpAmount, &clsMtl::DownAmount,
                        &clsMtl::Cess, &clsMtl::JF, &clsMtl::JS, &clsMtl::CusVal1, &clsMtl::CusVal2, &clsMtl::CusVal3,
                        &clsMtl::BuyPrice, &clsMtl::CostPrice, &clsMtl::SalePrice, &clsMtl::Price1, &clsMtl::Price2})
        EXPECT_DOUBLE_EQ(back.*member, src.*member);
    EXPECT_DOUBLE_EQ(back.Amount(), 3.5);
    EXPECT_DOUBLE_EQ(back.OriginPrice(), 120);
    EXPECT_DOUBLE_EQ(back.Agio(), 0.75);
    // 120 * 0.75 = 90: list price, discount and deal price must still agree after being loaded one
    // column at a time.
    EXPECT_DOUBLE_EQ(back.CJPrice(), 90);
    // The total is calculated from the loaded quantity, deal price and tax rate, not read from the
    // SumP column.
    EXPECT_DOUBLE_EQ(back.SumP(), src.SumP());
    // Never mapped: the stocktaking book stock and the unit parts.
    EXPECT_EQ(back.UAmount1(), 0.0);
}

// Here Serial(false) runs without AddNew, so it writes into the row the recordset already stands
// on and Update changes that row instead of adding one.
TEST_P(MtlSerialTest, SavingOverAnExistingRowReplacesItsValues)
{
    clsMtl src;
    fill(src);
    insert(src, QStringLiteral("JXC_IOCKCJB"));

    auto rs = open(QStringLiteral("SELECT * FROM JXC_IOCKCJB WHERE ID = 7"));
    clsMtl line;
    ASSERT_TRUE(line.Serial(true, *rs));
    // Only the quantity changes, so the stored total must follow: 10 * 101.7 = 1017.
    line.SetAmount(10);
    // An emptied date must overwrite the stored one with null. Skipping empty dates on save would
    // leave the old value in the row.
    line.SJJHDate.clear();
    line.RelBillDate.clear();
    line.Remark = QStringLiteral("改");
    EXPECT_TRUE(line.Serial(false, *rs));
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();

    // The row is queried again so that the checks see what reached the table, not what the first
    // recordset still holds in memory.
    rs = open(QStringLiteral("SELECT * FROM JXC_IOCKCJB WHERE ID = 7"));
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("Amount")), 10);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumP")), 1017);
    EXPECT_TRUE(rs->IsNull(QStringLiteral("SJJHDate")));
    EXPECT_TRUE(rs->IsNull(QStringLiteral("RelBillDate")));
    EXPECT_EQ(rs->Text(QStringLiteral("Remark")), QStringLiteral("改"));
}

// The members Code and Name, which went to CLCode and CLName in a line, must land in Code and Name
// here. Most members have no column in this table, and that does not count as a failure.
TEST_P(MtlSerialTest, GoodsRecordUsesCodeAndName)
{
    clsMtl goods;
    goods.ID = 1;
    goods.Code = QStringLiteral("A1");
    goods.Name = QStringLiteral("镜架");
    goods.sName = QStringLiteral("JJ");
    goods.SetFZUnit(QStringLiteral("副=10"));
    goods.SalePrice = 299;
    goods.SetAgio(0.5);
    insert(goods, QStringLiteral("Pub_CJB"));

    auto rs = open(QStringLiteral("SELECT * FROM Pub_CJB"));
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("A1"));
    EXPECT_EQ(rs->Text(QStringLiteral("Remark")), QString());
    clsMtl back;
    // The text is set beforehand so that the final check can tell a null column that empties the
    // member from one that is passed over.
    back.Remark = QStringLiteral("kept?");
    ASSERT_TRUE(back.Serial(true, *rs));
    EXPECT_EQ(back.Code, QStringLiteral("A1"));
    EXPECT_EQ(back.Name, QStringLiteral("镜架"));
    EXPECT_EQ(back.sName, QStringLiteral("JJ"));
    EXPECT_EQ(back.mdUXS1, 10.0);
    EXPECT_DOUBLE_EQ(back.SalePrice, 299);
    EXPECT_DOUBLE_EQ(back.Agio(), 0.5);
    EXPECT_EQ(back.Remark, QString());  // a null text loads as empty text
}

// Expected state after loading one SELECT. The values for orderNo, amount and remark count only if
// the SELECT has that column; otherwise the preset value must survive.
struct LoadCase {
    const char* select;
    int orderNo;
    double amount, origin, agio, deal;
    const char* remark;
};

// Each SELECT builds a one-row result with just the columns of interest, in a chosen order and
// spelling, so that conversion can be tested without a table.
TEST_P(MtlSerialTest, LoadConvertsByColumnNameWithoutCase)
{
    // Order matters for the price columns. In the second row the deal price 0 arrives last and
    // clears the list price, while in the fifth it arrives before the list price, so 100 * 0.5
    // gives 50. In the fourth, 85 / 100 replaces the discount 0.5 by 0.85. Halves round to the
    // even number, 2.5 to 2 and 3.5 to 4. Text yields its leading number, '12.5kg' giving 12.5 and
    // 'abc' giving 0. Computed columns such as SumP leave the line untouched.
    const LoadCase cases[] = {
        {"SELECT 100 AS OriginPrice, 0.9 AS Agio, 90 AS CJPrice", 0, 0, 100, 0.9, 90, ""},
        {"SELECT 100 AS OriginPrice, 0.9 AS Agio, 0 AS CJPrice", 0, 0, 0, 0.9, 0, ""},
        // A stored deal price stands whatever the order; its discount follows it.
        {"SELECT 90 AS cjprice, 0.5 AS AGIO, 100 AS originPRICE", 0, 0, 100, 0.9, 90, ""},
        {"SELECT 0.5 AS Agio, 85 AS CJPrice, 100 AS OriginPrice", 0, 0, 100, 0.85, 85, ""},
        {"SELECT 0.5 AS Agio, 0 AS CJPrice, 100 AS OriginPrice", 0, 0, 100, 0.5, 50, ""},
        {"SELECT 2.5 AS OrderNo, '12.5kg' AS Amount, 'x' AS remark", 2, 12.5, 0, 1, 0, "x"},
        {"SELECT 3.5 AS ORDERNO, NULL AS Amount, NULL AS Remark", 4, 0, 0, 1, 0, ""},
        {"SELECT NULL AS OrderNo, 'abc' AS Amount, 1 AS GroupCode", 0, 0, 0, 1, 0, ""},
        {"SELECT 77 AS Price, 88 AS SumCess, 99 AS SumP", 0, 0, 0, 1, 0, ""},
    };
    for (const auto& lc : cases) {
        auto rs = open(QString::fromLatin1(lc.select));
        ASSERT_TRUE(rs);
        clsMtl m;
        // These presets differ from every expected value, so an untouched member and one loaded as
        // 0 or empty cannot be confused.
        m.OrderNo = 9;
        m.SetAmount(9);
        m.Remark = QStringLiteral("old");
        // The lookup uses lower case for all rows, so it relies on HasField ignoring case just as
        // the load does.
        const bool hasOrderNo = rs->HasField(QStringLiteral("orderno"));
        const bool hasAmount = rs->HasField(QStringLiteral("amount"));
        const bool hasRemark = rs->HasField(QStringLiteral("remark"));
        EXPECT_TRUE(m.Serial(true, *rs)) << lc.select;
        EXPECT_EQ(m.OrderNo, hasOrderNo ? lc.orderNo : 9) << lc.select;
        EXPECT_DOUBLE_EQ(m.Amount(), hasAmount ? lc.amount : 9) << lc.select;
        EXPECT_EQ(m.Remark, hasRemark ? QString::fromLatin1(lc.remark) : QStringLiteral("old")) << lc.select;
        EXPECT_NEAR(m.OriginPrice(), lc.origin, 1e-9) << lc.select;
        EXPECT_NEAR(m.Agio(), lc.agio, 1e-9) << lc.select;
        EXPECT_NEAR(m.CJPrice(), lc.deal, 1e-9) << lc.select;
    }
}

// One bad column must not stop the others: Serial returns false, yet the remaining columns are
// still transferred. A false result therefore does not mean that the object or the row is
// unchanged.
TEST_P(MtlSerialTest, FailingColumnIsLoggedAndPassedOver)
{
    // 3000000000 is above 2147483647, the largest 32-bit integer, so OrderNo cannot take it. The
    // bad column comes first to prove that the two after it are still loaded.
    auto rs = open(QStringLiteral("SELECT 3000000000 AS OrderNo, 'x' AS Remark, 5 AS ID"));
    clsMtl m;
    m.OrderNo = 4;
    EXPECT_FALSE(m.Serial(true, *rs));
    EXPECT_EQ(m.OrderNo, 4);
    EXPECT_EQ(m.Remark, QStringLiteral("x"));
    EXPECT_EQ(m.ID, 5);
    const QString log = logText();
    // Either spelling is accepted because back ends differ in the case in which they report column
    // names.
    EXPECT_TRUE(log.contains(QStringLiteral("clsMtl.Serial(sFiled=OrderNo)")) ||
                log.contains(QStringLiteral("clsMtl.Serial(sFiled=orderno)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("可能是数据库字段长度不够"))) << log.toStdString();

    // A hexadecimal number beyond any double is no number either.
    rs = open(QStringLiteral("SELECT '&H%1' AS Amount, '&O%2' AS CusVal1").arg(QString(300, QLatin1Char('F')),
                                                                          QString(400, QLatin1Char('7'))));
    m.SetAmount(4);
    m.CusVal1 = 5;
    EXPECT_FALSE(m.Serial(true, *rs));
    EXPECT_EQ(m.Amount(), 4.0);
    EXPECT_EQ(m.CusVal1, 5.0);

    // A non-date text in a date column is refused: logged, the column left alone.
    auto lines = open(QStringLiteral("SELECT * FROM JXC_IOCKCJB WHERE 1 = 0"));
    lines->AddNew();
    clsMtl bad;
    bad.ID = 1;
    // The three dates get different treatment. XQDate stays null and makes the save report false,
    // while RelBillDate and XFDate fall back to today's date. For XFDate the object itself is
    // changed to today as well.
    bad.XQDate = QStringLiteral("下周");
    bad.RelBillDate = QStringLiteral("昨天");
    bad.XFDate = QStringLiteral("?");
    EXPECT_FALSE(bad.Serial(false, *lines));
    // The update must go through even though Serial returned false, since the refused column was
    // simply left out of the row.
    ASSERT_TRUE(lines->Update()) << c().LastErrorText().toStdString();
    lines = open(QStringLiteral("SELECT * FROM JXC_IOCKCJB WHERE ID = 1"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(lines->IsNull(QStringLiteral("XQDate")));
    EXPECT_EQ(lines->Text(QStringLiteral("RelBillDate")), today + QStringLiteral(" 00:00:00"));
    EXPECT_EQ(lines->Text(QStringLiteral("XFDate")), today + QStringLiteral(" 00:00:00"));
    EXPECT_EQ(bad.XFDate, today);
}

// The goods table is empty after SetUp, so the recordset has no row to read, and without AddNew
// none to write. Both directions must return false, and loading must leave the object as it was.
TEST_P(MtlSerialTest, NoCurrentRowLoadsNothing)
{
    auto rs = open(QStringLiteral("SELECT * FROM Pub_CJB"));
    clsMtl m;
    m.Code = QStringLiteral("keep");
    EXPECT_FALSE(m.Serial(true, *rs));
    EXPECT_EQ(m.Code, QStringLiteral("keep"));
    EXPECT_FALSE(m.Serial(false, *rs));
}

// Every TEST_P above runs once for each kind that testdb::Backends() returns, and BackendName
// supplies the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, MtlSerialTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
