/*
 * Builds a real main window for each test, drives it by command number, direct calls and close
 * requests, and reads back what a user would see: menus, status panels, caption, open windows and
 * messages. Message boxes are scripted, so a test lays down the answer before the call that asks
 * and takes the shown messages afterwards. Edition, account set and user are program-wide globals
 * which the fixture sets before the window is built; a test that changes one later calls
 * UpdateCommands or builds another window to see the effect. FakeModules stands in for the modules
 * behind the commands, recording routine calls and supplying windows.
 */
#include "foundation/ExternalPrograms.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/CommandCatalogue.h"
#include "shell/Dispatcher.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/WindowClasses.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "tests/shell/FakeWindows.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <QAction>
#include <QByteArray>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidget>
#include <utility>
#include <vector>

namespace {

// The globals and settings come before frmMain because the window takes its menus from them while
// it is built: the edition test reads the menus without calling UpdateCommands first.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindows();
        FreshSettings();
        gSoftID = 60;
        gDBType = 0;
        gUserName = QStringLiteral("Admin");
        InitSoftInfo();
        gDBChineseName = QStringLiteral("演示帐套");
        main = std::make_unique<frmMain>();
    }
    void TearDown() override
    {
        // Closes the windows a test left open before the main window that may own them is
        // destroyed.
        ResetWindows();
        main.reset();
        gDbAdo.reset();
    }

    // Gives the texts in menu order, without separators and hidden entries, so comparing with a
    // list checks the order as well as the content.
    QStringList visibleItems(int menuId) const
    {
        QStringList list;
        for (QAction* a : main->Menu(menuId)->actions())
            if (a->isVisible() && !a->isSeparator())
                list << a->text();
        return list;
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(MainWindow, ProgressValuesAreCappedAtOneHundred)
{
    // The rows run in sequence and each starts from the value the row before left. Above 100 the
    // value stops at 100: 80 + 30 = 110 gives 100. Below zero the call changes nothing: 70 - 80 =
    // -10 leaves 70, while 70 - 20 gives 50.
    struct Step {
        const char* op;
        int arg;
        int expected;
    } steps[] = {
        {"value", 150, 100}, {"value", 80, 80}, {"step", 30, 100}, {"value", 40, 40}, {"step", 30, 70},
        {"value", -5, 70},   {"step", -80, 70}, {"step", -20, 50}, {"value", 100, 100}, {"value", 0, 0},
        // Steps at the ends of the integer range neither wrap round nor are refused.
        {"value", 50, 50},   {"step", std::numeric_limits<int>::max(), 100},
        {"value", 50, 50},   {"step", std::numeric_limits<int>::min(), 50},
    };
    main->SetProgressOn(QStringLiteral("正在处理"));
    for (const Step& s : steps) {
        if (QByteArray(s.op) == "value")
            main->SetProgressValue(s.arg);
        else
            main->SetProgressStep(s.arg);
        EXPECT_EQ(main->GetProgressValue(), s.expected) << s.op << " " << s.arg;
        // The bar itself is checked too, so that the reported value and the drawn one cannot drift
        // apart.
        EXPECT_EQ(main->pgbProgress->value(), s.expected);
    }
}

TEST_F(MainWindow, ProgressShowsOverPanelTwoAndBringsTheStatusBarBack)
{
    main->show();
    EXPECT_EQ(main->PanelText(1), QStringLiteral("就绪..."));
    // Hidden on purpose, since SetProgressOn must bring the bar back for the progress to be seen.
    main->ExecuteCommand(59393);  // hide the status bar
    EXPECT_FALSE(main->statusBar()->isVisible());
    // A value left from earlier work; the 0 read further down shows that SetProgressOn starts
    // again from the beginning.
    main->SetProgressValue(60);
    // An empty text is still written to panel 1, so the ready text goes away instead of standing
    // beside the progress bar.
    main->SetProgressOn(QString());
    EXPECT_TRUE(main->statusBar()->isVisible());
    EXPECT_TRUE(main->pgbProgress->isVisible());
    EXPECT_FALSE(main->Panel(2)->isVisible());
    EXPECT_EQ(main->PanelText(1), QString());
    EXPECT_EQ(main->GetProgressValue(), 0);
    // A second call while progress is already on just replaces the text; no SetProgressOff is
    // needed between them.
    main->SetProgressOn(QStringLiteral("正在生成报表"));
    EXPECT_EQ(main->PanelText(1), QStringLiteral("正在生成报表"));
    main->SetProgressOff();
    EXPECT_FALSE(main->pgbProgress->isVisible());
    EXPECT_TRUE(main->Panel(2)->isVisible());
    // Switching off empties panel 1; it does not put back the ready text seen at the start.
    EXPECT_EQ(main->PanelText(1), QString());
}

TEST_F(MainWindow, TheEditionShowsItsMenusAndTools)
{
    QStringList menus;
    for (QAction* a : main->menuBar()->actions())
        if (a->isVisible())
            menus << a->text();
    EXPECT_EQ(menus, QStringList({"&文件", "&编辑", "&视图", "系统维护", "工具", "&窗口", "&帮助"}));
    EXPECT_EQ(visibleItems(1273), QStringList({"计算器", "身份证查询", "手机号码查询", "系统选项"}));
    EXPECT_EQ(visibleItems(1030).last(), QStringLiteral("选项..."));
    EXPECT_EQ(visibleItems(1371),
              QStringList({"给我Email", "访问公司网站", "在线更新", "查看公告", "关于"}));

    // Command numbers are read from each action's data. Only separators are left out here, so a
    // hidden button would show up in the list, unlike in the menus above.
    QStringList standard;
    for (QAction* a : main->StandardBar->actions())
        if (!a->isSeparator())
            standard << QString::number(a->data().toInt());
    EXPECT_EQ(standard, QStringList({"57635", "57634", "57637", "1232", "1236", "57664"}));
    EXPECT_EQ(main->StandardBar->iconSize(), QSize(24, 24));
    EXPECT_EQ(main->NavBar->actions().value(0)->data().toInt(), 1302);

    // Another edition sees its own menus.
    gSoftID = 14;
    // The window is kept and only refreshed: changing gSoftID has no effect on the menus until
    // UpdateCommands reads it.
    main->UpdateCommands();
    EXPECT_TRUE(main->Menu(1020)->menuAction()->isVisible());
    EXPECT_TRUE(main->Menu(1027)->menuAction()->isVisible());
    EXPECT_FALSE(main->Menu(1025)->menuAction()->isVisible());
    gSoftID = 60;
}

TEST_F(MainWindow, SwitchUserAndCompactionFollowTheHomePageAndTheAccountSet)
{
    // Returns one flag for each action that carries the command. Two flags mean two places offer
    // it, and both must agree, so a button cannot stay behind when its menu entry is hidden.
    const auto shown = [this](int id) {
        QList<bool> v;
        for (QAction* a : main->CommandActions(id))
            v << a->isVisible();
        return v;
    };
    // No home page is open yet, so switching user is hidden, while compaction is offered because
    // gDBType is 0.
    EXPECT_EQ(shown(1269), QList<bool>({false, false}));
    EXPECT_EQ(shown(1363), QList<bool>({true, true}));
    main->OpenFile();
    EXPECT_EQ(shown(1269), QList<bool>({true, true}));
    gDBType = 1;
    // A plain global sends no signal, so the refresh is asked for here. Opening and closing the
    // home page need no such call from the test.
    main->UpdateCommands();
    EXPECT_EQ(shown(1363), QList<bool>({false, false}));
    main->ExecuteCommand(57602);  // close the home page
    EXPECT_EQ(main->GetActiveDoc(), nullptr);
    EXPECT_EQ(shown(1269), QList<bool>({false, false}));
    gDBType = 0;
}

TEST_F(MainWindow, OpenFileFillsTheStatusBarAndCaptionAndMakesOneHomePage)
{
    struct Case {
        int kind;
        const char* server;
        const char* database;
        const char* mode;
        const char* where;
    } cases[] = {
        {0, "/home/shop/Quellar/Data/demo.sys", "", "单机版", "/home/shop/Quellar/Data/demo.sys"},
        {1, "127.0.0.1:5432", "shop01", "网络版", "服务器[127.0.0.1:5432] 数据库[shop01]"},
    };
    for (const Case& c : cases) {
        // The test only fills in the fields and never opens the connection itself; the panel texts
        // come from these fields.
        gDbAdo = std::make_unique<db::Connection>();
        gDbAdo->DBKind = c.kind;
        gDbAdo->Server = QString::fromUtf8(c.server);
        gDbAdo->Database = QString::fromUtf8(c.database);
        gUserName = QStringLiteral("李四");
        EXPECT_EQ(main->OpenFile(), 0);
        EXPECT_EQ(main->PanelText(3), QString::fromUtf8(c.mode));
        EXPECT_EQ(main->PanelText(4), QString::fromUtf8(c.where));
        EXPECT_EQ(main->PanelText(5), QStringLiteral("当前用户：李四"));
        // The part after the underscore is gDBChineseName, set in SetUp; it is the same for both
        // kinds of database.
        EXPECT_EQ(main->windowTitle(), QStringLiteral("QuellardedidurV2.71_演示帐套"));
        EXPECT_TRUE(main->FileOpened());
        EXPECT_TRUE(main->timUpdate->isActive());
    }
    frmDocument* doc = main->GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(main->GetActiveFormByName(QStringLiteral("frmDocument")), doc);
    int pages = 0;
    // Each home page adds 1 and other windows add 0. OpenFile has run twice by now, so a total of
    // 1 shows that the second run reused the page.
    for (QWidget* w : shell::LoadedWindows())
        pages += qobject_cast<frmDocument*>(w) != nullptr;
    EXPECT_EQ(pages, 1);

    // The navigation command reopens a closed home page and leaves an open one alone.
    main->ExecuteCommand(1302);
    // The same pointer as before means that the command neither closed the page nor made a second
    // one.
    EXPECT_EQ(main->GetActiveDoc(), doc);
    main->ExecuteCommand(57602);
    EXPECT_EQ(main->GetActiveDoc(), nullptr);
    main->ExecuteCommand(1302);
    EXPECT_NE(main->GetActiveDoc(), nullptr);
}

TEST_F(MainWindow, TheToolbarListShowsChineseTitles)
{
    QMenu* bars = main->Menu(1369)->findChild<QMenu*>(QStringLiteral("menu59392"));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->title(), QStringLiteral("工具栏(&T)"));
    // The menu is never popped up here, so the signal is sent by hand to run whatever fills the
    // list on opening.
    emit bars->aboutToShow();
    QStringList titles;
    for (QAction* a : bars->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"标准", "导航"}));
    // The titles are translated but the object names are not. Qt's saveState and restoreState tell
    // toolbars apart by object name, so these should stay fixed.
    EXPECT_EQ(main->StandardBar->objectName(), QStringLiteral("Standard"));
    EXPECT_EQ(main->NavBar->objectName(), QStringLiteral("Nav"));
}

