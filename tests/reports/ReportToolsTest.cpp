// The report window's helpers that need no window: ready-made periods, the
// template tree, the activity placeholders and the catalogue's hidden flags.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/DateUtil.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reports/window/CatalogueEdit.h"
#include "reports/window/ReportPrint.h"
#include "reports/window/ReportQuery.h"
#include "reports/window/UserActivity.h"
#include "reports/window/clsRpt.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks the report helpers by feeding them small, fixed inputs and comparing the results with
// literal values, so no report window is opened. Date ranges and printed headings run through
// tables of cases, and the template tree is built by hand, from a temporary directory or from a
// database table. The tests on ReportTools run once per database back end, and each gets a newly
// made account set that it may change freely. The catalogue test stands outside that fixture and
// makes its own system database from a template.
TEST(ReportQuickRanges, RangesOfTheQueryMenu)
{
    // 9 March 2026 is a Monday and 15 March the Sunday of the same week, so "lastweek" must give 2
    // to 8 March for both. The date in January 2027 makes "MonthOne" cross the year's end, back to
    // December 2026.
    const QDate monday(2026, 3, 9), sunday(2026, 3, 15), january(2027, 1, 20);
    const QTime midnight(0, 0), eight(8, 0);
    const struct {
        const char* key;
        QDate today;
        QTime dayStart;
        // Both ends belong to the range: a day that starts at 08:00:00 ends at 07:59:59 on the
        // next date, one second before the following day begins.
        QDateTime start, end;
    } cases[] = {
        {"DayCur", monday, midnight, {monday, midnight}, {monday, QTime(23, 59, 59)}},
        {"daycur", monday, eight, {monday, eight}, {monday.addDays(1), QTime(7, 59, 59)}},
        {"DayPrePre", monday, midnight, {monday.addDays(-2), midnight}, {monday.addDays(-2), QTime(23, 59, 59)}},
        {"DayThree", monday, midnight, {monday.addDays(-2), midnight}, {monday, QTime(23, 59, 59)}},
        {"Week", monday, midnight, {monday.addDays(-6), midnight}, {monday, QTime(23, 59, 59)}},
        // Weeks begin on Monday and at midnight whatever the day start.
        {"lastweek", monday, eight, {QDate(2026, 3, 2), midnight}, {QDate(2026, 3, 8), QTime(23, 59, 59)}},
        {"lastweek", sunday, midnight, {QDate(2026, 3, 2), midnight}, {QDate(2026, 3, 8), QTime(23, 59, 59)}},
        {"thisweek", sunday, eight, {monday, midnight}, {sunday.addDays(1), QTime(7, 59, 59)}},
        {"MonthOne", january, midnight, {QDate(2026, 12, 1), midnight}, {QDate(2026, 12, 31), QTime(23, 59, 59)}},
        {"halfyearnext", january, midnight, {QDate(2027, 7, 1), midnight}, {QDate(2027, 12, 31), QTime(23, 59, 59)}},
        {"AllDate", january, midnight, {QDate(2000, 1, 1), midnight}, {january, QTime(23, 59, 59)}},
    };
    for (const auto& c : cases) {
        QDateTime start, end;
        // An assertion rather than an expectation, because start and end mean nothing to the
        // checks below when the key is refused.
        ASSERT_TRUE(DateRangeOf(QString::fromLatin1(c.key), c.today, c.dayStart.toString(QStringLiteral("HH:mm:ss")), start, end))
            << c.key;
        EXPECT_EQ(start, c.start) << c.key << " " << c.today.toString().toStdString();
        EXPECT_EQ(end, c.end) << c.key << " " << c.today.toString().toStdString();
    }
    QDateTime s, e;
    // An unknown key is refused; it does not fall back to some default range.
    EXPECT_FALSE(DateRangeOf(QStringLiteral("nextyear"), monday, QStringLiteral("00:00:00"), s, e));
}

// Builds one tree entry. Key and file name are separate arguments because the tree looks entries
// up by either, and the tests below make them differ on purpose.
clsRpt::Ptr entry(const QString& key, const QString& file, int pages = 0, bool folder = false)
{
    auto e = std::make_shared<clsRpt>();
    e->Key = key;
    e->FileName = file;
    e->PageNumber = pages;
    e->IsFolder = folder;
    return e;
}

