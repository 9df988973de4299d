#include "records/window/dlgCustomer.h"

#include "records/ObjectReCode.h"

#include "dictionary/GroupIndex.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "dictionary/TreeIcons.h"
#include "dictionary/dlgTypeSet.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/FormUtil.h"
#include "forms/InitControls.h"
#include "forms/ParentTotals.h"
#include "forms/Pickers.h"
#include "forms/SerialAdoRs.h"
#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "foundation/ShellUtil.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridBatchEdit.h"
#include "grids/GridColors.h"
#include "grids/GridComboLists.h"
#include "grids/GridLoad.h"
#include "grids/GridMarks.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridServices.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "grids/GridTree.h"
#include "grids/dlgGridSet.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/SecretFields.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "platform/msgbox/MsgBox.h"
#include "records/mdlDoc.h"
#include "foundation/FileUtil.h"
#include "records/StoredFiles.h"
#include "records/RecordPictures.h"
#include "records/window/PropRows.h"
#include "records/window/RecordOps.h"
#include "records/window/dlgPropSet.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/dlgPerm.h"
#include "security/dlgSysLog.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "startup/DeploySettings.h"
#include "startup/MachineSettings.h"
#include "startup/Services.h"
#include "startup/SystemDb.h"
#include "foundation/TypedDate.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QSignalBlocker>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QHash>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kCustomerForm = QStringLiteral("dlgCustomer");
constexpr int kRecordsMsgId = 1331;

// Text of a definition column: "" for Null or a missing column.
QString kindText(const db::Recordset& rs, const char* field)
{
    return rs.HasField(QString::fromLatin1(field)) ? rs.Text(QString::fromLatin1(field)) : QString();
}

// Leading digits of a definition column as a number; nothing for a missing column.
std::optional<int> kindNumber(const db::Recordset& rs, const char* field)
{
    if (!rs.HasField(QString::fromLatin1(field)))
        return std::nullopt;
    const QString t = rs.Text(QString::fromLatin1(field)).trimmed();
    int end = 0;
    while (end < t.size() && t[end].isDigit())
        ++end;
    return t.left(end).toInt();
}

QAction* addToolKey(QToolBar* bar, const QString& key, const QString& caption, const QString& tip = {})
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    return a;
}

QAction* toolAction(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void showToolKey(QToolBar* bar, const QString& key, bool visible)
{
    if (QAction* a = toolAction(bar, key))
        a->setVisible(visible);
}

QString adminOnlyText()
{
    return QStringLiteral("您没有权限执行此项操作，请联系管理员为您开通此权限， 只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！");
}

QString rightRefusalText(const QString& what)
{
    return QStringLiteral("用户") + gUserName + what + QStringLiteral("\n\n您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！");
}

}  // namespace

dlgCustomer::dlgCustomer(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(kCustomerForm);
    buildUi();
}

dlgCustomer::~dlgCustomer() = default;

db::Connection& dlgCustomer::conn() const
{
    return *gDbAdo;
}

// --- Opening -----------------------------------------------------------------

void dlgCustomer::Init(int lngSoftID, QObject* frmParent)
{
    mSoftID = lngSoftID;
    mfrmParent = frmParent;
    if (frmParent)
        mlngGridType = lngSoftID + 10;
    if (mSoftID == 0 || !gDbSys)
        return;
    if (auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From SoftParm Where SoftID = ?"), {mSoftID});
        rs && rs->RecordCount() > 0) {
        if (rs->HasField(QStringLiteral("Caption")))
            mstrCaption = kindText(*rs, "Caption");
        if (rs->HasField(QStringLiteral("TableGroup")))
            mstrTableGroup = kindText(*rs, "TableGroup");
        if (rs->HasField(QStringLiteral("TableName")))
            mstrTableName = kindText(*rs, "TableName");
        if (rs->HasField(QStringLiteral("ViewName")))
            mstrViewName = kindText(*rs, "ViewName");
        if (rs->HasField(QStringLiteral("ParentKey")))
            mstrParentKey = kindText(*rs, "ParentKey");
        if (auto g = kindNumber(*rs, "GridType"))
            mlngGridType = *g;
        if (rs->HasField(QStringLiteral("StrNavIndex")))
            mstrNavIndex = kindText(*rs, "StrNavIndex");
    }
    mstrTabPropTable = QStringLiteral("TabPropInfo");
    mbShowNav = true;
    mbShowProp = true;
    mstrSqlCont.clear();
    mlngHideToolBarTop = 0;
    InitDBTbl();
}

void dlgCustomer::InitEx(int lngID, const QString& strTable, QObject* frmParent)
{
    mSoftID = lngID;
    mfrmParent = frmParent;
    if (frmParent)
        mlngGridType = lngID + 10;
    if (mSoftID == 0 || !gDbSys)
        return;
    const QString table = strTable.isEmpty() ? QStringLiteral("TypeList") : strTable;
    const bool dict = table == QStringLiteral("DBTblList");
    if (dict || table.compare(QStringLiteral("TypeList"), Qt::CaseInsensitive) == 0 || db::sql::IsIdentifier(table)) {
        if (auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ?"), {lngID});
            rs && rs->RecordCount() > 0) {
            if (rs->HasField(QStringLiteral("Name")))
                mstrCaption = kindText(*rs, "Name");
            if (rs->HasField(QStringLiteral("TableGroup")))
                mstrTableGroup = kindText(*rs, "TableGroup");
            if (!dict) {
                if (rs->HasField(QStringLiteral("ParentKey")))
                    mstrParentKey = kindText(*rs, "ParentKey");
                if (rs->HasField(QStringLiteral("TableName")))
                    mstrTableName = kindText(*rs, "TableName");
                if (rs->HasField(QStringLiteral("ViewName")))
                    mstrViewName = kindText(*rs, "ViewName");
            } else {
                if (rs->HasField(QStringLiteral("Caption")) && !rs->IsNull(QStringLiteral("Caption")))
                    mstrCaption = kindText(*rs, "Caption");
                mstrParentKey = kindText(*rs, "TGField");
                mstrTableName = kindText(*rs, "tblName");
                mstrViewName = kindText(*rs, "TableView");
                mstrTGField = kindText(*rs, "TGField");
            }
            if (auto g = kindNumber(*rs, "GridType"))
                mlngGridType = *g;
            if (auto g = kindNumber(*rs, "GridTypeG"))
                mlngGridTypeG = *g;
        }
    }
    mstrTabPropTable = QStringLiteral("TabPropInfo");
    mbShowNav = false;
    mbShowProp = true;
    mstrSqlCont.clear();
    mlngHideToolBarTop = 0;
    InitDBTbl();
}

void dlgCustomer::InitDBTbl()
{
    mlngGridTypeBase = mlngGridType;
    if (gSysVer <= 1 || !gDbSys)
        return;
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From DBTblList Where GridType = ?"), {mlngGridType});
    if (rs && rs->RecordCount() > 0) {
        mstrNavIndex = kindText(*rs, "StrNavIndex");
        if (auto m = kindNumber(*rs, "MsgID"))
            mlngMsgID = *m;
    }
}

QString dlgCustomer::GetTablePropList() const
{
    QStringList names;
    for (const auto& p : mColProp)
        names << p->TableName;
    return names.join(QLatin1Char('|'));
}

// --- Layout ----------------------------------------------------------------------

