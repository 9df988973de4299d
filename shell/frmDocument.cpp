/*
 * Builds the home page and keeps its tabs, icon lists and report list in step. The constructor
 * lays out widgets and connects signals; Load fills them, and since it works once, page and mode
 * have to be set through Init before it. A change of tab row runs tabChanged, which stores the
 * icon layouts of the page being left, in drag mode, and loads the lists of the page entered.
 * Clicked icons end as command ids in the dispatcher, clicked reports in the ShowReport routine or
 * a placeholder. closeEvent stores the tab row and window place for the next Load.
 */
#include "shell/frmDocument.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "shell/Dispatcher.h"
#include "shell/frmPlaceholder.h"
#include "shell/HomePageItems.h"
#include "shell/IconListView.h"
#include "shell/ShellIcons.h"
#include "shell/WindowClasses.h"
#include "startup/Edition.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

namespace {

// The banner across the top of the page.
class Banner : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, shell::BannerPixmap(size()));
    }
};

QFont bannerFont(double pointSize, bool italic)
{
    QFont f;
    f.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Sans SC")});
    f.setPointSizeF(pointSize);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

// Page numbers do not follow the position in the strip (the seventh tab carries page 107, the
// eighth page 7), so a row has to be translated through TabPage.
struct DesignedTab {
    const char* caption;
    int page;
};

// The tab strip as designed; the edition removes two of them.
constexpr DesignedTab kTabs[] = {
    {"采购管理", 1}, {"销售管理", 2}, {"仓库管理", 3}, {"财务系统", 4}, {"现金银行", 5},  {"固定管理", 6},
    {"经营分析", 107}, {"人事管理", 7}, {"工资管理", 8}, {"基本资料", 108}, {"系统维护", 109},
};

// The selectors rely on the object names set in the constructor and on the class name
// IconListView; a renamed widget would lose its look without an error.
const char* kStyle = R"(
QWidget#pageBody { background: #f3f6fb; }
QListWidget#TabMain {
    background: #e9eff8; border: 1px solid #c5d3e6; border-radius: 4px; outline: 0;
    font-size: 10.5pt; padding: 4px 0;
}
QListWidget#TabMain::item {
    height: 42px; padding-left: 10px; margin: 1px 4px; border-radius: 4px; color: #213650;
}
QListWidget#TabMain::item:hover:!selected { background: #d8e5f6; }
QListWidget#TabMain::item:selected {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b7fd8, stop:1 #2a61b5); color: white;
}
IconListView { background: white; border: 1px solid #c5d3e6; border-radius: 4px; }
QListWidget#lstRpt { background: white; border: 1px solid #c5d3e6; border-radius: 4px; outline: 0; }
QListWidget#lstRpt::item { padding: 4px 2px; color: #213650; }
QListWidget#lstRpt::item:hover { background: #e3edfa; }
QLabel#lblRpt { color: #1d4f9c; font-weight: bold; padding: 2px 2px; }
)";

}  // namespace

