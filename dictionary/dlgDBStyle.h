#pragma once
// The layout designer ("数据字段设置"): the layouts of a module or business
// type above, the chosen layout's cells and the current field's properties
// below, each edit written at once. Entry layouts (DBTblList / DBTblField)
// through InitEx, bill head layouts (OrderList / OrderField) through Init.
// Only administrators may open it or change anything in it.
//
// The design-database mode shows the layouts by module group and previews
// them on the template database, through a connection of the window's own
// that closes with it; the account set is never touched.

#include "dictionary/LayoutFieldList.h"
#include "platform/db/Connection.h"

#include <QDialog>
#include <QString>
#include <memory>

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QListWidget;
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
    ~dlgDBStyle() override;

    // 1 closed with OK, 2 with Close.
    int mRet = 0;

    Q_INVOKABLE bool Init(int lngOrderType, int lngSoftID, const QString& strDftTblRptFile);
    Q_INVOKABLE bool InitEx(int lngGridType, int lngSoftID, const QString& strDftTblRptFile);
    Q_INVOKABLE void SetGroupType(int lngGridType, int lngGridTypeSel, const QString& sGName);
    Q_INVOKABLE int GetSelObj() const { return static_cast<int>(mlngObjID); }
    Q_INVOKABLE void GenNewType2() {}
    // The design-database mode: layouts by module group, previewed on the
    // template database.
    Q_INVOKABLE void OpenDesignDB();

    // The pop-up commands: 1 list columns, 2 auto-fill, 3 delete field,
    // 4 delete rows, 5 insert row, 6 add derived layout, 7 delete it.
    Q_INVOKABLE void WinCmdMsg(int id);
    // The entries of pop-up kind 0 (layout list) or 1 (cells), as a right click builds them.
    QMenu* BuildPopupMenu(int kind);
    // Presses a main-toolbar button by key ("PrintPreview", "OK", "Close", "Help").
    void ToolbarClick(const QString& key);
    QAction* ToolbarAction(const QString& key) const;
    // The print-template toolbar ("Add", "Delete", "Top", "Up", "Down",
    // "Bottom", "Export", "Exit") and the grid-settings button.
    void TemplateToolbarClick(const QString& key);
    QAction* TemplateToolbarAction(const QString& key) const;
    void GridSetClick();
    QToolBar* GridSetToolbar() const { return tbrTop2; }

    grid::Grid* LayoutList() const { return grdPage; }
    grid::Grid* Cells() const { return grdField; }
    grid::Grid* Properties() const { return grdPropEx; }
    grid::Grid* PrintTemplates() const { return grdProp; }
    QComboBox* Chooser() const { return cmbType; }
    QListWidget* Navigation() const { return lstNav; }
    int DesignDB() const { return mlngDesignDB; }
    // The design database while the mode is on and the window open.
    db::Connection* DesignConnection() const { return mDesignDb.get(); }
    QString Message() const;

    void LoadTableList(int module);
    void LoadTableField(qint64 id);
    void LoadFieldProp(qint64 id);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    bool initMode(int objId, int softId, const QString& dftTable, bool bills);
    bool allowed();
    void loadTypeList();
    void layoutRowChanged(int newRow);
    void loadRptList(qint64 id);
    void preview();
    void showPreviewButton();
    void saveState();
    QString chooseTemplateFile();
    void listCellButton(int row, int col);
    void rptBeforeEdit(int row, int col, bool& cancel);
    void rptCellButton(int row, int col);
    void showGridSet(grid::Grid* grid, int gridType);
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
    QToolBar* tbrTop2 = nullptr;
    QToolBar* tbrTop = nullptr;
    QListWidget* lstNav = nullptr;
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
    int mlngDesignDB = 0;
    std::unique_ptr<db::Connection> mDesignDb;
    dict::LayoutFieldList mFields;
};
