/*
 * Shows the goods catalogue, or a goods picker when Init is given type 1. A click in the group
 * tree fills mNodeIndexs, loadCatalogue turns that and the query boxes into the upper list, and a
 * change of row loads the current lower tab and the pictures. Init must run before the window is
 * shown, since the first show sets up grids, rights and panes from what it stored; closing undoes
 * that state. Goods, groups and prices go through conn(), which is the opened goods-library file
 * or else the account set. The end registers the window and the goods hooks for other grids.
 */
#include "goods/frmGoods.h"

#include "print/PrintData.h"
#include "print/frmPreview.h"

#include "dictionary/CellWrite.h"
#include "dictionary/GroupIndex.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "dictionary/TreeIcons.h"
#include "dictionary/dlgTypeSet.h"
#include "forms/FormUtil.h"
#include "foundation/CalendarDrop.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "foundation/ToolbarIcons.h"
#include "goods/GoodsCatalogue.h"
#include "goods/MtlArg.h"
#include "goods/MtlBom.h"
#include "goods/MtlGrid.h"
#include "goods/MtlLookup.h"
#include "goods/MtlPriceFile.h"
#include "goods/MtlWrite.h"
#include "goods/StockLedger.h"
#include "goods/StockTip.h"
#include "goods/dlgGoodsEdit.h"
#include "grids/GoodsLineHooks.h"
#include "grids/GridBatchEdit.h"
#include "grids/GridDelete.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSearchOrder.h"
#include "grids/GridRowOps.h"
#include "grids/GridServices.h"
#include "grids/GridSetup.h"
#include "grids/PopCodeList.h"
#include "grids/clsGridDisp.h"
#include "grids/dlgGridSet.h"
#include "lists/AttrGroup.h"
#include "lists/CmbList.h"
#include "platform/db/Connection.h"
#include "records/ObjectReCode.h"
#include "records/RecordPictures.h"
#include "records/StoredFiles.h"
#include "records/mdlDoc.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/CostRight.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/dlgPerm.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "startup/Edition.h"
#include "startup/Services.h"
#include "startup/TableCopy.h"
#include "foundation/TypedDate.h"

#include <QAction>
#include <QMetaType>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QEventLoop>
#include <QCoreApplication>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMimeData>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QSet>
#include <QLayout>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Serves as object name, as prefix of the stored settings and as the name by which a picker sees
// that its caller is another goods window. Changing it loses the stored settings.
const QString kForm = QStringLiteral("frmGoods");
// The layout number of the upper grid; it selects the columns, stored widths, sort order, query
// fields and entry window.
constexpr int kGridType = 4;
// The goods read at a time while a row is looked for.
constexpr int kFindRows = 1000;
// In tab order: stock, prices, components. The index is the same as that of grdProp, dtPick and
// mlngCurTab.
const int kPropGridTypes[3] = {21, 22, 154};
constexpr int kGroupCommand = 1281;
// The command whose placeholder stands in for the advanced query window.
constexpr int kAdvSqlCommand = 1334;
constexpr int kIdRole = Qt::UserRole + 1;

// The key becomes the object name, and the button handlers choose by it, so a caption can change
// without touching them.
QAction* addButton(QToolBar* bar, const QString& key, const QString& caption)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(key);
    return a;
}

// Layouts are kept under their number with a K behind it: type 4 is "4K". The pointer is borrowed
// from gColGridDisp, and callers check it for null.
const clsGridDisp* gridDisp(int gridType)
{
    return gColGridDisp.value(QString::number(gridType) + QLatin1Char('K')).get();
}

// The word is joined on directly: "ShowCode" gives "frmGoodsShowCode".
QString settingKey(const char* word)
{
    return kForm + QString::fromLatin1(word);
}

}  // namespace

frmGoods::frmGoods(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(kForm);
    // Closing hides the window and keeps the object, so it can be shown again; closeEvent resets
    // its state for that. ShowBomPicker turns this back on for its pickers.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("商品管理(注意 自动编码Code不能相同)"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    buildUi();
}

frmGoods::~frmGoods() = default;

// Runs once, from the constructor. The grids get their columns and the tree its groups later, in
// showEvent, when a database is known to be open.
void frmGoods::buildUi()
{
    auto* split = new QSplitter(Qt::Horizontal, this);
    elcMain = split;
    elcMain->setObjectName(QStringLiteral("elcMain"));
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    tbrGroup = new QToolBar(left);
    tbrGroup->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addButton(tbrGroup, QStringLiteral("GroupAdd"), QStringLiteral("同级"));
    addButton(tbrGroup, QStringLiteral("GroupAddChild"), QStringLiteral("下级"));
    addButton(tbrGroup, QStringLiteral("GroupEdit"), QStringLiteral("修改"));
    tbrGroup->addSeparator();
    QAction* open = addButton(tbrGroup, QStringLiteral("Open"), QStringLiteral("打开"));
    auto* openMenu = new QMenu(this);
    openMenu->addAction(QStringLiteral("另存为商品库"))->setObjectName(QStringLiteral("Save"));
    openMenu->addAction(QStringLiteral("导入商品库"))->setObjectName(QStringLiteral("ImpMtl"));
    open->setMenu(openMenu);
    // The button itself opens a library file; its arrow opens the menu with save and import.
    if (auto* b = qobject_cast<QToolButton*>(tbrGroup->widgetForAction(open)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    connect(openMenu, &QMenu::triggered, this, [this](QAction* a) { onGroupButton(a->objectName()); });
    connect(tbrGroup, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // The bar reports its buttons' menu entries too: they run through the menu's connection.
        if (tbrGroup->actions().contains(a))
            onGroupButton(a->objectName());
    });
    treeGroup = new dict::GroupTree(left);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->SetTag(QStringLiteral("Pub_CJGroup"));
    treeGroup->SetImageList(dict::TreeIcons());
    treeGroup->setAcceptDrops(true);
    // Subgroups are read when their parent opens, under the same permission list as the top
    // groups, so a node never shows a group that loadGroups would have withheld.
    connect(treeGroup, &dict::GroupTree::NodeExpand, this, [this](QTreeWidgetItem* node) {
        if (gDbAdo)
            dict::LoadIndex(*treeGroup, conn(), node, 0, mlngShowCode != 0, mstrPermIdList);
    });
    connect(treeGroup, &dict::GroupTree::NodeClick, this, [this](QTreeWidgetItem* n) { onNodeClicked(n); });
    connect(treeGroup, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(1);
    });
    connect(treeGroup, &dict::GroupTree::DragOver, this,
            [this](int x, int y, int& effect) { dict::IndexDragOver(*treeGroup, x, y, effect); });
    connect(treeGroup, &dict::GroupTree::DragDrop, this, [this](int, int) { DropGoodsOnGroup(); });
    leftLayout->addWidget(tbrGroup);
    leftLayout->addWidget(treeGroup);

    auto* right = new QSplitter(Qt::Vertical, split);
    elcRight = right;
    elcRight->setObjectName(QStringLiteral("elcRight"));
    auto* top = new QWidget(right);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    tbrTop = new QToolBar(top);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // An empty key stands for a separator.
    for (const auto& [key, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Add", "增加"}, {"AddSame", "复制增加"}, {"Edit", "修改"}, {"Delete", "删除"}, {"", ""},
             {"Up", "上移"}, {"Down", "下移"}, {"", ""}, {"Import", "导入"}, {"Export", "导出"}, {"ExpPrice", "导出价格"},
             {"", ""}, {"Set", "类别"}, {"ReCode", "重新编码"}, {"Exit", "退出"}}) {
        if (!*key)
            tbrTop->addSeparator();
        else
            addButton(tbrTop, QString::fromLatin1(key), QString::fromUtf8(caption));
    }
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { onTopButton(a->objectName()); });
    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("查询字段"), top));
    cmbField = new QComboBox(top);
    cmbValue = new QComboBox(top);
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(160);
    txtValue = new QLineEdit(top);
    txtValue->setMinimumWidth(160);
    txtValue->hide();
    dtpStart = new QDateEdit(QDate::currentDate().addDays(-365), top);
    dtpEnd = new QDateEdit(QDate::currentDate(), top);
    dtpStart->setCalendarPopup(true);
    dtpEnd->setCalendarPopup(true);
    GuardTypedDate(dtpStart);
    GuardTypedDate(dtpEnd);
    auto* find = new QToolButton(top);
    find->setObjectName(QStringLiteral("Find"));
    find->setText(QStringLiteral("查询"));
    chkShowCK = new QCheckBox(QStringLiteral("仅显示仓库商品"), top);
    query->addWidget(cmbField);
    // The date range of a date field, or the value of any other; each with its caption.
    const auto frame = [top, query](const char* name, std::initializer_list<std::pair<const char*, QWidget*>> parts) {
        auto* f = new QWidget(top);
        f->setObjectName(QString::fromLatin1(name));
        auto* l = new QHBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        for (const auto& [caption, control] : parts) {
            l->addWidget(new QLabel(QString::fromUtf8(caption), f));
            l->addWidget(control);
        }
        query->addWidget(f);
        return f;
    };
    // Frame 0 holds the date range and frame 1 the value. chooseField shows one of them, and
    // loadCatalogue looks at frame 0 to tell which kind of field is queried.
    frameSql[0] = frame("frameSql0", {{"起始日期：", dtpStart}, {"终止日期：", dtpEnd}});
    frameSql[1] = frame("frameSql1", {{"请选择查询条件", cmbValue}});
    // The plain box shares the frame with the list; chooseField shows whichever suits the field.
    frameSql[1]->layout()->addWidget(txtValue);
    frameSql[0]->hide();
    query->addWidget(find);
    query->addStretch();
    query->addWidget(chkShowCK);
    auto* advanced = new QToolButton(top);
    advanced->setObjectName(QStringLiteral("AdvSql"));
    advanced->setText(QStringLiteral("高级查询"));
    // Placed by the position of the query button, since adding it now would put it behind the
    // stretch and the check box.
    query->insertWidget(query->indexOf(find) + 1, advanced);
    connect(find, &QToolButton::clicked, this, [this] { onTopButton(QStringLiteral("Find")); });
    connect(advanced, &QToolButton::clicked, this, [this] { onTopButton(QStringLiteral("AdvSql")); });
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { onTopButton(QStringLiteral("Find")); });
    connect(cmbValue->lineEdit(), &QLineEdit::returnPressed, this, [this] { onTopButton(QStringLiteral("Find")); });
    // activated comes from the user's choice and not from setCurrentIndex, which is why
    // fillQueryFields calls chooseField itself.
    connect(cmbField, &QComboBox::activated, this, [this](int i) { chooseField(i); });
    // This just stores the choice; the list follows at the next query or group click.
    connect(chkShowCK, &QCheckBox::toggled, this, [this](bool on) { mlngShowCK = on ? 1 : 0; });
    grdPage = new grid::Grid(top);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    // Moving between columns of one row keeps the goods, so the lower tabs are not read again.
    connect(grdPage, &grid::Grid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (newRow != oldRow)
            onRowChange(newRow);
    });
    connect(grdPage, &grid::Grid::DblClick, this, [this] { onGridDblClick(); });
    // Mouse events of a scrolling view arrive at its viewport, so the drag of goods rows has to be
    // watched there.
    grdPage->viewport()->installEventFilter(this);
    // A picker offers insert and replace; the catalogue offers the commands that maintain goods.
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(mlngType == 1 ? 2 : 0);
    });
    topLayout->addWidget(tbrTop);
    topLayout->addLayout(query);
    topLayout->addWidget(grdPage);

    auto* bottom = new QSplitter(Qt::Horizontal, right);
    elcRightBottom = bottom;
    elcRightBottom->setObjectName(QStringLiteral("elcRightBottom"));
    auto* tabs = new QWidget(bottom);
    auto* tabsLayout = new QVBoxLayout(tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tbrProp = new QToolBar(tabs);
    tbrProp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // PrintPreview must stay last in this list: the menu below is hung on the bar's last action.
    for (const auto& [key, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Add", "增加"}, {"Select", "选择商品"}, {"Delete", "删除"}, {"Import", "导入"}, {"First", "顶部"},
             {"Up", "向上"}, {"Down", "向下"}, {"Last", "底部"}, {"Save", "保存"}, {"PrintPreview", "打印"}})
        addButton(tbrProp, QString::fromLatin1(key), QString::fromUtf8(caption));
    // The print button's menu: the template opens for design.
    QAction* print = tbrProp->actions().constLast();
    auto* printMenu = new QMenu(this);
    QAction* printSet = printMenu->addAction(QStringLiteral("报表设置"));
    printSet->setObjectName(QStringLiteral("printset"));
    connect(printSet, &QAction::triggered, this, [this] { onPropButton(QStringLiteral("printset")); });
    print->setMenu(printMenu);
    if (auto* b = qobject_cast<QToolButton*>(tbrProp->widgetForAction(print)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    connect(tbrProp, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // Menu entries run through their own connection.
        if (tbrProp->actions().contains(a))
            onPropButton(a->objectName());
    });
    TabProp = new QTabWidget(tabs);
    const char* captions[4] = {"库存信息", "价格信息", "物料结构(BOM)", "进出信息"};
    for (int i = 0; i < 4; ++i) {
        QWidget* page = nullptr;
        // Three tabs hold a grid; the fourth gets a plain page. Code that turns a tab number into
        // a grid therefore has to stay below 3.
        if (i < 3) {
            grdProp[i] = new grid::Grid(TabProp);
            grdProp[i]->setObjectName(QStringLiteral("grdProp%1").arg(i));
            connect(grdProp[i], &grid::Grid::ValidateEdit, this,
                    [this, i](int row, int col, bool& cancel) { onPropValidate(i, row, col, cancel); });
            connect(grdProp[i], &grid::Grid::MouseDown, this, [this, i](int button, int, int, int) {
                if (button == 2)
                    ShowPopupMenu(i == 0 ? 5 : i == 1 ? 3 : 4);
            });
            page = grdProp[i];
        } else {
            page = new QWidget(TabProp);
        }
        TabProp->addTab(page, QString::fromUtf8(captions[i]));
    }
    // Just the limits and the dates of a stock row can be edited. This handler is connected before
    // the date picker's below, and slots run in order of connection: it overwrites `cancel`, so
    // running later it would undo the picker's own cancel.
    connect(grdProp[0], &grid::Grid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        static const QStringList editable{QStringLiteral("UpAmount"), QStringLiteral("DownAmount"),
                                          QStringLiteral("BeginDate"), QStringLiteral("BuildDate"),
                                          QStringLiteral("EndDate")};
        cancel = !editable.contains(grdProp[0]->ColKey(col));
    });
    for (int i = 0; i < 3; ++i) {
        // Date cells are edited through a date picker laid over the cell.
        dtPick[i] = new QDateEdit(grdProp[i]);  // cell rectangles are in the grid's coordinates
        dtPick[i]->setObjectName(QStringLiteral("dtPick%1").arg(i));
        dtPick[i]->setCalendarPopup(true);
        dtPick[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        dtPick[i]->hide();
        GuardTypedDate(dtPick[i]);
        dtPick[i]->installEventFilter(this);
        // A date cell refuses the text editor and gets the picker instead. An edit that was
        // already refused shows no picker.
        connect(grdProp[i], &grid::Grid::BeforeEdit, this, [this, i](int row, int col, bool& cancel) {
            if (!cancel && grdProp[i]->ColDataType(col) == grid::DataType::Date) {
                cancel = true;
                ShowDatePicker(i, row, col);
            }
        });
        // The signal also comes when code sets the date; DatePicked tells the two apart by the
        // "picking" property.
        connect(dtPick[i], &QDateEdit::dateChanged, this, [this, i] { DatePicked(i); });
        // The picker is placed once over its cell and would not follow a changed column width.
        connect(grdProp[i], &grid::Grid::BeforeUserResize, this,
                [this, i](int, int, bool& cancel) { cancel = dtPick[i]->isVisible(); });
    }
    connect(grdProp[2], &grid::Grid::BeforeMouseDown, this,
            [this](int button, int, int x, int, bool&) { BomCodeButton(button, x); });
    // The goods stay where they are while a date is picked on the current tab.
    connect(grdPage, &grid::Grid::BeforeScroll, this, [this](int, int, int, int, bool& cancel) {
        cancel = mlngCurTab >= 0 && mlngCurTab < 3 && dtPick[mlngCurTab]->isVisible();
    });
    connect(TabProp, &QTabWidget::currentChanged, this, [this](int tab) {
        // showEvent sets mlngCurTab itself, and a tab already current needs no second load.
        if (tab == mlngCurTab)
            return;
        mlngCurTab = tab;
        // The row buttons belong to the component list, which is tab 2.
        tbrProp->setVisible(tab == 2);
        if (auto m = currentMtl())
            LoadProp(tab, m);
    });
    tabsLayout->addWidget(tbrProp);
    tabsLayout->addWidget(TabProp);
    auto* pics = new QWidget(bottom);
    auto* picsLayout = new QVBoxLayout(pics);
    picsLayout->setContentsMargins(0, 0, 0, 0);
    tbrPropEx = new QToolBar(pics);
    // Captions under the icons: the four buttons fit above one thumbnail.
    tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const auto& [key, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Add", "增加"}, {"ReName", "更名"}, {"Delete", "删除"}, {"Find", "查看"}})
        addButton(tbrPropEx, QString::fromLatin1(key), QString::fromUtf8(caption));
    connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction* a) { onPictureButton(a->objectName()); });
    lstProp = new QListWidget(pics);
    lstProp->setObjectName(QStringLiteral("lstProp"));
    // The thumbnails of the goods pictures are kept apart from other lists'.
    lstProp->setProperty("Tag", QStringLiteral("Pub_CJImg"));
    records::SetUpThumbnailList(*lstProp);
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { onPictureButton(QStringLiteral("Find")); });
    picsLayout->addWidget(tbrPropEx);
    picsLayout->addWidget(lstProp);
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 1);

    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setSizes({240, 860});  // room for a group's code and name
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split);
    for (QToolBar* bar : {tbrGroup, tbrTop, tbrProp, tbrPropEx})
        LoadToolbarLayout(bar);
    // The picture pane keeps room for a whole thumbnail and every picture button.
    pics->setMinimumWidth(std::max(lstProp->minimumWidth(), tbrPropEx->sizeHint().width()));
    resize(1100, 720);
}

