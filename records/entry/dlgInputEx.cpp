/*
 * Edits one record through fields built from the layout numbered mlngGridType, with child lines or
 * an approval page where the layout or operation asks for them. Init stores what the caller hands
 * in, the first show runs Load to build the fields and show the values, and SaveData checks the
 * input and writes record, child rows, owner sums and asset rules in one transaction. mlngOperType
 * steers the branches: 2 is a new record, 8 a copy, 3 an edit and 5 an approval. mRet holds the
 * outcome, 1 after a save and 2 otherwise.
 */
#include "records/entry/dlgInputEx.h"

#include "foundation/PasswordBox.h"
#include "records/entry/ApprovalHooks.h"
#include "records/entry/AssetRules.h"
#include "records/entry/EntryRules.h"
#include "records/RecordText.h"
#include "records/StoredFiles.h"
#include "records/mdlDoc.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/ContractFields.h"
#include "forms/InitControls.h"
#include "forms/RequiredFields.h"
#include "forms/SerialAdoRs.h"
#include "forms/CtrlItemsClick.h"
#include "forms/CtrlItemsComboList.h"
#include "forms/ParentTotals.h"
#include "forms/FormUtil.h"
#include "forms/Pickers.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "foundation/PointerGuard.h"
#include "foundation/SettingsStore.h"
#include "foundation/StockLimits.h"
#include "foundation/ToolbarIcons.h"
#include "foundation/StringUtil.h"
#include "grids/FieldTypes.h"
#include "grids/GridComboLists.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/StyleFile.h"
#include "lists/BillNumber.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "print/RecordPrint.h"
#include "security/CostRight.h"
#include "security/DataPermission.h"
#include "security/WarehouseScope.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/ParmSet.h"
#include "startup/SystemDb.h"
#include "startup/TableCopy.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace records {

namespace {

// Sizes in this window are written in twips and divided by this: 12075 by 7095 twips open as 805
// by 473 pixels.
constexpr int kTwipsPerPixel = 15;

QString EntryLower(const QString& s) { return s.toLower(); }

// Expects the name already in lower case. These four dates start at the current time: StartsAtNow
// keeps them from being shown as "no date", and FillSystemFields fills them in when the form has
// no field for them.
bool IsDateFieldName(const QString& lower)
{
    return lower == QLatin1String("billdate") || lower == QLatin1String("lrdate")
        || lower == QLatin1String("bookindate") || lower == QLatin1String("jddate");
}

// Field keys of a protection option ("Code|Name|"): every piece but the last.
QStringList EntryOptionFields(const QString& value)
{
    // "Code|Name|" splits into Code, Name and an empty piece, and the empty one is dropped. The
    // list therefore needs a bar after its last key too, as ChooseFields writes it.
    QStringList parts = value.split(QLatin1Char('|'));
    if (!parts.isEmpty())
        parts.removeLast();
    return parts;
}

// The owners of a layout family: the picker that offers them (none for
// contracts and assets), their table and the layout that describes them.
struct OwnerFamily {
    void (*pick)(QWidget* owner, int mulInsert) = nullptr;
    QString table;
    int detail = 0;
};

// The number range alone decides: 6053 lies in 6001 to 6998 and gives the EquipMent table without
// a picker. A number outside the ranges gives an empty table name, which SetControlText takes as
// having no owner to load.
OwnerFamily OwnerFamilyOf(int layout)
{
    if (layout >= 2001 && layout <= 2998)
        return {forms::ShowVenderPicker, QStringLiteral("Pub_Vender"), 2001};
    if (layout >= 3001 && layout <= 3998)
        return {forms::ShowCustomerPicker, QStringLiteral("Pub_Customer"), 3001};
    if (layout >= 4001 && layout <= 4998)
        return {nullptr, QStringLiteral("HTB"), 4001};
    if (layout >= 6001 && layout <= 6998)
        return {nullptr, QStringLiteral("EquipMent"), 6001};
    if (layout >= 7001 && layout <= 7998)
        return {forms::ShowEmployeePicker, QStringLiteral("RS_Employee"), 7001};
    return {};
}

QString EntryToday() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
QString EntryNow() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace

dlgInputEx::dlgInputEx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInputEx"));
    setWindowTitle(QStringLiteral("增加对象窗口"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildWindow();
}

dlgInputEx::~dlgInputEx() = default;

// Builds the fixed parts of the window before any layout is known; the record's own fields come
// later in InitDynamicControl. Object names of the toolbar actions double as command keys for
// Button, ToolbarCommand and PropCommand, so a key changed here has to change there as well.
void dlgInputEx::buildWindow()
{
    resize(12075 / kTwipsPerPixel, 7095 / kTwipsPerPixel);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    cmdSelObj = new QPushButton(QStringLiteral("选择设备"), this);
    cmdSelObj->setObjectName(QStringLiteral("cmdSelObj"));
    cmdSelObj->hide();
    connect(cmdSelObj, &QPushButton::clicked, this, [this] {
        const QString group = EntryLower(mstrTableGroup);
        // A project picked for it would fill the contract fields.
        if (group == QLatin1String("htb"))
            mstrSelField = QStringLiteral("objid");
        if (group == QLatin1String("equipment")) {
            // Set before the picker opens, because SetControlText reads this name to decide where
            // the chosen entry goes; an empty name would add a child line instead.
            mstrSelField = QStringLiteral("objid");
            QWidget* picker = shell::NewWindow(QStringLiteral("dlgCustomer"), shell::MainWindow());
            if (picker && shell::CallInit(picker, "Init", {6, shell::ObjectArg(this)})) {
                shell::SetModality(picker, true);
                if (auto* d = qobject_cast<QDialog*>(picker))
                    d->exec();
            }
            delete picker;
        }
    });
    main->addWidget(cmdSelObj);

    elcTop = new QSplitter(Qt::Horizontal, this);
    txtDetail = new QPlainTextEdit(elcTop);
    txtDetail->setObjectName(QStringLiteral("txtDetail"));
    txtDetail->setReadOnly(true);
    auto* right = new QSplitter(Qt::Vertical, elcTop);
    elcRight = right;
    scrollArea = new QScrollArea(right);
    frameParent = new QFrame;
    frameParent->setObjectName(QStringLiteral("frameParent"));
    frameParent->setMinimumSize(600, 200);
    // The boxes stay hidden until a layout uses them. InitDynamicControl hands three of them to
    // the control items, so both counts have to match.
    for (int i = 0; i < 3; ++i) {
        auto* remark = new QPlainTextEdit(frameParent);
        remark->setObjectName(forms::RemarkBoxName(i));
        remark->hide();
    }
    scrollArea->setWidget(frameParent);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);

    TabProp = new QTabWidget(right);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* propBar = new QHBoxLayout;
    tbrProp = new QToolBar(page);
    // The buttons that act (key, caption, tip).
    const std::tuple<const char*, const char*, const char*> propButtons[] = {
        {"Add", "增加", "增加记录"}, {"Sel", "引用", ""}, {"Delete", "删除", "删除记录"}, {"Export", "导出", "导出到Excel"}};
    for (const auto& [key, caption, tip] : propButtons) {
        QAction* a = tbrProp->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(QString::fromUtf8(*tip ? tip : caption));
        // The key is copied into the lambda as a QString because the loop's own variables are gone
        // by the time the button is pressed.
        connect(a, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { PropCommand(k); });
    }
    propBar->addWidget(tbrProp);
    lblTXM = new QLabel(QStringLiteral("条码"), page);
    txtBarCode = new QLineEdit(page);
    txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    txtBarCode->installEventFilter(this);
    propBar->addWidget(lblTXM);
    propBar->addWidget(txtBarCode);
    pageLayout->addLayout(propBar);
    grdPage = new grid::Grid(page);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    SetupPropGrid();
    pageLayout->addWidget(grdPage);
    TabProp->addTab(page, QStringLiteral("明细"));
    auto* authPage = new QWidget;
    auto* authLayout = new QVBoxLayout(authPage);
    authLayout->addWidget(new QLabel(QStringLiteral("已审核步骤"), authPage));
    grdAuth = new grid::Grid(authPage);
    grdAuth->setObjectName(QStringLiteral("grdAuth"));
    authLayout->addWidget(grdAuth, 1);
    lblAuthing = new QLabel(QStringLiteral("当前正在审核 如果不通过会自动返回上一个审核步骤"), authPage);
    authLayout->addWidget(lblAuthing);
    lblStepNo = new QLabel(QStringLiteral("审核步骤"), authPage);
    lblStepNo->setObjectName(QStringLiteral("lblStepNo"));
    lblStepNo->setAlignment(Qt::AlignCenter);
    lblStepNo->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    authLayout->addWidget(lblStepNo);
    auto* resultRow = new QHBoxLayout;
    lblAuthResult = new QLabel(QStringLiteral("审核结果"), authPage);
    lblAuthResult->setObjectName(QStringLiteral("lblAuthResult"));
    resultRow->addWidget(lblAuthResult);
    cmbAuthResult = new QComboBox(authPage);
    cmbAuthResult->setObjectName(QStringLiteral("cmbAuthResult"));
    cmbAuthResult->setEditable(true);
    resultRow->addWidget(cmbAuthResult, 1);
    lblAuthsug = new QLabel(QStringLiteral("审核建议"), authPage);
    lblAuthsug->setObjectName(QStringLiteral("lblAuthsug"));
    resultRow->addWidget(lblAuthsug);
    cmbAuthNote = new QComboBox(authPage);
    cmbAuthNote->setObjectName(QStringLiteral("cmbAuthNote"));
    cmbAuthNote->setEditable(true);
    resultRow->addWidget(cmbAuthNote, 2);
    authLayout->addLayout(resultRow);
    TabProp->addTab(authPage, QStringLiteral("审核"));
    elcTop->setStretchFactor(1, 3);
    main->addWidget(elcTop, 1);

    auto* bottom = new QHBoxLayout;
    bottomRow = bottom;
    cmdAddLike = new QPushButton(QStringLiteral("复制增加"), this);
    cmdAddLike->setObjectName(QStringLiteral("cmdAddLike"));
    cmdAddLike->hide();  // shown by the return rule of the issue layout only
    connect(cmdAddLike, &QPushButton::clicked, this, [this] { OnAddLike(); });
    chkCheckCode = new QCheckBox(QStringLiteral("编码校验"), this);
    chkCheckCode->setObjectName(QStringLiteral("chkCheckCode"));
    // The string is what SaveData reads when it decides whether to look for an existing code, so
    // the box and the member are kept in step from here on.
    connect(chkCheckCode, &QCheckBox::toggled, this,
            [this](bool on) { mstrCheckCode = on ? QStringLiteral("1") : QStringLiteral("0"); });
    chkAddType = new QCheckBox(QStringLiteral("连续增加"), this);
    chkAddType->setObjectName(QStringLiteral("chkAddType"));
    bottom->addWidget(cmdAddLike);
    bottom->addWidget(chkCheckCode);
    bottom->addWidget(chkAddType);
    bottom->addStretch(1);
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setMinimumWidth(120);
    // The chosen template takes effect at once: PrintRecord passes mstrRptFileName on, not the
    // text of the box.
    connect(cmbFile, &QComboBox::activated, this, [this] { mstrRptFileName = cmbFile->currentText(); });
    bottom->addWidget(cmbFile);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const std::tuple<const char*, const char*, const char*> topButtons[] = {
        {"Print", "打印", "打印预览单据"}, {"Excel", "导出", ""},     {"Set", "设置", "报表设置"},
        {"Design", "设计", "设计输入表格形式"}, {"Audit", "审核", ""}, {"OK", "确定", "确定操作"},
        {"Cancel", "取消", "取消操作"}};
    for (const auto& [key, caption, tip] : topButtons) {
        QAction* a = tbrTop->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(QString::fromUtf8(*tip ? tip : caption));
        connect(a, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { ToolbarCommand(k); });
    }
    // The drop-down menus: direct print and template design under print,
    // style files and the field-choice settings under design.
    auto addMenu = [this](const QString& button, std::initializer_list<std::pair<const char*, const char*>> items) {
        // The action must already exist in the toolbar; a key that is not found gets no menu and
        // raises no error.
        QAction* owner = Button(button);
        if (!owner)
            return;
        auto* menu = new QMenu(this);
        for (const auto& [key, caption] : items) {
            QAction* a = menu->addAction(QString::fromUtf8(caption));
            a->setObjectName(QString::fromLatin1(key));
            connect(a, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { MenuCommand(k); });
        }
        owner->setMenu(menu);
        // The button runs its own command; its arrow opens the menu.
        if (auto* b = qobject_cast<QToolButton*>(tbrTop->widgetForAction(owner))) {
            b->setPopupMode(QToolButton::MenuButtonPopup);
            // Room for the caption beside the drop-down arrow.
            b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + b->iconSize().width() + 40);
        }
    };
    addMenu(QStringLiteral("Print"), {{"PrintDirect", "直接打印"}, {"PrintSet", "报表设置"}});
    addMenu(QStringLiteral("Design"), {{"styleexp", "导出设计样式"},
                                       {"styleimp", "导入设计样式"},
                                       {"SetField", "设置校验字段"},
                                       {"setcryptfield", "设置保密字段"},
                                       {"setfieldstrict", "设置严管字段"}});
    bottom->addWidget(tbrTop);
    main->addLayout(bottom);
}