void dlgCustomer::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    toolRow = new QWidget(this);
    auto* toolLayout = new QHBoxLayout(toolRow);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    tbrGroup = new QToolBar(toolRow);
    addToolKey(tbrGroup, QStringLiteral("GroupAdd"), QStringLiteral("同级"), QStringLiteral("增加同级分组"));
    addToolKey(tbrGroup, QStringLiteral("GroupAddChild"), QStringLiteral("下级"), QStringLiteral("增加下级分组"));
    addToolKey(tbrGroup, QStringLiteral("GroupEdit"), QStringLiteral("修改"), QStringLiteral("修改分组名称"));
    addToolKey(tbrGroup, QStringLiteral("GroupDel"), QStringLiteral("删除"), QStringLiteral("删除分组"));
    addToolKey(tbrGroup, QStringLiteral("Design"), QStringLiteral("设计"));
    connect(tbrGroup, &QToolBar::actionTriggered, this, [this](QAction* a) { treeGroupButton(a->objectName()); });
    tbrTop[0] = new QToolBar(toolRow);
    addToolKey(tbrTop[0], QStringLiteral("SearchOrder"), QStringLiteral("排序设置"), QStringLiteral("对当前表格内容自定义排序顺序"));
    addToolKey(tbrTop[0], QStringLiteral("ReCode"), QStringLiteral("重新编码"), QStringLiteral("按一定规律重新编码"));
    tbrTop[1] = new QToolBar(toolRow);
    const std::pair<const char*, const char*> buttons[] = {
        {"Add", "增加"}, {"AddLike", "类似"}, {"Edit", "修改"}, {"Delete", "删除"}, {"DelNull", "删空"}, {"", ""},
        {"First", "首项"}, {"Pre", "前项"}, {"Next", "下项"}, {"Last", "末项"}, {"impSep", ""},
        {"Import", "导入"}, {"Export", "导出"}, {"PrintPreview", "打印"}, {"Audit", "审核"}, {"", ""},
        {"Set", "设置"}, {"Design", "设计"}, {"Exit", "退出"}};
    for (const auto& [key, caption] : buttons) {
        if (!*caption) {
            QAction* sep = tbrTop[1]->addSeparator();
            sep->setObjectName(QString::fromLatin1(key));
        } else {
            addToolKey(tbrTop[1], QString::fromLatin1(key), QString::fromUtf8(caption));
        }
    }
    showToolKey(tbrTop[1], QStringLiteral("Audit"), false);
    for (QToolBar* bar : {tbrTop[0], tbrTop[1]})
        connect(bar, &QToolBar::actionTriggered, this, [this](QAction* a) { ToolbarClick(a->objectName()); });
    toolLayout->addWidget(tbrGroup);
    toolLayout->addWidget(tbrTop[0]);
    toolLayout->addWidget(tbrTop[1]);
    toolLayout->addStretch();
    layout->addWidget(toolRow);

    elcMain = new QSplitter(Qt::Horizontal, this);
    elcLeft = new QSplitter(Qt::Vertical, elcMain);
    treeGroup = new dict::GroupTree(elcLeft);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->SetImageList(dict::TreeIcons());
    connect(treeGroup, &dict::GroupTree::NodeClick, this, [this](QTreeWidgetItem* n) { treeGroupNodeClick(n); });
    connect(treeGroup, &dict::GroupTree::NodeExpand, this, [this](QTreeWidgetItem* n) {
        dict::LoadIndex(*treeGroup, conn(), n, 0, false);
    });
    connect(treeGroup, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(0);
    });
    connect(treeGroup, &dict::GroupTree::DragOver, this, [this](int x, int y, int& effect) {
        dict::IndexDragOver(*treeGroup, x, y, effect);
    });
    connect(treeGroup, &dict::GroupTree::DragDrop, this, [this](int, int) { DropOnGroup(treeGroup->DropHighlight()); });
    treeGroup->setAcceptDrops(true);
    treeGroup->viewport()->setAcceptDrops(true);
    auto* navBox = new QWidget(elcLeft);
    auto* navLayout = new QVBoxLayout(navBox);
    navLayout->setContentsMargins(0, 0, 0, 0);
    chkSqlUnion = new QCheckBox(QStringLiteral("导航自动组合分组查询"), navBox);
    connect(chkSqlUnion, &QCheckBox::toggled, this, [this](bool on) { mlngSqlUnion = on ? 1 : 0; });
    treeNavigate = new dict::GroupTree(navBox);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    treeNavigate->SetImageList(dict::TreeIcons());
    connect(treeNavigate, &dict::GroupTree::NodeClick, this, [this](QTreeWidgetItem* n) { treeNavigateNodeClick(n); });
    connect(treeNavigate, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(8);
    });
    navLayout->addWidget(chkSqlUnion);
    navLayout->addWidget(treeNavigate);

    elcRight = new QSplitter(Qt::Vertical, elcMain);
    auto* top = new QWidget(elcRight);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("查询字段"), top));
    cmbField = new QComboBox(top);
    cmbField->setMinimumWidth(110);
    connect(cmbField, &QComboBox::currentIndexChanged, this, [this](int) { cmbFieldClick(); });
    query->addWidget(cmbField);
    query->addWidget(new QLabel(QStringLiteral("查询条件"), top));
    txtValue = new QLineEdit(top);
    txtValue->setMinimumWidth(150);
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { ToolbarClick(QStringLiteral("Find")); });
    cmbValue = new QComboBox(top);
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(150);
    cmbValue->hide();
    frameDate = new QWidget(top);
    auto* dates = new QHBoxLayout(frameDate);
    dates->setContentsMargins(0, 0, 0, 0);
    dtpStart = new QDateTimeEdit(frameDate);
    dtpEnd = new QDateTimeEdit(frameDate);
    for (QDateTimeEdit* d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        GuardTypedDate(d);
    }
    dates->addWidget(new QLabel(QStringLiteral("起始日期"), frameDate));
    dates->addWidget(dtpStart);
    dates->addWidget(new QLabel(QStringLiteral("终止日期"), frameDate));
    dates->addWidget(dtpEnd);
    frameDate->hide();
    query->addWidget(txtValue);
    query->addWidget(cmbValue);
    query->addWidget(frameDate);
    tbrTop[2] = new QToolBar(top);
    QAction* find = addToolKey(tbrTop[2], QStringLiteral("Find"), QStringLiteral("查询"));
    addToolKey(tbrTop[2], QStringLiteral("AdvSql"), QStringLiteral("高级"), QStringLiteral("高级查询"));
    addToolKey(tbrTop[2], QStringLiteral("FindProjIO"), QStringLiteral("历史工程"));
    connect(tbrTop[2], &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (!a->objectName().isEmpty())
            ToolbarClick(a->objectName());
    });
    if (auto* b = qobject_cast<QToolButton*>(tbrTop[2]->widgetForAction(find))) {
        b->setObjectName(QStringLiteral("btnFind"));
        connect(b, &QToolButton::triggered, this, [this](QAction* a) {
            if (a->data().isValid())
                topButtonMenu(a->data().toString());
        });
    }
    query->addWidget(tbrTop[2]);
    chkShowSum = new QCheckBox(QStringLiteral("显示汇总"), top);
    chkShowSelGroup = new QCheckBox(QStringLiteral("仅显示选定组"), top);
    connect(chkShowSum, &QCheckBox::toggled, this, [this](bool on) {
        mlngShowSum = on ? 1 : 0;
        gridBox->SetSumVisible(on);
        if (on)
            UpdateSumGrid(*grdPage, *grdSum);
    });
    connect(chkShowSelGroup, &QCheckBox::toggled, this, [this](bool on) { mlngShowSelGroup = on ? 1 : 0; });
    query->addStretch();
    query->addWidget(chkShowSum);
    query->addWidget(chkShowSelGroup);
    topLayout->addLayout(query);
    gridBox = new grid::GridWithSum(top);
    grdPage = gridBox->Page();
    grdSum = gridBox->Sum();
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    grdPage->viewport()->installEventFilter(this);
    connect(grdPage, &grid::Grid::AfterRowColChange, this,
            [this](int oldRow, int, int newRow, int) { onRowChange(oldRow, newRow); });
    connect(grdPage, &grid::Grid::DblClick, this, [this] { grdPageDblClick(); });
    connect(grdPage, &grid::Grid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        cancel = !mProgramEdit;
        if (!cancel && !inPlaceEditAllowed(col))
            cancel = true;
    });
    connect(grdPage, &grid::Grid::StartEdit, this, [this](int row, int col, bool& cancel) {
        if (grdPage->ColDataType(col) != 7)
            return;
        cancel = true;
        showDatePicker(row, col);
    });
    connect(grdPage, &grid::Grid::ValidateEdit, this,
            [this](int row, int col, bool& cancel) { grdPageValidateEdit(row, col, cancel); });
    connect(grdPage, &grid::Grid::KeyDown, this, [this](int& key, int shift) { grdPageKeyDown(key, shift); });
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2) {
            ShowPopupMenu(mfrmParent ? 5 : 1);
        } else if (grdPage->MouseCol() == 0 && grdPage->MouseRow() >= grdPage->FixedRows()) {
            if (!IsInvalidOperMsg(rightId(), 3))
                GridMarkRow(*grdPage, conn(), mstrTableName);
        }
    });
    topLayout->addWidget(gridBox, 1);

    elcPropEx = new QWidget(elcRight);
    auto* propLayout = new QVBoxLayout(elcPropEx);
    propLayout->setContentsMargins(0, 0, 0, 0);
    propLayout->setSpacing(0);
    auto* strips = new QHBoxLayout;
    auto* stripBox = new QVBoxLayout;
    TabPropM = new QTabBar(elcPropEx);
    TabPropEx = new QTabBar(elcPropEx);
    TabPropM->hide();
    connect(TabPropM, &QTabBar::currentChanged, this, [this](int i) { TabPropMSwitch(i); });
    connect(TabPropEx, &QTabBar::currentChanged, this, [this](int i) { TabPropExSwitch(i); });
    TabPropEx->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabPropEx, &QTabBar::customContextMenuRequested, this, [this] { ShowPopupMenu(6); });
    stripBox->addWidget(TabPropM);
    stripBox->addWidget(TabPropEx);
    strips->addLayout(stripBox, 1);
    tbrTab = new QToolBar(elcPropEx);
    addToolKey(tbrTab, QStringLiteral("Set"), QStringLiteral("设置"), QStringLiteral("显示隐藏 属性页面 设置"));
    connect(tbrTab, &QToolBar::actionTriggered, this, [this](QAction*) { WinCmdMsg(1330); });
    strips->addWidget(tbrTab);
    propLayout->addLayout(strips);
    auto* propTools = new QHBoxLayout;
    tbrPropEx = new QToolBar(elcPropEx);
    const std::pair<const char*, const char*> propButtons[] = {
        {"Add", "增加"}, {"Edit", "修改"}, {"ReName", "更名"}, {"Delete", "删除"}, {"Find", "查看"},
        {"Import", "导入"}, {"Export", "导出"}, {"Design", "设计"}};
    for (const auto& [key, caption] : propButtons)
        addToolKey(tbrPropEx, QString::fromLatin1(key), QString::fromUtf8(caption));
    connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction* a) { propToolbar(a->objectName()); });
    chkShowPropSum = new QCheckBox(QStringLiteral("显示汇总"), elcPropEx);
    connect(chkShowPropSum, &QCheckBox::toggled, this, [this](bool on) {
        mlngShowPropSum = on ? 1 : 0;
        propBox->SetSumVisible(on);
    });
    propTools->addWidget(tbrPropEx);
    propTools->addStretch();
    propTools->addWidget(chkShowPropSum);
    propLayout->addLayout(propTools);
    TabProp = new QStackedWidget(elcPropEx);
    // Pages by the tab's kind: 0 field view, 4 detail text, 5 rows, 6 pictures, 7 remark.
    auto* fieldPage = new QScrollArea(TabProp);
    frameProp2 = new QWidget;
    frameProp2->setMinimumSize(900, 400);
    fieldPage->setWidget(frameProp2);
    TabProp->addWidget(fieldPage);
    for (int i = 1; i <= 3; ++i)
        TabProp->addWidget(new QWidget(TabProp));
    auto* detail = new QWidget(TabProp);
    auto* detailLayout = new QHBoxLayout(detail);
    txtDetail = new QTextEdit(detail);
    txtDetailEx = new QTextEdit(detail);
    txtDetail->setReadOnly(true);
    txtDetailEx->setReadOnly(true);
    detailLayout->addWidget(txtDetail);
    detailLayout->addWidget(txtDetailEx);
    TabProp->addWidget(detail);
    elcGrid = new QSplitter(Qt::Horizontal, TabProp);
    propBox = new grid::GridWithSum(elcGrid);
    grdProp = propBox->Page();
    grdPropSum = propBox->Sum();
    grdProp->setObjectName(QStringLiteral("grdProp"));
    grdPropEx = new grid::Grid(elcGrid);
    grdPropEx->setObjectName(QStringLiteral("grdPropEx"));
    connect(grdProp, &grid::Grid::DblClick, this, [this] { ProcProp(3); });
    connect(grdProp, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(2);
    });
    connect(grdPropEx, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(9);
    });
    connect(grdProp, &grid::Grid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (oldRow == newRow || !mcurProp || newRow < grdProp->FixedRows())
            return;
        if (mcurProp->OrderType != 0 && (mcurPropType == 7 || mcurPropType == 8) && !mcurProp->ChildTableName.isEmpty()
            && db::sql::IsIdentifier(mcurProp->ChildTableName)) {
            const QString code = grdProp->TextMatrix(newRow, grdProp->ColIndex(QStringLiteral("Code")));
            LoadGridBySQL(*grdPropEx, conn(),
                          QStringLiteral("Select * From ") + mcurProp->ChildTableName + QStringLiteral(" Where BillCode = ?"),
                          true, 0, true, {code});
        } else if (mcurProp->OrderType == 0 && mcurProp->GridChild != 0
                   && db::sql::IsIdentifier(mcurProp->ChildTableName)) {
            const QString id = grdProp->TextMatrix(newRow, grdProp->ColIndex(QStringLiteral("ID")));
            LoadGridBySQL(*grdPropEx, conn(),
                          QStringLiteral("Select * From ") + mcurProp->ChildTableName + QStringLiteral(" Where PID = ?"), true,
                          0, true, {id.toLongLong()});
        }
    });
    TabProp->addWidget(elcGrid);
    auto* pics = new QWidget(TabProp);
    auto* picsLayout = new QVBoxLayout(pics);
    grdPropPic = new grid::Grid(pics);
    grdPropPic->setObjectName(QStringLiteral("grdPropPic"));
    connect(grdPropPic, &grid::Grid::DblClick, this, [this] { WinCmdMsg(1326); });
    picsLayout->addWidget(grdPropPic);
    TabProp->addWidget(pics);
    rtfProp = new QTextEdit(TabProp);
    rtfProp->setObjectName(QStringLiteral("rtfProp"));
    TabProp->addWidget(rtfProp);
    TabProp->addWidget(new QWidget(TabProp));
    TabProp->addWidget(new QWidget(TabProp));
    propLayout->addWidget(TabProp, 1);

    elcRight->setStretchFactor(0, 3);
    elcRight->setStretchFactor(1, 2);
    elcMain->setStretchFactor(0, 1);
    elcMain->setStretchFactor(1, 5);
    elcMain->setSizes({220, 1000});
    layout->addWidget(elcMain, 1);

    // F3 puts the focus into the query value.
    auto* f3 = new QAction(this);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    f3->setShortcutContext(Qt::WindowShortcut);
    connect(f3, &QAction::triggered, this, [this] { WinCmdMsg(65532); });
    addAction(f3);

    timTip = new QTimer(this);
    timTip->setInterval(60000);
    connect(timTip, &QTimer::timeout, this, [this] {
        if (++mTipTicks >= 2)
            timTip->stop();
    });
    resize(1200, 760);
}

void dlgCustomer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mLoadedOnce)
        return;
    mLoadedOnce = true;
    FormLoad();
}

void dlgCustomer::FormLoad()
{
    mbLoaded = false;
    if (!gDbAdo)
        return;
    InitDisp();
    // The kind's daily job (ages of employees, lease states) runs at the first load of a day.
    shell::RunRoutine(QStringLiteral("RunDailyCalc"), {mstrTableName, false, QVariant::fromValue<QObject*>(this)});
    InitUserRptPermEx(GetDataPermRole(mstrTableGroup), gUserID);
    // A kind without groups has no group to start from: it starts as a window without the left pane.
    if (!mbShowNav || mstrTableGroup.isEmpty()) {
        mstrNodeIndexs.clear();
        if (!mstrSqlCont.isEmpty())
            LoadRecords();
        else
            LoadRecords({}, 15);
    }
    timTip->start();
    mbLoaded = true;
}

void dlgCustomer::InitDisp()
{
    // A window object opened again for another kind starts with empty views.
    treeGroup->ClearNodes();
    treeNavigate->ClearNodes();
    mstrNodeIndexs.clear();
    mlngCurID = -1;
    mcurPropPage = -1;
    mcurProp.reset();
    mColProp.clear();
    {
        const QSignalBlocker block(TabPropEx);
        while (TabPropEx->count() > 0)
            TabPropEx->removeTab(0);
    }
    grdProp->SetRows(grdProp->FixedRows());
    setWindowTitle(mstrCaption);
    mlngShowSum = GetSettingValue(kCustomerForm + QStringLiteral("chkShowSum"), 0).toInt();
    mlngShowPropSum = GetSettingValue(kCustomerForm + QStringLiteral("chkShowPropSum"), 0).toInt();
    mlngSqlUnion = GetSettingValue(kCustomerForm + QStringLiteral("chkSqlUnion"), 0).toInt();
    mlngShowTree = GetSettingValue(kCustomerForm + QStringLiteral("chkShowTree"), 0).toInt();
    mlngShowSelGroup = GetSettingValue(kCustomerForm + QString::number(mSoftID) + QStringLiteral("chkShowSelGroup"), 0).toInt();
    chkShowSum->setChecked(mlngShowSum == 1);
    gridBox->SetSumVisible(mlngShowSum == 1);
    chkShowPropSum->setChecked(mlngShowPropSum == 1);
    propBox->SetSumVisible(mlngShowPropSum == 1);
    chkSqlUnion->setChecked(mlngSqlUnion == 1);
    chkShowSelGroup->setChecked(mlngShowSelGroup == 1);
    grdPage->SetWordWrap(true);
    if (mlngMsgID == 0)
        mlngMsgID = kRecordsMsgId;
    InitGrid(*grdPage, mlngGridType, true, mlngMsgID);
    InitGrid(*grdSum, mlngGridType, false, mlngMsgID);
    InitGridComboList(*grdPage, mlngGridType, false);
    grdPage->SetExplorerBar(5);
    if (mlngShowTree == 1) {
        grdPage->SetOutlineCol(grdPage->ColIndex(QStringLiteral("Code")));
        grdPage->SetOutlineBar(4);
    }
    InitGrid(*grdPropPic, mlngGridTypePic, true, 0);
    for (QToolBar* bar : {tbrTop[0], tbrTop[1], tbrTop[2], tbrGroup, tbrPropEx, tbrTab})
        LoadToolbarLayout(bar);
    showToolKey(tbrTop[2], QStringLiteral("FindProjIO"), mlngGridType == 6020);

    // Query fields: the grid columns offered for queries.
    {
        const QSignalBlocker block(cmbField);
        cmbField->clear();
        if (gDbSys) {
            if (auto rs = gDbSys->OpenRecordset(
                    QStringLiteral("Select * From GridDisp Where GridType = ? And SQLFlag = 1 Order By OrderNo"),
                    {mlngGridType})) {
                for (; !rs->Eof(); rs->MoveNext())
                    cmbField->addItem(rs->Text(QStringLiteral("Caption")),
                                      QVariantList{rs->Text(QStringLiteral("Key")), rs->Int(QStringLiteral("DataType"))});
            }
        }
        const int n = GetSettingValue(QStringLiteral("cmbField") + QString::number(mlngGridType), 0).toInt();
        cmbField->setCurrentIndex(n < cmbField->count() ? n : (cmbField->count() > 0 ? 0 : -1));
    }
    cmbFieldClick();
    dtpStart->setDateTime(QDate::currentDate().addDays(-365).startOfDay());
    dtpEnd->setDateTime(QDate::currentDate().startOfDay());

    InitTabProp();

    if (mbShowNav) {
        treeGroup->SetTag(mstrTableGroup);
        treeGroup->ClearNodes();
        if (db::sql::IsIdentifier(mstrTableGroup)) {
            dict::LoadIndex(*treeGroup, conn(), nullptr, 0, false);
            dict::ExpandNode(*treeGroup);
        }
        mCurGroupIndex = GetSettingValue(kCustomerForm + QStringLiteral("CurGroupIndex") + QString::number(mlngGridType), 2).toInt();
        QTreeWidgetItem* node = treeGroup->Node(QString::number(mCurGroupIndex) + QLatin1Char('K'));
        if (node) {
            treeGroup->SetSelectedNode(node);
            mCurGroupIndex = -1;
            QTreeWidgetItem* root = node;
            while (root->parent())
                root = root->parent();
            if (node->text(0) != root->text(0))
                treeGroupNodeClick(node);
            else if (mlngLoadAll == 1)
                LoadRecords();
        } else if (mlngLoadAll == 1) {
            LoadRecords();
        }
        LoadNavigate();
    }
    if (mfrmParent && mfrmParent->isWidgetType())
        LoadFormPosEx(this, QString::number(mlngGridType) + shell::WindowName(static_cast<QWidget*>(mfrmParent.data())));
    else
        LoadFormPosEx(this, QString::number(mlngGridType));
    toolRow->setVisible(mlngHideToolBarTop != 1);
    if (mlngAuthState == 1) {
        for (const char* k : {"Add", "AddLike", "Edit", "DelNull", "Delete", "Design", "Import", "Export", "impSep",
                              "PrintPreview"})
            showToolKey(tbrTop[1], QString::fromLatin1(k), false);
        showToolKey(tbrTop[0], QStringLiteral("ReCode"), false);
        showToolKey(tbrTop[1], QStringLiteral("Audit"), true);
        for (const char* k : {"Import", "Export", "Design"})
            showToolKey(tbrPropEx, QString::fromLatin1(k), false);
    }
    ApplyPaneLayout();
}

