// The layout designer driven as a person does, on the shipped customer and
// sales-issue layouts, on both back ends.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "dictionary/DesignDb.h"
#include "dictionary/LayoutEdit.h"
#include "dictionary/dlgDBStyle.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "lists/TypeList.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "startup/DeploySettings.h"
#include "tests/dictionary/DesignerDb.h"
#include "tests/support/GridInput.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Drives the layout designer as a user would and checks what it stores. open() creates the window
// for a bill or a table layout and keeps it in w; the tests then act through its grids, numbered
// commands and toolbar names, and read the stored rows back with SQL. Answers to message boxes
// must be scripted before the command that asks, and the shown texts are taken afterwards. Since
// open() simply replaces w, a test that opens the window again deletes the old one first.
class DesignerDb : public testdict::DesignerDb {
protected:
    // The window goes before the base class takes down what it was set up on. If a test has
    // already deleted it, w is null and the delete does nothing.
    void TearDown() override
    {
        delete w;
        testdict::DesignerDb::TearDown();
    }

    // Bill layouts go through Init and other tables through InitEx, each with its own table of
    // print templates. A failed start is recorded, but the window is still shown and returned.
    dlgDBStyle* open(bool bills, int id, int soft)
    {
        w = new dlgDBStyle;
        const bool ok = bills ? w->Init(id, soft, QStringLiteral("OrderDftRpt"))
                              : w->InitEx(id, soft, QStringLiteral("DBTblDftRpt"));
        EXPECT_TRUE(ok);
        w->show();
        return w;
    }

    // Content cell (row, col) of the cells grid after a fresh load of the layout.
    QString cellRow(const QString& table, const QString& what, qint64 obj, int row, int col)
    {
        // Table and column names cannot be bound as parameters, so they are put into the SQL text;
        // this also lets a caller pass a quoted column name. A cell that is not stored reads as an
        // empty string.
        return sys().Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ObjID = ? AND Row = ? AND Col = ?").arg(what, table),
                            {obj, row, col}).toString();
    }

    // Becomes null when the window is deleted, so TearDown can tell whether there is one left.
    QPointer<dlgDBStyle> w;
};

