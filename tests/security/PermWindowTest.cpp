// The permission window on a freshly made account set of the edition's
// template, with the report catalogue of the system template.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/Globals.h"
#include "foundation/TreeKey.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "security/CostRight.h"
#include "security/RightsStore.h"
#include "security/SecretFieldStore.h"
#include "security/TableTree.h"
#include "security/dlgPerm.h"
#include "security/dlgPwd.h"
#include "startup/Edition.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLatin1Char>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {

QTreeWidgetItem* nodeOf(QTreeWidget* tree, int id)
{
    QTreeWidgetItem* n = FindTreeNode(tree, id);
    EXPECT_NE(n, nullptr) << id;
    return n;
}

QList<int> checkedIds(QTreeWidget* tree)
{
    QList<int> ids;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            ids << TreeKeyId(*it);
    return ids;
}

// The grid row of a command id.
int rowOf(grid::Grid* g, int code)
{
    for (int r = 2; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == QString::number(code))
            return r;
    ADD_FAILURE() << "no row for " << code;
    return -1;
}

// The ticks of a grid row as the string of positions 1..7 and 9.
QString ticks(grid::Grid* g, int row)
{
    QString s;
    for (const char* key : {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R9"})
        s += grid::IsCheckedText(g->TextMatrix(row, g->ColIndex(QString::fromLatin1(key)))) ? QLatin1Char('1')
                                                                                               : QLatin1Char('0');
    return s;
}

// Clicks the check box of a cell as a person would (current cell, then Space).
void toggle(grid::Grid* g, int row, const char* key)
{
    g->Select(row, g->ColIndex(QString::fromLatin1(key)));
    QTest::keyClick(g, Qt::Key_Space);
}

// Answers the add-user dialog that the next command opens: the name, then OK.
void answerAddUser(const QString& name)
{
    QTimer::singleShot(0, [name] {
        auto* d = qobject_cast<dlgAddUser*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->txtUserName->setText(name);
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    });
}

}  // namespace

class PermWindow : public ::testing::TestWithParam<db::Kind> {
protected:
    static void SetUpTestSuite()
    {
        sys = new testdb::Fresh(db::Kind::File);
        QString error;
        ASSERT_TRUE(testenv::CreateFromTemplate(sys->conn(), data::TemplateKind::System, &error)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete sys;
        sys = nullptr;
    }
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        // A second group with a user of its own, and a user beside Admin.
        for (const QString& sql :
             {QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID, IsGroup, OrderNo) VALUES (3, '店员组', '', 0, 1, 2)"),
              QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID, IsGroup, OrderNo) VALUES (4, 'lisi', '', 1, 0, 2)"),
              QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID, IsGroup, OrderNo) VALUES (5, 'wang', '', 3, 0, 1)")})
            ASSERT_TRUE(fresh->conn().Execute(sql)) << sql.toStdString();
        gDbAdo = fresh->openAnother();
        gDbSys = sys->openAnother();
        gRoleStrIndex = QStringLiteral("90001,90002,90003,90004,90005,90006,90007,90008");
        gRptStrIndex = QStringLiteral("1,2,3,4,5,6,107,108,109");
        loginAs(2, QStringLiteral("Admin"));
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        gUserID = 0;
        gUserName.clear();
    }
    static void loginAs(int id, const QString& name)
    {
        gUserID = id;
        gUserName = name;
        InitUserPerm(0);
    }
    QString stored(int user, int role)
    {
        return fresh->conn()
            .Scalar(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"), {user, role})
            .toString();
    }
    int rowCount(int user)
    {
        return fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Permission WHERE UserID = ?"), {user}).toInt();
    }
    std::unique_ptr<dlgPerm> open()
    {
        auto w = std::make_unique<dlgPerm>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(w->Init());
        w->show();
        return w;
    }
    std::unique_ptr<testdb::Fresh> fresh;
    static inline testdb::Fresh* sys = nullptr;
};

TEST_P(PermWindow, DefaultsShowAndOnlyChangedRightsAreWrittenAndTakeEffectAtLogin)
{
    // lisi has a row of his own for 1221 with a fixed position 2.
    ASSERT_TRUE(fresh->conn().Execute(
        QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (4, 1221, 'ASAXXXXXXX')")));
    auto w = open();
    EXPECT_EQ(w->treeUser->topLevelItemCount(), 2);
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 4));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("权限管理[lisi]"));
    grid::Grid* g = w->grdPage;
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("全选列"));
    // Without a row of his own the catalogue's default shows.
    const int sale = rowOf(g, 1084);
    EXPECT_EQ(ticks(g, sale), QStringLiteral("11111110"));
    EXPECT_EQ(g->TextMatrix(sale, 1), QStringLiteral("销售开单"));
    // His own row shows as stored; the fixed position is red and stays fixed.
    const int order = rowOf(g, 1221);
    EXPECT_EQ(ticks(g, order), QStringLiteral("10100000"));
    EXPECT_EQ(g->CellBackColor(order, g->ColIndex(QStringLiteral("R2"))), QColor(255, 0, 0));
    // No report-rights row: every report box is clear.
    EXPECT_TRUE(checkedIds(w->treeRpt).isEmpty());

    toggle(g, sale, "R4");    // no deleting sales
    toggle(g, order, "R2");   // a fixed position cannot be granted
    toggle(g, order, "R7");   // printing orders
    nodeOf(w->treeRpt, 51)->setCheckState(0, Qt::Checked);
    w->RunSelTool(QStringLiteral("Save"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("已经成功保存！"));

    EXPECT_EQ(stored(4, 1084), QStringLiteral("AAAXAAAXXX"));
    EXPECT_EQ(stored(4, 1221), QStringLiteral("ASAXXXAXXX"));
    EXPECT_EQ(stored(4, 100060), QStringLiteral("|51|"));
    // Untouched defaults were not written as rows.
    EXPECT_EQ(rowCount(4), 3);

    // A second save without changes writes no further row.
    w->SavePermission();
    EXPECT_EQ(rowCount(4), 3);

    // The changes hold at lisi's next login; untouched functions keep the default.
    loginAs(4, QStringLiteral("lisi"));
    EXPECT_TRUE(IsInvalidOper(1084, 4));
    EXPECT_FALSE(IsInvalidOper(1084, 1));
    EXPECT_FALSE(IsInvalidOper(1078, 4));
    EXPECT_TRUE(IsInvalidOper(1221, 2));
    EXPECT_FALSE(IsInvalidOper(1221, 7));
    EXPECT_FALSE(IsAdministrator());
    msgbox::TakeShown();
    EXPECT_TRUE(IsInvalidRptMsg(51));
    EXPECT_FALSE(IsInvalidRptMsg(5));
}

