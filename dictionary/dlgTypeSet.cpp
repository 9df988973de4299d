/*
 * Maintains categories and their items: a navigation tree of types on the left, and on the right a
 * grid of the chosen type's items or a second tree. Init or InitEx sets the connection, table and
 * rights before the window is shown, and the first show runs FormLoad. NodeClick then works out
 * which table and layout the chosen type uses and fills the right side. Cell edits are written one
 * at a time, and changes to the items end in ItemsChanged, which refreshes the cached lists.
 * FormUnload keeps position and settings once, on close or destruction.
 */
#include "dictionary/dlgTypeSet.h"

#include "dictionary/CellWrite.h"
#include "dictionary/GroupIndex.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "dictionary/ItemGrid.h"
#include "dictionary/ListCache.h"
#include "dictionary/TreeIcons.h"
#include "forms/FormUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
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
#include "grids/OutlineColors.h"
#include "grids/dlgGridSet.h"
#include "lists/MemGrade.h"
#include "lists/UnitMoney.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/ComboList.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "security/dlgPerm.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/Edition.h"

#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

constexpr int kCategoryRight = 1362;
// Whether an operation on the items is refused (the refusal is shown). The
// category right is not in this edition's rights catalogue, so it allows
// everyone; the rights an administrator sets are those of the 类别维护
// function.
bool categoryRefused(int operation)
{
    // The second right is asked only if the first allows the operation, so the user sees at most
    // one refusal.
    return IsInvalidOperMsg(kCategoryRight, operation) || IsInvalidOperMsg(kCategoryFunction, operation);
}
// The item table shared by many types, whose rows carry their type in ObjID. A table of a type's
// own is read whole unless InitEx chose it.
const QString kTypeDetail = QStringLiteral("Pub_TypeDetail");

// Also the prefix of stored setting names, such as dlgTypeSetShowCode; a changed name would lose
// what users have saved.
QString windowName()
{
    return QStringLiteral("dlgTypeSet");
}

}  // namespace

// Builds the widgets and connects them without touching the database. The connection arrives with
// Init or InitEx, which is why the handlers test mDbAdo first.
dlgTypeSet::dlgTypeSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(windowName());
    setWindowTitle(QStringLiteral("类别维护"));
    // close destroys the window, so the ways out that hand a result to the caller hide it instead;
    // see ConfirmAndHide.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(grid::TwipsToPixels(8895), grid::TwipsToPixels(6375));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(tbrTop);

    btnAdd = new QToolButton(tbrTop);
    btnAdd->setDefaultAction(new QAction(QStringLiteral("增加"), btnAdd));
    btnAdd->defaultAction()->setObjectName(QStringLiteral("Add"));
    btnAdd->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto* addMenu = new QMenu(btnAdd);
    QAction* same = addMenu->addAction(QStringLiteral("增加同级"));
    same->setObjectName(QStringLiteral("Add"));
    QAction* child = addMenu->addAction(QStringLiteral("增加下级"));
    child->setObjectName(QStringLiteral("AddChild"));
    connect(same, &QAction::triggered, this, [this] {
        if (mDbAdo)
            IndexAddDlg(*treeRight, *mDbAdo, 0);
    });
    connect(child, &QAction::triggered, this, [this] {
        if (mDbAdo)
            IndexAddDlg(*treeRight, *mDbAdo, 1);
    });
    btnAdd->setMenu(addMenu);
    connect(btnAdd->defaultAction(), &QAction::triggered, this, [this] { ToolbarClick(QStringLiteral("Add")); });
    // The widget gets an action of its own on the bar, named apart from the button's Add action so
    // that FormLoad can find and hide it.
    tbrTop->addWidget(btnAdd)->setObjectName(QStringLiteral("AddWidget"));
    dict::AddToolbarButtons(*tbrTop,
                            {{"Edit", "修改"}, {"Delete", "删除"}, {"Export", "导出"}, {"Top", "顶部"}, {"Up", "向上"},
                             {"Down", "向下"}, {"Bottom", "底部"}, {"Save", "保存"}, {"PrintPreview", "打印"},
                             {"Cancel", "取消"}, {"Set", "设置"}, {"OK", "确定"}, {"Select", "选择"}, {"Exit", "退出"}},
                            [this](const QString& key) { ToolbarClick(key); });
    // FormLoad brings some of these back: Edit when the items are shown as a tree, OK with check
    // boxes and Select in select mode.
    for (const char* hidden : {"Edit", "Save", "PrintPreview", "Cancel", "Set", "OK", "Select"})
        ToolbarAction(QString::fromLatin1(hidden))->setVisible(false);
    ToolbarAction(QStringLiteral("Export"))->setToolTip(QStringLiteral("导出到Excel"));

    elcMain = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(elcMain, 1);
    treeNavigate = new dict::GroupTree(elcMain);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    stkRight = new QStackedWidget(elcMain);
    grdPage = new grid::Grid(stkRight);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    treeRight = new dict::GroupTree(stkRight);
    treeRight->setObjectName(QStringLiteral("treeRight"));
    stkRight->addWidget(grdPage);
    stkRight->addWidget(treeRight);
    elcMain->setStretchFactor(1, 1);
    elcMain->setSizes({grid::TwipsToPixels(2400), grid::TwipsToPixels(6400)});

    // Child nodes are read when their parent is opened, so a node that has not been opened may
    // have children the tree does not hold yet.
    connect(treeNavigate, &dict::GroupTree::NodeExpand, this, [this](QTreeWidgetItem* node) {
        if (mDbAdo)
            dict::LoadIndex(*treeNavigate, *mDbAdo, node, 0, mlngShowCode != 0);
    });
    connect(treeNavigate, &dict::GroupTree::NodeClick, this, &dlgTypeSet::NodeClick);
    connect(treeNavigate, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(2);
    });
    connect(treeRight, &dict::GroupTree::NodeExpand, this, [this](QTreeWidgetItem* node) {
        if (mDbAdo)
            dict::LoadIndex(*treeRight, *mDbAdo, node, 0, true);
    });
    connect(treeRight, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(3);
    });
    // A double click takes a node without children as the choice; on a node with children it
    // confirms nothing.
    connect(treeRight, &dict::GroupTree::DblClick, this, [this] {
        QTreeWidgetItem* node = treeRight->SelectedNode();
        if (node && !dict::GroupTree::HasChildNodes(node))
            ConfirmAndHide();
    });
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == grid::Button::Right)
            ShowPopupMenu(0);
    });
    connect(grdPage, &grid::Grid::BeforeEdit, this, &dlgTypeSet::OnBeforeEdit);
    connect(grdPage, &grid::Grid::ValidateEdit, this, &dlgTypeSet::OnValidateEdit);
    connect(grdPage, &grid::Grid::CellButtonClick, this, &dlgTypeSet::OnCellButtonClick);
    // The widths are not written here but when NodeClick moves on to another type, under the
    // layout they belong to.
    connect(grdPage, &grid::Grid::AfterUserResize, this, [this](int, int) { mbColWidthChanged = true; });
}

