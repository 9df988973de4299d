/*
 * Shows the groups of one type in one pane and the items of the chosen group in the other, and
 * writes cell edits, additions, moves and deletions to the database as they are made. Init must
 * run before the first show: it reads the table names and grid types that FormLoad then uses to
 * build a group grid above the items or a group tree to their left. A choice in either goes
 * through ChooseGroup, which keeps the group's id in mlngCurTypeID and has LoadGridInfo read its
 * items. Toolbar buttons and pop-up menus end in the same methods, where the rights are checked.
 * Closing or destroying the window saves its layout once.
 */
#include "dictionary/dlgTypeSetEx.h"

#include "dictionary/CellWrite.h"
#include "dictionary/GroupIndex.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "dictionary/ItemGrid.h"
#include "dictionary/ListCache.h"
#include "dictionary/SalaryItems.h"
#include "dictionary/TreeIcons.h"
#include "forms/FormUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridComboLists.h"
#include "grids/GridDelete.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/GridTree.h"
#include "grids/dlgGridSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/ComboList.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QHash>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <utility>

namespace {

// Serves both as the window's object name and as the start of the row name under which the pane
// size is stored, so changing it orphans the saved sizes.
const QString kTypeSetExName = QStringLiteral("dlgTypeSetEx");

// The command that opens each two-level type; its use right guards the window.
int openingCommand(int typeId)
{
    // Type 30 gives command 1357. A type not listed gives 0, which Init and ItemRefused take as
    // "no right to check".
    static const QHash<int, int> commands = {{30, 1357}, {27, 1355}, {21, 1303}, {79, 1218}, {81, 1902}};
    return commands.value(typeId);
}

// Compares the key with the action's object name, respecting case, and returns null when none
// matches. FormLoad uses the result unchecked, so a key it hides has to stay in the button list of
// that toolbar.
QAction* actionOf(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// The layout makes the toolbar and the body children of the new pane. Only the body has a stretch
// factor, so it takes the spare height while the toolbar keeps its own.
QWidget* paneWith(QToolBar* bar, QWidget* body, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
    return pane;
}

}  // namespace

dlgTypeSetEx::dlgTypeSetEx(QWidget* parent) : QDialog(parent)
{
    setObjectName(kTypeSetExName);
    setWindowTitle(QStringLiteral("类型设置"));
    // Closing also deletes the object, so an opener must not use its pointer after the window was
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Sizes are given in twips, 1440 to the inch: 10170 by 6645 is about 7.1 by 4.6 inches.
    resize(grid::TwipsToPixels(10170), grid::TwipsToPixels(6645));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    elcMain = new QSplitter(this);
    layout->addWidget(elcMain);

    tbrGroup = new QToolBar(this);
    tbrGroup->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dict::AddToolbarButtons(*tbrGroup,
                            {{"Add", "增加"}, {"GroupAddChild", "增加下级"}, {"Edit", "修改"}, {"Delete", "删除"},
                             {"Export", "导出"}, {"Top", "顶部"}, {"Up", "向上"}, {"Down", "向下"}, {"Bottom", "底部"},
                             {"Exit", "退出"}},
                            [this](const QString& key) { GroupToolbarClick(key); });
    grdLeft = new grid::Grid(this);
    grdLeft->setObjectName(QStringLiteral("grdLeft"));
    grdLeft->SetEditable(grid::Edit::KeyboardMouse);
    treeGroup = new dict::GroupTree(this);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    // The group grid and the group tree share one body. FormLoad hides the one the show type does
    // not use, and the other fills the pane.
    auto* groupBody = new QWidget(this);
    auto* groupLayout = new QVBoxLayout(groupBody);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(grdLeft);
    groupLayout->addWidget(treeGroup);
    elcMain->addWidget(paneWith(tbrGroup, groupBody, elcMain));

    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dict::AddToolbarButtons(*tbrTop,
                            {{"Add", "增加"}, {"AddSame", "增加相似"}, {"Delete", "删除"}, {"Export", "导出"},
                             {"Top", "顶部"}, {"Up", "向上"}, {"Down", "向下"}, {"Bottom", "底部"}, {"Exit", "退出"}},
                            [this](const QString& key) { ItemToolbarClick(key); });
    grdPage = new grid::Grid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    elcMain->addWidget(paneWith(tbrTop, grdPage, elcMain));

    connect(grdLeft, &grid::Grid::AfterRowColChange, this, &dlgTypeSetEx::OnGroupRowChange);
    connect(grdLeft, &grid::Grid::AfterCollapse, this, &dlgTypeSetEx::OnGroupAfterCollapse);
    connect(grdLeft, &grid::Grid::ValidateEdit, this, &dlgTypeSetEx::OnGroupValidateEdit);
    connect(grdLeft, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == grid::Button::Right)
            ShowPopupMenu(1);
    });
    connect(grdPage, &grid::Grid::BeforeEdit, this, &dlgTypeSetEx::OnItemBeforeEdit);
    connect(grdPage, &grid::Grid::ValidateEdit, this, &dlgTypeSetEx::OnItemValidateEdit);
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == grid::Button::Right)
            ShowPopupMenu(0);
    });
    // Children are read when a node is opened rather than all at the start. The connection is
    // tested because it is only set by Init.
    connect(treeGroup, &dict::GroupTree::NodeExpand, this, [this](QTreeWidgetItem* node) {
        if (mDbAdo)
            dict::LoadIndex(*treeGroup, *mDbAdo, node);
    });
    // A click on the group already shown is ignored, which spares a reload and keeps the current
    // position in the item grid.
    connect(treeGroup, &dict::GroupTree::NodeClick, this, [this](QTreeWidgetItem* node) {
        if (node && dict::GroupTree::NodeId(node) != mlngCurTypeID)
            ChooseGroup(dict::GroupTree::NodeId(node));
    });
}

