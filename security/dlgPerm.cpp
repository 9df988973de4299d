#include "security/dlgPerm.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/ToolbarIcons.h"
#include "foundation/TreeKey.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/DataPermission.h"
#include "security/GroupRights.h"
#include "security/LoginService.h"
#include "security/Permission.h"
#include "security/TableTree.h"
#include "security/dlgPwd.h"
#include "startup/Edition.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QSplitter>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Grid columns: the command id (fixed), the name, the row's select box and operations 1..7.
constexpr int kColName = 1;
constexpr int kColRowBox = 2;
constexpr int kSelectRow = 1;
constexpr int kFirstFunctionRow = 2;

const QString kRptLabel = QStringLiteral("报表查询权限设置");
const QString kGroupLabel = QStringLiteral("分组权限设置，如果一个分组都没没有选中则代表有所有分组查看的权限");

QAction* permButton(QToolBar* bar, const QString& caption, const QString& key)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    return a;
}

QString trueText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

dlgPerm::dlgPerm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPerm"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1100, 640);

    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    permButton(tbrTop, QStringLiteral("增加用户"), QStringLiteral("AddUser"));
    permButton(tbrTop, QStringLiteral("删除用户"), QStringLiteral("DelUser"));
    permButton(tbrTop, QStringLiteral("修改密码"), QStringLiteral("EditPwd"));
    tbrTop->addSeparator();
    permButton(tbrTop, QStringLiteral("退出"), QStringLiteral("Exit"));
    LoadToolbarLayout(tbrTop);
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { RunUserTool(a->objectName()); });

    treeUser = new QTreeWidget(this);
    treeUser->setHeaderHidden(true);
    treeUser->setProperty("Tag", QStringLiteral("Sys_Users"));
    treeUser->viewport()->installEventFilter(this);
    connect(treeUser, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { userNodeClick(item); });

    tblSel = new QToolBar(this);
    tblSel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    permButton(tblSel, QStringLiteral("全选"), QStringLiteral("SelAll"));
    permButton(tblSel, QStringLiteral("全清"), QStringLiteral("UnSelAll"));
    permButton(tblSel, QStringLiteral("反选"), QStringLiteral("UnSel"));
    tblSel->addSeparator();
    permButton(tblSel, QStringLiteral("保存"), QStringLiteral("Save"));
    permButton(tblSel, QStringLiteral("退出"), QStringLiteral("Exit"));
    LoadToolbarLayout(tblSel);
    connect(tblSel, &QToolBar::actionTriggered, this, [this](QAction* a) { RunSelTool(a->objectName()); });

    Label1 = new QLabel(kRptLabel, this);
    Label1->setWordWrap(true);
    treeRpt = new QTreeWidget(this);
    treeRpt->setHeaderHidden(true);
    connect(treeRpt, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { rptNodeCheck(item); });

    Label2 = new QLabel(QStringLiteral("功能权限设置"), this);
    treeRole = new QTreeWidget(this);
    treeRole->setHeaderHidden(true);
    treeRole->setProperty("Tag", QStringLiteral("Sys_Roles"));
    connect(treeRole, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        const int id = TreeKeyId(item);
        if (id == mlngCurRoleID)
            return;
        mlngCurRoleID = id;
        clearGrid();
        LoadPerm();
    });

    grdPage = new grid::Grid(this);
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    grdPage->SetFixedRows(1);
    grdPage->SetFixedCols(1);
    grdPage->SetCols(10);
    grdPage->SetRows(1);
    const struct {
        const char* key;
        const char* caption;
        int width;
    } cols[] = {{"ID", "MsgID", 735}, {"Name", "功能", 1440}, {"R9", "全选", 795}, {"R1", "浏览", 615},
                {"R2", "新增", 600},  {"R3", "修改", 495},    {"R4", "删除", 555},  {"R5", "审核", 480},
                {"R6", "执行", 525},  {"R7", "打印", 570}};
    for (int c = 0; c < 10; ++c) {
        grdPage->SetColKey(c, QString::fromLatin1(cols[c].key));
        grdPage->SetTextMatrix(0, c, QString::fromUtf8(cols[c].caption));
        grdPage->SetColWidth(c, cols[c].width);
    }
    grdPage->SetColWidth(kColName, 2400);
    for (int c = grdPage->FixedCols(); c < grdPage->Cols(); ++c)
        if (grdPage->ColKey(c).startsWith(QLatin1Char('R')))
            grdPage->SetColDataType(c, grid::DataType::Boolean);
    if (gSoftID == 21 || gSoftID == 22) {
        grdPage->SetColHidden(grdPage->ColIndex(QStringLiteral("R5")), true);
        grdPage->SetColHidden(grdPage->ColIndex(QStringLiteral("R6")), true);
    }
    connect(grdPage, &grid::Grid::BeforeEdit, this, &dlgPerm::beforeEdit);
    connect(grdPage, &grid::Grid::AfterEdit, this, &dlgPerm::afterEdit);
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(1); });

    // Left: users; middle: reports or groups; right: functions.
    auto* left = new QWidget(this);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(tbrTop);
    lv->addWidget(treeUser, 1);

    auto* middle = new QWidget(this);
    auto* mv = new QVBoxLayout(middle);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->addWidget(Label1);
    mv->addWidget(treeRpt, 1);

    mFunctionArea = new QWidget(this);
    auto* fv = new QVBoxLayout(mFunctionArea);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(Label2);
    auto* fs = new QSplitter(Qt::Horizontal, mFunctionArea);
    fs->addWidget(treeRole);
    fs->addWidget(grdPage);
    fs->setStretchFactor(1, 1);
    fs->setSizes({150, 600});
    fv->addWidget(fs, 1);

    auto* rights = new QSplitter(Qt::Horizontal, this);
    rights->addWidget(middle);
    rights->addWidget(mFunctionArea);
    rights->setStretchFactor(1, 1);
    rights->setSizes({220, 700});
    auto* right = new QWidget(this);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(tblSel);
    rv->addWidget(rights, 1);

    auto* columns = new QSplitter(Qt::Horizontal, this);
    columns->addWidget(left);
    columns->addWidget(right);
    columns->setStretchFactor(1, 1);
    columns->setSizes({280, 820});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(columns);

    mAskText = [this](const QString& prompt, const QString& current) {
        return QInputDialog::getText(this, msgbox::AppTitle(), prompt, QLineEdit::Normal, current);
    };
}