dlgTypeSet::~dlgTypeSet()
{
    // Covers a window destroyed without a close event, for instance after ConfirmAndHide hid it.
    // The child widgets still exist at this point, because Qt deletes them in the base destructor.
    FormUnload();
}

// --- Opening ------------------------------------------------------------------

bool dlgTypeSet::Init(const QString& strKey, db::Connection* db, const QString& strTableName, bool bShowNav)
{
    // An empty key reopens the type that FormUnload stored at the last close.
    mstrKey = strKey.isEmpty() ? GetSettingValue(QStringLiteral("ObjID"), QString()).toString() : strKey;
    mDbAdo = db;
    mstrTableName = strTableName;
    mbShowNav = bShowNav;
    mstrTableGroup = QStringLiteral("Pub_TypeList");
    mlngTypeListMode = 0;
    // The result stays 2 unless ConfirmAndHide sets it to 1, so leaving by any other way reads as
    // not confirmed.
    ModalResult = 2;
    // Opened on no type, it is the whole category window, which every way in
    // (the menu, the bill window's, the bill list's and the report window's
    // 设置) opens under the right of the home page's 类别维护.
    mRefused = IsInvalidOperMsg(kCategoryRight, 1) || (strKey.isEmpty() && IsInvalidOperMsg(kCategoryFunction, 1));
    return !mRefused;
}

bool dlgTypeSet::InitEx(int lTypeID, const QString& strCu)
{
    mDbAdo = gDbSys.get();
    if (!mDbAdo)
        return false;
    auto rs = mDbAdo->OpenRecordset(QStringLiteral("Select * From TypeList Where ID = ?"), {lTypeID});
    if (!rs || rs->Eof())
        return true;
    mstrTypeName = rs->Text(QStringLiteral("Name"));
    mstrTableName = rs->Text(QStringLiteral("TableName"));
    mstrTableGroup = rs->Text(QStringLiteral("TableGroup"));
    mlngGridType = int(rs->Number(QStringLiteral("GridType")));
    mbShowNav = true;
    // For this type alone strCu becomes the key to open on, and FormLoad fills the navigation tree
    // through gRptStrIndex instead of gStrIndex.
    if (lTypeID == 28) {
        mlngUseRptIndex = 1;
        mstrKey = strCu;
    }
    InitGrid(*grdPage, mlngGridType, true);
    // In this mode NodeClick keeps the table and layout read here instead of looking them up per
    // node, and items are always filtered and added by ObjID.
    mlngTypeListMode = 1;
    ModalResult = 2;
    mRefused = IsInvalidOperMsg(kCategoryRight, 1);
    return !mRefused;
}

void dlgTypeSet::SetMsgID(int lMsgID)
{
    mlngMsgID = lMsgID;
}

void dlgTypeSet::SetParm(bool bShowCheck, const QString& strNavIndex)
{
    mbShowCheck = bShowCheck;
    mstrNavIndex = strNavIndex;
    ModalResult = 2;
}

void dlgTypeSet::SetReadMode()
{
    // Call it before the first show: FormLoad hides the add, edit and delete buttons by it, and
    // OnBeforeEdit cancels every cell edit.
    mlngReadMode = 1;
}

void dlgTypeSet::SetGridShowTree(int lGridShowTree)
{
    // 1 shows the items as a tree instead of a grid. FormLoad sets up the toolbar by it, so it has
    // to be set before the first show.
    mlngGridShowTree = lGridShowTree;
}