// The period a printed report names, by its query frame, and the
// conditions: the fields that narrow the report, by their captions.
TEST(ReportPrintHeading, PeriodByFrameAndConditions)
{
    const QString begin = QStringLiteral("2026-03-01 00:00:00"), end = QStringLiteral("2026-03-31 23:59:59");
    const struct {
        // How the number is read depends on the frame: in frame 1, 3 is March, 104 the fourth
        // quarter, 202 the first half and 201 the whole year, while in frame 6 a 2 is the second
        // quarter.
        int frame, period;
        const char* text;
    } cases[] = {
        {0, 0, "2026-03-01 00:00:00  2026-03-31 23:59:59"}, {4, 0, "截至 2026-03-31 23:59:59"},
        {1, 3, "2026年3月"}, {1, 104, "2026年第4季度"}, {1, 202, "2026年上半年"}, {1, 201, "2026年"},
        {1, 0, ""},  // no period chosen: the report lists everything
        {5, 0, "2026年"}, {6, 2, "2026年第2季度"}, {-1, 0, ""},
    };
    for (const auto& c : cases) {
        reports::FrameValues f;
        f.year = 2026;
        f.period = c.period;
        EXPECT_EQ(reports::PrintPeriod(c.frame, f, begin, end), QString::fromUtf8(c.text)) << c.frame << "/" << c.period;
    }
    // Four fields go in and two come out: "所有" and an empty value narrow nothing and are dropped.
    // A colon already ending a caption, of either width, is not doubled but printed as one
    // full-width colon.
    EXPECT_EQ(reports::PrintConditions({{QStringLiteral("客户"), QStringLiteral("张三")},
                                        {QStringLiteral("仓库："), QStringLiteral("所有")},
                                        {QStringLiteral("商品名称:"), QStringLiteral("镜架")},
                                        {QStringLiteral("经手人"), QString()}}),
              QStringLiteral("客户：张三  商品名称：镜架"));
}

TEST(ReportTemplateTree, KeysFilesAndPages)
{
    clsRpt root;
    root.FileName = QStringLiteral("R");
    auto a = entry("a", "A", 5, true), b = entry("b", "B", 7, true);
    root.Add(a);
    root.Add(b);
    a->Add(entry("a1", "one.tab", 2));
    b->Add(entry("b1", "two.tab", 3));
    auto deep = entry("b2", "C", 0, true);
    b->Add(deep);
    deep->Add(entry("c1", "four.tab", 4));

    // Folders' own page counts do not count.
    int total = 1;
    // The pages are added to what the caller passes in: 1 + 2 + 3 + 4 = 10, without the 5 and 7
    // set on folders a and b. A caller that wants the plain sum must start from 0.
    root.GetTotalPageNumberEx(total);
    EXPECT_EQ(total, 10);
    ASSERT_TRUE(root.FindItem("c1"));
    // The path is put together from the file names of the parents, starting with the root's own
    // "R"; the keys play no part in it.
    EXPECT_EQ(root.FindItem("c1")->GetFileName(), QStringLiteral("R/B/C/four.tab"));
    // FindItem reaches c1 two folders down, but these two lookups see direct children only, one by
    // key and the other by file name.
    EXPECT_FALSE(root.IsExistEx("c1"));
    EXPECT_FALSE(root.GetRptByFileName("four.tab"));

    // A second entry of a file name replaces the first.
    a->Add(entry("a2", "one.tab", 9));
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(a->Item(1)->Key, QStringLiteral("a2"));

    // Inserting: before a position, else after one, else at the end; a taken key adds nothing.
    clsRpt list;
    list.Add(entry("1", "x"));
    list.Add(entry("2", "y"));
    // The list goes from 1,2 to 3,1,2. For the next entry there is no position 9 to insert before,
    // so it goes after position 1, giving 3,4,1,2; with 0 for both, the last goes to the end.
    list.AddNew(entry("3", "z"), 1, 0);
    list.AddNew(entry("4", "w"), 9, 1);
    list.AddNew(entry("5", "v"), 0, 0);
    EXPECT_FALSE(list.AddNew(entry("2", "u"), 0, 0));
    QStringList keys;
    for (const auto& e : list.Items())
        keys << e->Key;
    EXPECT_EQ(keys, (QStringList{"3", "4", "1", "2", "5"}));
    // An inserted entry can be replaced by file name like any other.
    list.Add(entry("6", "z"));
    // Entry 6 has the file name "z" of entry 3 and takes its place, so the count stays at 5 and
    // key 3 is gone.
    EXPECT_EQ(list.Count(), 5);
    EXPECT_FALSE(list.IsExistEx("3"));
}

