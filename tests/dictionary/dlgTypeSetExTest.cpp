// The two-level type window: groups as a tree or a grid, items of a group.
#include "dictionary/GroupTree.h"
#include "dictionary/SalaryItems.h"
#include "dictionary/dlgTypeSetEx.h"
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "grids/GridTree.h"
#include "platform/grid/Units.h"
#include "tests/dictionary/WindowDb.h"
#include "tests/grids/GridDrive.h"

#include <memory>
#include <QAction>
#include <QList>
#include <QSplitter>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidgetItem>

using namespace testdict;

namespace {

// Fixture for the two-level type window. A test seeds tables, opens a window through Open, drives
// it by toolbar keys, typed cells or key presses, and then compares the grids with what the
// database holds. Two connections matter: ado() holds the business tables, gDbSys the type list,
// the grid layouts and the stored pane sizes.
class TypeSetExWindow : public WindowDb {
protected:
    // Returns null when Init refuses, for instance for want of a right; the window then stays
    // unshown, though w still points to it. A showType of 0 leaves the mode to the type itself.
    // Calling Open again destroys the previous window, so pointers and references into its grids
    // must be taken anew.
    dlgTypeSetEx* Open(int typeId, db::Connection* conn, int showType)
    {
        w = new dlgTypeSetEx;
        // holder owns the window. With delete-on-close left on, close() would delete it too and
        // the unique_ptr would free it a second time; with it off, a test may close the window and
        // go on using w.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        holder.reset(w);
        if (!w->Init(typeId, conn, 0))
            return nullptr;
        // The mode is set after Init and before show, so the window first appears in its final
        // layout.
        if (showType)
            w->SetParm(showType);
        w->show();
        return w;
    }
    // A grid-mode type of the account set: rooms in room groups.
    void RoomType()
    {
        // The rooms and their groups go to the business database, while the type and its column
        // layouts go to the system one. The function returns void because the ASSERT macros need
        // that.
        db::Connection& sys = *gDbSys;
        ASSERT_TRUE(ado().Execute(QStringLiteral("CREATE TABLE RoomGroup (ID INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(50), "
                                                 "OrderNo INTEGER DEFAULT 0, IsUsed INTEGER DEFAULT 0)")));
        ASSERT_TRUE(ado().Execute(QStringLiteral("CREATE TABLE Room (ID INTEGER NOT NULL PRIMARY KEY, ObjID INTEGER DEFAULT 0, "
                                                 "Code VARCHAR(50), Name VARCHAR(50), State INTEGER DEFAULT 0, "
                                                 "OrderNo INTEGER DEFAULT 0)")));
        ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO RoomGroup (ID, Name, OrderNo) VALUES (1, 'East', 0), (2, 'West', 1)")));
        // Room 102 carries State 1, which later makes its deletion fail. Its code A010 and its
        // name both end in digits, which the similar-item test counts on from.
        ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Room (ID, ObjID, Code, Name, State, OrderNo) VALUES "
                                                 "(1, 1, 'A009', '房间101', 0, 0), (2, 1, 'A010', '房间102', 1, 1), "
                                                 "(3, 2, 'B001', '房间201', 0, 0)")));
        // The three grid types tie the type to the layouts below: 99001 describes the item grid,
        // 99002 the group grid and 99003 the codes offered in the Code column.
        ASSERT_TRUE(sys.Execute(QStringLiteral("INSERT INTO TypeList (ID, Code, Name, TableName, TableGroup, GridType, GridTypeG, "
                                               "GridTypeCmb) VALUES (990, 'Room', '房间设置', 'Room', 'RoomGroup', 99001, 99002, 99003)")));
        const char* cols[] = {
            "(9900101, 99001, 'ID', 'ID', 5, 1)",      "(9900102, 99001, 'Code', '编码', 8, 2)",
            "(9900103, 99001, 'Name', '房间名称', 8, 3)", "(9900104, 99001, 'State', '状态', 3, 4)",
            "(9900201, 99002, 'ID', 'ID', 5, 1)",      "(9900202, 99002, 'Name', '名称', 8, 2)",
            "(9900203, 99002, 'IsUsed', '启用', 11, 3)", "(9900301, 99003, 'A001', '标准间', 8, 1)",
        };
        for (const char* c : cols)
            ASSERT_TRUE(sys.Execute(QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, DataType, OrderNo) VALUES ")
                                    + QString::fromUtf8(c)))
                << sys.LastErrorText().toStdString();
    }
    // One string per room, such as "1:A009:房间101". The order is by ID and not by OrderNo, so
    // last() is the room added most recently.
    QStringList Rooms() { return Column(ado(), QStringLiteral("SELECT ObjID || ':' || Code || ':' || Name FROM Room ORDER BY ID")); }

    // Plain alias of holder, kept for short access. It dangles after holder.reset() until the next
    // Open.
    dlgTypeSetEx* w = nullptr;
    std::unique_ptr<dlgTypeSetEx> holder;
};