void dlgTypeSet::SetParentInfo(QObject*, QObject*)
{
    // The call itself turns on select mode: FormLoad then shows the Select button, and the grid's
    // pop-up menu starts with 选择.
    mlngSelectMode = 1;
}

bool dlgTypeSet::ShowType(const QString& key)
{
    // The tree is filled by FormLoad, so before the first show, or in a refused window, there is
    // nothing to choose from.
    if (!mLoaded || mRefused)
        return false;
    // Searches the nodes already in the tree, counted from 1 and compared without regard to case.
    // A type below a node that has not been opened yet may not be found.
    for (int i = 1; i <= treeNavigate->Count(); ++i) {
        QTreeWidgetItem* node = treeNavigate->NodeAt(i);
        if (!key.isEmpty() && dict::GroupTree::Key(node).toLower() == key.toLower()) {
            treeNavigate->SetSelectedNode(node);
            NodeClick(node);
            return true;
        }
    }
    return false;
}

void dlgTypeSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mLoaded) {
        // Set before FormLoad, not after: FormLoad calls ShowType, which does nothing while
        // mLoaded is false.
        mLoaded = true;
        FormLoad();
    }
}

void dlgTypeSet::FormLoad()
{
    // The right is asked again here because a caller may show the window in spite of a refusal
    // from Init.
    if (mRefused || IsInvalidOperMsg(kCategoryRight, 1)) {
        mRefused = true;
        // The close is queued because this runs inside the show event; it takes effect once the
        // showing is done.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Without operation 3 the grid can still be read. The rights are asked without a message,
    // since the user has not tried to change anything yet.
    if ((mlngMsgID > 0 && IsInvalidOper(mlngMsgID, 3)) || IsInvalidOper(kCategoryFunction, 3))
        grdPage->SetEditable(grid::Edit::None);
    mlngShowCode = GetSettingValue(windowName() + QStringLiteral("ShowCode"), 1).toInt();
    LoadFormPosEx(this, mstrKey);
    LoadToolbarLayout(tbrTop);
    btnAdd->defaultAction()->setIcon(ToolbarIcon(QStringLiteral("Add")));  // a widget of its own on the bar
    auto* addMenu = btnAdd->menu();
    // With a tree, the button itself adds a sibling, so its arrow menu offers just the child
    // entry. With a grid there are no levels, and the button loses its menu.
    if (mlngGridShowTree == 1) {
        ToolbarAction(QStringLiteral("Edit"))->setVisible(true);
        addMenu->actions().at(0)->setVisible(false);
        addMenu->actions().at(1)->setVisible(true);
        btnAdd->setPopupMode(QToolButton::MenuButtonPopup);
    } else {
        btnAdd->setMenu(nullptr);
        btnAdd->setPopupMode(QToolButton::DelayedPopup);
    }
    treeNavigate->SetImageList(dict::TreeIcons());
    treeRight->SetImageList(dict::TreeIcons());
    // The tag names the table behind the tree; IndexAddDlg reads it from there, so it has to be
    // set before anything is added.
    treeNavigate->SetTag(mstrTableGroup);
    if (mDbAdo) {
        dict::LoadIndex(*treeNavigate, *mDbAdo, nullptr, 0, false, mlngUseRptIndex == 1 ? gRptStrIndex : gStrIndex);
        dict::ExpandNode(*treeNavigate);
    }
    if (IsNodeKeyExist(mstrKey)) {
        // Choosing the node also loads its items, since ShowType calls NodeClick.
        ShowType(mstrKey);
    } else if (!mbShowNav && !mstrKey.isEmpty()) {
        // Opened on a single type without navigation, the tree gets one node of its own for it.
        // The type is read first because its name is the node's caption.
        LoadTypeInfo(dict::GroupTree::KeyId(mstrKey));
        QTreeWidgetItem* node = treeNavigate->AddNode(nullptr, mstrKey, mstrTypeName);
        if (node) {
            treeNavigate->SetSelectedNode(node);
            NodeClick(node);
        }
    }
    if (mbShowCheck) {
        treeNavigate->SetCheckBoxes(true);
        // The ticks are restored from the list SetParm was given; the OK button collects them into
        // the same variable.
        dict::SetSelectNodeIndex(*treeNavigate, mstrNavIndex);
        ToolbarAction(QStringLiteral("OK"))->setVisible(true);
    }
    ToolbarAction(QStringLiteral("Select"))->setVisible(mlngSelectMode == 1);
    if (mlngReadMode == 1) {
        for (const char* key : {"Add", "Edit", "Delete"})
            ToolbarAction(QString::fromLatin1(key))->setVisible(false);
        // ToolbarAction gives the button's own action for Add. The bar holds the button through a
        // separate action, which must be hidden as well or the button would stay.
        for (QAction* a : tbrTop->actions())
            if (a->objectName() == QStringLiteral("AddWidget"))
                a->setVisible(false);
    }
    // The type-tree pane: its remembered width, or narrowed away without navigation.
    if (mbShowNav) {
        // Until a width is kept, the pane is as wide as the texts it shows, up to half the window.
        const QList<int> sizes = elcMain->sizes();
        const int wanted = std::min(treeNavigate->ContentWidth() + 2 * treeNavigate->frameWidth()
                                        + treeNavigate->verticalScrollBar()->sizeHint().width(),
                                    width() / 2);
        // The pane is only ever widened here. With sizes 200 and 600 and 300 wanted they become
        // 300 and 500; in an 800 wide window a need of 500 stops at 400.
        if (sizes.size() == 2 && sizes[0] < wanted)
            elcMain->setSizes({wanted, sizes[0] + sizes[1] - wanted});
        int state = 1;
        forms::RegLoadSaveElasticPos(PaneRowName(), elcMain, forms::kPaneColWidth, 0, state);
    } else {
        elcMain->setSizes({0, elcMain->width()});
    }
}

void dlgTypeSet::closeEvent(QCloseEvent* event)
{
    FormUnload();
    QDialog::closeEvent(event);
}

void dlgTypeSet::FormUnload()
{
    // Close event and destructor both come here, so the work is done once. A window never shown or
    // refused has nothing worth keeping and must not overwrite the stored values.
    if (mUnloaded || !mLoaded || mRefused)
        return;
    mUnloaded = true;
    SaveFormPosEx(this, mstrKey);
    // Init falls back on this value when it is opened without a key.
    SaveSettingValue(QStringLiteral("ObjID"), mstrKey);
    SaveSettingValue(windowName() + QStringLiteral("ShowCode"), mlngShowCode);
    if (mbShowNav)
        forms::RegSaveElasticPos(PaneRowName(), elcMain, forms::kPaneColWidth, 0, 1);
    else if (mlngGridType > 0)
        SaveGridColWidth(grdPage, mlngGridType);
    if (gDbAdo)
        InitYHType();
}

QString dlgTypeSet::PaneRowName() const
{
    // The type's key is part of the name, so the pane width is stored per key and not once for the
    // window.
    return windowName() + QStringLiteral("elcMain") + mstrKey;
}

void dlgTypeSet::ConfirmAndHide()
{
    // Hiding ends a modal exec just as closing does, but leaves the object alive, so the caller
    // can still read ModalResult and the selection. The caller is then the one to dispose of it.
    ModalResult = 1;
    hide();
}

// --- Types and items --------------------------------------------------------

bool dlgTypeSet::IsNodeKeyExist(const QString& key) const
{
    if (key.isEmpty())
        return false;
    for (int i = 1; i <= treeNavigate->Count(); ++i)
        if (dict::GroupTree::Key(treeNavigate->NodeAt(i)).toLower() == key.toLower())
            return true;
    return false;
}

void dlgTypeSet::LoadTypeInfo(qint64 typeId)
{
    if (gDbAdo) {
        // Types are looked up in the account set's own connection, which need not be the one the
        // items are read through.
        auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Pub_TypeList Where ID = ?"), {typeId});
        if (rs && !rs->Eof()) {
            mstrTypeName = rs->Text(QStringLiteral("Name"));
            mstrTypeCode = rs->Text(QStringLiteral("Code"));
            mstrTableName = rs->Text(QStringLiteral("tblName"));
            mlngGridType = int(rs->Number(QStringLiteral("GridType")));
        }
    }
    // A type without a layout uses 12, the standard category grid that OnValidateEdit also tests
    // for.
    if (mlngGridType == 0)
        mlngGridType = 12;
    InitGrid(*grdPage, mlngGridType, true);
    if (mstrTableName.isEmpty())
        mstrTableName = kTypeDetail;
    // All names that begin with HTB stand for one table, so HTB01, for example, is read as HTB.
    if (mstrTableName.startsWith(QStringLiteral("HTB")))
        mstrTableName = QStringLiteral("HTB");
    mLoadedTypeId = typeId;
}

void dlgTypeSet::NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Taken before LoadTypeInfo replaces mlngGridType: the widths on screen belong to the layout
    // being left and would otherwise be saved under the new one.
    const int oldGridType = mlngGridType;
    mstrKey = dict::GroupTree::Key(node);
    const qint64 typeId = dict::GroupTree::KeyId(mstrKey);
    QString sql;
    QVariantList params;
    if (mlngTypeListMode != 0) {
        setWindowTitle(mstrTypeName + QLatin1Char('[') + node->text(0) + QLatin1Char(']'));
        sql = QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ObjID = ? Order By OrderNo, ID");
        params = {typeId};
    } else {
        setWindowTitle(node->text(0));
        // The old rows are dropped before LoadTypeInfo sets the grid up for another layout.
        grdPage->SetRows(grdPage->FixedRows());
        if (mbColWidthChanged && oldGridType > 0) {
            SaveGridColWidth(grdPage, oldGridType);
            mbColWidthChanged = false;
        }
        LoadTypeInfo(typeId);
        // The shared table is narrowed to this type by ObjID; a type's own table is read from end
        // to end.
        if (mstrTableName.toLower() == kTypeDetail.toLower()) {
            sql = QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ObjID = ? Order By OrderNo, ID");
            params = {typeId};
        } else {
            sql = QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Order By OrderNo, ID");
        }
    }
    // The table name comes from a database row and is joined into the SQL text, where a parameter
    // cannot stand, so it must be a plain identifier. The type id does travel as a parameter.
    if (!db::sql::IsIdentifier(mstrTableName) || !mDbAdo) {
        WriteErrLog(this, QStringLiteral("InitSetting"), QStringLiteral("ndParent"),
                    QStringLiteral("no item table: ") + mstrTableName);
        return;
    }
    if (mlngGridShowTree == 0) {
        stkRight->setCurrentWidget(grdPage);
        LoadGridBySQL(*grdPage, *mDbAdo, sql, true, 0, true, params);
    } else {
        stkRight->setCurrentWidget(treeRight);
        // The second tree is emptied and given the new table as its tag before its top level is
        // read.
        treeRight->ClearNodes();
        treeRight->SetTag(mstrTableName);
        dict::LoadIndex(*treeRight, *mDbAdo, nullptr, 0, true);
    }
    const std::pair<const char*, const char*> lists[] = {
        {"ChangeType", "|#0;借入借出|#1;还入还出"},
        {"InOutType", "|#1;入库类|#-1;出库类"},
        {"FileName", "..."},
    };
    // Each list applies only if the layout has the column. In the two number lists an entry pairs
    // a number with its text, such as -1 with 出库类.
    for (const auto& [key, list] : lists) {
        const int col = grdPage->ColIndex(QString::fromLatin1(key));
        if (col > 0)
            grdPage->SetColComboList(col, QString::fromUtf8(list));
    }
    InitGridComboList(*grdPage, mlngGridType, false);
    const int colorCol = grdPage->ColIndex(QStringLiteral("BackColor"));
    // Loading brings the colours in as plain numbers, so each row is gone through once more to
    // paint its swatch.
    if (colorCol > 0)
        for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
            ShowColorCell(r, colorCol, qint64(LeadingNumber(grdPage->TextMatrix(r, colorCol))));
}