dlgPerm::~dlgPerm() = default;

bool dlgPerm::requireAdmin()
{
    if (IsAdministrator())
        return true;
    msgbox::Warn(NoRightMessage(gUserName), this);
    return false;
}

bool dlgPerm::Init()
{
    return requireAdmin();
}

bool dlgPerm::SetGroupSet(const QString& strGroupName)
{
    if (mLoaded && mlngGroupSet != 1)
        return false;
    mstrGroupName = strGroupName;
    mlngPermRoleID = GetDataPermRole(strGroupName);
    mlngGroupSet = 1;
    return true;
}

void dlgPerm::OpenGroupVisibility(const QString& groupTable, QWidget* owner)
{
    if (!IsAdministrator()) {
        msgbox::Warn(NoRightMessage(gUserName), owner);
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<dlgPerm*>(w) && w->isVisible()) {
            msgbox::Warn(QStringLiteral("用户权限设置窗口已经打开，请先关闭它！"), owner);
            w->raise();
            return;
        }
    auto* w = new dlgPerm(owner);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->SetGroupSet(groupTable);
    w->exec();
    delete w;
}

void dlgPerm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mLoaded) {
        mLoaded = true;
        formLoad();
    }
}

void dlgPerm::done(int r)
{
    // Every way of closing passes here (the close box, Esc, the exit buttons).
    SaveFormPos(this);
    mlngGroupSet = 0;
    QDialog::done(r);
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void dlgPerm::formLoad()
{
    LoadFormPos(this);
    if (!gDbAdo)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadTableTree(treeUser, *gDbAdo, QStringLiteral("Sys_Users"));
    LoadTableTree(treeRole, *gDbAdo, QStringLiteral("Sys_Roles"), {rights::RoleParentList(), false, 2});
    mSettingChecks = true;
    if (mlngGroupSet == 1) {
        Label1->setText(kGroupLabel);
        LoadTableTree(treeRpt, *gDbAdo, mstrGroupName, {QString(), true, 0});
        mFunctionArea->hide();
    } else {
        Label1->setText(kRptLabel);
        if (gDbSys)
            LoadTableTree(treeRpt, *gDbSys, QStringLiteral("AnlyList"), {gRptStrIndex, true, 0});
        mFunctionArea->show();
    }
    mSettingChecks = false;
    mlngCurUserID = -1;
    QApplication::restoreOverrideCursor();
}

bool dlgPerm::eventFilter(QObject* watched, QEvent* event)
{
    // A right click opens the menu without changing the selected node.
    if (watched == treeUser->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowPopupMenu(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- User tree -----------------------------------------------------------------

void dlgPerm::userNodeClick(QTreeWidgetItem* item)
{
    if (!item || TreeKeyId(item) == mlngCurUserID)
        return;
    mlngCurUserID = TreeKeyId(item);
    mstrCurUserName = item->text(0);
    setWindowTitle(QStringLiteral("权限管理[") + mstrCurUserName + QLatin1Char(']'));
    if (mlngGroupSet == 1) {
        mSettingChecks = true;
        LoadUserGroupPerm(treeUser, treeRpt, mlngPermRoleID);
        mSettingChecks = false;
    } else {
        clearGrid();
        LoadPerm();
    }
}

void dlgPerm::RunUserTool(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("adduser"))
        ProcUserAdd(0);
    else if (k == QLatin1String("deluser"))
        UserDel(treeUser, true);
    else if (k == QLatin1String("editpwd"))
        editPwd();
    else if (k == QLatin1String("exit"))
        close();
}

void dlgPerm::RunSelTool(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("exit")) {
        close();
        return;
    }
    if (mlngGroupSet == 1) {
        if (k == QLatin1String("save")) {
            if (requireAdmin())
                SaveUserGroupPerm(treeUser, treeRpt, mlngPermRoleID);
            return;
        }
        mSettingChecks = true;
        SelectTree(treeRpt, k);
        mSettingChecks = false;
        return;
    }
    if (k == QLatin1String("save"))
        SavePermission();
    else
        SelectPerm(k);
}

void dlgPerm::RunUserMenu(int id)
{
    switch (id) {
    case 1282: ProcUserAdd(1); break;
    case 1283: ProcUserAdd(0); break;
    case 1285: UserDel(treeUser, true); break;
    case 1289: renameNode(); break;
    case 1288: moveNode(0); break;
    case 1287: moveNode(1); break;
    case 9: updateGroupInfo(); break;
    case 11: ProcPermCopyPaste(); break;
    default: break;
    }
}

void dlgPerm::RunGridMenu(int id)
{
    switch (id) {
    case 5: SelectPerm(QStringLiteral("selall")); break;
    case 6: SelectPerm(QStringLiteral("unselall")); break;
    case 7: SelectPerm(QStringLiteral("selrow")); break;
    case 8: SelectPerm(QStringLiteral("unselrow")); break;
    default: break;
    }
}

void dlgPerm::ShowPopupMenu(int lType)
{
    delete mPopup;
    mPopup = new QMenu(this);
    struct Item {
        int id;
        const char* caption;
        bool separatorBefore;
    };
    std::vector<Item> items;
    if (lType == 0)
        items = {{1282, "增加分组", false}, {1283, "增加用户", false}, {1285, "删除", false},
                 {1289, "重命名", false},   {1288, "上移", false},     {1287, "下移", false},
                 {9, "更新分组信息", true}, {11, "应用组权限", true}};
    else if (lType == 1)
        items = {{5, "全选", false}, {6, "全清", false}, {7, "选中选定行", false}, {8, "全清选定行", true}};
    for (const Item& item : items) {
        if (item.separatorBefore)
            mPopup->addSeparator();
        QAction* a = mPopup->addAction(QString::fromUtf8(item.caption));
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id, lType] {
            if (lType == 0)
                RunUserMenu(id);
            else
                RunGridMenu(id);
        });
    }
    mPopup->popup(QCursor::pos());
}

