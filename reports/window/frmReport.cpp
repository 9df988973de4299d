#include "reports/window/frmReport.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "platform/msgbox/MsgBox.h"
#include "reports/analyses/Analyses.h"
#include "reports/window/ReportChart.h"
#include "reports/window/ReportQuery.h"
#include "reports/window/ReportTemplate.h"
#include "print/frmPreview.h"
#include "shell/WindowClasses.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "shell/frmPlaceholder.h"
#include "bills/BillsWindows.h"
#include "foundation/TypedDate.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTabBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kFields = 6;

QString windowSetting(const char* name) { return QStringLiteral("frmReport") + QLatin1String(name); }

// Source tables of configured reports that carry the user's group data right.
const QStringList& groupRightTables()
{
    static const QStringList t{QStringLiteral("pub_customer"), QStringLiteral("member"), QStringLiteral("equipment"),
                               QStringLiteral("htb"), QStringLiteral("rs_employee"), QStringLiteral("pub_cjb")};
    return t;
}

}  // namespace

frmReport::frmReport(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("报表统计"));
    buildUi();
    mstrDayTimeStart = GetSettingValue(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString();
    chkShowZero->setChecked(GetSettingValue(windowSetting("ShowZero"), 0).toInt() == 1);
    chkQMShowZero->setChecked(GetSettingValue(windowSetting("QMShowZero"), 0).toInt() == 1);
    chkShowSizeColor->setChecked(GetSettingValue(windowSetting("ShowSizeColor"), 0).toInt() == 1);
    chkSqlLike->setChecked(GetSettingValue(windowSetting("SqlLike"), 1).toInt() == 1);
    chkShowRemind->setChecked(GetSettingValue(QStringLiteral("ShowRemind") + QString::number(gSoftID), 0).toInt() == 1);
    setDefaults();
}

frmReport::~frmReport() = default;

