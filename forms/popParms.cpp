/*
 * Shows a frameless modal dialog that asks for one value: a typed text, an entry of a list, or a
 * goods code found through a group tree. Init chooses the page by type and has to run before the
 * dialog is shown; confirm turns that page's state into mResultText, and finish records 1 for
 * accepted or 2 for cancelled in mModalResult and closes. On the goods page a click on a group
 * fills the goods grid, and a change of its row loads the property tab in view. Display options
 * are read on construction and saved on destruction.
 */
#include "forms/popParms.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/TreeKey.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "security/DataPermission.h"

#include <algorithm>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPalette>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QVBoxLayout>
#include <utility>

namespace forms {

namespace {

// Marks a tree node whose children have already been asked for.
constexpr int kLoadedRole = Qt::UserRole + 101;
const QString kWindowName = QStringLiteral("popParms");

int Tw(int twips) { return grid::TwipsToPixels(twips); }

// Keys are the window name followed by the word, such as "popParmsShowCK"; renaming the window
// would lose the remembered options.
QString OptionKey(const char* word) { return kWindowName + QLatin1String(word); }

// `def` is only handed to the settings lookup. A value that does not convert to an int gives 0,
// not `def`.
int OptionValue(const char* word, int def)
{
    return RoundToInt32(LeadingNumber(GetSettingValue(OptionKey(word), def).toString())).value_or(0);
}

QFont EditorFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}

// The ID becomes a key such as "12K", which TreeKeyId reads back later. The expand arrow is shown
// before it is known whether children exist, since expanding is what loads them.
QTreeWidgetItem* NewGroupNode(const db::Recordset& rs)
{
    auto* node = new QTreeWidgetItem(QStringList{rs.Text(QStringLiteral("Name"))});
    SetTreeKey(node, rs.Text(QStringLiteral("ID")) + QStringLiteral("K"));
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

}  // namespace

// The order matters: loadOptions sets widgets that buildParts creates, and the event filter is
// installed last so that it reaches all of them.
popParms::popParms(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindowName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    buildParts();
    resize(Tw(8940), Tw(3615));
    // Empty goods grid, then the remembered options.
    mGoods->SetRows(mGoods->FixedRows());
    mModalResult = 0;
    loadOptions();
    // Key presses go to the child that has the focus, so the filter sits on each child as well as
    // on the dialog. A widget created after this point would not be covered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
}

// Options are saved when the dialog is destroyed, not when it closes, so they are kept after a
// cancel too.
popParms::~popParms()
{
    saveOptions();
}

void popParms::buildParts()
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The modes set the window's height themselves.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    mTitle = new QLabel(QStringLiteral("提示！"), frame);
    mTitle->setObjectName(QStringLiteral("lblTil"));
    mTitle->setFont(EditorFont());
    mTitle->setFixedWidth(Tw(2205));
    mTitle->setMinimumHeight(Tw(330));
    mTitle->setAutoFillBackground(true);
    QPalette pal = mTitle->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 255));
    pal.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    mTitle->setPalette(pal);
    top->addWidget(mTitle);

    mToolBar = new QToolBar(frame);
    mToolBar->setObjectName(QStringLiteral("tbrTop"));
    mToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const std::pair<const char*, const char*> buttons[] = {
        {"Null", "置空"}, {"Find", "查找"}, {"OK", "确定"}, {"Close", "取消"}};
    for (const auto& [key, caption] : buttons) {
        // The action carries the plain key, by which ToolButton finds it; the button made for it
        // is named "tbr" plus the key.
        QAction* action = mToolBar->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(key));
        const QString k = QString::fromLatin1(key);
        connect(action, &QAction::triggered, this, [this, k] { onToolButton(k); });
        if (QWidget* w = mToolBar->widgetForAction(action))
            w->setObjectName(QStringLiteral("tbr") + k);
    }
    mChkShowProp = new QCheckBox(QStringLiteral("显示属性"), mToolBar);
    mChkShowProp->setObjectName(QStringLiteral("chkShowProp"));
    mChkShowCK = new QCheckBox(QStringLiteral("仅显示仓库商品"), mToolBar);
    mChkShowCK->setObjectName(QStringLiteral("chkShowCK"));
    mToolBar->addWidget(mChkShowProp);
    mToolBar->addWidget(mChkShowCK);
    top->addWidget(mToolBar, 1);
    // clicked is used and not toggled, so setting the box from loadOptions does not run this.
    connect(mChkShowProp, &QCheckBox::clicked, this, [this] {
        mShowProp = mChkShowProp->isChecked() ? 1 : 0;
        applyPropRow();
    });
    // Only the choice is stored here; LoadMtlByGroup reads it at its next load.
    connect(mChkShowCK, &QCheckBox::clicked, this, [this] { mShowCK = mChkShowCK->isChecked() ? 1 : 0; });

    mCmdExit = new QToolButton(frame);
    mCmdExit->setObjectName(QStringLiteral("CmdExit"));
    mCmdExit->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    mCmdExit->setAutoRaise(true);
    connect(mCmdExit, &QToolButton::clicked, this, [this] { finish(2); });
    top->addWidget(mCmdExit);
    layout->addLayout(top);

    // Init selects pages by index, so the order in which they are added counts: 0 goods, 1 list, 2
    // text.
    mPages = new QStackedWidget(frame);
    layout->addWidget(mPages, 1);

    mMain = new QSplitter(Qt::Horizontal, mPages);
    mMain->setObjectName(QStringLiteral("elcMain"));
    mTree = new QTreeWidget(mMain);
    mTree->setObjectName(QStringLiteral("treeGroup"));
    mTree->setHeaderHidden(true);
    mRight = new QSplitter(Qt::Vertical, mMain);
    mRight->setObjectName(QStringLiteral("elcRight"));
    mGoods = new grid::Grid(mRight);
    mGoods->setObjectName(QStringLiteral("grdPage"));
    mTabs = new QTabWidget(mRight);
    mTabs->setObjectName(QStringLiteral("TabProp"));
    const char* tabCaptions[] = {"库存信息", "价格信息", "进出信息"};
    for (int i = 0; i < 3; ++i) {
        QWidget* page = new QWidget(mTabs);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        // Only the first two tabs hold a grid. The third page stays empty, and LoadProp has no
        // branch for it.
        if (i < 2) {
            mProp[i] = new grid::Grid(page);
            mProp[i]->setObjectName(QStringLiteral("grdProp%1").arg(i));
            mProp[i]->SetEditable(0);
            pageLayout->addWidget(mProp[i]);
        }
        mTabs->addTab(page, QString::fromUtf8(tabCaptions[i]));
    }
    mMain->setSizes({Tw(2205), Tw(6660)});
    mRight->setSizes({Tw(1980), Tw(885)});
    mRight->setCollapsible(1, true);
    mPages->addWidget(mMain);

    mList = new QListWidget(mPages);
    mList->setObjectName(QStringLiteral("lstParm"));
    mList->setFont(EditorFont());
    mPages->addWidget(mList);

    auto* textPage = new QWidget(mPages);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(Tw(135), 0, Tw(135), 0);
    mText = new QLineEdit(textPage);
    mText->setObjectName(QStringLiteral("txtParm"));
    mText->setFont(EditorFont());
    textLayout->addWidget(mText);
    textLayout->addStretch();
    mPages->addWidget(textPage);

    mGoods->SetEditable(0);
    connect(mTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { loadGroupChildren(node); });
    connect(mTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { onGroupClicked(node); });
    connect(mGoods, &grid::Grid::AfterRowColChange, this, [this] { onGoodsRowChanged(); });
    connect(mGoods, &grid::Grid::DblClick, this, [this] { confirm(); });
    connect(mTabs, &QTabWidget::currentChanged, this, [this](int tab) { onTabChanged(tab); });
    // A click on an entry confirms it; moving the selection with the keys only selects.
    connect(mList, &QListWidget::itemClicked, this, [this] { confirm(); });
}

