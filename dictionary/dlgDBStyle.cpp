/*
 * Shows a module's stored entry or bill layouts in a list, with the current layout's cells, cell
 * properties and print templates beneath, and writes edits to the system database as they are
 * made. Init, InitEx or OpenDesignDB must run first, since they choose the tables and the layout;
 * SetGroupType may follow to restrict the list to one base layout and those derived from it.
 * Reading waits for showEvent; from then on a change of row runs layoutRowChanged, which reloads
 * the panes below. mlngObjID, the current layout, and mPropId, the cell whose properties are
 * shown, tie the panes together.
 */
#include "dictionary/dlgDBStyle.h"

#include "dictionary/DesignerRights.h"
#include "dictionary/LayoutAutoFill.h"
#include "dictionary/LayoutCells.h"
#include "dictionary/LayoutEdit.h"
#include "dictionary/LayoutTypes.h"
#include "dictionary/DesignDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/NumberText.h"
#include "foundation/PointerGuard.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridLoad.h"
#include "grids/GridDelete.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/dlgGridSet.h"
#include "lists/TypeList.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/AdminCheck.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariant>
#include <functional>
#include <vector>

namespace {

// Null while the system database is missing or closed; the callers test for it and then leave
// their work undone. The connection stays gDbSys's own, so the pointer is fetched anew for each
// use and not kept.
db::Connection* Sys()
{
    return gDbSys && gDbSys->IsOpen() ? gDbSys.get() : nullptr;
}

using DesignerButtons = std::initializer_list<std::pair<const char*, const char*>>;

// Text buttons (caption, key); a click hands the key to `click`.
void addDesignerButtons(QToolBar* bar, DesignerButtons buttons, const std::function<void(const QString&)>& click)
{
    // The key doubles as the action's object name, by which ToolbarAction and
    // TemplateToolbarAction find it again. The lambda keeps its own copies of the key and of the
    // click function, because the loop's variables and the argument are gone by the time a button
    // is pressed.
    for (const auto& [caption, key] : buttons) {
        QAction* a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(key));
        QObject::connect(a, &QAction::triggered, bar, [click, k = QString::fromUtf8(key)] { click(k); });
    }
}

const QString kDesignerTabSetting = QStringLiteral("dlgDBStyleTabPropEx");

}  // namespace

// Builds the widgets and their connections and reads no database: the table names and grid type
// that reading needs are set later by initMode, and the first read is in showEvent.
dlgDBStyle::dlgDBStyle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDBStyle"));
    setWindowTitle(QStringLiteral("数据字段设置"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(1100, 720);

    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setMinimumWidth(160);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->hide();
    tbrToolBar = new QToolBar(this);
    tbrToolBar->setObjectName(QStringLiteral("tbrToolBar"));
    tbrToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addDesignerButtons(tbrToolBar, {{"预览", "PrintPreview"}, {"增加", "Add"}, {"删除", "Delete"}, {"确定", "OK"}, {"帮助", "Help"},
                            {"关闭", "Close"}},
               [this](const QString& k) { ToolbarClick(k); });
    // Hidden until something needs them: OpenDesignDB shows the three, and showPreviewButton
    // switches PrintPreview with the current layout.
    for (const char* key : {"PrintPreview", "Add", "Delete"})
        ToolbarAction(QString::fromUtf8(key))->setVisible(false);
    tbrTop2 = new QToolBar(this);
    tbrTop2->setObjectName(QStringLiteral("tbrTop2"));
    tbrTop2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addDesignerButtons(tbrTop2, {{"网格设置", "GridSet"}}, [this](const QString& k) {
        if (k == QLatin1String("GridSet"))
            GridSetClick();
    });
    tbrTop2->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(cmbType);
    top->addWidget(lblMsg);
    top->addWidget(tbrToolBar, 1);
    top->addWidget(tbrTop2);

    grdPage = new grid::Grid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdField = new grid::Grid(this);
    grdField->setObjectName(QStringLiteral("grdField"));
    grdPropEx = new grid::Grid(this);
    grdPropEx->setObjectName(QStringLiteral("grdPropEx"));
    grdProp = new grid::Grid(this);
    grdProp->setObjectName(QStringLiteral("grdProp"));
    for (grid::Grid* g : {grdPage, grdField, grdPropEx, grdProp})
        g->SetEditable(2);
    lstNav = new QListWidget(this);
    lstNav->setObjectName(QStringLiteral("lstNav"));
    lstNav->hide();
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addDesignerButtons(tbrTop, {{"增加", "Add"}, {"修改", "Edit"}, {"删除", "Delete"}, {"导出", "Export"}, {"顶部", "Top"},
                        {"向上", "Up"}, {"向下", "Down"}, {"底部", "Bottom"}, {"保存", "Save"}, {"打印", "PrintPreview"},
                        {"取消", "Cancel"}, {"设置", "Set"}, {"退出", "Exit"}},
               [this](const QString& k) { TemplateToolbarClick(k); });

    grdPropEx->SetFixedRows(1);
    grdPropEx->SetFixedCols(0);
    grdPropEx->SetCols(2);
    grdPropEx->SetRows(1);
    grdPropEx->SetTextMatrix(0, 0, QStringLiteral("属性"));
    grdPropEx->SetTextMatrix(0, 1, QStringLiteral("值"));
    grdPropEx->SetColWidth(0, 1400);
    grdPropEx->SetColWidth(1, 2600);
    // One fixed row and one fixed column, so that a grid row or column number equals the Row or
    // Col stored with a cell.
    grdField->SetFixedRows(1);
    grdField->SetFixedCols(1);

    auto* fields = new QSplitter(Qt::Horizontal);
    fields->addWidget(grdField);
    fields->addWidget(grdPropEx);
    fields->setStretchFactor(0, 3);
    fields->setStretchFactor(1, 1);
    TabPropEx = new QTabWidget(this);
    TabPropEx->setObjectName(QStringLiteral("TabPropEx"));
    TabPropEx->addTab(fields, QStringLiteral("字段信息"));
    auto* templates = new QWidget;
    auto* templatesLayout = new QVBoxLayout(templates);
    templatesLayout->setContentsMargins(0, 0, 0, 0);
    templatesLayout->addWidget(tbrTop);
    templatesLayout->addWidget(grdProp, 1);
    TabPropEx->addTab(templates, QStringLiteral("缺省报表"));
    auto* upper = new QSplitter(Qt::Horizontal);
    upper->addWidget(lstNav);
    upper->addWidget(grdPage);
    upper->setStretchFactor(1, 1);
    auto* panes = new QSplitter(Qt::Vertical);
    panes->addWidget(upper);
    panes->addWidget(TabPropEx);
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panes, 1);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // loadTypeList can preset the module without loading the list a second time.
    connect(cmbType, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        mlngSoftID = cmbType->itemData(index).toInt();
        LoadTableList(mlngSoftID);
    });
    // Moving within a row changes nothing below. While LoadTableList fills the grid its row
    // changes are ignored; it calls layoutRowChanged itself when the rows are complete.
    connect(grdPage, &grid::Grid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (oldRow != newRow && !mFilling)
            layoutRowChanged(newRow);
    });
    connect(lstNav, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        mlngSoftID = item->data(Qt::UserRole).toInt();
        LoadTableList(mlngSoftID);
    });
    connect(grdPage, &grid::Grid::BeforeEdit, this, &dlgDBStyle::listBeforeEdit);
    connect(grdPage, &grid::Grid::CellButtonClick, this, &dlgDBStyle::listCellButton);
    connect(grdProp, &grid::Grid::BeforeEdit, this, &dlgDBStyle::rptBeforeEdit);
    // Refuses whatever was typed: a template name reaches the grid through rptCellButton, which
    // stores it first.
    connect(grdProp, &grid::Grid::ValidateEdit, this, [](int, int, bool& cancel) { cancel = true; });
    connect(grdProp, &grid::Grid::CellButtonClick, this, &dlgDBStyle::rptCellButton);
    connect(grdPage, &grid::Grid::ValidateEdit, this, &dlgDBStyle::listValidateEdit);
    connect(grdField, &grid::Grid::BeforeEdit, this, &dlgDBStyle::cellsBeforeEdit);
    connect(grdField, &grid::Grid::ValidateEdit, this, &dlgDBStyle::cellsValidateEdit);
    connect(grdField, &grid::Grid::AfterEdit, this, &dlgDBStyle::cellsAfterEdit);
    // A title column leaves the properties as they were. An empty content cell has no id, which
    // reads as 0 and makes LoadFieldProp clear the list.
    connect(grdField, &grid::Grid::AfterRowColChange, this, [this](int, int oldCol, int newRow, int newCol) {
        Q_UNUSED(oldCol);
        if (newRow >= grdField->FixedRows() && isContentCol(newCol))
            LoadFieldProp(grdField->CellData(newRow, newCol).toLongLong());
    });
    connect(grdPropEx, &grid::Grid::BeforeEdit, this, &dlgDBStyle::propBeforeEdit);
    connect(grdPropEx, &grid::Grid::ValidateEdit, this, &dlgDBStyle::propValidateEdit);
    // Reads the cell back after an edit, so the list shows the stored value even when
    // propValidateEdit stored nothing.
    connect(grdPropEx, &grid::Grid::AfterEdit, this, [this](int, int) { LoadFieldProp(mPropId); });
    // kind is copied by an init-capture because a structured binding cannot be captured by name
    // before C++20. exec returns after the choice has been handled, so the menu can be released
    // then.
    for (auto [g, kind] : {std::pair{grdPage, 0}, std::pair{grdField, 1}})
        connect(g, &grid::Grid::MouseDown, this, [this, kind = kind](int button, int, int, int) {
            if (button != 2)
                return;
            QMenu* menu = BuildPopupMenu(kind);
            menu->exec(QCursor::pos());
            menu->deleteLater();
        });
}

