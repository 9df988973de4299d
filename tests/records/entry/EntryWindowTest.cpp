/*
 * Drives the record entry window as a user would and checks what it leaves in the database, in the
 * caller's list and in the log, once for each database backend the suite is given. The window is
 * modal, so a test first hands WhenEntryShown the steps to play and only then calls ObjectAddEdit,
 * which returns after the window has gone. The steps run in between and fill locals captured by
 * reference, which the test reads after that call. Rights, settings, list rows and scripted
 * message answers are shared state, so they must be in place before the step that meets them.
 * Shown() yields the messages raised so far; tests read it inside the steps when they need to tie
 * a message to one button press.
 */
#include "forms/SerialAdoRs.h"
#include "records/RecordsWindows.h"
#include "records/mdlDoc.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "platform/busy/ServerWaitBar.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/WaitBarWatch.h"
#include "platform/db/Transaction.h"

#include "tests/records/entry/EntryEnv.h"
#include "tests/support/StyleExportStandIn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QIODevice>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QStringList>

namespace {

using namespace entrytest;

// GoogleTest builds a new fixture object for each test, so the rows, current row and outline
// levels that one test gives the list don't reach the next. The database side comes from the base
// class.
class EntryWindow : public EntryDb {
protected:
    // Row 0 is taken from the start: Rows() is 1 with no record listed, and the first saved record
    // lands in row 1. Cells are addressed by these column names, and an edit or a copy takes the
    // record to open from the ID cell of the current row.
    std::unique_ptr<grid::Grid> list = ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name"),
                                                 QStringLiteral("BillMan")});
    // Adds to group 2 through the list. The result tells how the window ended: 1 when the record
    // was saved, 2 when it was left without saving the one in hand, 0 when no window opened at
    // all. The steps must already be registered with WhenEntryShown, because this call doesn't
    // return while the window is open.
    int addCustomer(int commandId = 1242)
    {
        return records::ObjectAddEdit(2, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                      QStringLiteral("Pub_CusGroup"), commandId);
    }
};

TEST_P(EntryWindow, AddsACustomerWithCodeGroupOwnerAndLog)
{
    QString caption, code;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        caption = dlg.windowTitle();
        // Read before OK is pressed, so the later comparison with the stored row shows that the
        // code offered at opening is the very one saved, not a second number drawn during the
        // save.
        code = Field(dlg, QStringLiteral("Code"))->Text();
        Type(dlg, QStringLiteral("Name"), QStringLiteral("王小明"));
        Type(dlg, QStringLiteral("Phone"), QStringLiteral("0571-1234"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(addCustomer(), 1);
    EXPECT_EQ(caption, QStringLiteral("客户资料_增加"));
    EXPECT_TRUE(code.startsWith(QStringLiteral("KH"))) << code.toStdString();
    auto rs = acc().OpenRecordset(QStringLiteral("Select * From Pub_Customer"));
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("王小明"));
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), code);
    // The group was never typed: 2 is the second argument of the call in addCustomer. The owner
    // below is likewise filled in by the save with the current user's name.
    EXPECT_EQ(rs->Int(QStringLiteral("GroupID")), 2);
    EXPECT_EQ(rs->Text(QStringLiteral("BillMan")), QStringLiteral("张三"));
    // SName isn't typed either. It is derived from the name by taking the first letter of each
    // syllable: Wang Xiao Ming gives WXM.
    EXPECT_EQ(rs->Text(QStringLiteral("SName")), QStringLiteral("WXM"));
    // The caller's list got the saved row.
    ASSERT_EQ(list->Rows(), 2);
    EXPECT_EQ(GridText(*list, 1, QStringLiteral("Name")), QStringLiteral("王小明"));
    EXPECT_EQ(GridText(*list, 1, QStringLiteral("ID")), rs->Text(QStringLiteral("ID")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_Log Where Action=?"), {QStringLiteral("增加")}), 1);
}

// The refused save must change nothing on either side: the window stays up with the phone number
// still in it, no row is written and the list keeps its single heading row. The later Cancel is
// what makes the call return 2.
TEST_P(EntryWindow, RefusesAnEmptyRequiredFieldAndKeepsTheInput)
{
    QStringList afterOk;
    bool stillOpen = false;
    QString phoneKept;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Phone"), QStringLiteral("88"));
        Press(dlg, QStringLiteral("OK"));
        // Messages and visibility are read between the two presses. After Cancel the window would
        // be hidden in any case, and the check that the refusal kept it open would prove nothing.
        afterOk = Shown();
        stillOpen = dlg.isVisible();
        phoneKept = Field(dlg, QStringLiteral("Phone"))->Text();
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(addCustomer(), 2);
    ASSERT_EQ(afterOk.size(), 1);
    EXPECT_TRUE(afterOk.first().startsWith(QStringLiteral("名称"))) << afterOk.first().toStdString();
    EXPECT_TRUE(afterOk.first().endsWith(QStringLiteral("不能为空")));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(phoneKept, QStringLiteral("88"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 0);
    EXPECT_EQ(list->Rows(), 1);
}

// The row in the list holds only an ID and a code, so the old name seen in the window must have
// been loaded from the table by ID 7. After the save the list cell carries the new name although
// the test never wrote it there, which shows that the edited row is refreshed in place.
TEST_P(EntryWindow, EditsTheCurrentRowAndRefreshesIt)
{
    AddCustomer(7, QStringLiteral("KH00007"), QStringLiteral("旧名"), QStringLiteral("张三"));
    list->SetRows(2);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("7"));
    SetGridText(*list, 1, QStringLiteral("Code"), QStringLiteral("KH00007"));
    list->SetRow(1);
    QString caption, loaded;
    bool addTypeVisible = true;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        caption = dlg.windowTitle();
        loaded = Field(dlg, QStringLiteral("Name"))->Text();
        // isVisibleTo asks whether the box would show if the window were shown, so the answer
        // depends on the box's own hidden state and not on the moment of asking. Continuous adding
        // makes no sense for an edit, hence the box is expected to be hidden.
        addTypeVisible = dlg.chkAddType->isVisibleTo(&dlg);
        Type(dlg, QStringLiteral("Name"), QStringLiteral("新名"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(records::ObjectAddEdit(3, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QStringLiteral("Pub_CusGroup"), 1242),
              1);
    EXPECT_EQ(caption, QStringLiteral("客户资料_修改"));
    EXPECT_EQ(loaded, QStringLiteral("旧名"));
    EXPECT_FALSE(addTypeVisible);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_Customer Where ID=7")).toString(), QStringLiteral("新名"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 1);
    EXPECT_EQ(GridText(*list, 1, QStringLiteral("Name")), QStringLiteral("新名"));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_Log Where Action=? And BillCode=?"),
                    {QStringLiteral("修改"), QStringLiteral("KH00007")}),
              1);
}

// The bill refers to the customer by code and name rather than by ID, so a rename would leave the
// bill pointing at a name that no longer exists. The refusal is recognised by the bill's own code,
// XS1, in the first message.
TEST_P(EntryWindow, ACustomerWithBillsKeepsItsCodeAndName)
{
    AddCustomer(7, QStringLiteral("KH00007"), QStringLiteral("旧名"), QStringLiteral("张三"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, CustomerCode, Customer) "
                        "Values (1, 'XS1', 41, 'KH00007', '旧名')"));
    list->SetRows(2);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("7"));
    list->SetRow(1);
    QStringList shown;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("新名"));
        Press(dlg, QStringLiteral("OK"));
        shown = Shown();
        dlg.CancelClose();
    });
    records::ObjectAddEdit(3, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                           QStringLiteral("Pub_CusGroup"), 1242);
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_Customer Where ID=7")).toString(), QStringLiteral("旧名"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().contains(QStringLiteral("XS1"))) << shown.first().toStdString();
}

