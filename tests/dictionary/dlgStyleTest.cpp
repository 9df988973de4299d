// The bill print-style designer on the shipped bill kinds, on both back ends.
#include "data/TemplateDb.h"
#include "dictionary/BillStyle.h"
#include "dictionary/dlgStyle.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "tests/dictionary/DesignerDb.h"
#include "tests/support/GridInput.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace {

// Drives the designer dialog as a user would and checks the outcome with direct queries on
// OrderStyle and OrderList, not just through the widgets. A test normally calls open(), changes
// cells with testgrid::Choose, triggers a save by toolbar key or by selecting another bill kind,
// then reads the tables back through style() and sys(). The dialog under test lives in w, which
// open() fills and TearDown() deletes before the base fixture goes. The permission test is the
// exception: it builds its own dialog and leaves w null.
class StyleDb : public testdict::DesignerDb {
protected:
    void TearDown() override
    {
        delete w;
        testdict::DesignerDb::TearDown();
    }
    QString style(int type, int no, const char* column)
    {
        // The column name is put into the text because SQL cannot bind identifiers; the two values
        // are bound.
        return sys().Scalar(QStringLiteral("SELECT %1 FROM OrderStyle WHERE OrderType = ? AND FieldNo = ?").arg(QString::fromUtf8(column)),
                            {type, no}).toString();
    }
    // Overwrites w without deleting what it held, so a test that opens a second dialog must delete
    // the first.
    dlgStyle* open(int type, int business)
    {
        w = new dlgStyle;
        // EXPECT, since ASSERT macros need a void function; a failed Init is reported but the test
        // runs on.
        EXPECT_TRUE(w->Init(type, business));
        w->show();
        return w;
    }

    // QPointer turns null when the dialog is destroyed, so a test may delete w itself and
    // TearDown() then deletes a null pointer, which does nothing.
    QPointer<dlgStyle> w;
};

TEST_P(StyleDb, TheSalesIssueStyleIsShownEditedAndSavedWithItsFieldCodes)
{
    open(41, 2);
    EXPECT_EQ(w->Chooser()->currentText(), QStringLiteral("销售管理"));
    grid::Grid& list = *w->OrderList();
    ASSERT_GE(list.Row(), 1);
    EXPECT_EQ(list.RowData(list.Row()).toInt(), 41);
    grid::Grid& cells = *w->Style();
    EXPECT_EQ(cells.TextMatrix(1, 2), QStringLiteral("单据编号"));
    EXPECT_EQ(cells.TextMatrix(4, 7), QStringLiteral("@审核人"));
    EXPECT_EQ(cells.TextMatrix(4, 1), QStringLiteral("单据尾"));

    // Row 3, pair 2 gets a title and a head field; the caption a quote.
    testgrid::Choose(cells, 3, 4, QStringLiteral("营业员's"));
    testgrid::Choose(cells, 3, 5, QStringLiteral("@营业员"));
    // The quote and the DELETE must be stored as plain text; the count of 12 below would drop if
    // they ran as SQL.
    w->CaptionBox()->setText(QStringLiteral("销售出库单'); DELETE FROM OrderStyle; --"));
    w->ToolbarClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mRet, 1);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM OrderStyle WHERE OrderType = 41")).toInt(), 12);
    // Fields count from 0, three title and field pairs to a row: (3 - 1) * 3 + (2 - 1) = 7. Pair 2
    // sits in columns 4 and 5.
    const int no = dict::StyleFieldNo(3, 2);
    EXPECT_EQ(no, 7);
    EXPECT_EQ(style(41, no, "Title"), QStringLiteral("营业员's"));
    EXPECT_EQ(style(41, no, "Field"), QStringLiteral("@营业员"));
    EXPECT_EQ(style(41, no, "Code"), QStringLiteral("empman"));
    EXPECT_EQ(style(41, 8, "Code"), QString());

    // The box's text went into the print caption; the bill kind's own caption,
    // which the box shows on the next opening, stays.
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT OrderCaption FROM OrderList WHERE ID = 41")).toString(),
              QStringLiteral("销售出库单'); DELETE FROM OrderStyle; --"));
    // Gives Caption a text different from the OrderCaption just saved, so the reopened box reveals
    // which column it reads.
    ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE OrderList SET Caption = '销售出库' WHERE ID = 41")));
    delete w;
    open(41, 2);
    EXPECT_EQ(w->CaptionBox()->text(), QStringLiteral("销售出库"));
    EXPECT_EQ(w->Style()->TextMatrix(3, 4), QStringLiteral("营业员's"));
}

