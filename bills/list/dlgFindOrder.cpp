/*
 * Runs one list window for several jobs: searching bills, settling receivables and payables,
 * picking goods lines for another window, and auditing a project before its settlement. An entry
 * point sets the mode first, and the first show event turns it into a bill type, a table, a grid
 * type and a set of visible controls. A search gathers the controls into one filter, has the SQL
 * built from it and fills the grid, whole or page by page. Buttons and popup entries then act on
 * the rows, and closing clears the mode. The bill type, table and grid type are shared by nearly
 * all steps, so code that changes one must keep the others in step.
 */
#include "bills/list/dlgFindOrder.h"

#include "bills/BillEngine.h"
#include "bills/BillOps.h"
#include "bills/BillsWindows.h"
#include "bills/clsOrder.h"
#include "bills/list/BatchSettlement.h"
#include "bills/list/BillListQuery.h"
#include "bills/window/OrderArg.h"
#include "bills/list/ProjectAudit.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/Pickers.h"
#include "forms/CtrlItemsComboList.h"
#include "forms/InitControls.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/TypedInput.h"
#include "foundation/ToolbarIcons.h"
#include "goods/MtlArg.h"
#include "goods/MtlLookup.h"
#include "grids/dlgGridSet.h"
#include "grids/GridDelete.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "lists/BillNumber.h"
#include "lists/ComboFill.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/grid/GridWithSum.h"
#include "platform/msgbox/MsgBox.h"
#include "print/mdlRpt.h"
#include "records/StoredFiles.h"
#include "records/mdlDoc.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/frmPlaceholder.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/ParmSet.h"
#include "foundation/TypedDate.h"

#include <QPointer>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace bills {

namespace {

// Besides naming the window, this is the front part of the key under which the print template
// choice is kept. Bill type 41 gives "dlgFindOrdercmbFile41", so changing the text loses the saved
// choices.
const QString kWindow = QStringLiteral("dlgFindOrder");
// The rights are passed as the second argument of IsInvalidOperMsg, next to the command id they
// apply to.
constexpr int kRightAdd = 2;
constexpr int kRightAudit = 5;
constexpr int kRightPrint = 7;
constexpr int kProjectKind = 4;  // the records window's kind of projects (HTB)

// A column missing from the grid reads as 0, so callers need no test for optional columns. Where a
// missing column must not pass for a zero amount, the caller tests ColIndex first, as
// ProcBuildOrder does.
double cellNumber(const grid::Grid& g, int row, const QString& key)
{
    const int c = g.ColIndex(key);
    return c < 0 ? 0.0 : LeadingNumber(g.TextMatrix(row, c));
}

// A missing column gives a null string, which isEmpty() treats like an empty cell. Callers here
// therefore cannot tell the two apart and do not try to.
QString cellText(const grid::Grid& g, int row, const QString& key)
{
    const int c = g.ColIndex(key);
    return c < 0 ? QString() : g.TextMatrix(row, c);
}

// The key becomes the object name, and the name does the work later: buildUi sends it to
// RunCommand and formLoad finds buttons by it. Captions can change freely, keys cannot.
QAction* addButton(QToolBar* bar, const QString& caption, const QString& key)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    return a;
}

}  // namespace

// Just the controls are made here. Anything that depends on the mode or the database waits for
// formLoad, so that an Init call can come between construction and the first show.
dlgFindOrder::dlgFindOrder(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("查找订单"));
    buildUi();
}

dlgFindOrder::~dlgFindOrder() = default;

grid::Grid* dlgFindOrder::Page() const { return grdPageSum->Page(); }
grid::Grid* dlgFindOrder::Sum() const { return grdPageSum->Sum(); }