// Covers a window deleted without a close event. The child widgets still exist here, since Qt
// deletes them in the base class destructor, so FormUnload can still read the splitter.
dlgTypeSetEx::~dlgTypeSetEx()
{
    FormUnload();
}

// Returns false when the opening right is refused, gDbSys is not there, the query fails, the type
// has no row or no connection is left to work on. The right is checked first, so a refused user
// causes no query.
bool dlgTypeSetEx::Init(int lTypeID, db::Connection* db, int lShowType)
{
    const int command = openingCommand(lTypeID);
    if (command && IsInvalidOperMsg(command, 1))
        return false;
    if (!gDbSys)
        return false;
    // The type's description comes from gDbSys, while its groups and items are read later through
    // mDbAdo.
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From TypeList Where ID = ?"), {lTypeID});
    if (!rs) {
        WriteErrLog(this, QStringLiteral("Init"), QString(), gDbSys->LastErrorText());
        return false;
    }
    if (rs->Eof())
        return false;
    mstrTypeCode = rs->Text(QStringLiteral("Code"));
    mstrTypeName = rs->Text(QStringLiteral("Name"));
    mstrTableName = rs->Text(QStringLiteral("TableName"));
    mstrTableGroup = rs->Text(QStringLiteral("TableGroup"));
    mlngGridType = int(rs->Number(QStringLiteral("GridType")));
    mlngGridTypeG = int(rs->Number(QStringLiteral("GridTypeG")));
    mlngGridTypeCmb = int(rs->Number(QStringLiteral("GridTypeCmb")));
    // Emptied first so that a second Init does not mix the codes of two types. The dictionary is
    // kept beside the list text because OnItemValidateEdit looks up the name of a code in it.
    mdicCodeList.Clear();
    mstrCodeList = GetGridDispList(mlngGridTypeCmb, mdicCodeList, QStringLiteral("Key"));
    // A lone separator is a list without entries and is treated as no list.
    if (mstrCodeList == QStringLiteral("|"))
        mstrCodeList.clear();
    mlngShowType = lShowType;
    // Kept for ItemRefused, so the command that guards the opening also guards the later work on
    // the items.
    mlngCommand = command;
    // A null db falls back to the shared connection. The connection is only borrowed and has to
    // outlive the window.
    mDbAdo = db ? db : gDbAdo.get();
    return mDbAdo != nullptr;
}