// Follows one cell from its creation through its properties to a second opening of the window,
// which must show what was stored.
TEST_P(DesignerDb, AFieldPlacedInTheCustomerLayoutIsStoredWithItsPropertiesAndShownAfterReopening)
{
    open(false, 3001, 2);
    EXPECT_EQ(w->Chooser()->currentData().toInt(), 2);
    grid::Grid& list = *w->LayoutList();
    // The designer must have made a data row current by itself. Its row data holds the layout's
    // id.
    ASSERT_GE(list.Row(), list.FixedRows());
    EXPECT_EQ(list.RowData(list.Row()).toLongLong(), 3001);
    grid::Grid& cells = *w->Cells();
    // The grid has one column more than the layout's Cols, for the row numbers in column 0. Titles
    // and contents then alternate, so columns 5 and 6 are the third pair.
    ASSERT_EQ(cells.Cols(), 7);
    EXPECT_EQ(cells.ColKey(5), QStringLiteral("3Title"));
    EXPECT_EQ(cells.TextMatrix(0, 6), QStringLiteral("3内容"));

    // A new first row, then a field chosen into it.
    cells.Select(1, 2);
    // Command 5 inserts an empty row at the selected one, so cell (1, 2) is free whatever the
    // shipped layout has there.
    w->WinCmdMsg(5);
    EXPECT_TRUE(cells.TextMatrix(1, 2).isEmpty());
    const QString remark = QStringLiteral("@备注说明行");
    // The choice is stored at once, without OK. A remark line gets style 8 and a code made from
    // its position: row 1, column 2 gives rem_ark12.
    testgrid::Choose(cells, 1, 2, remark);
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Style"), 3001, 1, 2), QStringLiteral("8"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Code"), 3001, 1, 2), QStringLiteral("rem_ark12"));
    // The title beside the field is its text without the leading @.
    EXPECT_EQ(cells.TextMatrix(1, 1), QStringLiteral("备注说明行"));
    EXPECT_EQ(cells.TextMatrix(1, 2), remark);

    // Its properties: required, two rows high; the shown-only ones change nothing.
    grid::Grid& props = *w->Properties();
    // Finds a property by the name in column 0, so the test does not depend on the order of the
    // rows.
    const auto propRow = [&](const QString& name) { return props.FindRow(name, -1, 0); };
    ASSERT_GT(propRow(QStringLiteral("NotNull")), 0);
    testgrid::Choose(props, propRow(QStringLiteral("NotNull")), 1, QStringLiteral("1"));
    // The list shows 2行 but the number 2 is stored. In the same way 日期型 is stored as 2 in Style.
    testgrid::Choose(props, propRow(QStringLiteral("RowCount")), 1, QStringLiteral("2行"));
    testgrid::Choose(props, propRow(QStringLiteral("Style")), 1, QStringLiteral("日期型"));
    // Code is one of the properties that are only shown, so this entry must leave rem_ark12 in
    // place.
    testgrid::Choose(props, propRow(QStringLiteral("Code")), 1, QStringLiteral("x'); DROP TABLE DBTblField; --"));
    // The apostrophe must reach the database as an ordinary character of the title.
    testgrid::Choose(props, propRow(QStringLiteral("Title")), 1, QStringLiteral("客户's 备注"));
    // NOTNULL is a keyword in SQLite, so the column name is passed in quotes.
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("\"notnull\""), 3001, 1, 2), QStringLiteral("1"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("RowCount"), 3001, 1, 2), QStringLiteral("2"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Style"), 3001, 1, 2), QStringLiteral("2"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Code"), 3001, 1, 2), QStringLiteral("rem_ark12"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Title"), 3001, 1, 2), QStringLiteral("客户's 备注"));
    EXPECT_EQ(props.TextMatrix(propRow(QStringLiteral("Style")), 1), QStringLiteral("日期型"));

    // The layout's own row: a number column takes numbers only; ID stays read-only.
    const int cols = list.ColIndex(QStringLiteral("Cols"));
    testgrid::Choose(list, list.Row(), cols, QStringLiteral("8"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT Cols FROM DBTblList WHERE ID = 3001")).toInt(), 8);
    // Text that is not a number is refused with a message, and the 8 stored before stays.
    testgrid::Choose(list, list.Row(), cols, QStringLiteral("1; DELETE FROM DBTblList"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT Cols FROM DBTblList WHERE ID = 3001")).toInt(), 8);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("保存失败！请输入数字！"));
    list.Select(list.Row(), list.ColIndex(QStringLiteral("ID")));
    list.EditCell();
    EXPECT_FALSE(list.IsEditing());

    // OK closes with mRet 1. The window object still exists, so the chosen layout can be asked for
    // until it is deleted.
    w->ToolbarClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mRet, 1);
    EXPECT_EQ(w->GetSelObj(), 3001);
    delete w;

    open(false, 3001, 2);
    // Cols was set to 8 above, which with the number column makes 9.
    EXPECT_EQ(w->Cells()->Cols(), 9);
    EXPECT_EQ(w->Cells()->TextMatrix(1, 1), QStringLiteral("客户's 备注"));
    EXPECT_EQ(w->Cells()->TextMatrix(1, 2), remark);
}

// A span counts positions, each a title and a content column, and not single grid columns.
TEST_P(DesignerDb, ANewFieldTakesOneCellAndACellUnderAnotherFieldsSpanIsRefused)
{
    open(false, 3001, 2);
    grid::Grid& cells = *w->Cells();
    cells.Select(1, 2);
    w->WinCmdMsg(5);
    testgrid::Choose(cells, 1, 2, QStringLiteral("@电子邮件"));
    // A newly placed field must start at one by one, or it would block its neighbours before
    // anyone widened it.
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("RowCount"), 3001, 1, 2), QStringLiteral("1"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("ColCount"), 3001, 1, 2), QStringLiteral("1"));
    msgbox::TakeShown();

    // Two positions wide, it covers the cell beside it.
    grid::Grid& props = *w->Properties();
    // From column 2 a span of two covers the contents at columns 2 and 4. Column 4 is therefore
    // refused below, while column 6 is free.
    testgrid::Choose(props, props.FindRow(QStringLiteral("ColCount"), -1, 0), 1, QStringLiteral("2"));
    testgrid::Choose(cells, 1, 4, QStringLiteral("@传真"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    // The message names the refused cell first, then the cell and the field that cover it.
    EXPECT_EQ(shown[0].text, QStringLiteral("第[1行，第4列]已被第[1行，第2列]的字段[电子邮件]占用，请选择其他位置！"));
    // The refusal comes before anything is written, so no row exists for the cell.
    EXPECT_TRUE(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Code"), 3001, 1, 4).isEmpty());
    // The cell after the span takes a field.
    testgrid::Choose(cells, 1, 6, QStringLiteral("@传真"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Code"), 3001, 1, 6), QStringLiteral("CorpFax"));
}

TEST_P(DesignerDb, AFieldOfTheSalesIssueHeadCarriesTheBillKindAndADuplicateIsRemovedOnOk)
{
    const qint64 kind = 41;  // sales issue
    // The second id is 0 here; the designer finds the bill's module itself and shows it in the
    // chooser.
    open(true, static_cast<int>(kind), 0);
    EXPECT_EQ(w->Chooser()->currentText(), QStringLiteral("销售管理"));
    grid::Grid& cells = *w->Cells();
    ASSERT_GT(cells.Rows(), 1);
    // The first field of the list chosen into two new rows.
    cells.Select(1, 2);
    // The editor is opened only to read the first entry of its list. FinishEditing(true) gives the
    // edit up, so nothing is stored.
    cells.EditCell();
    auto* box = qobject_cast<QComboBox*>(cells.EditWindow());
    ASSERT_TRUE(box);
    const QString field = box->itemText(0);
    cells.FinishEditing(true);
    // The remark line would not do for this test, because it may be placed many times without
    // counting as a duplicate.
    ASSERT_TRUE(field.startsWith(QLatin1Char('@')) && field != QStringLiteral("@备注说明行")) << field.toStdString();
    // Each pass inserts a new row 1, so the second pass pushes the cell of the first one down to
    // row 2.
    for (int i = 0; i < 2; ++i) {
        cells.Select(1, 2);
        w->WinCmdMsg(5);
        testgrid::Choose(cells, 1, 2, field);
        EXPECT_EQ(cellRow(QStringLiteral("OrderField"), QStringLiteral("OrderType"), kind, 1, 2), QString::number(kind));
        EXPECT_EQ(cellRow(QStringLiteral("OrderField"), QStringLiteral("Field"), kind, 1, 2), field);
    }
    // This cell is later by position, not by time: it was placed first and then moved down. The
    // check keeps the cell in the upper row and removes this one.
    const qint64 later = cellRow(QStringLiteral("OrderField"), QStringLiteral("ID"), kind, 2, 2).toLongLong();
    ASSERT_GT(later, 0);
    msgbox::TakeShown();
    w->ToolbarClick(QStringLiteral("OK"));
    const auto shown = msgbox::TakeShown();
    // There can be more than one message, since the shipped layout may hold the same field
    // already.
    ASSERT_GE(shown.size(), 1);
    EXPECT_EQ(shown.at(0).text, field + QStringLiteral(" 在第[1行，第2列]和第[2行，第2列]已经有该字段 重复选择使用了！"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM OrderField WHERE ID = ?"), {later}).toInt(), 0);
    EXPECT_EQ(w->mRet, 1);
}

// Two parts: filling cells automatically in the plain designer, then adding and deleting a derived
// layout with the window opened for a group.
TEST_P(DesignerDb, AutoFillAsksFirstAndDerivedLayoutsAreAddedAndDeletedInGroupMode)
{
    open(false, 3001, 2);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM DBTblField WHERE ObjID = 3001");
    const int before = sys().Scalar(count).toInt();
    // With No, command 2 must leave the number of cells as it was. The same command is then
    // repeated with Yes.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w->WinCmdMsg(2);
    EXPECT_EQ(sys().Scalar(count).toInt(), before);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->WinCmdMsg(2);
    EXPECT_GT(sys().Scalar(count).toInt(), 0);
    EXPECT_EQ(w->Cells()->TextMatrix(1, 2).isEmpty(), false);
    delete w;

    w = new dlgDBStyle;
    ASSERT_TRUE(w->InitEx(3001, 2, QStringLiteral("DBTblDftRpt")));
    // Group mode is set after InitEx and before the window is shown. The message then names the
    // group and its present layout.
    w->SetGroupType(3001, 0, QStringLiteral("批发客户"));
    w->show();
    EXPECT_EQ(w->Message(), QStringLiteral("请为分组【批发客户】选择录入界面格式【3001】"));
    // The caller owns the menu. Menu 0 belongs to the layout list; on the base layout it offers
    // the hidden columns and adding a layout, but no deletion.
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(0));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("显示隐藏列"));
    // Adding makes the new layout current, so GetSelObj gives 300101, the first id derived from
    // 3001.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(w->GetSelObj(), 300101);
    grid::Grid& list = *w->LayoutList();
    EXPECT_EQ(list.Rows() - list.FixedRows(), 2);
    EXPECT_EQ(list.RowData(list.Row()).toLongLong(), 300101);
    // The entries depend on the current row, so the menu is built again. With a derived layout
    // current it has a third one, for deleting.
    menu.reset(w->BuildPopupMenu(0));
    ASSERT_EQ(menu->actions().size(), 3);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    menu->actions().at(2)->trigger();
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM DBTblList WHERE ID = 300101")).toInt(), 0);
    EXPECT_EQ(list.Rows() - list.FixedRows(), 1);
}

// A property's list serves the edit of that property only: the other
// properties keep showing their own values, during the edit and after.
TEST_P(DesignerDb, APropertysListServesOnlyThatPropertysEdit)
{
    open(false, 3001, 2);
    grid::Grid& cells = *w->Cells();
    cells.Select(1, 2);
    w->WinCmdMsg(5);
    testgrid::Choose(cells, 1, 2, QStringLiteral("@备注说明行"));
    grid::Grid& props = *w->Properties();
    const auto propRow = [&](const QString& name) { return props.FindRow(name, -1, 0, false); };
    // Collects the names of properties whose displayed text differs from the stored text. All
    // values share column 1, so a list left on that column would also be applied to properties it
    // does not belong to.
    const auto shownAsStored = [&] {
        QStringList odd;
        for (int r = props.FixedRows(); r < props.Rows(); ++r)
            if (props.DisplayText(r, 1) != props.TextMatrix(r, 1))
                odd << props.TextMatrix(r, 0);
        return odd;
    };
    ASSERT_GT(propRow(QStringLiteral("Style")), 0);
    testgrid::Choose(props, propRow(QStringLiteral("Style")), 1, QStringLiteral("日期型"));
    EXPECT_EQ(props.TextMatrix(propRow(QStringLiteral("Style")), 1), QStringLiteral("日期型"));
    EXPECT_TRUE(shownAsStored().isEmpty()) << shownAsStored().join(QLatin1Char(',')).toStdString();
    // The list must be gone from the column itself, not merely without effect on the present
    // values.
    EXPECT_TRUE(props.ColComboList(1).isEmpty());
    // An edit given up with Esc leaves no list behind either.
    ASSERT_GT(propRow(QStringLiteral("DataType")), 0);
    props.Select(propRow(QStringLiteral("DataType")), 1);
    props.EditCell();
    ASSERT_TRUE(props.IsEditing());
    // Passing true gives the edit up, as Esc does. This path must clear the list just as a
    // finished edit does.
    props.FinishEditing(true);
    EXPECT_TRUE(shownAsStored().isEmpty()) << shownAsStored().join(QLatin1Char(',')).toStdString();
}

// Derived layouts go by the selected rows after the one question of
// ShowDelMsg; the base layout stays, selected or not.
TEST_P(DesignerDb, DeletingDerivedLayoutsTakesTheSelectedRowsAndKeepsTheBase)
{
    // Built by hand instead of with open(), because the group has to be set before the window is
    // shown.
    w = new dlgDBStyle;
    ASSERT_TRUE(w->InitEx(3001, 2, QStringLiteral("DBTblDftRpt")));
    w->SetGroupType(3001, 0, QStringLiteral("批发客户"));
    w->show();
    // Command 6 derives a layout. Two calls give two derived rows, which with the base make the
    // three expected below.
    w->WinCmdMsg(6);
    w->WinCmdMsg(6);
    grid::Grid& list = *w->LayoutList();
    ASSERT_EQ(list.Rows() - list.FixedRows(), 3);
    const QString derived = QStringLiteral("SELECT COUNT(*) FROM DBTblList WHERE ParentID = 3001");
    ASSERT_EQ(sys().Scalar(derived).toInt(), 2);
    // Every row selected, a derived one current.
    list.Select(list.Rows() - 1, 1, list.FixedRows());
    msgbox::TakeShown();
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    // Command 7 deletes. The selection includes the base layout, and a single question covers all
    // the rows.
    w->WinCmdMsg(7);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("是否删除下列行？删除后数据将不可恢复："))) << shown.first().text.toStdString();
    EXPECT_EQ(sys().Scalar(derived).toInt(), 0);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM DBTblList WHERE ID = 3001")).toInt(), 1);
    // Only the base row is left in the list, in step with the table.
    EXPECT_EQ(list.Rows() - list.FixedRows(), 1);
}

// The right is needed at two moments: when the window is opened and again at each change.
TEST_P(DesignerDb, OnlyAnAdministratorOpensTheDesignerOrChangesALayout)
{
    open(false, 3001, 2);
    // The window was opened with the right still in place. Emptying the permissions now shows that
    // the commands check for themselves and do not rely on the check at opening.
    gDicPerm.clear();
    grid::Grid& cells = *w->Cells();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM DBTblField WHERE ObjID = 3001");
    const int before = sys().Scalar(count).toInt();
    // Each command is refused at once (a question would be answered 是).
    w->WinCmdMsg(2);
    cells.Select(1, 2);
    w->WinCmdMsg(3);
    EXPECT_EQ(sys().Scalar(count).toInt(), before);
    cells.EditCell();
    // Without the right a cell does not even open its editor.
    EXPECT_FALSE(cells.IsEditing());
    msgbox::TakeShown();
    dlgDBStyle other;
    // A second designer is refused at its start, with exactly one message.
    EXPECT_FALSE(other.InitEx(3001, 2, QStringLiteral("DBTblDftRpt")));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

// Runs the same steps on a bill layout and on a table layout, since the two are kept in different
// tables.
TEST_P(DesignerDb, ALayoutsTemplateIsChosenThroughItsCellsButton)
{
    struct Case {
        bool bills;
        int id;
        int soft;
        const char* table;
    };
    for (const Case& c : {Case{true, 41, 0, "OrderList"}, Case{false, 3001, 2, "DBTblList"}}) {
        SCOPED_TRACE(c.table);
        open(c.bills, c.id, c.soft);
        grid::Grid& list = *w->LayoutList();
        const int col = list.ColIndex(QStringLiteral("RptFileName"));
        ASSERT_GT(col, 0);
        const int row = list.Row();
        // Makes sure that the row about to be changed is the requested layout, because the SQL
        // below looks it up by id.
        ASSERT_EQ(list.RowData(row).toLongLong(), c.id);
        const QString stored = QStringLiteral("SELECT RptFileName FROM %1 WHERE ID = ?").arg(QLatin1String(c.table));
        // The button of the current cell (F4) asks for a template file and stores its base name.
        SetFileDialogHook([](const FileDialogRequest& r) {
            // The hook answers in place of the file dialog. Of the path it returns, only the name
            // without folder and .tab is stored.
            EXPECT_TRUE(r.filter.contains(QStringLiteral("*.tab")));
            return QStringList{QStringLiteral("/模板/销售单(二).tab")};
        });
        list.Select(row, col);
        QTest::keyClick(&list, Qt::Key_F4);
        // Removes the hook, so that later file dialogs are not answered by it.
        SetFileDialogHook({});
        EXPECT_EQ(sys().Scalar(stored, {c.id}).toString(), QStringLiteral("销售单(二)"));
        EXPECT_EQ(list.TextMatrix(row, col), QStringLiteral("销售单(二)"));
        // The editor of the cell offers the same button.
        list.EditCell();
        auto* editor = qobject_cast<QLineEdit*>(list.EditWindow());
        // The button sits in the line edit as an action, which is why the editor must be a
        // QLineEdit with at least one.
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->actions().isEmpty());
        list.FinishEditing(false);
        // open() replaces w in the next round, so this window has to be deleted here.
        delete w;
    }
}

// Takes two print templates through adding, naming, moving and deleting. Each step is written at
// once, without OK.
TEST_P(DesignerDb, PrintTemplatesAreAddedOrderedNamedThroughTheFileButtonAndDeleted)
{
    // A layout without templates of its own.
    ASSERT_TRUE(sys().Execute(QStringLiteral("DELETE FROM DBTblDftRpt WHERE ObjID = 3001")));
    open(false, 3001, 2);
    grid::Grid& rpt = *w->PrintTemplates();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM DBTblDftRpt WHERE ObjID = 3001");
    // Each Add stores a row of its own, still without a file name.
    w->TemplateToolbarClick(QStringLiteral("Add"));
    w->TemplateToolbarClick(QStringLiteral("Add"));
    ASSERT_EQ(sys().Scalar(count).toInt(), 2);
    ASSERT_EQ(rpt.Rows() - rpt.FixedRows(), 2);
    const int idCol = rpt.ColIndex(QStringLiteral("ID"));
    const int fileCol = rpt.ColIndex(QStringLiteral("FileName"));
    ASSERT_GE(fileCol, 0);
    // The id is noted now because the row number changes when the template is moved to the top.
    const qint64 second = rpt.TextMatrix(2, idCol).toLongLong();

    // The file button stores the chosen template's base name, quotes and all.
    SetFileDialogHook([](const FileDialogRequest& r) {
        EXPECT_TRUE(r.filter.contains(QStringLiteral("*.tab")));
        return QStringList{QStringLiteral("/somewhere/客户's 卡.tab")};
    });
    emit rpt.CellButtonClick(2, fileCol);
    // An empty list is what a cancelled dialog returns. Row 1 must then keep its empty name.
    SetFileDialogHook([](const FileDialogRequest&) { return QStringList{}; });
    emit rpt.CellButtonClick(1, fileCol);
    SetFileDialogHook({});
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT FileName FROM DBTblDftRpt WHERE ID = ?"), {second}).toString(),
              QStringLiteral("客户's 卡"));
    EXPECT_EQ(rpt.TextMatrix(2, fileCol), QStringLiteral("客户's 卡"));
    EXPECT_TRUE(rpt.TextMatrix(1, fileCol).isEmpty());
    // Typed text is not taken: the name changes only through the button.
    rpt.Select(1, rpt.ColIndex(QStringLiteral("OrderNo")));
    rpt.EditCell();
    EXPECT_FALSE(rpt.IsEditing());

    // To the top: its OrderNo becomes 1.
    rpt.Select(2, fileCol);
    // The moved template becomes row 1, so the Delete further down removes this one and not the
    // template that was first before.
    w->TemplateToolbarClick(QStringLiteral("Top"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT OrderNo FROM DBTblDftRpt WHERE ID = ?"), {second}).toInt(), 1);

    rpt.Select(1, fileCol);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->TemplateToolbarClick(QStringLiteral("Delete"));
    EXPECT_EQ(sys().Scalar(count).toInt(), 1);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM DBTblDftRpt WHERE ID = ?"), {second}).toInt(), 0);

    // Without the administrator's right nothing is added.
    gDicPerm.clear();
    // The toolbar checks the right at each click, so the one remaining template stays alone.
    w->TemplateToolbarClick(QStringLiteral("Add"));
    EXPECT_EQ(sys().Scalar(count).toInt(), 1);

    // Exit unloads the window and leaves the result as it was.
    w->TemplateToolbarClick(QStringLiteral("Exit"));
    // The window is closed but not deleted, so it can still be asked for its result. mRet stays 0,
    // where OK would have made it 1.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->mRet, 0);
}

// Covers two actions that need something to work on: the preview needs a connection, the grid
// settings need a current row.
TEST_P(DesignerDb, ThePreviewOpensOnTheAccountSetAndTheGridSettingsNeedACurrentRow)
{
    QVariantList args;
    // Takes the place of the preview window and keeps the arguments it is called with.
    shell::RegisterRoutine(QStringLiteral("PreviewLayout"), [&](const QVariantList& a) { args = a; });
    auto account = std::make_unique<testdb::Fresh>(GetParam());
    // The global connection belongs to the local database account, so it is released at the end of
    // the test, before account itself goes.
    gDbAdo = account->openAnother();
    open(false, 3001, 2);
    QAction* preview = w->ToolbarAction(QStringLiteral("PrintPreview"));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    preview->trigger();
    // Of the four arguments, the second is the layout, the third its base table and the fourth the
    // connection, passed as a plain pointer.
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args.at(1).toInt(), 3001);
    EXPECT_EQ(args.at(2).toString(), QStringLiteral("Pub_Customer"));
    EXPECT_EQ(args.at(3).value<void*>(), static_cast<void*>(gDbAdo.get()));

    grid::Grid& list = *w->LayoutList();
    // Only the heading rows remain, so there is no current layout, and the command must answer
    // with a message.
    list.SetRows(list.FixedRows());
    msgbox::TakeShown();
    w->GridSetClick();
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).text, QStringLiteral("请选定要设置的表格！"));
    // The window goes first, then the connection it may use.
    delete w;
    gDbAdo.reset();
}

// Opens the designer on a database of its own. Throughout, the account set's connection must stay
// open, unchanged and unused by the preview.
TEST_P(DesignerDb, TheDesignDatabaseListsModuleGroupsAndNeverTakesTheAccountSetConnection)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Both globals are put back at the end, because later tests in the same process read them too.
    const QString savedPath = gProgramPath;
    const int savedRunInfo = gRunInfo;
    // Points the program at an empty folder, so that the first attempt finds no design database.
    gProgramPath = folder.path();
    gRunInfo = 0;
    QVariantList args;
    shell::RegisterRoutine(QStringLiteral("PreviewLayout"), [&](const QVariantList& a) { args = a; });
    auto account = std::make_unique<testdb::Fresh>(GetParam());
    gDbAdo = account->openAnother();
    // Kept to show later that the global still holds the same connection object.
    db::Connection* before = gDbAdo.get();

    // No design database: the message, and the account set stays.
    w = new dlgDBStyle;
    w->OpenDesignDB();
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).text.startsWith(QStringLiteral("文件") + folder.path() + QStringLiteral("/tmpbv.sys")))
        << shown.at(0).text.toStdString();
    EXPECT_EQ(w->DesignConnection(), nullptr);
    delete w;

    QDir(folder.path()).mkpath(QStringLiteral("Data"));
    {
        // The inner scope ends the source database once its file has been copied, so the designer
        // works on the copy alone. For a file database, Server holds the path.
        testdb::Fresh made(db::Kind::File);
        QString error;
        ASSERT_TRUE(testenv::CreateFromTemplate(made.conn(), data::TemplateKind::Account, &error)) << error.toStdString();
        ASSERT_TRUE(QFile::copy(made.conn().Server, folder.path() + QStringLiteral("/Data/tmpbv.sys")));
    }
    w = new dlgDBStyle;
    w->OpenDesignDB();
    w->show();
    EXPECT_EQ(w->DesignDB(), 1);
    ASSERT_NE(w->DesignConnection(), nullptr);
    EXPECT_TRUE(w->GridSetToolbar()->isVisibleTo(w));
    QListWidget& nav = *w->Navigation();
    // The navigation lists one entry per module group, as number|name.
    ASSERT_EQ(nav.count(), 7);
    EXPECT_EQ(nav.item(1)->text(), QStringLiteral("2|客户资料"));
    // Sends the signal that a click would send, which loads the group's layouts into the list.
    emit nav.itemClicked(nav.item(1));
    grid::Grid& list = *w->LayoutList();
    ASSERT_GT(list.Rows(), list.FixedRows());
    // Starts on the first data row, then moves to layout 3001 if the group has it. The larger of
    // the two column numbers keeps the selection out of the fixed columns.
    list.Select(list.FixedRows(), std::max(list.Col(), list.FixedCols()));
    for (int r = list.FixedRows(); r < list.Rows(); ++r)
        if (list.RowData(r).toLongLong() == 3001)
            list.Select(r, std::max(list.Col(), list.FixedCols()));
    EXPECT_EQ(w->GetSelObj(), 3001);
    w->ToolbarClick(QStringLiteral("PrintPreview"));
    ASSERT_EQ(args.size(), 4);
    // The preview must read the design database, although an account set is open at the same time.
    EXPECT_EQ(args.at(3).value<void*>(), static_cast<void*>(w->DesignConnection()));
    EXPECT_NE(args.at(3).value<void*>(), static_cast<void*>(gDbAdo.get()));
    EXPECT_EQ(gDbAdo.get(), before);

    // Closed: its own connection goes; the account set was never touched.
    w->ToolbarClick(QStringLiteral("Close"));
    // Close releases the design connection at once, while the window object still exists.
    EXPECT_EQ(w->DesignConnection(), nullptr);
    EXPECT_EQ(gDbAdo.get(), before);
    EXPECT_TRUE(gDbAdo->IsOpen());
    // The same pointer alone would not show a connection that had been turned to another database,
    // so its target is compared as well.
    EXPECT_EQ(gDbAdo->Server + gDbAdo->Database, account->conn().Server + account->conn().Database);

    delete w;
    gDbAdo.reset();
    gProgramPath = savedPath;
    gRunInfo = savedRunInfo;
}