// Searches the top bar first and the child-line bar second, comparing keys with their case.
// Several callers use the result for a fixed key without testing it, so the keys "OK", "Design",
// "Print" and "Audit" have to stay in one of the bars.
QAction* dlgInputEx::Button(const QString& key) const
{
    for (QAction* a : tbrTop->actions())
        if (a->objectName() == key)
            return a;
    for (QAction* a : tbrProp->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// The window's own connection wins when one is set, else the global one serves. Records and child
// lines go through here, while owner tables and the approval steps are read from gDbAdo directly,
// so the two may be different databases.
db::Connection& dlgInputEx::conn() const { return mDbAdo ? *mDbAdo : *gDbAdo; }

// Has to run before the window is first shown, because Load reads these members once. The
// recordsets are copied into objects the window owns, but the grid is only pointed to and must
// live as long as the window may write rows into it. Clearing mbLoaded makes the next show load
// again.
void dlgInputEx::Init(int lngOperType, int lngGridType, int lParentID, grid::Grid* grid, const db::Recordset* rs,
                      const QString& strObjDetail, const db::Recordset* rsParent, const QString& strTableGroup,
                      int lMsgID)
{
    mlngOperType = lngOperType;
    mlngGridType = lngGridType;
    mlngParentID = lParentID;
    mstrObjDetail = strObjDetail;
    mgrdParent = grid;
    if (rsParent)
        mrsParent = std::make_unique<db::Recordset>(*rsParent);
    mstrTableGroup = strTableGroup;
    mlngMsgID = lMsgID;
    if (rs)
        mAdoRs = std::make_unique<db::Recordset>(*rs);
    // Remembered apart from the recordset because InitDynamicControl prefers this table to the one
    // the layout names.
    mstrHandedTable = rs ? rs->UpdateTable() : QString();
    // The outcome counts as "not saved" from the start, so closing the window in any way before a
    // successful save reports 2.
    mRet = 2;
    mbLayoutReady = false;
    // -1 shows the detail pane on the left. SetSub overwrites this with its last argument, so the
    // layouts below that pass 0 open without that pane.
    mlngShowNav = -1;
    mbSaved = false;
    mlngPropType = 0;
    mlngJYEdit = 0;
    mbLoaded = false;
    if (lngOperType == 5)
        mlngAuthMode = 1;
    // Layouts of equipment movements and inspections come with their child
    // lines; a layout row that names them replaces these.
    switch (lngGridType) {
    case 4051: case 4082: case 6003: case 6028: mlngPropType = 6; break;
    case 4054: mlngPropType = 7; break;
    case 6022:
        SetSub(QStringLiteral("Equip_JYJLD"), 6023, QStringLiteral("v_Equip_JYJH"), QStringLiteral("DateN"), 0);
        break;
    case 6026:
        mlngPropType = 6;
        SetSub(QStringLiteral("Equip_SYD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), 0);
        break;
    case 6027: case 6073:
        mlngPropType = 6;
        SetSub(QStringLiteral("Equip_IOD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), 0);
        break;
    case 6053:
        mlngPropType = 6;
        SetSub(QStringLiteral("Equip_DBD"), 6028, QStringLiteral("v_EquipMent"), QStringLiteral("BookInDate"), 0);
        break;
    default: break;
    }
    // An edited record of these layouts keeps the plan it was made from. Without reading RelID
    // here, SaveData would hand the asset rule a plan number of 0.
    if ((lngGridType == 6003 || lngGridType == 6028) && lngOperType == 3 && mAdoRs && mAdoRs->RecordCount() > 0) {
        mAdoRs->MoveFirst();
        mlngRelID = mAdoRs->Int(QStringLiteral("RelID"));
    }
}

// Opens the window for a caller that has only a layout number and a record number. It looks up the
// table, reads the row and passes both to Init. It returns false without touching the window when
// a database is not open, the layout is unknown, the table name is unusable or the read fails.
bool dlgInputEx::InitEx(int lngOperType, int lngGridType, int lParentID, QObject* trvView, int lMsgID)
{
    (void)trvView;
    if (!gDbSys || !gDbAdo)
        return false;
    auto layout = gDbSys->OpenRecordset(QStringLiteral("Select tblName From DBTblList Where ID=?"), {lngGridType});
    if (!layout || layout->RecordCount() == 0)
        return false;
    layout->MoveFirst();
    const QString table = layout->Text(QStringLiteral("tblName"));
    // The name becomes part of the statement text, where no parameter can stand, so it has to be a
    // plain identifier. The record number is bound as a parameter.
    if (!db::sql::IsIdentifier(table))
        return false;
    // For a new record or a copy the query asks for ID -1, to get the columns without a row. For
    // other operations lParentID is the number of the record itself.
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"),
                                    {lngOperType == 2 || lngOperType == 8 ? -1 : lParentID});
    if (!rs)
        return false;
    Init(lngOperType, lngGridType, lParentID, nullptr, rs.get(), QString(), nullptr, QString(), lMsgID);
    // Set after Init. It switches off continuous adding and the update of a caller's grid row, as
    // this caller reads the one saved record back.
    mbInitEx = true;
    return true;
}

// Reads from the recordset and not from the fields, so it gives the value as loaded or last saved
// even while the user is typing. Without a record the result is empty.
QString dlgInputEx::SavedValue(const QString& field) const
{
    if (!mAdoRs || mAdoRs->RecordCount() == 0)
        return {};
    mAdoRs->MoveFirst();
    return mAdoRs->Text(field);
}

// The view read back is derived from the table by its prefix: Equip_IOD gives v_Equip_IOD. Init
// calls this before the layout row is read, and InitDynamicControl may put the configured names in
// place afterwards.
void dlgInputEx::SetSub(const QString& strTableSub, int lGridTypeC, const QString& strTableRel,
                        const QString& strDateCode, int lngShowNav)
{
    mlngShowNav = lngShowNav;
    mlngGridTypeC = lGridTypeC;
    mstrTableSub = strTableSub;
    mstrTableSubView = QStringLiteral("v_") + strTableSub;
    mstrTableRel = strTableRel;
    mstrDateCode = strDateCode;
}

void dlgInputEx::showEvent(QShowEvent* event)
{
    // Loading waits for the first show so that Init and any setters have run. Later shows skip it.
    // mbLayoutReady turns true only after the values are in place, so the changes made while
    // filling the fields neither run the field rules nor mark the record as changed.
    if (!mbLoaded)
        Load();
    QDialog::showEvent(event);
    mbLayoutReady = true;
}

// Runs the opening in a fixed order: build the fields, then templates, toolbar and position, then
// the values, and the panes last. InitDynamicControl comes first because the name of the position
// setting and the special cases below need mstrTableName and mstrTableGroup.
void dlgInputEx::Load()
{
    if (mbLoaded)
        return;
    mbLoaded = true;
    mbOpened = false;
    mbStateSaved = false;
    mbChanged = false;
    mbCancelClose = false;
    txtDetail->setPlainText(mstrObjDetail);
    InitDynamicControl();
    LoadReportFiles();
    LoadToolbarLayout(tbrTop);
    LoadFormPosEx(this, mstrTableName + QString::number(mlngGridType));

    // With one of these three owner numbers the window shows a button for choosing the project or
    // the person. For other table groups the button stays hidden.
    if (mlngParentID == -1 || mlngParentID == -2 || mlngParentID == -3) {
        if (mstrTableGroup == QLatin1String("HTB") || mstrTableGroup == QLatin1String("HT_Group")) {
            cmdSelObj->setText(QStringLiteral("选择工程项目"));
            cmdSelObj->show();
        } else if (mstrTableGroup == QLatin1String("RS_EmpGroup") || mstrTableGroup == QLatin1String("RS_Employee")) {
            cmdSelObj->setText(QStringLiteral("选择人员"));
            cmdSelObj->show();
        }
    }
    // -3 opens the window for viewing. SaveData also returns before writing anything for this
    // number, so a print that saves first does not change the record.
    if (mlngParentID == -3)
        Button(QStringLiteral("OK"))->setVisible(false);

    // A record whose values cannot be shown (no layout, a finished approval
    // flow) ends the opening here: the window stays as far as it was built.
    if (SerialControls(true))
        CompleteOpening();
    // Runs whether or not the opening was completed, and after the stored position was restored,
    // since it may have to enlarge that size.
    LayOutPanes();
}

// What the opening does once the record's values are shown.
void dlgInputEx::CompleteOpening()
{
    mbOpened = true;
    // The columns have to exist before rows are put into them, so the grid is set up first. Stored
    // child lines are loaded only for an edited record (3).
    if (mlngGridTypeC >= 1) {
        InitGrid(*grdPage, mlngGridTypeC, true, 0);
        InitGridComboList(*grdPage, mlngGridTypeC, false);
        if (mlngOperType == 3)
            LoadProp();
        LoadPropPlan();
    }

    if (mlngGridType == 6027)
        cmdAddLike->setText(QStringLiteral("入库确定"));
    // A caller by name reads back one saved record: no continuous adding then.
    chkAddType->setChecked(!mbInitEx
                           && GetSettingValue(QStringLiteral("AddType") + QString::number(mlngGridType), 0).toInt() == 1);
    // An edited record has no next one to add, so the box is hidden there. Its setting is kept per
    // layout and starts unticked.
    chkAddType->setVisible(mlngOperType != 3 && !mbInitEx);
    // The code check is on until the user turns it off for this layout, because the stored default
    // is 1.
    mstrCheckCode = GetSettingValue(QStringLiteral("dlgInputExCheckCode") + QString::number(mlngGridType), 1).toString();
    chkCheckCode->setChecked(mstrCheckCode.toInt() == 1);

    // The fields checked for duplicates are stored per table, so layouts that share a table share
    // this list. The masked and the locked fields below are stored per layout and can differ
    // between them.
    mstrFieldList = GetParmValue(QStringLiteral("fieldlist") + mstrTableName,
                                 mstrTableGroup == QLatin1String("Pub_CusGroup")
                                     ? QStringLiteral("Code|Name|QQ|MobileTel|Phone|CorpWebUrl")
                                     : QString());
    mstrFieldCrypt = GetParmValue(QStringLiteral("fieldcrypt") + QString::number(mlngGridType), QString());
    mstrFieldStrict = GetParmValue(QStringLiteral("fieldstrict") + QString::number(mlngGridType), QString());

    // An inspection record takes its lines from its plan, never by barcode.
    const bool barcode = mlngPropType > 0 && mlngGridType != 6022;
    lblTXM->setVisible(barcode);
    txtBarCode->setVisible(barcode);
    for (QAction* a : tbrProp->actions())
        if (a->objectName() == QLatin1String("Add"))
            a->setVisible(mlngGridType != 6022 && mlngGridType != 6027);
    // An approval only records a step, so design and print are taken away. The grid gets its
    // columns before LoadAuthInfo puts the steps already recorded into it.
    if (mlngAuthMode > 0) {
        InitGrid(*grdAuth, 95, true, 0);
        Button(QStringLiteral("Design"))->setVisible(false);
        Button(QStringLiteral("Print"))->setVisible(false);
        cmbFile->setVisible(false);
        LoadAuthInfo();
        LoadCmbList(cmbAuthResult, QStringLiteral("AuthResult"), true, 0);
        LoadCmbList(cmbAuthNote, QStringLiteral("AuthNote"), true, 0);
        // Without configured results the box offers 通过 and 不通过, the two texts SaveAuthInfo
        // compares with to set the next step and the status.
        if (cmbAuthResult->count() == 0)
            cmbAuthResult->addItems({QStringLiteral("通过"), QStringLiteral("不通过")});
        cmbAuthResult->setCurrentIndex(-1);
        cmbAuthNote->setCurrentIndex(-1);
    }
    // Comes after the values are shown, because it keeps the original of a masked field and then
    // overwrites what the form displays.
    ApplyFieldRights();
}

// The panes: the detail pane at its remembered width (collapsed for layouts
// that show none), the tab area of the child lines and the approval page at
// its remembered height, hidden when there is neither.
void dlgInputEx::LayOutPanes()
{
    // The tab area serves two pages: page 0 holds the child lines and page 1 the approval. The tab
    // bar appears only when both are in use; with one page there is nothing to switch.
    const bool tabs = mlngGridTypeC >= 1 || mlngAuthMode > 0;
    TabProp->setVisible(tabs);
    TabProp->setTabVisible(0, mlngGridTypeC >= 1);
    TabProp->setTabVisible(1, mlngAuthMode > 0);
    TabProp->setCurrentIndex(mlngGridTypeC >= 1 ? 0 : 1);
    TabProp->tabBar()->setVisible(mlngGridTypeC >= 1 && mlngAuthMode > 0);
    txtDetail->setVisible(mlngShowNav == -1);
    // The form's fields fit without scrolling where the screen allows.
    const int detailWidth = mlngShowNav == -1 ? 180 : 0;
    // Wide enough for the fields and for every button of the bottom row.
    bottomRow->invalidate();
    // A form 600 pixels wide with the 180 pixel detail pane asks for 600 + 180 + 40 = 820 pixels,
    // or more if the bottom row needs it. The row is invalidated first so that its size hint
    // counts the buttons as they are shown now.
    const int wantWidth = std::max(frameParent->minimumWidth() + detailWidth + 40, bottomRow->sizeHint().width() + 16);
    const int wantHeight = frameParent->minimumHeight() + (tabs ? 260 : 0) + 90;
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    // The window grows to the wanted size but stays inside the screen: a wish of 1400 pixels on a
    // screen 1280 wide ends at 1240. Without tabs the restored height is ignored, so that no empty
    // space is left below the fields.
    resize(std::min(std::max(width(), wantWidth), screen.width() - 40),
           std::min(std::max(tabs ? height() : 0, wantHeight), screen.height() - 80));
    // These sizes are the defaults. The remembered pane positions are applied after them and
    // replace them where something was stored.
    elcTop->setSizes({detailWidth, std::max(200, width() - detailWidth)});
    elcRight->setSizes({frameParent->minimumHeight() + 10, tabs ? 260 : 0});
    // 8658 twips are 577 pixels after the integer division; a narrower window is set to 613.
    if (width() < 8658 / kTwipsPerPixel)
        resize(9200 / kTwipsPerPixel, height());
    int state = 1;
    if (mlngShowNav == -1)
        forms::RegLoadSaveElasticPos(PaneSetting(), elcTop, forms::kPaneColWidth, 0, state);
    if (tabs) {
        forms::RegLoadSaveElasticPos(PaneSetting(), elcRight, forms::kPaneRowHeight, 1, state);
        // A tab area never stored comes back at its designed height.
        if (elcRight->sizes().value(1) < 40)
            elcRight->setSizes({frameParent->minimumHeight() + 10, 260});
    }
}

// One name per layout serves both splitters. They are told apart by the index passed with it, 0
// for the detail pane and 1 for the tab area, and saving has to use the same pair as loading.
QString dlgInputEx::PaneSetting() const { return QStringLiteral("dlgInputExelcTop") + QString::number(mlngGridType); }

// Turns the layout row into members and then into controls on frameParent. When the row is
// missing, its table name is unusable or it has no field rows, mCtrlItems stays null;
// SerialControls reports that as a failure, and Load then skips CompleteOpening.
void dlgInputEx::InitDynamicControl()
{
    if (!gDbSys)
        return;
    auto layout = gDbSys->OpenRecordset(QStringLiteral("Select * From DBTblList Where ID= ?"), {mlngGridType});
    if (!layout || layout->RecordCount() == 0) {
        WriteErrLog(this, QStringLiteral("InitDynamicControl"), {},
                    layout ? QStringLiteral("no layout ") + QString::number(mlngGridType) : gDbSys->LastErrorText());
        return;
    }
    layout->MoveFirst();
    const QString table = layout->Text(QStringLiteral("tblName"));
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(this, QStringLiteral("InitDynamicControl"), {}, QStringLiteral("bad table name ") + table);
        return;
    }
    // A record handed in belongs to the table its caller opened it on: one
    // layout serves the attachments of several bill tables.
    mstrTableName = db::sql::IsIdentifier(mstrHandedTable) ? mstrHandedTable : table;
    mstrCaption = layout->Text(QStringLiteral("Caption"));
    mstrParentPath = layout->Text(QStringLiteral("ParentPath"));
    mstrRptFileName = layout->Text(QStringLiteral("RptFileName"));
    mbAutoCode = db::StrToBoolSafe(layout->Text(QStringLiteral("AutoCode")));
    mstrPreCode = layout->Text(QStringLiteral("PreCode"));
    mstrDateField = layout->Text(QStringLiteral("DateField"));
    mstrFormat = layout->Text(QStringLiteral("Format"));
    mlngNeedAuth = layout->Int(QStringLiteral("NeedAuth"));
    // PID links child rows to their record unless the layout configures another field; an empty
    // configured value falls back to PID too.
    mstrRelField = QStringLiteral("PID");
    // These names are later joined into statements. A value that is not a plain identifier is
    // dropped to an empty string, which the readers treat as not configured.
    auto name = [&](const char* field) {
        const QString v = layout->Text(QString::fromLatin1(field));
        return v.isEmpty() || db::sql::IsIdentifier(v) ? v : QString();
    };
    // The child table, the view read back and the layout's command come
    // with the newer configuration only.
    if (gSysVer >= 1 && layout->HasField(QStringLiteral("TableView"))) {
        mstrTableView = name("TableView");
        mstrTableSub = name("TableSub");
        mstrTableSubView = name("TableSubView");
        mstrDateCode = name("DateCode");
        mstrTableRel = name("TableRel");
        mlngGridTypeC = layout->Int(QStringLiteral("GridTypeC"));
        mstrTGField = name("TGField");
        if (layout->HasField(QStringLiteral("RelField")))
            mstrRelField = name("RelField");
        if (mstrRelField.isEmpty())
            mstrRelField = QStringLiteral("PID");
        mlngPropType = layout->Int(QStringLiteral("PropType"));
        // A group table given by the caller is kept and the configured one only fills a gap. For
        // the rights number it is the other way round: a configured MsgID above 0 replaces the
        // caller's.
        if (mstrTableGroup.isEmpty())
            mstrTableGroup = name("TableGroup");
        if (layout->Int(QStringLiteral("MsgID")) > 0)
            mlngMsgID = layout->Int(QStringLiteral("MsgID"));
    }
    if (mlngParentID == -3)
        setWindowTitle(mstrCaption + QStringLiteral("查看"));

    auto rows = forms::OpenRecordLayout(mlngGridType);
    if (!rows || rows->RecordCount() == 0) {
        if (mlngParentID != -3)
            msgbox::Warn(QStringLiteral("系统无相关设置配置，请检查系统文件或者重新配置！"), this);
        return;
    }
    // The form and the remark boxes are registered before InitControls, which builds the controls
    // from the field rows. The signals are connected after that, so building the controls does not
    // reach the handlers of this window.
    mCtrlItems = std::make_unique<forms::ControlItems>();
    mCtrlItems->SetForm(this, frameParent);
    mCtrlItems->SetRemarkTextBox(this, 3);
    rows->MoveFirst();
    forms::InitControls(*mCtrlItems, *rows);
    connect(mCtrlItems.get(), &forms::ControlItems::Change, this, [this](forms::ControlItem* i) { OnChange(i); });
    connect(mCtrlItems.get(), &forms::ControlItems::Click, this, [this](forms::ControlItem* i) { OnClick(i); });
    connect(mCtrlItems.get(), &forms::ControlItems::Validate, this,
            [this](forms::ControlItem* i, bool& cancel) { OnValidate(i, cancel); });
    connect(mCtrlItems.get(), &forms::ControlItems::GotFocus, this, [this](forms::ControlItem* i) { OnGotFocus(i); });
    connect(mCtrlItems.get(), &forms::ControlItems::KeyPress, this,
            [this](forms::ControlItem* i, int& key) { OnKeyPress(i, key); });

    // A caption flag set for the window wins over the operation. Without one, a new record and a
    // copy both show 增加 and the other operations show 修改.
    if (!mstrCaptionFlag.isEmpty())
        setWindowTitle(mstrCaption + QLatin1Char('_') + mstrCaptionFlag);
    else if (mlngOperType == 2 || mlngOperType == 8)
        setWindowTitle(mstrCaption + QStringLiteral("_增加"));
    else
        setWindowTitle(mstrCaption + QStringLiteral("_修改"));
    // For this table the group list comes from equip_group, whatever the caller or the
    // configuration named. PrepareSerialLoad reads the member when it fills GroupID, so it has to
    // be set by then.
    if (mstrTableName == QLatin1String("Equip_DBM"))
        mstrTableGroup = QStringLiteral("equip_group");
    // The frame grows to hold every control; the scroll area scrolls it.
    int maxRight = 0, maxBottom = 0;
    // Visibility is asked relative to the frame because the window itself is not shown yet, and
    // isVisible would be false for its children. Hidden remark boxes are left out, so they add no
    // empty space.
    for (QWidget* w : frameParent->findChildren<QWidget*>())
        if (w->isVisibleTo(frameParent)) {
            maxRight = std::max(maxRight, w->geometry().right());
            maxBottom = std::max(maxBottom, w->geometry().bottom());
        }
    frameParent->setMinimumSize(maxRight + 8, maxBottom + 8);
}

void dlgInputEx::LoadReportFiles()
{
    cmbFile->setEditText(mstrRptFileName);
    if (gDbSys)
        LoadComboListBySqlEx(cmbFile, *gDbSys, QStringLiteral("Select * From DBTblDftRpt Where ObjID= ? Order By OrderNo"),
                             QStringLiteral("FileName"),
                             QStringLiteral("dlgInputExcmbFile") + QString::number(mlngGridType), true, {mlngGridType});
    // The layout's own report file stands in when no templates are listed. The member is then
    // taken from the box again, so what is printed matches what the user sees selected.
    if (cmbFile->count() == 0 && !mstrRptFileName.isEmpty())
        cmbFile->addItem(mstrRptFileName);
    mstrRptFileName = cmbFile->currentText();
}

// ------------------------------------------------------------------ values

QString dlgInputEx::text(const QString& field) const
{
    // A field the layout lacks reads as empty, just like an empty one. Callers that need to tell
    // the two apart ask hasCtrl first.
    forms::ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(field) : nullptr;
    return item ? item->Text() : QString();
}

void dlgInputEx::setText(const QString& field, const QString& value)
{
    // Setting a field the layout lacks does nothing. The defaults and rules below rely on this and
    // name fields without testing for them.
    if (forms::ControlItem* item = mCtrlItems ? mCtrlItems->GetItem(field) : nullptr)
        item->SetText(value);
}

bool dlgInputEx::hasCtrl(const QString& field) const { return mCtrlItems && mCtrlItems->GetItem(field); }

bool dlgInputEx::StartsAtNow(const forms::ControlItem& item) const
{
    // Three ways lead to a date that starts at now: the field's own date type 1, one of the four
    // fixed names, or being the layout's date field.
    const QString lower = EntryLower(item.FieldName);
    return item.DateType == 1 || IsDateFieldName(lower) || lower == EntryLower(mstrDateField);
}

bool dlgInputEx::SerialControls(bool bLoad)
{
    // One entry for both directions: with bLoad the record goes into the fields, without it the
    // fields go into the record through WriteRecord. Without controls both directions fail, which
    // ends the opening or the save.
    if (!mCtrlItems)
        return false;
    if (bLoad) {
        // The group list has to be filled before the values are shown, or a stored GroupID would
        // find no entry to select.
        PrepareSerialLoad(mAdoRs.get());
        // Defaults are set for a plain new record only; a copy takes its values from the source
        // record shown below. A false result means that the approval flow is finished and the
        // window is about to close.
        if (mlngOperType == 2 && !PreLoadSerialControl())
            return false;
        if (mAdoRs && mAdoRs->RecordCount() > 0) {
            mAdoRs->MoveFirst();
            forms::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), true);
            // Kept apart from the field because the user may change the code; IsValidCrm needs the
            // old one to leave the edited record out of its search.
            mstrLoadedCode = mAdoRs->Text(QStringLiteral("Code"));
        }
        // Beyond the biller, a copy replaces label codes and the book-in time and keeps the other
        // values shown. Emptying mstrBillMan matters for the save: CheckProjectRights would
        // otherwise refuse a user without the approval right as the editor of another user's
        // record.
        if (mlngOperType == 8) {
            // A copy is the current user's new record, not the source's.
            mstrBillMan.clear();
            setText(QStringLiteral("BillMan"), gUserName);
            QString today = EntryToday();
            // This layout numbers its BarCode with the layout's prefix and format, while the label
            // codes of layout 6080 below are made without a prefix.
            if (mlngGridType == 6020)
                setText(QStringLiteral("BarCode"),
                        GetOrderCodeExOn(conn(), gUserID, mstrTableName, QStringLiteral("BarCode"), mstrPreCode,
                                         mstrFormat, today, mstrDateField));
            // A copied asset keeps its code but gets codes of its own for the labels.
            if (mlngGridType == 6080)
                for (const QString& field : {QStringLiteral("BarCode"), QStringLiteral("GBCode")})
                    if (hasCtrl(field))
                        setText(field, GetOrderCodeExOn(conn(), gUserID, mstrTableName, field, QString(), mstrFormat, today,
                                                        mstrDateField));
            if (hasCtrl(QStringLiteral("BookInDate")))
                setText(QStringLiteral("BookInDate"), EntryNow());
        }
        return true;
    }
    return WriteRecord();
}

// Prepares what the display of the values depends on: the list of the group box, the owner record
// with its name, and the names of biller and approver. The group list is filled even when there is
// no record yet, as a new record needs it too.
void dlgInputEx::PrepareSerialLoad(db::Recordset* rs)
{
    forms::ControlItem* group = mCtrlItems->GetItem(QStringLiteral("GroupID"));
    if (group && group->cmbBox && !group->IsLoadList && !mstrTableGroup.isEmpty()
        && db::sql::IsIdentifier(mstrTableGroup)) {
        const QString lower = EntryLower(mstrTableGroup);
        QString filter;
        // These five group tables are cut down to the groups the user has data rights for, except
        // in layout 6082. An empty filter text means no restriction, and the statement is then
        // built without a Where part.
        if ((lower == QLatin1String("pub_cusgroup") || lower == QLatin1String("equip_group")
             || lower == QLatin1String("mem_group") || lower == QLatin1String("ht_group")
             || lower == QLatin1String("rs_empgroup"))
            && mlngGridType != 6082)
            filter = GetDataPermFilter(mstrTableGroup, QStringLiteral("ID"), 0);
        const QString sql = filter.isEmpty()
                                ? QStringLiteral("Select * From ") + mstrTableGroup + QStringLiteral("  Order By ParentID,OrderNo")
                                : QStringLiteral("Select * From ") + mstrTableGroup + QStringLiteral(" Where ") + filter
                                      + QStringLiteral("  Order By ParentID, OrderNo");
        // Goods groups are read from the window's own database when it has one; the other group
        // tables come from the global connection.
        db::Connection& c = (mDbAdo && lower == QLatin1String("pub_cjgroup")) ? *mDbAdo : *gDbAdo;
        group->cmbBox->clear();
        LoadComboListBySqlEx(group->cmbBox, c, sql, QStringLiteral("Name"), QString(), false);
        // No group is selected by default. SaveData tests for an index below 0, so a group must be
        // chosen or matched by the owner's number before the record can be saved.
        group->cmbBox->setCurrentIndex(-1);
        group->IsLoadList = true;
    }
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    // A form that shows the owner's name takes the owner from ObjID, and this replaces the number
    // the caller gave. The name is read from the owner table itself, so it is the current one.
    if (hasCtrl(QStringLiteral("ObjName"))) {
        mlngParentID = rs->Int(QStringLiteral("ObjID"));
        if (mlngParentID > 0 && db::sql::IsIdentifier(mstrTableGroup)) {
            mrsParent = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + mstrTableGroup
                                                  + QStringLiteral(" Where ID=?"),
                                              {mlngParentID});
            if (mrsParent && mrsParent->RecordCount() > 0) {
                mrsParent->MoveFirst();
                setText(QStringLiteral("ObjName"), mrsParent->Text(QStringLiteral("Name")));
            }
        }
    }
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString lower = EntryLower(rs->FieldName(i));
        // The record supplies the owner only when none is known yet, and the first filled column
        // wins: GroupID 7 standing before ObjID 12 gives 7, because mlngParentID is no longer 0
        // when ObjID is reached.
        if ((lower == QLatin1String("groupid") || lower == QLatin1String("objid")) && mlngParentID == 0
            && rs->Value(i).toInt() != 0)
            mlngParentID = rs->Value(i).toInt();
        else if (lower == QLatin1String("authman"))
            mstrAuthMan = rs->Text(i);
        else if (lower == QLatin1String("billman"))
            mstrBillMan = rs->Text(i);
    }
}