void dlgFindOrder::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addButton(tbrTop, QStringLiteral("查找"), QStringLiteral("FindOrder"));
    addButton(tbrTop, QStringLiteral("增加"), QStringLiteral("Add"))->setVisible(false);
    // Buttons the list shares with the bill window; they run nothing here.
    addButton(tbrTop, QStringLiteral("删除"), QStringLiteral("Delete"))->setVisible(false);
    addButton(tbrTop, QStringLiteral("审核"), QStringLiteral("Audit"))->setVisible(false);
    addButton(tbrTop, QStringLiteral("取消"), QStringLiteral("Cancel"))->setVisible(false);
    QAction* print = addButton(tbrTop, QStringLiteral("套打"), QStringLiteral("PrintPreview"));
    auto* printMenu = new QMenu(this);
    for (const auto& [cap, key] : {std::pair{"打印所有", "PrintList"}, std::pair{"套打所有", "PrintAll"},
                                   std::pair{"套打选中", "PrintSel"}, std::pair{"报表设置", "PrintSet"}}) {
        QAction* a = printMenu->addAction(QString::fromUtf8(cap));
        a->setObjectName(QLatin1String(key));
        // Menu entries are connected here because they belong to the menu and are not among the
        // toolbar's own actions, which the loop further down connects. No entry is therefore run
        // twice.
        connect(a, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { RunCommand(k); });
    }
    print->setMenu(printMenu);
    addButton(tbrTop, QStringLiteral("导出"), QStringLiteral("Export"));
    QAction* set = addButton(tbrTop, QStringLiteral("设置"), QStringLiteral("Set"));
    auto* setMenu = new QMenu(this);
    QAction* setList = setMenu->addAction(QStringLiteral("设置显示订单"));
    setList->setObjectName(QStringLiteral("SetOrderList"));
    connect(setList, &QAction::triggered, this, [this] { RunCommand(QStringLiteral("SetOrderList")); });
    set->setMenu(setMenu);
    QAction* build = addButton(tbrTop, QStringLiteral("生成"), QStringLiteral("Build"));
    build->setToolTip(QStringLiteral("自动生成收付款单"));
    build->setVisible(false);
    addButton(tbrTop, QStringLiteral("退出"), QStringLiteral("Exit"));
    // Runs before the separator and the template box are added, and skips actions without a name,
    // so that RunCommand gets a real key from each of these buttons.
    for (QAction* a : tbrTop->actions())
        if (!a->objectName().isEmpty())
            connect(a, &QAction::triggered, this, [this, k = a->objectName()] { RunCommand(k); });
    // With this popup mode the arrow opens the menu while the button itself still triggers its own
    // action. A click on the print button thus runs PrintPreview, and one on the settings button
    // runs Set.
    for (QAction* a : {print, set})
        if (auto* b = qobject_cast<QToolButton*>(tbrTop->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    tbrTop->addSeparator();
    tbrTop->addWidget(new QLabel(QStringLiteral("打印模板："), this));
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setMinimumWidth(140);
    tbrTop->addWidget(cmbFile);
    // The activated signal comes from a choice by the user, not from code that fills the box.
    // loadTemplates can therefore refill it without overwriting the index stored for this bill
    // type.
    connect(cmbFile, &QComboBox::activated, this, [this](int index) {
        SaveSettingValue(kWindow + QStringLiteral("cmbFile") + QString::number(mlngOrderType), index);
        mstrRptFile = cmbFile->currentText();
    });
    root->addWidget(tbrTop);

    frameSql = new QFrame(this);
    frameSql->setObjectName(QStringLiteral("frameSql0"));
    auto* dates = new QHBoxLayout(frameSql);
    dates->setContentsMargins(0, 0, 0, 0);
    dtpStart = new QDateEdit(this);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd = new QDateEdit(this);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit* d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        GuardTypedDate(d);
    }
    dates->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    dates->addWidget(dtpStart);
    dates->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    dates->addWidget(dtpEnd);
    lblCode = new QLabel(QStringLiteral("单号："), this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    connect(txtCode, &QLineEdit::returnPressed, this, &dlgFindOrder::LoadRsOrderToGrid);
    dates->addWidget(lblCode);
    dates->addWidget(txtCode);
    dates->addStretch();
    root->addWidget(frameSql);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* row = new QHBoxLayout(Frame2);
    row->setContentsMargins(0, 0, 0, 0);
    lblType = new QLabel(QStringLiteral("查找订单类型："), this);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setMinimumWidth(140);
    // As activated ignores changes made by code, formLoad and loadOrderList call takeType
    // themselves after they select an entry. Switching to currentIndexChanged would run the whole
    // type change while the box is being filled.
    connect(cmbType, &QComboBox::activated, this, [this] { typeChosen(); });
    chkShowWSF = new QCheckBox(QStringLiteral("仅显示未收付"), this);
    chkShowWSF->setObjectName(QStringLiteral("chkShowWSF"));
    chkShowWSF->setVisible(false);
    cmdSql = new QPushButton(QStringLiteral("设置过滤条件"), this);
    cmdSql->setObjectName(QStringLiteral("cmdSql"));
    connect(cmdSql, &QPushButton::clicked, this, [this] { toggleSql(); });
    cmbAutdit = new QComboBox(this);
    cmbAutdit->setObjectName(QStringLiteral("cmbAutdit"));
    cmbUserID = new QComboBox(this);
    cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    cmbUserID->setEditable(true);
    cmbUserID->setMinimumWidth(100);
    chkShowDel = new QCheckBox(QStringLiteral("显示作废"), this);
    chkShowDel->setObjectName(QStringLiteral("chkShowDel"));
    row->addWidget(lblType);
    row->addWidget(cmbType);
    row->addWidget(new QLabel(QStringLiteral("审核状态"), this));
    row->addWidget(cmbAutdit);
    row->addWidget(new QLabel(QStringLiteral("制单员"), this));
    row->addWidget(cmbUserID);
    row->addWidget(chkShowDel);
    row->addWidget(chkShowWSF);
    row->addWidget(cmdSql);
    row->addStretch();
    root->addWidget(Frame2);

    frameHT = new QFrame(this);
    frameHT->setObjectName(QStringLiteral("frameHT"));
    auto* ht = new QHBoxLayout(frameHT);
    ht->setContentsMargins(0, 0, 0, 0);
    auto* cmdSelHT = new QPushButton(QStringLiteral("选择工程项目"), this);
    cmdSelHT->setObjectName(QStringLiteral("cmdSelHT"));
    auto* cmdAudid = new QPushButton(QStringLiteral("允许项目结算"), this);
    cmdAudid->setObjectName(QStringLiteral("cmdAudid"));
    auto* cmdAuthTemp = new QPushButton(QStringLiteral("编辑审核模板"), this);
    cmdAuthTemp->setObjectName(QStringLiteral("cmdAuthTemp"));
    lblGCType = new QLabel(this);
    lblGCType->setObjectName(QStringLiteral("lblGCType"));
    ht->addWidget(new QLabel(QStringLiteral("请选择项目"), this));
    ht->addWidget(cmdSelHT);
    ht->addWidget(cmdAudid);
    ht->addWidget(cmdAuthTemp);
    ht->addWidget(lblGCType);
    ht->addStretch();
    connect(cmdSelHT, &QPushButton::clicked, this, [this] { procSelectProject(); });
    connect(cmdAudid, &QPushButton::clicked, this, [this] { procSettleProject(); });
    connect(cmdAuthTemp, &QPushButton::clicked, this, [this] {
        QWidget* w = shell::NewWindow(QStringLiteral("dlgTypeSet"), shell::MainWindow());
        if (!w) {
            shell::ShowPlaceholder(mlngMsgID, QStringLiteral("dlgTypeSet"), this, true);
            return;
        }
        shell::CallInit(w, "Init", {QStringLiteral("308K"), QVariant::fromValue(gDbAdo.get()),
                                    QStringLiteral("Pub_TypeDetail"), false});
        shell::SetModality(w, true);
        w->show();
    });
    frameHT->setVisible(false);
    root->addWidget(frameHT);

    frameLine = new QFrame(this);
    frameLine->setObjectName(QStringLiteral("frameLine"));
    frameLine->setFrameShape(QFrame::StyledPanel);
    frameLine->setVisible(false);
    // The count has to match the 3 that initDynamicControl passes to SetRemarkTextBox. The boxes
    // stay hidden until a head layout uses them.
    for (int i = 0; i < 3; ++i) {
        auto* box = new QPlainTextEdit(frameLine);
        box->setObjectName(forms::RemarkBoxName(i));
        box->setVisible(false);
    }
    root->addWidget(frameLine);

    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    grdPageSum = new grid::GridWithSum(this);
    Page()->setObjectName(QStringLiteral("grdPage"));
    Sum()->setObjectName(QStringLiteral("grdSum"));
    elcMain->addWidget(grdPageSum);
    propPane = new QWidget(this);
    auto* pv = new QVBoxLayout(propPane);
    pv->setContentsMargins(0, 0, 0, 0);
    auto* tbrPropEx = new QToolBar(propPane);
    tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    // The numbers are those showPopup uses for the attachment grid's menu, so a button and the
    // menu entry with the same meaning end in the same case of WinCmdMsg.
    for (const auto& [cap, key, id] : {std::tuple{"增加", "Add", 1321}, std::tuple{"修改", "Edit", 1323},
                                       std::tuple{"删除", "Delete", 1322}, std::tuple{"查看", "Find", 1326}}) {
        QAction* a = addButton(tbrPropEx, QString::fromUtf8(cap), QLatin1String(key));
        connect(a, &QAction::triggered, this, [this, id = id] { WinCmdMsg(id); });
    }
    grdProp = new grid::Grid(propPane);
    grdProp->setObjectName(QStringLiteral("grdProp"));
    pv->addWidget(tbrPropEx);
    pv->addWidget(grdProp);
    elcMain->addWidget(propPane);
    // The attachment pane starts with no width. That width is also the sign that it is open:
    // afterRowColChange loads attachments only while it is above 0.
    elcMain->setSizes({1000, 0});
    root->addWidget(elcMain, 1);

    grid::Grid* g = Page();
    connect(g, &grid::Grid::AfterRowColChange, this, &dlgFindOrder::afterRowColChange);
    connect(g, &grid::Grid::BeforeEdit, this, &dlgFindOrder::beforeEdit);
    connect(g, &grid::Grid::ValidateEdit, this, &dlgFindOrder::validateEdit);
    connect(g, &grid::Grid::DblClick, this, &dlgFindOrder::dblClick);
    connect(g, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopup(0);
    });
    connect(grdProp, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopup(3);
    });
    resize(1000, 620);
}

// --- Entry points -------------------------------------------------------------

void dlgFindOrder::Init(QObject*, int lngOrderType)
{
    if (QWidget* bill = shell::GetActiveFormByName(QStringLiteral("dlgOrder")))
        shell::UnloadWindow(bill);
    mlngOrderType = lngOrderType;
    mstrTable = GetOrderTable(lngOrderType);
    mlngFindType = 0;
    // Clearing the id here means that a caller who wants one of the modes chosen by message id
    // must set it after Init and before the window is shown, because formLoad reads it.
    mlngMsgID = 0;
    // Picks the grid layout for attachments: bill type 5 gets 516, bill type 41 gets 517. The
    // other entry points leave the value as it was.
    mlngGridTypeProp = lngOrderType < 10 ? 516 : 517;
}

// Prepares the related list, whose rows are handed to frmP through InsertMtl. Table and grid type
// are provisional: when formLoad takes its related branch, it replaces both according to the bill
// type.
void dlgFindOrder::InitEx(QObject* frmP, int lngOrderType)
{
    mfrmParent = frmP;
    mlngOrderType = lngOrderType;
    mstrTable = QStringLiteral("v_cjio");
    mlngFindType = 1;
    mlngGridType = 304;
}

void dlgFindOrder::InitJH(QObject* frmP, int lngOrderType, const QString& strTable, int lGridType)
{
    mfrmParent = frmP;
    mlngOrderType = lngOrderType;
    mstrTable = strTable;
    mlngGridType = lGridType;
}

// formLoad sets bill type and grid type to 4089 a second time, because the order list it loads on
// the way overwrites them. The table is not touched there, so HT_Auth has to be set here.
void dlgFindOrder::InitAuth()
{
    mstrTable = QStringLiteral("HT_Auth");
    mlngOrderType = 4089;
    mlngGridType = 4089;
    mlngAuthMode = 1;
}

// --- Loading and closing ----------------------------------------------------------

void dlgFindOrder::showEvent(QShowEvent* event)
{
    // A window can receive more than one show event while it is open, for instance when it is
    // restored. The flag keeps formLoad to one run for each opening, and formUnload resets it.
    // Loading comes before the base call so that the window appears with its final controls.
    if (!mLoaded) {
        mLoaded = true;
        formLoad();
    }
    QWidget::showEvent(event);
}

void dlgFindOrder::closeEvent(QCloseEvent* event)
{
    formUnload();
    // A closed list gives back what it read; it is searched anew when shown again.
    Page()->SetRows(Page()->FixedRows());
    QWidget::closeEvent(event);
}