// Has to be called before the first show. FormLoad lays out the panes once from this value, but
// GroupToolbarClick reads it at every click, so a later change would make the buttons act on the
// pane that is hidden.
void dlgTypeSetEx::SetParm(int lShowType)
{
    mlngShowType = lShowType;
}

void dlgTypeSetEx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events come each time the window appears, but the load runs once. The flag is set
    // before the call so that a show event raised during the load cannot start it again.
    if (!mLoaded) {
        mLoaded = true;
        FormLoad();
    }
}

// Sets up the grids, the chosen group pane, the combo lists and finally the saved sizes. The order
// matters: columns must exist before lists are attached to them, and mlngPageIndex must be set
// before PaneRowName is asked for.
void dlgTypeSetEx::FormLoad()
{
    LoadToolbarLayout(tbrGroup);
    LoadToolbarLayout(tbrTop);
    InitGrid(*grdPage, mlngGridType, true, 0);
    const QString suffix = QString::number(mlngGridType);
    if (mlngShowType == 0) {
        mlngPageIndex = 0;
        treeGroup->hide();
        grdLeft->show();
        // A vertical splitter stacks its panes, which puts the groups above the items; the tree
        // mode below sets them side by side.
        elcMain->setOrientation(Qt::Vertical);
        // These two commands act on tree nodes only; GroupToolbarClick has no branch for them in
        // grid mode.
        for (const char* key : {"GroupAddChild", "Edit"})
            actionOf(tbrGroup, QString::fromLatin1(key))->setVisible(false);
        InitGrid(*grdLeft, mlngGridTypeG, true, 0);
        // A table name cannot be bound as a parameter and is joined into the SQL text, so it is
        // used only if it has the form of an identifier. Otherwise the grid stays without rows.
        if (mDbAdo && db::sql::IsIdentifier(mstrTableGroup))
            LoadGridBySQL(*grdLeft, *mDbAdo, QStringLiteral("Select * From ") + mstrTableGroup + QStringLiteral(" Order By OrderNo, ID"),
                          true, 0, true);
    } else {
        mlngPageIndex = 1;
        grdLeft->hide();
        treeGroup->show();
        elcMain->setOrientation(Qt::Horizontal);
        // In tree mode GroupToolbarClick handles only adding, adding a child, renaming and exit,
        // so the buttons for the rest are hidden.
        for (const char* key : {"Delete", "Top", "Up", "Down", "Bottom", "Export"})
            actionOf(tbrGroup, QString::fromLatin1(key))->setVisible(false);
        actionOf(tbrTop, QStringLiteral("AddSame"))->setVisible(false);
        treeGroup->SetImageList(dict::TreeIcons());
        // The tree is told its table through the tag, which has to be set before LoadIndex is
        // called on it.
        treeGroup->SetTag(mstrTableGroup);
        if (mDbAdo) {
            dict::LoadIndex(*treeGroup, *mDbAdo);
            dict::ExpandNode(*treeGroup);
        }
        // The group shown when the window last closed.
        const qint64 last = mlngCurTypeID ? mlngCurTypeID : GetSettingValue(QStringLiteral("ObjID"), 0).toLongLong();
        // Node keys are the id followed by K, so group 41 is looked up as "41K". If the tree has
        // no such node, nothing is selected and the item grid stays empty until a click.
        if (QTreeWidgetItem* node = treeGroup->Node(QString::number(last) + QLatin1Char('K'))) {
            treeGroup->SetSelectedNode(node);
            ChooseGroup(last);
        }
    }
    // Each entry pairs the stored value with the text shown: "#1;开单" stores 1 and displays 开单. The
    // code list differs per type and comes from Init.
    const std::pair<const char*, QString> lists[] = {
        {"Code", mstrCodeList},
        {"TypeF", QStringLiteral("|#2;文本项目|#0;工资项目|#1;计算项目|#-1;所得税项目")},
        {"State", QStringLiteral("|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用")},
        {"DataType", QStringLiteral("#0;自动型|#8;字符串|#5;数字型|#11;布尔型|#7;日期型")},
        {"Alignment", QStringLiteral("#1;左对齐|#4;居中|#7;右对齐")},
    };
    for (const auto& [key, list] : lists) {
        const int col = grdPage->ColIndex(QString::fromLatin1(key));
        // ColIndex gives a negative number for a column this grid type does not have, and those
        // lists are skipped; column 0 is left out as well.
        if (col > 0)
            grdPage->SetColComboList(col, list);
    }
    InitGridComboList(*grdLeft, mlngGridTypeG, false);
    setWindowTitle(mstrTypeName);
    LoadFormPosEx(this, suffix);
    int state = 1;
    forms::RegLoadSaveElasticPos(PaneRowName(), elcMain, PaneSetting(), 0, state);
}