bool dlgDBStyle::allowed()
{
    return dict::AdministratorOrTell(this);
}

// Nothing is set when the user is refused. The table names later go into SQL text, so they come
// from literals: a dftTable other than exactly OrderDftRpt gives DBTblDftRpt, whatever it says.
bool dlgDBStyle::initMode(int objId, int softId, const QString& dftTable, bool bills)
{
    if (!allowed())
        return false;
    mBills = bills;
    mlngSoftID = softId;
    mlngObjID = objId;
    mlngGridType = bills ? 114 : 115;
    mstrListTable = bills ? QStringLiteral("OrderList") : QStringLiteral("DBTblList");
    mstrFieldTable = bills ? QStringLiteral("OrderField") : QStringLiteral("DBTblField");
    mstrDftRptTable = dftTable == QLatin1String("OrderDftRpt") ? dftTable : QStringLiteral("DBTblDftRpt");
    return true;
}

bool dlgDBStyle::Init(int lngOrderType, int lngSoftID, const QString& strDftTblRptFile)
{
    return initMode(lngOrderType, lngSoftID, strDftTblRptFile, true);
}

bool dlgDBStyle::InitEx(int lngGridType, int lngSoftID, const QString& strDftTblRptFile)
{
    return initMode(lngGridType, lngSoftID, strDftTblRptFile, false);
}

// Has to follow Init or InitEx, which set mlngObjID anew. A selected type of 0 or less keeps the
// layout chosen there. Group mode 1 changes what LoadTableList selects and allows deriving and
// deleting layouts.
void dlgDBStyle::SetGroupType(int lngGridType, int lngGridTypeSel, const QString& sGName)
{
    mlngGroupGridType = lngGridType;
    if (lngGridTypeSel > 0)
        mlngObjID = lngGridTypeSel;
    mlngGroupMode = 1;
    mstrGroupName = sGName;
}

QString dlgDBStyle::Message() const
{
    return lblMsg->text();
}

dlgDBStyle::~dlgDBStyle() = default;