// Sets the starting values of a new record: user, owner, codes and the fixed states of some
// layouts. It returns false only when an approval record has no next step left. The fields go in
// one by one through setText, which skips those the layout lacks.
bool dlgInputEx::PreLoadSerialControl()
{
    // A date nobody enters (a birthday, a next visit) is stored as no date;
    // only the record's own date and dates with a time start at now.
    for (const auto& item : *mCtrlItems)
        if (item->dtp && !StartsAtNow(*item))
            forms::ShowNoDate(*item);
    setText(QStringLiteral("BillMan"), gUserName);
    setText(QStringLiteral("EmpMan"), gUserName);
    if (hasCtrl(QStringLiteral("LJYZHours")) && assetHooks().runningHours) {
        const QDate today = QDate::currentDate();
        // The last argument is 0 because the new running record is not stored yet and so has
        // nothing to leave out of the sum.
        setText(QStringLiteral("LJYZHours"),
                EntryRules::NumberText(assetHooks().runningHours(mlngParentID, today.year(), today.month(), 0)));
    }
    if (mlngGridType == 6060)
        setText(QStringLiteral("PeriodUnit"), QStringLiteral("小时"));
    if (forms::ControlItem* group = mCtrlItems->GetItem(QStringLiteral("GroupID")); group && group->cmbBox) {
        // The list entries carry the group's ID as data. If none equals the owner number, the box
        // stays without a selection.
        for (int i = 0; i < group->cmbBox->count(); ++i)
            if (group->cmbBox->itemData(i).toInt() == mlngParentID)
                group->cmbBox->setCurrentIndex(i);
    }
    setText(QStringLiteral("ObjID"), QString::number(mlngParentID));
    SetNewCodes();
    if (mlngGridType == 4077)
        setText(QStringLiteral("JCState"), QStringLiteral("进行中"));
    if (mlngGridType == 4108) {
        setText(QStringLiteral("ZCIOType"), QStringLiteral("借出"));
        setText(QStringLiteral("JCState"), QStringLiteral("进行中"));
    }
    // This layout starts from the owner's present department, keeper and address, stored as the
    // old values. They are taken when the window opens and are not read again on saving.
    if (mlngGridType == 5008 && mrsParent && mrsParent->RecordCount() > 0) {
        mrsParent->MoveFirst();
        setText(QStringLiteral("OldDepartMent"), mrsParent->Text(QStringLiteral("UseDepartMent")));
        setText(QStringLiteral("OldEmpMan"), mrsParent->Text(QStringLiteral("BGMan")));
        setText(QStringLiteral("OldAddress"), mrsParent->Text(QStringLiteral("Address")));
    }
    if (const auto& next = approvalHooks().nextFlowStep; mlngGridType == 6085 && next) {
        // An approval record takes the flow's next step; a finished flow takes none.
        int step = 0;
        const QString name = next(mlngGridType, mlngParentID, mstrTableName, step);
        if (name.isEmpty()) {
            msgbox::Warn(QStringLiteral("已经审核完毕，无需再审核！"), this);
            // The closing is put off to the event loop because this code runs inside the first
            // showEvent, and the window cannot be taken down properly while it is still being
            // shown.
            QTimer::singleShot(0, this, [this] { CancelClose(); });
            return false;
        }
        setText(QStringLiteral("FlowCurNo"), QString::number(step));
        setText(QStringLiteral("FlowCurStep"), name);
    }
    setText(QStringLiteral("AuthMan"), gUserName);
    setText(QStringLiteral("AuthDate"), EntryNow());
    return true;
}