TEST_P(PermWindow, ReportBoxesAndShortcutsRoundTrip)
{
    auto w = open();
    grid::Grid* g = w->grdPage;
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 5));
    // Ticking a report group ticks the reports right below it, not deeper.
    QTreeWidgetItem* purchase = nodeOf(w->treeRpt, 1);
    purchase->setCheckState(0, Qt::Checked);
    for (int i = 0; i < purchase->childCount(); ++i)
        EXPECT_EQ(purchase->child(i)->checkState(0), Qt::Checked);
    const QList<int> ticked = checkedIds(w->treeRpt);
    ASSERT_GT(ticked.size(), 1);

    // The select-column row spreads down its column; a row box over its row.
    toggle(g, 1, "R3");
    for (int r = 2; r < g->Rows(); ++r)
        EXPECT_TRUE(grid::IsCheckedText(g->TextMatrix(r, g->ColIndex(QStringLiteral("R3"))))) << r;
    const int stock = rowOf(g, 1022);
    toggle(g, stock, "R9");
    EXPECT_EQ(ticks(g, stock), QStringLiteral("11111111"));
    toggle(g, stock, "R9");
    EXPECT_EQ(ticks(g, stock), QStringLiteral("00000000"));
    w->SavePermission();
    EXPECT_EQ(stored(5, 1022), QStringLiteral("XXXXXXXXXX"));
    EXPECT_EQ(stored(5, 100060), rights::ReportListText(ticked));

    // Another node shows its own state; coming back shows the saved one.
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 4));
    EXPECT_TRUE(checkedIds(w->treeRpt).isEmpty());
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 5));
    EXPECT_EQ(checkedIds(w->treeRpt), ticked);
    EXPECT_EQ(ticks(g, rowOf(g, 1022)), QStringLiteral("00000000"));

    // Select all ticks the grid and the report tree; a row needs a current row.
    w->RunSelTool(QStringLiteral("SelAll"));
    EXPECT_EQ(ticks(g, rowOf(g, 1084)), QStringLiteral("11111111"));
    int nodes = 0;
    for (QTreeWidgetItemIterator it(w->treeRpt); *it; ++it)
        ++nodes;
    EXPECT_EQ(checkedIds(w->treeRpt).size(), nodes);
    w->RunSelTool(QStringLiteral("UnSel"));
    EXPECT_EQ(ticks(g, rowOf(g, 1084)), QStringLiteral("00000000"));
    EXPECT_TRUE(checkedIds(w->treeRpt).isEmpty());
    msgbox::TakeShown();
    g->SetRows(1);
    w->RunGridMenu(7);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("请选定行！"));
}