TEST_F(MainWindow, HelpAddressesThatAreNotSetAreSaidToBeMissing)
{
    QStringList opened;
    // Puts in an opener that only records addresses, so no browser or mail program starts; the
    // previous one is kept and put back at the end.
    const UrlOpener before = SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    // An address counts as missing in three forms: a bare "mailto:" with nobody after it, an empty
    // text, and blanks only.
    struct Case {
        int id;
        QString* address;
        QString unset;
        QString set;
        QString message;
    } const cases[] = {
        {1231, &gEmail, QStringLiteral("mailto:"), QStringLiteral("mailto:shop@example.com"),
         QStringLiteral("还没有设置电子邮件地址！")},
        {1232, &gURL, QString(), QStringLiteral("http://www.example.com"), QStringLiteral("还没有设置公司网站的地址！")},
        {1236, &gURLAdv, QStringLiteral("  "), QStringLiteral("http://www.example.com/news"),
         QStringLiteral("还没有设置公告的地址！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        *c.address = c.unset;
        main->ExecuteCommand(c.id);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].icon, msgbox::Icon::Information);
        // The message replaces the opening; a missing address must not reach the opener as well.
        EXPECT_TRUE(opened.isEmpty());

        *c.address = c.set;
        main->ExecuteCommand(c.id);
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        EXPECT_EQ(opened, QStringList{c.set});
        // Without this the next round would find this address in the list and fail its check that
        // nothing was opened.
        opened.clear();
        c.address->clear();
    }
    SetUrlOpener(before);
}