// Two ways of having no record to edit: a current row with an empty ID cell, and no list at all.
// Both must end with 0 before a window appears, so no steps are registered here.
TEST_P(EntryWindow, EditWithoutACurrentRecordOpensNothing)
{
    list->SetRows(2);
    list->SetRow(1);  // a row whose ID is empty
    EXPECT_EQ(records::ObjectAddEdit(3, 0, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QString(), 1242),
              0);
    EXPECT_EQ(records::ObjectAddEdit(3, 0, nullptr, 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QString(), 1242),
              0);
}

// For an add, right 2 of the command is tested before the window is built. The result is therefore
// 0 with one message, unlike a refusal during the save, which leaves an open window and ends in 2.
TEST_P(EntryWindow, AddRightRefusedOpensNothing)
{
    Deny(1242, 2);
    EXPECT_EQ(addCustomer(), 0);
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("没有对该操作的权限")));
}

TEST_P(EntryWindow, ModifyRightIsTestedOnSave)
{
    // The record belongs to the current user, so the rule about other people's records can't be
    // what stops the save. Only the denied right 3 is left to explain the refusal.
    AddCustomer(3, QStringLiteral("KH3"), QStringLiteral("甲"), QStringLiteral("张三"));
    list->SetRows(2);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("3"));
    list->SetRow(1);
    Deny(1242, 3);
    QStringList afterOk;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("乙"));
        Press(dlg, QStringLiteral("OK"));
        afterOk = Shown();
        Press(dlg, QStringLiteral("Cancel"));
    });
    // Opening needs the open right only; the save needs the modify right.
    EXPECT_EQ(records::ObjectAddEdit(3, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QString(), 1242),
              2);
    ASSERT_EQ(afterOk.size(), 1);
    EXPECT_TRUE(afterOk.first().contains(QStringLiteral("没有对该操作的权限")));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_Customer Where ID=3")).toString(), QStringLiteral("甲"));
}

// The layout row's command stands in for a command id of 0, where the
// configuration is new enough to carry it.
TEST_P(EntryWindow, CommandIdZeroFallsBackToTheLayoutsCommand)
{
    Deny(1242, 2);  // the customer layout's own command
    struct Case {
        int sysVer;
        bool refused;
    };
    // With version 2 the layout's command 1242 is found and its denied add right stops the save:
    // result 2, one message, no row. With version 0 there is no command to test, so the same input
    // is saved: result 1, no message, one row.
    for (const Case c : {Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.sysVer);
        gSysVer = c.sysVer;
        // The table is emptied for each case so that the final count of 0 or 1 speaks of this case
        // alone, and so that the name typed again can't meet a duplicate from the case before.
        Exec(QStringLiteral("Delete From Pub_Customer"));
        QStringList afterOk;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            Type(dlg, QStringLiteral("Name"), QStringLiteral("丙"));
            Press(dlg, QStringLiteral("OK"));
            afterOk = Shown();
        });
        // A refusal gives 2 here and not the 0 of a refused add with an explicit command. The id
        // passed in is 0, so the window does open, and the layout's command comes into play only
        // when OK is pressed.
        EXPECT_EQ(addCustomer(0), c.refused ? 2 : 1);
        EXPECT_EQ(afterOk.size(), c.refused ? 1 : 0);
        if (c.refused && !afterOk.isEmpty()) {
            EXPECT_TRUE(afterOk.first().contains(QStringLiteral("没有对该操作的权限")));
        }
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), c.refused ? 0 : 1);
    }
}