TEST(ReportTemplateTree, FolderEntriesKeepTheirOwnKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder must exist before the loop, since opening a file for writing does not create its
    // directory.
    QDir(dir.path()).mkpath(QStringLiteral("库存报表"));
    for (const QString& f : {QStringLiteral("a.tab"), QStringLiteral("b.tab"), QStringLiteral("note.txt"),
                             QStringLiteral("库存报表/c.tab")}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    clsRpt root;
    root.FileName = QStringLiteral("Report");
    root.Init(dir.path());
    // Every template is kept: new entries do not replace each other under one key.
    ASSERT_EQ(root.Count(), 3);
    EXPECT_TRUE(root.IsExist(QStringLiteral("a.tab")));
    EXPECT_TRUE(root.IsExist(QStringLiteral("b.tab")));
    EXPECT_FALSE(root.IsExist(QStringLiteral("note.txt")));
    auto folder = root.GetRptByFileName(QStringLiteral("库存报表"));
    ASSERT_TRUE(folder && folder->IsFolder);
    ASSERT_EQ(folder->Count(), 1);
    EXPECT_EQ(folder->Item(1)->GetFileName(), QStringLiteral("Report/库存报表/c.tab"));
    // Keys must differ across levels as well: three at the root and one in the folder make 4, and
    // any shared key would leave fewer once duplicates are removed.
    QStringList keys;
    for (const auto& e : root.Items())
        keys << e->Key;
    keys << folder->Item(1)->Key;
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 4);
}

class ReportTools : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(folder.Enter());
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error)) << error.toStdString();
    }
    // Usable only after SetUp has filled fresh.
    db::Connection& acc() { return fresh->conn(); }
    int logRows(const QString& user, int year, int month)
    {
        return acc()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM Sys_Log WHERE LoginUserName = ? AND TJYear = ? AND TJMonth = ?"),
                    {user, year, month})
            .toInt();
    }
    // Members are destroyed in reverse order, so fresh is released before the program folder; keep
    // them declared this way round.
    testenv::ProgramFolder folder;
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(ReportTools, TemplateTreeFromTheListTable)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "CREATE TABLE RptList (ID INTEGER, ParentID INTEGER, FileName VARCHAR(255), RptType INTEGER, OrderNo INTEGER)")));
    // b.tab is stored before a.tab but has the higher OrderNo, so the check on the first child
    // fails if the children come in stored order.
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO RptList VALUES (1, 0, '库存', 2, 1), (2, 1, 'b.tab', 3, 2), "
                                             "(3, 1, 'a.tab', 3, 1), (4, 0, 'x.tab', 1, 2)")));
    auto rows = acc().OpenRecordset(QStringLiteral("SELECT * FROM RptList WHERE ParentID = 0 ORDER BY OrderNo"));
    ASSERT_TRUE(rows);
    clsRpt root;
    // The record set holds only the top rows; the children are read through the connection passed
    // beside it. Keys are "K" followed by the row's ID.
    root.InitEx(acc(), *rows);
    ASSERT_EQ(root.Count(), 2);
    auto folderEntry = root.Item(QStringLiteral("K1"));
    ASSERT_TRUE(folderEntry);
    EXPECT_TRUE(folderEntry->IsFolder);
    EXPECT_EQ(folderEntry->RptType, 2);
    ASSERT_EQ(folderEntry->Count(), 2);
    EXPECT_EQ(folderEntry->Item(1)->FileName, QStringLiteral("a.tab"));
    EXPECT_EQ(root.FindItem(QStringLiteral("K2"))->OrderNo, 2);

    auto none = acc().OpenRecordset(QStringLiteral("SELECT * FROM RptList WHERE 1 = 0"));
    clsRpt empty;
    empty.InitEx(acc(), *none);
    EXPECT_EQ(empty.Count(), 0);
}