frmDocument::frmDocument(QWidget* parent) : QMdiSubWindow(parent)
{
    setObjectName(QStringLiteral("frmDocument"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setWindowTitle(QString());

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("pageBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QString::fromUtf8(kStyle));

    Image1 = new Banner(body);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(94);
    lblSoftTitle = new QLabel(Image1);
    lblSoftTitle->setObjectName(QStringLiteral("lblSoftTitle"));
    lblSoftTitle->setFont(bannerFont(21.75, false));
    lblSoftTitle->setStyleSheet(QStringLiteral("color: white;"));
    lblSoftTitle->hide();
    lblLogo = new QLabel(Image1);
    lblLogo->setObjectName(QStringLiteral("lblLogo"));
    lblLogo->setFont(bannerFont(15.75, true));
    lblLogo->setStyleSheet(QStringLiteral("color: #e4f0ff;"));
    lblLogo->hide();
    auto* bannerLayout = new QVBoxLayout(Image1);
    bannerLayout->setContentsMargins(28, 10, 28, 10);
    bannerLayout->setSpacing(2);
    bannerLayout->addWidget(lblSoftTitle);
    bannerLayout->addWidget(lblLogo);

    TabMain = new QListWidget(body);
    TabMain->setObjectName(QStringLiteral("TabMain"));
    TabMain->setIconSize(QSize(26, 26));
    TabMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TabMain->setCursor(Qt::PointingHandCursor);
    // Filled before currentRowChanged is connected below: tabChanged uses the lists, which do not
    // exist yet.
    addTabs();

    lstNav = new IconListView(body);
    lstNav->setObjectName(QStringLiteral("lstNav"));
    lstRelFunc = new IconListView(body);
    lstRelFunc->setObjectName(QStringLiteral("lstRelFunc"));
    lblRpt = new QLabel(QStringLiteral("相关报表"), body);
    lblRpt->setObjectName(QStringLiteral("lblRpt"));
    lstRpt = new QListWidget(body);
    lstRpt->setObjectName(QStringLiteral("lstRpt"));
    lstRpt->setIconSize(QSize(16, 16));
    // Without tracking, moves would arrive only while a button is down, and the hand cursor set in
    // eventFilter would not follow the mouse.
    lstRpt->setMouseTracking(true);
    lstRpt->viewport()->installEventFilter(this);

    // Three columns under the banner, sized like the designed page.
    auto* columns = new QGridLayout;
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setHorizontalSpacing(8);
    columns->setVerticalSpacing(6);
    columns->addWidget(TabMain, 0, 0, 3, 1);
    columns->addWidget(lstNav, 0, 1, 2, 1);
    columns->addWidget(lstRelFunc, 2, 1);
    columns->addWidget(lblRpt, 0, 2);
    columns->addWidget(lstRpt, 1, 2, 2, 1);
    // Stretch factors are weights: the middle column gets 5865 of 11235 parts, about 52 percent,
    // as far as the minimum widths allow.
    columns->setColumnStretch(0, 2565);
    columns->setColumnStretch(1, 5865);
    columns->setColumnStretch(2, 2805);
    columns->setRowStretch(1, 4845);
    columns->setRowStretch(2, 1380);
    TabMain->setMinimumWidth(150);
    lstRelFunc->setMinimumHeight(IconListView::CellSize().height() + 12);

    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(Image1);
    page->addLayout(columns, 1);
    setWidget(body);

    connect(TabMain, &QListWidget::currentRowChanged, this, &frmDocument::tabChanged);
    connect(lstNav, &IconListView::ItemClicked, this, &frmDocument::functionClicked);
    connect(lstRelFunc, &IconListView::ItemClicked, this, &frmDocument::functionClicked);
    connect(lstNav, &IconListView::ContextMenuRequested, this, [this](const QPoint& at) { ShowPopupMenu(0, at); });
    connect(lstRpt, &QListWidget::itemClicked, this, &frmDocument::reportClicked);
}

void frmDocument::addTabs()
{
    for (const DesignedTab& tab : kTabs) {
        auto* item = new QListWidgetItem(shell::PageIcon(tab.page), QString::fromUtf8(tab.caption), TabMain);
        item->setData(Qt::UserRole, tab.page);
    }
}

// A row outside the strip, -1 included, has no item and gives -1. Row 6 gives 107, row 7 gives 7.
int frmDocument::TabPage(int position) const
{
    const QListWidgetItem* item = TabMain->item(position);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Only notes the choice for Load. After the load a call redraws nothing, though tabChanged would
// obey the new flag.
void frmDocument::Init(int page, int navFlag)
{
    mcurPage = page;
    mlngHideNav = navFlag;
}

void frmDocument::WinCmdMsg(int id, const QVariant& wParam, const QVariant& lParam)
{
    shell::WinCmdMsg(id, wParam, lParam);
}

void frmDocument::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    Load();
}

void frmDocument::Load()
{
    if (mLoaded)
        return;
    // Set before the work: showMaximized at the end can raise showEvent, which calls Load again.
    mLoaded = true;
    InitSoftInfo();
    InitDocTabs(TabMain);
    lstNav->SetTag(QStringLiteral("ListViewPos"));
    lstRelFunc->SetTag(QStringLiteral("ListRelViewPos"));

    // The stored tab is selected in both modes (the fixed page ignores it), so
    // that the unload stores it back unchanged.
    TabMain->setCurrentRow(-1);
    // A row position is stored, not a page number; eleven tabs make 0 to 10 valid.
    int tab = GetSettingValue(QStringLiteral("CurTab"), 0).toInt();
    // A stored tab that no longer exists opens the first page.
    if (tab < 0 || tab >= TabMain->count())
        tab = 0;
    // Leaving row -1 emits currentRowChanged even for row 0, and tabChanged then fills the three
    // lists.
    TabMain->setCurrentRow(tab);
    if (mlngHideNav == 1) {
        // Fixed-page mode: the one page with its built-in items, no tabs.
        TabMain->hide();
        // tabChanged returned early in this mode, so the lists are filled here for the page given
        // to Init.
        shell::LoadNavItems(lstNav, mcurPage);
        shell::LoadRelFuncItems(lstRelFunc, mcurPage);
        shell::LoadRptList(lstRpt, mcurPage);
    }
    SetCanDrag(false);

    lblSoftTitle->setText(QStringLiteral("Quellar 软 件"));
    lblLogo->setText(QStringLiteral("用心经营每一副眼镜"));
    lblSoftTitle->show();
    lblLogo->show();

    // The stored place is read, but the page always fills the main window.
    LoadFormPos(this);
    showMaximized();
}

// The signal carries only the new row, so mTab remembers the one being left. Going from row 0 to
// row 6 in drag mode stores both icon layouts under page 1, then loads those of page 107.
void frmDocument::tabChanged(int position)
{
    const int old = mTab;
    mTab = position;
    if (old == position || position < 0 || mlngHideNav == 1)
        return;
    // Stored before the lists are reloaded, while they still hold the old page's icons. With drag
    // mode off nothing is stored.
    if (old >= 0 && mbCanDrag) {
        const int oldPage = TabPage(old);
        shell::SaveNavLayout(lstNav, oldPage);
        shell::SaveNavLayout(lstRelFunc, oldPage);
    }
    mcurPage = TabPage(position);
    shell::LoadRptList(lstRpt, mcurPage);
    shell::LoadNavLayout(lstNav, mcurPage);
    shell::LoadNavLayout(lstRelFunc, mcurPage);
    // Only 1703K is tested: 1704K goes together with it, and stays on a page that has it alone.
    if (lstNav->HasKey(QStringLiteral("1703K"))) {
        lstNav->RemoveKey(QStringLiteral("1703K"));
        lstNav->RemoveKey(QStringLiteral("1704K"));
    }
}

void frmDocument::SetCanDrag(bool on)
{
    mbCanDrag = on;
    lstNav->SetDragMode(on);
}

void frmDocument::ShowPopupMenu(int kind, const QPoint& globalPos)
{
    if (kind != 0)
        return;
    // A menu that is still alive is deleted from the event loop rather than at once, as its own
    // code may be running.
    if (mPopup)
        mPopup->deleteLater();
    mPopup = new QMenu(this);
    mPopup->setAttribute(Qt::WA_DeleteOnClose);
    mPopup->addSeparator();
    QAction* drag = mPopup->addAction(QStringLiteral("设置为拖动模式"));
    drag->setData(3);
    drag->setCheckable(true);
    drag->setChecked(mbCanDrag);
    connect(drag, &QAction::triggered, this, [this] { SetCanDrag(!mbCanDrag); });
    mPopup->popup(globalPos);
}

void frmDocument::functionClicked(const QString& key)
{
    if (mbCanDrag)
        return;
    WinCmdMsg(shell::ItemId(key));
}

void frmDocument::reportClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const int reportId = shell::ItemId(item->data(Qt::UserRole).toString());
    // When the routine does not run, a placeholder takes its place, given the text of the clicked
    // entry.
    if (!shell::RunRoutine(QStringLiteral("ShowReport"), {reportId, true}))
        shell::ShowPlaceholder(1077, QStringLiteral("ShowReport"), shell::MainWindow(), false, item->text());
}

// Works on the viewport, which is where a list receives its mouse events. The event is not
// consumed here; the base class, which filters events of its own, decides the result.
bool frmDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (lstRpt && watched == lstRpt->viewport() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (lstRpt->itemAt(move->position().toPoint()))
            lstRpt->viewport()->setCursor(Qt::PointingHandCursor);
        else
            lstRpt->viewport()->unsetCursor();
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// Saved before the base class handles the close, while strip and place are as the person left
// them. The row is stored in fixed-page mode too, where Load had selected it unseen.
void frmDocument::closeEvent(QCloseEvent* event)
{
    SaveSettingValue(QStringLiteral("CurTab"), TabMain->currentRow());
    SaveFormPos(this);
    QMdiSubWindow::closeEvent(event);
}
