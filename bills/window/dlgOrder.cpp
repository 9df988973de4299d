/*
 * Runs the life of one bill window: set-up, first load, toolbar state and close. Init or InitEx
 * must succeed before the window is shown; they read the kind, fill mState and keep the bill
 * passed in, and the first show event then builds the head fields and reads the bill through
 * formLoad. The line area shares mState, which holds raw pointers to objects owned by mcOrder and
 * mCtrlItems. A front-desk window follows the same path but loads through mFrontDesk in place of
 * procOpenOrder.
 */
#include "bills/window/dlgOrder.h"

#include "bills/BillGridHelpers.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/window/FrontDeskMode.h"
#include "bills/window/OrderArg.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/FormUtil.h"
#include "forms/InitControls.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "lists/BillNumber.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "print/mdlRpt.h"
#include "shell/WindowClasses.h"
#include "startup/ParmSet.h"
#include "bills/window/dlgOrderShared.h"
#include "bills/lines/LineRules.h"
#include "bills/lines/OrderLines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVariantMap>
#include <algorithm>
#include <initializer_list>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QComboBox>

using bills::order_window::kSource;
using bills::order_window::optionalDate;
using bills::order_window::optionKey;

// ---------------------------------------------------------------- set-up

bool dlgOrder::Init(const QVariant& cOrder, int lngID, int lngModal, int lngObjID, const QString& strMsg)
{
    // Both databases are needed: the kind is read from the system one, the bill from the account
    // set.
    if (!gDbSys || !gDbAdo) {
        msgbox::Warn(QStringLiteral("还未打开帐套，无法打开单据！"), this);
        return false;
    }
    bills::OrderKind kind;
    QString why;
    if (!bills::OrderKind::Read(*gDbSys, lngID, kind, &why)) {
        msgbox::Warn(why, this);
        return false;
    }
    // A stored input mode the line area does not know.
    const int inputMode = static_cast<int>(LeadingNumber(GetSettingValue(optionKey("InputMode", lngID), 0).toString()));
    if (inputMode != 0 && inputMode != 1) {
        WriteErrLog(kSource, QStringLiteral("Form_Load"), QStringLiteral("InputMode"), QString::number(inputMode));
        msgbox::Warn(QStringLiteral("单据的输入方式设置[") + QString::number(inputMode) + QStringLiteral("]无效，无法打开单据！"), this);
        return false;
    }
    // Every refusal lies above this point, so a failed Init leaves the kind and state of the
    // window as they were.
    mKind = kind;
    mState.conn = gDbAdo.get();
    mState.kindId = lngID;
    mState.orderType = kind.orderType;
    mState.businessType = kind.businessType;
    mState.outType = kind.outType;
    mState.gridType = kind.gridType;
    // A kind without a line grid gets no detail grid either; of the others, only bill type 9 gets
    // 92.
    mState.detailGridType = kind.gridType == 0 ? 0 : (kind.orderType == 9 ? 92 : 90);
    mState.tableName = kind.tableName;
    mState.tableProp = kind.tableProp;
    mState.lineKind = kind.lineKind;
    mState.modal = lngModal == 1;
    mState.seeMode = 0;
    mState.relGridType = kind.relGridType;
    mState.caption = kind.caption;
    mState.tableSubView = kind.tableSubView;
    mlngObjID = lngObjID;
    mstrMsg = strMsg;
    SetChanged(false);
    mRet = 2;
    mlngRelOper = 0;
    mcOrder = std::make_shared<clsOrder>();
    mcOrder->SetOrderType(mKind.orderType);
    mState.order = mcOrder.get();
    mOps.reset();

    mcOrder.reset();
    // The content of cOrder decides the bill: a head object is taken over, a non-empty string is a
    // bill code, and a map names either a stored code or a party. Anything else leaves mcOrder
    // empty, which procOpenOrder takes as the request for a new bill.
    if (auto given = bills::OrderFromArg(cOrder)) {
        mcOrder = given;
    } else if (cOrder.metaType().id() == QMetaType::QString && !cOrder.toString().isEmpty()) {
        mcOrder = std::make_shared<clsOrder>();
        // Only the code and type are known here; procOpenOrder reads the rest with loadHead when
        // the window is first shown.
        mcOrder->Code = cOrder.toString();
        mcOrder->SetOrderType(kind.orderType);
    } else if (cOrder.metaType().id() == QMetaType::QVariantMap) {
        // A stored bill named by folders that cannot know the head class.
        const QVariantMap head = cOrder.toMap();
        // The code wins over the party: a map that holds both opens the stored bill and its party
        // values are not read.
        if (!head.value(QStringLiteral("Code")).toString().isEmpty()) {
            mcOrder = std::make_shared<clsOrder>();
            mcOrder->Code = head.value(QStringLiteral("Code")).toString();
            mcOrder->SetOrderType(kind.orderType);
        } else if (!head.value(QStringLiteral("CustomerCode")).toString().isEmpty()) {
            // A new bill of a record: the window opens it with this party.
            mcOrder = std::make_shared<clsOrder>();
            mcOrder->SetOrderType(kind.orderType);
            mcOrder->CustomerCode = head.value(QStringLiteral("CustomerCode")).toString();
            mcOrder->Customer = head.value(QStringLiteral("Customer")).toString();
            mcOrder->Vender = head.value(QStringLiteral("Vender")).toString();
            mcOrder->OldCode = head.value(QStringLiteral("OldCode")).toString();
            mcOrder->MemGrade = head.value(QStringLiteral("MemGrade")).toString();
            // A map without Agio gives 0, which procOpenOrder treats as not given, so the new bill
            // keeps its own discount.
            mcOrder->Agio = head.value(QStringLiteral("Agio")).toDouble();
        }
    }
    mState.order = mcOrder.get();
    // showEvent loads nothing until this flag is set, so showing a window whose set-up failed
    // leaves it empty.
    mbInited = true;
    return true;
}

