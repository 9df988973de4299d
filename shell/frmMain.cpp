/*
 * Runs the main window: it builds the menus, toolbars and status bar, opens an account set and
 * leads the way out through closing, a change of user or a restored set. The command actions of
 * menus and toolbars meet in ExecuteCommand. OpenFile sets mbFileOpened and starts the update
 * timer; until then the login check does nothing. A replaced set reaches AccountSetRestored by the
 * connection's hook or by the login check, and that method is run again until the windows are gone
 * and the login can be shown. The ways out share closeOtherWindows and differ in how they treat
 * windows that stay.
 */
#include "shell/frmMain.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/ScreenFit.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"
#include "security/Permission.h"
#include "shell/CommandCatalogue.h"
#include "shell/frmDocument.h"
#include "shell/KnownWindows.h"
#include "shell/MainCommands.h"
#include "shell/paneDoc.h"
#include "shell/ShellIcons.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/AccountConnection.h"
#include "startup/DeploySettings.h"
#include "startup/Services.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLatin1Char>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int kTimerMs = 60000;

// Status-bar panel widths in twips (panel 1 stretches, panel 4 grows with its text).
constexpr int kPanelTwips[7] = {5000, 5000, 1440, 1500, 4000, 500, 500};

// An inch has 1440 twips, so at 96 dots per inch a pixel is 15: 5000 twips become 333 pixels, 500
// become 33, rounded down.
int twips(int value)
{
    return value / 15;
}

