#include "bills/window/dlgOrder.h"

#include "bills/BillLines.h"
#include "bills/BillLookups.h"
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/FrontDeskRoom.h"
#include "bills/window/OrderArg.h"
#include "bills/window/OrderFinder.h"
#include "bills/window/OrderHeadBinding.h"
#include "bills/window/OrderPartyFill.h"
#include "bills/window/OrderPrintJob.h"
#include "bills/FollowUpMenu.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsComboList.h"
#include "forms/CtrlItemsClick.h"
#include "forms/FormUtil.h"
#include "forms/Pickers.h"
#include "forms/TypeDetailPicker.h"
#include "forms/InitControls.h"
#include "forms/RequiredFields.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "goods/MtlArg.h"
#include "goods/MtlLookup.h"
#include "goods/clsMtl.h"
#include "grids/PopCodeList.h"
#include "grids/StyleFile.h"
#include "lists/BillNumber.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/UnitMoney.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "platform/report/DataSet.h"
#include "print/frmPreview.h"
#include "foundation/FileUtil.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "foundation/TypedDate.h"

#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVariantMap>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString kSource = QStringLiteral("dlgOrder");

QString num(double v)
{
    return GeneralNumberText(v);
}

// Fields whose date may stay empty: a blank picker stores no date.
bool optionalDate(const QString& key)
{
    return key != QLatin1String("billdate") && key != QLatin1String("authdate");
}

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

QString optionKey(const char* name, int id)
{
    return kSource + QLatin1String(name) + QString::number(id);
}

}  // namespace

dlgOrder::dlgOrder(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kSource);
    setWindowTitle(QStringLiteral("订单表"));
    buildUi();
}

dlgOrder::~dlgOrder()
{
    if (mCtrlItems)
        mCtrlItems->Clear();
}

QToolButton* dlgOrder::addButton(const QString& key, const QString& caption, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(key);
    b->setText(caption);
    b->setToolTip(tip.isEmpty() ? caption : tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [this, key] { buttonClick(key); });
    mButtons.insert(key, b);
    return b;
}

void dlgOrder::addMenuEntry(QToolButton* button, const QString& key, const QString& text)
{
    QMenu* menu = button->menu();
    if (!menu) {
        menu = new QMenu(button);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // Room for the caption beside the drop-down arrow.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 34);
    }
    QAction* a = menu->addAction(text);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { menuClick(key.toLower()); });
}

void dlgOrder::buildUi()
{
    mLayout = new QVBoxLayout(this);
    mLayout->setContentsMargins(4, 4, 4, 4);
    mLayout->setSpacing(4);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tbrTop0"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto sep = [&](const QString& key) {
        auto* line = new QFrame(bar);
        line->setObjectName(key);
        line->setFrameShape(QFrame::VLine);
        row->addWidget(line);
        return line;
    };
    row->addWidget(addButton(QStringLiteral("Add"), QStringLiteral("增加"), QStringLiteral("增加")));
    row->addWidget(addButton(QStringLiteral("Edit"), QStringLiteral("修改"), QStringLiteral("修改")));
    row->addWidget(addButton(QStringLiteral("Delete"), QStringLiteral("删除"), QStringLiteral("删除当前记录")));
    row->addWidget(addButton(QStringLiteral("First"), QStringLiteral("首项"), QStringLiteral("跳转到首项")));
    row->addWidget(addButton(QStringLiteral("Pre"), QStringLiteral("前项"), QStringLiteral("跳转到前项")));
    row->addWidget(addButton(QStringLiteral("Next"), QStringLiteral("后项"), QStringLiteral("跳转到下项")));
    row->addWidget(addButton(QStringLiteral("Last"), QStringLiteral("末项"), QStringLiteral("跳转到最后项")));
    sep(QStringLiteral("sep1"));
    row->addWidget(addButton(QStringLiteral("Excel"), QStringLiteral("导出"), QStringLiteral("导出到Excel")));
    QToolButton* audit = addButton(QStringLiteral("Audit"), QStringLiteral("审核"), QStringLiteral("审核单据"));
    addMenuEntry(audit, QStringLiteral("auth"), QStringLiteral("评审"));
    row->addWidget(audit);
    QToolButton* oper = addButton(QStringLiteral("Oper"), QStringLiteral("操作"), QStringLiteral("反审核单据"));
    addMenuEntry(oper, QStringLiteral("Exec"), QStringLiteral("执行"));
    addMenuEntry(oper, QStringLiteral("UnExec"), QStringLiteral("反执行"));
    addMenuEntry(oper, QStringLiteral("ExecF"), QStringLiteral("引用完成"));
    addMenuEntry(oper, QStringLiteral("UnExecF"), QStringLiteral("反引用"));
    // The button only opens its entries: each entry is its own command.
    oper->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(oper);
    sep(QStringLiteral("sep2"));
    row->addWidget(addButton(QStringLiteral("Set"), QStringLiteral("设置"), QStringLiteral("设置一些参数")));
    QToolButton* design = addButton(QStringLiteral("Design"), QStringLiteral("设计"), QStringLiteral("设计单据样式"));
    addMenuEntry(design, QStringLiteral("styleexp"), QStringLiteral("导出设计样式"));
    addMenuEntry(design, QStringLiteral("styleimp"), QStringLiteral("导入设计样式"));
    row->addWidget(design);
    row->addWidget(addButton(QStringLiteral("Save"), QStringLiteral("保存"), QStringLiteral("保存当前单据")));
    row->addWidget(addButton(QStringLiteral("OK"), QStringLiteral("确定"), QString()));
    row->addWidget(addButton(QStringLiteral("Exit"), QStringLiteral("退出"), QString()));
    row->addStretch(1);
    mToolbar1 = new QWidget(bar);
    mToolbar1->setObjectName(QStringLiteral("tbrTop1"));
    auto* row1 = new QHBoxLayout(mToolbar1);
    row1->setContentsMargins(0, 0, 0, 0);
    row1->addWidget(addButton(QStringLiteral("SaveAdd"), QStringLiteral("保存并增加"),
                              QStringLiteral("保存当前单据并增加一个新的单据")));
    QToolButton* jz = addButton(QStringLiteral("JZ"), QStringLiteral("结账"), QString());
    jz->setVisible(false);
    row1->addWidget(jz);
    row->addWidget(mToolbar1);
    QToolButton* print = addButton(QStringLiteral("PrintPreview"), QStringLiteral("打印"), QStringLiteral("打印预览单据"));
    addMenuEntry(print, QStringLiteral("PrintDirect"), QStringLiteral("直接打印"));
    addMenuEntry(print, QStringLiteral("PrintSet"), QStringLiteral("报表设置"));
    row->addWidget(print);
    chkPriintDirect = new QCheckBox(QStringLiteral("直接到打印机"), bar);
    chkPriintDirect->setObjectName(QStringLiteral("chkPriintDirect"));
    row->addWidget(chkPriintDirect);
    cmbFile = new QComboBox(bar);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setMinimumWidth(140);
    connect(cmbFile, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        SaveSettingValue(optionKey("cmbFile", mKind.orderType), index);
        mKind.rptFileName = cmbFile->currentText();
    });
    row->addWidget(cmbFile);
    mLayout->addWidget(bar);

    auto* head = new QFrame(this);
    head->setObjectName(QStringLiteral("frameOrder"));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    lblOrderName = new QLabel(head);
    lblOrderName->setObjectName(QStringLiteral("lblOrderName"));
    QFont f = lblOrderName->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    lblOrderName->setFont(f);
    headRow->addWidget(lblOrderName);
    headRow->addStretch(1);
    lblFlag = new QLabel(QStringLiteral("审核标志"), head);
    lblFlag->setObjectName(QStringLiteral("lblFlag"));
    headRow->addWidget(lblFlag);
    lblFlagF = new QLabel(QStringLiteral("引用标志"), head);
    lblFlagF->setObjectName(QStringLiteral("lblFlagF"));
    headRow->addWidget(lblFlagF);
    lblSFK = new QLabel(head);
    lblSFK->setObjectName(QStringLiteral("lblSFK"));
    lblSFK->setVisible(false);
    headRow->addWidget(lblSFK);
    auto* lblDate = new QLabel(QStringLiteral("日期"), head);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    headRow->addWidget(lblDate);
    dtpDate = new QDateTimeEdit(QDateTime::currentDateTime(), head);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    GuardTypedDate(dtpDate);
    connect(dtpDate, &QDateTimeEdit::dateChanged, this, [this] { onDateChanged(); });
    headRow->addWidget(dtpDate);
    auto* lblCode = new QLabel(QStringLiteral("单据编号"), head);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    headRow->addWidget(lblCode);
    txtCode = new QLineEdit(head);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setReadOnly(true);
    txtCode->setMinimumWidth(170);
    headRow->addWidget(txtCode);
    chkMergeCode = new QCheckBox(QStringLiteral("编码相同打印合并"), head);
    chkMergeCode->setObjectName(QStringLiteral("chkMergeCode"));
    headRow->addWidget(chkMergeCode);
    chkPrintGroup = new QCheckBox(QStringLiteral("按照商品类别打印"), head);
    chkPrintGroup->setObjectName(QStringLiteral("chkPrintGroup"));
    chkPrintGroup->setVisible(false);
    headRow->addWidget(chkPrintGroup);
    mLayout->addWidget(head);

    frameLine = new QFrame(this);
    frameLine->setObjectName(QStringLiteral("frameLine"));
    frameLine->setFrameShape(QFrame::StyledPanel);
    mLayout->addWidget(frameLine);
    for (int i = 0; i < 3; ++i) {
        txtRemark[i] = new QPlainTextEdit(this);
        txtRemark[i]->setObjectName(forms::RemarkBoxName(i));
        txtRemark[i]->setVisible(false);
    }

    mLines = new bills::OrderLines(mState, *this, this);
    mLayout->addWidget(mLines->widget(), 1);

    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("frameStatus"));
    auto* srow = new QHBoxLayout(status);
    srow->setContentsMargins(0, 0, 0, 0);
    auto box = [&](QLineEdit*& edit, const char* name, const QString& caption) {
        srow->addWidget(new QLabel(caption, status));
        edit = new QLineEdit(status);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        srow->addWidget(edit);
    };
    box(txtBillMan, "txtBillMan", QStringLiteral("操作员"));
    box(txtBillDate, "txtBillDate", QStringLiteral("制单日期"));
    box(txtAuthMan, "txtAuthMan", QStringLiteral("审核人"));
    box(txtAuthDate, "txtAuthDate", QStringLiteral("审核日期"));
    mLayout->addWidget(status);
    resize(980, 640);
}