bool dlgOrder::InitEx(const QVariant& room, int lngOrderType, int lngModal, int lngObjID, const QString& strMsg)
{
    // Init runs first and without a bill, so that MakeFrontDeskMode receives a window whose kind
    // and state are already filled.
    if (!Init(QVariant(), lngOrderType, lngModal, lngObjID, strMsg))
        return false;
    mFrontDesk = bills::MakeFrontDeskMode(*this, room);
    if (!mFrontDesk) {
        WriteErrLog(kSource, QStringLiteral("InitEx"), QStringLiteral("cHotle"), QStringLiteral("没有前台房间"));
        msgbox::Warn(QStringLiteral("没有要打开的房间，无法进入前台操作！"), this);
        // Init has set this flag already; it is taken back so that a later show cannot load the
        // window without a room.
        mbInited = false;
        return false;
    }
    mbHotelMode = true;
    mState.hotelMode = true;
    // The front desk keeps its bills in the tables its kind names.
    if (!mKind.listTable.isEmpty())
        mKind.tableName = mKind.listTable;
    if (!mKind.listLineTable.isEmpty())
        mKind.tableProp = mKind.listLineTable;
    // Consumption lines are goods lines.
    mKind.lineKind = mState.lineKind = 1;
    mRet = 2;
    mlngRelOper = 0;
    // Init was given no bill and left mcOrder empty. The head is made here because formLoad does
    // not call procOpenOrder for the front desk.
    mcOrder = std::make_shared<clsOrder>();
    mcOrder->SetOrderType(mKind.orderType);
    mState.order = mcOrder.get();
    return true;
}

void dlgOrder::SetMsgID(int lRoleID)
{
    mState.msgId = lRoleID;
}

void dlgOrder::SetSeeMode(int lSeeMode)
{
    // The key is compared before and after the change, so going from view to find mode moves
    // nothing, as both share one key. Before the form is loaded nothing is moved either, since
    // formLoad places the window itself.
    const QString before = positionKey();
    mState.seeMode = lSeeMode;
    // A bill opened to be looked at has its own remembered place and size.
    if (mbLoaded && positionKey() != before)
        LoadFormPosEx(this, positionKey());
}

