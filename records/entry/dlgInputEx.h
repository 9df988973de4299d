#pragma once
// The record entry window: one record of any table that has an entry layout
// (DBTblList row and its DBTblField rows). It builds its input controls from
// the layout, fills them from the record or with a new record's defaults,
// checks and saves the record with its child rows, refreshes the caller's
// list row, and hands the saved record back in mAdoRs.
//
// Operations: 2 add, 3 edit, 5 approve, 8 add as a copy of the given record.
// Owner id -3 opens any operation for looking only (nothing is saved).

#include "grids/GoodsItem.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolBar;
class QAction;
class QCloseEvent;
class QEvent;
class QPushButton;
class QMenu;

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
}
namespace grids {
class GridDatePicker;
}
namespace forms {
class ControlItem;
class ControlItems;
}

namespace records {

class dlgInputEx : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
    // The file chosen for the record's attachment (set by the attachment button).
    Q_PROPERTY(QString mstrFileName MEMBER mstrFileName)

public:
    explicit dlgInputEx(QWidget* parent = nullptr);
    ~dlgInputEx() override;

    // Prepares the window (before it is shown). `rs` is copied: an empty
    // record set of the table for an add, the record otherwise.
    void Init(int lngOperType, int lngGridType, int lParentID, grid::Grid* grid, const db::Recordset* rs,
              const QString& strObjDetail, const db::Recordset* rsParent, const QString& strTableGroup, int lMsgID);
    // The category-tree variant for callers by name: a new record (operation
    // 2) of the layout's table under the parent node's record, or the record
    // `lParentID` itself for other operations; no caller grid.
    Q_INVOKABLE bool InitEx(int lngOperType, int lngGridType, int lParentID, QObject* trvView, int lMsgID);
    // A field of the saved record (ID, Code, Name ...), for callers by name.
    Q_INVOKABLE QString SavedValue(const QString& field) const;
    Q_INVOKABLE void SetPID(int lParentID) { mlngPID = lParentID; }
    Q_INVOKABLE void SetRelID(int lngRelID) { mlngRelID = lngRelID; }
    Q_INVOKABLE void SetObjID(int lngObjID) { mlngParentID = lngObjID; }
    Q_INVOKABLE void SetCaptionFlag(const QString& flag) { mstrCaptionFlag = flag; }
    void SetDbAdo(db::Connection* conn) { mDbAdo = conn; }
    // Child table, its grid type, the related table and date field; nav -1
    // keeps the detail pane.
    void SetSub(const QString& strTableSub, int lGridTypeC, const QString& strTableRel, const QString& strDateCode,
                int lngShowNav);

    // Builds the form (the first show does it too).
    void Load();

    // Save sequence; true when saved, already saved, or looking only.
    bool SaveData(bool bHide);
    // Whether an edited record may take its new code and name (bills find it by them).
    bool KeyChangeAllowed();
    // Cancel: result 2, the window hides.
    void CancelClose();

    // Pickers hand their choice back through these.
    Q_INVOKABLE void SetControlText(const QString& sCode, const QString& sText, int lID = 0);
    Q_INVOKABLE QString GetRelPath() const;
    // A goods item from the goods picker becomes a child line at the current
    // line's place (after it with bAddRow), unless a line has its code.
    Q_INVOKABLE void InsertMtl(const grids::GoodsItem& mtl);
    Q_INVOKABLE void InsertMtl(const grids::GoodsItem& mtl, bool bAddRow);
    // A goods item picked for the record's goods fields (CLCode ...).
    Q_INVOKABLE void SetMtl(const grids::GoodsItem& mtl);
    // Rows chosen in the related-record picker become child lines.
    Q_INVOKABLE bool InsertRelOrderInfo(QObject* grid);
    // A scanned barcode of a related record becomes a child line.
    bool AddByBarCode(const QString& barCode);
    // Enter in the barcode box: goods lines by barcode or code, equipment
    // lines by barcodes with counted amounts ("code,amount" a line).
    void ProcBarCode();
    // One equipment barcode: a new line, or the count of the line that has
    // it; `dAmount` becomes the counted minus the book amount.
    void InsertSBBarCodeEx(const QString& sBarCode, double& dAmount);
    // The confirmations of equipment movement records before a save.
    bool CheckSaveProp();
    // The child grid's pop-up menu (kind 0) and its commands by id.
    QMenu* BuildPopupMenu(int kind);
    void PopupCommand(int id);

