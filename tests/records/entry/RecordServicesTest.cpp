/*
 * Tests the services behind the record lists on the database backends: deletion, re-coding,
 * advanced queries, stored files, pictures and detail texts. A typical list test inserts rows with
 * Exec, puts the same ids and codes into the grid with Show, queues the answer to a question,
 * calls the service and then compares table, grid and messages. The answer has to be queued first
 * because the question comes up inside the call. Windows that block are handled by a timer or a
 * callback set up beforehand. The plain TEST cases use no database and check field kinds, path
 * building, drawing and the opening of files.
 */
#include "records/AdvSqlCondition.h"
#include "records/ObjectReCode.h"
#include "records/PicturePage.h"
#include "records/RecordPictures.h"
#include "records/StoredFiles.h"
#include "records/dlgAdvSql.h"
#include "records/mdlDoc.h"
#include "records/RecordText.h"

#include "dictionary/DictionaryWindows.h"
#include "dictionary/dlgDBStyle.h"
#include "foundation/ShellUtil.h"
#include "grids/dlgGridSet.h"
#include "startup/ParmSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldKinds.h"
#include "shell/FrontDeskCommands.h"
#include "shell/WindowClasses.h"
#include "tests/records/entry/EntryEnv.h"
#include "tests/support/ComboTexts.h"
#include "tests/support/PictureHead.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QUrl>

namespace {

using namespace entrytest;

class RecordServices : public EntryDb {
protected:
    // Made by the member initializer, which runs before SetUp opens anything. Tests that need
    // other columns replace it with a grid of their own.
    std::unique_ptr<grid::Grid> list = ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")});
    void Show(const QList<std::tuple<int, QString, QString>>& rows)
    {
        // Row 0 holds the captions, so three records give four rows and the n-th record stands in
        // row n.
        list->SetRows(1 + rows.size());
        int r = 1;
        for (const auto& [id, code, name] : rows) {
            SetGridText(*list, r, QStringLiteral("ID"), QString::number(id));
            SetGridText(*list, r, QStringLiteral("Code"), code);
            SetGridText(*list, r, QStringLiteral("Name"), name);
            ++r;
        }
    }
    // Adds to the selection and clears nothing, so a test calls it once after filling the list.
    void SelectRows(const QList<int>& rows)
    {
        for (int r : rows)
            list->SetIsSelected(r, true);
    }
};

// ------------------------------------------------------------------ deletion

TEST_P(RecordServices, DeletesRecordsWithTheirDependentRowsInOneGo)
{
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("甲"));
    AddCustomer(2, QStringLiteral("KH2"), QStringLiteral("乙"));
    AddCustomer(3, QStringLiteral("KH3"), QStringLiteral("丙"));
    Exec(QStringLiteral("Insert Into CRM_RelInfo (ID, ObjID) Values (1, 1), (2, 2), (3, 3)"));
    // Two dependent tables for the kind: the first is cleared, the second is not applied.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into SysTblRel (OrderType, RelKey, TableRel) Values "
                                               "(3001, 'ObjID', 'DepA'), (3001, 'CusID', 'DepB')")));
    Exec(QStringLiteral("Create Table DepA (ID INTEGER, OrderType INTEGER, ObjID INTEGER)"));
    Exec(QStringLiteral("Create Table DepB (ID INTEGER, OrderType INTEGER, CusID INTEGER)"));
    // Customers 1 and 3 are deleted as kind 3001. Rows 1 and 2 match by ObjID and kind and go; row
    // 3 has ObjID 3 too, but under kind 2001, so one row is left.
    Exec(QStringLiteral("Insert Into DepA (ID, ObjID, OrderType) Values (1, 1, 3001), (2, 3, 3001), (3, 3, 2001)"));
    // This row would match customer 1 through CusID, so its survival shows that the second
    // relation was really not used.
    Exec(QStringLiteral("Insert Into DepB (ID, CusID, OrderType) Values (1, 1, 3001)"));
    Show({{1, QStringLiteral("KH1"), QStringLiteral("甲")},
          {2, QStringLiteral("KH2"), QStringLiteral("乙")},
          {3, QStringLiteral("KH3"), QStringLiteral("丙")}});
    // The selected rows are not adjacent: a deletion that counted rows upwards without allowing
    // for removed ones would miss row 3 or hit the wrong record.
    SelectRows({1, 3});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(records::ObjectDel(3001, *list, QStringLiteral("Pub_Customer"), true,
                                   {{QStringLiteral("CRM_RelInfo"), 0}}));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From CRM_RelInfo")), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From DepA")), 1);  // another kind's row stays
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From DepB")), 1);
    ASSERT_EQ(list->Rows(), 2);
    EXPECT_EQ(GridText(*list, 1, QStringLiteral("Code")), QStringLiteral("KH2"));
    // The remaining record is renumbered after its new place: KH2 moved from row 2 to row 1, so
    // its stored OrderNo is 1.
    EXPECT_EQ(Count(QStringLiteral("Select OrderNo From Pub_Customer Where ID=2")), 1);
    // The log text is the operation followed by the record's code and name, here 删除, KH3 and 丙.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_Log Where Operation=? And Action=?"),
                    {QStringLiteral("删除"), QStringLiteral("删除KH3丙")}),
              1);
}

TEST_P(RecordServices, RefusesARecordThatABillUsesAndSaysWhich)
{
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("甲"));
    AddCustomer(2, QStringLiteral("KH2"), QStringLiteral("乙"));
    // The bill names its customer by code and not by ID, so the check for use has to go through
    // the Code of the record.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, CustomerCode) Values (1, 'XS001', 41, 'KH1')"));
    Show({{1, QStringLiteral("KH1"), QStringLiteral("甲")}, {2, QStringLiteral("KH2"), QStringLiteral("乙")}});
    SelectRows({1, 2});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    // The result is true although KH1 is refused, because KH2 was deleted. The next test shows
    // false where no selected record could go.
    EXPECT_TRUE(records::ObjectDel(3001, *list, QStringLiteral("Pub_Customer"), true));
    const QStringList shown = Shown();
    // Two messages: the question that was answered with Yes, and then the refusal, which has to
    // name the bill.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().contains(QStringLiteral("XS001"))) << shown.last().toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer Where ID=1")), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer Where ID=2")), 0);
    EXPECT_EQ(list->Rows(), 2);
}

TEST_P(RecordServices, RecordsThatBillsUseStayWithTheirBills)
{
    // A bill listed on a tab by ObjID, a staff member named by EmpCode, and a
    // tab whose check fails: each record stays, and so does every bill.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID) Values (1, 'PJ1', 48, 1)"));
    // The line hangs on bill PJ1 by its code. It would be lost too if the bills of a tab were
    // cleared together with the record.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode) Values (1, 'PJ1')"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, EmpCode) Values (2, 'XS2', 41, 'YG1')"));
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (1, 'HY1', '甲'), (2, 'HY2', '乙')"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (1, 'YG1', '丙')"));
    // The first case finds its bill through the tab's table and kind, the second through EmpCode
    // with no tab at all. In the third the tab's table does not exist, so the check cannot be
    // made, and that has to count as a refusal and not as "no bill found".
    const struct {
        const char* table;
        int id;
        const char* code;
        QList<records::PropTab> tabs;
    } cases[] = {
        {"Member", 1, "HY1", {{QStringLiteral("JXC_IOCK"), 48}}},
        {"RS_Employee", 1, "YG1", {}},
        {"Member", 2, "HY2", {{QStringLiteral("NoSuchBills"), 48}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Show({{c.id, QString::fromLatin1(c.code), QStringLiteral("名")}});
        SelectRows({1});
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        EXPECT_FALSE(records::ObjectDel(3002, *list, QString::fromLatin1(c.table), true, c.tabs));
        // A table name cannot be a bound parameter, so it is joined into the text; it comes from
        // the constants above. The id is bound.
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(c.table) + QStringLiteral(" Where ID=?"),
                        {c.id}),
                  1);
        ASSERT_FALSE(Shown().isEmpty());
    }
    // Both bills are still there, although the tab of the first case passed the very table and
    // kind of PJ1 to the deletion.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From JXC_IOCK")), 2);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From JXC_IOCKCJB")), 1);
}