TEST_P(ReportTools, ActivityPlaceholdersForAbsentUsers)
{
    // The template's own users would add placeholders and upset the exact counts below.
    ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM Sys_Users")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, IsGroup) VALUES (1, 'Admin', 0), (2, 'Lin', 0), "
                                             "(3, 'Wu', NULL), (4, '店员组', 1)")));
    // Admin logged in in March, Lin only logged out; Ghost is no user.
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO Sys_Log (LoginUserName, TJYear, TJMonth, FlagL, FlagO, Action) VALUES "
        "('Admin', 2026, 3, 1, 0, 'Login'), ('Lin', 2026, 3, 0, 0, 'Logout'), ('Ghost', 2026, 2, 1, 0, 'Login')")));
    // Month 0 adds no placeholders.
    EXPECT_EQ(reports::InitUserOper(acc(), 2026, 0), 0);
    // Only Wu lacks a row for March. A NULL in IsGroup counts as a user, and Lin's logout is
    // enough to count as present.
    EXPECT_EQ(reports::InitUserOper(acc(), 2026, 3), 1);
    EXPECT_EQ(logRows(QStringLiteral("Wu"), 2026, 3), 1);
    EXPECT_EQ(logRows(QStringLiteral("Lin"), 2026, 3), 1);
    // Run twice: nothing more.
    EXPECT_EQ(reports::InitUserOper(acc(), 2026, 3), 0);
    auto rs = acc().OpenRecordset(QStringLiteral("SELECT FlagL, FlagO, OccurTime FROM Sys_Log WHERE LoginUserName = 'Wu'"));
    ASSERT_TRUE(rs && !rs->Eof());
    // A placeholder makes the user appear without adding to the logins or logouts counted.
    EXPECT_EQ(rs->Int("FlagL") + rs->Int("FlagO"), 0);
    // The month's first moment lies inside the month's period condition.
    EXPECT_EQ(rs->Text("OccurTime"), QStringLiteral("2026-03-01 00:00:00"));
    // February has no row for Admin, Lin or Wu, hence 3; Ghost's row there fills in for nobody.
    EXPECT_EQ(reports::InitUserOper(acc(), 2026, 2), 3);
    EXPECT_EQ(logRows(QStringLiteral("Ghost"), 2026, 2), 1);
    EXPECT_EQ(logRows(QStringLiteral("店员组"), 2026, 2), 0);  // a group is no user
}

TEST(ReportCatalogueEdit, HiddenFlagsAndStoredValues)
{
    testenv::ProgramFolder folder;
    ASSERT_TRUE(folder.Enter());
    // The catalogue lives in the system database, a file on every installation.
    auto sys = std::make_unique<testdb::Fresh>(db::Kind::File);
    QString error;
    ASSERT_TRUE(testenv::CreateFromTemplate(sys->conn(), data::TemplateKind::System, &error)) << error.toStdString();
    db::Connection& c = sys->conn();
    ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE AnlyList SET IsHide = 1 WHERE ID = 73")));
    EXPECT_EQ(reports::HiddenReports(c, QStringLiteral("AnlyList")), QSet<int>{73});
    // A table name cannot be bound as a parameter, so any text other than a catalogue table's name
    // gives the empty set.
    EXPECT_TRUE(reports::HiddenReports(c, QStringLiteral("AnlyList; DROP TABLE AnlyList")).isEmpty());
    // Only the catalogue tables and their option columns are written.
    EXPECT_FALSE(reports::StoreReportValue(c, QStringLiteral("AnlyList"), 73, QStringLiteral("Name"), QStringLiteral("x")));
    // The apostrophe would end a quoted literal early if the value were pasted into the statement;
    // it must come back unchanged.
    ASSERT_TRUE(reports::StoreReportValue(c, QStringLiteral("AnlyList"), 73, QStringLiteral("SqlQuery"), QStringLiteral("it's")));
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT SqlQuery FROM AnlyList WHERE ID = 73")).toString(), QStringLiteral("it's"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportTools, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
