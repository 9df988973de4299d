// The category window driven as a person does: types, items, edits, rights.
#include "dictionary/GroupTree.h"
#include "dictionary/dlgTypeSet.h"
#include "foundation/ErrorLog.h"
#include "foundation/SettingsStore.h"
#include "grids/GridColors.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "tests/dictionary/WindowDb.h"
#include "tests/grids/GridDrive.h"

#include <memory>
#include <optional>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QList>
#include <QSplitter>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

using namespace testdict;

namespace {

class TypeSetWindow : public WindowDb {
protected:
    // A window on the type key, shown; deleted by the test's end.
    dlgTypeSet* Open(const QString& key, bool nav = true)
    {
        w = new dlgTypeSet;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        holder.reset(w);
        if (!w->Init(key, gDbAdo.get(), QStringLiteral("Pub_TypeDetail"), nav))
            return nullptr;
        w->show();
        return w;
    }
    QStringList Items() { return Column(ado(), QStringLiteral("SELECT Name FROM Pub_TypeDetail WHERE ObjID = 42 ORDER BY OrderNo, ID")); }
    QStringList Actions(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // Picks a colour through the colour cell's button of the row (none: cancelled).
    void PickColour(int row, std::optional<QColor> chosen)
    {
        grid::Grid& g = *w->grdPage;
        testgrids::ClickCell(g, row, g.ColIndex(QStringLiteral("BackColor")));
        g.EditCell();  // the cell gets its button
        QTest::keyClick(&g, Qt::Key_Escape);
        QTimer::singleShot(0, [chosen] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (chosen)
                dialog->setCurrentColor(*chosen);
            chosen ? dialog->accept() : dialog->reject();
        });
        QTest::keyClick(&g, Qt::Key_F4);
        QCoreApplication::processEvents();
    }
    dlgTypeSet* w = nullptr;
    std::unique_ptr<dlgTypeSet> holder;
};

TEST_P(TypeSetWindow, OpensOnTheTypeAndEditsItsItemsInPlace)
{
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ChangeType|仓库变动类型"));  // lower levels show codes
    EXPECT_TRUE(w->treeNavigate->HasKey(QStringLiteral("1K")));
    EXPECT_EQ(dict::GroupTree::Key(w->treeNavigate->SelectedNode()), QStringLiteral("42K"));
    grid::Grid& g = *w->grdPage;
    EXPECT_EQ(GridColumn(g, QStringLiteral("Name")), (QStringList{"报损出库", "报溢入库", "赠品出库", "样品领用"}));
    EXPECT_FALSE(w->ToolbarAction(QStringLiteral("Select"))->isVisible());

    // A name writes its pinyin initials too; the drop-down list is read again.
    clsCalcParm def;
    def.Func = QStringLiteral("||old");
    gDicTypeList.Add(QStringLiteral("changetype"), def);
    TypeInto(g, 1, QStringLiteral("Name"), QStringLiteral("报废出库"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Name || ':' || SName FROM Pub_TypeDetail WHERE ID = 1")),
              QStringList{"报废出库:BFCK"});
    EXPECT_EQ(gDicTypeList.Item(QStringLiteral("changetype"))->Func, QStringLiteral("null"));

    // Text in a number cell is refused and the old value stays.
    const QString agio = g.TextMatrix(1, g.ColIndex(QStringLiteral("Agio")));
    TypeInto(g, 1, QStringLiteral("Agio"), QStringLiteral("12abc"));
    EXPECT_EQ(ShownTexts(), QStringList{"[折扣]只能输入数字，修改没有保存！"});
    EXPECT_EQ(g.TextMatrix(1, g.ColIndex(QStringLiteral("Agio"))), agio);
    TypeInto(g, 1, QStringLiteral("Agio"), QStringLiteral("0.85"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Agio FROM Pub_TypeDetail WHERE ID = 1")).value(0).toDouble(), 0.85);
    // A quote is only text.
    TypeInto(g, 2, QStringLiteral("Remark"), QStringLiteral("it's fine"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Remark FROM Pub_TypeDetail WHERE ID = 2")), QStringList{"it's fine"});

    // Adding after the current row: a record of this type.
    g.SetRow(4);
    w->ToolbarClick(QStringLiteral("Add"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM Pub_TypeDetail WHERE ObjID = 42")), QStringList{"5"});
    ASSERT_EQ(g.Rows(), g.FixedRows() + 5);
    ASSERT_EQ(g.Row(), 5);
    TypeInto(g, g.Row(), QStringLiteral("Name"), QStringLiteral("盘盈入库"));
    EXPECT_EQ(Items().last(), QStringLiteral("盘盈入库"));

    // Moving a row up stores the order; deleting asks first.
    w->ToolbarClick(QStringLiteral("Up"));
    EXPECT_EQ(Items(), (QStringList{"报废出库", "报溢入库", "赠品出库", "盘盈入库", "样品领用"}));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->ToolbarClick(QStringLiteral("Delete"));
    EXPECT_EQ(Items(), (QStringList{"报废出库", "报溢入库", "赠品出库", "样品领用"}));
    msgbox::TakeShown();

    // Reopening shows what was stored.
    w->close();
    ASSERT_TRUE(Open(QString()));
    EXPECT_EQ(dict::GroupTree::Key(w->treeNavigate->SelectedNode()), QStringLiteral("42K"));
    EXPECT_EQ(GridColumn(*w->grdPage, QStringLiteral("Name")), Items());
}

TEST_P(TypeSetWindow, RightsGuardOpeningAddingAndTheTypeTree)
{
    DenyRight(1362, 1);
    EXPECT_EQ(Open(QStringLiteral("42K")), nullptr);
    EXPECT_EQ(ShownTexts().size(), 1);
    gDicPerm.clear();

    DenyRight(1362, 2);
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    w->ToolbarClick(QStringLiteral("Add"));
    EXPECT_EQ(ShownTexts().size(), 1);
    EXPECT_EQ(Items().size(), 4);

    // Moving types needs the group-management right; allowed, the order stays.
    w->treeNavigate->SetSelectedNode(w->treeNavigate->Node(QStringLiteral("42K")));
    w->WinCmdMsg(1288);
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT ID FROM Pub_TypeList WHERE ParentID = 1 ORDER BY OrderNo, ID")).mid(0, 2),
              (QStringList{"42", "41"}));
    DenyRight(dict::kGroupRightCommand, 3);
    w->WinCmdMsg(1287);
    EXPECT_EQ(ShownTexts().size(), 1);
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT ID FROM Pub_TypeList WHERE ParentID = 1 ORDER BY OrderNo, ID")).mid(0, 2),
              (QStringList{"42", "41"}));
}

// The whole category window, however it is reached, needs the right of the
// home page's 类别维护; a list opened on its own type does not.
TEST_P(TypeSetWindow, TheWholeWindowNeedsTheCategoryFunctionsRight)
{
    DenyRight(kCategoryFunction, 1);
    EXPECT_EQ(Open(QString()), nullptr);
    EXPECT_EQ(ShownTexts().size(), 1);
    EXPECT_TRUE(Open(QStringLiteral("41K")));
    EXPECT_TRUE(ShownTexts().isEmpty());
}

TEST_P(TypeSetWindow, ItemsChangeOnlyWithTheCategoryFunctionsRight)
{
    // Opened without a command (as the bill window's 设置 does), the window
    // still asks for the rights of the home page's 类别维护.
    for (int operation : {2, 4}) {
        gDicPerm.clear();
        DenyRight(kCategoryFunction, operation);
        ASSERT_TRUE(Open(QStringLiteral("41K")));
        // Refused at once: the refusal is the only box (a question would be answered 是).
        w->grdPage->SetRow(1);
        w->ToolbarClick(operation == 2 ? QStringLiteral("Add") : QStringLiteral("Delete"));
        const QStringList shown = ShownTexts();
        ASSERT_EQ(shown.size(), 1) << operation;
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("用户"))) << operation;
        EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM JXC_CK")), QStringList{"3"}) << operation;
    }
    // Without the modify right its cells take no typing.
    gDicPerm.clear();
    DenyRight(kCategoryFunction, 3);
    ASSERT_TRUE(Open(QStringLiteral("41K")));
    testgrids::TypeInto(*w->grdPage, 1, w->grdPage->ColIndex(QStringLiteral("Name")), QStringLiteral("改名仓"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM JXC_CK WHERE Name = ?"), {QStringLiteral("改名仓")}),
              QStringList{"0"});
}

TEST_P(TypeSetWindow, CheckSelectAndReadOnlyModes)
{
    SaveSettingValue(QStringLiteral("dlgTypeSetShowCode"), 1);  // an earlier run may have turned it off
    w = new dlgTypeSet;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    holder.reset(w);
    ASSERT_TRUE(w->Init(QStringLiteral("42K"), gDbAdo.get(), QStringLiteral("Pub_TypeDetail"), true));
    w->SetParm(true, QStringLiteral("41,51"));
    w->SetParentInfo(nullptr, nullptr);
    w->SetReadMode();
    w->show();
    EXPECT_TRUE(w->ToolbarAction(QStringLiteral("OK"))->isVisible());
    EXPECT_TRUE(w->ToolbarAction(QStringLiteral("Select"))->isVisible());
    EXPECT_FALSE(w->ToolbarAction(QStringLiteral("Delete"))->isVisible());
    EXPECT_TRUE(dict::GroupTree::Checked(w->treeNavigate->Node(QStringLiteral("41K"))));

    // Read-only: no cell opens.
    grid::Grid& g = *w->grdPage;
    g.SetRow(1);
    g.SetCol(g.ColIndex(QStringLiteral("Name")));
    g.EditCell();
    EXPECT_FALSE(g.IsEditing());

    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(0));
    EXPECT_EQ(Actions(menu.get()), (QStringList{"选择", "增加", "删除", "-", "显示隐藏列"}));
    menu.reset(w->BuildPopupMenu(2));
    EXPECT_EQ(Actions(menu.get()), (QStringList{"显示编码", "-", "重命名", "-", "上移", "下移"}));
    EXPECT_TRUE(menu->actions().first()->isChecked());
    w->WinCmdMsg(8);
    EXPECT_EQ(w->ShowCode(), 0);

    dict::GroupTree::SetChecked(w->treeNavigate->Node(QStringLiteral("51K")), false);
    w->ToolbarClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mstrNavIndex, QStringLiteral("41"));
    EXPECT_EQ(w->ModalResult, 1);
    EXPECT_FALSE(w->isVisible());
}

TEST_P(TypeSetWindow, ATableOfItsOwnAndTheWarehouseRightsEntry)
{
    ASSERT_TRUE(Open(QStringLiteral("41K")));
    EXPECT_EQ(w->ItemTable(), QStringLiteral("JXC_CK"));
    EXPECT_EQ(w->GridType(), 9541);
    EXPECT_EQ(GridColumn(*w->grdPage, QStringLiteral("Name")),
              Column(ado(), QStringLiteral("SELECT Name FROM JXC_CK ORDER BY OrderNo, ID")));
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(0));
    EXPECT_EQ(Actions(menu.get()).last(), QStringLiteral("用户仓库权限设置"));
    // Adding to a table of its own sets no type id.
    w->grdPage->SetRow(1);
    w->ToolbarClick(QStringLiteral("Add"));
    TypeInto(*w->grdPage, w->grdPage->Row(), QStringLiteral("Name"), QStringLiteral("新仓库"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM JXC_CK WHERE Name = ?"), {QStringLiteral("新仓库")}),
              QStringList{"1"});
}

// The standard category grid writes the pinyin initials beside a new name in
// every item table that has them; a table without them takes the name alone.
TEST_P(TypeSetWindow, ANewNameCarriesItsInitialsWhereTheTableKeepsThem)
{
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name, SName) VALUES (901, 'E9', '王五', 'WW')")));
    ASSERT_TRUE(Open(QStringLiteral("618K")));
    ASSERT_EQ(w->ItemTable(), QStringLiteral("RS_Employee"));
    ASSERT_EQ(w->GridType(), 12);
    grid::Grid& g = *w->grdPage;
    const int row = GridColumn(g, QStringLiteral("Name")).indexOf(QStringLiteral("王五")) + g.FixedRows();
    ASSERT_GE(row, g.FixedRows());
    TypeInto(g, row, QStringLiteral("Name"), QStringLiteral("李四"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Name || ':' || SName FROM RS_Employee WHERE ID = 901")),
              QStringList{"李四:LS"});
    w->close();

    ASSERT_TRUE(Open(QStringLiteral("616K")));
    ASSERT_EQ(w->ItemTable(), QStringLiteral("Mem_CardType"));
    TypeInto(*w->grdPage, w->grdPage->FixedRows(), QStringLiteral("Name"), QStringLiteral("普通会员卡"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Name FROM Mem_CardType WHERE ID = 1")), QStringList{"普通会员卡"});
    EXPECT_TRUE(ShownTexts().isEmpty());
}

// With the type tree the window keeps the tree pane's width per type key in
// RegPostion; without it, the item grid's column widths.
// Opened the first time, the type pane shows every type's text whole (the
// lower levels' "code|name" too), without scrolling sideways.
TEST_P(TypeSetWindow, TheTypePaneShowsEveryTextWholeAtFirst)
{
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    dict::GroupTree& tree = *w->treeNavigate;
    const QFontMetrics metrics(tree.font());
    int lower = 0;
    for (int i = 1; i <= tree.Count(); ++i) {
        QTreeWidgetItem* node = tree.NodeAt(i);
        if (node->text(0).isEmpty() || (node->parent() && !node->parent()->isExpanded()))
            continue;
        SCOPED_TRACE(node->text(0).toStdString());
        lower += node->parent() ? 1 : 0;
        const QRect shown = tree.visualItemRect(node);
        EXPECT_GE(tree.header()->sectionSize(0) - shown.left() + tree.header()->sectionPosition(0),
                  metrics.horizontalAdvance(node->text(0)));
        EXPECT_LE(tree.header()->sectionSize(0), tree.viewport()->width());
    }
    EXPECT_GT(lower, 0);
    EXPECT_TRUE(tree.HasKey(QStringLiteral("42K")));
    EXPECT_EQ(tree.SelectedNode()->text(0), QStringLiteral("ChangeType|仓库变动类型"));
}

TEST_P(TypeSetWindow, TheTypePaneKeepsItsWidthPerTypeKey)
{
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    QList<int> sizes = w->elcMain->sizes();
    ASSERT_EQ(sizes.size(), 2);
    w->elcMain->setSizes({150, sizes[0] + sizes[1] - 150});
    const int kept = w->elcMain->sizes()[0];
    w->close();
    const QString row = QStringLiteral("SELECT State || ':' || Width FROM RegPostion WHERE Name = ?");
    EXPECT_EQ(Column(*gDbSys, row, {QStringLiteral("dlgTypeSetelcMain42K")}),
              QStringList{QStringLiteral("1:") + QString::number(grid::PixelsToTwips(kept))});
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    EXPECT_NEAR(w->elcMain->sizes()[0], kept, 1);
    w->close();

    // A stored state other than 1 collapses the pane.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE RegPostion SET State = 0 WHERE Name = ?"),
                                {QStringLiteral("dlgTypeSetelcMain42K")}));
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    EXPECT_EQ(w->elcMain->sizes()[0], 0);
    w->close();

    // Without the type tree nothing is stored for the pane.
    ASSERT_TRUE(Open(QStringLiteral("51K"), false));
    w->close();
    EXPECT_EQ(Column(*gDbSys, QStringLiteral("SELECT COUNT(*) FROM RegPostion WHERE Name = ?"),
                     {QStringLiteral("dlgTypeSetelcMain51K")}),
              QStringList{"0"});
}

// Type 86 lists the keepers of assets: one who still keeps an asset is not
// deleted; given away, the keeper goes with the usual question. Other types
// never look at the assets.
TEST_P(TypeSetWindow, AKeeperOfAssetsIsNotDeleted)
{
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, GridType, OrderNo)"
                                             " VALUES (86, 1, 'BGMan', '保管员', 0, 99)")));
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) VALUES"
                                             " (9001, 86, '01', '李雷', 1), (9002, 86, '02', 'O''Brien', 2),"
                                             " (9003, 86, '03', '韩梅', 3)")));
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO EquipMent (ID, Code, Name, BGMan) VALUES"
                                             " (1, 'A1', '验光仪', '李雷'), (2, 'A2', '磨边机', 'O''Brien')")));
    ASSERT_TRUE(Open(QStringLiteral("86K")));
    grid::Grid& g = *w->grdPage;
    const QString keepers = QStringLiteral("SELECT Name FROM Pub_TypeDetail WHERE ObjID = 86 ORDER BY OrderNo");
    const auto remove = [&](const QString& name) {
        const int row = GridColumn(g, QStringLiteral("Name")).indexOf(name) + g.FixedRows();
        g.Select(row, g.ColIndex(QStringLiteral("Name")));
        // A keeper is refused without a question; another's question is answered 是, its first button.
        w->ToolbarClick(QStringLiteral("Delete"));
        return ShownTexts();
    };
    const auto refusal = [](const QString& name) {
        return QStringList{QStringLiteral("保管员【") + name
                           + QStringLiteral("】还有在保管的资产，请先把该保管员名下的资产转移给别人保管，再删除该保管员")};
    };
    EXPECT_EQ(remove(QStringLiteral("李雷")), refusal(QStringLiteral("李雷")));
    EXPECT_EQ(remove(QStringLiteral("O'Brien")), refusal(QStringLiteral("O'Brien")));
    EXPECT_EQ(Column(ado(), keepers), (QStringList{"李雷", "O'Brien", "韩梅"}));

    // Given to 韩梅, 李雷 goes; 韩梅 now keeps it.
    ASSERT_TRUE(ado().Execute(QStringLiteral("UPDATE EquipMent SET BGMan = '韩梅' WHERE ID = 1")));
    remove(QStringLiteral("李雷"));
    EXPECT_EQ(Column(ado(), keepers), (QStringList{"O'Brien", "韩梅"}));
    EXPECT_EQ(remove(QStringLiteral("韩梅")), refusal(QStringLiteral("韩梅")));
    w->close();

    // An item of another type named like a keeper is deleted as usual.
    ASSERT_TRUE(ado().Execute(QStringLiteral("UPDATE Pub_TypeDetail SET Name = '韩梅' WHERE ID = 1")));
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    w->grdPage->Select(w->grdPage->FixedRows(), w->grdPage->ColIndex(QStringLiteral("Name")));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->ToolbarClick(QStringLiteral("Delete"));
    msgbox::TakeShown();
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM Pub_TypeDetail WHERE ID = 1")), QStringList{"0"});
}