// However the window goes (OK, Cancel or its close box), it keeps the choices
// of its bottom row and the width of its detail pane for the next opening.
TEST_P(EntryWindow, TheWindowKeepsItsChoicesAndPanesHoweverItCloses)
{
    struct Seen {
        bool addType = false;
        bool checkCode = true;
        int detail = 0;
    };
    // The choices are noted before act changes them, so each result describes what the previous
    // opening left behind and not what this one sets.
    const auto open = [&](std::function<void(records::dlgInputEx&)> act) {
        Seen seen;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            seen = {dlg.chkAddType->isChecked(), dlg.chkCheckCode->isChecked(), dlg.txtDetail->width()};
            act(dlg);
        });
        addCustomer();
        return seen;
    };
    // Returns the steps as a function that runs later, inside the open window. It captures by
    // value because the three parameters are gone by then.
    const auto choose = [](bool addType, bool checkCode, int detail) {
        // A fatal GoogleTest assertion returns from the function it stands in and needs a void
        // result, so the pane check has to sit in this lambda. A failure there leaves these steps
        // only, not the whole test.
        return [=](records::dlgInputEx& dlg) {
            dlg.chkAddType->setChecked(addType);
            dlg.chkCheckCode->setChecked(checkCode);
            auto* panes = qobject_cast<QSplitter*>(dlg.txtDetail->parentWidget());
            ASSERT_NE(panes, nullptr);
            // The splitter's handle takes part of the width too, so the two sizes add up to
            // slightly more than the panes can share and Qt adjusts them. The later checks
            // therefore allow a difference of 2 pixels.
            panes->setSizes({detail, panes->width() - detail});
        };
    };
    // Each opening leaves by another way and is judged by the next one. The first starts from the
    // defaults, sets true, false and 240 and cancels; the second must see those, sets false, true
    // and 300 and saves; the third must see these and goes by its close box.
    const Seen first = open([&](records::dlgInputEx& dlg) {
        choose(true, false, 240)(dlg);
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_FALSE(first.addType);
    EXPECT_TRUE(first.checkCode);
    const Seen second = open([&](records::dlgInputEx& dlg) {
        choose(false, true, 300)(dlg);
        Type(dlg, QStringLiteral("Name"), QStringLiteral("丁"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_TRUE(second.addType);
    EXPECT_FALSE(second.checkCode);
    EXPECT_NEAR(second.detail, 240, 2);
    const Seen third = open([&](records::dlgInputEx& dlg) { dlg.close(); });
    EXPECT_FALSE(third.addType);
    EXPECT_TRUE(third.checkCode);
    EXPECT_NEAR(third.detail, 300, 2);
}

// A layout without fields shows its message and goes no further: its field
// protection options are not made.
TEST_P(EntryWindow, ALayoutWithoutFieldsStopsAtItsMessage)
{
    // The fields of a layout live in the system database, apart from the account data that holds
    // the customers. Init and Load are then called directly, without running the window modally,
    // so the half-built state can be looked at after Load has stopped.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Delete From DBTblField Where ObjID=3001")));
    // No record has ID -1, so this gives an empty recordset that still has the table's columns, as
    // an add needs.
    auto empty = acc().OpenRecordset(QStringLiteral("Select * From Pub_Customer Where ID=-1"));
    records::dlgInputEx dlg;
    dlg.Init(2, 3001, 2, nullptr, empty.get(), QString(), nullptr, QStringLiteral("Pub_CusGroup"), 1242);
    dlg.Load();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！")});
    EXPECT_EQ(dlg.Items(), nullptr);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_ParmSet Where Code In (?, ?, ?)"),
                    {QStringLiteral("fieldlistPub_Customer"), QStringLiteral("fieldcrypt3001"),
                     QStringLiteral("fieldstrict3001")}),
              0);
}

// The record is owned by somebody else and right 5 is denied, while the modify right stays
// granted. The exact message matters, as it tells this refusal apart from the general one about
// missing rights.
TEST_P(EntryWindow, AnotherUsersRecordNeedsTheAuditRight)
{
    AddCustomer(4, QStringLiteral("KH4"), QStringLiteral("甲"), QStringLiteral("李四"));
    list->SetRows(2);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("4"));
    list->SetRow(1);
    Deny(1242, 5);
    QStringList afterOk;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("乙"));
        Press(dlg, QStringLiteral("OK"));
        afterOk = Shown();
    });
    records::ObjectAddEdit(3, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr, QString(), 1242);
    EXPECT_EQ(afterOk,
              QStringList{QStringLiteral("只有具审核权限能够修改其他人的信息，无审核权限只能修改自己的信息！ ")});
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_Customer Where ID=4")).toString(), QStringLiteral("甲"));
}

TEST_P(EntryWindow, DuplicateValueAsksAndNoKeepsTheWindowOpen)
{
    // The apostrophe is deliberate test data: if the duplicate check pasted the value unescaped
    // into its SQL text, the quote would end the string early and the query would fail instead of
    // finding the record.
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("O'Brien 眼镜"));
    // The question appears inside the press of OK and is modal as well, so its answer has to be
    // queued before the window opens.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    QStringList asked;
    bool open = false;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("O'Brien 眼镜"));
        Press(dlg, QStringLiteral("OK"));
        asked = Shown();
        open = dlg.isVisible();
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(addCustomer(), 2);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Name[O'Brien 眼镜]资料已经存在，是否继续录入？")});
    EXPECT_TRUE(open);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 1);
}