QString dlgOrder::positionKey() const
{
    // Kind 2451 is remembered under "2451" in normal mode and under "2451_1" in view and find
    // mode.
    return QString::number(mKind.id) + (mState.seeMode == 1 || mState.seeMode == 2 ? QStringLiteral("_1") : QString());
}

void dlgOrder::SetModal()
{
    mState.modal = true;
}

void dlgOrder::UserSwitched()
{
    mOps.reset();
    if (mLines)
        mLines->UserSwitched();
}

// Builds the operations on first use and again after a change of user. A reference kept across
// such a change would point to a destroyed object, so call this each time instead of storing the
// result.
BillOps& dlgOrder::ops()
{
    // The operations run as the user logged in now.
    if (mOps && (mOps->engine().options().UserID != gUserID || mOps->engine().options().UserName != gUserName))
        mOps.reset();
    if (!mOps) {
        mOps = std::make_unique<BillOps>(*gDbAdo, EngineOptions::FromGlobals(), gDbSys.get());
        // The anti-counterfeit codes of the detail grid go with the bill.
        mOps->SetExtraWrite(
            [this](const clsOrder& order, bool fresh) { return !mLines || mLines->SaveDetailRows(order, fresh); },
            {QLatin1String(kDetailTable)});
    }
    return *mOps;
}

// Null both when the kind has no head layout and when the layout lacks the field, so the result
// must be tested before use.
forms::ControlItem* dlgOrder::Field(const QString& fieldName) const
{
    return mCtrlItems ? mCtrlItems->GetItem(fieldName) : nullptr;
}

// ---------------------------------------------------------------- load

void dlgOrder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again, but the bill is to be loaded
    // once. The flag is set before formLoad so that a show event raised during the load cannot
    // start a second one.
    if (mbInited && !mbFormLoaded) {
        mbFormLoaded = true;
        formLoad();
    }
}

void dlgOrder::formLoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays false until the load is done, which keeps SetSeeMode from placing the window in the
    // meantime.
    mbLoaded = false;
    mState.saved = false;
    lblOrderName->setText(mKind.caption);
    QString relCaption;
    GetRelButtonCaption(mKind.orderType, relCaption);
    if (mKind.gridType == 0)
        mLines->widget()->setVisible(false);
    // Only kind 9 reviews from the 审核 button's menu; elsewhere it is a plain button.
    if (mKind.orderType != 9)
        if (QToolButton* a = mButtons.value(QStringLiteral("Audit")); a && a->menu()) {
            // The menu is detached from the button before it is deleted, and the popup mode is set
            // back so that a click acts at once.
            QMenu* entries = a->menu();
            a->setMenu(nullptr);
            a->setPopupMode(QToolButton::DelayedPopup);
            delete entries;
        }
    initOperMenu();
    mLines->LoadSettings();
    mLines->Prepare();
    loadTemplates();
    // The head fields must exist before the bill is read, because loading fills them.
    InitDynamicControl();
    if (mFrontDesk)
        mFrontDesk->Load();
    else
        procOpenOrder();
    // A bill that could not be read (told) is not shown half read.
    if (!mFrontDesk && !mcOrder)
        QMetaObject::invokeMethod(this, [this] { shell::UnloadWindow(this); }, Qt::QueuedConnection);
    // The unload above is queued, not run on the spot, so the rest of this method still works on a
    // living window. Without a bill, initToolbar disables the buttons that need one.
    initToolbar();
    LoadFormPosEx(this, positionKey());
    // The layout is applied at the restored window size first, because restoreHeadPane divides the
    // splitter's current height.
    if (layout())
        layout()->activate();
    restoreHeadPane();
    restoreLeftPane();
    mLines->RestorePanes();
    loadOptions();
    chkMergeCode->setVisible(mKind.lineKind == 1);
    mbLoaded = true;
    // Filling the fields can itself mark the bill as changed, so the flag is cleared after the
    // load; otherwise closing an untouched bill could ask to save it.
    SetChanged(false);
    updateCaption();
    QApplication::restoreOverrideCursor();
}