// 在线更新 from the help menu starts the update program that is built beside
// the program, with "1", in the program folder; nothing is said to be missing.
TEST_F(MainWindow, OnlineUpdateStartsTheUpdateProgramBesideTheProgram)
{
    // canonicalFilePath resolves the ".." and gives an empty text when the folder does not exist,
    // which the next check turns into a clear failure.
    const QString bin = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).canonicalFilePath();
    ASSERT_FALSE(bin.isEmpty());
    const QString savedPath = gProgramPath;
    gProgramPath = bin;
    struct Start {
        QString program;
        QStringList args;
        QString workDir;
    };
    std::vector<Start> started;
    // Records the program, arguments and working folder and reports success without starting a
    // process.
    const ProgramStarter before = SetProgramStarter([&](const QString& p, const QStringList& a, const QString& w) {
        started.push_back({p, a, w});
        return true;
    });
    main->ExecuteCommand(1234);
    // The starter and the path are put back before the checks, because a failing ASSERT leaves the
    // test at once and would pass the changed globals on to later tests.
    SetProgramStarter(before);
    gProgramPath = savedPath;
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, bin + QStringLiteral("/shop-update"));
    EXPECT_EQ(started[0].args, QStringList{QStringLiteral("1")});
    EXPECT_EQ(started[0].workDir, bin);
    // The recording starter would accept any path, so the file on disk is checked separately: it
    // must exist and be executable.
    const QFileInfo program(started[0].program);
    EXPECT_TRUE(program.isFile() && program.isExecutable());
}