void frmReport::buildUi()
{
    auto* root = new QVBoxLayout(this);
    tbrTop = new QToolBar(this);
    actRun = tbrTop->addAction(QStringLiteral("查询"), this, [this] { RunReport(); });
    tbrTop->addSeparator();
    tbrTop->addAction(QStringLiteral("今天"), this, [this] { setQuickRange(0); });
    tbrTop->addAction(QStringLiteral("本月"), this, [this] { setQuickRange(1); });
    tbrTop->addAction(QStringLiteral("本年"), this, [this] { setQuickRange(2); });
    tbrTop->addSeparator();
    actPrint = tbrTop->addAction(QStringLiteral("打印"), this, [this] { PrintReport(); });
    actExport = tbrTop->addAction(QStringLiteral("导出"), this, [this] { ExportReport(); });
    tbrTop->addSeparator();
    tbrTop->addAction(QStringLiteral("关闭"), this, [this] { close(); });
    root->addWidget(tbrTop);

    auto* split = new QSplitter(this);
    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    treeGroup = new QTreeWidget(left);
    treeGroup->setHeaderHidden(true);
    leftBox->addWidget(treeGroup);
    chkShowRemind = new QCheckBox(QStringLiteral("启动时自动显示提醒内容"), left);
    chkShowRemind->setVisible(false);
    leftBox->addWidget(chkShowRemind);

    auto* right = new QWidget(split);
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
    }
    lblYear = new QLabel(QStringLiteral("年份"), frameSql);
    txtYear = new QSpinBox(frameSql);
    txtYear->setRange(1900, 9999);
    cmbPeriod = new QComboBox(frameSql);
    frameBox->addWidget(dtpStart);
    frameBox->addWidget(dtpEnd);
    frameBox->addWidget(lblYear);
    frameBox->addWidget(txtYear);
    frameBox->addWidget(cmbPeriod);
    frameBox->addStretch();
    rightBox->addWidget(frameSql);

    auto* fields = new QHBoxLayout;
    for (int k = 0; k < kFields; ++k) {
        auto* l = new QLabel(right);
        auto* c = new QComboBox(right);
        c->setEditable(true);
        c->setMinimumWidth(100);
        l->setVisible(false);
        c->setVisible(false);
        lblField << l;
        cmbField << c;
        fields->addWidget(l);
        fields->addWidget(c);
    }
    chkSqlLike = new QCheckBox(QStringLiteral("模糊查询"), right);
    fields->addWidget(chkSqlLike);
    fields->addStretch();
    rightBox->addLayout(fields);

    auto* options = new QHBoxLayout;
    chkShowXJ = new QCheckBox(QStringLiteral("显示小计"), right);
    chkShowZJ = new QCheckBox(QStringLiteral("显示总计"), right);
    chkShowZero = new QCheckBox(QStringLiteral("本期发生额为0不显示"), right);
    chkQMShowZero = new QCheckBox(QStringLiteral("不显示期末数量为0的商品"), right);
    chkShowSizeColor = new QCheckBox(QStringLiteral("按颜色尺寸统计"), right);
    chkShowPiHao = new QCheckBox(QStringLiteral("按批号统计"), right);
    for (QCheckBox* c : {chkShowXJ, chkShowZJ, chkShowZero, chkQMShowZero, chkShowSizeColor, chkShowPiHao})
        options->addWidget(c);
    options->addStretch();
    rightBox->addLayout(options);

    txtSql = new QPlainTextEdit(right);
    txtSql->setMaximumHeight(80);
    txtSql->setVisible(false);
    rightBox->addWidget(txtSql);

    tabRpt = new QTabWidget(right);
    grdBox = new grid::GridWithSum(tabRpt);
    grdPage = grdBox->Page();
    // Totals stand in the grid's own total row.
    grdBox->SetSumVisible(false);
    msChartRpt = new QChartView(new QChart(), tabRpt);
    msChartRpt->setRenderHint(QPainter::Antialiasing);
    tabRpt->addTab(grdBox, QStringLiteral("报表"));
    tabRpt->addTab(msChartRpt, QStringLiteral("图表"));
    tabRpt->tabBar()->setVisible(false);
    rightBox->addWidget(tabRpt, 1);

    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 900});
    root->addWidget(split, 1);
    resize(1200, 760);

    connect(treeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            SelectReport(item->data(0, kIdRole).toInt());
    });
    connect(grdPage, &grid::Grid::DblClick, this, [this] { SeeOrder(grdPage->Row()); });
    connect(treeGroup, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->childCount() == 0 && SelectReport(item->data(0, kIdRole).toInt()))
            RunReport();
    });
}

void frmReport::setDefaults()
{
    const QDate today = QDate::currentDate();
    const QTime dayStart = QTime::fromString(mstrDayTimeStart, QStringLiteral("HH:mm:ss"));
    dtpStart->setDateTime(QDateTime(today.addDays(-30), dayStart));
    dtpEnd->setDateTime(QDateTime(today.addDays(1), dayStart).addSecs(-1));
    txtYear->setValue(today.year());
}

void frmReport::setQuickRange(int kind)
{
    const QDate today = QDate::currentDate();
    const QDate from = kind == 0 ? today : kind == 1 ? QDate(today.year(), today.month(), 1) : QDate(today.year(), 1, 1);
    const QDate to = kind == 0 ? today : kind == 1 ? from.addMonths(1).addDays(-1) : QDate(today.year(), 12, 31);
    dtpStart->setDateTime(QDateTime(from, QTime(0, 0)));
    dtpEnd->setDateTime(QDateTime(to, QTime(23, 59, 59)));
    txtYear->setValue(from.year());
}