void dlgPerm::ProcUserAdd(int lType)
{
    QTreeWidgetItem* node = treeUser->currentItem();
    if (!node) {
        msgbox::Warn(QStringLiteral("请选定要增加的节点！"), this);
        return;
    }
    if (!requireAdmin())
        return;
    dlgAddUser d(this);
    d.Init(lType == 1 ? 0 : TreeKeyId(node));
    d.exec();
    if (d.ModalResult != 1)
        return;
    QTreeWidgetItem* added = lType == 1 ? AddTableTreeNode(treeUser, nullptr, d.mlngUserID, d.mstrUserName)
                                        : AddTableTreeNode(treeUser, node, d.mlngUserID, d.mstrUserName);
    if (added->parent())
        added->parent()->setExpanded(true);
}

void dlgPerm::UserDel(QTreeWidget* treeIndex, bool bAllow)
{
    QTreeWidgetItem* node = treeIndex ? treeIndex->currentItem() : nullptr;
    if (!node)
        return;
    const int level = TreeNodeLevel(node);
    if (level == 1) {
        msgbox::Warn(QStringLiteral("根目录不能删除！"), this);
        return;
    }
    if (level == 0 || node->childCount() > 0 || !bAllow) {
        msgbox::Warn(QStringLiteral("不能删除管理员分组,请先删除该分组的用户!\r\n\r\n"), this);
        return;
    }
    if (node->text(0) == QLatin1String("Admin")) {
        msgbox::Warn(QStringLiteral("系统管理员不能删除!\r\n\r\n"), this);
        return;
    }
    if (TreeKeyId(node) == gUserID) {
        msgbox::Warn(QStringLiteral("不能删除当前登录的用户!\r\n\r\n"), this);
        return;
    }
    if (!requireAdmin() || !gDbAdo)
        return;
    if (!msgbox::AskOkCancel(QStringLiteral("确实要删除用户：\r\n\r\n") + node->text(0), this))
        return;
    QString error;
    if (!rights::DeleteUser(*gDbAdo, TreeKeyId(node), &error)) {
        msgbox::Warn(QStringLiteral("删除用户失败！") + error, this);
        return;
    }
    if (TreeKeyId(node) == mlngCurUserID) {
        mlngCurUserID = -1;
        clearGrid();
    }
    delete node;
}