// A keeper whose assets cannot be looked up is not deleted: the person is told why.
TEST_P(TypeSetWindow, AKeeperWhoseAssetsCannotBeLookedUpIsNotDeleted)
{
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Pub_TypeList (ID, ParentID, Code, Name, GridType, OrderNo)"
                                             " VALUES (86, 1, 'BGMan', '保管员', 0, 99)")));
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) VALUES"
                                             " (9001, 86, '01', '李雷', 1)")));
    ASSERT_TRUE(Open(QStringLiteral("86K")));
    ASSERT_TRUE(ado().Execute(QStringLiteral("ALTER TABLE EquipMent RENAME TO EquipMentGone")));
    grid::Grid& g = *w->grdPage;
    g.Select(g.FixedRows(), g.ColIndex(QStringLiteral("Name")));
    // The check comes before the question: nothing is asked.
    w->ToolbarClick(QStringLiteral("Delete"));
    const QStringList told = ShownTexts();
    ASSERT_EQ(told.size(), 1);
    // Told in the program's words; the database's own text is in the log only.
    EXPECT_EQ(told[0], QStringLiteral("删除失败：无法检查保管员【李雷】名下的资产，该保管员没有删除！"));
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("dlgTypeSet.ProcType"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("EquipMent"), Qt::CaseInsensitive)) << logged.toStdString();
    ASSERT_TRUE(ado().Execute(QStringLiteral("ALTER TABLE EquipMentGone RENAME TO EquipMent")));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Name FROM Pub_TypeDetail WHERE ObjID = 86")), QStringList{"李雷"});
    EXPECT_EQ(GridColumn(g, QStringLiteral("Name")), QStringList{"李雷"});
}