// Fetches fresh numbers for a new record, and again for the next one in continuous adding. Code
// and BillCode are numbered only when the layout has automatic codes switched on; a BarCode field
// gets its number in any case.
void dlgInputEx::SetNewCodes()
{
    if (mstrTableName.isEmpty())
        return;
    QString today = EntryToday();
    if (mbAutoCode) {
        if (mlngGridType != 6020 && hasCtrl(QStringLiteral("Code")))
            setText(QStringLiteral("Code"), GetOrderCodeExOn(conn(), gUserID, mstrTableName, QStringLiteral("Code"),
                                                             mstrPreCode, mstrFormat, today, mstrDateField));
        if (hasCtrl(QStringLiteral("BillCode")))
            setText(QStringLiteral("BillCode"),
                    GetOrderCodeExOn(conn(), gUserID, mstrTableName, QStringLiteral("BillCode"), mstrPreCode,
                                     mstrFormat, today, mstrDateField));
    }
    if (hasCtrl(QStringLiteral("BarCode"))) {
        bool numeric = false;
        // A format made of digits, such as "0000", is used as it is. One that does not read as a
        // whole number, such as "yyyyMM" or an empty text, is replaced by eight zeros, so that a
        // bar code consists of digits.
        mstrFormat.toLongLong(&numeric);
        setText(QStringLiteral("BarCode"),
                GetOrderCodeExOn(conn(), gUserID, mstrTableName, QStringLiteral("BarCode"), QString(),
                                 numeric ? mstrFormat : QStringLiteral("00000000"), today, mstrDateField));
    }
}

// Writes the fields into the record and sets mlngID, on which child rows, owner sums and asset
// rules depend. It runs inside the transaction of SaveData, so a false return rolls back what was
// already written. Problems with the input are described in mSaveProblem.
bool dlgInputEx::WriteRecord()
{
    if (!mAdoRs) {
        WriteErrLog(this, QStringLiteral("SerialControls"), {}, QStringLiteral("no record set"));
        return false;
    }
    mAdoRs->SetUpdateTable(mstrTableName);
    if (isNewRow()) {
        if (mlngOperType == 8 && mAdoRs->RecordCount() > 0) {
            // A copy is written as a new row of its own.
            auto empty = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName
                                              + QStringLiteral(" Where ID= -1"));
            if (!empty) {
                WriteErrLog(this, QStringLiteral("SerialControls"), {}, conn().LastErrorText());
                return false;
            }
            mAdoRs = std::move(empty);
            mAdoRs->SetUpdateTable(mstrTableName);
        }
        // The row is opened before its number is fetched. When no number can be had, value_or
        // turns that into 0 and the save stops, so no record is stored with ID 0.
        mAdoRs->AddNew();
        mlngID = GetNewID(conn(), mstrTableName).value_or(0);
        if (mlngID <= 0) {
            WriteErrLog(this, QStringLiteral("SerialControls"), {}, QStringLiteral("no new id"));
            return false;
        }
        mAdoRs->SetValue(QStringLiteral("ID"), mlngID);
        // The folder of the attachment is fixed when the record is created. An edited record keeps
        // the folder it was stored with, even if the owner's code has changed since.
        if (hasCtrl(QStringLiteral("FilePath")) && mAdoRs->HasField(QStringLiteral("RelPath")))
            mAdoRs->SetValue(QStringLiteral("RelPath"), GetRelPath());
    } else {
        if (mAdoRs->RecordCount() == 0)
            return false;
        mAdoRs->MoveFirst();
        // An edited record keeps its number; its child rows and the owner sums are written against
        // it.
        mlngID = mAdoRs->Int(QStringLiteral("ID"));
    }
    // A stored record keeps what bills posted to it since it was loaded, and
    // the confidential fields the user may not see.
    const bool copied = isNewRow() ? forms::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), false, &mSaveProblem)
                                   : forms::SerialStoredRecord(mCtrlItems.get(), mAdoRs.get(), mstrTableName,
                                                               mCryptOriginal.keys(), &mSaveProblem);
    // The started edit is cancelled so that the recordset has no half-filled row when the user
    // corrects the input and saves again.
    if (!copied) {
        mAdoRs->CancelUpdate();
        return false;
    }
    // Follows the copying of the fields, because its defaults look at which columns are still
    // empty and must not replace what was typed.
    FillSystemFields(*mAdoRs);
    if (!mAdoRs->Update()) {
        WriteErrLog(this, QStringLiteral("SerialControls"), {}, conn().LastErrorText());
        mAdoRs->CancelUpdate();
        return false;
    }
    // A record that needs approval enters the approval list with its save.
    if (const auto& add = approvalHooks().addEditAuthList; mlngNeedAuth > 0 && add
        && !add(mlngGridType, mstrCaption, mstrTableName, *mAdoRs))
        return false;
    return true;
}

// Completes columns that the form does not show or that the system supplies. Column names are
// compared in lower case, as tables spell them differently. The loop collects which columns exist,
// and the parts after it use those findings.
void dlgInputEx::FillSystemFields(db::Recordset& rs)
{
    bool hasSName = false, hasBillMan = false, hasBillCode = false, hasRelId = false;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const QString name = rs.FieldName(i);
        const QString lower = EntryLower(name);
        if (lower == QLatin1String("objid")) {
            // Only a real owner number is stored. The special numbers -1, -2 and -3 and an unknown
            // owner leave the column as it is.
            if (mlngParentID > 0)
                rs.SetValue(name, mlngParentID);
        } else if (lower == QLatin1String("groupid")) {
            // A GroupID field on the form takes precedence; the owner number serves as the group
            // only when the user had no field to choose it.
            if (mlngParentID > 0 && !hasCtrl(QStringLiteral("GroupID")))
                rs.SetValue(name, mlngParentID);
        } else if (lower == QLatin1String("sname")) {
            hasSName = true;
        } else if (lower == QLatin1String("billman")) {
            hasBillMan = true;
        } else if (lower == QLatin1String("billcode")) {
            hasBillCode = true;
        } else if (lower == QLatin1String("relid")) {
            hasRelId = true;
        }
        // A date with a field on the form is left to the user, even if empty. A stored date is not
        // touched either, so editing a record does not move its entry time.
        if (!hasCtrl(name) && IsDateFieldName(lower) && rs.Text(i).isEmpty())
            rs.SetValue(name, EntryNow());
    }
    // An initials field left empty gets the name's initials, so that the code lists find the record.
    if (hasSName) {
        // Initials typed by the user are kept. The name is read from the record and not from the
        // form, since the copied value is already there.
        const QString typed = hasCtrl(QStringLiteral("SName")) ? text(QStringLiteral("SName")).trimmed() : QString();
        rs.SetValue(QStringLiteral("SName"), typed.isEmpty() ? GetPinyinInitials(rs.Text(QStringLiteral("Name"))) : typed);
    }
    // New goods take the bill's discount and start at full price, as goods added in the goods window do.
    if (mlngOperType == 2 && mstrTableName.compare(QLatin1String("Pub_CJB"), Qt::CaseInsensitive) == 0) {
        if (rs.HasField(QStringLiteral("AgioFlag")) && !hasCtrl(QStringLiteral("AgioFlag")))
            rs.SetValue(QStringLiteral("AgioFlag"), 1);
        if (rs.HasField(QStringLiteral("Agio")) && !hasCtrl(QStringLiteral("Agio")))
            rs.SetValue(QStringLiteral("Agio"), 1);
    }
    // An edited record keeps its place in the tree; a new record or a copy is hung below mlngPID
    // when one is given.
    if (mlngPID != 0 && mlngOperType != 3 && rs.HasField(QStringLiteral("ParentID")))
        rs.SetValue(QStringLiteral("ParentID"), mlngPID);
    if (hasRelId && mlngRelID != 0)
        rs.SetValue(QStringLiteral("RelID"), mlngRelID);
    if (hasBillMan && !hasCtrl(QStringLiteral("BillMan")) && rs.Text(QStringLiteral("BillMan")).isEmpty())
        rs.SetValue(QStringLiteral("BillMan"), gUserName);
    // A bill number is made only when the form has no BillCode field and the column is still
    // empty, so an edit does not renumber the bill.
    if (hasBillCode && !hasCtrl(QStringLiteral("BillCode")) && rs.Text(QStringLiteral("BillCode")).isEmpty()) {
        QString today = EntryToday();
        rs.SetValue(QStringLiteral("BillCode"), GetOrderCodeExOn(conn(), gUserID, mstrTableName,
                                                                 QStringLiteral("BillCode"), mstrPreCode, mstrFormat,
                                                                 today, mstrDateField));
    }
    // On the server the attachment's content goes with the record.
    if (!mstrFileName.isEmpty() && gFileSaveToDB == 1 && conn().isServer() && rs.HasField(QStringLiteral("ContB")))
        LoadFileToField(rs, QStringLiteral("ContB"), mstrFileName);
    // Confidential fields the user cannot see were shown masked: a new row
    // takes what they stood for (a stored row was not written there).
    if (isNewRow())
        for (auto it = mCryptOriginal.cbegin(); it != mCryptOriginal.cend(); ++it)
            if (rs.HasField(it.key()))
                rs.SetValue(it.key(), it.value());
}

// Brings the row in the caller's list up to date without reloading the list. A new record or a
// copy adds a row, an edit rewrites the current one. The result is the row number, or 0 when there
// is no grid, no record or no data row to write to.
int dlgInputEx::UpdateCallerRow(grid::Grid* grid)
{
    if (!grid || !mAdoRs)
        return 0;
    int row;
    if (mlngOperType == 2 || mlngOperType == 8) {
        row = GridAddRow(grid, true);
        RefreshRowNo(*grid);  // the new row and those below it are numbered again
    } else {
        row = grid->Row();
    }
    if (row < grid->FixedRows())
        return 0;
    LoadGridRowByRs(grid, *mAdoRs, row);
    // The list shows the group by name, and the text of the group box supplies it for the row just
    // written.
    const int groupCol = grid->ColIndex(QStringLiteral("GroupName"));
    if (groupCol > 0 && hasCtrl(QStringLiteral("GroupID")))
        grid->SetTextMatrix(row, groupCol, text(QStringLiteral("GroupID")));
    // A record below a parent is shown as an outline row of level 1.
    if (mlngPID != 0) {
        grid->SetIsSubtotal(row, true);
        grid->SetRowOutlineLevel(row, 1);
    }
    // Has to follow the loading of the row, which would otherwise leave the real values of
    // confidential columns visible in the list.
    HideConfidentialCells(*grid, row);
    return row;
}

