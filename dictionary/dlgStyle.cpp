/*
 * Shows the bill kinds of a business type in one grid and the chosen kind's print caption and
 * title/content cells in another, all read from the system database. Init stores the two ids and
 * showEvent loads from them, so Init has to come before the window is shown. Edits take two paths:
 * a cell of the kind list is written as soon as it is entered, while the caption and the style
 * cells raise mblnModified and are written by OK or by a move to another kind. closeEvent and done
 * both end in leave.
 */
#include "dictionary/dlgStyle.h"

#include "dictionary/DesignerRights.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/ToolbarIcons.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace {

// Gives null when the system database is absent or closed, so callers test one pointer before they
// read or write.
db::Connection* StyleSys()
{
    return gDbSys && gDbSys->IsOpen() ? gDbSys.get() : nullptr;
}

}  // namespace

dlgStyle::dlgStyle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgStyle"));
    setWindowTitle(QStringLiteral("单据样式设计"));
    resize(860, 560);

    tbrToolBar = new QToolBar(this);
    tbrToolBar->setObjectName(QStringLiteral("tbrToolBar"));
    tbrToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const auto& [caption, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"添加", "Insert"}, {"删除", "Del"}, {"另存", "SaveAs"}, {"确定", "OK"}, {"关闭", "Close"}}) {
        QAction* a = tbrToolBar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(key));
        connect(a, &QAction::triggered, this, [this, k = QString::fromUtf8(key)] { ToolbarClick(k); });
    }
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setMinimumWidth(140);
    for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int>>{
             {"所有单据", 0}, {"进货管理", 1}, {"销售管理", 2}, {"仓库管理", 3}, {"现金银行", 5}})
        cmbType->addItem(QString::fromUtf8(name), id);
    // No type is chosen until showEvent looks up the one Init was given.
    cmbType->setCurrentIndex(-1);

    grdOrderList = new grid::Grid(this);
    grdOrderList->setObjectName(QStringLiteral("grdOrderList"));
    grdOrderList->SetEditable(2);
    grdOrderList->SetFixedRows(1);
    grdOrderList->SetFixedCols(1);
    grdOrderList->SetCols(6);
    grdOrderList->SetRows(1);
    const std::pair<const char*, const char*> listCols[] = {
        {"", ""}, {"类型", "OrderType"}, {"前缀", "PreCode"}, {"名称", "Name"}, {"标题", "Caption"}, {"缺省报表", "RptFileName"}};
    const int listWidths[] = {400, 800, 900, 1800, 1800, 1800};
    // The column keys are OrderList field names: loadOrderList finds its columns by them and
    // listValidateEdit passes them on as the field to write.
    for (int c = 0; c < 6; ++c) {
        grdOrderList->SetTextMatrix(0, c, QString::fromUtf8(listCols[c].first));
        grdOrderList->SetColKey(c, QString::fromUtf8(listCols[c].second));
        grdOrderList->SetColWidth(c, listWidths[c]);
    }
    grdOrderList->SetColComboList(5, QStringLiteral("..."));

    auto* lblCaption = new QLabel(QStringLiteral("当前单据："), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    txtCaption = new QLineEdit(this);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));

    grdStyle = new grid::Grid(this);
    grdStyle->setObjectName(QStringLiteral("grdStyle"));
    grdStyle->SetEditable(2);
    grdStyle->SetFixedRows(1);
    grdStyle->SetFixedCols(1);
    grdStyle->SetCols(8);
    grdStyle->SetRows(1 + dict::kStyleRows);
    grdStyle->SetColWidth(0, 400);
    grdStyle->SetColWidth(1, 900);
    // Pair p sits in columns 2p and 2p + 1, after the row number and the section name: pair 1
    // takes columns 2 and 3, pair 3 takes 6 and 7, the last of the eight. Loading and saving use
    // the same sum.
    for (int p = 1; p <= dict::kStylePairs; ++p) {
        grdStyle->SetTextMatrix(0, 2 * p, QStringLiteral("标题%1").arg(p));
        grdStyle->SetTextMatrix(0, 2 * p + 1, QStringLiteral("内容%1").arg(p));
        grdStyle->SetColKey(2 * p, QStringLiteral("Title%1").arg(p));
        grdStyle->SetColKey(2 * p + 1, QStringLiteral("Field%1").arg(p));
        grdStyle->SetColWidth(2 * p, 1100);
        grdStyle->SetColWidth(2 * p + 1, 1500);
    }
    for (int r = 1; r <= dict::kStyleRows; ++r) {
        grdStyle->SetTextMatrix(r, 0, QString::number(r));
        // The last row is the bill's foot, the rows above it are the body.
        grdStyle->SetTextMatrix(r, 1, r < dict::kStyleRows ? QStringLiteral("单据体") : QStringLiteral("单据尾"));
    }

    auto* top = new QHBoxLayout;
    top->addWidget(cmbType);
    top->addWidget(tbrToolBar, 1);
    auto* caption = new QHBoxLayout;
    caption->addWidget(lblCaption);
    caption->addWidget(txtCaption, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdOrderList, 3);
    layout->addLayout(caption);
    layout->addWidget(grdStyle, 2);

    // The activated signal comes from a user's choice and not from setCurrentIndex, so showEvent
    // can set the chooser without loading the list twice.
    connect(cmbType, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        mlngBusinessType = cmbType->itemData(index).toInt();
        loadOrderList(mlngBusinessType);
    });
    connect(grdOrderList, &grid::Grid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // Moves within one row need no reload, and the rows that loadOrderList is still adding
        // must not trigger a save or a load.
        if (oldRow != newRow && !mFilling)
            listRowChanged(oldRow, newRow);
    });
    connect(grdOrderList, &grid::Grid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        // Column 0 is the row number and column 1 the bill type that identifies the row; with Name
        // locked too, the prefix, the caption and the default template stay editable.
        cancel = row < 1 || col < 2 || grdOrderList->ColKey(col) == QLatin1String("Name") || !IsAdministrator();
    });
    connect(grdOrderList, &grid::Grid::ValidateEdit, this, &dlgStyle::listValidateEdit);
    connect(grdOrderList, &grid::Grid::CellButtonClick, this, &dlgStyle::listCellButton);
    connect(grdStyle, &grid::Grid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        cancel = row < 1 || col < 2 || !IsAdministrator();
    });
    connect(grdStyle, &grid::Grid::AfterEdit, this, [this](int, int) { mblnModified = true; });
    // textEdited is sent for typing and not for setText, so filling the box in loadOrderStyle does
    // not count as an edit.
    connect(txtCaption, &QLineEdit::textEdited, this, [this] { mblnModified = true; });
}