void dlgOrder::restoreHeadPane()
{
    // The head as high as its fields, unless a height was stored for the kind.
    const QList<int> sizes = mSplit->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int head = std::min(total, mHeadPane->widget()->sizeHint().height() + 2 * mHeadPane->frameWidth());
    mSplit->setSizes({head, total - head});
    int state = 1;
    // Runs after the default sizes are set, so that a stored height replaces them.
    forms::RegLoadSaveElasticPos(optionKey("elcRight", mKind.id), mSplit, forms::kPaneRowHeight, 0, state);
}

void dlgOrder::updateCaption()
{
    QString c = mKind.caption;
    if (mState.seeMode == 1)
        c += QStringLiteral("[查看模式]");
    else if (mState.seeMode == 2)
        c += QStringLiteral("[查找模式]");
    setWindowTitle(c);
}

void dlgOrder::loadTemplates()
{
    cmbFile->clear();
    mdlRpt::LoadOrderDftRpt(mKind.orderType, mKind.rptFileName, cmbFile);
}

void dlgOrder::loadOptions()
{
    // The options are stored for each kind under its id. A box is ticked only by the value 1;
    // other stored numbers leave it clear.
    auto read = [this](const char* name, int def) {
        return static_cast<int>(LeadingNumber(GetSettingValue(optionKey(name, mKind.id), def).toString()));
    };
    mlngPrintDirect = read("PrintDirect", 0);
    mlngPrintMergeCode = read("PrintMergeCode", 0);
    mlngPrintGroup = read("PrintGroup", 0);
    chkPriintDirect->setChecked(mlngPrintDirect == 1);
    chkMergeCode->setChecked(mlngPrintMergeCode == 1);
    chkPrintGroup->setChecked(mlngPrintGroup == 1);
}

void dlgOrder::saveOptions()
{
    SettingsBatch batch;
    // The boxes are read directly, so what is stored is their state at closing and not the values
    // loadOptions found.
    SaveSettingValue(optionKey("PrintDirect", mKind.id), chkPriintDirect->isChecked() ? 1 : 0);
    SaveSettingValue(optionKey("PrintMergeCode", mKind.id), chkMergeCode->isChecked() ? 1 : 0);
    SaveSettingValue(optionKey("PrintGroup", mKind.id), chkPrintGroup->isChecked() ? 1 : 0);
}

