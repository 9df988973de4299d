#include "reports/window/frmReport.h"

#include "bills/window/ReportRequisition.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "dictionary/TreeIcons.h"
#include "forms/FormUtil.h"
#include "forms/Pickers.h"
#include "foundation/TypedDate.h"
#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "goods/MtlArg.h"
#include "grids/GridComboLists.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOps.h"
#include "grids/PopCodeList.h"
#include "grids/StyleFile.h"
#include "grids/dlgGridSet.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/dlgInput.h"
#include "grids/GridSearchOrder.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "grids/clsGridDisp.h"
#include "platform/busy/BusyWait.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/grid/GridWithSum.h"
#include "platform/text/TypedNumber.h"
#include "platform/msgbox/MsgBox.h"
#include "reports/analyses/Analyses.h"
#include "records/StoredFiles.h"
#include "records/mdlDoc.h"
#include "reports/window/CatalogueEdit.h"
#include "reports/window/OrderExecRecalc.h"
#include "reports/window/ReportChart.h"
#include "reports/window/UserActivity.h"
#include "reports/window/ReportQuery.h"
#include "reports/window/ReportPrint.h"
#include "reports/window/ReportTemplate.h"
#include "print/frmPreview.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/ReportStatement.h"
#include "security/WarehouseScope.h"
#include "shell/frmPlaceholder.h"
#include "bills/BillsWindows.h"

#include <initializer_list>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QTextDocument>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDateTimeEdit>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFields = 6;
// 库存预警 and the name of its row of the whole shop's stock per goods.
constexpr int kStockWarningReport = 9407;
const QString kAllWarehousesRow = QStringLiteral("全部仓库");

// The menu of the query button: the ready-made periods.
const QList<QPair<QString, QString>>& quickRanges()
{
    static const QList<QPair<QString, QString>> r{
        {QStringLiteral("当日报表"), QStringLiteral("DayCur")},       {QStringLiteral("昨天报表"), QStringLiteral("DayPre")},
        {QStringLiteral("前天报表"), QStringLiteral("DayPrePre")},    {QStringLiteral("最近3天"), QStringLiteral("DayThree")},
        {QStringLiteral("最近一周"), QStringLiteral("Week")},         {QStringLiteral("上周报表"), QStringLiteral("lastweek")},
        {QStringLiteral("本周至今"), QStringLiteral("thisweek")},     {QStringLiteral("本月至今"), QStringLiteral("MonthCur")},
        {QStringLiteral("上月报表"), QStringLiteral("MonthOne")},     {QStringLiteral("本年度上半年"), QStringLiteral("HalfYear")},
        {QStringLiteral("本年度下半年"), QStringLiteral("halfyearnext")}, {QStringLiteral("本年至今"), QStringLiteral("Year")},
        {QStringLiteral("建账至今"), QStringLiteral("AllDate")}};
    return r;
}

// Catalogue rows are shared by every user: only an administrator changes them.
bool refusedCatalogueChange(QWidget* parent)
{
    if (IsAdministrator())
        return false;
    msgbox::Warn(NoRightMessage(gUserName), parent);
    return true;
}

bool isGroupField(const QString& key) { return key.compare(QLatin1String("groupid"), Qt::CaseInsensitive) == 0; }

// A picker's answer into a query field, without the field's completion list popping up.
void putText(QComboBox* box, const QString& text)
{
    box->setEditText(text);
    if (box->completer() && box->completer()->popup())
        box->completer()->popup()->hide();
}

// Opens the category window on the report-template lists, under the right
// the bill window's 设置 asks for too.
void openTemplateLists(const QString& preselect, QWidget* parent)
{
    if (IsInvalidOperMsg(kCategoryFunction, 1))
        return;
    QWidget* w = shell::NewWindow(QStringLiteral("dlgTypeSet"), shell::MainWindow());
    if (!w) {
        shell::ShowPlaceholder(0, QStringLiteral("dlgTypeSet"), parent, false, QStringLiteral("报表模板"));
        return;
    }
    if (!shell::CallInit(w, "InitEx", {28, preselect})) {
        w->deleteLater();
        return;
    }
    w->show();
}

QString windowSetting(const char* name) { return QStringLiteral("frmReport") + QLatin1String(name); }

// The start-up reminder switch of this edition.
QString remindSetting() { return QStringLiteral("ShowRemind") + QString::number(gSoftID); }

// The catalogue's width and the condition band's height.
QString paneRow() { return QStringLiteral("frmReportelcMain"); }

}  // namespace

frmReport::frmReport(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("报表统计"));
    mAsk = [this](const QString& prompt, const QString& preset) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("提醒设置"), prompt, QLineEdit::Normal, preset, &ok);
        return ok ? text : QString();
    };
    buildUi();
}

frmReport::~frmReport() = default;