// The groups' pane: the height of the group row in grid mode, the width of
// the tree column in tree mode, each remembered per grid type.
QString dlgTypeSetEx::PaneRowName() const
{
    // For grid type 8003 this gives "dlgTypeSetExelcMain8003H1" in grid mode and
    // "dlgTypeSetExelcMain8003W0" in tree mode, so a height is never read back as a width.
    return kTypeSetExName + QStringLiteral("elcMain") + QString::number(mlngGridType)
           + (mlngPageIndex == 0 ? QStringLiteral("H1") : QStringLiteral("W0"));
}

int dlgTypeSetEx::PaneSetting() const
{
    // Must follow the same mlngPageIndex test as PaneRowName, since the name and the kind of size
    // are saved and loaded as a pair.
    return mlngPageIndex == 0 ? forms::kPaneRowHeight : forms::kPaneColWidth;
}

void dlgTypeSetEx::closeEvent(QCloseEvent* event)
{
    FormUnload();
    QDialog::closeEvent(event);
}

void dlgTypeSetEx::FormUnload()
{
    // Saves once, whether closing or the destructor comes first. A window that was never shown
    // saves nothing, so the stored layout is not overwritten with the size set in the constructor.
    if (mUnloaded || !mLoaded)
        return;
    mUnloaded = true;
    const QString suffix = QString::number(mlngGridType);
    SaveFormPosEx(this, suffix);
    // FormLoad reads this id back in tree mode; it is 0 when no group was chosen.
    SaveSettingValue(QStringLiteral("ObjID"), mlngCurTypeID);
    forms::RegSaveElasticPos(PaneRowName(), elcMain, PaneSetting(), 0, 1);
}

// --- Groups ----------------------------------------------------------------------

void dlgTypeSetEx::ChooseGroup(qint64 id)
{
    // Set before loading because AddItem and AutoFillGrid use it as the owner of the rows they
    // create. 0 stands for no group chosen.
    mlngCurTypeID = id;
    LoadGridInfo(id);
}

void dlgTypeSetEx::LoadGridInfo(qint64 id)
{
    if (!mDbAdo || !db::sql::IsIdentifier(mstrTableName)) {
        WriteErrLog(this, QStringLiteral("LoadGridInfo"), QString(), QStringLiteral("no item table: ") + mstrTableName);
        return;
    }
    // The group's id is bound as a parameter, while the table name has passed the identifier test
    // above. ID as second sort key gives items with equal OrderNo a fixed order.
    LoadGridBySQL(*grdPage, *mDbAdo,
                  QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ObjID = ? Order By OrderNo, ID"),
                  true, 0, true, {id});
}