void dlgInputEx::UpdateTotalPrice()
{
    // Fifteen significant digits hide the remainders of binary addition: 0.1 + 0.2 is shown as 0.3
    // and not as 0.30000000000000004.
    if (hasCtrl(QStringLiteral("TotalPrice")))
        setText(QStringLiteral("TotalPrice"),
                QString::number(GetGridColSum(*grdPage, QStringLiteral("SumP")), 'g', 15));
}

// ------------------------------------------------------------------ rights

void dlgInputEx::ApplyFieldRights()
{
    // Applies the user's rights to the fields once the values are in them. Right 5 covers approval
    // and right 6 the protected fields; IsInvalidOper answers true when the user lacks the right.
    if (!mCtrlItems)
        return;
    // The repeat field starts equal to the password, so a record whose password is not touched
    // passes the comparison in SaveData.
    if (hasCtrl(QStringLiteral("Pwd")) && hasCtrl(QStringLiteral("PwdEx")))
        setText(QStringLiteral("PwdEx"), text(QStringLiteral("Pwd")));
    if (IsInvalidOper(mlngMsgID, 5))
        Button(QStringLiteral("Audit"))->setVisible(false);
    if (mlngGridType == 4108) {
        if (auto* i = mCtrlItems->GetItem(QStringLiteral("ZCIOType")))
            i->SetEnabled(false);
        if (auto* i = mCtrlItems->GetItem(QStringLiteral("JCState")))
            i->SetEnabled(false);
    }
    const bool noExempt = IsInvalidOper(mlngMsgID, 6);
    // Strict fields are locked on stored records only. In a new record or a copy they can still be
    // filled in.
    if (mlngOperType != 2 && mlngOperType != 8 && noExempt)
        for (const QString& f : EntryOptionFields(mstrFieldStrict))
            if (auto* i = mCtrlItems->GetItem(f))
                i->SetEnabled(false);
    // The original is stored before the mask replaces the text. FillSystemFields gives it back to
    // a copied row, and WriteRecord passes the same keys along so that an edited row is not
    // overwritten with asterisks.
    for (const QString& f : MaskedFields())
        if (auto* i = mCtrlItems->GetItem(f)) {
            i->SetEnabled(false);
            mCryptOriginal.insert(f, ConfidentialOriginal(f));
            if (i->txtBox) {
                // The value never reaches the form: the box shows a mask only.
                i->txtBox->setText(QStringLiteral("******"));
                SetPasswordBox(i->txtBox);
            } else {
                i->SetVisible(false);
            }
        }
}

// Joins three sources: the layout's confidential fields for users without right 6, cost fields for
// users who may not see costs, and columns withheld for the table. A name is added once, ignoring
// case. The form, the caller's row and the printout use this same list, so a new source has to be
// added here.
QStringList dlgInputEx::MaskedFields() const
{
    QStringList fields;
    if (IsInvalidOper(mlngMsgID, 6))
        fields = EntryOptionFields(mstrFieldCrypt);
    if (mCtrlItems && !MaySeeCost())
        for (const auto& item : *mCtrlItems)
            if (IsCostKey(item->FieldName) && !fields.contains(item->FieldName, Qt::CaseInsensitive))
                fields << item->FieldName;
    for (const QString& f : WithheldWholeShopColumns(mstrTableName))
        if (!fields.contains(f, Qt::CaseInsensitive))
            fields << f;
    return fields;
}

// For a new record, a missing record or an unknown column it returns a null of string type, so
// there is nothing for the row to take. A copy does get the source's value, and so keeps the
// confidential content that the user could not see.
QVariant dlgInputEx::ConfidentialOriginal(const QString& field) const
{
    if (!mAdoRs || mAdoRs->RecordCount() == 0 || !mAdoRs->HasField(field) || mlngOperType == 2)
        return QVariant(QMetaType(QMetaType::QString));
    mAdoRs->MoveFirst();
    return mAdoRs->Value(field);
}

// Covers the value with the same asterisks the form shows. Columns the grid lacks are skipped, as
// is column 0.
void dlgInputEx::HideConfidentialCells(grid::Grid& grid, int row) const
{
    for (const QString& f : MaskedFields()) {
        const int col = grid.ColIndex(f);
        if (col > 0)
            grid.SetTextMatrix(row, col, QStringLiteral("******"));
    }
}

// Decides whether this user may store the record at all; each refusal tells the reason. Right 5,
// the approval right, lets a user change records of others.
bool dlgInputEx::CheckProjectRights()
{
    const bool noAudit = IsInvalidOper(mlngMsgID, 5);
    if (mlngGridType == 4048) {
        const QString a = text(QStringLiteral("PrjManager")), b = text(QStringLiteral("FZMan")),
                      c = text(QStringLiteral("JSMan"));
        // The three roles are compared in pairs, so one person in two of them is enough for a
        // refusal. This holds for new and edited projects, whatever rights the user has.
        if (a == b || a == c || b == c) {
            msgbox::Warn(QStringLiteral("项目经理跟质量工程师项目副经理不能为同一个人！ "), this);
            return false;
        }
        // Without the approval right an edit is open only to one of the three persons named in the
        // form.
        if (mlngOperType == 3 && noAudit && gUserName != a && gUserName != b && gUserName != c) {
            msgbox::Warn(QStringLiteral("只有具有项目管理审核权限能够修改项目信息，或者自己建立的项目能够修改自己的项目！ "),
                         this);
            return false;
        }
        return true;
    }
    // A record without a known biller may be changed by anyone who got this far; that also covers
    // new records and copies, where the name is empty.
    if (gUserName != mstrBillMan && noAudit && !mstrBillMan.isEmpty()) {
        msgbox::Warn(QStringLiteral("只有具审核权限能够修改其他人的信息，无审核权限只能修改自己的信息！ "), this);
        return false;
    }
    return true;
}

// Looks for other records with the same value in each configured field. Empty fields and names
// that are no identifiers are passed over. A value found elsewhere is refused when its column is
// unique; otherwise the user is asked, and a yes goes on to the next field.
bool dlgInputEx::IsValidCrm()
{
    for (const QString& name : EntryOptionFields(mstrFieldList)) {
        forms::ControlItem* item = mCtrlItems->GetItem(name);
        if (!item || item->Text().isEmpty() || !db::sql::IsIdentifier(name))
            continue;
        // The field name is part of the statement text, which is why it was tested as an
        // identifier; the typed value is bound as a parameter, so quotes in it do no harm to the
        // statement.
        QString sql = QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ") + name
                      + QStringLiteral(" =?");
        QVariantList params{item->Text()};
        if (mlngOperType == 3) {
            // Rows of the edited record itself are left out, by id and by its code as loaded.
            sql += QStringLiteral(" And Code<>?");
            params << mstrLoadedCode;
        }
        auto rs = gDbAdo->OpenRecordset(sql, params);
        if (!rs) {
            WriteErrLog(this, QStringLiteral("IsValidCrm"), QStringLiteral("strsql=") + sql, gDbAdo->LastErrorText());
            // The save goes no further: the person is told why.
            msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("保存失败")), this);
            return false;
        }
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            // A value the table holds once cannot be entered again: refused, not asked.
            if (isUniqueField(name)) {
                msgbox::Warn(takenText(name, rs->Text(name)), this);
                item->SetFocus();
                return false;
            }
            if (!msgbox::AskYesNo(name + QLatin1Char('[') + rs->Text(name) + QStringLiteral("]资料已经存在，是否继续录入？"),
                                  this)) {
                item->SetFocus();
                return false;
            }
        }
    }
    return true;
}

// The database's own unique columns decide, so a new unique index turns the question into a
// refusal without a change here. The name is put in lower case to match the list.
bool dlgInputEx::isUniqueField(const QString& field) const
{
    return conn().UniqueColumns(mstrTableName).contains(field.toLower());
}

// Runs after a save has failed on a unique column, to find out which value was taken. It tries the
// filled fields one after another and stops at the first that another record holds; `at` receives
// its control for the focus. An empty result means none was found.
QString dlgInputEx::takenValueText(int ownId, forms::ControlItem*& at) const
{
    at = nullptr;
    for (const QString& field : conn().UniqueColumns(mstrTableName)) {
        forms::ControlItem* item = mCtrlItems->GetItem(field);
        if (field == QLatin1String("id") || !item || item->Text().isEmpty())
            continue;
        // The record's own row is left out by its ID. A new record passes 0, so any row with the
        // value counts as another one.
        const QVariant other = conn().Scalar(QStringLiteral("Select ID From ") + mstrTableName + QStringLiteral(" Where ")
                                                 + field + QStringLiteral("=? And ID<>?"),
                                             {item->Text(), ownId});
        if (other.isNull())
            continue;
        at = item;
        return takenText(item->FieldName, item->Text());
    }
    return {};
}

