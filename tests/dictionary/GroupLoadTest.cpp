// Loading group trees level by level, whole, and with member records.
#include "dictionary/GroupIndex.h"
#include "tests/dictionary/DictDb.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidgetItem>

using namespace testdict;
using dict::GroupTree;

namespace {

// The IDs deliberately disagree with the order numbers: Shoes (3) has OrderNo 0 and Bags (2) has
// 1, so a level sorted by ID would come out as 2, 3 and fail the tests.
class GroupLoad : public DictDb {
protected:
    void SetUp() override
    {
        DictDb::SetUp();
        // A skip in the base returns only from the base's SetUp. Without this check Group would go
        // on to use a connection that was never made.
        if (IsSkipped())
            return;
        // 1 所有 > (3 Shoes > 7 Boots), (2 Bags); 9 Other (top level, no children)
        Group(1, 0, QStringLiteral("00"), QStringLiteral("所有"), 0);
        Group(9, 0, QStringLiteral("09"), QStringLiteral("Other"), 1);
        Group(3, 1, QStringLiteral("03"), QStringLiteral("Shoes"), 0);
        Group(2, 1, QStringLiteral("02"), QStringLiteral("Bags"), 1);
        Group(7, 3, QStringLiteral("07"), QStringLiteral("Boots"), 0);
    }
    // Loads a level whenever a node opens, as the windows do.
    void LoadOnExpand(bool codes = false, QString condition = {})
    {
        // Captured by value, because the handler runs long after the arguments of LoadOnExpand are
        // gone. The ID list is left empty: it would restrict the levels below as well.
        QObject::connect(&tree, &GroupTree::NodeExpand, &tree, [this, codes, condition](QTreeWidgetItem* node) {
            ++expands;
            dict::LoadIndex(tree, conn(), node, 0, codes, {}, condition);
        });
    }
    int expands = 0;
};

// Follows one tree from its first level to its third. Reading a level also finds out which of its
// groups have subgroups, and only those are marked as still to read.
TEST_P(GroupLoad, TopLevelShowsExpandMarksAndChildrenLoadWhenExpanded)
{
    LoadOnExpand();
    dict::LoadIndex(tree, conn());
    EXPECT_EQ(Children(nullptr), (QStringList{"1K:所有", "9K:Other"}));
    QTreeWidgetItem* all = tree.Node(QStringLiteral("1K"));
    ASSERT_TRUE(all);
    EXPECT_EQ(Children(all), QStringList{"<more>"});
    // The unread level is a state of the node and not a placeholder child, so there is no child
    // here and Count sees only 1K and 9K.
    EXPECT_EQ(all->childCount(), 0);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_EQ(Children(tree.Node(QStringLiteral("9K"))), QStringList{});
    // LoadIndex keeps the level in the tag: 1 for 所有, 2 for Shoes, 3 for Boots.
    EXPECT_EQ(GroupTree::NodeTag(all).toInt(), 1);
    EXPECT_EQ(GroupTree::NodeSelectedImage(all), 0);

    all->setExpanded(true);
    EXPECT_EQ(Children(all), (QStringList{"3K:Shoes", "2K:Bags"}));
    QTreeWidgetItem* shoes = tree.Node(QStringLiteral("3K"));
    EXPECT_EQ(GroupTree::NodeTag(shoes).toInt(), 2);
    EXPECT_EQ(GroupTree::NodeImage(shoes), 1);
    EXPECT_EQ(GroupTree::NodeSelectedImage(shoes), 2);
    EXPECT_EQ(Children(shoes), QStringList{"<more>"});
    shoes->setExpanded(true);
    EXPECT_EQ(GroupTree::NodeTag(tree.Node(QStringLiteral("7K"))).toInt(), 3);

    // Opening again reads nothing.
    all->setExpanded(false);
    all->setExpanded(true);
    // A direct call on a level already read must not add its groups a second time either.
    dict::LoadIndex(tree, conn(), all);
    EXPECT_EQ(Children(all), (QStringList{"3K:Shoes", "2K:Bags"}));
    // Five nodes: 1K and 9K at the top, 3K and 2K under 1K, 7K under 3K.
    EXPECT_EQ(tree.Count(), 5);
    EXPECT_TRUE(ErrorLines().isEmpty());
}

// The expand mark as the view draws it, and the user opening a group with
// the Right key: a group with subgroups is marked before they are read; a
// level read empty (here through the condition) leaves no mark.
TEST_P(GroupLoad, ExpandMarkStandsForALevelStillToRead)
{
    // Asks the model, as the view does when it draws the mark. The answer can be true while
    // childCount() is still 0.
    const auto marked = [this](const QString& key) {
        return tree.model()->hasChildren(tree.indexFromItem(tree.Node(key)));
    };
    struct Case {
        const char* what;
        QString condition;
        QStringList shoes;
        bool shoesMarked;
    } cases[] = {
        {"subgroups read", "", {"7K:Boots"}, true},
        {"level read empty", "Name <> 'Boots'", {}, false},
    };
    for (const Case& c : cases) {
        tree.ClearNodes();
        // Both cases share one tree. If the first handler stayed connected, it would run first in
        // the second case and read Boots without the condition.
        QObject::disconnect(&tree, &GroupTree::NodeExpand, nullptr, nullptr);
        LoadOnExpand(false, c.condition);
        tree.show();
        dict::LoadIndex(tree, conn());
        EXPECT_TRUE(marked(QStringLiteral("1K"))) << c.what;
        EXPECT_FALSE(marked(QStringLiteral("9K"))) << c.what;
        tree.Node(QStringLiteral("1K"))->setExpanded(true);
        QTreeWidgetItem* shoes = tree.Node(QStringLiteral("3K"));
        ASSERT_TRUE(shoes) << c.what;
        // Holds in the second case too: the mark is set although the condition will later exclude
        // Boots, because the condition takes effect only when the level itself is read.
        EXPECT_TRUE(marked(QStringLiteral("3K"))) << c.what;
        EXPECT_EQ(shoes->childCount(), 0) << c.what;
        EXPECT_FALSE(marked(QStringLiteral("2K"))) << c.what;

        tree.setFocus();
        tree.SetSelectedNode(shoes);
        // The key opens a node only if the model reports children for it, so a group with a
        // missing mark could not be opened from the keyboard at all.
        QTest::keyClick(&tree, Qt::Key_Right);
        EXPECT_TRUE(shoes->isExpanded()) << c.what;
        EXPECT_EQ(Children(shoes), c.shoes) << c.what;
        EXPECT_EQ(marked(QStringLiteral("3K")), c.shoesMarked) << c.what;
        // Reading a level settles it even when nothing came back; otherwise the mark would stay on
        // an empty group.
        EXPECT_FALSE(GroupTree::IsUnloaded(shoes)) << c.what;
    }
    tree.hide();
    EXPECT_TRUE(ErrorLines().isEmpty());
}

// A parentId of 0 means the top level. Any other value here loads that one group itself, not its
// children, and the ID list is then ignored: parent 3 with the list "9" gives 3K. IDs in the list
// without a matching top-level row, such as 4, are passed over. A condition may start with "and"
// or not, and one of blanks counts as none.
TEST_P(GroupLoad, LevelQueriesFollowParentIdListConditionAndCodes)
{
    struct Case {
        const char* what;
        qint64 parentId;
        bool codes;
        QString idList;
        QString condition;
        QStringList top;
    } cases[] = {
        {"all", 0, false, "", "", {"1K:所有", "9K:Other"}},
        {"codes", 0, true, "", "", {"1K:00|所有", "9K:09|Other"}},
        {"id list", 0, false, "9, 4", "", {"9K:Other"}},
        {"one group", 3, false, "9", "", {"3K:Shoes"}},
        {"condition", 0, false, "", "Name <> 'Other'", {"1K:所有"}},
        {"and condition", 0, false, "", " and Name <> 'Other'", {"1K:所有"}},
        {"blank condition", 0, false, "", "   ", {"1K:所有", "9K:Other"}},
    };
    for (const Case& c : cases) {
        // Loading adds to what the tree holds, so the nodes of the case before have to go first.
        tree.ClearNodes();
        dict::LoadIndex(tree, conn(), nullptr, c.parentId, c.codes, c.idList, c.condition);
        EXPECT_EQ(Children(nullptr), c.top) << c.what;
    }
    // The single group is a top-level node of level 1, its level still to read.
    tree.ClearNodes();
    dict::LoadIndex(tree, conn(), nullptr, 3);
    // Shoes has level 2 when it is read under 所有. Loaded alone it starts a tree of its own and
    // counts from 1.
    EXPECT_EQ(GroupTree::NodeTag(tree.Node(QStringLiteral("3K"))).toInt(), 1);
    EXPECT_TRUE(GroupTree::IsUnloaded(tree.Node(QStringLiteral("3K"))));
}

// Only the handler gets the condition. Given to the first LoadIndex as well, it would exclude 所有
// itself and leave no node to open.
TEST_P(GroupLoad, ConditionThatExcludesEveryChildLeavesAnEmptyLevel)
{
    LoadOnExpand(false, QStringLiteral("Name = 'none'"));
    dict::LoadIndex(tree, conn());
    QTreeWidgetItem* all = tree.Node(QStringLiteral("1K"));
    ASSERT_TRUE(all);
    EXPECT_EQ(Children(all), QStringList{"<more>"});
    all->setExpanded(true);
    EXPECT_EQ(Children(all), QStringList{});
}

TEST_P(GroupLoad, CodesOnATableWithoutCodeShowNamesAndDuplicatesShowOnce)
{
    // The table has no Code column and no primary key, so asking for codes must fall back to
    // names, and ID 1 can be stored twice.
    ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE TABLE NoCode (ID INTEGER, ParentID INTEGER, Name VARCHAR(20), OrderNo INTEGER)")));
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO NoCode VALUES (1, 0, 'A', 0)")));
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO NoCode VALUES (1, 0, 'A again', 1)")));
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO NoCode VALUES (2, 0, 'B', 2)")));
    tree.SetTag(QStringLiteral("NoCode"));
    dict::LoadIndex(tree, conn(), nullptr, 0, true);
    // Both rows with ID 1 would get the key 1K. The first by OrderNo wins, so "A" (0) is shown and
    // "A again" (1) is dropped.
    EXPECT_EQ(Children(nullptr), (QStringList{"1K:A", "2K:B"}));
    // A second load into the filled tree meets keys that are already there and adds nothing.
    dict::LoadIndex(tree, conn(), nullptr, 0, true);
    EXPECT_EQ(tree.Count(), 2);

    // A group without a code shows its name alone, not "|所有".
    tree.ClearNodes();
    tree.SetTag(QStringLiteral("Grp"));
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO Grp (ID, ParentID, Code, Name) VALUES (50, 0, '', '所有')")));
    // Asks for group 50 alone, so the rows from SetUp stay out of the result.
    dict::LoadIndex(tree, conn(), nullptr, 50, true);
    EXPECT_EQ(Children(nullptr), QStringList{"50K:所有"});
}

TEST_P(GroupLoad, EmptyTableGivesAnEmptyTreeAndBadInputIsLogged)
{
    // An empty table is a normal state and leaves no line in the log, unlike the two calls further
    // down.
    ASSERT_TRUE(conn().Execute(QStringLiteral("DELETE FROM Grp")));
    dict::LoadIndex(tree, conn());
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(ErrorLines().isEmpty());

    // First an ID list that is not made of numbers, then a tag that is not a table name. Each call
    // writes one log line and adds no node, hence two lines in all.
    dict::LoadIndex(tree, conn(), nullptr, 0, false, QStringLiteral("1) Or (1=1"));
    tree.SetTag(QStringLiteral("Grp; Drop Table Grp"));
    dict::LoadIndex(tree, conn());
    const QStringList log = ErrorLines();
    ASSERT_EQ(log.size(), 2) << log.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("LoadIndex")));
    EXPECT_EQ(tree.Count(), 0);
    // The count can still be read, so the table is there: a dropped one would give "<failed>"
    // instead of "0".
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM Grp")), QStringList{"0"});
}