bool frmReport::Init(int anlyType, const QString& table, const QString& rptIndex, bool showNav)
{
    mRet = 2;
    mstrTablName = reports::IsCatalogueTable(table) ? table : QStringLiteral("AnlyList");
    mstrRptIndex = rptIndex;
    treeGroup->parentWidget()->setVisible(showNav);
    setWindowTitle(QStringLiteral("报表统计"));
    LoadFormPosEx(this, QString::number(mlngRemindFlag));
    loadTree();
    if (anlyType > 0) {
        const auto found = treeGroup->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
        for (QTreeWidgetItem* item : found)
            if (item->data(0, kIdRole).toInt() == anlyType) {
                treeGroup->setCurrentItem(item);
                item->setExpanded(true);
            }
        if (!showNav || mlngRemindFlag)
            SelectReport(anlyType);
        if (!showNav && mReport.id == anlyType)
            setWindowTitle(mReport.name);
    }
    return true;
}

void frmReport::SetParm(int showDebug)
{
    mlngShowDebug = showDebug;
}

void frmReport::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void frmReport::ShowRemind(int anlyType)
{
    mlngRemindFlag = 1;
    chkShowRemind->setVisible(true);
    Init(anlyType, QStringLiteral("AnlyList"), mstrRptIndex, true);
}

void frmReport::SetControlText(const QString& text)
{
    for (int k = 0; k < kFields; ++k)
        if (cmbField[k]->property("key").toString() == mstrQueryField)
            cmbField[k]->setEditText(text);
}

void frmReport::loadTree()
{
    treeGroup->clear();
    if (!gDbSys)
        return;
    addChildren(nullptr, 0);
    treeGroup->expandToDepth(0);
}

void frmReport::addChildren(QTreeWidgetItem* parent, int parentId)
{
    const bool showHidden = GetSettingValue(QStringLiteral("ShowHideRpt"), 0).toInt() == 1;
    const auto rows = reports::ChildReports(*gDbSys, mstrTablName, parentId, parentId == 0 ? mstrRptIndex : QString(),
                                            showHidden, mlngRemindFlag == 1);
    for (const reports::ReportDef& r : rows) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeGroup);
        item->setText(0, r.name);
        item->setData(0, kIdRole, r.id);
        if (r.hasChildren)
            addChildren(item, r.id);
    }
}

bool frmReport::SelectReport(int id)
{
    if (!gDbSys)
        return false;
    const auto def = reports::LoadReport(*gDbSys, mstrTablName, id);
    if (!def)
        return false;
    if (def->hasChildren || (def->gridType == 0 && def->sqlQuery.trimmed().isEmpty()))
        return false;  // a group
    if (def->sqlConType > 6) {
        msgbox::Warn(QStringLiteral("报表的查询条件类型设置错误！"), this);
        return false;
    }
    if (!IsInvalidRptMsg(id))
        return false;
    mReport = *def;
    mlngAnlyType = def->id;
    mlngGridType = def->gridType;
    mRs.reset();
    showFrame();
    InitGrid(*grdPage, mlngGridType);
    chkShowXJ->setChecked(def->showXJ == 1);
    chkShowZJ->setChecked(def->showZJ == 1);
    chkShowPiHao->setChecked(false);
    const bool ledger = QList<int>{73, 74, 75, 76, 420, 423}.contains(mlngGridType) && def->buildType == 1;
    const bool detail = QList<int>{405, 413, 415}.contains(mlngGridType) && def->buildType == 1;
    chkQMShowZero->setVisible(ledger);
    chkShowZero->setVisible(detail);
    chkShowSizeColor->setVisible(ledger || detail);
    chkShowPiHao->setVisible(ledger || detail);
    chkShowXJ->setVisible(!detail);
    chkShowZJ->setVisible(!detail);

    // Query fields: the grid definition's columns marked for searching.
    int k = 0;
    if (const clsGridDisp* disp = FindGridDisp(mlngGridType))
        for (const clsGridCol& col : *disp) {
            if (col.SQLFlag != 1 || k >= kFields)
                continue;
            lblField[k]->setText(col.Caption);
            cmbField[k]->setProperty("key", col.Key);
            cmbField[k]->setEditText(QString());
            ++k;
        }
    for (int i = 0; i < kFields; ++i) {
        lblField[i]->setVisible(i < k);
        cmbField[i]->setVisible(i < k);
        if (i >= k)
            cmbField[i]->setProperty("key", QVariant());
    }
    chkSqlLike->setVisible(k > 0);
    // The stored SQL is shown for tracing; only an administrator may change it.
    txtSql->setPlainText(def->sqlQuery);
    txtSql->setVisible(mlngShowDebug != 0 && def->buildType != 1);
    txtSql->setReadOnly(!IsAdministrator());
    const bool chart = def->chartType > 0;
    tabRpt->tabBar()->setVisible(chart);
    tabRpt->setCurrentIndex(0);
    if (mlngRemindFlag == 1)
        dtpStart->setDateTime(QDateTime::currentDateTime());
    return true;
}