void dlgPerm::editPwd()
{
    QTreeWidgetItem* node = treeUser->currentItem();
    if (!node || TreeNodeLevel(node) < 2) {
        msgbox::Warn(QStringLiteral("请选择用户 ！"), this);
        return;
    }
    if (!requireAdmin() || !gDbAdo)
        return;
    dlgPwd d(this);
    d.Init(*gDbAdo, node->text(0), 1);
    d.exec();
}

void dlgPerm::renameNode()
{
    QTreeWidgetItem* node = treeUser->currentItem();
    if (!node || IsInvalidOperMsg(1281, 3) || !requireAdmin() || !gDbAdo)
        return;
    const QString current = node->text(0);
    const QString answer =
        mAskText(QStringLiteral("请输入目录 [") + current + QStringLiteral("] 的新名称："), current).trimmed();
    if (answer.isEmpty() || answer == current)
        return;
    QString message;
    if (!login::RenameUser(*gDbAdo, TreeKeyId(node), answer, &message)) {
        msgbox::Warn(message, this);
        return;
    }
    node->setText(0, answer);
    if (TreeKeyId(node) == mlngCurUserID)
        mstrCurUserName = answer;
}

void dlgPerm::moveNode(int direction)
{
    // Moving needs the modify right of group management, as every group tree does.
    if (IsInvalidOper(1281, 3)) {
        msgbox::Warn(GroupMoveRefusal(gUserName), this);
        return;
    }
    QTreeWidgetItem* node = treeUser->currentItem();
    if (!node || !requireAdmin() || !gDbAdo || TreeKey(node) == QLatin1String("0K"))
        return;
    QTreeWidgetItem* parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : treeUser->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : treeUser->topLevelItemCount();
    const int target = direction < 1 ? index - 1 : index + 1;
    if (target < 0 || target >= count)
        return;
    const bool expanded = node->isExpanded();
    mlngCurUserID = TreeKeyId(node);  // the move must not reload the rights shown
    if (parent) {
        parent->takeChild(index);
        parent->insertChild(target, node);
    } else {
        treeUser->takeTopLevelItem(index);
        treeUser->insertTopLevelItem(target, node);
    }
    node->setExpanded(expanded);
    for (QTreeWidgetItemIterator it(node); *it && (*it == node || (*it)->parent()); ++it)
        if ((*it)->childCount() > 0)
            (*it)->setExpanded(true);
    treeUser->setCurrentItem(node);
    // Every sibling gets its place as its order number, in one go.
    db::Transaction tx(*gDbAdo);
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        QTreeWidgetItem* s = parent ? parent->child(i) : treeUser->topLevelItem(i);
        ok = gDbAdo->Execute(QStringLiteral("UPDATE Sys_Users SET OrderNo = ? WHERE ID = ?"), {i, TreeKeyId(s)});
    }
    if (!ok || !tx.Commit())
        WriteErrLog(this, QStringLiteral("IndexMove"), {}, gDbAdo->LastErrorText());
}