TEST_P(TypeSetExWindow, RegionsShowAsATreeWithTheCitiesOfTheChosenGroup)
{
    // Type 30 keeps its groups and items in the system database, hence the connection passed here;
    // the 1 asks for the tree.
    ASSERT_TRUE(Open(30, gDbSys.get(), 1));
    EXPECT_TRUE(w->TreeMode());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("地区设置"));
    dict::GroupTree& tree = *w->treeGroup;
    // Tree keys are the group's ID followed by K, so group 1 is "1K".
    QTreeWidgetItem* china = tree.Node(QStringLiteral("1K"));
    ASSERT_TRUE(china);
    EXPECT_TRUE(china->isExpanded());
    QTreeWidgetItem* beijing = tree.Node(QStringLiteral("2K"));
    ASSERT_TRUE(beijing);
    // Takes the bare ID, 2, where the tree's key is "2K".
    w->ChooseGroup(2);
    // The expected cities are read with the ID as tie-breaker, so rows sharing an OrderNo still
    // have one defined sequence.
    const QStringList cities = Column(*gDbSys, QStringLiteral("SELECT City FROM AreaCity WHERE ObjID = 2 ORDER BY OrderNo, ID"));
    EXPECT_EQ(GridColumn(*w->grdPage, QStringLiteral("City")), cities);

    // A new city belongs to the chosen group; its cell is written at once.
    w->ItemToolbarClick(QStringLiteral("Add"));
    TypeInto(*w->grdPage, w->grdPage->Row(), QStringLiteral("City"), QStringLiteral("新城"));
    // No save command runs between typing and this query: leaving the cell has to be enough. The 2
    // is the group chosen above, which the new row took over on Add.
    EXPECT_EQ(Column(*gDbSys, QStringLiteral("SELECT ObjID FROM AreaCity WHERE City = ?"), {QStringLiteral("新城")}),
              QStringList{"2"});
    // The ID column cannot be edited.
    w->grdPage->SetCol(w->grdPage->ColIndex(QStringLiteral("ID")));
    w->grdPage->EditCell();
    EXPECT_FALSE(w->grdPage->IsEditing());

    // Groups are added through the tree.
    tree.SetSelectedNode(beijing);
    // Replaces the code-and-name prompt, which would otherwise wait for a person. Returning true
    // stands for confirming it.
    dict::Prompts().codeAndName = [](const QString&, QString& code, QString& name) {
        code = QStringLiteral("99");
        name = QStringLiteral("测试省");
        return true;
    };
    w->GroupToolbarClick(QStringLiteral("Add"));
    // The new group's parent is 1, not the selected group 2: adding makes a sibling of the
    // selected node, not a child.
    EXPECT_EQ(Column(*gDbSys, QStringLiteral("SELECT ParentID FROM AreaGroup WHERE Name = ?"), {QStringLiteral("测试省")}),
              QStringList{"1"});
}

