#pragma once
// The permission window ("用户权限设置"): the tree of user groups and users,
// and for the selected node its report rights (a check-box tree) and its
// function rights (a grid of operations per function). In group-visibility
// mode the check-box tree holds the groups of a record table and the window
// keeps which of them each user may see.

#include <QDialog>
#include <QEvent>
#include <QShowEvent>
#include <QString>

#include <functional>
#include <vector>

#include "security/RightsStore.h"

namespace grid {
class Grid;
}
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class dlgPerm : public QDialog {
    Q_OBJECT
public:
    explicit dlgPerm(QWidget* parent = nullptr);
    ~dlgPerm() override;

    // Opening needs an administrator: false (after telling the user) otherwise.
    Q_INVOKABLE bool Init();
    // Group-visibility mode on the group table; before the window is shown.
    // False when the window is already loaded in the other mode.
    Q_INVOKABLE bool SetGroupSet(const QString& strGroupName);
    // "selall", "unselall", "unsel", "selrow", "unselrow".
    Q_INVOKABLE void SelectPerm(const QString& sSelType);
    // Deletes the selected node of the tree (after its checks and a question).
    void UserDel(QTreeWidget* treeIndex, bool bAllow = true);

    // Adds a user under the selected node (lType 0) or a top-level group (lType 1).
    void ProcUserAdd(int lType);
    void SavePermission();
    void ProcPermCopyPaste();
    void LoadPerm();
    // The commands of the toolbars and pop-up menus, by key or id.
    void RunUserTool(const QString& key);
    void RunSelTool(const QString& key);
    void RunUserMenu(int id);
    void RunGridMenu(int id);
    // The pop-up menu over the user tree (0) or the grid (1), at the mouse.
    void ShowPopupMenu(int lType);

    // Opens the window modally in group-visibility mode on a group table,
    // for an administrator, unless it is open already.
    static void OpenGroupVisibility(const QString& groupTable, QWidget* owner);

    // Asks for a new name (rename); tests put in their own answer.
    std::function<QString(const QString& prompt, const QString& current)> mAskText;

    int mlngGroupSet = 0;
    QString mstrGroupName;
    int mlngPermRoleID = 0;
    int mlngCurUserID = -1;
    QString mstrCurUserName;
    int mlngCurRoleID = 0;

    QToolBar* tbrTop;
    QTreeWidget* treeUser;
    QToolBar* tblSel;
    QLabel* Label1;
    QTreeWidget* treeRpt;
    QLabel* Label2;
    QTreeWidget* treeRole;
    grid::Grid* grdPage;
    QMenu* mPopup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PermRowState {
        rights::FunctionRow function;
        QString loaded;   // the string the row was shown from
        bool own = false; // whether it came from the node's own row
    };
    void formLoad();
    void userNodeClick(QTreeWidgetItem* item);
    void loadUserRptPerm();
    void rptNodeCheck(QTreeWidgetItem* item);
    void afterEdit(int row, int col);
    void beforeEdit(int row, int col, bool& cancel);
    void setCell(int row, int col, bool on);
    bool cell(int row, int col) const;
    QList<int> rightsColumns() const;
    int position(int col) const;
    void clearGrid();
    void editPwd();
    void renameNode();
    void moveNode(int direction);
    void updateGroupInfo();
    bool requireAdmin();

    bool mLoaded = false;
    bool mSettingChecks = false;
    std::vector<PermRowState> mRows;
    QWidget* mFunctionArea = nullptr;
};