TEST_F(MainWindow, TheHomePageFillsTheMainWindowWhateverWasStored)
{
    // A home page stored small and normal in the corner, as an older run left it.
    const QString key = RegPositionsKey() + QStringLiteral("\\frmDocument");
    const std::pair<const char*, int> stored[] = {{"State", 0}, {"Left", 0}, {"Top", 0}, {"Width", 12000}, {"Height", 9000}};
    for (const auto& [name, value] : stored)
        WriteRegValue(key, QLatin1String(name), value, true);
    // Taken out of any maximised state so that the given size holds and the later resize has an
    // effect.
    main->setWindowState(Qt::WindowNoState);
    main->setGeometry(100, 100, 1100, 700);
    main->show();
    main->OpenFile();
    // Pending events run first, since Qt delivers part of the resizing and layout through the
    // event loop. The page must then be both maximised and exactly as large as the visible client
    // area; the state alone would not prove that it fills it.
    const auto fills = [this] {
        QCoreApplication::processEvents();
        frmDocument* doc = main->GetActiveDoc();
        return doc && doc->isMaximized() && doc->geometry() == main->ClientArea()->viewport()->rect();
    };
    EXPECT_TRUE(fills());
    // A smaller main window must shrink the page with it, not just leave it at its first size.
    main->resize(900, 650);
    EXPECT_TRUE(fills());

    // Each step runs its commands in order and then measures again. The first closes the page with
    // 57602 and has 1302 make a new one, which would read the stored small position afresh.
    struct Step {
        const char* what;
        std::vector<int> commands;
    } const steps[] = {
        {"closed and opened from the navigation command", {57602, 1302}},
        {"cascaded", {57650}},
        {"tiled", {57651}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // An answer is ready should a command ask to close the page. The messages are not checked
        // here, only emptied at the end.
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        for (int id : step.commands)
            main->ExecuteCommand(id);
        EXPECT_TRUE(fills());
    }
    msgbox::TakeShown();
}

TEST_F(MainWindow, QuestionsAnsweredNoChangeNothing)
{
    main->OpenFile();
    frmDocument* doc = main->GetActiveDoc();
    // Compaction has its own wording, while 57600 and 57601 share one. All three ask before
    // closing anything, so a No leaves the very same page object in place.
    for (int id : {1363, 57600, 57601}) {
        msgbox::ScriptAnswers({msgbox::Answer::No});
        main->ExecuteCommand(id);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1) << id;
        EXPECT_EQ(shown[0].text, id == 1363 ? QStringLiteral("压缩数据库必须关闭当前帐套？单击是关闭")
                                            : QStringLiteral("打开新的帐套必须关闭当前帐套？单击是关闭"));
        EXPECT_EQ(shown[0].buttons, msgbox::Buttons::YesNo);
        EXPECT_EQ(main->GetActiveDoc(), doc) << id;
    }
}

TEST_F(MainWindow, LeavingAsksAndUnloadsEveryWindow)
{
    FakeModules fakes;
    main->show();
    main->OpenFile();
    main->ExecuteCommand(1243);
    // A QPointer turns null when its widget is deleted, so it can be tested after the close
    // attempt even if the window was destroyed.
    QPointer<QWidget> records = shell::GetActiveFormByName(QStringLiteral("dlgCustomer"));
    ASSERT_TRUE(records);

    // The question comes before any window is unloaded: after Cancel both the record window and
    // the home page are still there.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    EXPECT_FALSE(main->close());
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("确定要退出系统吗？"));
    EXPECT_EQ(shown[0].buttons, msgbox::Buttons::OkCancel);
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Question);
    EXPECT_TRUE(records && records->isVisible());
    EXPECT_NE(main->GetActiveDoc(), nullptr);

    // The exit command asks the same question.
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    main->ExecuteCommand(57665);
    // Just one message: the exit command and the closing of the window do not each ask.
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")), nullptr);
    EXPECT_EQ(main->GetActiveDoc(), nullptr);
}