TEST_P(TypeSetExWindow, GroupsAsAGridWithItemsBelow)
{
    RoomType();
    ASSERT_TRUE(Open(990, nullptr, 0));
    EXPECT_FALSE(w->TreeMode());
    EXPECT_EQ(GridColumn(*w->grdLeft, QStringLiteral("Name")), (QStringList{"East", "West"}));
    // An entry pairs the stored number with the text shown for it, so a State of 1 reads 开单 in the
    // grid.
    EXPECT_EQ(w->grdPage->ColComboList(w->grdPage->ColIndex(QStringLiteral("State"))),
              QStringLiteral("|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用"));
    // The one code comes from the key of the layout row in grid type 99003; that row's caption,
    // 标准间, is the name filled in further down.
    EXPECT_EQ(w->grdPage->ColComboList(w->grdPage->ColIndex(QStringLiteral("Code"))), QStringLiteral("|A001"));

    // Row 0 is the heading, so row 1 is East. Moving the current row is what loads the group's
    // rooms.
    w->grdLeft->SetRow(1);
    EXPECT_EQ(GridColumn(*w->grdPage, QStringLiteral("Name")), (QStringList{"房间101", "房间102"}));

    // A tick box stores 1 and 0; text in a number cell is refused.
    w->grdLeft->SetCol(w->grdLeft->ColIndex(QStringLiteral("IsUsed")));
    // The key goes to the current cell, so the column has to be set first. The first press turns
    // the stored 0 into 1 and the second turns it back, both written without a save.
    QTest::keyClick(w->grdLeft, Qt::Key_Space);
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT IsUsed FROM RoomGroup WHERE ID = 1")), QStringList{"1"});
    QTest::keyClick(w->grdLeft, Qt::Key_Space);
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT IsUsed FROM RoomGroup WHERE ID = 1")), QStringList{"0"});
    TypeInto(*w->grdPage, 1, QStringLiteral("State"), QStringLiteral("busy"));
    // ShownTexts hands over the message boxes since the last call and forgets them, which is why
    // later checks in this test again expect a single text.
    EXPECT_EQ(ShownTexts(), QStringList{"[状态]只能输入数字，修改没有保存！"});
    // A code of the dictionary fills the name.
    TypeInto(*w->grdPage, 1, QStringLiteral("Code"), QStringLiteral("A001"));
    // Typing the code changed two columns: room 1 went from A009 and 房间101 to A001 and 标准间.
    EXPECT_EQ(Rooms().first(), QStringLiteral("1:A001:标准间"));

    // The next similar item counts on from the row above.
    w->grdPage->SetRow(2);
    w->ItemToolbarClick(QStringLiteral("AddSame"));
    // Row 2 is room 102. Its trailing digits go up by one with their width kept, A010 to A011 and
    // 房间102 to 房间103, and the group ID 1 is carried over.
    EXPECT_EQ(Rooms().last(), QStringLiteral("1:A011:房间103"));

    // An occupied room is not deleted.
    w->grdPage->Select(2, 1, 3);
    w->ItemToolbarClick(QStringLiteral("Delete"));
    EXPECT_EQ(ShownTexts(), QStringList{"该房间已处于占用状态，无法删除！"});
    // Three seeded rooms plus the copy make 4. The occupied room 102 in the selection stops the
    // delete before anything is removed.
    EXPECT_EQ(Rooms().size(), 4);

    // Deleting a group deletes its items.
    w->grdLeft->SetRow(2);
    // The answer has to be queued before the command, because the confirmation is asked inside
    // that call.
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->WinCmdMsg(12);
    // West had ID 2 and held room 201. Both the room and the group row must be gone, leaving East
    // alone.
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM Room WHERE ObjID = 2")), QStringList{"0"});
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM RoomGroup")), QStringList{"1"});

    // The menu is built for the caller, who owns it and has to delete it.
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(0));
    EXPECT_EQ(menu->actions().size(), 4);  // no regeneration outside salary sets
}