// Two separate checks: row numbers and menu of the cells grid, then the missing preview of a bill
// layout.
TEST_P(DesignerDb, EveryLayoutRowIsNumberedAndABillHeadOffersNoPreview)
{
    open(false, 3001, 2);
    grid::Grid& cells = *w->Cells();
    ASSERT_GE(cells.Rows(), 9);
    // Row 7 of the shipped customer layout has no field.
    EXPECT_TRUE(cells.TextMatrix(7, 2).isEmpty());
    // The number comes from the grid row and not from a stored cell, so an empty row has one too.
    EXPECT_EQ(cells.TextMatrix(7, 0), QStringLiteral("7"));
    // Menu 1 belongs to the cells grid, where menu 0 was that of the layout list.
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(1));
    QStringList items;
    for (QAction* a : menu->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("增加一行"), QStringLiteral("删除选定行"), QStringLiteral("删除选定字段"),
                                  QStringLiteral("自动填充")}));
    // The menu goes before the window. If it were a child of the window, deleting the window first
    // would leave the pointer to delete it a second time.
    menu.reset();
    delete w;

    // The entry window cannot show a bill head: no preview there.
    bool previewed = false;
    shell::RegisterRoutine(QStringLiteral("PreviewLayout"), [&](const QVariantList&) { previewed = true; });
    auto account = std::make_unique<testdb::Fresh>(GetParam());
    // An account set is open here, so a missing connection cannot be the reason for the missing
    // preview.
    gDbAdo = account->openAnother();
    open(true, 41, 2);
    EXPECT_FALSE(w->ToolbarAction(QStringLiteral("PrintPreview"))->isVisible());
    // Hiding the button is not enough: a click sent by name must not reach the routine either.
    w->ToolbarClick(QStringLiteral("PrintPreview"));
    EXPECT_FALSE(previewed);
    delete w;
    gDbAdo.reset();
}