// 退出 is a command like any other: without its add right it is refused and
// nothing closes; the close box still asks the closing question.
TEST_F(MainWindow, ExitDeniedIsRefusedButTheCloseBoxStillAsks)
{
    main->show();
    main->OpenFile();
    SetRight(57665, QStringLiteral("AXAAAAAXXX"));
    main->ExecuteCommand(57665);
    auto shown = msgbox::TakeShown();
    // The only message is the refusal, so the closing question was never reached and no answer had
    // to be scripted.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, NoRightMessage(gUserName));
    EXPECT_TRUE(main->isVisible());
    EXPECT_NE(main->GetActiveDoc(), nullptr);

    // The right guards the command, not the window. Closing directly goes straight to the
    // question, and Cancel keeps the window open.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    EXPECT_FALSE(main->close());
    shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("确定要退出系统吗？"));
    EXPECT_TRUE(main->isVisible());
}

// The language settings are offered only where the deployment debugs languages.
TEST_F(MainWindow, SystemMaintenanceEndsWithLanguageSettingsOnlyWhenAsked)
{
    for (int lanDebug : {0, 1}) {
        gLanDebug = lanDebug;
        // A new window is built for each value, because the fixture's own was made before
        // gLanDebug changed.
        frmMain fresh;
        QStringList items;
        for (QAction* a : fresh.Menu(1030)->actions())
            if (a->isVisible() && !a->isSeparator())
                items << a->text();
        EXPECT_EQ(items.last(), lanDebug == 1 ? QStringLiteral("语言设置") : QStringLiteral("选项...")) << lanDebug;
        // The count equals the flag: with 0 there is no action for 1902 at all, not merely a
        // hidden one, and with 1 there is a single one.
        EXPECT_EQ(fresh.CommandActions(1902).size(), lanDebug) << lanDebug;
    }
    // The flag is global and SetUp does not set it, so it is put back for the tests that follow.
    gLanDebug = 0;
}

