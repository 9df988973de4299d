#pragma once
// The bill window: one window for every bill kind. It reads the kind's
// configuration, builds the head fields from the kind's layout rows, lays the
// line area below them, and starts, loads, saves, modifies, deletes, voids,
// navigates, audits, executes and prints bills. Every write goes through
// BillOps, one transaction per operation.
//
// Openers: Init (or InitEx), optionally SetMsgID, SetSeeMode and SetModal,
// then show; a modal opener reads mRet afterwards.

#include "bills/BillEngine.h"
#include "bills/BillOps.h"
#include "bills/window/OrderKind.h"
#include "bills/window/OrderState.h"

#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class clsMtl;
class clsOrder;
struct BillLines;
namespace forms {
class ControlItem;
class ControlItems;
}
namespace bills {
class OrderLines;
class OrderPartyFill;
class FrontDeskMode;
}
struct FrontDeskPrint;
namespace db {
class Recordset;
}

class dlgOrder : public QWidget, public bills::OrderHost {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
    Q_PROPERTY(int mlngRelOper MEMBER mlngRelOper)

public:
    explicit dlgOrder(QWidget* parent = nullptr);
    ~dlgOrder() override;

    // Closing with unsaved work after the account set was restored under the window.
    static QString RestoredCloseQuestion();
    // What a command that would save or read the account set says after it.
    static QString RestoredText();

    // Prepares the window for the bill kind and, when cOrder carries a bill
    // (a shared clsOrder, its number as text, or a map holding its "Code"),
    // for that bill. False, after a message, for a kind that cannot be opened.
    Q_INVOKABLE bool Init(const QVariant& cOrder, int lngID, int lngModal, int lngObjID, const QString& strMsg);
    // The front-desk set-up: the room argument goes to the registered
    // front-desk mode. False, after a message, when no mode takes it.
    Q_INVOKABLE bool InitEx(const QVariant& room, int lngOrderType, int lngModal, int lngObjID, const QString& strMsg);
    Q_INVOKABLE void SetMsgID(int lRoleID);
    Q_INVOKABLE int GetMsgID() const { return mState.msgId; }
    Q_INVOKABLE void SetSeeMode(int lSeeMode);
    Q_INVOKABLE void SetModal();
    // Another user logged in while the window stayed open (it was asked to
    // close and kept its unsaved bill): from now on it acts, checks and logs
    // as the new user and shows what the new user may see.
    Q_INVOKABLE void UserSwitched();
    // Whether closing would ask about the bill's unsaved changes.
    Q_INVOKABLE bool HasUnsavedWork() const;
    // The account set was restored under the window, which stays open with
    // its bill: it offers no save and reads nothing more.
    Q_INVOKABLE void AccountSetRestored() { initToolbar(); }

    // Picker callbacks, by name.
    Q_INVOKABLE void SetControlText(const QString& sCode, const QString& sText, int lID = 0, double dPrice = 0);
    Q_INVOKABLE void SetMtl(const QVariant& tMtl);
    Q_INVOKABLE void InsertMtl(const QVariant& tMtl, bool bAddRow = false);
    Q_INVOKABLE void ReplaceMtl(const QVariant& tMtl);
    Q_INVOKABLE void InsertMtlEx(const QString& sCode, const QString& strName, const QVariant& sParm = {});
    Q_INVOKABLE bool InsertRelOrderInfo(QObject* grdSrc);
    Q_INVOKABLE bool InsertMtlByRelOrder(const QString& sCode, int lngOrderType, const QString& sCLCode = {}, int lID = 0);
    Q_INVOKABLE bool InsertFeeBySQD(const QString& sCode, int lngOrderType);
    Q_INVOKABLE void GridImpMtlByBarCode(QObject* grdSrc);
    Q_INVOKABLE void LoadOrderToGridByRow(const QVariant& cOrder, int number);
    Q_INVOKABLE void InserBom() {}
    // Party fill-in, public for the line code and the pickers.
    Q_INVOKABLE bool UpdateByCustomerCode(const QString& sCusCode);

    // OrderHost.
    QWidget* window() override { return this; }
    void ProcOrder(int operation, int flag) override;
    bool ProcSaveOrder(int flag) override;
    void ProcOK() override;
    void ProcPrintPreview(int mode, bool direct, bool mergeEqualCodes, int frontDesk) override;
    void ProcAuth(int mode) override;
    void HeadTotalsChanged() override;
    void HeadGoodsChosen(const clsMtl& goods) override;
    bool RoomCellEdited(int row, const QString& key, const QString& text, const QVariant& itemData) override;
    void RoomsTakeField(const QString& key, double value) override;
    double RoomAgio() override;
    void SetLineTiming(int value) override;

