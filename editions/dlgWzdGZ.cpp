/*
 * Shows the periods of a payroll set in a window with two modes: type 0 opens, adds and deletes
 * periods, type 1 offers the audit buttons instead. Init must set the type before the first show,
 * since load picks the title and the visible buttons from it once. chooseSet keeps the chosen set
 * in mlngZTID and refills the grid, and the other actions work on that set and on the grid's rows.
 * Opening a period leaves its id, its IsJZ value and its name in fields, sets ModalResult to 1 and
 * hides the window for the caller to read them.
 */
#include "editions/dlgWzdGZ.h"

#include "editions/PayrollPeriods.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridDelete.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "grids/dlgGridSet.h"
#include "lists/ComboFill.h"
#include "lists/dlgInputDate.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The key becomes the action's object name, which RunCommand dispatches on and load uses to decide
// visibility.
QAction* button(QToolBar* bar, const QString& caption, const QString& key)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    return a;
}

bool askWithDialog(QWidget* owner, int& year, int& month)
{
    dlgInputDate d(owner);
    d.Init();
    d.exec();
    // Anything but 1 leaves year and month untouched. Text that is no number becomes 0 through
    // toInt, which payroll::AddPeriod turns down with its message.
    if (d.Modal != 1)
        return false;
    year = d.mlngYear.toInt();
    month = d.mlngMonth.toInt();
    return true;
}

}  // namespace

dlgWzdGZ::dlgWzdGZ(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("dlgWzdGZ"));
    setWindowTitle(QStringLiteral("打开"));
    // close() destroys the window, so a path whose results are read afterwards has to use hide(),
    // as openPeriod does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    resize(640, 420);

    Label1 = new QLabel(QStringLiteral("请选择工资帐套"), this);
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    grdPage = new grid::Grid(this);
    grdPage->SetEditable(2);
    // Several rows can be selected at once, which lets one delete command cover several periods.
    grdPage->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button(tbrTop, QStringLiteral("打开"), QStringLiteral("OK"));
    button(tbrTop, QStringLiteral("取消"), QStringLiteral("Cancel"));
    button(tbrTop, QStringLiteral("新建"), QStringLiteral("Add"));
    button(tbrTop, QStringLiteral("删除"), QStringLiteral("Delete"))->setToolTip(QStringLiteral("删除"));
    button(tbrTop, QStringLiteral("结账"), QStringLiteral("Audit"));
    button(tbrTop, QStringLiteral("反结账"), QStringLiteral("UnAudit"));
    LoadToolbarLayout(tbrTop);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(cmbZT, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(grdPage, 1);
    v->addWidget(tbrTop);

    // addPeriod asks through this member, so another function put here replaces the dialog without
    // a change to addPeriod.
    askYearMonth = [this](int& year, int& month) { return askWithDialog(this, year, month); };

    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { RunCommand(a->objectName()); });
    connect(cmbZT, qOverload<int>(&QComboBox::activated), this, [this] { chooseSet(); });
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(0); });
    // The type is tested at the click and not when connecting, because Init runs after the
    // constructor.
    connect(grdPage, &grid::Grid::DblClick, this, [this] {
        if (mlngType == 0)
            openPeriod();
    });
    // Only IsDft and QQDays can be edited. For a column such as Name both comparisons differ and
    // the edit is cancelled; for "qqdays" the second one gives 0 and the edit goes ahead.
    connect(grdPage, &grid::Grid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        const QString key = grdPage->ColKey(col);
        cancel = key.compare(QLatin1String("IsDft"), Qt::CaseInsensitive) != 0 &&
                 key.compare(QLatin1String("QQDays"), Qt::CaseInsensitive) != 0;
    });
    connect(grdPage, &grid::Grid::ValidateEdit, this, [this](int row, int col, bool& cancel) {
        if (grdPage->ColKey(col).compare(QLatin1String("QQDays"), Qt::CaseInsensitive) != 0)
            return;
        const QString text = grdPage->EditText();
        // Unchanged text is accepted without a database write.
        if (text == grdPage->TextMatrix(row, col))
            return;
        QString error;
        // The new days go to the database during validation, so the grid takes the text only once
        // the update has succeeded; otherwise the edit is cancelled with the reason shown.
        if (!payroll::SetQQDays(*gDbAdo, cell(row, QStringLiteral("ID")).toInt(), text, &error)) {
            msgbox::Warn(error, this);
            cancel = true;
        }
    });
}

dlgWzdGZ::~dlgWzdGZ() = default;

void dlgWzdGZ::Init(int lType)
{
    mlngType = lType;
}

void dlgWzdGZ::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the window again after hide() must not reload it, or the chosen set and row would be
    // lost.
    if (!mLoaded) {
        mLoaded = true;
        load();
    }
}

void dlgWzdGZ::load()
{
    if (mlngType == 1)
        setWindowTitle(QStringLiteral("月末处理"));
    InitGrid(*grdPage, mlngGridType);
    LoadFormPos(this);
    // Each known button belongs to one mode: type 0 shows OK, Cancel, Add and Delete, type 1 shows
    // Audit and UnAudit. Actions with another key keep their visibility.
    for (QAction* a : tbrTop->actions()) {
        const QString key = a->objectName();
        if (key == QLatin1String("OK") || key == QLatin1String("Cancel") || key == QLatin1String("Add") ||
            key == QLatin1String("Delete"))
            a->setVisible(mlngType == 0);
        else if (key == QLatin1String("Audit") || key == QLatin1String("UnAudit"))
            a->setVisible(mlngType == 1);
    }
    // The layout above works without a connection; the lists below need one.
    if (!gDbAdo)
        return;
    LoadComboListBySql(cmbZT, *gDbAdo, QStringLiteral("GZ_ZTB"), QStringLiteral("Name"), {}, true);
    if (cmbZT->currentIndex() >= 0)
        chooseSet();
}