// Fills the window once per opening: mLoaded is cleared by closeEvent and done, so a dialog shown
// again reads its lists afresh, while a second show event in between does nothing more.
void dlgDBStyle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mLoaded)
        return;
    mLoaded = true;
    showPreviewButton();
    LoadToolbarLayout(tbrToolBar);
    // The grids get their columns here; the ColIndex lookups below and the filling of the list
    // depend on it.
    InitGrid(*grdPage, mlngGridType, true);
    grdPage->SetColComboList(grdPage->ColIndex(QStringLiteral("Format")),
                             QStringLiteral("|yyyymmdd|yymmdd|yyyy0000|_yyyymmdd_|yyyymm0000|yyyymm-0000|"
                                            "yyyymmdd-0000|00000|000000|00000000||000000000"));
    InitGrid(*grdProp, 116, true);
    // Template files are chosen through the cells' buttons, shown on the current cell.
    grdPage->SetColComboList(grdPage->ColIndex(QStringLiteral("RptFileName")), QStringLiteral("..."));
    grdProp->SetColComboList(grdProp->ColIndex(QStringLiteral("FileName")), QStringLiteral("..."));
    loadTypeList();
    if (mlngGroupMode == 1) {
        cmbType->hide();
        lblMsg->show();
        LoadTableList(mlngSoftID);
        // Set after LoadTableList, because layoutRowChanged writes its own text to the same label
        // and would replace this request.
        lblMsg->setText(QStringLiteral("请为分组【%1】选择录入界面格式【%2】").arg(mstrGroupName).arg(mlngObjID));
    }
    LoadFormPosEx(this, QString::number(mlngGridType));
    TabPropEx->setCurrentIndex(GetSettingValue(kDesignerTabSetting, 0).toInt());
}

void dlgDBStyle::saveState()
{
    // Without a first showing there are no columns or position to keep. The same test stops a
    // second save when closeEvent and done both run.
    if (!mLoaded)
        return;
    SaveFormPosEx(this, QString::number(mlngGridType));
    SaveGridColWidth(grdPage, mlngGridType);
    SaveSettingValue(kDesignerTabSetting, TabPropEx->currentIndex());
}

void dlgDBStyle::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent rejects a visible dialog, which leads on to done; mLoaded is false by
    // then, so the state is saved once and done still drops the design database.
    saveState();
    mLoaded = false;
    QDialog::closeEvent(event);
}

void dlgDBStyle::done(int result)
{
    // OK and Close keep the window's place, list widths and page too.
    saveState();
    mLoaded = false;
    // The design database is the window's own: it goes when the window does.
    mDesignDb.reset();
    QDialog::done(result);
}

void dlgDBStyle::loadTypeList()
{
    db::Connection* sys = Sys();
    if (!sys)
        return;
    cmbType->clear();
    if (mBills) {
        for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int>>{
                 {"所有单据", 0}, {"进货管理", 1}, {"销售管理", 2}, {"仓库管理", 3}, {"现金银行", 5}})
            cmbType->addItem(QString::fromUtf8(name), id);
    } else {
        // When gSoftID is 117 the choice is narrowed to module 7, as LoadTableList then narrows
        // the list to layout 7001.
        auto rs = gSoftID == 117 ? sys->OpenRecordset(QStringLiteral("SELECT SoftID, Name FROM SoftParm WHERE SoftID = 7"))
                                 : sys->OpenRecordset(QStringLiteral("SELECT SoftID, Name FROM SoftParm ORDER BY SoftID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            cmbType->addItem(rs->Text(QStringLiteral("Name")),
                             static_cast<int>(LeadingNumber(rs->Text(QStringLiteral("SoftID")))));
        if (cmbType->count() == 0)
            return;
    }
    // The layout's own row decides its module, over the one the caller gave, so that the list
    // loaded below contains the layout to be selected.
    const QVariant soft = sys->Scalar(QStringLiteral("SELECT SoftID FROM %1 WHERE ID = ?").arg(mstrListTable), {mlngObjID});
    if (soft.isValid() && !soft.isNull())
        mlngSoftID = soft.toInt();
    // findData gives -1 for a module not offered, which leaves the box without a choice and the
    // list unloaded. In group mode showEvent loads the list instead.
    const int index = cmbType->findData(mlngSoftID);
    cmbType->setCurrentIndex(index);
    if (index >= 0 && mlngGroupMode == 0)
        LoadTableList(mlngSoftID);
}

void dlgDBStyle::LoadTableList(int module)
{
    db::Connection* sys = Sys();
    if (!sys)
        return;
    PointerGuard wait(Qt::WaitCursor);
    // Emptying and refilling the grid can change its current row; the flag keeps those changes
    // from loading layouts halfway. It is cleared on the failure path too, or later row changes
    // would be ignored.
    mFilling = true;
    grdPage->SetRows(grdPage->FixedRows());
    std::unique_ptr<db::Recordset> rs;
    const int parentCol = grdPage->ColIndex(QStringLiteral("ParentID"));
    if (mlngGroupMode == 1) {
        if (parentCol >= 0)
            grdPage->SetOutlineCol(parentCol);
        // Ordering by ID puts the base layout before its derived ones, whose ids are longer, as
        // with 3001 before 300101. addDelGridType relies on this when it takes the first data row
        // as the base.
        rs = sys->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE GridType = ? OR ParentID = ? ORDER BY ID").arg(mstrListTable),
                                {mlngGroupGridType, mlngGroupGridType});
    } else {
        if (parentCol >= 0)
            grdPage->SetColHidden(parentCol, true);
        rs = gSoftID == 117
            ? sys->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE SoftID = ? AND ID = 7001 ORDER BY ID").arg(mstrListTable), {module})
            : sys->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE SoftID = ? ORDER BY ID").arg(mstrListTable), {module});
    }
    if (!rs) {
        mFilling = false;
        failed(QStringLiteral("LoadTableList"), sys->LastErrorText());
        return;
    }
    int current = -1;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = grdPage->Rows();
        grdPage->SetRows(row + 1);
        const qint64 id = rs->Value(QStringLiteral("ID")).toLongLong();
        grdPage->SetRowData(row, id);
        for (int c = grdPage->FixedCols(); c < grdPage->Cols(); ++c) {
            const QString key = grdPage->ColKey(c);
            if (!key.isEmpty() && rs->HasField(key))
                grdPage->SetTextMatrix(row, c, rs->Text(key));
        }
        // Level 1 marks a derived layout; the popup menu and addDelGridType read the level to tell
        // what may be deleted.
        const bool derived = rs->HasField(QStringLiteral("ParentID")) && LeadingNumber(rs->Text(QStringLiteral("ParentID"))) > 0;
        grdPage->SetIsSubtotal(row, true);
        grdPage->SetRowOutlineLevel(row, derived ? 1 : 0);
        if (id == mlngObjID)
            current = row;
    }
    mFilling = false;
    if (current >= 0) {
        // A data column, so that the view's own current cell is this row too.
        grdPage->Select(current, std::max(grdPage->Col(), grdPage->FixedCols()));
        grdPage->ShowCell(current, grdPage->FixedCols());
        layoutRowChanged(current);
    }
}