    // The save with the lines given (the line area's rows, or lines a caller
    // built); the checks and messages of the Save command.
    bool SaveWithLines(BillLines& lines, bool newAfter);
    void FindOrder(int direction);
    void ProcAudit(int flag);
    void ProcExec(int flag);
    void ProcExecF(int flag);
    // The finished flag of the bill (1 finished, 0 not), kept in its head row;
    // refused before the bill is audited. Nothing in this edition calls it.
    void ProcFlagFinish(int flag);
    // Shows the bill in the head and loads its lines.
    void LoadUIFromOrder(clsOrder& order);
    void LockUI(bool lock);
    // Rebuilds the head fields from the kind's layout rows.
    void InitDynamicControl();

    // State, for the line code and the tests.
    bills::OrderState& State() { return mState; }
    const bills::OrderKind& Kind() const { return mKind; }
    clsOrder* Order() const { return mcOrder.get(); }
    forms::ControlItems* Head() const { return mCtrlItems.get(); }
    bills::OrderLines* Lines() const { return mLines; }
    // The bill's one changed flag: head edits, picks and every line change set
    // it; the close, navigation, new-bill and print guards read it.
    bool Changed() const { return mState.changed; }
    void SetChanged(bool changed) { mState.changed = changed; }
    bool IsLoaded() const { return mbLoaded; }
    QToolButton* Button(const QString& key) const { return mButtons.value(key); }
    // The head field of that field code, or nullptr.
    forms::ControlItem* Field(const QString& fieldName) const;
    // Presses a toolbar button or a drop-down entry by key, as a click does.
    void ClickButton(const QString& key);
    void ClickMenu(const QString& key);
    // Front-desk mode: the mode, a panel below the head, a panel left of the
    // lines.
    bills::FrontDeskMode* FrontDesk() const { return mFrontDesk.get(); }
    bool IsFrontDesk() const { return mbHotelMode; }
    // The group id given to Init; at the front-desk check-out, the room row
    // picked in the left grid.
    int ObjID() const { return mlngObjID; }
    void SetObjID(int id) { mlngObjID = id; }
    void AddPanel(QWidget* panel);
    void AddLeftPanel(QWidget* panel);
    // The guest bill printed on the printers of its goods groups, each
    // printer with the lines of its groups (those not printed yet when
    // asked); its lines are marked printed.
    void ProcPrintPreviewEx(bool unprintedOnly = false);
    // The bill's lines with their size quantities in the columns M1, M2, ...
    // for a template that prints sizes across; nothing after a failure.
    std::unique_ptr<db::Recordset> GetSubRsEx() const;
    // The assembled goods an assembly bill's head names.
    std::shared_ptr<clsMtl> AssembledGoods() const { return mcMtl; }

    int mRet = 2;
    int mlngRelOper = 0;