// The order matters: common settings first, then the mode, then the grids, and last the window
// position. The grids and the position both depend on the grid type, which is settled only when
// the mode branches have run.
void dlgFindOrder::formLoad()
{
    cmbAutdit->clear();
    cmbAutdit->addItems({QStringLiteral("所有"), QStringLiteral("已审核"), QStringLiteral("未审核")});
    const int audit = GetSettingValue(QStringLiteral("AuditListIndex"), 0).toInt();
    // A stored index outside 0 to 2 selects nothing instead of failing: 3 becomes -1. formUnload
    // writes an empty selection back as 0, so the next opening starts with the first entry.
    cmbAutdit->setCurrentIndex(audit >= 0 && audit < 3 ? audit : -1);
    chkShowWSF->setChecked(GetSettingValue(QStringLiteral("chkShowWSF"), 0).toInt() == 1);
    chkShowDel->setChecked(GetSettingValue(QStringLiteral("chkShowDel"), 0).toInt() == 1);
    cmbUserID->clear();
    if (gDbAdo)
        LoadComboListBySqlEx(cmbUserID, *gDbAdo,
                             QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                             QStringLiteral("Name"), QString(), false);
    // Clears whatever filling the list may have selected. filter() takes the text of this box, so
    // a name left here would be handed over as a search condition nobody chose.
    cmbUserID->setCurrentIndex(-1);
    cmbUserID->setEditText(QString());
    LoadToolbarLayout(tbrTop);
    // Commands of this window that share the picture of a common one.
    for (const auto& [key, picture] : {std::pair{"FindOrder", "Find"}, std::pair{"Build", "Apply"},
                                       std::pair{"Cancel", "UnAudit"}})
        if (QAction* a = tbrTop->findChild<QAction*>(QLatin1String(key)))
            a->setIcon(ToolbarIcon(QLatin1String(picture)));
    dtpEnd->setDate(QDate::currentDate());
    dtpStart->setDate(QDate::currentDate().addDays(-30));
    initDynamicControl();

    QAction* build = tbrTop->findChild<QAction*>(QStringLiteral("Build"));
    // The message id is tested before the related mode, so it wins if both are set. 1404 lists
    // bill type 41 and 1405 lists type 31, whatever type Init was given.
    if (mlngMsgID == 1404 || mlngMsgID == 1405) {
        const bool rec = mlngMsgID == 1404;
        setWindowTitle(rec ? QStringLiteral("应收管理") : QStringLiteral("应付管理"));
        mlngOrderType = rec ? 41 : 31;
        mstrTable = GetOrderTable(mlngOrderType);
        cmbType->clear();
        // The box is filled although it is hidden further down. takeType and LoadRsOrderToGrid
        // read the bill type from its current entry, and without one the search would stop and ask
        // for a type.
        cmbType->addItem(rec ? QStringLiteral("销售出库单") : QStringLiteral("采购入库单"), mlngOrderType);
        cmbType->setCurrentIndex(0);
        takeType();
        cmbType->setVisible(false);
        lblType->setVisible(false);
        chkShowWSF->setVisible(true);
        build->setVisible(true);
    } else if (mlngMsgID == 1203 || mlngMsgID == 1204) {
        setWindowTitle(mlngMsgID == 1203 ? QStringLiteral("维修管理") : QStringLiteral("检修管理"));
        cmbType->clear();
        // The bill type given to Init is kept here, unlike in the branch above. It goes into the
        // hidden box for the same reason.
        cmbType->addItem(windowTitle(), mlngOrderType);
        cmbType->setCurrentIndex(0);
        takeType();
        cmbType->setVisible(false);
        lblType->setVisible(false);
        chkShowWSF->setVisible(false);
        build->setVisible(true);
        for (const char* key : {"Add", "Delete"})
            tbrTop->findChild<QAction*>(QLatin1String(key))->setVisible(true);
    } else if (mlngFindType == 1) {
        cmbType->clear();
        cmbType->addItem(QStringLiteral("相关订单"), mlngOrderType);
        cmbType->setCurrentIndex(0);
        // The templates of the bill type; the related list's own table and grid follow.
        takeType();
        build->setVisible(false);
        cmbType->setVisible(false);
        lblType->setVisible(false);
        // Must follow takeType, which sets the grid type from OrderList. Bill type 31 or 36 ends
        // with v_cjStock and grid 204, and any other type, such as 41, with v_cjSale and grid 319.
        if (mlngOrderType == 31 || mlngOrderType == 36) {
            mstrTable = QStringLiteral("v_cjStock");
            mlngGridType = 204;
        } else {
            mstrTable = QStringLiteral("v_cjSale");
            mlngGridType = 319;
        }
    } else {
        // This value lasts only if loadOrderList has nothing to select, as when the remembered
        // type is hidden. Otherwise takeType replaces it with the grid type of the selected entry.
        mlngGridType = gridTypeByOrderType(mlngOrderType);
        loadOrderList();
    }
    // Comes after the mode branches on purpose: in audit mode loadOrderList has just put the
    // remembered bill type and its grid type in place. Setting both to 4089 here undoes that
    // before the grids are built.
    if (mlngAuthMode == 1) {
        frameHT->setVisible(true);
        Frame2->setVisible(false);
        mlngGridType = 4089;
        mlngOrderType = 4089;
        tbrTop->setVisible(false);
        frameSql->setVisible(false);
        setWindowTitle(QStringLiteral("项目结算审核"));
    } else {
        frameHT->setVisible(false);
    }
    // List and sum strip are set up with the same grid type and rights, so that their columns
    // correspond. Doing this before the mode is settled would lay them out for the wrong type.
    InitGrid(*Page(), mlngGridType, true, rightsId());
    InitGrid(*Sum(), mlngGridType, false, rightsId());
    // The key joins grid type and find type, so each layout remembers its own position: grid 204
    // in the related list is stored under "2041". formUnload has to build the same key.
    LoadFormPosEx(this, QString::number(mlngGridType) + QString::number(mlngFindType));
}

void dlgFindOrder::formUnload()
{
    SettingsBatch batch;
    // Position and column widths are saved while the mode fields still hold their values. Clearing
    // mlngFindType first would store the related list's position under the key of the plain one.
    SaveFormPosEx(this, QString::number(mlngGridType) + QString::number(mlngFindType));
    if (mlngGridType != 0 && Page()->Cols() > 1)
        SaveGridColWidth(Page(), mlngGridType);
    SaveSettingValue(QStringLiteral("AuditListIndex"), std::max(cmbAutdit->currentIndex(), 0));
    // Despite the name of the setting, the number stored is the bill type held by the entry, not
    // its place in the list. Hiding or reordering bill kinds therefore does not shift the
    // remembered choice.
    if (cmbType->currentIndex() >= 0)
        SaveSettingValue(QStringLiteral("OrderListIndex"), cmbType->currentData().toInt());
    SaveSettingValue(QStringLiteral("chkShowWSF"), chkShowWSF->isChecked() ? 1 : 0);
    SaveSettingValue(QStringLiteral("chkShowDel"), chkShowDel->isChecked() ? 1 : 0);
    // With the mode cleared, a window shown again without a new entry call comes up as the plain
    // bill list. The project goes too, so that a later audit cannot start with the last one still
    // chosen.
    mlngMsgID = 0;
    mlngFindType = 0;
    mlngAuthMode = 0;
    mstrHTCode.clear();
    mstrHTName.clear();
    mstrGCType.clear();
    mlngHTID = 0;
    mLoaded = false;
}

void dlgFindOrder::loadOrderList()
{
    mlngOrderType = GetSettingValue(QStringLiteral("OrderListIndex"), 41).toInt();
    cmbType->clear();
    if (!gDbSys)
        return;
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From OrderList Where IsHide=0 Order By SoftID, ID"));
    if (!rs) {
        WriteErrLog(this, QStringLiteral("LoadOrderList"));
        return;
    }
    // Stays -1 when the remembered type is not among the visible kinds. The box then shows
    // nothing, takeType leaves the state alone, and a search asks the user to choose a type.
    int selected = -1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int type = rs->Value(QStringLiteral("OrderType")).toInt();
        cmbType->addItem(rs->Text(QStringLiteral("Name")), type);
        if (type == mlngOrderType)
            selected = cmbType->count() - 1;
    }
    cmbType->setCurrentIndex(selected);
    takeType();
}

// Makes the selected entry the current bill type and drops what belonged to the previous one. The
// filter fields are built from the head layout of a bill type, so they are cleared and the panel
// is closed. The grids are left to the caller, since formLoad may still change the grid type.
void dlgFindOrder::takeType()
{
    if (cmbType->currentIndex() < 0)
        return;
    mlngOrderType = cmbType->currentData().toInt();
    frameLine->setVisible(false);
    mbShowSql = false;
    cmdSql->setText(QStringLiteral("设置过滤条件"));
    if (mCtrlItems)
        mCtrlItems->Clear();
    // Has to run before loadTemplates: besides returning the grid type, it puts the default
    // template of this bill type into mstrRptFile, which loadTemplates passes on.
    mlngGridType = gridTypeByOrderType(mlngOrderType);
    loadTemplates();
}

// Used for a choice made by the user in an open window, where the grids must be laid out again at
// once. It does not search; that waits for the search command.
void dlgFindOrder::typeChosen()
{
    if (cmbType->currentIndex() < 0)
        return;
    takeType();
    InitGrid(*Page(), mlngGridType, true, rightsId());
    InitGrid(*Sum(), mlngGridType, false, rightsId());
}