void dlgDBStyle::layoutRowChanged(int newRow)
{
    // A row outside the data leaves mlngObjID as it is, and the panes are reloaded for that
    // layout. The fields offered in the cells come from the row's GridType, which need not equal
    // its ID.
    if (newRow >= grdPage->FixedRows() && newRow < grdPage->Rows()) {
        mlngObjID = grdPage->RowData(newRow).toLongLong();
        // Read from the row itself: the list's definition may not show these columns.
        if (db::Connection* sys = Sys()) {
            auto rs = sys->OpenRecordset(QStringLiteral("SELECT tblName, GridType FROM %1 WHERE ID = ?").arg(mstrListTable),
                                         {mlngObjID});
            if (rs && !rs->Eof()) {
                mstrTblName = rs->Text(QStringLiteral("tblName"));
                mlngCurGridType = static_cast<qint64>(LeadingNumber(rs->Text(QStringLiteral("GridType"))));
            }
            mFields = dict::LoadLayoutFieldList(*sys, mlngCurGridType);
        }
    }
    if (mlngGroupMode == 1 || !cmbType->isVisible())
        lblMsg->setText(QStringLiteral("分组【%1】录入界面格式【%2】").arg(mstrGroupName).arg(mlngObjID));
    LoadTableField(mlngObjID);
    loadRptList(mlngObjID);
    showPreviewButton();
}

void dlgDBStyle::showPreviewButton()
{
    // Follows the current layout, so that a layout with a table can be
    // previewed; the entry window shows entry layouts only, not bill heads.
    if (QAction* a = ToolbarAction(QStringLiteral("PrintPreview")))
        a->setVisible(!mstrTblName.isEmpty() && !mBills);
}

bool dlgDBStyle::isContentCol(int col) const
{
    // Keys are a pair number plus Title or Field. The first test finds the one-digit ones, 1Field
    // to 9Field; 10Field leaves 0Field after mid(1) and is found by the second.
    return grdField->ColKey(col).mid(1).startsWith(QLatin1String("Field")) || grdField->ColKey(col).endsWith(QLatin1String("Field"));
}

void dlgDBStyle::LoadTableField(qint64 id)
{
    db::Connection* sys = Sys();
    if (!sys)
        return;
    auto head = sys->OpenRecordset(QStringLiteral("SELECT Rows, Cols, tblName FROM %1 WHERE ID = ?").arg(mstrListTable), {id});
    if (!head || head->Eof())
        return;
    // Cols counts grid columns, two for each field position. With Cols 4 the grid gets 5 columns:
    // the fixed one, 1Title and 1Field in columns 1 and 2, 2Title and 2Field in 3 and 4. Content
    // cells thus stand in even columns, and a stored Col is the column of the content.
    const int rows = head->Int(QStringLiteral("Rows"));
    const int cols = head->Int(QStringLiteral("Cols"));
    mstrTblName = head->Text(QStringLiteral("tblName"));
    auto cells = sys->OpenRecordset(
        QStringLiteral("SELECT ID, Row, Col, Title, Field FROM %1 WHERE ObjID = ? ORDER BY Row, Col").arg(mstrFieldTable), {id});
    // Resizing could otherwise announce a new current cell and run LoadFieldProp on a half-filled
    // grid.
    const QSignalBlocker block(grdField);
    grdField->SetRedraw(false);
    grdField->SetRows(grdField->FixedRows());
    grdField->SetRows(grdField->FixedRows() + std::max(rows, 0));
    grdField->SetCols(grdField->FixedCols() + std::max(cols, 0));
    for (int i = 2; i < grdField->Cols(); i += 2) {
        const int k = i / 2;
        grdField->SetTextMatrix(0, i - 1, QStringLiteral("%1标题").arg(k));
        grdField->SetTextMatrix(0, i, QStringLiteral("%1内容").arg(k));
        grdField->SetColKey(i - 1, QStringLiteral("%1Title").arg(k));
        grdField->SetColKey(i, QStringLiteral("%1Field").arg(k));
        grdField->SetColWidth(i - 1, 1100);
        grdField->SetColWidth(i, 1500);
    }
    // A stored cell below the declared row count extends the grid: with Rows 3 a cell in row 5
    // makes 6 grid rows, the fixed one included. A cell whose column lies outside the grid is left
    // out.
    for (; cells && !cells->Eof(); cells->MoveNext()) {
        const int row = cells->Int(QStringLiteral("Row"));
        const int col = cells->Int(QStringLiteral("Col"));
        if (row < grdField->FixedRows())
            continue;
        if (row >= grdField->Rows())
            grdField->SetRows(row + 1);
        if (col >= 2 && col < grdField->Cols()) {
            grdField->SetTextMatrix(row, col - 1, cells->Text(QStringLiteral("Title")));
            grdField->SetTextMatrix(row, col, cells->Text(QStringLiteral("Field")));
            // The id sits on the content cell alone; a title cell finds it one column to the
            // right.
            grdField->SetCellData(row, col, cells->Value(QStringLiteral("ID")).toLongLong());
        }
    }
    // Every layout row is numbered, an empty one too.
    for (int row = grdField->FixedRows(); row < grdField->Rows(); ++row)
        grdField->SetTextMatrix(row, 0, QString::number(row));
    grdField->SetRedraw(true);
}

