/*
 * Fills a tool box with up to eight groups, each with its own tree as the page, and keeps track of
 * the chosen one. rebuild() lays out the buttons from kGroups, mExpanded and mSelected, then
 * SelectGroup makes the chosen group current; the tool box's currentChanged signal leads to
 * groupChanged, which records the choice and shows the tree. mRebuilding silences that path while
 * the pages are being replaced. Separately, a changed tree item goes to nodeCheck, which passes
 * its check state to its children.
 */
#include "shell/paneDoc.h"

#include "foundation/ErrorLog.h"
#include "shell/frmMain.h"
#include "shell/ShellIcons.h"
#include "shell/WindowClasses.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalBlocker>
#include <QString>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct Group {
    int id;
    const char* caption;
    int page;  // the home-page page whose picture the group shows
};

// The ids run from 1 to 8 without a gap and double as indexes into treeNavigate, so a new group
// needs a tree of that index and a matching kGroupCount.
constexpr Group kGroups[] = {
    {1, "采购管理", 1}, {2, "销售管理", 2}, {3, "仓库管理", 3},   {4, "帐务系统", 4},
    {5, "现金银行", 5}, {6, "固定资产", 6}, {7, "经营分析", 107}, {8, "系统维护", 109},
};
constexpr int kGroupCount = 8;

// An empty result means that the id is no group; SelectGroup relies on this to refuse unknown ids.
QString caption(int groupId)
{
    for (const Group& g : kGroups)
        if (g.id == groupId)
            return QString::fromUtf8(g.caption);
    return {};
}

}  // namespace