void dlgCustomer::ApplyPaneLayout()
{
    const QString base = kCustomerForm + QString::number(mlngGridType);
    int state = 1;
    elcPropEx->setVisible(mbShowProp);
    if (mbShowProp) {
        forms::RegLoadSaveElasticPos(base + QStringLiteral("elcRight"), elcRight, forms::kPaneRowHeight, 1, state);
        mlngElcState = state;
    }
    elcLeft->setVisible(mbShowNav && (!mstrTableGroup.isEmpty() || !mstrNavIndex.isEmpty()));
    treeGroup->setVisible(!mstrTableGroup.isEmpty());
    // A pane hidden for the previous kind comes back with a usable size.
    if (elcLeft->isVisibleTo(this) && elcMain->sizes().value(0) < 40)
        elcMain->setSizes({220, qMax(400, width() - 220)});
    if (treeGroup->isVisibleTo(this) && elcLeft->sizes().value(0) < 40)
        elcLeft->setSizes({qMax(200, elcLeft->height() * 3 / 5), qMax(120, elcLeft->height() * 2 / 5)});
    if (mbShowProp && elcRight->sizes().value(1) < 40)
        elcRight->setSizes({qMax(200, height() * 3 / 5), qMax(150, height() * 2 / 5)});
    if (mbShowNav)
        forms::RegLoadSaveElasticPos(base + QStringLiteral("elcMain"), elcMain, forms::kPaneColWidth, 0, state);
    forms::RegLoadSaveElasticPos(base + QStringLiteral("elcLeft"), elcLeft, forms::kPaneRowHeight, 1, state);
}

void dlgCustomer::closeEvent(QCloseEvent* event)
{
    if (mLoadedOnce)
        FormUnload();
    mLoadedOnce = false;
    event->accept();
}

void dlgCustomer::FormUnload()
{
    const QString g = QString::number(mlngGridType);
    const QString base = kCustomerForm + g;
    SaveGridColWidth(grdPage, mlngGridType);
    if (mfrmParent && mfrmParent->isWidgetType())
        SaveFormPosEx(this, g + shell::WindowName(static_cast<QWidget*>(mfrmParent.data())));
    else
        SaveFormPosEx(this, g);
    if (mCtrlItems)
        mCtrlItems->Clear();
    mCtrlItems.reset();
    if (mbShowNav)
        forms::RegSaveElasticPos(base + QStringLiteral("elcMain"), elcMain, forms::kPaneColWidth, 0, 1);
    if (mbShowProp)
        forms::RegSaveElasticPos(base + QStringLiteral("elcRight"), elcRight, forms::kPaneRowHeight, 1, mlngElcState);
    SaveSettingValue(QStringLiteral("CurTabPropM") + QString::number(mSoftID), qMax(0, TabPropM->currentIndex()));
    SaveSettingValue(QStringLiteral("CurTabPropEx") + QString::number(mSoftID), qMax(0, TabPropEx->currentIndex()));
    mColProp.clear();
    SaveSettingValue(QStringLiteral("cmbField") + g, cmbField->currentIndex());
    SaveSettingValue(kCustomerForm + QStringLiteral("CurGroupIndex") + g, mCurGroupIndex);
    forms::RegSaveElasticPos(base + QStringLiteral("elcLeft"), elcLeft, forms::kPaneRowHeight, 1, 1);
    SaveSettingValue(kCustomerForm + QStringLiteral("chkShowSum"), chkShowSum->isChecked() ? 1 : 0);
    SaveSettingValue(kCustomerForm + QStringLiteral("chkShowPropSum"), chkShowPropSum->isChecked() ? 1 : 0);
    SaveSettingValue(kCustomerForm + QString::number(mSoftID) + QStringLiteral("chkShowSelGroup"), chkShowSelGroup->isChecked() ? 1 : 0);
    SaveSettingValue(kCustomerForm + QStringLiteral("chkSqlUnion"), chkSqlUnion->isChecked() ? 1 : 0);
}

// --- Loading records ------------------------------------------------------------

QString dlgCustomer::alias() const
{
    return records::LoadAlias(loadSpec(0));
}

records::LoadSpec dlgCustomer::loadSpec(int limit) const
{
    records::LoadSpec s;
    s.table = mstrTableName;
    s.groupTable = mstrTableGroup;
    s.view = mstrViewName;
    s.parentKey = mstrParentKey;
    s.tgField = mstrTGField;
    s.nodeIndexs = mstrNodeIndexs;
    s.presetCond = mstrSqlCont;
    s.showTree = mlngShowTree != 0;
    s.limit = limit;
    s.gridType = mlngGridType;
    return s;
}

bool dlgCustomer::LoadRecords(const records::SqlCond& condition, int rowLimit)
{
    if (!gDbAdo)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grids::ProgressGuard progress(QStringLiteral("正在加载数据"));
    ClearRecordView();
    grdProp->SetRows(grdProp->FixedRows());
    grdPropPic->SetRows(grdPropPic->FixedRows());
    mlngCurID = -1;
    grdPage->SetRows(grdPage->FixedRows());
    records::LoadSpec spec = loadSpec(rowLimit);
    const QString a = records::LoadAlias(spec);
    // Data rights: the records of the allowed groups, or only the user's own.
    if (mlngGridType == 6082) {
        const OnlySeeMeFilter f = GetOnlySeeMeFilter(mlngGridType, rightId());
        if (!f.condition.isEmpty())
            spec.extraFilter = {records::Column(QStringLiteral("billman"), a) + QStringLiteral(" = ?"), {f.userName}};
    } else {
        static const QStringList views{QStringLiteral("v_pub_customer"), QStringLiteral("v_equipment"), QStringLiteral("v_member"),
                                       QStringLiteral("v_htb"), QStringLiteral("v_rs_employee"), QStringLiteral("v_pub_cjb")};
        if (views.contains(mstrViewName.toLower())) {
            const auto filter = GetDataPermFilter(mstrTableGroup, records::Column(QStringLiteral("GroupID"), a), 0);
            if (!filter)
                spec.extraFilter = {QStringLiteral("1=0"), {}};
            else if (!filter->isEmpty())
                spec.extraFilter = {*filter, {}};
        }
    }
    bool ok = false;
    const auto q = records::BuildLoadSql(spec, condition);
    grdPage->SetRedraw(false);
    if (q) {
        mLastLoad = *q;
        if (mlngShowTree == 1 && db::sql::IsIdentifier(mstrTableName))
            LoadGridIndexEx(*grdPage, conn(), q->text, QStringLiteral("Select * From ") + mstrTableName,
                            QStringLiteral("ParentID"), QStringLiteral("ID"), false, q->params);
        else
            LoadGridBySQL(*grdPage, conn(), q->text, true, 0, false, q->params);
        if (mlngShowSum == 1)
            UpdateSumGrid(*grdPage, *grdSum);
        ok = true;
    } else {
        WriteErrLog(this, QStringLiteral("LoadRecords"), mstrTableName, QStringLiteral("a configured name is no identifier"));
    }
    grdPage->SetRedraw(true);
    if (grdPage->Rows() > grdPage->FixedRows()) {
        grdPage->SetRow(grdPage->FixedRows());
        grdPage->ShowCell(grdPage->FixedRows(), 1);
        // The first row may have been current before: its details are shown all the same.
        onRowChange(-1, grdPage->Row());
    }
    GridSetColor(*grdPage, mlngGridType);
    QApplication::restoreOverrideCursor();
    return ok;
}

// --- Query panel ---------------------------------------------------------------

void dlgCustomer::cmbFieldClick()
{
    if (cmbField->currentIndex() < 0)
        return;
    const QVariantList data = cmbField->currentData().toList();
    if (data.size() < 2)
        return;
    const QString key = data.at(0).toString();
    const int type = data.at(1).toInt();
    {
        const QSignalBlocker block(cmbValue);
        cmbValue->clear();
        cmbValue->addItem(QStringLiteral("所有"));
    }
    auto* find = qobject_cast<QToolButton*>(tbrTop[2]->widgetForAction(toolAction(tbrTop[2], QStringLiteral("Find"))));
    if (type == 7) {
        frameDate->show();
        txtValue->hide();
        cmbValue->hide();
        mlngQueryType = 0;
        if (find)
            LoadDateRangeMenu(find, 0);
    } else {
        LoadCmbList(cmbValue, key, false, mlngGridType);
        frameDate->hide();
        mlngQueryType = 1;
        if (find)
            LoadDateRangeMenu(find, 1);
        // A field laid out as a list is queried by its list.
        bool list = key.compare(QStringLiteral("ProjName"), Qt::CaseInsensitive) == 0;
        if (gDbSys) {
            if (auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From DBTblField Where ObjID = ? And Code = ? Order By Row, Col"),
                                                {mlngGridType, key});
                rs && rs->RecordCount() > 0)
                list = list || rs->Int(QStringLiteral("Style")) != 0;
        }
        txtValue->setVisible(!list);
        cmbValue->setVisible(list);
        if (!list)
            txtValue->clear();
    }
    cmbField->setProperty("fieldKey", key);
}

std::optional<records::SqlCond> dlgCustomer::GetSqlCont()
{
    records::QueryPanel p;
    p.queryType = mlngQueryType;
    p.field = cmbField->property("fieldKey").toString();
    p.textBox = !cmbValue->isVisibleTo(this);
    p.text = p.textBox ? txtValue->text() : cmbValue->currentText();
    p.listAll = !p.textBox && cmbValue->currentText() == QStringLiteral("所有");
    if (!p.textBox) {
        const int i = cmbValue->findText(cmbValue->currentText());
        if (i > 0)
            p.itemData = ComboItemValue(cmbValue, i);
    }
    if (const int c = grdPage->ColIndex(p.field); c > 0)
        p.columnType = grdPage->ColDataType(c);
    p.start = dtpStart->date().startOfDay().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    p.end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    p.onlySelGroup = mlngShowSelGroup == 1;
    p.parentKey = mstrParentKey;
    p.nodeIndexs = mstrNodeIndexs;
    return records::QueryPanelCondition(p, alias(), conn().isServer());
}

void dlgCustomer::ProcAdvSearch()
{
    if (!shell::HasWindowClass(QStringLiteral("dlgAdvSql"))) {
        openPlaceholder(QStringLiteral("dlgAdvSql"));
        return;
    }
    QWidget* dlg = shell::NewWindow(QStringLiteral("dlgAdvSql"), shell::MainWindow());
    if (!dlg)
        return;
    if (shell::CallInit(dlg, "Init", {mlngGridType, mstrTableName, mstrTableGroup})) {
        shell::CallIfPresent(dlg, "SetFieldAlias", {alias()});
        QPointer<QWidget> guard(dlg);
        forms::RunModalWindow(dlg);
        if (!guard)
            return;
        if (shell::WindowResult(dlg) == shell::kResultOk) {
            // The dialog's condition is program text built from its own
            // controls (" and ..." pieces); the values come bound beside it.
            const QString cond = dlg->property("mstrSqlCont").toString();
            if (!cond.trimmed().isEmpty())
                LoadRecords({QStringLiteral("1=1") + cond, dlg->property("mSqlParams").toList()});
            else
                LoadRecords();
        }
    }
    shell::UnloadWindow(dlg);
}