// The code field has a wording of its own; other fields are named by their column.
QString dlgInputEx::takenText(const QString& field, const QString& value)
{
    if (field.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("编码[") + value + QStringLiteral("]已存在，请重新输入！");
    return field + QLatin1Char('[') + value + QStringLiteral("]资料已经存在，请重新输入！");
}

// ------------------------------------------------------------------ saving

bool dlgInputEx::SaveData(bool bHide)
{
    // Saving runs through the checks in order and stops at the first that refuses, with the input
    // untouched. Only then does the transaction start. With bHide the window is hidden after
    // success, and the callers take a hidden window as the sign to finish. The approval mode takes
    // its own short path first.
    if (mlngAuthMode == 1) {
        // An approval records one step; a refused or failed step saves nothing.
        if (!SaveAuthInfo())
            return false;
        // The step was written straight to the table, so the record is read again before the
        // caller's row is rewritten with the new state.
        ReReadRecord();
        UpdateCallerRow(mgrdParent);
        mRet = 1;
        mbChanged = false;
        if (bHide)
            hide();
        return true;
    }
    // Turns the operation into the number of the right to test: new records and copies both need
    // right 2, edits right 3, and any other operation its own number.
    const int position = (mlngOperType == 2 || mlngOperType == 8) ? 2 : (mlngOperType == 3 ? 3 : mlngOperType);
    if (IsInvalidOperMsg(mlngMsgID, position))
        return false;
    if (mCtrlItems && !mCtrlItems->CheckTyped())
        return false;
    // The viewing mode reports success without writing, so that print and export, which save
    // first, can go on.
    if (mlngParentID == -3)
        return true;
    if (!mCtrlItems)
        return false;
    if (!CheckProjectRights())
        return false;
    if (!forms::CheckNotNull(*mCtrlItems))
        return false;
    // Example: printing stores a new record as number 57, then the user corrects a field and
    // presses OK. The operation becomes an edit, and row 57 is updated instead of a second record
    // being added.
    if (mbSaved && mbChanged && mlngID > 0) {
        // Changes typed after a save (print, export) are saved too, into the saved row.
        mbSaved = false;
        mlngOperType = 3;
    }
    // A record already saved and not changed since skips the checks and the write, and goes
    // straight to the result. Printing and then pressing OK therefore stores it once.
    if (!mbSaved) {
        if (!CheckSaveProp())
            return false;
        if (hasCtrl(QStringLiteral("Pwd")) && hasCtrl(QStringLiteral("PwdEx"))
            && text(QStringLiteral("Pwd")) != text(QStringLiteral("PwdEx"))) {
            msgbox::Warn(QStringLiteral("两次密码输入不一致！"), this);
            return false;
        }
        // Only a combo box without a selected entry is refused; a layout without a GroupID field
        // gets its group from the owner.
        if (forms::ControlItem* g = mCtrlItems->GetItem(QStringLiteral("GroupID"));
            g && g->cmbBox && g->cmbBox->currentIndex() < 0) {
            msgbox::Warn(QStringLiteral("请选定分组！"), this);
            g->SetFocus();
            return false;
        }
        static const QStringList crmGroups{QStringLiteral("Pub_CusGroup"), QStringLiteral("RS_EmpGroup"),
                                           QStringLiteral("Pub_VenGroup"), QStringLiteral("HT_Group"),
                                           QStringLiteral("Equip_Group")};
        if (crmGroups.contains(mstrTableGroup) && !mstrTableName.isEmpty() && !IsValidCrm())
            return false;
        if (mstrTableName.toUpper() == QLatin1String("HT_SFB") && hasCtrl(QStringLiteral("SSMoney"))) {
            // A planned amount of 1000 against 1200 received asks the user whether to go on; equal
            // amounts pass without a question.
            const double ys = EntryRules::Number(text(QStringLiteral("YSMoney")));
            const double ss = EntryRules::Number(text(QStringLiteral("SSMoney")));
            if (ys < ss
                && !msgbox::AskYesNo(QStringLiteral("实际收款[") + EntryRules::NumberText(ss)
                                         + QStringLiteral("]大于收付款计划金额[") + EntryRules::NumberText(ys)
                                         + QStringLiteral("]，是否强制执行本次操作？"),
                                     this))
                return false;
        }
        if (mstrTableName.compare(QLatin1String("Pub_CJB"), Qt::CaseInsensitive) == 0
            && hasCtrl(QStringLiteral("UpAmount")) && hasCtrl(QStringLiteral("DownAmount"))) {
            const double up = EntryRules::Number(text(QStringLiteral("UpAmount")));
            const double down = EntryRules::Number(text(QStringLiteral("DownAmount")));
            // The upper and lower stock limits are judged and the refusal is worded by shared
            // functions. Empty fields read as 0.
            if (!StockLimitsAgree(up, down)) {
                msgbox::Warn(StockLimitsRefusal(up, down), this);
                mCtrlItems->GetItem(QStringLiteral("UpAmount"))->SetFocus();
                return false;
            }
        }
        // Runs for new records and copies while the code check box is ticked. An edit is left out,
        // as it would find its own code.
        if ((mlngOperType == 2 || mlngOperType == 8) && mstrCheckCode.toInt() == 1 && hasCtrl(QStringLiteral("Code"))) {
            const QString code = text(QStringLiteral("Code"));
            auto found = conn().OpenRecordset(QStringLiteral("Select ID From ") + mstrTableName
                                                  + QStringLiteral(" Where Code=?"),
                                              {code});
            if (found && found->RecordCount() > 0) {
                // Where the table holds each code once, a taken code is refused, not asked about.
                if (isUniqueField(QStringLiteral("Code"))) {
                    msgbox::Warn(takenText(QStringLiteral("Code"), code), this);
                    mCtrlItems->GetItem(QStringLiteral("Code"))->SetFocus();
                    return false;
                }
                if (!msgbox::AskYesNo(QStringLiteral("编码[") + code + QStringLiteral("]已存在，是否继续增加？"), this))
                    return false;
            }
        }

        // Comes last among the refusals, as it compares the form with the stored record.
        if (!KeyChangeAllowed())
            return false;

        // Scrapping asks before anything is written: no question waits inside the transaction.
        AssetSave assets;
        if (mlngGridType == 6074 && hasCtrl(QStringLiteral("DelFlag"))
            && mCtrlItems->GetItem(QStringLiteral("DelFlag"))->Value().toInt() == 1) {
            // Declining does not stop the save: the record is still written, and `skip` tells the
            // rule to leave the assets as they are.
            assets.removeScrapped = msgbox::AskOkCancel(
                QStringLiteral("以下报废设备将从主设备表中删除，删除后可以在报废查询中查询这些报废的设备,是否从主设备表中移除这些设备？"),
                this);
            assets.skip = !assets.removeScrapped;
        }

        // The record, its child rows, the roll-up and the asset rules go together or not at all.
        std::optional<PointerGuard> wait(std::in_place, Qt::WaitCursor);
        // A message from an earlier attempt must not be shown for a new failure, as it takes
        // precedence over the database's own text.
        mSaveProblem.clear();
        db::Transaction tx(conn());
        // The failure branch needs to know whether this was a new record, so the operation is
        // noted before the steps run.
        const int oldOper = mlngOperType;
        // The record goes first because it sets mlngID, which the child rows, the owner sums and
        // the asset rule use. Each later step runs only if the ones before it succeeded.
        bool ok = SerialControls(false);
        if (ok && mlngGridTypeC > 0)
            ok = SaveProp();
        // The owner's summary fields follow, in the same transaction; a
        // contract recomputes its own sums even without an owner.
        if (ok && forms::HasParentTotals(mstrTableName)) {
            const bool own = mlngGridType == 4077 || mlngGridType == 4106;
            ok = forms::UpdateParentTotals(mCtrlItems.get(), mstrTableName, mlngParentID, own ? 0 : mlngID, &conn());
        }
        // The rule runs after the child rows are written and before the commit, on the same
        // connection. Its statements are therefore undone together with the record when it fails,
        // and the reason it gives is shown to the user.
        if (ok && HasAssetRule(mlngGridType) && assetHooks().calcProp) {
            assets.layoutId = mlngGridType;
            assets.parentId = mlngParentID;
            assets.relId = mlngRelID;
            assets.recordId = mlngID;
            assets.tableName = mstrTableName;
            assets.items = mCtrlItems.get();
            assets.lines = grdPage;
            assets.record = mAdoRs.get();
            assets.conn = &conn();
            ok = assetHooks().calcProp(assets);
            if (!ok && !assets.error.isEmpty())
                mSaveProblem = QStringLiteral("保存失败：") + assets.error;
        }
        // A commit that fails is handled like any failed step, so success is reported only for
        // data that is really stored.
        if (ok)
            ok = tx.Commit();
        if (!ok) {
            // The texts and the kind of error are read before Rollback, which works on the same
            // connection and could replace its last error.
            const QString error = conn().FailureMessageWithReason(QStringLiteral("保存失败"));
            WriteErrLog(this, QStringLiteral("SaveData"), mstrTableName, conn().LastErrorText());
            const bool repeated = conn().LastErrorWasUniqueViolation();
            tx.Rollback();
            // The wait cursor ends here, before a message box asks for the user's attention.
            wait.reset();
            // The input stays; the window stays open and says why: a value
            // another record holds in the window's words, else the failure.
            forms::ControlItem* taken = nullptr;
            // The search for the taken value is made only when the database reported a repeated
            // value and no step left a message of its own. It runs after the rollback, so the
            // failed row is no longer found.
            const QString takenText = repeated && mSaveProblem.isEmpty()
                                          ? takenValueText(oldOper == 2 || oldOper == 8 ? 0 : mlngID, taken)
                                          : QString();
            // The number fetched for the new row was never stored. Setting it back to 0 keeps
            // later code from taking the record as saved; the next attempt fetches a new one.
            if (oldOper == 2 || oldOper == 8)
                mlngID = 0;
            msgbox::Warn(!takenText.isEmpty()    ? takenText
                         : mSaveProblem.isEmpty() ? error
                                                  : mSaveProblem,
                         this);
            if (taken)
                taken->SetFocus();
            return false;
        }
        wait.reset();
        // Cleared only after the commit: had the save failed, the deleted lines would still have
        // to be removed by the next attempt.
        mDeletedChildIds.clear();
        forms::NoteLoaded(*mCtrlItems);
        // Follow-up work starts once the record is stored for good, so it stays out of the
        // transaction and its outcome does not undo the save.
        AfterAssetSave();
        ReReadRecord();
        if (!mbInitEx)
            UpdateCallerRow(mgrdParent);
        if (mlngGridTypeC > 0)
            LoadProp();
    }
    mRet = 1;
    mbSaved = true;
    // Without continuous adding, or after an edit, the work on this record ends here.
    if (!chkAddType->isChecked() || mlngOperType == 3) {
        if (bHide)
            hide();
    } else {
        // Continuous add: the next record starts from these values with fresh codes.
        mbSaved = false;
        mAdoRs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID= -1"));
        // The next record is a plain new one: the copied values are already in the fields, and the
        // recordset was just replaced by one without a row.
        if (mlngOperType == 8)
            mlngOperType = 2;
        SetNewCodes();
        LinesBecomeNew();
    }
    // Reset last, since writing fresh codes into the fields may have marked the window as changed,
    // and closing would then ask about a record nobody typed.
    mbChanged = false;
    return true;
}

// What follows a saved equipment record once it is written: a project whose
// assets are all back may be hidden, and the spare parts of a repair go out
// on a requisition issue.
void dlgInputEx::AfterAssetSave()
{
    if (mlngGridType == 6073 && hasCtrl(QStringLiteral("ProjName")))
        UpdateHTSBIOType(text(QStringLiteral("ProjName")), this);
    if (mlngGridType == 6003 && mlngGridTypeC > 0 && hasCtrl(QStringLiteral("BillCode"))) {
        // A value other than 0 in WXCorpType means that no requisition issue is made. A layout
        // without the field is treated like a 0.
        const forms::ControlItem* corp = mCtrlItems->GetItem(QStringLiteral("WXCorpType"));
        if (corp && corp->Value().toInt() != 0)
            return;
        shell::RunRoutine(QStringLiteral("BuildRepairIssue"),
                          {text(QStringLiteral("BillCode")), shell::ObjectArg(grdPage)});
    }
}

// Only an edit with a loaded record can change a key. The stored record is compared with the form,
// and a non-empty answer is the reason to show. New records and copies pass.
bool dlgInputEx::KeyChangeAllowed()
{
    if (mlngOperType != 3 || !mAdoRs || mAdoRs->RecordCount() < 1 || !mCtrlItems)
        return true;
    mAdoRs->MoveFirst();
    const QString why = records::FormKeyChangeRefusal(conn(), mstrTableName, *mAdoRs, *mCtrlItems);
    if (why.isEmpty())
        return true;
    msgbox::Warn(why, this);
    return false;
}

// Reads the saved row again so that the list and the printout get the columns that joins add.
// Three sources are tried in turn: the configured view, a join with the group table, and the plain
// table. If none returns a row, the recordset in use is kept.
void dlgInputEx::ReReadRecord()
{
    std::unique_ptr<db::Recordset> rs;
    if (!mstrTableView.isEmpty())
        rs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableView + QStringLiteral(" Where ID=?"),
                                  {mlngID});
    if ((!rs || rs->RecordCount() == 0) && !mstrTableGroup.isEmpty() && db::sql::IsIdentifier(mstrTableGroup)
        && (EntryLower(mstrTGField) == QLatin1String("objid") || EntryLower(mstrTGField) == QLatin1String("groupid"))) {
        // The linking field decides the names of the added columns: ObjID gives ObjCode and
        // ObjName, GroupID gives GroupCode and GroupName, so the caller's grid finds them by its
        // own keys.
        const bool obj = EntryLower(mstrTGField) == QLatin1String("objid");
        rs = conn().OpenRecordset(
            QStringLiteral("Select G.Code As ") + (obj ? QStringLiteral("ObjCode") : QStringLiteral("GroupCode"))
                + QStringLiteral(",G.Name As ") + (obj ? QStringLiteral("ObjName") : QStringLiteral("GroupName"))
                + QStringLiteral(", M.* From ") + mstrTableName + QStringLiteral(" M Left Join ") + mstrTableGroup
                + QStringLiteral(" G On G.ID=M.") + (obj ? QStringLiteral("ObjID") : QStringLiteral("GroupID"))
                + QStringLiteral(" Where M.ID=?"),
            {mlngID});
    }
    if (!rs || rs->RecordCount() == 0)
        rs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"),
                                  {mlngID});
    if (rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        // The set may come from a view or a join, so the real table is named for the next write.
        rs->SetUpdateTable(mstrTableName);
        mAdoRs = std::move(rs);
        mstrLoadedCode = mAdoRs->Text(QStringLiteral("Code"));
        // The biller of the record just created is known only now. A further change in the same
        // window is then checked against that name.
        if (mlngOperType == 2 || mlngOperType == 8)
            mstrBillMan = mAdoRs->Text(QStringLiteral("BillMan"));
    }
}

// Leaves without saving. mbCancelClose is set before the window goes, so that closeEvent does not
// ask about unsaved changes, and mRet is put back to 2.
void dlgInputEx::CancelClose()
{
    mRet = 2;
    mbCancelClose = true;
    hide();
    done(QDialog::Rejected);
}

void dlgInputEx::reject()
{
    // Esc and the close box go through the close protocol.
    close();
}

void dlgInputEx::closeEvent(QCloseEvent* event)
{
    // A record typed after an earlier save (continuous add) is asked about
    // too: closing must not drop it unasked.
    if (mbChanged && !mbCancelClose) {
        raise();
        const bool yes = msgbox::AskYesNo(QStringLiteral("单据已经改变，是否保存当前单据?"), this);
        mbChanged = false;
        if (yes) {
            if (!SaveData(true)) {
                // A refused save leaves the window open for correction.
                event->ignore();
                return;
            }
        }
    }
    event->accept();
    // The result depends on mRet and not on how the window was closed: after a successful save
    // even the close box ends with Accepted.
    done(mRet == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// The ways of closing meet here, so the window state is stored in this one place. SaveWindowState
// guards itself against a second call.
void dlgInputEx::done(int result)
{
    SaveWindowState();
    QDialog::done(result);
}

// What the window keeps when it goes, however it is closed: the choices of
// its bottom row, its place and size, its pane sizes and the child grid's
// column widths.
void dlgInputEx::SaveWindowState()
{
    if (!mbLoaded || mbStateSaved)
        return;
    // Set first, because closing can pass through here more than once; the flag makes the first
    // pass the only one that stores.
    mbStateSaved = true;
    // The choices were read only when the record's values were shown.
    if (mbOpened) {
        if (!mbInitEx)
            SaveSettingValue(QStringLiteral("AddType") + QString::number(mlngGridType), chkAddType->isChecked() ? 1 : 0);
        SaveSettingValue(QStringLiteral("dlgInputExCheckCode") + QString::number(mlngGridType),
                         chkCheckCode->isChecked() ? 1 : 0);
    }
    // The name has to be put together as in Load, from table and layout number, or the position
    // would not be found at the next opening.
    SaveFormPosEx(this, mstrTableName + QString::number(mlngGridType));
    if (mlngShowNav == -1)
        forms::RegSaveElasticPos(PaneSetting(), elcTop, forms::kPaneColWidth, 0, 1);
    if (mlngGridTypeC >= 1 || mlngAuthMode > 0) {
        forms::RegSaveElasticPos(PaneSetting(), elcRight, forms::kPaneRowHeight, 1, 1);
        if (mlngGridTypeC >= 1)
            SaveGridColWidth(grdPage, mlngGridTypeC);
    }
}

// ------------------------------------------------------------------ commands

void dlgInputEx::ToolbarCommand(const QString& key)
{
    // The key is the object name given to the action in buildWindow. Keys without a branch here do
    // nothing.
    if (key == QLatin1String("OK")) {
        SaveData(true);
        // SaveData hides the window only after success. A window still visible means a refused
        // save or continuous adding, and the dialog stays open.
        if (isHidden())
            done(mRet == 1 ? QDialog::Accepted : QDialog::Rejected);
    } else if (key == QLatin1String("Cancel")) {
        CancelClose();
    } else if (key == QLatin1String("Print") || key == QLatin1String("PrintPreview")) {
        SaveAndPrint(0, 0);
    } else if (key == QLatin1String("Excel")) {
        SaveAndPrint(2, 0);
    } else if (key == QLatin1String("Design")) {
        if (!IsAdministrator()) {
            msgbox::Warn(NoRightMessage(gUserName), this);
            return;
        }
        QWidget* designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), shell::MainWindow());
        // Designing needs the administrator right tested above. When the designer cannot be
        // created or prepared, whatever exists of it is deleted and nothing is reloaded.
        if (!designer || !shell::CallInit(designer, "InitEx", {mlngGridType, gSoftID, QStringLiteral("DBTblDftRpt")})) {
            if (!designer)
                WriteErrLog(this, QStringLiteral("tbrTop_ButtonClick"), QStringLiteral("Design"),
                            QStringLiteral("no layout designer"));
            delete designer;
            return;
        }
        if (auto* d = qobject_cast<QDialog*>(designer))
            d->exec();
        // Templates added or renamed in the designer show in the report-file box.
        if (shell::WindowResult(designer) == 1) {
            cmbFile->clear();
            LoadReportFiles();
        }
        delete designer;
    }
}

