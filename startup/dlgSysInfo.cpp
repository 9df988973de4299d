/*
 * Shows the Sys_Info entries of gDbAdo in a grid window and stores changes as they are made. The
 * first show asks CheckAdministrator, may turn editing off and loads the rows, so SetMsgID has to
 * be called before it. Each row carries its entry's ID as row data, and edits and deletions find
 * the stored entry through that, not through the row number. A cell edit passes onBeforeEdit and
 * then onValidateEdit, while the tool bar and the right-button menu both lead to ProcDelCLInfo and
 * exportGrid.
 */
#include "startup/dlgSysInfo.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/ToolbarIcons.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "foundation/ErrorLog.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AdminCheck.h"
#include "startup/Services.h"
#include "startup/SysInfoStore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// One grid column: the key used for lookups, the header text in UTF-8 and the width in twips. The
// place in the table is the column index, and the constructor addresses columns 1 to 3 by number,
// so a reordering has to be followed there.
struct SysInfoColumn {
    const char* key;
    const char* caption;
    int twips;
};
// Column 0 is the row number; column 1 the hidden outline column.
const SysInfoColumn kSysInfoColumns[] = {
    {"", "", 315}, {"", "", 900}, {"IsOrg", "系统数据", 900}, {"ID", "", 900},
    {"Code", "编码", 1560}, {"Name", "名称", 2535}, {"Cont", "内容", 2985},
};

// Tells which entries keep their content out of the grid. Case and outer blanks are ignored, so "
// rgnType " matches. LoadSysInfo leaves such a cell empty and onBeforeEdit locks it; without the
// lock, typing into the empty cell would write over the stored content.
bool hidesContent(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    return c == QStringLiteral("RGNTYPE") || c == QStringLiteral("PROJTYPE");
}

}  // namespace

dlgSysInfo::dlgSysInfo(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("dlgSysInfo"));
    setWindowTitle(QStringLiteral("单位资料"));
    // Closing deletes the window, so it must be created with new and its pointer not used after
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(11400 / 15, 6000 / 15);

    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char* caption;
        const char* key;
    } buttons[] = {{"增加", "Add"},   {"修改", "Edit"}, {"删除", "Delete"},       {"导出", "Export"},
                   {"顶部", "First"}, {"向上", "Up"},   {"向下", "Down"},         {"底部", "Last"},
                   {"保存", "Save"},  {"打印", "PrintPreview"}, {"取消", "Cancel"}, {"设置", "Set"},
                   {"退出", "Exit"}};
    for (const auto& b : buttons) {
        QAction* a = tbrTop->addAction(QString::fromUtf8(b.caption));
        // The key travels as the object name, which the actionTriggered handler passes to
        // RunCommand.
        a->setObjectName(QString::fromLatin1(b.key));
        if (a->objectName() == QStringLiteral("Export"))
            a->setToolTip(QStringLiteral("导出到Excel"));
    }
    LoadToolbarLayout(tbrTop);
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { RunCommand(a->objectName()); });

    grdPage = new grid::Grid(this);
    grdPage->SetCols(static_cast<int>(std::size(kSysInfoColumns)));
    grdPage->SetFixedRows(1);
    grdPage->SetFixedCols(1);
    grdPage->SetRows(1);
    for (int c = 0; c < grdPage->Cols(); ++c) {
        const SysInfoColumn& col = kSysInfoColumns[c];
        grdPage->SetColKey(c, QString::fromLatin1(col.key));
        grdPage->SetTextMatrix(0, c, QString::fromUtf8(col.caption));
        grdPage->SetColWidth(c, col.twips);
    }
    grdPage->SetColHidden(1, true);
    grdPage->SetColHidden(3, true);
    grdPage->SetColDataType(2, grid::DataType::Boolean);
    grdPage->SetRowHeightMin(300);
    grdPage->SetAllowSelection(true);
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    grdPage->SetTag(QStringLiteral("Sys_Info"));
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu has this window as parent, so without the unique_ptr each right click would leave
    // another menu behind until the window goes. The chosen id is read while the menu, which owns
    // the action, still exists; a dismissed menu gives null.
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] {
        std::unique_ptr<QMenu> menu(BuildPopupMenu());
        if (QAction* chosen = menu->exec(QCursor::pos()))
            RunMenuCommand(chosen->data().toInt());
    });
    connect(grdPage, &grid::Grid::BeforeEdit, this, &dlgSysInfo::onBeforeEdit);
    connect(grdPage, &grid::Grid::ValidateEdit, this, &dlgSysInfo::onValidateEdit);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(tbrTop);
    v->addWidget(grdPage, 1);
}