void dlgCustomer::FindDupRecords(const QString& field)
{
    const auto cond = records::DupCondition(field, mstrTableName, alias());
    if (!cond) {
        WriteErrLog(this, QStringLiteral("ProcAdvSearch"), field, QStringLiteral("not a field name"));
        return;
    }
    LoadRecords(*cond);
}

// --- Trees -----------------------------------------------------------------------

void dlgCustomer::treeGroupNodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int id = static_cast<int>(dict::GroupTree::NodeId(node));
    if (id == mCurGroupIndex)
        return;
    mCurGroupIndex = id;
    QTreeWidgetItem* root = node;
    while (root->parent())
        root = root->parent();
    mstrNodeIndexs = node->text(0) == root->text(0) ? QString() : dict::GetNodeChildIndexS(node);
    UpdateDisp(id);
    LoadRecords();
}

void dlgCustomer::treeGroupButton(const QString& key)
{
    const QString k = key.toLower();
    if (k == QStringLiteral("groupadd"))
        dict::IndexAdd(*treeGroup, conn(), 0);
    else if (k == QStringLiteral("groupaddchild"))
        dict::IndexAdd(*treeGroup, conn(), 1);
    else if (k == QStringLiteral("groupedit"))
        dict::IndexReName(*treeGroup, conn());
}

void dlgCustomer::DropOnGroup(QTreeWidgetItem* target)
{
    if (target && dict::gDragSource == grdPage) {
        const qint64 groupId = dict::GroupTree::NodeId(target);
        const QString allowed = GetPermIdList(GetDataPermRole(mstrTableGroup), 0);
        // The column the kind groups its records by.
        const QString field = mstrParentKey.isEmpty() ? QStringLiteral("GroupID") : mstrParentKey;
        if (!records::GroupAllowed(allowed, groupId)) {
            msgbox::Warn(QStringLiteral("您没有该分组的权限，不能移动到该分组！"), this);
        } else {
            const auto moved = records::MoveRecordsToGroup(conn(), mstrTableName, field, selectedIds(*grdPage), groupId, allowed);
            if (!moved)
                msgbox::Warn(QStringLiteral("移动记录失败！"), this);
        }
        treeGroup->SetSelectedNode(target);
    }
    treeGroup->SetDropHighlight(nullptr);
    mCurGroupIndex = -2;
    treeGroupNodeClick(treeGroup->SelectedNode());
}

void dlgCustomer::LoadNavigate()
{
    if (mstrNavIndex.isEmpty())
        return;
    const auto ids = records::IdList(mstrNavIndex);
    if (!ids || ids->isEmpty())
        return;
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From Pub_TypeList Where ID In (") + *ids
                                   + QStringLiteral(") Order By ParentID, OrderNo"));
    if (!rs)
        return;
    treeNavigate->ClearNodes();
    for (; !rs->Eof(); rs->MoveNext()) {
        QTreeWidgetItem* typeNode = treeNavigate->AddNode(nullptr, rs->Text(QStringLiteral("ID")) + QLatin1Char('K'),
                                                          rs->Text(QStringLiteral("Name")), 1);
        if (!typeNode)
            continue;
        const QString tbl = rs->Text(QStringLiteral("tblName"));
        if (tbl.isEmpty()) {
            dict::LoadIndexChild(*treeNavigate, conn(),
                                 QStringLiteral("Select * From Pub_TypeDetail Where ObjID = ")
                                     + QString::number(rs->Int(QStringLiteral("ID"))) + QStringLiteral(" Order By OrderNo"),
                                 QStringLiteral("ObjID"), typeNode, false, QStringLiteral("Name"));
        } else if (tbl == QStringLiteral("HTB Where SBIOType<>1")) {
            QString sql = QStringLiteral("Select * From HTB Where SBIOType<>1");
            const auto filter = GetDataPermFilter(QStringLiteral("HTB"), QStringLiteral("GroupID"), 82);
            if (!filter)
                sql += QStringLiteral(" And 1=0");
            else if (!filter->isEmpty())
                sql += QStringLiteral(" And ") + *filter;
            dict::LoadIndexChild(*treeNavigate, conn(), sql, QStringLiteral("ObjID"), typeNode, false, QStringLiteral("Name"));
        } else if (tbl == QStringLiteral("Equip_TypeX")) {
            dict::LoadIndexChild(*treeNavigate, conn(), QStringLiteral("Select * From Equip_TypeX Where Data<>1"),
                                 QStringLiteral("ObjID"), typeNode, false, QStringLiteral("Name"));
        } else if (db::sql::IsIdentifier(tbl) && (conn().TableExists(tbl) || conn().ViewExists(tbl))) {
            // A list table named by a category row: only a table of the account set.
            dict::LoadIndexChild(*treeNavigate, conn(), QStringLiteral("Select * From ") + tbl, QStringLiteral("ObjID"),
                                 typeNode, false, QStringLiteral("Name"));
        }
        dict::GroupTree::SetNodeTag(typeNode, rs->Text(QStringLiteral("Code")));
    }
    dict::ExpandNode(*treeNavigate);
}

void dlgCustomer::treeNavigateNodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString key = dict::GroupTree::Key(node);
    records::SqlCond cond;
    if (key.endsWith(QLatin1Char('C')) && node->parent()) {
        cond = records::NavItemCondition(mstrTableName, dict::GroupTree::NodeTag(node->parent()).toString(), node->text(0),
                                         alias(), conn().isServer());
    } else if (key.endsWith(QLatin1Char('K'))) {
        cond = {QStringLiteral("1=1"), {}};
    }
    if (!cond.isEmpty() && mlngSqlUnion == 1 && !mstrNodeIndexs.isEmpty()) {
        if (const auto g = records::GroupCondition(mstrParentKey, mstrNodeIndexs, alias()))
            cond = records::JoinAnd({cond, *g});
    }
    LoadRecords(cond);
}

void dlgCustomer::SetNavigate()
{
    dlgTypeSet dlg(this);
    if (!dlg.Init(QStringLiteral("1K"), gDbAdo.get(), QStringLiteral("Pub_TypeDetail"), true))
        return;
    dlg.SetParm(true, mstrNavIndex);
    dlg.exec();
    if (dlg.ModalResult != 1)
        return;
    const auto list = records::IdList(dlg.mstrNavIndex);
    if (!list)
        return;
    mstrNavIndex = *list;
    if (gSysVer > 1)
        gDbSys->Execute(QStringLiteral("Update DBTblList Set StrNavIndex = ? Where GridType = ?"), {mstrNavIndex, mlngGridType});
    else
        gDbSys->Execute(QStringLiteral("Update SoftParm Set StrNavIndex = ? Where SoftID = ?"), {mstrNavIndex, mSoftID});
    LoadNavigate();
}

void dlgCustomer::GroupdSetGridType(int flag)
{
    if (!IsAdministrator()) {
        msgbox::Warn(rightRefusalText(QStringLiteral("需要有管理员权限,才能设置分组的输入界面！")), this);
        return;
    }
    const QString groupName = conn().Scalar(QStringLiteral("SELECT Name FROM %1 WHERE ID = ?").arg(mstrTableGroup),
                                            {mCurGroupIndex}).toString();
    const int current = conn().Scalar(QStringLiteral("SELECT GridType FROM %1 WHERE ID = ?").arg(mstrTableGroup),
                                      {mCurGroupIndex}).toInt();
    QPointer<QWidget> designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), shell::MainWindow());
    if (!designer) {
        openPlaceholder(QStringLiteral("dlgDBStyle"));
        return;
    }
    if (shell::CallInit(designer, "InitEx", {mlngGridType, mSoftID, QStringLiteral("DBTblDftRpt")})
        && shell::CallInit(designer, "SetGroupType", {mlngGridTypeBase, current, groupName})) {
        forms::RunModalWindow(designer);
        if (designer && shell::WindowResult(designer) == shell::kResultOk) {
            QVariant chosen;
            shell::CallMethod(designer, "GetSelObj", {}, &chosen);
            QString sql = QStringLiteral("UPDATE %1 SET GridType = ?").arg(mstrTableGroup);
            QVariantList params{chosen.toInt()};
            if (flag != 1) {
                sql += QStringLiteral(" WHERE ID = ?");
                params << mCurGroupIndex;
            } else if (!mstrNodeIndexs.isEmpty()) {
                QStringList marks;
                for (const QString& id : mstrNodeIndexs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    marks << QStringLiteral("?");
                    params << id.trimmed().toLongLong();
                }
                sql += QStringLiteral(" WHERE ID IN (%1)").arg(marks.join(QLatin1Char(',')));
            }
            if (!conn().Execute(sql, params))
                msgbox::Warn(conn().LastErrorText(), this);
        }
    }
    if (designer)
        shell::UnloadWindow(designer);
}

// --- Main grid -----------------------------------------------------------------

bool dlgCustomer::hasCurrentRow() const
{
    return grdPage->Row() >= grdPage->FixedRows() && grdPage->Row() < grdPage->Rows();
}