TEST_P(RecordServices, AFailedDependentDeleteLeavesEverything)
{
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("甲"));
    // The relation points to a table that does not exist, so clearing the dependents fails. The
    // customer, its grid row and the log must then all look as if nothing had been tried.
    ASSERT_TRUE(gDbSys->Execute(
        QStringLiteral("Insert Into SysTblRel (OrderType, RelKey, TableRel) Values (3001, 'ObjID', 'NoSuchTable')")));
    Show({{1, QStringLiteral("KH1"), QStringLiteral("甲")}});
    SelectRows({1});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_FALSE(records::ObjectDel(3001, *list, QStringLiteral("Pub_Customer"), false));
    const QStringList shown = Shown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("删除失败")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 1);
    EXPECT_EQ(list->Rows(), 2);
    // A log entry here would report a deletion that did not take place, so the log has to stay
    // empty together with the rest.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_Log")), 0);
}

TEST_P(RecordServices, NoDeletesNothing)
{
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("甲"));
    Show({{1, QStringLiteral("KH1"), QStringLiteral("甲")}});
    SelectRows({1});
    msgbox::ScriptAnswers({msgbox::Answer::No});
    // No gives false, the same result as a failure, so a caller cannot tell the two apart by it;
    // either way table and list are unchanged.
    EXPECT_FALSE(records::ObjectDel(3001, *list, QStringLiteral("Pub_Customer"), true));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 1);
    EXPECT_EQ(list->Rows(), 2);
}

TEST_P(RecordServices, DeleteNullRemovesOnlyNamelessRecords)
{
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("甲"));
    AddCustomer(2, QStringLiteral("KH2"), QString());
    Show({{1, QStringLiteral("KH1"), QStringLiteral("甲")}, {2, QStringLiteral("KH2"), QString()}});
    // An unknown column has to fail. If it were read as an empty value, both customers would count
    // as nameless and be deleted.
    EXPECT_FALSE(records::ObjectDelNull(*list, QStringLiteral("Pub_Customer"), QStringLiteral("NoColumn")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 2);
    EXPECT_TRUE(records::ObjectDelNull(*list, QStringLiteral("Pub_Customer"), QStringLiteral("Name")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 1);
    EXPECT_EQ(list->Rows(), 2);
    // ObjectDelNull asks no question, unlike ObjectDel, which is why no answer is queued in this
    // test.
    EXPECT_TRUE(Shown().isEmpty());

    // A nameless customer that a bill names stays, and the user is told.
    AddCustomer(3, QStringLiteral("KH3"), QString());
    AddCustomer(4, QStringLiteral("KH4"), QString());
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, CustomerCode) Values (1, 'XS001', 41, 'KH3')"));
    Show({{1, QStringLiteral("KH1"), QStringLiteral("甲")}, {3, QStringLiteral("KH3"), QString()},
          {4, QStringLiteral("KH4"), QString()}});
    // True again although KH3 stays, since KH4 was deleted. The three rows left are the captions,
    // KH1 and KH3.
    EXPECT_TRUE(records::ObjectDelNull(*list, QStringLiteral("Pub_Customer"), QStringLiteral("Name")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer Where ID=3")), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer Where ID=4")), 0);
    EXPECT_EQ(list->Rows(), 3);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("[KH3]已被单据[XS001]使用，不能删除！")});
}

// ------------------------------------------------------------------ re-coding

TEST_P(RecordServices, ReCodeRulesWriteTableAndGridTogether)
{
    // The rules below read CodeEx, which the fixture's list does not have, so the test builds a
    // grid of its own with three data rows.
    list = ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("CodeEx"), QStringLiteral("BarCode")}, 3);
    const QString names[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int i = 0; i < 3; ++i) {
        // The ids are 7, 8 and 9 for rows 1, 2 and 3, so a mix-up of row number and ID would show
        // in the codes. The middle record gets no code, which the onlyEmpty case needs.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CodeEx) Values (?, ?, ?, ?)"),
             {i + 7, i == 1 ? QString() : QStringLiteral("OLD") + QString::number(i), names[i], QStringLiteral("X") + QString::number(i)});
        SetGridText(*list, i + 1, QStringLiteral("ID"), QString::number(i + 7));
        SetGridText(*list, i + 1, QStringLiteral("Code"), i == 1 ? QString() : QStringLiteral("OLD") + QString::number(i));
        SetGridText(*list, i + 1, QStringLiteral("CodeEx"), QStringLiteral("X") + QString::number(i));
    }
    // One run of ReCodeRows with the codes it has to leave behind.
    struct Case {
        records::ReCodeOptions options;
        QStringList codes;  // Code column afterwards, rows 1..3
    };
    // With the options untouched a code is the letter A and a number of six digits counted from 1:
    // A000001, A000002, A000003.
    records::ReCodeOptions prefix;
    records::ReCodeOptions onlyEmpty;
    onlyEmpty.onlyEmpty = true;
    onlyEmpty.useStartNo = true;
    // Only rows that get a new code use up a number. Row 2 is the only empty one, so it takes 100
    // itself and becomes A000100, not A000101.
    onlyEmpty.startNo = 100;
    records::ReCodeOptions fromCodeEx;
    fromCodeEx.rule = 1;
    // The code is taken from CodeEx, and the ID is added after an underscore: X0 with ID 7 gives
    // X0_7.
    fromCodeEx.plusId[0] = true;
    // The cases run on the same rows one after the other, so the order matters: onlyEmpty has to
    // come first, while row 2 still has no code.
    const Case cases[] = {
        {onlyEmpty, {QStringLiteral("OLD0"), QStringLiteral("A000100"), QStringLiteral("OLD2")}},
        {prefix, {QStringLiteral("A000001"), QStringLiteral("A000002"), QStringLiteral("A000003")}},
        {fromCodeEx, {QStringLiteral("X0_7"), QStringLiteral("X1_8"), QStringLiteral("X2_9")}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(records::ReCodeRows(*list, QStringLiteral("Pub_CJB"), c.options));
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(GridText(*list, r + 1, QStringLiteral("Code")), c.codes[r]);
            EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_CJB Where ID=?"), {r + 7}).toString(), c.codes[r]);
        }
    }
    // The width is a minimum. Seven digits in a width of six are kept whole, since cutting them
    // would give the same code to different numbers, and a width of 0 adds no zeros.
    EXPECT_EQ(records::NumberedCode(QStringLiteral("A"), 1234567, 6), QStringLiteral("A1234567"));
    EXPECT_EQ(records::NumberedCode(QStringLiteral("B"), 12, 0), QStringLiteral("B12"));
}