void frmReport::showFrame()
{
    const int t = mReport.sqlConType;
    frameSql->setVisible(t >= 0);
    const bool dates = t == 0 || t == 2 || t == 3 || t == 4;
    dtpStart->setVisible(dates && t != 4);
    dtpEnd->setVisible(dates);
    const QString fmt = t == 3 ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    dtpStart->setDisplayFormat(fmt);
    dtpEnd->setDisplayFormat(fmt);
    lblYear->setVisible(t == 1 || t == 5 || t == 6);
    txtYear->setVisible(t == 1 || t == 5 || t == 6);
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
        cmbPeriod->setCurrentIndex((QDate::currentDate().month() - 1) / 3);
    }
    if (t == 2) {
        const QTime dayStart = QTime::fromString(mstrDayTimeStart, QStringLiteral("HH:mm:ss"));
        dtpStart->setDateTime(QDateTime(QDate::currentDate(), dayStart));
    }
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

reports::SqlPart frmReport::fieldConditions() const
{
    reports::SqlPart c;
    for (int k = 0; k < kFields; ++k) {
        if (!cmbField[k]->property("key").isValid())
            continue;
        QString value = cmbField[k]->currentText().trimmed();
        const QString key = cmbField[k]->property("key").toString();
        // A salesman sees only his own figures in the salesman reports.
        if (key.compare(QLatin1String("empman"), Qt::CaseInsensitive) == 0 &&
            QList<int>{305, 306, 317, 318}.contains(mlngAnlyType) && !IsAdministrator())
            value = gUserName;
        c += reports::FieldCondition(key, value, chkSqlLike->isChecked());
    }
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
    if (mReport.buildType == 1 && reports::HasAnalysis(mlngGridType))
        return runAnalysis();
    reports::PeriodRule rule{mReport.dateCode, mReport.sqlConType, mReport.tipDays, mReport.isTip == 1 || mlngRemindFlag == 1,
                             mstrDayTimeStart, QDate::currentDate()};
    return runConfigured(reports::PeriodCondition(rule, frameValues()));
}

