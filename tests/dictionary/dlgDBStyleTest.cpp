// The layout designer driven as a person does, on the shipped customer and
// sales-issue layouts, on both back ends.
#include "data/TemplateDb.h"
#include "dictionary/LayoutEdit.h"
#include "dictionary/dlgDBStyle.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "lists/TypeList.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <memory>

namespace {

class DesignerDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        QString error;
        ASSERT_TRUE(data::CreateTemplateDatabase(fresh->conn(), data::TemplateKind::System, &error)) << error.toStdString();
        gDbSys = fresh->openAnother();
        gColGridDisp.clear();
        gDicTypeList.Clear();
        gSoftID = 60;
        gUserID = 1;
        gUserName = QStringLiteral("张三");
        gDicPerm.clear();
        testenv::GrantAdministrator();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
    }
    void TearDown() override
    {
        delete w;
        gDicPerm.clear();
        gColGridDisp.clear();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
        gDbSys.reset();
    }

    db::Connection& sys() { return *gDbSys; }

    dlgDBStyle* open(bool bills, int id, int soft)
    {
        w = new dlgDBStyle;
        const bool ok = bills ? w->Init(id, soft, QStringLiteral("OrderDftRpt"))
                              : w->InitEx(id, soft, QStringLiteral("DBTblDftRpt"));
        EXPECT_TRUE(ok);
        w->show();
        return w;
    }

    // Chooses an entry of a cell's drop-down as a person does.
    static void choose(grid::Grid& g, int row, int col, const QString& text)
    {
        g.Select(row, col);
        g.EditCell();
        ASSERT_TRUE(g.IsEditing());
        if (auto* box = qobject_cast<QComboBox*>(g.EditWindow())) {
            const int i = box->findText(text);
            ASSERT_GE(i, 0) << text.toStdString();
            box->setCurrentIndex(i);
        } else {
            g.SetEditText(text);
        }
        g.FinishEditing();
    }

    // Content cell (row, col) of the cells grid after a fresh load of the layout.
    QString cellRow(const QString& table, const QString& what, qint64 obj, int row, int col)
    {
        return sys().Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ObjID = ? AND Row = ? AND Col = ?").arg(what, table),
                            {obj, row, col}).toString();
    }

    std::unique_ptr<testdb::Fresh> fresh;
    QPointer<dlgDBStyle> w;
};

