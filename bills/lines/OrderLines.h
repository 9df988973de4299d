#pragma once
// The line area of the bill window: the line grid with its totals row, the
// detail grid, the quick-entry panel, the line toolbars and pop-up menus. It
// turns grid rows into the engine's BillLines and back, and keeps the head
// totals in step with the lines.
//
// Pickers hand their choice to the bill window by method name; the window
// passes the line callbacks (InsertMtl, SetMtl, ReplaceMtl, InsertMtlEx,
// InsertRelOrderInfo, InsertMtlByRelOrder, InsertFeeBySQD,
// GridImpMtlByBarCode, LoadOrderToGridByRow) on to the same-named invokable
// methods of this object.
//
// Every routine that changes lines marks the bill changed and recomputes the
// head totals; values typed or scanned reach SQL as bound parameters.

#include "bills/BillLines.h"
#include "bills/window/OrderState.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;
class clsFee;
class clsMtl;

namespace db {
class Recordset;
}
namespace grid {
class Grid;
class GridWithSum;
}

namespace bills {

class OrderLines : public QObject {
    Q_OBJECT
public:
    OrderLines(OrderState& state, OrderHost& host, QWidget* parent);
    ~OrderLines() override;

    // The widget the window lays out below its head.
    QWidget* widget() const { return mWidget; }

    // Window load and unload: the quick-entry switches and pane sizes.
    // Unload also keeps the grids' column widths and the right pane's width.
    void LoadSettings();
    void SaveSettings();
    // The right pane's remembered width, once the window has its size.
    void RestorePanes();
    // Sets the grids up for the state's grid types and line kind.
    void Prepare();
    // Another user logged in while the window stayed open: the lines show
    // only what the new user may see.
    void UserSwitched();
    // Fills the grids from the stored lines of the state's bill.
    bool LoadProp();
    // The bill's review rows again, where the detail grid shows them.
    void LoadReviews();
    // Returns the current consumption line: it is marked returned and a
    // negative copy goes below it; the bill's totals follow.
    void ReturnLine();
    // Gives the current consumption line free, after a supervisor's name and
    // password; the bill's totals follow.
    void GiftLine();
    // A stored goods line appended as it stands, its prices kept.
    void AppendStoredLine(const std::shared_ptr<clsMtl>& line);
    // Empties the lines (a new bill, or a party change on a referencing bill).
    void ClearLines();
    // The grid rows as the engine takes them; false (with a message) when a
    // row cannot be read.
    bool CollectLines(BillLines& out);
    // Writes the bill's anti-counterfeit codes from the detail grid when the
    // mixed input is on and the quick-entry strip shown (call it in the
    // save's transaction, after the head and lines); true when nothing was
    // to be written.
    bool SaveDetailRows();
    bool SaveDetailRows(const clsOrder& order, bool fresh = false);
    // Colours the lines of these goods: their new stock leaves a
    // warehouse's limits.
    void MarkStockLimits(const QStringList& goods);
    // Makes the lowest line of the goods without a quantity the current row.
    void GoToZeroLine(const QString& code);
    // Recomputes the head totals from the lines.
    void CalcOrderMtlPrice();
    void CalcOrderFeePrice();
    // The lines' amount before discount as the last recount found it (money
    // lines have no discount: their total).
    double TotalBeforeDiscount() const { return mTotalBeforeDiscount; }
    // Writes one head value into every goods line ("Agio": the discount).
    void UpdateAllMtlByField(const QString& field, const QVariant& value);
    // The head's currency on every goods line, and in its column when the
    // grid has one.
    void SetLinesMoneyType(const QString& currency);
    // 5: focus into the barcode box, emptied; 6: edit the current row's quantity.
    void SetInputFocus(int which);
    // The bill-of-materials components of a goods become the lines.
    void LoadBomRows(const clsMtl& goods);

    // --- Picker callbacks (by name) -------------------------------------------
    Q_INVOKABLE void InsertMtl(const QVariant& mtl);
    Q_INVOKABLE void InsertMtl(const QVariant& mtl, bool bAddRow);
    Q_INVOKABLE void SetMtl(const QVariant& mtl);
    Q_INVOKABLE void ReplaceMtl(const QVariant& mtl);
    Q_INVOKABLE void InserBom() {}
    // Front desk: goods picked by code into the consumption; a service waits
    // for its technician and a room fee for its room (InsertMtlEx).
    void PickGoods(const QString& code);
    Q_INVOKABLE void InsertMtlEx(const QString& code, const QString& name, const QVariant& parm = {});
    Q_INVOKABLE bool InsertRelOrderInfo(QObject* grdSrc);
    Q_INVOKABLE bool InsertMtlByRelOrder(const QString& sCode, int lngOrderType, const QString& sCLCode = {},
                                         int lID = 0);
    Q_INVOKABLE bool InsertFeeBySQD(const QString& sCode, int lngOrderType);
    Q_INVOKABLE void GridImpMtlByBarCode(QObject* grdSrc);
    // A records window's method; the bill lines have nothing to do for it.
    Q_INVOKABLE void LoadOrderToGridByRow(const QVariant& order, int msgId) {}