// The two tables differ in the rule for a code that is already taken. Customers are refused
// outright, whether the window's code check finds it or the save does. Employees are only asked
// about it, and answering yes stores a second row with the same code.
TEST_P(EntryWindow, AnExistingCodeIsRefusedWhereCodesAreUniqueAndAskedAboutElsewhere)
{
    AddCustomer(1, QStringLiteral("X1"), QStringLiteral("甲"));
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (1, 'X1', '甲')"));
    // No duplicate question of the field list: with the code check off, the save itself meets the code.
    ASSERT_TRUE(SetParmValue(QStringLiteral("fieldlistPub_Customer"), QStringLiteral("Name|")));
    struct Case {
        const char* what;
        int layout;
        const char* table;
        const char* groupTable;
        bool checkCode;  // 编码校验
        msgbox::Answer answer;
        const char* shown;
        int rows;  // rows of the code afterwards
    } cases[] = {
        {"customer, code check on", 3001, "Pub_Customer", "Pub_CusGroup", true, msgbox::Answer::Ok,
         "编码[X1]已存在，请重新输入！", 1},
        {"customer, code check off", 3001, "Pub_Customer", "Pub_CusGroup", false, msgbox::Answer::Ok,
         "编码[X1]已存在，请重新输入！", 1},
        {"employee, answered no", 7001, "RS_Employee", "RS_EmpGroup", true, msgbox::Answer::No,
         "编码[X1]已存在，是否继续增加？", 1},
        {"employee, answered yes", 7001, "RS_Employee", "RS_EmpGroup", true, msgbox::Answer::Yes,
         "编码[X1]已存在，是否继续增加？", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        msgbox::ScriptAnswers({k.answer});
        QStringList shown;
        bool open = false;
        bool codeFocused = false;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            // Set in every case, because the window remembers this box from its last opening;
            // otherwise the second case, which switches it off, would carry over into the employee
            // cases.
            dlg.chkCheckCode->setChecked(k.checkCode);
            Type(dlg, QStringLiteral("Code"), QStringLiteral("X1"));
            Type(dlg, QStringLiteral("Name"), QStringLiteral("乙"));
            Press(dlg, QStringLiteral("OK"));
            shown = Shown();
            open = dlg.isVisible();
            codeFocused = dlg.focusWidget() && dlg.focusWidget() == Field(dlg, QStringLiteral("Code"))->txtBox;
            // After the answer yes the record is saved and the window has already closed itself,
            // so there is nothing left to cancel.
            if (open)
                Press(dlg, QStringLiteral("Cancel"));
        });
        // No list is passed and the command id is 0: the case is about the code alone, and an add
        // must work without a list to refresh.
        records::ObjectAddEdit(2, 1, nullptr, k.layout, QString::fromLatin1(k.table), QString(), nullptr,
                               QString::fromLatin1(k.groupTable), 0);
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(k.shown)});
        // One row with the code means that only the prepared record exists, so nothing was saved
        // and the window must still be open. Two rows mean that the copy went in and the window
        // closed.
        EXPECT_EQ(open, k.rows == 1);
        if (k.answer == msgbox::Answer::Yes && k.rows == 1) {
            EXPECT_TRUE(codeFocused);
        }
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(k.table)
                        + QStringLiteral(" Where Code = 'X1'")),
                  k.rows);
    }
}

// With the continuous box ticked, OK saves and leaves the window ready for the next record. Each
// round reads the code before saving it, so the three codes seen must all differ, as must the
// three stored. The list ends at 4 rows: the heading and three records.
TEST_P(EntryWindow, ContinuousAddWritesOneRowPerOkWithFreshCodes)
{
    QStringList codes;
    int ret = 0;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        dlg.chkAddType->setChecked(true);
        for (int i = 0; i < 3; ++i) {
            Type(dlg, QStringLiteral("Name"), QStringLiteral("客户") + QString::number(i));
            codes << Field(dlg, QStringLiteral("Code"))->Text();
            Press(dlg, QStringLiteral("OK"));
        }
        // Taken before Cancel, while it still holds the result of the last save. The call as a
        // whole returns 2 because the window was left by Cancel, so a caller that looks only at
        // the result doesn't learn of the three saved records.
        ret = dlg.mRet;
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(addCustomer(), 2);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 3);
    EXPECT_EQ(Count(QStringLiteral("Select Count(Distinct Code) From Pub_Customer")), 3);
    // removeDuplicates returns how many entries it took out, so 0 means that no code came twice.
    EXPECT_EQ(codes.removeDuplicates(), 0);
    EXPECT_EQ(list->Rows(), 4);
}

// Closing takes the same path as OK once the question is answered yes: the call returns 1 and the
// row is there. The answer is queued first because the question comes up inside close().
TEST_P(EntryWindow, ClosingAChangedRecordAsksAndYesSaves)
{
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    QStringList asked;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("关窗保存"));
        dlg.close();
        asked = Shown();
    });
    EXPECT_EQ(addCustomer(), 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("单据已经改变，是否保存当前单据?")});
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer Where Name=?"), {QStringLiteral("关窗保存")}), 1);
}

// After a continuous save the window holds a new record, and typing into it must count as a change
// again. If the first save left the window marked as saved, the second name would vanish without a
// question. Exactly one question and two rows show that the first record wasn't asked about.
TEST_P(EntryWindow, ARecordTypedAfterAContinuousSaveIsAskedAboutOnClosing)
{
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    QStringList asked;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        dlg.chkAddType->setChecked(true);
        Type(dlg, QStringLiteral("Name"), QStringLiteral("先存"));
        Press(dlg, QStringLiteral("OK"));
        Type(dlg, QStringLiteral("Name"), QStringLiteral("后关"));
        dlg.close();
        asked = Shown();
    });
    EXPECT_EQ(addCustomer(), 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("单据已经改变，是否保存当前单据?")});
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer Where Name=?"), {QStringLiteral("后关")}), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 2);
}

TEST_P(EntryWindow, AFailedSaveKeepsTheWindowOpenAndSaysWhy)
{
    // The table goes away while the window is open: the write fails.
    ASSERT_TRUE(SetParmValue(QStringLiteral("fieldlistPub_Customer"), QString()));
    QStringList afterOk;
    bool open = false;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("甲"));
        // The view goes before the table, since a server may refuse to drop a table that a view
        // still depends on.
        Exec(QStringLiteral("Drop View v_pub_customer"));
        Exec(QStringLiteral("Drop Table Pub_Customer"));
        Press(dlg, QStringLiteral("OK"));
        afterOk = Shown();
        open = dlg.isVisible();
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(addCustomer(), 2);
    ASSERT_FALSE(afterOk.isEmpty());
    // Only the last message is tested, so others may come before it; the reason for the failure
    // must be the one the user is left with.
    EXPECT_TRUE(afterOk.last().startsWith(QStringLiteral("保存失败"))) << afterOk.last().toStdString();
    EXPECT_TRUE(open);
}