// ---------------------------------------------------------------- set-up

bool dlgOrder::Init(const QVariant& cOrder, int lngID, int lngModal, int lngObjID, const QString& strMsg)
{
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
    mKind = kind;
    mState.conn = gDbAdo.get();
    mState.kindId = lngID;
    mState.orderType = kind.orderType;
    mState.businessType = kind.businessType;
    mState.outType = kind.outType;
    mState.gridType = kind.gridType;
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
    mbChanged = false;
    mState.changed = false;
    mRet = 2;
    mlngRelOper = 0;
    mOps.reset();

    mcOrder.reset();
    if (auto given = bills::OrderFromArg(cOrder)) {
        mcOrder = given;
    } else if (cOrder.metaType().id() == QMetaType::QString && !cOrder.toString().isEmpty()) {
        mcOrder = std::make_shared<clsOrder>();
        mcOrder->Code = cOrder.toString();
        mcOrder->SetOrderType(kind.orderType);
    } else if (cOrder.metaType().id() == QMetaType::QVariantMap) {
        // A stored bill named by folders that cannot know the head class.
        const QVariantMap head = cOrder.toMap();
        if (!head.value(QStringLiteral("Code")).toString().isEmpty()) {
            mcOrder = std::make_shared<clsOrder>();
            mcOrder->Code = head.value(QStringLiteral("Code")).toString();
            mcOrder->SetOrderType(kind.orderType);
        }
    }
    mState.order = mcOrder.get();
    mbInited = true;
    return true;
}

bool dlgOrder::InitEx(const QVariant& room, int lngOrderType, int lngModal, int lngObjID, const QString& strMsg)
{
    auto given = bills::FrontDeskRoom::FromArg(room);
    if (!Init(QVariant(), lngOrderType, lngModal, lngObjID, strMsg))
        return false;
    mbHotelMode = true;
    mcHotel = std::make_unique<bills::FrontDeskRoom>(given ? *given : bills::FrontDeskRoom());
    mlngIsHotel = mcHotel->IsHotel;
    mState.operType = mcHotel->FlagF;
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
    const QString before = positionKey();
    mState.seeMode = lSeeMode;
    // A bill opened to be looked at has its own remembered place and size.
    if (mbLoaded && positionKey() != before)
        LoadFormPosEx(this, positionKey());
}

QString dlgOrder::positionKey() const
{
    return QString::number(mKind.id) + (mState.seeMode == 1 || mState.seeMode == 2 ? QStringLiteral("_1") : QString());
}

void dlgOrder::SetModal()
{
    mState.modal = true;
}

BillOps& dlgOrder::ops()
{
    if (!mOps) {
        mOps = std::make_unique<BillOps>(*gDbAdo, EngineOptions::FromGlobals(), gDbSys.get());
        // The anti-counterfeit codes of the detail grid go with the bill.
        mOps->SetExtraWrite([this](const clsOrder& order) { return !mLines || mLines->SaveDetailRows(order); });
    }
    return *mOps;
}

forms::ControlItem* dlgOrder::Field(const QString& fieldName) const
{
    return mCtrlItems ? mCtrlItems->GetItem(fieldName) : nullptr;
}

// ---------------------------------------------------------------- load

void dlgOrder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mbInited && !mbFormLoaded) {
        mbFormLoaded = true;
        formLoad();
    }
}

void dlgOrder::formLoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mbLoaded = false;
    mState.saved = false;
    lblOrderName->setText(mKind.caption);
    QString relCaption;
    GetRelButtonCaption(mKind.orderType, relCaption);
    if (mKind.gridType == 0)
        mLines->widget()->setVisible(false);
    if (mKind.orderType != 9)
        if (QToolButton* a = mButtons.value(QStringLiteral("Audit")))
            if (a->menu())
                for (QAction* act : a->menu()->actions())
                    act->setVisible(false);
    initOperMenu();
    mLines->LoadSettings();
    mLines->Prepare();
    loadTemplates();
    InitDynamicControl();
    procOpenOrder();
    initToolbar();
    LoadFormPosEx(this, positionKey());
    loadOptions();
    chkMergeCode->setVisible(mKind.lineKind == 1);
    mbLoaded = true;
    mbChanged = false;
    mState.changed = false;
    updateCaption();
    QApplication::restoreOverrideCursor();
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
    if (const auto rs = gDbSys->OpenRecordset(
            QStringLiteral("Select FileName From OrderDftRpt Where ObjID=? Order By OrderNo"), {mKind.orderType}))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cmbFile->addItem(rs->Text(0));
    if (cmbFile->count() == 0) {
        cmbFile->addItem(mKind.rptFileName);
        cmbFile->setCurrentIndex(0);
        return;
    }
    int index = static_cast<int>(LeadingNumber(GetSettingValue(optionKey("cmbFile", mKind.orderType), 0).toString()));
    index = std::clamp(index, 0, cmbFile->count() - 1);
    cmbFile->setCurrentIndex(index);
}

void dlgOrder::loadOptions()
{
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
    SaveSettingValue(optionKey("PrintDirect", mKind.id), chkPriintDirect->isChecked() ? 1 : 0);
    SaveSettingValue(optionKey("PrintMergeCode", mKind.id), chkMergeCode->isChecked() ? 1 : 0);
    SaveSettingValue(optionKey("PrintGroup", mKind.id), chkPrintGroup->isChecked() ? 1 : 0);
}

void dlgOrder::InitDynamicControl()
{
    if (mCtrlItems)
        mCtrlItems->Clear();
    auto rows = forms::OpenBillHeadLayout(mKind.id);
    if (!rows || rows->RecordCount() == 0) {
        frameLine->setVisible(false);
        return;
    }
    mCtrlItems = std::make_unique<forms::ControlItems>();
    mCtrlItems->SetForm(this, frameLine);
    mCtrlItems->SetRemarkTextBox(this, 3);
    forms::InitControls(*mCtrlItems, *rows);
    mState.ctrlItems = mCtrlItems.get();
    int bottom = 0;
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
    for (const auto& item : *mCtrlItems) {
        if (item->dtp && optionalDate(item->FieldName.toLower())) {
            // An optional date: blank until set, Delete clears it.
            item->dtp->setSpecialValueText(QStringLiteral(" "));
            item->dtp->installEventFilter(this);
        }
    }
    forms::ControlItems* set = mCtrlItems.get();
    connect(set, &forms::ControlItems::Change, this, &dlgOrder::onChange);
    connect(set, &forms::ControlItems::Validate, this, &dlgOrder::onValidate);
    connect(set, &forms::ControlItems::GotFocus, this, &dlgOrder::onGotFocus);
    connect(set, &forms::ControlItems::KeyPress, this, &dlgOrder::onKeyPress);
    connect(set, &forms::ControlItems::Click, this, &dlgOrder::onClick);
    connect(set, &forms::ControlItems::UpClick, this, [this](forms::ControlItem* it) { onUpDown(it, 1); });
    connect(set, &forms::ControlItems::DownClick, this, [this](forms::ControlItem* it) { onUpDown(it, -1); });
}

void dlgOrder::procOpenOrder()
{
    if (mKind.orderType == 3 || (mKind.orderType >= 46 && mKind.orderType <= 48)) {
        lblFlag->setVisible(false);
        txtAuthMan->setVisible(false);
        txtAuthDate->setVisible(false);
    }
    if (!mcOrder) {
        ProcOrder(2, 1);
    } else {
        clsOrder& o = *mcOrder;
        o.SetOrderType(mKind.orderType);
        if (!loadHead(o, o.Code) || o.ID == 0) {
            // The bill is gone: a new bill with its party, discount, grade and remark.
            const QString customer = o.Customer, code = o.CustomerCode, vender = o.Vender, grade = o.MemGrade,
                          remark = o.Remark;
            const double agio = o.Agio;
            mcOrder.reset();
            ProcOrder(2, 1);
            if (mcOrder) {
                mcOrder->Customer = customer;
                mcOrder->CustomerCode = code;
                mcOrder->Vender = vender;
                mcOrder->Agio = agio;
                mcOrder->MemGrade = grade;
                mcOrder->Remark = remark;
                LoadUIFromOrder(*mcOrder);
            }
        } else {
            mState.operType = 3;
            LoadUIFromOrder(o);
        }
    }
    if (mState.modal && !mstrMsg.isEmpty()) {
        QFont f = lblFlag->font();
        f.setPointSize(9);
        lblFlag->setFont(f);
        lblFlag->setText(mstrMsg);
    }
}

void dlgOrder::initToolbar()
{
    const bool shown = mcOrder != nullptr;
    for (const char* k : {"Audit", "Oper", "Delete", "Edit", "Excel", "PrintPreview"})
        mButtons.value(QLatin1String(k))->setEnabled(shown);
    const bool modal = mState.modal;
    for (const char* k : {"Save", "Add", "Delete", "Audit", "Oper", "First", "Pre", "Next", "Last"})
        mButtons.value(QLatin1String(k))->setVisible(!modal);
    for (const char* k : {"sep1", "sep2"})
        if (auto* w = findChild<QWidget*>(QLatin1String(k)))
            w->setVisible(!modal);
    mButtons.value(QStringLiteral("OK"))->setVisible(modal);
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
    if (modal) {
        mButtons.value(QStringLiteral("Audit"))->setVisible(!mbHotelMode);
        mButtons.value(QStringLiteral("Oper"))->setVisible(!mbHotelMode);
    }
    mToolbar1->setVisible(!modal || !mButtons.value(QStringLiteral("JZ"))->isHidden());
}

// ---------------------------------------------------------------- showing a bill