void popParms::loadOptions()
{
    mShowProp = OptionValue("ShowProp", 1);
    mShowCK = OptionValue("ShowCK", 0);
    // The height is kept in twips, and it must be read before applyPropRow uses it.
    mPropHeight = OptionValue("GridHeight", 1500);
    mChkShowProp->setChecked(mShowProp == 1);
    mChkShowCK->setChecked(mShowCK == 1);
    applyPropRow();
    const int tab = OptionValue("TabPropCurTab", 0);
    // With signals blocked, onTabChanged does not run during construction, so mCurTab is set by
    // hand below. A stored index outside the three tabs, such as 7, falls back to 0.
    const QSignalBlocker block(mTabs);
    mTabs->setCurrentIndex(tab >= 0 && tab < mTabs->count() ? tab : 0);
    mCurTab = mTabs->currentIndex();
}

void popParms::saveOptions()
{
    SettingsBatch batch;
    SaveSettingValue(OptionKey("ShowProp"), mShowProp);
    SaveSettingValue(OptionKey("ShowCK"), mShowCK);
    const int height = PropRowHeight();
    // A hidden property row is shrunk to almost nothing. Saving that height would bring the row
    // back invisible next time, so up to 15 twips the earlier setting is left in place.
    if (height > 15)
        SaveSettingValue(OptionKey("GridHeight"), height);
    SaveSettingValue(OptionKey("TabPropCurTab"), mCurTab);
}