// The lookup also sets mstrParentPath, the base of the attachment folders, and mstrRptFile.
// Without a database or a matching row the result is 31, and these two keep the values of the type
// before.
int dlgFindOrder::gridTypeByOrderType(int id)
{
    if (!gDbSys)
        return 31;
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From OrderList Where ID=?"), {id});
    if (!rs || rs->Eof())
        return 31;
    mstrParentPath = rs->Text(QStringLiteral("ParentPath"));
    mstrRptFile = rs->Text(QStringLiteral("RptFileName"));
    return rs->Value(QStringLiteral("GridType")).toInt();
}

void dlgFindOrder::loadTemplates()
{
    cmbFile->clear();
    mdlRpt::LoadOrderDftRpt(mlngOrderType, mstrRptFile, cmbFile);
    // The default template goes in as a suggestion, and what the box really selected comes back.
    // If nothing is selected, the default stays in mstrRptFile.
    if (cmbFile->currentIndex() >= 0)
        mstrRptFile = cmbFile->currentText();
}

// --- Filter panel -------------------------------------------------------------------

void dlgFindOrder::toggleSql()
{
    // The flag does more than show the panel: filter() adds field conditions only while it is set.
    // Hiding the panel thus removes its conditions from the next search, and showing it again
    // starts with fresh fields.
    mbShowSql = !mbShowSql;
    cmdSql->setText(mbShowSql ? QStringLiteral("隐藏过滤条件") : QStringLiteral("设置过滤条件"));
    initDynamicControl();
}

void dlgFindOrder::initDynamicControl()
{
    if (mCtrlItems)
        mCtrlItems->Clear();
    frameLine->setVisible(mbShowSql);
    if (!mbShowSql)
        return;
    auto rows = forms::OpenBillHeadLayout(mlngOrderType);
    if (!rows || rows->Eof())
        return;
    // A new object is made for each build. Its predecessor is destroyed by the assignment, and Qt
    // drops the connections made to it, so the handlers below are not called twice after several
    // openings.
    mCtrlItems = std::make_unique<forms::ControlItems>();
    mCtrlItems->SetForm(this, frameLine);
    mCtrlItems->SetRemarkTextBox(this, 3);
    forms::InitControls(*mCtrlItems, *rows);
    // Every field is a condition here, the locked totals and numbers included.
    mCtrlItems->LockAll(false);
    mCtrlItems->EnalbleAll(true);
    connect(mCtrlItems.get(), &forms::ControlItems::Click, this, [this](forms::ControlItem* item) {
        if (!item || item->ControlType != forms::kCtrlButton)
            return;
        const QString f = item->FieldName.toLower();
        if (f == QStringLiteral("vender") || f == QStringLiteral("customer")) {
            // The picker answers later through SetControlText, whose call does not rely on a field
            // name. The field is therefore noted now, and another value written before the answer
            // would send the text elsewhere.
            mstrCurField = f == QStringLiteral("vender") ? QStringLiteral("Vender") : QStringLiteral("Customer");
            QWidget* w = shell::NewWindow(QStringLiteral("dlgCustomer"), shell::MainWindow());
            if (!w) {
                shell::ShowPlaceholder(0, QStringLiteral("dlgCustomer"), this, true);
                return;
            }
            const int kind = f == QStringLiteral("vender") ? 1 : (gSoftID == 22 ? 3 : 2);
            shell::CallInit(w, "Init", {kind, shell::ObjectArg(this)});
            shell::SetModality(w, true);
            w->show();
        } else if (f == QStringLiteral("clcode")) {
            mstrCurField = QStringLiteral("clcode");
            QWidget* w = shell::NewWindow(QStringLiteral("frmGoods"), shell::MainWindow());
            if (!w) {
                shell::ShowPlaceholder(0, QStringLiteral("frmGoods"), this, true);
                return;
            }
            shell::CallInit(w, "Init", {1, shell::ObjectArg(this), QVariant()});
            shell::CallIfPresent(w, "SetEditTextBox");
            shell::SetModality(w, true);
            w->show();
        }
    });
    // A list is loaded when its box first gets the focus, and IsLoadList prevents a second load.
    // Opening the panel therefore does not have to fill all the lists at once.
    connect(mCtrlItems.get(), &forms::ControlItems::GotFocus, this, [this](forms::ControlItem* item) {
        if (item && item->ControlType == forms::kCtrlComboBox && !item->IsLoadList)
            forms::LoadCtrlItemsComboList(*mCtrlItems, *item, 0);
    });
    // The frame has no layout to size it, so the lowest visible control decides: a bottom edge at
    // 52 gives a minimum height of 60. Visibility is asked relative to the frame, because
    // isVisible() would be false for all of them while the window is not yet on screen.
    int height = 0;
    for (QWidget* w : frameLine->findChildren<QWidget*>())
        if (w->isVisibleTo(frameLine))
            height = std::max(height, w->geometry().bottom());
    frameLine->setMinimumHeight(height + 8);
}

// Receives the choice of a picker window. The target is mstrCurField, set when the picker was
// opened, and the first argument is ignored. For a project the id is used to read its record,
// which the audit works with from then on.
void dlgFindOrder::SetControlText(const QString&, const QString& sText, int id)
{
    if (mCtrlItems)
        if (forms::ControlItem* item = mCtrlItems->GetItem(mstrCurField))
            item->SetText(sText);
    if (mstrCurField == QStringLiteral("htcode") || mstrCurField == QStringLiteral("projname")) {
        if (id > 0 && gDbAdo) {
            auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From HTB Where ID=?"), {id});
            if (rs && !rs->Eof()) {
                mlngHTID = rs->Value(QStringLiteral("ID")).toInt();
                mstrHTCode = rs->Text(QStringLiteral("Code"));
                mstrHTName = rs->Text(QStringLiteral("Name"));
                mstrGCType = rs->Text(QStringLiteral("GCType"));
                lblCode->setText(mstrHTCode);
                txtCode->setText(mstrHTName);
                lblGCType->setText(mstrGCType);
            }
        }
        // Loads the audit rows of the project now held. An id of 0 or one not found in HTB leaves
        // the former project in place, so its rows are read again.
        if (gDbAdo)
            LoadGridBySQL(*Page(), *gDbAdo, ProjectAudit::GridSql(), true, 0, true, {mlngHTID, mstrHTCode});
    }
}

// Takes the goods chosen in a picker and writes the code into the CLCode field, without looking at
// mstrCurField. An argument that holds no goods, or a closed filter panel, changes nothing.
void dlgFindOrder::SetMtl(const QVariant& cMtl)
{
    const auto m = goods::MtlFromArg(cMtl);
    if (m && mCtrlItems)
        if (forms::ControlItem* item = mCtrlItems->GetItem(QStringLiteral("CLCode")))
            item->SetText(m->Code);
}

// --- Query ----------------------------------------------------------------------------

int dlgFindOrder::rightsId() const
{
    // A window opened under its own message id is judged by the rights of that id. Otherwise the
    // command id of the current bill type applies, so the result changes when another type is
    // chosen.
    return mlngMsgID != 0 ? mlngMsgID : shell::GetOrderCmdID(mlngOrderType);
}

// Takes one snapshot of the controls. LoadRsOrderToGrid builds both the full statement and the
// parts for paging from it, so the two cannot differ because a control changed in between.
BillListFilter dlgFindOrder::filter() const
{
    BillListFilter f;
    f.orderType = mlngOrderType;
    f.table = mstrTable;
    f.msgId = mlngMsgID;
    f.relatedMode = mlngFindType == 1;
    f.auditMode = mlngAuthMode == 1;
    f.start = dtpStart->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.auditIndex = cmbAutdit->currentIndex();
    f.billMan = cmbUserID->currentText();
    f.code = txtCode->text();
    f.showWSF = chkShowWSF->isChecked();
    // The tick is restored from the settings in all modes, even where the box is hidden, so its
    // visibility is passed along. isVisibleTo answers for the box itself and works while the
    // window is not on screen.
    f.showWSFVisible = chkShowWSF->isVisibleTo(const_cast<dlgFindOrder*>(this));
    f.showDel = chkShowDel->isChecked();
    f.showFields = mbShowSql;
    // The scope follows the command id of the bill type and not rightsId(), so opening the list
    // under a message id such as 1404 does not change which command the user's limits are looked
    // up for.
    f.scope = UserScope(mstrTable, mlngOrderType, shell::GetOrderCmdID(mlngOrderType));
    if (mbShowSql && mCtrlItems)
        for (const auto& item : *mCtrlItems) {
            BillListField fld;
            fld.name = item->FieldName;
            fld.controlType = item->ControlType;
            fld.text = item->Text();
            // In a box that can be typed in, the text may change while the old entry stays
            // selected. If an entry "A" with data 7 is overtyped as "AB", passing 7 would search
            // for the wrong thing, so the data is left invalid and the text alone goes on.
            if (item->cmbBox && item->cmbBox->currentIndex() >= 0
                && item->cmbBox->itemText(item->cmbBox->currentIndex()) == fld.text)
                fld.itemData = item->cmbBox->currentData();
            f.fields.push_back(fld);
        }
    return f;
}