// 0 or Null in a colour column is no colour: an empty cell without a swatch.
// The cell's button picks a colour; cancelling or choosing black removes it.
TEST_P(TypeSetWindow, ColourCellsShowNoSwatchForNoColourAndPickOrRemoveOne)
{
    const QColor red(255, 0, 0);
    ASSERT_TRUE(ado().Execute(QStringLiteral("UPDATE Pub_TypeDetail SET BackColor = 0 WHERE ID = 1")));
    ASSERT_TRUE(ado().Execute(QStringLiteral("UPDATE Pub_TypeDetail SET BackColor = ? WHERE ID = 2"),
                              {grid::ColorToWin(red)}));
    ASSERT_TRUE(ado().Execute(QStringLiteral("UPDATE Pub_TypeDetail SET BackColor = NULL WHERE ID = 3")));
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    grid::Grid& g = *w->grdPage;
    const int col = g.ColIndex(QStringLiteral("BackColor"));
    ASSERT_GT(col, 0);
    const int first = g.FixedRows();
    EXPECT_EQ(g.TextMatrix(first, col), QString());
    EXPECT_FALSE(g.CellBackColor(first, col).isValid());
    EXPECT_EQ(g.CellBackColor(first + 1, col), red);
    EXPECT_FALSE(g.CellBackColor(first + 2, col).isValid());

    const QString stored = QStringLiteral("SELECT Coalesce(Cast(BackColor As VARCHAR(20)), 'null') FROM Pub_TypeDetail WHERE ID = ?");
    const QColor green(0, 128, 0);
    const struct {
        int id;
        std::optional<QColor> chosen;
        QString text;
    } cases[] = {
        {1, green, QString::number(grid::ColorToWin(green))},
        {2, std::nullopt, QString()},   // cancelled
        {1, QColor(Qt::black), QString()},
    };
    for (const auto& c : cases) {
        const int row = first + c.id - 1;
        PickColour(row, c.chosen);
        EXPECT_EQ(g.TextMatrix(row, col), c.text) << c.id;
        EXPECT_EQ(Column(ado(), stored, {c.id}), QStringList{c.text.isEmpty() ? QStringLiteral("null") : c.text}) << c.id;
        EXPECT_EQ(g.CellBackColor(row, col).isValid(), !c.text.isEmpty()) << c.id;
    }
    EXPECT_TRUE(ShownTexts().isEmpty());
}