// A group's cells are changed in place under the group-management right: a
// user denied changing groups is told so, and the group stays as stored.
TEST_P(TypeSetExWindow, AGroupCellIsChangedOnlyWithTheGroupModifyRight)
{
    RoomType();
    ASSERT_TRUE(Open(990, nullptr, 0));
    grid::Grid& groups = *w->grdLeft;
    const QString query = QStringLiteral("SELECT Name FROM RoomGroup ORDER BY ID");
    // Operation 3 is changing. The right belongs to group management as a whole, not to the
    // command that opens this type.
    DenyRight(dict::kGroupRightCommand, 3);
    TypeInto(groups, 1, QStringLiteral("Name"), QStringLiteral("North"));
    EXPECT_EQ(ShownTexts().size(), 1);
    EXPECT_EQ(Column(ado(), query), (QStringList{"East", "West"}));
    // The grid is checked besides the table: a refused edit must also put the old text back in the
    // cell, or the screen would show a name that was never stored.
    EXPECT_EQ(GridColumn(groups, QStringLiteral("Name")), (QStringList{"East", "West"}));
    // This denial takes the place of the one for operation 3, so the same edit now goes through.
    DenyRight(dict::kGroupRightCommand, 2);  // adding denied, changing allowed
    TypeInto(groups, 1, QStringLiteral("Name"), QStringLiteral("North"));
    EXPECT_TRUE(ShownTexts().isEmpty());
    EXPECT_EQ(Column(ado(), query), (QStringList{"North", "West"}));
}

// A move of the group grid's current cell, also within the row, reads the
// group's items again.
TEST_P(TypeSetExWindow, EveryCellMoveInTheGroupGridReadsItsItemsAgain)
{
    RoomType();
    ASSERT_TRUE(Open(990, nullptr, 0));
    grid::Grid& groups = *w->grdLeft;
    groups.SetRow(1);
    groups.SetCol(groups.ColIndex(QStringLiteral("Name")));
    EXPECT_EQ(GridColumn(*w->grdPage, QStringLiteral("Name")), (QStringList{"房间101", "房间102"}));
    // Inserted past the window, so the room can show up only if the grid reads its rows again.
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Room (ID, ObjID, Code, Name, OrderNo) VALUES (9, 1, 'A020', '房间105', 5)")));
    // Right moves from Name to IsUsed. The check that follows pins the row to 1, so a change of
    // group cannot be what reloaded the items.
    QTest::keyClick(&groups, Qt::Key_Right);
    ASSERT_EQ(groups.Row(), 1);
    EXPECT_EQ(GridColumn(*w->grdPage, QStringLiteral("Name")), (QStringList{"房间101", "房间102", "房间105"}));
}

