// The plain user list of the older user-table layout.
#include "foundation/Globals.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/dlgPwd.h"
#include "security/dlgUserSet.h"
#include "tests/security/LoginFixture.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the user list window over a file database whose Sys_Users table has the added UserName
// and Grade columns. SetUp builds the tables, hands the window the fixture's connection and opens
// a second one as gDbAdo. The tests click the real buttons and compare the grid, the messages
// taken from msgbox and the table rows. TearDown destroys the window before gDbAdo, and fresh goes
// last, with the fixture.
class UserSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh = std::make_unique<testdb::Fresh>(db::Kind::File);
        db::Connection& c = fresh->conn();
        ASSERT_TRUE(testlogin::CreateUserTables(c));
        ASSERT_TRUE(c.Execute(QStringLiteral("ALTER TABLE Sys_Users ADD UserName VARCHAR(50)")));
        ASSERT_TRUE(c.Execute(QStringLiteral("ALTER TABLE Sys_Users ADD Grade VARCHAR(10)")));
        // Users 3 and 4 alone get values here. The other two keep NULL in both columns, which the
        // list test relies on.
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE Sys_Users SET UserName = Name, Grade = '1' WHERE ID = 3")));
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE Sys_Users SET UserName = Name, Grade = '0' WHERE ID = 4")));
        // Admin holds the two rights a user deletion must leave to someone.
        ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE Sys_Roles (ID INTEGER PRIMARY KEY, Code VARCHAR(20))")));
        ASSERT_TRUE(c.Execute(QStringLiteral(
            "CREATE TABLE Sys_Permission (UserID INTEGER, RoleID INTEGER, PermString TEXT, PRIMARY KEY (UserID, RoleID))")));
        ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO Sys_Roles (ID, Code) VALUES (1, '1249'), (2, '1272')")));
        ASSERT_TRUE(c.Execute(
            QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (2, 1, 'A'), (2, 2, 'A')")));
        gDbAdo = fresh->openAnother();
        msgbox::TakeShown();
        w = std::make_unique<dlgUserSet>();
        w->Init(fresh->conn());
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        gDbAdo.reset();
    }
    std::unique_ptr<testdb::Fresh> fresh;
    std::unique_ptr<dlgUserSet> w;
};

TEST_F(UserSet, ListsTheOlderColumnsAndDeletesTheChosenUser)
{
    grid::Grid& g = *w->grdUser;
    ASSERT_EQ(g.Rows(), 5);  // the header and four users
    EXPECT_EQ(w->windowTitle(), QStringLiteral("用户设置"));
    int lisi = -1;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, 1) == QStringLiteral("lisi"))
            lisi = r;
    ASSERT_GT(lisi, 0);
    EXPECT_EQ(g.TextMatrix(lisi, 2), QStringLiteral("1"));
    // TextMatrix gives the stored grade and DisplayText its label, so the stored 1 is shown as
    // 浏览用户.
    EXPECT_EQ(g.DisplayText(lisi, 2), QStringLiteral("浏览用户"));
    EXPECT_TRUE(g.TextMatrix(1, 1).isEmpty()) << "a row without the older columns shows empty cells";

    // lisi gets one of the two rights, so the deletion has a row to clear, while user 2 still
    // holds both and the deletion is allowed.
    ASSERT_TRUE(fresh->conn().Execute(
        QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (3, 1, 'A')")));
    g.SetRow(lisi);
    QTest::mouseClick(w->cmdDelUser, Qt::LeftButton);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty()) << "deleted without asking";
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE UserName = 'lisi'")).toInt(), 0);
    // Its rights go with it.
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Permission WHERE UserID = 3")).toInt(), 0);

    // The last user with the administrator's rights stays.
    for (int r = 1; r < g.Rows(); ++r)
        if (g.RowData(r).toInt() == 2)
            g.SetRow(r);
    // The loop above finds user 2 by the ID kept as row data, because its name cell is empty:
    // UserName was not filled for it.
    QTest::mouseClick(w->cmdDelUser, Qt::LeftButton);
    const auto refused = msgbox::TakeShown();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].text, QStringLiteral("至少要保留一个拥有操作员管理和用户设置权限的用户，不能保存！"));
    // A refusal leaves the grid as it was, at the header and three users.
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE ID = 2")).toInt(), 1);
}

TEST_F(UserSet, ButtonsWithoutAChosenRowSaySo)
{
    // Cutting the grid to its header leaves nothing to choose. The table keeps its four users, so
    // the count at the end shows that neither button changed it.
    w->grdUser->SetRows(1);
    QTest::mouseClick(w->cmdDelUser, Qt::LeftButton);
    QTest::mouseClick(w->cmdEditPwd, Qt::LeftButton);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("请选中删除的用户！"));
    EXPECT_EQ(shown[1].text, QStringLiteral("还未选择用户，请选择用户！"));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users")).toInt(), 4);
}

TEST_F(UserSet, AnAddedUserIsListed)
{
    // The click on cmdAddUser does not return while the modal dialog is open, so this timer is
    // queued beforehand and fires inside the dialog's event loop. ASSERT_NE leaves the lambda
    // here, not the test.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<dlgAddUser*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->txtUserName->setText(QStringLiteral("zhao"));
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdAddUser, Qt::LeftButton);
    grid::Grid& g = *w->grdUser;
    ASSERT_EQ(g.Rows(), 6);
    // The grid cell comes from UserName, while the last query looks at Name, so a new user must be
    // written to both columns.
    EXPECT_EQ(g.TextMatrix(5, 1), QStringLiteral("zhao"));
    // The dialog got a name and nothing else, so this is the label of the grade it starts with.
    EXPECT_EQ(g.DisplayText(5, 2), QStringLiteral("超级用户"));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE Name = 'zhao'")).toInt(), 1);
}

}  // namespace
