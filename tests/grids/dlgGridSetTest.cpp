// The column-settings window, driven as a person would.
#include "grids/dlgGridSet.h"

#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "grids/GridSetup.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "startup/ParmSet.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridDrive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace testgrids;

namespace {

// Rows of the settings list that hold the four columns stored by SetUp, counted from 1 because row
// 0 is the header. They name positions: once a line has been moved or added, the same number may
// stand for another column.
enum FieldLine { CodeLine = 1, NameLine, RemarkLine, AmountLine };

// SetUp stores a grid type with four columns, fills the cache and shapes the grid g from it. Open
// puts the settings window over that grid, and the tests click and type in it as a user would.
// Results are checked in three places: the stored rows through Stored, the caller's grid through
// Keys, and the notices through the scripted message boxes. Moves, additions and deletions reach
// the database at once, while edited cells and the look of g wait for Apply.
class dlgGridSetTest : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        // A skip in the base class only leaves the base SetUp, so it has to be checked again here.
        if (IsSkipped())
            return;
        ResetSettingsStore();
        // Scripted boxes do not wait for a person; they are recorded for TakeShown. Taking them
        // once empties what an earlier test may have left.
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        AddList(12, 1, 300, 0);
        // The table name is what the window checks keys against, and the Chinese name appears in
        // its title.
        ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE GridList SET tblName = 'Items', ChineseName = '商品' "
                                                 "WHERE GridType = 12")));
        AddCols(12, {{"Code", "编号", 1200}, {"Name", "名称", 1800}, {"Remark", "备注", 2000, 8, 1, "", 1},
                     {"Amount", "数量", 900, 5, 7, "0.00"}});
        gDbAdo = fresh->openAnother();
        // The table has a field for each key stored above, so an unchanged definition raises no
        // notice about missing fields.
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
            "CREATE TABLE Items (ID INTEGER, Code VARCHAR(20), Name VARCHAR(50), Remark VARCHAR(50), Amount NUMERIC)")));
        InitGridDispFromDB();
        InitGrid(g, 12);
        g.resize(700, 200);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }
    void TearDown() override
    {
        // The window holds on to g and works on the databases, so it goes before the rest is taken
        // down.
        dlg.reset();
        msgbox::SetScripted(false);
        ResetSettingsStore();
        GridDb::TearDown();
    }
    // Opens the window for a grid type and keeps it in dlg. A second call destroys the window
    // before it, so references from an earlier Open must not be used afterwards.
    dlgGridSet& Open(int gridType = 12, int sortMode = 0, grid::Grid* sum = nullptr)
    {
        dlg = std::make_unique<dlgGridSet>();
        dlg->Init(&g, gridType, sortMode, sum);
        dlg->show();
        // An EXPECT, since an ASSERT can only stand in a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return *dlg;
    }
    // Looks the column up in the window now open, so Open must have been called.
    int Col(const char* key) { return dlg->grdCols->ColIndex(QString::fromLatin1(key)); }
    QStringList Keys(const grid::Grid& grid)
    {
        QStringList keys;
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
            keys << grid.ColKey(c);
        return keys;
    }
    // Key, Caption, Width, Alignment, IsHidden of the stored columns in their order.
    QStringList Stored()
    {
        QStringList rows;
        // Read from the table and not from the cache, so it shows what has really been saved. If
        // the query fails, the list is empty.
        auto rs = sys().OpenRecordset(QStringLiteral(
            "SELECT Key, Caption, Width, Alignment, IsHidden FROM GridDisp WHERE GridType = 12 ORDER BY OrderNo"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            rows << QStringList{rs->Text(0), rs->Text(1), rs->Text(2), rs->Text(3), rs->Text(4)}.join('|');
        return rows;
    }
    grid::Grid g;
    std::unique_ptr<dlgGridSet> dlg;
};

TEST_P(dlgGridSetTest, ChangesShowAfterApplyAndAfterARestart)
{
    dlgGridSet& w = Open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("列设置[商品][GridType=12]"));
    EXPECT_FALSE(w.cmbGrid->isEnabled());
    EXPECT_EQ(w.cmbGrid->currentText(), QStringLiteral("商品Items GridType=12"));
    grid::Grid& list = *w.grdCols;
    ASSERT_EQ(list.Rows(), 5);
    // Stored is IsHidden, shown is its opposite: the hidden Remark reads False.
    EXPECT_EQ(list.TextMatrix(RemarkLine, Col("IsShow")), QStringLiteral("False"));

    TypeInto(list, AmountLine, Col("Caption"), QStringLiteral("数量(副)"));
    TypeInto(list, CodeLine, Col("Width"), QStringLiteral("1500"));
    ChooseIn(list, NameLine, Col("Alignment"), QStringLiteral("居中"));
    ClickCell(list, RemarkLine, Col("IsShow"));
    EXPECT_EQ(list.TextMatrix(RemarkLine, Col("IsShow")), QStringLiteral("True"));
    // The tool buttons act on the current line, so the line is clicked first.
    ClickCell(list, AmountLine, Col("Key"));
    ClickTool(*w.tbrTop, QStringLiteral("Up"));  // written at once
    EXPECT_EQ(list.Row(), RemarkLine);
    EXPECT_TRUE(w.IsChangeGrid);
    EXPECT_EQ(Keys(g), (QStringList{"Code", "Name", "Remark", "Amount"})) << "the grid waits for Apply";

    ClickTool(*w.tbrTop, QStringLiteral("Apply"));
    EXPECT_EQ(w.ModalResult, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    // 居中 is stored as 4, and Remark, ticked as shown, has its hidden flag back at 0.
    const QStringList want{"Code|编号|1500|1|0", "Name|名称|1800|4|0", "Amount|数量(副)|900|7|0",
                           "Remark|备注|2000|1|0"};
    EXPECT_EQ(Stored(), want);
    // The first pass checks the live grid; the null entry stands for a grid built after a restart.
    // Both must look the same.
    for (grid::Grid* shown : {&g, static_cast<grid::Grid*>(nullptr)}) {
        grid::Grid restarted;
        if (!shown) {
            // A restart: the cache is built afresh and a new grid set up.
            gColGridDisp.clear();
            InitGridDispFromDB();
            InitGrid(restarted, 12);
            shown = &restarted;
        }
        EXPECT_EQ(Keys(*shown), (QStringList{"Code", "Name", "Amount", "Remark"}));
        EXPECT_EQ(shown->TextMatrix(0, 3), QStringLiteral("数量(副)"));
        EXPECT_EQ(shown->ColWidth(1), 1500);
        EXPECT_EQ(shown->ColAlignment(2), grid::Align::CenterCenter);
        // Column 4 is Remark now, hidden until the change.
        EXPECT_FALSE(shown->ColHidden(4));
    }

    ClickTool(*w.tbrTop, QStringLiteral("OK"));
    EXPECT_FALSE(w.isVisible());
    Open();
    EXPECT_EQ(dlg->grdCols->TextMatrix(3, Col("Caption")), QStringLiteral("数量(副)"));
    EXPECT_EQ(dlg->grdCols->TextMatrix(1, Col("Width")), QStringLiteral("1500"));
}

TEST_P(dlgGridSetTest, SaveRulesAndNotices)
{
    dlgGridSet& w = Open();
    grid::Grid& list = *w.grdCols;
    // Four edits, each for its own rule. The duplicate key is refused and Name stays; Colour is
    // saved but reported; SumCost is saved without a notice; the quote must survive the SQL.
    TypeInto(list, NameLine, Col("Key"), QStringLiteral("Code"));        // a duplicate
    TypeInto(list, RemarkLine, Col("Key"), QStringLiteral("Colour"));    // no such field
    TypeInto(list, AmountLine, Col("Key"), QStringLiteral("SumCost"));   // computed
    TypeInto(list, CodeLine, Col("Caption"), QStringLiteral("O'Neil"));  // a quote
    w.txtFixRows->setText(QStringLiteral("x"));
    w.txtRowHeigh->setText(QStringLiteral("200"));
    ClickTool(*w.tbrTop, QStringLiteral("Apply"));

    const auto shown = msgbox::TakeShown();
    // One notice for the duplicate and one for the missing field, in that order. SumCost is not
    // mentioned.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("编码【Code】已经存在！重复编码将不能保持，请更改重复的编码使其唯一"));
    EXPECT_EQ(shown[1].text,
              QStringLiteral("[Colour]等字段在数据库中不存在,可能无法起作用，该提示对系统正常使用毫无影响！"));
    EXPECT_EQ(shown[1].icon, msgbox::Icon::Information);
    EXPECT_EQ(Stored(), (QStringList{"Code|O'Neil|1200|1|0", "Name|名称|1800|1|0", "Colour|备注|2000|1|1",
                                     "SumCost|数量|900|7|0"}));
    // Colour and SumCost are both marked as absent from the table, though only Colour was
    // reported.
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM GridDisp WHERE DBNotExist = 1")).toInt(), 2);
    // Text that is no number falls back to 1.
    EXPECT_EQ(w.txtFixRows->text(), QStringLiteral("1"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT RowHeight FROM GridList WHERE GridType = 12")).toInt(), 200);
    // The 200 is stored as typed, but the grid gets at least 300.
    EXPECT_EQ(g.RowHeightMin(), 300);
}

TEST_P(dlgGridSetTest, AFailedSaveIsToldAndNotApplied)
{
    dlgGridSet& w = Open();
    // A height that would show in g if the failed save were applied all the same.
    w.txtRowHeigh->setText(QStringLiteral("600"));
    // Without its table the save has to fail. The name is put back at the end of the test.
    ASSERT_TRUE(sys().Execute(QStringLiteral("ALTER TABLE GridList RENAME TO GridListGone")));
    ClickTool(*w.tbrTop, QStringLiteral("Apply"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("保存失败："))) << shown[0].text.toStdString();
    EXPECT_NE(w.ModalResult, 1);
    EXPECT_EQ(g.RowHeightMin(), 300);
    ASSERT_TRUE(sys().Execute(QStringLiteral("ALTER TABLE GridListGone RENAME TO GridList")));
}

// Any user arranges the columns; only the query flag needs an administrator.
TEST_P(dlgGridSetTest, OnlyTheQueryFlagNeedsAnAdministrator)
{
    Deny(1249, 1);
    dlgGridSet& w = Open();
    grid::Grid& list = *w.grdCols;
    ClickCell(list, CodeLine, Col("SQLFlag"));
    EXPECT_EQ(list.TextMatrix(CodeLine, Col("SQLFlag")), QStringLiteral("False"));
    // The refused click leaves the flag alone but still marks the window as changed.
    EXPECT_TRUE(w.IsChangeGrid);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("只有管理员权限才能设置查询标志！"));

    TypeInto(list, CodeLine, Col("Caption"), QStringLiteral("改"));
    // The caption and the move are open to this user, so Apply below brings no notice.
    ClickCell(list, CodeLine, Col("Key"));
    ClickTool(*w.tbrTop, QStringLiteral("Down"));
    ClickTool(*w.tbrTop, QStringLiteral("Apply"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(w.ModalResult, 1);
    EXPECT_EQ(Stored(), (QStringList{"Name|名称|1800|1|0", "Code|改|1200|1|0", "Remark|备注|2000|1|1",
                                     "Amount|数量|900|7|0"}));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT SQLFlag FROM GridDisp WHERE GridType = 12 AND Key = 'Code'")).toInt(), 0);
    EXPECT_EQ(Keys(g), (QStringList{"Name", "Code", "Remark", "Amount"}));

    ClickCell(list, NameLine, Col("Key"));
    ClickTool(*w.tbrTop, QStringLiteral("Add"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM GridDisp WHERE GridType = 12")).toInt(), 5);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_P(dlgGridSetTest, ListCellsThatAreNotEditedRefuseEditing)
{
    dlgGridSet& w = Open();
    grid::Grid& list = *w.grdCols;
    ClickCell(list, CodeLine, 0);
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_FALSE(list.IsEditing());
    list.SetColHidden(Col("Name"), false);
    ClickCell(list, CodeLine, Col("Name"));
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_FALSE(list.IsEditing());
    // The counter-check: F2 does open an editor in a column that may be edited, so the refusals
    // above are not just a lost key press.
    ClickCell(list, CodeLine, Col("Format"));
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_TRUE(list.IsEditing());
    // Closes the editor before the window is destroyed.
    list.FinishEditing(true);
}

TEST_P(dlgGridSetTest, AddAndDeleteReachTheDatabaseAtOnce)
{
    dlgGridSet& w = Open();
    grid::Grid& list = *w.grdCols;
    ClickCell(list, NameLine, Col("Key"));
    ClickTool(*w.tbrTop, QStringLiteral("Add"));
    ASSERT_EQ(list.Rows(), 6);
    EXPECT_EQ(list.Row(), 3);
    // The next number after the four stored columns.
    EXPECT_EQ(list.TextMatrix(3, Col("ID")), QStringLiteral("5"));
    EXPECT_EQ(list.TextMatrix(3, Col("Width")), QStringLiteral("1000"));
    EXPECT_EQ(list.TextMatrix(3, Col("IsShow")), QStringLiteral("False"));
    EXPECT_EQ(list.TextMatrix(4, Col("Key")), QStringLiteral("Remark"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT Width FROM GridDisp WHERE ID = 5 AND GridType = 12")).toInt(), 1000);

    ClickCell(list, CodeLine, Col("Key"));
    // Capitals show that the check for system fields ignores case.
    list.SetTextMatrix(CodeLine, Col("Key"), QStringLiteral("CODE"));
    ClickTool(*w.tbrTop, QStringLiteral("Delete"));
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.contains(QStringLiteral("为系统字段，不允许删除")));
    EXPECT_EQ(list.Rows(), 6);

    // Remark stands one line lower since the addition.
    ClickCell(list, RemarkLine + 1, Col("Key"));
    // The answer has to be waiting before the click, because deleting asks first.
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    ClickTool(*w.tbrTop, QStringLiteral("Delete"));
    EXPECT_EQ(list.Rows(), 5);
    // The added line was saved without key and caption, and its hidden flag is null, hence the
    // empty parts.
    EXPECT_EQ(Stored(), (QStringList{"Code|编号|1200|1|0", "Name|名称|1800|1|0", "||1000|1|", "Amount|数量|900|7|0"}));
}

TEST_P(dlgGridSetTest, DeleteWithNoLineSelectedSaysSo)
{
    dlgGridSet& w = Open();
    grid::Grid& list = *w.grdCols;
    ClickCell(list, RemarkLine, Col("Key"));
    // A click with Ctrl takes the selection off the line again, so there is a current line but no
    // selected one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(list, RemarkLine, Col("Key")));
    ASSERT_EQ(list.SelectedRows(), 0);
    ClickTool(*w.tbrTop, QStringLiteral("Delete"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("没有选中行，无法删除!"));
    EXPECT_EQ(list.Rows(), 5);
    EXPECT_EQ(Stored().size(), 4);

    // A grid type without columns has no line to delete.
    dlgGridSet& empty = Open(99);
    // The first window is gone since Open(99), and w and list with it; only empty may be used from
    // here on.
    ClickTool(*empty.tbrTop, QStringLiteral("Delete"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("没有选中行，无法删除!"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
}

TEST_P(dlgGridSetTest, HidingUnshownLinesAndWhatClosingKeeps)
{
    // The tick is remembered under the grid type's own name and read on opening, so it is saved
    // before Open.
    SaveSettingValue(QStringLiteral("chkShow12"), 1);
    dlgGridSet& w = Open();
    EXPECT_TRUE(w.chkShow->isChecked());
    // Opening restores the tick but hides nothing yet; lines are hidden only once the box is
    // clicked.
    EXPECT_FALSE(w.grdCols->RowHidden(RemarkLine));
    QTest::mouseClick(w.chkShow, Qt::LeftButton);
    // The first click clears the box and this one sets it again, which hides the unshown lines.
    QTest::mouseClick(w.chkShow, Qt::LeftButton);
    EXPECT_TRUE(w.grdCols->RowHidden(RemarkLine));
    EXPECT_FALSE(w.grdCols->RowHidden(CodeLine));
    QTest::mouseClick(w.chkShow, Qt::LeftButton);
    EXPECT_FALSE(w.grdCols->RowHidden(RemarkLine));

    // Cancel after a move: the order stays stored, the caller's grid keeps its look.
    ClickCell(*w.grdCols, AmountLine, Col("Key"));
    ClickTool(*w.tbrTop, QStringLiteral("Top"));
    ClickTool(*w.tbrTop, QStringLiteral("Cancel"));
    EXPECT_FALSE(w.isVisible());
    // Cancel gives 2 and Apply 1; closing by the window's own box leaves 0, as the moves test
    // shows.
    EXPECT_EQ(w.ModalResult, 2);
    EXPECT_EQ(Stored().value(0).section('|', 0, 0), QStringLiteral("Amount"));
    EXPECT_EQ(Keys(g).value(0), QStringLiteral("Code"));
    // The third click left the box clear, and that state was kept although the window was
    // cancelled.
    EXPECT_EQ(GetSettingValue(QStringLiteral("chkShow12")).toInt(), 0);
}

TEST_P(dlgGridSetTest, MovesAreStoredAtOnceAndTheCloseBoxKeepsTheResult)
{
    dlgGridSet& w = Open();
    grid::Grid& list = *w.grdCols;
    struct Case {
        int line;
        const char* button;
        const char* order;
    } cases[] = {{CodeLine, "Bottom", "Name Remark Amount Code"},
                 {4, "Down", "Name Remark Amount Code"},  // the last line stays
                 {1, "Up", "Name Remark Amount Code"},    // so does the first
                 {3, "Down", "Name Remark Code Amount"},
                 {2, "Top", "Remark Name Code Amount"}};
    for (const Case& c : cases) {
        ClickCell(list, c.line, Col("Key"));
        ClickTool(*w.tbrTop, QString::fromLatin1(c.button));
        QStringList keys;
        for (const QString& row : Stored())
            keys << row.section('|', 0, 0);
        EXPECT_EQ(keys.join(' '), QString::fromLatin1(c.order)) << c.button;
        QStringList shown;
        for (int r = 1; r < list.Rows(); ++r)
            shown << list.TextMatrix(r, Col("Key"));
        // The list on screen and the stored rows must agree after every move, not just at the end.
        EXPECT_EQ(shown, keys) << c.button;
    }
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.ModalResult, 0);
}

TEST_P(dlgGridSetTest, SortModeShowsTheSearchOrder)
{
    // In sort mode only the columns that matter for searching stay visible.
    dlgGridSet& w = Open(12, 1);
    for (const char* key : {"Width", "DataType", "Alignment", "Format", "Name", "ID", "EditType"})
        EXPECT_TRUE(w.grdCols->ColHidden(Col(key))) << key;
    for (const char* key : {"SqlNo", "Key", "Caption", "IsShow", "SQLFlag"})
        EXPECT_FALSE(w.grdCols->ColHidden(Col(key))) << key;
}

TEST_P(dlgGridSetTest, AGridTypeWithoutDefinitionShowsNothingButApplyStillWorks)
{
    grid::Grid sum;
    dlgGridSet& w = Open(99, 0, &sum);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("表格设置"));
    EXPECT_EQ(w.cmbGrid->count(), 0);
    // Only the header row.
    EXPECT_EQ(w.grdCols->Rows(), 1);
    ClickTool(*w.tbrTop, QStringLiteral("Apply"));
    EXPECT_EQ(w.ModalResult, 1);
    // Apply has put type 99 into the cache even though it has no columns.
    ASSERT_NE(FindGridDisp(99), nullptr);
    EXPECT_EQ(FindGridDisp(99)->Count(), 0);
}

TEST_P(dlgGridSetTest, TheTotalsStripFollowsAndConfidentialColumnsStayHidden)
{
    Deny(55, kHiddenColumnsRight);
    // The entry is named after the grid type and lists its confidential columns, each followed by
    // a bar.
    gDicParm.insert(QStringLiteral("fieldcrypt12"), QStringLiteral("Remark|"));
    // Set up again under module 55, the one the right was denied for, so that the denial takes
    // hold.
    InitGrid(g, 12, true, 55);
    grid::Grid sum;
    InitGrid(sum, 12, false, 55);
    dlgGridSet& w = Open(12, 0, &sum);
    // The user asks for Remark to be shown. Apply must still keep it hidden in the grid and in the
    // strip, while the new width reaches both.
    ClickCell(*w.grdCols, RemarkLine, Col("IsShow"));
    TypeInto(*w.grdCols, AmountLine, Col("Width"), QStringLiteral("1111"));
    ClickTool(*w.tbrTop, QStringLiteral("Apply"));
    for (grid::Grid* shown : {&g, &sum}) {
        EXPECT_TRUE(shown->ColHidden(shown->ColIndex(QStringLiteral("Remark"))));
        EXPECT_EQ(shown->ColWidth(shown->ColIndex(QStringLiteral("Amount"))), 1111);
    }
}

// Adding and dropping a field of the account set's table (nothing in the
// program calls them).
TEST_P(dlgGridSetTest, FieldsAreAddedToAndDroppedFromTheGridsTable)
{
    dlgGridSet& w = Open();
    // Asks the database itself. Case is ignored, so the check does not depend on how a back end
    // reports field names.
    const auto has = [](const char* field) {
        return gDbAdo->TableColumns(QStringLiteral("Items")).contains(QString::fromLatin1(field), Qt::CaseInsensitive);
    };
    // Types 3, 7, 14 and 200 are accepted and 5 is not. GroupName and a name with a space are
    // refused even with the accepted type 3.
    struct Case {
        const char* field;
        int type;
        bool added;
    } cases[] = {{"Qty", 3, true},       {"Made", 7, true},       {"Rate", 14, true},     {"Note", 200, true},
                 {"Other", 5, false},    {"GroupName", 3, false}, {"a b", 3, false}};
    for (const Case& c : cases) {
        // The result is false whether or not the field was added, so only the table can tell.
        EXPECT_FALSE(w.RsFieldAdd(QString::fromLatin1(c.field), c.type, QStringLiteral("Items")));
        EXPECT_EQ(has(c.field), c.added) << c.field;
    }
    // Qty is left out on purpose. It reads as 0, though toInt would turn a null into 0 as well.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO Items (ID, Made) VALUES (1, '2026-05-06 07:08:09')")));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT Made FROM Items WHERE ID = 1")).toString(),
              QStringLiteral("2026-05-06 07:08:09"));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT Qty FROM Items WHERE ID = 1")).toInt(), 0);

    EXPECT_FALSE(w.RsFeildDelete(QStringLiteral("Note"), QStringLiteral("Items")));
    EXPECT_FALSE(has("Note"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());

    // Only an administrator changes a table.
    Deny(1249, 1);
    // Each refused call shows one notice, which makes the two expected below.
    w.RsFieldAdd(QStringLiteral("Late"), 3, QStringLiteral("Items"));
    w.RsFeildDelete(QStringLiteral("Qty"), QStringLiteral("Items"));
    EXPECT_FALSE(has("Late"));
    EXPECT_TRUE(has("Qty"));
    EXPECT_EQ(msgbox::TakeShown().size(), 2);
}

// A window over a bill table adds no field to any table.
TEST_P(dlgGridSetTest, NoFieldIsAddedFromABillTablesWindow)
{
    // The window's own table becomes the bill table, while the call below still names Items. The
    // same call adds Qty in the test above, so it is the window's table that decides.
    ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE GridList SET tblName = 'JXC_IOCKCJB' WHERE GridType = 12")));
    dlgGridSet& w = Open();
    w.RsFieldAdd(QStringLiteral("Qty"), 3, QStringLiteral("Items"));
    EXPECT_FALSE(gDbAdo->TableColumns(QStringLiteral("Items")).contains(QStringLiteral("Qty"), Qt::CaseInsensitive));
}

INSTANTIATE_TEST_SUITE_P(Backends, dlgGridSetTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