QList<qint64> dlgCustomer::selectedIds(const grid::Grid& g) const
{
    QList<qint64> ids;
    const int col = g.ColIndex(QStringLiteral("ID"));
    if (col < 0)
        return ids;
    for (int i = 0; i < g.SelectedRows(); ++i) {
        const int row = g.SelectedRow(i);
        if (row < g.FixedRows())
            continue;
        bool ok = false;
        const qint64 id = g.TextMatrix(row, col).trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

bool dlgCustomer::eventFilter(QObject* watched, QEvent* event)
{
    // Rows dragged out of the grid (onto a group) move as a drag, not as a selection.
    if (watched == grdPage->viewport() && event->type() == QEvent::MouseMove && mbShowNav) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if ((me->buttons() & Qt::LeftButton) && !grdPage->viewport()->rect().contains(me->position().toPoint())
            && hasCurrentRow()) {
            StartRowDrag();
            return true;
        }
    }
    if (datePickerEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void dlgCustomer::StartRowDrag()
{
    QStringList ids;
    for (qint64 id : selectedIds(*grdPage))
        ids << QString::number(id);
    if (ids.isEmpty())
        return;
    dict::gDragSource = grdPage;
    auto* drag = new QDrag(grdPage);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-shop-record-ids"), ids.join(QLatin1Char(',')).toLatin1());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    dict::gDragSource = nullptr;
}

void dlgCustomer::onRowChange(int oldRow, int newRow)
{
    if (newRow <= 0 || newRow >= grdPage->Rows() || oldRow == newRow || newRow < grdPage->FixedRows())
        return;
    mlngCurID = grdPage->TextMatrix(newRow, grdPage->ColIndex(QStringLiteral("ID"))).toLongLong();
    LoadProp(mcurPropPage, mlngCurID);
}

void dlgCustomer::grdPageDblClick()
{
    if (mfrmParent) {
        ProcSelectObj();
        return;
    }
    if (!hasCurrentRow())
        return;
    if (mCurGroupIndex == -1)
        mCurGroupIndex = 0;
    const int operation = mlngAuthState == 1 ? 5 : 3;
    if (IsInvalidOperMsg(rightId(), operation == 5 ? 1 : 3))
        return;
    if (records::ObjectAddEdit(operation, mCurGroupIndex, grdPage, mlngGridType, mstrTableName, QString(), nullptr,
                               mstrTableGroup, rightId(), nullptr, 0, 0) == 1)
        onRowChange(-1, grdPage->Row());
}

void dlgCustomer::grdPageKeyDown(int& keyCode, int shift)
{
    // Backspace and Delete open the cell's editor: the one way to edit in place.
    mProgramEdit = true;
    GridEditKeyPress(grdPage, keyCode, shift);
    mProgramEdit = false;
    if (keyCode == 45 && (shift == 0 || (shift & 2)))
        ObjectAddDel(2);
    else if (keyCode == 40 && grdPage->Row() == grdPage->Rows() - 1 && gKeyDownAppend != 0)
        ObjectAddDel(2);
}

// The date picker takes over a date cell: each picked date is written at
// once; Esc puts the cell's text from before back, Enter or leaving closes it.
void dlgCustomer::showDatePicker(int row, int col)
{
    if (!dtPick) {
        dtPick = new QDateTimeEdit(grdPage);
        dtPick->setCalendarPopup(true);
        dtPick->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        GuardTypedDate(dtPick);
        dtPick->installEventFilter(this);
        connect(dtPick, &QDateTimeEdit::dateChanged, this, [this](const QDate& date) {
            if (!dtPick->isVisible())
                return;
            const int r = dtPick->property("row").toInt();
            const int c = dtPick->property("col").toInt();
            const qint64 id = grdPage->TextMatrix(r, grdPage->ColIndex(QStringLiteral("ID"))).toLongLong();
            const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
            const auto value = records::CellValue(grdPage->ColKey(c), 7, text, {});
            if (value && records::WriteField(conn(), mstrTableName, grdPage->ColKey(c), id, *value)) {
                grdPage->SetTextMatrix(r, c, text);
            } else {
                dtPick->hide();
                msgbox::Warn(QStringLiteral("保存失败：") + conn().LastErrorText(), this);
            }
        });
    }
    const QString text = grdPage->TextMatrix(row, col);
    QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::currentDate();
    dtPick->hide();
    dtPick->setProperty("row", row);
    dtPick->setProperty("col", col);
    dtPick->setProperty("before", text);
    {
        const QSignalBlocker quiet(dtPick);
        dtPick->setDate(date);
    }
    dtPick->setGeometry(grdPage->CellRectPixels(row, col));
    dtPick->show();
    dtPick->setFocus();
}

bool dlgCustomer::datePickerEvent(QObject* watched, QEvent* event)
{
    if (dtPick && watched == dtPick) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                grdPage->SetTextMatrix(dtPick->property("row").toInt(), dtPick->property("col").toInt(),
                                       dtPick->property("before").toString());
                dtPick->hide();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dtPick->hide();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !dtPick->calendarWidget()->isVisible()) {
            dtPick->hide();
        }
    }
    return false;
}

bool dlgCustomer::inPlaceEditAllowed(int col)
{
    const QString refusal = records::InPlaceEditRefusal(gDbSys.get(), mlngGridType, mstrTableName, grdPage->ColKey(col));
    if (refusal.isEmpty())
        return true;
    msgbox::Warn(refusal, this);
    return false;
}

void dlgCustomer::grdPageValidateEdit(int row, int col, bool& cancel)
{
    const QString key = grdPage->ColKey(col);
    const qint64 id = grdPage->TextMatrix(row, grdPage->ColIndex(QStringLiteral("ID"))).toLongLong();
    if (IsInvalidOperMsg(rightId(), 3) || !inPlaceEditAllowed(col)) {
        cancel = true;
        return;
    }
    // An emptied number keeps its stored value.
    if (records::IsEmptiedNumber(grdPage->ColDataType(col), grdPage->EditText())) {
        cancel = true;
        return;
    }
    QVariant item;
    if (const int i = grdPage->ComboIndex(); i >= 0)
        item = grdPage->ComboData(i);
    const auto value = records::CellValue(key, grdPage->ColDataType(col), grdPage->EditText(), item);
    if (!value) {
        msgbox::Warn(QStringLiteral("输入的内容格式不正确，请重新输入！"), this);
        cancel = true;
        return;
    }
    if (!records::WriteField(conn(), mstrTableName, key, id, *value)) {
        msgbox::Warn(QStringLiteral("保存失败：") + conn().LastErrorText(), this);
        cancel = true;
        return;
    }
    // The sums follow the edited cell.
    QTimer::singleShot(0, this, [this] {
        if (mlngShowSum == 1)
            UpdateSumGrid(*grdPage, *grdSum);
    });
}

// --- Adding, editing, deleting -----------------------------------------------------

void dlgCustomer::ObjectAddDelEx(int operation, int addChild)
{
    if (operation == 8)
        return;
    if (IsInvalidOperMsg(rightId(), operation))
        return;
    if (mCurGroupIndex < 0)
        mCurGroupIndex = 0;
    // The saved record's details are shown, also when its row was current already.
    if (records::ObjectAddEdit(operation, mCurGroupIndex, grdPage, mlngGridType, mstrTableName, QString(), nullptr,
                               mstrTableGroup, rightId(), nullptr, operation == 3 ? 0 : addChild, 0) == 1)
        onRowChange(-1, grdPage->Row());
}

void dlgCustomer::ObjectAddDel(int operation)
{
    if (operation != 2 || IsInvalidOperMsg(rightId(), 2) || !db::sql::IsIdentifier(mstrTableName))
        return;
    const auto id = GetNewID(conn(), mstrTableName, QStringLiteral("ID"));
    if (!id)
        return;
    // A record in no group gets no group.
    const QVariant group = mCurGroupIndex > 0 ? QVariant(mCurGroupIndex) : QVariant(0);
    if (!conn().Execute(QStringLiteral("Insert Into ") + mstrTableName + QStringLiteral(" (ID, GroupID) Values (?, ?)"),
                        {*id, group})) {
        WriteErrLog(this, QStringLiteral("ObjectAddDel"), mstrTableName, conn().LastErrorText());
        return;
    }
    int row = grdPage->Rows();
    if (grdPage->Row() >= grdPage->FixedRows() && grdPage->Rows() > grdPage->FixedRows())
        row = grdPage->Row() + 1;
    grdPage->AddItem(QString(), row);
    grdPage->SetTextMatrix(row, grdPage->ColIndex(QStringLiteral("ID")), QString::number(*id));
    grdPage->SetRowData(row, *id);
    grdPage->SetRow(row);
    grdPage->ShowCell(row, 1);
    mlngCurID = *id;
    RefreshOrderNo(*grdPage, grdPage->FixedRows(), grdPage->Rows() - 1, true, &conn(), mstrTableName);
}

void dlgCustomer::DeleteSelected()
{
    if (selectedIds(*grdPage).isEmpty())
        return;
    QList<records::PropTab> tabs;
    for (const auto& tab : mColProp)
        if (tab->ControlType == 5 || tab->ControlType == 6)
            tabs << records::PropTab{tab->TableName, tab->OrderType};
    if (!records::ObjectDel(mlngGridType, *grdPage, mstrTableName, true, tabs, {}, &conn()))
        return;
    if (mlngShowSum == 1)
        UpdateSumGrid(*grdPage, *grdSum);
}

// --- E-mail, scrapping, member cards --------------------------------------------

void dlgCustomer::SendEmail(int variant)
{
    QStringList cells;
    if (variant == 1) {
        const int col = grdPage->ColIndex(QStringLiteral("Email"));
        for (int i = 0; i < grdPage->SelectedRows() && col > 0; ++i) {
            const int r = grdPage->SelectedRow(i);
            if (r >= grdPage->FixedRows())
                cells << grdPage->TextMatrix(r, col).trimmed();
        }
    } else if (db::sql::IsIdentifier(mstrTableName)) {
        // The records of the selected group and its sub-groups.
        records::SqlCond cond{QStringLiteral("1=1"), {}};
        if (const auto g = records::GroupCondition(QStringLiteral("GroupID"), mstrNodeIndexs, QString()))
            cond = *g;
        if (auto rs = conn().OpenRecordset(QStringLiteral("Select Email From ") + mstrTableName + QStringLiteral(" Where ")
                                           + cond.text + QStringLiteral(" Order By ID")))
            for (; !rs->Eof(); rs->MoveNext())
                if (!rs->Text(QStringLiteral("Email")).trimmed().isEmpty())
                    cells << rs->Text(QStringLiteral("Email")).trimmed();
    }
    QString list = records::JoinEmails(cells);
    if (list.isEmpty()) {
        msgbox::Warn(QStringLiteral("在选定的用户中没有Email，请重新选择！"), this);
        return;
    }
    QString target = QStringLiteral("mailto:") + list;
    GoWebURL(target);
}

void dlgCustomer::ProcEquipBF()
{
    GetDetailInfo();
    if (!mAdoRs || mAdoRs->RecordCount() < 1) {
        msgbox::Warn(QStringLiteral("请选定要报废的资产设备！"), this);
        return;
    }
    if (IsInvalidOperMsg(rightId(), 4))
        return;
    if (mCurGroupIndex < 0)
        mCurGroupIndex = 0;
    const qint64 assetId = mAdoRs->Value(QStringLiteral("ID")).toLongLong();
    const int saved = records::ObjectAddEdit(3, mCurGroupIndex, grdPage, 5010, mstrTableName, GetDetailInfo(), nullptr,
                                             mstrTableGroup, rightId(), nullptr, 0, 0);
    if (saved != 1)
        return;
    if (!msgbox::AskYesNo(QStringLiteral("确定要报废该资产吗？"), this))
        return;
    if (!records::CopyAssetToScrapped(conn(), assetId))
        msgbox::Warn(QStringLiteral("资产报废失败！"), this);
}

bool dlgCustomer::CheckMemberPwd()
{
    if (mSoftID != 3 || !mAdoRs || mAdoRs->RecordCount() < 1)
        return false;
    dlgInput box(this);
    const QString prompt = QStringLiteral("会员卡号:") + mAdoRs->Text(QStringLiteral("Code")) + QStringLiteral("  会员姓名：")
                         + mAdoRs->Text(QStringLiteral("Name")) + QStringLiteral("\r\n\r\n")
                         + QStringLiteral("注意密码为空则默认是当前登陆操作员的密码");
    if (!box.Init(2, prompt))
        return false;
    box.exec();
    if (box.mRet != 1)
        return false;
    if (records::MemberPasswordMatches(mAdoRs->Text(QStringLiteral("pwd")), box.txtEdit->text()))
        return true;
    msgbox::Warn(QStringLiteral("密码错误，请重新输入！"), this);
    return false;
}

void dlgCustomer::MemberCardState(bool lost)
{
    if (!hasCurrentRow())
        return;
    GetDetailInfo();
    if (!CheckMemberPwd())
        return;
    const int col = grdPage->ColIndex(QStringLiteral("UseFlag"));
    const QString cell = col > 0 ? grdPage->TextMatrix(grdPage->Row(), col) : (lost ? records::kCardLost : records::kCardUsable);
    if (lost && cell == records::kCardLost) {
        msgbox::Warn(QStringLiteral("该卡已经挂失!"), this);
        return;
    }
    if (!lost && cell == records::kCardUsable) {
        msgbox::Warn(QStringLiteral("该卡还未挂失!"), this);
        return;
    }
    const QString state = lost ? records::kCardLost : records::kCardUsable;
    if (!records::SetCardState(conn(), mstrTableName, mlngCurID, state)) {
        msgbox::Warn(QStringLiteral("保存失败！"), this);
        return;
    }
    if (col > 0)
        grdPage->SetTextMatrix(grdPage->Row(), col, state);
}

QString dlgCustomer::GetDetailInfo()
{
    if (!hasCurrentRow() || !db::sql::IsIdentifier(mstrTableName))
        return {};
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID = ?"), {mlngCurID});
    if (!rs || rs->RecordCount() < 1)
        return {};
    mAdoRs = std::move(rs);
    QStringList lines;
    for (int c = 1; c < grdPage->Cols(); ++c) {
        const QString key = grdPage->ColKey(c);
        if (grdPage->ColHidden(c) || !mAdoRs->HasField(key))
            continue;
        lines << grdPage->TextMatrix(0, c) + QStringLiteral("：") + mAdoRs->Text(key).left(19);
    }
    return lines.join(QLatin1Char('\n'));
}

// --- Picker ------------------------------------------------------------------------

void dlgCustomer::ProcSelectObj()
{
    if (mfrmParent) {
        if (grdPage->Row() < grdPage->FixedRows())
            return;
        const auto cell = [this](int row, const char* key) {
            const int c = grdPage->ColIndex(QString::fromLatin1(key));
            return c > 0 ? grdPage->TextMatrix(row, c) : QString();
        };
        const int row = grdPage->Row();
        if (mSoftID == 262) {
            if (cell(row, "JSState") != QStringLiteral("闲")) {
                msgbox::Warn(QStringLiteral("只有处于闲状态的技师才能够上钟！"), this);
                return;
            }
            shell::CallIfPresent(mfrmParent, "InsertMtlEx", {cell(row, "Code"), cell(row, "Name"), cell(row, "OrderNo")});
        } else if (mSoftID == 264) {
            if (cell(row, "State").toDouble() != 0) {
                msgbox::Warn(QStringLiteral("该房间已经处于占用状态，非可供状态，不能选用！"), this);
                return;
            }
            shell::CallIfPresent(mfrmParent, "InsertMtlEx", {cell(row, "Code"), cell(row, "Name")});
        } else {
            QList<int> rows;
            for (int i = 0; i < grdPage->SelectedRows(); ++i)
                if (grdPage->SelectedRow(i) >= grdPage->FixedRows())
                    rows << grdPage->SelectedRow(i);
            for (int r : rows)
                shell::CallIfPresent(mfrmParent, "SetControlText", {cell(r, "Code"), cell(r, "Name"), cell(r, "ID")});
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                grdPage->RemoveItem(*it);
        }
    }
    if (mlngIsMulInsert == 0)
        close();
}

void dlgCustomer::SetControlText(const QString&, const QString& sText, const QVariant&)
{
    const QString field = mstrPickField.toLower();
    if (field != QStringLiteral("htcode") && field != QStringLiteral("projname"))
        return;
    QStringList ids;
    if (auto rs = conn().OpenRecordset(QStringLiteral("Select ObjID From v_Equip_IODOut Where ProjName = ?"), {sText}))
        for (; !rs->Eof(); rs->MoveNext())
            ids << QString::number(rs->Int(QStringLiteral("ObjID")));
    LoadRecords({ids.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("ID In (") + ids.join(QLatin1Char(',')) + QLatin1Char(')'), {}});
}

void dlgCustomer::RefreshMainRow(const QString& tableName)
{
    forms::UpdateParentTotals(nullptr, tableName, mlngCurID, 0, &conn());
    showMainRow();
}

void dlgCustomer::showMainRow()
{
    if (!hasCurrentRow() || !db::sql::IsIdentifier(mstrTableName))
        return;
    const QString source = mstrViewName.isEmpty() ? mstrTableName : mstrViewName;
    auto rs = conn().OpenRecordset(QStringLiteral("Select * From ") + source + QStringLiteral(" Where ID = ?"), {mlngCurID});
    if (rs && rs->RecordCount() > 0)
        LoadGridRowByRs(grdPage, *rs, grdPage->Row());
    if (mlngShowSum == 1)
        UpdateSumGrid(*grdPage, *grdSum);
}

// --- Property tabs ----------------------------------------------------------------

std::shared_ptr<records::clsProp> dlgCustomer::tabAt(int page) const
{
    return page >= 0 && page < mColProp.size() ? mColProp.at(page) : nullptr;
}

void dlgCustomer::InitTabProp()
{
    mlngHasTabPropM = 0;
    if (!gDbSys)
        return;
    mColPropM = records::ReadPropTabs(*gDbSys, QStringLiteral("TabPropM"), mSoftID);
    if (!mColPropM.isEmpty()) {
        mlngHasTabPropM = 1;
        const QSignalBlocker block(TabPropM);
        while (TabPropM->count() > 0)
            TabPropM->removeTab(0);
        for (const auto& p : mColPropM) {
            const int i = TabPropM->addTab(p->TabCaption);
            TabPropM->setTabVisible(i, p->TabVisible);
            TabPropM->setTabData(i, p->TabData);
        }
        TabPropM->show();
        int n = GetSettingValue(QStringLiteral("CurTabPropM") + QString::number(mSoftID), 0).toInt();
        if (n >= 0 && n < TabPropM->count() && !TabPropM->isTabVisible(n))
            ++n;
        n = qBound(0, n, TabPropM->count() - 1);
        TabPropM->setCurrentIndex(n);
        TabPropMSwitch(n);
    } else {
        TabPropM->hide();
        InitTabPropEx(0);
    }
}

void dlgCustomer::InitTabPropEx(int lObjID)
{
    if (!gDbSys)
        return;
    records::PropList tabs = records::ReadPropTabs(*gDbSys, mstrTabPropTable, mSoftID, lObjID);
    if (tabs.isEmpty()) {
        mColProp.clear();
        return;
    }
    mColProp = tabs;
    {
        const QSignalBlocker block(TabPropEx);
        while (TabPropEx->count() > 0)
            TabPropEx->removeTab(0);
        for (const auto& p : mColProp) {
            const int i = TabPropEx->addTab(p->TabCaption);
            TabPropEx->setTabVisible(i, p->TabVisible);
        }
    }
    int n = GetSettingValue(QStringLiteral("CurTabPropEx") + QString::number(mSoftID), 0).toInt();
    if (n >= 0 && n < mColProp.size() && !mColProp.at(n)->TabVisible)
        ++n;
    // A remembered tab that is gone opens the first.
    if (n < 0 || n >= mColProp.size())
        n = 0;
    const QSignalBlocker block(TabPropEx);
    TabPropEx->setCurrentIndex(n);
    mcurPropPage = n;
    LoadProp(mcurPropPage, mlngCurID);
}

void dlgCustomer::TabPropMSwitch(int index)
{
    if (mlngHasTabPropM != 1 || index < 0)
        return;
    const int data = TabPropM->tabData(index).toInt();
    if (data > 0) {
        InitTabPropEx(data);
    } else {
        const QSignalBlocker block(TabPropEx);
        while (TabPropEx->count() > 0)
            TabPropEx->removeTab(0);
    }
}

void dlgCustomer::TabPropExSwitch(int index)
{
    if (index == mcurPropPage)
        return;
    if (const auto left = tabAt(mcurPropPage); left && left->ControlType == 5) {
        if (left->GridType != 0)
            SaveGridColWidth(grdProp, left->GridType);
        if (left->GridChild != 0)
            SaveGridColWidth(grdPropEx, left->GridChild);
        const QList<int> sizes = elcGrid->sizes();
        if (sizes.size() > 1 && sizes.at(1) > 0) {
            left->GridChildWidth = sizes.at(1) * 15;
            gDbSys->Execute(QStringLiteral("Update ") + mstrTabPropTable + QStringLiteral(" Set GridChildWidth = ? Where ID = ?"),
                            {left->GridChildWidth, left->ID});
        }
    }
    mcurPropPage = index;
    if (index >= 0)
        LoadProp(mcurPropPage, mlngCurID);
}

void dlgCustomer::LoadPropDisp(const records::clsProp& tab)
{
    InitGrid(*grdProp, tab.GridType, true, rightId());
    InitGrid(*grdPropSum, tab.GridType, false, rightId());
    InitGridComboList(*grdProp, tab.GridType, false);
    if (tab.GridChild != 0) {
        InitGrid(*grdPropEx, tab.GridChild, true, rightId());
        grdPropEx->show();
        elcGrid->setSizes({qMax(200, elcGrid->width() - tab.GridChildWidth / 15), tab.GridChildWidth / 15});
    } else {
        grdPropEx->hide();
    }
    tbrPropEx->setVisible(tab.HasToolBar || gRunInfo != 0);
    showToolKey(tbrPropEx, QStringLiteral("ReName"), false);
    showToolKey(tbrPropEx, QStringLiteral("Find"), false);
    if (QAction* edit = toolAction(tbrPropEx, QStringLiteral("Edit")))
        edit->setText(QStringLiteral("修改"));
    const int t = tab.ControlType;
    auto show = [this](const char* key, bool on) { showToolKey(tbrPropEx, QString::fromLatin1(key), on); };
    if (t <= 3) {
        show("Add", false);
        show("Edit", true);
        show("Delete", false);
        show("Export", false);
        show("Design", true);
    } else if (t == 5) {
        for (const char* k : {"Add", "Edit", "Delete", "Export", "Design"})
            show(k, true);
        show("Import", tab.GridType == 3034 || tab.GridType == 3004);
        chkShowPropSum->show();
    } else if (t == 6) {
        for (const char* k : {"Add", "Edit", "Delete", "Find"})
            show(k, true);
        show("ReName", gImgBrowMode == 0);
        show("Export", false);
        show("Design", false);
        chkShowPropSum->hide();
    } else if (t == 7) {
        for (const char* k : {"Add", "Delete", "Import", "Export", "Design"})
            show(k, false);
        show("Edit", true);
        if (QAction* edit = toolAction(tbrPropEx, QStringLiteral("Edit")))
            edit->setText(QStringLiteral("保存修改"));
        chkShowPropSum->hide();
    }
    if (mlngAuthState == 1)
        for (const char* k : {"Import", "Export", "Design"})
            show(k, false);
    TabProp->setCurrentIndex(qBound(0, t, TabProp->count() - 1));
}

void dlgCustomer::LoadProp(int page, qint64 recordId)
{
    if (db::sql::IsIdentifier(mstrTableName))
        mAdoRs = conn().OpenRecordset(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID = ?"), {recordId});
    const auto tab = tabAt(page);
    if (!tab)
        return;
    mcurPropType = tab->TabData;
    mcurProp = tab;
    LoadPropDisp(*tab);
    if (IsInvalidOper(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), 1))
        return;
    const bool row = mAdoRs && mAdoRs->RecordCount() > 0;
    switch (tab->ControlType) {
    case 0:
        InitDynamicControl(tab->GridType);
        if (row)
            SerialControls(true);
        else
            ClearRecordView();
        break;
    case 4:
        txtDetail->setPlainText(row ? GetDetailInfo() : QString());
        break;
    case 5: {
        const QString code = row ? mAdoRs->Text(QStringLiteral("Code")) : QString();
        const QString name = row ? mAdoRs->Text(QStringLiteral("Name")) : QString();
        if (const auto q = records::PropRowsSql(*tab, recordId, code, name))
            LoadGridBySQL(*grdProp, conn(), q->text, true, 0, false, q->params);
        UpdateSumGrid(*grdProp, *grdPropSum);
        break;
    }
    case 6:
        if (db::sql::IsIdentifier(tab->TableName) && recordId > 0)
            LoadGridBySQL(*grdPropPic, conn(),
                          QStringLiteral("Select * From ") + tab->TableName + QStringLiteral(" Where ObjID = ? Order By ID"), true,
                          0, false, {recordId});
        else
            grdPropPic->SetRows(grdPropPic->FixedRows());
        break;
    case 7:
        rtfProp->setPlainText(row ? mAdoRs->Text(QStringLiteral("Remark")) : QString());
        break;
    default:
        break;
    }
}

void dlgCustomer::InitDynamicControl(int layoutId)
{
    if (mCtrlItems)
        return;
    auto rows = forms::OpenRecordLayout(layoutId);
    if (!rows || rows->RecordCount() < 1)
        return;
    mCtrlItems = std::make_unique<forms::ControlItems>();
    mCtrlItems->SetForm(this, frameProp2);
    forms::InitControls(*mCtrlItems, *rows);
    connect(mCtrlItems.get(), &forms::ControlItems::Validate, this,
            [this](forms::ControlItem* item, bool&) { ctrlItemValidate(item); });
}

bool dlgCustomer::SerialControls(bool load)
{
    if (!mCtrlItems || !mAdoRs || mAdoRs->RecordCount() < 1)
        return false;
    mAdoRs->MoveFirst();
    if (load)
        return forms::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), true);
    mAdoRs->SetUpdateTable(mstrTableName);
    if (!forms::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), false))
        return false;
    if (!mAdoRs->Update()) {
        msgbox::Warn(QStringLiteral("保存失败：") + conn().LastErrorText(), this);
        return false;
    }
    return true;
}