TEST_P(GroupLoad, GroupIdsBeyondSixteenBits)
{
    // 70000 is above 65535, the largest 16-bit value, and serves both as an ID and as a parent.
    // 2000000000 still fits a signed 32-bit integer (up to 2147483647).
    Group(70000, 0, QStringLiteral("70"), QStringLiteral("Big"), 5);
    Group(2000000000LL, 70000, QStringLiteral("71"), QStringLiteral("Bigger"), 0);
    LoadOnExpand();
    dict::LoadIndex(tree, conn());
    QTreeWidgetItem* big = tree.Node(QStringLiteral("70000K"));
    ASSERT_TRUE(big);
    big->setExpanded(true);
    QTreeWidgetItem* bigger = tree.Node(QStringLiteral("2000000000K"));
    ASSERT_TRUE(bigger);
    EXPECT_EQ(GroupTree::NodeId(bigger), 2000000000LL);
}

// LoadIndexEx differs from LoadIndex in three ways seen here: code and name are joined without
// "|", the tag is not the level, and a group counts as unread without a look at whether it has
// subgroups.
TEST_P(GroupLoad, NavigationVariantLeavesEveryGroupUnloadedAndRecordsComeFirst)
{
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO Mem (ID, GroupID, Code, Name, Price) VALUES (345, 3, 'M1', 'Sneaker', 12.5)")));
    tree.ClearNodes();
    dict::LoadIndexEx(tree, conn(), nullptr, 0, true);
    EXPECT_EQ(Children(nullptr), (QStringList{"1K:00所有", "9K:09Other"}));
    EXPECT_EQ(GroupTree::NodeTag(tree.Node(QStringLiteral("9K"))).toInt(), 0);
    // Group 9 has no subgroups and still shows as unread.
    EXPECT_EQ(Children(tree.Node(QStringLiteral("9K"))), QStringList{"<more>"});

    QTreeWidgetItem* all = tree.Node(QStringLiteral("1K"));
    dict::LoadIndexEx(tree, conn(), all);
    QTreeWidgetItem* shoes = tree.Node(QStringLiteral("3K"));
    ASSERT_TRUE(shoes);
    // Shoes is on the second level, yet its tag is 3 and not 2.
    EXPECT_EQ(GroupTree::NodeTag(shoes).toInt(), 3);
    // Opening a group: its records, then its subgroups.
    dict::LoadIndexChild(tree, conn(), QStringLiteral("Mem"), QStringLiteral("GroupID"), shoes, false,
                         QStringLiteral("Name"), QStringLiteral("Price"));
    // The records are already children of this node, and the subgroups must still be read. Having
    // children therefore cannot be taken to mean that the level is loaded.
    dict::LoadIndexEx(tree, conn(), shoes);
    // A record's key joins its group and its own ID: group 3 and record 345 give "3K345C". The
    // price follows the name in brackets.
    EXPECT_EQ(Children(shoes), (QStringList{"3K345C:Sneaker[12.5]", "7K:Boots"}));
    EXPECT_EQ(GroupTree::NodeTag(tree.Node(QStringLiteral("3K345C"))).toString(), QStringLiteral("M1"));
    // NodeId reads the number in front of the "K", so for a record it gives the group (3) and not
    // the record (345).
    EXPECT_EQ(GroupTree::NodeId(tree.Node(QStringLiteral("3K345C"))), 3);
}

