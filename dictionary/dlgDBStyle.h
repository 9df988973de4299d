#pragma once
// The layout designer ("数据字段设置"): the layouts of a module or business
// type above, the chosen layout's cells and the current field's properties
// below, each edit written at once. Entry layouts (DBTblList / DBTblField)
// through InitEx, bill head layouts (OrderList / OrderField) through Init.
// Only administrators may open it or change anything in it.

#include "dictionary/LayoutFieldList.h"

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QShowEvent;
class QTabWidget;
class QToolBar;

namespace grid {
class Grid;
}

class dlgDBStyle : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)

public:
    explicit dlgDBStyle(QWidget* parent = nullptr);

    // 1 closed with OK, 2 with Close.
    int mRet = 0;

    Q_INVOKABLE bool Init(int lngOrderType, int lngSoftID, const QString& strDftTblRptFile);
    Q_INVOKABLE bool InitEx(int lngGridType, int lngSoftID, const QString& strDftTblRptFile);
    Q_INVOKABLE void SetGroupType(int lngGridType, int lngGridTypeSel, const QString& sGName);
    Q_INVOKABLE int GetSelObj() const { return static_cast<int>(mlngObjID); }

    // The pop-up commands: 1 list columns, 2 auto-fill, 3 delete field,
    // 4 delete rows, 5 insert row, 6 add derived layout, 7 delete it.
    Q_INVOKABLE void WinCmdMsg(int id);
    // The entries of pop-up kind 0 (layout list) or 1 (cells), as a right click builds them.
    QMenu* BuildPopupMenu(int kind);
    // Presses a main-toolbar button by key ("OK", "Close", "Help").
    void ToolbarClick(const QString& key);
    QAction* ToolbarAction(const QString& key) const;

    grid::Grid* LayoutList() const { return grdPage; }
    grid::Grid* Cells() const { return grdField; }
    grid::Grid* Properties() const { return grdPropEx; }
    grid::Grid* PrintTemplates() const { return grdProp; }
    QComboBox* Chooser() const { return cmbType; }
    QString Message() const;

    void LoadTableList(int module);
    void LoadTableField(qint64 id);
    void LoadFieldProp(qint64 id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool initMode(int objId, int softId, const QString& dftTable, bool bills);
    bool allowed();
    void loadTypeList();
    void layoutRowChanged(int newRow);
    void loadRptList(qint64 id);
    void failed(const QString& proc, const QString& error);
    bool hasSame();
    void autoFill();
    void addDelGridType(int mode);
    void procAdd();
    void procDel(int mode);
    void cellsBeforeEdit(int row, int col, bool& cancel);
    void cellsValidateEdit(int row, int col, bool& cancel);
    void cellsAfterEdit(int row, int col);
    void propBeforeEdit(int row, int col, bool& cancel);
    void propValidateEdit(int row, int col, bool& cancel);
    void listBeforeEdit(int row, int col, bool& cancel);
    void listValidateEdit(int row, int col, bool& cancel);
    bool isContentCol(int col) const;

    QComboBox* cmbType = nullptr;
    QLabel* lblMsg = nullptr;
    QToolBar* tbrToolBar = nullptr;
    grid::Grid* grdPage = nullptr;
    QTabWidget* TabPropEx = nullptr;
    grid::Grid* grdField = nullptr;
    grid::Grid* grdPropEx = nullptr;
    grid::Grid* grdProp = nullptr;

    bool mLoaded = false;
    bool mFilling = false;
    bool mBills = false;
    int mlngSoftID = 0;
    qint64 mlngObjID = 0;
    int mlngGridType = 115;
    QString mstrListTable = QStringLiteral("DBTblList");
    QString mstrFieldTable = QStringLiteral("DBTblField");
    QString mstrDftRptTable = QStringLiteral("DBTblDftRpt");
    QString mstrTblName;
    qint64 mlngCurGridType = 0;
    int mlngGroupMode = 0;
    qint64 mlngGroupGridType = 0;
    QString mstrGroupName;
    qint64 mPropId = 0;
    dict::LayoutFieldList mFields;
};