void dlgCustomer::ClearRecordView()
{
    if (mCtrlItems)
        mCtrlItems->ClearText();
}

void dlgCustomer::ctrlItemValidate(forms::ControlItem* item)
{
    if (!item || !hasCurrentRow())
        return;
    const int col = grdPage->ColIndex(item->FieldName);
    if (col <= 0)
        return;
    if (item->ControlType == forms::kCtrlTextBox || item->ControlType == forms::kCtrlComboBox)
        grdPage->SetTextMatrix(grdPage->Row(), col, item->Text());
    else if (item->ControlType == forms::kCtrlDatePicker)
        grdPage->SetTextMatrix(grdPage->Row(), col, item->Value().toString());
}

void dlgCustomer::ProcProp(int operation)
{
    const auto tab = tabAt(mcurPropPage);
    if (!tab)
        return;
    if (IsInvalidOperMsg(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), operation))
        return;
    // The field page writes the record itself: the window's own modify right.
    if (tab->ControlType <= 3 && IsInvalidOperMsg(rightId(), 3))
        return;
    if (!hasCurrentRow()) {
        msgbox::Warn(QStringLiteral("没有选择主表内容！"), this);
        return;
    }
    const QString detail = GetDetailInfo();
    const int t = tab->ControlType;
    if (t <= 3) {
        if (SerialControls(false))
            RefreshMainRow(mstrTableName);
    } else if (t == 5) {
        if (operation == 4) {
            // Bills change stock and party totals: only the bill window deletes them.
            if (tab->OrderType != 0) {
                msgbox::Warn(QStringLiteral("单据不能在这里删除，请打开单据后删除！"), this);
                return;
            }
            QList<qint64> ids = selectedIds(*grdProp);
            if (ids.isEmpty())
                return;
            if (!msgbox::AskYesNo(QStringLiteral("确定要删除选定的记录吗？"), this))
                return;
            if (!records::DeletePropRows(conn(), tab->TableName, ids, mlngCurID))
                msgbox::Warn(QStringLiteral("删除失败！"), this);
            LoadProp(mcurPropPage, mlngCurID);
            showMainRow();
        } else if (tab->OrderType != 0) {
            ShowOrderDlg(operation, *tab);
        } else {
            const int saved = records::ObjectAddEdit(operation, static_cast<int>(mlngCurID), grdProp, tab->GridType, tab->TableName,
                                                     detail, mAdoRs.get(), QString(),
                                                     GetPropGridType(tab->ID, tab->ControlType, tab->GridType), nullptr, 0, 0);
            if (saved == 1) {
                LoadProp(mcurPropPage, mlngCurID);
                RefreshMainRow(tab->TableName);
            }
        }
        UpdateSumGrid(*grdProp, *grdPropSum);
    } else if (t == 6) {
        ProcPictures(operation, *tab);
    } else if (t == 7) {
        if (!records::SaveRemark(conn(), mstrTableName, mlngCurID, rtfProp->toPlainText()))
            msgbox::Warn(QStringLiteral("保存失败！"), this);
    }
}

void dlgCustomer::ProcPictures(int operation, const records::clsProp& tab)
{
    if (operation == 2) {
        if (mlngCurID <= 0) {
            msgbox::Show(QStringLiteral("无主项目或者主属性，无法增加图片"));
            return;
        }
        QStringList files = SelectOpenFile(QString(), QStringLiteral("pic"), true).split(QChar(0), Qt::SkipEmptyParts);
        if (files.size() > 1) {
            const QString folder = files.takeFirst();
            for (QString& f : files)
                f = JoinPath(folder, f);
        }
        int failed = 0;
        for (const QString& f : files)
            if (records::AddPic(f, nullptr, conn(), tab.TableName, QStringLiteral("ContB"), QStringLiteral("ObjID"),
                                static_cast<int>(mlngCurID), QString())
                <= 0)
                ++failed;
        LoadProp(mcurPropPage, mlngCurID);
        if (failed > 0)
            msgbox::Warn(QStringLiteral("有%1个文件没有增加，请检查错误日志！").arg(failed), this);
    } else if (operation == 4) {
        const QList<qint64> ids = selectedIds(*grdPropPic);
        if (ids.isEmpty() || !msgbox::AskYesNo(QStringLiteral("确定要删除选定的图片和附件吗？"), this))
            return;
        if (!records::DeletePropRows(conn(), tab.TableName, ids, mlngCurID))
            msgbox::Warn(QStringLiteral("删除失败！"), this);
        LoadProp(mcurPropPage, mlngCurID);
    } else {
        openPicture(tab);
    }
}