// The state of a keyboard lock light, when the system shows it; no value otherwise.
std::optional<bool> lockLight(const QString& name)
{
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList entries = leds.entryList({QStringLiteral("*::") + name}, QDir::Dirs | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return std::nullopt;
    // Each keyboard can have its own entry; the lock counts as on when one of them is lit. An
    // entry that cannot be opened counts as dark.
    bool on = false;
    for (const QString& entry : entries) {
        QFile f(leds.filePath(entry + QStringLiteral("/brightness")));
        if (f.open(QIODevice::ReadOnly))
            on = on || f.readAll().trimmed() != "0";
    }
    return on;
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(shell::ApplicationIcon());
    shell::SetMainWindow(this);
    shell::RegisterKnownWindows();

    mClient = new QMdiArea(this);
    mClient->setObjectName(QStringLiteral("ClientArea"));
    mClient->setBackground(QColor(0xdc, 0xe3, 0xed));
    setCentralWidget(mClient);

    timUpdate = new QTimer(this);
    timUpdate->setInterval(kTimerMs);
    connect(timUpdate, &QTimer::timeout, this, &frmMain::UpdateTick);
    timLoginCheck = new QTimer(this);
    timLoginCheck->setInterval(kTimerMs);
    connect(timLoginCheck, &QTimer::timeout, this, &frmMain::LoginCheckTick);
    // Runs from the start, but LoginCheckTick returns at once until OpenFile has set mbFileOpened.
    timLoginCheck->start();
    mRestoredLater = new QTimer(this);
    mRestoredLater->setObjectName(QStringLiteral("restoredLater"));
    // Starting it while it runs begins the half second anew, so several triggers close together
    // end in one call.
    mRestoredLater->setSingleShot(true);
    mRestoredLater->setInterval(500);
    connect(mRestoredLater, &QTimer::timeout, this, &frmMain::AccountSetRestored);
    // Told from the event loop a moment after a statement finds the account
    // set restored: by then the code that ran the statement (a dialog that
    // is closing, say) has returned.
    db::Connection::SetReplacedHook([this](db::Connection& c) {
        if (&c == gDbAdo.get())
            mRestoredLater->start();
    });

    load();
}

// The hook holds this pointer and must go first. The registered main window is cleared only if it
// is still this one, so that a successor stays registered.
frmMain::~frmMain()
{
    db::Connection::SetReplacedHook({});
    if (shell::MainWindow() == this)
        shell::SetMainWindow(nullptr);
}

void frmMain::load()
{
    shell::RunRoutine(QStringLiteral("InitFormSkin"), {shell::ObjectArg(this)});
    // Without a stored place: maximised, and over most of the screen when it
    // is not (a window system that does not maximise it, or the person), so
    // that every item of a home page shows whole.
    PlaceOnScreenCentre(this);
    // Marked, not applied: the window is made only with the state restored below.
    overrideWindowState(Qt::WindowMaximized);
    LoadFormPos(this, false, 0, 0, 0, 0, 2);
    buildCommandBars();
    setWindowTitle(gAppTitle);
    InitMenuTheme();

    // Status bar: seven panels, the progress bar over panel 2.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (i == 5 || i == 6)
            label->setAlignment(Qt::AlignCenter);
        mPanels[i] = label;
    }
    mPanels[0]->setText(QStringLiteral("就绪..."));
    mPanels[0]->setMinimumWidth(120);
    pgbProgress = new QProgressBar(bar);
    pgbProgress->setObjectName(QStringLiteral("pgbProgress"));
    pgbProgress->setRange(0, 100);
    pgbProgress->setTextVisible(false);
    mPanel2 = new QStackedWidget(bar);
    mPanel2->addWidget(mPanels[1]);
    mPanel2->addWidget(pgbProgress);
    mPanel2->setFixedWidth(twips(kPanelTwips[1]));
    mPanels[5]->setText(QStringLiteral("NUM"));
    mPanels[6]->setText(QStringLiteral("SCRL"));
    // The designed width is a lower limit: 33 pixels for NUM and SCRL may be less than text and
    // margins need, so their texts are set before this.
    for (int i : {2, 4, 5, 6})
        mPanels[i]->setFixedWidth(std::max(twips(kPanelTwips[i]), mPanels[i]->sizeHint().width()));
    // Panel 4 grows with its text; panel 1 gives way.
    mPanels[3]->setMinimumWidth(twips(kPanelTwips[3]));
    mPanels[3]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    bar->addPermanentWidget(mPanels[0], 1);
    bar->addPermanentWidget(mPanel2);
    for (int i = 2; i < 7; ++i)
        bar->addPermanentWidget(mPanels[i]);
    mPanels[1]->setText(QStringLiteral("技术支持电话：") + gTelePhone + QStringLiteral(" QQ:") + gQQ);
    ShowCurrentUser();
    refreshLockKeys();
    qApp->installEventFilter(this);

    FormOpenHook(this, QStringLiteral("CmdBars"), QStringLiteral("菜单"));
    UpdateCommands();
}

// Makes a new action for each place a command appears, so one id can have several; the id is kept
// in the action's data. mCommands holds plain pointers to actions owned by their bar, so a bar
// must not be deleted while the list is in use.
QAction* frmMain::addCommand(QWidget* bar, int id, const QString& caption)
{
    auto* action = new QAction(shell::CommandIcon(id), caption, bar);
    action->setData(id);
    action->setToolTip(QString(caption).remove(QLatin1Char('&')));
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    bar->addAction(action);
    mCommands << action;
    return action;
}