TEST_P(GroupLoad, WholeTreeAtOnceIsExpandedAndListsRestrictTheFirstLevel)
{
    // The list "1" limits the first level only: 3, 2 and 7 are not in it and are loaded all the
    // same. No NodeExpand handler is connected, so every node comes from this one call.
    dict::LoadIndexAll(tree, conn(), nullptr, 0, false, QStringLiteral("1"));
    EXPECT_EQ(Children(nullptr), QStringList{"1K:所有"});
    EXPECT_EQ(Children(tree.Node(QStringLiteral("1K"))), (QStringList{"3K:Shoes", "2K:Bags"}));
    EXPECT_EQ(Children(tree.Node(QStringLiteral("3K"))), QStringList{"7K:Boots"});
    EXPECT_TRUE(tree.Node(QStringLiteral("3K"))->isExpanded());
    // The tag is the group's ID here, not its level, which would be 3.
    EXPECT_EQ(GroupTree::NodeTag(tree.Node(QStringLiteral("7K"))).toInt(), 7);
}

TEST_P(GroupLoad, ExpandNodeOpensEveryNodePresentAndThoseMovedIntoTheirPlaces)
{
    LoadOnExpand();
    // The list keeps 9K out of the tree, since a second top-level node would take index 2 and
    // change which nodes get opened.
    dict::LoadIndex(tree, conn(), nullptr, 0, false, QStringLiteral("1"));
    // 1K with its level still to read counts two. Opening 1K appends 3K and
    // 2K; index 2 is then 3K, which opens too.
    dict::ExpandNode(tree);
    EXPECT_TRUE(tree.Node(QStringLiteral("1K"))->isExpanded());
    EXPECT_TRUE(tree.Node(QStringLiteral("3K"))->isExpanded());
    EXPECT_TRUE(tree.HasKey(QStringLiteral("7K")));
    // 2K comes to stand at index 3, beyond the two that were counted, and so stays closed.
    EXPECT_FALSE(tree.Node(QStringLiteral("2K"))->isExpanded());
}