// 0 (or Null) is no colour: an empty cell without a swatch.
void dlgTypeSet::ShowColorCell(int row, int col, qint64 color)
{
    const QColor swatch = color == 0 ? QColor() : grid::ColorFromWin(color);
    // The number stays in the cell as its value. Giving text and background the same colour hides
    // the digits, so the cell looks like a plain swatch.
    grdPage->SetTextMatrix(row, col, color == 0 ? QString() : QString::number(color));
    grdPage->SetCellBackColor(row, col, swatch);
    grdPage->SetCellForeColor(row, col, swatch);
}

// --- Item grid editing ----------------------------------------------------------

bool dlgTypeSet::ReadRowId(int row, qint64& id) const
{
    const int col = grdPage->ColIndex(QStringLiteral("ID"));
    if (col < 0)
        return false;
    // id is left untouched when the cell holds no whole number, so callers must check the result
    // before they use it.
    const auto number = ReadWholeNumber(grdPage->TextMatrix(row, col));
    if (!number)
        return false;
    id = *number;
    return true;
}

void dlgTypeSet::OnBeforeEdit(int, int col, bool& cancel)
{
    const QString key = grdPage->ColKey(col).toLower();
    if (key == QStringLiteral("issys"))
        cancel = true;
    else if (key == QStringLiteral("forecolor") || key == QStringLiteral("backcolor"))
        grdPage->SetColComboList(col, QStringLiteral("..."));
    // Tested last, so read mode overrides whatever the column allows.
    if (mlngReadMode == 1)
        cancel = true;
}