void frmReport::buildUi()
{
    auto* root = new QVBoxLayout(this);
    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto addButton = [this](const QString& caption, const QString& key, const QList<QPair<QString, QString>>& menu) {
        QAction* a = tbrTop->addAction(caption);
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { ToolbarCommand(key); });
        if (!menu.isEmpty()) {
            auto* m = new QMenu(this);
            for (const auto& [text, itemKey] : menu) {
                QAction* item = m->addAction(text, this, [this, k = itemKey] { ToolbarCommand(k); });
                item->setObjectName(itemKey);
            }
            a->setMenu(m);
            if (auto* b = qobject_cast<QToolButton*>(tbrTop->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        return a;
    };
    addButton(QStringLiteral("查询"), QStringLiteral("Find"), quickRanges())->setToolTip(QStringLiteral("查询"));
    tbrTop->addSeparator();
    addButton(QStringLiteral("导出"), QStringLiteral("Export"), {})->setToolTip(QStringLiteral("导出到Excel"));
    addButton(QStringLiteral("打印"), QStringLiteral("PrintPreview"), {{QStringLiteral("报表设置"), QStringLiteral("RptDesign")}});
    cmbFile = new QComboBox(tbrTop);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setEditable(true);
    cmbFile->setInsertPolicy(QComboBox::NoInsert);
    cmbFile->setFixedWidth(160);
    tbrTop->addWidget(cmbFile);
    addButton(QStringLiteral("设置"), QStringLiteral("Set"),
              {{QStringLiteral("设置缺省报表"), QStringLiteral("dftrpt")},
               {QStringLiteral("设置提前提醒天数"), QStringLiteral("settipdays")},
               {QStringLiteral("设置班次时间"), QStringLiteral("setbc")}});
    addButton(QStringLiteral("退出"), QStringLiteral("Exit"), {});
    LoadToolbarLayout(tbrTop);
    // Room for the caption beside the menu arrow.
    for (QAction* a : tbrTop->actions())
        if (auto* b = qobject_cast<QToolButton*>(tbrTop->widgetForAction(a)); b && a->menu())
            b->setMinimumWidth(b->sizeHint().width() + b->fontMetrics().horizontalAdvance(a->text()) / 2 + 8);
    root->addWidget(tbrTop);
    connect(cmbFile, &QComboBox::currentTextChanged, this, [this](const QString& text) { mstrRptFileName = text; });

    elcMain = new QSplitter(this);
    auto* left = new QWidget(elcMain);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    treeGroup = new dict::GroupTree(left);
    treeGroup->setHeaderHidden(true);
    treeGroup->SetImageList(dict::TreeIcons());
    leftBox->addWidget(treeGroup);
    chkShowRemind = new QCheckBox(QStringLiteral("启动时自动显示提醒内容"), left);
    chkShowRemind->setVisible(false);
    leftBox->addWidget(chkShowRemind);

    // The condition band above the result, its height kept with the catalogue's width.
    elcSqlCont = new QSplitter(Qt::Vertical, elcMain);
    auto* right = new QWidget(elcSqlCont);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    frameSql = new QWidget(right);
    auto* frameBox = new QHBoxLayout(frameSql);
    frameBox->setContentsMargins(0, 0, 0, 0);
    dtpStart = new QDateTimeEdit(frameSql);
    dtpEnd = new QDateTimeEdit(frameSql);
    for (QDateTimeEdit* d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        GuardTypedDate(d);
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 40);
    }
    lblStart = new QLabel(QStringLiteral("起始日期："), frameSql);
    lblEnd = new QLabel(QStringLiteral("终止日期："), frameSql);
    lblYear = new QLabel(QStringLiteral("年份："), frameSql);
    txtYear = new QSpinBox(frameSql);
    txtYear->setRange(1900, 9999);
    lblPeriod = new QLabel(QStringLiteral("时期："), frameSql);
    cmbPeriod = new QComboBox(frameSql);
    for (QWidget* part : std::initializer_list<QWidget*>{lblStart, dtpStart, lblEnd, dtpEnd, lblYear, txtYear, lblPeriod, cmbPeriod})
        frameBox->addWidget(part);
    frameBox->addStretch();
    frameSql->setVisible(false);
    rightBox->addWidget(frameSql);

    // Three rows of two query fields, each with its picker button.
    auto* fieldRows = new QVBoxLayout;
    QHBoxLayout* row = nullptr;
    QHBoxLayout* firstRow = nullptr;
    for (int k = 0; k < kFields; ++k) {
        if (k % 2 == 0) {
            row = new QHBoxLayout;
            fieldRows->addLayout(row);
            if (!firstRow)
                firstRow = row;
        }
        auto* l = new QLabel(QStringLiteral("查询条件"), right);
        auto* c = new QComboBox(right);
        auto* b = new QToolButton(right);
        c->setEditable(true);
        // Typing filters; it adds nothing to the field's list.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(240);
        b->setText(QStringLiteral("..."));
        for (QWidget* part : {static_cast<QWidget*>(l), static_cast<QWidget*>(c), static_cast<QWidget*>(b)})
            part->setVisible(false);
        lblField << l;
        cmbField << c;
        cmdField << b;
        row->addWidget(l);
        row->addWidget(c);
        row->addWidget(b);
        if (k % 2 == 1)
            row->addStretch();
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this, k] { QueryFieldEnter(k); });
        connect(b, &QToolButton::clicked, this, [this, k] { QueryFieldPick(k); });
    }
    chkSqlLike = new QCheckBox(QStringLiteral("模糊查询"), right);
    firstRow->insertWidget(firstRow->count() - 1, chkSqlLike);
    auto* conditionBand = new QHBoxLayout;
    conditionBand->addLayout(fieldRows, 1);
    rightBox->addLayout(conditionBand);

    auto* options = new QHBoxLayout;
    chkShowXJ = new QCheckBox(QStringLiteral("显示小计"), right);
    chkShowZJ = new QCheckBox(QStringLiteral("显示总计"), right);
    chkShowZero = new QCheckBox(QStringLiteral("本期发生额为0不显示"), right);
    chkQMShowZero = new QCheckBox(QStringLiteral("不显示期末数量为0的商品"), right);
    chkUnitHB = new QCheckBox(QStringLiteral("单位合并汇总"), right);
    chkMegre = new QCheckBox(QStringLiteral("自动合并相同内容"), right);
    chkShowSizeColor = new QCheckBox(QStringLiteral("按颜色尺寸统计"), right);
    chkShowUnExec = new QCheckBox(QStringLiteral("仅显示未执行数量"), right);
    chkShowPiHao = new QCheckBox(QStringLiteral("按批号统计"), right);
    for (QCheckBox* c : {chkShowXJ, chkShowZJ, chkShowZero, chkQMShowZero, chkUnitHB, chkMegre, chkShowSizeColor,
                         chkShowUnExec, chkShowPiHao})
        options->addWidget(c);
    options->addStretch();
    rightBox->addLayout(options);
    // Until a report is chosen only the sum boxes show.
    for (QCheckBox* c : {chkShowZero, chkQMShowZero, chkUnitHB, chkShowSizeColor, chkShowUnExec, chkShowPiHao, chkSqlLike})
        c->setVisible(false);
    connect(chkShowXJ, &QCheckBox::clicked, this, [this](bool on) { storeOption(QStringLiteral("ShowXJ"), on); });
    connect(chkShowZJ, &QCheckBox::clicked, this, [this](bool on) { storeOption(QStringLiteral("ShowZJ"), on); });
    connect(chkShowPiHao, &QCheckBox::clicked, this,
            [this](bool on) { GridSetColHidden(*grdPage, QStringLiteral("PiHao"), !on); });
    connect(chkShowSizeColor, &QCheckBox::clicked, this, [this](bool on) {
        GridSetColHidden(*grdPage, QStringLiteral("Color"), !on);
        GridSetColHidden(*grdPage, QStringLiteral("SizeEx"), !on);
    });

    txtSql = new QPlainTextEdit(right);
    txtSql->setMaximumHeight(80);
    txtSql->setVisible(false);
    txtSql->installEventFilter(this);
    rightBox->addWidget(txtSql);

    tabRpt = new QTabWidget(elcSqlCont);
    grdBox = new grid::GridWithSum(tabRpt);
    grdPage = grdBox->Page();
    // Totals stand in the grid's own total row.
    grdBox->SetSumVisible(false);
    msChartRpt = new QChartView(new QChart(), tabRpt);
    msChartRpt->setRenderHint(QPainter::Antialiasing);
    tabRpt->addTab(grdBox, QStringLiteral("报表"));
    tabRpt->addTab(msChartRpt, QStringLiteral("图表"));
    tabRpt->tabBar()->setVisible(false);
    rightBox->addStretch();
    elcSqlCont->addWidget(right);
    elcSqlCont->addWidget(tabRpt);
    elcSqlCont->setStretchFactor(1, 1);
    elcSqlCont->setChildrenCollapsible(false);

    elcMain->addWidget(left);
    elcMain->addWidget(elcSqlCont);
    elcMain->setStretchFactor(1, 1);
    elcMain->setSizes({220, 900});
    root->addWidget(elcMain, 1);
    resize(1200, 760);

    connect(treeGroup, &dict::GroupTree::NodeClick, this, [this](QTreeWidgetItem* item) {
        if (!item || item->childCount() > 0 || dict::GroupTree::NodeId(item) == mlngAnlyType)
            return;
        // The widths the user gave the columns stay with the report's grid.
        if (mWidthsChanged)
            SaveGridColWidth(grdPage, mlngGridType);
        mWidthsChanged = false;
        // In reminder and click-runs mode a click runs the report at once.
        if (SelectReport(static_cast<int>(dict::GroupTree::NodeId(item))) && (mlngRemindFlag == 1 || mlngClickSql == 1))
            RunReport();
    });
    connect(treeGroup, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(1);
    });
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(0);
    });
    connect(grdPage, &grid::Grid::DblClick, this, [this] { SeeOrder(grdPage->Row()); });
    connect(grdPage, &grid::Grid::AfterUserResize, this, [this](int, int col) { mWidthsChanged = mWidthsChanged || col >= 0; });
    // Only the identifying cells take typing (to copy a code or a name); the grid saves nothing.
    grdPage->SetEditable(grid::Edit::Keyboard);
    connect(grdPage, &grid::Grid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        static const QStringList editable{QStringLiteral("Code"),   QStringLiteral("BillCode"), QStringLiteral("Name"),
                                          QStringLiteral("CLCode"), QStringLiteral("CLName"),   QStringLiteral("BY1"),
                                          QStringLiteral("BY2")};
        cancel = cancel || !editable.contains(grdPage->ColKey(col));
    });
}