TEST_P(GroupLoad, CheckedNodesAsIdLists)
{
    dict::LoadIndexAll(tree, conn());
    tree.SetCheckBoxes(true);
    EXPECT_EQ(dict::GetSelectNodeIndex(tree), QString());
    // The entries are matched together with their blanks, so " 2" finds no node and only 7 and 9
    // are checked.
    dict::SetSelectNodeIndex(tree, QStringLiteral("7,9, 2"));
    EXPECT_EQ(dict::GetSelectNodeIndex(tree), QStringLiteral("7,9"));
    // Checks are added to those already set: 7 and 9 stay. Checking 1K does not check the groups
    // under it.
    dict::SetSelectNodeIndex(tree, QStringLiteral("1"));
    EXPECT_EQ(dict::GetSelectNodeIndex(tree), QStringLiteral("1,7,9"));
}

// The list is built from the nodes in the tree, not from the table, with children before their
// parent. A subtree that has not been opened therefore gives the group's own ID only.
TEST_P(GroupLoad, SubtreeIdListsFollowTheTree)
{
    Group(5, 0, "", QStringLiteral("Five"), 9);
    Group(6, 5, "", QStringLiteral("Six"), 0);
    Group(8, 6, "", QStringLiteral("Eight"), 0);
    LoadOnExpand();
    dict::LoadIndex(tree, conn());
    QTreeWidgetItem* five = tree.Node(QStringLiteral("5K"));
    ASSERT_TRUE(five);
    EXPECT_EQ(dict::GetNodeChildIndexS(five), QStringLiteral("5"));
    five->setExpanded(true);
    EXPECT_EQ(dict::GetNodeChildIndexS(five), QStringLiteral("6,5"));
    tree.Node(QStringLiteral("6K"))->setExpanded(true);
    EXPECT_EQ(dict::GetNodeChildIndexS(five), QStringLiteral("8,6,5"));
    EXPECT_EQ(dict::GetNodeChildIndexS(tree.Node(QStringLiteral("8K"))), QStringLiteral("8"));
    // No node gives "0" and not an empty text, so the result always holds a number.
    EXPECT_EQ(dict::GetNodeChildIndexS(nullptr), QStringLiteral("0"));
}

// Runs every test of the suite once for each backend in the list; SetUp skips a backend that
// cannot be used.
INSTANTIATE_TEST_SUITE_P(Backends, GroupLoad, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