TEST_P(PermWindow, ApplyingGroupRightsGivesExactlyTheGroupsRows)
{
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral(
        "INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (3, 1084, 'AXXXXXXXXX'), (3, 100060, '|2|'), "
        "(3, 120060, '|2|'), (5, 1078, 'AAAAAAAAAA'), (5, 102060, '|1|')")));
    auto w = open();
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 3));
    w->RunUserMenu(11);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("请选定要授权的用户"));
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 5));
    w->RunUserMenu(11);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("已经成功复制了权限！"));
    // The group's function and report rows; the user's own data right stays
    // (a group holds none of its own that could replace it).
    EXPECT_EQ(rowCount(5), 3);
    EXPECT_EQ(stored(5, 1084), QStringLiteral("AXXXXXXXXX"));
    EXPECT_EQ(stored(5, 100060), QStringLiteral("|2|"));
    EXPECT_EQ(stored(5, 102060), QStringLiteral("|1|"));
    EXPECT_TRUE(stored(5, 120060).isEmpty());
    EXPECT_TRUE(stored(5, 1078).isEmpty());
    EXPECT_EQ(ticks(w->grdPage, rowOf(w->grdPage, 1084)), QStringLiteral("10000000"));
    EXPECT_EQ(checkedIds(w->treeRpt), QList<int>{2});

    // A top-level node has no group.
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, ParentID) VALUES (6, 'solo', 0)")));
    QTreeWidgetItem* solo = AddTableTreeNode(w->treeUser, nullptr, 6, QStringLiteral("solo"));
    w->treeUser->setCurrentItem(solo);
    w->ProcPermCopyPaste();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("该选择没有组"));
}

TEST_P(PermWindow, NoChangeLeavesTheAccountSetWithoutAnAdministrator)
{
    const int adminRows = rowCount(2);
    auto w = open();
    // Admin's group has no rows: applying them to Admin is refused whole.
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 2));
    w->RunUserMenu(11);
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.contains(QStringLiteral("至少要保留")));
    EXPECT_EQ(rowCount(2), adminRows);
    // Unticking his own user management right, or deleting him, is refused too.
    QString error;
    EXPECT_FALSE(rights::SaveRights(*gDbAdo, 2, {{1249, QStringLiteral("XXXXXXXXXX")}}, std::nullopt, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("至少要保留")));
    EXPECT_EQ(stored(2, 1249), QStringLiteral("AAAAAAAAAA"));
    EXPECT_FALSE(rights::DeleteUser(*gDbAdo, 2));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE ID = 2")).toInt(), 1);
    // With a second administrator the same changes go through.
    ASSERT_TRUE(rights::SaveRights(*gDbAdo, 4, {{1249, QStringLiteral("AAAAAAAAAA")}, {1272, QStringLiteral("AAAAAAAAAA")}},
                                   std::nullopt));
    EXPECT_TRUE(rights::SaveRights(*gDbAdo, 2, {{1249, QStringLiteral("XXXXXXXXXX")}}, std::nullopt));
    EXPECT_TRUE(rights::DeleteUser(*gDbAdo, 2));
}