TEST_F(MainWindow, AWindowThatWillNotCloseKeepsTheProgramOpen)
{
    FakeModules fakes;
    // Command 1293 opens the class registered under this name, so it now yields a StayingWindow.
    // The cast near the end of the test relies on that.
    shell::RegisterWindowClass(QStringLiteral("dlgSysLog"), [](QWidget* owner) { return new StayingWindow(owner); });
    main->show();
    main->OpenFile();
    main->ExecuteCommand(1243);
    main->ExecuteCommand(1293);
    QPointer<QWidget> staying = shell::GetActiveFormByName(QStringLiteral("dlgSysLog"));
    ASSERT_TRUE(staying);
    ASSERT_NE(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")), nullptr);

    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    // Ok was answered, yet close fails: one window that refuses is enough to keep the main window,
    // whatever the user said.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    // The others are unloaded all the same; the one that stayed keeps its work.
    EXPECT_EQ(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")), nullptr);
    EXPECT_EQ(main->GetActiveDoc(), nullptr);
    EXPECT_TRUE(staying && staying->isVisible());
    EXPECT_EQ(shell::GetActiveFormByName(QStringLiteral("dlgSysLog")), staying.data());

    // Once it lets go, leaving works.
    static_cast<StayingWindow*>(staying.data())->stay = false;
    // The earlier Ok was used up by the failed attempt; leaving asks again, so it needs a new
    // answer.
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    EXPECT_TRUE(main->close());
    EXPECT_EQ(shell::GetActiveFormByName(QStringLiteral("dlgSysLog")), nullptr);
}

TEST_F(MainWindow, UnloadDlgClosesTheFirstWindowOfThatName)
{
    FakeModules fakes;
    shell::WinCmdMsg(1405);
    ASSERT_NE(main->GetActiveFormByName(QStringLiteral("dlgFindOrder")), nullptr);
    // A name that no window has is passed over quietly.
    main->UnloadDlg(QStringLiteral("dlgNothing"));
    // Names are compared with case, so the lower-case spelling must leave the window open.
    main->UnloadDlg(QStringLiteral("dlgfindorder"));
    EXPECT_NE(main->GetActiveFormByName(QStringLiteral("dlgFindOrder")), nullptr);
    main->UnloadDlg(QStringLiteral("dlgFindOrder"));
    EXPECT_EQ(main->GetActiveFormByName(QStringLiteral("dlgFindOrder")), nullptr);
}

TEST_F(MainWindow, TheUpdateTimerActsOnItsFirstAndThirdTickOnly)
{
    FakeModules fakes;
    const QDate today = QDate::currentDate();
    // The stored date is in the past, three days ahead, or today. All three cases expect the same
    // calls and the same final date, so the outcome does not depend on it.
    struct Case {
        QString stored;
    } cases[] = {
        {QString()},  // the default 2010-10-01
        {today.addDays(3).toString(QStringLiteral("yyyy-MM-dd"))},
        {today.toString(QStringLiteral("yyyy-MM-dd"))},
    };
    for (const Case& c : cases) {
        // The tick count belongs to the window, so each case needs a new one to start from zero.
        frmMain fresh;
        if (c.stored.isEmpty())
            SaveSettingValue(QStringLiteral("ShowDate"), QStringLiteral("2010-10-01"));
        else
            SaveSettingValue(QStringLiteral("ShowDate"), c.stored);
        fakes.routineCalls.clear();
        // Ticks are called directly instead of waiting for the timer. The first one shows the
        // reminder.
        fresh.UpdateTick();
        EXPECT_EQ(fakes.routineCalls, QStringList({"ShowRemind()"}));
        // Read between the first and second tick, to show that the second leaves the stored date
        // alone.
        const QString before = GetSettingValue(QStringLiteral("ShowDate")).toString();
        fresh.UpdateTick();
        EXPECT_EQ(GetSettingValue(QStringLiteral("ShowDate")).toString(), before);
        fresh.UpdateTick();
        // Only the first ten characters are compared, the length of yyyy-MM-dd, so a time after
        // the date would not matter. Even the date three days ahead is set back to today.
        EXPECT_EQ(GetSettingValue(QStringLiteral("ShowDate")).toString().left(10), today.toString(Qt::ISODate));
        // Reopening an account set does not start the count again.
        fresh.OpenFile();
        // Three ticks before and three after make 6. Had OpenFile reset the count, the fourth tick
        // would have been a first one and added a second ShowRemind.
        for (int i = 0; i < 3; ++i)
            fresh.UpdateTick();
        EXPECT_EQ(fresh.UpdateTickCount(), 6);
        EXPECT_EQ(fakes.routineCalls, QStringList({"ShowRemind()"}));
        // Runs while fresh still exists, so the home page opened under it is closed before its
        // main window goes.
        ResetWindows();
    }
}

// A window a command opens is owned by the main window: the window manager
// keeps it above, and the window menu lists it and brings it forward.
TEST_F(MainWindow, OwnedWindowsStayAboveAndAreListedInTheWindowMenu)
{
    // The factory asks for a plain Qt::Window. NewWindow is what turns it into an owned dialog, as
    // the type check below shows.
    shell::RegisterWindowClass(QStringLiteral("PlainTestWindow"), [](QWidget* owner) {
        auto* w = new QWidget(owner, Qt::Window);
        w->setWindowTitle(QStringLiteral("销售出库单"));
        return w;
    });
    main->show();
    // Both the pointer and the Qt parent could delete this window. The pointer goes first, at the
    // end of the test, and a deleted child leaves its parent's list, so it is deleted once.
    std::unique_ptr<QWidget> w(shell::NewWindow(QStringLiteral("PlainTestWindow"), main.get()));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->parentWidget(), main.get());
    EXPECT_TRUE(w->isWindow());
    // Window managers keep a dialog above its parent, but a dialog may lack the minimise and
    // maximise buttons, so those two hints are checked as well.
    EXPECT_EQ(w->windowType(), Qt::Dialog);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    w->show();
    // Minimised first, so that choosing the menu entry has something to undo.
    w->showMinimized();

    QMenu* menu = main->Menu(1370);
    ASSERT_TRUE(menu);
    emit menu->aboutToShow();
    QAction* entry = nullptr;
    // Matched by the end of the text, which leaves the menu free to put something before the
    // title.
    for (QAction* a : menu->actions())
        if (a->text().endsWith(QStringLiteral("销售出库单")))
            entry = a;
    ASSERT_TRUE(entry) << visibleItems(1370).join(QLatin1Char('|')).toStdString();
    entry->trigger();
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());

    // A closed window leaves the list.
    w->hide();
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
        EXPECT_FALSE(a->text().endsWith(QStringLiteral("销售出库单")));
}

}  // namespace
