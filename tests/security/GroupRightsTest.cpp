/*
 * Ticks nodes in a tree of groups, saves them as the selected user's rights and loads them back,
 * checking the stored text, the permission cache and the messages shown. The fixture builds two
 * small trees and a permission table. The code under test reaches that table through the global
 * gDbAdo, while the tests read it over their own connection. Selecting a user in the first tree
 * decides whose row a save or load touches.
 */
#include "foundation/Globals.h"
#include "foundation/TreeKey.h"
#include "platform/msgbox/MsgBox.h"
#include "security/GroupRights.h"
#include "security/Permission.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {

QTreeWidgetItem* node(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& key)
{
    auto* n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    SetTreeKey(n, key);
    n->setText(0, key);
    n->setCheckState(0, Qt::Unchecked);
    return n;
}

// The iterator walks depth first, parent before child, so a fully ticked tree gives 3K, 8K, 5K
// whatever order the ticks were set in.
QStringList ticked(QTreeWidget& t)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(&t); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            out << TreeKey(*it);
    return out;
}

}  // namespace

class GroupRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh = std::make_unique<testdb::Fresh>(db::Kind::File);
        ASSERT_TRUE(fresh->conn().Execute(QStringLiteral(
            "CREATE TABLE Sys_Permission (UserID INTEGER, RoleID INTEGER, PermString TEXT, PRIMARY KEY (UserID, RoleID))")));
        // A second connection to the same database, so what the tests read through fresh has
        // really been written there.
        gDbAdo = fresh->openAnother();
        group = node(nullptr, &users, QStringLiteral("1K"));
        user = node(group, &users, QStringLiteral("7K"));
        other = node(group, &users, QStringLiteral("9K"));
        g3 = node(nullptr, &groups, QStringLiteral("3K"));
        g8 = node(g3, &groups, QStringLiteral("8K"));
        g5 = node(nullptr, &groups, QStringLiteral("5K"));
        // Empties the list of shown messages, so at(0) and the size checks count from the start of
        // the test.
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        // Both globals outlive the fixture: the connection is dropped before fresh is destroyed,
        // and cached rights must not reach the next test.
        gDbAdo.reset();
        gDicPerm.clear();
    }
    std::unique_ptr<testdb::Fresh> fresh;
    QTreeWidget users, groups;
    QTreeWidgetItem *group, *user, *other, *g3, *g8, *g5;
};

TEST_F(GroupRights, TickedNodesAreStoredAndShownAgain)
{
    users.setCurrentItem(user);
    g3->setCheckState(0, Qt::Checked);
    g8->setCheckState(0, Qt::Checked);
    SaveUserGroupPerm(&users, &groups, 120000);
    // The base 120000 passed in ends up as RoleID 120060, and key 7K as UserID 7. The cache key
    // below joins the two as 7K120060.
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID = 7 AND RoleID = 120060")).toString(),
              QStringLiteral("|3|8|"));
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("已经成功保存！"));
    EXPECT_TRUE(gDicPerm.contains(QStringLiteral("7K120060")));

    // User 9 has no row, so loading must clear the ticks still standing from user 7.
    users.setCurrentItem(other);
    LoadUserGroupPerm(&users, &groups, 120000);
    EXPECT_TRUE(ticked(groups).isEmpty());
    users.setCurrentItem(user);
    LoadUserGroupPerm(&users, &groups, 120000);
    EXPECT_EQ(ticked(groups), (QStringList{"3K", "8K"}));

    SelectTree(&groups, QStringLiteral("unselall"));
    SaveUserGroupPerm(&users, &groups, 120000);
    // Saving with nothing ticked keeps the row and leaves a lone separator.
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID = 7")).toString(),
              QStringLiteral("|"));
}

TEST_F(GroupRights, AGroupOrNoSelectionStoresNothing)
{
    SaveUserGroupPerm(&users, &groups, 120000);
    users.setCurrentItem(group);
    SaveUserGroupPerm(&users, &groups, 120000);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("请选定要保存的用户！"));
    EXPECT_EQ(shown[1].text, QStringLiteral("请选定要授权的用户"));
    EXPECT_EQ(fresh->conn().Scalar(QStringLiteral("SELECT count(*) FROM Sys_Permission")).toInt(), 0);
    g5->setCheckState(0, Qt::Checked);
    LoadUserGroupPerm(&users, &groups, 120000);  // a group is selected: nothing changes
    EXPECT_EQ(ticked(groups), QStringList{"5K"});
}

TEST_F(GroupRights, SelectTreeModes)
{
    g5->setCheckState(0, Qt::Checked);
    // Inverts the ticks: 5K was set, so 3K and 8K take its place.
    SelectTree(&groups, QStringLiteral("unsel"));
    EXPECT_EQ(ticked(groups), (QStringList{"3K", "8K"}));
    SelectTree(&groups, QStringLiteral("SelAll"));
    EXPECT_EQ(ticked(groups).size(), 3);
    // An unknown mode leaves the ticks as they are.
    SelectTree(&groups, QStringLiteral("other"));
    EXPECT_EQ(ticked(groups).size(), 3);
    SelectTree(&groups, QStringLiteral("unselall"));
    EXPECT_TRUE(ticked(groups).isEmpty());
}