// However the designer closes (its close box, OK or Close), it keeps its page
// for the next opening.
TEST_P(DesignerDb, TheWindowRemembersItsPageForTheNextOpening)
{
    // The three ways to close the window. Each must store the page by itself.
    const std::function<void(dlgDBStyle&)> closes[] = {
        [](dlgDBStyle& d) { d.close(); },
        [](dlgDBStyle& d) { d.ToolbarClick(QStringLiteral("OK")); },
        [](dlgDBStyle& d) { d.ToolbarClick(QStringLiteral("Close")); },
    };
    int page = 0;
    for (const auto& close : closes) {
        open(false, 3001, 2);
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("TabPropEx"));
        ASSERT_TRUE(tabs);
        // The first opening expects page 0; each later one expects the page left by the close
        // before it.
        EXPECT_EQ(tabs->currentIndex(), page);
        // Switches between 0 and 1, so each way of closing has a changed page to store. A close
        // that stored nothing would show in the next round.
        page = 1 - page;
        tabs->setCurrentIndex(page);
        close(*w);
        delete w;
    }
    open(false, 3001, 2);
    EXPECT_EQ(w->findChild<QTabWidget*>(QStringLiteral("TabPropEx"))->currentIndex(), page);
    // The page outlives the window, so it is set back to 0 for the next run of this test, which
    // expects to start there.
    w->findChild<QTabWidget*>(QStringLiteral("TabPropEx"))->setCurrentIndex(0);
    w->close();
}

