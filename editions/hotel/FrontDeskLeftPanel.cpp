/*
 * Offers the rooms or goods that a front-desk step can pick from, and passes the picks to the
 * window's line grid or to the desk. The desk's step steers almost everything: Load uses it to
 * choose tree or grid and which buttons show, and select uses it to decide what the buttons do.
 * Tree levels and grid children are read from the database only when they are opened. Check-out is
 * filled separately by LoadCheckout, after which moving between the left rows filters the
 * consumption lines by guest bill. Table names come from the window's kind, and the database is
 * the global connection, so loading is skipped while there is none.
 */
#include "editions/hotel/FrontDeskLeftPanel.h"

#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "dictionary/GroupIndex.h"
#include "dictionary/GroupTree.h"
#include "editions/hotel/FrontDeskWindow.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "goods/MtlGrid.h"
#include "goods/clsMtl.h"
#include "grids/GridCopyRows.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/GridTree.h"
#include "grids/dlgGridSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QToolBar>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <initializer_list>

namespace mdlHotel {

namespace {

const QString kPanelSource = QStringLiteral("dlgOrder");

// The columns the panel reads exist even when the grid's layout leaves them
// out: hidden ones are added.
void needColumns(grid::Grid& g, const QStringList& keys)
{
    // Keys therefore start at column 1: an empty grid given three keys ends with four columns.
    if (g.Cols() == 0)
        g.SetCols(1);  // the row numbers
    for (const QString& key : keys) {
        if (g.ColIndex(key) >= 0)
            continue;
        g.SetCols(g.Cols() + 1);
        g.SetColKey(g.Cols() - 1, key);
        g.SetColHidden(g.Cols() - 1, true);
    }
}

}  // namespace

// Builds both sides and both buttons at once; Load later decides what is visible. The tree's tag
// holds the group table, which Load and expandNode read back.
FrontDeskLeftPanel::FrontDeskLeftPanel(dlgOrder& window, FrontDeskWindow& desk)
    : QWidget(&window), mWindow(window), mDesk(desk)
{
    setObjectName(QStringLiteral("frameLeft"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    treeNavigate = new dict::GroupTree(this);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    treeNavigate->setHeaderHidden(true);
    treeNavigate->SetTag(window.Kind().tableGroup);
    grdLeft = new grid::Grid(this);
    grdLeft->setObjectName(QStringLiteral("grdLeft"));
    grdLeft->SetEditable(grid::Edit::None);
    // A kind without a related grid type leaves the grid without a layout here; needColumns later
    // adds the columns the code reads.
    if (window.Kind().relGridType != 0)
        InitGrid(*grdLeft, window.Kind().relGridType, true);
    grdLeft->setVisible(false);
    row->addWidget(treeNavigate, 1);
    row->addWidget(grdLeft, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    // The position is the button's meaning throughout: 0 takes entries over, 1 takes them back.
    const char* captions[] = {">>", "<<"};
    for (int i = 0; i < 2; ++i) {
        cmdSelect[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdSelect[i]->setObjectName(QStringLiteral("cmdSelect%1").arg(i));
        cmdSelect[i]->setFixedWidth(32);
        buttons->addWidget(cmdSelect[i]);
        connect(cmdSelect[i], &QPushButton::clicked, this, [this, i] { select(i); });
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    setMinimumWidth(220);

    connect(treeNavigate, &dict::GroupTree::NodeExpand, this, &FrontDeskLeftPanel::expandNode);
    connect(treeNavigate, &dict::GroupTree::DblClick, this, &FrontDeskLeftPanel::treeDblClick);
    // A double click on a room row acts as ">>", so it follows the same step rules in select.
    connect(grdLeft, &grid::Grid::DblClick, this, [this] { select(0); });
    connect(grdLeft, &grid::Grid::BeforeEdit, this, [](int, int, bool& cancel) { cancel = true; });
    connect(grdLeft, &grid::Grid::MouseDown, this, [this](int button, int, int, int) { leftMenu(button); });
    connect(grdLeft, &grid::Grid::AfterCollapse, this, &FrontDeskLeftPanel::leftCollapse);
    connect(grdLeft, &grid::Grid::AfterRowColChange, this,
            [this](int oldRow, int, int newRow, int) { leftRowChange(oldRow, newRow); });
}

// Null while the window has no line part, so callers have to test the result.
grid::Grid* FrontDeskLeftPanel::lines() const
{
    bills::OrderLines* l = mWindow.Lines();
    return l ? l->grdPage : nullptr;
}

// The name is joined into SQL text, where it cannot be a bound parameter, so only a plain
// identifier is let through. An empty result means the caller must leave out its query.
QString FrontDeskLeftPanel::recordTable() const
{
    const QString table = mWindow.Kind().tableGroupEx;
    if (db::sql::IsIdentifier(table))
        return table;
    WriteErrLog(kPanelSource, QStringLiteral("LoadOrderEx"), table, QStringLiteral("表名无效"));
    return {};
}

// Visibility is asked relative to the panel, so the answer is right even before the panel itself
// is on screen.
QSize FrontDeskLeftPanel::sizeHint() const
{
    // Room rows need the width of their columns.
    return {grdLeft->isVisibleTo(this) ? 400 : 260, QWidget::sizeHint().height()};
}

void FrontDeskLeftPanel::roomLinesOnly(bool editable)
{
    bills::OrderLines* l = mWindow.Lines();
    if (!l)
        return;
    // Opened or booked rooms take their price, discount and rate in the grid.
    l->grdPage->SetEditable(editable ? grid::Edit::KeyboardMouse : grid::Edit::None);
    l->grdSum->setVisible(false);  // rooms have no totals
    for (QWidget* w : std::initializer_list<QWidget*>{l->tbrProp, l->tbrRelOper, l->chkShowFZInPut, l->chkFZUnit,
                                                       l->chkGCLInPutType, l->chkShowCode})
        if (w)
            w->setVisible(false);
}

void FrontDeskLeftPanel::showSide(bool tree)
{
    treeNavigate->setVisible(tree);
    grdLeft->setVisible(!tree);
}

// ---------------------------------------------------------------- loading

void FrontDeskLeftPanel::Load()
{
    // Without a group table or a connection the tree still shows, but stays empty.
    const bool useTree = !treeNavigate->Tag().isEmpty() && gDbAdo;
    switch (mDesk.Step()) {
    case FrontDeskStep::OpenRoom:
    case FrontDeskStep::Booking:
        showSide(true);
        roomLinesOnly(true);
        // Loads the top level only; expandNode adds the rooms and subgroups when a group opens.
        if (useTree)
            dict::LoadIndexEx(*treeNavigate, *gDbAdo);
        break;
    case FrontDeskStep::AddConsumption:
    case FrontDeskStep::CounterSale:
        showSide(true);
        // Nothing fills the left grid here, so there is nothing to take back.
        cmdSelect[1]->setVisible(false);
        if (useTree) {
            dict::LoadIndexEx(*treeNavigate, *gDbAdo);
            // The first group is opened straight away so that the person starts with its goods in
            // view.
            if (QTreeWidgetItem* first = treeNavigate->topLevelItem(0))
                first->setExpanded(true);
        }
        break;
    // Only the layout is set here. The rooms come from LoadCheckout, and both buttons go because
    // rooms are not moved in this step.
    case FrontDeskStep::CheckOut:
        showSide(false);
        cmdSelect[0]->setVisible(false);
        cmdSelect[1]->setVisible(false);
        break;
    case FrontDeskStep::JoinRooms: {
        showSide(false);
        roomLinesOnly(false);
        mWindow.lblFlag->setVisible(false);
        const QString t = recordTable();
        // Lists open rooms that are not joined under another one, leaving out the desk's own room,
        // which cannot join itself.
        if (!t.isEmpty())
            loadRoomGrid(QStringLiteral("Select * From ") + t +
                             QStringLiteral(" Where State=1 And ParentID=0 And Code<>? Order By ObjID,OrderNo"),
                         {mDesk.Room().Code}, QStringLiteral("Select * From ") + t);
        break;
    }
    case FrontDeskStep::ReleaseRooms: {
        showSide(false);
        cmdSelect[1]->setVisible(false);
        roomLinesOnly(false);
        const QString t = recordTable();
        // Starts from every open main room, then drops those without joined rooms, as they have
        // nothing to release.
        if (!t.isEmpty()) {
            loadRoomGrid(QStringLiteral("Select * From ") + t +
                             QStringLiteral(" Where State=1 And ParentID=0 Order By ObjID,OrderNo"),
                         {}, QStringLiteral("Select * From ") + t);
            GridDelNoChild(*grdLeft);
        }
        break;
    }
    default: setVisible(false); break;
    }
}

void FrontDeskLeftPanel::loadRoomGrid(const QString& rootSql, const QVariantList& rootParams, const QString& childSql)
{
    // The columns must exist before the rows are loaded, since a column added later would have no
    // values.
    needColumns(*grdLeft, {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("BillCode")});
    if (gDbAdo)
        LoadGridIndexEx(*grdLeft, *gDbAdo, rootSql, childSql, QStringLiteral("ParentID"), QStringLiteral("ID"), false,
                        rootParams);
}

void FrontDeskLeftPanel::LoadCheckout(bool reopened)
{
    needColumns(*grdLeft, {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("BillCode")});
    const clsHotel& src = mDesk.Handed();
    // Earlier rows are dropped first, because the tests further down take an empty grid to mean
    // that no room was found.
    grdLeft->SetRows(grdLeft->FixedRows());
    if (!gDbAdo)
        return;
    // The stay bills are found by the settling bill's code in RelBillCode. This path returns
    // early, so the fallback row below is never made for a reopened bill.
    if (reopened) {
        LoadGridBySQL(*grdLeft, *gDbAdo, QStringLiteral("Select * From Hotel_BKKD Where RelBillCode=? Order By ID"), true,
                      0, true, {src.BillCode});
        return;
    }
    const QString t = recordTable();
    if (!t.isEmpty()) {
        // The main room of a joined room; the room alone when that one is not open.
        const QString root = QStringLiteral("Select * From ") + t + QStringLiteral(" Where State=1 And ID=? Order By ObjID,OrderNo");
        const QString child = QStringLiteral("Select * From ") + t + QStringLiteral(" Where State=1");
        // A room with ID 12 and ParentID 5 loads room 5 with its joined rooms; if room 5 is not
        // open, 12 is loaded as the root. With ParentID 0 the first query already asks for the
        // room itself, so no second try is made.
        loadRoomGrid(root, {src.ParentID != 0 ? src.ParentID : src.ID}, child);
        if (grdLeft->Rows() == grdLeft->FixedRows() && src.ParentID != 0)
            loadRoomGrid(root, {src.ID}, child);
    }
    if (grdLeft->Rows() == grdLeft->FixedRows()) {
        // A room whose row is not open any more still settles its own bill.
        grdLeft->SetRows(grdLeft->FixedRows() + 1);
        // The new row is the first below the fixed ones. ID, Code and BillCode surely have columns
        // by now, while Customer depends on the layout and is tested.
        const int r = grdLeft->FixedRows();
        grdLeft->SetTextMatrix(r, grdLeft->ColIndex(QStringLiteral("ID")), QString::number(src.ID));
        grdLeft->SetTextMatrix(r, grdLeft->ColIndex(QStringLiteral("Code")), src.Code);
        grdLeft->SetTextMatrix(r, grdLeft->ColIndex(QStringLiteral("BillCode")), src.BillCode);
        if (const int c = grdLeft->ColIndex(QStringLiteral("Customer")); c >= 0)
            grdLeft->SetTextMatrix(r, c, src.Customer);
    }
}

// Rows without a room code are left out, but a room with an empty bill code is kept. If either
// column is missing the list is empty.
std::vector<CheckoutRoom> FrontDeskLeftPanel::CheckoutRooms() const
{
    std::vector<CheckoutRoom> rooms;
    const int code = grdLeft->ColIndex(QStringLiteral("Code"));
    const int bill = grdLeft->ColIndex(QStringLiteral("BillCode"));
    if (code < 0 || bill < 0)
        return rooms;
    for (int r = grdLeft->FixedRows(); r < grdLeft->Rows(); ++r)
        if (!grdLeft->TextMatrix(r, code).isEmpty())
            rooms.push_back({grdLeft->TextMatrix(r, code), grdLeft->TextMatrix(r, bill)});
    return rooms;
}

// ---------------------------------------------------------------- tree

void FrontDeskLeftPanel::expandNode(QTreeWidgetItem* node)
{
    // A group is filled once; opening it again after it was loaded adds nothing.
    if (!node || !gDbAdo || !dict::GroupTree::IsUnloaded(node))
        return;
    // The group's records first, then its subgroups.
    if (treeNavigate->Tag().compare(QLatin1String("pub_cjgroup"), Qt::CaseInsensitive) == 0) {
        const bills::OrderLines* l = mWindow.Lines();
        const QString t = recordTable();
        if (!t.isEmpty())
            dict::LoadIndexChild(*treeNavigate, *gDbAdo, t, QStringLiteral("GroupID"), node, l && l->mShowCode != 0,
                                 QStringLiteral("Name"), QStringLiteral("SalePrice"));
    } else {
        loadRooms(node);
    }
    dict::LoadIndexEx(*treeNavigate, *gDbAdo, node);
}

// Adds the rooms of one group, for opening and booking only. A failed query is logged and leaves
// the group without rooms.
void FrontDeskLeftPanel::loadRooms(QTreeWidgetItem* node)
{
    const FrontDeskStep step = mDesk.Step();
    const QString t = recordTable();
    if (t.isEmpty() || (step != FrontDeskStep::OpenRoom && step != FrontDeskStep::Booking))
        return;
    // Opening offers the free and booked rooms, booking every room.
    const QString sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where ObjID=?") +
                        (step == FrontDeskStep::OpenRoom ? QStringLiteral(" And (State=0 Or State=2)") : QString()) +
                        QStringLiteral(" Order By OrderNo");
    auto rs = gDbAdo->OpenRecordset(sql, {dict::GroupTree::NodeId(node)});
    if (!rs) {
        WriteErrLog(kPanelSource, QStringLiteral("treeNavigate_Expand"), t, gDbAdo->LastErrorText());
        return;
    }
    const bills::OrderLines* l = mWindow.Lines();
    const bool showCode = l && l->mShowCode != 0;
    const QString parentKey = dict::GroupTree::Key(node);
    QList<QTreeWidgetItem*> rooms;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->Text(QStringLiteral("Code"));
        // The key is the parent's key, the record ID and a closing C, so ID 12 ends in "12C".
        // treeDblClick relies on that C to tell an entry from a group.
        const QString key = parentKey + rs->Text(QStringLiteral("ID")) + QLatin1Char('C');
        if (treeNavigate->HasKey(key))
            continue;
        const QString text = showCode ? code + QLatin1Char('|') + rs->Text(QStringLiteral("Name")) : rs->Text(QStringLiteral("Name"));
        QTreeWidgetItem* room = treeNavigate->MakeNode(key, text, 1, 2);
        // The code is kept in the tag because the text may show the name alone.
        dict::GroupTree::SetNodeTag(room, code);
        rooms << room;
    }
    // Inserting the whole list at once keeps the OrderNo order; putting rooms at position 0 one by
    // one would reverse it.
    node->insertChildren(0, rooms);
}

// Acts on the selected node, not on a clicked position, which is why the ">>" button can call it
// too.
void FrontDeskLeftPanel::treeDblClick()
{
    QTreeWidgetItem* node = treeNavigate->SelectedNode();
    if (!node)
        return;
    if (!dict::GroupTree::Key(node).endsWith(QLatin1Char('C'))) {
        // A group opens; the tree itself toggles it once its level is loaded.
        if (dict::GroupTree::IsUnloaded(node))
            node->setExpanded(true);
        return;
    }
    const QString text = node->text(0);
    // A text such as "A01|Twin" gives "A01"; a text without a bar takes the code from the node's
    // tag.
    const QString code =
        text.contains(QLatin1Char('|')) ? text.section(QLatin1Char('|'), 0, 0) : dict::GroupTree::NodeTag(node).toString();
    // Type 1 sends the code to the line part as goods, type 3 sends it to the desk as a room, and
    // other types ignore it.
    if (mDesk.PropType() == 1) {
        if (bills::OrderLines* l = mWindow.Lines())
            l->PickGoods(code);
    } else if (mDesk.PropType() == 3) {
        mDesk.AddRoom(code);
    }
}

// ---------------------------------------------------------------- buttons

void FrontDeskLeftPanel::select(int index)
{
    // May be null; only the join and release steps use it, and they test it first.
    grid::Grid* page = lines();
    switch (mDesk.Step()) {
    case FrontDeskStep::OpenRoom:
    case FrontDeskStep::Booking:
        if (index == 0)
            treeDblClick();
        else
            mDesk.RemoveSelectedRooms();
        break;
    case FrontDeskStep::AddConsumption:
    case FrontDeskStep::CounterSale:
        if (index == 0)
            treeDblClick();
        break;
    case FrontDeskStep::JoinRooms:
    case FrontDeskStep::ReleaseRooms:
        if (!page)
            break;
        // The rooms' codes need a column in the line grid even when its layout has none.
        needColumns(*page, {QStringLiteral("Code")});
        // The rooms taken back return to the left grid, shown again or added.
        if (index == 1)
            GridSelSrcToDst(*page, *grdLeft, true, true);
        else if (mDesk.Step() == FrontDeskStep::JoinRooms)
            GridSelSrcToDst(*grdLeft, *page, true, false);
        else
            GridSelSrcToDst(*grdLeft, *page, false, true);
        // Rows come and go here outside the grid's own editing, so the numbering and the window's
        // changed mark are brought up to date by hand.
        RefreshRowNo(*page);
        mWindow.SetChanged(true);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- left grid

void FrontDeskLeftPanel::leftMenu(int button)
{
    if (button != 2)
        return;
    QMenu menu(this);
    QAction* cols = menu.addAction(QStringLiteral("显示隐藏列"));
    // Closing the menu without a choice gives null, which also ends here.
    if (menu.exec(QCursor::pos()) != cols)
        return;
    dlgGridSet d(&mWindow);
    // Uses the same grid type as the constructor's InitGrid, so the dialog works on the layout
    // this grid was set up with.
    d.Init(grdLeft, mWindow.Kind().relGridType, 0);
    d.exec();
}

// Fills a branch of the left grid when it is first opened. Collapsing needs no work, and a row
// without children has nothing to load.
void FrontDeskLeftPanel::leftCollapse(int row, int state)
{
    if (row < grdLeft->FixedRows() || state != grid::Expanded || !gDbAdo)
        return;
    grid::GridNode node = grdLeft->GetNode(row);
    const grid::GridNode first = node.GetNode(grid::NodeRelation::FirstChild);
    if (!first)
        return;
    // The first child of an unloaded branch is a placeholder whose row data says what to fetch:
    // records for one mark, the next group level for the other. A first child with neither mark
    // loads nothing.
    const int mark = grdLeft->RowData(first.Row()).toInt();
    const QString records = recordTable();
    if (mark == kPlaceholderWithoutChildren && !records.isEmpty())
        LoadGridChild(*grdLeft, *gDbAdo, records, node,
                      records.compare(QLatin1String("pub_cjb"), Qt::CaseInsensitive) == 0 ? QStringLiteral("GroupID")
                                                                                           : QStringLiteral("ObjID"));
    else if (mark == kPlaceholderWithChildren)
        LoadGridIndex(*grdLeft, *gDbAdo, mWindow.Kind().tableGroup, node);
}

void FrontDeskLeftPanel::leftRowChange(int oldRow, int newRow)
{
    // Moving between columns of one row changes nothing, and the row is checked because the change
    // may point outside the data rows. Other steps use this grid only for picking.
    if (newRow == oldRow || newRow < grdLeft->FixedRows() || newRow >= grdLeft->Rows() ||
        mDesk.Step() != FrontDeskStep::CheckOut)
        return;
    if (const int id = grdLeft->ColIndex(QStringLiteral("ID")); id >= 0)
        mWindow.SetObjID(RoundToInt32(LeadingNumber(grdLeft->TextMatrix(newRow, id))).value_or(0));
    // A main room with joined rooms stands for all their bills.
    const grid::GridNode node = grdLeft->GetNode(newRow);
    if (!node.IsNull() && node.Children() > 0)
        showBill({});
    else
        showBill(grdLeft->TextMatrix(newRow, grdLeft->ColIndex(QStringLiteral("BillCode"))));
}

// Lines are hidden, not removed, so the grid still holds every bill's lines.
void FrontDeskLeftPanel::showBill(const QString& billCode)
{
    grid::Grid* page = lines();
    if (!page)
        return;
    for (int r = page->FixedRows(); r < page->Rows(); ++r) {
        const auto line = goods::RowMtl(*page, r);
        // Each row is set anew, which clears the previous filter. With lines of bills B1, B2 and
        // B1, asking for B1 hides the second, and an empty code shows all three again. While a
        // bill is chosen, rows without a goods object are hidden too.
        page->SetRowHidden(r, !billCode.isEmpty() && (!line || line->BillCode != billCode));
    }
}

}  // namespace mdlHotel