// Checks the type and the right to view, builds the query and fills the grid by one of two ways. A
// refused right or a faulty condition leaves the rows already listed in place, since the grid is
// touched only after those checks.
void dlgFindOrder::LoadRsOrderToGrid()
{
    if (!gDbAdo)
        return;
    // Audit mode hides this row of controls, and its bill type is fixed, so no choice is demanded
    // there. In the other modes the box is the authority on the type.
    if (Frame2->isVisibleTo(this)) {
        if (cmbType->currentIndex() < 0) {
            msgbox::Warn(QStringLiteral("请选择要查找的订单类型!"), this);
            cmbType->setFocus();
            return;
        }
        mlngOrderType = cmbType->currentData().toInt();
    }
    if (mlngAuthMode != 1 && IsInvalidOperMsg(shell::GetOrderCmdID(mlngOrderType), 1))
        return;
    // The table is renewed here because choosing another type does not set it. The related list
    // and the audit keep theirs, as GetOrderTable would replace the view or HT_Auth with the bill
    // table.
    if (mlngAuthMode != 1 && mlngFindType != 1)
        mstrTable = GetOrderTable(mlngOrderType);
    const BillListFilter f = filter();
    const BillListSql q = BuildBillListSql(f);
    if (!q.error.isEmpty()) {
        msgbox::Warn(q.error, this);
        return;
    }
    mstrSql = q.sql;
    mSqlParams = q.params;
    // Any message id counts, not just 1404 and 1405, as long as this is not the related list.
    const bool settling = mlngMsgID != 0 && mlngFindType != 1;
    const BillListParts parts = BillListQueryParts(f);
    // The results of the last search are dropped before anything is read. Otherwise writeSums
    // could put totals of the former list under the new rows.
    mListSums.clear();
    mPendingSums.clear();
    mListParts.reset();
    // Reading by pages relies on ID as the key. A table or view without that column is read whole,
    // and its open amounts can be marked straight away because all rows are present.
    if (!gDbAdo->TableColumns(parts.table).contains(QStringLiteral("ID"), Qt::CaseInsensitive)) {
        if (!LoadGridBySQL(*Page(), *gDbAdo, q.sql, true, 0, true, q.params))
            return;
        if (settling)
            markOpenMoney(Page()->FixedRows(), Page()->Rows() - 1);
    } else {
        // Read as it is scrolled to: a long period opens without reading
        // every bill's columns and holds only the rows looked at; the sum
        // strip's figures are summed over the whole list as its keys are read.
        PagedList list = KeyedBillList(parts);
        // The open amounts of a page can be worked out only when its rows have arrived, so the
        // marking is called for the range just read.
        if (settling)
            list.pageLoaded = [this](int first, int last) { markOpenMoney(first, last); };
        // The connection is fetched at the time of use and not stored in the list. Pages are read
        // long after this method ends, and gDbAdo may by then hold another connection.
        list.connection = [] { return gDbAdo.get(); };
        list.counted = true;
        if (settling) {
            // The sum strip shows the whole list's sums when they arrive.
            const QStringList keys = listSummed(parts, list.sums);
            // Noted before the first writeSums below, which leaves these columns blank. Without it
            // the strip would briefly show sums of the loaded rows as if they were those of the
            // whole list.
            mPendingSums = keys;
            // Totals arrive in the order of list.sums, and listSummed adds to keys and sums
            // together, so position i belongs to keys[i]. The two size tests guard against a
            // shorter result.
            list.summed = [this, keys](const std::optional<std::vector<double>>& totals) {
                for (int i = 0; totals && i < keys.size() && i < static_cast<int>(totals->size()); ++i)
                    mListSums[keys.at(i)] = (*totals)[static_cast<size_t>(i)];
                mPendingSums.clear();
                writeSums();
                emit ListSummed();
            };
        }
        if (!LoadGridPaged(*Page(), *gDbAdo, list))
            return;
        // Set after a successful start of a paged list and left empty for a list read whole, so
        // its presence tells which way the grid was filled.
        mListParts = std::make_shared<const BillListParts>(parts);
    }
    if (settling) {
        showSettlementColumns();
        writeSums();
    }
}

// --- Receivables and payables ----------------------------------------------------------

void dlgFindOrder::UpdateWSFMoney()
{
    // Calling this resets the tick and the amount to settle in the rows already read. Amounts the
    // user has typed are lost, so it is no mere refresh of the display.
    showSettlementColumns();
    markOpenMoney(Page()->FixedRows(), Page()->Rows() - 1);
}

void dlgFindOrder::showSettlementColumns()
{
    grid::Grid& g = *Page();
    const int flag = g.ColIndex(QStringLiteral("SFKFlag"));
    const int bc = g.ColIndex(QStringLiteral("BCSFMoney"));
    // Without the tick column the grid is not opened for editing at all. A missing amount column
    // is tolerated, here and in the methods that write to it.
    if (flag < 0) {
        WriteErrLog(this, QStringLiteral("UpdateWSFMoney"), QStringLiteral("SFKFlag"));
        return;
    }
    g.SetColHidden(flag, false);
    if (bc > 0)
        g.SetColHidden(bc, false);
    // Editing is switched on for the whole grid; beforeEdit then refuses all cells outside the
    // tick and amount columns.
    g.SetEditable(grid::Edit::KeyboardMouse);
}

// Works out what is still open in the given rows and clears their settlement cells. Both ends are
// clamped to the data rows, so an empty list, where last lies just before first, does nothing.
void dlgFindOrder::markOpenMoney(int first, int last)
{
    grid::Grid& g = *Page();
    const int flag = g.ColIndex(QStringLiteral("SFKFlag"));
    const int wsf = g.ColIndex(QStringLiteral("WSFMoney"));
    const int bc = g.ColIndex(QStringLiteral("BCSFMoney"));
    if (flag < 0)
        return;
    const int total = g.ColIndex(QStringLiteral("TotalPrice"));
    const int paid = g.ColIndex(QStringLiteral("YSFMoney"));
    const int returned = g.ColIndex(QStringLiteral("YTMoney"));
    const auto number = [&g](int r, int c) { return c < 0 ? 0.0 : LeadingNumber(g.TextMatrix(r, c)); };
    for (int r = std::max(first, g.FixedRows()); r <= last && r < g.Rows(); ++r) {
        // Rows not read yet are marked as they are read.
        if (!g.IsRowRead(r))
            continue;
        if (wsf > 0) {
            // Rounded as every amount, so that a tick settles all that is open.
            const double open = RoundHalfEven(number(r, total) - number(r, paid) - number(r, returned), gMoneyLen);
            // A total of 100 with 30 paid and 20 returned leaves 50, shown on red. Nothing is
            // coloured at 0 or below, the same limit validateEdit uses to refuse a settlement.
            g.SetTextMatrix(r, wsf, GeneralNumberText(open));
            if (open > 0)
                g.SetCellBackColor(r, wsf, QColor(255, 0, 0));
        }
        g.SetTextMatrix(r, flag, QStringLiteral("0"));
        if (bc > 0)
            g.SetTextMatrix(r, bc, QString());
    }
}

// Chooses the sum columns the database can add up over the full list, returning their keys and
// appending the matching expressions to sums. A column that is neither computed by the query nor
// found in the table is left out, and writeSums adds it from the rows.
QStringList dlgFindOrder::listSummed(const BillListParts& q, QStringList& sums) const
{
    grid::Grid& g = *Page();
    QSet<QString> has;
    for (const QString& c : gDbAdo->TableColumns(q.table))
        has.insert(c.toLower());
    QHash<QString, QString> computed;
    for (const auto& [expression, name] : q.computed)
        computed.insert(name.toLower(), expression);
    QStringList keys;
    for (int c : SumStripCols(g)) {
        const QString key = g.ColKey(c).toLower();
        // A computed column is tried first, so its expression wins over a table column of the same
        // name. Otherwise the name goes into the SQL text itself, which is why it must be a plain
        // identifier; COALESCE lets an empty value count as 0.
        if (computed.contains(key))
            sums << computed.value(key);
        else if (has.contains(key) && db::sql::IsIdentifier(key))
            sums << QStringLiteral("COALESCE(%1, 0)").arg(key);
        else
            continue;
        keys << key;
    }
    return keys;
}

// Finds each column's figure in one of three ways: left blank while its total is awaited, taken
// from the list totals, or added up from the rows read. After a full load no list totals exist, so
// all columns are added up from the rows.
void dlgFindOrder::writeSums()
{
    grid::Grid& g = *Page();
    const std::vector<int> cols = SumStripCols(g);
    std::vector<double> sums;
    std::vector<int> pending;
    for (int c : cols) {
        const QString key = g.ColKey(c).toLower();
        const auto listed = mListSums.find(key);
        double sum = 0;
        if (mPendingSums.contains(key)) {
            pending.push_back(c);
        } else if (listed != mListSums.end()) {
            sum = listed->second;
        } else {
            // The settlement's own columns hold figures only in rows read.
            for (int r = g.FixedRows(); r < g.Rows(); ++r)
                if (g.IsRowRead(r))
                    sum += LeadingNumber(g.TextMatrix(r, c));
        }
        sums.push_back(sum);
    }
    WriteSumStrip(g, *Sum(), cols, sums);
    // A sum still being read, or one that could not be, shows nothing.
    for (int c : pending)
        Sum()->SetTextMatrix(0, c, QString());
}