bool frmReport::runConfigured(const reports::SqlPart& period)
{
    QString stored = mReport.sqlQuery;
    if (txtSql->isVisible() && IsAdministrator())
        stored = txtSql->toPlainText();
    if (stored.trimmed().isEmpty())
        return false;
    reports::SqlPart cond = period + fieldConditions();
    // The user's group right on the records the report lists; an unreadable right shows nothing.
    const QString lower = stored.toLower();
    for (const QString& t : groupRightTables()) {
        if (!QRegularExpression(QStringLiteral("\\b(from|join)\\s+") + t + QStringLiteral("\\b")).match(lower).hasMatch())
            continue;
        const std::optional<QString> filter = GetDataPermFilter(t, QStringLiteral("GroupID"));
        if (!filter)
            cond.sql += QStringLiteral(" AND 1=0");
        else if (!filter->isEmpty())
            cond.sql += QStringLiteral(" AND ") + *filter;
    }
    const reports::SqlPart sql = reports::ComposeReportSql(stored, cond);
    auto rs = gDbAdo->OpenRecordset(sql.sql, sql.params);
    if (!rs) {
        WriteErrLog(this, QStringLiteral("LoadRsToGrid"), sql.sql, gDbAdo->LastErrorText());
        msgbox::Warn(QStringLiteral("查询失败：") + gDbAdo->LastErrorText(), this);
        return false;
    }
    mRs = std::move(rs);
    showResult(chkShowXJ->isChecked(), chkShowZJ->isChecked(), 0);
    if (mReport.chartType > 0)
        reports::LoadChart(*msChartRpt->chart(), *mRs, mReport.name);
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
    in.condition = fieldConditions();
    in.subtotals = chkShowXJ->isChecked();
    in.total = chkShowZJ->isChecked();
    in.hideZeroClosing = chkQMShowZero->isChecked();
    in.hideNoMovement = chkShowZero->isChecked();
    if (mlngGridType == 210 || mlngGridType == 313)
        in.composed = reports::ComposeReportSql(mReport.sqlQuery, fieldConditions());

    QProgressDialog progress(QStringLiteral("正在统计..."), QStringLiteral("取消"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reports::AnalysisResult r = reports::RunAnalysis(*gDbAdo, in, [&progress](const QString& text, int percent) {
        progress.setLabelText(text);
        progress.setValue(percent);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (!r.message.isEmpty()) {
        msgbox::Warn(r.message, this);
        cmbPeriod->setFocus();
        return false;
    }
    if (r.cancelled)
        return false;
    if (!r.ok()) {
        msgbox::Warn(QStringLiteral("统计失败：") + r.error, this);
        return false;
    }
    mRs = std::move(r.rs);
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
        LoadGridByRsSum(*grdPage, *mRs, subtotals, total, true, 0);
    mRs->MoveFirst();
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

void frmReport::PrintReport()
{
    if (mReport.id == 0 || !grdPage)
        return;
    const QString path = reports::ReportTemplatePath(*gDbSys, mstrTablName, mReport, gDftPathRpt);
    if (path.isEmpty()) {
        msgbox::Warn(QStringLiteral("报表文件[") + reports::TemplateBaseName(mReport.rptFileName) +
                         QStringLiteral(".tab]不存在，请选择相应的报表文件！"),
                     this);
        return;
    }
    print::PreviewRequest request;
    request.templateFile = path;
    request.title = mReport.name;
    request.grid = grdPage;
    request.modal = false;
    request.owner = this;
    request.parms.insert(QStringLiteral("username"), gUserName);
    if (dtpStart && dtpEnd && dtpStart->isVisible()) {
        request.parms.insert(QStringLiteral("begindate"), dtpStart->date().toString(QStringLiteral("yyyy-MM-dd")));
        request.parms.insert(QStringLiteral("enddate"), dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    print::ShowPreview(std::move(request));
}

void frmReport::ExportReport()
{
    if (mReport.id == 0 || !grdPage)
        return;
    if (!shell::RunRoutine(QStringLiteral("ProcExport"),
                           {QVariant::fromValue<QObject*>(this), QVariant::fromValue<QObject*>(grdPage), mReport.name}))
        shell::ShowPlaceholder(0, QStringLiteral("ProcExport"), this, false, QStringLiteral("导出"));
}

void frmReport::saveSettings()
{
    SaveSettingValue(windowSetting("ShowZero"), chkShowZero->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("QMShowZero"), chkQMShowZero->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("ShowSizeColor"), chkShowSizeColor->isChecked() ? 1 : 0);
    SaveSettingValue(windowSetting("SqlLike"), chkSqlLike->isChecked() ? 1 : 0);
    if (mlngRemindFlag == 1) {
        SaveSettingValue(QStringLiteral("ShowRemind") + QString::number(gSoftID), chkShowRemind->isChecked() ? 1 : 0);
        if (mlngAnlyType > 0)
            SaveSettingValue(QStringLiteral("TipAnlyType"), mlngAnlyType);
    }
    SaveFormPosEx(this, QString::number(mlngRemindFlag));
}

void frmReport::closeEvent(QCloseEvent* event)
{
    saveSettings();
    event->accept();
}
