/*
 * Shows the TabPropInfo rows of one SoftID in an editable grid and writes their visibility and
 * captions back. Init stores its arguments and clears mLoaded; load reads the rows, from showEvent
 * or at once when the dialog is already visible. Edits set IsChangeGrid, without which SaveTabProp
 * writes nothing. OK and Apply save and then call the parent's InitTabPropEx by name, while the
 * four move keys go to ProcGridMove behind their own administrator check.
 */
#include "records/window/dlgPropSet.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/dlgGridSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"

#include <QAction>
#include <QLabel>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Column keys the user may type in. ID is left out because SaveTabProp finds each row by it.
const QStringList kPropSetEditable{QStringLiteral("IsShow"), QStringLiteral("TabCaption"), QStringLiteral("TabVisible"),
                            QStringLiteral("DataType"), QStringLiteral("Alignment")};

}  // namespace

dlgPropSet::dlgPropSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPropSet"));
    setWindowTitle(QStringLiteral("属性页显示设置"));
    auto* layout = new QVBoxLayout(this);
    tbrTop = new QToolBar(this);
    const std::pair<const char*, const char*> keys[] = {{"Top", "顶部"}, {"Up", "向上"}, {"Down", "向下"},
                                                        {"Bottom", "底部"}, {"Set", "设置"}, {"OK", "确定"},
                                                        {"Apply", "应用"}, {"Cancel", "取消"}};
    // The key becomes the object name that ToolbarClick receives; the caption is display text and
    // can change without touching the logic.
    for (const auto& [key, caption] : keys)
        tbrTop->addAction(QString::fromUtf8(caption))->setObjectName(QString::fromLatin1(key));
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { ToolbarClick(a->objectName()); });
    lblGrid = new QLabel(QStringLiteral("当前表格："), this);
    grdPage = new grid::Grid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    connect(grdPage, &grid::Grid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        const QString key = grdPage->ColKey(col);
        // Refused unless the key is listed, so a column new to the layout stays read-only until
        // kPropSetEditable names it.
        cancel = true;
        for (const QString& k : kPropSetEditable)
            if (key.compare(k, Qt::CaseInsensitive) == 0)
                cancel = false;
    });
    connect(grdPage, &grid::Grid::AfterEdit, this, [this](int, int) { IsChangeGrid = true; });
    layout->addWidget(tbrTop);
    layout->addWidget(lblGrid);
    layout->addWidget(grdPage);
    resize(560, 380);
}

void dlgPropSet::Init(QObject* frmP, int lGridType, int lSoftID)
{
    mfrmParent = frmP;
    mlngGridType = lGridType;
    mlngSoftID = lSoftID;
    mstrTable = QStringLiteral("TabPropInfo");
    // Makes the next show read again. A dialog already on screen gets no show event from this,
    // hence the direct call below.
    mLoaded = false;
    if (isVisible())
        load();
}

void dlgPropSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again, as when a minimised window is restored; another read would
    // replace edits not yet saved.
    if (!mLoaded)
        load();
}

void dlgPropSet::load()
{
    mLoaded = true;
    LoadToolbarLayout(tbrTop);
    LoadFormPosEx(this, QString::number(mlngGridType));
    InitGrid(*grdPage, mlngGridType, true, 0);
    if (gDbSys)
        LoadGridBySQL(*grdPage, *gDbSys, QStringLiteral("Select * From TabPropInfo Where SoftID = ? Order By OrderNo"), true, 0,
                      true, {mlngSoftID});
}

// accept and reject both end here, so either one keeps the position, under the same grid type that
// load reads it back with.
void dlgPropSet::done(int r)
{
    SaveFormPosEx(this, QString::number(mlngGridType));
    QDialog::done(r);
}

// Having nothing to write, for want of edits or a connection, counts as success. Otherwise each
// row below the fixed ones is updated, edited or not, and the result is that of the commit.
bool dlgPropSet::SaveTabProp()
{
    if (!IsChangeGrid || !gDbSys)
        return true;
    // The tabs are everybody's: only an administrator changes them.
    if (!IsAdministrator()) {
        msgbox::Warn(QStringLiteral("您没有权限执行此项操作，请联系管理员为您开通此权限， 只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"),
                     this);
        return false;
    }
    const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
    const int visCol = grdPage->ColIndex(QStringLiteral("TabVisible"));
    const int capCol = grdPage->ColIndex(QStringLiteral("TabCaption"));
    if (idCol < 0 || visCol < 0 || capCol < 0)
        return false;
    db::Transaction tx(*gDbSys);
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        const auto visible = ReadBoolText(grdPage->TextMatrix(r, visCol));
        // Visibility text that ReadBoolText gives no value for is stored as 1, so the tab stays
        // shown.
        gDbSys->Execute(QStringLiteral("Update TabPropInfo Set TabVisible = ?, TabCaption = ? Where ID = ?"),
                        {visible.value_or(true) ? 1 : 0, grdPage->TextMatrix(r, capCol),
                         grdPage->TextMatrix(r, idCol).toLongLong()});
    }
    return tx.Commit();
}

void dlgPropSet::ToolbarClick(const QString& key)
{
    const QString k = key.toLower();
    if (k == QStringLiteral("ok") || k == QStringLiteral("apply")) {
        SaveTabProp();
        shell::CallIfPresent(mfrmParent, "InitTabPropEx");
        // Apply leaves the dialog open with 1 already set; a later Cancel puts it back to 2.
        ModalResult = 1;
        if (k == QStringLiteral("ok"))
            accept();
    } else if (k == QStringLiteral("cancel")) {
        ModalResult = 2;
        reject();
    } else if (k == QStringLiteral("set")) {
        auto* dlg = new dlgGridSet(this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->Init(grdPage, mlngGridType, 0, nullptr);
        dlg->show();
    } else {
        // Direction codes for ProcGridMove; 0 marks a key that is no move and ends the call.
        const int move = k == QStringLiteral("top") ? 4 : k == QStringLiteral("up") ? 2 : k == QStringLiteral("down") ? 3
                       : k == QStringLiteral("bottom") ? 5 : 0;
        if (move == 0 || !gDbSys)
            return;
        // Moves do not pass through SaveTabProp, so the right is checked here before the
        // connection is handed on.
        if (!IsAdministrator()) {
            msgbox::Warn(QStringLiteral("您没有权限执行此项操作，请联系管理员为您开通此权限， 只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"),
                         this);
            return;
        }
        ProcGridMove(*grdPage, move, true, gDbSys.get(), mstrTable);
    }
}
