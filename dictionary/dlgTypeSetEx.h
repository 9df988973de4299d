#pragma once
// The two-level type window ("类型设置"): the groups of one type (a row of
// TypeList) as a grid or, for nested groups, as a tree, and the items of the
// chosen group in an item grid. Every change is written at once; the window
// returns nothing. Opened modeless: Init, SetParm (tree), show.

#include "foundation/CalcParm.h"
#include "lists/TypeList.h"
#include "platform/db/Connection.h"

#include <QCloseEvent>
#include <QDialog>
#include <QShowEvent>
#include <QString>
#include <QVariant>

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;

namespace grid {
class Grid;
}
namespace dict {
class GroupTree;
}

class dlgTypeSetEx : public QDialog {
    Q_OBJECT

public:
    explicit dlgTypeSetEx(QWidget* parent = nullptr);
    ~dlgTypeSetEx() override;

    // The database of the type's tables.
    db::Connection* mDbAdo = nullptr;
    // The current group: its items are shown and new items belong to it.
    qint64 mlngCurTypeID = 0;

    // Reads the type's TypeList row; db nullptr means the account set. False
    // when the type is unknown or the user may not open it.
    Q_INVOKABLE bool Init(int lTypeID, db::Connection* db, int lShowType);
    // 0 shows the groups as a grid, any other value as a tree.
    Q_INVOKABLE void SetParm(int lShowType);
    // The pop-up menu commands (1 add item, 3 delete items, 4 regenerate
    // salary items, 5 item columns, 11 add group, 12 delete groups, 14 group columns).
    Q_INVOKABLE void WinCmdMsg(int id, const QVariant& wParam = {}, const QVariant& lParam = {});

    QString ItemTable() const { return mstrTableName; }
    QString GroupTable() const { return mstrTableGroup; }
    int GridTypeOfItems() const { return mlngGridType; }
    bool TreeMode() const { return mlngShowType != 0; }
    const CalcParmDic& CodeList() const { return mdicCodeList; }

    // The pop-up menu of the item grid (0) or the group grid (1).
    QMenu* BuildPopupMenu(int mode);
    void GroupToolbarClick(const QString& key);
    void ItemToolbarClick(const QString& key);
    // Makes a group current and loads its items.
    void ChooseGroup(qint64 id);

    QSplitter* elcMain = nullptr;
    QToolBar* tbrGroup = nullptr;
    grid::Grid* grdLeft = nullptr;
    dict::GroupTree* treeGroup = nullptr;
    QToolBar* tbrTop = nullptr;
    grid::Grid* grdPage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormLoad();
    void FormUnload();
    void LoadGridInfo(qint64 id);
    // The RegPostion row and the kind of size of the groups' pane.
    QString PaneRowName() const;
    int PaneSetting() const;
    void ShowPopupMenu(int mode);
    // Denied (and told) that operation on the items by the opening command's rights.
    bool ItemRefused(int position) const;
    void AddItem(bool same);
    void DeleteItems();
    void AutoFillGrid();
    void OnGroupRowChange(int oldRow, int oldCol, int newRow, int newCol);
    // An opened group row loads its subgroups, or its employees when it has none.
    void OnGroupAfterCollapse(int row, int state);
    void OnGroupValidateEdit(int row, int col, bool& cancel);
    void OnItemBeforeEdit(int row, int col, bool& cancel);
    void OnItemValidateEdit(int row, int col, bool& cancel);

    QString mstrTableName;
    QString mstrTableGroup;
    int mlngGridType = 0;
    int mlngGridTypeG = 0;
    int mlngGridTypeCmb = 0;
    QString mstrTypeName;
    QString mstrTypeCode;
    CalcParmDic mdicCodeList;
    QString mstrCodeList;
    int mlngShowType = 0;
    int mlngCommand = 0;  // the command that opened the window (0: none); its rights guard the items
    int mlngPageIndex = 0;
    bool mLoaded = false;
    bool mUnloaded = false;
};
