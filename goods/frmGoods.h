#pragma once
// The goods window: the goods catalogue (command 1245) and the goods picker of
// other windows. Left the goods groups, right the query bar, the goods grid
// and the tabs of the current goods (stock per warehouse, price list, bill of
// materials) with its pictures.
//
// Calling order for an opener: Init (kind 0 catalogue, 1 picker; the opener;
// a goods line or nothing), then SetEditTextBox or SetMsgID, then show.
// A picker hands goods back through the opener's InsertMtl, SetMtl,
// ReplaceMtl or (another goods window) InsertMtlBom, each taking the line
// as goods::MtlArg.

#include "goods/clsMtl.h"
#include "grids/GoodsItem.h"

#include <memory>
#include <QCloseEvent>
#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QShowEvent>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidgetItem;
class QWidget;

namespace db {
class Connection;
}
namespace grid {
class Grid;
}
namespace dict {
class GroupTree;
}

class frmGoods : public QWidget {
    Q_OBJECT

public:
    explicit frmGoods(QWidget* owner = nullptr);
    ~frmGoods() override;

    Q_INVOKABLE void Init(int lngType, QObject* frmParent, const QVariant& cMtl);
    Q_INVOKABLE void SetMsgID(int lMsgID) { mlngMsgID = lMsgID; }
    Q_INVOKABLE void SetEditTextBox() { mlngEditTextBox = 1; }
    Q_INVOKABLE void SetSCBOM() { mlngSCBOM = 1; }
    // Loads the goods grid for the current group and query.
    Q_INVOKABLE bool LoadMainRSToGrid();
    // A goods handed in by another window: stored as a new goods of the group.
    Q_INVOKABLE bool InsertMtl(const QVariant& mtl);
    // A component handed in by a picker opened from the bill-of-materials tab.
    Q_INVOKABLE bool InsertMtlBom(const QVariant& mtl);
    // The window's command handler (menu ids).
    Q_INVOKABLE void WinCmdMsg(int id);

    // Selects the goods' group and its grid row.
    bool FindPos(const clsMtl& mtl);
    // Makes the first row whose keyed cell equals the text current.
    static bool FindGridRow(grid::Grid& grid, const QString& key, const QString& text);
    // The picker's hand-over of the selected rows / of the first selected row.
    void ProcInsertMtl();
    void ProcReplaceMtl();
    // Saves the bill of materials shown on its tab for the current goods.
    bool SaveBOM();
    // After an edit: the current goods' names into its bill lines; false
    // (with a message) when they could not be written.
    bool SyncEditedGoods();
    // Preview (0) or template design (1) of the current goods with its
    // components, through the template the last loaded tab names.
    void ProcPrintPreview(int mode);

    grid::Grid* grdPage = nullptr;
    grid::Grid* grdProp[3] = {};
    QDateEdit* dtPick[3] = {};  // the date pickers of the property grids
    dict::GroupTree* treeGroup = nullptr;
    QTabWidget* TabProp = nullptr;
    QListWidget* lstProp = nullptr;
    QComboBox* cmbField = nullptr;
    QComboBox* cmbValue = nullptr;
    QLineEdit* txtValue = nullptr;
    QDateEdit* dtpStart = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QWidget* frameSql[2] = {};  // date range; value
    QCheckBox* chkShowCK = nullptr;
    QToolBar* tbrTop = nullptr;
    QToolBar* tbrGroup = nullptr;
    QToolBar* tbrProp = nullptr;
    QToolBar* tbrPropEx = nullptr;
    // Panes: groups | the rest; the goods grid over the tabs and pictures;
    // the tabs | the pictures.
    QSplitter* elcMain = nullptr;
    QSplitter* elcRight = nullptr;
    QSplitter* elcRightBottom = nullptr;

    int mCurGroupIndex = 0;
    QList<int> mNodeIndexs;  // the clicked group and its loaded subgroups; empty: every group
    QString mstrPermIdList;  // the groups the user may see; empty: all
    int mlngExpandAll = 0;
    int mlngType = 0;
    int mlngMsgID = 0;
    int mlngEditTextBox = 0;
    int mlngSCBOM = 0;
    int mlngShowCode = 1;
    int mlngShowCK = 0;
    int mlngCurTab = 0;
    bool mbBomChanged = false;
    std::shared_ptr<clsMtl> mcMtl;      // the current goods
    std::shared_ptr<clsMtl> mcPropMtl;  // the goods the tabs show
    // The caption of the last tab loaded that prints ("物料结构清单"): the
    // name of the goods print's template; empty before.
    QString mstrPropCaption;
    QPointer<QObject> mfrmParent;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void loadSettings();
    void restorePanes();
    void savePanes();
    // Toolbar "set": the category window; "recode": new codes for the listed goods.
    void openCategories();
    void reCode();
    void loadGroups();
    void fillQueryFields();
    void chooseField(int index);
    // The catalogue, with the advanced query's condition when one is given.
    bool loadCatalogue(const QString& advCondition, const QVariantList& advParams);
    // The advanced query window; its condition lists goods of every group.
    void ProcAdvSearch();
    void onNodeClicked(QTreeWidgetItem* node);
    void onRowChange(int newRow);
    void LoadProp(int index, const std::shared_ptr<clsMtl>& mtl);
    void loadPictures();
    void onGridDblClick();
    void ShowPopupMenu(int kind);
    void onTopButton(const QString& key);
    void onGroupButton(const QString& key);
    void onPropButton(const QString& key);
    void onPictureButton(const QString& key);
    // Rights are tested on the window's command id, on 1245 for a picker.
    int rightId() const;
    bool denied(int position, bool message = true) const;
    // Whether the window's data holds warehouses and their stock.
    bool holdsStock() const;
    // Adds (2), copies (8) or edits (3) a goods; 1 when it was saved.
    int EnterGoods(int operation, qint64 id, qint64 group);
    void ProcAddMtl(bool copy);
    void ProcEditMtl();
    void ProcDelMtlInfo();
    void ProcFindSame(const QString& field);
    void ProcSetDftPrice();
    void ProcPinyin();
    void UpdateMtlIO(const QString& field);
    void ProcRecalcStock();
    void ProcAddPrice();
    void ProcDelPrice();
    void ProcOpenDBFile();
    void ProcSaveDBFile();
    void ProcImpMtlFile();
    void ProcGotoPos(const QString& key);
    // Goods rows dragged from the grid onto a group move into it.
    void DropGoodsOnGroup();
    // The date picker over a date cell of a property grid, and its choice.
    void ShowDatePicker(int index, int row, int col);
    void DatePicked(int index);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ProcAddDelMtl(int operation);
    void ShowBomPicker();
    // A left press on the component grid: the code cell's button opens the
    // pop-up goods editor.
    void BomCodeButton(int button, int x);
    bool bomEntryAllowed(const clsMtl& mtl, int row);
    void onPropValidate(int index, int row, int col, bool& cancel);
    std::shared_ptr<clsMtl> currentMtl() const;
    db::Connection& conn() const;

    bool mLoaded = false;
    bool mEditingProp = false;
    std::unique_ptr<db::Connection> mFileConn;  // an opened goods-library file
    QPoint mPressAt;
    qint64 mEnteredId = 0;  // the goods the entry box saved last                            // where a press on the goods grid began
};

namespace goods {
// Registers the goods window and the goods hooks of the grid routines.
void RegisterGoodsWindows();
// The fields of a goods line that the windows below the catalogue take over.
grids::GoodsItem ToGoodsItem(const clsMtl& m);
}  // namespace goods