void dlgCustomer::openPicture(const records::clsProp& tab)
{
    if (grdPropPic->Row() < grdPropPic->FixedRows())
        return;
    if (!records::OpenGridFile(*grdPropPic, QString(), tab.TableName))
        msgbox::Warn(QStringLiteral("文件不存在或不能打开！"), this);
}

void dlgCustomer::ShowOrderDlg(int operation, const records::clsProp& tab)
{
    if (!shell::HasWindowClass(QStringLiteral("dlgOrder"))) {
        openPlaceholder(QStringLiteral("dlgOrder"));
        return;
    }
    const int row = grdProp->Row();
    int type = tab.OrderType;
    if (type == 48 && row >= grdProp->FixedRows())
        type = grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("OrderType"))).toInt();
    if (operation == 3 && row < grdProp->FixedRows())
        return;
    // The bill kind's own command is the key of the bill window's rights.
    const int command = shell::GetOrderCmdID(type);
    if (command != 0 && IsInvalidOperMsg(command, operation))
        return;
    shell::UnloadDlg(QStringLiteral("dlgOrder"));
    QString grade;
    const QString name = mAdoRs && mAdoRs->RecordCount() > 0 ? mAdoRs->Text(QStringLiteral("Name")) : QString();
    const QString message = mAdoRs && mAdoRs->RecordCount() > 0 ? GetMemberSummary(type, name, grade, *mAdoRs) : QString();
    QVariant bill;
    if (operation == 3) {
        QVariantMap head;
        head.insert(QStringLiteral("ID"), grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("ID"))).toLongLong());
        head.insert(QStringLiteral("Code"), grdProp->TextMatrix(row, grdProp->ColIndex(QStringLiteral("Code"))));
        head.insert(QStringLiteral("OrderType"), type);
        bill = head;
    }
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    if (!w)
        return;
    QString why;
    if (!shell::CallInit(w, "Init", {bill, type, 1, mlngCurID, message}, &why)) {
        WriteErrLog(this, QStringLiteral("ShowOrderDlg"), QString::number(type), why);
        shell::UnloadWindow(w);
        msgbox::Warn(QStringLiteral("单据窗口不能打开该单据！"), this);
        return;
    }
    shell::CallIfPresent(w, "SetMsgID", {command});
    QPointer<QWidget> open(w);
    forms::RunModalWindow(w);
    if (open)
        shell::UnloadWindow(open);
    LoadProp(mcurPropPage, mlngCurID);
    RefreshMainRow(tab.TableName);
}

void dlgCustomer::LoadOrderToGridByRow(const QVariant&, int)
{
    // The saved bill shows when the tab is loaded again.
    LoadProp(mcurPropPage, mlngCurID);
    RefreshMainRow(QStringLiteral("jxc_iock"));
}

void dlgCustomer::PropPropCopy()
{
    const auto tab = tabAt(mcurPropPage);
    if (!tab)
        return;
    if (IsInvalidOperMsg(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), 2))
        return;
    grids::ProgressGuard progress(QStringLiteral("开始拷贝属性内容"));
    const auto copied = records::CopyPropRows(conn(), tab->TableName, selectedIds(*grdProp), selectedIds(*grdPage), mlngCurID);
    if (!copied) {
        msgbox::Warn(QStringLiteral("拷贝失败！"), this);
        return;
    }
    msgbox::Info(QStringLiteral("拷贝成功!"), this);
}

void dlgCustomer::propToolbar(const QString& key)
{
    const QString k = key.toLower();
    if (k == QStringLiteral("add"))
        WinCmdMsg(1321);
    else if (k == QStringLiteral("edit"))
        WinCmdMsg(1323);
    else if (k == QStringLiteral("delete"))
        WinCmdMsg(1322);
    else if (k == QStringLiteral("export"))
        WinCmdMsg(1324);
    else if (k == QStringLiteral("design")) {
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        else
            openDesigner();
    } else if (k == QStringLiteral("import")) {
        if (const auto tab = tabAt(mcurPropPage))
            runExchange(QStringLiteral("ProcImportProp"),
                        {shell::ObjectArg(this), static_cast<int>(mlngCurID), tab->GridType, mstrTableName,
                         tab->TableName, shell::ObjectArg(grdPage), tab->TabCaption});
    }
    else if (k == QStringLiteral("find"))
        WinCmdMsg(1326);
}

// --- Toolbars and menus ----------------------------------------------------------

void dlgCustomer::openDesigner()
{
    QPointer<QWidget> designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), this);
    if (!designer) {
        openPlaceholder(QStringLiteral("dlgDBStyle"));
        return;
    }
    if (shell::CallInit(designer, "InitEx", {mlngGridType, mSoftID, QStringLiteral("DBTblDftRpt")}))
        forms::RunModalWindow(designer);
    if (designer)
        shell::UnloadWindow(designer);
}

void dlgCustomer::openPlaceholder(const QString& what)
{
    // The subsystem that does this is not in this build.
    static const QHash<QString, QString> captions{
        {QStringLiteral("ProcExport"), QStringLiteral("导出")},       {QStringLiteral("ProcExportToFile"), QStringLiteral("导出选定字段")},
        {QStringLiteral("ProcImport"), QStringLiteral("导入")},       {QStringLiteral("ProcImportProp"), QStringLiteral("导入")},
        {QStringLiteral("ShowReport"), QStringLiteral("报表")},       {QStringLiteral("dlgDBStyle"), QStringLiteral("设计")},
        {QStringLiteral("dlgAdvSql"), QStringLiteral("高级查询")},    {QStringLiteral("dlgOrder"), QStringLiteral("单据")},
        {QStringLiteral("ObjectReCode"), QStringLiteral("重新编码")}, {QStringLiteral("SetSecretFields"), QStringLiteral("设置保密字段")},
        {QStringLiteral("dlgPerm"), QStringLiteral("查看权限设置")}};
    shell::ShowPlaceholder(0, what, this, true, captions.value(what, QStringLiteral("功能")));
}

void dlgCustomer::runExchange(const QString& routine, const QVariantList& args)
{
    if (!shell::RunRoutine(routine, args))
        openPlaceholder(routine);
}

bool dlgCustomer::ExportDenied()
{
    if (IsInvalidOperMsg(rightId(), 7))
        return true;
    if (IsInvalidOper(rightId(), 7) || IsInvalidOper(1272, 7) || IsInvalidOper(1249, 1)) {
        msgbox::Warn(rightRefusalText(QStringLiteral("需要有操作员管理权限,才能导出数据！")), this);
        return true;
    }
    return false;
}

void dlgCustomer::ToolbarClick(const QString& key)
{
    const QString k = key.toLower();
    if (k == QStringLiteral("add")) {
        ObjectAddDelEx(2, 0);
    } else if (k == QStringLiteral("addlike") || k == QStringLiteral("addsame")) {
        ObjectAddDelEx(8, 0);
    } else if (k == QStringLiteral("edit")) {
        ObjectAddDelEx(3, 0);
    } else if (k == QStringLiteral("delete")) {
        if (!IsInvalidOperMsg(rightId(), 4))
            DeleteSelected();
    } else if (k == QStringLiteral("delnull")) {
        WinCmdMsg(1343);
    } else if (k == QStringLiteral("excel") || k == QStringLiteral("export")) {
        if (!ExportDenied())
            runExchange(QStringLiteral("ProcExport"), {shell::ObjectArg(this), shell::ObjectArg(grdPage), mstrCaption});
    } else if (k == QStringLiteral("import")) {
        WinCmdMsg(1271);
    } else if (QStringList{QStringLiteral("first"), QStringLiteral("pre"), QStringLiteral("next"), QStringLiteral("last"),
                           QStringLiteral("top"), QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("bottom")}
                   .contains(k)) {
        if (!IsInvalidOperMsg(rightId(), 3))
            GridGotoPos(*grdPage, k, conn(), mstrTableName);
    } else if (k == QStringLiteral("searchorder")) {
        WinCmdMsg(1348);
    } else if (k == QStringLiteral("recode")) {
        WinCmdMsg(1356);
    } else if (k == QStringLiteral("printpreview")) {
        WinCmdMsg(1361);
    } else if (k == QStringLiteral("design")) {
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        else
            openDesigner();
    } else if (k == QStringLiteral("find")) {
        const auto cond = GetSqlCont();
        if (!cond) {
            msgbox::Warn(QStringLiteral("请从列表中选择查询条件！"), this);
            return;
        }
        LoadRecords(*cond);
    } else if (k == QStringLiteral("advsql")) {
        ProcAdvSearch();
    } else if (k == QStringLiteral("exit")) {
        close();
    } else if (k == QStringLiteral("findprojio")) {
        mstrPickField = QStringLiteral("projname");
    }
}

void dlgCustomer::topButtonMenu(const QString& key)
{
    if (key.compare(QStringLiteral("advsql"), Qt::CaseInsensitive) == 0) {
        ProcAdvSearch();
        return;
    }
    TbrButtonMenuClick(key, dtpStart, dtpEnd, GetSettingValue(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString());
    ToolbarClick(QStringLiteral("Find"));
}

QMenu* dlgCustomer::BuildPopupMenu(int iType)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    auto item = [this, menu](QMenu* into, const char* caption, int id) {
        QAction* a = (into ? into : menu)->addAction(QString::fromUtf8(caption));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { WinCmdMsg(id); });
        if (id == 1354)
            a->setEnabled(mbShowProp);
        return a;
    };
    auto sep = [menu] { menu->addSeparator(); };
    auto checks = [&](bool full) {
        QMenu* sub = menu->addMenu(QStringLiteral("检查数据"));
        sub->menuAction()->setData(1335);
        item(sub, "编码相同", 1336);
        item(sub, "名称相同", 1337);
        if (full) {
            item(sub, "手机相同", 1338);
            item(sub, "邮件相同", 1339);
            item(sub, "公司相同", 1340);
        }
    };
    switch (iType) {
    case 0:
        item(nullptr, "增加分组", 1282);
        item(nullptr, "增加子分组", 1283);
        item(nullptr, "删除分组", 1285);
        item(nullptr, "重命名分组", 1289);
        sep();
        item(nullptr, "分组上移", 1288);
        item(nullptr, "分组下移", 1287);
        sep();
        item(nullptr, "查看权限设置", 1281);
        break;
    case 1: {
        const int s = mSoftID;
        if (s == 3) {
            item(nullptr, "会员卡挂失", 20031);
            item(nullptr, "取消挂失", 20032);
            item(nullptr, "会员卡换卡", 20033);
            sep();
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            item(nullptr, "删除", 1342);
            item(nullptr, "自定义排列顺序", 1348);
            checks(true);
            item(nullptr, "提醒显示", 1351);
            sep();
            item(nullptr, "重新编码", 1356);
            sep();
            item(nullptr, "给选定用户发送Email", 1349);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
        } else if (s == 2) {
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            sep();
            item(nullptr, "删除", 1342);
            item(nullptr, "删除名称为空的记录", 1343);
            item(nullptr, "自定义排列顺序", 1348);
            item(nullptr, "提醒显示", 1351);
            item(nullptr, "重新编码", 1356);
            item(nullptr, "发送Email", 1349);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
            item(nullptr, "设置保密字段", 1);
        } else if (s == 4 || s == 82) {
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            if (mlngShowTree != 0)
                item(nullptr, "增加子合同", 12);
            sep();
            item(nullptr, "删除", 1342);
            item(nullptr, "删除名称为空的记录", 1343);
            item(nullptr, "自定义排列顺序", 1348);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
            sep();
            item(nullptr, "发送通知信息", 1901);
        } else if (s == 5 || s == 6 || s == 35 || s == 36 || s == 38 || s == 89) {
            item(nullptr, s == 5 ? "增加" : "新增资产", 1332);
            item(nullptr, "复制增加", 1333);
            item(nullptr, "删除", 1342);
            item(nullptr, "自定义排列顺序", 1348);
            checks(false);
            item(nullptr, "重新编码", 1356);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
            if (s != 5) {
                item(nullptr, "查看折旧信息", 1352);
                sep();
                item(nullptr, "自动报废", 1467);
            }
            if (gSoftID == 89) {
                sep();
                item(nullptr, "自动计算日租金", 1468);
            }
        } else if (s != 0) {
            item(nullptr, "增加", 1332);
            item(nullptr, "复制增加", 1333);
            if (mlngShowTree != 0)
                item(nullptr, "增加子节点", 12);
            sep();
            item(nullptr, "删除", 1342);
            item(nullptr, "删除名称为空的记录", 1343);
            item(nullptr, "自定义排列顺序", 1348);
            item(nullptr, "提醒显示", 1351);
            item(nullptr, "重新编码", 1356);
            item(nullptr, "发送Email", 1349);
            sep();
            item(nullptr, "显示隐藏列", 1350);
            item(nullptr, "显示隐藏属性", 1354);
        }
        if (gSoftID != 38)
            item(nullptr, "生成拼音码", 3351);
        item(nullptr, "导出选定字段", 2);
        item(nullptr, "按照当前排序生产新序号", 3);
        sep();
        item(nullptr, "查找编码相同", 9);
        item(nullptr, "查找条形码相同", 11);
        item(nullptr, "查找名称相同", 10);
        const QString t = mstrTableName.toLower();
        if (t == QStringLiteral("rs_employee") || t == QStringLiteral("ht_zwb")) {
            sep();
            item(nullptr, "自动计算", 1515);
        }
        sep();
        item(nullptr, "批量修改", -2);
        if (IsAdministrator()) {
            // Whole tables from an exchange file: replacing the groups and records, or appending records.
            item(nullptr, "导入主表信息", -13);
            item(nullptr, "导入数据", -14);
        }
        if (grdPage->ColIndex(QStringLiteral("FilePath")) >= 1) {
            sep();
            item(nullptr, "查看附件", 13);
        }
        break;
    }
    case 2: {
        item(nullptr, "增加", 1321);
        item(nullptr, "删除", 1322);
        item(nullptr, "查看", 1326);
        sep();
        item(nullptr, "导出", 1324);
        sep();
        item(nullptr, "显示隐藏列", 1329);
        const auto tab = tabAt(mcurPropPage);
        const int g = tab ? tab->GridType : 0;
        if (g == 6005) {
            item(nullptr, "拷贝属性到选定主表内容", 14);
        } else if (g == 6021 || g == 6025) {
            sep();
            item(nullptr, "执行此计划", 1044);
        }
        break;
    }
    case 5:
        item(nullptr, "选择插入", 1347);
        item(nullptr, "显示隐藏列", 1350);
        break;
    case 6:
        item(nullptr, "属性页显示设置", 1330);
        break;
    case 7:
        item(nullptr, "重命名文件", 1323);
        break;
    case 8:
        item(nullptr, "导航显示设置", 1320);
        break;
    case 9:
        item(nullptr, "显示隐藏列", -3);
        break;
    case 10:
        item(nullptr, "增加", 1321);
        item(nullptr, "删除", 1322);
        item(nullptr, "查看", 1326);
        sep();
        item(nullptr, "导出", 1324);
        sep();
        item(nullptr, "显示隐藏列", 7);
        break;
    default:
        break;
    }
    return menu;
}