// Call this before show(). Type 1 makes a picker, frmParent receives the picked goods, and cMtl is
// the goods to look for first. Dropping mFileConn brings a reused window back to the account set.
void frmGoods::Init(int lngType, QObject* frmParent, const QVariant& cMtl)
{
    mlngType = lngType;
    mfrmParent = frmParent;
    mcMtl = goods::MtlFromArg(cMtl);
    mlngEditTextBox = 0;
    mFileConn.reset();
}

// Dereferences gDbAdo when no file is open, so callers need one of the two connections. The
// reference must not be kept across ProcOpenDBFile or a close, which replace or drop the file's
// connection.
db::Connection& frmGoods::conn() const
{
    return mFileConn ? *mFileConn : *gDbAdo;
}

// The stock comes from the window's data: a goods-library file as a rule
// holds no warehouses and no stock, and then shows none.
bool frmGoods::holdsStock() const
{
    return !mFileConn
        || (mFileConn->TableExists(QStringLiteral("JXC_CK")) && mFileConn->TableExists(QStringLiteral("JXC_CKCJB")));
}

// Without a command id of its own, the window answers to the rights of the goods command.
int frmGoods::rightId() const
{
    return mlngMsgID != 0 ? mlngMsgID : goods::kGoodsCommand;
}

// True means refused. The positions asked in this window are 2 for adding and importing, 3 for
// editing, 4 for deleting, 5 for audit, 6 for recoding, syncing and components, and 7 for export
// and print. With `message` false the question is put silently.
bool frmGoods::denied(int position, bool message) const
{
    return message ? IsInvalidOperMsg(rightId(), position) : IsInvalidOper(rightId(), position);
}

void frmGoods::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window gets further show events, for example when it is restored, and must not be set up
    // twice. closeEvent clears the mark, so the next opening starts anew.
    if (mLoaded || !gDbAdo)
        return;
    mLoaded = true;
    loadSettings();
    // Has to precede the listing, since goods are also read through the view v_Pub_CJB.
    CreateGroupView(conn(), QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("v_Pub_CJB"),
                    QStringLiteral("GroupID"));
    // A picker keeps a position of its own for each kind of calling window; without a calling
    // window the common position is used.
    if (mfrmParent && mfrmParent->isWidgetType())
        LoadFormPosEx(this, shell::WindowName(static_cast<QWidget*>(mfrmParent.data())));
    else
        LoadFormPos(this);
    restorePanes();
    InitGrid(*grdPage, kGridType, true, rightId());
    grdPage->SetEditable(grid::Edit::None);
    // The cells hold numbers and the list shows words for them: type 1 reads 人工服务类.
    if (const int c = grdPage->ColIndex(QStringLiteral("MtlType")); c > 0)
        grdPage->SetColComboList(c, QStringLiteral("|#0;一般商品类|#1;人工服务类|#2;房间包房类|#3;菜品类(经营性)|#7;费用杂费类"));
    if (const int c = grdPage->ColIndex(QStringLiteral("SizeGroupID")); c > 0)
        grdPage->SetColComboList(c, QStringLiteral("|") + gSizeGroupList);
    if (const int c = grdPage->ColIndex(QStringLiteral("ColorGroupID")); c > 0)
        grdPage->SetColComboList(c, gColorGroupList);
    // Without the goods audit right the goods list shows no cost either.
    if (const int c = grdPage->ColIndex(QStringLiteral("CostPrice")); c > 0 && IsInvalidOper(kCostRightCommand, 5))
        grdPage->SetColHidden(c, true);
    for (int i = 0; i < 3; ++i) {
        InitGrid(*grdProp[i], kPropGridTypes[i], true, rightId());
        grdProp[i]->SetEditable(grid::Edit::KeyboardMouse);
    }
    loadGroups();
    fillQueryFields();
    // A stored tab outside the four is pulled back: 9 opens tab 3, -1 opens tab 0.
    const int tab = qBound(0, GetSettingValue(settingKey("TabPropCurTab"), 0).toInt(), 3);
    // The bill-of-materials tab: not in editions that hide it, not without the
    // window's right 6, never in a picker.
    const bool bom = gHideBom != 1 && mlngMsgID != 0 && !denied(6, false);
    TabProp->setTabVisible(2, bom);
    // With mlngSCBOM 1 the window is about components, so the stock and price tabs go away.
    // Without access to the component tab they stay.
    if (mlngSCBOM == 1 && bom) {
        TabProp->setTabVisible(0, false);
        TabProp->setTabVisible(1, false);
    }
    // -1 matches no tab, so the change signal is not taken for a repeat. The number is read back
    // below because setCurrentIndex sends no signal when the tab is already current.
    mlngCurTab = -1;
    // A stored tab 2 falls back to 0 when the component tab is hidden.
    TabProp->setCurrentIndex(mlngSCBOM == 1 && bom ? 2 : (tab == 2 && !bom ? 0 : tab));
    mlngCurTab = TabProp->currentIndex();
    tbrProp->setVisible(mlngCurTab == 2);
    // Without the edit right the lower grids are disabled as a whole, and the component buttons
    // with them.
    if (mlngMsgID != 0 && denied(3, false)) {
        tbrProp->setEnabled(false);
        for (auto* g : grdProp)
            g->setEnabled(false);
    }
    // Price and stock edits belong to the catalogue; a picker only shows them.
    if (mlngType == 1)
        for (auto* g : grdProp)
            g->SetEditable(grid::Edit::None);
    // A picker opened for an existing line starts at that goods, in its group.
    if (mlngType == 1 && mcMtl)
        FindPos(*mcMtl);
    // The group highlighted lists its goods, as a click on it does: the top
    // of the tree when no goods was looked for.
    if (mCurGroupIndex == 0)
        if (QTreeWidgetItem* top = treeGroup->topLevelItem(0)) {
            treeGroup->SetSelectedNode(top);
            onNodeClicked(top);
        }
}

