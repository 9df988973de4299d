/*
 * Checks the navigation pane's groups, its bar menu and the check boxes of its trees. A group's
 * number is also the index of its tree, so visibleTrees can tell which group is on display after a
 * selection or a menu command. The first test reaches the pane through the main form's dock, the
 * other two build one directly. Nothing is put on screen; the tests read and drive the widgets'
 * state.
 */
#include "shell/frmMain.h"
#include "shell/paneDoc.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QToolBox>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// Asks each tree for its own hidden flag, because isVisible would also need every ancestor to be
// shown, and the pane never is.
QList<int> visibleTrees(const paneDoc& pane)
{
    QList<int> v;
    for (int i = 0; i < 9; ++i)
        if (!pane.treeNavigate[i]->isHidden())
            v << i;
    return v;
}

TEST(NavigationPane, AGroupShowsOnlyItsOwnTree)
{
    frmMain main;
    QDockWidget* dock = main.AttachPane(2);
    auto* pane = qobject_cast<paneDoc*>(dock->widget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->wndShortcutBar->count(), 8);
    EXPECT_EQ(pane->SelectedGroup(), 2);
    // The caption is looked up through the bar's current index, so the test does not depend on how
    // group numbers map to bar positions.
    EXPECT_EQ(pane->wndShortcutBar->itemText(pane->wndShortcutBar->currentIndex()), QStringLiteral("销售管理"));
    EXPECT_EQ(visibleTrees(*pane), QList<int>({2}));
    pane->SelectGroup(6);
    EXPECT_EQ(visibleTrees(*pane), QList<int>({6}));
    EXPECT_EQ(pane->wndShortcutBar->itemText(pane->wndShortcutBar->currentIndex()), QStringLiteral("固定资产"));
    // Any other pane id gets no navigation pane.
    EXPECT_EQ(main.AttachPane(3)->widget(), nullptr);
}

TEST(NavigationPane, TheBarMenuOffersMoreFewerAndTheGroupsKeptOut)
{
    paneDoc pane;
    // The bar has eight groups, and those beyond the line count move into the menu: 6 lines leave
    // the last two, 1 line leaves seven. With 8 lines all groups fit, yet "more" stays enabled
    // until 9.
    struct Case {
        int lines;
        bool more;
        bool fewer;
        QStringList groups;
    } cases[] = {
        {9, false, true, {}},
        {8, true, true, {}},
        {6, true, true, {"经营分析", "系统维护"}},
        {1, true, false, {"销售管理", "仓库管理", "帐务系统", "现金银行", "固定资产", "经营分析", "系统维护"}},
    };
    for (const Case& c : cases) {
        pane.SetExpandedLines(c.lines);
        std::unique_ptr<QMenu> menu(pane.BuildBarMenu());
        const QList<QAction*> actions = menu->actions();
        // Stops here if the two fixed commands are missing, since both are indexed below.
        ASSERT_GE(actions.size(), 2);
        EXPECT_EQ(actions[0]->data().toInt(), 300);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("显示更多按钮"));
        EXPECT_EQ(actions[0]->isEnabled(), c.more) << c.lines;
        EXPECT_EQ(actions[1]->data().toInt(), 301);
        EXPECT_EQ(actions[1]->isEnabled(), c.fewer) << c.lines;
        QStringList groups;
        for (QAction* a : actions.mid(2))
            if (!a->isSeparator())
                groups << a->text();
        EXPECT_EQ(groups, c.groups) << c.lines;
    }
    // From 3 lines, 300 gives 4 and 301 gives 3 again; command 0 leaves that alone.
    pane.SetExpandedLines(3);
    pane.RunBarCommand(300);
    EXPECT_EQ(pane.ExpandedLines(), 4);
    pane.RunBarCommand(301);
    pane.RunBarCommand(0);
    EXPECT_EQ(pane.ExpandedLines(), 3);
    // Choosing a group kept out of the buttons shows its tree.
    pane.RunBarCommand(7);
    EXPECT_EQ(pane.SelectedGroup(), 7);
    EXPECT_EQ(visibleTrees(pane), QList<int>({7}));
    // A command that names no group changes nothing, however many buttons show.
    for (int lines : {3, 9})
        for (int command : {9, 42, -1}) {
            // Group 7 was chosen above and has to survive all six runs, both while it is kept out
            // of the buttons and while every group has one.
            pane.SetExpandedLines(lines);
            pane.RunBarCommand(command);
            EXPECT_EQ(pane.SelectedGroup(), 7) << command;
            EXPECT_EQ(visibleTrees(pane), QList<int>({7})) << command;
        }
}

TEST(NavigationPane, CheckingANodeChecksItsChildrenAndItsParent)
{
    // The pane is not attached to this form, but checking a node reports its progress on the
    // form's bar, so the form has to exist.
    frmMain main;
    paneDoc pane;
    QTreeWidget* tree = pane.treeNavigate[2];
    // Keeps the tree silent while it is filled, so that setting the first check states does not
    // set off the handling under test. It is held by pointer to end before the first real check.
    auto blocker = std::make_unique<QSignalBlocker>(tree);
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("销售")});
    auto* node = new QTreeWidgetItem(root, {QStringLiteral("月报")});
    auto* leafA = new QTreeWidgetItem(node, {QStringLiteral("一月")});
    auto* leafB = new QTreeWidgetItem(node, {QStringLiteral("二月")});
    auto* grandchild = new QTreeWidgetItem(leafB, {QStringLiteral("明细")});
    auto* single = new QTreeWidgetItem(root, {QStringLiteral("日报")});
    for (QTreeWidgetItem* i : {root, node, leafA, leafB, grandchild, single})
        i->setCheckState(0, Qt::Unchecked);
    blocker.reset();

    // The bar is hidden again by the time setCheckState returns, so its value changes are counted
    // as they happen.
    int progressShown = 0;
    QObject::connect(main.pgbProgress, &QProgressBar::valueChanged, [&](int) { ++progressShown; });
    node->setCheckState(0, Qt::Checked);
    EXPECT_EQ(root->checkState(0), Qt::Checked);
    EXPECT_EQ(leafA->checkState(0), Qt::Checked);
    EXPECT_EQ(leafB->checkState(0), Qt::Checked);
    // Checking goes down one level only: the leaves follow the node, the grandchild does not.
    EXPECT_EQ(grandchild->checkState(0), Qt::Unchecked);
    EXPECT_EQ(tree->currentItem(), node);
    EXPECT_GT(progressShown, 0);
    EXPECT_EQ(main.PanelText(1), QString());
    EXPECT_FALSE(main.pgbProgress->isVisible());

    node->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(leafA->checkState(0), Qt::Unchecked);
    EXPECT_EQ(leafB->checkState(0), Qt::Unchecked);
    // Unchecking goes down but not up: root stays checked although neither of its children is
    // checked now.
    EXPECT_EQ(root->checkState(0), Qt::Checked);

    single->setCheckState(0, Qt::Checked);
    EXPECT_EQ(tree->currentItem(), single);
    EXPECT_EQ(main.PanelText(1), QString());
}

}  // namespace