bool dlgStyle::allowed()
{
    return dict::AdministratorOrTell(this);
}

bool dlgStyle::Init(int lngOrderType, int lngBusinessType)
{
    if (!allowed())
        return false;
    mlngOrderType = lngOrderType;
    mlngBusinessType = lngBusinessType;
    return true;
}

void dlgStyle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mLoaded)
        return;
    // A window can be shown more than once; the flag keeps a repeated show from reloading over
    // edits. leave clears it, so the next opening loads afresh.
    mLoaded = true;
    LoadToolbarLayout(tbrToolBar);
    const int index = cmbType->findData(mlngBusinessType);
    cmbType->setCurrentIndex(index);
    // findData gives -1 for a business type the chooser does not offer. The list then stays empty,
    // but the style of the bill type is still loaded below.
    if (index >= 0)
        loadOrderList(mlngBusinessType);
    loadOrderStyle(mlngOrderType);
    LoadFormPos(this);
}

void dlgStyle::closeEvent(QCloseEvent* event)
{
    leave();
    QDialog::closeEvent(event);
}

// accept ends here without a close event, so closeEvent alone would miss the OK button.
void dlgStyle::done(int result)
{
    leave();
    QDialog::done(result);
}

// However the window goes: its place is kept, unsaved style edits are dropped.
void dlgStyle::leave()
{
    // Closing can pass through both closeEvent and done. The first call clears mLoaded, so the
    // position is saved once, and not at all for a window that was never shown.
    if (mLoaded)
        SaveFormPos(this);
    mLoaded = false;
    mblnModified = false;
}

void dlgStyle::loadOrderList(int businessType)
{
    db::Connection* sys = StyleSys();
    mFilling = true;
    grdOrderList->SetRows(1);
    auto rs = sys ? sys->OpenRecordset(QStringLiteral("SELECT * FROM OrderList WHERE BusinessType = ? ORDER BY ID"),
                                       {businessType})
                  : nullptr;
    if (!rs) {
        mFilling = false;
        // Without a connection the list is left empty and nothing is logged; a query that failed
        // is logged with the driver's text.
        if (sys)
            WriteErrLog(this, QStringLiteral("LoadOrderList"), {}, sys->LastErrorText());
        return;
    }
    int current = -1;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = grdOrderList->Rows();
        grdOrderList->SetRows(row + 1);
        const int type = static_cast<int>(LeadingNumber(rs->Text(QStringLiteral("OrderType"))));
        // The type is kept as row data, from which the row change and the cell writes take the
        // bill kind.
        grdOrderList->SetRowData(row, type);
        grdOrderList->SetTextMatrix(row, 0, QString::number(row));
        for (const char* key : {"OrderType", "Name", "Caption", "PreCode", "RptFileName"})
            grdOrderList->SetTextMatrix(row, grdOrderList->ColIndex(QString::fromUtf8(key)), rs->Text(QString::fromUtf8(key)));
        // The first row of the wanted type wins if several carry it.
        if (type == mlngOrderType && current < 0)
            current = row;
    }
    mFilling = false;
    // Data rows start at 1, so a value above 0 means the type was found. The row is selected after
    // mFilling is cleared, so a resulting row change is handled like a user's.
    if (current > 0) {
        grdOrderList->Select(current, 2);
        grdOrderList->ShowCell(current, 2);
    }
}