void frmReport::setDefaults()
{
    const QDate today = QDate::currentDate();
    const QTime dayStart = ParseDayStart(mstrDayTimeStart);
    const QDateTime dayEnd = QDateTime(today.addDays(1), dayStart).addSecs(-1);
    const QDateTime midnight(today, QTime(0, 0));
    mFrames.clear();
    for (int t = 0; t <= 6; ++t) {
        FrameState f{midnight, midnight, today.year(), 0};
        if (t == 0)
            f = {QDateTime(today.addDays(-30), dayStart), dayEnd, today.year(), 0};
        else if (t == 2)
            f = {QDateTime(today, dayStart), dayEnd, today.year(), 0};
        else if (t == 4)
            f = {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), dayEnd, today.year(), 0};
        else if (t == 6)
            f.period = (today.month() - 1) / 3;
        mFrames.insert(t, f);
    }
    mShownFrame = -1;
    const FrameState& f = mFrames[0];
    dtpStart->setDateTime(f.start);
    dtpEnd->setDateTime(f.end);
    txtYear->setValue(f.year);
}

void frmReport::setQuickRange(const QString& key)
{
    QDateTime from, to;
    if (!DateRangeOf(key, QDate::currentDate(), mstrDayTimeStart, from, to))
        return;
    const int t = mReport.sqlConType;
    if (mReport.id > 0 && (t == 0 || t == 2 || t == 3 || t == 4)) {
        dtpStart->setDateTime(from);
        dtpEnd->setDateTime(to);
    }
    if (selectedIsGroup()) {
        msgbox::Warn(QStringLiteral("请选择 要查询的报表！"), this);
        return;
    }
    RunReport();
}

bool frmReport::selectedIsGroup() const
{
    const QTreeWidgetItem* node = treeGroup->SelectedNode();
    return node && node->childCount() > 0;
}

bool frmReport::Init(int anlyType, const QString& table, const QString& rptIndex, bool showNav)
{
    mRet = 2;
    mlngShowDebug = 0;
    mlngRemindFlag = 0;
    mstrCaption = QStringLiteral("报表统计");
    // An open window keeps the catalogue and the report it shows; showing brings it to the front.
    if (mLoaded)
        return true;
    mlngAnlyType = anlyType;
    mstrTablName = reports::IsCatalogueTable(table) ? table : QStringLiteral("AnlyList");
    mstrRptIndex = rptIndex;
    mbShowNav = showNav;
    mlngGridType = 0;
    return true;
}

void frmReport::SetRemindFlag()
{
    mlngRemindFlag = 1;
}

void frmReport::SetClickSql()
{
    mlngClickSql = 1;
}

void frmReport::SetParm(int showDebug)
{
    mlngShowDebug = showDebug;
}

void frmReport::SetMsgID(int msgId)
{
    mlngMsgID = msgId > 0 ? msgId : kReportCentreCommand;
}

void frmReport::SetCaption(const QString& caption)
{
    mstrCaption = caption;
}

void frmReport::showEvent(QShowEvent* event)
{
    if (!mLoaded) {
        mLoaded = true;
        formLoad();
    }
    QWidget::showEvent(event);
}