    int mRet = 2;
    std::unique_ptr<db::Recordset> mAdoRs;

    // The window's parts (tests drive them).
    forms::ControlItems* Items() const { return mCtrlItems.get(); }
    grid::Grid* grdPage = nullptr;
    QPlainTextEdit* txtDetail = nullptr;
    QFrame* frameParent = nullptr;
    QCheckBox* chkAddType = nullptr;
    QCheckBox* chkCheckCode = nullptr;
    QPushButton* cmdAddLike = nullptr;
    QComboBox* cmbFile = nullptr;
    QToolBar* tbrTop = nullptr;
    QToolBar* tbrProp = nullptr;
    QLineEdit* txtBarCode = nullptr;
    QLabel* lblTXM = nullptr;
    QTabWidget* TabProp = nullptr;
    // The approval page.
    grid::Grid* grdAuth = nullptr;
    QLabel* lblStepNo = nullptr;
    QLabel* lblAuthing = nullptr;
    QLabel* lblAuthResult = nullptr;
    QLabel* lblAuthsug = nullptr;
    QComboBox* cmbAuthResult = nullptr;
    QComboBox* cmbAuthNote = nullptr;
    // The last step number of a layout's approval flow (0 when it has none).
    static int GetMaxStepNo(int lngGridType);
    QAction* Button(const QString& key) const;

    int OperType() const { return mlngOperType; }
    int SavedID() const { return mlngID; }
    QString TableName() const { return mstrTableName; }
    QString Caption() const { return mstrCaption; }
    bool Changed() const { return mbChanged; }
    // The child-grid toolbar's commands by key (Add, Delete, ...).
    void PropCommand(const QString& key);
    // Deletes the selected child rows from the grid; they go from the table on save.
    void DelProp();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void CompleteOpening();
    void LayOutPanes();
    QString PaneSetting() const;
    void SaveWindowState();
    void InitDynamicControl();
    void LoadReportFiles();
    bool SerialControls(bool bLoad);
    bool PreLoadSerialControl();
    void PrepareSerialLoad(db::Recordset* rs);
    void FillSystemFields(db::Recordset& rs);
    void SetNewCodes();
    int UpdateCallerRow(grid::Grid* grid);
    void UpdateTotalPrice();
    void ApplyFieldRights();
    void LoadAuthInfo();
    bool SaveAuthInfo();
    bool CheckProjectRights();
    // The fields the user sees masked: the confidential ones without operation
    // 6 of the window's command, the cost fields without the cost right.
    QStringList MaskedFields() const;
    QVariant ConfidentialOriginal(const QString& field) const;
    void HideConfidentialCells(grid::Grid& grid, int row) const;
    bool IsValidCrm();
    // Whether the record table holds each value of the field once.
    bool isUniqueField(const QString& field) const;
    // After a save refused for a repeated value: the window's words for the
    // first unique field whose value a record other than `ownId` holds (its
    // control in `at`); empty when none is found.
    QString takenValueText(int ownId, forms::ControlItem*& at) const;
    // The refusal of a value of a unique field that another record holds.
    static QString takenText(const QString& field, const QString& value);
    bool WriteRecord();
    void ReReadRecord();
    void LoadProp();
    void LoadPropPlan();
    bool SaveProp();
    void LinesBecomeNew();
    void SetupPropGrid();
    void ProcSelMtl();
    void InsertMtlByCode();
    void InsertSBByBarCode();
    void InsertSBByRs(db::Recordset& rs, double& amount);
    void AutoEquipPD();
    void AfterAssetSave();
    void PlanBalance();
    void OpenAttachedFile();
    void PickUsers();
    void AddRelObjLine(const QString& sCode, const QString& sText, int lID);
    void ToolbarCommand(const QString& key);
    void MenuCommand(const QString& key);
    // Preview (0; lDirectToPrint 1 prints at once), template design (1) or
    // export (2) of the record through its template, after the print right.
    void ProcPrintPreview(int lType, int lDirectToPrint);
    // The same after saving the record.
    void SaveAndPrint(int lType, int lDirectToPrint);
    void PrintRecord(int lType, int lDirectToPrint);
    // The view (or table) the child lines are read from.
    QString ChildSource() const;
    void ChooseFields(const QString& option, int mode, QString& member);
    void OnChange(forms::ControlItem* item);
    void OnClick(forms::ControlItem* item);
    void OnValidate(forms::ControlItem* item, bool& cancel);
    void OnGotFocus(forms::ControlItem* item);
    void OnKeyPress(forms::ControlItem* item, int& keyAscii);
    void OnAddLike();
    db::Connection& conn() const;
    QString text(const QString& field) const;
    void setText(const QString& field, const QString& value);
    bool hasCtrl(const QString& field) const;
    // A new record's date picker that starts at the current date: the
    // record's own date (its code's date field, the entry dates the save
    // fills) and a date with a time.
    bool StartsAtNow(const forms::ControlItem& item) const;
    // The save adds a row (a new record or a copy), not an edit of a stored one.
    bool isNewRow() const { return mlngOperType == 2 || mlngOperType == 8; }