void dlgDBStyle::LoadFieldProp(qint64 id)
{
    // Set before the early returns: propValidateEdit writes to mPropId, so it has to match the
    // list even when that is empty.
    mPropId = id;
    grdPropEx->SetRows(grdPropEx->FixedRows());
    db::Connection* sys = Sys();
    if (!sys || id <= 0)
        return;
    auto rs = sys->OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(mstrFieldTable), {id});
    if (!rs || rs->Eof())
        return;
    for (const QString& name : dict::CellPropertyNames()) {
        const int row = grdPropEx->Rows();
        grdPropEx->SetRows(row + 1);
        grdPropEx->SetTextMatrix(row, 0, name);
        const QVariant v = rs->HasField(name) ? rs->Value(name) : QVariant();
        grdPropEx->SetTextMatrix(row, 1, dict::CellPropertyText(name, v));
    }
}

void dlgDBStyle::loadRptList(qint64 id)
{
    if (db::Connection* sys = Sys())
        LoadGridBySQL(*grdProp, *sys, QStringLiteral("SELECT * FROM %1 WHERE ObjID = ? ORDER BY OrderNo").arg(mstrDftRptTable),
                      true, 0, true, {id});
}

// Logs and reports a failed write, then reloads the cells and properties from the database. The
// callers pass the error text in, so it is taken before the reload runs further statements on the
// same connection. Returning nothing lets the void handlers end with a single return statement.
void dlgDBStyle::failed(const QString& proc, const QString& error)
{
    WriteErrLog(this, proc, {}, error);
    msgbox::Warn(QStringLiteral("保存失败！%1").arg(error), this);
    LoadTableField(mlngObjID);
    LoadFieldProp(mPropId);
}

// --- Cells ---------------------------------------------------------------------

void dlgDBStyle::cellsBeforeEdit(int row, int col, bool& cancel)
{
    if (row < grdField->FixedRows() || col < grdField->FixedCols() || !IsAdministrator()) {
        cancel = true;
        return;
    }
    // Chosen per edit, since mFields changes with the current layout. The content list carries the
    // column ids that cellsValidateEdit gets back from ComboData.
    grdField->SetColComboList(col, isContentCol(col) ? mFields.fields : mFields.titles);
}

// Stores the edit before the grid accepts it. An emptied content cell deletes its field, a chosen
// entry places or replaces one, and text in a title column renames the field to its right. The
// cell's id decides between updating and adding, so the id kept in the grid must stay true after a
// delete or a placement.
void dlgDBStyle::cellsValidateEdit(int row, int col, bool& cancel)
{
    db::Connection* sys = Sys();
    if (!sys || !allowed()) {
        cancel = true;
        return;
    }
    const QString text = grdField->EditText();
    if (isContentCol(col)) {
        const qint64 old = grdField->CellData(row, col).toLongLong();
        if (text.isEmpty()) {
            if (old > 0 && !dict::DeleteCell(*sys, mstrFieldTable, old))
                return failed(QStringLiteral("grdField_ValidateEdit"), sys->LastErrorText());
            // Forgets the deleted id; otherwise the next choice would try to update a row that is
            // gone.
            grdField->SetCellData(row, col, QVariant());
            return;
        }
        const QString data = grdField->ComboData();
        if (data.isEmpty())
            return;  // typed, not chosen: nothing is stored
        // Picking #12 gives 12, looked up as 12K; the remark line gives -1K, which is tested again
        // below.
        const QString key = data + QStringLiteral("K");
        if (!mFields.byKey.contains(key))
            return;
        const clsCalcParm candidate = mFields.byKey.value(key);
        // A cell inside another field's span takes no field of its own.
        bool readFailed = false;
        // The cell's own field is passed as the exception, so it can be replaced in place. A field
        // two positions wide that starts in column 4 also covers column 6, so a choice there is
        // refused.
        if (const auto other = dict::OverlappingField(*sys, mstrFieldTable, mlngObjID, old, row, col, 1, 1, &readFailed)) {
            msgbox::Warn(dict::CoveredCellMessage(row, col, *other), this);
            cancel = true;
            return;
        }
        // An unreadable layout also gives no overlap, so the flag must be tested before the field
        // is placed.
        if (readFailed)
            return failed(QStringLiteral("grdField_ValidateEdit"), sys->LastErrorText());
        const qint64 id = dict::PlaceCellField(*sys, mstrFieldTable, mlngObjID, row, col, old, candidate, key == QLatin1String("-1K"));
        if (id <= 0)
            return failed(QStringLiteral("grdField_ValidateEdit"), sys->LastErrorText());
        // The caption goes into the title cell first, because cellsAfterEdit builds the content
        // text from it.
        grdField->SetTextMatrix(row, col - 1, candidate.Name);
        grdField->SetCellData(row, col, id);
        LoadFieldProp(id);
    } else {
        // A title without a field beside it has no row to be stored in, so no write is made.
        const qint64 id = grdField->CellData(row, col + 1).toLongLong();
        if (id > 0 && !dict::SetCellTitle(*sys, mstrFieldTable, id, text))
            return failed(QStringLiteral("grdField_ValidateEdit"), sys->LastErrorText());
    }
}

void dlgDBStyle::cellsAfterEdit(int row, int col)
{
    // Replaces the picked entry's text by @ and the title, so Qty shows as @Qty. This is display
    // alone; LoadTableField later puts the stored Field value there.
    if (isContentCol(col) && !grdField->TextMatrix(row, col).isEmpty())
        grdField->SetTextMatrix(row, col, QStringLiteral("@") + grdField->TextMatrix(row, col - 1));
}

void dlgDBStyle::procAdd()
{
    db::Connection* sys = Sys();
    const int r = grdField->Row();
    if (!sys || r < grdField->FixedRows())
        return;
    if (!dict::InsertLayoutRow(*sys, mstrFieldTable, mlngObjID, r))
        return failed(QStringLiteral("ProcAdd"), sys->LastErrorText());
    LoadTableField(mlngObjID);
}