void dlgOrder::LoadUIFromOrder(clsOrder& o)
{
    if (!forms::ParseFormDate(o.BillDate).isValid())
        o.BillDate = forms::FormDateText(QDateTime::currentDateTime());
    mButtons.value(QStringLiteral("Delete"))->setEnabled(true);
    const bool was = mbLoaded;
    mbLoaded = false;
    txtCode->setText(o.Code);
    dtpDate->setDateTime(forms::ParseFormDate(o.BillDate));
    mbLoaded = was;
    setLabelColor(lblFlag, palette().color(QPalette::ButtonText));
    LockUI(false);
    mlngOrderID = o.ID;
    if (o.CheckFlag == 1) {
        lblFlag->setText(QStringLiteral("已审核"));
        LockUI(true);
    } else {
        lblFlag->setVisible(mKind.orderType != 46 && !(mKind.orderType == 3 || (mKind.orderType >= 46 && mKind.orderType <= 48)));
        lblFlag->setText(QStringLiteral("未审核"));
    }
    mButtons.value(QStringLiteral("Audit"))->setText(o.CheckFlag != 0 ? QStringLiteral("反审") : QStringLiteral("审核"));
    if (o.FlagE == -1) {
        lblFlag->setText(QStringLiteral("作废"));
        setLabelColor(lblFlag, Qt::red);
        lblSFK->setVisible(false);
        LockUI(true);
    } else {
        if (o.FlagE > 0)
            lblFlag->setText(lblFlag->text() + QStringLiteral("[已执行]"));
        if (mKind.orderType == 31 || mKind.orderType == 41) {
            lblSFK->setVisible(true);
            const double open = RoundHalfEven(o.WSFMoney(), 2);
            if (open != 0) {
                lblSFK->setText(QStringLiteral("未收付款：") + num(open));
                setLabelColor(lblSFK, Qt::red);
            } else {
                lblSFK->setText(QStringLiteral("无欠款"));
                setLabelColor(lblSFK, palette().color(QPalette::ButtonText));
            }
        } else {
            lblSFK->setVisible(false);
        }
    }
    lblFlagF->setText(o.FlagF == 1 ? QStringLiteral("已被引用") : QStringLiteral("未引用"));
    showStatus();
    mbLoaded = false;
    if (mCtrlItems) {
        bills::LoadOrderControls(o, *mCtrlItems, *gDbAdo);
        if (forms::ControlItem* c = Field(QStringLiteral("code")))
            c->SetText(o.Code);
        for (const auto& item : *mCtrlItems)
            if (item->dtp && optionalDate(item->FieldName.toLower())) {
                const QString key = item->FieldName.toLower();
                const QString value = key == QLatin1String("dhdate") ? o.DHDate
                                    : (key == QLatin1String("jhdate") || key == QLatin1String("sfkdate")) ? o.JHDate
                                                                                                      : QStringLiteral("x");
                if (value.trimmed().isEmpty())
                    item->dtp->setDateTime(item->dtp->minimumDateTime());
            }
        if (forms::ControlItem* bm = Field(QStringLiteral("billman")); bm && bm->txtBox)
            bm->txtBox->setText(o.BillMan);
    }
    mbLoaded = was;
    mState.order = &o;
    loadAssembly(o);
    mLines->LoadProp();
}

void dlgOrder::showStatus()
{
    if (!mcOrder)
        return;
    txtBillMan->setText(mcOrder->BillMan);
    txtBillDate->setText(mcOrder->BillDate);
    txtAuthMan->setText(mcOrder->AuthMan);
    txtAuthDate->setText(mcOrder->CheckFlag == 1 ? mcOrder->AuthDate : QString());
}

void dlgOrder::LockUI(bool lock)
{
    if (mState.seeMode == 1)
        lock = true;
    if (mCtrlItems) {
        if (lock) {
            mCtrlItems->LockAll(true);
        } else {
            mCtrlItems->EnalbleAll(true);
            mCtrlItems->LockAll(false);
            // Fields the layout locks stay locked.
            if (auto rows = forms::OpenBillHeadLayout(mKind.id))
                for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
                    if (rows->Int(QStringLiteral("IsLocked")) == 1)
                        if (forms::ControlItem* it = Field(rows->Text(QStringLiteral("Code"))))
                            it->SetEnabled(false);
        }
    }
    dtpDate->setEnabled(!lock);
    if (auto* g = mLines->widget()->findChild<grid::Grid*>(QStringLiteral("grdPage")))
        g->setEnabled(true), g->setProperty("Editable", lock ? 0 : 2);
}

void dlgOrder::showOrderFlag()
{
    if (!mcOrder)
        return;
    QString t = mcOrder->CheckFlag == 1 ? QStringLiteral("已审核") : QStringLiteral("未审核");
    if (mcOrder->FlagE > 0)
        t += QStringLiteral("[已执行]");
    lblFlag->setText(t);
}

void dlgOrder::loadAssembly(clsOrder& o)
{
    if (mKind.orderType != 58 || !mCtrlItems || o.Code.isEmpty())
        return;
    const auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("Select * From JXC_IOCKCJB Where BillCode=? And IsZZCX=1 Order By ID"), {o.Code});
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    auto m = std::make_shared<clsMtl>();
    m->Code = rs->Text(QStringLiteral("CLCode"));
    m->Name = rs->Text(QStringLiteral("CLName"));
    m->Unit = rs->Text(QStringLiteral("Unit"));
    m->SetAmount(rs->Number(QStringLiteral("Amount")));
    m->SetOriginPrice(rs->Number(QStringLiteral("Price")));
    for (const auto& item : *mCtrlItems) {
        const QString k = item->FieldName.toLower();
        if (k == QLatin1String("clcode"))
            item->SetText(m->Code);
        else if (k == QLatin1String("clname"))
            item->SetText(m->Name);
        else if (k == QLatin1String("unit"))
            item->SetText(m->Unit);
        else if (k == QLatin1String("amount"))
            item->SetText(num(m->Amount()));
        else if (k == QLatin1String("price")) {
            item->SetText(num(rs->Number(QStringLiteral("Price"))));
            item->SetEnabled(false);
        }
    }
    mcMtl = m;
}

std::shared_ptr<clsMtl> dlgOrder::assemblyFromHead()
{
    if (mKind.orderType != 58 || !mCtrlItems)
        return nullptr;
    forms::ControlItem* code = Field(QStringLiteral("CLCode"));
    std::shared_ptr<clsMtl> m = goods::GetMtlFromDBByCode(code ? code->Text() : QString(), mKind.businessType, QStringLiteral("Code"));
    if (!m)
        m = std::make_shared<clsMtl>();
    for (const auto& item : *mCtrlItems) {
        const QString k = item->FieldName.toLower();
        if (k == QLatin1String("amount"))
            m->SetAmount(LeadingNumber(item->Text()));
        else if (k == QLatin1String("price"))
            m->SetCJPrice(LeadingNumber(item->Text()));
    }
    m->BillCode = mcOrder ? mcOrder->Code : QString();
    mcMtl = m;
    return m;
}

// ---------------------------------------------------------------- commands

void dlgOrder::ClickButton(const QString& key)
{
    buttonClick(key);
}

void dlgOrder::ClickMenu(const QString& key)
{
    menuClick(key.toLower());
}

void dlgOrder::buttonClick(const QString& key)
{
    QToolButton* b = mButtons.value(key);
    if (b)
        b->setEnabled(false);
    const QPointer<QToolButton> guard(b);
    if (key == QLatin1String("Add")) {
        ProcOrder(2, 1);
    } else if (key == QLatin1String("Edit")) {
        ProcOrder(3, 1);
    } else if (key == QLatin1String("Delete")) {
        ProcOrder(b && b->text() == QStringLiteral("作废") ? 9 : 4, 1);
    } else if (key == QLatin1String("First")) {
        FindOrder(0);
    } else if (key == QLatin1String("Pre")) {
        FindOrder(1);
    } else if (key == QLatin1String("Next")) {
        FindOrder(2);
    } else if (key == QLatin1String("Last")) {
        FindOrder(3);
    } else if (key == QLatin1String("Save")) {
        if (ProcSaveOrder(0))
            mRet = 1;
    } else if (key == QLatin1String("OK")) {
        ProcOK();
    } else if (key == QLatin1String("JZ")) {
        mlngRelOper = 1;
        ProcOK();
    } else if (key == QLatin1String("Set")) {
        if (!shell::HasWindowClass(QStringLiteral("dlgTypeSet"))) {
            shell::ShowPlaceholder(mState.msgId, QStringLiteral("dlgTypeSet"), shell::MainWindow(), false);
        } else if (QWidget* w = shell::NewWindow(QStringLiteral("dlgTypeSet"), shell::MainWindow())) {
            shell::CallInit(w, "Init", {QString(), QVariant::fromValue(gDbAdo.get()), QStringLiteral("Pub_TypeDetail"), true});
            w->show();
        }
    } else if (key == QLatin1String("PrintPreview")) {
        bool go = true;
        if (mbChanged && mcOrder && (mcOrder->CheckFlag == 0 || mbHotelMode)) {
            if (msgbox::Show(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), msgbox::Buttons::YesNo,
                             msgbox::Icon::Question, this) != msgbox::Answer::Yes
                || !ProcSaveOrder(0))
                go = false;
        }
        if (go) {
            mlngPrintDirect = chkPriintDirect->isChecked() ? 1 : 0;
            mlngPrintMergeCode = chkMergeCode->isChecked() ? 1 : 0;
            ProcPrintPreview(0, mlngPrintDirect == 1, mlngPrintMergeCode == 1, 0);
        }
    } else if (key == QLatin1String("Export") || key == QLatin1String("Excel")) {
        bool go = true;
        if (mbChanged && mcOrder && mcOrder->CheckFlag == 0) {
            if (msgbox::Show(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), msgbox::Buttons::YesNo,
                             msgbox::Icon::Question, this) != msgbox::Answer::Yes
                || !ProcSaveOrder(0))
                go = false;
        }
        if (go)
            ProcPrintPreview(2, false, false, 0);
    } else if (key == QLatin1String("Audit")) {
        ProcAudit(b && b->text() == QStringLiteral("审核") ? 1 : 0);
    } else if (key == QLatin1String("Oper")) {
        // The button opens its entries; only the caption "执行" executes at once.
        if (b && b->text() == QStringLiteral("执行"))
            ProcExec(1);
    } else if (key == QLatin1String("Exit")) {
        close();
    } else if (key == QLatin1String("SaveAdd")) {
        ProcSaveOrder(1);
    } else if (key == QLatin1String("Design")) {
        openDesigner();
    }
    if (guard)
        guard->setEnabled(true);
    if (guard && (key == QLatin1String("Delete") || key == QLatin1String("Audit") || key == QLatin1String("Oper")
                  || key == QLatin1String("Edit") || key == QLatin1String("Excel") || key == QLatin1String("PrintPreview")))
        guard->setEnabled(mcOrder != nullptr);
}

