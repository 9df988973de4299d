// The pop-up cell editor: its four modes, the buttons, and the goods
// catalogue of mode 2 on the shipped account set, driven as a person would.
#include "forms/FormsWindows.h"
#include "forms/popParms.h"
#include "foundation/SettingsStore.h"
#include "grids/GridSetup.h"
#include "grids/PopCodeList.h"
#include "platform/grid/Grid.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "tests/forms/FormsEnv.h"

#include <functional>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLatin1String>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace forms;

namespace {

// Shows the window modally as the callers do, runs the steps once it is up and
// returns the window's result.
int ShowAndDrive(popParms& w, const std::function<void(popParms&)>& steps)
{
    // exec() blocks until the window closes, so the steps are queued first and run inside its
    // event loop. The timer is bound to the window and holds its own copy of the steps.
    QTimer::singleShot(0, &w, [&w, steps] {
        steps(w);
        if (w.isVisible())
            w.done(QDialog::Rejected);  // never leave it open
    });
    w.exec();
    // The answer is the window's own result and not what exec() returns: 1 when a value is given,
    // 2 when the window is closed without one.
    return w.ModalResult();
}

TEST(PopEditor, TextModeGivesTheTextTrimmed)
{
    popParms w;
    // The last argument of Init picks the mode; 0 is a single text box. Outer blanks go, the blank
    // inside 12 盒 stays.
    w.Init(QStringLiteral("数量"), QStringLiteral("  12 盒  "), 0);
    EXPECT_EQ(ShowAndDrive(w, [](popParms& p) { QTest::keyClick(p.TextBox(), Qt::Key_Return); }), 1);
    EXPECT_EQ(w.ResultText(), QStringLiteral("12 盒"));
    EXPECT_EQ(w.height(), grid::TwipsToPixels(825));
}

TEST(PopEditor, NumberedEntries)
{
    // In mode 3 an entry is a number, a blank and a name; the list shows the name and the result
    // is the number. 蓝色 has no number and x1 is not one, so both give an empty result. An empty
    // list still closes with 1 on Enter.
    const struct {
        const char* list;
        int pick;  // row to pick with the keys, -1 none
        const char* result;
        int shown;
    } cases[] = {{"5 红色,蓝色", 0, "5", 2}, {"5 红色,蓝色", 1, "", 2}, {"", -1, "", 0}, {"x1 金色", 0, "", 1}};
    for (const auto& c : cases) {
        popParms w;
        w.Init(QStringLiteral("颜色"), QString::fromUtf8(c.list), 3);
        EXPECT_EQ(w.List()->count(), c.shown) << c.list;
        if (c.shown == 2) {
            EXPECT_EQ(w.List()->item(0)->text(), QStringLiteral("红色"));
            EXPECT_EQ(w.List()->item(1)->text(), QStringLiteral("蓝色"));
        }
        const int result = ShowAndDrive(w, [&c](popParms& p) {
            // For pick 0 no arrow key is sent and Enter still takes the first row, so that row is
            // current from the start.
            for (int i = 0; i < c.pick; ++i)
                QTest::keyClick(p.List(), Qt::Key_Down);
            // Moving the selection with the keys does not confirm.
            if (!p.isVisible())
                return;
            QTest::keyClick(p.List(), Qt::Key_Return);
        });
        EXPECT_EQ(result, 1) << c.list;
        EXPECT_EQ(w.ResultText(), QString::fromUtf8(c.result)) << c.list << " pick " << c.pick;
    }
}

TEST(PopEditor, AClickOnAnEntryConfirmsIt)
{
    popParms w;
    w.Init(QStringLiteral("颜色"), QStringLiteral("1 红色,2 蓝色"), 3);
    const int result = ShowAndDrive(w, [](popParms& p) {
        QListWidget* list = p.List();
        // Mouse events of an item view arrive at its viewport, and visualItemRect gives viewport
        // coordinates, so the click goes there. Unlike the arrow keys, a single click closes the
        // window.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(w.ResultText(), QStringLiteral("2"));
}

TEST(PopEditor, ListModeGivesTheChosenText)
{
    popParms w;
    // Mode 1 takes plain texts between commas and returns the text itself.
    w.Init(QStringLiteral("单位"), QStringLiteral("盒,副,片"), 1);
    EXPECT_EQ(w.List()->count(), 3);
    const int result = ShowAndDrive(w, [](popParms& p) {
        QTest::keyClick(p.List(), Qt::Key_Down);
        QTest::keyClick(p.List(), Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(w.ResultText(), QStringLiteral("副"));
}

TEST(PopEditor, ButtonsAndEscape)
{
    // Null and Close both leave an empty text, so only the result, 1 or 2, tells a cleared value
    // from a cancelled one. Button keys ignore case, while the answer keeps the spelling Find.
    const struct {
        const char* key;
        int result;
        const char* text;
    } cases[] = {{"Null", 1, ""}, {"FIND", 1, "Find"}, {"Close", 2, ""}};
    for (const auto& c : cases) {
        popParms w;
        w.Init(QStringLiteral("请选择商品"), QString(), 2);
        const int result = ShowAndDrive(w, [&c](popParms& p) {
            QTest::mouseClick(p.ToolButton(QString::fromLatin1(c.key)), Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result) << c.key;
        EXPECT_EQ(w.ResultText(), QString::fromLatin1(c.text)) << c.key;
    }
    popParms w;
    w.Init(QStringLiteral("请选择商品"), QString(), 2);
    EXPECT_EQ(ShowAndDrive(w, [](popParms& p) { QTest::keyClick(p.GoodsGrid(), Qt::Key_Escape); }), 2);
}

TEST(PopEditor, EnterWithNoGoodsLeavesTheWindowOpen)
{
    popParms w;
    w.Init(QStringLiteral("请选择商品"), QString(), 2);
    // Read inside the steps, because ShowAndDrive closes the window before it returns.
    bool stillOpen = false;
    const int result = ShowAndDrive(w, [&stillOpen](popParms& p) {
        QTest::keyClick(p.GoodsGrid(), Qt::Key_Return);
        QTest::mouseClick(p.ToolButton(QStringLiteral("OK")), Qt::LeftButton);
        stillOpen = p.isVisible();
        QTest::keyClick(p.GoodsGrid(), Qt::Key_Escape);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 2);
}

// Mode 2 on the shipped account set with a few groups and goods.
class GoodsPicker : public formstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        if (IsSkipped())
            return;
        InitGridDispFromDB();
        // The shipped groups and goods are removed so that the counts in the tests are known.
        Exec(acc(), QStringLiteral("DELETE FROM Pub_CJGroup"));
        Exec(acc(), QStringLiteral("DELETE FROM Pub_CJB"));
        // 所有 is the root, 镜架 and 镜片 stand below it and 金属架 below 镜架.
        const std::tuple<int, int, const char*> groups[] = {
            {1, 0, "所有"}, {2, 1, "镜架"}, {3, 1, "镜片"}, {4, 2, "金属架"}};
        for (const auto& [id, parent, name] : groups)
            Exec(acc(), QStringLiteral("INSERT INTO Pub_CJGroup (ID, ParentID, Name, OrderNo) VALUES (?,?,?,?)"),
                 {id, parent, QString::fromUtf8(name), id});
        // J001 sits in sub-group 4 and J002 directly in its parent 2, which lets a test tell a
        // group's own goods from those beneath it.
        const std::tuple<int, const char*, const char*, int> goods[] = {
            {1, "J001", "金属全框", 4}, {2, "J002", "板材半框", 2}, {3, "P001", "1.56 镜片", 3}};
        for (const auto& [id, code, name, group] : goods)
            Exec(acc(), QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name, GroupID) VALUES (?,?,?,?)"),
                 {id, QString::fromLatin1(code), QString::fromUtf8(name), group});
        // Of these goods only J002 gets a stock row, 8 in one warehouse, so it alone passes the
        // stock filter.
        Exec(acc(), QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount, UpAmount, DownAmount) VALUES "
                                   "('门店仓', 'J002', 8, 20, 2)"));
        Exec(acc(), QStringLiteral("INSERT INTO Pub_CJPrice (ID, Code, Unit, SalePrice) VALUES (1, 'J002', '副', 298)"));
        // Stored options would otherwise carry over from an earlier test into the next window.
        SaveSettingValue(QStringLiteral("popParmsShowCK"), 0);
        SaveSettingValue(QStringLiteral("popParmsTabPropCurTab"), 0);
    }
    QTreeWidgetItem* node(popParms& w, const char* name)
    {
        const auto found = w.GroupTree()->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void clickNode(popParms& w, QTreeWidgetItem* item)
    {
        QTreeWidget* tree = w.GroupTree();
        // A row scrolled out of sight has its rectangle outside the viewport, where a click would
        // miss it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    QStringList goodsCodes(popParms& w)
    {
        grid::Grid* g = w.GoodsGrid();
        QStringList codes;
        // Starts below the heading rows and finds the column by key, so the column order of the
        // layout does not matter.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            codes << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
        return codes;
    }
    int stockRows() { return acc().Scalar(QStringLiteral("SELECT COUNT(*) FROM JXC_CKCJB")).toInt(); }
};

TEST_P(GoodsPicker, GroupsLoadAndAGroupListsItsOwnGoods)
{
    popParms w;
    w.Init(QStringLiteral("请选择商品"), QString(), 2);
    ASSERT_EQ(w.GroupTree()->topLevelItemCount(), 1);
    ASSERT_NE(node(w, "镜架"), nullptr);  // the few top groups are expanded at once
    QStringList seen;
    QString picked;
    const int result = ShowAndDrive(w, [&](popParms& p) {
        clickNode(p, node(p, "镜架"));
        // Copied before Enter closes the window. Enter then picks J002 without a row being chosen,
        // so a freshly filled list already has a current row.
        seen = goodsCodes(p);
        QTest::keyClick(p.GoodsGrid(), Qt::Key_Return);
    });
    EXPECT_EQ(seen, QStringList{QStringLiteral("J002")});  // not the goods of its sub-group
    EXPECT_EQ(result, 1);
    EXPECT_EQ(w.ResultText(), QStringLiteral("J002"));
}

TEST_P(GoodsPicker, TheTopGroupListsAllGoods)
{
    popParms w;
    w.Init(QStringLiteral("请选择商品"), QString(), 2);
    ShowAndDrive(w, [&](popParms& p) { clickNode(p, node(p, "所有")); });
    EXPECT_EQ(w.CurrentGroup(), 1);
    // Clicking the root takes in the sub-groups as well: J001, J002 and P001.
    EXPECT_EQ(goodsCodes(w).size(), 3);
}

TEST_P(GoodsPicker, StockAndPricesOfTheCurrentGoodsWriteNothing)
{
    // Warehouses without a stock row for J002 are shown with 0. The count taken here proves that
    // showing them adds no rows to the table.
    const int before = stockRows();
    popParms w;
    w.Init(QStringLiteral("请选择商品"), QString(), 2);
    ShowAndDrive(w, [&](popParms& p) {
        clickNode(p, node(p, "镜架"));
        p.PropTabs()->setCurrentIndex(1);
    });
    grid::Grid* stock = w.PropGrid(0);
    ASSERT_EQ(stock->Rows() - stock->FixedRows(), 3);  // one row per warehouse
    const int name = stock->ColIndex(QStringLiteral("CKName"));
    const int amount = stock->ColIndex(QStringLiteral("Amount"));
    EXPECT_EQ(stock->TextMatrix(stock->FixedRows(), name), QStringLiteral("门店仓"));
    EXPECT_EQ(stock->TextMatrix(stock->FixedRows(), amount), QStringLiteral("8"));
    EXPECT_EQ(stock->TextMatrix(stock->FixedRows() + 1, amount), QStringLiteral("0"));
    EXPECT_EQ(stockRows(), before);
    grid::Grid* prices = w.PropGrid(1);
    ASSERT_EQ(prices->Rows() - prices->FixedRows(), 1);
    EXPECT_EQ(prices->TextMatrix(prices->FixedRows(), prices->ColIndex(QStringLiteral("Unit"))), QStringLiteral("副"));
    EXPECT_EQ(w.CurrentTab(), 1);
}

TEST_P(GoodsPicker, OnlyStockedGoodsShowAfterTheNextGroupClick)
{
    popParms w;
    w.Init(QStringLiteral("请选择商品"), QString(), 2);
    ShowAndDrive(w, [&](popParms& p) {
        clickNode(p, node(p, "所有"));
        QTest::mouseClick(p.ShowStockBox(), Qt::LeftButton);
        clickNode(p, node(p, "所有"));  // the current group again: no reload
    });
    EXPECT_EQ(goodsCodes(w).size(), 3);
    // The same window is shown again. Going to 镜片 changes the current group, so the click on 所有 is
    // a real change and reloads the list with the stock filter on.
    ShowAndDrive(w, [&](popParms& p) {
        clickNode(p, node(p, "镜片"));
        clickNode(p, node(p, "所有"));
    });
    EXPECT_EQ(goodsCodes(w), QStringList{QStringLiteral("J002")});
}

TEST_P(GoodsPicker, ATopGroupWithMoreThanTwentyChildrenIsNotListedWholeForStock)
{
    // Nineteen more groups bring the children of 所有 from 2 to 21, one over the limit.
    for (int i = 0; i < 19; ++i)
        Exec(acc(), QStringLiteral("INSERT INTO Pub_CJGroup (ID, ParentID, Name, OrderNo) VALUES (?,1,?,?)"),
             {100 + i, QStringLiteral("组%1").arg(i), 100 + i});
    // Set before the window exists, so it starts with the stock filter on.
    SaveSettingValue(QStringLiteral("popParmsShowCK"), 1);
    popParms w;
    w.Init(QStringLiteral("请选择商品"), QString(), 2);
    ASSERT_EQ(node(w, "所有")->childCount(), 21);
    ShowAndDrive(w, [&](popParms& p) {
        clickNode(p, node(p, "镜片"));
        clickNode(p, node(p, "所有"));
    });
    EXPECT_EQ(goodsCodes(w), QStringList());  // still the list of 镜片, which has no stock limits
    // The current group moves to 1 although the list was not reloaded.
    EXPECT_EQ(w.CurrentGroup(), 1);
}

TEST_P(GoodsPicker, OptionsAreRememberedAndACollapsedRowKeepsTheStoredHeight)
{
    SaveSettingValue(QStringLiteral("popParmsGridHeight"), 900);
    SaveSettingValue(QStringLiteral("popParmsShowProp"), 1);
    {
        // The inner scope destroys the window before the settings are read, so whatever it saves
        // up to its destruction is in place.
        popParms w;
        w.Init(QStringLiteral("请选择商品"), QString(), 2);
        ShowAndDrive(w, [](popParms& p) {
            QTest::mouseClick(p.ShowPropBox(), Qt::LeftButton);
            // Resizing with the row collapsed must not replace the stored 900 with the collapsed
            // height of 15 or less.
            p.resize(p.width() + 40, p.height() + 40);
            QApplication::processEvents();
        });
        EXPECT_LE(w.PropRowHeight(), 15);
    }
    EXPECT_EQ(GetSettingValue(QStringLiteral("popParmsShowProp")).toInt(), 0);
    EXPECT_EQ(GetSettingValue(QStringLiteral("popParmsGridHeight")).toInt(), 900);
}

// A window that opens the editor under its goods cell, as the bill window does.
class StandInBill : public QWidget {
public:
    StandInBill()
    {
        // The grid is both a member and a child widget. As a member it is destroyed first and
        // leaves its parent then, so the parent does not delete it again.
        grid.setParent(this);
        grid.SetCols(2);
        grid.SetFixedRows(1);
        grid.SetRows(2);
        grid.SetColKey(1, QStringLiteral("CLCode"));
        grid.SetRow(1);
        resize(400, 200);
    }
    // What the goods cell does with the editor's answer.
    void PickIntoCurrentRow()
    {
        QString result;
        if (!ShowPopEditor(grid, QStringLiteral("CLCode"), QStringLiteral("请选择商品"), result, 2))
            return;
        answers << result;
        // Find is the answer of a button and no goods code, so it must not land in the cell.
        if (result != QLatin1String("Find"))
            grid.SetTextMatrix(grid.Row(), grid.ColIndex(QStringLiteral("CLCode")), result);
    }
    grid::Grid grid;
    QStringList answers;
};

popParms* ShownEditor()
{
    // ShowPopEditor makes the window itself and hands out no pointer, so the test looks for it
    // among the visible top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<popParms*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

TEST_P(GoodsPicker, AStandInBillGetsThePickedCodeBack)
{
    RegisterFormsWindows();
    StandInBill bill;
    bill.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bill));
    // Queued before the call below, which does not return until the editor closes.
    QTimer::singleShot(0, [this] {
        popParms* p = ShownEditor();
        ASSERT_NE(p, nullptr);
        clickNode(*p, node(*p, "镜片"));
        QTest::keyClick(p->GoodsGrid(), Qt::Key_Return);
    });
    bill.PickIntoCurrentRow();
    EXPECT_EQ(bill.grid.TextMatrix(1, 1), QStringLiteral("P001"));

    QTimer::singleShot(0, [] {
        if (popParms* p = ShownEditor())
            QTest::mouseClick(p->ToolButton(QStringLiteral("Find")), Qt::LeftButton);
    });
    bill.PickIntoCurrentRow();
    EXPECT_EQ(bill.answers, (QStringList{QStringLiteral("P001"), QStringLiteral("Find")}));
    EXPECT_EQ(bill.grid.TextMatrix(1, 1), QStringLiteral("P001"));
}

TEST_P(GoodsPicker, TheEditorOpensByNameThroughTheWindowProtocol)
{
    RegisterFormsWindows();
    QWidget* w = shell::NewWindow(QStringLiteral("popParms"), nullptr);
    ASSERT_NE(w, nullptr);
    // Made without a parent, so the test has to delete it.
    std::unique_ptr<QWidget> owned(w);
    ASSERT_TRUE(shell::CallInit(w, "Init", {QStringLiteral("数量"), QStringLiteral(" 3 "), 0}));
    auto* p = qobject_cast<popParms*>(w);
    ASSERT_NE(p, nullptr);
    ShowAndDrive(*p, [](popParms& e) { QTest::keyClick(e.TextBox(), Qt::Key_Return); });
    EXPECT_EQ(shell::WindowResult(w), 1);
    // Read through the property, as a caller would that knows the window only by name.
    EXPECT_EQ(w->property("ResultText").toString(), QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsPicker, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