bool dlgSysInfo::formLoad()
{
    if (!CheckAdministrator(this))
        return false;
    // The rights test needs both a message number above 0 and a registered callback. A refusal
    // makes the grid read-only but still lets the window open.
    const auto& denied = startup::services().isInvalidOper;
    if (mMsgID > 0 && denied && denied(mMsgID, 3))
        grdPage->SetEditable(grid::Edit::None);
    LoadFormPos(this);
    LoadSysInfo();
    return true;
}

void dlgSysInfo::setVisible(bool visible)
{
    if (visible && !LoadOnFirstShow(this, mLoaded, [this] { return formLoad(); }))
        return;
    QWidget::setVisible(visible);
}

void dlgSysInfo::LoadSysInfo()
{
    grid::Grid& g = *grdPage;
    g.SetOutlineCol(1);
    g.SetOutlineBar(5);
    // Cutting back to the header row drops the old entries, so a reload does not list them twice.
    g.SetRows(g.FixedRows());
    // A missing connection and a read that yields nothing end the same way, with the header row
    // alone.
    const auto entries = gDbAdo ? ReadSysInfo(*gDbAdo) : std::nullopt;
    if (!entries) {
        QApplication::restoreOverrideCursor();
        return;
    }
    for (const SysInfoEntry& e : *entries) {
        // The old row count is the index of the new row. With one header row the first entry lands
        // in row 1, and so column 0 counts from 1.
        const int row = g.Rows();
        g.SetRows(row + 1);
        g.SetTextMatrix(row, 0, QString::number(row));
        g.SetTextMatrix(row, g.ColIndex(QStringLiteral("ID")), QString::number(e.ID));
        g.SetTextMatrix(row, g.ColIndex(QStringLiteral("Code")), e.Code);
        g.SetTextMatrix(row, g.ColIndex(QStringLiteral("Name")), e.Name);
        g.SetTextMatrix(row, g.ColIndex(QStringLiteral("IsOrg")), e.IsOrg ? QStringLiteral("1") : QStringLiteral("0"));
        g.SetRowData(row, e.ID);
        g.SetIsSubtotal(row, true);
        if (!hidesContent(e.Code))
            g.SetTextMatrix(row, g.ColIndex(QStringLiteral("Cont")), e.Cont);
    }
}

// Locks the cells that must not be typed into: the two columns without a key, IsOrg, ID, and the
// content of certain codes. Code and Name stay open, and so does Cont for the other entries.
void dlgSysInfo::onBeforeEdit(int row, int col, bool& cancel)
{
    const grid::Grid& g = *grdPage;
    const QString key = g.ColKey(col);
    if (key == QStringLiteral("IsOrg") || key.isEmpty() || key == QStringLiteral("ID"))
        cancel = true;
    else if (key == QStringLiteral("Cont")
             && (g.TextMatrix(row, g.ColIndex(QStringLiteral("Code"))) == QStringLiteral("ZYLB")
                 || hidesContent(g.TextMatrix(row, g.ColIndex(QStringLiteral("Code"))))))
        cancel = true;
}

void dlgSysInfo::onValidateEdit(int row, int col, bool& cancel)
{
    grid::Grid& g = *grdPage;
    // Leaving a cell with its text unchanged causes no write.
    if (!gDbAdo || g.EditText() == g.TextMatrix(row, col))
        return;
    QString error;
    // The database is written before the grid takes the text. When that fails the edit is
    // cancelled, so the cell does not show a value that was not stored.
    if (!WriteSysInfoField(*gDbAdo, g.RowData(row).toInt(), g.ColKey(col), g.EditText(), &error)) {
        cancel = true;
        msgbox::Warn(error, this);
        return;
    }
    if (g.ColKey(col) == QStringLiteral("Code"))
        g.SetEditText(g.EditText().trimmed());
    startup::SetProgressOff();
}