void dlgOrder::openDesigner()
{
    QWidget* designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), shell::MainWindow());
    if (!designer) {
        shell::ShowPlaceholder(mState.msgId, QStringLiteral("dlgDBStyle"), shell::MainWindow(), true);
        return;
    }
    QPointer<QWidget> w(designer);
    if (!shell::CallInit(w, "Init", {mKind.id, mKind.businessType, QStringLiteral("OrderDftRpt")})) {
        shell::UnloadWindow(w);
        return;
    }
    forms::RunModalWindow(w);
    const bool stored = w && shell::WindowResult(w) == shell::kResultOk;
    if (w)
        shell::UnloadWindow(w);
    if (!stored)
        return;
    // The kind and its head layout as the designer left them.
    bills::OrderKind kind;
    if (bills::OrderKind::Read(*gDbSys, mKind.id, kind))
        mKind = kind;
    const bool was = mbLoaded;
    mbLoaded = false;
    InitDynamicControl();
    if (mcOrder)
        LoadUIFromOrder(*mcOrder);
    mbLoaded = was;
}

void dlgOrder::menuClick(const QString& key)
{
    if (key == QLatin1String("printset")) {
        ProcPrintPreview(1, false, false, 0);
    } else if (key == QLatin1String("printdirect")) {
        ProcPrintPreview(0, true, mlngPrintMergeCode == 1, 0);
    } else if (key == QLatin1String("styleimp") || key == QLatin1String("styleexp")) {
        GridDispImpExp(key == QLatin1String("styleimp") ? 1 : -1,
                       mLines->widget()->findChild<grid::Grid*>(QStringLiteral("grdPage")), mKind.gridType, mKind.id, 0);
    } else if (key == QLatin1String("exec")) {
        ProcExec(1);
    } else if (key == QLatin1String("unexec")) {
        ProcExec(0);
    } else if (key == QLatin1String("execf")) {
        ProcExecF(1);
    } else if (key == QLatin1String("unexecf")) {
        ProcExecF(0);
    } else if (key == QLatin1String("auth")) {
        ProcAuth(2);
    } else if (const int type = bills::FollowUpTypeOf(key)) {
        buildFollowUp(type);
    } else if (operEntryWithoutWindow(key)) {
        // Production bills have no windows in this edition.
        shell::ShowPlaceholder(mState.msgId, QStringLiteral("frmSCD"), this, false, QStringLiteral("生产管理"));
    }
}

void dlgOrder::initOperMenu()
{
    QToolButton* oper = mButtons.value(QStringLiteral("Oper"));
    const bills::OperMenu menu = bills::OperMenuEntries(mKind.orderType);
    if (menu.clearFirst && oper->menu())
        oper->menu()->clear();
    for (const bills::OperEntry& e : menu.entries)
        if (!oper->menu() || !oper->menu()->findChild<QAction*>(e.key)) {
            if (oper->menu() && !oper->menu()->isEmpty())
                oper->menu()->addSeparator();
            addMenuEntry(oper, e.key, e.caption);
            oper->setPopupMode(QToolButton::InstantPopup);
        }
    updateOperMenu();
}

void dlgOrder::updateOperMenu()
{
    QToolButton* oper = mButtons.value(QStringLiteral("Oper"));
    if (!oper->menu())
        return;
    // No production extension is stored in this edition: nothing is finished.
    const int flagFinish = 0;
    for (QAction* a : oper->menu()->actions())
        if (!a->objectName().isEmpty())
            a->setEnabled(bills::OperEntryEnabled(mKind.orderType, a->objectName(), flagFinish));
}

bool dlgOrder::operEntryWithoutWindow(const QString& key) const
{
    for (const bills::OperEntry& e : bills::OperMenuEntries(mKind.orderType).entries)
        if (e.key.toLower() == key && bills::FollowUpTypeOf(key) == 0)
            return true;
    return false;
}

void dlgOrder::buildFollowUp(int type)
{
    if (IsInvalidOperMsg(mState.msgId, 2))
        return;
    if (!mcOrder || mcOrder->ID == 0 || !stored(*mcOrder)) {
        msgbox::Warn(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), this);
        return;
    }
    BillLines lines;
    if (!ops().engine().LoadLines(*mcOrder, lines))
        return;
    const OpOutcome out = ops().BuildRelOrder(*mcOrder, type, lines, forms::FormDateText(dtpDate->dateTime()));
    keepStoredAgio(*mcOrder);
    QString made;
    for (const BillEvent& e : out.events)
        if (e.reason == QLatin1String("follow_up"))
            made = e.bill;
    if (!out.done || made.isEmpty())
        return;
    // The generated bill opens in a window of its own kind.
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    if (!w)
        return;
    if (!shell::CallInit(w, "Init", {made, type, 0, 0, QString()})) {
        shell::UnloadWindow(w);
        return;
    }
    shell::CallIfPresent(w, "SetMsgID", {shell::GetOrderCmdID(type)});
    w->show();
    const QString code = mcOrder->Code;
    if (loadHead(*mcOrder, code)) {
        const bool was = mbLoaded;
        mbLoaded = false;
        LoadUIFromOrder(*mcOrder);
        mbLoaded = was;
    }
}

void dlgOrder::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3: mLines->SetInputFocus(5); return;
    case Qt::Key_F4: mLines->SetInputFocus(6); return;
    case Qt::Key_F5:
    case Qt::Key_F7:
    case Qt::Key_F8: ProcOK(); return;
    case Qt::Key_F9:
        if (ProcSaveOrder(0))
            mRet = 1;
        return;
    case Qt::Key_F10: buttonClick(QStringLiteral("PrintPreview")); return;
    case Qt::Key_Escape: close(); return;
    case Qt::Key_P:
        if (event->modifiers() & Qt::ControlModifier) {
            buttonClick(QStringLiteral("PrintPreview"));
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void dlgOrder::ProcOK()
{
    if (mbHotelMode) {
        if (mCtrlItems && !forms::CheckNotNull(*mCtrlItems))
            return;
        msgbox::Warn(QStringLiteral("前台结账功能尚未开通！"), this);
        return;
    }
    if (!ProcSaveOrder(0))
        return;
    if (QWidget* records = shell::GetActiveFormByName(QStringLiteral("dlgCustomer")))
        shell::CallIfPresent(records, "LoadOrderToGridByRow", {bills::OrderArg(mcOrder), mState.msgId});
    mRet = 1;
    close();
}

// ---------------------------------------------------------------- save

bool dlgOrder::loadHead(clsOrder& order, const QString& code)
{
    if (!ops().Load(order, mKind.orderType, code))
        return false;
    keepStoredAgio(order);
    return true;
}

void dlgOrder::keepStoredAgio(clsOrder& order)
{
    // The head row's own discount, not a member's discount column read after it.
    if (order.Code.isEmpty() || mKind.tableName.isEmpty())
        return;
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select Agio From ") + mKind.tableName
                                              + QStringLiteral(" Where OrderType=? And Code=?"),
                                          {mKind.orderType, order.Code});
    if (rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        if (const auto v = StrictNumber(rs->Text(0)))
            order.Agio = *v;
    }
}

bool dlgOrder::stored(const clsOrder& order)
{
    if (order.Code.isEmpty())
        return false;
    return ops().engine().IsExistOrder(order);
}

bool dlgOrder::saveUIToOrder(clsOrder& o)
{
    if (mState.calcTotal) {
        mLines->CalcOrderFeePrice();
        mLines->CalcOrderMtlPrice();
        mState.calcTotal = false;
    }
    o.SetOrderType(mKind.orderType);
    o.InOutType = mKind.outType;
    o.Code = txtCode->text();
    if (o.ID == 0)
        o.BillDate = forms::FormDateText(dtpDate->dateTime());
    // A bill opened for a member names it; a stored bill keeps its own.
    if (mlngObjID != 0)
        o.ObjID = mlngObjID;
    if (o.Agio == 0)
        o.Agio = 1;
    o.BillMan = gUserName;
    o.Branch = gBranch;
    o.OrderCaption = mKind.caption;
    const bool ok = bills::SaveOrderControls(o, mCtrlItems.get(), *gDbAdo);
    o.RealSFMoney = o.TotalPrice * (o.Agio == 0 ? 1 : o.Agio);
    if (o.TotalPrice == 0 && ok) {
        if (mKind.orderType == 71) {
            msgbox::Warn(QStringLiteral("付款金额不能为零！"), this);
            return false;
        }
        if (mKind.orderType == 81) {
            msgbox::Warn(QStringLiteral("收款金额不能为零！"), this);
            return false;
        }
    }
    return ok;
}

int dlgOrder::NewBillKind() const
{
    const bool isNew = !mcOrder || mcOrder->ID == 0;
    return isNew && mState.seeMode == 0 ? mKind.id : 0;
}

bool dlgOrder::ProcSaveOrder(int flag)
{
    BillLines lines;
    if (!mLines->CollectLines(lines))
        return false;
    return SaveWithLines(lines, flag != 0);
}