TEST_P(DesignerDb, AFieldPlacedInTheCustomerLayoutIsStoredWithItsPropertiesAndShownAfterReopening)
{
    open(false, 3001, 2);
    EXPECT_EQ(w->Chooser()->currentData().toInt(), 2);
    grid::Grid& list = *w->LayoutList();
    ASSERT_GE(list.Row(), list.FixedRows());
    EXPECT_EQ(list.RowData(list.Row()).toLongLong(), 3001);
    grid::Grid& cells = *w->Cells();
    ASSERT_EQ(cells.Cols(), 7);
    EXPECT_EQ(cells.ColKey(5), QStringLiteral("3Title"));
    EXPECT_EQ(cells.TextMatrix(0, 6), QStringLiteral("3内容"));

    // A new first row, then a field chosen into it.
    cells.Select(1, 2);
    w->WinCmdMsg(5);
    EXPECT_TRUE(cells.TextMatrix(1, 2).isEmpty());
    const QString remark = QStringLiteral("@备注说明行");
    choose(cells, 1, 2, remark);
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Style"), 3001, 1, 2), QStringLiteral("8"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Code"), 3001, 1, 2), QStringLiteral("rem_ark12"));
    EXPECT_EQ(cells.TextMatrix(1, 1), QStringLiteral("备注说明行"));
    EXPECT_EQ(cells.TextMatrix(1, 2), remark);

    // Its properties: required, two rows high; the shown-only ones change nothing.
    grid::Grid& props = *w->Properties();
    const auto propRow = [&](const QString& name) { return props.FindRow(name, -1, 0); };
    ASSERT_GT(propRow(QStringLiteral("NotNull")), 0);
    choose(props, propRow(QStringLiteral("NotNull")), 1, QStringLiteral("1"));
    choose(props, propRow(QStringLiteral("RowCount")), 1, QStringLiteral("2行"));
    choose(props, propRow(QStringLiteral("Style")), 1, QStringLiteral("日期型"));
    choose(props, propRow(QStringLiteral("Code")), 1, QStringLiteral("x'); DROP TABLE DBTblField; --"));
    choose(props, propRow(QStringLiteral("Title")), 1, QStringLiteral("客户's 备注"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("\"notnull\""), 3001, 1, 2), QStringLiteral("1"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("RowCount"), 3001, 1, 2), QStringLiteral("2"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Style"), 3001, 1, 2), QStringLiteral("2"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Code"), 3001, 1, 2), QStringLiteral("rem_ark12"));
    EXPECT_EQ(cellRow(QStringLiteral("DBTblField"), QStringLiteral("Title"), 3001, 1, 2), QStringLiteral("客户's 备注"));
    EXPECT_EQ(props.TextMatrix(propRow(QStringLiteral("Style")), 1), QStringLiteral("日期型"));

    // The layout's own row: a number column takes numbers only; ID stays read-only.
    const int cols = list.ColIndex(QStringLiteral("Cols"));
    choose(list, list.Row(), cols, QStringLiteral("8"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT Cols FROM DBTblList WHERE ID = 3001")).toInt(), 8);
    choose(list, list.Row(), cols, QStringLiteral("1; DELETE FROM DBTblList"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT Cols FROM DBTblList WHERE ID = 3001")).toInt(), 8);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("保存失败！请输入数字！"));
    list.Select(list.Row(), list.ColIndex(QStringLiteral("ID")));
    list.EditCell();
    EXPECT_FALSE(list.IsEditing());

    w->ToolbarClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mRet, 1);
    EXPECT_EQ(w->GetSelObj(), 3001);
    delete w;

    open(false, 3001, 2);
    EXPECT_EQ(w->Cells()->Cols(), 9);
    EXPECT_EQ(w->Cells()->TextMatrix(1, 1), QStringLiteral("客户's 备注"));
    EXPECT_EQ(w->Cells()->TextMatrix(1, 2), remark);
}

TEST_P(DesignerDb, AFieldOfTheSalesIssueHeadCarriesTheBillKindAndADuplicateIsRemovedOnOk)
{
    const qint64 kind = 41;  // sales issue
    open(true, static_cast<int>(kind), 0);
    EXPECT_EQ(w->Chooser()->currentText(), QStringLiteral("销售管理"));
    grid::Grid& cells = *w->Cells();
    ASSERT_GT(cells.Rows(), 1);
    // The first field of the list chosen into two new rows.
    cells.Select(1, 2);
    cells.EditCell();
    auto* box = qobject_cast<QComboBox*>(cells.EditWindow());
    ASSERT_TRUE(box);
    const QString field = box->itemText(0);
    cells.FinishEditing(true);
    ASSERT_TRUE(field.startsWith(QLatin1Char('@')) && field != QStringLiteral("@备注说明行")) << field.toStdString();
    for (int i = 0; i < 2; ++i) {
        cells.Select(1, 2);
        w->WinCmdMsg(5);
        choose(cells, 1, 2, field);
        EXPECT_EQ(cellRow(QStringLiteral("OrderField"), QStringLiteral("OrderType"), kind, 1, 2), QString::number(kind));
        EXPECT_EQ(cellRow(QStringLiteral("OrderField"), QStringLiteral("Field"), kind, 1, 2), field);
    }
    const qint64 later = cellRow(QStringLiteral("OrderField"), QStringLiteral("ID"), kind, 2, 2).toLongLong();
    ASSERT_GT(later, 0);
    msgbox::TakeShown();
    w->ToolbarClick(QStringLiteral("OK"));
    const auto shown = msgbox::TakeShown();
    ASSERT_GE(shown.size(), 1);
    EXPECT_EQ(shown.at(0).text, field + QStringLiteral(" 在第[1行，第2列]和第[2行，第2列]已经有该字段 重复选择使用了！"));
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM OrderField WHERE ID = ?"), {later}).toInt(), 0);
    EXPECT_EQ(w->mRet, 1);
}

TEST_P(DesignerDb, AutoFillAsksFirstAndDerivedLayoutsAreAddedAndDeletedInGroupMode)
{
    open(false, 3001, 2);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM DBTblField WHERE ObjID = 3001");
    const int before = sys().Scalar(count).toInt();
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
    w->SetGroupType(3001, 0, QStringLiteral("批发客户"));
    w->show();
    EXPECT_EQ(w->Message(), QStringLiteral("请为分组【批发客户】选择录入界面格式【3001】"));
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(0));
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(w->GetSelObj(), 300101);
    grid::Grid& list = *w->LayoutList();
    EXPECT_EQ(list.Rows() - list.FixedRows(), 2);
    EXPECT_EQ(list.RowData(list.Row()).toLongLong(), 300101);
    menu.reset(w->BuildPopupMenu(0));
    ASSERT_EQ(menu->actions().size(), 2);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    menu->actions().at(1)->trigger();
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT COUNT(*) FROM DBTblList WHERE ID = 300101")).toInt(), 0);
    EXPECT_EQ(list.Rows() - list.FixedRows(), 1);
}

TEST_P(DesignerDb, OnlyAnAdministratorOpensTheDesignerOrChangesALayout)
{
    open(false, 3001, 2);
    gDicPerm.clear();
    grid::Grid& cells = *w->Cells();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM DBTblField WHERE ObjID = 3001");
    const int before = sys().Scalar(count).toInt();
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->WinCmdMsg(2);
    cells.Select(1, 2);
    w->WinCmdMsg(3);
    EXPECT_EQ(sys().Scalar(count).toInt(), before);
    cells.EditCell();
    EXPECT_FALSE(cells.IsEditing());
    msgbox::TakeShown();
    dlgDBStyle other;
    EXPECT_FALSE(other.InitEx(3001, 2, QStringLiteral("DBTblDftRpt")));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, DesignerDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
