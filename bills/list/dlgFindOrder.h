#pragma once
// The bill list: the bills of one bill type in a date range, narrowed by
// audit state, maker, number, voided and unpaid switches and the fields of the
// kind's head layout. The same window is the receivables and payables list
// (with batch settlement), the list of earlier bills a bill window takes goods
// from, and the project settlement audit.

#include <map>
#include <memory>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QAction;
class clsOrder;
namespace grid {
class Grid;
class GridWithSum;
}
namespace forms {
class ControlItem;
class ControlItems;
}
namespace report {
class RecordSource;
}

namespace bills {

struct BillListFilter;
struct BillListParts;
struct UncertainSettlement;

class dlgFindOrder : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)

public:
    explicit dlgFindOrder(QWidget* parent = nullptr);
    ~dlgFindOrder() override;

    // Entry points: each only sets the mode, applied when the window loads.
    Q_INVOKABLE void Init(QObject* cOrder, int lngOrderType);
    Q_INVOKABLE void InitEx(QObject* frmP, int lngOrderType);
    Q_INVOKABLE void InitJH(QObject* frmP, int lngOrderType, const QString& strTable, int lGridType);
    Q_INVOKABLE void InitAuth();
    Q_INVOKABLE void SetMsgID(int lMsgID) { mlngMsgID = lMsgID; }
    // Picker callbacks.
    Q_INVOKABLE void SetControlText(const QString& sCode, const QString& sText) { SetControlText(sCode, sText, 0); }
    Q_INVOKABLE void SetControlText(const QString& sCode, const QString& sText, int id);
    Q_INVOKABLE void SetMtl(const QVariant& cMtl);
    Q_INVOKABLE void WinCmdMsg(int id);
    Q_INVOKABLE void UpdateWSFMoney();

    // The query (the toolbar's "查找").
    void LoadRsOrderToGrid();
    // Batch settlement (the toolbar's "生成").
    void ProcBuildOrder();
    // Opens the bill of the first selected row.
    void ProcSeeOrder();
    // Runs a toolbar or menu command by its key, as a click would.
    void RunCommand(const QString& key);
    // The entries of the list grid's context menu for the mode.
    QStringList PopupCaptions(int kind) const;

    grid::Grid* Page() const;
    grid::Grid* Sum() const;
    int OrderType() const { return mlngOrderType; }
    int GridType() const { return mlngGridType; }
    QString TableName() const { return mstrTable; }
    QString LastSql() const { return mstrSql; }
    QVariantList LastParams() const { return mSqlParams; }
    // The query of the last list read by its keys; null when it was read whole.
    std::shared_ptr<const BillListParts> LastParts() const { return mListParts; }
    forms::ControlItems* Fields() const { return mCtrlItems.get(); }

    int mRet = 2;

signals:
    // The sum strip shows the whole list's sums, read after its first rows.
    void ListSummed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void formLoad();
    void formUnload();
    void loadOrderList();
    // The bill type chosen: its grid type, templates and an empty filter;
    // typeChosen also lays the grids out for it (formLoad does that once, last).
    void takeType();
    void typeChosen();
    int gridTypeByOrderType(int id);
    void loadTemplates();
    void initDynamicControl();
    void toggleSql();
    BillListFilter filter() const;
    // The command id whose rights the list's commands test.
    int rightsId() const;
    void showPopup(int kind);
    void runPopup(int id);
    // The fields the list's grid may show: its table's and the list's own
    // columns; nothing when the table cannot be read.
    std::optional<QStringList> listFields() const;
    void loadProp(int id);
    void openPropPane();
    void afterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void beforeEdit(int row, int col, bool& cancel);
    void validateEdit(int row, int col, bool& cancel);
    void dblClick();
    void procInsertMtl();
    void insertRow(int row, bool withAmount);
    void procAuthRow();
    void procSelectProject();
    void procSettleProject();
    void setOrderList();
    // Bills of the list printed together from the grouped template (mode 1: its design).
    void PrintOrderList(bool selectAll, int mode);
    // The list itself printed from the template.
    void ProcPrintPreview(int viewType);
    QString templateFile() const;
    // The list's records, or its bills' lines by bill code (`lines`), read by
    // the list's keys a page at a time; null when the list was read whole.
    std::shared_ptr<report::RecordSource> listRecords(bool lines) const;
    // The settlement's columns shown and editable; the open money of rows
    // first … last marked and their settlement emptied.
    void showSettlementColumns();
    void markOpenMoney(int first, int last);
    // The sum strip: the whole list's sums of the table's columns (read
    // aside after the list's keys, mListSums; blank while mPendingSums) and
    // the rows' own columns summed over the rows read. listSummed: the keys
    // of the strip's columns the list sums, their expressions into `sums`.
    QStringList listSummed(const BillListParts& q, QStringList& sums) const;
    void writeSums();

    // Mode.
    int mlngOrderType = 0;
    int mlngGridType = 0;
    QString mstrTable;
    QString mstrRptFile;
    QString mstrParentPath;
    int mlngGridTypeProp = 517;
    bool mbShowSql = false;
    int mlngCurID = 0;
    QString mstrCurField;
    int mlngMsgID = 0;
    int mlngFindType = 0;
    QPointer<QObject> mfrmParent;
    int mlngAuthMode = 0;
    QString mstrHTCode;
    int mlngHTID = 0;
    QString mstrHTName;
    QString mstrGCType;
    QString mstrSql;
    QVariantList mSqlParams;  // bound values of mstrSql
    std::shared_ptr<const BillListParts> mListParts;  // of a list read by its keys; null when read whole
    std::map<QString, double> mListSums;  // lower-case column key -> the whole list's sum
    QStringList mPendingSums;             // lower-case column keys whose sums are still read
    std::unique_ptr<forms::ControlItems> mCtrlItems;
    bool mLoaded = false;
    // A batch settlement told uncertain, which the next one looks at first.
    std::unique_ptr<UncertainSettlement> mUncertainSettlement;

    // Controls.
    QToolBar* tbrTop = nullptr;
    QComboBox* cmbFile = nullptr;
    QFrame* frameSql = nullptr;
    QDateEdit* dtpStart = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cmbType = nullptr;
    QCheckBox* chkShowWSF = nullptr;
    QPushButton* cmdSql = nullptr;
    QComboBox* cmbAutdit = nullptr;
    QComboBox* cmbUserID = nullptr;
    QCheckBox* chkShowDel = nullptr;
    QFrame* frameHT = nullptr;
    QLabel* lblGCType = nullptr;
    QLabel* lblCode = nullptr;
    QLineEdit* txtCode = nullptr;
    QFrame* frameLine = nullptr;
    QSplitter* elcMain = nullptr;
    grid::GridWithSum* grdPageSum = nullptr;
    grid::Grid* grdProp = nullptr;
    QWidget* propPane = nullptr;
};

}  // namespace bills