int popParms::PropRowHeight() const
{
    const QList<int> sizes = mRight->sizes();
    return sizes.size() > 1 ? grid::PixelsToTwips(sizes[1]) : 0;
}

// Divides the right side between the goods grid and the property row, which gets its remembered
// height when shown and one twip when hidden.
void popParms::applyPropRow()
{
    QList<int> sizes = mRight->sizes();
    if (sizes.size() < 2)
        return;
    // The splitter's sizes may not add up to its height yet, so the larger of the two is divided.
    const int total = std::max(sizes[0] + sizes[1], mRight->height());
    const int prop = mShowProp == 1 ? Tw(mPropHeight) : Tw(1);
    // The goods grid keeps at least 300 twips where there is room. If 15 twips make a pixel, a
    // remembered 1500 asks for 100: of 240 pixels the goods grid gets 140, but of 110 the property
    // row is cut to 90 and the goods grid keeps 20.
    sizes[1] = std::min(prop, std::max(total - Tw(300), 0));
    sizes[0] = std::max(total - sizes[1], 0);
    mRight->setSizes(sizes);
}

void popParms::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // On a resize the splitter may hand some of the new space to the hidden row, so it is shrunk
    // again. A visible row is left to the splitter and the user.
    if (mShowProp != 1)
        applyPropRow();
}

// The key is compared without regard to case; an unknown key gives null.
QToolButton* popParms::ToolButton(const QString& key) const
{
    for (QAction* action : mToolBar->actions())
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return qobject_cast<QToolButton*>(mToolBar->widgetForAction(action));
    return nullptr;
}

// The connection passed in is not used: queries run on gDbAdo.
void popParms::Init(const QString& title, const QString& result, int type, db::Connection* /*conn*/)
{
    Init(title, result, type);
}