// A save that another session's lock keeps waiting on the server, at its
// check of the values or at its write: the windows keep answering under the
// busy pointer, the busy bar comes, no timer runs and no statement joins the
// waiting one meanwhile, and 取消 ends the save, which keeps nothing and says so.
TEST_P(EntryWindow, ASaveTheServerKeepsWaitingShowsTheBusyBarWhoseCancelEndsIt)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file's writers take turns and are told the account set is busy";
    const testenv::BusyWaitScope wait;
    const int logged = Count(QStringLiteral("Select Count(*) From Sys_Log"));
    // The two lock modes stop the save at different points. ACCESS EXCLUSIVE also blocks plain
    // reads, so the save already waits at its check of the values. EXCLUSIVE lets plain reads pass
    // and blocks writes, so the check gets through and the write waits.
    for (const char* lock : {"ACCESS EXCLUSIVE", "EXCLUSIVE"}) {
        SCOPED_TRACE(lock);
        auto holder = account->openAnother();
        ASSERT_TRUE(holder->IsOpen());
        // The lock lives as long as this transaction on the second connection. It is opened here,
        // but the lock itself is taken only in the steps below: taken earlier, it could also hold
        // up the opening of the window.
        db::Transaction hold(*holder);
        QStringList afterOk;
        bool barFound = false, cursorBusy = false, timerInSave = false, open = false;
        QString reentrant;
        qint64 waitedMs = 0;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            Type(dlg, QStringLiteral("Name"), QStringLiteral("甲"));
            ASSERT_TRUE(holder->Execute(QStringLiteral("LOCK TABLE Pub_Customer IN %1 MODE").arg(QLatin1String(lock))));
            bool saving = true;
            // The wait lasts at least 2000 ms, so a 10 ms timer is long due before it ends. If
            // timers ran during the save, this one would copy saving while it is still true.
            QTimer::singleShot(10, &dlg, [&] { timerInSave = saving; });
            QElapsedTimer waited;
            waited.start();
            // What a person sees and does while the save waits.
            const testenv::WaitBarWatch watch(
                [&](busy::ServerWaitBar& bar) {
                    barFound = true;
                    waitedMs = waited.elapsed();
                    cursorBusy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                    // Tries to send a second statement over the connection that is already
                    // waiting. It must be turned away at once with its own error text; were it
                    // accepted, row 99 would spoil the count of 0 at the end.
                    if (!acc().Execute(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID) Values (99, 'X', '乙', 2)")))
                        reentrant = acc().LastErrorText();
                    QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
                    return true;
                },
                true);
            Press(dlg, QStringLiteral("OK"));
            saving = false;
            afterOk = Shown();
            open = dlg.isVisible();
            Press(dlg, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(addCustomer(), 2);
        // The lock is released only after addCustomer has returned, which proves that cancelling
        // and not a freed lock ended the wait. It must still come before the counts below, as a
        // read of the table would wait on the stronger lock.
        hold.Rollback();
        EXPECT_TRUE(barFound);
        EXPECT_GE(waitedMs, 2000);
        EXPECT_TRUE(cursorBusy);
        EXPECT_EQ(reentrant, db::Connection::StillWaitingText());
        EXPECT_FALSE(timerInSave);
        EXPECT_EQ(afterOk, QStringList{QStringLiteral("保存失败：操作已经取消，数据库服务器没有完成这次操作！")});
        EXPECT_TRUE(open);
        // The busy pointer is an application-wide override in Qt, so one left behind by the
        // cancelled save would stay over all windows.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 0);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Sys_Log")), logged);
    }
}

// A smoke test over five layouts: each must open with its own caption, hold a field typical of it
// and close by Cancel without a single message. The layout number is appended to the checks
// because the loop alone wouldn't say which kind failed.
TEST_P(EntryWindow, EveryEditionKindOpensWithItsFields)
{
    struct Kind {
        int layout;
        const char* table;
        const char* caption;
        const char* field;
    };
    const Kind kinds[] = {{2001, "Pub_Vender", "供应商_增加", "LinkMan"},
                          {3001, "Pub_Customer", "客户资料_增加", "Phone"},
                          {3002, "Member", "会员资料_增加", "MobileTel"},
                          {7001, "RS_Employee", "员工资料_增加", "Name"},
                          {9001, "Mem_Optometry", "验光记录_增加", "R_SPH"}};
    for (const Kind& k : kinds) {
        QString caption;
        bool hasField = false;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            caption = dlg.windowTitle();
            hasField = Field(dlg, QString::fromLatin1(k.field)) != nullptr;
            Press(dlg, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(records::ObjectAddEdit(2, 1, nullptr, k.layout, QString::fromLatin1(k.table), QString(), nullptr,
                                         QString(), 0),
                  2)
            << k.layout;
        EXPECT_EQ(caption, QString::fromUtf8(k.caption)) << k.layout;
        EXPECT_TRUE(hasField) << k.layout;
        EXPECT_TRUE(Shown().isEmpty()) << k.layout;
    }
}

TEST_P(EntryWindow, PrescriptionIsAChildOfItsMember)
{
    // The member must exist first: its ID 5 is passed as the parent of the new prescription and is
    // expected back in ObjID. For this layout the second argument names the owning record, where
    // for customers it names the group.
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (5, 'HY000005', '刘一', 2)"));
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("R_SPH"), QStringLiteral("-2.25"));
        Type(dlg, QStringLiteral("L_SPH"), QStringLiteral("-1.75"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(records::ObjectAddEdit(2, 5, nullptr, 9001, QStringLiteral("Mem_Optometry"), QString(), nullptr,
                                     QStringLiteral("Member"), 1714),
              1);
    auto rs = acc().OpenRecordset(QStringLiteral("Select * From Mem_Optometry"));
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->Int(QStringLiteral("ObjID")), 5);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("R_SPH")), -2.25);
    EXPECT_TRUE(rs->Text(QStringLiteral("Code")).startsWith(QStringLiteral("YG")));
}