void frmGoods::loadSettings()
{
    mlngShowCode = GetSettingValue(settingKey("ShowCode"), 1).toInt();
    mlngExpandAll = GetSettingValue(settingKey("ExpandAll"), 0).toInt();
    // Reads the stored value as text first and lets nothing but 1 switch the box on; a stored 2
    // counts as off.
    mlngShowCK = qRound(LeadingNumber(GetSettingValue(settingKey("ShowCK"), 0).toString())) == 1 ? 1 : 0;
    chkShowCK->setChecked(mlngShowCK == 1);
}

void frmGoods::closeEvent(QCloseEvent* event)
{
    // A window that was never set up has no real positions or column widths, and saving those
    // would overwrite the stored ones.
    if (mLoaded) {
        SettingsBatch batch;
        if (mfrmParent && mfrmParent->isWidgetType())
            SaveFormPosEx(this, shell::WindowName(static_cast<QWidget*>(mfrmParent.data())));
        else
            SaveFormPos(this);
        SaveSettingValue(settingKey("ShowCode"), mlngShowCode);
        SaveSettingValue(settingKey("ExpandAll"), mlngExpandAll);
        SaveSettingValue(settingKey("ShowCK"), mlngShowCK);
        SaveSettingValue(settingKey("ShowPiHao"), 0);
        SaveGridColWidth(grdPage, kGridType);
        savePanes();
    }
    // Leaves the window as before its first show. The type becomes -1 and the library file closes,
    // so Init has to run again before the next show.
    mLoaded = false;
    mCurGroupIndex = -1;
    mlngType = -1;
    mFileConn.reset();
    event->accept();
}

void frmGoods::restorePanes()
{
    // Gives the panes their real sizes first; the stored widths are then applied to a finished
    // layout.
    if (layout())
        layout()->activate();
    int state = 1;
    forms::RegLoadSaveElasticPos(settingKey("elcMain"), elcMain, forms::kPaneColWidth, 0, state);
    forms::RegLoadSaveElasticPos(settingKey("elcRight(0)ColWidth"), elcRightBottom, forms::kPaneColWidth, 0, state);
    // Index 1 is the lower pane of this vertical splitter; the two calls above size the first pane
    // of theirs.
    forms::RegLoadSaveElasticPos(settingKey("elcRight(0)RowHeight"), elcRight, forms::kPaneRowHeight, 1, state);
}

// Uses the same keys and pane indexes as restorePanes. A change in one has to be made in the
// other, or the stored size is lost or lands on another pane.
void frmGoods::savePanes()
{
    forms::RegSaveElasticPos(settingKey("elcMain"), elcMain, forms::kPaneColWidth, 0, 1);
    SaveSettingValue(settingKey("TabPropCurTab"), qMax(0, TabProp->currentIndex()));
    forms::RegSaveElasticPos(settingKey("elcRight(0)ColWidth"), elcRightBottom, forms::kPaneColWidth, 0, 1);
    forms::RegSaveElasticPos(settingKey("elcRight(0)RowHeight"), elcRight, forms::kPaneRowHeight, 1, 1);
}

void frmGoods::openCategories()
{
    auto* d = new dlgTypeSet(shell::MainWindow());
    d->setAttribute(Qt::WA_DeleteOnClose);
    // A dialog that was never shown is never closed either, so WA_DeleteOnClose would not free it.
    if (!d->Init(QString(), &conn(), QStringLiteral("Pub_TypeDetail"), true)) {
        delete d;
        return;
    }
    shell::OwnWindow(d, shell::MainWindow());
    d->show();
}

// The goods objects behind the rows still hold the old codes, so they are refreshed from the
// cells. That has to come before LoadProp, which looks up stock, prices and components by code.
void frmGoods::reCode()
{
    records::ObjectReCode(*grdPage, QStringLiteral("Pub_CJB"), &conn());
    // The rows' goods take their new codes, and the tabs show the current one.
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        if (auto m = goods::RowMtl(*grdPage, r))
            goods::UpdateGridRowToMtl(*grdPage, r, *m);
    if (auto m = currentMtl())
        LoadProp(mlngCurTab, m);
}

// Reads the tree anew and drops the group choice: group 0 and an empty mNodeIndexs mean that no
// group limits the list.
void frmGoods::loadGroups()
{
    dict::ClearTreeNodes(*treeGroup);
    mCurGroupIndex = 0;
    mNodeIndexs.clear();
    // A goods-library file shows all its groups; the account set those the user may see.
    bool unread = false;
    mstrPermIdList = mFileConn ? QString() : GetPermIdList(GetDataPermRole(QStringLiteral("Pub_CJGroup")), 0, &unread);
    // Rights that cannot be read show no group.
    if (unread)
        return;
    // An empty list means no limit for LoadIndex, so the word "all" becomes empty. This is also
    // why unread rights return above: their empty list would otherwise show every group.
    if (mstrPermIdList == QStringLiteral("all"))
        mstrPermIdList.clear();
    dict::LoadIndex(*treeGroup, conn(), nullptr, 0, mlngShowCode != 0, mstrPermIdList);
    // A small tree is opened at once: 24 nodes are expanded, 25 stay closed.
    if (treeGroup->Count() < 25)
        dict::ExpandNode(*treeGroup);
}

void frmGoods::fillQueryFields()
{
    cmbField->clear();
    const clsGridDisp* disp = gridDisp(kGridType);
    if (!disp)
        return;
    // The layout counts its columns from 1.
    for (int i = 1; i <= disp->Count(); ++i) {
        const clsGridCol* col = disp->Item(i);
        // Offers the fields marked for queries that the grid also shows; the key goes along as the
        // entry's data for chooseField and loadCatalogue.
        if (col && col->SQLFlag == 1 && !col->Hidden)
            cmbField->addItem(col->Caption, col->Key);
    }
    if (cmbField->count() > 0) {
        cmbField->setCurrentIndex(0);
        chooseField(0);
    }
}

// Chooses among three inputs: the date range for a date field, the list for a field that has one,
// and the plain box for the rest.
void frmGoods::chooseField(int index)
{
    const QString key = cmbField->itemData(index).toString();
    const clsGridDisp* disp = gridDisp(kGridType);
    // 7 marks a date column. A key the layout does not know leaves 0 and is treated as a value
    // field.
    int dataType = 0;
    if (disp)
        for (int i = 1; i <= disp->Count(); ++i)
            if (disp->Item(i) && disp->Item(i)->Key == key)
                dataType = disp->Item(i)->DataType;
    const bool date = dataType == 7;
    frameSql[0]->setVisible(date);
    frameSql[1]->setVisible(!date);
    cmbValue->clear();
    // This entry stands first and means no condition. It also makes the test below work: more than
    // one entry means that LoadCmbList found a list for the field.
    cmbValue->addItem(QStringLiteral("所有"));
    LoadCmbList(cmbValue, key, false, 0);
    // Fields without a list are typed into a plain box.
    const bool list = cmbValue->count() > 1;
    cmbValue->setVisible(!date && list);
    txtValue->setVisible(!date && !list);
    txtValue->clear();
}

bool frmGoods::LoadMainRSToGrid()
{
    return loadCatalogue({}, {});
}

