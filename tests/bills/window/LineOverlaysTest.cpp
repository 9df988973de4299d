// What the bill window lays over its line grid: the date picker (the grid
// keeps still under it and its calendar opens at once) and the voucher
// lines' subject picker, which chooses in the subjects' tree.

#include "bills/lines/OrderLines.h"
#include "dictionary/GroupTree.h"
#include "dictionary/dlgTypeSet.h"
#include "platform/grid/Grid.h"
#include "tests/bills/window/BillWindowEnv.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidgetItem>

namespace billwin {
namespace {

class LineOverlays : public BillWindow {};

TEST_P(LineOverlays, TheDatePickerOpensItsCalendarAndKeepsTheGridStill)
{
    // A sales issue whose lines show their expiry dates.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, IsHidden, "
        "OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES (99901, 9, 'XQDate', '有效期', '有效期', 1100, 7, 4, "
        "'yyyy-MM-dd', 0, 99, 0, 0, 0, 1)")));
    InitGridDispFromDB();
    const auto forget = qScopeGuard([] {
        gDbSys->Execute(QStringLiteral("DELETE FROM GridDisp WHERE ID=99901"));
        InitGridDispFromDB();
    });
    dlgOrder& w = Open(41, 1084);
    grid::Grid& g = *w.Lines()->grdPage;
    const int dateCol = g.ColIndex(QStringLiteral("XQDate"));
    ASSERT_GT(dateCol, 0);
    ASSERT_EQ(g.ColDataType(dateCol), grid::DataType::Date);
    w.Lines()->PickGoods(QStringLiteral("G1"));
    const int row = g.Rows() - 1;
    g.Select(row, dateCol);
    g.EditCell();
    QDateEdit* pick = w.Lines()->dtPick;
    ASSERT_TRUE(pick->isVisible());
    EXPECT_TRUE(pick->calendarWidget()->isVisible());  // dropped down at once
    // Over its cell, on the screen.
    const QRect cell = g.CellRectPixels(row, dateCol);
    EXPECT_EQ(pick->mapToGlobal(QPoint(0, 0)), g.mapToGlobal(cell.topLeft()));
    bool scrolled = false, resized = false;
    emit g.BeforeScroll(1, 1, 5, 1, scrolled);
    emit g.BeforeUserResize(-1, dateCol, resized);
    EXPECT_TRUE(scrolled);
    EXPECT_TRUE(resized);
    pick->hide();
    EXPECT_FALSE(pick->calendarWidget()->window()->isVisible());
    scrolled = resized = false;
    emit g.BeforeScroll(1, 1, 5, 1, scrolled);
    emit g.BeforeUserResize(-1, dateCol, resized);
    EXPECT_FALSE(scrolled);
    EXPECT_FALSE(resized);
    // The tip over a cell keeps the columns as they are too.
    w.Lines()->lblTip->show();
    emit g.BeforeUserResize(-1, dateCol, resized);
    EXPECT_TRUE(resized);
}

// The stock tip of a goods name stands at the cell's bottom right corner, or
// with its bottom on the cell's bottom when it does not fit below; the
// remark's tip stands under the remark.
TEST_P(LineOverlays, TheCellTipsStandOnTheirCell)
{
    dlgOrder& w = Open(41, 1084);
    w.resize(1100, 700);
    QApplication::processEvents();
    grid::Grid& g = *w.Lines()->grdPage;
    w.Lines()->PickGoods(QStringLiteral("G1"));
    const int row = g.Rows() - 1;
    const int name = g.ColIndex(QStringLiteral("CLName"));
    ASSERT_GT(name, 0);
    QLabel& tip = *w.Lines()->lblTip;
    const auto at = [&](int col) { return g.CellRectPixels(row, col); };
    g.Select(row, name);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.mapToGlobal(QPoint(0, 0)), g.mapToGlobal(QPoint(at(name).right() + 1, at(name).bottom() + 1)));
    // Too high to fit below: its bottom on the cell's bottom.
    tip.resize(tip.width(), g.viewport()->height());
    g.Select(row, g.ColIndex(QStringLiteral("CLCode")));
    g.Select(row, name);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.mapToGlobal(QPoint(0, tip.height())), g.mapToGlobal(QPoint(at(name).right() + 1, at(name).bottom() + 1)));
    // The remark's whole text under the remark.
    const int remark = g.ColIndex(QStringLiteral("Remark"));
    ASSERT_GT(remark, 0);
    g.SetTextMatrix(row, remark, QStringLiteral("左眼散光"));
    g.Select(row, remark);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("左眼散光"));
    EXPECT_EQ(tip.mapToGlobal(QPoint(0, 0)), g.mapToGlobal(QPoint(at(remark).left(), at(remark).bottom() + 1)));
}