// The groups' pane keeps its size per grid type: the group row's height in
// grid mode, the tree column's width in tree mode, in RegPostion.
TEST_P(TypeSetExWindow, TheGroupPaneKeepsItsSizeForTheGridTypeAndMode)
{
    RoomType();
    // row is the Name under which the pane's size is stored, and column is the RegPostion field
    // that holds it.
    struct Case {
        int type;
        db::Connection* conn;
        int showType;
        const char* row;
        const char* column;
    };
    // The stored name joins the window, the splitter, the item grid's type and a mode suffix: H1
    // for the grid with its height, W0 for the tree with its width. Type 990 therefore uses 99001,
    // its item layout, and not 99002.
    for (const Case& c : {Case{990, nullptr, 0, "dlgTypeSetExelcMain99001H1", "Height"},
                          Case{30, gDbSys.get(), 1, "dlgTypeSetExelcMain9551W0", "Width"}}) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(Open(c.type, c.conn, c.showType));
        QList<int> sizes = w->elcMain->sizes();
        ASSERT_EQ(sizes.size(), 2);
        const int total = sizes[0] + sizes[1];
        // The splitter may adjust a requested size to its panes' limits, so the size actually
        // given is read back and used as the expectation.
        w->elcMain->setSizes({120, total - 120});
        const int kept = w->elcMain->sizes()[0];
        w->close();
        // The size is written on closing, as "state:size" with state 1 for an open pane. It is
        // kept in twips: at 15 twips to a pixel, 120 pixels would be stored as 1800.
        EXPECT_EQ(Column(*gDbSys, QStringLiteral("SELECT State || ':' || ") + QString::fromLatin1(c.column)
                                      + QStringLiteral(" FROM RegPostion WHERE Name = ?"),
                         {QString::fromLatin1(c.row)}),
                  QStringList{QStringLiteral("1:") + QString::number(grid::PixelsToTwips(kept))});
        ASSERT_TRUE(Open(c.type, c.conn, c.showType));
        // Converting pixels to twips and back and laying out the splitter can round, so one pixel
        // of difference is allowed.
        EXPECT_NEAR(w->elcMain->sizes()[0], kept, 1);
        w->close();
    }
}

// Group rows shown as a tree open one level at a time: a group with subgroups
// shows them, a group without shows its employees.
TEST_P(TypeSetExWindow, OpeningAGroupRowLoadsItsSubgroupsOrItsEmployees)
{
    db::Connection& sys = *gDbSys;
    ASSERT_TRUE(sys.Execute(QStringLiteral("INSERT INTO TypeList (ID, Code, Name, TableName, TableGroup, GridType, GridTypeG) "
                                           "VALUES (991, 'Emp', '人员分组', 'Pub_TypeDetail', 'RS_EmpGroup', 99101, 99102)")));
    for (const char* c : {"(9910101, 99101, 'ID', 'ID', 5, 1, 900)", "(9910102, 99101, 'Name', '名称', 8, 2, 1500)",
                          "(9910201, 99102, 'ID', 'ID', 5, 1, 900)", "(9910202, 99102, 'Name', '名称', 8, 2, 1500)"})
        ASSERT_TRUE(sys.Execute(QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, DataType, OrderNo, Width) VALUES ")
                                + QString::fromUtf8(c)));
    // The template's own groups and employees are removed first, so that the rows compared below
    // are just the ones inserted here.
    ASSERT_TRUE(ado().Execute(QStringLiteral("DELETE FROM RS_EmpGroup")));
    ASSERT_TRUE(ado().Execute(QStringLiteral("DELETE FROM RS_Employee")));
    // Group 1 has a subgroup, group 3, while group 2 has none. Employees sit in groups 2 and 3, so
    // both kinds of opening occur, and group 3 shows employees one level deeper.
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO RS_EmpGroup (ID, ParentID, Code, Name, OrderNo) VALUES "
                                             "(1, 0, '01', '总部', 0), (2, 0, '02', '门店', 1), (3, 1, '0101', '财务', 0)")));
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name, GroupID, OrderNo) VALUES "
                                             "(1, 'E1', '张一', 2, 0), (2, 'E2', '李二', 2, 1), (3, 'E3', '王三', 3, 0)")));
    ASSERT_TRUE(Open(991, nullptr, 0));
    w->resize(700, 500);
    // The outline is clicked with the mouse, which needs a window that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    grid::Grid& g = *w->grdLeft;
    // Cutting the grid back to its heading drops the rows the window loaded itself; LoadGridIndex
    // then fills it as a tree.
    g.SetRows(g.FixedRows());
    LoadGridIndex(g, ado(), QStringLiteral("RS_EmpGroup"));
    const int nameCol = g.ColIndex(QStringLiteral("Name"));
    // Rows are looked up by name at the time of use, because opening a group inserts rows and
    // shifts those below it.
    const auto rowOf = [&g, nameCol](const QString& name) {
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, nameCol) == name)
                return r;
        return -1;
    };
    // The rows below a row (or the top-level rows) as "level:name", without placeholders.
    const auto below = [&](const QString& name) {
        QStringList out;
        // An empty name gives -1, which selects the rows that have no parent.
        const int parent = name.isEmpty() ? -1 : rowOf(name);
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const grid::GridNode up = g.GetNode(r).GetNode(grid::NodeRelation::Parent);
            // An unopened group holds a placeholder row with a blank name; it is skipped so that
            // only loaded rows count.
            if ((parent < 0 ? up.IsNull() : up.Row() == parent) && !g.TextMatrix(r, nameCol).isEmpty())
                out << QString::number(g.RowOutlineLevel(r)) + QLatin1Char(':') + g.TextMatrix(r, nameCol);
        }
        // Sorting makes the comparison independent of row order. The order is by character code,
        // which is why 张一 stands before 李二 in the expected lists.
        out.sort();
        return out;
    };
    ASSERT_EQ(below(QString()), (QStringList{"0:总部", "0:门店"}));
    // Nothing is read ahead: before its first click 总部 has no named rows under it, although it has
    // a subgroup.
    EXPECT_TRUE(below(QStringLiteral("总部")).isEmpty());
    testgrids::ClickOutline(g, rowOf(QStringLiteral("总部")));
    EXPECT_EQ(below(QStringLiteral("总部")), QStringList{"1:财务"});
    testgrids::ClickOutline(g, rowOf(QStringLiteral("门店")));
    EXPECT_EQ(below(QStringLiteral("门店")), (QStringList{"1:张一", "1:李二"}));
    testgrids::ClickOutline(g, rowOf(QStringLiteral("财务")));
    EXPECT_EQ(below(QStringLiteral("财务")), QStringList{"2:王三"});
    // Closed and opened again, a group reads nothing twice.
    const int rows = g.Rows();
    // The first click closes the group and the second opens it again. If the employees were loaded
    // a second time, the row count would grow.
    testgrids::ClickOutline(g, rowOf(QStringLiteral("门店")));
    testgrids::ClickOutline(g, rowOf(QStringLiteral("门店")));
    EXPECT_EQ(g.IsCollapsed(rowOf(QStringLiteral("门店"))), grid::Expanded);
    EXPECT_EQ(g.Rows(), rows);
    EXPECT_EQ(below(QString()), (QStringList{"0:总部", "0:门店"}));
}