void dlgTypeSet::OnValidateEdit(int row, int col, bool& cancel)
{
    if (mstrTableName.isEmpty() || !mDbAdo)
        return;
    const QString text = grdPage->EditText();
    // Leaving a cell without a change writes nothing and does not refresh the cached lists.
    if (text == grdPage->TextMatrix(row, col))
        return;
    const QString proc = QStringLiteral("grdPage_ValidateEdit");
    dict::CellUpdate update;
    // Checks the entry and fills in table, column, value and row id. When it fails the edit is
    // cancelled before anything reaches the database.
    if (!dict::PrepareCellUpdate(*grdPage, row, col, mstrTableName, this, proc, update)) {
        cancel = true;
        return;
    }
    // A number cell that was emptied shows 0 instead of staying blank.
    if (grid::IsNumericType(grdPage->ColDataType(col)) && text.trimmed().isEmpty())
        grdPage->SetEditText(QStringLiteral("0"));
    const QString key = update.column;
    // These two columns also pass on the chosen type's id with the new value.
    if (key == QStringLiteral("ChangeType") || key == QStringLiteral("InOutType"))
        update.typeId = dict::GroupTree::KeyId(mstrKey);
    // The standard category grid keeps the pinyin initials beside the name,
    // in every item table that has them (employees and customers too).
    if (key == QStringLiteral("Name") && mlngGridType == 12
        && mDbAdo->TableColumns(mstrTableName).contains(QStringLiteral("SName"), Qt::CaseInsensitive))
        update.alsoSet.append({QStringLiteral("SName"), GetPinyinInitials(text)});
    if (!dict::WriteCellOrSay(*mDbAdo, update, this, proc)) {
        cancel = true;
        return;
    }
    // The initials were written together with the name, so the visible column is brought in line
    // without a reload. For the name 现金 the cell gets its two pinyin initials.
    const int sNameCol = grdPage->ColIndex(QStringLiteral("SName"));
    if (!update.alsoSet.isEmpty() && sNameCol > 0)
        grdPage->SetTextMatrix(row, sNameCol, update.alsoSet.first().second.toString());
    ItemsChanged();
}