void dlgStyle::loadOrderStyle(int orderType)
{
    db::Connection* sys = StyleSys();
    dict::BillStyle style;
    if (!sys || !dict::LoadBillStyle(*sys, orderType, style))
        return;  // caption and cells keep what they show
    txtCaption->setText(style.caption);
    for (int r = 1; r <= dict::kStyleRows; ++r)
        for (int p = 1; p <= dict::kStylePairs; ++p) {
            // The style array counts from 0 and the grid from 1: cells[0][0] fills row 1, columns
            // 2 and 3.
            const dict::StyleCell& cell = style.cells[r - 1][p - 1];
            grdStyle->SetTextMatrix(r, 2 * p, cell.title);
            grdStyle->SetTextMatrix(r, 2 * p + 1, cell.field);
        }
}

bool dlgStyle::saveOrderStyle(int orderType)
{
    db::Connection* sys = StyleSys();
    if (!sys || !allowed())
        return false;
    // The whole style is rebuilt from the screen and written in one call, so cells that were not
    // touched are written again with their shown text.
    dict::BillStyle style;
    style.caption = txtCaption->text();
    for (int r = 1; r <= dict::kStyleRows; ++r)
        for (int p = 1; p <= dict::kStylePairs; ++p)
            style.cells[r - 1][p - 1] = {grdStyle->TextMatrix(r, 2 * p), grdStyle->TextMatrix(r, 2 * p + 1)};
    QString error;
    if (!dict::SaveBillStyle(*sys, orderType, style, &error)) {
        WriteErrLog(this, QStringLiteral("Init"), {}, error);
        msgbox::Warn(QStringLiteral("保存失败！%1").arg(error), this);
        return false;
    }
    return true;
}

void dlgStyle::listRowChanged(int oldRow, int newRow)
{
    if (newRow < 1 || newRow >= grdOrderList->Rows())
        return;
    // The caption box and the style grid are shared by all kinds, so pending edits are written
    // under the old row's type before the new style overwrites them. The range check covers an old
    // row that went when the list was refilled.
    if (mblnModified && oldRow >= 1 && oldRow < grdOrderList->Rows()) {
        // Unsaved edits stay on screen when the save fails.
        if (!saveOrderStyle(grdOrderList->RowData(oldRow).toInt()))
            return;
        mblnModified = false;
    }
    mlngOrderType = grdOrderList->RowData(newRow).toInt();
    loadOrderStyle(mlngOrderType);
}

void dlgStyle::listValidateEdit(int row, int col, bool& cancel)
{
    db::Connection* sys = StyleSys();
    if (!sys || !allowed()) {
        cancel = true;
        return;
    }
    mlngOrderType = grdOrderList->RowData(row).toInt();
    QString error;
    // During validation the new text is in EditText, while the cell still holds the old one.
    // Cancelling keeps a value the database refused out of the list.
    if (!dict::SetBillKindText(*sys, mlngOrderType, grdOrderList->ColKey(col), grdOrderList->EditText(), &error)) {
        cancel = true;
        WriteErrLog(this, QStringLiteral("grdOrderList_ValidateEdit"), {}, error);
        msgbox::Warn(QStringLiteral("保存失败！%1").arg(error), this);
    }
}

void dlgStyle::listCellButton(int row, int col)
{
    if (row < 1 || grdOrderList->ColKey(col) != QLatin1String("RptFileName") || !allowed())
        return;
    db::Connection* sys = StyleSys();
    if (!sys)
        return;
    const QString path = SelectOpenFile(QString(), QStringLiteral("tab"));
    mlngOrderType = grdOrderList->RowData(row).toInt();
    // Only the name without folder and last extension is stored: D:/rpt/sale.v2.tab becomes
    // sale.v2.
    const QString name = QFileInfo(path).completeBaseName();
    if (path.isEmpty() || name.isEmpty())
        return;
    QString error;
    if (!dict::SetBillKindText(*sys, mlngOrderType, QStringLiteral("RptFileName"), name, &error)) {
        WriteErrLog(this, QStringLiteral("grdOrderList_CellButtonClick"), {}, error);
        msgbox::Warn(QStringLiteral("保存失败！%1").arg(error), this);
        return;
    }
    // The cell follows the database, so it changes only after the write went through.
    grdOrderList->SetTextMatrix(row, col, name);
}

void dlgStyle::ToolbarClick(const QString& key)
{
    if (key == QLatin1String("OK")) {
        // A failed or refused save keeps the window open with the edits on screen; mRet is set
        // before accept so that it is in place when the dialog finishes.
        if (!saveOrderStyle(mlngOrderType))
            return;
        mblnModified = false;
        mRet = 1;
        accept();
    } else if (key == QLatin1String("Close")) {
        mRet = 2;
        close();
    }
}
