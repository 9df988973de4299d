/*
 * Runs imports of text rows through exchange::ImportRecords and exchange::ImportChildRows and
 * checks what they leave behind. A test fills ImportRows, where keys name the field of each column
 * and rows hold the cell texts, sets ImportOptions, and runs the import on the shared connection
 * gDbAdo. It then compares the returned counts with the tables, read back by SQL, and with the
 * messages that msgbox collected. That message list outlives a run, so tests that look at the
 * first message or the number of messages empty it with TakeShown beforehand. The fixtures seed a
 * few known records whose IDs, groups and totals the expected numbers build on.
 */
#include "exchange/ImportEngine.h"
#include "ExchangeFixture.h"

#include "platform/db/Recordset.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace importtest {

using exchange::ImportOptions;
using exchange::ImportRows;

// Computed once during static initialisation, in the same year-month-day form that the import
// stores, so it can be compared directly with dates filled in for missing or impossible ones.
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

// Feeds single cells to ConvertCell without a database. Each case gives the text, the field class
// and the two switches for empty or unusable input.
TEST(ImportCells, ConvertByFieldClass)
{
    const struct {
        const char* name;
        QString text;
        int kind;  // 0 text, 1 number, 2 date, 3 truth value, 4 whole number
        // Matters for an empty number: true expects a null value, false expects 0, as payments
        // need.
        bool nullForEmpty;
        // For a date that is empty or names no real day: true expects today's date, false expects
        // null. 2011-02-30 appears with both settings.
        bool today;
        // Null expectations carry a type, QVariant(QMetaType), because an ordinary empty string or
        // a 0 would not count as null in the comparison below.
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
    // Both checks are needed. toString() of a null variant is empty, so text alone could not tell
    // null from an empty value. Comparing as text also means the numeric type is not tested: for
    // "7.6" as a whole number, 8 and 8.0 would both pass.
    for (const auto& c : cases) {
        const QVariant v = exchange::ConvertCell(c.text, c.kind, c.nullForEmpty, c.today);
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.name;
        EXPECT_EQ(v.toString(), c.expected.toString()) << c.name;
    }
}

// Starts each test with one customer, KH001, ID 120, in group 2. The numbers in the tests follow
// from it: the first new record gets ID 121, and a count of all customers is one more than the
// rows stored.
class Import : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so this
        // one has to stop by itself before it uses a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID, ObjID, TotalJE) Values "
                            "(120, 'KH001', '张三', 2, 2, 10)"));
    }
    // Options for adding customers to group 2. Merging, code questions, required fields and batch
    // size keep their defaults until a test sets them on its own copy.
    static ImportOptions customers()
    {
        ImportOptions o;
        o.table = QStringLiteral("Pub_Customer");
        o.groupTable = QStringLiteral("Pub_CusGroup");
        o.groupId = 2;
        return o;
    }
    // Answers each question of one import with the same reply and records its text. The list is
    // cleared first, so afterwards it holds the questions of the latest run alone.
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
    // An empty key marks a column that belongs to no field, here the row numbers. The ID, GroupID
    // and TotalJE columns hold values that must not be taken over: 999, 77 and 12.5 would show up
    // in the queries below.
    in.keys = {QString(), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("GroupID"),
               QStringLiteral("TotalJE"), QStringLiteral("Phone")};
    in.rows = {{QStringLiteral("1"), QStringLiteral("KH002"), QStringLiteral("O'Brien"), QStringLiteral("999"),
                QStringLiteral("77"), QStringLiteral("12.5元"), QStringLiteral("x'); Drop Table Pub_Customer;--")},
               {QStringLiteral("2"), QStringLiteral("KH003"), QStringLiteral("李四"), QString(), QString(), QString(),
                QString()}};
    const auto out = run(in, customers());
    EXPECT_EQ(out.saved, 2);
    // The highest ID in the table is 120, so the two rows take 121 and 122 in the order of the
    // rows, and the 999 from the file plays no part.
    EXPECT_EQ(out.newIds, (QList<int>{121, 122}));
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 121")), QStringLiteral("O'Brien"));
    // The group comes from the options, not from the column with 77. ObjID is expected to take the
    // same value.
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where ID = 121")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("Select ObjID From Pub_Customer Where ID = 121")).toInt(), 2);
    // The sales total is the bills' to write: a new record starts without one.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("Select TotalJE From Pub_Customer Where ID = 121")), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("Select TotalJE From Pub_Customer Where ID = 122")), 0);
    // The text has to come back character for character, quote and all, which shows that it was
    // stored as a value and did not become part of the statement.
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where ID = 121")),
              QStringLiteral("x'); Drop Table Pub_Customer;--"));
    const auto shown = msgbox::TakeShown();
    // The summary is the last message, so any earlier ones do not matter here.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().text, exchange::ImportedText(2));
}

