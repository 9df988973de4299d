/*
 * Shows the system log for a date range and lets administrators delete or export its rows. The
 * first show sets the filters, builds the columns and loads the grid; after that the toolbar and
 * the pop-up menu lead to the same few actions. Work that depends on the surrounding program goes
 * through one shared set of hooks: column setup and loading have built-in fallbacks, while
 * deleting and exporting only write an error log entry when their hook is not set. Columns are
 * tied to record fields by their keys, so the grid must be set up before it is filled.
 */
#include "security/dlgSysLog.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "security/SysLogQuery.h"
#include "foundation/TypedDate.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The log's own columns, for a program without the configurable grids.
struct LogColumn {
    const char* key;
    const char* caption;
    int width;
};
// Each key doubles as the field name looked up in the recordset, so a key that differs from the
// query's field leaves its column blank. The captions are UTF-8 and must be converted as such.
const LogColumn kLogColumns[] = {
    {"OccurTime", "时间", 1800},     {"LoginUserName", "用户", 1200}, {"Operation", "操作内容", 2200},
    {"Action", "动作", 1200},        {"BillCode", "单据编号", 1400},  {"ComputerName", "计算机", 1200},
    {"ComputerIP", "IP地址", 1200},
};

// Cuts the grid back to its fixed rows, then appends one row per record from the recordset's
// current position. Field positions are looked up once, before the loop; a column without a key
// gets -1 and is skipped. With one fixed row, the first record lands in row 1.
void fillLogGrid(grid::Grid& g, db::Recordset& rs)
{
    g.SetRows(g.FixedRows());
    QList<int> fields;
    for (int c = 0; c < g.Cols(); ++c)
        fields << (g.ColKey(c).isEmpty() ? -1 : rs.FieldIndex(g.ColKey(c)));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = g.Rows();
        g.SetRows(row + 1);
        for (int c = 0; c < g.Cols(); ++c)
            if (fields[c] >= 0)
                g.SetTextMatrix(row, c, rs.Text(fields[c]));
    }
}

// The key is stored as the action's object name, which is what the toolbar handler passes to
// RunCommand; the caption can change freely.
QAction* logButton(QToolBar* bar, const QString& caption, const QString& key, const QString& tip = {})
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    return a;
}

}  // namespace

// One instance serves the whole program and is created on first use. Members may be unset, so
// callers test each one before calling it.
SysLogGridHooks& sysLogGridHooks()
{
    static SysLogGridHooks hooks;
    return hooks;
}

dlgSysLog::dlgSysLog(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("dlgSysLog"));
    setWindowTitle(QStringLiteral("系统日志"));
    // Closing destroys the window, so it must be created with new, and plain pointers to it dangle
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(11700 / 15, 6300 / 15);

    lblStartDate = new QLabel(QStringLiteral("起始日期："), this);
    dtpStart = new QDateTimeEdit(this);
    lblEndDate = new QLabel(QStringLiteral("终止日期："), this);
    dtpEnd = new QDateTimeEdit(this);
    for (QDateTimeEdit* d : {dtpStart, dtpEnd}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        d->setCalendarPopup(true);
        GuardTypedDate(d);
    }
    lblRsCount = new QLabel(QStringLiteral("显示条数"), this);
    cmbRsCount = new QComboBox(this);
    // Free text can be typed here, so the value goes through logview::RowCount wherever it is
    // read.
    cmbRsCount->setEditable(true);
    cmbRsCount->addItems({QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("5000")});
    cmbRsCount->setCurrentText(QStringLiteral("500"));

    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    logButton(tbrTop, QStringLiteral("刷新"), QStringLiteral("Refresh"));
    logButton(tbrTop, QStringLiteral("删除"), QStringLiteral("Delete"));
    logButton(tbrTop, QStringLiteral("导出"), QStringLiteral("Export"), QStringLiteral("导出到Excel"));
    tbrTop->addSeparator();
    logButton(tbrTop, QStringLiteral("退出"), QStringLiteral("Exit"));
    LoadToolbarLayout(tbrTop);
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { RunCommand(a->objectName()); });

    grdPage = new grid::Grid(this);
    // Without this policy the grid would not emit the signal connected below.
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(0); });

    auto* query = new QHBoxLayout;
    query->addWidget(lblStartDate);
    query->addWidget(dtpStart);
    query->addWidget(lblEndDate);
    query->addWidget(dtpEnd);
    query->addWidget(lblRsCount);
    query->addWidget(cmbRsCount);
    query->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(query);
    v->addWidget(tbrTop);
    v->addWidget(grdPage, 1);
}

dlgSysLog::~dlgSysLog() = default;

// Call before the first show, since setupGrid reads the grid type only then.
void dlgSysLog::Init(int lGridType)
{
    mGridType = lGridType;
    mTableName = QStringLiteral("Sys_Log");
}

// Sets up once; hiding and showing the window again keeps the user's filters and rows. The order
// matters: LoadSysLog reads the count and both dates, and filling needs the column keys from
// setupGrid.
void dlgSysLog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mLoaded)
        return;
    mLoaded = true;
    const int count = logview::RowCount(GetSettingValue(QStringLiteral("SysLogRsCount"), 500).toString());
    cmbRsCount->setCurrentText(QString::number(count));
    const QDate today = QDate::currentDate();
    // The range covers whole days: on 31 March it runs from 1 March 00:00:00 to 31 March 23:59:59.
    dtpEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    dtpStart->setDateTime(QDateTime(today.addDays(-30), QTime(0, 0)));
    setupGrid();
    LoadFormPos(this);
    LoadSysLog();
}