// With the export on, the export sees each old code beside its new one; the
// grid keeps its columns afterwards.
TEST_P(RecordServices, ReCodeExportShowsOldCodesBesideTheNewOnes)
{
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'C1', 'a'), (2, 'C2', 'b')"));
    Show({{1, QStringLiteral("C1"), QStringLiteral("a")}, {2, QStringLiteral("C2"), QStringLiteral("b")}});
    // Remembered to prove that the column added for the export is taken out again.
    const int cols = list->Cols();
    QStringList keys, captions;
    QList<QStringList> rows;
    // The routine works on local variables by reference, so it may only stay registered while they
    // exist. What it sees is copied out at once, because the extra column is gone by the time
    // ReCodeRows returns.
    shell::RegisterRoutine(QStringLiteral("ProcExportExcel"), [&](const QVariantList& a) {
        auto* g = qobject_cast<grid::Grid*>(a.value(1).value<QObject*>());
        // Leaves only this lambda when it fails. The lists then stay empty and the comparisons
        // after the call fail as well.
        ASSERT_NE(g, nullptr);
        for (int c = 1; c < g->Cols(); ++c) {
            keys << g->ColKey(c);
            captions << g->TextMatrix(0, c);
        }
        for (int r = 1; r < g->Rows(); ++r)
            rows << QStringList{g->TextMatrix(r, g->ColIndex(QStringLiteral("OldCode_1_1_1"))),
                                g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")))};
    });
    records::ReCodeOptions o;
    o.exportCodes = true;
    // The result is kept and checked only after the routine is unregistered: an assertion that
    // failed in between would leave the function with the routine still pointing at its locals.
    const bool ok = records::ReCodeRows(*list, QStringLiteral("Pub_Customer"), o);
    shell::UnregisterRoutine(QStringLiteral("ProcExportExcel"));
    ASSERT_TRUE(ok);
    // The old code stands directly before the new one. Column 0 is not collected, since the loop
    // above starts at 1.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("ID"), QStringLiteral("OldCode_1_1_1"), QStringLiteral("Code"),
                                 QStringLiteral("Name")}));
    EXPECT_EQ(captions.value(1), QStringLiteral("旧编码"));
    EXPECT_EQ(rows, (QList<QStringList>{{QStringLiteral("C1"), QStringLiteral("A000001")},
                                        {QStringLiteral("C2"), QStringLiteral("A000002")}}));
    EXPECT_EQ(list->Cols(), cols);
    EXPECT_EQ(list->ColIndex(QStringLiteral("OldCode_1_1_1")), -1);
    // Every row was re-coded, and every row is shown selected.
    EXPECT_TRUE(list->IsSelected(1) && list->IsSelected(2));

    // Without an export routine the codes are still stored and nothing is said.
    EXPECT_TRUE(records::ReCodeRows(*list, QStringLiteral("Pub_Customer"), o));
    EXPECT_EQ(Shown(), QStringList{});
    EXPECT_EQ(list->Cols(), cols);
}

TEST_P(RecordServices, AFailedReCodeChangesNeitherTableNorGrid)
{
    list = ListGrid({QStringLiteral("ID"), QStringLiteral("Code")}, 2);
    // Re-coding gives customer 1 the free code A000001 and customer 2 the code A000002, which
    // customer 3 already has. Customer 1 could be stored alone, yet has to keep C1, because the
    // list is re-coded as a whole or not at all.
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'C1', 'a'), (2, 'C2', 'b'), (3, 'A000002', 'c')"));
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("1"));
    SetGridText(*list, 1, QStringLiteral("Code"), QStringLiteral("C1"));
    SetGridText(*list, 2, QStringLiteral("ID"), QStringLiteral("2"));
    SetGridText(*list, 2, QStringLiteral("Code"), QStringLiteral("C2"));
    // The second new code is taken by a record outside the list: the unique code refuses it.
    EXPECT_FALSE(records::ReCodeRows(*list, QStringLiteral("Pub_Customer"), records::ReCodeOptions{}));
    EXPECT_EQ(GridText(*list, 1, QStringLiteral("Code")), QStringLiteral("C1"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_Customer Where ID=1")).toString(), QStringLiteral("C1"));
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("重新编码失败")));
}

TEST_P(RecordServices, ReCodeLeavesCustomersThatBillsUse)
{
    list = ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")}, 2);
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (1, 'C1', 'a'), (2, 'C2', 'b')"));
    // The bill carries both the code and the name of customer 2, so a change to either would part
    // it from its customer.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, CustomerCode, Customer) Values (1, 'XS1', 41, 'C2', 'b')"));
    Show({{1, QStringLiteral("C1"), QStringLiteral("a")}, {2, QStringLiteral("C2"), QStringLiteral("b")}});
    // One customer in use stops the whole run: customer 1 is on no bill and still keeps C1.
    EXPECT_FALSE(records::ReCodeRows(*list, QStringLiteral("Pub_Customer"), records::ReCodeOptions{}));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_Customer Where ID=2")).toString(), QStringLiteral("C2"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Code From Pub_Customer Where ID=1")).toString(), QStringLiteral("C1"));
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("XS1"))) << shown.first().toStdString();
    // Name changes matter for parties only; codes for staff too.
    EXPECT_FALSE(records::KeyChangeRefusal(*gDbAdo, QStringLiteral("Pub_Customer"), 2, QStringLiteral("C2"),
                                           QStringLiteral("b"), QStringLiteral("C2"), QStringLiteral("b2"))
                     .isEmpty());
    // An empty text means that the change is allowed. No bill names C1, so customer 1 may become
    // C9, while customer 2 may not even change its name from b to b2.
    EXPECT_TRUE(records::KeyChangeRefusal(*gDbAdo, QStringLiteral("Pub_Customer"), 1, QStringLiteral("C1"),
                                          QStringLiteral("a"), QStringLiteral("C9"), QStringLiteral("a"))
                    .isEmpty());
}

// ------------------------------------------------------------------ advanced query