bool dlgOrder::SaveWithLines(BillLines& lines, bool newAfter)
{
    if (!mcOrder)
        startNewOrder();
    clsOrder& o = *mcOrder;
    if (mbHotelMode) {
        msgbox::Warn(QStringLiteral("前台结账功能尚未开通！"), this);
        return false;
    }
    const bool isStored = o.ID != 0 && stored(o);
    if (IsInvalidOperMsg(mState.msgId, isStored ? 3 : 2))
        return false;
    if (o.CheckFlag == 1) {
        msgbox::Show(QStringLiteral("单据已经审核过，不能修改!"), msgbox::Buttons::Ok, msgbox::Icon::Information, this);
        return false;
    }
    if (mCtrlItems && !mCtrlItems->CheckTyped())
        return false;
    // The head is read into a copy: a refused save leaves the bill shown as it was.
    clsOrder head;
    head = std::move(*o.Clone());
    head.ID = o.ID;
    head.Code = o.Code;
    head.FlagE = o.FlagE;
    head.CheckFlag = o.CheckFlag;
    head.FlagF = o.FlagF;
    head.YSFMoney = o.YSFMoney;
    head.YTMoney = o.YTMoney;
    head.RelBillCode = o.RelBillCode;
    head.DDState = o.DDState;
    head.Custom6 = o.Custom6;
    head.Custom7 = o.Custom7;
    head.Custom8 = o.Custom8;
    head.Custom9 = o.Custom9;
    head.Custom10 = o.Custom10;
    if (!saveUIToOrder(head))
        return false;
    if (mKind.gridType > 0 && lines.goods.empty() && lines.fees.empty()) {
        msgbox::Warn(QStringLiteral("单据没有数据，将无法保存！"), this);
        return false;
    }
    if (mCtrlItems && !forms::CheckNotNull(*mCtrlItems))
        return false;
    if (!isStored) {
        // A new bill takes its number inside the save.
        head.ID = 0;
        head.Code.clear();
    }
    std::shared_ptr<clsMtl> assembly = assemblyFromHead();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OpOutcome out = ops().Save(head, lines, assembly.get());
    QApplication::restoreOverrideCursor();
    if (!out.done)
        return false;
    clsOrder reread;
    if (loadHead(reread, head.Code))
        head = std::move(reread);
    o = std::move(head);
    mState.operType = 3;
    o.OperType = 3;
    mState.saved = true;
    SetChanged(false);
    const bool was = mbLoaded;
    LoadUIFromOrder(o);
    mbLoaded = was;
    SetChanged(false);
    initToolbar();
    if (newAfter)
        ProcOrder(2, 1);
    return true;
}

// ---------------------------------------------------------------- new, modify, delete, void

void dlgOrder::clearHeadInputs()
{
    for (QWidget* area : {static_cast<QWidget*>(frameLine), findChild<QWidget*>(QStringLiteral("frameOrder")),
                          findChild<QWidget*>(QStringLiteral("frameStatus"))})
        if (area)
            forms::ClearFormInputs(area);
    for (QPlainTextEdit* box : txtRemark)
        box->clear();
}

void dlgOrder::startNewOrder()
{
    mcOrder = std::make_shared<clsOrder>();
    mcOrder->SetOrderType(mKind.orderType);
    mcOrder->OperType = 2;
    mState.order = mcOrder.get();
    mState.operType = 2;
}

void dlgOrder::ProcOrder(int operation, int flag)
{
    if (operation != 2 && operation != 3 && operation != 4 && operation != 9)
        return;
    if (IsInvalidOperMsg(mState.msgId, operation == 9 ? 4 : operation))
        return;
    if (operation == 2) {
        if (mcOrder && !mcOrder->Code.isEmpty() && mcOrder->ID == 0 && !mbChanged && !stored(*mcOrder))
            return;
        if (mbChanged && mcOrder && mcOrder->CheckFlag == 0) {
            if (msgbox::Show(QStringLiteral("单据已经改变，是否保存当前单据?"), msgbox::Buttons::YesNo,
                             msgbox::Icon::Question, this) == msgbox::Answer::Yes)
                ProcSaveOrder(0);
        }
        startNewOrder();
        const bool was = mbLoaded;
        mbLoaded = false;
        clearHeadInputs();
        QString date;
        mstrProposedCode = GetOrderCode(mKind.orderType, mKind.preCode, mKind.format, date);
        mcOrder->Code = mstrProposedCode;
        mcOrder->BillMan = gUserName;
        mcOrder->Branch = gBranch;
        mcOrder->BillDate = forms::FormDateText(QDateTime::currentDateTime());
        LoadUIFromOrder(*mcOrder);
        lblFlag->setText(QStringLiteral("未审核"));
        mLines->ClearLines();
        mbLoaded = was;
        SetChanged(false);
        initToolbar();
        return;
    }
    if (operation == 3) {
        if (!mcOrder) {
            msgbox::Warn(QStringLiteral("还未选定单据修改，请先选择！"), this);
            return;
        }
        // A bill never stored has nothing to modify.
        if (mcOrder->ID == 0 || !stored(*mcOrder)) {
            SetChanged(false);
            return;
        }
        // The same checks as a save.
        ProcSaveOrder(0);
        return;
    }
    if (!mcOrder) {
        msgbox::Warn(operation == 4 ? QStringLiteral("还未选定单据删除，请先选择！") : QStringLiteral("还未选定单据修改，请先选择！"), this);
        return;
    }
    if (mcOrder->ID == 0 || !stored(*mcOrder)) {
        msgbox::Warn(operation == 4 ? QStringLiteral("单据还未增加到数据库，无法删除！")
                                    : QStringLiteral("单据还未增加到数据库，无法作废！"), this);
        return;
    }
    clsOrder current;
    if (!loadHead(current, mcOrder->Code))
        return;
    if (!confirmGuards(current, operation == 4))
        return;
    const QString question = operation == 4
        ? QStringLiteral("确实要删除单据【编号=") + current.Code + QStringLiteral("】的单据吗？")
        : QStringLiteral("单据作废后将无法恢复，确实要作废单据【编号=") + current.Code + QStringLiteral("】的单据吗？");
    if (msgbox::Show(question, msgbox::Buttons::YesNo, msgbox::Icon::Question, this) != msgbox::Answer::Yes)
        return;
    if (operation == 4) {
        if (!ops().Delete(*mcOrder).done)
            return;
        const bool was = mbLoaded;
        mbLoaded = false;
        clearHeadInputs();
        mLines->ClearLines();
        mbLoaded = was;
        SetChanged(false);
        mcOrder.reset();
        mState.order = nullptr;
        FindOrder(2);
        initToolbar();
        return;
    }
    const bool voided = ops().Void(*mcOrder).done;
    keepStoredAgio(*mcOrder);
    if (!voided)
        return;
    const bool was = mbLoaded;
    LoadUIFromOrder(*mcOrder);
    mbLoaded = was;
    lblFlag->setText(QStringLiteral("作废"));
    setLabelColor(lblFlag, Qt::red);
    LockUI(true);
    SetChanged(false);
}

bool dlgOrder::confirmGuards(clsOrder& order, bool forDelete)
{
    QString text;
    if (ops().engine().IsHasYY(order, text)) {
        msgbox::Warn((forDelete ? QStringLiteral("该单据已被引用，无法修改或删除！") : QStringLiteral("该单据已被引用，无法作废！"))
                         + QStringLiteral("\r") + text, this);
        return false;
    }
    if (!forDelete)
        return true;
    if (order.CheckFlag == 1) {
        msgbox::Warn(QStringLiteral("该单据已被审核，无法修改或删除，请先反审！\r") + text, this);
        return false;
    }
    if (order.FlagE > 0) {
        msgbox::Warn(QStringLiteral("该单据已经执行，无法修改或删除，请先反执行！\r") + text, this);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- navigation

void dlgOrder::FindOrder(int direction)
{
    if (mcOrder && mcOrder->CheckFlag == 0 && mbChanged) {
        if (msgbox::Show(QStringLiteral("单据已经改变，是否保存新单据?"), msgbox::Buttons::YesNo, msgbox::Icon::Question,
                         this) == msgbox::Answer::Yes)
            ProcSaveOrder(0);
    }
    const bills::FindScope scope = bills::UserScope(mKind.tableName, mKind.orderType, mState.msgId);
    const auto dir = static_cast<bills::FindDirection>(direction);
    const bills::FindResult r = bills::FindOrder(*gDbAdo, scope, dir, mcOrder != nullptr, mcOrder ? mcOrder->ID : 0);
    if (!r.ran || r.failed)
        return;
    if (r.code.isEmpty()) {
        const QString text = (dir == bills::FindDirection::First || dir == bills::FindDirection::Last)
            ? QStringLiteral("数据库中不存在记录！")
            : dir == bills::FindDirection::Previous ? QStringLiteral("已经是最前项了") : QStringLiteral("已经是最后项了");
        msgbox::Warn(text, this);
        return;
    }
    auto found = std::make_shared<clsOrder>();
    if (!loadHead(*found, r.code))
        return;
    mcOrder = found;
    mState.operType = 3;
    mcOrder->OperType = 3;
    const bool was = mbLoaded;
    mbLoaded = false;
    LoadUIFromOrder(*mcOrder);
    mbLoaded = was;
    SetChanged(false);
    initToolbar();
}

void dlgOrder::onDateChanged()
{
    if (!mbLoaded || !mcOrder || mcOrder->ID != 0)
        return;
    QString date = forms::FormDateText(dtpDate->dateTime());
    mcOrder->BillDate = date;
    mstrProposedCode = GetOrderCode(mKind.orderType, mKind.preCode, mKind.format, date);
    mcOrder->Code = mstrProposedCode;
    txtCode->setText(mcOrder->Code);
    if (forms::ControlItem* c = Field(QStringLiteral("code")))
        c->SetText(mcOrder->Code);
}

// ---------------------------------------------------------------- audit, execute, reviews

void dlgOrder::ProcAudit(int flag)
{
    if (IsInvalidOperMsg(mState.msgId, 5))
        return;
    if (!mcOrder) {
        msgbox::Warn(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), this);
        return;
    }
    if (flag == 1 && mcOrder->CheckFlag == 1) {
        msgbox::Warn(QStringLiteral("已经审核不能再审核！"), this);
        return;
    }
    if (mcOrder->ID == 0) {
        msgbox::Warn(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), this);
        return;
    }
    const OpOutcome out = ops().Audit(*mcOrder, flag, QString(), forms::FormDateText(dtpDate->dateTime()));
    keepStoredAgio(*mcOrder);
    if (out.done) {
        if (flag == 1) {
            lblFlag->setText(QStringLiteral("已审核"));
            LockUI(true);
        } else {
            LockUI(false);
            lblFlag->setText(QStringLiteral("未审核"));
        }
    }
    mButtons.value(QStringLiteral("Audit"))->setText(mcOrder->CheckFlag != 0 ? QStringLiteral("反审") : QStringLiteral("审核"));
    showOrderFlag();
    txtAuthMan->setText(mcOrder->AuthMan);
    txtAuthDate->setText(mcOrder->AuthDate);
    if (forms::ControlItem* a = Field(QStringLiteral("authman")); a && a->txtBox)
        a->txtBox->setText(mcOrder->AuthMan);
}