void dlgDBStyle::procDel(int mode)
{
    // Mode 4 removes whole layout rows, another mode the single field of the current pair. Either
    // way the grid is reloaded, as rows below may have moved and ids are gone.
    db::Connection* sys = Sys();
    const int r = grdField->Row();
    int c = grdField->Col();
    if (!sys || r < grdField->FixedRows() || c < grdField->FixedCols())
        return;
    if (mode == 4) {
        // The current row counts as selected when none is.
        if (grdField->SelectedRows() == 0)
            grdField->SetIsSelected(r, true);
        QString prompt;
        QList<int> selected;
        if (!ShowDelMsg(*grdField, prompt, selected))
            return;
        const std::vector<int> rows(selected.cbegin(), selected.cend());
        if (!dict::DeleteLayoutRows(*sys, mstrFieldTable, mlngObjID, rows))
            return failed(QStringLiteral("ProcDel"), sys->LastErrorText());
    } else {
        // On a title the field is one column further right: column 3 becomes 4.
        if (!isContentCol(c))
            ++c;
        if (!dict::DeleteCellAt(*sys, mstrFieldTable, mlngObjID, r, c))
            return failed(QStringLiteral("ProcDel"), sys->LastErrorText());
    }
    LoadTableField(mlngObjID);
}

// Runs when the designer is left with OK. The user is told of the duplicates one by one before
// they are removed in a single call; the result says whether there were some, not whether the
// removal worked.
bool dlgDBStyle::hasSame()
{
    db::Connection* sys = Sys();
    if (!sys)
        return false;
    bool ok = false;
    const auto found = dict::FindDuplicateCells(*sys, mstrFieldTable, mlngObjID, &ok);
    for (const dict::DuplicateCell& d : found)
        msgbox::Warn(d.Message(), this);
    if (!found.empty() && !dict::RemoveDuplicateCells(*sys, mstrFieldTable, mlngObjID, found))
        failed(QStringLiteral("HasSame"), sys->LastErrorText());
    return !found.empty();
}

void dlgDBStyle::autoFill()
{
    db::Connection* sys = Sys();
    if (!sys || mlngObjID <= 0)
        return;
    if (!msgbox::AskYesNo(QStringLiteral("自动填充将清除该录入界面格式现有的所有字段，重新排列，是否继续？"), this))
        return;
    QString error;
    // A negative count is a failure; 0 is a valid result and still reloads the cells. The lambda
    // tells the filler whether a drop-down list of that name exists.
    const int placed = dict::AutoFillLayout(*sys, mstrListTable, mstrFieldTable, mlngObjID, mlngCurGridType,
                                            [](const QString& name) { return gDicTypeList.Exists(name); }, &error);
    if (placed < 0)
        return failed(QStringLiteral("AutoFill"), error);
    LoadTableField(mlngObjID);
}

// --- Properties ----------------------------------------------------------------

void dlgDBStyle::propBeforeEdit(int row, int col, bool& cancel)
{
    if (col != 1 || row < grdPropEx->FixedRows() || !IsAdministrator()) {
        cancel = true;
        return;
    }
    // The property's list, for this edit only: the other rows keep their texts.
    grdPropEx->SetComboList(dict::CellPropertyList(grdPropEx->TextMatrix(row, 0)));
}

void dlgDBStyle::propValidateEdit(int row, int col, bool& cancel)
{
    db::Connection* sys = Sys();
    if (!sys || col != 1 || !allowed()) {
        cancel = true;
        return;
    }
    const QString name = grdPropEx->TextMatrix(row, 0);
    // These return without cancelling: the edit ends, nothing is stored, and the AfterEdit handler
    // reads the old value back. The names are in lower case to match the lowered property name.
    static const QStringList shownOnly{QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("row"), QStringLiteral("col")};
    if (shownOnly.contains(name.toLower()))
        return;
    const bool coded = !dict::CellPropertyList(name).isEmpty();
    const QString code = coded ? grdPropEx->ComboData() : QString();
    if (coded && code.isEmpty())
        return;  // typed, not chosen
    if (!dict::SetCellProperty(*sys, mstrFieldTable, mPropId, name, grdPropEx->EditText(), code))
        failed(QStringLiteral("grdPropEx_ValidateEdit"), sys->LastErrorText());
}

// --- Layout list ---------------------------------------------------------------

void dlgDBStyle::listBeforeEdit(int row, int col, bool& cancel)
{
    if (row < grdPage->FixedRows() || !dict::IsLayoutColumnEditable(grdPage->ColKey(col)) || !IsAdministrator()) {
        cancel = true;
        return;
    }
    // The template is typed or chosen through the cell's button.
    if (grdPage->ColKey(col) == QLatin1String("RptFileName"))
        grdPage->SetColComboList(col, QStringLiteral("..."));
}

void dlgDBStyle::listValidateEdit(int row, int col, bool& cancel)
{
    db::Connection* sys = Sys();
    if (!sys || !allowed()) {
        cancel = true;
        return;
    }
    // The edited row becomes the current layout, so the queued reload below refers to it.
    mlngObjID = grdPage->RowData(row).toLongLong();
    QString error;
    if (!dict::SetLayoutValue(*sys, mstrListTable, mlngObjID, grdPage->ColKey(col), grdPage->EditText(), &error)) {
        cancel = true;
        WriteErrLog(this, QStringLiteral("grdPage_ValidateEdit"), {}, error);
        msgbox::Warn(QStringLiteral("保存失败！%1").arg(error), this);
        return;
    }
    const QString key = grdPage->ColKey(col);
    // Rows and Cols set the size of the cells grid. The reload is queued so that it runs after
    // this edit has finished, and it is dropped if the dialog is destroyed first.
    if (key == QLatin1String("Rows") || key == QLatin1String("Cols"))
        QMetaObject::invokeMethod(this, [this] { LoadTableField(mlngObjID); }, Qt::QueuedConnection);
}