void frmMain::buildCommandBars()
{
    menuBar()->setObjectName(QStringLiteral("CmdBars"));
    for (const shell::MenuDefinition& def : shell::MenuBarDefinition()) {
        QMenu* menu = menuBar()->addMenu(def.caption);
        menu->setObjectName(QStringLiteral("menu%1").arg(def.id));
        menu->menuAction()->setData(def.id);
        // The action of the menu itself is listed too, so UpdateCommands can hide a whole menu by
        // its id.
        mCommands << menu->menuAction();
        connect(menu, &QMenu::aboutToShow, this, &frmMain::UpdateCommands);
        for (const shell::CommandItem& item : def.items) {
            if (item.beginGroup)
                menu->addSeparator();
            // No fixed action here: the entry marks the menu to which fillWindowList appends the
            // open windows at each opening.
            if (item.id == shell::cmd::WindowList) {
                mWindowMenu = menu;
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
                continue;
            }
            if (item.id == shell::cmd::ToolbarList) {
                QMenu* bars = menu->addMenu(item.caption);
                bars->setObjectName(QStringLiteral("menu%1").arg(item.id));
                // The toolbars are made further down, so the lambda reads the members only when
                // the submenu opens. clear() leaves the toggle actions alive, since the toolbars
                // own them.
                connect(bars, &QMenu::aboutToShow, this, [this, bars] {
                    bars->clear();
                    for (QToolBar* tb : {StandardBar, NavBar})
                        bars->addAction(tb->toggleViewAction());
                });
                continue;
            }
            QAction* action = addCommand(menu, item.id, item.caption);
            if (item.id == shell::cmd::StatusBar) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }

    // The bars keep their names; the person sees Chinese titles in the toolbar list.
    StandardBar = addToolBar(QStringLiteral("标准"));
    StandardBar->setObjectName(QStringLiteral("Standard"));
    NavBar = addToolBar(QStringLiteral("导航"));
    NavBar->setObjectName(QStringLiteral("Nav"));
    for (auto [bar, def] : {std::pair{StandardBar, &shell::StandardToolbarDefinition()},
                            std::pair{NavBar, &shell::NavToolbarDefinition()}}) {
        bar->setIconSize(QSize(24, 24));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        for (const shell::CommandItem& item : *def) {
            if (item.beginGroup)
                bar->addSeparator();
            addCommand(bar, item.id, item.caption);
        }
    }
}

// Replaces the entries of the last opening, kept in mWindowList, and leaves the menu's fixed
// commands alone. The numbers run on across both loops: with the home page and two dialogs open,
// the page is 1 and the dialogs are 2 and 3.
void frmMain::fillWindowList(QMenu* menu)
{
    for (QAction* a : mWindowList)
        delete a;
    mWindowList.clear();
    int n = 0;
    for (QMdiSubWindow* sub : mClient->subWindowList()) {
        QString title = sub->windowTitle();
        if (title.isEmpty() && qobject_cast<frmDocument*>(sub))
            title = QStringLiteral("首页");
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(title));
        a->setCheckable(true);
        a->setChecked(sub == mClient->currentSubWindow() || mClient->subWindowList().size() == 1);
        connect(a, &QAction::triggered, this, [this, sub] { mClient->setActiveSubWindow(sub); });
        mWindowList << a;
    }
    // The windows the commands opened, owned by this one.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || w->parentWidget() != this || !w->isVisible() || w->windowTitle().isEmpty())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w->isActiveWindow());
        QPointer<QWidget> target(w);
        connect(a, &QAction::triggered, this, [target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
        mWindowList << a;
    }
}

// Call it once, after the menus exist: a second call would add the entry again. Without the menu,
// or with gLanDebug other than 1, nothing is added.
void frmMain::InitMenuTheme()
{
    QMenu* menu = Menu(shell::cmd::SysMaintMenu);
    if (!menu || gLanDebug != 1)
        return;
    addCommand(menu, shell::cmd::LanguageSettings, QStringLiteral("语言设置"));
}

QMenu* frmMain::Menu(int id) const
{
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->data().toInt() == id)
            return a->menu();
    return nullptr;
}

QList<QAction*> frmMain::CommandActions(int id) const
{
    QList<QAction*> list;
    for (QAction* a : mCommands)
        if (a->data().toInt() == id)
            list << a;
    return list;
}

