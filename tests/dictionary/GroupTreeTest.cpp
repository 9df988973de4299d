// The tree widget's key index, order and drop highlight.
#include "dictionary/GroupIndex.h"
#include "dictionary/GroupTree.h"
#include "foundation/TreeKey.h"
#include "platform/grid/Grid.h"

#include <gtest/gtest.h>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QTreeWidgetItem>

using dict::GroupTree;

namespace {

TEST(GroupTreeWidget, KeysFollowEveryWayOfAddingAndRemoving)
{
    GroupTree tree;
    QTreeWidgetItem* a = tree.AddNode(nullptr, QStringLiteral("1K"), QStringLiteral("A"));
    QTreeWidgetItem* b = tree.AddNode(a, QStringLiteral("2K"), QStringLiteral("B"));
    tree.AddNode(b, QStringLiteral("3K"), QStringLiteral("C"));
    EXPECT_EQ(tree.AddNode(nullptr, QStringLiteral("2K"), QStringLiteral("again")), nullptr);
    EXPECT_EQ(tree.Count(), 3);
    EXPECT_EQ(tree.NodeAt(3), tree.Node(QStringLiteral("3K")));

    // Removing a node by QTreeWidget's own means takes its descendants' keys too.
    delete a->takeChild(0);
    EXPECT_EQ(tree.Count(), 1);
    EXPECT_FALSE(tree.HasKey(QStringLiteral("3K")));
    EXPECT_NE(tree.AddNode(a, QStringLiteral("2K"), QStringLiteral("B")), nullptr);

    // A node taken out and put back counts as added last.
    tree.AddNode(nullptr, QStringLiteral("9K"), QStringLiteral("Z"));
    QTreeWidgetItem* top = tree.takeTopLevelItem(0);
    EXPECT_EQ(tree.Count(), 1);
    tree.addTopLevelItem(top);
    EXPECT_EQ(tree.Count(), 3);
    EXPECT_EQ(GroupTree::Key(tree.NodeAt(1)), QStringLiteral("9K"));
    EXPECT_EQ(GroupTree::Key(tree.NodeAt(3)), QStringLiteral("2K"));

    // Deleting a node outright forgets its key and its subtree's.
    QTreeWidgetItem* d = tree.AddNode(nullptr, QStringLiteral("7K"), QStringLiteral("D"));
    tree.AddNode(d, QStringLiteral("8K"), QStringLiteral("E"));
    ASSERT_TRUE(tree.HasKey(QStringLiteral("8K")));
    delete d;
    EXPECT_FALSE(tree.HasKey(QStringLiteral("7K")));
    EXPECT_FALSE(tree.HasKey(QStringLiteral("8K")));
    EXPECT_EQ(tree.Count(), 3);

    tree.clear();
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(tree.Node(QStringLiteral("1K")), nullptr);
}

// Group nodes made from an id key themselves only when read; the key index,
// look-ups by id and removal see them as any other node.
TEST(GroupTreeWidget, GroupNodesAreKeyedByTheirId)
{
    GroupTree tree;
    QTreeWidgetItem* top = tree.AddNode(nullptr, QStringLiteral("1K"), QStringLiteral("A"));
    const qint64 ids[] = {0, 7, -3, 5000000000LL};
    QList<QTreeWidgetItem*> nodes;
    for (qint64 id : ids)
        nodes << tree.MakeGroupNode(id, QString::number(id));
    tree.AddNodes(top, nodes);
    for (qint64 id : ids) {
        const QString key = QString::number(id) + QLatin1Char('K');
        EXPECT_EQ(GroupTree::GroupKey(id), key);
        EXPECT_TRUE(tree.HasGroupKey(id)) << id;
        ASSERT_TRUE(tree.Node(key)) << id;
        EXPECT_EQ(GroupTree::Key(tree.Node(key)), key);
        EXPECT_EQ(GroupTree::NodeId(tree.Node(key)), id);
    }
    EXPECT_FALSE(tree.HasGroupKey(8));
    EXPECT_TRUE(tree.HasGroupKey(1));

    // A key set later holds; removal forgets the node under it.
    SetTreeKey(nodes[1], QStringLiteral("70K"));
    tree.reset();
    EXPECT_FALSE(tree.HasGroupKey(7));
    EXPECT_EQ(tree.Node(QStringLiteral("70K")), nodes[1]);
    delete nodes[1];
    EXPECT_FALSE(tree.HasGroupKey(70));
    EXPECT_EQ(tree.Count(), 4);
}

TEST(GroupTreeWidget, NodesKeepTextTagAndPicturesAndReportChanges)
{
    GroupTree tree;
    tree.SetImageList({QIcon(QPixmap(16, 16)), QIcon(QPixmap(16, 16))});
    QTreeWidgetItem* n = tree.AddNode(nullptr, QStringLiteral("4K"), QStringLiteral("01|Frames"), 1, 2);
    GroupTree::SetNodeTag(n, 3);
    int changed = 0;
    QObject::connect(&tree, &QTreeWidget::itemChanged, &tree, [&](QTreeWidgetItem*, int) { ++changed; });
    n->setText(0, QStringLiteral("01|Lenses"));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(tree.model()->data(tree.model()->index(0, 0)).toString(), QStringLiteral("01|Lenses"));
    EXPECT_EQ(GroupTree::NodeTagNumber(n), 3);
    EXPECT_EQ(GroupTree::NodeImage(n), 1);
    EXPECT_EQ(GroupTree::NodeSelectedImage(n), 2);
    EXPECT_FALSE(n->icon(0).isNull());
    n->setToolTip(0, QStringLiteral("tip"));  // other roles are kept by the item itself
    EXPECT_EQ(n->toolTip(0), QStringLiteral("tip"));
}

TEST(GroupTreeWidget, KeyNumbers)
{
    struct Case {
        const char* key;
        qint64 id;
    } cases[] = {{"12K", 12}, {"12K345C", 12}, {"12K\rT", 12}, {"0K", 0}, {"", 0}, {"x", 0}, {"5000000000K", 5000000000LL}};
    for (const Case& c : cases)
        EXPECT_EQ(GroupTree::KeyId(QString::fromLatin1(c.key)), c.id) << c.key;
}

// Drops of record-grid rows onto groups.
class DragOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.resize(300, 300);
        for (const char* key : {"0K", "5K", "6K"})
            tree.AddNode(nullptr, QString::fromLatin1(key), QString::fromLatin1(key));
        tree.SetSelectedNode(tree.Node(QStringLiteral("6K")));
        tree.show();
        source.SetCols(2);
        source.SetRows(3);
        source.SetFixedRows(1);
        source.SetRow(1);
    }
    void TearDown() override { dict::gDragSource = nullptr; }
    QPoint At(const char* key) { return tree.visualItemRect(tree.Node(QString::fromLatin1(key))).center(); }
    int Over(QPoint p, int effect = 7)
    {
        dict::IndexDragOver(tree, p.x(), p.y(), effect);
        return effect;
    }
    GroupTree tree;
    grid::Grid source;
};

TEST_F(DragOver, OnlyAnotherGroupReceivesRowsOfARecordGrid)
{
    // Before any drag from a grid: untouched, except over empty space.
    EXPECT_EQ(Over(At("5K")), 7);
    EXPECT_EQ(Over(QPoint(10, 290)), 0);

    dict::gDragSource = &source;
    EXPECT_EQ(Over(At("5K")), 2);
    EXPECT_EQ(tree.DropHighlight(), tree.Node(QStringLiteral("5K")));
    EXPECT_EQ(Over(At("6K")), 0);  // the selected group
    EXPECT_EQ(tree.DropHighlight(), nullptr);
    EXPECT_EQ(Over(At("0K")), 0);
    source.SetRow(0);
    EXPECT_EQ(Over(At("5K")), 0);  // a header row is current
    source.SetRow(1);
    QWidget other;
    dict::gDragSource = &other;
    EXPECT_EQ(Over(At("5K")), 0);
}

}  // namespace