// Types are 0 for a text, 1 for a list of texts, 2 for goods and 3 for a list of numbered entries.
// The type is kept in mMode, by which confirm later decides what to read. Any other type leaves
// the current page showing.
void popParms::Init(const QString& title, const QString& result, int type)
{
    mTitle->setText(title);
    mMode = type;
    switch (type) {
    case 0:
        mText->setText(result);
        mPages->setCurrentIndex(2);
        resize(width(), Tw(825));
        mText->setFocus();
        break;
    case 1:
    case 3: {
        mList->clear();
        // Splitting an empty text would give one empty entry, so it is skipped and the list stays
        // empty.
        if (!result.isEmpty()) {
            for (const QString& entry : result.split(QLatin1Char(','))) {
                auto* item = new QListWidgetItem(mList);
                if (type == 1) {
                    item->setText(entry);
                    continue;
                }
                // A numbered entry is cut at its first blank: "12 Box A" shows "Box A" and keeps
                // 12. An entry without a blank keeps 0, which confirm returns as an empty text.
                const int blank = entry.indexOf(QLatin1Char(' '));
                if (blank < 0) {
                    item->setText(entry);
                    item->setData(Qt::UserRole, 0);
                } else {
                    item->setText(entry.mid(blank + 1));
                    item->setData(Qt::UserRole, RoundToInt32(LeadingNumber(entry.left(blank))).value_or(0));
                }
            }
        }
        // The first entry is selected at once, so Enter can confirm without a move.
        if (mList->count() > 0)
            mList->setCurrentRow(0);
        mPages->setCurrentIndex(1);
        resize(width(), Tw(2910));
        mList->setFocus();
        break;
    }
    case 2: {
        mTree->setProperty("Tag", QStringLiteral("Pub_CJGroup"));
        mGridType = 4;
        mGoodsTable = QStringLiteral("Pub_CJB");
        InitGrid(*mGoods, mGridType, true);
        mGoods->SetFixedRows(1);
        InitGrid(*mProp[0], 21, true);
        InitGrid(*mProp[1], 22, true);
        mTree->clear();
        if (gDbAdo) {
            auto rs = gDbAdo->OpenRecordset(
                QStringLiteral("Select * From Pub_CJGroup Where ParentID=0 Order By OrderNo"));
            if (!rs)
                WriteErrLog(this, QStringLiteral("Init"), QString(), gDbAdo->LastErrorText());
            for (; rs && !rs->Eof(); rs->MoveNext())
                mTree->addTopLevelItem(NewGroupNode(*rs));
        }
        const int nodes = mTree->topLevelItemCount();
        // Expanding a node fires itemExpanded and so loads its children with one query per node.
        // Nineteen top groups are opened this way; from twenty on they stay closed until the user
        // opens them.
        if (nodes < 20)
            for (int i = 0; i < nodes; ++i)
                mTree->topLevelItem(i)->setExpanded(true);
        mPages->setCurrentIndex(0);
        applyPropRow();
        break;
    }
    default: break;
    }
}

// Fills a node the first time it is expanded. The mark is set before the query, so later
// expansions add no duplicates.
void popParms::loadGroupChildren(QTreeWidgetItem* node)
{
    if (!node || node->data(0, kLoadedRole).toBool())
        return;
    node->setData(0, kLoadedRole, true);
    if (gDbAdo) {
        auto rs = gDbAdo->OpenRecordset(
            QStringLiteral("Select * From Pub_CJGroup Where ParentID=? Order By OrderNo"), {TreeKeyId(node)});
        for (; rs && !rs->Eof(); rs->MoveNext())
            node->addChild(NewGroupNode(*rs));
    }
    // Now that the children are known, a node without any loses its arrow.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void popParms::onGroupClicked(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const int id = TreeKeyId(node);
    // Clicking the group already shown does not query again.
    if (id == mCurGroup)
        return;
    mCurGroup = id;
    LoadMtlByGroup();
}