TEST_P(RecordServices, AdvancedQueryConditionsAreBoundAndFindTheRows)
{
    // The doubled quote is the SQL way to write one, so the stored name is O'Brien. Name, amount,
    // group and date differ enough that each condition picks its own set of customers.
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID, TotalJE, BillDate) Values "
                        "(1, 'K1', 'O''Brien', 2, 100, '2026-03-01 10:00:00'),"
                        "(2, 'K2', 'A or 1=1', 3, 500, '2026-05-20 18:30:00'),"
                        "(3, 'K3', '张三', 2, 50, '2025-01-01 09:00:00')"));
    // The condition is false for every row; the recordset is opened only for its field names and
    // types.
    auto table = acc().OpenRecordset(QStringLiteral("Select * From Pub_Customer Where 1=0"));
    // What is entered in the window's fields, and the ids that the condition has to find. Empty
    // number texts leave that end of the range open.
    struct Case {
        const char* name;
        QString combo;      // Name: text typed
        int group;          // GroupID entry index (-1: 所有)
        QString from, to;   // TotalJE
        QDate dateFrom, dateTo;
        bool fuzzy;
        QList<int> ids;
    };
    // The range from d1 to d2 leaves out customer 3 of 2025, so the cases meant to reach it start
    // in 2020.
    const QDate d1(2026, 3, 1), d2(2026, 5, 20);
    // "100abc" counts as 100 and includes it, so amounts 100 and 500 match. "99" as the upper end
    // leaves only 50. In the last case both dates are 2026-05-20, and the record of 18:30 is found
    // because the upper end reaches to the end of that day. A typed percent sign matches no name,
    // since it is not a wildcard.
    const Case cases[] = {
        {"quote", QStringLiteral("O'Brien"), -1, {}, {}, d1, d2, false, {1}},
        {"or text stays a text", QStringLiteral("A or 1=1"), -1, {}, {}, d1, d2, false, {2}},
        {"fuzzy with a quote", QStringLiteral("'Bri"), -1, {}, {}, d1, d2, true, {1}},
        {"fuzzy percent is literal", QStringLiteral("%"), -1, {}, {}, d1, d2, true, {}},
        {"group entry", QStringLiteral("所有"), 1, {}, {}, QDate(2020, 1, 1), d2, false, {1, 3}},
        {"number from only", QStringLiteral("所有"), -1, QStringLiteral("100abc"), {}, QDate(2020, 1, 1), d2, false, {1, 2}},
        {"number to only", QStringLiteral("所有"), -1, {}, QStringLiteral("99"), QDate(2020, 1, 1), d2, false, {3}},
        {"end day is whole", QStringLiteral("所有"), -1, {}, {}, d2, d2, false, {2}},
    };
    for (const Case& c : cases) {
        forms::ControlItems items;
        QWidget host;
        items.SetForm(&host, &host);
        auto* name = static_cast<QComboBox*>(items.AddCtrl(forms::kCtrlComboBox, QStringLiteral("Name"), QStringLiteral("名称"), 0, 0, 1500, 300));
        name->addItem(QStringLiteral("所有"));
        // Has to come before the text is set: a combo box that is not editable would only accept a
        // text that is already in its list.
        name->setEditable(true);
        name->setCurrentText(c.combo);
        auto* group = static_cast<QComboBox*>(items.AddCtrl(forms::kCtrlComboBox, QStringLiteral("GroupID"), QStringLiteral("分组"), 0, 400, 1500, 300));
        group->addItem(QStringLiteral("所有"));
        // The entry's data, 2, is compared with GroupID, not its text: choosing it finds customers
        // 1 and 3.
        group->addItem(QStringLiteral("零售客户"), 2);
        group->setCurrentIndex(c.group < 0 ? 0 : c.group);
        QWidget* from = items.AddCtrl(forms::kCtrlTextBox, QStringLiteral("TotalJEstart"), QStringLiteral("金额"), 0, 800, 900, 300);
        QWidget* to = items.AddCtrl(forms::kCtrlTextBox, QStringLiteral("TotalJEend"), QStringLiteral("金额"), 1000, 800, 900, 300);
        // The two ends need different control names, and no column is called TotalJEstart. The Tag
        // names the column that both belong to.
        from->setProperty("Tag", QStringLiteral("TotalJE"));
        to->setProperty("Tag", QStringLiteral("TotalJE"));
        items.GetItem(QStringLiteral("TotalJEstart"))->SetText(c.from);
        items.GetItem(QStringLiteral("TotalJEend"))->SetText(c.to);
        auto* df = static_cast<QDateTimeEdit*>(items.AddCtrl(forms::kCtrlDatePicker, QStringLiteral("BillDatestart"), QStringLiteral("日期"), 0, 1200, 900, 300));
        auto* dt = static_cast<QDateTimeEdit*>(items.AddCtrl(forms::kCtrlDatePicker, QStringLiteral("BillDateend"), QStringLiteral("日期"), 1000, 1200, 900, 300));
        df->setProperty("Tag", QStringLiteral("BillDate"));
        dt->setProperty("Tag", QStringLiteral("BillDate"));
        df->setDate(c.dateFrom);
        dt->setDate(c.dateTo);
        const auto cond = records::BuildAdvCondition(
            items,
            [&](const QString& f) {
                // A field that the table does not have gives an index below 0 and counts as
                // numeric, so its type is not looked up with a bad index. GroupID counts as
                // numeric whatever type the backend reports.
                const int i = table->FieldIndex(f);
                return i < 0 || db::IsNumericFieldType(db::FieldDataType(*table, i))
                       || f.compare(QLatin1String("GroupID"), Qt::CaseInsensitive) == 0;
            },
            c.fuzzy);
        // Markers and parameters are matched by position, so a missing or surplus one would shift
        // the values after it or make the query fail.
        EXPECT_EQ(cond.text.count(QLatin1Char('?')), cond.params.size()) << c.name;
        // Once the fixed LIKE fragment is taken out, no quote may be left. A typed text such as
        // O'Brien would show up here if it had been written into the SQL and not into the
        // parameters.
        EXPECT_FALSE(QString(cond.text).remove(db::sql::LikeEscaped()).contains(QLatin1Char('\''))) << c.name;
        auto rs = acc().OpenRecordset(QStringLiteral("Select ID From Pub_Customer Where 1=1") + cond.text + QStringLiteral(" Order By ID"),
                                      cond.params);
        ASSERT_NE(rs, nullptr) << c.name << ": " << acc().LastErrorText().toStdString() << " " << cond.text.toStdString();
        QList<int> ids;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            ids << rs->Int(QStringLiteral("ID"));
        EXPECT_EQ(ids, c.ids) << c.name << " " << cond.text.toStdString();
        // The same condition on a query that joins the groups, whose names clash.
        const auto joined = records::BuildAdvCondition(
            items, [&](const QString& f) { return f.compare(QLatin1String("Name"), Qt::CaseInsensitive) != 0; },
            c.fuzzy, QStringLiteral("M."));
        // Customers and groups share column names, so a bare one would be ambiguous here; the
        // prefix M. ties the condition to the customers. The left join keeps customers without a
        // group row, so the number of rows has to equal that of the plain query.
        auto rj = acc().OpenRecordset(QStringLiteral("Select M.ID From Pub_Customer M Left Join Pub_CusGroup G On "
                                                     "G.ID=M.GroupID Where 1=1")
                                          + joined.text + QStringLiteral(" Order By M.ID"),
                                      joined.params);
        ASSERT_NE(rj, nullptr) << c.name << ": " << acc().LastErrorText().toStdString();
        EXPECT_EQ(rj->RecordCount(), ids.size()) << c.name;
    }
}

TEST_P(RecordServices, AdvancedQueryWindowBuildsFromTheGridTypeAndCancels)
{
    records::dlgAdvSql dlg;
    dlg.InitEx(9001, QStringLiteral("Mem_Optometry"), QString());
    dlg.show();
    ASSERT_NE(dlg.Items(), nullptr);
    EXPECT_NE(dlg.Items()->GetItem(QStringLiteral("Code")), nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("高级查询"));
    // 设置 opens the query fields' settings of the grid type; cancelled, the
    // conditions stay as they are.
    const auto controls = [&] { return dlg.frameParent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(); };
    const auto before = controls();
    int shown = 0;
    // Triggering Set does not return while the settings window is open, so the timer has to find
    // and cancel that window from inside its event loop.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* set = qobject_cast<dlgGridSet*>(top); set && set->isVisible()) {
                ++shown;
                set->tbrTop->findChild<QAction*>(QStringLiteral("Cancel"))->trigger();
            }
    });
    closer.start(10);
    dlg.tbrTop->findChild<QAction*>(QStringLiteral("Set"))->trigger();
    closer.stop();
    EXPECT_EQ(shown, 1);
    // Controls given up for deletion would still be children of the frame and be counted, so
    // pending deletions are carried out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controls(), before);
    EXPECT_NE(dlg.Items()->GetItem(QStringLiteral("Code")), nullptr);
    dlg.ProcCancel();
    // 2 stands for a cancelled window and 1 for OK. The window below gives an empty condition with
    // OK as well, so a caller has to go by mRet and not by the text.
    EXPECT_EQ(dlg.mRet, 2);
    EXPECT_TRUE(dlg.mstrSqlCont.isEmpty());

    records::dlgAdvSql empty;
    empty.InitEx(424242, QStringLiteral("Mem_Optometry"), QString());
    empty.show();
    empty.ProcOK();
    EXPECT_EQ(empty.mRet, 1);
    EXPECT_TRUE(empty.mstrSqlCont.isEmpty());
}

// A field without a drop-down list (the code) offers only "所有" and is typed
// into; the typed text becomes its condition.
TEST_P(RecordServices, AdvancedQueryFieldWithoutAListIsTypedInto)
{
    records::dlgAdvSql dlg;
    dlg.InitEx(9001, QStringLiteral("Mem_Optometry"), QString());
    dlg.show();
    // A widget receives the focus only in an active window, and it is the focus that makes the
    // field load its list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    forms::ControlItem* code = dlg.Items() ? dlg.Items()->GetItem(QStringLiteral("Code")) : nullptr;
    ASSERT_NE(code, nullptr);
    ASSERT_NE(code->cmbBox, nullptr);
    code->cmbBox->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(code->IsLoadList);
    EXPECT_EQ(code->cmbBox->count(), 1);
    EXPECT_EQ(code->cmbBox->itemText(0), QStringLiteral("所有"));
    EXPECT_TRUE(code->cmbBox->isEditable());
    // The box shows "所有" at first. With that selected, the typed keys replace it and are not added
    // to it.
    code->cmbBox->lineEdit()->selectAll();
    QTest::keyClicks(code->cmbBox, QStringLiteral("YG1"));
    // Focus leaving and coming back keeps what was typed.
    dlg.chkSelType->setFocus();
    // This is the second time the field gets the focus. Loading the list again here would put "所有"
    // back over the typed text.
    code->cmbBox->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(code->Text(), QStringLiteral("YG1"));
    EXPECT_EQ(dlg.tbrTop->findChild<QAction*>(QStringLiteral("OK"))->toolTip(), QStringLiteral("确定操作"));
    dlg.tbrTop->findChild<QAction*>(QStringLiteral("OK"))->trigger();
    EXPECT_EQ(dlg.mRet, 1);
    // The condition text holds only the marker; the typed value travels in mSqlParams, so a caller
    // has to pass on both.
    EXPECT_TRUE(dlg.mstrSqlCont.contains(QStringLiteral(" and Code=?"))) << dlg.mstrSqlCont.toStdString();
    EXPECT_TRUE(dlg.mSqlParams.contains(QStringLiteral("YG1")));
}