void dlgFindOrder::beforeEdit(int, int col, bool& cancel)
{
    static const QStringList editable{
        QStringLiteral("clcode"), QStringLiteral("billcode"), QStringLiteral("clname"), QStringLiteral("code"),
        QStringLiteral("amount"), QStringLiteral("cjprice"), QStringLiteral("originprice"), QStringLiteral("agio"),
        QStringLiteral("cess"), QStringLiteral("sfkflag"), QStringLiteral("bcsfmoney"), QStringLiteral("remark"),
        QStringLiteral("feetype"), QStringLiteral("feename"), QStringLiteral("price")};
    const QString key = Page()->ColKey(col).toLower();
    // Only the tick and the amount change anything; the other cells stay as listed.
    cancel = !editable.contains(key) || (key != QStringLiteral("sfkflag") && key != QStringLiteral("bcsfmoney"));
}

// Keeps the amount to settle between nothing and what is open, and the strip in step with it. The
// tick is a shortcut for the full amount; ProcBuildOrder later reads the amount alone, so an
// amount typed without a tick is settled as well.
void dlgFindOrder::validateEdit(int row, int col, bool& cancel)
{
    grid::Grid& g = *Page();
    const QString key = g.ColKey(col).toLower();
    const double open = cellNumber(g, row, QStringLiteral("WSFMoney"));
    const int bc = g.ColIndex(QStringLiteral("BCSFMoney"));
    if (key == QStringLiteral("bcsfmoney")) {
        // With nothing open the entry is emptied and then accepted, so the user is not held in the
        // cell. The refusals further down set cancel instead.
        if (!(open > 0)) {
            msgbox::Warn(QStringLiteral("无未收付款金额不能收付！"), this);
            g.SetEditText(QString());
            return;
        }
        const auto typed = TypedNumberOrTell(g.EditText(), numread::TypedRule{false}, this);
        if (!typed) {
            cancel = true;
            return;
        }
        const double n = *typed;
        // The small margin keeps rounding in floating point from refusing the exact amount. With
        // 50 open, 50 passes and 50.01 does not.
        if (n > open + 1e-9) {
            msgbox::Warn(QStringLiteral("收付款金额不能大于未收付金额，请重新输入！"), this);
            cancel = true;
            return;
        }
        g.SetEditText(GeneralNumberText(n));
        // The cell is written now, ahead of the editor's own commit, because writeSums reads cells
        // and would otherwise add up the former amount.
        g.SetTextMatrix(row, col, GeneralNumberText(n));
        writeSums();
    } else if (key == QStringLiteral("sfkflag")) {
        // The editor may report a tick as a number or as the word "true", and both are accepted.
        const bool ticked = LeadingNumber(g.EditText()) != 0 || g.EditText().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
        if (ticked && open > 0) {
            // Copies the text of the open amount, not a newly calculated number, so the two cells
            // agree to the last digit.
            if (bc > 0)
                g.SetTextMatrix(row, bc, cellText(g, row, QStringLiteral("WSFMoney")));
        } else if (ticked) {
            msgbox::Warn(QStringLiteral("无未收付款金额不能收付！"), this);
            cancel = true;
            if (bc > 0)
                g.SetTextMatrix(row, bc, QString());
        } else if (bc > 0) {
            g.SetTextMatrix(row, bc, QString());
        }
        writeSums();
    }
}

void dlgFindOrder::ProcBuildOrder()
{
    if (!gDbAdo || !gDbSys)
        return;
    const bool receivables = mlngMsgID == 1404;
    const QString w = BatchSettlement::Word(receivables);
    // The right checked is the one to add bills of the kind about to be made, not the right to the
    // list the user is looking at.
    if (IsInvalidOperMsg(shell::GetOrderCmdID(BatchSettlement::MadeType(receivables)), kRightAdd))
        return;
    grid::Grid& g = *Page();
    // Stops before any question is asked if a needed column is missing. cellNumber would read a
    // missing amount column as 0, and the user would be told to enter amounts that have no place
    // to go.
    if (g.ColIndex(QStringLiteral("Code")) < 0 || g.ColIndex(QStringLiteral("BCSFMoney")) < 0) {
        WriteErrLog(this, QStringLiteral("ProcBuildOrder"), QStringLiteral("Code/BCSFMoney"));
        return;
    }
    // The party codes the list shows let the settlement lock the parties
    // with the bills.
    const bool parties = g.ColIndex(QStringLiteral("CustomerCode")) >= 0;
    std::vector<SettleRow> rows;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        // Only a row read can hold an amount typed for the settlement.
        if (!g.IsRowRead(r))
            continue;
        SettleRow row{cellText(g, r, QStringLiteral("Code")), cellNumber(g, r, QStringLiteral("BCSFMoney")), std::nullopt};
        if (parties)
            row.party = cellText(g, r, QStringLiteral("CustomerCode"));
        rows.push_back(std::move(row));
    }
    const double total = BatchSettlement::Total(rows);
    if (!msgbox::AskOkCancel(QStringLiteral("本次") + w + QStringLiteral("额为:") + GeneralNumberText(total)
                                 + QStringLiteral("是否确认") + w + QStringLiteral("？"),
                             this))
        return;
    if (!(total > 0)) {
        msgbox::Warn(QStringLiteral("请设置需要") + w
                         + QStringLiteral("的内容，单击【收付款】列标志进行收付款操作,也可以在【本次收付款金额】直接输入") + w
                         + QStringLiteral(" 金额"),
                     this);
        return;
    }
    BatchSettlement settle(*gDbAdo, *gDbSys, EngineOptions::FromGlobals());
    // Kept in the window, not in this call, so that a second attempt can be compared with an
    // earlier one whose outcome was unknown. Making a new one for each run would lose that memory,
    // and bills already stored could be made again.
    if (!mUncertainSettlement)
        mUncertainSettlement = std::make_unique<UncertainSettlement>();
    const SettleResult res = settle.Run(receivables, rows, {}, mUncertainSettlement.get());
    if (!res.done) {
        msgbox::Warn(res.message, this);
        return;
    }
    // A settlement told uncertain before was kept: its bills are told, and nothing was made now.
    const QString made = res.storedBefore ? QStringLiteral("上次生成的") + w + QStringLiteral("单已经保存：")
                                                + res.madeCodes.join(QStringLiteral("、")) + QStringLiteral("\n")
                                          : QStringLiteral("已经成功生成") + w + QStringLiteral("单，");
    if (msgbox::AskYesNo(made + QStringLiteral("是否查看生成的") + w + QStringLiteral("单"), this)) {
        // Several bills may have been made; the last code in the list is the one opened.
        const int type = BatchSettlement::MadeType(receivables);
        auto order = std::make_shared<clsOrder>();
        order->SetOrderType(type);
        order->Code = res.madeCodes.back();
        shell::UnloadDlg(QStringLiteral("dlgOrder"));
        const int cmd = shell::GetOrderCmdID(type);
        QWidget* bill = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
        if (!bill) {
            shell::ShowPlaceholder(cmd, QStringLiteral("dlgOrder"), this, true);
        } else if (shell::CallInit(bill, "Init", {OrderArg(order), type, 0, 0, QString()})) {
            shell::CallIfPresent(bill, "SetMsgID", {cmd});
            shell::SetModality(bill, true);
            bill->show();
        }
    }
    // Runs whether or not the bill was viewed. The open amounts have changed, and reading them
    // again also clears the amounts just settled, so a second press does not offer them anew.
    LoadRsOrderToGrid();
}

// --- Commands ----------------------------------------------------------------------------

