// The records window: its widgets and how they are laid out.

#include "records/window/dlgCustomer.h"
#include "records/window/dlgCustomerShared.h"

#include "records/ObjectReCode.h"

#include "dictionary/GroupIndex.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "dictionary/TreeIcons.h"
#include "dictionary/dlgTypeSet.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/FormUtil.h"
#include "forms/InitControls.h"
#include "forms/ParentTotals.h"
#include "forms/Pickers.h"
#include "forms/SerialAdoRs.h"
#include "foundation/TypedDate.h"
#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "foundation/ShellUtil.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridBatchEdit.h"
#include "grids/GridCellTip.h"
#include "grids/GridColors.h"
#include "grids/GridComboLists.h"
#include "grids/GridLoad.h"
#include "grids/GridMarks.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridServices.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "grids/GridTree.h"
#include "grids/dlgGridSet.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/SecretFields.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "platform/msgbox/MsgBox.h"
#include "records/mdlDoc.h"
#include "foundation/FileUtil.h"
#include "records/StoredFiles.h"
#include "records/PictureBrowser.h"
#include "records/RecordPictures.h"
#include "records/window/PropRows.h"
#include "records/window/RecordOps.h"
#include "records/window/dlgPropSet.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/dlgPerm.h"
#include "security/dlgSysLog.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "startup/DeploySettings.h"
#include "startup/MachineSettings.h"
#include "startup/Services.h"
#include "startup/SystemDb.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QSignalBlocker>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QHash>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <utility>

using namespace customerwin;

// --- Layout ----------------------------------------------------------------------