    // --- Line operations --------------------------------------------------------
    // Goods lines: 2 adds an empty line after the current one, 4 deletes the
    // selected lines after asking. Money lines the same.
    void ProcAddDelMtl(int operation);
    void ProcAddDelFee(int operation);
    // Adds or deletes by the window's line kind.
    void ProcAddDelLine(int operation);
    void GetFeeFromGridByRow(const grid::Grid& grid, int row, clsFee& fee) const;
    // The discount of one line from the head discount and the head's group list.
    void UpdateMtlAgio(clsMtl& mtl, double dAgio, const QString& strAgioList) const;
    // Discounts the selected lines by a typed ratio.
    void ProcBacthEdit(const QString& key);
    // Numbers every line's batch, after the greatest number of the other bills.
    void ProcAutoPiHao();
    bool InsertFeeByRelOrder(const QString& code, int orderType);
    // The related-bill chooser for a reference type (0 the bill type's own).
    void ProcRelOrder(int relType);
    // The goods window as picker for the current line.
    void ProcSelMtl();
    // A room's fee line takes a new quantity (its stored cell takes none).
    void ChangeRoomAmount();
    // The pop-up menu of a kind and the command of an entry.
    void ShowPopupMenu(int kind);
    // The menu of a kind for the current row, its entries running their
    // commands; nullptr when the kind offers nothing there. The caller owns it.
    QMenu* BuildPopupMenu(int kind);
    void RunCommand(int id, const QString& caption = {});
    // Toolbar buttons by key.
    void PropButton(const QString& key);
    void RelOperButton(const QString& key);
    // A further button of the related-operations toolbar; a click runs
    // RelOperButton with its key.
    QAction* AddRelOperButton(const QString& key, const QString& caption, const QString& tip = {});
    // Shows or hides the related-operations toolbar's order button.
    void SetRelOrderButtonVisible(bool on);
    // Whether the buttons and the quick entry that change the lines or the
    // bill's files are offered (not once the account set was restored under
    // the window); exporting, printing and viewing stay.
    void OfferChanges(bool offered);
    // The attachment toolbar: add, open, rename and delete the bill's files.
    void AttachButton(const QString& key);

    // --- Quick entry and scanning -------------------------------------------------
    void InsertMtlByCode();
    void InsertMtlByCodeOne(const QString& code, double quantity);
    void InsertMtlByPiHao();
    void InsertMtlByAntiCode(const QString& code);
    void InsertMtlByAntiCodeEx(const QString& code);
    void InsertInputMtl();
    void UpdateMtlAmountByDetail(const QString& code);
    void ProcImpBarCodeList();
    // Stock-take: one line per goods of the warehouse with its book stock.
    void ProcStockTakeFill(const QString& ck);

    // --- Widgets ------------------------------------------------------------------
    grid::Grid* grdPage = nullptr;
    grid::Grid* grdSum = nullptr;
    grid::Grid* grdDetail = nullptr;
    grid::Grid* grdDetailSum = nullptr;
    QListWidget* lstProp = nullptr;
    QToolBar* tbrProp = nullptr;
    QToolBar* tbrRelOper = nullptr;
    QToolBar* tbrPropEx = nullptr;
    QToolButton* btnRelOrder = nullptr;
    QCheckBox* chkShowFZInPut = nullptr;
    QCheckBox* chkFZUnit = nullptr;
    QCheckBox* chkGCLInPutType = nullptr;
    QCheckBox* chkShowCode = nullptr;
    QCheckBox* chkBarCodeMode = nullptr;
    QRadioButton* optInputMode[2] = {};
    QGroupBox* frameInput[2] = {};
    QWidget* mStrip = nullptr;
    QWidget* mDetailPane = nullptr;
    QSplitter* mSplit = nullptr;
    bool mPanesShown = false;  // the window has restored its panes
    bool mChangesOffered = true;
    QLineEdit* txtBarCode = nullptr;
    QComboBox* cmbSep = nullptr;
    QLineEdit* txtCLCode = nullptr;
    QPushButton* cmdBrow = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtPrice = nullptr;
    QLineEdit* txtCLName = nullptr;
    QComboBox* cmbUnit = nullptr;
    QDateEdit* dtPick = nullptr;
    QLabel* lblTip = nullptr;