paneDoc::paneDoc(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paneDoc"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe9, 0xef, 0xf8));
    setPalette(pal);

    // The index is the group id, so tree 0 exists but is never put into the bar.
    for (int i = 0; i < 9; ++i) {
        treeNavigate[i] = new QTreeWidget(this);
        treeNavigate[i]->setObjectName(QStringLiteral("treeNavigate%1").arg(i));
        treeNavigate[i]->setHeaderHidden(true);
        treeNavigate[i]->hide();
        connect(treeNavigate[i], &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { nodeCheck(item); });
    }
    wndShortcutBar = new QToolBox(this);
    wndShortcutBar->setObjectName(QStringLiteral("wndShortcutBar"));
    auto* more = new QToolButton(this);
    more->setObjectName(QStringLiteral("cmdBarMenu"));
    more->setText(QStringLiteral("»"));
    more->setAutoRaise(true);
    // The menu is built anew for each click, so it fits the current number of buttons, and it
    // deletes itself when it closes.
    connect(more, &QToolButton::clicked, this, [this, more] {
        QMenu* menu = BuildBarMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        connect(menu, &QMenu::triggered, this, [this](QAction* a) { RunBarCommand(a->data().toInt()); });
        menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(wndShortcutBar, 1);
    layout->addWidget(more, 0, Qt::AlignRight);
    // Connected before the bar is first built, so that the initial selection already reaches
    // groupChanged.
    connect(wndShortcutBar, &QToolBox::currentChanged, this, &paneDoc::groupChanged);
    CreateShortcutBar();
}

void paneDoc::CreateShortcutBar()
{
    mSelected = 2;
    mExpanded = 9;
    rebuild();
}

void paneDoc::WinCmdMsg(int, const QVariant&, const QVariant&) {}

void paneDoc::rebuild()
{
    // An empty QToolBox makes its first added page current and signals it. Without the flag,
    // groupChanged would then replace mSelected with that first group.
    mRebuilding = true;
    // removeItem does not delete the page, so the trees and their nodes survive and are added
    // again below.
    while (wndShortcutBar->count() > 0)
        wndShortcutBar->removeItem(0);
    for (int i = 0; i < kGroupCount; ++i) {
        const Group& g = kGroups[i];
        // The chosen group stays in the bar even beyond the limit: with mExpanded 3 and mSelected
        // 6, groups 1, 2, 3 and 6 are shown.
        if (i < mExpanded || g.id == mSelected) {
            const int index = wndShortcutBar->addItem(treeNavigate[g.id], shell::PageIcon(g.page),
                                                      QString::fromUtf8(g.caption));
            // A page's position is not its group id (group 6 is at index 3 in that case), so the
            // id travels with the tree.
            wndShortcutBar->widget(index)->setProperty("groupId", g.id);
        }
    }
    mRebuilding = false;
    SelectGroup(mSelected);
}

void paneDoc::SelectGroup(int groupId)
{
    // Only the bar's own groups can be chosen.
    if (caption(groupId).isEmpty())
        return;
    for (int i = 0; i < wndShortcutBar->count(); ++i)
        if (wndShortcutBar->widget(i)->property("groupId").toInt() == groupId) {
            // Setting the index that is already current sends no signal, so groupChanged is called
            // directly.
            if (wndShortcutBar->currentIndex() == i)
                groupChanged(i);
            else
                wndShortcutBar->setCurrentIndex(i);
            return;
        }
    // A group kept out of the buttons comes in when it is chosen.
    mSelected = groupId;
    // rebuild() calls SelectGroup again, which now finds the group among the pages, so the
    // recursion ends there.
    rebuild();
}

void paneDoc::groupChanged(int index)
{
    if (mRebuilding || index < 0)
        return;
    const int groupId = wndShortcutBar->widget(index)->property("groupId").toInt();
    mSelected = groupId;
    for (int i = 0; i < 9; ++i)
        treeNavigate[i]->setVisible(i == groupId);
    if (groupId < 1 || groupId > kGroupCount)
        WriteErrLog(this, QStringLiteral("wndShortcutBar_SelectedChanged"), caption(groupId),
                    QStringLiteral("unknown group"));
}

void paneDoc::SetExpandedLines(int lines)
{
    // With eight groups, 8 and 9 both show them all.
    mExpanded = std::clamp(lines, 1, 9);
    rebuild();
}

QMenu* paneDoc::BuildBarMenu()
{
    auto* menu = new QMenu(this);
    QAction* more = menu->addAction(QStringLiteral("显示更多按钮"));
    more->setData(300);
    more->setEnabled(mExpanded < 9);
    QAction* fewer = menu->addAction(QStringLiteral("显示更少按钮"));
    fewer->setData(301);
    fewer->setEnabled(mExpanded > 1);
    bool first = true;
    // Starts at the first group beyond the limit: with mExpanded 6, groups 7 and 8 are listed.
    // Their ids cannot clash with commands 300 and 301.
    for (int i = mExpanded; i < kGroupCount; ++i) {
        if (first)
            menu->addSeparator();
        first = false;
        QAction* a = menu->addAction(shell::PageIcon(kGroups[i].page), QString::fromUtf8(kGroups[i].caption));
        a->setData(kGroups[i].id);
    }
    return menu;
}

void paneDoc::RunBarCommand(int command)
{
    if (command == 0)
        return;
    if (command == 300)
        SetExpandedLines(mExpanded + 1);
    else if (command == 301)
        SetExpandedLines(mExpanded - 1);
    else
        SelectGroup(command);
}

void paneDoc::nodeCheck(QTreeWidgetItem* node)
{
    if (!node)
        return;
    QTreeWidget* tree = node->treeWidget();
    // The check states set below would send itemChanged and enter this method again. With the
    // signals blocked, a change reaches the direct children only, not the levels beneath them.
    const QSignalBlocker block(tree);
    if (QTreeWidgetItem* parent = node->parent())
        parent->setCheckState(0, Qt::Checked);
    tree->setCurrentItem(node);
    auto* main = qobject_cast<frmMain*>(shell::MainWindow());
    if (main)
        main->SetProgressOn(QStringLiteral("正在生成报表"));
    const Qt::CheckState state = node->checkState(0);
    const int count = node->childCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = node->child(i);
        child->setCheckState(0, state);
        // Only children without children of their own move the bar: the second of four sets it to
        // 50.
        if (child->childCount() == 0 && main)
            main->SetProgressValue(qRound((i + 1) * 100.0 / count));
    }
    tree->unsetCursor();
    if (main)
        main->SetProgressOff();
}