void dlgOrder::ProcExec(int flag)
{
    if (IsInvalidOperMsg(mState.msgId, 6))
        return;
    if (!mcOrder || mcOrder->ID == 0) {
        msgbox::Warn(QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！"), this);
        return;
    }
    if (flag == 1 && mcOrder->FlagE == 1) {
        msgbox::Warn(QStringLiteral("已经执行不能再执行！"), this);
        return;
    }
    const OpOutcome out = ops().Exec(*mcOrder, flag);
    keepStoredAgio(*mcOrder);
    if (out.done && flag == 1)
        LockUI(true);
    showOrderFlag();
}

void dlgOrder::ProcExecF(int flag)
{
    if (IsInvalidOperMsg(mState.msgId, 6))
        return;
    if (!mcOrder || mcOrder->ID == 0) {
        msgbox::Warn(QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！"), this);
        return;
    }
    if (flag == 1 && mcOrder->FlagF == 1) {
        msgbox::Warn(QStringLiteral("已经引用不能再引用！"), this);
        return;
    }
    const OpOutcome out = ops().ExecF(*mcOrder, flag);
    keepStoredAgio(*mcOrder);
    if (!out.done)
        return;
    if (flag == 1)
        LockUI(true);
    lblFlagF->setText(flag == 1 ? QStringLiteral("已被引用") : QStringLiteral("未引用"));
}

void dlgOrder::ProcAuth(int mode)
{
    if (IsInvalidOperMsg(mState.msgId, 5))
        return;
    if (!mcOrder || !stored(*mcOrder)) {
        msgbox::Warn(QStringLiteral("还未选择单据，不能评审！"), this);
        return;
    }
    grid::Grid* reviews = mLines->widget()->findChild<grid::Grid*>(QStringLiteral("grdDetail"));
    int rowId = 0;
    if (mode != 2) {
        if (!reviews || reviews->Row() < reviews->FixedRows() || reviews->ColIndex(QStringLiteral("AuthMan")) < 0)
            return;
        if (reviews->TextMatrix(reviews->Row(), reviews->ColIndex(QStringLiteral("AuthMan"))) != gUserName) {
            msgbox::Warn(QStringLiteral("系统评审只能修改自己的评审意见，不能修改其他人评审意见！"), this);
            return;
        }
        rowId = static_cast<int>(LeadingNumber(reviews->TextMatrix(reviews->Row(), reviews->ColIndex(QStringLiteral("ID")))));
    }
    dlgInput box(shell::MainWindow());
    if (!box.Init(16))
        return;
    box.setWindowTitle(QStringLiteral("请输入评审意见"));
    box.exec();
    if (box.mRet != 1)
        return;
    const QString opinion = box.cmbEdit ? box.cmbEdit->currentText() : QString();
    box.Unload();
    const QString now = forms::FormDateText(QDateTime::currentDateTime());
    if (mode == 2) {
        if (!gDbAdo->Execute(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthMan, AuthDate, AuthCont) "
                                            "Select Coalesce(Max(ID),0)+1, ?, ?, ?, ? From JXC_OrderAuth"),
                             {mcOrder->Code, gUserName, QDateTime::currentDateTime(), opinion}))
            WriteErrLog(kSource, QStringLiteral("ProcAuth"), QStringLiteral("cOrder"), gDbAdo->LastErrorText());
    } else {
        if (!gDbAdo->Execute(QStringLiteral("Update JXC_OrderAuth Set AuthCont=?, AuthDate=? Where ID=? And AuthMan=?"),
                             {opinion, QDateTime::currentDateTime(), rowId, gUserName}))
            WriteErrLog(kSource, QStringLiteral("ProcAuth"), QStringLiteral("cOrder"), gDbAdo->LastErrorText());
    }
    Q_UNUSED(now);
    mLines->LoadProp();
    showStatus();
}

// ---------------------------------------------------------------- printing