    // --- State ------------------------------------------------------------------------
    std::shared_ptr<clsMtl> mCurMtl;
    int mlngBrowMtl = 0;
    int mShowTMInput = 0;
    int mBarCodeMode = 0;
    int mInputMode = 0;
    int mShowCode = 1;
    QString mBarCodeSep = QStringLiteral("Tab键");
    QString mPosCode;  // the last position code of batch scanning
    // The chooser and the goods picker are opened through these names; tests
    // may point them elsewhere.
    QString mRelOrderWindow = QStringLiteral("dlgRelOrder");
    // Asks for one text (prompt, title, default); empty when cancelled.
    std::function<QString(const QString&, const QString&, const QString&)> askText;
    // Runs a modal dialog and gives its result; tests answer instead.
    std::function<int(QDialog&)> execDialog;

private:
    void receiveLabel(const QString& code, int pack);
    void appendFeeRows(db::Recordset& rs, int relType,
                       const std::function<QString(const db::Recordset&, const QString&)>& cell);
    void receiveGoodsBarcode(const QString& code);
    void buildUi();
    void connectGrid();
    db::Connection& conn() const;
    // Bill type, line kind and the current data row.
    bool isGoods() const { return mState.lineKind == 1; }
    bool isMoney() const { return mState.lineKind == 2; }
    int currentDataRow() const;
    // The goods line of a row, made from its cells (and stored) when missing.
    std::shared_ptr<clsMtl> rowMtl(int row);
    std::shared_ptr<clsFee> rowFee(int row);
    // The messages of a return or a gift.
    struct ConsumptionTexts {
        QString noLine, ownRoom, reasonPrompt, reasonDefault, again;
    };
    QString mPick;                      // pending pick: "js" technician, "fj" room
    std::shared_ptr<clsMtl> mPickMtl;   // template line of the pending pick
    std::shared_ptr<clsMtl> reversibleLine(const ConsumptionTexts& t, int& row);
    double headAgio() const;
    QString headText(const QString& field) const;
    void setHeadText(const QString& field, const QString& text);
    // The lines changed: totals, sum row, changed flag.
    void linesChanged();
    void feesChanged();
    // Adds the goods line as a new row; `keepPrice` keeps the caller's prices.
    int insertLine(const clsMtl& mtl, bool bAddRow, bool keepPrice);
    // The line's discount flag read afresh from its goods; at the front desk a
    // room's fee always takes the discount.
    void readAgioFlag(clsMtl& mtl) const;
    // A new goods line whose goods allow a discount takes the bill's (at the
    // front desk the room's), by the group list of the bill's discount type;
    // without one of the bill, or goods that allow none, it keeps its own.
    void takeHeadDiscount(clsMtl& mtl) const;
    // Stock-take line: the book stock as at the bill's date.
    void fillStockTake(clsMtl& mtl, int row);
    // The stock-take's own bill, left out of its book stock, and its date.
    QString stockTakeBill() const;
    QString stockTakeDay() const;
    int findRow(const QString& key, const QString& text) const;
    bool relBillTaken(const QString& code) const;
    // The column sums of the line grid, kept while goods are scanned so that
    // a scan costs the same however many lines the bill has: recounted from
    // the cells, changed by one row, written into the totals row and head.
    void recountSums();
    void rowIntoSums(int row, double sign);
    void writeSums();
    bool sumsCurrent() const;

    // Grid events.
    void onBeforeEdit(int row, int col, bool& cancel);
    void onValidateEdit(int row, int col, bool& cancel);
    // Reads a typed number cell by the line rules; false (told) when refused.
    bool typedCell(const QString& key, const QString& text, double& value);
    void validateGoods(int row, int col, bool& cancel);
    void validateMoney(int row, int col, bool& cancel);
    void validateVoucher(int row, int col, bool& cancel);
    // Front desk: a room row's edit goes to its room.
    void validateRoom(int row, int col);
    // A price of a room's fee line changed: the operation log notes it.
    void roomPriceLogged(const clsMtl& line, const QString& was, const QString& typed);
    // Adding consumption: returning follows a stored line, deleting a new one.
    void consumptionButtons(int row);
    void onStartEdit(int row, int col, bool& cancel);
    void onBeforeMouseDown(int button, int shift, int x, int y, bool& cancel);
    void onKeyDown(int& keyCode, int shift);
    void onKeyUp(int& keyCode, int shift);
    void onSelChange(int newRow, int newCol);
    void onCellButton(int row, int col);
    void onDetailValidate(int row, int col, bool& cancel);
    void priceButton(int row);
    void codeButton(int row);
    void pickDate();
    void setTip(int row, int col);
    // The category window as picker; true with the chosen item's code and name.
    bool pickCategory(const QString& typeKey, const QString& table, bool tree, QString& code, QString& name);

    // Quick-entry events.
    void codeBoxEnter();
    // The unit box's list, filled once with the units.
    void fillUnits();
    void showStrip();
    void showDetail();
    void chooseInputMode(int index);
    void multiUnitClicked();
    void appendDetail(const clsMtl& mtl, const QString& antiCode, int pack);
    QString attachmentTable() const;
    void loadAttachments();
    bool attachmentsLocked();

    OrderState& mState;
    OrderHost& mHost;
    QWidget* mWidget = nullptr;
    grid::GridWithSum* mPageBox = nullptr;
    grid::GridWithSum* mDetailBox = nullptr;
    QAction* mImpBarCode = nullptr;
    int mPickRow = -1;
    int mPickCol = -1;
    QString mPickOld;
    bool mPrepared = false;
    std::vector<int> mSumCols;
    std::vector<double> mSums;
    int mSumRows = -1;
    double mTotalBeforeDiscount = 0;
};

}  // namespace bills