// Builds one filter from the chosen groups, the query boxes and the advanced condition, fills the
// upper grid and then brings the lower tabs in step. The advanced condition is added to the group
// and field filter, not used in its place.
bool frmGoods::loadCatalogue(const QString& advCondition, const QVariantList& advParams)
{
    if (!gDbAdo)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    goods::CatalogueFilter f;
    f.groupIds = mNodeIndexs;
    // The warehouse box is ignored for a goods-library file.
    f.showCK = mlngShowCK == 1 && !mFileConn;
    f.orderBy = GetSearchSqlString(kGridType, true);
    f.field = cmbField->currentData().toString();
    // isHidden tells what chooseField set on the frame itself, whether or not the window is on
    // screen.
    f.dateRange = !frameSql[0]->isHidden();
    f.from = dtpStart->date();
    f.to = dtpEnd->date();
    f.text = txtValue->isVisible() ? txtValue->text().trimmed() : cmbValue->currentText().trimmed();
    // Without a value the field is dropped, so it adds no condition. A date range always has its
    // two dates and is kept.
    if (!f.dateRange && (f.text == QStringLiteral("所有") || f.text.isEmpty()))
        f.field.clear();
    // A member card type is matched by the chosen entry's id.
    if (!f.field.isEmpty() && !f.dateRange && !txtValue->isVisible()
        && f.field.compare(QStringLiteral("MemCardType"), Qt::CaseInsensitive) == 0)
        if (const int at = cmbValue->findText(f.text); at > 0)
            f.value = cmbValue->itemData(at);
    f.advCondition = advCondition;
    f.advParams = advParams;
    bool ok = false;
    if (const auto s = goods::CatalogueStatement(f)) {
        // A view's goods are read as they are scrolled to: a first listing of
        // every goods shows at once and holds only the goods looked at.
        ok = s->table.isEmpty() ? goods::LoadMtlRsToGrid(*grdPage, conn(), s->sql, s->params)
                                : goods::LoadMtlGridPaged(*grdPage, conn(), s->table, s->where, s->params, s->orderBy,
                                                          [this] { return &conn(); });
        // A failed read that left no rows has no current goods, so the lower tabs are emptied and
        // do not go on showing the last one.
        if (!ok && grdPage->Rows() <= grdPage->FixedRows()) {
            mcMtl.reset();
            LoadProp(mlngCurTab, nullptr);
        }
        // Called directly because the grid may stay on the same row number: row 1 before and after
        // can be two different goods, and the row signal is ignored for equal numbers.
        if (grdPage->Row() >= grdPage->FixedRows())
            onRowChange(grdPage->Row());
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

// Opens the advanced query window by its name, waits until it closes, and takes the condition and
// its parameters from its properties. A placeholder is shown where no such window can be made.
void frmGoods::ProcAdvSearch()
{
    QWidget* window = shell::NewWindow(QStringLiteral("dlgAdvSql"), this);
    if (!window) {
        shell::ShowPlaceholder(kAdvSqlCommand, QStringLiteral("dlgAdvSql"), this, true, QStringLiteral("高级查询"));
        return;
    }
    // The window may delete itself when it closes; the pointer then turns null and is tested after
    // the wait.
    QPointer<QWidget> dlg(window);
    QString error;
    if (!shell::CallInit(window, "Init", {kGridType, QStringLiteral("Pub_CJB"), QStringLiteral("Pub_CJGroup")}, &error)) {
        WriteErrLog(this, QStringLiteral("ProcAdvSearch"), QString(), error);
        delete window;
        return;
    }
    if (auto* modal = qobject_cast<QDialog*>(window)) {
        modal->exec();
    } else {
        // A window that is no QDialog has no exec(), so the wait is made by hand: it is set modal
        // and events run until it is hidden or gone. WaitForMoreEvents sleeps in between and does
        // not spin.
        shell::SetModality(window, true);
        window->show();
        while (dlg && dlg->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!dlg)
        return;
    // The result and both properties are copied out before the window is deleted.
    const bool ok = shell::WindowResult(dlg) == shell::kResultOk;
    const QString condition = dlg->property("mstrSqlCont").toString();
    const QVariantList params = dlg->property("mSqlParams").toList();
    delete dlg.data();
    if (!ok)
        return;  // cancelled: the grid stays
    // loadCatalogue sets a wait cursor too. Qt stacks them, so each setting needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    loadCatalogue(condition, params);
    QApplication::restoreOverrideCursor();
}

// Turns the clicked group into the list of group ids and loads its goods. Clicking the group
// already listed does nothing; code that needs a fresh list sets mCurGroupIndex to -2 first, which
// no comparison with a group id meets.
void frmGoods::onNodeClicked(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int id = int(dict::GroupTree::NodeId(node));
    if (id == mCurGroupIndex)
        return;
    mCurGroupIndex = id;
    mNodeIndexs.clear();
    // The group and its loaded subgroups; a node that reads as its top group lists every group.
    const QTreeWidgetItem* top = node;
    while (top->parent())
        top = top->parent();
    // Compares the texts, not the nodes. For a real subgroup the comma list is split and doubles
    // are dropped: "5,8,8" gives 5 and 8. For the top group the list stays empty, which means
    // every group.
    if (node->text(0) != top->text(0)) {
        for (const QString& part : dict::GetNodeChildIndexS(node).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!mNodeIndexs.contains(part.toInt()))
                mNodeIndexs << part.toInt();
    }
    // A group click starts without a value condition, so the whole group shows. A chosen date
    // range stays in force.
    cmbValue->setCurrentIndex(0);
    txtValue->clear();
    LoadMainRSToGrid();
}

void frmGoods::DropGoodsOnGroup()
{
    QTreeWidgetItem* target = treeGroup->DropHighlight();
    // Takes rows dragged from this window's own grid; a drag from elsewhere changes no goods.
    if (dict::gDragSource.data() == grdPage && target) {
        const qint64 group = dict::GroupTree::NodeId(target);
        QList<int> rows = SelectedRowList(*grdPage);
        // With no selection the current row is the one moved.
        if (rows.isEmpty() && grdPage->Row() >= grdPage->FixedRows())
            rows << grdPage->Row();
        const int idCol = grdPage->ColIndex(QStringLiteral("ID"));
        for (int row : rows) {
            const auto id = idCol > 0 ? ReadWholeNumber(grdPage->TextMatrix(row, idCol)) : std::nullopt;
            // Rows are written one by one: one without a readable ID is passed over, and a failed
            // write is logged while the others go on.
            if (id && *id > 0 && !conn().Execute(QStringLiteral("Update Pub_CJB Set GroupID = ? Where ID = ?"), {group, *id}))
                WriteErrLog(this, QStringLiteral("treeGroup_OLEDragDrop"), QString(), conn().LastErrorText());
        }
        treeGroup->SetSelectedNode(target);
        mCurGroupIndex = -2;  // the target is listed anew
    }
    // Cleared so that a later drop is not taken for goods rows of this drag.
    dict::gDragSource = nullptr;
    onNodeClicked(treeGroup->SelectedNode());
    treeGroup->SetDropHighlight(nullptr);
}

// Lays the picker over the cell and remembers the cell in properties, from which DatePicked learns
// where to write.
void frmGoods::ShowDatePicker(int index, int row, int col)
{
    grid::Grid& g = *grdProp[index];
    QDateEdit* pick = dtPick[index];
    const QString text = g.TextMatrix(row, col);
    // Reads the first ten characters, so a time behind the date is ignored. An empty or unreadable
    // cell offers today, which is not written until the user changes it.
    QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    pick->setProperty("row", row);
    pick->setProperty("col", col);
    pick->setProperty("was", text);
    // Off while the code sets the date: otherwise the change signal could write the starting date
    // as if the user had picked it.
    pick->setProperty("picking", false);
    pick->setDate(date.isValid() ? date : QDate::currentDate());
    pick->setProperty("picking", true);
    pick->setGeometry(g.CellRectPixels(row, col));
    pick->show();
    pick->setFocus();
    DropCalendar(pick);
}

// Each change of the picker is written at once: to the database for stock and price rows, to the
// cell alone for components. The cell takes the new text last, so after a failed write it still
// shows the stored date.
void frmGoods::DatePicked(int index)
{
    QDateEdit* pick = dtPick[index];
    if (!pick->isVisible() || !pick->property("picking").toBool())
        return;
    grid::Grid& g = *grdProp[index];
    const int row = pick->property("row").toInt();
    const int col = pick->property("col").toInt();
    // The grid may have been reloaded with fewer rows since the picker was laid out.
    if (row < g.FixedRows() || row >= g.Rows())
        return;
    const QString text = pick->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (text == g.TextMatrix(row, col))
        return;
    // The stock per batch and the price list are written at once; components when the list is saved.
    const QString table = index == 0 ? QStringLiteral("JXC_CKCJBPH") : index == 1 ? QStringLiteral("Pub_CJPrice") : QString();
    if (!table.isEmpty()) {
        const int idCol = g.ColIndex(QStringLiteral("ID"));
        const auto id = idCol > 0 ? ReadWholeNumber(g.TextMatrix(row, idCol)) : std::nullopt;
        QString error;
        // The test for a missing id comes first, so *id is not read without a value. The same id
        // then decides which of the two failure texts is given.
        if (!id || !dict::WriteCell(conn(), {table, g.ColKey(col), text, *id, std::nullopt, {}}, &error)) {
            WriteErrLog(this, QStringLiteral("dtPick_Change"), g.ColKey(col),
                        id ? dict::WriteFailedLogText(conn(), error) : QStringLiteral("the row has no ID"));
            msgbox::Warn(id ? dict::WriteFailedMessage(conn(), error) : dict::WriteFailedMessage(QStringLiteral("没有记录编号")),
                         this);
            return;
        }
    } else {
        mbBomChanged = true;
    }
    g.SetTextMatrix(row, col, text);
}

bool frmGoods::eventFilter(QObject* watched, QEvent* event)
{
    for (QDateEdit* pick : dtPick) {
        if (watched != pick)
            continue;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Escape closes the picker just as Enter does. It takes nothing back, since each
            // change has already been written.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                pick->hide();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut
                   && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            // The picker goes when the focus moves on. Focus lost to a popup is left out above,
            // because the picker's own calendar is one and would otherwise close the picker as it
            // opens.
            pick->hide();
        }
    }
    // Goods rows leave the grid for the group tree when the pressed mouse
    // leaves the grid; inside it, pressing and moving selects rows.
    if (watched == grdPage->viewport() && mlngType != 1) {
        if (event->type() == QEvent::MouseButtonPress) {
            mPressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint at = e->position().toPoint();
            // Starts a drag when the left button is still down, the press began inside the grid
            // and the pointer has now left it. Movement inside stays a row selection.
            if ((e->buttons() & Qt::LeftButton) && !grdPage->viewport()->rect().contains(at)
                && grdPage->viewport()->rect().contains(mPressAt) && grdPage->Row() >= grdPage->FixedRows()) {
                // A point outside the grid, so the same press cannot start a second drag.
                mPressAt = QPoint(-1, -1);
                // The drop finds its rows through this pointer and the grid's selection; the row
                // number in the mime data is not read by DropGoodsOnGroup.
                dict::gDragSource = grdPage;
                auto* drag = new QDrag(grdPage);
                auto* data = new QMimeData;
                data->setData(QStringLiteral("application/x-shop-goods-rows"), QByteArray::number(grdPage->Row()));
                drag->setMimeData(data);
                // exec() returns when the drag has ended, dropped or not, so the source is cleared
                // here also for a cancelled one.
                drag->exec(Qt::MoveAction);
                dict::gDragSource = nullptr;
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Looks up the goods' group by its code, lists that group and moves to the row. An empty or
// unknown code leaves the list as it is.
bool frmGoods::FindPos(const clsMtl& mtl)
{
    if (mtl.Code.isEmpty())
        return false;
    auto rs = conn().OpenRecordset(QStringLiteral("Select GroupID From Pub_CJB Where Code = ?"), {mtl.Code});
    if (!rs || rs->RecordCount() < 1)
        return false;
    const int group = rs->Int(QStringLiteral("GroupID"));
    // The group may not be in the tree, because it is not loaded or not permitted. Then the group
    // limit is dropped and the goods is looked for in the whole list.
    if (QTreeWidgetItem* node = treeGroup->Node(dict::GroupTree::GroupKey(group))) {
        treeGroup->SetSelectedNode(node);
        // Forces the click below to list the group even if it is the current one.
        mCurGroupIndex = -2;
        onNodeClicked(node);
    } else {
        mNodeIndexs.clear();
        LoadMainRSToGrid();
    }
    FindGridRow(*grdPage, QStringLiteral("Code"), mtl.Code);
    return false;
}

// Compares without case, so "a01" finds "A01", and moves to the first match. False when the column
// is missing or all rows have been read without a match.
bool frmGoods::FindGridRow(grid::Grid& grid, const QString& key, const QString& text)
{
    const int col = grid.ColIndex(key);
    if (col < 0)
        return false;
    // Rows not read yet are read until the row is found.
    for (int r = grid.FixedRows();; ++r) {
        // The row count is tested again after the read, because a read that reports false may
        // still have added the last rows. With 1000 rows loaded, asking for the next one reads up
        // to 1000 more.
        if (r >= grid.Rows() && !grid.FetchMoreRows(kFindRows) && r >= grid.Rows())
            return false;
        if (grid.TextMatrix(r, col).compare(text, Qt::CaseInsensitive) == 0) {
            grid.SetRow(r);
            grid.ShowCell(r, col);
            return true;
        }
    }
}

// Gives the goods object of the row, or null when no data row is current. For a row without an
// object it builds one from the cells; that one is not attached to the row, so changes to it are
// not kept there.
std::shared_ptr<clsMtl> frmGoods::currentMtl() const
{
    const int row = grdPage->Row();
    if (row < grdPage->FixedRows() || row >= grdPage->Rows())
        return nullptr;
    if (auto m = goods::RowMtl(*grdPage, row))
        return m;
    auto m = std::make_shared<clsMtl>();
    goods::UpdateGridRowToMtl(*grdPage, row, *m);
    return m;
}

void frmGoods::onRowChange(int newRow)
{
    if (newRow < grdPage->FixedRows() || newRow >= grdPage->Rows())
        return;
    auto m = currentMtl();
    LoadProp(mlngCurTab, m);
    mcMtl = m;
}

// Fills one lower tab for a goods; null empties it. It also sets mcPropMtl, the goods that the
// price, component and picture commands act on.
void frmGoods::LoadProp(int index, const std::shared_ptr<clsMtl>& mtl)
{
    mcPropMtl = mtl;
    // Keeps onPropValidate from treating the loading as typing, which would write to the database.
    mEditingProp = true;
    const QString code = mtl ? mtl->Code : QString();
    if (index == 0) {
        const auto s = goods::StockStatement(code);
        // The old rows go first, so a goods without stock, or a file without warehouses, shows an
        // empty tab and not the last goods' stock.
        grdProp[0]->SetRows(grdProp[0]->FixedRows());
        if (mtl && holdsStock())
            LoadGridBySQL(*grdProp[0], conn(), s.sql, true, 0, false, s.params);
    } else if (index == 1) {
        grdProp[1]->SetRows(grdProp[1]->FixedRows());
        if (mtl)
            LoadGridBySQL(*grdProp[1], conn(), QStringLiteral("Select * From Pub_CJPrice Where Code = ? Order By OrderNo, ID"),
                          true, 0, false, {code});
    } else if (index == 2) {
        mstrPropCaption = QStringLiteral("物料结构清单");
        grdProp[2]->SetRows(grdProp[2]->FixedRows());
        if (mtl)
            LoadGridBySQL(*grdProp[2], conn(), QStringLiteral("Select * From SC_BOM Where ParentCode = ? Order By OrderNo, ID"),
                          true, 0, false, {code});
        // Gives each component line its own goods object. onPropValidate writes typed values into
        // it and SaveBOM stores from it.
        for (int r = grdProp[2]->FixedRows(); r < grdProp[2]->Rows(); ++r) {
            auto line = std::make_shared<clsMtl>();
            goods::UpdateGridRowToMtl(*grdProp[2], r, *line);
            grdProp[2]->SetRowObject(r, line);
        }
    }
    mEditingProp = false;
    // The pictures belong to the goods and not to a tab, so they are read whichever tab is open.
    loadPictures();
}

void frmGoods::loadPictures()
{
    lstProp->clear();
    // Pictures hang on the goods' id, unlike prices and components, which hang on its code. A
    // goods without an id has none to read.
    if (!mcPropMtl || mcPropMtl->ID < 1)
        return;
    if (auto rs = conn().OpenRecordset(QStringLiteral("Select * From Pub_CJImg Where ObjID = ? Order By ID"),
                                       {mcPropMtl->ID}))
        records::LoadListViewPic(*lstProp, *rs);
}

// In the catalogue a double click edits. In a picker it hands the goods to the caller, by a method
// that depends on who asked.
void frmGoods::onGridDblClick()
{
    const int row = grdPage->Row();
    if (row < grdPage->FixedRows() || row >= grdPage->Rows())
        return;
    if (!mfrmParent || mlngType != 1) {
        ProcEditMtl();
        return;
    }
    auto m = goods::RowMtl(*grdPage, row);
    if (!m)
        return;
    m->SetOriginPrice(m->SalePrice);
    // A caller with a text box to fill takes SetMtl, another goods window takes the goods as a
    // component, and other callers take it as a line. Init sets mlngEditTextBox to 0, so it has to
    // be set after Init.
    if (mlngEditTextBox == 1)
        shell::CallIfPresent(mfrmParent, "SetMtl", {goods::MtlArg(m)});
    else if (shell::WindowName(qobject_cast<QWidget*>(mfrmParent.data())) == kForm)
        shell::CallIfPresent(mfrmParent, "InsertMtlBom", {goods::MtlArg(m)});
    else
        shell::CallIfPresent(mfrmParent, "InsertMtl", {goods::MtlArg(m)});
}

// Hands over all selected goods, where a double click gives just one.
void frmGoods::ProcInsertMtl()
{
    if (!mfrmParent)
        return;
    const bool bom = shell::WindowName(qobject_cast<QWidget*>(mfrmParent.data())) == kForm;
    for (int row : SelectedRowList(*grdPage)) {
        auto m = goods::RowMtl(*grdPage, row);
        if (!m)
            continue;
        // A caller without the method would fail for each further row as well, so the first
        // failure ends the loop.
        if (!shell::CallIfPresent(mfrmParent, bom ? "InsertMtlBom" : "InsertMtl", {goods::MtlArg(m)})) {
            WriteErrLog(this, QStringLiteral("ProcInsertMtl"), {}, QStringLiteral("调用窗口没有接收商品的方法"));
            return;
        }
    }
    // Renumbers the caller's lines once at the end. The grid is found by its object name, so a
    // caller whose grid is named otherwise is not renumbered here.
    if (auto* g = mfrmParent->findChild<grid::Grid*>(QStringLiteral("grdPage")))
        RefreshRowNo(*g);
}

// One line is replaced by one goods, so the first selected row is taken and the rest ignored.
void frmGoods::ProcReplaceMtl()
{
    const QList<int> rows = SelectedRowList(*grdPage);
    if (!mfrmParent || rows.isEmpty())
        return;
    if (auto m = goods::RowMtl(*grdPage, rows.first()))
        if (!shell::CallIfPresent(mfrmParent, "ReplaceMtl", {goods::MtlArg(m)}))
            WriteErrLog(this, QStringLiteral("ProcReplaceMtl"), {}, QStringLiteral("调用窗口没有替换商品的方法"));
}

// `kind` is the position in the table below: 0 goods, 1 groups, 2 picker, 3 prices, 4 components,
// 5 stock. The chosen entry's number runs through WinCmdMsg, so a new entry needs a case there.
void frmGoods::ShowPopupMenu(int kind)
{
    struct Item {
        int id;
        const char* caption;
        bool group;
    };
    static const QList<QList<Item>> menus{
        {{1060, "增加货品", false}, {1061, "修改货品", false}, {1062, "删除货品", false}, {-2, "批量修改", true},
         {8, "显示隐藏列", true}, {1348, "自定义排列顺序", false}, {3351, "生成拼音码", true}, {9, "查找编码相同", true},
         {10, "查找名称相同", true}, {12, "同步名称型号规格", true}, {13, "同步单位", false}},
        {{1282, "增加分组", false}, {1283, "增加子分组", false}, {1289, "修改分组名称", false}, {1288, "上移", true},
         {1287, "下移", false}, {1281, "查看权限设置", true}, {14, "显示编码", true}, {15, "显示所有", true}},
        {{1, "插入商品", false}, {2, "替换商品", false}, {8, "显示隐藏列", true}},
        {{1321, "增加价格", false}, {1322, "删除", false}, {1329, "显示隐藏列", false}, {1323, "设置为当前缺省价格", false}},
        {{1321, "增加价格", false}, {1322, "删除", false}, {1329, "显示隐藏列", false}},
        {{11, "重算并刷新库存", false}, {1329, "显示隐藏列", false}},
    };
    if (kind < 0 || kind >= menus.size())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Popup"));
    for (const Item& item : menus[kind]) {
        // `group` asks for a separator above the entry; the first entry gets none.
        if (item.group && !menu.isEmpty())
            menu.addSeparator();
        QAction* a = menu.addAction(QString::fromUtf8(item.caption));
        a->setData(item.id);
        if (item.id == 14 || item.id == 15) {
            a->setCheckable(true);
            a->setChecked((item.id == 14 ? mlngShowCode : mlngExpandAll) != 0);
        }
    }
    if (QAction* chosen = menu.exec(QCursor::pos()))
        WinCmdMsg(chosen->data().toInt());
}

// Runs a command by its number, for the popup menus and for the toolbar buttons that share one.
// Rights are checked in some cases here and in others by the method called, so look at both before
// adding a caller.
void frmGoods::WinCmdMsg(int id)
{
    const auto gridSet = [this](grid::Grid* g, int type, int sortSettings) {
        // The dialog is shown without waiting and frees itself on closing. sortSettings is 0 for
        // the visible columns and 1 for the sort order.
        auto* dlg = new dlgGridSet(shell::MainWindow());
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->Init(g, type, sortSettings, nullptr);
        dlg->show();
    };
    switch (id) {
    case 1060: ProcAddMtl(false); break;
    case 1061: ProcEditMtl(); break;
    case 1062: ProcDelMtlInfo(); break;
    case -2:
        if (!denied(3))
            GridBatchEdit(*grdPage, QStringLiteral("Pub_CJB"), QStringLiteral("Pub_CJGroup"));
        break;
    case 8:
        if (IsInvalidOper(goods::kGoodsCommand, 5))
            msgbox::Warn(QStringLiteral("必须有商品审核权限才能设置显示隐藏列等操作,请联系管理员开通此权限!"), this);
        else
            gridSet(grdPage, kGridType, 0);
        break;
    case 1348: gridSet(grdPage, kGridType, 1); break;
    case 3351: ProcPinyin(); break;
    case 9: ProcFindSame(QStringLiteral("Code")); break;
    case 10: ProcFindSame(QStringLiteral("Name")); break;
    case 12: UpdateMtlIO({}); break;
    case 13: UpdateMtlIO(QStringLiteral("Unit")); break;
    case 1282: dict::IndexAdd(*treeGroup, conn(), 0); break;
    case 1283: dict::IndexAddEx(*treeGroup, conn(), 1); break;
    // Node texts read code|name, so the name after "|" is what is renamed.
    case 1289: dict::IndexReName(*treeGroup, conn()); break;
    // 0 moves the group up and 1 moves it down.
    case 1288: dict::IndexMove(*treeGroup, conn(), 0); break;
    case 1287: dict::IndexMove(*treeGroup, conn(), 1); break;
    case 1281:
        dlgPerm::OpenGroupVisibility(QStringLiteral("Pub_CJGroup"), this);
        break;
    // Just switches the mark; nodes read from now on follow it, and closeEvent stores it.
    case 14: mlngShowCode = mlngShowCode == 1 ? 0 : 1; break;
    case 15: mlngExpandAll = mlngExpandAll == 1 ? 0 : 1; break;
    case 1: ProcInsertMtl(); break;
    case 2: ProcReplaceMtl(); break;
    case 1321: ProcAddPrice(); break;
    case 1322: ProcDelPrice(); break;
    case 1323: ProcSetDftPrice(); break;
    case 1329: {
        // The fourth tab has no grid, so the number is held at 2 or below.
        const int tab = qBound(0, mlngCurTab, 2);
        gridSet(grdProp[tab], kPropGridTypes[tab], 0);
        break;
    }
    case 11: ProcRecalcStock(); break;
    default: break;
    }
}

// Compares in lower case, so the keys of the toolbar and of the query buttons may be written in
// any case. Edit and delete check their right inside their own methods.
void frmGoods::onTopButton(const QString& keyText)
{
    const QString key = keyText.toLower();
    if (key == QStringLiteral("add")) {
        if (!denied(2))
            ProcAddMtl(false);
    } else if (key == QStringLiteral("addsame")) {
        if (!denied(2))
            ProcAddMtl(true);
    } else if (key == QStringLiteral("edit")) {
        WinCmdMsg(1061);
    } else if (key == QStringLiteral("delete")) {
        ProcDelMtlInfo();
    } else if (key == QStringLiteral("expprice")) {
        if (!denied(7))
            goods::ImpExpMtlPrice(*grdPage, -1);
    } else if (key == QStringLiteral("import")) {
        // mCurGroupIndex may hold -1 or -2 as a mark rather than a group, and qMax passes those on
        // as 0.
        if (!denied(2))
            shell::RunRoutine(QStringLiteral("ProcImport"),
                              {shell::ObjectArg(this), qMax(0, mCurGroupIndex), kGridType, QStringLiteral("Pub_CJGroup"),
                               QStringLiteral("Pub_CJB"), shell::ObjectArg(grdPage), QStringLiteral("商品资料")});
    } else if (key == QStringLiteral("export")) {
        if (!denied(7))
            shell::RunRoutine(QStringLiteral("ProcExportExcel"), {shell::ObjectArg(this), shell::ObjectArg(grdPage)});
    } else if (key == QStringLiteral("up") || key == QStringLiteral("down") || key == QStringLiteral("top")
               || key == QStringLiteral("bottom")) {
        ProcGotoPos(key);
    } else if (key == QStringLiteral("set")) {
        openCategories();
    } else if (key == QStringLiteral("recode")) {
        if (!denied(6))
            reCode();
    } else if (key == QStringLiteral("find")) {
        LoadMainRSToGrid();
    } else if (key == QStringLiteral("advsql")) {
        ProcAdvSearch();
    } else if (key == QStringLiteral("exit")) {
        close();
    }
}

void frmGoods::onGroupButton(const QString& keyText)
{
    const QString key = keyText.toLower();
    if (key == QStringLiteral("groupadd"))
        WinCmdMsg(1282);
    else if (key == QStringLiteral("groupaddchild"))
        WinCmdMsg(1283);
    else if (key == QStringLiteral("groupedit"))
        WinCmdMsg(1289);
    else if (key == QStringLiteral("open"))
        ProcOpenDBFile();
    else if (key == QStringLiteral("save"))
        ProcSaveDBFile();
    else if (key == QStringLiteral("impmtl"))
        ProcImpMtlFile();
}

// The record entry window adds and edits goods (layout of grid 4); where the
// system database has no such layout, the small goods entry box does.
int frmGoods::EnterGoods(int operation, qint64 id, qint64 group)
{
    if (records::HasEntryLayout(kGridType)) {
        const int ret = records::ObjectAddEdit(operation, int(qMax<qint64>(group, 0)), grdPage, kGridType,
                                               QStringLiteral("Pub_CJB"), QString(), nullptr,
                                               QStringLiteral("Pub_CJGroup"), 0, &conn(), 0, 0);
        // Any result other than 1 is reported as 2, so callers test for 1 alone, as they do with
        // the small box.
        return ret == 1 ? 1 : 2;
    }
    dlgGoodsEdit dlg(this);
    dlg.Init(conn(), operation, id, group);
    dlg.exec();
    // Set by the small box alone. After the record entry window it stays as it was, and ProcAddMtl
    // then looks for no row.
    mEnteredId = dlg.SavedID();
    return dlg.mRet;
}

// A copy needs a current goods to copy from; a plain add does not.
void frmGoods::ProcAddMtl(bool copy)
{
    const auto m = currentMtl();
    if (copy && !m)
        return;
    mEnteredId = 0;
    // 8 adds a copy and 2 adds an empty goods. The group marks -1 and -2 become 0, no group.
    if (EnterGoods(copy ? 8 : 2, m ? m->ID : 0, mCurGroupIndex > 0 ? mCurGroupIndex : 0) != 1)
        return;
    // The list has to be read again before the new row can be found in it.
    LoadMainRSToGrid();
    if (mEnteredId > 0)
        FindGridRow(*grdPage, QStringLiteral("ID"), QString::number(mEnteredId));
}

// Edits the current goods. One that already stands in bills needs a confirmation and the audit
// right, because its bill lines carry their own name and unit and are brought in line afterwards.
void frmGoods::ProcEditMtl()
{
    if (denied(3))
        return;
    const auto m = currentMtl();
    if (!m || m->ID < 1)
        return;
    const QStringList used = goods::GoodsUsage(conn(), m->Code);
    const bool hasLines = used.contains(QStringLiteral("单据"));
    if (hasLines) {
        if (!msgbox::AskOkCancel(QStringLiteral("该商品已经有出入库记录，不能再修改商品信息,修改后库存汇总将会产生问题！\r"
                                                "如果一定要修改该商品信息系统建议删除出入库资料中有关该商品资料信息再出库！\r"
                                                "管理员权限将可以对此修改，一定要修改该商品资料吗？"),
                                 this))
            return;
        // Asked after the confirmation: the text above tells the user that this right is needed.
        if (IsInvalidOper(rightId(), 5)) {
            msgbox::Warn(QStringLiteral("您需要商品资料审核权限，才能执行此操作！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"),
                         this);
            return;
        }
    }
    // -1 is what closeEvent leaves behind and stands for no group.
    if (mCurGroupIndex == -1)
        mCurGroupIndex = 0;
    if (EnterGoods(3, m->ID, m->GroupID) != 1)
        return;
    const int row = grdPage->Row();
    LoadMainRSToGrid();
    // Searches by id, since the code may have just been changed. `m` is shared, so it outlives the
    // reload of the grid it came from.
    FindGridRow(*grdPage, QStringLiteral("ID"), QString::number(m->ID));
    if (hasLines)
        SyncEditedGoods();
    Q_UNUSED(row);
}

// Runs after the list was reloaded and the row found again, so the current row already holds the
// edited values. No current goods counts as nothing to do.
bool frmGoods::SyncEditedGoods()
{
    const auto now = currentMtl();
    if (!now)
        return true;
    QString error;
    if (goods::SyncBillLines(conn(), {}, now->Code, now->Unit, now->Name, now->XHType, now->CodeEx, now->PinPai,
                             now->Color, &error))
        return true;
    msgbox::Warn(QStringLiteral("同步失败!") + QStringLiteral("\r") + error, this);
    return false;
}

// Deletes the selected goods that nothing uses. The refused ones stay in the list and are named
// together in one message with their reasons.
void frmGoods::ProcDelMtlInfo()
{
    if (denied(4))
        return;
    QString message;
    QList<int> rows;
    if (!ShowDelMsg(*grdPage, message, rows))
        return;
    // From the bottom up, because removing a row moves those below it: with rows 3 and 5, removing
    // 3 first would turn 5 into 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    QStringList refused;
    for (int row : rows) {
        const auto m = goods::RowMtl(*grdPage, row);
        if (!m)
            continue;
        const QStringList used = goods::GoodsUsage(conn(), m->Code);
        if (!used.isEmpty()) {
            refused << QStringLiteral("【") + m->Code + QStringLiteral("】已用于") + used.join(QStringLiteral("、"));
            continue;
        }
        // The row leaves the grid after the database has let the goods go; a failure keeps it and
        // its reason.
        QString error;
        if (!goods::DeleteGoods(conn(), m->ID, &error)) {
            refused << QStringLiteral("【") + m->Code + QStringLiteral("】") + error;
            continue;
        }
        grdPage->RemoveItem(row);
    }
    RefreshRowNo(*grdPage);
    if (!refused.isEmpty())
        msgbox::Warn(QStringLiteral("下列商品不能删除：\r") + refused.join(QStringLiteral("\r")), this);
    // The same row number may now hold another goods, so the lower tabs are loaded without waiting
    // for a row signal.
    onRowChange(grdPage->Row());
}

// Replaces the list with goods that share the field's value, whatever group or query is set. The
// next query brings the normal list back.
void frmGoods::ProcFindSame(const QString& field)
{
    if (const auto s = goods::FindSameStatement(QStringLiteral("v_Pub_CJB"), field))
        goods::LoadMtlRsToGrid(*grdPage, conn(), s->sql, s->params);
}

// Makes the current line of the price tab the goods' own prices.
void frmGoods::ProcSetDftPrice()
{
    if (denied(3))
        return;
    // The cost price is written too, so the edit right alone is not enough.
    if (!MaySeeCost()) {
        msgbox::Warn(NoRightMessage(gUserName), this);
        return;
    }
    const auto m = currentMtl();
    grid::Grid& g = *grdProp[1];
    if (!m || g.Row() < g.FixedRows())
        return;
    const double cost = LeadingNumber(g.TextMatrix(g.Row(), g.ColIndex(QStringLiteral("CostPrice"))));
    const double sale = LeadingNumber(g.TextMatrix(g.Row(), g.ColIndex(QStringLiteral("SalePrice"))));
    QString error;
    if (!goods::SetDftPrice(conn(), m->ID, cost, sale, &error)) {
        msgbox::Warn(QStringLiteral("设置价格失败：") + error, this);
        return;
    }
    // The object and the grid row follow after the database has taken the prices; a failure leaves
    // both unchanged.
    m->CostPrice = cost;
    m->SalePrice = sale;
    goods::UpdateMtlToGrid(*grdPage, m, grdPage->Row(), true);
}

void frmGoods::ProcPinyin()
{
    if (denied(3) || (!mFileConn && !gDbAdo))
        return;
    // The listed goods as the rebuild reads and writes them: each row's goods
    // line holds its id, name and short name.
    struct Rows : PinyinGrid {
        grid::Grid& g;
        explicit Rows(grid::Grid& grid) : g(grid) {}
        std::shared_ptr<clsMtl> mtl(int row) const { return goods::RowMtl(g, row + g.FixedRows()); }
        int DataRowCount() const override { return g.Rows() - g.FixedRows(); }
        bool HasColumn(const QString& key) const override
        {
            return key == QLatin1String("ID") || key == QLatin1String("Name") || key == QLatin1String("SName");
        }
        QString CellText(int row, const QString& key) const override
        {
            const auto m = mtl(row);
            // A row without a stored goods gives empty texts, its ID included.
            if (!m || m->ID < 1)
                return {};
            return key == QLatin1String("ID") ? QString::number(m->ID) : key == QLatin1String("Name") ? m->Name : m->sName;
        }
        void SetCellText(int row, const QString& key, const QString& text) override
        {
            const auto m = mtl(row);
            // The short name is the one value taken back; texts for other columns are ignored.
            if (!m || key != QLatin1String("SName"))
                return;
            m->sName = text;
            goods::UpdateMtlToGrid(g, m, row + g.FixedRows());
        }
    } rows(*grdPage);
    // DataRowCount counts loaded rows, and the list is read in parts, so all the goods have to be
    // in the grid first.
    grdPage->FetchAll();
    BuildPinyinCodes(rows, QStringLiteral("Pub_CJB"), conn(), startup::MainWindowProgress());
}

// Copies goods data into the bill lines of the selected goods: the unit when `field` is "Unit",
// name, model and the like when it is empty.
void frmGoods::UpdateMtlIO(const QString& field)
{
    if (IsInvalidOper(rightId(), 6)) {
        msgbox::Warn(QStringLiteral("需要有商品资料执行权限才能执行此操作，管理员可以在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"),
                     this);
        return;
    }
    if (field == QStringLiteral("Unit")) {
        // The unit change cannot be taken back, so it is asked twice. The second question appears
        // after the first was accepted.
        if (!msgbox::AskOkCancel(QStringLiteral("执行此同步操作将会把当前选定的商品出入库记录中的单位同步为同一种类型的单位，如果有的商品涉及多单位出库，切勿执行此操作！\r"
                                                "执行此操作将可以避免汇总时候出现同一个编码出现多个汇总的情况，确定执行此操作吗?"),
                                 this)
            || msgbox::Show(QStringLiteral("因为执行此操作将是不可逆转的操作，涉及多单位出入库记录的将被同步成一个单位！请认真考虑是否执行此操作，确认要同步点击确定执行此操作，如果还没想好请先取消！"),
                            msgbox::Buttons::OkCancel, msgbox::Icon::Question, this, QStringLiteral("再次确认是否同步单位"))
                   != msgbox::Answer::Ok)
            return;
    } else if (!msgbox::AskOkCancel(QStringLiteral("执行此同步操作将会把当前选定的商品出入库记录中的名称、型号规格等内容同步为当前商品的名称、型号规格！\r"
                                                   "执行此操作将可以避免汇总时候出现同一个编码出现多个汇总的情况，确定执行此操作吗?"),
                                    this)) {
        return;
    }
    for (int row : SelectedRowList(*grdPage)) {
        const auto m = goods::RowMtl(*grdPage, row);
        if (!m || m->Code.isEmpty())
            continue;
        QString error;
        // The bill lines are changed in the account set, even while a goods-library file is open.
        // The first failure ends the run, and goods handled before it are not reverted here.
        if (!goods::SyncBillLines(*gDbAdo, field, m->Code, m->Unit, m->Name, m->XHType, m->CodeEx, m->PinPai, m->Color,
                                  &error)) {
            msgbox::Warn(QStringLiteral("同步失败!"), this);
            return;
        }
    }
    msgbox::Warn(QStringLiteral("同步完成!"), this);
}

void frmGoods::ProcRecalcStock()
{
    // The current goods, in every warehouse its stock tab lists.
    const int ck = grdProp[0]->ColIndex(QStringLiteral("CKName"));
    QStringList failed;
    // The tests on mcMtl and the column stand in the loop condition, so without a goods or a
    // warehouse column nothing runs.
    for (int r = grdProp[0]->FixedRows(); mcMtl && ck > 0 && r < grdProp[0]->Rows(); ++r) {
        const QString warehouse = grdProp[0]->TextMatrix(r, ck);
        // A warehouse that fails is noted and the next one is tried; the failed ones are named
        // together.
        if (!HealStoredStock(*gDbAdo, warehouse, mcMtl->Code, true))
            failed << warehouse;
    }
    if (!failed.isEmpty())
        msgbox::Warn(QStringLiteral("重算库存失败：") + failed.join(QStringLiteral("、")), this);
    // The tab still shows the old figures until it is read again.
    if (mcMtl)
        LoadProp(0, mcMtl);
}

// Adds an empty price line to the database and then reloads the tab; its prices are typed into the
// grid afterwards and written cell by cell.
void frmGoods::ProcAddPrice()
{
    if (!mcPropMtl || denied(3))
        return;
    const std::optional<int> newId = GetNewID(conn(), QStringLiteral("Pub_CJPrice"), QStringLiteral("ID"));
    if (!newId) {
        msgbox::Warn(conn().FailureMessageWithReason(QStringLiteral("增加价格失败")), this);
        return;
    }
    const int id = *newId;
    // Puts the new line last: with three prices listed it gets order 4.
    const int order = grdProp[1]->Rows() - grdProp[1]->FixedRows() + 1;
    if (!conn().Execute(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, Unit, OrderNo) Values (?, ?, ?, ?)"),
                        {id, mcPropMtl->Code, mcPropMtl->Unit, order})) {
        WriteErrLog(this, QStringLiteral("ProcAddPrice"), mcPropMtl->Code, conn().LastErrorText());
        msgbox::Warn(conn().FailureMessageWithReason(QStringLiteral("增加价格失败")), this);
        return;
    }
    LoadProp(1, mcPropMtl);
    FindGridRow(*grdProp[1], QStringLiteral("ID"), QString::number(id));
}

void frmGoods::ProcDelPrice()
{
    if (!mcPropMtl || denied(3))
        return;
    GridDelFromDB(*grdProp[1], conn(), QStringLiteral("Pub_CJPrice"));
}

// Decides where a typed cell goes. Stock limits and prices are written to the database at once,
// while components change their line object and wait for SaveBOM. Setting `cancel` refuses the
// typed value.
void frmGoods::onPropValidate(int index, int row, int col, bool& cancel)
{
    if (mEditingProp)
        return;
    grid::Grid& g = *grdProp[index];
    const QString key = g.ColKey(col);
    const QString text = g.EditText();
    if (index == 0) {
        if (denied(3)) {
            cancel = true;
            return;
        }
        const double value = LeadingNumber(text);
        // Shows the number that was read from the text, which is also the one stored.
        g.SetEditText(GeneralNumberText(value));
        QStringList codes;
        // The limit goes to all goods selected in the upper list, for this row's warehouse. With
        // none selected it goes to the goods shown.
        for (int r : SelectedRowList(*grdPage))
            if (auto m = goods::RowMtl(*grdPage, r))
                codes << m->Code;
        if (codes.isEmpty() && mcPropMtl)
            codes << mcPropMtl->Code;
        QString error;
        if (!goods::SetStockLimit(conn(), g.TextMatrix(row, g.ColIndex(QStringLiteral("CKName"))), codes, key, value,
                                  &error)) {
            cancel = true;
            msgbox::Warn(QStringLiteral("修改库存上下限失败：") + error, this);
        }
    } else if (index == 1) {
        // Leaving a cell unchanged is no edit, so it passes without a question about rights.
        if (text == g.TextMatrix(row, col))
            return;
        // A cost price needs the cost right besides the edit right.
        if (denied(3) || (key.compare(QStringLiteral("CostPrice"), Qt::CaseInsensitive) == 0 && !MaySeeCost())) {
            cancel = true;
            return;
        }
        const int id = qRound(LeadingNumber(g.TextMatrix(row, g.ColIndex(QStringLiteral("ID")))));
        const int type = g.ColDataType(col);
        QString error;
        if (!goods::UpdatePriceCell(conn(), id, key, text, type == 3 || type == 5, &error)) {
            cancel = true;
            msgbox::Warn(QStringLiteral("修改价格失败：") + error, this);
        }
    } else {
        mbBomChanged = true;
        auto m = goods::RowMtl(g, row);
        if (!m)
            return;
        if (key.compare(QStringLiteral("Code"), Qt::CaseInsensitive) == 0) {
            const auto found = goods::GetMtlFromDBByCode(text.trimmed(), 0);
            // An unknown code comes back as a goods without a code, not as null.
            if (found->Code.isEmpty()) {
                msgbox::Warn(QStringLiteral("编码【") + text.trimmed() + QStringLiteral("】 不存在！请重新选择!"), this);
                cancel = true;
                return;
            }
            if (!bomEntryAllowed(*found, row)) {
                cancel = true;
                return;
            }
            // A changed code keeps the line's quantity: 5 stays 5, while 0 becomes 1.
            found->SetAmount(m->Amount() > 0 ? m->Amount() : 1);
            // Waits until the grid has ended this edit; filling the row now would happen before
            // the grid stores the typed text. The lambda shares the goods object, so it is still
            // there when it runs.
            QTimer::singleShot(0, this, [this, found, row] { goods::UpdateMtlToGrid(*grdProp[2], found, row, true); });
        } else if (key.compare(QStringLiteral("Amount"), Qt::CaseInsensitive) == 0) {
            // This and the next columns go straight to the line object. SaveBOM reads the whole
            // row again before it stores.
            m->SetAmount(LeadingNumber(text));
        } else if (key.compare(QStringLiteral("BarCode"), Qt::CaseInsensitive) == 0) {
            m->BarCode = text;
        } else if (key.compare(QStringLiteral("CodeEx"), Qt::CaseInsensitive) == 0) {
            m->CodeEx = text;
        } else if (key.compare(QStringLiteral("Remark"), Qt::CaseInsensitive) == 0) {
            m->Remark = text;
        }
    }
}

// Refuses a code that another line already has, and the goods' own code. `row` is the line being
// changed and is not compared with itself; -1 compares with all lines. Longer circles through
// other goods are reported by SaveBomLines.
bool frmGoods::bomEntryAllowed(const clsMtl& mtl, int row)
{
    grid::Grid& g = *grdProp[2];
    const int col = g.ColIndex(QStringLiteral("Code"));
    for (int r = g.FixedRows(); col > 0 && r < g.Rows(); ++r)
        if (r != row && g.TextMatrix(r, col).compare(mtl.Code, Qt::CaseInsensitive) == 0) {
            msgbox::Warn(QStringLiteral("编码【") + mtl.Code + QStringLiteral("】 已经存在！请重新选择!"), this);
            return false;
        }
    if (mcPropMtl && mcPropMtl->Code == mtl.Code) {
        msgbox::Warn(QStringLiteral("编码【") + mtl.Code + QStringLiteral("】 跟主编码相同，请重新选择!"), this);
        return false;
    }
    return true;
}

// Called by name from a picker whose caller is a goods window. Adds the goods as a new component
// line, which stays in the grid until SaveBOM.
bool frmGoods::InsertMtlBom(const QVariant& arg)
{
    const auto mtl = goods::MtlFromArg(arg);
    if (!mtl || !bomEntryAllowed(*mtl, -1))
        return false;
    // Works on a copy, so setting the quantity does not touch the goods object that was handed in.
    auto line = std::shared_ptr<clsMtl>(mtl->Clone().release());
    // Carried over by hand. BomCodeButton reads it: a line with IsSaved set offers no button to
    // choose another goods.
    line->IsSaved = mtl->IsSaved;
    line->SetAmount(1);
    const int row = GridAddRow(grdProp[2], true);
    if (row < grdProp[2]->FixedRows())
        return false;
    goods::UpdateMtlToGrid(*grdProp[2], line, row, true);
    RefreshRowNo(*grdProp[2]);
    mbBomChanged = true;
    return true;
}

// Adds a goods to the catalogue itself: the code must be new, the goods is stored first, and then
// it gets its row.
bool frmGoods::InsertMtl(const QVariant& arg)
{
    const auto mtl = goods::MtlFromArg(arg);
    if (!mtl || !gDbAdo)
        return false;
    if (goods::IsExistMtlCode(mtl->Code)) {
        msgbox::Show(QStringLiteral("编码") + mtl->Code + QStringLiteral("已经存在，请重新输入!"));
        return false;
    }
    if (QTreeWidgetItem* node = treeGroup->currentItem())
        mtl->GroupName = node->text(0);
    // A goods that brings its own group keeps it; otherwise it goes to the group now listed, with
    // the negative marks taken as 0.
    if (mtl->GroupID == 0)
        mtl->GroupID = qMax(0, mCurGroupIndex);
    if (!goods::AddEditMtl(*mtl))
        return false;
    const int row = GridAddRow(grdPage, true);
    return goods::UpdateMtlToGrid(*grdPage, mtl, row);
}

// 2 adds an empty line with quantity 1, and 4 deletes the selected lines. Both change the grid
// alone until SaveBOM.
void frmGoods::ProcAddDelMtl(int operation)
{
    grid::Grid& g = *grdProp[2];
    if (operation == 2) {
        const int row = GridAddRow(&g, true);
        auto m = std::make_shared<clsMtl>();
        m->SetAmount(1);
        goods::UpdateMtlToGrid(g, m, row, true);
    } else if (operation == 4) {
        GridDelSelRows(g);
    }
    RefreshRowNo(g);
    mbBomChanged = true;
}

// Makes the Code cell of a component behave like a button: a click draws it, and a click on its
// area opens the goods list.
void frmGoods::BomCodeButton(int button, int x)
{
    grid::Grid& g = *grdProp[2];
    const int row = g.MouseRow();
    const int col = g.MouseCol();
    if (button != 1 || row < g.FixedRows() || row >= g.Rows() || col < 1)
        return;
    if (g.ColKey(col) == QLatin1String("Code")) {
        auto m = goods::RowMtl(g, row);
        // A line without an object gets one from its cells, attached to the row so that later
        // edits and the save find it.
        if (!m) {
            m = std::make_shared<clsMtl>();
            goods::UpdateGridRowToMtl(g, row, *m);
            g.SetRowObject(row, m);
        }
        // A component taken from the catalogue keeps its goods: no button.
        if (!m->IsSaved) {
            g.SetCellPicture(row, col, CellButtonPicture(), grid::Align::RightCenter);
            // A click beside the button leaves its picture showing, ready for the next click.
            if (!InCellButton(g, row, col, x))
                return;
            g.SetRow(row);
            QString result;
            bool refused = false;
            if (ShowPopEditor(g, QStringLiteral("Code"), QStringLiteral("请选择商品"), result, 2)) {
                // An empty answer clears the line, "Find" opens the picker window, and anything
                // else is a goods code, which must pass the same check as a typed one.
                if (result.isEmpty()) {
                    goods::UpdateMtlToGrid(g, std::make_shared<clsMtl>(), row, true);
                } else if (result == QLatin1String("Find")) {
                    ShowBomPicker();
                } else if (auto picked = goods::GetMtlFromDBByCode(result, 0, QStringLiteral("Code"));
                           picked && bomEntryAllowed(*picked, row)) {
                    picked->SetAmount(1);
                    goods::UpdateMtlToGrid(g, picked, row, true);
                } else {
                    // A refused code leaves the line as it was and sets no change mark.
                    refused = true;
                }
                if (!refused)
                    g.SetIsSelected(row, true);
            }
            if (!refused)
                mbBomChanged = true;
        }
    }
    g.SetCellPicture(row, col, QPixmap());
}

// Opens a second goods window as a picker with this one as its caller, so picked goods arrive
// through InsertMtlBom. It frees itself on closing, and starts at the goods of the current
// component line.
void frmGoods::ShowBomPicker()
{
    auto* picker = new frmGoods(shell::MainWindow());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    std::shared_ptr<clsMtl> preset;
    if (grdProp[2]->Row() >= grdProp[2]->FixedRows())
        preset = goods::RowMtl(*grdProp[2], grdProp[2]->Row());
    picker->Init(1, this, preset ? goods::MtlArg(preset) : QVariant());
    picker->show();
}

// Stores the component list of the goods shown. True also means that there was nothing to save.
bool frmGoods::SaveBOM()
{
    if (!mbBomChanged)
        return true;
    if (!mcPropMtl)
        return false;
    std::vector<std::shared_ptr<clsMtl>> lines;
    // The cells are read into the objects once more, so that text typed in columns which
    // onPropValidate does not copy is stored too. A row without an object is passed on as null.
    for (int r = grdProp[2]->FixedRows(); r < grdProp[2]->Rows(); ++r) {
        auto m = goods::RowMtl(*grdProp[2], r);
        if (m)
            goods::UpdateGridRowToMtl(*grdProp[2], r, *m);
        lines.push_back(m);
    }
    // Tells the two failures apart: with entries the list would make a goods contain itself,
    // without them the save itself failed.
    QStringList cycles;
    if (!goods::SaveBomLines(conn(), mcPropMtl->Code, lines, &cycles)) {
        if (!cycles.isEmpty())
            msgbox::Warn(goods::BomCycleMessage(cycles), this);
        else
            msgbox::Warn(QStringLiteral("保存物料清单失败！"), this);
        return false;
    }
    // Cleared after a successful save, so a failed one is tried again the next time.
    mbBomChanged = false;
    return true;
}

// The keys are compared with their case here, unlike in the other button handlers.
void frmGoods::onPropButton(const QString& key)
{
    // Where each move button puts the current row.
    static const QHash<QString, QString> moves = {
        {QStringLiteral("Top"), QStringLiteral("first")},     {QStringLiteral("First"), QStringLiteral("first")},
        {QStringLiteral("Up"), QStringLiteral("pre")},        {QStringLiteral("Down"), QStringLiteral("next")},
        {QStringLiteral("Bottom"), QStringLiteral("bottom")}, {QStringLiteral("Last"), QStringLiteral("bottom")}};
    if (key == QStringLiteral("Add")) {
        ProcAddDelMtl(2);
    } else if (key == QStringLiteral("Select")) {
        ShowBomPicker();
    } else if (key == QStringLiteral("Delete")) {
        ProcAddDelMtl(4);
    } else if (key == QStringLiteral("Import")) {
        // Rows come in through the import dialog of the data exchange.
        grid::Grid* bom = grdProp[qBound(0, mlngCurTab, 2)];
        if (shell::RunRoutine(QStringLiteral("ProcImportGrid"), {QVariant::fromValue<QObject*>(this),
                                                                 QVariant::fromValue<QObject*>(bom), GridTypeOf(*bom)}))
            mbBomChanged = true;  // the dialog adds its rows later: the next save stores them
        else
            shell::ShowPlaceholder(mlngMsgID, QStringLiteral("ProcImportGrid"), this, false, QStringLiteral("导入"));
    } else if (moves.contains(key)) {
        // A row that did not move, such as the first one moved up, leaves the list unchanged and
        // needs no save.
        if (GridMoveRow(*grdProp[qBound(0, mlngCurTab, 2)], moves.value(key)))
            mbBomChanged = true;
    } else if (key == QStringLiteral("Save")) {
        if (!currentMtl()) {
            msgbox::Warn(QStringLiteral("表格上方还未选择货品！"), this);
            return;
        }
        if (SaveBOM())
            msgbox::Warn(QStringLiteral("已经成功保存！"), this);
    } else if (key == QStringLiteral("PrintPreview")) {
        ProcPrintPreview(0);
    } else if (key == QStringLiteral("printset") || key == QStringLiteral("rptdesign")) {
        ProcPrintPreview(1);
    }
}

// Prints the current goods with mode 0 and opens the template for design with mode 1.
void frmGoods::ProcPrintPreview(int mode)
{
    if (!gDbAdo || IsInvalidOperMsg(rightId(), 7))
        return;
    // The goods, its components and the shop come from the account set, also
    // while a goods-library file is open.
    db::Connection& account = *gDbAdo;
    // mstrPropCaption names the template; LoadProp sets it when the component tab is loaded.
    const QString path = print::TemplatePath(gDftPathRpt, QStringLiteral("仓库管理"), mstrPropCaption);
    if (!print::TemplateFound(path, this))
        return;
    const auto mtl = currentMtl();
    mcPropMtl = mtl;
    print::PreviewRequest request;
    request.mode = mode == 1 ? 1 : 0;
    request.templateFile = path;
    request.owner = this;
    // The goods row is the master. Its components are the detail, and they are read on the
    // component tab alone.
    if (mtl)
        request.master = print::OpenDataSet(account, QStringLiteral("Select * From Pub_CJB Where ID=?"), {mtl->ID},
                                            QStringLiteral("ProcPrintPreview"));
    if (mtl && mlngCurTab == 2)
        request.detail = print::OpenDataSet(account,
                                            QStringLiteral("Select * From SC_BOM Where ParentCode=? Order By OrderNo"),
                                            {mtl->Code}, QStringLiteral("ProcPrintPreview"));
    // Without components the goods row serves as detail as well, so the report still has rows to
    // print.
    if (!request.detail)
        request.detail = request.master;
    request.parms = print::CompanyParms(account);
    print::ShowPreview(std::move(request));
}

void frmGoods::onPictureButton(const QString& keyText)
{
    const QString key = keyText.toLower();
    const QString table = QStringLiteral("Pub_CJImg");
    if (key == QStringLiteral("add")) {
        if (mcPropMtl && mcPropMtl->ID > 0 && denied(3))
            return;
        records::ListViewAddPic(*lstProp, conn(), table, QStringLiteral("ContB"), QStringLiteral("ObjID"),
                                mcPropMtl ? mcPropMtl->ID : 0);
    } else if (key == QStringLiteral("rename")) {
        if (QListWidgetItem* item = lstProp->currentItem()) {
            // An empty name means no renaming.
            const QString name = records::AskPictureName(item->text(), this);
            if (!name.isEmpty())
                records::ListViewRenamePic(*lstProp, conn(), table, name);
        }
    } else if (key == QStringLiteral("delete")) {
        records::ListViewDelPic(*lstProp, conn(), table);
    } else if (key == QStringLiteral("find") || key == QStringLiteral("edit")) {
        if (lstProp->currentItem())
            records::TellNotOpened(records::ListViewOpenPic(*lstProp, conn(), table), this);
    }
}

void frmGoods::ProcGotoPos(const QString& key)
{
    if (denied(3))
        return;
    GridGotoPos(*grdPage, key, conn(), QStringLiteral("Pub_CJB"));
}

void frmGoods::ProcOpenDBFile()
{
    const QString path = SelectOpenFile(QFileInfo(goods::GoodsLibraryTemplate()).absolutePath() + QLatin1Char('/'),
                                        QStringLiteral("mtl"));
    // The file is opened on a connection of its own, so a cancelled or failed opening leaves the
    // present one in use.
    auto file = std::make_unique<db::Connection>();
    if (!goods::OpenGoodsFile(*file, path))
        return;
    // From here conn() means the file, and a file opened before is let go. Closing the window
    // returns to the account set.
    mFileConn = std::move(file);
    // The file needs the view as well, because the goods are read through the same statements as
    // in the account set.
    CreateGroupView(conn(), QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("v_Pub_CJB"),
                    QStringLiteral("GroupID"));
    loadGroups();
    setWindowTitle(QStringLiteral("商品管理 - ") + path);
}

// Exports whatever conn() means now: the account set's goods, or those of the opened library file.
void frmGoods::ProcSaveDBFile()
{
    if (denied(7))
        return;
    const QString path = SelectSaveFile(gDftPathOutput + QStringLiteral("/导出商品库.mtl"), QStringLiteral("mtl"));
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    goods::LibrarySkips skips;
    const bool ok = goods::ExportGoodsLibrary(conn(), path, &error, &skips);
    // Restored before the message, which waits for the user and should not show the wait cursor.
    QApplication::restoreOverrideCursor();
    msgbox::Warn(ok ? QStringLiteral("保存成功!") + goods::LibrarySkipsText(skips, QStringLiteral("保存"))
                    : QStringLiteral("保存失败：") + error,
                 this);
}

// Replaces all groups, goods and components with those of a library file. The steps run from
// harmless to final: administrator, file, content check, question, import.
void frmGoods::ProcImpMtlFile()
{
    if (!IsAdministrator()) {
        msgbox::Warn(QStringLiteral("需要有管理员操作权限才能执行此操作，在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"), this);
        return;
    }
    const QString path = SelectOpenFile(gDftPathOutput + QLatin1Char('/'), QStringLiteral("mtl"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // A file that is no goods library is refused before anything is asked.
    QString error;
    if (!goods::CheckGoodsLibrary(path, &error)) {
        msgbox::Warn(QStringLiteral("导入失败，没有改变任何数据：") + error, this);
        return;
    }
    if (!msgbox::AskYesNo(QStringLiteral("导入商品库将替换当前的全部商品分组、商品资料和物料清单，确定要导入吗？"), this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    goods::LibrarySkips skips;
    const bool ok = goods::ImportGoodsLibrary(conn(), path, &error, &skips);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        msgbox::Warn(QStringLiteral("导入失败，没有改变任何数据：") + error, this);
        return;
    }
    // Nothing is reloaded here: the tree and the grid still show the old goods, hence the request
    // to open the window again.
    msgbox::Warn(QStringLiteral("导入成功，请退出该界面后，再重新开启！") + goods::LibrarySkipsText(skips, QStringLiteral("导入")),
                 this);
}

namespace goods {

// Copies the fields a goods line needs into a plain value, so later changes to the goods object do
// not reach it.
grids::GoodsItem ToGoodsItem(const clsMtl& m)
{
    grids::GoodsItem item;
    item.Code = m.Code;
    item.Name = m.Name;
    item.Unit = m.Unit;
    item.XHType = m.XHType;
    item.ProductArea = m.ProductArea;
    item.BarCode = m.BarCode;
    item.Amount = m.Amount();
    item.CostPrice = m.CostPrice;
    item.OriginPrice = m.OriginPrice();
    item.SalePrice = m.SalePrice;
    item.EditFlag = m.EditFlag;
    return item;
}

// Has to run before other windows create a frmGoods by name or use the goods hooks. The converter
// is tested for first, so a second call does not register it again.
void RegisterGoodsWindows()
{
    // Windows below the goods catalogue take a picked goods line as a GoodsItem.
    if (!QMetaType::hasRegisteredConverterFunction<std::shared_ptr<clsMtl>, grids::GoodsItem>())
        QMetaType::registerConverter<std::shared_ptr<clsMtl>, grids::GoodsItem>(
            [](const std::shared_ptr<clsMtl>& m) { return m ? ToGoodsItem(*m) : grids::GoodsItem{}; });
    shell::RegisterWindowClass(QStringLiteral("frmGoods"), [](QWidget* owner) { return new frmGoods(owner); });
    // A reference, so that the assignments reach the shared hooks and not a copy.
    auto& hooks = grids::goodsLineHooks();
    hooks.isExistMtlCode = [](const QString& code) { return IsExistMtlCode(code); };
    // Fills a line from the catalogue and then applies the values the caller gave. With an amount
    // of 5 and no price, the line keeps the catalogue's price.
    hooks.loadLineByCode = [](grid::Grid& g, int row, const QString& code, const grids::GoodsLineOverrides& o) {
        auto m = GetMtlFromDBByCode(code, 1);
        if (o.amount)
            m->SetAmount(*o.amount);
        if (o.price)
            m->UpdatePrice(*o.price);
        if (o.remark)
            m->Remark = *o.remark;
        UpdateMtlToGrid(g, m, row, true);
    };
    hooks.readRowToLine = [](grid::Grid& g, int row) {
        auto m = RowMtl(g, row);
        // The object is attached to the row the first time, so later reads of the same row update
        // it and do not make a new one.
        if (!m) {
            m = std::make_shared<clsMtl>();
            g.SetRowObject(row, m);
        }
        UpdateGridRowToMtl(g, row, *m);
        // The amounts shown follow the quantity and prices just read.
        UpdateTailGridByRow(g, row);
    };
    hooks.findGoods = [](const QString& value, const QString& field) {
        return ToGoodsItem(*GetMtlFromDBByCode(value, kBusinessSale, field));
    };
    hooks.stockTip = [](const QString& code) {
        clsMtl line;
        line.Code = code;
        // Without an account set there is no stock to tell, and the tip is empty.
        return gDbAdo ? GetMtlStockTip(*gDbAdo, line, false) : QString();
    };
}

}  // namespace goods