// The totals bills roll up into a party's or a member's record (for a member,
// the stored-value card balance among them) are their recounts' alone: an
// import writes the other fields, onto a record or into a new one, and leaves
// them, whether the user is held to some warehouses or not.
TEST_P(Import, NoImportWritesTheTotalsBillsRollUp)
{
    exec(QStringLiteral("Update Pub_Customer Set TotalJE = 992, TotalYSFMoney = 900, TotalWSFMoney = 92 Where ID = 120"));
    // The member gets the same ID and code as the fixture's customer, so the loop can run the same
    // rows and queries against both tables.
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, TotalJE, TotalJF, TotalXF, TotalXFCZK) Values "
                        "(120, 'KH001', '王五', 2, 992, 900, 92, 50)"));
    const int warehouse = scalar(QStringLiteral("Select Min(ID) From JXC_CK")).toInt();
    const struct {
        const char* table;
        const char* groupTable;
        QStringList totals;
        // The totals of record 120, joined by commas in the order of the totals list. They must
        // read the same after the merge as before it.
        const char* stored;
        // The totals a newly added record must show, although its row brings numbers for them.
        const char* fresh;
    } kinds[] = {
        {"Pub_Customer", "Pub_CusGroup", {"TotalJE", "TotalYSFMoney", "TotalWSFMoney"}, "992,900,92", "0,0,0"},
        {"Member", "Mem_Group", {"TotalJE", "TotalJF", "TotalXF", "TotalXFCZK"}, "992,900,92,50", "0,0,0,0"},
    };
    // Counts on across both tables and both rounds, so the four new records get the codes KH301 to
    // KH304 and none runs into a clash that would add a suffix.
    int serial = 0;
    for (const auto& k : kinds) {
        const QString table = QString::fromLatin1(k.table);
        ImportRows in;
        in.keys = QStringList{QStringLiteral("Code"), QStringLiteral("Name")} + k.totals;
        // Reads the totals back as one text, for example "992,900,92", so a single comparison
        // covers all fields and a failure shows which one changed.
        const auto totals = [&](int id) {
            QStringList t;
            for (const QString& key : k.totals)
                t << QString::number(number(QStringLiteral("Select %1 From %2 Where ID = ?").arg(key, table), {id}));
            return t.join(QLatin1Char(','));
        };
        // Gives each total its own conspicuous number, 88888, 88889 and so on, which differs from
        // both the stored and the fresh values. A total that was written anyway would be seen, and
        // so would its column.
        const auto row = [&](const QString& code, const QString& name) {
            QStringList r{code, name};
            for (qsizetype i = 0; i < k.totals.size(); ++i)
                r << QString::number(88888 + i);
            return r;
        };
        for (const bool held : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(table).arg(held).toStdString());
            // The permission row of the previous round has to go first. Otherwise the second
            // round, which stands for a user held to no warehouse, would still find the
            // restriction.
            exec(QStringLiteral("Delete From Sys_Permission Where UserID = 1 And RoleID = 102060"));
            if (held)
                exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (1, 102060, ?)"),
                     {QStringLiteral("|%1|").arg(warehouse)});
            ImportOptions o = customers();
            o.table = table;
            o.groupTable = QString::fromLatin1(k.groupTable);
            o.merge = true;
            // The name differs between the rounds, so finding it in the record proves that this
            // round's merge wrote the other fields. Without that, unchanged totals could simply
            // mean that nothing was written.
            const QString name = held ? QStringLiteral("甲") : QStringLiteral("乙");
            in.rows = {row(QStringLiteral("KH001"), name)};
            EXPECT_EQ(run(in, o).saved, 1);
            EXPECT_EQ(scalar(QStringLiteral("Select Name From %1 Where ID = 120").arg(table)), name);
            EXPECT_EQ(totals(120), QLatin1String(k.stored));
            // The same options now add a record, which checks the insert path with the same total
            // columns.
            o.merge = false;
            in.rows = {row(QStringLiteral("KH30%1").arg(++serial), QStringLiteral("新"))};
            const auto added = run(in, o);
            ASSERT_EQ(added.newIds.size(), 1);
            EXPECT_EQ(totals(added.newIds.first()), QLatin1String(k.fresh));
        }
    }
}