// Every move of the current cell, also within a row, reads the group's items afresh.
void dlgTypeSetEx::OnGroupRowChange(int, int, int newRow, int)
{
    // Heading rows and a negative row, when there is no current cell, are not groups.
    if (newRow < grdLeft->FixedRows())
        return;
    const int col = grdLeft->ColIndex(QStringLiteral("ID"));
    // A row whose ID is not a whole number is logged and left alone: mlngCurTypeID and the item
    // grid stay with the previous group.
    const auto id = col >= 0 ? ReadWholeNumber(grdLeft->TextMatrix(newRow, col)) : std::nullopt;
    if (!id) {
        WriteErrLog(this, QStringLiteral("grdLeft_AfterRowColChange"), QString(), QStringLiteral("the row has no ID"));
        return;
    }
    ChooseGroup(*id);
}

// Fills a group's node when it is opened. Collapsing needs no data, so any state but Expanded
// returns at once.
void dlgTypeSetEx::OnGroupAfterCollapse(int row, int state)
{
    if (row < grdLeft->FixedRows() || state != grid::Expanded || !mDbAdo)
        return;
    const grid::GridNode node = grdLeft->GetNode(row);
    if (!node)
        return;
    const grid::GridNode first = node.GetNode(grid::NodeRelation::FirstChild);
    // The marker in the first child's RowData decides whether the node also gets its RS_Employee
    // rows, linked by GroupID. It is read before either load can change that first child; the
    // subgroups are loaded in both cases.
    if (first && grdLeft->RowData(first.Row()).toInt() == kPlaceholderWithoutChildren)
        LoadGridChild(*grdLeft, *mDbAdo, QStringLiteral("RS_Employee"), node, QStringLiteral("GroupID"));
    LoadGridIndex(*grdLeft, *mDbAdo, mstrTableGroup, node);
}

// The database is written before the grid accepts the text. Setting cancel on a refusal or a
// failed write keeps the cell from showing a value the table does not hold.
void dlgTypeSetEx::OnGroupValidateEdit(int row, int col, bool& cancel)
{
    if (mstrTableGroup.isEmpty() || !mDbAdo)
        return;
    // Leaving a cell unchanged is not an edit, so it brings up no refusal and writes nothing.
    if (grdLeft->EditText() == grdLeft->TextMatrix(row, col))
        return;
    if (IsInvalidOperMsg(dict::kGroupRightCommand, 3)) {
        cancel = true;
        return;
    }
    const QString proc = QStringLiteral("grdLeft_ValidateEdit");
    dict::CellUpdate update;
    // The write is tried only when the update could be prepared; a failure of either step cancels
    // the edit.
    if (!dict::PrepareCellUpdate(*grdLeft, row, col, mstrTableGroup, this, proc, update)
        || !dict::WriteCellOrSay(*mDbAdo, update, this, proc))
        cancel = true;
}

// --- Items -------------------------------------------------------------------------

void dlgTypeSetEx::OnItemBeforeEdit(int, int col, bool& cancel)
{
    // The ID identifies the row for updates and deletions, so its cell cannot be edited.
    if (!mstrTableName.isEmpty() && grdPage->ColKey(col) == QStringLiteral("ID"))
        cancel = true;
}