void dlgPerm::updateGroupInfo()
{
    if (!requireAdmin() || !gDbAdo)
        return;
    for (QTreeWidgetItemIterator it(treeUser); *it; ++it)
        if ((*it)->childCount() > 0
            && !gDbAdo->Execute(QStringLiteral("UPDATE Sys_Users SET IsGroup = 1 WHERE ID = ?"), {TreeKeyId(*it)})) {
            WriteErrLog(this, QStringLiteral("UpdateGroupInfo"), {}, gDbAdo->LastErrorText());
            return;
        }
}

// ---- Report tree -----------------------------------------------------------------

void dlgPerm::rptNodeCheck(QTreeWidgetItem* item)
{
    if (mSettingChecks || !item || item->childCount() == 0)
        return;
    mSettingChecks = true;
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setCheckState(0, item->checkState(0));
    mSettingChecks = false;
}

void dlgPerm::loadUserRptPerm()
{
    QTreeWidgetItem* user = treeUser->currentItem();
    if (!user || !gDbAdo)
        return;
    mSettingChecks = true;
    for (QTreeWidgetItemIterator it(treeRpt); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    bool failed = false;
    const auto list = StoredPermString(TreeKeyId(user), ReportRightsRole(), &failed);
    if (failed)
        WriteErrLog(this, QStringLiteral("LoadUserRptPerm"), {}, gDbAdo->LastErrorText());
    if (list)
        for (QTreeWidgetItemIterator it(treeRpt); *it; ++it)
            if (rights::ListHasId(*list, TreeKeyId(*it)))
                (*it)->setCheckState(0, Qt::Checked);
    mSettingChecks = false;
}

// ---- Function grid ---------------------------------------------------------------

int dlgPerm::position(int col) const
{
    const QString key = grdPage->ColKey(col);
    return key.startsWith(QLatin1Char('R')) && !key.isEmpty() ? key.back().digitValue() : 0;
}

QList<int> dlgPerm::rightsColumns() const
{
    QList<int> cols;
    for (int c = grdPage->FixedCols(); c < grdPage->Cols(); ++c)
        if (position(c) > 0)
            cols << c;
    return cols;
}

bool dlgPerm::cell(int row, int col) const
{
    return grid::IsCheckedText(grdPage->TextMatrix(row, col));
}

void dlgPerm::setCell(int row, int col, bool on)
{
    grdPage->SetTextMatrix(row, col, trueText(on));
}

void dlgPerm::clearGrid()
{
    grdPage->SetRows(grdPage->FixedRows());
    mRows.clear();
}

void dlgPerm::LoadPerm()
{
    QTreeWidgetItem* user = treeUser->currentItem();
    if (!user || !gDbAdo)
        return;
    const int userId = TreeKeyId(user);
    clearGrid();
    const auto catalogue = rights::LoadFunctionCatalogue(*gDbAdo);
    const auto own = rights::LoadOwnRows(*gDbAdo, userId);
    if (!catalogue || !own) {
        loadUserRptPerm();
        return;
    }
    grid::Grid& g = *grdPage;
    g.SetRedraw(false);
    g.SetRows(kFirstFunctionRow + int(catalogue->size()));
    // The select-column row: a tick spreads down its column.
    g.SetTextMatrix(kSelectRow, kColName, QStringLiteral("全选列"));
    const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
    g.SetCellBackColor(kSelectRow, kColName, kSelectRow, g.Cols() - 1, tip);
    for (int c : rightsColumns())
        setCell(kSelectRow, c, false);
    const QList<int> cols = rightsColumns();
    int row = kFirstFunctionRow;
    for (const rights::FunctionRow& f : *catalogue) {
        PermRowState s;
        s.function = f;
        s.own = own->contains(f.roleId);
        // Without a row of its own the node holds the catalogue's default.
        s.loaded = s.own ? own->value(f.roleId) : f.defaultPerm;
        g.SetTextMatrix(row, 0, QString::number(f.code));
        g.SetTextMatrix(row, kColName, f.name);
        for (int c : cols) {
            const int p = position(c);
            setCell(row, c, rights::Allows(s.loaded, p));
            if (rights::IsFixed(s.loaded, p))
                g.SetCellBackColor(row, c, row, c, QColor(255, 0, 0));
        }
        mRows.push_back(s);
        ++row;
    }
    g.SetRedraw(true);
    loadUserRptPerm();
}

void dlgPerm::beforeEdit(int /*row*/, int col, bool& cancel)
{
    if (!grdPage->ColKey(col).startsWith(QLatin1Char('R')) && col != kColRowBox)
        cancel = true;
}

void dlgPerm::afterEdit(int row, int col)
{
    grid::Grid& g = *grdPage;
    const bool on = cell(row, col);
    if (row == kSelectRow)
        for (int r = kFirstFunctionRow; r < g.Rows(); ++r)
            setCell(r, col, on);
    if (col == kColRowBox) {
        const int from = row == kSelectRow ? kSelectRow : row;
        const int to = row == kSelectRow ? g.Rows() - 1 : row;
        for (int r = from; r <= to; ++r)
            for (int c = kColRowBox + 1; c < g.Cols(); ++c)
                setCell(r, c, on);
    }
}

void dlgPerm::SelectPerm(const QString& sSelType)
{
    const QString k = sSelType.toLower();
    grid::Grid& g = *grdPage;
    if (k == QLatin1String("selrow") || k == QLatin1String("unselrow")) {
        if (g.Row() < g.FixedRows() || g.Rows() <= g.FixedRows()) {
            msgbox::Warn(QStringLiteral("请选定行！"), this);
            return;
        }
        for (int c : rightsColumns())
            setCell(g.Row(), c, k == QLatin1String("selrow"));
        return;
    }
    if (k != QLatin1String("selall") && k != QLatin1String("unselall") && k != QLatin1String("unsel"))
        return;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        for (int c : rightsColumns())
            setCell(r, c, k == QLatin1String("selall") ? true : k == QLatin1String("unselall") ? false : !cell(r, c));
    mSettingChecks = true;
    SelectTree(treeRpt, k);
    mSettingChecks = false;
}

void dlgPerm::SavePermission()
{
    QTreeWidgetItem* user = treeUser->currentItem();
    if (!user) {
        msgbox::Warn(QStringLiteral("请选定要保存的用户！"), this);
        return;
    }
    if (!requireAdmin() || !gDbAdo)
        return;
    const int userId = TreeKeyId(user);
    const QList<int> cols = rightsColumns();
    QList<int> positions;
    for (int c : cols)
        positions << position(c);
    QList<rights::Change> changes;
    const int last = std::min(grdPage->Rows(), kFirstFunctionRow + int(mRows.size()));
    for (int r = kFirstFunctionRow; r < last; ++r) {
        const PermRowState& s = mRows[size_t(r - kFirstFunctionRow)];
        QList<bool> ticks(rights::kPermLength + 1, false), before(rights::kPermLength + 1, false);
        for (int i = 0; i < cols.size(); ++i) {
            ticks[positions[i]] = cell(r, cols[i]);
            before[positions[i]] = rights::Allows(s.loaded, positions[i]);
        }
        const QString now = rights::BuildPermString(ticks, positions, s.loaded);
        // Only what was changed is written, so untouched defaults stay defaults.
        if (now != rights::BuildPermString(before, positions, s.loaded))
            changes.push_back({s.function.roleId, now});
    }
    QList<int> reports;
    for (QTreeWidgetItemIterator it(treeRpt); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            reports << TreeKeyId(*it);
    QString error;
    if (!rights::SaveRights(*gDbAdo, userId, changes, rights::ReportListText(reports), &error)) {
        msgbox::Warn(QStringLiteral("保存权限失败！") + error, this);
        return;
    }
    for (const rights::Change& ch : changes)
        for (PermRowState& s : mRows)
            if (s.function.roleId == ch.roleId) {
                s.loaded = ch.permString;
                s.own = true;
            }
    msgbox::Info(QStringLiteral("已经成功保存！"), this);
    InitUserPerm(0);
}

void dlgPerm::ProcPermCopyPaste()
{
    QTreeWidgetItem* user = treeUser->currentItem();
    if (!user) {
        msgbox::Warn(QStringLiteral("请选定要保存的用户！"), this);
        return;
    }
    if (user->childCount() > 0) {
        msgbox::Warn(QStringLiteral("请选定要授权的用户"), this);
        return;
    }
    if (!user->parent()) {
        msgbox::Warn(QStringLiteral("该选择没有组"), this);
        return;
    }
    if (!requireAdmin() || !gDbAdo)
        return;
    QString error;
    if (!rights::CopyGroupRights(*gDbAdo, TreeKeyId(user->parent()), TreeKeyId(user), &error)) {
        msgbox::Warn(QStringLiteral("复制权限失败！") + error, this);
        return;
    }
    msgbox::Info(QStringLiteral("已经成功复制了权限！"), this);
    InitUserPerm(0);
    clearGrid();
    LoadPerm();
}