TEST_P(PermWindow, DeletingAUserRemovesHisRights)
{
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral(
        "INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (4, 1084, 'AXXXXXXXXX'), (4, 100060, '|2|')")));
    ASSERT_TRUE(SaveSecretFields(*gDbAdo, QStringLiteral("|Code|")));
    auto w = open();
    const struct {
        int id;
        const char* message;
    } refused[] = {{1, "根目录不能删除！"}, {2, "系统管理员不能删除!\r\n\r\n"}};
    for (const auto& r : refused) {
        w->treeUser->setCurrentItem(nodeOf(w->treeUser, r.id));
        w->RunUserTool(QStringLiteral("DelUser"));
        EXPECT_EQ(msgbox::TakeShown().value(0).text, QString::fromUtf8(r.message));
    }
    // Cancelling the question deletes nothing.
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 4));
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    w->RunUserMenu(1285);
    EXPECT_EQ(rowCount(4), 2);
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    w->RunUserMenu(1285);
    EXPECT_EQ(msgbox::TakeShown().last().text, QStringLiteral("确实要删除用户：\r\n\r\nlisi"));
    EXPECT_EQ(FindTreeNode(w->treeUser, 4), nullptr);
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE ID = 4")).toInt(), 0);
    EXPECT_EQ(rowCount(4), 0);
    // The account set's confidential-field choice is no user's own.
    EXPECT_EQ(StoredSecretFields(fresh->conn()), QStringLiteral("|Code|"));
}

// "Admin" is kept even when another administrator deletes; a user named
// otherwise (also "admin") is not protected by the name.
TEST_P(PermWindow, TheAdministratorAdminIsNotDeleted)
{
    ASSERT_TRUE(rights::SaveRights(*gDbAdo, 4, {{1249, QStringLiteral("AAAAAAAAAA")}, {1272, QStringLiteral("AAAAAAAAAA")}},
                                   std::nullopt));
    loginAs(4, QStringLiteral("lisi"));
    ASSERT_TRUE(IsAdministrator());
    auto w = open();
    const struct {
        int id;
        const char* message;
    } refused[] = {{2, "系统管理员不能删除!\r\n\r\n"}, {4, "不能删除当前登录的用户!\r\n\r\n"}};
    for (const auto& r : refused) {
        w->treeUser->setCurrentItem(nodeOf(w->treeUser, r.id));
        w->RunUserTool(QStringLiteral("DelUser"));
        EXPECT_EQ(msgbox::TakeShown().value(0).text, QString::fromUtf8(r.message)) << r.id;
        EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE ID = ?"), {r.id}).toInt(), 1);
    }
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("UPDATE Sys_Users SET Name = 'admin' WHERE ID = 5")));
    w.reset();
    w = open();
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 5));
    w->RunUserTool(QStringLiteral("DelUser"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("确实要删除用户：\r\n\r\nadmin"));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE ID = 5")).toInt(), 0);
}

// A user added in the window starts without the administrative functions and
// without the cost right, and the window shows them so; an administrator grants them.
TEST_P(PermWindow, ANewUserStartsWithoutAdministrativeFunctionsOrCost)
{
    auto w = open();
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 3));
    answerAddUser(QStringLiteral("zhao"));
    w->RunUserTool(QStringLiteral("AddUser"));
    QTreeWidgetItem* zhao = nodeOf(w->treeUser, 3)->child(1);
    ASSERT_NE(zhao, nullptr);
    ASSERT_EQ(zhao->text(0), QStringLiteral("zhao"));
    w->treeUser->setCurrentItem(zhao);
    grid::Grid* g = w->grdPage;
    // Backup, restore, options, operators, the log, clearing and compaction.
    for (int code : {1247, 1248, 1266, 1279, 1249, 1272, 1293, 1359, 1363})
        EXPECT_EQ(ticks(g, rowOf(g, code)), QStringLiteral("00000000")) << code;
    EXPECT_EQ(ticks(g, rowOf(g, 1245)), QStringLiteral("11111010"));
    EXPECT_EQ(ticks(g, rowOf(g, 1084)), QStringLiteral("11111110"));

    loginAs(TreeKeyId(zhao), QStringLiteral("zhao"));
    for (int code : {1247, 1248, 1266, 1279, 1293, 1359, 1363})
        EXPECT_TRUE(IsInvalidOper(code, 1)) << code;
    EXPECT_FALSE(IsAdministrator());
    EXPECT_FALSE(MaySeeCost());
    EXPECT_FALSE(IsInvalidOper(1084, 4));

    // Granted by an administrator, they hold at the next login.
    loginAs(2, QStringLiteral("Admin"));
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 4));
    w->treeUser->setCurrentItem(zhao);
    toggle(g, rowOf(g, 1247), "R1");
    toggle(g, rowOf(g, 1245), "R6");
    w->RunSelTool(QStringLiteral("Save"));
    loginAs(TreeKeyId(zhao), QStringLiteral("zhao"));
    EXPECT_FALSE(IsInvalidOper(1247, 1));
    EXPECT_TRUE(MaySeeCost());
}