// CommandVisible may give no value, and such an action keeps its state. The context includes
// whether a home page is open, so the method has to run after one opens or closes.
void frmMain::UpdateCommands()
{
    const shell::CommandContext context{gSoftID, gDBType, GetActiveDoc() != nullptr};
    for (QAction* a : mCommands)
        if (const auto visible = shell::CommandVisible(a->data().toInt(), context))
            a->setVisible(*visible);
    // isVisible is false as long as the main window itself is hidden, so the call from load clears
    // the mark; the refresh when a menu opens sets it right.
    for (QAction* a : CommandActions(shell::cmd::StatusBar))
        a->setChecked(statusBar()->isVisible());
}

// An id goes through three stages: IsInvalidOperMsg can stop it, RunMainCommand can take it, and
// what is left goes to the home page. With no home page the id is dropped.
void frmMain::ExecuteCommand(int id)
{
    if (IsInvalidOperMsg(id, 2))
        return;
    if (shell::RunMainCommand(*this, id))
        return;
    if (frmDocument* doc = GetActiveDoc())
        doc->WinCmdMsg(id);
}

// Progress ------------------------------------------------------------------

void frmMain::SetProgressOn(const QString& strProg)
{
    mPanels[0]->setText(strProg);
    statusBar()->setVisible(true);
    pgbProgress->setValue(0);
    mPanel2->setCurrentWidget(pgbProgress);
    UpdateCommands();
    // Painted at once without running events: callers may hold a transaction open.
    statusBar()->repaint();
}

void frmMain::SetProgressOff()
{
    mPanels[0]->clear();
    mPanel2->setCurrentWidget(mPanels[1]);
}

void frmMain::SetProgressValue(int lngProg)
{
    // A value below 0 is refused: the bar keeps its value.
    if (lngProg < 0)
        return;
    // QProgressBar ignores a value outside its range, so 120 is cut to 100 here instead of leaving
    // the bar where it was.
    pgbProgress->setValue(std::min(lngProg, 100));
}

void frmMain::SetProgressStep(int lngStep)
{
    // Summed wide, so that a huge step still ends at 100.
    const qint64 sum = qint64(GetProgressValue()) + lngStep;
    // The lower limit is -1 so that a fall below 0 is refused rather than shown as empty: at 30, a
    // step of -50 gives -20, clamped to -1, and the bar stays at 30. A step of 90 ends at 100.
    SetProgressValue(int(std::clamp<qint64>(sum, -1, 100)));
}

int frmMain::GetProgressValue() const
{
    return pgbProgress->value();
}

// Windows -------------------------------------------------------------------

frmDocument* frmMain::GetActiveDoc() const
{
    // A page marked shellUnloaded counts as closed although its object still exists; after
    // deletion the guarded mDoc is null by itself.
    if (!mDoc || mDoc->property("shellUnloaded").toBool())
        return nullptr;
    return mDoc.data();
}

QWidget* frmMain::GetActiveFormByName(const QString& sName) const
{
    return shell::GetActiveFormByName(sName);
}

void frmMain::UnloadDlg(const QString& sDlgName)
{
    shell::UnloadDlg(sDlgName);
}

void frmMain::CloseHomePage()
{
    if (frmDocument* doc = GetActiveDoc())
        shell::UnloadWindow(doc);
    UpdateCommands();
}

void frmMain::ToggleStatusBar()
{
    statusBar()->setVisible(!statusBar()->isVisible());
    UpdateCommands();
}