// Works like OnGroupValidateEdit, with the item right instead of the group right, and also carries
// the name along when a listed code is chosen.
void dlgTypeSetEx::OnItemValidateEdit(int row, int col, bool& cancel)
{
    if (mstrTableName.isEmpty() || !mDbAdo)
        return;
    const QString text = grdPage->EditText();
    if (text == grdPage->TextMatrix(row, col))
        return;
    if (ItemRefused(3)) {
        cancel = true;
        return;
    }
    const QString proc = QStringLiteral("grdPage_ValidateEdit");
    dict::CellUpdate update;
    if (!dict::PrepareCellUpdate(*grdPage, row, col, mstrTableName, this, proc, update)) {
        cancel = true;
        return;
    }
    // Only an edit of the Code column is looked up. A code that is not in the list yields null,
    // and the name is then left as it is.
    const clsCalcParm* code = update.column == QStringLiteral("Code") ? mdicCodeList.Item(text) : nullptr;
    // Code and Name go into the same update, so the table cannot end up with the new code beside
    // the old name.
    if (code)
        update.alsoSet.append({QStringLiteral("Name"), code->Name});
    if (!dict::WriteCellOrSay(*mDbAdo, update, this, proc)) {
        cancel = true;
        return;
    }
    const int nameCol = grdPage->ColIndex(QStringLiteral("Name"));
    // The name cell is changed only after the write succeeded, so a failed edit leaves both cells
    // as they were.
    if (code && nameCol > 0)
        grdPage->SetTextMatrix(row, nameCol, code->Name);
    // Lists cached from this table would otherwise go on offering the old text.
    dict::RefreshCachedLists(mstrTableName, QString());
}

// The position picks the right being asked for; the callers here pass 2 to add, 3 to change or
// move, 4 to delete and 7 to export. With command 0 nothing is asked and nothing is refused.
bool dlgTypeSetEx::ItemRefused(int position) const
{
    return mlngCommand && IsInvalidOperMsg(mlngCommand, position);
}

// Adds a row to the chosen group. With same set, code and name are then derived by IncCodeNo from
// the row above the new one.
void dlgTypeSetEx::AddItem(bool same)
{
    if (!mDbAdo || !db::sql::IsIdentifier(mstrTableName) || ItemRefused(2))
        return;
    if (mlngCurTypeID == 0) {
        msgbox::Warn(QStringLiteral("请先选择一个分组！"), this);
        return;
    }
    const int row = dict::AddItemRow(*grdPage, *mDbAdo, mstrTableName, QStringLiteral("ObjID"), mlngCurTypeID);
    if (row <= 0)
        return;  // nothing was added, so nothing is numbered
    const int stateCol = grdPage->ColIndex(QStringLiteral("State"));
    if (same) {
        const int codeCol = grdPage->ColIndex(QStringLiteral("Code"));
        const int nameCol = grdPage->ColIndex(QStringLiteral("Name"));
        const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
        QString code;
        QString name;
        // The first item has no row above it: with one heading row the new row is 1, row 0 is the
        // heading, and code and name stay empty instead of being derived from the column titles.
        if (row - 1 >= grdPage->FixedRows()) {
            if (codeCol > 0)
                code = IncCodeNo(grdPage->TextMatrix(row - 1, codeCol));
            if (nameCol > 0)
                name = IncCodeNo(grdPage->TextMatrix(row - 1, nameCol));
        }
        if (codeCol > 0)
            grdPage->SetTextMatrix(row, codeCol, code);
        if (nameCol > 0)
            grdPage->SetTextMatrix(row, nameCol, name);
        const auto id = idCol >= 0 ? ReadWholeNumber(grdPage->TextMatrix(row, idCol)) : std::nullopt;
        // The row is already in the table, so this is an update found by the new row's ID, setting
        // Code and Name together.
        if (id)
            dict::WriteCellOrSay(*mDbAdo,
                                 {mstrTableName, QStringLiteral("Code"), code, *id, std::nullopt, {{QStringLiteral("Name"), name}}},
                                 this, QStringLiteral("tbrTop_ButtonClick"));
    }
    grdPage->SetRow(row);
    // 0 is 可供 in the State list of FormLoad, and a state that DeleteItems lets go.
    if (stateCol > 0)
        grdPage->SetTextMatrix(row, stateCol, QStringLiteral("0"));
    dict::RefreshCachedLists(mstrTableName, QString());
}