// Saves and then prints. SaveData gets false so that the window stays open, and a refused save
// prints nothing. lType 0 is the preview and 2 the export, as the toolbar passes them.
void dlgInputEx::SaveAndPrint(int lType, int lDirectToPrint)
{
    // The right first: a refused print stores nothing on its way.
    if (IsInvalidOperMsg(mlngMsgID, 7) || !SaveData(false))
        return;
    PrintRecord(lType, lDirectToPrint);
}

// Prints without saving first, which suits the report settings; it still asks for the print right.
void dlgInputEx::ProcPrintPreview(int lType, int lDirectToPrint)
{
    if (IsInvalidOperMsg(mlngMsgID, 7))
        return;
    PrintRecord(lType, lDirectToPrint);
}

// Collects what the print code needs from this window. The record and owner pointers are lent for
// the length of the call. The masked fields go along so that the printout can leave out what the
// user may not see on the form.
void dlgInputEx::PrintRecord(int lType, int lDirectToPrint)
{
    print::RecordPrintSource source;
    source.table = mstrTableName;
    source.childSource = ChildSource();
    source.relField = mstrRelField;
    source.gridType = mlngGridType;
    source.gridTypeC = mlngGridTypeC;
    source.id = mlngID;
    source.record = mAdoRs.get();
    source.owner = mrsParent.get();
    source.masked = MaskedFields();
    print::PrintRecord(conn(), source, mstrParentPath, mstrRptFileName, lType, lDirectToPrint, this);
}

void dlgInputEx::MenuCommand(const QString& key)
{
    // Menu keys are compared in lower case because buildWindow spells them in different ways, such
    // as PrintDirect and styleexp.
    const QString lower = EntryLower(key);
    if (lower == QLatin1String("printdirect")) {
        // What goes to the printer is what the window shows: the record is saved first.
        SaveAndPrint(0, 1);
    } else if (lower == QLatin1String("printset")) {
        ProcPrintPreview(1, 0);
    } else if (lower == QLatin1String("styleexp") || lower == QLatin1String("styleimp")) {
        // Importing replaces the layout for everyone: administrators only.
        // Exporting writes a file: the export right.
        if (lower == QLatin1String("styleimp") && !IsAdministrator()) {
            msgbox::Warn(NoRightMessage(gUserName), this);
            return;
        }
        if (lower == QLatin1String("styleexp") && IsInvalidOperMsg(mlngMsgID, 7))
            return;
        // The first argument gives the direction: 1 reads a style file in, -1 writes one out.
        GridDispImpExp(lower == QLatin1String("styleimp") ? 1 : -1, mgrdParent, mlngGridType, 0, mlngGridType);
    } else if (lower == QLatin1String("setfield"))
        ChooseFields(QStringLiteral("fieldlist") + mstrTableName, 15, mstrFieldList);
    else if (lower == QLatin1String("setcryptfield"))
        ChooseFields(QStringLiteral("fieldcrypt") + QString::number(mlngGridType), 19, mstrFieldCrypt);
    else if (lower == QLatin1String("setfieldstrict"))
        ChooseFields(QStringLiteral("fieldstrict") + QString::number(mlngGridType), 20, mstrFieldStrict);
}

// Edits one of the three field lists. `member` goes in as the present choice and comes back as the
// new one, so it takes effect in this window before it is stored under `option`. Cancelling
// changes neither.
void dlgInputEx::ChooseFields(const QString& option, int mode, QString& member)
{
    if (!IsAdministrator()) {
        msgbox::Warn(NoRightMessage(gUserName), this);
        return;
    }
    dlgInput box(shell::MainWindow());
    box.SetGridType(mlngGridType);
    if (!box.Init(mode, member))
        return;
    box.exec();
    if (box.mRet != 1)
        return;
    // The checked fields in list order, each key followed by "|".
    QString value;
    for (int i = 0; i < box.lstBox->count(); ++i) {
        const QListWidgetItem* item = box.lstBox->item(i);
        // List entries start with the field key and a bar. Ticking the entries for Code and Name
        // gives "Code|Name|", the form EntryOptionFields reads; an entry without a bar is ignored.
        const int bar = item->text().indexOf(QLatin1Char('|'));
        if (item->checkState() == Qt::Checked && bar >= 0)
            value += item->text().left(bar + 1);
    }
    member = value;
    SetParmValue(option, member);
    box.Unload();
}

void dlgInputEx::OnAddLike()
{
    // Turns the record on display into a new one: operation 2, an empty recordset, fresh codes and
    // child lines that count as new. The other field values stay, and nothing is stored until OK
    // is pressed.
    mlngOperType = 2;
    setWindowTitle(mstrCaption + QStringLiteral("_增加类似"));
    mbSaved = false;
    mAdoRs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID= -1"));
    SetNewCodes();
    LinesBecomeNew();
    CheckSaveProp();  // the return confirmation; OK is offered whatever the answer
    // The button is visible when taking back was chosen, and OnClick has disabled OK for that
    // choice, so it is released here.
    if (cmdAddLike->isVisible())
        Button(QStringLiteral("OK"))->setEnabled(true);
}

// ------------------------------------------------------------------ field events

void dlgInputEx::OnChange(forms::ControlItem* item)
{
    // Changes made while the window is still being filled are ignored. Without this test the rules
    // would recompute stored values, and an untouched record would count as changed.
    if (!mbLayoutReady || !item)
        return;
    EntryRules::ApplyChange(*mCtrlItems, *item, mlngParentID);
    if (item->ControlType == forms::kCtrlTextBox && EntryLower(item->FieldName) == QLatin1String("ssmoney"))
        PlanBalance();
    mbChanged = true;
}

// The payment plan line chosen in SFKName: its planned and received amounts
// and what is left after this payment.
void dlgInputEx::PlanBalance()
{
    forms::ControlItem* line = mCtrlItems->GetItem(QStringLiteral("SFKName"));
    // Without a chosen plan line there is nothing to compare the payment with, so the amounts stay
    // as they are.
    if (!line || !line->cmbBox || line->cmbBox->currentIndex() < 0)
        return;
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From HT_SFJH Where ID=?"), {line->cmbBox->currentData().toInt()});
    if (!rs || rs->RecordCount() == 0) {
        WriteErrLog(this, QStringLiteral("mCtrlItems_Change"), QStringLiteral("ssmoney"),
                    rs ? QStringLiteral("no payment plan line") : conn().LastErrorText());
        return;
    }
    rs->MoveFirst();
    setText(QStringLiteral("YSMoney"), EntryRules::NumberText(rs->Number(QStringLiteral("YSMoney"))));
    setText(QStringLiteral("YiShouMoney"), rs->Text(QStringLiteral("YiShouMoney")));
    // The conversion has to succeed for both amounts before anything is computed; an empty or
    // malformed amount is logged and the remainder left alone.
    bool planned = false, received = false;
    const double ys = text(QStringLiteral("YSMoney")).toDouble(&planned);
    const double done = text(QStringLiteral("YiShouMoney")).toDouble(&received);
    if (!planned || !received) {
        WriteErrLog(this, QStringLiteral("mCtrlItems_Change"), QStringLiteral("ssmoney"),
                    QStringLiteral("the plan line's amounts are no numbers"));
        return;
    }
    // With 1000 planned, 300 already received and 200 entered now, the field shows 500. The result
    // is negative when more comes in than was planned.
    setText(QStringLiteral("WSFMoney"), EntryRules::NumberText(ys - done - EntryRules::Number(text(QStringLiteral("ssmoney")))));
}

// Handles choices in combo boxes, ticks and buttons. Cases settled here return early; the others,
// combo boxes with their effects applied included, go on to forms::CtrlItems_Click. Clicks that
// come in before the window is ready are ignored.
void dlgInputEx::OnClick(forms::ControlItem* item)
{
    if (!mbLayoutReady || !item)
        return;
    const QString lower = EntryLower(item->FieldName);
    if (item->ControlType == forms::kCtrlComboBox) {
        QComboBox* box = item->cmbBox;
        if ((lower == QLatin1String("groupid") || lower == QLatin1String("objid") || lower == QLatin1String("objname"))
            && box && box->currentIndex() >= 0) {
            // The entry's data is the number of the group or owner. It becomes the owner for the
            // save, so FillSystemFields stores it as ObjID.
            mlngParentID = box->currentData().toInt();
            // In a transfer the target group also gives the receiving department: the tail of the
            // entry's text is copied, and the field is locked so that the two cannot differ.
            if (mlngGridType == 6053 && lower == QLatin1String("groupid"))
                if (forms::ControlItem* dept = mCtrlItems->GetItem(QStringLiteral("NewDepartMent"))) {
                    dept->SetText(GetDbcsTail(box->currentText()));
                    dept->SetEnabled(false);
                }
        }
        // 在检, still under inspection, gives 0 and any other state 1.
        if (lower == QLatin1String("jystate") && box)
            mlngJYEdit = box->currentText() == QStringLiteral("在检") ? 0 : 1;
        if (lower == QLatin1String("zciotype") && mlngGridType == 6027 && box) {
            // Lending saves at once; taking back goes through "入库确定" first.
            const bool lend = box->currentText() == QStringLiteral("借出");
            cmdAddLike->setVisible(!lend);
            Button(QStringLiteral("OK"))->setEnabled(lend);
        }
    } else if (item->ControlType == forms::kCtrlCheckBox) {
        const bool ticked = item->Value().toInt() == 1;
        if (lower == QLatin1String("dbtype")) {
            // The title row counts as well, so more than two rows means two or more assets. The
            // tick is taken back, and the record is not marked as changed.
            if (ticked && grdPage->Rows() > 2) {
                msgbox::Warn(QStringLiteral("多台设备不能做部门级之间调拨！"), this);
                item->SetValue(0);
                return;
            }
            mbChanged = true;
            return;
        }
        if (lower == QLatin1String("dbtype1")) {
            if (ticked) {
                // A temporary transfer has no target group, so the group is emptied and locked.
                setText(QStringLiteral("groupid"), QString());
                if (forms::ControlItem* group = mCtrlItems->GetItem(QStringLiteral("groupid")))
                    group->SetEnabled(false);
            } else {
                msgbox::Show(QStringLiteral("是否取消临时调拨，取消后，调入单位自动变成为调拨来源了"), msgbox::Buttons::Ok,
                             msgbox::Icon::None, this);
                // Taking the tick away makes the receiving department the same as the one the
                // asset comes from.
                setText(QStringLiteral("newdepartment"), text(QStringLiteral("olddepartment")));
            }
            mbChanged = true;
            return;
        }
        if (lower == QLatin1String("delflag")) {
            // Ticking marks the state of the lines in the grid as scrapped; the tables change only
            // when the record is saved. Taking the tick away does not bring the earlier states
            // back.
            if (ticked)
                if (const int c = grdPage->ColIndex(QStringLiteral("UseState")); c > 0)
                    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
                        grdPage->SetTextMatrix(r, c, QStringLiteral("已报废"));
            mbChanged = true;
            return;
        }
    } else if (item->ControlType == forms::kCtrlButton) {
        // Noted before any picker opens, since SetControlText uses it to decide which field
        // receives the choice.
        mstrSelField = item->FieldName;
        if (lower == QLatin1String("objid") || lower == QLatin1String("objname")) {
            if (const auto pick = OwnerFamilyOf(mlngGridType).pick)
                pick(this, 0);
            mbChanged = true;
            return;
        }
        if (lower == QLatin1String("filepathopen")) {
            OpenAttachedFile();
            return;
        }
        if (lower == QLatin1String("authmanlist")) {
            PickUsers();
            mbChanged = true;
            return;
        }
    }
    forms::CtrlItems_Click(*mCtrlItems, *item);
    mbChanged = true;
}

// The file attached to the record: the one just chosen, else the stored one.
void dlgInputEx::OpenAttachedFile()
{
    const QString chosen = text(QStringLiteral("FilePath"));
    const bool stored = mAdoRs && mAdoRs->RecordCount() > 0;
    if (stored)
        mAdoRs->MoveFirst();
    // Stays at Refused when there is neither a stored nor a chosen file, so the user is told that
    // nothing was opened. A chosen path equal to the stored one counts as the stored file, and any
    // other choice is opened from its own path.
    OpenResult opened = OpenResult::Refused;
    if (stored && (chosen.isEmpty() || chosen == mAdoRs->Text(QStringLiteral("FilePath"))))
        opened = OpenGridFileEx(*mAdoRs, mstrTableName);
    else if (!chosen.isEmpty())
        opened = ShowFileSafely(AttachmentPath(chosen, text(QStringLiteral("RelPath")), GetRelPath()));
    TellNotOpened(opened, this);
}

// The users picker; the chosen users come back through SetControlText.
void dlgInputEx::PickUsers()
{
    QWidget* picker = shell::NewWindow(QStringLiteral("dlgCustomer"), shell::MainWindow());
    if (!picker) {
        WriteErrLog(this, QStringLiteral("mCtrlItems_Click"), QStringLiteral("authmanlist"), QStringLiteral("no users picker"));
        return;
    }
    // The picker gets this window as an object so that it can report back. It is deleted
    // afterwards, whether or not it could be prepared and shown.
    if (shell::CallInit(picker, "InitEx", {80, QString(), shell::ObjectArg(this)})) {
        shell::CallIfPresent(picker, "SetHideToolBar", {1});
        forms::RunModalWindow(picker);
    }
    delete picker;
}