TEST_P(TypeSetExWindow, SalaryItemsAreRegeneratedFromTheSheetColumns)
{
    db::Connection& sys = *gDbSys;
    // The last key differs from the first in case alone. Both must become items, and they come out
    // differently.
    const char* cols[] = {"(9880001, 98800, 'EmpCode', '员工编号', 1)", "(9880002, 98800, 'JBGZ', '基本工资', 2)",
                          "(9880003, 98800, 'GZDate', '日期', 3)", "(9880004, 98800, 'empcode', '小写', 4)"};
    for (const char* c : cols)
        ASSERT_TRUE(sys.Execute(QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, OrderNo) VALUES ")
                                + QString::fromUtf8(c)));
    // An item already in set 7, which regeneration has to replace: the expected list holds no Old.
    ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO GZ_ZTDetail (ID, ObjID, Code, Name) VALUES (100, 7, 'Old', 'Old')")));
    QString error;
    ASSERT_TRUE(dict::RegenerateSalaryItems(ado(), sys, QStringLiteral("GZ_ZTDetail"), 98800, 7, &error)) << error.toStdString();
    // EmpCode and GZDate get alignment 1 and no format, the others 7 and 0.00. The lower-case
    // empcode falls among the latter, so keys are matched with case. Coalesce is needed because
    // joining a null format would make the whole string null.
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Code || ':' || Name || ':' || Width || ':' || Alignment || ':' || "
                                           "COALESCE(Format, '') FROM GZ_ZTDetail WHERE ObjID = 7 ORDER BY OrderNo")),
              (QStringList{"EmpCode:员工编号:1005:1:", "JBGZ:基本工资:1005:7:0.00", "GZDate:日期:1005:1:",
                           "empcode:小写:1005:7:0.00"}));
    // A failing write leaves the old items.
    EXPECT_FALSE(dict::RegenerateSalaryItems(ado(), sys, QStringLiteral("No Table"), 98800, 7, &error));
    // The call above was given a name that no table has, so it returned false; the four items made
    // before are still there.
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(*) FROM GZ_ZTDetail WHERE ObjID = 7")), QStringList{"4"});
}