void dlgTypeSetEx::DeleteItems()
{
    if (!mDbAdo || !db::sql::IsIdentifier(mstrTableName) || ItemRefused(4))
        return;
    const int stateCol = grdPage->ColIndex(QStringLiteral("State"));
    if (stateCol >= 0) {
        // All selected rows are checked before any is deleted. With states 0, 0 and 2 the third
        // row stops the whole deletion, so the first two stay as well. Tables without a State
        // column skip the check.
        for (int row : SelectedRowList(*grdPage)) {
            if (LeadingNumber(grdPage->TextMatrix(row, stateCol)) > 0) {
                const int nameCol = grdPage->ColIndex(QStringLiteral("Name"));
                // The first two characters of the Name heading tell the user what is in use: a
                // heading 房间名称 makes the message begin with 该房间.
                const QString caption = nameCol >= 0 ? grdPage->TextMatrix(0, nameCol).left(2) : QString();
                msgbox::Warn(QStringLiteral("该") + caption + QStringLiteral("已处于占用状态，无法删除！"), this);
                return;
            }
        }
    }
    if (GridDelFromDB(*grdPage, *mDbAdo, mstrTableName, false, false))
        dict::RefreshCachedLists(mstrTableName, QString());
}

// Replaces the chosen group's items with newly generated ones. The rights are checked before the
// question, so a user who may not do it is not asked to confirm.
void dlgTypeSetEx::AutoFillGrid()
{
    if (!mDbAdo || !gDbSys)
        return;
    if (mlngCurTypeID == 0) {
        msgbox::Warn(QStringLiteral("请先选择一个分组！"), this);
        return;
    }
    if (ItemRefused(2) || ItemRefused(4))
        return;  // the items are replaced
    if (msgbox::Show(QStringLiteral("确定要重新生成帐套数据吗，新生成的将会覆盖当前的工资帐套！单击确定继续，单击取消退出"),
                     msgbox::Buttons::OkCancel, msgbox::Icon::Question, this)
        != msgbox::Answer::Ok)
        return;
    QString error;
    // On failure the error text is logged and shown, and the method returns before the reload, so
    // the grid keeps its rows.
    if (!dict::RegenerateSalaryItems(*mDbAdo, *gDbSys, mstrTableName, mlngGridTypeCmb, mlngCurTypeID, &error)) {
        WriteErrLog(this, QStringLiteral("AutoFillGrid"), QString(), error);
        msgbox::Warn(dict::WriteFailedMessage(error), this);
        return;
    }
    // The generation works on the database only, so the grid has to be read again to show the new
    // items.
    LoadGridInfo(mlngCurTypeID);
}

// --- Commands -------------------------------------------------------------------------

QMenu* dlgTypeSetEx::BuildPopupMenu(int mode)
{
    // Mode 0 is the item grid's menu and mode 1 the group grid's; another mode gives a menu
    // without entries. The ids have to match the cases of WinCmdMsg.
    QList<dict::MenuEntry> entries;
    if (mode == 0) {
        entries = {{"增加", 1}, {"删除", 3}, {"显示隐藏列", 5, true}};
        // Regenerating the items is offered for this grid type only.
        if (mlngGridType == 8003)
            entries.append({"自动填充数据", 4, true});
    } else if (mode == 1) {
        entries = {{"增加", 11}, {"删除", 12}, {"显示隐藏列", 14, true}};
    }
    return dict::BuildCommandMenu(this, entries, [this](int id) { WinCmdMsg(id); });
}

void dlgTypeSetEx::ShowPopupMenu(int mode)
{
    dict::PopUpAtCursor(BuildPopupMenu(mode));
}

void dlgTypeSetEx::WinCmdMsg(int id, const QVariant&, const QVariant&)
{
    // Menu commands can reach this method before Init has set a connection; nothing is done then.
    if (!mDbAdo)
        return;
    switch (id) {
    case 1:
        AddItem(false);
        break;
    case 3:
        DeleteItems();
        break;
    case 4:
        AutoFillGrid();
        break;
    case 5:
    // Both column settings share one dialog: 5 opens it on the item grid and 14 on the group grid,
    // each with its own grid type.
    case 14: {
        dlgGridSet dlg(shell::MainWindow());
        dlg.Init(id == 5 ? grdPage : grdLeft, id == 5 ? mlngGridType : mlngGridTypeG, 0, nullptr);
        dlg.exec();
        break;
    }
    case 11:
        // Sent through the toolbar handler so that the menu and the button pass the same right
        // checks.
        GroupToolbarClick(QStringLiteral("Add"));
        break;
    case 12:
        GroupToolbarClick(QStringLiteral("Delete"));
        break;
    default:
        break;
    }
}

