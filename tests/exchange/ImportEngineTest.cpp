#include "exchange/ImportEngine.h"
#include "ExchangeFixture.h"

#include "platform/db/Recordset.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace importtest {

using exchange::ImportOptions;
using exchange::ImportRows;

const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

TEST(ImportCells, ConvertByFieldClass)
{
    const struct {
        const char* name;
        QString text;
        int kind;  // 0 text, 1 number, 2 date, 3 truth value, 4 whole number
        bool nullForEmpty;
        bool today;
        QVariant expected;
    } cases[] = {
        {"text kept", QStringLiteral(" a'b "), 0, true, false, QStringLiteral(" a'b ")},
        {"number with unit", QStringLiteral("12.5kg"), 1, true, false, 12.5},
        {"letters only", QStringLiteral("abc"), 1, true, false, 0.0},
        {"empty number is null", QString(), 1, true, false, QVariant(QMetaType::fromType<double>())},
        {"empty number is 0 for payments", QString(), 1, false, false, 0.0},
        {"number as injected text", QStringLiteral("1; Drop Table x"), 1, true, false, 1.0},
        {"whole number rounds", QStringLiteral("7.6"), 4, true, false, 8},
        {"whole number out of range", QStringLiteral("9e30"), 4, true, false, 0},
        {"date", QStringLiteral("2011/2/3"), 2, true, false, QStringLiteral("2011-02-03")},
        {"date and time", QStringLiteral("2011-02-03 8:05"), 2, true, false, QStringLiteral("2011-02-03 08:05:00")},
        {"no such day, no default", QStringLiteral("2011-02-30"), 2, true, false, QVariant(QMetaType::fromType<QString>())},
        {"no such day, today", QStringLiteral("2011-02-30"), 2, true, true, kToday},
        {"empty date, today", QString(), 2, true, true, kToday},
        {"truth 1", QStringLiteral("1"), 3, true, false, 1},
        {"truth letters", QStringLiteral("yes"), 3, true, false, 0},
        {"truth empty", QString(), 3, true, false, 0},
    };
    for (const auto& c : cases) {
        const QVariant v = exchange::ConvertCell(c.text, c.kind, c.nullForEmpty, c.today);
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.name;
        EXPECT_EQ(v.toString(), c.expected.toString()) << c.name;
    }
}

class Import : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID, ObjID, TotalJE) Values "
                            "(120, 'KH001', '张三', 2, 2, 10)"));
    }
    static ImportOptions customers()
    {
        ImportOptions o;
        o.table = QStringLiteral("Pub_Customer");
        o.groupTable = QStringLiteral("Pub_CusGroup");
        o.groupId = 2;
        return o;
    }
    exchange::ImportOutcome run(const ImportRows& rows, const ImportOptions& o, bool answer = true)
    {
        asked.clear();
        return exchange::ImportRecords(*gDbAdo, rows, o, [&](const QString& text, bool) {
            asked << text;
            return answer;
        });
    }
    QStringList asked;
};

TEST_P(Import, NewRecordsTakeNewIdsAndIgnoreIdColumns)
{
    ImportRows in;
    in.keys = {QString(), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("GroupID"),
               QStringLiteral("TotalJE"), QStringLiteral("Phone")};
    in.rows = {{QStringLiteral("1"), QStringLiteral("KH002"), QStringLiteral("O'Brien"), QStringLiteral("999"),
                QStringLiteral("77"), QStringLiteral("12.5元"), QStringLiteral("x'); Drop Table Pub_Customer;--")},
               {QStringLiteral("2"), QStringLiteral("KH003"), QStringLiteral("李四"), QString(), QString(), QString(),
                QString()}};
    const auto out = run(in, customers());
    EXPECT_EQ(out.saved, 2);
    EXPECT_EQ(out.newIds, (QList<int>{121, 122}));
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 121")), QStringLiteral("O'Brien"));
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where ID = 121")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("Select ObjID From Pub_Customer Where ID = 121")).toInt(), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("Select TotalJE From Pub_Customer Where ID = 121")), 12.5);
    EXPECT_TRUE(gDbAdo->Scalar(QStringLiteral("Select TotalJE From Pub_Customer Where ID = 122")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where ID = 121")),
              QStringLiteral("x'); Drop Table Pub_Customer;--"));
    const auto shown = msgbox::TakeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().text, exchange::ImportedText(2));
}

TEST_P(Import, DuplicateCodesAreSavedWithASuffixAndCountedOnce)
{
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name")};
    in.rows = {{QStringLiteral("KH001"), QStringLiteral("王五")},
               {QStringLiteral("KH001"), QStringLiteral("赵六")},
               {QStringLiteral("KH009"), QStringLiteral("钱七")}};
    const auto out = run(in, customers());
    EXPECT_EQ(out.saved, 3);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH001_B'")), QStringLiteral("王五_B"));
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH001_C'")), QStringLiteral("赵六_C"));
    // A later row without a clash carries no letter.
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH009'")), QStringLiteral("钱七"));
}