// The shipped two-level types open on groups that have items.
TEST_P(TypeSetExWindow, ShippedTypesShowGroupsAndTheirItems)
{
    // A separate file database for the language type, whatever backend the test runs on. It lives
    // only as long as this test body.
    testdb::Fresh lan(db::Kind::File);
    QString error;
    ASSERT_TRUE(testenv::CreateFromTemplate(lan.conn(), data::TemplateKind::Language, &error)) << error.toStdString();
    struct Case {
        int type;
        db::Connection* conn;
        const char* caption;
        const char* firstGroupItem;  // "column:text" of the first group's first item
    } cases[] = {
        {21, nullptr, "帐套设置", "Name:员工编号"},
        {27, nullptr, "银行代发设置", "Name:帐号"},
        {79, nullptr, "凭证摘要", "Name:收到货款"},
        {81, &lan.conn(), "语言设置", "LanText:File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(Open(c.type, c.conn, 0));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        // An empty group grid would leave no first group to choose, so the test stops here for
        // that type.
        ASSERT_GT(w->grdLeft->Rows(), w->grdLeft->FixedRows());
        w->grdLeft->SetRow(w->grdLeft->FixedRows());
        // "LanText:File" splits into the column to look in and the text expected there; the
        // language items are read from LanText, the others from Name.
        const QStringList item = QString::fromUtf8(c.firstGroupItem).split(QLatin1Char(':'));
        const QStringList shown = GridColumn(*w->grdPage, item[0]);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), item[1]);
        // The window goes before the next type opens. holder belongs to the fixture and would
        // otherwise outlive lan, whose connection the last window uses.
        holder.reset();
    }
    // The salary items' codes come from the salary sheet, and a code fills its name.
    ASSERT_TRUE(Open(21, nullptr, 0));
    EXPECT_NE(w->CodeList().Item(QStringLiteral("SFGZ")), nullptr);
    w->grdLeft->SetRow(w->grdLeft->FixedRows());
    w->ItemToolbarClick(QStringLiteral("Add"));
    TypeInto(*w->grdPage, w->grdPage->Row(), QStringLiteral("Code"), QStringLiteral("SFGZ"));
    // The list counts data rows from 0 while the grid's first data row is 1, hence the minus one.
    // An index out of range would give an empty text and fail the comparison.
    EXPECT_EQ(GridColumn(*w->grdPage, QStringLiteral("Name")).value(w->grdPage->Row() - 1), QStringLiteral("实发工资"));
}