void dlgFindOrder::RunCommand(const QString& keyIn)
{
    // Keys are compared in lower case, so "FindOrder" from a button matches here. A key without a
    // branch is ignored.
    const QString key = keyIn.toLower();
    if (key == QStringLiteral("findorder")) {
        LoadRsOrderToGrid();
    } else if (key == QStringLiteral("export")) {
        if (!IsInvalidOperMsg(rightsId(), kRightPrint)
            && !shell::RunRoutine(QStringLiteral("ProcExport"),
                                  {shell::ObjectArg(this), shell::ObjectArg(Page()), windowTitle()}))
            shell::ShowPlaceholder(rightsId(), QStringLiteral("ProcExport"), this, false);
    } else if (key == QStringLiteral("printpreview") || key == QStringLiteral("printall")
               || key == QStringLiteral("printsel") || key == QStringLiteral("printset")
               || key == QStringLiteral("printlist")) {
        if (IsInvalidOperMsg(rightsId(), kRightPrint))
            return;
        // The list itself is printed by ProcPrintPreview, the bills by PrintOrderList. Its first
        // argument is true for all bills and its second is 1 for the report setup, so "printsel"
        // gives false and 0, "printset" false and 1.
        if (key == QStringLiteral("printlist"))
            ProcPrintPreview(0);
        else
            PrintOrderList(key != QStringLiteral("printsel") && key != QStringLiteral("printset"),
                           key == QStringLiteral("printset") ? 1 : 0);
    } else if (key == QStringLiteral("set")) {
        QWidget* w = shell::NewWindow(QStringLiteral("dlgTypeSet"), shell::MainWindow());
        if (!w) {
            shell::ShowPlaceholder(rightsId(), QStringLiteral("dlgTypeSet"), this, false);
            return;
        }
        shell::CallInit(w, "Init", {QString(), QVariant::fromValue(gDbAdo.get()), QStringLiteral("Pub_TypeDetail"), true});
        w->show();
    } else if (key == QStringLiteral("setorderlist")) {
        setOrderList();
    } else if (key == QStringLiteral("build")) {
        ProcBuildOrder();
    } else if (key == QStringLiteral("exit")) {
        close();
    }
}

// showPopup looks up these same captions to find the command numbers. A caption changed here and
// not there yields 0, for which no command exists, and the entry would silently do nothing.
QStringList dlgFindOrder::PopupCaptions(int kind) const
{
    QStringList out;
    if (kind == 0) {
        if (mlngFindType == 1) {
            out << QStringLiteral("插入") << QStringLiteral("查看") << QStringLiteral("显示隐藏列");
        } else {
            out << QStringLiteral("查看") << QStringLiteral("显示隐藏列");
            if (mlngMsgID == 1404)
                out << QStringLiteral("生成收款单");
            if (mlngMsgID == 1405)
                out << QStringLiteral("生成付款单");
            if (mlngAuthMode == 1)
                out << QStringLiteral("审核");
            else
                out << QStringLiteral("附件管理");
        }
    } else if (kind == 3) {
        out << QStringLiteral("插入") << QStringLiteral("修改") << QStringLiteral("删除") << QStringLiteral("查看")
            << QStringLiteral("显示隐藏列");
    }
    return out;
}

void dlgFindOrder::showPopup(int kind)
{
    static const QHash<QString, int> ids0{
        {QStringLiteral("查看"), 1},       {QStringLiteral("显示隐藏列"), 4}, {QStringLiteral("生成收款单"), 5},
        {QStringLiteral("生成付款单"), 6}, {QStringLiteral("插入"), 7},       {QStringLiteral("附件管理"), 8},
        {QStringLiteral("审核"), 9}};
    // A second table is needed because the two menus share captions with different meanings: "查看"
    // is 1 for a bill and 1326 for an attachment.
    static const QHash<QString, int> ids3{{QStringLiteral("插入"), 1321}, {QStringLiteral("修改"), 1323},
                                          {QStringLiteral("删除"), 1322}, {QStringLiteral("查看"), 1326},
                                          {QStringLiteral("显示隐藏列"), 1329}};
    QMenu menu(this);
    for (const QString& cap : PopupCaptions(kind)) {
        QAction* a = menu.addAction(cap);
        a->setData(kind == 0 ? ids0.value(cap) : ids3.value(cap));
    }
    if (menu.isEmpty())
        return;
    if (QAction* chosen = menu.exec(QCursor::pos()))
        runPopup(chosen->data().toInt());
}

std::optional<QStringList> dlgFindOrder::listFields() const
{
    if (!gDbAdo || !db::sql::IsIdentifier(mstrTable))
        return std::nullopt;
    // The condition is never true, so no rows are read and just the field names come back. No
    // value as a result means the names could not be determined, which differs from an empty list.
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + mstrTable + QStringLiteral(" Where 1=-1"));
    if (!rs)
        return std::nullopt;
    return rs->FieldNames() + BillListOwnColumns(mstrTable);
}

void dlgFindOrder::runPopup(int id)
{
    switch (id) {
    case 1:
        ProcSeeOrder();
        break;
    case 4:
    case 1329: {
        auto* d = new dlgGridSet(shell::MainWindow());
        d->setAttribute(Qt::WA_DeleteOnClose);
        // One case serves both grids: id 4 sets up the bill list with its own grid type, 1329 the
        // attachments with theirs. The field list is given for the bill list alone.
        d->Init(id == 4 ? Page() : grdProp, id == 4 ? mlngGridType : mlngGridTypeProp, 0, nullptr);
        if (id == 4)
            d->SetFieldList(listFields());
        d->show();
        break;
    }
    case 5:
    case 6:
        ProcBuildOrder();
        break;
    case 7:
        procInsertMtl();
        break;
    case 8:
        openPropPane();
        break;
    default:
        WinCmdMsg(id);
    }
}

void dlgFindOrder::WinCmdMsg(int id)
{
    if (!gDbAdo)
        return;
    // Attachments live in a table named after the bill table with "FJ" added, so HT_Auth would
    // have HT_AuthFJ. Which bill they belong to is decided by mlngCurID, the row last visited.
    const QString fj = mstrTable + QStringLiteral("FJ");
    const auto headRow = [&] {
        return gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + mstrTable + QStringLiteral(" Where ID=?"),
                                     {mlngCurID});
    };
    switch (id) {
    case 9:
        procAuthRow();
        break;
    case 1321: {
        auto rs = headRow();
        // A new attachment needs a stored bill to hang on, so adding stops when the bill's row
        // cannot be read.
        if (!rs || rs->Eof()) {
            msgbox::Warn(QStringLiteral("未选定左边单据内容，无法上传附件"), this);
            return;
        }
        records::ObjectAddEdit(2, mlngCurID, grdProp, mlngGridTypeProp, fj, QString(), rs.get(), QString(), 0,
                               gDbAdo.get(), 0, 0);
        loadProp(mlngCurID);
        break;
    }
    case 1323: {
        auto rs = headRow();
        records::ObjectAddEdit(3, mlngCurID, grdProp, mlngGridTypeProp, fj, QString(), rs.get(), QString(), 0,
                               gDbAdo.get(), 0, 0);
        loadProp(mlngCurID);
        break;
    }
    case 1322:
        // The table name becomes part of the SQL text and cannot be bound as a parameter, hence
        // the test that it is a plain identifier. loadProp makes the same test.
        if (db::sql::IsIdentifier(fj))
            GridDelFromDB(*grdProp, *gDbAdo, fj);
        break;
    case 1326: {
        // The bill's own folder under the share; a file kept in the table
        // opens from there when the folder has none.
        auto rs = headRow();
        const QString code = rs && !rs->Eof() ? rs->Text(QStringLiteral("Code")) : QString();
        if (grdProp->Row() >= grdProp->FixedRows())
            records::TellNotOpened(records::OpenGridFile(*grdProp, mstrParentPath + QLatin1Char('\\') + code, fj),
                                   this);
        break;
    }
    default:
        break;
    }
}

void dlgFindOrder::openPropPane()
{
    grid::Grid& g = *Page();
    if (g.Row() < g.FixedRows())
        return;
    if (g.ColIndex(QStringLiteral("ID")) > 0) {
        // An ID cell that is not strictly a number leaves mlngCurID alone, so the pane then shows
        // the attachments of the bill visited before.
        const QString t = cellText(g, g.Row(), QStringLiteral("ID"));
        if (StrictNumber(t))
            mlngCurID = static_cast<int>(LeadingNumber(t));
    }
    loadProp(mlngCurID);
    // Giving the pane width also switches on the reloading in afterRowColChange, so the
    // attachments follow the row from here on.
    elcMain->setSizes({700, 300});
}

void dlgFindOrder::loadProp(int id)
{
    if (!gDbAdo)
        return;
    const QString fj = mstrTable + QStringLiteral("FJ");
    if (!db::sql::IsIdentifier(fj))
        return;
    InitGrid(*grdProp, mlngGridTypeProp, true);
    LoadGridBySQL(*grdProp, *gDbAdo, QStringLiteral("Select * From ") + fj + QStringLiteral(" Where ObjID=? Order By ID"),
                  true, 0, true, {id});
}

void dlgFindOrder::afterRowColChange(int oldRow, int, int newRow, int)
{
    // Moving sideways within a row changes no bill, so nothing is read again.
    if (oldRow == newRow)
        return;
    grid::Grid& g = *Page();
    if (g.ColIndex(QStringLiteral("ID")) > 0 && newRow >= g.FixedRows()) {
        mlngCurID = static_cast<int>(cellNumber(g, newRow, QStringLiteral("ID")));
        // The id is noted in any case, but the attachments are read only while the pane is open.
        // Stepping through the list with the pane closed costs no queries.
        if (mlngCurID > 0 && elcMain->sizes().value(1) > 0)
            loadProp(mlngCurID);
    }
}