void dlgOrder::InitDynamicControl()
{
    if (mCtrlItems)
        mCtrlItems->Clear();
    auto rows = forms::OpenBillHeadLayout(mKind.id);
    // A kind without layout rows ends here: the head frame is hidden, and the fixed number and
    // date fields stay as they are.
    if (!rows || rows->RecordCount() == 0) {
        frameLine->setVisible(false);
        return;
    }
    mCtrlItems = std::make_unique<forms::ControlItems>();
    mCtrlItems->SetForm(this, frameLine);
    mCtrlItems->SetRemarkTextBox(this, 3);
    forms::InitControls(*mCtrlItems, *rows);
    // Replacing mCtrlItems destroys the previous set, so the raw pointer the line area uses must
    // be renewed with it.
    mState.ctrlItems = mCtrlItems.get();
    // Number fields as wide as the numbering rule's numbers.
    const QString codeSample = OrderCodeSample(gUserID, mKind.preCode, mKind.format);
    // 170 is the least width; a longer sample number widens the field beyond it.
    txtCode->setMinimumWidth(std::max(170, forms::WidthToShow(txtCode, codeSample)));
    if (forms::ControlItem* c = Field(QStringLiteral("code")))
        mCtrlItems->WidenToShow(c->txtBox, codeSample);
    int bottom = 0;
    // Only direct children are measured, because a widget's geometry is relative to its parent and
    // deeper ones would give positions in another frame. A lowest edge of 100 makes the frame at
    // least 108 high.
    for (QWidget* w : frameLine->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        bottom = std::max(bottom, w->geometry().bottom());
    frameLine->setMinimumHeight(bottom + 8);
    frameLine->setVisible(true);
    // The layout's own number and date fields stand for the fixed ones.
    const bool ownCode = Field(QStringLiteral("code")) != nullptr;
    const bool ownDate = Field(QStringLiteral("billdate")) != nullptr;
    txtCode->setVisible(!ownCode);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblCode")))
        l->setVisible(!ownCode);
    dtpDate->setVisible(!ownDate);
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblDate")))
        l->setVisible(!ownDate);
    // The bill's discount is a ratio from 0 to 1.
    if (forms::ControlItem* agio = Field(QStringLiteral("agio")))
        agio->NumberRule = bills::lines::DiscountRule();
    for (const auto& item : *mCtrlItems) {
        // Qt shows the special text while the editor stands at its minimum date, so that date
        // stands for "not set". The text is a single space because an empty one turns this display
        // off. The event filter lets this window see the editor's keys first.
        if (item->dtp && optionalDate(item->FieldName.toLower())) {
            // An optional date: blank until set, Delete clears it.
            item->dtp->setSpecialValueText(QStringLiteral(" "));
            item->dtp->installEventFilter(this);
        }
    }
    forms::ControlItems* set = mCtrlItems.get();
    // The control set is the sender of all these connections, so they end with it when the set is
    // replaced.
    connect(set, &forms::ControlItems::Change, this, &dlgOrder::onChange);
    connect(set, &forms::ControlItems::Validate, this, &dlgOrder::onValidate);
    connect(set, &forms::ControlItems::GotFocus, this, &dlgOrder::onGotFocus);
    connect(set, &forms::ControlItems::KeyPress, this, &dlgOrder::onKeyPress);
    connect(set, &forms::ControlItems::Click, this, &dlgOrder::onClick);
    // Both arrows share one handler, which gets the direction as 1 or -1.
    connect(set, &forms::ControlItems::UpClick, this, [this](forms::ControlItem* it) { onUpDown(it, 1); });
    connect(set, &forms::ControlItems::DownClick, this, [this](forms::ControlItem* it) { onUpDown(it, -1); });
}

void dlgOrder::procOpenOrder()
{
    // Bill types 3 and 46 to 48 are shown without the status label and the fields for the reviewer
    // and review date.
    if (mKind.orderType == 3 || (mKind.orderType >= 46 && mKind.orderType <= 48)) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblFlag, lblAuthMan, txtAuthMan, lblAuthDate, txtAuthDate})
            w->setVisible(false);
    }
    if (!mcOrder) {
        ProcOrder(2, 1);
    } else {
        clsOrder& o = *mcOrder;
        o.SetOrderType(mKind.orderType);
        // A head counts as stored only when the read succeeded and also gave it an ID.
        if (!loadHead(o, o.Code) || o.ID == 0) {
            // No such bill (gone, or a new one made from another): a new bill
            // with its party, discount, grade, remark, salesman and warehouses.
            const QString customer = o.Customer, code = o.CustomerCode, vender = o.Vender, grade = o.MemGrade,
                          remark = o.Remark, oldCode = o.OldCode, empMan = o.EmpMan, empCode = o.EmpCode,
                          inCK = o.InCK, outCK = o.OutCK;
            const double agio = o.Agio;
            // The values had to be copied out first: o refers to the object released here, so it
            // must not be used from this point on.
            mcOrder.reset();
            ProcOrder(2, 1);
            // ProcOrder may leave no bill, in which case nothing is carried over and formLoad
            // unloads the window.
            if (mcOrder) {
                // These six are written even when empty, while the four in the loop below replace
                // the new bill's defaults only when they hold text.
                mcOrder->Customer = customer;
                mcOrder->CustomerCode = code;
                mcOrder->Vender = vender;
                mcOrder->OldCode = oldCode;
                mcOrder->MemGrade = grade;
                mcOrder->Remark = remark;
                // Given ones take the place of the new bill's own defaults.
                for (const auto& [given, field] : {std::pair{empMan, &clsOrder::EmpMan}, std::pair{empCode, &clsOrder::EmpCode},
                                                   std::pair{inCK, &clsOrder::InCK}, std::pair{outCK, &clsOrder::OutCK}})
                    if (!given.isEmpty())
                        (*mcOrder).*field = given;
                if (agio != 0)
                    mcOrder->Agio = agio;
                // The fields are filled again because the values above changed the head after
                // ProcOrder had made it.
                LoadUIFromOrder(*mcOrder);
            }
        } else {
            mState.operType = 3;
            LoadUIFromOrder(o);
        }
    }
    // In a modal window the opener's message takes the place of the bill's status text, in a font
    // size of 9 points.
    if (mState.modal && !mstrMsg.isEmpty()) {
        QFont f = lblFlag->font();
        f.setPointSize(9);
        lblFlag->setFont(f);
        lblFlag->setText(mstrMsg);
    }
}