void dlgTypeSet::OnCellButtonClick(int row, int col)
{
    if (mstrTableName.isEmpty() || !mDbAdo)
        return;
    qint64 id = 0;
    // The write is addressed by the row's ID, so a row without one is left alone.
    if (!ReadRowId(row, id))
        return;
    const QString key = grdPage->ColKey(col);
    const QString lower = key.toLower();
    // The value starts out as Null, which is what the colour branch writes when no colour is
    // picked.
    dict::CellUpdate update{mstrTableName, key, QVariant(), id, std::nullopt, {}};
    QString shown;
    std::optional<qint64> color;
    if (lower == QStringLiteral("filename")) {
        const QString path = SelectOpenFile(grdPage->TextMatrix(row, col), QStringLiteral("tab"));
        if (path.isEmpty())
            return;
        shown = path;
        // The template is stored by name, without folder and last extension: D:/rpt/in.tab is
        // stored as in.
        update.value = QFileInfo(path).completeBaseName();
    } else if (lower == QStringLiteral("forecolor") || lower == QStringLiteral("backcolor")) {
        // Cancelling or choosing black (0) removes the colour: Null.
        qint64 picked = 0;
        if (PickGridColor(*grdPage, row, col, picked) && picked != 0)
            update.value = picked;
        // A set value, even 0, marks this as a colour change, so that the code below paints a
        // swatch or clears it. After a file choice it stays empty and the text is shown instead.
        color = update.value.isNull() ? 0 : picked;
    } else {
        return;
    }
    // The cell on screen changes after the write has succeeded, so a failure leaves the old value
    // showing.
    if (!dict::WriteCellOrSay(*mDbAdo, update, this, QStringLiteral("grdPage_ValidateEdit")))
        return;
    if (color)
        ShowColorCell(row, col, *color);
    else
        grdPage->SetTextMatrix(row, col, shown);
    ItemsChanged();
}

void dlgTypeSet::ItemsChanged()
{
    // To be called after each successful change to the items; other windows may fill their lists
    // from this cache and would go on offering the old entries.
    dict::RefreshCachedLists(mstrTableName, mstrTypeCode);
}

// --- Adding and deleting items -------------------------------------------------------

bool dlgTypeSet::itemsRefused(int operation)
{
    // A window opened for a particular function through SetMsgID needs that function's right in
    // addition to the category rights.
    return categoryRefused(operation) || (mlngMsgID > 0 && IsInvalidOperMsg(mlngMsgID, operation));
}

// Operation 2 adds and 4 deletes; the same numbers are used to ask for the rights.
void dlgTypeSet::ProcType(int operation)
{
    if (!mDbAdo)
        return;
    if (mlngGridShowTree == 1) {
        if (categoryRefused(operation))
            return;
        if (operation == 2)
            IndexAddDlg(*treeRight, *mDbAdo, 0);
        else if (operation == 4 && GridDelFromDB(*grdPage, *mDbAdo, mstrTableName, false, false))
            ItemsChanged();
        return;
    }
    if (itemsRefused(operation))
        return;
    const qint64 typeId = dict::GroupTree::KeyId(mstrKey);
    if (operation == 2) {
        // Items in the shared table, or in a table chosen by InitEx, are listed by ObjID. A new
        // row must carry the type's id or it would not appear when the type is next loaded.
        const bool parentField = mstrTableName.toLower() == kTypeDetail.toLower() || mlngTypeListMode != 0;
        if (dict::AddItemRow(*grdPage, *mDbAdo, mstrTableName, parentField ? QStringLiteral("ObjID") : QString(),
                             parentField ? QVariant(typeId) : QVariant())
            > 0)
            ItemsChanged();
    } else if (operation == 4) {
        // Has to come before the deletion, because it looks up the names of the rows that are
        // about to go.
        if (IsNotCanDel(typeId))
            return;
        if (GridDelFromDB(*grdPage, *mDbAdo, mstrTableName, false, false))
            ItemsChanged();
    }
}

bool dlgTypeSet::IsNotCanDel(qint64 typeId)
{
    if (typeId != 86 || !gDbAdo)
        return false;
    const int nameCol = grdPage->ColIndex(QStringLiteral("Name"));
    if (nameCol < 0)
        return false;
    // Every chosen row is a keeper who may still keep assets.
    QList<int> rows = SelectedRowList(*grdPage);
    // With no rows selected the check falls back on the current row.
    if (rows.isEmpty() && grdPage->Row() >= grdPage->FixedRows())
        rows << grdPage->Row();
    for (int row : rows) {
        const QString name = grdPage->TextMatrix(row, nameCol);
        // Assets refer to their keeper by name and not by ID, so the name in the grid is what is
        // searched for. One keeper who still holds an asset stops the deletion of all chosen rows.
        auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select ID From EquipMent Where BGMan = ?"), {name});
        if (!rs) {
            // A check that could not be made lets nothing go; the driver's text goes to the log.
            const QString told = gDbAdo->FailureMessage(QStringLiteral("删除失败：无法检查保管员【") + name
                                                        + QStringLiteral("】名下的资产，该保管员没有删除！"));
            WriteErrLog(this, QStringLiteral("ProcType"), name, gDbAdo->LastErrorText());
            msgbox::Warn(told, this);
            return true;
        }
        if (!rs->Eof()) {
            msgbox::Warn(QStringLiteral("保管员【") + name
                             + QStringLiteral("】还有在保管的资产，请先把该保管员名下的资产转移给别人保管，再删除该保管员"),
                         this);
            return true;
        }
    }
    return false;
}