void dlgSysInfo::RunCommand(const QString& key)
{
    const QString k = key.toLower();
    if (k == QStringLiteral("add"))
        ProcDelCLInfo(2);
    else if (k == QStringLiteral("delete"))
        ProcDelCLInfo(4);
    else if (k == QStringLiteral("export"))
        exportGrid();
    else if (k == QStringLiteral("first") || k == QStringLiteral("up") || k == QStringLiteral("down")
             || k == QStringLiteral("last")) {
        // The enclosing condition lets in just four keys, so whatever is not first, up or down
        // must be last and gets 5.
        const int move = k == QStringLiteral("first") ? 4 : k == QStringLiteral("up") ? 2 : k == QStringLiteral("down") ? 3 : 5;
        if (const auto& gridMove = startup::services().gridMove)
            gridMove(*grdPage, move);
    } else if (k == QStringLiteral("exit"))
        close();
}

// Returns a new menu that the caller should delete after use; otherwise it lives as long as this
// window. The numbers set as data are the ids RunMenuCommand tests.
QMenu* dlgSysInfo::BuildPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("增加参数"))->setData(1);
    menu->addAction(QStringLiteral("删除参数"))->setData(2);
    menu->addSeparator();
    menu->addAction(QStringLiteral("导出信息"))->setData(3);
    return menu;
}

void dlgSysInfo::RunMenuCommand(int id)
{
    if (id == 1)
        ProcDelCLInfo(2);
    else if (id == 2)
        ProcDelCLInfo(4);
    else if (id == 3)
        exportGrid();
}

// Tests the right for the operation first, then takes one of two paths: adding reloads the whole
// grid, deleting removes the rows in place. An operation other than 2 is handled as a deletion, so
// callers should pass 2 or 4 and nothing else.
void dlgSysInfo::ProcDelCLInfo(int operation)
{
    const auto& deniedMsg = startup::services().isInvalidOperMsg;
    if (mMsgID > 0 && deniedMsg && deniedMsg(mMsgID, operation))
        return;
    if (!gDbAdo)
        return;
    grid::Grid& g = *grdPage;
    QString error;
    if (operation == 2) {
        const auto added = AddSysInfo(*gDbAdo, &error);
        if (!added) {
            msgbox::Warn(QStringLiteral("增加参数失败！") + error, this);
            return;
        }
        // The new entry exists only in the database until this reload, so the search for its row
        // has to come after it.
        LoadSysInfo();
        const int row = g.FindRow(QString::number(added->ID), -1, g.ColIndex(QStringLiteral("ID")));
        if (row > 0) {
            g.SetRow(row);
            g.SetCol(g.ColIndex(QStringLiteral("Code")));
            g.ShowCell(row, g.Col());
        }
        return;
    }
    QList<int> ids;
    QList<int> rows;
    // Collects row numbers and entry IDs side by side, leaving out the header when it is part of
    // the selection.
    for (int i = 0; i < g.SelectedRows(); ++i)
        if (const int row = g.SelectedRow(i); row >= g.FixedRows()) {
            rows << row;
            ids << g.RowData(row).toInt();
        }
    // With no data row selected, the current row is taken instead.
    if (ids.isEmpty() && g.Row() >= g.FixedRows()) {
        rows << g.Row();
        ids << g.RowData(g.Row()).toInt();
    }
    if (ids.isEmpty() || !msgbox::AskOkCancel(QStringLiteral("确定要删除选中的参数吗？"), this))
        return;
    if (!DeleteSysInfo(*gDbAdo, ids, &error)) {
        msgbox::Warn(error, this);
        return;
    }
    // Works from the bottom up, because removing a row shifts those below it. With rows 2 and 5,
    // taking 5 first leaves 2 valid, while taking 2 first would turn 5 into 4. This relies on the
    // rows having been gathered in ascending order.
    for (int i = rows.size() - 1; i >= 0; --i)
        g.RemoveItem(rows[i]);
    // Numbers the remaining rows afresh so that column 0 has no gaps.
    for (int row = g.FixedRows(); row < g.Rows(); ++row)
        g.SetTextMatrix(row, 0, QString::number(row));
}

// The export routine is registered in the services table; when none is registered, a log entry is
// written instead.
void dlgSysInfo::exportGrid()
{
    if (startup::services().exportGrid)
        startup::services().exportGrid(this, *grdPage, windowTitle());
    else
        WriteErrLog(this, QStringLiteral("exportGrid"), {}, QStringLiteral("没有登记导出的例程"));
}

void dlgSysInfo::closeEvent(QCloseEvent* event)
{
    SaveFormPos(this);
    QWidget::closeEvent(event);
}