const QStringList& dlgOrder::billButtons()
{
    static const QStringList keys{QStringLiteral("Audit"), QStringLiteral("Oper"),  QStringLiteral("Delete"),
                                  QStringLiteral("Edit"),  QStringLiteral("Excel"), QStringLiteral("PrintPreview")};
    return keys;
}

// Sets the buttons from the bill, the modal flag, the view mode and the state of the account set.
// Later steps override earlier ones, so the order matters: the check for a restored account set
// comes last, and nothing after it can enable a writing button again.
void dlgOrder::initToolbar()
{
    const bool shown = mcOrder != nullptr;
    for (const QString& k : billButtons())
        mButtons.value(k)->setEnabled(shown);
    const bool modal = mState.modal;
    for (const char* k : {"Save", "Add", "Delete", "Audit", "Oper", "First", "Pre", "Next", "Last"})
        mButtons.value(QLatin1String(k))->setVisible(!modal);
    for (const char* k : {"sep1", "sep2"})
        if (auto* w = findChild<QWidget*>(QLatin1String(k)))
            w->setVisible(!modal);
    mButtons.value(QStringLiteral("OK"))->setVisible(modal);
    // View mode hides OK as well, which the modal rule above may just have shown.
    if (mState.seeMode == 1) {
        for (const char* k : {"OK", "Save", "Add", "Delete", "First", "Pre", "Next", "Last"})
            mButtons.value(QLatin1String(k))->setVisible(false);
        for (const char* k : {"sep1", "sep2"})
            if (auto* w = findChild<QWidget*>(QLatin1String(k)))
                w->setVisible(false);
    }
    if (gDelState == 1)
        mButtons.value(QStringLiteral("Delete"))->setText(QStringLiteral("作废"));
    mButtons.value(QStringLiteral("Audit"))->setVisible(!mbHotelMode && !modal);
    mButtons.value(QStringLiteral("Oper"))->setVisible(!mbHotelMode && !modal);
    // A modal window shows these two after all, although the rules above hid them, so in the end
    // only the front desk goes without them.
    if (modal) {
        mButtons.value(QStringLiteral("Audit"))->setVisible(!mbHotelMode);
        mButtons.value(QStringLiteral("Oper"))->setVisible(!mbHotelMode);
    }
    // A modal window keeps this toolbar only for its JZ button. isHidden is asked because
    // isVisible is also false while the window itself is not yet on screen.
    mToolbar1->setVisible(!modal || !mButtons.value(QStringLiteral("JZ"))->isHidden());
    if (restoredUnder()) {
        for (const QString& k : writeButtons())
            mButtons.value(k)->setEnabled(false);
        if (mLines)
            mLines->OfferChanges(false);
    }
}