void frmMain::ArrangeChildren(Arrange how)
{
    // The home page is not arranged: it fills the client area.
    QList<QMdiSubWindow*> windows = mClient->subWindowList();
    windows.removeIf([](QMdiSubWindow* w) { return qobject_cast<frmDocument*>(w) != nullptr; });
    if (windows.isEmpty())
        return;
    const QRect area = mClient->viewport()->rect();
    const int n = int(windows.size());
    // Cascaded windows step down by a caption's height, each two thirds of the area.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Positions multiply before dividing, which spreads the rounding. Three windows in an area of
    // 900 by 600: cascaded, each is 600 by 400; tiled horizontally, they lie at y 0, 200 and 400,
    // each 200 high; otherwise at x 0, 300 and 600.
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows.at(i);
        w->showNormal();
        if (how == Arrange::Cascade)
            w->setGeometry(step * i, step * i, area.width() * 2 / 3, area.height() * 2 / 3);
        else if (how == Arrange::TileHorizontal)
            w->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            w->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

QWidget* frmMain::ActiveChildControl() const
{
    QWidget* focus = QApplication::focusWidget();
    frmDocument* doc = GetActiveDoc();
    return focus && doc && doc->isAncestorOf(focus) ? focus : nullptr;
}

void frmMain::ShowCurrentUser()
{
    mPanels[4]->setText(QStringLiteral("当前用户：") + gUserName);
}

QLabel* frmMain::Panel(int number) const
{
    return number >= 1 && number <= 7 ? mPanels[number - 1] : nullptr;
}

QString frmMain::PanelText(int number) const
{
    const QLabel* p = Panel(number);
    return p ? p->text() : QString();
}

QDockWidget* frmMain::AttachPane(int id)
{
    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("Pane%1").arg(id));
    if (id == 2) {
        auto* pane = new paneDoc(dock);
        dock->setWindowTitle(QStringLiteral("导航窗口"));
        dock->setWidget(pane);
    }
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    return dock;
}

// Opening an account set ----------------------------------------------------

void frmMain::ReadAccountSet()
{
    // The account set's version, lists, options and colour and size groups, by the shared lists.
    shell::RunRoutine(QStringLiteral("LoadAccountSetLists"));
    InitUserPerm(0);
}

// Can run again for another set: texts and title are rewritten, while the home page is made only
// when none is open. The return value is always 0.
int frmMain::OpenFile()
{
    ReadAccountSet();
    mbFileOpened = true;

    if (gDbAdo && gDbAdo->DBKind != 0) {
        mPanels[2]->setText(QStringLiteral("网络版"));
        mPanels[3]->setText(QStringLiteral("服务器[") + gDbAdo->Server + QStringLiteral("] 数据库[") + gDbAdo->Database
                            + QStringLiteral("]"));
    } else {
        mPanels[2]->setText(QStringLiteral("单机版"));
        mPanels[3]->setText(gDbAdo ? gDbAdo->Server : QString());
    }
    ShowCurrentUser();
    // Minor version and revision stand without a dot between them: 9, 2 and 1 give V9.21_ before
    // the set's name.
    setWindowTitle(gAppTitle + QStringLiteral("V") + QString::number(gVerMajor) + QStringLiteral(".")
                   + QString::number(gVerMinor) + QString::number(gVerRevision) + QStringLiteral("_")
                   + gDBChineseName);

    if (!GetActiveDoc()) {
        auto* doc = new frmDocument;
        mClient->addSubWindow(doc);
        mDoc = doc;
        // destroyed is emitted from within the destructor, so the update waits for the event loop,
        // when the page is gone.
        connect(doc, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &frmMain::UpdateCommands); });
        // Loading does not wait for the first showEvent, which comes later if this window is still
        // hidden; that call then finds the page loaded.
        doc->Load();
        doc->show();
    }
    timUpdate->start();
    UpdateCommands();
    return 0;
}

// Timers --------------------------------------------------------------------

void frmMain::UpdateTick()
{
    // OpenFile restarts the interval but does not reset this count, so opening another set does
    // not by itself bring back the reminder of tick 1 or the company page of tick 3.
    ++mUpdateTicks;
    if (mUpdateTicks == 1) {
        shell::RunRoutine(QStringLiteral("ShowRemind"));
    } else if (mUpdateTicks == 3) {
        // left(10) keeps the date of a stored date with time. A text that is no date gives an
        // invalid QDate, which differs from today, so the page opens.
        const QDate shown = QDate::fromString(
            GetSettingValue(QStringLiteral("ShowDate"), QStringLiteral("2010-10-01")).toString().left(10),
            QStringLiteral("yyyy-MM-dd"));
        const QDate today = QDate::currentDate();
        if (shown != today) {
            // An unset company page is not opened (nor logged as a bad address).
            QString url = gURL;
            if (!url.trimmed().isEmpty())
                GoWebURL(url);
            SaveSettingValue(QStringLiteral("ShowDate"), today);
        }
    }
}