// A voucher line's subject is chosen in the subjects' tree; the node's text
// splits at its first "|" into code and name.
TEST_P(LineOverlays, AVoucherSubjectIsChosenInTheSubjectTree)
{
    Exec(QStringLiteral("INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, GridType, NotDropDown, OrderNo) "
                        "VALUES (161, 1, 'Subject', '会计科目', 'CW_SubjectNew', '', 0, 1, 99)"));
    Exec(QStringLiteral("INSERT INTO CW_SubjectNew (ID, ParentID, Code, Name, OrderNo) VALUES (1, 0, '1', '资产', 0), "
                        "(10, 1, '1001', '库存现金', 0), (11, 1, '1002', '银行|存款', 1)"));
    dlgOrder& w = Open(5101);
    grid::Grid& g = *w.Lines()->grdPage;
    const int code = g.ColIndex(QStringLiteral("SubCode"));
    const int name = g.ColIndex(QStringLiteral("SubName"));
    ASSERT_GT(code, 0);
    ASSERT_GT(name, 0);
    w.Lines()->RunCommand(1060, QStringLiteral("增加"));
    const int row = g.Rows() - 1;
    auto choose = [&](const QString& key, bool confirm) {
        bool tree = false;
        QTimer::singleShot(0, [&, key, confirm] {
            auto* d = qobject_cast<dlgTypeSet*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no category window";
                return;
            }
            tree = d->treeRight->isVisible();
            if (QTreeWidgetItem* top = d->treeRight->Node(QStringLiteral("1K")))
                top->setExpanded(true);
            d->treeRight->SetSelectedNode(d->treeRight->Node(key));
            d->ToolbarClick(confirm ? QStringLiteral("Select") : QStringLiteral("Exit"));
        });
        emit g.CellButtonClick(row, code);
        EXPECT_TRUE(tree);
    };
    choose(QStringLiteral("11K"), true);
    EXPECT_EQ(g.TextMatrix(row, code), QStringLiteral("1002"));
    EXPECT_EQ(g.TextMatrix(row, name), QStringLiteral("银行|存款"));
    // Cancelled: the cells stay.
    choose(QStringLiteral("10K"), false);
    EXPECT_EQ(g.TextMatrix(row, code), QStringLiteral("1002"));

    // The summary is an item of its list, chosen in the item grid.
    Exec(QStringLiteral("INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, tblName, DataField, GridType, NotDropDown, OrderNo) "
                        "VALUES (163, 1, 'CertMemo', '摘要', '', '', 0, 1, 100)"));
    Exec(QStringLiteral("INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) VALUES (9001, 163, 'Z1', '提现', 0)"));
    const int memo = g.ColIndex(QStringLiteral("CertMemo"));
    ASSERT_GT(memo, 0);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<dlgTypeSet*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no category window";
            return;
        }
        d->grdPage->Select(d->grdPage->FixedRows(), 1);
        d->ToolbarClick(QStringLiteral("Select"));
    });
    emit g.CellButtonClick(row, memo);
    EXPECT_EQ(g.TextMatrix(row, memo), QStringLiteral("提现"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LineOverlays, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