// Esc closes the window as its close box does: the tick of 模糊查询 is kept
// for the next opening, and nothing is asked for.
TEST_P(RecordServices, AdvancedQueryClosedWithEscapeKeepsTheFuzzyTick)
{
    // Both states are tried, since a window that always opened with the same tick would pass one
    // of them by chance.
    for (const bool tick : {true, false}) {
        SCOPED_TRACE(tick);
        records::dlgAdvSql dlg;
        dlg.InitEx(9001, QStringLiteral("Mem_Optometry"), QString());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // The box is clicked at least once whatever its first state. If it already was as wanted,
        // the first click turns it over and the second turns it back, so the state under test
        // always comes from a click.
        QTest::mouseClick(dlg.chkSelType, Qt::LeftButton);
        if (dlg.chkSelType->isChecked() != tick)
            QTest::mouseClick(dlg.chkSelType, Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.mRet, 2);
        EXPECT_TRUE(dlg.mstrSqlCont.isEmpty());
        // A second window is needed, since the kept tick is read when a window is opened.
        records::dlgAdvSql again;
        again.InitEx(9001, QStringLiteral("Mem_Optometry"), QString());
        again.show();
        EXPECT_EQ(again.chkSelType->isChecked(), tick);
        again.ProcCancel();
    }
}

// A field with a drop-down list offers its entries below "所有" once it gets the focus.
TEST_P(RecordServices, AdvancedQueryListFieldOffersItsEntries)
{
    records::dlgAdvSql dlg;
    dlg.InitEx(3002, QStringLiteral("Member"), QStringLiteral("Mem_Group"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    forms::ControlItem* source = dlg.Items() ? dlg.Items()->GetItem(QStringLiteral("CusSource")) : nullptr;
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->cmbBox, nullptr);
    // The entries are expected only after the focus has arrived, so the events are processed
    // before the list is read.
    source->cmbBox->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(testui::ComboTexts(*source->cmbBox),
              (QStringList{"所有", "自然进店", "老客介绍", "网络", "活动"}));
    // Loading the entries must not choose one: the field still says "所有" and so sets no condition
    // until the person picks something.
    EXPECT_EQ(source->Text(), QStringLiteral("所有"));
}

TEST_P(RecordServices, AdvancedQueryDesignOpensTheLayoutForAdministratorsOnly)
{
    dict::RegisterDictionaryWindows();
    records::dlgAdvSql dlg;
    dlg.InitEx(9001, QStringLiteral("Mem_Optometry"), QString());
    dlg.show();
    QAction* design = dlg.tbrTop->findChild<QAction*>(QStringLiteral("Design"));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->text(), QStringLiteral("设计"));

    // A clerk is told and no designer opens.
    int opened = 0;
    QString layout;
    QTimer closer;
    // The designer blocks the command that opens it, so the timer notes the ID in its current
    // layout row and then closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* designer = qobject_cast<dlgDBStyle*>(top); designer && designer->isVisible()) {
                ++opened;
                const grid::Grid* g = designer->LayoutList();
                layout = g->TextMatrix(g->Row(), g->ColIndex(QStringLiteral("ID")));
                designer->ToolbarClick(QStringLiteral("Close"));
            }
    });
    closer.start(10);
    // The timer is already running here, although no designer is expected: one that opened by
    // mistake would be counted and closed and would not hold up the test.
    design->trigger();
    const QStringList refused = Shown();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains(QStringLiteral("没有对该操作的权限"))) << refused.first().toStdString();
    EXPECT_EQ(opened, 0);

    // An administrator designs the grid type's layout; the conditions are built again.
    testenv::GrantAdministrator();
    design->trigger();
    closer.stop();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(layout, QStringLiteral("9001"));
    // Removes what the rebuilding gave up. The items are then asked for again, because pointers
    // taken before the designer opened may belong to controls that are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(dlg.Items(), nullptr);
    EXPECT_NE(dlg.Items()->GetItem(QStringLiteral("Code")), nullptr);
    dlg.ProcCancel();
}

// ------------------------------------------------------------------ small services

TEST(RecordFieldTypes, ClassifiesTheDataTypes)
{
    const std::pair<int, int> kinds[] = {{131, 1}, {3, 1}, {20, 1}, {135, 2}, {7, 2}, {11, 3}, {202, 0}, {205, 0}};
    for (const auto& [type, kind] : kinds)
        EXPECT_EQ(db::GetFieldTypeKind(type), kind) << type;
    // A number other than 0 is true, also -1. Of the words only "True" is, so "yes" and any other
    // text give false, as does an empty one.
    const std::pair<const char*, bool> texts[] = {{"", false}, {"1", true}, {"-1", true}, {"0", false},
                                                  {"True", true}, {"yes", false}, {"abc", false}};
    for (const auto& [text, value] : texts)
        EXPECT_EQ(db::StrToBoolSafe(QString::fromLatin1(text)), value) << text;
    using shell::FrontDeskStep;
    // The second argument chooses between two sets of command numbers: the same step gives 2103
    // with 1 and 2603 with 0. A number without a front-desk kind gives 0.
    EXPECT_EQ(records::MapEditionMsgID(shell::StepId(FrontDeskStep::AddConsumption), 1), 2103);
    EXPECT_EQ(records::MapEditionMsgID(shell::StepId(FrontDeskStep::AddConsumption), 0), 2603);
    EXPECT_EQ(records::MapEditionMsgID(shell::StepId(FrontDeskStep::CounterSale), 1), 2209);
    // The staff and contract commands of the old numbers open no front-desk kind.
    EXPECT_EQ(records::MapEditionMsgID(1164, 1), 0);
    EXPECT_EQ(records::MapEditionMsgID(1169, 0), 0);
}

// ------------------------------------------------------------------ stored files and pictures

TEST(RecordFilePaths, NamesAndFoldersCannotLeaveTheirRoot)
{
    // An empty result is the refusal, so a caller has to check for it before using the path.
    // "a/../../x" goes one folder down and two up and so ends outside, which a look at its start
    // alone would miss. Backslashes count as separators too, although they are ordinary characters
    // in file names on some systems.
    EXPECT_EQ(records::JoinInside(QStringLiteral("/srv/share"), QStringLiteral("会员/HY01")), QStringLiteral("/srv/share/会员/HY01"));
    EXPECT_TRUE(records::JoinInside(QStringLiteral("/srv/share"), QStringLiteral("../etc")).isEmpty());
    EXPECT_TRUE(records::JoinInside(QStringLiteral("/srv/share"), QStringLiteral("a/../../x")).isEmpty());
    EXPECT_TRUE(records::JoinInside(QStringLiteral("/srv/share"), QStringLiteral("/etc")).isEmpty());
    EXPECT_TRUE(records::JoinInside(QStringLiteral("/srv/share"), QStringLiteral("..\\..\\x")).isEmpty());
    // The slashes become underscores, which gives ".._.._etc_passwd", and then the leading dots
    // are dropped. What is left is a single name that can neither climb up nor be a hidden file.
    EXPECT_EQ(records::SafePathPart(QStringLiteral("../../etc/passwd")), QStringLiteral("_.._etc_passwd"));
    EXPECT_EQ(records::SafePathPart(QStringLiteral(".bashrc")), QStringLiteral("bashrc"));
    // The last argument chooses the form: 2 joins with an underscore, which stays even when the
    // second text is empty, 1 puts the name below the folder, and 3 gives no path.
    EXPECT_EQ(records::BuildFtpPath(QStringLiteral("n"), QString(), QStringLiteral("照片"), 2), QStringLiteral("_n"));
    EXPECT_EQ(records::BuildFtpPath(QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("照片"), 1), QStringLiteral("照片/n"));
    EXPECT_TRUE(records::BuildFtpPath(QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("照片"), 3).isEmpty());
}