TEST_P(Import, MergeByCodeWritesOverAndSkipsUnknownCodes)
{
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Phone")};
    in.rows = {{QStringLiteral("KH001"), QStringLiteral("张三丰"), QStringLiteral("138")},
               {QStringLiteral("KH404"), QStringLiteral("无此人"), QStringLiteral("139")}};
    ImportOptions o = customers();
    o.merge = true;
    o.groupId = 3;
    const auto out = run(in, o);
    EXPECT_EQ(out.saved, 1);
    EXPECT_TRUE(out.newIds.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 120")), QStringLiteral("张三丰"));
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where ID = 120")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt(), 1);

    in.keys = {QString(), QStringLiteral("Name")};
    msgbox::TakeShown();
    EXPECT_TRUE(run(in, o).ended);
    EXPECT_EQ(msgbox::TakeShown().value(0).text.left(9), QStringLiteral("还未选定主标识列 "));
}

TEST_P(Import, QuestionsDeclineRowsAndAutomaticGroupsMatchByName)
{
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("GroupName")};
    in.rows = {{QStringLiteral(" KH001 "), QStringLiteral("甲"), QStringLiteral("公司客户")},
               {QStringLiteral("KH010"), QStringLiteral("乙"), QStringLiteral("没有这个组")}};
    exec(QStringLiteral("Update Pub_Customer Set Code = ' KH001 ' Where ID = 120"));
    ImportOptions o = customers();
    o.checkCode = true;
    o.autoGroup = true;
    o.groups = {{QStringLiteral("公司客户"), 3}};
    const auto out = run(in, o, false);
    EXPECT_EQ(out.saved, 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("已经存在记录[KH001]是否继续导入！")});
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where Code = 'KH010'")).toInt(), 0);

    in.rows = {{QStringLiteral("KH011"), QStringLiteral("丙"), QStringLiteral("公司客户")}};
    run(in, o);
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where Code = 'KH011'")).toInt(), 3);
}

class Payments : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (5, 'HY005', '会员甲', 1), "
                            "(6, 'HY006', '会员乙', 1)"));
        exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (6, 'KH6', '客户')"));
        in.keys = {QStringLiteral("ObjCode"), QStringLiteral("Code"), QStringLiteral("JFValue"), QStringLiteral("JFDate")};
        in.rows = {{QStringLiteral("HY005"), QStringLiteral("P1"), QStringLiteral("100"), QStringLiteral("2026-12-01")},
                   {QStringLiteral("HY005"), QStringLiteral("P2"), QStringLiteral("50.5"), QStringLiteral("2026-12-02")},
                   {QStringLiteral("HY404"), QStringLiteral("P3"), QStringLiteral("70"), QStringLiteral("2026-12-02")},
                   {QStringLiteral("HY006"), QString(), QString(), QStringLiteral("坏日期")}};
        o.table = QStringLiteral("Mem_Pay");
        o.groupTable = QStringLiteral("Member");
        o.parentId = 6;
    }
    exchange::ImportOutcome run()
    {
        return exchange::ImportChildRows(*gDbAdo, in, o, [](const QString&, bool) { return false; });
    }
    ImportRows in;
    ImportOptions o;
};

TEST_P(Payments, RowsFindTheirMemberAndTotalsFollow)
{
    const auto out = run();
    EXPECT_EQ(out.saved, 3);
    EXPECT_EQ(out.unknownParents, QStringList{QStringLiteral("HY404")});
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 5")).toInt(), 2);
    // The unknown member's row is not booked to the member the window shows.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 6")).toInt(), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("Select TotalJE From Member Where ID = 5")), 150.5);
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Mem_Pay Where ObjID = 6"));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->Text(QStringLiteral("JFDate")), kToday);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("JFValue")), 0);
    EXPECT_EQ(rs->Int(QStringLiteral("OrderNo")), rs->Int(QStringLiteral("ID")));
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("Pay") + QString::number(rs->Int(QStringLiteral("ID"))).rightJustified(4, QLatin1Char('0')));
    bool warned = false;
    for (const auto& m : msgbox::TakeShown())
        warned = warned || m.text.contains(QStringLiteral("HY404"));
    EXPECT_TRUE(warned);
}

TEST_P(Payments, ASecondImportAddsNothing)
{
    run();
    const int before = scalar(QStringLiteral("Select Count(*) From Mem_Pay")).toInt();
    const auto again = run();
    EXPECT_EQ(again.saved, 0);
    EXPECT_EQ(again.duplicates, (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay")).toInt(), before);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("Select TotalJE From Member Where ID = 5")), 150.5);
}

TEST_P(Payments, TotalsOnlyForMembers)
{
    // Under another record kind the rows go in, and no member's totals change.
    exec(QStringLiteral("Update Member Set TotalJE = 42 Where ID = 6"));
    o.groupTable = QStringLiteral("Pub_Customer");
    in.rows = {{QStringLiteral("KH6"), QStringLiteral("Q1"), QStringLiteral("9"), QStringLiteral("2026-12-01")}};
    EXPECT_EQ(run().saved, 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("Select TotalJE From Member Where ID = 6")), 42);
}

INSTANTIATE_TEST_SUITE_P(Backends, Import, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, Payments, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace importtest