TEST_P(PermWindow, GroupsAndUsersAreAddedRenamedAndMoved)
{
    auto w = open();
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 1));
    answerAddUser(QStringLiteral("财务组"));
    w->RunUserMenu(1282);
    QTreeWidgetItem* group = w->treeUser->topLevelItem(w->treeUser->topLevelItemCount() - 1);
    ASSERT_EQ(group->text(0), QStringLiteral("财务组"));
    EXPECT_EQ(TreeNodeLevel(group), 1);

    w->treeUser->setCurrentItem(group);
    answerAddUser(QStringLiteral("zhao"));
    w->RunUserTool(QStringLiteral("AddUser"));
    ASSERT_EQ(group->childCount(), 1);
    const int zhao = TreeKeyId(group->child(0));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT ParentID FROM Sys_Users WHERE ID = ?"), {zhao}).toInt(),
              TreeKeyId(group));

    // Renaming refuses a name in use and keeps the node.
    w->treeUser->setCurrentItem(group->child(0));
    w->mAskText = [](const QString&, const QString&) { return QStringLiteral("lisi"); };
    w->RunUserMenu(1289);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("zhao"));
    msgbox::TakeShown();
    QString prompt;
    w->mAskText = [&prompt](const QString& p, const QString&) {
        prompt = p;
        return QStringLiteral("zhao2");
    };
    w->RunUserMenu(1289);
    EXPECT_EQ(prompt, QStringLiteral("请输入目录 [zhao] 的新名称："));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT Name FROM Sys_Users WHERE ID = ?"), {zhao}).toString(),
              QStringLiteral("zhao2"));

    // Moving lisi above Admin writes both places.
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 4));
    w->RunUserMenu(1288);
    EXPECT_EQ(TreeKeyId(nodeOf(w->treeUser, 1)->child(0)), 4);
    EXPECT_EQ(w->treeUser->currentItem(), nodeOf(w->treeUser, 4));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT OrderNo FROM Sys_Users WHERE ID = 4")).toInt(), 0);
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT OrderNo FROM Sys_Users WHERE ID = 2")).toInt(), 1);
    // A group's password cannot be changed.
    w->treeUser->setCurrentItem(group);
    w->RunUserTool(QStringLiteral("EditPwd"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("请选择用户 ！"));

    // The order holds at the next opening.
    auto again = open();
    EXPECT_EQ(TreeKeyId(nodeOf(again->treeUser, 1)->child(0)), 4);
}

// Renaming and moving a node need the modify right of group management, even
// for an administrator; moving is refused as every group tree refuses it.
TEST_P(PermWindow, RenamingAndMovingNeedTheGroupManagementRight)
{
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("UPDATE Sys_Permission SET PermString = 'AAXAAAAXXX' "
                                                     "WHERE UserID = 2 AND RoleID = (SELECT ID FROM Sys_Roles "
                                                     "WHERE Code = '1281')")));
    ASSERT_GT(rowCount(2), 0);
    loginAs(2, QStringLiteral("Admin"));
    ASSERT_TRUE(IsAdministrator());
    ASSERT_TRUE(IsInvalidOper(1281, 3));
    auto w = open();
    w->treeUser->setCurrentItem(nodeOf(w->treeUser, 4));
    bool asked = false;
    w->mAskText = [&asked](const QString&, const QString&) {
        asked = true;
        return QStringLiteral("lisi2");
    };
    const QString contact = QStringLiteral("\r\n\r\n您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！");
    struct Case {
        int command;
        QString refusal;
    } cases[] = {
        {1289, QStringLiteral("用户Admin没有对该操作的权限，请联系管理员为您开通权限！") + contact},
        {1288, QStringLiteral("用户Admin没有对该操作的权限，请联系管理员为您开通权限,需要有分组管理修改权限！") + contact},
        {1287, QStringLiteral("用户Admin没有对该操作的权限，请联系管理员为您开通权限,需要有分组管理修改权限！") + contact},
    };
    for (const Case& c : cases) {
        w->RunUserMenu(c.command);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1) << c.command;
        EXPECT_EQ(shown[0].text, c.refusal) << c.command;
        EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation) << c.command;
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(nodeOf(w->treeUser, 4)->text(0), QStringLiteral("lisi"));
    EXPECT_EQ(TreeKeyId(nodeOf(w->treeUser, 1)->child(0)), 2);
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT OrderNo FROM Sys_Users WHERE ID = 4")).toInt(), 2);
}