// A new record's dates that nobody sets are stored as no date; the record's
// own date (and a date with its time) starts at today and is stored so.
TEST_P(EntryWindow, ADateLeftUntouchedInANewRecordIsStoredAsNoDate)
{
    // Two of the kinds below are records of a member and pass 5 as their parent, so that member
    // has to be there before the loop starts.
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (5, 'HY000005', '刘一', 2)"));
    struct Kind {
        int layout;
        const char* table;
        int parent;
        const char* group;
        const char* field;  // a field typed so that the record may be saved
        const char* text;
        QStringList unset;  // dates that stay empty
        QStringList today;  // dates that start at today
    };
    const Kind kinds[] = {
        {3002, "Member", 2, "Mem_Group", "Name", "王五", {"Birthday"}, {"BillDate"}},
        {7001, "RS_Employee", 1, "", "Name", "赵六", {"Birthday", "RZDate"}, {}},
        {9001, "Mem_Optometry", 5, "Member", "R_SPH", "-1.5", {"NextDate"}, {"BillDate"}},
        {3005, "CRM_RelInfo", 1, "", "RelMan", "孙七", {"NextRelDate"}, {"RelBeginTime"}},
        {3004, "Mem_Pay", 5, "", "JFValue", "100", {}, {"JFDate"}},
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const Kind& k : kinds) {
        const QString table = QString::fromLatin1(k.table);
        QStringList shown;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            for (const QStringList* fields : {&k.unset, &k.today})
                for (const QString& f : *fields)
                    shown << (Field(dlg, f) ? Field(dlg, f)->Text().left(10) : QStringLiteral("no field"));
            Type(dlg, QString::fromLatin1(k.field), QString::fromUtf8(k.text));
            Press(dlg, QStringLiteral("OK"));
        });
        ASSERT_EQ(records::ObjectAddEdit(2, k.parent, nullptr, k.layout, table, QString(), nullptr,
                                         QString::fromLatin1(k.group), 0),
                  1)
            << k.layout << ": " << Shown().join(' ').toStdString();
        // Built in the same order as the list of shown texts, first the dates left empty and then
        // those of today, because the two are compared as one joined string. For a member that is
        // the no-date text followed by today's date.
        QStringList expected;
        for (int i = 0; i < k.unset.size(); ++i)
            expected << QString::fromLatin1(forms::kNoDateText);
        for (int i = 0; i < k.today.size(); ++i)
            expected << today;
        EXPECT_EQ(shown.join(' '), expected.join(' ')) << k.layout;
        // The newest ID comes first because a table may already hold rows: the member inserted at
        // the top shares its table with the member saved in the first case.
        auto rs = acc().OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Order By ID Desc"));
        ASSERT_TRUE(rs && rs->RecordCount() > 0) << k.layout;
        rs->MoveFirst();
        for (const QString& f : k.unset)
            EXPECT_TRUE(rs->Value(f).isNull()) << k.layout << " " << f.toStdString() << " = "
                                               << rs->Text(f).toStdString();
        for (const QString& f : k.today)
            EXPECT_EQ(rs->Text(f).left(10), today) << k.layout << " " << f.toStdString();
    }
}

// A refused print or export leaves the record as typed: nothing is stored on its way.
TEST_P(EntryWindow, PrintingOrExportingWithoutTheRightStoresNothing)
{
    Deny(1242, 7);
    for (const char* key : {"Print", "Excel"}) {
        SCOPED_TRACE(key);
        QStringList shown;
        // The name is filled in so that the record could be saved as it stands. A count of 0
        // afterwards therefore means that the right was tested before any save, and not that a
        // missing required field stopped it.
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            Type(dlg, QStringLiteral("Name"), QStringLiteral("王小明"));
            Press(dlg, QString::fromLatin1(key));
            shown = Shown();
            Press(dlg, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(addCustomer(), 2);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(QStringLiteral("没有对该操作的权限"))) << shown.first().toStdString();
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_Customer")), 0);
    }
}

// 导出设计样式 writes a style file: only with the export right is a file asked for and written.
TEST_P(EntryWindow, TheStyleExportAsksTheExportRight)
{
    const QString file = programDir.filePath(QStringLiteral("customer.grd"));
    testenv::StyleExportStandIn style(programDir.path(), file);
    ASSERT_TRUE(style.ready);
    // The refused pass must run first. The file written in the second pass stays on disk, so in
    // the reverse order the check that no file exists would fail.
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the export right" : "without");
        // Takes back the refusal that Deny left from the pass before; without it the second pass
        // would still run without the right.
        gDicPerm.clear();
        style.asked = 0;
        if (!right)
            Deny(1242, 7);
        QStringList shown;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            auto* a = dlg.findChild<QAction*>(QStringLiteral("styleexp"));
            // A failure here leaves only the steps, and shown then stays empty, so the size check
            // after the window reports it too.
            ASSERT_NE(a, nullptr);
            a->trigger();
            shown = Shown();
            Press(dlg, QStringLiteral("Cancel"));
        });
        addCustomer();
        EXPECT_EQ(style.asked, right ? 1 : 0);
        EXPECT_EQ(QFile::exists(file), right);
        // Both passes end with exactly one message. Only its content differs: the refusal without
        // the right, some other notice with it.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().contains(QStringLiteral("没有对该操作的权限")), !right) << shown.first().toStdString();
    }
}