// A row that merges onto no record is not imported, and the count says which and why.
TEST_P(Import, AMergeRowThatMatchesNoRecordIsToldWhy)
{
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name")};
    // The unmatched row comes first, so the saved second row also shows that the import goes on
    // after a refusal. Rows are counted from 1 in the message, hence 第1行.
    in.rows = {{QStringLiteral("KH404"), QStringLiteral("无此人")}, {QStringLiteral("KH001"), QStringLiteral("张三丰")}};
    ImportOptions o = customers();
    o.merge = true;
    msgbox::TakeShown();
    const auto out = run(in, o);
    EXPECT_EQ(out.saved, 1);
    EXPECT_EQ(out.refusedRows, 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where Code = 'KH404'")).toInt(), 0);
    const auto shown = msgbox::TakeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().text, exchange::ImportedText(1) + QStringLiteral("\r有1行没有导入：\r第1行：没有编号为[KH404]的记录可以合并，该行没有导入"));
}

// An import that stores rows leaves the planner's statistics of its table
// fresh, on a server whose autovacuum does not run too; one that stores
// nothing does not write them.
TEST_P(Import, StoredRowsRefreshThePlannerStatistics)
{
    // With autovacuum on, the server could gather statistics by itself, and the last check would
    // pass without the import having done anything.
    ASSERT_TRUE(testdb::AutovacuumOff(*gDbAdo));
    // SQLite keeps the results of ANALYZE in sqlite_stat1. Dropping the table gives the file
    // database a start without statistics, which the assertion below confirms.
    if (GetParam() == db::Kind::File)
        exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    auto analysed = [] { return testdb::HasStatistics(*gDbAdo, QStringLiteral("Pub_Customer")); };
    ASSERT_FALSE(analysed());
    // Merging onto an unknown code stores nothing.
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name")};
    in.rows = {{QStringLiteral("KH404"), QStringLiteral("无此人")}};
    ImportOptions merge = customers();
    merge.merge = true;
    EXPECT_EQ(run(in, merge).saved, 0);
    EXPECT_FALSE(analysed());

    in.rows = {{QStringLiteral("KH010"), QStringLiteral("周八")}, {QStringLiteral("KH011"), QStringLiteral("吴九")}};
    EXPECT_EQ(run(in, customers()).saved, 2);
    EXPECT_TRUE(analysed());
}

// KH001 is taken by the fixture's customer, so the first row becomes KH001_B. The second row finds
// both KH001 and KH001_B in use and becomes KH001_C. The name gets the same suffix as the code.
TEST_P(Import, DuplicateCodesAreSavedWithASuffixAndCountedOnce)
{
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name")};
    in.rows = {{QStringLiteral("KH001"), QStringLiteral("王五")},
               {QStringLiteral("KH001"), QStringLiteral("赵六")},
               {QStringLiteral("KH009"), QStringLiteral("钱七")}};
    const auto out = run(in, customers());
    // A row counts once however many suffixes it had to try, so three rows give 3, and with the
    // seeded customer the table holds 4.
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
    // A group other than the record's own shows that merging also moves the record: customer 120
    // goes from group 2 to group 3.
    o.groupId = 3;
    const auto out = run(in, o);
    EXPECT_EQ(out.saved, 1);
    EXPECT_TRUE(out.newIds.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 120")), QStringLiteral("张三丰"));
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where ID = 120")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt(), 1);

    // Without a Code column there is nothing to match records by, so the import ends before any
    // row. The compared beginning is eight characters and a space. value(0) yields an empty entry
    // if no message was shown, which fails the check instead of reading past the list.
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
    // The stored code gets the same surrounding spaces as the cell, so the two match. The question
    // is still expected to show the code trimmed, as [KH001].
    exec(QStringLiteral("Update Pub_Customer Set Code = ' KH001 ' Where ID = 120"));
    ImportOptions o = customers();
    o.checkCode = true;
    o.autoGroup = true;
    // Maps group names to IDs. A name found here gives its ID, so 公司客户 becomes 3. A name not found
    // gives 0, not the group 2 from the options.
    o.groups = {{QStringLiteral("公司客户"), 3}};
    // Answering no drops the row that was asked about, and the import goes on with the next, so
    // one of the two rows is saved.
    const auto out = run(in, o, false);
    EXPECT_EQ(out.saved, 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("已经存在记录[KH001]是否继续导入！")});
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where Code = 'KH010'")).toInt(), 0);

    in.rows = {{QStringLiteral("KH011"), QStringLiteral("丙"), QStringLiteral("公司客户")}};
    run(in, o);
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where Code = 'KH011'")).toInt(), 3);
}