// Row colours are read once per run: a colour given to an entry here shows in
// the rows of the records windows after the next start, not in this run.
TEST_P(TypeSetWindow, AColourGivenHereReachesTheRowColoursAtTheNextStart)
{
    ClearDicColorKey();
    ASSERT_TRUE(ado().Execute(QStringLiteral("UPDATE Pub_TypeDetail SET BackColor = 0 WHERE ObjID = 42")));
    const QString entry = QStringLiteral("报损出库K");
    ASSERT_TRUE(GetDicColorKey(QStringLiteral("ChangeType")));  // as a records window paints its rows
    EXPECT_FALSE(GetDicColorKey(QStringLiteral("ChangeType"))->contains(entry));
    ASSERT_TRUE(Open(QStringLiteral("42K")));
    grid::Grid& g = *w->grdPage;
    ASSERT_EQ(g.TextMatrix(g.FixedRows(), g.ColIndex(QStringLiteral("Name"))), QStringLiteral("报损出库"));
    PickColour(g.FixedRows(), QColor(255, 0, 0));
    ASSERT_EQ(Column(ado(), QStringLiteral("SELECT BackColor FROM Pub_TypeDetail WHERE Name = ?"), {QStringLiteral("报损出库")}),
              QStringList{"255"});
    EXPECT_FALSE(GetDicColorKey(QStringLiteral("ChangeType"))->contains(entry));
    ClearDicColorKey();  // the next start
    const std::optional<DicColorKey> now = GetDicColorKey(QStringLiteral("ChangeType"));
    ASSERT_TRUE(now && now->contains(entry));
    EXPECT_DOUBLE_EQ(now->value(entry).Value, 255);
    ClearDicColorKey();
}

INSTANTIATE_TEST_SUITE_P(Backends, TypeSetWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