// Adds a category to either tree through the entry window: addType 1 puts it below the selected
// node, any other value beside it. The parent is settled first, then the entry window saves the
// record, and the new node is attached from the values it reports.
void dlgTypeSet::IndexAddDlg(dict::GroupTree& tree, db::Connection& conn, int addType)
{
    if (categoryRefused(2))
        return;
    const QString table = tree.Tag();
    if (!db::sql::IsIdentifier(table))
        return;
    // The first category of an empty tree becomes its root and needs neither a parent nor the
    // entry window.
    if (tree.Count() == 0) {
        dict::IndexAddRoot(tree, conn);
        return;
    }
    QTreeWidgetItem* selected = tree.SelectedNode();
    QTreeWidgetItem* parent = nullptr;
    if (addType == 1) {
        // With nothing selected, the first node is taken as the parent.
        parent = selected ? selected : tree.NodeAt(1);
    } else {
        if (!selected) {
            WriteErrLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexAdd"), QString(), QStringLiteral("no node is selected"));
            return;
        }
        // A sibling is added as a child of the selected node's parent; a root has none and is
        // refused.
        parent = selected->parent();
        if (!parent) {
            msgbox::Warn(QStringLiteral("该节点为根节点，不能增加同级节点！"), this);
            return;
        }
    }
    auto row = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID = ?"),
                                  {dict::GroupTree::NodeId(parent)});
    if (!row) {
        WriteErrLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexAdd"), QString(), conn.LastErrorText());
        return;
    }
    // The parent is in the tree but its row is gone from the table, so nothing can be added below
    // it.
    if (row->Eof())
        return;
    // A parent whose tag number is 5 is already on the deepest level.
    if (dict::GroupTree::NodeTagNumber(parent) == 5) {
        msgbox::Show(QStringLiteral("当前目录已是最底层，不能在此下面增加目录："), msgbox::Buttons::Ok,
                     msgbox::Icon::None, this);
        return;
    }
    // Tells a table without a RelKey column (no value) from a parent whose RelKey is an empty
    // text.
    const std::optional<QString> relKey =
        row->HasField(QStringLiteral("RelKey")) ? std::optional<QString>(row->Text(QStringLiteral("RelKey"))) : std::nullopt;
    // The parent's subcategories are read before the new one joins them.
    if (dict::GroupTree::IsUnloaded(parent))
        parent->setExpanded(true);
    const qint64 parentId = dict::GroupTree::NodeId(parent);
    QWidget* window = shell::NewWindow(QStringLiteral("dlgInputEx"), shell::MainWindow());
    // The entry window may delete itself when it closes. The guarded pointer then turns null,
    // which is tested after exec before anything is read.
    QPointer<QDialog> entry = qobject_cast<QDialog*>(window);
    if (!entry || !shell::CallInit(entry, "InitEx", {2, mlngGridType, parentId, shell::ObjectArg(&tree), 0})) {
        WriteErrLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexAdd"), QString(),
                    QStringLiteral("no entry layout for the category: ") + QString::number(mlngGridType));
        // Deleted through the plain pointer, because entry is null when the window is no dialog.
        delete window;
        return;
    }
    entry->exec();
    if (!entry)
        return;
    QVariant id, code, name;
    // The saved values live in the entry window, so all three are fetched before it is deleted. An
    // entry that was cancelled or reports no ID adds no node.
    const bool saved = shell::WindowResult(entry) == shell::kResultOk
                       && shell::CallMethod(entry, "SavedValue", {QStringLiteral("ID")}, &id) == shell::CallStatus::Done;
    shell::CallMethod(entry, "SavedValue", {QStringLiteral("Code")}, &code);
    shell::CallMethod(entry, "SavedValue", {QStringLiteral("Name")}, &name);
    delete entry.data();
    if (!saved || id.toString().isEmpty())
        return;
    // Code and name travel as one text with a bar between them: code 01 and name 现金 give 01|现金.
    QTreeWidgetItem* node = dict::AttachGroupNode(tree, conn, parent, id.toLongLong(), relKey,
                                                  code.toString() + QLatin1Char('|') + name.toString(),
                                                  QStringLiteral("IndexAdd"));
    if (!node)
        return;
    tree.SetSelectedNode(node);
    ItemsChanged();
}

// --- Commands -----------------------------------------------------------------------

QAction* dlgTypeSet::ToolbarAction(const QString& key) const
{
    for (QAction* a : tbrTop->actions())
        if (a->objectName() == key)
            return a;
    // Add sits on a tool button of its own, so the search through the bar's actions does not find
    // it.
    if (key == QStringLiteral("Add"))
        return btnAdd->defaultAction();
    return nullptr;
}