void dlgTypeSetEx::GroupToolbarClick(const QString& keyText)
{
    if (!mDbAdo)
        return;
    // Keys are compared in lower case here, so "Add" and "add" are the same command;
    // ItemToolbarClick takes its keys as written.
    const QString key = keyText.toLower();
    if (key == QStringLiteral("exit")) {
        close();
        return;
    }
    // In tree mode the GroupIndex functions do the work, with 0 adding beside the selected node
    // and 1 below it. The return keeps the grid commands further down from running on the hidden
    // group grid.
    if (mlngShowType != 0) {
        if (key == QStringLiteral("groupadd") || key == QStringLiteral("add"))
            dict::IndexAdd(*treeGroup, *mDbAdo, 0);
        else if (key == QStringLiteral("groupaddchild") || key == QStringLiteral("addchild"))
            dict::IndexAdd(*treeGroup, *mDbAdo, 1);
        else if (key == QStringLiteral("groupedit") || key == QStringLiteral("edit"))
            dict::IndexReName(*treeGroup, *mDbAdo);
        return;
    }
    if (!db::sql::IsIdentifier(mstrTableGroup))
        return;
    if (key == QStringLiteral("add")) {
        if (!IsInvalidOperMsg(dict::kGroupRightCommand, 2))
            dict::AddItemRow(*grdLeft, *mDbAdo, mstrTableGroup);
    } else if (key == QStringLiteral("delete") || key == QStringLiteral("del")) {
        // Deleting groups involves the item table too, so both table names must be valid. After a
        // deletion the item grid is cut back to its heading rows, since the items it showed
        // belonged to a group that may be gone.
        if (!IsInvalidOperMsg(dict::kGroupRightCommand, 4) && db::sql::IsIdentifier(mstrTableName)
            && GridDelFromDBEx(*grdLeft, *mDbAdo, mstrTableGroup, mstrTableName, false))
            grdPage->SetRows(grdPage->FixedRows());
    } else if (dict::MoveKindOfKey(key) != 0) {
        if (!IsInvalidOperMsg(dict::kGroupRightCommand, 3))
            dict::MoveItemRow(*grdLeft, *mDbAdo, mstrTableGroup, dict::MoveKindOfKey(key));
    } else if (key == QStringLiteral("export") || key == QStringLiteral("excel")) {
        if (!IsInvalidOperMsg(dict::kGroupRightCommand, 7))
            dict::ExportGrid(this, *grdLeft, windowTitle());
    }
}

void dlgTypeSetEx::ItemToolbarClick(const QString& key)
{
    // The key must not be empty, because its first character is read. "Top" is looked up as a
    // move, while "top" gives 0 and matches nothing below.
    const int move = key.at(0).isUpper() ? dict::MoveKindOfKey(key) : 0;  // keys as written
    if (key == QStringLiteral("Add"))
        AddItem(false);
    else if (key == QStringLiteral("AddSame"))
        AddItem(true);
    else if (key == QStringLiteral("Delete"))
        DeleteItems();
    else if (move != 0 && mDbAdo && !ItemRefused(3))
        dict::MoveItemRow(*grdPage, *mDbAdo, mstrTableName, move);
    else if ((key == QStringLiteral("Export") || key == QStringLiteral("Excel")) && !ItemRefused(7))
        dict::ExportGrid(this, *grdPage, windowTitle());
    else if (key == QStringLiteral("Exit"))
        close();
}