// Customers KH0001, KH0002, ... with a phone each.
ImportRows numberedCustomers(int count)
{
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Phone")};
    // Row n stands at index n - 1. For i = 6 the row is KH0006, 客户6, 13800000006. The codes have
    // four digits and so never equal the fixture's KH001.
    for (int i = 1; i <= count; ++i)
        in.rows << QStringList{QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
                               QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'))};
    return in;
}

TEST_P(Import, ValuesAFieldDoesNotTakeAreLeftOutAndTheImportGoesOn)
{
    // Row 6 has a phone, row 8 a name, longer than the field's 255 characters.
    ImportRows in = numberedCustomers(10);
    in.rows[5][2] = QString(300, QLatin1Char('9'));
    in.rows[7][1] = QString(300, QChar(u'长'));
    ImportOptions o = customers();
    // Makes the name a required field. Without a layout, a name that was left out would not be a
    // reason to refuse the row.
    o.layout = 3001;
    msgbox::TakeShown();
    const auto out = run(in, o);
    // The phone is left out; the row without its required name is not written.
    EXPECT_EQ(out.saved, 9);
    // Both long values count as refused fields, the phone of row 6 and the name of row 8. Only row
    // 8 also counts as a refused row, because its name is required. That leaves 10 - 1 = 9 saved,
    // and 10 in the table with KH001.
    EXPECT_EQ(out.refusedFields, 2);
    EXPECT_EQ(out.refusedRows, 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt(), 10);
    EXPECT_TRUE(gDbAdo->Scalar(QStringLiteral("Select Phone From Pub_Customer Where Code = 'KH0006'")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH0006'")), QStringLiteral("客户6"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where Code = 'KH0008'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where Code = 'KH0010'")), QStringLiteral("13800000010"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, exchange::SummaryText(out));
    // The server names the fields in lower case.
    EXPECT_EQ(exchange::SummaryText(out).compare(
                  QStringLiteral("已成功导入9记录！对于重复记录系统会自动加上后缀字母\r有1行没有导入，2个值超出字段的长度没有导入：\r"
                             "第6行 Phone：值的长度300超过字段的长度255，该字段没有导入\r"
                             "第8行 Name：值的长度300超过字段的长度255，该字段没有导入\r"
                             "第8行：名称不能为空，该行没有导入"),
                  Qt::CaseInsensitive),
              0)
        << exchange::SummaryText(out).toStdString();
    EXPECT_TRUE(logHas(QStringLiteral("第6行 Phone")));
    EXPECT_TRUE(logHas(QStringLiteral("第8行")));

    // Merging, a name too long leaves the record's own.
    in.rows = {{QStringLiteral("KH001"), QString(256, QLatin1Char('n')), QStringLiteral("139")}};
    // The layout stays set, yet the row is saved: the record already has a name, so leaving the
    // cell out does not leave the field empty. 256 characters is one more than the field takes.
    o.merge = true;
    EXPECT_EQ(run(in, o).saved, 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 120")), QStringLiteral("张三"));
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where ID = 120")), QStringLiteral("139"));
}

// A workbook's "_x0000_" reaches the import as a NUL character, which the
// server refuses in any text: both back ends store the value without it,
// log it, and go on.
TEST_P(Import, NulCharactersAreTakenOutAndLoggedOnBothBackEnds)
{
    const QChar nul(0);
    ImportRows in = numberedCustomers(6);
    // Rows 2 to 5 carry the character in different places: inside a name, at the end of a phone,
    // inside a code, and as the whole of a phone. Row 6 is untouched and shows that the import
    // reached the end.
    in.rows[1][1] = QStringLiteral("客") + nul + QStringLiteral("户2");
    in.rows[2][2] = QStringLiteral("138") + nul;
    in.rows[3][0] = QStringLiteral("KH") + nul + QStringLiteral("0004");
    in.rows[4][2] = QString(nul);
    const auto out = run(in, customers());
    EXPECT_EQ(out.saved, 6);
    EXPECT_FALSE(out.ended);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH0002'")), QStringLiteral("客户2"));
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where Code = 'KH0003'")), QStringLiteral("138"));
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH0004'")), QStringLiteral("客户4"));
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where Code = 'KH0005'")), QString());
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where Code = 'KH0006'")), QStringLiteral("13800000006"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt(), 7);
    // Each of the four cells needs its own log entry with row and field, since the stored value no
    // longer shows that something was removed.
    for (const char* where : {"第2行 Name", "第3行 Phone", "第4行 Code", "第5行 Phone"})
        EXPECT_TRUE(logHas(QString::fromUtf8(where) + QStringLiteral(") Err(0):值中的空字符(NUL)已去掉"))) << where;

    // Merging by a code that holds one finds the record of the code without it.
    in.rows = {{QStringLiteral("KH0006") + nul, QStringLiteral("改名"), QStringLiteral("139")}};
    ImportOptions merge = customers();
    merge.merge = true;
    EXPECT_EQ(run(in, merge).saved, 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH0006'")), QStringLiteral("改名"));

    // Member payments likewise.
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (5, 'HY005', '会员甲', 1)"));
    in.keys = {QStringLiteral("ObjCode"), QStringLiteral("Code"), QStringLiteral("JFValue")};
    // The character sits in the member's code and in the payment's own code. The first must still
    // find member 5, the second must be stored as P1.
    in.rows = {{QStringLiteral("HY005") + nul, QStringLiteral("P") + nul + QStringLiteral("1"), QStringLiteral("100")}};
    ImportOptions payments;
    payments.table = QStringLiteral("Mem_Pay");
    payments.groupTable = QStringLiteral("Member");
    EXPECT_EQ(exchange::ImportChildRows(*gDbAdo, in, payments, [](const QString&, bool) { return true; }).saved, 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Code From Mem_Pay Where ObjID = 5")), QStringLiteral("P1"));
}

TEST_P(Import, RowsFollowTheRequiredFieldsOfTheEntryLayout)
{
    const struct {
        const char* name;
        QStringList keys;
        QStringList row;
        bool merge;
        int saved;
        // Counts rows refused one by one. If a required field has no column at all, the import
        // stops as a whole with a message, so that case expects 0 here as well as 0 saved.
        int refused;
        const char* message;  // the first message begins so
    } cases[] = {
        {"empty name", {QStringLiteral("Code"), QStringLiteral("Name")}, {QStringLiteral("KH5"), QString()}, false, 0, 1,
         "已成功导入0记录"},
        {"blank name", {QStringLiteral("Code"), QStringLiteral("Name")}, {QStringLiteral("KH5"), QStringLiteral("  ")}, false,
         0, 1, "已成功导入0记录"},
        {"no name column", {QStringLiteral("Code"), QStringLiteral("Phone")}, {QStringLiteral("KH5"), QStringLiteral("1")},
         false, 0, 0, "必填字段【名称】没有对应的列"},
        {"merged without a name column", {QStringLiteral("Code"), QStringLiteral("Phone")},
         {QStringLiteral("KH001"), QStringLiteral("1")}, true, 1, 0, "已成功导入1记录"},
        {"name given", {QStringLiteral("Code"), QStringLiteral("Name")}, {QStringLiteral("KH6"), QStringLiteral("王")}, false,
         1, 0, "已成功导入1记录"},
    };
    // The cases share one database and run in this order. KH5 is used by three of them and must
    // never be stored, which the count after the loop checks for all three together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportRows in;
        in.keys = c.keys;
        in.rows = {c.row};
        ImportOptions o = customers();
        o.layout = 3001;
        // A merge may lack the name column, because the record it writes onto already has a name.
        // That name must still be 张三 afterwards.
        o.merge = c.merge;
        msgbox::TakeShown();
        const auto out = run(in, o);
        EXPECT_EQ(out.saved, c.saved);
        EXPECT_EQ(out.refusedRows, c.refused);
        EXPECT_TRUE(msgbox::TakeShown().value(0).text.startsWith(QString::fromUtf8(c.message)));
    }
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where Code = 'KH5'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH001'")), QStringLiteral("张三"));
    EXPECT_TRUE(logHas(QStringLiteral("名称不能为空")));
}

// A row that a unique index refuses under every suffix letter is named in the
// summary with why; more than ten reasons end with the count.
TEST_P(Import, TheSummaryNamesTheRefusedRowsAndWhy)
{
    // The suffix letters change code and name but not the phone, so a clash on the phone remains
    // under every letter and the row has to be given up. The seeded customer has no phone and does
    // not clash.
    exec(QStringLiteral("Create Unique Index ux_import_phone On Pub_Customer (Phone)"));
    ImportRows in = numberedCustomers(14);
    // Rows 3 to 14 take the phone of row 2. Rows 1 and 2 are stored and the other 12 are refused.
    for (int i = 2; i < 14; ++i)
        in.rows[i][2] = in.rows[1][2];
    msgbox::TakeShown();
    const auto out = run(in, customers());
    EXPECT_EQ(out.saved, 2);
    EXPECT_EQ(out.refusedRows, 12);
    const QString text = msgbox::TakeShown().value(0).text;
    const QString duplicate = QStringLiteral("：记录重复，编码和名称加上后缀字母后仍然重复，该行没有导入");
    EXPECT_TRUE(text.startsWith(QStringLiteral("已成功导入2记录！对于重复记录系统会自动加上后缀字母\r有12行没有导入：\r第3行")
                                + duplicate + QStringLiteral("\r第4行") + duplicate))
        << text.toStdString();
    // The summary names ten rows, 3 to 12, and closes with the total of 12, so row 13 must not
    // appear.
    EXPECT_FALSE(text.contains(QStringLiteral("第13行")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r第12行") + duplicate + QStringLiteral("\r……共12条，详见错误日志。")))
        << text.toStdString();
}

// A batch whose commit fails: the server refuses a deferred constraint at
// COMMIT; the file database cannot commit while another connection reads.
TEST_P(Import, AFailedCommitStopsTheImportAndTellsTheRowsStored)
{
    const testdb::ShortFileWait wait(200);
    auto other = account->openAnother();
    ImportRows in = numberedCustomers(250);
    in.rows[149][0] = QStringLiteral("KH001");  // asks, between the first and the second batch
    // The phone of row 170, which lies in the second batch, rows 101 to 200. Another connection
    // will store the same phone while the question waits.
    const QString clash = in.rows.at(169).at(2);
    // A deferred constraint is checked at COMMIT and not at each insert. Row 170 therefore goes in
    // without an error, and it is the commit of its batch that fails.
    if (GetParam() == db::Kind::Server)
        exec(QStringLiteral("Alter Table Pub_Customer Add Constraint ux_phone Unique (Phone) Deferrable Initially Deferred"));
    ImportOptions o = customers();
    o.checkCode = true;
    o.rowsPerCommit = 100;
    msgbox::TakeShown();
    // The question about row 150 gives the moment to interfere: the first 100 rows are committed
    // and the second batch is not yet written. On the server the other connection stores the
    // clashing phone; on the file database it opens a transaction and reads, and keeps its lock
    // until the rollback below.
    const auto out = exchange::ImportRecords(*gDbAdo, in, o, [&](const QString&, bool) {
        if (GetParam() == db::Kind::Server)
            EXPECT_TRUE(other->Execute(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, Phone) Values (9000, 'W1', '他', ?)"),
                                       {clash}));
        else
            EXPECT_TRUE(other->BeginTrans() && other->Scalar(QStringLiteral("Select Count(*) From Pub_Customer")).isValid());
        return true;
    });
    if (GetParam() == db::Kind::File)
        other->RollbackTrans();
    EXPECT_TRUE(out.ended);
    // The first batch stays and the second is lost as a whole. Rows 201 to 250 are not tried,
    // because the import ends at the failed commit.
    EXPECT_EQ(out.saved, 100);
    EXPECT_EQ(out.newIds.size(), 100);
    // The pattern asks for exactly four characters after KH. It counts KH0001 and the like but
    // neither the fixture's KH001 nor W1 from the other connection.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where Code Like 'KH____'")).toInt(), 100);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("导入中止")));
    EXPECT_TRUE(shown.first().text.contains(QStringLiteral("已导入100记录")));
}

// A batch whose COMMIT reached the server but whose answer was lost: the
// message names the rows that may be stored, for the person to look at
// before importing them again.
TEST_P(Import, ABatchWhoseCommitLostItsAnswerNamesItsRows)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a lost answer is the server's";
    testdb::LossyProxy relay(gDbAdo->Server);
    // The import runs over this connection through the relay, while the checks use gDbAdo directly
    // and still work after the relayed connection has lost its answer.
    auto through = relay.Connect(account->name());
    ASSERT_TRUE(through->IsOpen()) << through->LastErrorText().toStdString();
    ImportRows in = numberedCustomers(250);
    in.rows[149][0] = QStringLiteral("KH001");  // asks, between the first and the second batch
    ImportOptions o = customers();
    o.checkCode = true;
    o.rowsPerCommit = 100;
    msgbox::TakeShown();
    const auto out = exchange::ImportRecords(*through, in, o, [&](const QString&, bool) {
        // Set up only when the question comes, after the first batch has been committed. Done
        // earlier, it would hit the first COMMIT and the count of certain rows would not be 100.
        relay.LoseReplyTo("COMMIT");
        return true;
    });
    EXPECT_TRUE(relay.Lost());
    EXPECT_TRUE(out.ended);
    // Only rows whose commit was confirmed count as saved. The second hundred is reported apart as
    // uncertain, although the last check finds all 200 in the table.
    EXPECT_EQ(out.saved, 100);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.contains(
        QStringLiteral("已导入100记录，另有100记录不能确定是否已经导入（第101至200行，请查看后再导入这些行）")))
        << shown.first().text.toStdString();
    // The rows named are those the server kept (row 150 under a suffixed code).
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where ID <> 120")).toInt(), 200);
}

TEST(ImportLines, RunsOfRowsAreNamedAsRanges)
{
    EXPECT_EQ(exchange::LineRangesText({7}), QStringLiteral("第7行"));
    // The numbers may come in any order: 9, 3, 5, 6, 7, 8 gives row 3 alone and the run 5 to 9.
    // The gap at 4 separates them.
    EXPECT_EQ(exchange::LineRangesText({9, 3, 5, 6, 7, 8}), QStringLiteral("第3行、第5至9行"));
    EXPECT_EQ(exchange::LineRangesText({1, 2, 4, 5}), QStringLiteral("第1至2行、第4至5行"));
}

TEST_P(Import, NoTransactionOrIdLockIsHeldWhileAQuestionWaits)
{
    auto other = account->openAnother();
    ImportRows in = numberedCustomers(5);
    // Row 4 clashes in the middle of the rows, with batches of two. Rows 1 and 2 belong to a
    // finished batch, and the batch of rows 3 and 4 must not be open when the question appears.
    in.rows[3][0] = QStringLiteral("KH001");
    ImportOptions o = customers();
    o.checkCode = true;
    o.rowsPerCommit = 2;
    // A local counter that hides the fixture's list of the same name, since this test passes its
    // own callback and not the one in run().
    int asked = 0;
    const auto out = exchange::ImportRecords(*gDbAdo, in, o, [&](const QString&, bool) {
        ++asked;
        EXPECT_EQ(gDbAdo->TransactionDepth(), 0);
        // Another workstation takes the table's id lock and saves a record meanwhile.
        EXPECT_TRUE(other->BeginTrans());
        if (GetParam() == db::Kind::Server) {
            // The function returns at once with false if another session holds the lock, so the
            // test fails here instead of hanging.
            EXPECT_EQ(other->Scalar(QStringLiteral("Select pg_try_advisory_xact_lock(hashtext(lower('Pub_Customer')))")).toBool(),
                      true);
        }
        EXPECT_TRUE(other->Execute(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (9000, 'W1', '他')")));
        EXPECT_TRUE(other->CommitTrans());
        return true;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(out.saved, 5);
    // The seeded customer, five imported rows and the record the other connection saved during the
    // question make 7.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt(), 7);
}

TEST_P(Import, MergingFindsOnlyRecordsWithinTheDataRights)
{
    // The user sees the company customers (group 3) only; 张三 is in group 2.
    exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (1, ?, '3')"), {120000 + gSoftID});
    exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID, ObjID) Values (121, 'KH003', '李四', 3, 3)"));
    ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name")};
    in.rows = {{QStringLiteral("KH001"), QStringLiteral("改名")}, {QStringLiteral("KH003"), QStringLiteral("李四新")}};
    ImportOptions o = customers();
    o.merge = true;
    o.checkCode = true;
    o.groupId = 3;
    // KH001 exists but lies in group 2, outside the rights, so it is treated like an unknown code:
    // not changed and not asked about. The one question and the one saved row are both KH003.
    const auto out = run(in, o);
    EXPECT_EQ(out.saved, 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("已经存在记录[KH003]是否继续导入！")});
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 120")), QStringLiteral("张三"));
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where ID = 120")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 121")), QStringLiteral("李四新"));

    // No group ticked ("|"): every record is within the rights.
    exec(QStringLiteral("Update Sys_Permission Set PermString = '|' Where UserID = 1 And RoleID = ?"), {120000 + gSoftID});
    asked.clear();
    in.rows = {{QStringLiteral("KH001"), QStringLiteral("改名")}};
    EXPECT_EQ(run(in, o).saved, 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("已经存在记录[KH001]是否继续导入！")});
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where ID = 120")), QStringLiteral("改名"));
}

// Seeds two members and four payment rows: two for HY005 that add up to 150.5, one for a member
// that does not exist, and one for HY006 without code or amount and with an unreadable date. Tests
// adjust the shared rows and options before calling run().
class Payments : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (5, 'HY005', '会员甲', 1), "
                            "(6, 'HY006', '会员乙', 1)"));
        // Has the same ID as member 6 on purpose, so a payment booked under customers could be
        // mistaken for that member's if only the ID were looked at.
        exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (6, 'KH6', '客户')"));
        in.keys = {QStringLiteral("ObjCode"), QStringLiteral("Code"), QStringLiteral("JFValue"), QStringLiteral("JFDate")};
        in.rows = {{QStringLiteral("HY005"), QStringLiteral("P1"), QStringLiteral("100"), QStringLiteral("2026-12-01")},
                   {QStringLiteral("HY005"), QStringLiteral("P2"), QStringLiteral("50.5"), QStringLiteral("2026-12-02")},
                   {QStringLiteral("HY404"), QStringLiteral("P3"), QStringLiteral("70"), QStringLiteral("2026-12-02")},
                   {QStringLiteral("HY006"), QString(), QString(), QStringLiteral("坏日期")}};
        o.table = QStringLiteral("Mem_Pay");
        o.groupTable = QStringLiteral("Member");
        // The record the window shows. A row with an unknown parent code must not fall back to it.
        o.parentId = 6;
    }
    // Answers no to any question, unlike the other fixture, whose answer is yes unless a test says
    // otherwise.
    exchange::ImportOutcome run()
    {
        return exchange::ImportChildRows(*gDbAdo, in, o, [](const QString&, bool) { return false; });
    }
    ImportRows in;
    ImportOptions o;
};