void frmReport::formLoad()
{
    setWindowTitle(mstrCaption);
    mstrDayTimeStart = GetSettingValue(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString();
    chkShowRemind->setVisible(mlngRemindFlag == 1);
    chkShowRemind->setChecked(GetSettingValue(remindSetting(), 0).toInt() == 1);
    chkShowZero->setChecked(GetSettingValue(windowSetting("ShowZero"), 0).toInt() == 1);
    chkQMShowZero->setChecked(GetSettingValue(windowSetting("QMShowZero"), 0).toInt() == 1);
    chkUnitHB->setChecked(GetSettingValue(windowSetting("UnitHB"), 0).toInt() == 1);
    chkShowSizeColor->setChecked(GetSettingValue(windowSetting("ShowSizeColor"), 0).toInt() == 1);
    chkShowPiHao->setChecked(GetSettingValue(windowSetting("ShowPiHao"), 0).toInt() == 1);
    chkSqlLike->setChecked(GetSettingValue(windowSetting("SqlLike"), 1).toInt() == 1);
    mlngShowHideRpt = GetSettingValue(QStringLiteral("ShowHideRpt"), 0).toInt();
    setDefaults();
    treeGroup->parentWidget()->setVisible(mbShowNav);
    loadTree();
    if (mlngClickSql == 1)
        shell::RunRoutine(QStringLiteral("MarkRemindCounts"), {QVariant::fromValue<QObject*>(treeGroup)});
    const int id = mlngAnlyType;
    if (id > 0 && SelectReport(id) && !mbShowNav)
        setWindowTitle(mReport.name);
    if (QTreeWidgetItem* item = id > 0 ? treeGroup->Node(QString::number(id) + QLatin1Char('K')) : nullptr) {
        treeGroup->SetSelectedNode(item);
        item->setExpanded(true);
        // A reminder below the catalogue's roots runs at once.
        if (mlngRemindFlag == 1 && dict::GroupTree::NodeTag(item).toInt() > 1 && mReport.id == id)
            RunReport();
    }
    LoadFormPosEx(this, QString::number(mlngRemindFlag));
    restorePanes();
}

void frmReport::restorePanes()
{
    if (layout())
        layout()->activate();
    int state = 1;
    if (mbShowNav)
        forms::RegLoadSaveElasticPos(paneRow(), elcMain, forms::kPaneColWidth, 0, state);
    forms::RegLoadSaveElasticPos(paneRow(), elcSqlCont, forms::kPaneRowHeight, 0, state);
}

void frmReport::SetControlText(const QString&, const QString& text, const QVariant&)
{
    for (int k = 0; k < kFields; ++k)
        if (!mstrQueryField.isEmpty()
            && cmbField[k]->property("key").toString().compare(mstrQueryField, Qt::CaseInsensitive) == 0) {
            putText(cmbField[k], text);
            return;
        }
}

void frmReport::SetMtl(const QVariant& mtl)
{
    const auto m = goods::MtlFromArg(mtl);
    if (!m)
        return;
    for (int k = 0; k < kFields; ++k) {
        const QString key = cmbField[k]->property("key").toString();
        if (key == QLatin1String("CLCode"))
            putText(cmbField[k], m->Code);
        else if (key == QLatin1String("CLName"))
            putText(cmbField[k], m->Name);
    }
}

void frmReport::loadTree()
{
    treeGroup->ClearNodes();
    treeGroup->SetTag(mstrTablName);
    if (!gDbSys)
        return;
    addChildren(nullptr, 0, 1);
    // The roots and the level below them open.
    treeGroup->expandToDepth(1);
}

void frmReport::addChildren(QTreeWidgetItem* parent, int parentId, int level)
{
    const auto rows = reports::ChildReports(*gDbSys, mstrTablName, parentId, parentId == 0 ? mstrRptIndex : QString(),
                                            mlngShowHideRpt == 1, mlngRemindFlag == 1);
    for (const reports::ReportDef& r : rows) {
        QTreeWidgetItem* item = treeGroup->AddNode(parent, QString::number(r.id) + QLatin1Char('K'), r.name, 1,
                                                   parent ? 2 : 1);
        if (!item)
            continue;
        dict::GroupTree::SetNodeTag(item, level);
        if (r.hasChildren)
            addChildren(item, r.id, level + 1);
    }
}

bool frmReport::SelectReport(int id)
{
    if (!gDbSys)
        return false;
    const auto def = reports::LoadReport(*gDbSys, mstrTablName, id);
    if (!def) {
        // No such row: no frame and no chart; the report shown before stays loaded.
        frameSql->setVisible(false);
        tabRpt->setCurrentIndex(0);
        tabRpt->tabBar()->setVisible(false);
        return false;
    }
    if (def->hasChildren || (def->gridType == 0 && def->sqlQuery.trimmed().isEmpty()))
        return false;  // a group
    if (def->sqlConType > 6) {
        WriteErrLog(this, QStringLiteral("InitAnlyInfo"), QString::number(id),
                    QStringLiteral("SqlConType %1 names no query frame").arg(def->sqlConType));
        msgbox::Warn(QStringLiteral("报表的查询条件类型设置错误！"), this);
        return false;
    }
    if (!IsInvalidRptMsg(id))
        return false;
    if (mReport.id > 0 && mReport.id != def->id)
        rememberTemplate();
    mReport = *def;
    mlngAnlyType = def->id;
    mlngGridType = def->gridType;
    mRs.reset();
    showFrame();
    // A built-in analysis names its own cost figures.
    SetCostColumns(*grdPage, def->buildType == 1 ? reports::CostFigures(mlngGridType) : std::nullopt);
    InitGrid(*grdPage, mlngGridType);
    InitGridComboList(*grdPage, mlngGridType);
    mWidthsChanged = false;
    mGridMerge = grdPage->MergeCells();
    chkShowXJ->setChecked(def->showXJ == 1);
    chkShowZJ->setChecked(def->showZJ == 1);
    chkShowPiHao->setChecked(false);
    // The options each report shows, by its id.
    const bool ledger = QList<int>{73, 74, 75, 76, 420}.contains(id);
    const bool detail = QList<int>{405, 413, 415, 1604}.contains(id);
    chkUnitHB->setVisible(ledger);
    chkQMShowZero->setVisible(ledger);
    chkShowZero->setVisible(detail);
    chkShowSizeColor->setVisible(ledger || detail);
    chkShowUnExec->setVisible(id == 202);
    chkShowPiHao->setVisible(false);
    chkShowXJ->setVisible(!detail);
    chkShowZJ->setVisible(!detail);

    loadQueryFields();
    loadTemplates();
    // The stored SQL is shown for tracing; only an administrator may change it.
    txtSql->setPlainText(def->sqlQuery);
    txtSql->document()->setModified(false);
    txtSql->setVisible(mlngShowDebug == 1);
    txtSql->setReadOnly(!IsAdministrator());
    const bool chart = def->chartType != 0;
    tabRpt->tabBar()->setVisible(chart);
    tabRpt->setCurrentIndex(0);
    if (def->isTip == 1 && def->sqlConType >= 0) {
        dtpStart->setDateTime(QDateTime::currentDateTime());
        dtpEnd->setDateTime(QDateTime::currentDateTime());
    }
    return true;
}

void frmReport::loadQueryFields()
{
    for (int i = 0; i < kFields; ++i) {
        lblField[i]->setVisible(false);
        cmbField[i]->setVisible(false);
        cmdField[i]->setVisible(false);
        cmbField[i]->setEnabled(true);
        cmbField[i]->setProperty("key", QVariant());
    }
    chkSqlLike->setVisible(false);
    const clsGridDisp* disp = FindGridDisp(mlngGridType);
    if (mlngGridType == 0 || !disp)
        return;
    // The group table of GroupID fields: the edition's, else chosen by the first field's caption.
    QString groupTable = gTableGroup;
    int k = 0;
    for (const clsGridCol& col : *disp) {
        if (col.SQLFlag != 1 || k >= kFields)
            continue;
        QComboBox* box = cmbField[k];
        lblField[k]->setText(col.Caption);
        lblField[k]->setVisible(true);
        box->setVisible(true);
        box->clear();
        box->addItem(QStringLiteral("所有"));
        if (groupTable.isEmpty()) {
            if (col.Caption.contains(QStringLiteral("客户")))
                groupTable = QStringLiteral("Pub_CusGroup");
            if (col.Caption.contains(QStringLiteral("供应商")))
                groupTable = QStringLiteral("Pub_VenGroup");
            if (col.Caption.contains(QStringLiteral("商品")) || groupTable.isEmpty())
                groupTable = QStringLiteral("Pub_CJGroup");
        }
        const QString lower = col.Key.toLower();
        if (lower == QLatin1String("groupid")) {
            if (gDbAdo)
                LoadComboListBySql(box, *gDbAdo, groupTable, QStringLiteral("Name"), QString(), false);
            box->setCurrentIndex(-1);
            box->setEditText(QString());
        } else {
            LoadCmbList(box, col.Key, false, mlngGridType);
            box->setEditText(lower == QLatin1String("billman") ? QStringLiteral("所有") : QString());
        }
        // A salesman sees only his own figures in the salesman reports.
        if (lower == QLatin1String("empman") && QList<int>{305, 306, 317, 318}.contains(mlngAnlyType) &&
            !IsAdministrator()) {
            box->clear();
            box->addItem(gUserName);
            box->setCurrentIndex(0);
            box->setEnabled(false);
        }
        box->setProperty("key", col.Key);
        cmdField[k]->setVisible(QStringList{QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Vender"),
                                            QStringLiteral("Customer"), QStringLiteral("ProjName")}
                                    .contains(col.Key));
        ++k;
    }
    chkSqlLike->setVisible(k > 0);
}

void frmReport::loadTemplates()
{
    const QSignalBlocker block(cmbFile);
    cmbFile->clear();
    // The box names templates without the file suffix; the stored file name
    // stays the one printing looks up.
    cmbFile->setEditText(reports::TemplateBaseName(mReport.rptFileName));
    LoadComboListBySqlEx(cmbFile, *gDbSys, QStringLiteral("SELECT * FROM AnlyDftRptFile WHERE ObjID = ? ORDER BY OrderNo"),
                         QStringLiteral("FileName"), windowSetting("cmbFile") + QString::number(mReport.id), true,
                         {mReport.id});
    for (int i = 0; i < cmbFile->count(); ++i)
        cmbFile->setItemText(i, reports::TemplateBaseName(cmbFile->itemText(i)));
    if (cmbFile->currentText().isEmpty())
        cmbFile->setEditText(QStringLiteral("默认报表"));
    mstrRptFileName = mReport.rptFileName.isEmpty() ? cmbFile->currentText() : mReport.rptFileName;
    if (cmbFile->count() > 0)
        mstrRptFileName = cmbFile->currentText();
}

void frmReport::rememberTemplate()
{
    if (cmbFile->count() > 0)
        SaveSettingValue(windowSetting("cmbFile") + QString::number(mReport.id), std::max(0, cmbFile->currentIndex()));
}

void frmReport::showFrame()
{
    // Each frame keeps its own values while another one shows.
    if (mShownFrame >= 0)
        mFrames[mShownFrame] = {dtpStart->dateTime(), dtpEnd->dateTime(), txtYear->value(), cmbPeriod->currentIndex()};
    const int t = mReport.sqlConType;
    mShownFrame = t >= 0 && t <= 6 ? t : -1;
    frameSql->setVisible(t >= 0);
    const bool dates = t == 0 || t == 2 || t == 3 || t == 4;
    lblStart->setVisible(dates && t != 4);
    dtpStart->setVisible(dates && t != 4);
    lblEnd->setVisible(dates);
    dtpEnd->setVisible(dates);
    const QString fmt = t == 3 ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    dtpStart->setDisplayFormat(fmt);
    dtpEnd->setDisplayFormat(fmt);
    lblYear->setVisible(t == 1 || t == 5 || t == 6);
    txtYear->setVisible(t == 1 || t == 5 || t == 6);
    lblPeriod->setVisible(t == 1 || t == 6);
    cmbPeriod->setVisible(t == 1 || t == 6);
    cmbPeriod->clear();
    if (t == 1) {
        cmbPeriod->addItem(QString(), 0);
        for (int m = 1; m <= 12; ++m)
            cmbPeriod->addItem(QString::number(m) + QStringLiteral("月"), m);
        for (int q = 1; q <= 4; ++q)
            cmbPeriod->addItem(QString::number(q) + QStringLiteral("季度"), 100 + q);
    } else if (t == 6) {
        for (int q = 1; q <= 4; ++q)
            cmbPeriod->addItem(QString::number(q) + QStringLiteral("季度"), q);
    }
    if (mShownFrame < 0)
        return;
    const FrameState& f = mFrames[mShownFrame];
    dtpStart->setDateTime(f.start);
    dtpEnd->setDateTime(f.end);
    txtYear->setValue(f.year);
    cmbPeriod->setCurrentIndex(std::min(f.period, static_cast<int>(cmbPeriod->count()) - 1));
}

reports::FrameValues frmReport::frameValues() const
{
    reports::FrameValues f;
    f.start = dtpStart->dateTime();
    f.end = dtpEnd->dateTime();
    f.year = txtYear->value();
    f.period = cmbPeriod->currentData().toInt();
    f.monthFrom = dtpStart->date();
    f.monthTo = dtpEnd->date();
    if (mReport.sqlConType == 4)
        f.start = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    return f;
}

bool frmReport::ownFiguresOnly(const QString& key) const
{
    return key.compare(QLatin1String("empman"), Qt::CaseInsensitive) == 0 &&
           QList<int>{305, 306, 317, 318}.contains(mlngAnlyType) && !IsAdministrator();
}

reports::SqlPart frmReport::ownFigures() const
{
    reports::SqlPart own;
    // A salesman sees only his own figures in the salesman reports, whatever the period.
    for (const QComboBox* box : cmbField)
        if (const QString key = box->property("key").toString(); ownFiguresOnly(key)) {
            own += reports::SqlPart{QStringLiteral(" AND %1 = ?").arg(key), {gUserName}};
            break;
        }
    // A user held to some warehouses is warned of their stock against their own
    // limits: the whole shop's row, held against the goods' own limits, sums
    // stock the user does not see.
    if (mlngAnlyType == kStockWarningReport && PermittedWarehouseIds())
        own += reports::SqlPart{QStringLiteral(" AND CKName <> ?"), {kAllWarehousesRow}};
    return own;
}

int frmReport::fieldType(int index) const
{
    const clsGridDisp* disp = FindGridDisp(mlngGridType);
    const clsGridCol* col = disp ? disp->Item(cmbField[index]->property("key").toString()) : nullptr;
    return col ? col->DataType : grid::DataType::Auto;
}

QString frmReport::fieldValue(int index) const
{
    const QString value = cmbField[index]->currentText().trimmed();
    return value == QStringLiteral("所有") ? QString() : value;
}

reports::SqlPart frmReport::fieldConditions() const
{
    reports::SqlPart c;
    for (int k = 0; k < kFields; ++k) {
        const QComboBox* box = cmbField[k];
        if (!box->property("key").isValid())
            continue;
        const QString value = fieldValue(k);
        const QString key = box->property("key").toString();
        if (value.isEmpty() || ownFiguresOnly(key))
            continue;
        if (isGroupField(key)) {
            // A group is the one chosen from the list, by its id; typed text adds nothing.
            const int at = box->currentIndex();
            if (at > 0 && box->itemText(at) == box->currentText() && box->itemData(at).isValid())
                c += reports::SqlPart{QStringLiteral(" AND %1 = ?").arg(key), {box->itemData(at).toInt()}};
            continue;
        }
        // A number is the entry chosen from the list, by its code; typed text
        // and yes/no fields add nothing.
        const int type = fieldType(k);
        if (grid::IsNumericType(type)) {
            const int at = box->currentIndex();
            if (at > 0 && box->itemText(at) == box->currentText() && box->itemData(at).isValid())
                c += reports::SqlPart{QStringLiteral(" AND %1 = ?").arg(key), {box->itemData(at)}};
            continue;
        }
        if (type == grid::DataType::Boolean)
            continue;
        if (key.compare(QLatin1String("barcode"), Qt::CaseInsensitive) == 0 && gAutoCalcCMtlAmount == 1) {
            c += reports::BarcodeRangeCondition(value);
            continue;
        }
        if (key.compare(QLatin1String("outdepartment"), Qt::CaseInsensitive) == 0) {
            // A user held to the own department searches it, whatever was typed.
            bool held = false;
            c += reports::ContainsCondition(key, HeldDepartment(value, gCurDept, IsAdministrator(), &held));
            if (held)
                msgbox::Warn(DepartmentOnlyMessage(gUserName), window());
            continue;
        }
        c += reports::FieldCondition(key, value, chkSqlLike->isChecked());
    }
    if (mlngAnlyType == 202 && chkShowUnExec->isChecked())
        c += reports::SqlPart{QStringLiteral(" AND Amount - AmountExec > 0"), {}};
    return c;
}

bool frmReport::RunReport()
{
    if (mlngAnlyType <= 0 || !gDbAdo) {
        msgbox::Warn(QStringLiteral("请先选择报表！"), this);
        return false;
    }
    if (!IsInvalidRptMsg(mlngAnlyType))
        return false;
    // The set is read once first: a server out of reach, or a file another
    // program holds, is told after one wait (which 取消 ends), not after each
    // of the report's reads has waited in turn.
    if (!gDbAdo->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Sys_DBInfo"))) {
        if (!gDbAdo->LastErrorWasCancelled())
            msgbox::Warn((mReport.buildType == 1 ? QStringLiteral("统计失败：") : QStringLiteral("查询失败："))
                             + ReportFailureText(*gDbAdo),
                         this);
        return false;
    }
    mParms.clear();
    if (mReport.buildType == 1)
        return reports::HasAnalysis(mlngGridType) && runAnalysis();
    reports::PeriodRule rule{mReport.dateCode, mReport.sqlConType, mReport.tipDays, mReport.isTip == 1, mstrDayTimeStart,
                             QDate::currentDate()};
    return runConfigured(reports::DateCondition(rule, frameValues(), fieldConditions()) + ownFigures());
}

bool frmReport::runConfigured(const reports::SqlPart& conditions)
{
    // The text of the SQL box takes effect when the report is chosen again.
    const QString stored = mReport.sqlQuery;
    if (stored.trimmed().isEmpty())
        return false;
    // The user's sort order of the report's columns (自定义排列顺序).
    QString refused;
    const std::optional<reports::SqlPart> composed =
        reports::ComposeReportSql(stored, conditions, gDbAdo->isServer(), GetSearchSqlString(mlngGridType, false), &refused);
    if (!composed) {
        WriteErrLog(this, QStringLiteral("LoadRsToGrid"), stored, refused);
        msgbox::Warn(QStringLiteral("查询失败：") + refused, this);
        return false;
    }
    const reports::SqlPart& sql = *composed;
    // The ledger may have grown past its statistics since they were taken.
    db::KeepStatistics(*gDbAdo);
    // The rows of the user's warehouses and groups only, whatever the report
    // reads and however it names it; an unreadable right shows nothing.
    WarehouseScope scope(*gDbAdo, PermittedWarehouseIds());
    scope.NarrowRows(reports::GroupRestrictions());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    auto rs = OpenReportStatement(*gDbAdo, scope, sql.sql, sql.params, error);
    QApplication::restoreOverrideCursor();
    // Stopped at the person's word: the grid stays as it was.
    if (!rs && gDbAdo->LastErrorWasCancelled())
        return false;
    if (!rs) {
        WriteErrLog(this, QStringLiteral("LoadRsToGrid"), sql.sql, error);
        msgbox::Warn(QStringLiteral("查询失败：") + error, this);
        return false;
    }
    mRs = std::move(rs);
    reports::WithholdCost(*mRs, mlngGridType);
    showResult(chkShowXJ->isChecked(), chkShowZJ->isChecked(), 0);
    if (mReport.chartType > 0 && mRs->RecordCount() > 0
        && !reports::LoadChart(*msChartRpt->chart(), *mRs, mReport.name,
                               grdPage->ColFormat(grdPage->ColIndex(QStringLiteral("SumCount")))))
        WriteErrLog(this, QStringLiteral("LoadCharToGrid"), mReport.name, QStringLiteral("the result has no Name or SumCount"));
    return true;
}

bool frmReport::runAnalysis()
{
    reports::AnalysisInput in;
    in.gridType = mlngGridType;
    reports::PeriodRule rule{QStringLiteral("BillDate"), mReport.sqlConType, mReport.tipDays, false, mstrDayTimeStart,
                             QDate::currentDate()};
    const reports::FrameValues f = frameValues();
    reports::FrameBounds(rule, f, in.start, in.end);
    in.year = f.year;
    in.period = f.period > 100 ? f.period - 100 : f.period;
    in.quarter = f.period > 100 || mReport.sqlConType == 6;
    in.colorSize = chkShowSizeColor->isChecked();
    in.batch = chkShowPiHao->isChecked();
    in.groupFields = reports::GroupFieldList(in.colorSize, in.batch);
    in.condition = fieldConditions() + ownFigures();
    in.subtotals = chkShowXJ->isChecked();
    in.total = chkShowZJ->isChecked();
    in.hideZeroClosing = chkQMShowZero->isChecked();
    in.hideNoMovement = chkShowZero->isChecked();
    in.warehouses = PermittedWarehouseIds();
    in.cost = MaySeeCost();
    // These read the report's own query, with the frame's period like any configured report.
    if (mlngGridType == 210 || mlngGridType == 313) {
        reports::PeriodRule own = rule;
        own.dateCode = mReport.dateCode;
        QString refused;
        const std::optional<reports::SqlPart> composed = reports::ComposeReportSql(
            mReport.sqlQuery, reports::DateCondition(own, f, fieldConditions()) + ownFigures(), gDbAdo->isServer(), {},
            &refused);
        if (!composed) {
            WriteErrLog(this, QStringLiteral("runAnalysis"), mReport.sqlQuery, refused);
            msgbox::Warn(QStringLiteral("统计失败：") + refused, this);
            return false;
        }
        in.composed = *composed;
        in.groupRights = reports::GroupRestrictions();
    }

    reports::AnalysisResult r;
    {
        // One bar for the whole run, shown at once: the windows keep painting
        // while a statement runs, and 取消 ends the one that runs.
        busy::WorkWait progress(QStringLiteral("正在统计..."), 0);
        if (!gDbAdo->isServer())
            gDbAdo->SetProgress([&progress] { return progress.Step(); });
        const auto unhook = qScopeGuard([] {
            if (!gDbAdo->isServer())
                gDbAdo->SetProgress({});
        });
        r = reports::RunAnalysis(*gDbAdo, in, [&progress](const QString& text, int percent) {
            progress.SetText(text);
            if (percent > 0)
                progress.SetSteps(percent, 100);
            return progress.Step();
        });
    }
    if (!r.message.isEmpty()) {
        msgbox::Warn(r.message, this);
        cmbPeriod->setFocus();
        return false;
    }
    if (r.cancelled || r.untouched)
        return false;
    if (!r.ok()) {
        msgbox::Warn(QStringLiteral("统计失败：") + r.error, this);
        return false;
    }
    mRs = std::move(r.rs);
    mParms = r.parms;
    showResult(r.subtotals, r.total, static_cast<int>(r.load));
    return true;
}

void frmReport::showResult(bool subtotals, bool total, int load)
{
    mRs->MoveFirst();
    if (load == static_cast<int>(reports::GridLoad::FirstPerKey))
        LoadGridByRsEx(*grdPage, *mRs, true);
    else if (load == static_cast<int>(reports::GridLoad::Plain) && !total)
        LoadGridByRs(*grdPage, *mRs, true);
    else
        LoadGridByRsSum(*grdPage, mRs, subtotals, total, true, 0);
    mRs->MoveFirst();
    // Equal neighbouring cells merge, each only where the cell to its left does.
    const bool merge = chkMegre->isChecked();
    grdPage->SetMergeCells(merge ? grid::Merge::RestrictColumns : mGridMerge);
    if (merge)
        for (int c = grdPage->FixedCols(); c < grdPage->Cols(); ++c)
            grdPage->SetMergeCol(c, true);
}

bool frmReport::SeeOrder(int row)
{
    grid::Grid& g = *grdPage;
    if (row < g.FixedRows() || row >= g.Rows() || IsSumRow(g, row))
        return false;
    const int codeCol = g.ColIndex(QStringLiteral("Code")) >= 1 ? g.ColIndex(QStringLiteral("Code")) : g.ColIndex(QStringLiteral("BillCode"));
    const int typeCol = g.ColIndex(QStringLiteral("OrderType"));
    if (codeCol < 1 || typeCol < 1)
        return false;
    const QString code = g.TextMatrix(row, codeCol).trimmed();
    const int type = g.TextMatrix(row, typeCol).toInt();
    if (code.isEmpty() || type <= 0)
        return false;
    if (!bills::OpenBillWindow(code, type, this, 1)) {
        WriteErrLog(this, QStringLiteral("ProcSeeOrder"), code, QStringLiteral("bill kind %1").arg(type));
        return false;
    }
    return true;
}

void frmReport::PrintReport(int mode)
{
    if (mReport.id == 0 || !grdPage || !gDbAdo || IsInvalidOperMsg(mlngMsgID, 7))
        return;
    reports::ReportDef chosen = mReport;
    if (!mstrRptFileName.isEmpty() && mstrRptFileName != QStringLiteral("默认报表"))
        chosen.rptFileName = mstrRptFileName;
    const QString path = reports::ReportTemplatePath(*gDbSys, mstrTablName, chosen, gDftPathRpt);
    if (path.isEmpty()) {
        const QString expected = reports::ReportTemplateGroupPath(*gDbSys, mstrTablName, chosen, gDftPathRpt);
        msgbox::Warn(QStringLiteral("报表文件[") + QDir::toNativeSeparators(expected) +
                         QStringLiteral("]不存在，请选择相应的报表文件！"),
                     this);
        return;
    }
    // The chart showing prints on its own, whatever was asked.
    if (tabRpt->currentWidget() == msChartRpt) {
        reports::PrintChart(*msChartRpt, this);
        return;
    }
    // The period of a frame with dates; none for the year and month frames.
    const int frame = mReport.sqlConType;
    const bool dates = frame == 0 || frame == 2 || frame == 3 || frame == 4;
    const QString begin = dates ? dtpStart->text() : QString();
    const QString end = dates ? dtpEnd->text() : QString();
    auto header = reports::PrintHeader(*gDbAdo, begin, end, gUserName);
    const auto company = reports::CompanyValues(*gDbAdo);
    if (!header || !company)
        return;
    QList<QPair<QString, QString>> fields, shown;
    for (int k = 0; k < cmbField.size(); ++k)
        if (cmbField[k]->isVisibleTo(this)) {
            fields.append({cmbField[k]->property("key").toString(), cmbField[k]->currentText().trimmed()});
            shown.append({lblField[k]->text(), cmbField[k]->currentText().trimmed()});
        }
    print::PreviewRequest request;
    request.mode = mode;
    request.templateFile = path;
    request.title = mReport.name;
    request.grid = grdPage;
    request.modal = false;
    request.owner = this;
    request.master = std::move(header);
    if (mRs)
        request.detail = report::DataSet::FromRecordset(*mRs);
    request.parms = reports::PrintParms(mParms, begin, end, gUserName, fields, *company);
    request.period = reports::PrintPeriod(frame, frameValues(), begin, end);
    request.conditions = reports::PrintConditions(shown);
    request.isSumRow = [g = QPointer<grid::Grid>(grdPage)](int row) { return g && IsSumRow(*g, row); };
    print::ShowPreview(std::move(request));
}

void frmReport::ExportReport()
{
    if (mReport.id == 0 || !grdPage || IsInvalidOperMsg(mlngMsgID, 7))
        return;
    if (!shell::RunRoutine(QStringLiteral("ProcExport"),
                           {QVariant::fromValue<QObject*>(this), QVariant::fromValue<QObject*>(grdPage), mReport.name}))
        shell::ShowPlaceholder(0, QStringLiteral("ProcExport"), this, false, QStringLiteral("导出"));
}

void frmReport::ToolbarCommand(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("find")) {
        if (mbShowNav && selectedIsGroup())
            msgbox::Warn(QStringLiteral("请选择 要查询的报表！"), this);
        else
            RunReport();
    } else if (k == QLatin1String("export")) {
        ExportReport();
    } else if (k == QLatin1String("printpreview")) {
        PrintReport(0);
    } else if (k == QLatin1String("rptdesign")) {
        PrintReport(1);
    } else if (k == QLatin1String("set")) {
        openTemplateLists(QString(), this);
    } else if (k == QLatin1String("dftrpt")) {
        openTemplateLists(QString::number(mlngAnlyType) + QLatin1Char('K'), this);
    } else if (k == QLatin1String("settipdays")) {
        setTipDays();
    } else if (k == QLatin1String("setbc")) {
        setDayStart();
    } else if (k == QLatin1String("exit")) {
        close();
    } else {
        setQuickRange(k);
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void frmReport::setTipDays()
{
    if (mReport.id <= 0 || refusedCatalogueChange(this))
        return;
    const int current = mReport.tipDays == 0 ? 30 : mReport.tipDays;
    const QString answer = mAsk(QStringLiteral("请输入相应提前提醒天数"), QString::number(current)).trimmed();
    if (answer.isEmpty())
        return;
    bool ok = false;
    const double days = answer.toDouble(&ok);
    if (!ok || days < 0 || days > 36500) {
        msgbox::Warn(QStringLiteral("请输入有效的天数！"), this);
        return;
    }
    mReport.tipDays = qRound(days);
    reports::StoreReportValue(*gDbSys, mstrTablName, mReport.id, QStringLiteral("TipDays"), mReport.tipDays);
}

void frmReport::setDayStart()
{
    dlgInput box(shell::MainWindow());
    QString text;
    if (mAskDayStart) {
        text = mAskDayStart(mstrDayTimeStart);
    } else {
        if (!box.Init(6, mstrDayTimeStart))
            return;
        box.exec();
        raise();
        activateWindow();
        if (box.mRet != 1)
            return;
        text = box.txtEdit->text();
    }
    text = text.trimmed();
    if (text.isEmpty())
        return;
    const QTime t = ParseDayStart(text);
    if (!t.isValid()) {
        msgbox::Warn(QStringLiteral("输入的不是有效的时间格式，请重新输入！"), this);
        return;
    }
    // Kept with two digits each: the period bounds compare as date texts.
    mstrDayTimeStart = t.toString(QStringLiteral("HH:mm:ss"));
    SaveSettingValue(QStringLiteral("DayTimeStart"), mstrDayTimeStart);
}

QList<QPair<int, QString>> frmReport::PopupItems(int kind) const
{
    QList<QPair<int, QString>> items;
    if (kind == 1) {
        if (mlngShowDebug == 1)
            items << qMakePair(1282, QStringLiteral("增加分组"));
        items << qMakePair(1289, QStringLiteral("修改报表名称")) << qMakePair(0, QString())
              << qMakePair(1288, QStringLiteral("上移")) << qMakePair(1287, QStringLiteral("下移")) << qMakePair(0, QString())
              << qMakePair(8, QStringLiteral("显示所有报表")) << qMakePair(7, QStringLiteral("隐藏选中报表"))
              << qMakePair(0, QString()) << qMakePair(13, QStringLiteral("导出所有网格样式"))
              << qMakePair(14, QStringLiteral("导入所有网格样式"));
        return items;
    }
    items << qMakePair(1, QStringLiteral("显示隐藏列"));
    const int id = mlngAnlyType;
    if (id == 202 || id == 310)
        items << qMakePair(2, QStringLiteral("重新计算已经执行量"));
    else if (id == 519)
        items << qMakePair(19, QStringLiteral("初始化未上线用户次数"));
    else if (id == 2417)
        items << qMakePair(9, QStringLiteral("生成领用单"));
    else if (id >= 6041 && id <= 6045)
        items << qMakePair(15, QStringLiteral("执行维修计划"));
    else if (id >= 6051 && id <= 6055)
        items << qMakePair(16, QStringLiteral("执行检验计划"));
    else if (id == 6065)
        items << qMakePair(18, QStringLiteral("重新计算完好利用天数"));
    items << qMakePair(0, QString()) << qMakePair(12, QStringLiteral("导出网格样式"))
          << qMakePair(11, QStringLiteral("导入网格样式")) << qMakePair(1348, QStringLiteral("自定义排列顺序"));
    if (grdPage->ColIndex(QStringLiteral("FilePath")) >= 1)
        items << qMakePair(17, QStringLiteral("查看文件"));
    return items;
}

void frmReport::ShowPopupMenu(int kind)
{
    QMenu menu(this);
    for (const auto& [id, caption] : PopupItems(kind)) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(caption, this, [this, id = id] { PopupCommand(id); });
        if (id == 8) {
            a->setCheckable(true);
            a->setChecked(mlngShowHideRpt != 0);
        }
    }
    menu.exec(QCursor::pos());
}

void frmReport::PopupCommand(int id)
{
    // The year and period of the visible query frame.
    const int year = txtYear->value();
    const int period = cmbPeriod->currentIndex() >= 0 ? cmbPeriod->currentData().toInt() : 0;
    switch (id) {
    case 1282:
    case 1289:
    case 1288:
    case 1287:
        if (!gDbSys || refusedCatalogueChange(this))
            return;
        if (id == 1282)
            dict::IndexAdd(*treeGroup, *gDbSys, 0);
        else if (id == 1289)
            dict::IndexReName(*treeGroup, *gDbSys);
        else
            dict::IndexMove(*treeGroup, *gDbSys, id == 1288 ? 0 : 1);
        return;
    case 8:
        switchHiddenMode();
        return;
    case 7:
        applyHiddenMarks();
        return;
    case 13:
    case 14: {
        QList<int> softIds;
        for (const QString& part : gStrGridListIndex.split(QLatin1Char(','), Qt::SkipEmptyParts))
            softIds << part.trimmed().toInt();
        GridDispImpExpAll(id == 14 ? 1 : -1, softIds);
        return;
    }
    case 1:
    case 1348: {
        dlgGridSet set(shell::MainWindow());
        set.Init(grdPage, mlngGridType, id == 1348 ? 1 : 0);
        // The grid shows the report's result, not its table's columns.
        set.SetFieldList(mRs ? std::optional<QStringList>(mRs->FieldNames()) : std::nullopt);
        set.exec();
        return;
    }
    case 12:
    case 11:
        // A style file is an export: it asks the export right (importing asks an administrator).
        if (id == 12 && IsInvalidOperMsg(mlngMsgID, 7))
            return;
        GridDispImpExp(id == 11 ? 1 : -1, grdPage, mlngGridType, 0, 0);
        return;
    case 17:
        records::OpenGridFile(*grdPage, QString(), mReport.tblName);
        return;
    case 2:
        ReClacAmountExec();
        return;
    case 9:
        bills::BuildOrderFromReport(QString(), *grdPage);
        return;
    case 15:
    case 16: {
        const int row = grdPage->Row();
        if (row < grdPage->FixedRows() || row >= grdPage->Rows() || IsSumRow(*grdPage, row)) {
            msgbox::Warn(QStringLiteral("请选定要执行的计划"), this);
            return;
        }
        const int objId = grdPage->TextMatrix(row, grdPage->ColIndex(QStringLiteral("ObjID"))).toInt();
        records::ObjectAddExec(grdPage, id == 15 ? QStringLiteral("Equip_WXJH") : QStringLiteral("Equip_JYJH"), objId, QString());
        return;
    }
    case 18:
        if (!shell::RunRoutine(QStringLiteral("CalcAllEquipTJ"), {year, period, QString()}))
            shell::ShowPlaceholder(0, QStringLiteral("CalcAllEquipTJ"), this, false, QStringLiteral("重新计算完好利用天数"));
        return;
    case 19:
        if (gDbAdo && reports::InitUserOper(*gDbAdo, year, period) < 0)
            msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("初始化未上线用户次数失败")), this);
        return;
    default:
        return;
    }
}