// Kind 0 belongs to the item grid, 2 to the navigation tree and 3 to the item tree. The number
// beside each caption is the command id that WinCmdMsg receives.
QMenu* dlgTypeSet::BuildPopupMenu(int kind)
{
    QList<dict::MenuEntry> entries;
    if (kind == 0) {
        if (mlngSelectMode == 1)
            entries.append({"选择", 7});
        entries.append({{"增加", 1}, {"删除", 3}, {"显示隐藏列", 4, true}});
        // The permission entry is offered for this one table; its command opens the visibility
        // settings for it.
        if (mstrTableName == QStringLiteral("JXC_CK"))
            entries.append({"用户仓库权限设置", 1281});
    } else if (kind == 2) {
        entries = {{"显示编码", 8}, {"重命名", 6, true}, {"上移", 1288, true}, {"下移", 1287}};
    } else if (kind == 3) {
        entries = {{"增加同级科目", 1282}, {"增加下级科目", 1283}, {"删除科目", 1285},
                   {"修改科目", 1289},     {"科目上移", 9, true},  {"科目下移", 10, true}};
    }
    // Entry 8, the code display switch, is passed along with its present state.
    return dict::BuildCommandMenu(this, entries, [this](int id) { WinCmdMsg(id); }, 8, mlngShowCode != 0);
}

void dlgTypeSet::ShowPopupMenu(int kind)
{
    dict::PopUpAtCursor(BuildPopupMenu(kind));
}

void dlgTypeSet::WinCmdMsg(int id, const QVariant&, const QVariant&)
{
    if (!mDbAdo)
        return;
    switch (id) {
    // Commands 1 and 3 go through ProcType with its own numbers, 2 and 4, and so through its
    // rights checks.
    case 1:
        ProcType(2);
        break;
    case 3:
        ProcType(4);
        break;
    case 4: {
        dlgGridSet dlg(shell::MainWindow());
        dlg.Init(grdPage, mlngGridType, 0, nullptr);
        dlg.exec();
        break;
    }
    case 6:
        dict::IndexReName(*treeNavigate, *mDbAdo);
        break;
    case 7:
        ConfirmAndHide();
        break;
    case 8:
        // The new setting is used when a node of the navigation tree is next expanded, and
        // FormUnload stores it for the next opening.
        mlngShowCode = mlngShowCode == 1 ? 0 : 1;
        break;
    case 9:
        // For IndexMove 0 means up and 1 down. Commands 9 and 10 move a node of the item tree,
        // 1288 and 1287 one of the navigation tree.
        dict::IndexMove(*treeRight, *mDbAdo, 0);
        break;
    case 10:
        dict::IndexMove(*treeRight, *mDbAdo, 1);
        break;
    case 1281:
        dlgPerm::OpenGroupVisibility(mstrTableName, this);
        break;
    case 1282:
        IndexAddDlg(*treeRight, *mDbAdo, 0);
        break;
    case 1283:
        IndexAddDlg(*treeRight, *mDbAdo, 1);
        break;
    case 1287:
        dict::IndexMove(*treeNavigate, *mDbAdo, 1);
        break;
    case 1288:
        dict::IndexMove(*treeNavigate, *mDbAdo, 0);
        break;
    default:
        break;
    }
}

void dlgTypeSet::ToolbarClick(const QString& key)
{
    // When the items are a tree, the buttons are turned into command ids and the grid handling
    // below is never reached.
    if (mlngGridShowTree != 0) {
        static const QHash<QString, int> commands = {
            {QStringLiteral("Add"), 1282},    {QStringLiteral("Edit"), 1289}, {QStringLiteral("Delete"), 1285},
            {QStringLiteral("Top"), 1288},    {QStringLiteral("Up"), 1288},   {QStringLiteral("Down"), 1287},
            {QStringLiteral("Bottom"), 1287},
        };
        if (commands.contains(key))
            WinCmdMsg(commands.value(key));
        else if (key == QStringLiteral("OK") || key == QStringLiteral("Select"))
            ConfirmAndHide();
        else if (key == QStringLiteral("Exit"))
            close();
        return;
    }
    if (key == QStringLiteral("Add")) {
        ProcType(2);
    } else if (key == QStringLiteral("Delete")) {
        ProcType(4);
    } else if (key == QStringLiteral("Top") || key == QStringLiteral("Up") || key == QStringLiteral("Down")
               || key == QStringLiteral("Bottom")) {
        // MoveKindOfKey turns the button's key into the kind of move. The cached lists are
        // refreshed only if the row really moved.
        if (mDbAdo && dict::MoveItemRow(*grdPage, *mDbAdo, mstrTableName, dict::MoveKindOfKey(key)))
            ItemsChanged();
    } else if (key == QStringLiteral("Export")) {
        // Export is operation 7 and needs its right like adding and deleting; the window title,
        // which names the type, is handed over with the grid.
        if (!itemsRefused(7))
            dict::ExportGrid(this, *grdPage, windowTitle());
    } else if (key == QStringLiteral("OK")) {
        // The ticked types are collected before the window is hidden, so the list is ready when
        // the caller goes on.
        mstrNavIndex = dict::GetSelectNodeIndex(*treeNavigate);
        ConfirmAndHide();
    } else if (key == QStringLiteral("Select")) {
        ConfirmAndHide();
    } else if (key == QStringLiteral("Exit")) {
        if (gDbAdo)
            InitSysParms();
        close();
    }
}