const QStringList& dlgOrder::writeButtons()
{
    // Besides the writes, what reads the account set again: another bill,
    // or this one as stored for its print and export.
    static const QStringList keys{QStringLiteral("Save"),   QStringLiteral("SaveAdd"), QStringLiteral("OK"),
                                  QStringLiteral("JZ"),     QStringLiteral("Add"),     QStringLiteral("Edit"),
                                  QStringLiteral("Delete"), QStringLiteral("Audit"),   QStringLiteral("Oper"),
                                  QStringLiteral("First"),  QStringLiteral("Pre"),     QStringLiteral("Next"),
                                  QStringLiteral("Last"),   QStringLiteral("PrintPreview"), QStringLiteral("Excel")};
    return keys;
}

bool dlgOrder::restoredUnder()
{
    // With no account set open the answer is false, so this alone does not prove that the bill can
    // be stored.
    return gDbAdo && gDbAdo->WasReplaced();
}

QString dlgOrder::RestoredText()
{
    return QStringLiteral("帐套已经被恢复，这个窗口不能再保存单据，也不能再读取帐套中的单据！\n"
                          "需要保留当前单据的内容时请导出或复制单据明细。");
}

// Returns true after showing the warning, so a caller has only to stop and needs no message of its
// own.
bool dlgOrder::toldRestored()
{
    if (!restoredUnder())
        return false;
    msgbox::Warn(RestoredText(), this);
    return true;
}

// ---------------------------------------------------------------- close

bool dlgOrder::HasUnsavedWork() const
{
    static const QList<int> silent = {2105, 2109, 2110, 2205, 2210};
    // Only a changed bill with CheckFlag 0 in normal mode counts. The five listed bill types close
    // without a question even when changed, and so does a window in view or find mode.
    return mcOrder && mcOrder->CheckFlag == 0 && Changed() && !silent.contains(mKind.orderType) && mState.seeMode == 0;
}

QString dlgOrder::RestoredCloseQuestion()
{
    return QStringLiteral("帐套已经被恢复，当前单据不能再保存，关闭后未保存的内容将丢失！\n"
                          "需要保留时请先导出或复制单据明细的内容。确实要关闭吗?");
}

void dlgOrder::closeEvent(QCloseEvent* event)
{
    const bool unsaved = HasUnsavedWork();
    if (unsaved && gDbAdo && gDbAdo->WasReplaced()) {
        // The account set was restored under the window: no save can succeed,
        // and Enter keeps the lines.
        if (!msgbox::AskYesNoDefaultNo(RestoredCloseQuestion(), this)) {
            event->ignore();
            // The refresh disables the writing buttons, which may still be enabled if the account
            // set was replaced after the toolbar was last set up.
            initToolbar();
            return;
        }
    } else if (unsaved) {
        const auto a = msgbox::Show(QStringLiteral("单据已经改变，是否保存当前单据?"), msgbox::Buttons::YesNoCancel,
                                    msgbox::Icon::Question, this);
        // Cancel keeps the window, Yes saves and keeps it too, and No falls through to the closing
        // steps below, dropping the changes.
        if (a == msgbox::Answer::Cancel) {
            event->ignore();
            return;
        }
        if (a == msgbox::Answer::Yes) {
            // The window stays open: the person sees how the save went.
            ProcSaveOrder(0);
            event->ignore();
            return;
        }
    }
    // A window that was never shown has not restored its panes or options, so storing them now
    // would overwrite the remembered ones with defaults.
    if (mbFormLoaded) {
        // The place is stored under the key of the present mode, so closing a viewed bill leaves
        // the place for normal editing untouched.
        SaveFormPosEx(this, positionKey());
        mLines->SaveSettings();
        forms::RegSaveElasticPos(optionKey("elcRight", mKind.id), mSplit, forms::kPaneRowHeight, 0, 1);
        saveLeftPane();
        saveOptions();
        UpdateOrderNumber(mKind.orderType, -1);
    }
    event->accept();
}