    // Fixed controls.
    QLabel* lblOrderName = nullptr;
    QLabel* lblFlag = nullptr;
    QLabel* lblFlagF = nullptr;
    QLabel* lblSFK = nullptr;
    QDateTimeEdit* dtpDate = nullptr;
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtBillMan = nullptr;
    QLineEdit* txtBillDate = nullptr;
    QLineEdit* txtAuthMan = nullptr;
    QLineEdit* txtAuthDate = nullptr;
    QLabel* lblAuthMan = nullptr;
    QLabel* lblAuthDate = nullptr;
    QCheckBox* chkMergeCode = nullptr;
    QCheckBox* chkPrintGroup = nullptr;
    QCheckBox* chkPriintDirect = nullptr;
    QComboBox* cmbFile = nullptr;
    QFrame* frameLine = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QToolButton* addButton(const QString& key, const QString& caption, const QString& tip);
    // Front desk: the step is checked and stored once (any save after it
    // stores nothing); the window then closes as OK closes it, after the
    // step's printing and the next step (printed: the bill was printed
    // already). False leaves the window open.
    bool saveFrontDeskStep();
    void finishFrontDeskStep(bool printed);
    // The print commands in front-desk mode; printNew stores the lines and
    // prints those not printed yet.
    void ProcPrintFrontDesk(int mode, bool direct, bool printNew);
    // The print of a guest bill (mode 0 preview, or print at once when
    // direct; 1 design) with the kind's template, grouped by goods group when
    // "按照商品类别打印" is ticked; printing marks its lines printed. Added
    // consumption also goes to the kitchen printer, or to its goods groups'
    // printers, as the machine's printer settings say.
    void PrintFrontDesk(FrontDeskPrint desk, int mode, bool direct);
    void addMenuEntry(QToolButton* button, const QString& key, const QString& text);
    void formLoad();
    void procOpenOrder();
    void initToolbar();
    // The toolbar buttons that act on the bill shown: usable only with one.
    static const QStringList& billButtons();
    // The divider between head and lines where it was left for the kind.
    void restoreHeadPane();
    // Front desk: the left pane (tree or room grid) as wide as it was left
    // for the kind, where the step shows it.
    QSplitter* leftPaneSplit() const;
    void restoreLeftPane();
    void saveLeftPane();
    void loadOptions();
    void saveOptions();
    void loadTemplates();
    void updateCaption();
    void buttonClick(const QString& key);
    // Follow-up bills of the "操作" drop-down.
    void initOperMenu();
    void updateOperMenu();
    int mFlagFinish = 0;  // the finished flag ProcFlagFinish last stored
    // The print command: a changed bill is saved first, after asking when
    // `offerSave` (the print key F10) or at the front desk.
    void printPreview(bool offerSave);
    // The layout designer; a stored change rebuilds the head.
    void openDesigner();
    void buildFollowUp(int type);
    // The follow-up bill as a new bill to complete, when it lacks the field named in `missing`.
    void completeFollowUp(int type, const QString& missing);
    void menuClick(const QString& key);
    bool saveUIToOrder(clsOrder& order);
    void showOrderFlag();
    void showStatus();
    // The head fields' events.
    void onChange(forms::ControlItem* item);
    void onValidate(forms::ControlItem* item, bool& cancel);
    void onGotFocus(forms::ControlItem* item);
    void onKeyPress(forms::ControlItem* item, int& keyAscii);
    void onClick(forms::ControlItem* item);
    void onUpDown(forms::ControlItem* item, int sign);
    void onDateChanged();
    // The party fill-in of the bill (at the front desk: of the room's guest).
    bills::OrderPartyFill partyFill();
    // Enter in a party field: the typed party is looked up; false when the
    // handler ends without moving on.
    bool partyLookup(forms::ControlItem& item, bool customer);
    void headQuantityChanged(forms::ControlItem& item);
    bool headGoodsCode(forms::ControlItem& item);
    void moveOn();
    void openRecordsPicker(int recordsKind, const QString& field);
    void loadAssembly(clsOrder& order);
    std::shared_ptr<clsMtl> assemblyFromHead();
    void clearHeadInputs();
    void forward(const char* method, const QVariantList& args, QVariant* result = nullptr);
    bool stored(const clsOrder& order);
    // Reads a stored head by number; false when there is none.
    bool loadHead(clsOrder& order, const QString& code);
    void keepStoredAgio(clsOrder& order);
    BillOps& ops();
    // The commands that write the bill or read the account set, offered no
    // more once the account set was restored under the window.
    static const QStringList& writeButtons();
    static bool restoredUnder();
    // Restored under the window: the person is told that nothing can be
    // saved or read any more; true then.
    bool toldRestored();
    void startNewOrder();
    // The key of the remembered place and size: the kind, "_1" when looking.
    QString positionKey() const;
    bool confirmGuards(clsOrder& order, bool forDelete);
    // The Edit command on a stored bill: its guards, the head from the window
    // when `copyHead`, and the bill rewritten; none of the save's checks.
    void modifyOrder(bool copyHead);

    bills::OrderState mState;
    bills::OrderKind mKind;
    std::unique_ptr<BillOps> mOps;
    std::shared_ptr<clsOrder> mcOrder;
    std::shared_ptr<clsMtl> mcMtl;
    std::unique_ptr<forms::ControlItems> mCtrlItems;
    std::unique_ptr<bills::FrontDeskMode> mFrontDesk;
    bills::OrderLines* mLines = nullptr;
    QHash<QString, QToolButton*> mButtons;
    QVBoxLayout* mLayout = nullptr;
    // The head (title, fixed and layout fields, front-desk panels) above the
    // lines, with the divider between them.
    QSplitter* mSplit = nullptr;
    QScrollArea* mHeadPane = nullptr;
    QVBoxLayout* mHeadLayout = nullptr;
    QWidget* mToolbar1 = nullptr;
    QPlainTextEdit* txtRemark[3] = {nullptr, nullptr, nullptr};
    QString mstrMsg;
    QString mstrCurField;
    QString mstrProposedCode;
    // A new bill whose save was told uncertain: the number and what else that
    // save took, which the next save of the same bill looks for.
    struct UncertainBill {
        std::weak_ptr<clsOrder> order;
        QString code;
        UncertainSave save;
    } mUncertain;
    bool uncertainSaveOf(const clsOrder& order) const;
    bool mbLoaded = false;
    bool mbFormLoaded = false;
    bool mbHotelMode = false;
    bool mbInited = false;
    bool mFrontDeskStored = false;
    bool mFrontDeskFinished = false;
    int mlngObjID = 0;
    int mlngOrderID = 0;
    int mlngPrintDirect = 0;
    int mlngPrintMergeCode = 0;
    int mlngPrintGroup = 0;
};