// 自动编号 is a check box of the layout list: ticked it stores 1, cleared 0; a
// typed entry must be a number, on only for 1.
TEST_P(DesignerDb, AutoCodeIsOnForATickOrOne)
{
    // Starts from a null value, which the first tick must turn into 1.
    ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE DBTblList SET AutoCode = NULL WHERE ID = 3001")));
    open(false, 3001, 2);
    grid::Grid& list = *w->LayoutList();
    const int col = list.ColIndex(QStringLiteral("AutoCode"));
    ASSERT_GT(col, 0);
    const QString stored = QStringLiteral("SELECT AutoCode FROM DBTblList WHERE ID = 3001");
    list.Select(list.Row(), col);
    // The list needs the focus because the space key goes to it as real keyboard input.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(sys().Scalar(stored).toInt(), 1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(sys().Scalar(stored).toInt(), 0);
    // written is the expected answer of SetLayoutValue, and value is what the table holds
    // afterwards.
    struct Case {
        const char* entry;
        bool written;
        int value;
    };
    // -1 is a valid number but not 1, so it stores 0. 是 is refused, and the 0 read afterwards is
    // the one left by the entry before it.
    const Case cases[] = {{"1", true, 1}, {"-1", true, 0}, {"True", true, 1}, {"0", true, 0}, {"是", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(dict::SetLayoutValue(sys(), QStringLiteral("DBTblList"), 3001, QStringLiteral("AutoCode"),
                                       QString::fromUtf8(c.entry)),
                  c.written);
        EXPECT_EQ(sys().Scalar(stored).toInt(), c.value);
    }
}

// 删除选定行 asks the grids' one question, listing the rows, and deletes
// only after Yes; the rows below move up.
TEST_P(DesignerDb, DeletingLayoutRowsListsThemFirst)
{
    open(false, 3001, 2);
    grid::Grid& cells = *w->Cells();
    const QString inRow2 = QStringLiteral("SELECT COUNT(*) FROM DBTblField WHERE ObjID = 3001 AND Row = 2");
    const QString inRow3 = QStringLiteral("SELECT Title FROM DBTblField WHERE ObjID = 3001 AND Row = 3 AND Col = 2");
    // Remembers the title in row 3, which has to turn up in row 2 after the deletion.
    const QString title3 = sys().Scalar(inRow3).toString();
    ASSERT_GT(sys().Scalar(inRow2).toInt(), 0);
    // Both answers are tried on the same row. If No deleted it as well, Yes would remove the next
    // row too, and the title found in row 2 at the end would come from the old row 4.
    for (const msgbox::Answer answer : {msgbox::Answer::No, msgbox::Answer::Yes}) {
        cells.Select(2, 2);
        msgbox::TakeShown();
        msgbox::ScriptAnswers({answer});
        w->WinCmdMsg(4);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("是否删除下列行？删除后数据将不可恢复：")))
            << shown.first().text.toStdString();
    }
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT Title FROM DBTblField WHERE ObjID = 3001 AND Row = 2 AND Col = 2")).toString(),
              title3);
}

// Adding or deleting a group's layouts tells someone who is no longer an
// administrator so in the words of the administrator windows.
TEST_P(DesignerDb, DerivingALayoutNeedsAnAdministrator)
{
    w = new dlgDBStyle;
    ASSERT_TRUE(w->InitEx(3001, 2, QStringLiteral("DBTblDftRpt")));
    w->SetGroupType(3001, 0, QStringLiteral("批发客户"));
    w->show();
    // The right is taken away while the window is open, so the refusal must come from the
    // commands.
    gDicPerm.clear();
    msgbox::TakeShown();
    // 6 adds a layout and 7 deletes one. Each must show this one message and ask no question.
    for (const int id : {6, 7}) {
        w->WinCmdMsg(id);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().text,
                  QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"));
    }
    // No derived layout was stored, so command 6 stopped before writing.
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM DBTblList WHERE ParentID = 3001")).toInt(), 0);
}

// Runs each of the tests above once per available back end, with the back end in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, DesignerDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