    std::unique_ptr<forms::ControlItems> mCtrlItems;
    std::unique_ptr<db::Recordset> mrsParent;
    QPointer<grid::Grid> mgrdParent;
    db::Connection* mDbAdo = nullptr;
    QSplitter* elcTop = nullptr;
    QSplitter* elcRight = nullptr;
    QHBoxLayout* bottomRow = nullptr;  // the check boxes, the report file and the toolbar
    QScrollArea* scrollArea = nullptr;
    QPushButton* cmdSelObj = nullptr;

    int mlngOperType = 2;
    int mlngGridType = 0;
    int mlngGridTypeC = 0;
    int mlngParentID = 0;
    int mlngPID = 0;
    int mlngRelID = 0;
    int mlngMsgID = 0;
    int mlngShowNav = -1;
    int mlngPropType = 0;
    int mlngNeedAuth = 0;
    int mlngAuthMode = 0;
    int mlngID = 0;
    int mlngJYEdit = 0;  // 1 once the inspection state allows the certificate and cost cells
    grids::GridDatePicker* mDatePick = nullptr;
    bool mbLoaded = false;
    bool mbOpened = false;      // the opening got past showing the record's values
    bool mbStateSaved = false;  // the window's settings were kept on its way out
    bool mbInitEx = false;
    bool mbLayoutReady = false;
    bool mbChanged = false;
    QString mSaveProblem;  // why the last save failed, told after the rollback
    bool mbCancelClose = false;
    bool mbSaved = false;
    bool mbAutoCode = false;
    QString mstrObjDetail, mstrTableGroup, mstrCaptionFlag;
    QString mstrCaption, mstrTableName, mstrParentPath, mstrRptFileName, mstrPreCode, mstrDateField, mstrFormat;
    QString mstrHandedTable;  // the table the caller opened the handed record on
    QString mstrTableView, mstrTableSub, mstrTableSubView, mstrDateCode, mstrTableRel, mstrTGField, mstrRelField;
    QString mstrCheckCode = QStringLiteral("1");
    QString mstrFieldList, mstrFieldCrypt, mstrFieldStrict;
    QString mstrBillMan, mstrAuthMan, mstrLoadedCode;
    QString mstrSelField;
    QString mstrFileName;
    // Child rows removed in the grid, deleted from the table on save.
    QList<int> mDeletedChildIds;
    // Stored values of the confidential fields the user sees masked.
    QHash<QString, QVariant> mCryptOriginal;
};

}  // namespace records