// A picture is drawn in its own colours whatever its pixel format, read from
// its file or from the content stored for it, also one of two colours.
TEST(RecordFiles, PicturesAreDrawnInTheirOwnColours)
{
    // Larger than the box: drawn smaller.
    QImage twoColours(400, 300, QImage::Format_Mono);
    // Blue is index 0 in this picture and index 1 in the next one, so drawing without the colour
    // table, or with its entries swapped, cannot give blue in both.
    twoColours.setColorTable({QColor(Qt::blue).rgb(), QColor(Qt::white).rgb()});
    twoColours.fill(0);
    QImage palette(400, 300, QImage::Format_Indexed8);
    palette.setColorTable({QColor(Qt::white).rgb(), QColor(Qt::blue).rgb()});
    palette.fill(1);
    QImage full(400, 300, QImage::Format_RGB32);
    full.fill(Qt::blue);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [name, image] : {std::pair{"mono.png", twoColours}, {"indexed.png", palette}, {"rgb.png", full}}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(image.save(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // The file named in the second call does not exist, so that picture can only come from the
        // stored content.
        for (const QPixmap& drawn : {records::DrawImageFile(path, 128, 128),
                                     records::DrawPicture(dir.filePath(QStringLiteral("elsewhere.png")), stored, 128, 128)}) {
            // 400 by 300 is scaled by 0.32 to fit into 128 by 128, which keeps the proportions and
            // gives 128 by 96. The points checked are the first pixel, the middle and the last
            // pixel.
            ASSERT_EQ(drawn.size(), QSize(128, 96));
            const QImage shown = drawn.toImage();
            for (const QPoint at : {QPoint(0, 0), QPoint(64, 48), QPoint(127, 95)})
                EXPECT_EQ(shown.pixelColor(at), QColor(Qt::blue)) << at.x() << "," << at.y();
        }
    }
}

// Attachments open when their name and their content are of a document or
// picture type; whatever else a name may say, nothing that runs or launches.
TEST(RecordFiles, OnlyDocumentsAndPicturesOpen)
{
    const QByteArray png = testenv::PngOf(Qt::blue);
    const QByteArray launcher("[Desktop Entry]\nType=Application\nName=x\nExec=sh -c 'touch /tmp/owned'\n");
    const QByteArray jnlp("<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\" codebase=\"http://x\"><application-desc/></jnlp>\n");
    const QByteArray flatpak("[Flatpak Ref]\nName=org.x.App\nUrl=http://x/repo\n");
    // The literal is split after \x7f because the E would otherwise be read as another hex digit.
    // The length is given because the content has zero bytes, at which a plain C string would end.
    const QByteArray elf("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16);
    // A zero-width space. Behind an extension it cannot be seen, but the name then no longer ends
    // in that extension.
    const QChar invisible(0x200B);
    // A drawing with a script, packed as .svgz files are.
    const QByteArray svgz("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\x29\x2e\x4b\x57\xa8\xc8\xcd\xc9\x2b\xb6\x55"
                          "\xca\x28\x29\x29\xb0\xd2\xd7\x2f\x2f\x2f\xd7\x2b\x37\xd6\xcb\x2f\x4a\xd7\x37\x32\x30\x30"
                          "\xd0\x07\xaa\x50\xb2\xb3\x29\x4e\x2e\xca\x2c\x28\xd1\xb7\xb3\x01\xf1\xed\xb8\x00\xdd\xaa"
                          "\x39\xd1\x38\x00\x00\x00",
                          72);
    // Name and content are judged separately, and both have to pass. photo.JPG with PNG content
    // opens, since the two need not be of the same type, while report.pdf with an invisible
    // character behind it is refused although its content is that of a PDF.
    const struct {
        QString name;
        QByteArray content;
        bool opens;
    } cases[] = {
        {QStringLiteral("照片.png"), png, true},
        {QStringLiteral("photo.JPG"), png, true},
        {QStringLiteral("处方.txt"), "R -2.25\n", true},
        {QStringLiteral("备注.txt"), "% 左眼 -2.25\n", true},  // text of any kind under a text name
        {QStringLiteral("合同.pdf"), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", true},
        {QStringLiteral("报价.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0'), true},
        {QStringLiteral("setup.sh"), "#!/bin/sh\ntouch /tmp/owned\n", false},
        {QStringLiteral("a.DESKTOP"), launcher, false},
        {QStringLiteral("noext"), "text\n", false},
        {QStringLiteral("app.jnlp"), jnlp, false},
        {QStringLiteral("app.flatpakref"), flatpak, false},
        {QStringLiteral("report.desktop") + invisible, launcher, false},
        {QStringLiteral("report.pdf") + invisible, "%PDF-1.4\n", false},
        {QStringLiteral("page.html"), "<html><script>alert(1)</script></html>\n", false},
        {QStringLiteral("drawing.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><script/></svg>\n", false},
        // ... and packed, under either name.
        {QStringLiteral("drawing.svgz"), svgz, false},
        {QStringLiteral("drawing.svg.gz"), svgz, false},
        {QStringLiteral("photo.png"), svgz, false},
        // A document's name over a launcher or a program: the content decides.
        {QStringLiteral("photo.jpg"), launcher, false},
        {QStringLiteral("notes.txt"), elf, false},
    };
    QTemporaryDir dir;
    QStringList opened;
    // Replaces the call to the desktop, so no program starts during the test and the paths that
    // would have been opened are collected.
    const auto previous = SetUrlOpener([&](const QUrl& u) {
        opened << u.toLocalFile();
        return true;
    });
    int n = 0;
    for (const auto& c : cases) {
        // The running number goes in front, so the end of the name, which is what is being tested,
        // stays as given.
        const QString path = dir.filePath(QString::number(++n) + QLatin1Char('-') + c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(c.content);
        // Closed before the check, so that the content is on disk when the file is read.
        f.close();
        const qsizetype before = opened.size();
        EXPECT_EQ(records::ShowFileSafely(path) == OpenResult::Opened, c.opens) << c.name.toStdString();
        // The result alone is not enough: a refused file must not have reached the opener either.
        EXPECT_EQ(opened.size() - before, c.opens ? 1 : 0) << c.name.toStdString();
    }
    // The opener works on locals of this test, so the previous one has to be back before they go.
    SetUrlOpener(previous);
}

TEST_P(RecordServices, StoredContentRoundTripsAndNeverOverwrites)
{
    const QString src = programDir.filePath(QStringLiteral("big.bin"));
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte more than 8192, so a copy that works in blocks of a power of two ends with a block
    // of a single byte, which must not be lost.
    f.write(QByteArray(8193, 'x'));
    f.close();
    // No row matches; the recordset only supplies the columns for the new record, and the next
    // line names the table that Update writes to.
    auto rs = acc().OpenRecordset(QStringLiteral("Select * From Mem_Img Where 1=-1"));
    rs->SetUpdateTable(QStringLiteral("Mem_Img"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), 1);
    // Fills the field in memory only. The content reaches the table with the Update that follows.
    ASSERT_TRUE(records::LoadFileToField(*rs, QStringLiteral("ContB"), src));
    ASSERT_TRUE(rs->Update());
    auto back = acc().OpenRecordset(QStringLiteral("Select * From Mem_Img Where ID=1"));
    back->MoveFirst();
    EXPECT_EQ(back->Value(QStringLiteral("ContB")).toByteArray().size(), 8193);
    const QString out = programDir.filePath(QStringLiteral("out.bin"));
    EXPECT_TRUE(records::SaveFieldToFile(*back, QStringLiteral("ContB"), out));
    // The file exists from the call before, so the second one fails and leaves it as it is.
    EXPECT_FALSE(records::SaveFieldToFile(*back, QStringLiteral("ContB"), out));
    EXPECT_EQ(QFileInfo(out).size(), 8193);
}

TEST_P(RecordServices, OpeningAFileGoesToAPrivateCopyAndNeverRunsIt)
{
    QList<QUrl> opened;
    const auto previous = SetUrlOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    const QString doc = programDir.filePath(QStringLiteral("处方.txt"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("R -2.25");
    f.close();
    const QString script = programDir.filePath(QStringLiteral("evil.sh"));
    // The script has the same text as the document, so its refusal rests on the name alone.
    QFile::copy(doc, script);
    EXPECT_EQ(records::ShowFileSafely(doc), OpenResult::Opened);
    EXPECT_EQ(records::ShowFileSafely(script), OpenResult::Refused);
    // A desktop that opens nothing is not taken for success: the person is told.
    SetUrlOpener([](const QUrl&) { return false; });
    // Empties the list of earlier messages, so that the first one read below belongs to the failed
    // opening.
    msgbox::TakeShown();
    EXPECT_EQ(records::ShowFileSafely(doc), OpenResult::NoProgram);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("本机没有可以打开【处方.txt】的程序！"));
    SetUrlOpener(previous);
    // Only the first call is in the list: the script was refused, and the last call went to the
    // opener that had replaced the collecting one.
    ASSERT_EQ(opened.size(), 1);
    const QString shownPath = opened.first().toLocalFile();
    // The desktop gets a copy in another place under the same file name, so the person still
    // recognises it, and the copy has no execute permission.
    EXPECT_NE(shownPath, doc);
    EXPECT_TRUE(shownPath.endsWith(QStringLiteral("/处方.txt")));
    EXPECT_FALSE(QFileInfo(shownPath).isExecutable());
}

TEST_P(RecordServices, SharedFolderPathsStayInsideTheShare)
{
    const QString share = programDir.filePath(QStringLiteral("share"));
    // These are globals that other tests use as well, so their values are kept here and put back
    // at the end.
    const QString keepShare = gServerSharePath, keepUse = gUseServerShare;
    gServerSharePath = share;
    gUseServerShare = QStringLiteral("1");
    // Only the last part of the source path is used, also when it is written with backslashes and
    // a drive letter; the folder below the share comes from the second argument.
    EXPECT_EQ(records::AttachmentPath(QStringLiteral("C:\\docs\\合同.pdf"), QStringLiteral("会员/HY1"), QStringLiteral("附件")),
              QDir::cleanPath(share) + QStringLiteral("/会员/HY1/合同.pdf"));
    // Without a folder of its own the file goes into the one named by the third argument.
    EXPECT_EQ(records::AttachmentPath(QStringLiteral("/x/a.pdf"), QString(), QStringLiteral("附件")),
              QDir::cleanPath(share) + QStringLiteral("/附件/a.pdf"));
    EXPECT_TRUE(records::AttachmentPath(QStringLiteral("a.pdf"), QStringLiteral("../../etc"), QString()).isEmpty());
    gUseServerShare = QStringLiteral("0");
    // With the share switched off the source path comes back unchanged. The folder is not used
    // then, so the same kind of "../.." that was refused above has no effect.
    EXPECT_EQ(records::AttachmentPath(QStringLiteral("/x/a.pdf"), QStringLiteral("../.."), QString()), QStringLiteral("/x/a.pdf"));
    gServerSharePath = keepShare;
    gUseServerShare = keepUse;
}

TEST_P(RecordServices, PicturesAreCopiedNumberedListedRenamedAndDeleted)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString src = programDir.filePath(QStringLiteral("face.png"));
    ASSERT_TRUE(image.save(src));
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (5, 'HY5', '刘一')"));
    QListWidget view;
    view.setObjectName(QStringLiteral("lvMem"));
    // Without a name the picture is called after its file, "face". The second call names its
    // picture, and because face.png is already taken by the first copy, the new file becomes
    // face_1.png.
    const int first = records::AddPic(src, &view, acc(), QStringLiteral("Mem_Img"), QStringLiteral("ContB"),
                                      QStringLiteral("ObjID"), 5, QString());
    const int second = records::AddPic(src, &view, acc(), QStringLiteral("Mem_Img"), QStringLiteral("ContB"),
                                       QStringLiteral("ObjID"), 5, QStringLiteral("侧面"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(view.count(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select FileName From Mem_Img Where ID=?"), {first}).toString(), QStringLiteral("face"));
    EXPECT_TRUE(Scalar(QStringLiteral("Select FilePath From Mem_Img Where ID=?"), {second}).toString().endsWith(QStringLiteral("/face_1.png")));
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From Mem_Img Where ID=?"), {second}).toInt(), 5);
    // The order number counts on within the same owner, so the two pictures of member 5 get 1 and
    // 2.
    EXPECT_EQ(Scalar(QStringLiteral("Select OrderNo From Mem_Img Where ID=?"), {first}).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select OrderNo From Mem_Img Where ID=?"), {second}).toInt(), 2);
    // List rows start at 0, so this selects the second picture, which is then renamed and deleted.
    view.setCurrentRow(1);
    // The quote in the new name has to arrive in the table unchanged, which it would not if it
    // were joined into the statement.
    EXPECT_TRUE(records::ListViewRenamePic(view, acc(), QStringLiteral("Mem_Img"), QStringLiteral("O'Neil 正面")));
    EXPECT_EQ(Scalar(QStringLiteral("Select FileName From Mem_Img Where ID=?"), {second}).toString(), QStringLiteral("O'Neil 正面"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(records::ListViewDelPic(view, acc(), QStringLiteral("Mem_Img")));
    EXPECT_EQ(view.count(), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_Img")), 1);
    // Replacing keeps one picture; a missing file changes nothing.
    EXPECT_FALSE(records::ImportPicFile(programDir.filePath(QStringLiteral("missing.png")), nullptr, acc(),
                                        QStringLiteral("Mem_Img"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 5));
    // The picture that was there before must still be there: the new file has to be found before
    // the old picture is given up.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_Img Where ObjID=5")), 1);
    EXPECT_TRUE(records::ImportPicFile(src, nullptr, acc(), QStringLiteral("Mem_Img"), QStringLiteral("ContB"),
                                       QStringLiteral("ObjID"), 5));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_Img Where ObjID=5")), 1);
}

TEST_P(RecordServices, PicturePageEscapesEveryAttribute)
{
    // The first name contains a quote that would end an attribute early and start another one; the
    // second contains a tag.
    Exec(QStringLiteral("Insert Into Mem_Img (ID, ObjID, FilePath, FileName, FileExt) Values "
                        "(1, 5, 'img', 'a\" onerror=\"x', 'JPG'), (2, 5, 'doc', '说明<b>', 'pdf')"));
    auto rs = acc().OpenRecordset(QStringLiteral("Select * From Mem_Img Order By ID"));
    const QString page = records::PicturePageHtml(*rs, QStringLiteral("files.example"));
    EXPECT_FALSE(page.contains(QStringLiteral("\" onerror=\"")));
    // The address is built from host, path, name and extension, and a host without a scheme gets
    // http in front. Only the quotes are written as entities, so the browser still asks for the
    // original name.
    EXPECT_TRUE(page.contains(QStringLiteral("http://files.example/img/a&quot; onerror=&quot;x.JPG")));
    // A file that is not a picture is shown by a fixed image and not by its own content.
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"http://files.example/word.jpg\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("说明&lt;b&gt;.pdf")));
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), 2);
    auto none = acc().OpenRecordset(QStringLiteral("Select * From Mem_Img Where ID=-1"));
    // Without records the table still has its two empty rows, so the page keeps its frame.
    EXPECT_EQ(records::PicturePageHtml(*none, QStringLiteral("https://x")), QStringLiteral("<table><tr></tr><tr></tr></table>\n"));
}

TEST_P(RecordServices, DetailTextDuplicatesAndFoundRecords)
{
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("甲"));
    AddCustomer(2, QStringLiteral("KH2"), QStringLiteral("甲"));
    AddCustomer(3, QStringLiteral("KH3"), QStringLiteral("乙"));
    auto rs = acc().OpenRecordset(QStringLiteral("Select * From Pub_Customer Where ID=1"));
    rs->MoveFirst();
    QPlainTextEdit first, second;
    // Old text that the filled-in details have to replace. Further down an empty recordset must
    // leave the text alone, hence "kept".
    first.setPlainText(QStringLiteral("old"));
    records::FillDetailInfo(rs.get(), 3001, &first, &second);
    EXPECT_TRUE(first.toPlainText().contains(QStringLiteral("名称: 甲"))) << first.toPlainText().toStdString();
    EXPECT_FALSE(first.toPlainText().contains(QStringLiteral("ID: ")));  // hidden column
    auto none = acc().OpenRecordset(QStringLiteral("Select * From Pub_Customer Where ID=-1"));
    first.setPlainText(QStringLiteral("kept"));
    records::FillDetailInfo(none.get(), 3001, &first, &second);
    EXPECT_EQ(first.toPlainText(), QStringLiteral("kept"));

    records::GetDupSql(QStringLiteral("Name"), *list, QStringLiteral("Pub_Customer"));
    // Customers 1 and 2 share the name 甲, and both are listed, not only the second. Fixed rows are
    // taken off, since Rows counts the captions too.
    EXPECT_EQ(list->Rows() - list->FixedRows(), 2);
    // A column name cannot be bound as a parameter, so a text that is not a column is turned away,
    // and the two rows of the last search remain.
    records::GetDupSql(QStringLiteral("Name; drop table x"), *list, QStringLiteral("Pub_Customer"));
    EXPECT_EQ(list->Rows() - list->FixedRows(), 2);

    // A bill-list row naming a table that no layout names opens nothing.
    auto found = ListGrid({QStringLiteral("OrderID"), QStringLiteral("OrderType"), QStringLiteral("ObjID"),
                           QStringLiteral("TableName")}, 1);
    SetGridText(*found, 1, QStringLiteral("OrderID"), QStringLiteral("1"));
    SetGridText(*found, 1, QStringLiteral("OrderType"), QStringLiteral("3001"));
    SetGridText(*found, 1, QStringLiteral("TableName"), QStringLiteral("Sys_Users"));
    found->SetRow(1);
    // 0 means that no window was opened; the same row with a table that a layout names gives 2
    // below, the result of a cancelled window.
    EXPECT_EQ(records::ObjectEditFind(found.get(), nullptr, 0), 0);
    SetGridText(*found, 1, QStringLiteral("TableName"), QStringLiteral("Pub_Customer"));
    QString loaded;
    // Set before the call, since ObjectEditFind returns only when the window is closed. The code
    // is read while the window exists, and it shows that OrderID 1 led to customer 1.
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        loaded = Field(dlg, QStringLiteral("Code"))->Text();
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(records::ObjectEditFind(found.get(), nullptr, 0), 2);
    EXPECT_EQ(loaded, QStringLiteral("KH1"));
}

// Runs the TEST_P cases of the fixture once for each backend. The ones that follow below are
// included too, because the suite is put together when the program starts.
INSTANTIATE_TEST_SUITE_P(Backends, RecordServices, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// A record's detail text: one "caption: value" line per shown column, dates
// as year-month-day, neither the group's name nor the worked-out age.
TEST_P(RecordServices, RecordTextListsDatesAsDaysWithoutGroupOrAge)
{
    // The second date has a time, which must not appear in the text, and the age is filled in, so
    // its absence below is not just an empty value left out.
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, Birthday, RZDate, Age, Remark) Values "
                        "(1, 'E1', '王工', '1990-05-06', '2020-03-01 08:30:00', 34, '老员工')"));
    auto staff = acc().OpenRecordset(QStringLiteral("Select * From RS_Employee Where ID=1"));
    ASSERT_TRUE(staff);
    staff->MoveFirst();
    // The lines are compared whole, so a time left behind a date would make the search fail.
    const QStringList lines = records::RecordText(*staff, 7001).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("姓名: 王工"))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("出生日期: 1990-05-06")));
    EXPECT_TRUE(lines.contains(QStringLiteral("入职日期: 2020-03-01")));
    EXPECT_TRUE(lines.contains(QStringLiteral("备注: 老员工")));
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("年龄"))) << line.toStdString();

    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name) Values (1, '01', '镜架')"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (1, 'G1', '钛架', 1)"));
    auto goods = acc().OpenRecordset(QStringLiteral("Select * From v_PubCJB Where Code='G1'"));
    ASSERT_TRUE(goods);
    goods->MoveFirst();
    const QString text = records::RecordText(*goods, 4);
    EXPECT_TRUE(text.contains(QStringLiteral("钛架")));
    EXPECT_FALSE(text.contains(QStringLiteral("镜架"))) << text.toStdString();
}

// The detail text follows its grid definition: the last column is never
// listed, a hidden one only when asked, every line ends with CR LF; "Age"
// exactly and the group's name in any case are left out, "AGE" is listed.
TEST_P(RecordServices, RecordTextLeavesOutTheDefinitionsLastColumn)
{
    constexpr int kDetail = 99801;
    // Code and AGE are the only lines expected by default: Name is hidden, "Age" and the group are
    // left out, and Remark is last. AGE still shows 34, so the column's value is found whatever
    // its case.
    const char* columns[][3] = {{"Code", "编码", "0"}, {"Name", "姓名", "1"}, {"AGE", "年龄", "0"},
                                {"Age", "周岁", "0"}, {"GROUPNAME", "分组", "0"}, {"Remark", "备注", "0"}};
    int n = 0;
    for (const auto& c : columns) {
        ++n;
        // The ids are built from the grid type and a running number, 9980101 and so on, which
        // keeps the six rows apart.
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                   "IsHidden, OrderNo) Values (?, ?, ?, ?, ?, 900, 0, ?, ?)"),
                                    {kDetail * 100 + n, kDetail, QString::fromLatin1(c[0]), QString::fromUtf8(c[1]),
                                     QString::fromUtf8(c[1]), QString::fromLatin1(c[2]).toInt(), n}));
    }
    // Grid definitions are kept in memory once read. The entry is dropped here so that the new
    // rows are used, and again at the end so that later tests do not find this one.
    gColGridDisp.remove(GridDispKey(kDetail));
    // A select without a table gives exactly one row of constants, so no record has to be stored
    // for this test.
    const auto rs = acc().OpenRecordset(
        QStringLiteral("Select 'E1' As Code, '王工' As Name, 34 As Age, '一组' As GroupName, '老员工' As Remark"));
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(records::RecordText(*rs, kDetail), QStringLiteral("编码: E1\r\n年龄: 34\r\n"));
    EXPECT_EQ(records::RecordText(*rs, kDetail, {}, true), QStringLiteral("编码: E1\r\n姓名: 王工\r\n年龄: 34\r\n"));
    EXPECT_TRUE(records::RecordText(*rs, 0).isEmpty());
    gColGridDisp.remove(GridDispKey(kDetail));
}

}  // namespace