TEST_P(Payments, RowsFindTheirMemberAndTotalsFollow)
{
    // Column titles as the person sees them. The message about unknown codes takes its wording
    // from the title of the parent's column, here 会员编号.
    in.captions = {QStringLiteral("会员编号"), QStringLiteral("充值单号"), QStringLiteral("充值金额"), QStringLiteral("日期")};
    msgbox::TakeShown();
    const auto out = run();
    // Three of the four rows are stored. HY404 is reported by its code and its amount of 70 goes
    // nowhere.
    EXPECT_EQ(out.saved, 3);
    EXPECT_EQ(out.unknownParents, QStringList{QStringLiteral("HY404")});
    // The member's code is named as the person chose its column.
    const auto shown = msgbox::TakeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().text, QStringLiteral("以下会员编号在系统中不存在，相应的行没有导入：\rHY404"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 5")).toInt(), 2);
    // The unknown member's row is not booked to the member the window shows.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 6")).toInt(), 1);
    // 100 + 50.5 from the two rows of HY005.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("Select TotalJE From Member Where ID = 5")), 150.5);
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Mem_Pay Where ObjID = 6"));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    // The fourth row shows the defaults: today for the unreadable date, 0 for the empty amount,
    // the record's ID as its order number, and a code made from Pay and the ID padded to four
    // digits, so ID 7 would give Pay0007.
    EXPECT_EQ(rs->Text(QStringLiteral("JFDate")), kToday);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("JFValue")), 0);
    EXPECT_EQ(rs->Int(QStringLiteral("OrderNo")), rs->Int(QStringLiteral("ID")));
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("Pay") + QString::number(rs->Int(QStringLiteral("ID"))).rightJustified(4, QLatin1Char('0')));
}