void dlgCustomer::ShowPopupMenu(int iType)
{
    QMenu* menu = BuildPopupMenu(iType);
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

// --- Command dispatcher ---------------------------------------------------------

void dlgCustomer::ShowPane(bool)
{
    mlngElcState = mlngElcState == 1 ? 0 : 1;
    const QString key = kCustomerForm + QString::number(mlngGridType) + QStringLiteral("elcRight");
    forms::RegSaveElasticPos(key, elcRight, forms::kPaneRowHeight, 1, mlngElcState);
    int state = mlngElcState;
    forms::RegLoadSaveElasticPos(key, elcRight, forms::kPaneRowHeight, 1, state);
    elcPropEx->setVisible(mlngElcState == 1);
}

void dlgCustomer::WinCmdMsg(int iMsgID, const QVariant&, const QVariant&)
{
    const auto deleteRights = [this](int position) {
        if (IsInvalidOperMsg(kRecordsMsgId, position))
            return false;
        return !(mlngMsgID != 0 && IsInvalidOperMsg(mlngMsgID, position));
    };
    const auto gridSet = [this](grid::Grid* g, int gridType, int mode, bool modal) {
        auto* dlg = new dlgGridSet(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->SetMsgID(rightId());
        dlg->Init(g, gridType, mode, nullptr);
        if (modal)
            dlg->exec();
        else
            dlg->show();
    };
    switch (iMsgID) {
    case 1332:
        ObjectAddDelEx(2, 0);
        break;
    case 12:
        ObjectAddDelEx(2, 1);
        break;
    case 1333:
        ObjectAddDelEx(8, 0);
        break;
    case 1344:
        ObjectAddDelEx(3, 0);
        break;
    case 1342:
        if (deleteRights(4))
            DeleteSelected();
        break;
    case 1343:
        if (deleteRights(4)) {
            // The records shown whose name is empty.
            const int nameCol = grdPage->ColIndex(QStringLiteral("Name"));
            if (nameCol <= 0)
                break;
            for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
                grdPage->SetIsSelected(r, grdPage->TextMatrix(r, nameCol).trimmed().isEmpty());
            DeleteSelected();
        }
        break;
    case 1356:
        if (deleteRights(6)) {
            records::ObjectReCode(*grdPage, mstrTableName);
            LoadRecords();
        }
        break;
    case -2:
    case 1271:
        if (mlngMsgID == 0)
            mlngMsgID = kRecordsMsgId;
        if (IsInvalidOper(mlngMsgID, 6)) {
            msgbox::Warn(rightRefusalText(iMsgID == -2 ? QStringLiteral("需要有") + mstrCaption + QStringLiteral("操作【执行】权限,才能批量修改数据！")
                                                : QStringLiteral("需要有") + mstrCaption + QStringLiteral("操作【执行】权限,才能批量导入数据！")),
                         this);
            break;
        }
        if (iMsgID == -2)
            GridBatchEdit(*grdPage, mstrTableName, mstrTableGroup);
        else
            runExchange(QStringLiteral("ProcImport"), {shell::ObjectArg(this), std::max(mCurGroupIndex, 0), mlngGridType,
                                                       mstrTableGroup, mstrTableName, shell::ObjectArg(grdPage), mstrCaption});
        break;
    case -13:
    case -14:
        runExchange(QStringLiteral("ProcImportTable"), {iMsgID == -13 ? mstrTableGroup : QString(), mstrTableName,
                                                        GetTablePropList(), mstrTableGroup});
        break;
    case 3:
        if (!IsInvalidOperMsg(rightId(), 3))
            RefreshOrderNo(*grdPage, grdPage->FixedRows(), grdPage->Rows() - 1, true, &conn(), mstrTableName);
        break;
    case 3351: {
        if (IsInvalidOperMsg(rightId(), 3))
            break;
        // The pinyin initials of every record shown, in the table and the grid.
        struct Rows : PinyinGrid {
            grid::Grid& g;
            explicit Rows(grid::Grid& grid) : g(grid) {}
            int DataRowCount() const override { return g.Rows() - g.FixedRows(); }
            bool HasColumn(const QString& key) const override { return g.ColIndex(key) > 0; }
            QString CellText(int row, const QString& key) const override
            {
                return g.TextMatrix(row + g.FixedRows(), g.ColIndex(key));
            }
            void SetCellText(int row, const QString& key, const QString& text) override
            {
                if (const int c = g.ColIndex(key); c > 0)
                    g.SetTextMatrix(row + g.FixedRows(), c, text);
            }
        } rows(*grdPage);
        BuildPinyinCodes(rows, mstrTableName, conn());
        break;
    }
    case 1515:
        shell::RunRoutine(QStringLiteral("RunDailyCalc"), {mstrTableName, true, QVariant::fromValue<QObject*>(this)});
        break;
    case 1467:
        shell::RunRoutine(QStringLiteral("EquipAutoBF"), {QVariant::fromValue<QObject*>(this)});
        break;
    case 1468:
        shell::RunRoutine(QStringLiteral("EquipAutoCalcRent"), {QVariant::fromValue<QObject*>(this)});
        break;
    case 1901:
        shell::RunRoutine(QStringLiteral("ProcSendMsg"));
        break;
    case 1341:
        ProcEquipBF();
        break;
    case 1347:
        ProcSelectObj();
        break;
    case 1:
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        else
            SetSecretFields();
        break;
    case 20031:
    case 20032:
        MemberCardState(iMsgID == 20031);
        break;
    case 20033:
        if (!hasCurrentRow() || mSoftID != 3)
            break;
        if (IsInvalidOperMsg(rightId(), 3))
            break;
        records::ObjectAddEdit(3, qMax(0, mCurGroupIndex), grdPage, 3008, mstrTableName, GetDetailInfo(), nullptr, mstrTableGroup,
                               rightId(), nullptr, 0, 0);
        break;
    case 65532:
        if (txtValue->isVisible())
            txtValue->setFocus();
        if (cmbValue->isVisible())
            cmbValue->setFocus();
        break;
    case 1334:
        ProcAdvSearch();
        break;
    case 1216:
        LoadNavigate();
        LoadRecords();
        break;
    case 1336:
        FindDupRecords(QStringLiteral("Code"));
        break;
    case 1337:
    case 0:
        FindDupRecords(QStringLiteral("Name"));
        break;
    case 1338:
        FindDupRecords(QStringLiteral("MobileTel"));
        break;
    case 1339:
        FindDupRecords(QStringLiteral("Email"));
        break;
    case 1340:
        FindDupRecords(QStringLiteral("CorpName"));
        break;
    case 9:
    case 10:
    case 11: {
        const QString field = iMsgID == 9 ? QStringLiteral("Code") : iMsgID == 11 ? QStringLiteral("BarCode") : QStringLiteral("Name");
        const auto cond = records::DupCondition(field, mstrViewName.isEmpty() ? mstrTableName : mstrViewName, alias());
        if (cond && grdPage->ColIndex(field) > 0)
            LoadRecords(*cond);
        break;
    }
    case 1351:
    case 1361:
        openPlaceholder(QStringLiteral("ShowReport"));
        break;
    case 13:
        if (hasCurrentRow() && grdPage->ColIndex(QStringLiteral("FilePath")) > 0) {
            QString target = grdPage->TextMatrix(grdPage->Row(), grdPage->ColIndex(QStringLiteral("FilePath")));
            GoWebURL(target);
        }
        break;
    case 1290:
        SendEmail(0);
        break;
    case 1349:
        SendEmail(1);
        break;
    case 1275:
        if (auto* log = new dlgSysLog(shell::MainWindow())) {
            log->setAttribute(Qt::WA_DeleteOnClose);
            log->Init(110);
            log->show();
        }
        break;
    case 1320:
        SetNavigate();
        break;
    case 1270:
    case 1360:
        if (!ExportDenied())
            runExchange(QStringLiteral("ProcExport"), {shell::ObjectArg(this), shell::ObjectArg(grdPage), mstrCaption});
        break;
    case 2:
        if (!IsInvalidOperMsg(rightId(), 7))
            runExchange(QStringLiteral("ProcExportToFile"), {shell::ObjectArg(this), shell::ObjectArg(grdPage), mstrCaption});
        break;
    case 1259:
    case 1324:
        // The property grid holds the record's own rows: exporting needs the tab's export right.
        if (const auto tab = tabAt(mcurPropPage);
            tab && !IsInvalidOperMsg(GetPropGridType(tab->ID, tab->ControlType, tab->GridType), 7))
            runExchange(QStringLiteral("ProcExport"), {shell::ObjectArg(this), shell::ObjectArg(grdProp), tab->TabCaption});
        break;
    case 1350:
        gridSet(grdPage, GridTypeOf(*grdPage), 0, false);
        break;
    case 1348:
        gridSet(grdPage, mlngGridType, 1, false);
        break;
    case 1329:
        gridSet(grdProp, GridTypeOf(*grdProp), 0, true);
        break;
    case -3:
        gridSet(grdPropEx, GridTypeOf(*grdPropEx), 0, true);
        break;
    case 7:
        gridSet(grdPropPic, mlngGridTypePic, 0, false);
        break;
    case 1251:
        if (!IsInvalidOperMsg(rightId(), 3))
            GridClearMark(*grdPage, conn(), mstrTableName);
        break;
    case 1252:
        if (!IsInvalidOperMsg(rightId(), 3))
            GridMarkRow(*grdPage, conn(), mstrTableName);
        break;
    case 1253:
        GridGotoMark(*grdPage, 1);
        break;
    case 1254:
        GridGotoMark(*grdPage, 2);
        break;
    case 1354:
        if (mbShowProp)
            ShowPane(true);
        break;
    case 1282:
        dict::IndexAdd(*treeGroup, conn(), 0);
        break;
    case 1283:
        dict::IndexAdd(*treeGroup, conn(), 1);
        break;
    case 1285:
        if (!IsAdministrator())
            msgbox::Warn(adminOnlyText(), this);
        break;
    case 1289:
        dict::IndexReName(*treeGroup, conn());
        break;
    case 1288:
        dict::IndexMove(*treeGroup, conn(), 0);
        break;
    case 1287:
        dict::IndexMove(*treeGroup, conn(), 1);
        break;
    case 1286:
        dict::ExpandNode(*treeGroup);
        break;
    case 1284:
        dict::ColapseNode(*treeGroup);
        break;
    case 1281:
        if (!IsAdministrator()) {
            msgbox::Warn(rightRefusalText(QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！")), this);
        } else {
            dlgPerm perm(this);
            if (perm.SetGroupSet(mstrTableGroup) && perm.Init())
                perm.exec();
        }
        break;
    case 1903:
    case 1904:
        GroupdSetGridType(iMsgID == 1903 ? 0 : 1);
        break;
    case 1321:
        ProcProp(2);
        break;
    case 1322:
        ProcProp(4);
        break;
    case 1323:
        ProcProp(3);
        break;
    case 14:
        PropPropCopy();
        break;
    case 1044:
        if (const auto tab = tabAt(mcurPropPage))
            records::ObjectAddExec(grdProp, tab->TableName, static_cast<int>(mlngCurID), GetDetailInfo());
        break;
    case 1326:
        if (const auto tab = tabAt(mcurPropPage); tab && tab->ControlType == 6)
            openPicture(*tab);
        break;
    case 1330: {
        auto* dlg = new dlgPropSet(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->Init(this, 112, mSoftID);
        dlg->show();
        break;
    }
    default:
        break;
    }
}

namespace records {

void RegisterRecordsWindowClasses()
{
    shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new dlgCustomer(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgPropSet"), [](QWidget* owner) { return new dlgPropSet(owner); });
}

}  // namespace records