TEST_P(PermWindow, OnlyAnAdministratorOpensOrSaves)
{
    loginAs(4, QStringLiteral("lisi"));
    dlgPerm w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(w.Init());
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.startsWith(QStringLiteral("用户lisi没有对该操作的权限")));
    // Holding one of the two rights is not enough.
    ASSERT_TRUE(fresh->conn().Execute(
        QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (4, 1249, 'AXXXXXXXXX')")));
    loginAs(4, QStringLiteral("lisi"));
    EXPECT_FALSE(w.Init());
    w.show();
    w.treeUser->setCurrentItem(nodeOf(w.treeUser, 5));
    msgbox::TakeShown();
    w.SavePermission();
    EXPECT_EQ(rowCount(5), 0);
}

TEST_P(PermWindow, GroupVisibilityKeepsWhichGroupsAUserSees)
{
    dlgPerm w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w.SetGroupSet(QStringLiteral("Pub_CusGroup")));
    w.show();
    EXPECT_TRUE(w.Label1->text().startsWith(QStringLiteral("分组权限设置")));
    EXPECT_FALSE(w.grdPage->isVisibleTo(&w));
    EXPECT_EQ(TreeKeyId(w.treeRpt->topLevelItem(0)), 1);
    w.treeUser->setCurrentItem(nodeOf(w.treeUser, 4));
    nodeOf(w.treeRpt, 2)->setCheckState(0, Qt::Checked);
    w.RunSelTool(QStringLiteral("Save"));
    EXPECT_EQ(stored(4, 120060), QStringLiteral("|2|"));
    w.RunSelTool(QStringLiteral("UnSelAll"));
    EXPECT_TRUE(checkedIds(w.treeRpt).isEmpty());
    w.treeUser->setCurrentItem(nodeOf(w.treeUser, 5));
    w.treeUser->setCurrentItem(nodeOf(w.treeUser, 4));
    EXPECT_EQ(checkedIds(w.treeRpt), QList<int>{2});
    // The mode cannot change under a loaded window.
    dlgPerm normal;
    normal.setAttribute(Qt::WA_DeleteOnClose, false);
    normal.show();
    EXPECT_FALSE(normal.SetGroupSet(QStringLiteral("Pub_CusGroup")));
}

TEST_P(PermWindow, WarehouseRightsListEveryWarehouseAndLimitTheUser)
{
    dlgPerm w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w.SetGroupSet(QStringLiteral("JXC_CK")));
    w.show();
    QStringList names;
    for (QTreeWidgetItemIterator it(w.treeRpt); *it; ++it)
        names << (*it)->text(0);
    EXPECT_EQ(names, (QStringList{QStringLiteral("门店仓"), QStringLiteral("加工仓"), QStringLiteral("隐形眼镜仓")}));
    w.treeUser->setCurrentItem(nodeOf(w.treeUser, 4));
    nodeOf(w.treeRpt, 2)->setCheckState(0, Qt::Checked);
    w.RunSelTool(QStringLiteral("Save"));
    EXPECT_EQ(stored(4, 102060), QStringLiteral("|2|"));
    loginAs(4, QStringLiteral("lisi"));
    EXPECT_EQ(gUserStoreList, QStringList{QStringLiteral("加工仓")});
}

INSTANTIATE_TEST_SUITE_P(Backends, PermWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