void frmReport::storeOption(const QString& column, bool on)
{
    // The boxes change this run; the report's stored default only by an administrator.
    if (mReport.id <= 0 || !gDbSys || !IsAdministrator())
        return;
    reports::StoreReportValue(*gDbSys, mstrTablName, mReport.id, column, on ? 1 : 0);
}

void frmReport::switchHiddenMode()
{
    mlngShowHideRpt = mlngShowHideRpt == 1 ? 0 : 1;
    treeGroup->SetCheckBoxes(mlngShowHideRpt == 1);
    if (mlngShowHideRpt == 1) {
        const QString current = treeGroup->SelectedNode() ? dict::GroupTree::Key(treeGroup->SelectedNode()) : QString();
        loadTree();
        treeGroup->expandAll();
        for (int id : reports::HiddenReports(*gDbSys, mstrTablName))
            if (QTreeWidgetItem* node = treeGroup->Node(QString::number(id) + QLatin1Char('K')))
                dict::GroupTree::SetChecked(node, true);
        if (QTreeWidgetItem* node = treeGroup->Node(current))
            treeGroup->SetSelectedNode(node);
    }
    SaveSettingValue(QStringLiteral("ShowHideRpt"), mlngShowHideRpt);
}

void frmReport::applyHiddenMarks()
{
    if (!gDbSys || refusedCatalogueChange(this))
        return;
    // Every node, from the last to the first: a checked one is hidden, any other shown.
    QList<QPair<QTreeWidgetItem*, int>> flags;
    for (int i = treeGroup->Count(); i >= 1; --i)
        if (QTreeWidgetItem* node = treeGroup->NodeAt(i))
            flags << qMakePair(node, treeGroup->CheckBoxes() && dict::GroupTree::Checked(node) ? 1 : 0);
    dict::StoreHiddenGroups(*treeGroup, *gDbSys, flags);
}