void dlgFindOrder::dblClick()
{
    grid::Grid& g = *Page();
    // In the related list a double click hands the line over without its amount, whereas the menu
    // entry for inserting passes the amount too.
    if (mlngFindType == 1) {
        if (g.Row() >= g.FixedRows())
            insertRow(g.Row(), false);
        return;
    }
    const QString key = g.ColKey(g.Col()).toLower();
    // A double click in the two settlement columns belongs to editing the cell, so it must not
    // open the bill.
    if (key == QStringLiteral("sfkflag") || key == QStringLiteral("bcsfmoney"))
        return;
    if (g.Row() >= g.FixedRows())
        ProcSeeOrder();
}

void dlgFindOrder::insertRow(int row, bool withAmount)
{
    grid::Grid& g = *Page();
    const QString code = cellText(g, row, QStringLiteral("CLCode"));
    if (code.isEmpty())
        return;
    auto m = goods::GetMtlFromDBByCode(code, 2);
    if (!m)
        return;
    // The price shown in this row replaces the one from the goods record, so the receiving window
    // gets the price of the earlier bill. A list without a Price column sets it to 0.
    m->SalePrice = cellNumber(g, row, QStringLiteral("Price"));
    if (withAmount)
        m->SetAmount(cellNumber(g, row, QStringLiteral("Amount")));
    // The receiver is the window given to the entry point. One that has no InsertMtl is passed
    // over.
    shell::CallIfPresent(mfrmParent, "InsertMtl", {goods::MtlArg(m)});
}

void dlgFindOrder::procInsertMtl()
{
    if (mlngFindType != 1)
        return;
    Page()->ForSelectedPages([this](const std::vector<int>& rows) {
        for (int r : rows)
            insertRow(r, true);
        return true;
    });
}

void dlgFindOrder::ProcSeeOrder()
{
    grid::Grid& g = *Page();
    if (g.SelectedRows() == 0)
        return;
    // With several rows selected, the first one is opened.
    const int row = g.SelectedRow(0);
    if (row < g.FixedRows())
        return;
    if (mlngAuthMode == 1) {
        records::ObjectEditFind(&g, gDbAdo.get(), mlngMsgID);
        return;
    }
    // Lists of bills carry the number in Code, while lists of lines carry it in BillCode. A row
    // with neither opens nothing.
    const QString code = g.ColIndex(QStringLiteral("Code")) > 0 ? cellText(g, row, QStringLiteral("Code"))
                                                                 : cellText(g, row, QStringLiteral("BillCode"));
    if (code.isEmpty())
        return;
    // The row's own type comes first, as a list can hold bills of other types than the one
    // searched. A missing column or a 0 falls back to the current type, for example 41.
    int type = static_cast<int>(cellNumber(g, row, QStringLiteral("OrderType")));
    if (type <= 0)
        type = mlngOrderType;
    OpenBillWindow(code, type, this, 2);
}

// --- Project audit -----------------------------------------------------------------------

void dlgFindOrder::procSelectProject()
{
    // The projects (contracts, HTB) in the records window as a picker; the
    // chosen one comes back through SetControlText.
    mstrCurField = QStringLiteral("projname");
    QWidget* w = shell::NewWindow(QStringLiteral("dlgCustomer"), shell::MainWindow());
    if (!w) {
        shell::ShowPlaceholder(mlngMsgID, QStringLiteral("dlgCustomer"), this, true);
        return;
    }
    // The picker may be destroyed while the modal loop runs. The guarded pointer then turns null
    // and the unloading below is skipped, where a plain pointer would be left dangling.
    QPointer<QWidget> picker(w);
    if (shell::CallInit(w, "Init", {kProjectKind, shell::ObjectArg(this)})) {
        // Every project is listed, whatever group the picker remembers.
        shell::CallIfPresent(w, "SetLoadAll", {1});
        forms::RunModalWindow(w);
    }
    if (picker)
        shell::UnloadWindow(picker);
}

void dlgFindOrder::procSettleProject()
{
    if (IsInvalidOperMsg(mlngMsgID, kRightAudit))
        return;
    if (mstrHTName.isEmpty()) {
        msgbox::Warn(QStringLiteral("还未选择项目，请先选择项目！"), this);
        return;
    }
    grid::Grid& g = *Page();
    std::vector<ProjectAuditRow> rows;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        rows.push_back({cellText(g, r, QStringLiteral("NeedAuth")), cellText(g, r, QStringLiteral("OrderCaption")),
                        cellText(g, r, QStringLiteral("AuthResult"))});
    // A null result means that nothing stands in the way. Testing for an empty string instead
    // would let a blocking row with an empty caption pass.
    const QString blocking = ProjectAudit::Blocking(rows, mstrGCType);
    if (!blocking.isNull()) {
        msgbox::Warn(QStringLiteral("[") + blocking + QStringLiteral("]还有未审核的项目，请先审核完毕再进行项目结算！"), this);
        return;
    }
    if (!msgbox::AskYesNo(QStringLiteral("是否要对项目【") + mstrHTName + QStringLiteral("】进行项目结算,单击是将结算！"), this))
        return;
    if (!gDbAdo->Execute(QStringLiteral("Update HTB Set WGState=? Where Code=?"), {QStringLiteral("完工"), mstrHTCode}))
        msgbox::Warn(QStringLiteral("项目结算失败！"), this);
}

void dlgFindOrder::procAuthRow()
{
    if (IsInvalidOperMsg(mlngMsgID, kRightAudit))
        return;
    grid::Grid& g = *Page();
    if (g.Row() < g.FixedRows()) {
        msgbox::Show(QStringLiteral("请选中要审核的内容！"));
        return;
    }
    const int row = g.Row();
    // Two ids are needed: OrderID finds the record in the table named by the row, and ID finds the
    // row's own entry in HT_Auth.
    const int orderId = static_cast<int>(cellNumber(g, row, QStringLiteral("OrderID")));
    const int authId = static_cast<int>(cellNumber(g, row, QStringLiteral("ID")));
    const QString table = cellText(g, row, QStringLiteral("TableName"));
    const std::optional<QString> typed = AskReviewOpinion();
    // No value means the dialog was given up and nothing is written. An empty opinion is still a
    // value and is stored.
    if (!typed)
        return;
    const QString result = *typed;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString sql = QStringLiteral(" Set AuthResult=?, AuthMan=?, AuthDate=? Where ID=?");
    // The table name comes from a grid cell and is joined into the SQL, so it is used only if
    // IsReviewTable knows it. For other names the opinion goes to HT_Auth alone.
    if (ProjectAudit::IsReviewTable(table))
        gDbAdo->Execute(QStringLiteral("Update ") + table + sql, {result, gUserName, now, orderId});
    gDbAdo->Execute(QStringLiteral("Update HT_Auth") + sql, {result, gUserName, now, authId});
    // The stored values are put into the row directly, which spares a reload and keeps the user's
    // place in the list.
    for (const auto& [key, value] : {std::pair{"AuthMan", gUserName}, std::pair{"AuthDate", now},
                                     std::pair{"AuthResult", result}}) {
        const int c = g.ColIndex(QLatin1String(key));
        if (c > 0)
            g.SetTextMatrix(row, c, value);
    }
}

// --- Hidden bill kinds ---------------------------------------------------------------------

void dlgFindOrder::setOrderList()
{
    if (!gDbSys)
        return;
    dlgInput box(shell::MainWindow());
    if (!box.Init(14))
        return;
    box.setWindowTitle(QStringLiteral("隐藏下拉订单列表"));
    box.lblInput->setText(QStringLiteral("选择不想显示的订单形式"));
    box.lstBox->clear();
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From OrderList Order By SoftID, ID"));
    if (!rs)
        return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Creating the item with the list box as its parent also adds it there, and the box
        // deletes it later.
        auto* item = new QListWidgetItem(rs->Text(QStringLiteral("Name")), box.lstBox);
        item->setData(Qt::UserRole, rs->Value(QStringLiteral("ID")).toInt());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A tick means hidden, the reverse of what a list of bill kinds might suggest. The same
        // sense is used when the ticks are written back.
        item->setCheckState(rs->Value(QStringLiteral("IsHide")).toInt() != 0 ? Qt::Checked : Qt::Unchecked);
    }
    box.exec();
    if (box.mRet != 1)
        return;
    for (int i = 0; i < box.lstBox->count(); ++i) {
        const QListWidgetItem* item = box.lstBox->item(i);
        // Every entry is written, changed or not. The type box of the open window keeps its
        // entries; loadOrderList applies the new choice when the window is next loaded.
        gDbSys->Execute(QStringLiteral("Update OrderList Set IsHide=? Where ID=?"),
                        {item->checkState() == Qt::Checked ? 1 : 0, item->data(Qt::UserRole).toInt()});
    }
}

}  // namespace bills