TEST_P(EntryWindow, ConfidentialFieldIsMaskedAndKeepsItsValue)
{
    AddCustomer(9, QStringLiteral("KH9"), QStringLiteral("甲"), QStringLiteral("张三"));
    Exec(QStringLiteral("Update Pub_Customer Set Phone='13900001111' Where ID=9"));
    // The setting's name ends in the layout number, and its value lists the protected field names,
    // each closed by a bar. It must be stored before the window opens and builds its fields.
    ASSERT_TRUE(SetParmValue(QStringLiteral("fieldcrypt3001"), QStringLiteral("Phone|")));
    Deny(1242, 6);
    list->SetRows(2);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("9"));
    list->SetRow(1);
    QString shownPhone;
    bool enabled = true;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // Reads the text box itself, which is what the user sees. The save further down changes
        // only the name, and the stored number must survive it: writing back the box's text would
        // replace the number with its mask.
        shownPhone = Field(dlg, QStringLiteral("Phone"))->txtBox->text();
        enabled = Field(dlg, QStringLiteral("Phone"))->Enabled();
        Type(dlg, QStringLiteral("Name"), QStringLiteral("乙"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(records::ObjectAddEdit(3, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QString(), 1242),
              1);
    EXPECT_FALSE(shownPhone.contains(QStringLiteral("1390")));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(Scalar(QStringLiteral("Select Phone From Pub_Customer Where ID=9")).toString(),
              QStringLiteral("13900001111"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_Customer Where ID=9")).toString(), QStringLiteral("乙"));
}

TEST_P(EntryWindow, WithoutTheCostRightTheGoodsCostIsNeitherShownNorLost)
{
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (1, 0, '01', '镜架')"));
    // The long fraction is chosen so that a cost rounded on its way through the window, to 53.33
    // for example, would fail the comparison at the end.
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit, GroupID) "
                        "Values (7, 'J7', '钛架', 53.3333333333333, 120, '副', 1)"));
    Deny(1245, 6);
    list->SetRows(2);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("7"));
    list->SetRow(1);
    // 复制增加 of the goods window: a copy under a new code.
    QString shownCost;
    bool enabled = true;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        ASSERT_NE(Field(dlg, QStringLiteral("CostPrice")), nullptr);
        shownCost = Field(dlg, QStringLiteral("CostPrice"))->txtBox->text();
        enabled = Field(dlg, QStringLiteral("CostPrice"))->Enabled();
        Type(dlg, QStringLiteral("Code"), QStringLiteral("J8"));
        Press(dlg, QStringLiteral("OK"));
    });
    // 8 opens a copy: the window starts with the values of the current row, and OK inserts a new
    // record instead of changing the old one. The right denied above belongs to command 1245, so
    // the same number has to be passed here.
    EXPECT_EQ(records::ObjectAddEdit(8, 2, list.get(), 4, QStringLiteral("Pub_CJB"), QString(), nullptr,
                                     QStringLiteral("Pub_CJGroup"), 1245),
              1);
    EXPECT_EQ(Shown(), QStringList{});
    EXPECT_FALSE(shownCost.contains(QStringLiteral("53")));
    EXPECT_FALSE(enabled);
    // The copy keeps the cost it was copied with, unseen.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select CostPrice From Pub_CJB Where Code='J8'")).toDouble(), 53.3333333333333);
    // The current row has moved to the copy. The original's row never had its code cell filled, so
    // J8 can only come from the saved record.
    EXPECT_EQ(GridText(*list, list->Row(), QStringLiteral("Code")), QStringLiteral("J8"));
}

// The goods form keeps the stock grid's rule: an upper limit below the lower
// one is refused with the grid's words and the input stays; 0 is no limit.
TEST_P(EntryWindow, TheGoodsFormRefusesAnUpperStockLimitBelowTheLowerOne)
{
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (1, 0, '01', '镜架')"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, GroupID, UpAmount, DownAmount) "
                        "Values (7, 'J7', '钛架', '副', 1, 0, 0)"));
    const struct {
        const char* up;
        const char* down;
        // The rule at its edges: 5 over 10 is refused, as 5 is below 10. 10 over 5 and 10 over 10
        // pass, since equal limits are allowed. 0 over 10 passes because an upper limit of 0 means
        // none, and 5 over 0 because 5 is not below 0.
        bool saved;
    } cases[] = {{"5", "10", false}, {"10", "5", true}, {"0", "10", true}, {"5", "0", true}, {"10", "10", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.up) + " " + c.down);
        // Resets the one goods record, since all cases edit it. After a refusal both limits must
        // read 0 again, which would be no proof if the values of an earlier case were still
        // stored.
        Exec(QStringLiteral("Update Pub_CJB Set UpAmount = 0, DownAmount = 0 Where ID = 7"));
        list->SetRows(2);
        SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("7"));
        list->SetRow(1);
        QStringList afterOk;
        bool stillOpen = false;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            Type(dlg, QStringLiteral("UpAmount"), QLatin1String(c.up));
            Type(dlg, QStringLiteral("DownAmount"), QLatin1String(c.down));
            Press(dlg, QStringLiteral("OK"));
            afterOk = Shown();
            stillOpen = dlg.isVisible();
            if (stillOpen)
                Press(dlg, QStringLiteral("Cancel"));
        });
        records::ObjectAddEdit(3, 1, list.get(), 4, QStringLiteral("Pub_CJB"), QString(), nullptr,
                               QStringLiteral("Pub_CJGroup"), 1245);
        // Drops the messages that are still waiting after the window has closed, so that they
        // don't turn up in the next case's afterOk.
        Shown();
        EXPECT_EQ(stillOpen, !c.saved);
        EXPECT_EQ(afterOk, c.saved ? QStringList{} : QStringList{QStringLiteral("库存上限[5]不能小于库存下限[10]！")});
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select UpAmount From Pub_CJB Where ID = 7")).toDouble(),
                         c.saved ? QString::fromLatin1(c.up).toDouble() : 0);
        EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select DownAmount From Pub_CJB Where ID = 7")).toDouble(),
                         c.saved ? QString::fromLatin1(c.down).toDouble() : 0);
    }
}