void dlgCustomer::buildUi()
{
    // Passing the window as parent installs this layout on it. Rows appear in the order they are
    // added: the toolbar row here, then the main splitter near the end with stretch 1, so the
    // splitter takes the spare height. Widgets below are created with a parent, or handed to one,
    // so Qt deletes them together with the window.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    toolRow = new QWidget(this);
    auto* toolLayout = new QHBoxLayout(toolRow);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    tbrGroup = new QToolBar(toolRow);
    // The first string is the button's key. The click handlers receive the action and pass on its
    // objectName, so a key changed here must also change where it is tested. The same key may
    // stand on several bars, since each bar has its own handler: "Design" on this bar goes to
    // treeGroupButton, on tbrTop[1] to ToolbarClick and on tbrPropEx to propToolbar.
    addToolKey(tbrGroup, QStringLiteral("GroupAdd"), QStringLiteral("同级"), QStringLiteral("增加同级分组"));
    addToolKey(tbrGroup, QStringLiteral("GroupAddChild"), QStringLiteral("下级"), QStringLiteral("增加下级分组"));
    addToolKey(tbrGroup, QStringLiteral("GroupEdit"), QStringLiteral("修改"), QStringLiteral("修改分组名称"));
    addToolKey(tbrGroup, QStringLiteral("GroupDel"), QStringLiteral("删除"), QStringLiteral("删除分组"));
    addToolKey(tbrGroup, QStringLiteral("Design"), QStringLiteral("设计"));
    // One connection on the bar serves its buttons, including any added later, so a new button
    // needs a key the handler knows but no connect of its own.
    connect(tbrGroup, &QToolBar::actionTriggered, this, [this](QAction* a) { treeGroupButton(a->objectName()); });
    tbrTop[0] = new QToolBar(toolRow);
    addToolKey(tbrTop[0], QStringLiteral("SearchOrder"), QStringLiteral("排序设置"), QStringLiteral("对当前表格内容自定义排序顺序"));
    addToolKey(tbrTop[0], QStringLiteral("ReCode"), QStringLiteral("重新编码"), QStringLiteral("按一定规律重新编码"));
    tbrTop[1] = new QToolBar(toolRow);
    // Row of a button table: plain literals that are turned into QString when the button is made.
    // Keys are read as Latin-1 and must stay ASCII; captions and tips are read as UTF-8, so the
    // literals must be compiled as UTF-8.
    struct Button {
        const char *key, *caption, *tip;
    };
    // Table order is the order on the bar. A row with an empty caption makes a separator, whether
    // or not it has a key.
    const Button buttons[] = {
        {"Add", "增加", "增加"}, {"AddLike", "类似", "增加相似记录"}, {"Edit", "修改", "修改记录"}, {"Delete", "删除", "删除"},
        {"DelNull", "删空", "删除姓名为空"}, {"", "", ""}, {"First", "首项", ""}, {"Pre", "前项", ""}, {"Next", "下项", ""},
        {"Last", "末项", ""}, {"impSep", "", ""}, {"Import", "导入", ""}, {"Export", "导出", "导出到Excel"},
        {"PrintPreview", "打印", ""}, {"Audit", "审核", ""}, {"", "", ""}, {"Set", "设置", ""}, {"Design", "设计", ""},
        {"Exit", "退出", ""}};
    for (const Button& b : buttons) {
        // The caption is tested, not the key. So {"impSep", "", ""} becomes a separator that can
        // still be found by its name, while the rows with an empty key give separators with an
        // empty name.
        if (!*b.caption) {
            QAction* sep = tbrTop[1]->addSeparator();
            sep->setObjectName(QString::fromLatin1(b.key));
        } else {
            addToolKey(tbrTop[1], QString::fromLatin1(b.key), QString::fromUtf8(b.caption), QString::fromUtf8(b.tip));
        }
    }
    // The audit button is created with the others so that it keeps its place in the order, but it
    // starts hidden and has to be shown by a later showToolKey call.
    showToolKey(tbrTop[1], QStringLiteral("Audit"), false);
    for (QToolBar* bar : {tbrTop[0], tbrTop[1]})
        connect(bar, &QToolBar::actionTriggered, this, [this](QAction* a) { ToolbarClick(a->objectName()); });
    // Every button shows its caption under its picture.
    for (QToolBar* bar : {tbrGroup, tbrTop[0], tbrTop[1]})
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolLayout->addWidget(tbrGroup);
    toolLayout->addWidget(tbrTop[0]);
    toolLayout->addWidget(tbrTop[1]);
    toolLayout->addStretch();
    layout->addWidget(toolRow);

    // No addWidget call is made for the splitters: QSplitter takes in a child widget created with
    // it as parent, in order of creation. Creating elcLeft before elcRight is therefore what puts
    // it on the left and gives it index 0 for the stretch factors set at the end.
    elcMain = new QSplitter(Qt::Horizontal, this);
    elcLeft = new QSplitter(Qt::Vertical, elcMain);
    treeGroup = new dict::GroupTree(elcLeft);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->SetImageList(dict::TreeIcons());
    connect(treeGroup, &dict::GroupTree::NodeClick, this, [this](QTreeWidgetItem* n) { treeGroupNodeClick(n); });
    // Each expansion hands the opened node to LoadIndex. conn() is called at that moment rather
    // than captured, so the connection current at the time of the click is used.
    connect(treeGroup, &dict::GroupTree::NodeExpand, this, [this](QTreeWidgetItem* n) {
        dict::LoadIndex(*treeGroup, conn(), n, 0, false);
    });
    // Button 2 is the right button here and in the grids below. The number picks the menu by the
    // place clicked: 0 group tree, 8 navigation tree, 1 or 5 main grid, 6 property tabs, 2
    // grdProp, 9 grdPropEx, 7 picture list, 10 picture grid.
    connect(treeGroup, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(0);
    });
    // effect is passed on by reference, so IndexDragOver can change the drop effect while the
    // mouse is still moving over the tree.
    connect(treeGroup, &dict::GroupTree::DragOver, this, [this](int x, int y, int& effect) {
        dict::IndexDragOver(*treeGroup, x, y, effect);
    });
    // The drop coordinates are ignored. The target is the node highlighted at that moment, so the
    // records go to the group the user sees marked.
    connect(treeGroup, &dict::GroupTree::DragDrop, this, [this](int, int) { DropOnGroup(treeGroup->DropHighlight()); });
    treeGroup->setAcceptDrops(true);
    // Drag events over a scrolling view arrive at its viewport, so the viewport has to accept
    // drops as well as the tree itself.
    treeGroup->viewport()->setAcceptDrops(true);
    // Second child of elcLeft, so the check box and the navigation tree sit together as one pane
    // below the group tree.
    auto* navBox = new QWidget(elcLeft);
    auto* navLayout = new QVBoxLayout(navBox);
    navLayout->setContentsMargins(0, 0, 0, 0);
    chkSqlUnion = new QCheckBox(QStringLiteral("导航自动组合分组查询"), navBox);
    // The field mirrors the box as 0 or 1. toggled fires on a change of state, so setting the box
    // to the state it already has does not write the field; its starting value must agree with the
    // unchecked box.
    connect(chkSqlUnion, &QCheckBox::toggled, this, [this](bool on) { mlngSqlUnion = on ? 1 : 0; });
    treeNavigate = new dict::GroupTree(navBox);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    treeNavigate->SetImageList(dict::TreeIcons());
    connect(treeNavigate, &dict::GroupTree::NodeClick, this, [this](QTreeWidgetItem* n) { treeNavigateNodeClick(n); });
    connect(treeNavigate, &dict::GroupTree::MouseDown, this, [this](int button, int, int) {
        if (button == 2)
            ShowPopupMenu(8);
    });
    navLayout->addWidget(chkSqlUnion);
    navLayout->addWidget(treeNavigate);

    elcRight = new QSplitter(Qt::Vertical, elcMain);
    auto* top = new QWidget(elcRight);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("查询字段"), top));
    cmbField = new QComboBox(top);
    cmbField->setMinimumWidth(110);
    // Connected while the combo is still empty. Adding the first item makes it current and emits
    // this signal, and clearing the combo emits it with index -1, so code that fills the list will
    // run cmbFieldClick unless it blocks signals, and cmbFieldClick must cope with no selection.
    connect(cmbField, &QComboBox::currentIndexChanged, this, [this](int) { cmbFieldClick(); });
    query->addWidget(cmbField);
    query->addWidget(new QLabel(QStringLiteral("查询条件"), top));
    txtValue = new QLineEdit(top);
    txtValue->setMinimumWidth(150);
    // Enter in the value box sends the same "Find" key as the query button, so both take one path
    // through ToolbarClick.
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { ToolbarClick(QStringLiteral("Find")); });
    // The query row holds three editors for the condition: free text, a combo and a date range.
    // The combo and the date frame start hidden, leaving the text box visible; code that shows one
    // of them has to hide the others, because they sit side by side in the row.
    cmbValue = new QComboBox(top);
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(150);
    cmbValue->hide();
    frameDate = new QWidget(top);
    auto* dates = new QHBoxLayout(frameDate);
    dates->setContentsMargins(0, 0, 0, 0);
    dtpStart = new QDateTimeEdit(frameDate);
    dtpEnd = new QDateTimeEdit(frameDate);
    for (QDateTimeEdit* d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        // The format shows the date alone, yet a QDateTimeEdit value still carries a time. Code
        // that builds a range from these two must account for it at both ends.
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        GuardTypedDate(d);
    }
    dates->addWidget(new QLabel(QStringLiteral("起始日期"), frameDate));
    dates->addWidget(dtpStart);
    dates->addWidget(new QLabel(QStringLiteral("终止日期"), frameDate));
    dates->addWidget(dtpEnd);
    frameDate->hide();
    query->addWidget(txtValue);
    query->addWidget(cmbValue);
    query->addWidget(frameDate);
    tbrTop[2] = new QToolBar(top);
    tbrTop[2]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* find = addToolKey(tbrTop[2], QStringLiteral("Find"), QStringLiteral("查询"));
    addToolKey(tbrTop[2], QStringLiteral("AdvSql"), QStringLiteral("高级"), QStringLiteral("高级查询"));
    addToolKey(tbrTop[2], QStringLiteral("FindProjIO"), QStringLiteral("历史工程"));
    // Entries of a button's drop-down menu also reach the bar's actionTriggered signal. Those
    // without an object name are skipped here; they are recognised by their data in the handler of
    // the Find button below.
    connect(tbrTop[2], &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (!a->objectName().isEmpty())
            ToolbarClick(a->objectName());
    });
    // The bar creates the button for the action itself, so it can be fetched only after the action
    // has been added. Its object name lets the button be looked up later without a member for it.
    if (auto* b = qobject_cast<QToolButton*>(tbrTop[2]->widgetForAction(find))) {
        b->setObjectName(QStringLiteral("btnFind"));
        // triggered reports the button's own action as well as its menu entries. Only an action
        // that carries data is passed to topButtonMenu, as a string.
        connect(b, &QToolButton::triggered, this, [this](QAction* a) {
            if (a->data().isValid())
                topButtonMenu(a->data().toString());
        });
    }
    query->addWidget(tbrTop[2]);
    chkShowSum = new QCheckBox(QStringLiteral("显示汇总"), top);
    chkShowSelGroup = new QCheckBox(QStringLiteral("仅显示选定组"), top);
    // The handler uses gridBox, grdPage and grdSum, which are created further down, so the box
    // must not be toggled before they exist. The sums are worked out when the row is switched on;
    // hiding it needs no calculation.
    connect(chkShowSum, &QCheckBox::toggled, this, [this](bool on) {
        mlngShowSum = on ? 1 : 0;
        gridBox->SetSumVisible(on);
        if (on)
            UpdateSumGrid(*grdPage, *grdSum);
    });
    // Only the flag changes here. The rows already shown stay as they are until something loads
    // the grid again.
    connect(chkShowSelGroup, &QCheckBox::toggled, this, [this](bool on) { mlngShowSelGroup = on ? 1 : 0; });
    query->addStretch();
    query->addWidget(chkShowSum);
    query->addWidget(chkShowSelGroup);
    topLayout->addLayout(query);
    gridBox = new grid::GridWithSum(top);
    // Shortcuts to the two grids inside gridBox. They are valid only as long as gridBox is, and
    // nothing here should delete them separately.
    grdPage = gridBox->Page();
    grdSum = gridBox->Sum();
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->SetEditable(grid::Edit::KeyboardMouse);
    // Mouse and drag events of a scrolling view go to its viewport, so the filter is installed
    // there; the window's eventFilter sees them before the grid does.
    grdPage->viewport()->installEventFilter(this);
    // The columns are dropped but both rows are passed on, so onRowChange can tell a move to
    // another record from a move along the same row.
    connect(grdPage, &grid::Grid::AfterRowColChange, this,
            [this](int oldRow, int, int newRow, int) { onRowChange(oldRow, newRow); });
    connect(grdPage, &grid::Grid::DblClick, this, [this] { grdPageDblClick(); });
    // The grid is set to accept keyboard and mouse editing, so this is the gate for each cell.
    // Without mProgramEdit the edit is cancelled at once and the column is not looked at; with it,
    // inPlaceEditAllowed still decides by column.
    connect(grdPage, &grid::Grid::BeforeEdit, this, [this](int, int col, bool& cancel) {
        cancel = !mProgramEdit;
        if (!cancel && !inPlaceEditAllowed(col))
            cancel = true;
    });
    connect(grdPage, &grid::Grid::StartEdit, this, [this](int row, int col, bool& cancel) {
        // Columns of data type 7 are edited through the date picker. Cancelling the edit first
        // keeps the ordinary cell editor from opening along with the picker; other columns return
        // early and go on to the normal editor.
        if (grdPage->ColDataType(col) != 7)
            return;
        cancel = true;
        showDatePicker(row, col);
    });
    connect(grdPage, &grid::Grid::ValidateEdit, this,
            [this](int row, int col, bool& cancel) { grdPageValidateEdit(row, col, cancel); });
    connect(grdPage, &grid::Grid::KeyDown, this, [this](int& key, int shift) { grdPageKeyDown(key, shift); });
    connect(grdPage, &grid::Grid::KeyUp, this, [this](int& key, int shift) { grdPageKeyUp(key, shift); });
    // A right click opens menu 5 when the window has mfrmParent set, otherwise menu 1. Any other
    // button marks the row, but only in column 0 and below the fixed rows: with one fixed row, a
    // click on row 0 does nothing and a click on row 1 marks that row.
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2) {
            ShowPopupMenu(mfrmParent ? 5 : 1);
        } else if (grdPage->MouseCol() == 0 && grdPage->MouseRow() >= grdPage->FixedRows()) {
            // IsInvalidOperMsg returns true when the operation is refused, so the mark is set only
            // after the right has been checked.
            if (!IsInvalidOperMsg(rightId(), 3))
                GridMarkRow(*grdPage, conn(), mstrTableName);
        }
    });
    topLayout->addWidget(gridBox, 1);

    elcPropEx = new QWidget(elcRight);
    auto* propLayout = new QVBoxLayout(elcPropEx);
    propLayout->setContentsMargins(0, 0, 0, 0);
    propLayout->setSpacing(0);
    auto* strips = new QHBoxLayout;
    auto* stripBox = new QVBoxLayout;
    TabPropM = new QTabBar(elcPropEx);
    TabPropEx = new QTabBar(elcPropEx);
    TabPropM->hide();
    // Both tab bars are connected while empty. Adding the first tab makes it current and emits
    // currentChanged, so the switch handlers already run while tabs are being filled, and get -1
    // when the last tab is removed.
    connect(TabPropM, &QTabBar::currentChanged, this, [this](int i) { TabPropMSwitch(i); });
    connect(TabPropEx, &QTabBar::currentChanged, this, [this](int i) { TabPropExSwitch(i); });
    TabPropEx->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabPropEx, &QTabBar::customContextMenuRequested, this, [this] { ShowPopupMenu(6); });
    stripBox->addWidget(TabPropM);
    stripBox->addWidget(TabPropEx);
    strips->addLayout(stripBox, 1);
    tbrTab = new QToolBar(elcPropEx);
    tbrTab->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolKey(tbrTab, QStringLiteral("Set"), QStringLiteral("设置"), QStringLiteral("显示隐藏 属性页面 设置"));
    connect(tbrTab, &QToolBar::actionTriggered, this, [this](QAction*) { WinCmdMsg(1330); });
    strips->addWidget(tbrTab);
    propLayout->addLayout(strips);
    auto* propTools = new QHBoxLayout;
    tbrPropEx = new QToolBar(elcPropEx);
    tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Uses the Button struct again, but this loop has no separator case: a row with an empty
    // caption would become a button without text.
    const Button propButtons[] = {
        {"Add", "增加", "增加记录"}, {"Edit", "修改", "修改记录"}, {"ReName", "更名", ""}, {"Delete", "删除", "删除记录"},
        {"Find", "查看", "点击查看大图"}, {"Import", "导入", ""}, {"Export", "导出", "导出到Excel"},
        {"Design", "设计", "设计输入框形式"}};
    for (const Button& b : propButtons)
        addToolKey(tbrPropEx, QString::fromLatin1(b.key), QString::fromUtf8(b.caption), QString::fromUtf8(b.tip));
    connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction* a) { propToolbar(a->objectName()); });
    chkShowPropSum = new QCheckBox(QStringLiteral("显示汇总"), elcPropEx);
    // propBox is created further down, so this box must not be toggled until the rows page has
    // been built.
    connect(chkShowPropSum, &QCheckBox::toggled, this, [this](bool on) {
        mlngShowPropSum = on ? 1 : 0;
        propBox->SetSumVisible(on);
    });
    propTools->addWidget(tbrPropEx);
    propTools->addStretch();
    propTools->addWidget(chkShowPropSum);
    propLayout->addLayout(propTools);
    TabProp = new QStackedWidget(elcPropEx);
    // Pages by the tab's kind: 0 field view, 4 detail text, 5 rows, 6 pictures, 7 remark.
    // The field page: the record's fields, and its photo with the photo toolbar.
    auto* fieldPage = new QWidget(TabProp);
    auto* fieldLayout = new QHBoxLayout(fieldPage);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    auto* fieldScroll = new QScrollArea(fieldPage);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. The minimum size keeps room for the fields: in a smaller pane scroll bars appear
    // and the fields are not squeezed.
    frameProp2 = new QWidget;
    frameProp2->setMinimumSize(900, 400);
    // Three remark boxes are made in advance and kept hidden. No pointer is stored, so the name
    // from RemarkBoxName(0) to RemarkBoxName(2) is the way to find them again under frameProp2.
    for (int i = 0; i < 3; ++i) {
        auto* remark = new QPlainTextEdit(frameProp2);
        remark->setObjectName(forms::RemarkBoxName(i));
        remark->hide();
    }
    fieldScroll->setWidget(frameProp2);
    fieldLayout->addWidget(fieldScroll, 1);
    photoBox = new QWidget(fieldPage);
    auto* photoLayout = new QVBoxLayout(photoBox);
    photoLayout->setContentsMargins(2, 0, 2, 0);
    tbrProp = new QToolBar(photoBox);
    tbrProp->setObjectName(QStringLiteral("tbrProp"));
    addToolKey(tbrProp, QStringLiteral("AddSame"), QString(), QStringLiteral("添加图片"));
    addToolKey(tbrProp, QStringLiteral("Open"), QStringLiteral("打开"), QStringLiteral("选择图片文件"));
    addToolKey(tbrProp, QStringLiteral("Preview"), QStringLiteral("预览"));
    connect(tbrProp, &QToolBar::actionTriggered, this, [this](QAction* a) { photoToolbar(a->objectName()); });
    picPhoto = new QLabel(photoBox);
    picPhoto->setObjectName(QStringLiteral("picPhoto"));
    // The fixed size keeps a large photo from pushing the layout apart. A label does not shrink a
    // pixmap by itself, so whoever sets the picture has to scale it to fit or it is cut off.
    picPhoto->setFixedSize(150, 190);
    picPhoto->setFrameShape(QFrame::Box);
    picPhoto->setAlignment(Qt::AlignCenter);
    photoLayout->addWidget(tbrProp);
    photoLayout->addWidget(picPhoto);
    photoLayout->addStretch(1);
    fieldLayout->addWidget(photoBox);
    TabProp->addWidget(fieldPage);
    // Empty pages that hold places 1 to 3, so that the detail page added next gets index 4. The
    // page index has to equal the tab's kind; removing a filler or changing the order of the
    // addWidget calls would show the wrong page.
    for (int i = 1; i <= 3; ++i)
        TabProp->addWidget(new QWidget(TabProp));
    auto* detail = new QWidget(TabProp);
    auto* detailLayout = new QHBoxLayout(detail);
    txtDetail = new QPlainTextEdit(detail);
    txtDetailEx = new QPlainTextEdit(detail);
    txtDetail->setReadOnly(true);
    txtDetailEx->setReadOnly(true);
    detailLayout->addWidget(txtDetail);
    detailLayout->addWidget(txtDetailEx);
    TabProp->addWidget(detail);
    elcGrid = new QSplitter(Qt::Horizontal, TabProp);
    // Made first, so the rows stand on the left of elcGrid and the child rows in grdPropEx on the
    // right.
    propBox = new grid::GridWithSum(elcGrid);
    grdProp = propBox->Page();
    grdPropSum = propBox->Sum();
    grdProp->setObjectName(QStringLiteral("grdProp"));
    grdPropEx = new grid::Grid(elcGrid);
    grdPropEx->setObjectName(QStringLiteral("grdPropEx"));
    lblTip = grids::NewCellTip(*grdProp);
    connect(grdProp, &grid::Grid::AfterSelChange, this,
            [this](int, int, int row, int col) { propSelChange(row, col); });
    connect(grdProp, &grid::Grid::DblClick, this, [this] { ProcProp(3); });
    connect(grdProp, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(2);
    });
    connect(grdPropEx, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(9);
    });
    // Follows the selected row of grdProp with its child rows in grdPropEx. A move within the same
    // row returns at once, which spares a query for each column step; so do a missing mcurProp and
    // a fixed row. In those cases, and when neither branch below applies, grdPropEx keeps what it
    // was showing.
    connect(grdProp, &grid::Grid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (oldRow == newRow || !mcurProp || newRow < grdProp->FixedRows())
            return;
        // With a nonzero OrderType the child rows are linked by code: BillCode in the child table
        // must equal the Code cell of the row. A table name cannot be bound as a parameter, so it
        // is joined into the SQL text once IsIdentifier has accepted it, while the code is bound
        // to the question mark. For table T1 and code A01 this runs "Select * From T1 Where
        // BillCode = ?" with A01.
        if (mcurProp->OrderType != 0 && (mcurPropType == 7 || mcurPropType == 8) && !mcurProp->ChildTableName.isEmpty()
            && db::sql::IsIdentifier(mcurProp->ChildTableName)) {
            const QString code = grdProp->TextMatrix(newRow, grdProp->ColIndex(QStringLiteral("Code")));
            LoadGridBySQL(*grdPropEx, conn(),
                          QStringLiteral("Select * From ") + mcurProp->ChildTableName + QStringLiteral(" Where BillCode = ?"),
                          true, 0, true, {code});
        } else if (mcurProp->OrderType == 0 && mcurProp->GridChild != 0
                   && db::sql::IsIdentifier(mcurProp->ChildTableName)) {
            // With OrderType 0 the link is by number: PID in the child table equals the ID cell.
            // The cell text is converted before binding, so "12" is bound as 12, and an empty or
            // non-numeric cell as 0.
            const QString id = grdProp->TextMatrix(newRow, grdProp->ColIndex(QStringLiteral("ID")));
            LoadGridBySQL(*grdPropEx, conn(),
                          QStringLiteral("Select * From ") + mcurProp->ChildTableName + QStringLiteral(" Where PID = ?"), true,
                          0, true, {id.toLongLong()});
        }
    });
    TabProp->addWidget(elcGrid);
    // The pictures page: the thumbnail list, the thumbnail web page of the
    // picture server and the picture grid, one at a time.
    TabPropPic = new QTabWidget(TabProp);
    TabPropPic->setObjectName(QStringLiteral("TabPropPic"));
    TabPropPic->setTabPosition(QTabWidget::South);
    lstProp = new QListWidget(TabPropPic);
    lstProp->setObjectName(QStringLiteral("lstProp"));
    lstProp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { openListPicture(); });
    connect(lstProp, &QListWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(7); });
    WebBrowser1 = new records::PictureBrowser(TabPropPic);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Keeps the browser from loading a clicked link into itself, so the thumbnails stay in place
    // and the link goes to GoWebURL through the handler below.
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        QString target = url.toString();
        GoWebURL(target);
    });
    grdPropPic = new grid::Grid(TabPropPic);
    grdPropPic->setObjectName(QStringLiteral("grdPropPic"));
    connect(grdPropPic, &grid::Grid::DblClick, this, [this] { WinCmdMsg(1326); });
    connect(grdPropPic, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(10);
    });
    // The order of these three tabs is stored as a number: 0 list, 1 web page, 2 grid. Reordering
    // them would change the meaning of a saved ImgBrowMode.
    TabPropPic->addTab(lstProp, QStringLiteral("列表"));
    TabPropPic->addTab(WebBrowser1, QStringLiteral("网页"));
    TabPropPic->addTab(grdPropPic, QStringLiteral("表格"));
    // Connected after the tabs are added, since adding the first one emits currentChanged and
    // would otherwise be taken for a choice. Code that switches the view itself sets mProgramEdit
    // to avoid saving it. If the mode is 0 and the user picks the grid, 2 is stored; picking the
    // current view again writes nothing.
    connect(TabPropPic, &QTabWidget::currentChanged, this, [this](int index) {
        // The view chosen is remembered; the page is not loaded again.
        if (mProgramEdit || index < 0 || index == gImgBrowMode)
            return;
        gImgBrowMode = index;
        SaveSettingValue(QStringLiteral("ImgBrowMode"), index);
    });
    TabProp->addWidget(TabPropPic);
    rtfProp = new QTextEdit(TabProp);
    rtfProp->setObjectName(QStringLiteral("rtfProp"));
    // Here the filter sits on the editor itself, where key events arrive; mouse events go to its
    // viewport and are not seen by this filter.
    rtfProp->installEventFilter(this);
    TabProp->addWidget(rtfProp);
    // Two more empty pages take indexes 8 and 9, after the remark page at 7, so setting either
    // index finds a page.
    TabProp->addWidget(new QWidget(TabProp));
    TabProp->addWidget(new QWidget(TabProp));
    propLayout->addWidget(TabProp, 1);

    // The indexes follow the order of creation: in elcRight, 0 is the query and main grid and 1
    // the property pane; in elcMain, 0 is the tree side. The factors steer how space is shared on
    // a resize, while setSizes gives the starting widths of about 220 and 1000.
    elcRight->setStretchFactor(0, 3);
    elcRight->setStretchFactor(1, 2);
    elcMain->setStretchFactor(0, 1);
    elcMain->setStretchFactor(1, 5);
    elcMain->setSizes({220, 1000});
    layout->addWidget(elcMain, 1);

    // F3 puts the focus into the query value.
    auto* f3 = new QAction(this);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    // Window context makes F3 work whichever child of the window has the focus, including the
    // grids and text boxes.
    f3->setShortcutContext(Qt::WindowShortcut);
    connect(f3, &QAction::triggered, this, [this] { WinCmdMsg(65532); });
    // A shortcut is active only once its action belongs to a widget; being a child object of the
    // window is not enough.
    addAction(f3);

    // The timer is prepared but not started here. It ticks once a minute and stops itself on the
    // second tick, after about two minutes. mTipTicks is not reset here, so a restart that leaves
    // it at 2 would count to 3 and stop on the first tick.
    timTip = new QTimer(this);
    timTip->setInterval(60000);
    connect(timTip, &QTimer::timeout, this, [this] {
        if (++mTipTicks >= 2)
            timTip->stop();
    });
    resize(1200, 760);
}