// Rows added and moved keep the stored order of every row equal to the grid's.
TEST_P(TypeSetExWindow, AddedAndMovedItemsKeepTheOrderOfEveryRow)
{
    ASSERT_TRUE(Open(79, nullptr, 0));
    w->grdLeft->SetRow(w->grdLeft->FixedRows() + 1);  // 付款, four texts
    grid::Grid& g = *w->grdPage;
    g.SetRow(g.FixedRows());
    w->ItemToolbarClick(QStringLiteral("Add"));
    // Add puts the new row right after the current one, so it becomes the second of five.
    EXPECT_EQ(g.Row(), g.FixedRows() + 1);
    w->ItemToolbarClick(QStringLiteral("Down"));
    // Two moves take the new row from second to fourth place, past two stored rows whose order
    // numbers must change with it.
    w->ItemToolbarClick(QStringLiteral("Down"));
    const QStringList ids = GridColumn(g, QStringLiteral("ID"));
    const QStringList stored = Column(ado(), QStringLiteral("SELECT ID FROM CW_ZY WHERE ObjID = 2 ORDER BY OrderNo, ID"));
    EXPECT_EQ(stored, ids);
    // As many distinct numbers as rows means no two rows share one; a tie could stay hidden above,
    // where the ID decides between equals.
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT COUNT(DISTINCT OrderNo) FROM CW_ZY WHERE ObjID = 2")),
              QStringList{QString::number(ids.size())});
    QStringList rowNumbers;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        rowNumbers << g.TextMatrix(r, 0);
    EXPECT_EQ(rowNumbers, (QStringList{"1", "2", "3", "4", "5"}));
    // Column 0 shows the running row number, and the OrderNo column must agree with it, so the
    // numbering starts at 1 without gaps.
    EXPECT_EQ(GridColumn(g, QStringLiteral("OrderNo")), rowNumbers);
}

TEST_P(TypeSetExWindow, OpeningNeedsTheCommandsRight)
{
    // 1357 is the command whose rights guard type 30, and operation 1 is opening. Init then fails,
    // so Open returns null after a single message.
    DenyRight(1357, 1);
    EXPECT_EQ(Open(30, gDbSys.get(), 1), nullptr);
    EXPECT_EQ(ShownTexts().size(), 1);
}

// The opening command's rights guard the items: a user denied adding, changing
// or deleting is told so and the stored items stay as they were.
TEST_P(TypeSetExWindow, TheOpeningCommandsRightsGuardTheItems)
{
    // position is the denied operation: 2 for adding, 3 for changing, 4 for deleting. A copy needs
    // the right to add, and moving a row counts as a change.
    struct Case {
        int position;
        const char* key;
    };
    for (const Case& c : {Case{2, "Add"}, Case{2, "AddSame"}, Case{4, "Delete"}, Case{3, "Down"}}) {
        SCOPED_TRACE(c.key);
        DenyRight(1218, c.position);
        ASSERT_TRUE(Open(79, nullptr, 0));
        w->grdLeft->SetRow(w->grdLeft->FixedRows() + 1);
        grid::Grid& g = *w->grdPage;
        g.SetRow(g.FixedRows());
        // ID, order and name together reveal an added, removed, moved or renamed row in any group,
        // not only the chosen one.
        const QString query = QStringLiteral("SELECT ID || ':' || OrderNo || ':' || Name FROM CW_ZY ORDER BY ID");
        const QStringList before = Column(ado(), query);
        const int shown = int(ShownTexts().size());
        w->ItemToolbarClick(QString::fromLatin1(c.key));
        EXPECT_EQ(Column(ado(), query), before);
        // Just one box may appear, the refusal. A delete that asked its question first would show
        // a second.
        EXPECT_EQ(ShownTexts().size(), shown + 1);
    }
    // A changed cell is refused too.
    DenyRight(1218, 3);
    ASSERT_TRUE(Open(79, nullptr, 0));
    w->grdLeft->SetRow(w->grdLeft->FixedRows() + 1);
    const QStringList names = Column(ado(), QStringLiteral("SELECT Name FROM CW_ZY ORDER BY ID"));
    TypeInto(*w->grdPage, w->grdPage->FixedRows(), QStringLiteral("Name"), QStringLiteral("改过的摘要"));
    EXPECT_EQ(Column(ado(), QStringLiteral("SELECT Name FROM CW_ZY ORDER BY ID")), names);
}

// Runs the tests above once for each database backend, with the backend's name in the test name,
// so the SQL in them has to work on all of those.
INSTANTIATE_TEST_SUITE_P(Backends, TypeSetExWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