bool frmReport::ReClacAmountExec()
{
    if (!mRs || !gDbAdo)
        return false;
    if (!reports::RecalcOrderExec(*gDbAdo, mlngAnlyType, *mRs)) {
        msgbox::Warn(QStringLiteral("重新计算已经执行量失败！"), this);
        return false;
    }
    return RunReport();
}

void frmReport::QueryFieldEnter(int index)
{
    if (index < 0 || index >= kFields || !gDbAdo)
        return;
    QComboBox* box = cmbField[index];
    const QString key = box->property("key").toString().toLower();
    QString table, groupTable;
    if (key == QLatin1String("customer")) {
        table = QStringLiteral("Pub_Customer");
        groupTable = QStringLiteral("Pub_CusGroup");
    } else if (key == QLatin1String("vender")) {
        table = QStringLiteral("Pub_Vender");
        groupTable = QStringLiteral("Pub_VenGroup");
    } else {
        return;
    }
    // The user's group right; an unreadable right offers nothing.
    const QString filter = GetDataPermFilter(groupTable, QStringLiteral("GroupID"));
    const QString right = filter.isEmpty() ? QStringLiteral(" 1=1") : filter;
    const QString typed = box->currentText();
    auto same = gDbAdo->OpenRecordset(QStringLiteral("SELECT ID FROM %1 WHERE Name = ? AND %2").arg(table, right), {typed});
    if (!same || !same->Eof())
        return;
    QString code = typed, name;
    if (ShowPopCodeListByTable(*box, code, table, name, right))
        box->setEditText(name);
}