void dlgDBStyle::addDelGridType(int mode)
{
    // Mode 0 derives a layout from the group's base, another mode deletes the selected derived
    // ones. mlngObjID is set before the list is reloaded, as LoadTableList makes that layout's row
    // current.
    db::Connection* sys = Sys();
    if (!sys || mlngGroupMode != 1)
        return;
    QString error;
    if (mode == 0) {
        const qint64 id = dict::DeriveLayout(*sys, mstrListTable, mlngGroupGridType, &error);
        if (id <= 0) {
            WriteErrLog(this, QStringLiteral("ProcAddDelGridType"), {}, error);
            msgbox::Warn(QStringLiteral("增加录入界面样式失败！%1").arg(error), this);
            return;
        }
        mlngObjID = id;
    } else {
        // The base layout, the first data row, stays whatever is selected.
        const int base = grdPage->FixedRows();
        if (grdPage->Row() <= base)
            return;
        QString prompt;
        QList<int> rows;
        if (!ShowDelMsg(*grdPage, prompt, rows))
            return;
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            const int r = *it;
            if (r <= base || grdPage->RowOutlineLevel(r) < 1)
                continue;
            const qint64 id = grdPage->RowData(r).toLongLong();
            // Each layout goes in a transaction of its own, so those deleted before a failure stay
            // deleted; the list is reloaded after the break to show what is left.
            if (!dict::DeleteDerivedLayout(*sys, mstrListTable, mstrFieldTable, id, &error)) {
                WriteErrLog(this, QStringLiteral("ProcAddDelGridType"), {}, error);
                msgbox::Warn(QStringLiteral("删除录入界面样式失败！%1").arg(error), this);
                break;
            }
        }
        mlngObjID = mlngGroupGridType;
    }
    LoadTableList(mlngSoftID);

}

// --- Commands ------------------------------------------------------------------

QMenu* dlgDBStyle::BuildPopupMenu(int kind)
{
    // The menu belongs to the dialog, and the MouseDown handler releases it after use. The numbers
    // given here are the ones WinCmdMsg switches on, so the two must change together.
    auto* menu = new QMenu(this);
    auto item = [&](const QString& caption, int id) {
        connect(menu->addAction(caption), &QAction::triggered, this, [this, id] { WinCmdMsg(id); });
    };
    if (kind == 0) {
        item(QStringLiteral("显示隐藏列"), 1);
        if (mlngGroupMode == 1) {
            item(QStringLiteral("增加录入界面样式"), 6);
            const int r = grdPage->Row();
            if (r > grdPage->FixedRows() && r < grdPage->Rows() && grdPage->RowOutlineLevel(r) >= 1)
                item(QStringLiteral("删除界面录入样式"), 7);
        }
    } else if (kind == 1) {
        item(QStringLiteral("增加一行"), 5);
        item(QStringLiteral("删除选定行"), 4);
        item(QStringLiteral("删除选定字段"), 3);
        item(QStringLiteral("自动填充"), 2);
    }
    return menu;
}

void dlgDBStyle::WinCmdMsg(int id)
{
    // Deriving and deleting a group's layouts answer a non-administrator in their own words.
    if (id == 6 || id == 7) {
        if (!IsAdministrator()) {
            msgbox::Warn(AdministratorOnlyMessage(), this);
            return;
        }
    } else if (!allowed()) {
        return;
    }
    switch (id) {
    case 1: showGridSet(grdPage, mlngGridType); break;
    case 2: autoFill(); break;
    case 3: procDel(3); break;
    case 4: procDel(4); break;
    case 5: procAdd(); break;
    case 6: addDelGridType(0); break;
    case 7: addDelGridType(1); break;
    default: break;
    }
}

QAction* dlgDBStyle::ToolbarAction(const QString& key) const
{
    return tbrToolBar->findChild<QAction*>(key);
}

void dlgDBStyle::ToolbarClick(const QString& key)
{
    // Edits are stored when they are made, so Close takes nothing back. OK differs in running the
    // duplicate check first and in the value left in mRet; found duplicates do not keep the dialog
    // open.
    if (key == QLatin1String("OK")) {
        mRet = 1;
        hasSame();
        accept();
    } else if (key == QLatin1String("Close")) {
        mRet = 2;
        reject();
    } else if (key == QLatin1String("PrintPreview")) {
        preview();
    } else if (key == QLatin1String("Help")) {
        msgbox::Show(QStringLiteral("注意 对于分组ID( GroupID )在设计字段时注意，注意不要随便删除！"), msgbox::Buttons::Ok,
                     msgbox::Icon::None, this);
    }
}

// --- Preview, print templates, design database ----------------------------------

void dlgDBStyle::preview()
{
    if (mstrTblName.isEmpty() || mlngObjID <= 0 || mBills)
        return;
    // done drops the design database, so it is opened again when a preview next needs it.
    if (mlngDesignDB == 1 && !mDesignDb)
        mDesignDb = dict::OpenDesignDb(dict::DesignDbPath());
    // The routine receives the bare address as void* and must cast it back to db::Connection*;
    // ownership stays with mDesignDb or gDbAdo.
    db::Connection* conn = mlngDesignDB == 1 ? mDesignDb.get() : gDbAdo.get();
    if (!conn || !conn->IsOpen())
        return;
    // Opened for looking only: the preview never writes a record.
    shell::RunRoutine(QStringLiteral("PreviewLayout"),
                      {shell::ObjectArg(this), static_cast<int>(mlngObjID), mstrTblName,
                       QVariant::fromValue(static_cast<void*>(conn))});
}