void frmMain::LoginCheckTick()
{
    // Not while this program replaces the set itself.
    if (!mbFileOpened || (gDbAdo && gDbAdo->HeldClosed()))
        return;
    // Single-user mode: only whether another program restored the file.
    if (gDBType == 0) {
        if (gDbAdo && gDbAdo->CheckReplaced())
            AccountSetRestored();
        return;
    }
    const bool valid = (gDbAdo && gDbAdo->WasReplaced()) || login::IsValidLogin();
    // The check itself may be what finds the account set restored.
    if (gDbAdo && gDbAdo->WasReplaced()) {
        AccountSetRestored();
        return;
    }
    if (valid)
        return;
    msgbox::Warn(QStringLiteral("系统检测到该用户在其他地方登陆，系统将自动退出！"), this);
    login::SetLoginResult(gUserName, 0);
    startup::EndProgram(0);
}

// Takes the program back to the login after the set was replaced. One run may not get through:
// with a modal dialog open or unsaved windows left it stops, and the timer or a closing window
// starts the next.
void frmMain::AccountSetRestored()
{
    // mReturningToLogin keeps a second call out while a message box or a closing window runs the
    // event loop.
    if (mReturningToLogin || !gDbAdo || !gDbAdo->WasReplaced())
        return;
    for (const QPointer<QWidget>& w : mKeptAfterRestore)
        if (w && w->isVisible())
            return;
    mKeptAfterRestore.clear();
    mReturningToLogin = true;
    // exchange returns the old flag as it sets it, so the message appears in the first run only; a
    // successful reopening clears the flag.
    if (!std::exchange(mRestoreTold, true))
        msgbox::Warn(QStringLiteral("帐套【") + gDBChineseName
                         + (gDbAdo->isServer() ? QStringLiteral("】已经在服务器上被恢复")
                                               : QStringLiteral("】已经被另一个程序恢复"))
                         + QStringLiteral("，本机的连接已经断开！\n"
                                          "未保存的内容没有保存到恢复后的帐套中，仍然保留在窗口里；"
                                          "所有窗口关闭后将回到登录窗口。"),
                     this);
    // A window closed from inside a dialog's loop would take the dialog (a
    // local of the code that runs it) with it.
    mRestoredWaiting = QApplication::activeModalWidget() != nullptr;
    if (mRestoredWaiting) {
        mReturningToLogin = false;
        mRestoredLater->start();
        return;
    }
    // A window with unsaved work stays open, asking nothing: the person
    // keeps what it holds as long as needed.
    if (const QList<QWidget*> kept = closeOtherWindows(nullptr, true); !kept.isEmpty()) {
        // Back to the login once the last of them has closed; each offers
        // from now on only what works without the set.
        for (QWidget* w : kept) {
            shell::CallIfPresent(w, "AccountSetRestored");
            mKeptAfterRestore << w;
            // The unique connection matters when a later run keeps the same window again:
            // destroyed then still starts the timer once.
            connect(w, &QObject::destroyed, mRestoredLater, qOverload<>(&QTimer::start), Qt::UniqueConnection);
        }
        mReturningToLogin = false;
        UpdateCommands();
        return;
    }
    // OpenFile sets this again. If it is still false after SwitchUser below, no set was opened and
    // the program ends. Until then the login check rests.
    mbFileOpened = false;
    if (!gDbAdo->Open()) {
        WriteErrLog(this, QStringLiteral("AccountSetRestored"), gDbAdo->SourceText(), gDbAdo->LastErrorText());
        msgbox::Warn(startup::ConnectFailureMessage(*gDbAdo), this);
        startup::EndProgram(0);
    }
    // Both flags are cleared before the login is shown, so that a further restore during it is
    // told and handled anew.
    mReturningToLogin = false;
    mRestoreTold = false;
    shell::SwitchUser(*this);
    if (!mbFileOpened)
        startup::EndProgram(0);
}