// Importing the same rows twice must not book them twice. P1 and P2 are reported as duplicates.
// The row without a code is not stored again either, though it is not in that list. The member's
// total stays 150.5 and does not double to 301.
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

TEST_P(Payments, APaymentWithoutItsAmountIsRefusedByTheLayout)
{
    // This layout makes the amount required, so the row of HY006 is refused where it was stored
    // with 0 before. The unknown HY404 is not part of refusedRows, which is why the count is 1
    // with only 2 of 4 rows saved.
    o.layout = 3004;
    const auto out = run();
    EXPECT_EQ(out.saved, 2);
    EXPECT_EQ(out.refusedRows, 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 6")).toInt(), 0);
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

TEST_P(Payments, AParentCodeFindsOnlyRecordsWithinTheDataRights)
{
    // The user sees the company customers (group 3) only; KH7 is a retail customer.
    exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (1, ?, '3')"), {120000 + gSoftID});
    exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID) Values (7, 'KH7', '零售', 2), (8, 'KH8', '单位', 3)"));
    o.groupTable = QStringLiteral("Pub_Customer");
    in.rows = {{QStringLiteral("KH7"), QStringLiteral("Q1"), QStringLiteral("9"), QStringLiteral("2026-12-01")},
               {QStringLiteral("KH8"), QStringLiteral("Q2"), QStringLiteral("9"), QStringLiteral("2026-12-01")}};
    const auto out = run();
    EXPECT_EQ(out.saved, 1);
    // A customer outside the rights is reported just like a code that does not exist, and its
    // payment is not stored.
    EXPECT_EQ(out.unknownParents, QStringList{QStringLiteral("KH7")});
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 7")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("Select Code From Mem_Pay Where ObjID = 8")), QStringLiteral("Q2"));
}

// The TEST_P bodies run only through these instantiations, once for each back end in the list,
// with the back end's name in the test name. A new fixture of this kind needs a line of its own
// here.
INSTANTIATE_TEST_SUITE_P(Backends, Import, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, Payments, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace importtest