void dlgDBStyle::showGridSet(grid::Grid* grid, int gridType)
{
    // show returns at once and the dialog deletes itself on closing, so the pointer must not be
    // kept and no result is available here.
    auto* dlg = new dlgGridSet(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowModality(Qt::WindowModal);
    dlg->Init(grid, gridType, 0, nullptr);
    dlg->show();
}

void dlgDBStyle::GridSetClick()
{
    if (!allowed())
        return;
    const int r = grdPage->Row();
    if (r <= 0 || r < grdPage->FixedRows() || r >= grdPage->Rows()) {
        msgbox::Warn(QStringLiteral("请选定要设置的表格！"), this);
        grdPage->setFocus();
        return;
    }
    const int col = grdPage->ColIndex(QStringLiteral("GridType"));
    const QString text = col >= 0 ? grdPage->TextMatrix(r, col) : QString();
    // The definition to set is the one named in the row, not grdPage's own, so no grid is handed
    // over.
    showGridSet(nullptr, static_cast<int>(LeadingNumber(text)));
}

QAction* dlgDBStyle::TemplateToolbarAction(const QString& key) const
{
    return tbrTop->findChild<QAction*>(key);
}

void dlgDBStyle::TemplateToolbarClick(const QString& key)
{
    if (key == QLatin1String("Exit")) {
        close();
        return;
    }
    if (key == QLatin1String("Export") || key == QLatin1String("Excel")) {
        shell::RunRoutine(QStringLiteral("ProcExport"), {shell::ObjectArg(this), shell::ObjectArg(grdProp), windowTitle()});
        return;
    }
    static const QHash<QString, int> moves{{QStringLiteral("Top"), 4},   {QStringLiteral("First"), 4},
                                           {QStringLiteral("Up"), 2},    {QStringLiteral("Down"), 3},
                                           {QStringLiteral("Bottom"), 5}, {QStringLiteral("Last"), 5}};
    const bool add = key == QLatin1String("Add");
    const bool del = key == QLatin1String("Delete");
    if (!add && !del && !moves.contains(key))
        return;
    db::Connection* sys = Sys();
    if (!sys || !allowed())
        return;
    if (add) {
        // The new row is tied to the current layout through ObjID, so without a layout none is
        // added.
        if (mlngObjID > 0)
            GridAddRecord(*grdProp, grid::NodeRelation::NextSibling, *sys, mstrDftRptTable, QStringLiteral("ObjID"),
                          mlngObjID);
    } else if (del) {
        GridDelFromDB(*grdProp, *sys, mstrDftRptTable, false, false);
    } else if (grdProp->Row() >= grdProp->FixedRows()) {
        ProcGridMove(*grdProp, moves.value(key), true, sys, mstrDftRptTable);
    }
}

QString dlgDBStyle::chooseTemplateFile()
{
    const QString path = SelectOpenFile(QString(), QStringLiteral("tab"));
    // Folder and last extension are cut off, bill.v2.tab giving bill.v2; an empty result means no
    // file was chosen.
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

void dlgDBStyle::listCellButton(int row, int col)
{
    if (row < grdPage->FixedRows() || grdPage->ColKey(col) != QLatin1String("RptFileName") || !allowed())
        return;
    db::Connection* sys = Sys();
    if (!sys)
        return;
    mlngObjID = grdPage->RowData(row).toLongLong();
    const QString name = chooseTemplateFile();
    if (name.isEmpty())
        return;
    QString error;
    if (!dict::SetLayoutValue(*sys, mstrListTable, mlngObjID, QStringLiteral("RptFileName"), name, &error)) {
        WriteErrLog(this, QStringLiteral("grdPage_CellButtonClick"), {}, error);
        msgbox::Warn(QStringLiteral("保存失败！%1").arg(error), this);
        return;
    }
    grdPage->SetTextMatrix(row, col, name);
}

void dlgDBStyle::rptBeforeEdit(int row, int col, bool& cancel)
{
    // Only the file name changes, and only through its button.
    if (row < grdProp->FixedRows() || grdProp->ColKey(col) != QLatin1String("FileName") || !IsAdministrator()) {
        cancel = true;
        return;
    }
    grdProp->SetColComboList(col, QStringLiteral("..."));
}

void dlgDBStyle::rptCellButton(int row, int col)
{
    if (row < grdProp->FixedRows() || grdProp->ColKey(col) != QLatin1String("FileName") || !allowed())
        return;
    db::Connection* sys = Sys();
    if (!sys)
        return;
    const QString name = chooseTemplateFile();
    if (name.isEmpty())
        return;
    const int idCol = grdProp->ColIndex(QStringLiteral("ID"));
    // Without an ID column the id is 0 and the update is not tried; the message then has no
    // database reason to add.
    const qint64 id = idCol >= 0 ? static_cast<qint64>(LeadingNumber(grdProp->TextMatrix(row, idCol))) : 0;
    if (id <= 0 || !sys->Execute(QStringLiteral("UPDATE %1 SET FileName = ? WHERE ID = ?").arg(mstrDftRptTable), {name, id})) {
        WriteErrLog(this, QStringLiteral("grdPage_CellButtonClick"), {}, sys->LastErrorText());
        msgbox::Warn(id <= 0 ? QStringLiteral("保存失败！") : sys->FailureMessageWithReason(QStringLiteral("保存失败！")), this);
        return;
    }
    grdProp->SetTextMatrix(row, col, name);
}

void dlgDBStyle::OpenDesignDB()
{
    // Takes the place of Init or InitEx. A refused user leaves before the design mode is set up.
    if (!InitEx(0, 0, QStringLiteral("DBTblDftRpt")))
        return;
    // For PrintPreview this holds until the window is shown, when showPreviewButton decides by the
    // current layout.
    for (const char* key : {"Add", "Delete", "PrintPreview"})
        ToolbarAction(QString::fromUtf8(key))->setVisible(true);
    tbrTop2->show();
    lstNav->clear();
    if (db::Connection* sys = Sys()) {
        auto rs = sys->OpenRecordset(QStringLiteral("SELECT ID, Name FROM GridGroup ORDER BY OrderNo"));
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            auto* item = new QListWidgetItem(rs->Text(QStringLiteral("ID")) + QLatin1Char('|') + rs->Text(QStringLiteral("Name")), lstNav);
            item->setData(Qt::UserRole, static_cast<int>(LeadingNumber(rs->Text(QStringLiteral("ID")))));
        }
    }
    // Set before the file is looked for: from here on preview uses the design database, and it
    // tries again to open it when none was opened here.
    mlngDesignDB = 1;
    lstNav->setMinimumWidth(2500 / 15);
    lstNav->show();
    bool exists = false;
    const QString path = dict::DesignDbPath(&exists);
    if (!exists) {
        msgbox::Warn(QStringLiteral("文件") + path
                         + QStringLiteral("不存在！可能是由于您没有删掉原来旧的帐套，请删掉这个不存在的帐套后新建一个帐套！"),
                     this);
        return;
    }
    mDesignDb = dict::OpenDesignDb(path);
}