// Called when a field is left. Setting `cancel` keeps the focus in it, which happens when
// ApplyLeave refuses the value; the running hours are then not recomputed.
void dlgInputEx::OnValidate(forms::ControlItem* item, bool& cancel)
{
    if (!mbLayoutReady || !item)
        return;
    if (!EntryRules::ApplyLeave(*mCtrlItems, *item, mrsParent && mrsParent->RecordCount() > 0)) {
        cancel = true;
        return;
    }
    if (item->ControlType == forms::kCtrlTextBox && EntryLower(item->FieldName) == QLatin1String("period")
        && hasCtrl(QStringLiteral("LJYZHours")) && assetHooks().runningHours) {
        // The asset's running hours so far, this record left out, and this period.
        const QDate today = QDate::currentDate();
        // With 120 hours in the other running records and 30 entered as the period, the field
        // shows 150. An edited record is left out of the sum by its number, or its stored hours
        // would be counted twice.
        const double hours =
            assetHooks().runningHours(mlngParentID, today.year(), today.month(), mlngOperType == 3 ? mlngID : 0);
        setText(QStringLiteral("LJYZHours"), EntryRules::NumberText(hours + EntryRules::Number(item->Text())));
    }
    mbChanged = true;
}

// Combo lists are loaded when the box is first entered, which keeps the opening short. IsLoadList
// marks a list as filled, so returning to the field does not load it again.
void dlgInputEx::OnGotFocus(forms::ControlItem* item)
{
    if (!item || item->ControlType != forms::kCtrlComboBox || item->IsLoadList)
        return;
    const QString lower = EntryLower(item->FieldName);
    if (lower == QLatin1String("groupid"))
        return;  // loaded with the record
    if (lower == QLatin1String("sfkname")) {
        // The payment plan lines of the owner contract.
        int owner = 0;
        // Without an owner contract the number stays 0, and the list is asked for with that.
        if (mrsParent && mrsParent->RecordCount() > 0) {
            mrsParent->MoveFirst();
            owner = mrsParent->Int(QStringLiteral("ID"));
        }
        if (item->cmbBox)
            LoadComboListBySqlEx(item->cmbBox, conn(), QStringLiteral("Select * From HT_SFJH Where  ObjID= ?"),
                                 QStringLiteral("SFKName"), QString(), false, {owner});
        item->IsLoadList = true;
        return;
    }
    forms::LoadCtrlItemsComboList(*mCtrlItems, *item, mlngGridType);
}

void dlgInputEx::OnKeyPress(forms::ControlItem* item, int& keyAscii)
{
    if (!item)
        return;
    if (keyAscii == 13) {
        // Enter (13) looks up the typed code: an employee code fills in the department and other
        // fields search their record. customercode is left out of the search. The focus then moves
        // on in each of these cases.
        const QString lower = EntryLower(item->FieldName);
        if (lower == QLatin1String("empcode"))
            forms::FillEmployeeDept(*mCtrlItems, item->Text());
        else if (lower != QLatin1String("customercode"))
            forms::FindRecordByCode(*mCtrlItems, *item, keyAscii);
        focusNextChild();
    }
    // The key is passed by reference, so a 0 from the filter tells the sender to drop it.
    keyAscii = EntryRules::FilterKey(*item, keyAscii);
}

// ------------------------------------------------------------------ pickers

void dlgInputEx::SetControlText(const QString& sCode, const QString& sText, int lID)
{
    // Receives the choice of a picker. mstrSelField says which field asked for it; an empty name
    // means that the choice belongs in the child grid and becomes a line there.
    if (mstrSelField.isEmpty()) {
        AddRelObjLine(sCode, sText, lID);
        return;
    }
    // In viewing mode the choice is the record to look at: its text goes into the detail pane and
    // it replaces the recordset. The fields and the owner are not touched.
    if (mlngParentID == -3) {
        auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"),
                                       {lID});
        if (rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            txtDetail->setPlainText(RecordText(*rs, mlngGridType));
            mAdoRs = std::move(rs);
        }
        return;
    }
    const QString lower = EntryLower(mstrSelField);
    if (lower == QLatin1String("objid") || lower == QLatin1String("objname")) {
        mlngParentID = lID;
        const OwnerFamily family = OwnerFamilyOf(mlngGridType);
        if (family.table.isEmpty())
            return;
        // For contract layouts the fields copied from the contract are filled before the owner
        // record is read, and a copy of the number is passed because the parameter is a modifiable
        // int.
        if (family.detail == 4001 && mCtrlItems) {
            int contract = lID;
            forms::FillContractFields(*mCtrlItems, QString(), contract);
        }
        // The owner record is kept and not only its number, because GetRelPath, the printout and
        // some defaults read further columns from it.
        mrsParent =
            gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + family.table + QStringLiteral(" Where ID=?"), {lID});
        if (!mrsParent || mrsParent->RecordCount() == 0)
            return;
        mrsParent->MoveFirst();
        setText(QStringLiteral("objid"), QString::number(lID));
        setText(QStringLiteral("objname"), mrsParent->Text(QStringLiteral("Name")));
        // The detail pane describes the owner with the family's own layout, such as 6001 for an
        // asset, not with the layout being edited.
        txtDetail->setPlainText(RecordText(*mrsParent, family.detail));
    } else if (lower == QLatin1String("htcode") || lower == QLatin1String("projname")) {
        mrsParent = conn().OpenRecordset(QStringLiteral("Select * From HTB Where ID=?"), {lID});
        if (!mrsParent || mrsParent->RecordCount() == 0)
            return;
        mrsParent->MoveFirst();
        int contract = lID;
        if (mCtrlItems)
            forms::FillContractFields(*mCtrlItems, QString(), contract);
        // The contract becomes the owner only after its record was found; a number that matches
        // nothing leaves the owner number as it was.
        mlngParentID = lID;
    } else if (lower == QLatin1String("zlcode") || lower == QLatin1String("zlname")) {
        mrsParent = conn().OpenRecordset(QStringLiteral("Select * From HTB Where ID=?"), {lID});
        if (mrsParent && mrsParent->RecordCount() > 0)
            mrsParent->MoveFirst();
        // The instruction fields take code and text from the picker. The contract read above
        // becomes the owner record, while mlngParentID stays unchanged.
        setText(QStringLiteral("zlcode"), sCode);
        setText(QStringLiteral("zlname"), sText);
    } else if (lower == QLatin1String("yzcode") || lower == QLatin1String("yzname")) {
        // Only an intact seal that no project holds may be taken.
        auto seal = conn().OpenRecordset(QStringLiteral("Select * From HT_YZB Where ID=?"), {lID});
        if (!seal || seal->RecordCount() == 0)
            return;
        seal->MoveFirst();
        if (seal->Text(QStringLiteral("YZState")) != QStringLiteral("正常")) {
            msgbox::Warn(QStringLiteral("印章【") + sCode + QStringLiteral("】不是正常状态,请选择完好状态印章！"), this);
            return;
        }
        // A project name on the seal means that it is lent out. Both refusals return before the
        // fields are set, so the earlier choice stays.
        if (const QString project = seal->Text(QStringLiteral("ProjName")); !project.isEmpty()) {
            msgbox::Warn(QStringLiteral("印章【") + sCode + QStringLiteral("】已经借出工程【") + project
                             + QStringLiteral("】了,请选择还未使用的工程！"),
                         this);
            return;
        }
        setText(QStringLiteral("yzcode"), sCode);
        setText(QStringLiteral("yzname"), sText);
    } else if (lower == QLatin1String("authmanlist")) {
        const QString current = text(mstrSelField);
        if (current.contains(sText, Qt::CaseInsensitive))
            return;
        setText(mstrSelField, current.isEmpty() ? sText : current + QLatin1Char(',') + sText);
    } else {
        setText(mstrSelField, sText);
    }
    // Reached when a field was really filled in; the early returns above leave the changed state
    // as it was.
    mbChanged = true;
}

// Gives the folder for the record's attachments below the attachment root: parent path "Docs" and
// owner code "A01" give "Docs/A01". Without an owner, or when the code leaves no usable part, the
// parent path alone is returned.
QString dlgInputEx::GetRelPath() const
{
    if (!mrsParent || mrsParent->RecordCount() == 0)
        return mstrParentPath;
    mrsParent->MoveFirst();
    const QString code = mrsParent->Text(QStringLiteral("Code"));
    // A code cannot lead the folder out of the attachment root.
    const QString safe = SafePathPart(code);
    return safe.isEmpty() ? mstrParentPath : mstrParentPath + QLatin1Char('/') + safe;
}

}  // namespace records

namespace records {

// ------------------------------------------------------------------ approval

int dlgInputEx::GetMaxStepNo(int lngGridType)
{
    // Finds the last step of the approval flow assigned to the layout. SaveAuthInfo compares the
    // current step with it to tell whether the flow ends. A failed read counts as 0.
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("select max(b.StepNo) as MaxStepNo from OA_FlowDB a,OA_FlowStep b "
                                                   "where a.FlowID=b.ObjID and a.DBID=?"),
                                    {lngGridType});
    if (!rs || rs->RecordCount() == 0)
        return 0;
    rs->MoveFirst();
    return rs->Int(QStringLiteral("MaxStepNo"));
}

// Fills the approval page: the steps recorded so far, and the one that is due. The number of the
// due step is kept as a property of lblStepNo, from where SaveAuthInfo takes it. Without a stored
// record the page stays as it was built.
void dlgInputEx::LoadAuthInfo()
{
    if (!mAdoRs || mAdoRs->RecordCount() == 0)
        return;
    mAdoRs->MoveFirst();
    const int id = mAdoRs->Int(QStringLiteral("ID"));
    const int passed = mAdoRs->Int(QStringLiteral("AuthStepNo"));
    // AuthStepNo holds the last step passed, so 2 makes step 3 due; 0 or less starts the flow at
    // step 1.
    const int step = passed > 0 ? passed + 1 : 1;
    if (id <= 0)
        return;
    LoadGridBySQL(*grdAuth, *gDbAdo,
                  QStringLiteral("select * from OA_AuthStep where DBID=? and ObjID=? order by StepNo"), true, 0, false,
                  {mlngGridType, id});
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("select b.* from OA_FlowDB a,OA_FlowStep b where a.FlowID=b.ObjID "
                                                   "and a.DBID=? and b.StepNo=?"),
                                    {mlngGridType, step});
    if (!rs) {
        // Unknown step: the page keeps its design texts and OK records nothing.
        const QString error = gDbAdo->LastErrorText();
        WriteErrLog(this, QStringLiteral("LoadAuthInfo"), {}, error);
        msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("读取审核步骤失败")), this);
        return;
    }
    // Set only after the step was read without error. A page where this failed has no number,
    // which reads as 0, and SaveAuthInfo then refuses to record anything.
    lblStepNo->setProperty("Tag", step);
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        lblStepNo->setText(rs->Text(QStringLiteral("Name")));
        return;
    }
    lblStepNo->setText(QStringLiteral("已经审核通过"));
    lblAuthing->setText(QStringLiteral("已经审核通过,请点击取消或者关闭按钮退出审核界面"));
    // No step with the due number means that the flow is finished. Disabling OK is more than
    // display, as SaveAuthInfo tests the button before it writes.
    Button(QStringLiteral("OK"))->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lblAuthResult, cmbAuthResult, lblAuthsug, cmbAuthNote})
        w->setVisible(false);
}

// Records the decision on the due step and updates the record's approval columns. It returns false
// without writing when the flow is finished, the right is missing or no record and step are known;
// SaveData then leaves the window open.
bool dlgInputEx::SaveAuthInfo()
{
    if (!Button(QStringLiteral("OK"))->isEnabled())
        return false;
    if (IsInvalidOperMsg(mlngMsgID, 5))
        return false;
    const int step = lblStepNo->property("Tag").toInt();
    const QString stepName = lblStepNo->text();
    const QString result = cmbAuthResult->currentText().trimmed();
    const QString note = cmbAuthNote->currentText();
    const int id = mAdoRs && mAdoRs->RecordCount() > 0 ? mAdoRs->Int(QStringLiteral("ID")) : 0;
    // Without a stored record (or a step read for it) there is nothing to
    // approve: no step is recorded for record 0.
    if (id <= 0 || step <= 0) {
        msgbox::Warn(QStringLiteral("没有要审核的记录，审核没有保存！"), this);
        return false;
    }
    const int last = GetMaxStepNo(mlngGridType);
    int newStep = step;
    QString status;
    if (result == QStringLiteral("通过")) {
        // In a flow of three steps, passing step 3 closes the approval as 办理审结, while passing step
        // 1 or 2 leaves it waiting as 等待办理.
        status = step == last ? QStringLiteral("办理审结") : QStringLiteral("等待办理");
    } else if (result == QStringLiteral("不通过")) {
        newStep = std::max(0, step - 1);
        status = QStringLiteral("等待办理");
    }
    const QString now = EntryNow();
    db::Transaction tx(*gDbAdo);
    // The history row and the record's own columns belong together. The chain stops at the first
    // failure, so the commit is reached only when both statements succeeded.
    const bool ok =
        gDbAdo->Execute(QStringLiteral("Insert Into OA_AuthStep (DBID, ObjID, stepname, stepno, AuthTime, AuthMan, "
                                       "AuthResult, AuthNote, NextAuthMan) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {mlngGridType, id, stepName, step, now, gUserName, result, note, QString()})
        && gDbAdo->Execute(QStringLiteral("Update ") + mstrTableName
                               + QStringLiteral(" set Authtime=?,AuthStepNo=?,AuthMan=?,AuthStepName=?,AuthResult=?,"
                                                "AuthStatus=?,NextAuthMan=? where ID=?"),
                           {now, newStep, gUserName, stepName, result, status, QString(), id})
        && tx.Commit();
    if (!ok) {
        // The message is put together before the rollback, which uses the same connection and
        // could replace the error it describes.
        const QString told = gDbAdo->FailureMessageWithReason(QStringLiteral("审核失败"));
        WriteErrLog(this, QStringLiteral("SaveAuthInfo"), {}, gDbAdo->LastErrorText());
        tx.Rollback();
        msgbox::Warn(told, this);
        return false;
    }
    return true;
}

}  // namespace records