void dlgOrder::ProcPrintPreview(int mode, bool direct, bool mergeEqualCodes, int frontDesk)
{
    Q_UNUSED(frontDesk);
    if (IsInvalidOperMsg(mState.msgId, 7))
        return;
    if (!mcOrder || !stored(*mcOrder))
        return;
    bills::OrderPrintJob job(*gDbAdo, *mcOrder, mKind.tableName, mKind.tableProp);
    if (mode == 0 && job.RefusedByPrintOnce()) {
        msgbox::Warn(QStringLiteral("该单据已经打印过，不能重复打印,只有管理员权限可重复打印!"), this);
        return;
    }
    mlngPrintGroup = chkPrintGroup->isChecked() ? 1 : 0;
    if (!job.Prepare(mode != 1, mergeEqualCodes)) {
        msgbox::Warn(QStringLiteral("无法完成此操作"), this);
        return;
    }
    const QString path = job.TemplatePath(gDftPathRpt, mKind.parentPath, cmbFile->currentText());
    if (!job.TemplateExists(path)) {
        msgbox::Warn(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"), this);
        return;
    }
    print::PreviewRequest request;
    request.mode = mode == 1 ? 1 : 0;
    request.templateFile = path;
    if (mode == 2) {
        request.exportFile = SelectSaveFile(QString(), QStringLiteral("xls"));
        if (request.exportFile.isEmpty())
            return;
    }
    request.master = report::DataSet::FromRecordset(*job.Head());
    if (mode != 1) {
        if (const auto lines = gDbAdo->OpenRecordset(job.Lines().sql, job.Lines().params))
            request.detail = report::DataSet::FromRecordset(*lines);
    }
    request.parms = job.Parms();
    request.directPrint = mode == 0 && direct;
    // The printed mark is written only once the bill has printed.
    if (mode == 0) {
        auto printed = std::make_shared<bills::OrderPrintJob>(std::move(job));
        request.onPrinted = [printed] { printed->MarkPrinted(); };
    }
    print::ShowPreview(std::move(request));
}

// ---------------------------------------------------------------- close

void dlgOrder::closeEvent(QCloseEvent* event)
{
    static const QList<int> silent = {2105, 2109, 2110, 2205, 2210};
    if (mcOrder && mcOrder->CheckFlag == 0 && mbChanged && !silent.contains(mKind.orderType) && mState.seeMode == 0) {
        const auto a = msgbox::Show(QStringLiteral("单据已经改变，是否保存当前单据?"), msgbox::Buttons::YesNoCancel,
                                    msgbox::Icon::Question, this);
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
    if (mbFormLoaded) {
        SaveFormPosEx(this, positionKey());
        mLines->SaveSettings();
        saveOptions();
    }
    event->accept();
}

// ---------------------------------------------------------------- head events

bool dlgOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* picker = qobject_cast<QDateTimeEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (picker && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && picker->isEnabled()) {
            picker->setDateTime(picker->minimumDateTime());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void dlgOrder::onChange(forms::ControlItem* item)
{
    if (!mbLoaded || !item)
        return;
    if (item->ControlType == forms::kCtrlTextBox || item->ControlType == forms::kCtrlDatePicker
        || item->ControlType == forms::kCtrlUpDown)
        SetChanged(true);
    if (item->dtp && item->FieldName.compare(QLatin1String("billdate"), Qt::CaseInsensitive) == 0)
        dtpDate->setDate(item->dtp->date());
}

void dlgOrder::onValidate(forms::ControlItem* item, bool&)
{
    if (!mbLoaded || !item)
        return;
    if (item->ControlType == forms::kCtrlTextBox || item->ControlType == forms::kCtrlDatePicker)
        SetChanged(true);
}

void dlgOrder::onGotFocus(forms::ControlItem* item)
{
    if (mCtrlItems && item)
        forms::LoadCtrlItemsComboList(*mCtrlItems, *item, 0);
}

void dlgOrder::onUpDown(forms::ControlItem* item, int sign)
{
    if (!mbLoaded || !item)
        return;
    if (item->ControlType == forms::kCtrlUpDown) {
        if (forms::ControlItem* field = Field(item->FieldName)) {
            const double step = 1;
            field->SetText(num(LeadingNumber(field->Text()) + sign * step));
        }
    }
    SetChanged(true);
}

void dlgOrder::moveOn()
{
    focusNextChild();
    SetChanged(true);
}

void dlgOrder::onKeyPress(forms::ControlItem* item, int& keyAscii)
{
    if (!mbLoaded || !item)
        return;
    // The discount field, whatever its case, needs the modify right.
    if (GetFieldKind(item->FieldName).toLower() == QLatin1String("agio") && IsInvalidOper(mState.msgId, 3)) {
        msgbox::Warn(QStringLiteral("用户") + gUserName
                         + QStringLiteral("没有对该操作的权限，执行该操作需要有结账修改的权限 ,请联系管理员为您开通权限！\r\r是否以其他用户登录？"),
                     this);
        keyAscii = 0;
        return;
    }
    if (keyAscii != 13)
        return;
    if (item->ControlType != forms::kCtrlTextBox && item->ControlType != forms::kCtrlComboBox
        && item->ControlType != forms::kCtrlDatePicker)
        return;
    if (!mcOrder) {
        // No bill in the window (the last one was deleted): Enter only moves on.
        focusNextChild();
        keyAscii = 0;
        return;
    }
    if (mcHotel)
        mcHotel->SerialControls(false, *mCtrlItems);
    const QString key = item->FieldName.toLower();
    bills::OrderPartyFill fill(*gDbAdo, *mcOrder, mCtrlItems.get(),
                               [this](const QString& f, const QVariant& v) { mLines->UpdateAllMtlByField(f, v); });
    if (key == QLatin1String("customercode")) {
        fill.UpdateByCustomerCode(item->Text());
    } else if (key == QLatin1String("empcode")) {
        forms::FillEmployeeDept(*mCtrlItems, item->Text());
    } else if (key == QLatin1String("customer") && !mbHotelMode) {
        if (!partyLookup(*item, true))
            return;
    } else if (key == QLatin1String("vender")) {
        if (!partyLookup(*item, false))
            return;
    } else if (key == QLatin1String("empman")) {
        forms::FindRecordByCode(*mCtrlItems, *item, keyAscii);
    } else if (key == QLatin1String("cess")) {
        mcOrder->Cess = LeadingNumber(item->Text());
        mLines->UpdateAllMtlByField(QStringLiteral("Cess"), mcOrder->Cess);
    } else if (key == QLatin1String("agio") && !mbHotelMode) {
        mcOrder->Agio = LeadingNumber(item->Text());
        mLines->UpdateAllMtlByField(QStringLiteral("Agio"), mcOrder->Agio);
    } else if (key == QLatin1String("amount") || key == QLatin1String("jgamount") || key == QLatin1String("custom9")) {
        const QString code = mcMtl ? mcMtl->Code : QString();
        headQuantityChanged(*item);
        if (!mcMtl || (mcMtl->Code.isEmpty() && code.isEmpty() && mKind.orderType != 6 && !Field(QStringLiteral("CLCode"))))
            return;
    } else if (key == QLatin1String("clcode") || key == QLatin1String("custom10")) {
        headGoodsCode(*item);
    } else if (key == QLatin1String("begindate")) {
        if (forms::ControlItem* r = Field(QStringLiteral("RemainTimes"))) {
            const QDateTime d = forms::ParseFormDate(item->Text());
            if (d.isValid())
                r->SetText(forms::FormDateText(d.addSecs(1728)));
        }
    } else if (mbHotelMode) {
        frontDeskEnter(key, *item);
    }
    moveOn();
    keyAscii = 0;
}

bool dlgOrder::partyLookup(forms::ControlItem& item, bool customer)
{
    bills::OrderPartyFill fill(*gDbAdo, *mcOrder, mCtrlItems.get(),
                               [this](const QString& f, const QVariant& v) { mLines->UpdateAllMtlByField(f, v); });
    const QString typed = item.Text().trimmed();
    auto rs = fill.FindExact(customer, typed);
    if (!rs)
        return false;
    if (rs->RecordCount() == 0) {
        QString code = typed;
        QString name;
        QWidget* anchor = item.cmbBox ? static_cast<QWidget*>(item.cmbBox) : static_cast<QWidget*>(item.txtBox);
        if (!anchor || !ShowPopCodeListByTable(*anchor, code, bills::OrderPartyFill::PartyTable(customer), name,
                                               bills::OrderPartyFill::RightCondition(customer)))
            return false;
        item.SetText(name);
        rs = fill.FindByCode(customer, code);
        if (!rs || rs->RecordCount() == 0)
            return false;
    }
    rs->MoveFirst();
    if (customer) {
        fill.UpdateCtrlByRs(rs.get());
    } else {
        mcOrder->CustomerCode = rs->Text(QStringLiteral("Code"));
        mcOrder->Vender = rs->Text(QStringLiteral("Name"));
        mcOrder->JHAddress = rs->Text(QStringLiteral("HomeAddress"));
        // The field shows the vendor's name, which the save reads back.
        item.SetText(mcOrder->Vender);
        fill.UpdateVenderInfo();
    }
    return true;
}

void dlgOrder::headQuantityChanged(forms::ControlItem& item)
{
    if (!mcMtl)
        mcMtl = std::make_shared<clsMtl>();
    const double old = mcMtl->Amount() == 0 ? 1 : mcMtl->Amount();
    const double now = LeadingNumber(item.txtBox ? item.txtBox->text() : item.Text());
    const double ratio = now / old;
    mcMtl->SetAmount(now);
    if (mcMtl->Code.isEmpty()) {
        if (forms::ControlItem* c = Field(QStringLiteral("CLCode")))
            mcMtl->Code = c->Text();
        else if (mKind.orderType == 6) {
            if (forms::ControlItem* c10 = Field(QStringLiteral("Custom10")))
                mcMtl->Code = c10->Text();
        } else
            return;
    }
    mLines->UpdateAllMtlByField(QStringLiteral("Amount"), ratio);
    if (mKind.orderType == 58) {
        if (forms::ControlItem* price = Field(QStringLiteral("Price"))) {
            forms::ControlItem* total = Field(QStringLiteral("TotalPrice"));
            forms::ControlItem* amount = Field(QStringLiteral("Amount"));
            double a = amount ? LeadingNumber(amount->Text()) : 1;
            if (a == 0)
                a = 1;
            price->SetText(num((total ? LeadingNumber(total->Text()) : 0) / a));
        }
    }
    if (mKind.orderType == 6 || mKind.orderType == 58 || mKind.orderType == 4702) {
        mLines->LoadBomRows(*mcMtl);
        mLines->CalcOrderMtlPrice();
    }
}

bool dlgOrder::headGoodsCode(forms::ControlItem& item)
{
    QString code = item.Text();
    if (!goods::IsExistMtlCode(code)) {
        QWidget* anchor = item.txtBox ? static_cast<QWidget*>(item.txtBox) : item.mCtrl.data();
        QString chosen = code;
        if (anchor && ShowPopCodeListByTextBox(*anchor, chosen, code))
            item.SetText(chosen);
    }
    std::shared_ptr<clsMtl> m = goods::GetMtlFromDBByCode(item.Text(), 1, QStringLiteral("Code"));
    if (!m || m->Code.isEmpty())
        return false;
    if (forms::ControlItem* f = Field(QStringLiteral("clname")))
        f->SetText(m->Name);
    if (forms::ControlItem* f = Field(QStringLiteral("xhtype")))
        f->SetText(m->XHType);
    if (forms::ControlItem* f = Field(QStringLiteral("unit")))
        f->SetText(m->Unit);
    if (m->Amount() == 0)
        m->SetAmount(1);
    for (const char* k : {"JGAmount", "Amount", "Custom9"})
        if (forms::ControlItem* f = Field(QLatin1String(k)))
            f->SetText(num(m->Amount()));
    mcMtl = std::shared_ptr<clsMtl>(m->Clone());
    if (mKind.gridType > 0) {
        mLines->LoadBomRows(*mcMtl);
        mLines->CalcOrderMtlPrice();
    }
    return true;
}

void dlgOrder::frontDeskEnter(const QString& key, forms::ControlItem& item)
{
    if (!mcHotel || !mCtrlItems)
        return;
    const std::vector<std::pair<QString, QString>> shown = mcHotel->Enter(key, LeadingNumber(item.Text()));
    for (const auto& [field, text] : shown)
        if (forms::ControlItem* f = Field(field))
            f->SetText(text);
    if (key == QLatin1String("agio"))
        mLines->UpdateAllMtlByField(QStringLiteral("Agio"), mcHotel->Agio);
}

void dlgOrder::onClick(forms::ControlItem* item)
{
    if (!mbLoaded || !item || !mCtrlItems)
        return;
    const QString name = item->FieldName.toLower();
    if (item->ControlType == forms::kCtrlComboBox) {
        QComboBox* box = item->cmbBox;
        if (box && box->currentText().trimmed() == QStringLiteral("...置空"))
            item->SetText(QString());
        const int data = box && box->currentIndex() >= 0 ? ComboItemValue(box, box->currentIndex()) : 0;
        const bool chosen = box && box->currentIndex() >= 0;
        if (name == QLatin1String("sktype") || name == QLatin1String("fktype")) {
            if (auto* g = mLines->widget()->findChild<grid::Grid*>(QStringLiteral("grdPage")))
                for (const char* col : {"YSFMoney", "YTMoney", "WSFMoney"})
                    if (const int c = g->ColIndex(QLatin1String(col)); c > 0)
                        g->SetColHidden(c, data == 1);
        } else if (name == QLatin1String("changetype")) {
            if (!mcOrder || !chosen)
                return;
            mcOrder->ChangeType = box->currentText();
            if (const auto rs = OpenRsByID(*gDbAdo, data, QStringLiteral("Pub_TypeDetail")); rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                mcOrder->InOutType = static_cast<int>(LeadingNumber(rs->Text(QStringLiteral("InOutType"))));
            }
            if (forms::ControlItem* io = Field(QStringLiteral("InOutType")); io && io->cmbBox) {
                if (!io->IsLoadList) {
                    LoadCmbList(io->cmbBox, QStringLiteral("InOutType"), true, 0);
                    io->IsLoadList = true;
                }
                io->cmbBox->setCurrentIndex(mcOrder->InOutType == 1 ? 0 : 1);
                io->SetEnabled(false);
            }
        } else if (name == QLatin1String("jstype")) {
            if (forms::ControlItem* acc = Field(QStringLiteral("inaccount"))) {
                if (data == 0)
                    acc->SetText(QString());
                else if (data == 1 && acc->cmbBox) {
                    if (!acc->IsLoadList)
                        forms::LoadCtrlItemsComboList(*mCtrlItems, *acc, 0);
                    if (acc->cmbBox->count() > 0)
                        acc->cmbBox->setCurrentIndex(0);
                }
            }
        } else if (name == QLatin1String("invoicetype")) {
            if (!mcOrder)
                return;
            const double cess = data == 2 ? 17 : 0;
            if (forms::ControlItem* c = Field(QStringLiteral("Cess")); c && c->txtBox)
                c->txtBox->setText(num(cess));
            mcOrder->Cess = cess;
            mLines->UpdateAllMtlByField(QStringLiteral("Cess"), cess);
        } else if (name == QLatin1String("agiotype") || name == QLatin1String("memgrade")) {
            if (!mcOrder)
                return;
            mcOrder->AgioType = box ? box->currentText() : QString();
            if (!chosen)
                return;
            const auto rs = OpenRsByID(*gDbAdo, data, name == QLatin1String("memgrade") ? QStringLiteral("Mem_Grade")
                                                                                      : QStringLiteral("Pub_TypeDetail"));
            if (!rs) {
                mcOrder->Agio = LeadingNumber(box->currentText());
            } else if (rs->RecordCount() > 0) {
                rs->MoveFirst();
                mcOrder->Agio = LeadingNumber(rs->Text(QStringLiteral("Agio")));
                if (rs->HasField(QStringLiteral("Remark")))
                    mcOrder->Remark = rs->Text(QStringLiteral("Remark"));
            } else {
                mcOrder->Agio = 1;
            }
            if (mKind.orderType < 60 || mKind.orderType > 2000)
                mLines->UpdateAllMtlByField(QStringLiteral("Agio"), mcOrder->Agio);
            else
                mLines->CalcOrderFeePrice();
            if (forms::ControlItem* a = Field(QStringLiteral("Agio")))
                a->SetText(num(mcOrder->Agio));
            if (mcHotel)
                mcHotel->Agio = mcOrder->Agio;
        } else if (name == QLatin1String("vender") || name == QLatin1String("customer")) {
            if (!mcOrder)
                return;
            const QString text = box ? box->currentText() : item->Text();
            const QString was = name == QLatin1String("vender") ? mcOrder->Vender : mcOrder->Customer;
            if (text != was && mcOrder->HasRelOrder)
                mLines->ClearLines();
            bills::OrderPartyFill fill(*gDbAdo, *mcOrder, mCtrlItems.get(),
                                       [this](const QString& f, const QVariant& v) { mLines->UpdateAllMtlByField(f, v); });
            if (name == QLatin1String("vender")) {
                mcOrder->Vender = text;
                mcOrder->CustomerCode = GetValueByNameEx(*gDbAdo, text, QStringLiteral("Pub_Vender"), QStringLiteral("Code"));
                fill.UpdateVenderInfo();
            } else {
                mcOrder->Customer = text;
                fill.UpdateCustomerInfo();
            }
        } else if (name == QLatin1String("moneytype")) {
            gDftMoneyType = box ? box->currentText() : item->Text();
            mLines->UpdateAllMtlByField(QStringLiteral("MoneyType"), gDftMoneyType);
        } else if (name != QLatin1String("inouttype") && name != QLatin1String("agio") && name != QLatin1String("member")
                   && name != QLatin1String("realsfmoney") && name != QLatin1String("ydsd")) {
            forms::CtrlItems_Click(*mCtrlItems, *item);
        }
        SetChanged(true);
        return;
    }
    if (item->ControlType == forms::kCtrlCheckBox) {
        if (name == QLatin1String("hourjf") && mcHotel) {
            mcHotel->SetHourJF(item->Text().toInt());
            if (forms::ControlItem* p = Field(QStringLiteral("Price"))) {
                p->SetText(num(mcHotel->Price));
                if (p->txtBox)
                    p->txtBox->setEnabled(false);
            }
        }
        SetChanged(true);
        return;
    }
    if (item->ControlType != forms::kCtrlButton) {
        SetChanged(true);
        return;
    }
    const QString kind = GetFieldKind(name).toLower();
    auto pending = [this](const QString& field) {
        mstrCurField = field;
        mState.pickField = field;
    };
    if (kind == QLatin1String("vender")) {
        pending(QStringLiteral("Vender"));
        forms::ShowVenderPicker(this, 0);
    } else if (kind == QLatin1String("customer")) {
        pending(QStringLiteral("Customer"));
        forms::ShowCustomerPicker(this, 0);
    } else if (kind == QLatin1String("oldcode")) {
        openRecordsPicker(4, QStringLiteral("OldCode"));
    } else if (kind == QLatin1String("clcode") || kind == QLatin1String("custom10")) {
        pending(kind);
        forms::ShowGoodsPicker(this);
    } else if (kind == QLatin1String("empman")) {
        pending(name);
        forms::ShowEmployeePicker(this, 0);
    } else {
        if (name == QLatin1String("htcode") || name == QLatin1String("projname"))
            pending(name);
        // The field's own list: the category window on its items.
        if (forms::ControlItem* field = Field(item->FieldName); field && field->cmbBox) {
            // Warehouses and their change types are kept under the category right.
            const QString tag = ComboTag(field->cmbBox);
            if ((tag == QLatin1String("41") || tag == QLatin1String("42")) && IsInvalidOperMsg(1246, 1))
                return;
            forms::PickTypeDetail(*mCtrlItems, *field, false);
        }
    }
    SetChanged(true);
}

void dlgOrder::openRecordsPicker(int recordsKind, const QString& field)
{
    mstrCurField = field;
    mState.pickField = field;
    if (!shell::HasWindowClass(QStringLiteral("dlgCustomer"))) {
        shell::ShowPlaceholder(mState.msgId, QStringLiteral("dlgCustomer"), shell::MainWindow(), true,
                               QStringLiteral("选择资料"));
        return;
    }
    QWidget* picker = shell::NewWindow(QStringLiteral("dlgCustomer"), shell::MainWindow());
    if (!picker)
        return;
    if (!shell::CallInit(picker, "Init", {recordsKind, shell::ObjectArg(this)})) {
        shell::UnloadWindow(picker);
        return;
    }
    shell::SetModality(picker, true);
    picker->show();
}

// ---------------------------------------------------------------- picker callbacks

void dlgOrder::SetControlText(const QString& sCode, const QString& sText, int lID, double)
{
    if (forms::ControlItem* f = Field(mstrCurField))
        f->SetText(sText);
    if (!mcOrder)
        return;
    const QString kind = GetFieldKind(mstrCurField.toLower()).toLower();
    bills::OrderPartyFill fill(*gDbAdo, *mcOrder, mCtrlItems.get(),
                               [this](const QString& f, const QVariant& v) { mLines->UpdateAllMtlByField(f, v); });
    if (kind == QLatin1String("vender")) {
        mcOrder->Vender = sText;
        mcOrder->CustomerCode = GetValueByNameEx(*gDbAdo, sText, QStringLiteral("Pub_Vender"), QStringLiteral("Code"));
        if (mcOrder->CustomerCode.isEmpty())
            mcOrder->CustomerCode = sCode;
        fill.UpdateVenderInfo();
    } else if (kind == QLatin1String("customer")) {
        mcOrder->Customer = sText;
        mcOrder->CustomerCode = GetValueByNameEx(*gDbAdo, sText, QStringLiteral("Pub_Customer"), QStringLiteral("Code"));
        if (mcOrder->CustomerCode.isEmpty())
            mcOrder->CustomerCode = sCode;
        fill.UpdateCustomerInfo();
    } else if (kind == QLatin1String("empman")) {
        if (forms::ControlItem* tel = Field(QStringLiteral("custom3")))
            tel->SetText(GetValueByNameEx(*gDbAdo, sText, QStringLiteral("RS_Employee"), QStringLiteral("Tel")));
    } else if (kind == QLatin1String("htcode") || kind == QLatin1String("projname")) {
        mcOrder->HTCode = sCode;
        mcOrder->ProjName = sText;
        Q_UNUSED(lID);
    } else if (kind == QLatin1String("oldcode")) {
        mcOrder->OldCode = sCode;
        if (forms::ControlItem* f = Field(mstrCurField))
            f->SetText(sCode);
    }
    SetChanged(true);
}

void dlgOrder::forward(const char* method, const QVariantList& args, QVariant* result)
{
    if (result)
        shell::CallMethod(mLines, method, args, result);
    else
        shell::CallIfPresent(mLines, method, args);
}

void dlgOrder::SetMtl(const QVariant& tMtl)
{
    forward("SetMtl", {tMtl});
}

void dlgOrder::InsertMtl(const QVariant& tMtl, bool bAddRow)
{
    forward("InsertMtl", {tMtl, bAddRow});
}

void dlgOrder::ReplaceMtl(const QVariant& tMtl)
{
    forward("ReplaceMtl", {tMtl});
}

void dlgOrder::InsertMtlEx(const QString& sCode, const QString& strName, const QVariant& sParm)
{
    forward("InsertMtlEx", {sCode, strName, sParm});
}

bool dlgOrder::InsertRelOrderInfo(QObject* grdSrc)
{
    QVariant r;
    forward("InsertRelOrderInfo", {shell::ObjectArg(grdSrc)}, &r);
    return r.toBool();
}

bool dlgOrder::InsertMtlByRelOrder(const QString& sCode, int lngOrderType, const QString& sCLCode, int lID)
{
    QVariant r;
    forward("InsertMtlByRelOrder", {sCode, lngOrderType, sCLCode, lID}, &r);
    return r.toBool();
}

bool dlgOrder::InsertFeeBySQD(const QString& sCode, int lngOrderType)
{
    QVariant r;
    forward("InsertFeeBySQD", {sCode, lngOrderType}, &r);
    return r.toBool();
}

void dlgOrder::GridImpMtlByBarCode(QObject* grdSrc)
{
    forward("GridImpMtlByBarCode", {shell::ObjectArg(grdSrc)});
}

void dlgOrder::LoadOrderToGridByRow(const QVariant& cOrder, int number)
{
    forward("LoadOrderToGridByRow", {cOrder, number});
}

bool dlgOrder::UpdateByCustomerCode(const QString& sCusCode)
{
    if (!mcOrder)
        return false;
    bills::OrderPartyFill fill(*gDbAdo, *mcOrder, mCtrlItems.get(),
                               [this](const QString& f, const QVariant& v) { mLines->UpdateAllMtlByField(f, v); });
    return fill.UpdateByCustomerCode(sCusCode);
}

void dlgOrder::HeadTotalsChanged()
{
    if (!mcOrder || !mCtrlItems)
        return;
    if (forms::ControlItem* t = Field(QStringLiteral("totalprice")); t && t->txtBox)
        t->txtBox->setText(num(mcOrder->TotalPrice));
    if (forms::ControlItem* t = Field(QStringLiteral("totaljf")))
        t->SetText(num(mcOrder->TotalJF));
}