// Closing -------------------------------------------------------------------

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!msgbox::AskOkCancel(QStringLiteral("确定要退出系统吗？"), this)) {
        event->ignore();
        return;
    }
    // A window that would not close (it asked about its unsaved work and was
    // told to stay) keeps the program open rather than being torn down with it.
    if (!closeOtherWindows().isEmpty()) {
        event->ignore();
        UpdateCommands();
        return;
    }
    SaveFormPos(this);
    event->accept();
}

// Returns the windows that would not close, without keep; an empty list tells the caller it may go
// on. With keepUnsaved, a window that reports unsaved work is left alone and not asked. One
// without HasUnsavedWork is unloaded like the rest.
QList<QWidget*> frmMain::closeOtherWindows(const QWidget* keep, bool keepUnsaved)
{
    // Guarded: a window may release another as it closes.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : shell::LoadedWindows())
        if (w != this && w != keep)
            windows << w;
    QList<QWidget*> stayed;
    for (const QPointer<QWidget>& w : windows) {
        if (!w)
            continue;
        QVariant unsaved(false);
        if (keepUnsaved && shell::CallMethod(w, "HasUnsavedWork", {}, &unsaved) == shell::CallStatus::Done
            && unsaved.toBool()) {
            stayed << w;
            continue;
        }
        if (!shell::UnloadWindow(w))
            stayed << w;
    }
    return stayed;
}

// Two rounds: closeOtherWindows lets each window close in its own way, then those that stayed are
// looked at again. One with nothing unsaved is unloaded once more; the first that still has work,
// or cannot tell, ends the loop with false.
bool frmMain::SettleWindows()
{
    bool settled = true;
    // The home page holds no work of its own; it stays for a login that is cancelled.
    for (QWidget* w : closeOtherWindows(GetActiveDoc())) {
        // A bill window stays open after its save to show how it went; saved,
        // it closes now without asking again.
        QVariant unsaved(true);
        if (shell::CallMethod(w, "HasUnsavedWork", {}, &unsaved) != shell::CallStatus::Done || unsaved.toBool()
            || !shell::UnloadWindow(w)) {
            settled = false;
            break;
        }
    }
    UpdateCommands();
    return settled;
}

// Unlike SettleWindows this takes the home page too. Windows that stay open are told of the new
// user if they have a UserSwitched method.
void frmMain::CloseWindowsOfPreviousUser()
{
    for (QWidget* w : closeOtherWindows())
        shell::CallIfPresent(w, "UserSwitched");
    UpdateCommands();
}

// Keyboard lock lights --------------------------------------------------------

void frmMain::refreshLockKeys()
{
    // Where no light can be read, value_or keeps the state that eventFilter has tracked from the
    // key presses.
    mNumLock = lockLight(QStringLiteral("numlock")).value_or(mNumLock);
    mScrollLock = lockLight(QStringLiteral("scrolllock")).value_or(mScrollLock);
    mPanels[5]->setEnabled(mNumLock);
    mPanels[6]->setEnabled(mScrollLock);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // An unhandled key press is offered to the parents in turn and passes here each time; the
        // comparison with the focus widget counts it once.
        if ((key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) && watched == QApplication::focusWidget()) {
            if (key == Qt::Key_NumLock)
                mNumLock = !mNumLock;
            else
                mScrollLock = !mScrollLock;
            // The flip above is provisional: after 100 milliseconds, when the system has had time
            // to switch the light, the real state replaces it.
            QTimer::singleShot(100, this, &frmMain::refreshLockKeys);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
