// Payroll periods: the lines of a new period, the month end, and the window.
#include "editions/PayrollPeriods.h"
#include "editions/dlgWzdGZ.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/editions/EditionsEnv.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QString>
#include <QTest>
#include <QToolBar>

namespace payroll_test {

// Set 1 has three members but two employees. The tests rely on this difference when they count
// lines.
class Payroll : public editionstest::EditionsDb {
protected:
    void SetUp() override
    {
        editionstest::EditionsDb::SetUp();
        if (IsSkipped())
            return;
        // Set 1 has employees 1 and 2 and a member whose employee was deleted; set 2 has employee 1.
        Run({QStringLiteral("Delete From GZ_ZTB"), QStringLiteral("Delete From GZ_ZTRYB"),
             QStringLiteral("Insert Into GZ_ZTB (ID, Name, OrderNo) Values (1, '门店', 1)"),
             QStringLiteral("Insert Into GZ_ZTB (ID, Name, OrderNo) Values (2, '总部', 2)"),
             QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (1, 'Y1', '张')"),
             QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (2, 'Y2', '李')"),
             QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (1, 1, 1)"),
             QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (2, 1, 2)"),
             QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (3, 1, 9)"),
             QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (4, 2, 1)")});
    }
    // ObjID of a payroll line holds the id of its period.
    double Lines(int period) { return Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ObjID=?"), {period}); }
};

TEST_P(Payroll, ANewPeriodHasALineForEachMemberWhoIsAnEmployee)
{
    QString error;
    // AddPeriod returns the new id, or 0 with a reason in error when it refuses.
    const int id = payroll::AddPeriod(acc(), 1, 2024, 3, &error);
    ASSERT_GT(id, 0) << error.toStdString();
    EXPECT_EQ(Text(QStringLiteral("Select Name From GZ_GZZT Where ID=?"), {id}), QStringLiteral("2024年3月"));
    // The days come from the calendar month: 31 for March.
    EXPECT_EQ(Num(QStringLiteral("Select GZDays From GZ_GZZT Where ID=?"), {id}), 31);
    // Member 3 refers to employee 9, who does not exist, so the period gets two lines and not
    // three.
    EXPECT_EQ(Lines(id), 2);
    // The same month of the set is refused; of another set it is allowed.
    EXPECT_EQ(payroll::AddPeriod(acc(), 1, 2024, 3, &error), 0);
    EXPECT_EQ(error, QStringLiteral("帐套 已经存在,请重新输入!"));
    EXPECT_GT(payroll::AddPeriod(acc(), 2, 2024, 3, &error), 0);
    // Months outside 1-12 are refused and add nothing.
    for (int month : {0, 13, -1}) {
        EXPECT_EQ(payroll::AddPeriod(acc(), 1, 2024, month, &error), 0);
        EXPECT_FALSE(error.isEmpty());
    }
    // The two are March of set 1 and March of set 2. The repeated month and the three invalid ones
    // left no row.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT")), 2);
}

TEST_P(Payroll, MissingLinesAreAddedToThatPeriodOnly)
{
    QString error;
    const int a = payroll::AddPeriod(acc(), 1, 2024, 1, &error);
    const int b = payroll::AddPeriod(acc(), 1, 2024, 2, &error);
    // The new employee joins after both periods were made, so each of them lacks one line at this
    // point.
    Run({QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (3, 'Y3', '王')"),
         QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (5, 1, 3)")});
    const payroll::Counts c = payroll::CountLines(acc(), a, 1);
    // Members are counted with the same rule as lines are made: 1, 2 and 3 count, while the one
    // without an employee does not.
    EXPECT_EQ(c.members, 3);
    EXPECT_EQ(c.lines, 2);
    ASSERT_TRUE(payroll::AddMissingLines(acc(), a, 1));
    EXPECT_EQ(Lines(a), 3);
    // The other period of the same set still lacks the line, so the call fills just the period it
    // is given.
    EXPECT_EQ(Lines(b), 2);
}

TEST_P(Payroll, TypedDaysMustBeANumber)
{
    QString error;
    const int id = payroll::AddPeriod(acc(), 1, 2024, 4, &error);
    // A leading number is not enough, as 12x shows, and a negative number is refused too. Each
    // text must be a complete, non-negative number.
    for (const char* bad : {"abc", "12x", "", "1; Delete From GZ_GZZT", "-3"})
        EXPECT_FALSE(payroll::SetQQDays(acc(), id, QString::fromLatin1(bad), &error)) << bad;
    EXPECT_TRUE(payroll::SetQQDays(acc(), id, QStringLiteral("21.5"), &error));
    EXPECT_DOUBLE_EQ(Num(QStringLiteral("Select QQDays From GZ_GZZT Where ID=?"), {id}), 21.5);
}

// Opens the payroll window and works it as a user would. Mode 1 is the month end; the tests that
// add, delete and open periods use mode 0.
struct WindowRun {
    dlgWzdGZ w;
    explicit WindowRun(int mode)
    {
        w.Init(mode);
        w.show();
    }
    void Click(const char* key)
    {
        for (QAction* a : w.tbrTop->actions())
            if (a->objectName() == QLatin1String(key)) {
                // A hidden button cannot be clicked by a user, so triggering it counts as a
                // failure. The assertion leaves this function but not the calling test.
                ASSERT_TRUE(a->isVisible()) << key;
                a->trigger();
                return;
            }
        // Reached when no button has this key, so a misspelt name does not pass unnoticed.
        FAIL() << key;
    }
    int RowOf(const QString& name)
    {
        const int c = w.grdPage->ColIndex(QStringLiteral("Name"));
        for (int r = w.grdPage->FixedRows(); r < w.grdPage->Rows(); ++r)
            if (w.grdPage->TextMatrix(r, c) == name)
                return r;
        // No match gives -1. Callers check for a row above 0, because the header comes first.
        return -1;
    }
};

TEST_P(Payroll, TheMonthEndCloseAndReopenButtonsChangeNothing)
{
    QString error;
    // The period is stored before the window is built, so it is in the list when the window opens.
    const int id = payroll::AddPeriod(acc(), 1, 2024, 5, &error);
    WindowRun run(1);
    EXPECT_EQ(run.w.windowTitle(), QStringLiteral("月末处理"));
    ASSERT_EQ(run.w.cmbZT->currentText(), QStringLiteral("门店"));
    const int row = run.RowOf(QStringLiteral("2024年5月"));
    ASSERT_GT(row, 0);
    msgbox::TakeShown();
    for (const char* key : {"Audit", "UnAudit", "Audit"}) {
        // The row is selected anew before each click, so every click has a period to act on.
        run.w.grdPage->SetRow(row);
        run.Click(key);
        // IsJZ may be null or 0 for a period that is not closed, so both are accepted as
        // unchanged.
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT Where ID=? And IsJZ Is Not Null And IsJZ <> 0"), {id}), 0)
            << key;
    }
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    for (QAction* a : run.w.tbrTop->actions())
        if (a->objectName() == QLatin1String("Add")) {
            EXPECT_FALSE(a->isVisible());
        }
}

// The window asks no rights of its own: the opening command's check is the
// only one, so a user denied adding and deleting on it still does both here.
TEST_P(Payroll, TheOpenWindowAddsAndDeletesPeriodsWithoutRightsOfItsOwn)
{
    testenv::DenyRight(1308, 2);
    testenv::DenyAlso(1308, 4);
    WindowRun run(0);
    // Replaces the question for year and month with a fixed answer. Returning true stands for a
    // confirmed entry.
    run.w.askYearMonth = [](int& year, int& month) {
        year = 2024;
        month = 6;
        return true;
    };
    msgbox::TakeShown();
    run.Click("Add");
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    const int row = run.RowOf(QStringLiteral("2024年6月"));
    ASSERT_GT(row, 0);
    const int id = static_cast<int>(Num(QStringLiteral("Select ID From GZ_GZZT Where Name='2024年6月'")));
    EXPECT_EQ(Lines(id), 2);
    // Delete asks about the rows selected; No keeps the period and its lines.
    run.w.grdPage->SetRow(row);
    // The answer has to be scripted before the click, because the question is asked and answered
    // while the click is handled.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    run.Click("Delete");
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("是否删除下列行？删除后数据将不可恢复：")));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("2024年6月")));
    EXPECT_EQ(Lines(id), 2);
    // Yes: every period selected goes with its lines; another set's period stays.
    QString error;
    // These periods are added past the window, which does not know them yet. Choosing the set
    // again below reloads the list.
    const int july = payroll::AddPeriod(acc(), 1, 2024, 7, &error);
    const int other = payroll::AddPeriod(acc(), 2, 2024, 7, &error);
    run.w.cmbZT->setCurrentIndex(0);
    emit run.w.cmbZT->activated(0);
    run.w.grdPage->SetRow(run.RowOf(QStringLiteral("2024年6月")));
    // The selection runs from June to July, so one click deletes both periods after one answer.
    run.w.grdPage->SetRowSel(run.RowOf(QStringLiteral("2024年7月")));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    run.Click("Delete");
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZZT Where ZTID=1")), 0);
    EXPECT_EQ(Lines(id), 0);
    EXPECT_EQ(Lines(july), 0);
    // Set 2 has one employee, so its July period keeps its one line.
    EXPECT_EQ(Lines(other), 1);
    EXPECT_EQ(run.RowOf(QStringLiteral("2024年6月")), -1);
    EXPECT_EQ(run.RowOf(QStringLiteral("2024年7月")), -1);
    // With no period left there is no row to delete, and the user is told.
    ASSERT_EQ(run.w.grdPage->Rows(), run.w.grdPage->FixedRows());
    // Takes away the confirmation of the last deletion, so the first message read below belongs to
    // the next click.
    msgbox::TakeShown();
    run.Click("Delete");
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("没有选中行，无法删除!"));
}

// A payroll line without an id does not count: it is removed before the
// lines are counted, and the member it stood for is offered again.
TEST_P(Payroll, OpeningAPeriodOffersTheMissingMembers)
{
    QString error;
    const int id = payroll::AddPeriod(acc(), 1, 2024, 7, &error);
    Run({QStringLiteral("Delete From GZ_GZDetail Where EmpID=2")});
    // With this row the table again holds two lines for two members. Unless it is removed before
    // counting, the numbers match and the window asks nothing.
    Exec(acc(), QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (0, ?, 2)"), {id});
    WindowRun run(0);
    run.w.grdPage->SetRow(run.RowOf(QStringLiteral("2024年7月")));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    run.Click("OK");
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    // The figures in brackets are the two employees of the set and the one line left after the row
    // with ID 0 is removed.
    EXPECT_EQ(shown[0].text, QStringLiteral("帐套的员工数[2]大于工资表的员工数[1]，是否把那些员工加入到工资表中？"));
    // Employee 2 has a line again, this time with a proper id, as the last check of the test
    // confirms.
    EXPECT_EQ(Lines(id), 2);
    EXPECT_EQ(run.w.ModalResult, 1);
    EXPECT_EQ(run.w.mlngGZZTID, id);
    // The caller receives the name of the period along with its id.
    EXPECT_EQ(run.w.FileName, QStringLiteral("2024年7月"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From GZ_GZDetail Where ID=0")), 0);
}

// Runs each payroll test once for every database backend that testdb lists.
INSTANTIATE_TEST_SUITE_P(Backends, Payroll, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace payroll_test