void dlgWzdGZ::chooseSet()
{
    // Has to be set before the query, and is the set that addPeriod and openPeriod use later.
    mlngZTID = ComboItemValue(cmbZT, cmbZT->currentIndex());
    LoadGridBySQL(*grdPage, *gDbAdo, QStringLiteral("Select * From GZ_GZZT Where ZTID=? Order By GZYear, GZMonth"), true, 0,
                  true, {mlngZTID});
}

QString dlgWzdGZ::cell(int row, const QString& key) const
{
    // An unknown column, a header row or a row past the end gives an empty string, so callers can
    // convert the result without checking first. With one fixed row, row 0 yields "" and toInt
    // makes it 0.
    const int c = grdPage->ColIndex(key);
    return c >= 0 && row >= grdPage->FixedRows() && row < grdPage->Rows() ? grdPage->TextMatrix(row, c) : QString();
}

int dlgWzdGZ::currentPeriod() const
{
    // 0 stands for no period, whether no data row is current or its ID cell is empty.
    return cell(grdPage->Row(), QStringLiteral("ID")).toInt();
}

void dlgWzdGZ::RunCommand(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("ok"))
        openPeriod();
    else if (k == QLatin1String("add"))
        addPeriod();
    else if (k == QLatin1String("delete") || k == QLatin1String("del"))
        deletePeriods();
    else if (k == QLatin1String("audit"))
        ProcAudit(1);
    else if (k == QLatin1String("unaudit"))
        ProcAudit(0);
    else if (k == QLatin1String("exit") || k == QLatin1String("cancel"))
        close();
}

bool dlgWzdGZ::InitGZZTInfo(int lGZZTID, int lZTID)
{
    return payroll::InitGZZTInfo(*gDbAdo, lGZZTID, lZTID);
}

void dlgWzdGZ::openPeriod()
{
    const int row = grdPage->Row();
    if (row < grdPage->FixedRows() || currentPeriod() == 0) {
        msgbox::Warn(QStringLiteral("请选定要打开的帐套！"), this);
        return;
    }
    // The fields are taken from the grid before the line check, so they hold the period whatever
    // the user answers there.
    mlngGZZTID = currentPeriod();
    mlngIsJZ = cell(row, QStringLiteral("IsJZ")).toInt();
    FileName = cell(row, QStringLiteral("Name"));
    payroll::DropLinesWithoutId(*gDbAdo);
    const payroll::Counts c = payroll::CountLines(*gDbAdo, mlngGZZTID, mlngZTID);
    // The chain stops at the first false part: with 12 members and 10 lines the question appears,
    // with 10 and 10 it does not. Lines are added only after a yes, and the warning follows only a
    // failed insert. The period opens in each case.
    if (c.members > c.lines &&
        msgbox::AskYesNo(QStringLiteral("帐套的员工数[%1]大于工资表的员工数[%2]，是否把那些员工加入到工资表中？")
                             .arg(c.members)
                             .arg(c.lines),
                         this) &&
        !payroll::AddMissingLines(*gDbAdo, mlngGZZTID, mlngZTID))
        msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("加入员工失败")), this);
    ModalResult = 1;
    hide();
}

void dlgWzdGZ::addPeriod()
{
    // 0 means that no set has been chosen, so there is nothing to add a period to.
    if (mlngZTID == 0)
        return;
    int year = 0, month = 0;
    if (!askYearMonth(year, month))
        return;
    QString error;
    // On failure the grid is left as it is; on success chooseSet reads it again so that the new
    // period appears in year and month order.
    if (payroll::AddPeriod(*gDbAdo, mlngZTID, year, month, &error) == 0) {
        msgbox::Warn(error, this);
        return;
    }
    chooseSet();
}

void dlgWzdGZ::deletePeriods()
{
    // A current data row without an id is no stored period, so nothing is asked or deleted. A
    // header row passes on to the call below.
    if (grdPage->Row() >= grdPage->FixedRows() && currentPeriod() == 0)
        return;
    // The selected periods go with their payroll lines, after the question
    // (which says so when no period is selected).
    GridDelFromDBEx(*grdPage, *gDbAdo, mstrTable, QStringLiteral("GZ_GZDetail"));
}

void dlgWzdGZ::ProcAudit(int closed)
{
    Q_UNUSED(closed);
}

void dlgWzdGZ::ShowPopupMenu(int mode)
{
    Q_UNUSED(mode);
    // The menu outlives this call because popup() does not wait, hence the member and the deletion
    // of the previous menu here.
    delete mPopup;
    mPopup = new QMenu(this);
    mPopup->setObjectName(QStringLiteral("Popup"));
    QAction* cols = mPopup->addAction(QStringLiteral("显示隐藏列"));
    connect(cols, &QAction::triggered, this, [this] {
        dlgGridSet d(this);
        d.Init(grdPage, mlngGridType, 0);
        d.exec();
    });
    mPopup->popup(QCursor::pos());
}

void dlgWzdGZ::closeEvent(QCloseEvent* event)
{
    // Widths are saved under the same grid type that InitGrid was given. The widgets still exist
    // at this point, as the deletion on close follows the close event.
    SaveGridColWidth(grdPage, mlngGridType);
    SaveFormPos(this);
    SaveSettingValue(QStringLiteral("dlgWzdGZcmbZT"), cmbZT->currentIndex());
    QWidget::closeEvent(event);
}