void dlgSysLog::closeEvent(QCloseEvent* event)
{
    SaveFormPos(this);
    SaveSettingValue(QStringLiteral("SysLogRsCount"), logview::RowCount(cmbRsCount->currentText()));
    QWidget::closeEvent(event);
}

void dlgSysLog::setupGrid()
{
    grid::Grid& g = *grdPage;
    if (sysLogGridHooks().setup) {
        // The hook replaces the built-in columns entirely; only the ID column below is still
        // ensured.
        sysLogGridHooks().setup(g, mGridType);
    } else {
        g.SetFixedRows(1);
        g.SetFixedCols(1);
        // Column 0 is the fixed one, so table entry i goes to column i + 1 and the seven entries
        // make eight columns.
        g.SetCols(1 + int(std::size(kLogColumns)));
        g.SetRows(1);
        for (int i = 0; i < int(std::size(kLogColumns)); ++i) {
            g.SetColKey(i + 1, QString::fromLatin1(kLogColumns[i].key));
            g.SetTextMatrix(0, i + 1, QString::fromUtf8(kLogColumns[i].caption));
            g.SetColWidth(i + 1, kLogColumns[i].width);
        }
    }
    // Rows are deleted by their ID, which the grid keeps out of sight.
    if (g.ColIndex(QStringLiteral("ID")) < 0) {
        // The built-in table has no ID, so there c is 8 and the grid grows to nine columns. A
        // setup hook that already supplies an ID column skips this.
        const int c = g.Cols();
        g.SetCols(c + 1);
        g.SetColKey(c, QStringLiteral("ID"));
        g.SetTextMatrix(0, c, QStringLiteral("ID"));
        g.SetColHidden(c, true);
    }
}

void dlgSysLog::LoadSysLog()
{
    if (!gDbAdo)
        return;
    const logview::Query q =
        logview::RangeQuery(dtpStart->dateTime(), dtpEnd->dateTime(), logview::RowCount(cmbRsCount->currentText()));
    if (sysLogGridHooks().load) {
        // The hook receives the same statement and parameters as the fallback and takes over both
        // running the query and filling the grid.
        sysLogGridHooks().load(*grdPage, *gDbAdo, q.sql, q.params);
        return;
    }
    auto rs = gDbAdo->OpenRecordset(q.sql, q.params);
    // A failed query is only logged; the grid is not cleared, so the previous rows stay visible.
    if (!rs) {
        WriteErrLog(this, QStringLiteral("LoadSysLog"), {}, gDbAdo->LastErrorText());
        return;
    }
    fillLogGrid(*grdPage, *rs);
}

// Keys match in any letter case, and unknown ones are ignored.
void dlgSysLog::RunCommand(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("refresh"))
        LoadSysLog();
    else if (k == QLatin1String("delete"))
        deleteRows();
    else if (k == QLatin1String("export") || k == QLatin1String("excel"))
        exportRows();
    else if (k == QLatin1String("exit"))
        close();
}

// The ids are those given to the entries in ShowPopupMenu; change both together.
void dlgSysLog::RunPopupCommand(int id)
{
    switch (id) {
    case 1: deleteRows(); break;
    case 2: exportRows(); break;
    case 3:
        if (sysLogGridHooks().columnSettings)
            sysLogGridHooks().columnSettings(*grdPage, mGridType, this);
        break;
    default: break;
    }
}

void dlgSysLog::ShowPopupMenu(int mode)
{
    if (mode != 0)
        return;
    // popup() returns at once, so the menu has to outlive this call; it is kept in the member and
    // replaced at the next opening.
    delete mPopup;
    mPopup = new QMenu(this);
    const struct {
        int id;
        const char* caption;
    } items[] = {{1, "删除日志"}, {2, "导出日志"}, {3, "显示隐藏列"}};
    for (const auto& item : items) {
        // The column entry appears only when a hook can serve it.
        if (item.id == 3 && !sysLogGridHooks().columnSettings)
            continue;
        QAction* a = mPopup->addAction(QString::fromUtf8(item.caption));
        // Copied because the array is local and gone by the time the entry is clicked.
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { RunPopupCommand(id); });
    }
    mPopup->popup(QCursor::pos());
}

// The rights check comes first, so other users get the refusal whatever the state of the
// connection or hook. The hook gets the grid and the table name; nothing is reloaded here
// afterwards.
void dlgSysLog::deleteRows()
{
    if (!IsAdministrator()) {
        msgbox::Warn(logview::DeleteRefusal(gUserName), this);
        return;
    }
    if (!gDbAdo)
        return;
    if (!sysLogGridHooks().deleteRows) {
        WriteErrLog(this, QStringLiteral("deleteRows"), {}, QStringLiteral("没有登记删除日志的例程"));
        return;
    }
    sysLogGridHooks().deleteRows(*grdPage, *gDbAdo, mTableName);
}

// Exports the grid as it stands, without a new query, so no connection is needed. The window title
// is passed along.
void dlgSysLog::exportRows()
{
    if (!IsAdministrator()) {
        msgbox::Warn(logview::ExportRefusal(gUserName), this);
        return;
    }
    if (!sysLogGridHooks().exportGrid) {
        WriteErrLog(this, QStringLiteral("exportRows"), {}, QStringLiteral("没有登记导出的例程"));
        return;
    }
    sysLogGridHooks().exportGrid(this, *grdPage, windowTitle());
}