// Fills the goods grid for mCurGroup and moves to its first row. False means that nothing was
// loaded or the result has no rows. Init with type 2 must have run, since it sets mGoodsTable and
// prepares the grids.
bool popParms::LoadMtlByGroup()
{
    if (!gDbAdo)
        return false;
    QString sql;
    QVariantList params;
    // Groups 0 and 1 both stand for all goods; 0 is turned into 1 so that the tests below need to
    // look for one value only.
    if (mCurGroup == 0 || mCurGroup == 1) {
        mCurGroup = 1;
        sql = QStringLiteral("Select * From ") + mGoodsTable + QStringLiteral(" ");
    } else {
        sql = QStringLiteral("Select * From ") + mGoodsTable + QStringLiteral(" where GroupID=?");
        params << mCurGroup;
    }
    if (mShowCK == 1) {
        QString groupCondition;
        // This branch writes a new statement, so the group ID bound for the plain one is dropped
        // here and added again below if needed.
        params.clear();
        if (mCurGroup == 1) {
            const QTreeWidgetItem* node = mTree->currentItem();
            // For all goods in stock, a current node with more than 20 loaded children stops the
            // load, and the grid keeps what it showed.
            if (node && node->childCount() > 20)
                return false;
            groupCondition = QStringLiteral("1=1");
        } else {
            groupCondition = QStringLiteral(" GroupID=?");
        }
        // One non-zero amount is enough: 0 down and 3 up still counts as stock. Warehouses are
        // further limited to those the user's data permission lets through.
        QString stockCondition = QStringLiteral(" (DownAmount<>0 Or UpAmount<>0) ");
        const QString right = GetDataPermFilter(QStringLiteral("JXC_CK"), QStringLiteral("ID"));
        if (!right.isEmpty())
            stockCondition += QStringLiteral("  And  CKName In (Select Name From JXC_CK Where ") + right
                              + QStringLiteral(")");
        // Grouping by CLCode leaves one row per code, so goods held in three warehouses still
        // appear once in the join.
        sql = QStringLiteral("SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  "
                             "Where ")
              + stockCondition + QStringLiteral(" Group By CLCode ) AS J ON C.Code = J.CLCode Where ")
              + groupCondition;
        // This test must match the one that chose the group condition, as only the " GroupID=?"
        // form has a placeholder to bind.
        if (mCurGroup != 1)
            params << mCurGroup;
    }
    // Row numbers repeat between loads. Without this reset, going from row 1 of one group to row 1
    // of the next would look like no change, and the old goods' properties would stay.
    mLastGoodsRow = -1;
    if (!LoadGridBySQL(*mGoods, *gDbAdo, sql, true, 0, false, params))
        return false;
    if (mGoods->Rows() <= mGoods->FixedRows())
        return false;
    mGoods->SetRow(mGoods->FixedRows());
    mGoods->ShowCell(mGoods->FixedRows(), std::max(mGoods->Col(), 0));
    // Called directly because SetRow need not signal when the row number stays the same. If it did
    // signal, the row is already noted and this returns at once.
    onGoodsRowChanged();
    return true;
}

void popParms::onGoodsRowChanged()
{
    const int row = mGoods->Row();
    // Moving between columns of one row also raises the event; the properties are loaded only when
    // the row differs.
    if (row == mLastGoodsRow)
        return;
    mLastGoodsRow = row;
    if (row < mGoods->FixedRows() || row >= mGoods->Rows())
        return;
    const int codeCol = mGoods->ColIndex(QStringLiteral("Code"));
    if (codeCol < 0) {
        WriteErrLog(this, QStringLiteral("grdPage_AfterRowColChange"), QString(), QStringLiteral("no Code column"));
        return;
    }
    LoadProp(mCurTab, mGoods->TextMatrix(row, codeCol));
}

// The row is the same but the tab is new, so mLastGoodsRow is not consulted here.
void popParms::onTabChanged(int tab)
{
    mCurTab = tab;
    const int row = mGoods->Row();
    const int codeCol = mGoods->ColIndex(QStringLiteral("Code"));
    if (row >= mGoods->FixedRows() && row < mGoods->Rows() && codeCol >= 0)
        LoadProp(tab, mGoods->TextMatrix(row, codeCol));
}

