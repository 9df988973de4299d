#pragma once
// The records window: one window for every record kind (customers, members,
// vendors, staff, prescriptions and whatever the configuration defines). Left
// the group tree and the navigation tree, right the query panel, the records
// grid with its sum strip and the property tabs of the current record.
//
// Calling order for an opener: Init (a SoftParm kind) or InitEx (a TypeList
// or DBTblList row), then the setters, then show: modeless as a list window,
// modal as the picker of the opening window, which gets the chosen records
// through its SetControlText (or InsertMtlEx for technicians and rooms).

#include "grids/GoodsItem.h"
#include "records/window/RecordQuery.h"
#include "records/window/clsProp.h"

#include <memory>
#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QString>
#include <optional>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QPlainTextEdit;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QToolBar;
class QTreeWidgetItem;

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
class GridWithSum;
}
namespace dict {
class GroupTree;
}
namespace grids {
class GridDatePicker;
}
namespace forms {
class ControlItems;
class ControlItem;
}

class dlgCustomer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int SoftID READ softId WRITE setSoftId)

public:
    explicit dlgCustomer(QWidget* owner = nullptr);
    ~dlgCustomer() override;

    // --- Opening ------------------------------------------------------------
    Q_INVOKABLE void Init(int lngSoftID, QObject* frmParent);
    Q_INVOKABLE void InitEx(int lngID, const QString& strTable, QObject* frmParent);
    // The opener's condition; its values bound in order to its "?" marks.
    Q_INVOKABLE void SetSqlCont(const QString& strCont, const QVariantList& params = {})
    {
        mstrSqlCont = strCont;
        mSqlContParams = params;
    }
    Q_INVOKABLE void SetAuthState(int lAuthState) { mlngAuthState = lAuthState; }
    Q_INVOKABLE void SetHideToolBar(int lHideToolBarTop) { mlngHideToolBarTop = lHideToolBarTop; }
    Q_INVOKABLE void SetMsgID(int lMsgID) { mlngMsgID = lMsgID; }
    Q_INVOKABLE void SetShowProp(bool bShow) { mbShowProp = bShow; }
    Q_INVOKABLE void SetShowNav(bool bShow) { mbShowNav = bShow; }
    Q_INVOKABLE void SetParm(const QString& caption) { mstrCaption = caption; }
    Q_INVOKABLE void SetLoadAll(int lLoadAll) { mlngLoadAll = lLoadAll; }
    Q_INVOKABLE void SetMulInsert(int lngIsMulInsert) { mlngIsMulInsert = lngIsMulInsert; }
    int softId() const { return mSoftID; }
    void setSoftId(int id) { mSoftID = id; }

    Q_INVOKABLE QString GetTableGroup() const { return mstrTableGroup; }
    Q_INVOKABLE int GetGridTye() const { return mlngGridType; }
    Q_INVOKABLE QString GetTableName() const { return mstrTableName; }
    // The tables of the records' own child rows (by ObjID) behind the property
    // tabs, joined by "|": what the exchange file copies with the main table.
    Q_INVOKABLE QString GetTablePropList() const;
    Q_INVOKABLE void UpdateDisp(int) {}

    // --- Commands and callbacks ---------------------------------------------
    Q_INVOKABLE void WinCmdMsg(int iMsgID, const QVariant& wParam = {}, const QVariant& lParam = {});
    Q_INVOKABLE QString GetDetailInfo();
    Q_INVOKABLE void InitTabPropEx() { InitTabPropEx(0); }
    void InitTabPropEx(int lObjID);
    void InitTabProp();
    // Hands the current or selected records back to the opening window.
    Q_INVOKABLE void ProcSelectObj();
    Q_INVOKABLE void SetControlText(const QString& sCode, const QString& sText, const QVariant& lID = {});
    Q_INVOKABLE void RefreshMainRow(const QString& tableName);
    // The rows of these records (ids), the sum row and the current tab read
    // again: their stored values changed behind the window.
    Q_INVOKABLE void RefreshRecords(const QVariantList& ids);
    // A bill opened from a bills tab was saved.
    Q_INVOKABLE void LoadOrderToGridByRow(const QVariant& cOrder, int iMsgID);
    // Shows the bill of the first selected property row, of the bill type, in
    // a new bill window beside this one.
    Q_INVOKABLE void ProcSeeOrder(int billType);
    // Opens the goods window as the picker of the property tab's goods lines.
    Q_INVOKABLE void ProcSelectMtl();
    // A goods picked for the property tab: stored as the current record's
    // line in the tab's table (once per goods) and shown in the tab.
    Q_INVOKABLE void InsertMtl(const grids::GoodsItem& tMtl);
    // Loads the records of the condition (see RecordQuery.h).
    bool LoadRecords(const records::SqlCond& condition = {}, int rowLimit = 0);
    // A statement on the window's records as the user may read it; nullopt when it cannot be (logged).
    std::optional<QString> readable(const QString& sql);
    // The query panel's condition; nothing when its value cannot be used.
    std::optional<records::SqlCond> GetSqlCont();
    void FindDupRecords(const QString& field);
    void LoadNavigate();
    // Moves the records of the selected grid rows into the group (drop on the tree).
    void DropOnGroup(QTreeWidgetItem* target);
    // The context menu of a place, built as a right click builds it.
    QMenu* BuildPopupMenu(int iType);
    void ToolbarClick(const QString& key);

    // --- Window state ---------------------------------------------------------
    int mSoftID = 0;
    QPointer<QObject> mfrmParent;
    QString mstrCaption, mstrTableGroup, mstrTableName, mstrViewName, mstrParentKey, mstrTGField;
    int mlngGridType = 0, mlngGridTypeBase = 0, mlngGridTypeG = 0;
    QString mstrNavIndex;
    int mlngMsgID = 0;
    QString mstrTabPropTable;
    bool mbShowNav = false, mbShowProp = false;
    QString mstrSqlCont;
    QVariantList mSqlContParams;
    int mlngHideToolBarTop = 0, mlngAuthState = 0, mlngLoadAll = 0, mlngIsMulInsert = 0;
    bool mbLoaded = false;
    int mlngGridTypePic = 1002;
    int mlngShowSum = 0, mlngShowPropSum = 0, mlngShowSelGroup = 0, mlngSqlUnion = 0, mlngShowTree = 0;
    qint64 mlngCurID = -1;
    int mCurGroupIndex = -1;
    QString mstrNodeIndexs;
    int mlngQueryType = 0;
    int mlngElcState = 1;
    int mcurPropPage = -1, mcurPropType = 0, mlngHasTabPropM = 0;
    std::shared_ptr<records::clsProp> mcurProp;
    records::PropList mColProp, mColPropM;
    std::unique_ptr<db::Recordset> mAdoRs;
    QString mstrPickField;
    // The last statement the loader ran (for the benchmark and tests).
    records::SqlCond mLastLoad;

    // --- Controls -----------------------------------------------------------
    QToolBar* tbrTop[3] = {};
    QToolBar* tbrGroup = nullptr;
    QToolBar* tbrPropEx = nullptr;
    QToolBar* tbrTab = nullptr;
    dict::GroupTree* treeGroup = nullptr;
    dict::GroupTree* treeNavigate = nullptr;
    QCheckBox* chkSqlUnion = nullptr;
    QCheckBox* chkShowSum = nullptr;
    QCheckBox* chkShowSelGroup = nullptr;
    QCheckBox* chkShowPropSum = nullptr;
    QComboBox* cmbField = nullptr;
    QComboBox* cmbValue = nullptr;
    QLineEdit* txtValue = nullptr;
    QDateTimeEdit* dtpStart = nullptr;
    QDateTimeEdit* dtpEnd = nullptr;
    QWidget* frameDate = nullptr;
    grid::GridWithSum* gridBox = nullptr;
    grid::Grid* grdPage = nullptr;
    grid::Grid* grdSum = nullptr;
    QTabBar* TabPropM = nullptr;
    QTabBar* TabPropEx = nullptr;
    QStackedWidget* TabProp = nullptr;
    grid::GridWithSum* propBox = nullptr;
    grid::Grid* grdProp = nullptr;
    grid::Grid* grdPropSum = nullptr;
    grid::Grid* grdPropEx = nullptr;
    grid::Grid* grdPropPic = nullptr;
    QTabWidget* TabPropPic = nullptr;
    QListWidget* lstProp = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    // The record's photo beside its fields, with the photo toolbar.
    QWidget* photoBox = nullptr;
    QLabel* picPhoto = nullptr;
    QToolBar* tbrProp = nullptr;
    QPlainTextEdit* txtDetail = nullptr;
    QPlainTextEdit* txtDetailEx = nullptr;
    QLabel* lblTip = nullptr;  // the stock tip over a goods name of grdProp
    QTextEdit* rtfProp = nullptr;
    QWidget* frameProp2 = nullptr;
    QSplitter* elcMain = nullptr;
    QSplitter* elcLeft = nullptr;
    QSplitter* elcRight = nullptr;
    QSplitter* elcGrid = nullptr;
    QWidget* elcPropEx = nullptr;
    QWidget* toolRow = nullptr;
    QTimer* timTip = nullptr;
    std::unique_ptr<forms::ControlItems> mCtrlItems;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void StartRowDrag();
    void FormLoad();
    void InitDisp();
    void InitDBTbl();
    void ApplyPaneLayout();
    void FormUnload();
    int rightId() const { return mlngMsgID != 0 ? mlngMsgID : 1331; }
    db::Connection& conn() const;
    records::LoadSpec loadSpec(int limit) const;
    QString alias() const;

    void cmbFieldClick();
    void treeGroupNodeClick(QTreeWidgetItem* node);
    void treeGroupButton(const QString& key);
    void treeNavigateNodeClick(QTreeWidgetItem* node);
    void SetNavigate();
    void GroupdSetGridType(int flag);
    void ProcAdvSearch();
    void onRowChange(int oldRow, int newRow);
    // The current record and its property tabs follow the row (none: no record).
    void showRowRecord(int row);
    void grdPageDblClick();
    void grdPageKeyDown(int& keyCode, int shift);
    void grdPageKeyUp(int& keyCode, int shift);
    void grdPageValidateEdit(int row, int col, bool& cancel);
    bool inPlaceEditAllowed(int col);
    void showMainRow();
    // The statement reading one record's row by its ID as the user may read
    // it; nullopt when it cannot be.
    std::optional<QString> recordRowStatement();
    // Reads the record of the ID again into the row.
    void reloadRow(const QString& statement, int row, qint64 id);
    void showDatePicker(int row, int col);
    grids::GridDatePicker* dtPick = nullptr;
    void ProcPictures(int operation, const records::clsProp& tab);
    void ViewAttachment(const records::clsProp& tab);
    void openListPicture();
    bool renameListPicture(const records::clsProp& tab);
    void photoToolbar(const QString& key);
    // The kind's pictures tab, which keeps the record's photo; none for a kind without one.
    std::shared_ptr<records::clsProp> photoTab() const;
    void LoadPhoto();
    void ShowPopupMenu(int iType);
    void topButtonMenu(const QString& key);
    void ObjectAddDelEx(int operation, int addChild);
    void ObjectAddDel(int operation);
    void DeleteSelected();
    // The sums and the details follow the rows a deletion took away.
    void afterRowsDeleted();
    void SendEmail(int variant);
    void ProcEquipBF();
    bool CheckMemberPwd();
    void MemberCardState(bool lost);
    void ProcProp(int operation);
    void PropPropCopy();
    void ShowOrderDlg(int operation, const records::clsProp& tab);
    // Whether adding rows to the tab is denied (and told): the tab's own
    // right, and for a tab of bills the bill kind's own.
    bool propAddDenied(const records::clsProp& tab);
    void propToolbar(const QString& key);
    void TabPropMSwitch(int index);
    void TabPropExSwitch(int index);
    void LoadProp(int page, qint64 recordId);
    void LoadPropDisp(const records::clsProp& tab);
    // The detail page (kind 4): the record's text, or that of the record of
    // the tab's table named by the record's field ViewName.
    void LoadDetailPage(const records::clsProp& tab);
    // The stock tip beside a goods name of grdProp.
    void propSelChange(int row, int col);
    // The remark box, left: its text becomes the record's Remark.
    void saveRemark();
    void InitDynamicControl(int layoutId);
    bool SerialControls(bool load);
    // Reads the record's row as stored into mAdoRs.
    void readStoredRow(const QVariant& recordId);
    // Why the record may not take the name typed into its grid row (empty
    // when it may, or when the column is not the name).
    QString nameChangeRefusal(const QString& key, qint64 id, const QString& newName);
    void ClearRecordView();
    void ctrlItemValidate(forms::ControlItem* item);
    void ShowPane(bool toggle);
    // Whether exporting the records is denied (and told).
    bool ExportDenied(bool toolbar);
    void openPlaceholder(const QString& what);
    // The layout designer on an entry layout (the window's, or a tab's), modally.
    void openDesigner(int layoutId);
    // The routine of another subsystem, or its placeholder when it is not in the build.
    void runRoutine(const QString& routine, const QVariantList& args);
    std::shared_ptr<records::clsProp> tabAt(int page) const;
    QList<qint64> selectedIds(const grid::Grid& g) const;
    bool hasCurrentRow() const;

    bool mLoadedOnce = false;
    bool mProgramEdit = false;
    int mTipTicks = 0;
};

namespace records {
// The property-tab settings dialog and the records window's class names.
void RegisterRecordsWindowClasses();
}  // namespace records
