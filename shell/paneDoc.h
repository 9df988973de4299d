#pragma once
// The navigation pane: a shortcut bar of eight groups (purchase, sales,
// warehouse, accounts, cash and bank, fixed assets, analysis, system
// maintenance), each with a tree whose nodes carry check boxes. The main
// window would host it in its docking pane with id 2. It runs no command.

#include <QPointer>
#include <QVariant>
#include <QWidget>

class frmDocument;
class QMenu;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;

class paneDoc : public QWidget {
    Q_OBJECT
public:
    explicit paneDoc(QWidget* parent = nullptr);

    // Builds the groups and selects "销售管理".
    void CreateShortcutBar();
    // Accepts a command and does nothing.
    Q_INVOKABLE void WinCmdMsg(int id, const QVariant& wParam = {}, const QVariant& lParam = {});

    int SelectedGroup() const { return mSelected; }
    void SelectGroup(int groupId);
    // How many groups show as full-width buttons (1 to 9).
    int ExpandedLines() const { return mExpanded; }
    void SetExpandedLines(int lines);
    // The bar's menu: 300 more buttons, 301 fewer, then the groups kept out of the buttons.
    QMenu* BuildBarMenu();
    void RunBarCommand(int command);

    QToolBox* wndShortcutBar = nullptr;
    QTreeWidget* treeNavigate[9] = {};
    QPointer<frmDocument> mfrmDoc;

private:
    void rebuild();
    void groupChanged(int index);
    void nodeCheck(QTreeWidgetItem* node);

    int mSelected = 2;
    int mExpanded = 9;
    bool mRebuilding = false;
};
