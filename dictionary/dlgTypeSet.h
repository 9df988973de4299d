#pragma once
// The category window ("类别维护"): the category types as a tree on the left
// and the items of the chosen type on the right, in an item grid edited in
// place or, for types whose items nest, in a second tree. It also serves as
// a picker: the opener reads ModalResult (1 confirmed) and then the item
// grid's current row, the nested tree's selected node or mstrNavIndex.
//
// Calling order: Init or InitEx, then SetParm, SetReadMode, SetGridShowTree,
// SetParentInfo and SetMsgID as needed, then show. Closing releases the
// window; confirming only hides it.

#include "platform/db/Connection.h"

#include <QCloseEvent>
#include <QDialog>
#include <QShowEvent>
#include <QString>
#include <QVariant>

class QAction;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

namespace grid {
class Grid;
}

namespace dict {
class GroupTree;
}

class dlgTypeSet : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ModalResult MEMBER ModalResult)

public:
    explicit dlgTypeSet(QWidget* parent = nullptr);
    ~dlgTypeSet() override;

    // 1 when the user confirmed a choice, 2 otherwise.
    int ModalResult = 2;
    // The connection of every tree and grid of the window.
    db::Connection* mDbAdo = nullptr;
    // Check mode: the ids to check at load; after OK the checked type ids.
    QString mstrNavIndex;
    // The command the window was opened for (0: none).
    int mlngMsgID = 0;

    // Opens on the category types; key "" is the type shown last. False when
    // the user may not use the category window (the refusal has been shown).
    Q_INVOKABLE bool Init(const QString& strKey, db::Connection* db, const QString& strTableName, bool bShowNav);
    // Opens on a two-level type of the system database (28: report templates).
    Q_INVOKABLE bool InitEx(int lTypeID, const QString& strCu);
    Q_INVOKABLE void SetMsgID(int lMsgID);
    Q_INVOKABLE void SetParm(bool bShowCheck, const QString& strNavIndex);
    Q_INVOKABLE void SetReadMode();
    Q_INVOKABLE void SetGridShowTree(int lGridShowTree);
    Q_INVOKABLE void SetParentInfo(QObject* frmParent, QObject* contItem);
    // Shown already: selects the type of the key and shows its items, as a
    // click on it does; false when the tree has no such type.
    Q_INVOKABLE bool ShowType(const QString& key);
    // Runs a command of the pop-up menus and the toolbar.
    Q_INVOKABLE void WinCmdMsg(int id, const QVariant& wParam = {}, const QVariant& lParam = {});

    // The item table, the type table and the current type's key ("41K").
    QString ItemTable() const { return mstrTableName; }
    QString TypeTable() const { return mstrTableGroup; }
    QString CurrentKey() const { return mstrKey; }
    int GridType() const { return mlngGridType; }
    int ShowCode() const { return mlngShowCode; }

    // The entries of a pop-up menu (0 item grid, 2 type tree, 3 nested tree)
    // as built for a right click.
    QMenu* BuildPopupMenu(int kind);
    // A toolbar button's action by its key ("Add", "Delete", "OK" ...).
    QAction* ToolbarAction(const QString& key) const;
    // Presses a toolbar button, as a click does.
    void ToolbarClick(const QString& key);

    QToolBar* tbrTop = nullptr;
    QToolButton* btnAdd = nullptr;
    QSplitter* elcMain = nullptr;
    dict::GroupTree* treeNavigate = nullptr;
    QStackedWidget* stkRight = nullptr;
    grid::Grid* grdPage = nullptr;
    dict::GroupTree* treeRight = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormLoad();
    void FormUnload();
    void ConfirmAndHide();
    // The RegPostion row of the type-tree pane's width, per type key.
    QString PaneRowName() const;
    void NodeClick(QTreeWidgetItem* node);
    void LoadTypeInfo(qint64 typeId);
    bool IsNodeKeyExist(const QString& key) const;
    void ShowPopupMenu(int kind);
    void ProcType(int operation);
    // Whether an operation on the items is refused (the refusal is shown).
    bool itemsRefused(int operation);
    bool IsNotCanDel(qint64 typeId);
    void IndexAddDlg(dict::GroupTree& tree, db::Connection& conn, int addType);
    void ItemsChanged();
    // Item grid events.
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnValidateEdit(int row, int col, bool& cancel);
    void OnCellButtonClick(int row, int col);
    bool ReadRowId(int row, qint64& id) const;
    void ShowColorCell(int row, int col, qint64 color);

    QString mstrTableName;
    QString mstrTableGroup;
    QString mstrTypeName;
    QString mstrTypeCode;
    QString mstrKey;
    int mlngGridType = 0;
    bool mbShowNav = false;
    bool mbColWidthChanged = false;
    int mlngTypeListMode = 0;
    int mlngUseRptIndex = 0;
    bool mbShowCheck = false;
    int mlngSelectMode = 0;
    int mlngGridShowTree = 0;
    int mlngShowCode = 1;
    int mlngReadMode = 0;
    bool mLoaded = false;
    bool mRefused = false;
    bool mUnloaded = false;
    qint64 mLoadedTypeId = -1;
};