// With right 5 denied, an edit of this record would be refused. A copy is a new record and takes
// the current user as its owner, so it passes, and the original keeps its own owner.
TEST_P(EntryWindow, ACopyOfAnotherUsersRecordIsMine)
{
    AddCustomer(4, QStringLiteral("KH4"), QStringLiteral("原"), QStringLiteral("李四"));
    list->SetRows(2);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("4"));
    list->SetRow(1);
    Deny(1242, 5);
    QString caption;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        caption = dlg.windowTitle();
        Type(dlg, QStringLiteral("Code"), QStringLiteral("KH5"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(records::ObjectAddEdit(8, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QString(), 1242),
              1);
    EXPECT_EQ(caption, QStringLiteral("客户资料_增加"));
    // The copied name is a duplicate the user confirms; no rights refusal.
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Name[原]资料已经存在，是否继续录入？")});
    EXPECT_EQ(Scalar(QStringLiteral("Select BillMan From Pub_Customer Where Code='KH5'")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_Customer Where Code='KH5'")).toString(), QStringLiteral("原"));
    EXPECT_EQ(Scalar(QStringLiteral("Select BillMan From Pub_Customer Where ID=4")).toString(), QStringLiteral("李四"));
}

// An inspection plan row (any letter case of the plan table) becomes a new
// inspection record of layout 6022 that refers to the plan row; only a saved
// record is logged.
TEST_P(EntryWindow, APlanRowBecomesAnInspectionRecordThatRefersToIt)
{
    // The layout is set up for this test with just the two fields it needs. RelID isn't among
    // them, so the link to the plan row can't come from the form and must be set by the call
    // itself.
    Layout(6022, QStringLiteral("Equip_JYJLM"), {{"BillCode"}, {"JYState"}});
    auto plans = ListGrid({QStringLiteral("ID"), QStringLiteral("Code")}, 1);
    SetGridText(*plans, 1, QStringLiteral("ID"), QStringLiteral("7"));
    plans->SetRow(1);
    // A function and not a stored number, because the log is counted twice: 0 after the cancelled
    // window and 1 after the saved one.
    const auto logged = [&] {
        return Count(QStringLiteral("Select Count(*) From Sys_Log Where Action=?"), {QStringLiteral("增加")});
    };
    QString caption;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        caption = dlg.windowTitle();
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(records::ObjectAddExec(plans.get(), QStringLiteral("equip_jyjh"), 3, QString()), 2);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("_增加"))) << caption.toStdString();
    EXPECT_EQ(logged(), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_JYJLM")), 0);

    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("JYState"), QStringLiteral("合格"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(records::ObjectAddExec(plans.get(), QStringLiteral("equip_jyjh"), 3, QString()), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_JYJLM Where RelID=7")), 1);
    EXPECT_EQ(logged(), 1);
    // A table other than the plan table has no record to make from its rows, so the call ends with
    // 0 and opens no window.
    EXPECT_EQ(records::ObjectAddExec(plans.get(), QStringLiteral("Equip_Other"), 3, QString()), 0);
}

TEST_P(EntryWindow, AChildGoesOnlyUnderATopLevelRow)
{
    AddCustomer(1, QStringLiteral("KH1"), QStringLiteral("总店"), QStringLiteral("张三"));
    list->SetRows(3);
    SetGridText(*list, 1, QStringLiteral("ID"), QStringLiteral("1"));
    // Both rows carry ID 1, so only the outline level differs between them. The refusal on row 2
    // and the success on row 1 thus come from the level and not from the record.
    SetGridText(*list, 2, QStringLiteral("ID"), QStringLiteral("1"));
    list->SetRowOutlineLevel(2, 1);
    list->SetRow(2);
    // The closing argument 1 asks for a child of the current row. Level 1 already is a child, so
    // the request is refused with 0 before a window opens; from row 1 at level 0, the new record
    // gets that row's ID as its ParentID.
    EXPECT_EQ(records::ObjectAddEdit(2, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QString(), 1242, nullptr, 1),
              0);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("只能增加一个层次的子节点，请移动到该节点的父节点再点击增加子节点！")});
    list->SetRow(1);
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("分店"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(records::ObjectAddEdit(2, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                                     QString(), 1242, nullptr, 1),
              1);
    EXPECT_EQ(Scalar(QStringLiteral("Select ParentID From Pub_Customer Where Name=?"), {QStringLiteral("分店")}).toInt(), 1);
}

TEST_P(EntryWindow, AnAttachmentsContentGoesWithTheRecordOnTheServer)
{
    const QString file = programDir.filePath(QStringLiteral("合同.pdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'p'));
    f.close();
    // The setting is global and outlives the fixture. It is put back before the ASSERT lines that
    // follow, because a failing ASSERT leaves the test at once and would hand the changed value to
    // later tests.
    const int keep = gFileSaveToDB;
    gFileSaveToDB = 1;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // Puts the path straight into the window's property in place of choosing a file by hand.
        dlg.setProperty("mstrFileName", file);
        Type(dlg, QStringLiteral("Name"), QStringLiteral("附件客户"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(addCustomer(), 1);
    gFileSaveToDB = keep;
    auto rs = acc().OpenRecordset(QStringLiteral("Select ContB From Pub_Customer"));
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    // The content is kept in the record on the server only. Elsewhere the column stays empty, and
    // an empty value turns into a byte array of size 0.
    EXPECT_EQ(rs->Value(QStringLiteral("ContB")).toByteArray().size(), GetParam() == db::Kind::Server ? 5000 : 0);
}

TEST_P(EntryWindow, OpensByNameAndHandsBackTheSavedRecord)
{
    // Registration has to come before the window can be made by its name. From here on the test
    // goes through the shell's named calls, as a caller without the window's class would, and uses
    // the class only to play the steps.
    records::RegisterRecordsWindows();
    QWidget* w = shell::NewWindow(QStringLiteral("dlgInputEx"), nullptr);
    ASSERT_NE(w, nullptr);
    // The arguments follow the direct call: 2 to add, the layout, the group, no list and the
    // command. The group is 3 here so that it can be told from the 2 used in the other tests when
    // GroupID is read back.
    EXPECT_TRUE(shell::CallInit(w, "InitEx", {2, 3001, 3, QVariant::fromValue<QObject*>(nullptr), 1242}));
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("按名打开"));
        Press(dlg, QStringLiteral("OK"));
    });
    // The saved values are asked for after this returns, so the window object has to outlive its
    // closing. That is why the test deletes it at the end, once the result and both values have
    // been read.
    static_cast<QDialog*>(w)->exec();
    EXPECT_EQ(shell::WindowResult(w), 1);
    QVariant name, group;
    shell::CallMethod(w, "SavedValue", {QStringLiteral("Name")}, &name);
    shell::CallMethod(w, "SavedValue", {QStringLiteral("GroupID")}, &group);
    EXPECT_EQ(name.toString(), QStringLiteral("按名打开"));
    EXPECT_EQ(group.toInt(), 3);
    EXPECT_TRUE(shell::HasRoutine(QStringLiteral("ObjectAddEdit")));
    delete w;
}

// Runs each test above once per backend and puts the backend's name into the test name. The
// parameter is also what GetParam() returns where the server and a file behave differently.
INSTANTIATE_TEST_SUITE_P(Backends, EntryWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