void frmReport::QueryFieldPick(int index)
{
    if (index < 0 || index >= kFields)
        return;
    const QString key = cmbField[index]->property("key").toString();
    if (key == QLatin1String("CLCode") || key == QLatin1String("CLName")) {
        forms::ShowGoodsPicker(this, 1);
    } else if (key == QLatin1String("Vender")) {
        mstrQueryField = key;
        forms::ShowVenderPicker(this, 0);
    } else if (key == QLatin1String("Customer")) {
        mstrQueryField = key;
        forms::ShowCustomerPicker(this, 0);
    } else if (key == QLatin1String("ProjName")) {
        mstrQueryField = key;
        return;
    } else {
        return;
    }
    // The pickers are modal over the main window: this window comes back to the front.
    raise();
    activateWindow();
}

void frmReport::saveSettings()
{
    SettingsBatch batch;
    SaveFormPosEx(this, QString::number(mlngRemindFlag));
    if (mbShowNav)
        forms::RegSaveElasticPos(paneRow(), elcMain, forms::kPaneColWidth, 0, 1);
    forms::RegSaveElasticPos(paneRow(), elcSqlCont, forms::kPaneRowHeight, 0, 1);
    // The reminder switch is written back in every mode, from the box as it was loaded.
    SaveSettingValue(remindSetting(), chkShowRemind->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("ShowZero"), chkShowZero->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("QMShowZero"), chkQMShowZero->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("UnitHB"), chkUnitHB->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("ShowSizeColor"), chkShowSizeColor->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("ShowPiHao"), chkShowPiHao->isChecked() ? 1 : 0);
    if (mReport.id > 0)
        rememberTemplate();
    // The current report is the next start's reminder.
    SaveSettingValue(QStringLiteral("TipAnlyType"), mlngAnlyType);
    SaveSettingValue(windowSetting("SqlLike"), chkSqlLike->isChecked() ? 1 : 0);
}

bool frmReport::eventFilter(QObject* watched, QEvent* event)
{
    // The traced SQL is stored when the box loses the focus; it is read again when the report is chosen.
    if (watched == txtSql && event->type() == QEvent::FocusOut && txtSql->document()->isModified() && mReport.id > 0 &&
        gDbSys && IsAdministrator()) {
        reports::StoreReportValue(*gDbSys, mstrTablName, mReport.id, QStringLiteral("SqlQuery"), txtSql->toPlainText());
        txtSql->document()->setModified(false);
    }
    return QWidget::eventFilter(watched, event);
}

void frmReport::closeEvent(QCloseEvent* event)
{
    if (mLoaded)
        saveSettings();
    // Shown again, the window loads anew.
    mLoaded = false;
    event->accept();
}