TEST_P(StyleDb, ChoosingAnotherBillKindSavesAnEditedStyleAndTheListWritesItsTexts)
{
    open(41, 2);
    grid::Grid& list = *w->OrderList();
    grid::Grid& cells = *w->Style();
    testgrid::Choose(cells, 2, 6, QStringLiteral("备用"));
    // Ends as the last row of another bill kind, or stays -1 if there is none, which the assertion
    // stops before RowData is asked.
    int other = -1;
    for (int r = 1; r < list.Rows(); ++r)
        if (list.RowData(r).toInt() != 41)
            other = r;
    ASSERT_GT(other, 0);
    const int otherType = list.RowData(other).toInt();
    // Moving the selection is the only trigger here: it must save the edit for 41 before the cells
    // switch to the other kind.
    list.Select(other, 2);
    EXPECT_EQ(w->OrderType(), otherType);
    // Column 6 holds the title of pair 3, hence StyleFieldNo(2, 3).
    EXPECT_EQ(style(41, dict::StyleFieldNo(2, 3), "Title"), QStringLiteral("备用"));

    // Prefix typed in place, template chosen through the button; the name is read-only.
    const int row = list.Row();
    testgrid::Choose(list, row, list.ColIndex(QStringLiteral("PreCode")), QStringLiteral("X'Y"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT PreCode FROM OrderList WHERE OrderType = ?"), {otherType}).toString(),
              QStringLiteral("X'Y"));
    // The hook answers in place of a file dialog. Only the base name is kept: folder and .tab are
    // dropped.
    SetFileDialogHook([](const FileDialogRequest&) { return QStringList{QStringLiteral("/any/folder/销售单.tab")}; });
    emit list.CellButtonClick(row, list.ColIndex(QStringLiteral("RptFileName")));
    // An empty list stands for a cancelled dialog, which must leave the stored template name
    // alone.
    SetFileDialogHook([](const FileDialogRequest&) { return QStringList{}; });
    emit list.CellButtonClick(row, list.ColIndex(QStringLiteral("RptFileName")));
    // The hook outlives the test unless cleared.
    SetFileDialogHook({});
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT RptFileName FROM OrderList WHERE OrderType = ?"), {otherType}).toString(),
              QStringLiteral("销售单"));
    list.Select(row, list.ColIndex(QStringLiteral("Name")));
    list.EditCell();
    EXPECT_FALSE(list.IsEditing());

    // Close saves nothing.
    testgrid::Choose(cells, 1, 2, QStringLiteral("不保存"));
    w->ToolbarClick(QStringLiteral("Close"));
    EXPECT_EQ(w->mRet, 2);
    EXPECT_NE(style(otherType, 0, "Title"), QStringLiteral("不保存"));
}

TEST_P(StyleDb, AFailedSaveLeavesTheOldStyleAndSaysSo)
{
    open(41, 2);
    // A table that refuses one title, so that the save fails half-way.
    ASSERT_TRUE(sys().Execute(QStringLiteral("DROP VIEW OrderSytleFiled")));
    ASSERT_TRUE(sys().Execute(QStringLiteral("ALTER TABLE OrderStyle RENAME TO OrderStyleOld")));
    ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE OrderStyle (OrderType INTEGER, FieldNo INTEGER, "
                                             "Title VARCHAR(255) CHECK (Title <> '坏'), Field VARCHAR(255), Code VARCHAR(255))")));
    // Copies by position, so the new table must list its columns in the old table's order.
    ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO OrderStyle SELECT * FROM OrderStyleOld")));
    w->CaptionBox()->setText(QStringLiteral("新标题"));
    // Row 4, pair 3 is field 11, the last of the twelve.
    testgrid::Choose(*w->Style(), 4, 6, QStringLiteral("坏"));
    w->ToolbarClick(QStringLiteral("OK"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).text.startsWith(QStringLiteral("保存失败！")));
    EXPECT_NE(w->mRet, 1);
    // Twelve rows and the old caption together show that neither table kept part of the failed
    // save.
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM OrderStyle WHERE OrderType = 41")).toInt(), 12);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT OrderCaption FROM OrderList WHERE ID = 41")).toString(),
              QStringLiteral("销售出库单"));
}

// The window keeps its size however it closes.
TEST_P(StyleDb, TheWindowKeepsItsSizeWhenClosedWithOk)
{
    open(41, 2);
    w->resize(700, 480);
    w->ToolbarClick(QStringLiteral("OK"));
    // The next dialog is a new object, so its size can only come from what the first one stored
    // outside itself.
    delete w;
    open(41, 2);
    EXPECT_EQ(w->size(), QSize(700, 480));
}

TEST_P(StyleDb, OnlyAnAdministratorOpensIt)
{
    // With the permissions emptied, Init must return false and show exactly one message.
    gDicPerm.clear();
    dlgStyle other;
    EXPECT_FALSE(other.Init(41, 2));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

// Runs every StyleDb test once per back end, with BackendName supplying the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Backends, StyleDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