// Loads one tab only; the other is filled when the user turns to it. Stock is built row by row
// from the permitted warehouses, while prices come from a single query on the goods code.
void popParms::LoadProp(int tab, const QString& goodsCode)
{
    if (!gDbAdo)
        return;
    if (tab == 0) {
        grid::Grid& stock = *mProp[0];
        stock.SetRows(stock.FixedRows());
        const QString right = GetDataPermFilter(QStringLiteral("JXC_CK"), QStringLiteral("ID"));
        const QString sql = right.isEmpty()
                                ? QStringLiteral("Select * From JXC_CK   Order By OrderNo")
                                : QStringLiteral("Select * From JXC_CK where ") + right
                                      + QStringLiteral("  Order By OrderNo");
        auto warehouses = gDbAdo->OpenRecordset(sql);
        if (!warehouses) {
            WriteErrLog(this, QStringLiteral("LoadProp"), QString(), gDbAdo->LastErrorText());
            return;
        }
        const int nameCol = stock.ColIndex(QStringLiteral("CKName"));
        const QString amountKeys[] = {QStringLiteral("Amount"), QStringLiteral("UpAmount"),
                                      QStringLiteral("DownAmount")};
        // Each warehouse costs one more query: eight of them mean nine in all, at every change of
        // goods row while this tab is in view.
        for (; !warehouses->Eof(); warehouses->MoveNext()) {
            const QString name = warehouses->Text(QStringLiteral("Name"));
            const int row = stock.Rows();
            stock.SetRows(row + 1);
            if (nameCol >= 0)
                stock.SetTextMatrix(row, nameCol, name);
            // Showing stock only reads: a warehouse without a stock row shows zeros.
            auto rs = gDbAdo->OpenRecordset(
                QStringLiteral("Select * From JXC_CKCJB Where  CkName=? And CLCode = ? "), {name, goodsCode});
            const bool found = rs && rs->RecordCount() > 0;
            for (const QString& key : amountKeys) {
                const int col = stock.ColIndex(key);
                if (col >= 0)
                    stock.SetTextMatrix(row, col, GeneralNumberText(found ? rs->Number(key) : 0.0));
            }
        }
    } else if (tab == 1) {
        if (!LoadGridBySQL(*mProp[1], *gDbAdo, QStringLiteral("Select * From Pub_CJPrice Where Code=?"), true, 0,
                           false, {goodsCode}))
            WriteErrLog(this, QStringLiteral("LoadProp"), QString(), gDbAdo->LastErrorText());
    }
}

// "Null" and "Find" close as accepted without reading the page. The caller therefore gets 1 with
// an empty text for the first, and 1 with the word "Find" for the second.
void popParms::onToolButton(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("null")) {
        mResultText.clear();
        finish(1);
    } else if (k == QLatin1String("find")) {
        mResultText = QStringLiteral("Find");
        finish(1);
    } else if (k == QLatin1String("ok")) {
        confirm();
    } else if (k == QLatin1String("close")) {
        finish(2);
    }
}

// Only the goods page can refuse, when no data row is current; the dialog then stays open. A list
// without a current entry closes as accepted with an empty text.
bool popParms::confirm()
{
    switch (mMode) {
    case 0: mResultText = mText->text().trimmed(); break;
    case 1: mResultText = mList->currentItem() ? mList->currentItem()->text() : QString(); break;
    case 2: {
        const int row = mGoods->Row();
        const int codeCol = mGoods->ColIndex(QStringLiteral("Code"));
        if (row < mGoods->FixedRows() || row >= mGoods->Rows() || codeCol < 0)
            return false;
        mResultText = mGoods->TextMatrix(row, codeCol);
        break;
    }
    case 3: {
        // Number 12 gives "12", while 0 gives an empty text, the same result as having no current
        // entry.
        const int number = mList->currentItem() ? mList->currentItem()->data(Qt::UserRole).toInt() : 0;
        mResultText = number == 0 ? QString() : QString::number(number);
        break;
    }
    case 4: mResultText = QString::number(mList->currentRow()); break;
    default: break;
    }
    finish(1);
    return true;
}

void popParms::finish(int result)
{
    // The result is stored before done, which ends the modal loop and lets the caller go on to
    // read it.
    mModalResult = result;
    QDialog::done(result == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// QDialog calls this for its own ways of cancelling; passing through finish keeps mModalResult in
// step with them.
void popParms::reject()
{
    finish(2);
}

void popParms::closeEvent(QCloseEvent* event)
{
    // A close event that arrives once the dialog is hidden must not turn an accepted 1 into 2.
    if (isVisible())
        mModalResult = 2;
    QDialog::closeEvent(event);
}

bool popParms::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == mText) {
        // A mouse click that brings the focus places the cursor after this event and would undo
        // the selection, so selecting waits for the next turn of the event loop. False lets the
        // edit handle its focus as usual.
        QTimer::singleShot(0, mText, [this] { mText->selectAll(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    // When confirm refuses, its false passes the key on to the widget instead of swallowing it.
    case Qt::Key_Enter: return confirm();
    case Qt::Key_Escape: finish(2); return true;
    default: return false;
    }
}

}  // namespace forms
