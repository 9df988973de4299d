// Every command a person can reach in this edition, with every subsystem of
// the program registered: the main window's menus and toolbars, the home
// page's functions, and the toolbars and pop-ups of the windows they open
// (the records window's pop-ups by place). Only the commands that no part of
// the program handles show the notice that their module is not installed.

#include "app/ProgramSetup.h"
#include "foundation/ExternalPrograms.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "grids/clsGridDisp.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/registry/Registry.h"
#include "records/window/dlgCustomer.h"
#include "shell/CommandCatalogue.h"
#include "shell/HomePageItems.h"
#include "shell/IconListView.h"
#include "shell/WindowClasses.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/frmPlaceholder.h"
#include "startup/Edition.h"
#include "startup/ParmSet.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <memory>
#include <set>

namespace {

// What shows the notice, as "where: caption".
using Notices = std::set<QString>;

class CommandWalk : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        static bool registered = false;
        if (!registered) {
            RegisterProgram();
            registered = true;
        }
        ASSERT_TRUE(program.Enter());
        registry::SetFile(settingsDir.filePath(QStringLiteral("registry.ini")));
        ResetSettingsStore();
        account = testenv::MakeTemplate(GetParam(), data::TemplateKind::Account);
        system = testenv::MakeTemplate(GetParam(), data::TemplateKind::System);
        gDbAdo = account->openAnother();
        gDbSys = system->openAnother();
        gSoftID = 60;
        InitSoftInfo();
        gUserID = 1;
        gUserName = QStringLiteral("Admin");
        gRptStrIndex = QStringLiteral("60");
        gStrGridListIndex = QStringLiteral("60");
        gDftPathOutput = program.path();
        gDicPerm.clear();
        gColGridDisp.clear();
        InitGridDispFromDB();
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
        // Nothing leaves the test: no file is chosen, no page or program is started.
        SetFileDialogHook([](const FileDialogRequest&) { return QStringList{}; });
        previousOpener = SetUrlOpener([](const QUrl&) { return true; });
        previousStarter = SetProgramStarter([](const QString&, const QStringList&, const QString&) { return true; });
        // A window shown modally by a command is closed as a person would.
        closer.setInterval(15);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !qobject_cast<frmPlaceholder*>(modal)) {
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
                else
                    modal->close();
            }
        });
        closer.start();
    }
    void TearDown() override
    {
        closer.stop();
        closeOthers();
        main.reset();
        SetFileDialogHook(nullptr);
        SetUrlOpener(previousOpener);
        SetProgramStarter(previousStarter);
        gDicPerm.clear();
        gColGridDisp.clear();
        gDbAdo.reset();
        gDbSys.reset();
        gProgramPath.clear();
        gDftPathOutput.clear();
        msgbox::ScriptAnswers({});
    }

    // Runs one command and notes the notice it showed.
    void run(const QString& where, const QString& caption, const std::function<void()>& act)
    {
        act();
        QApplication::processEvents();
        bool shown = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPlaceholder*>(top); p && p->isVisible()) {
                shown = true;
                p->close();
            }
        if (shown)
            notices.insert(where + QStringLiteral(": ") + caption);
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
    }
    // Closes every window but the main window and its home page, as the program unloads them.
    void closeOthers()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : shell::LoadedWindows())
            if (w != main.get() && !qobject_cast<QMdiSubWindow*>(w))
                windows << w;
        for (int i = int(windows.size()) - 1; i >= 0; --i)
            if (windows[i])
                shell::UnloadWindow(windows[i]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    QList<QWidget*> openWindows() const
    {
        QList<QWidget*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible() && !qobject_cast<QMenu*>(top)
                && !qobject_cast<frmPlaceholder*>(top))
                out << top;
        return out;
    }
    static bool leaves(const QString& text, const QString& key)
    {
        static const QSet<QString> closing{QStringLiteral("退出"), QStringLiteral("关闭"), QStringLiteral("取消"),
                                           QStringLiteral("确定")};
        const QString k = key.toLower();
        return closing.contains(text.trimmed()) || k == QStringLiteral("exit") || k == QStringLiteral("cancel")
               || k == QStringLiteral("ok");
    }
    // Every action of the window's toolbars and of their buttons' menus.
    void walkToolbars(QWidget* window, const QString& where)
    {
        QList<QPointer<QAction>> actions;
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                actions << a;
                if (QMenu* m = a->menu())
                    for (QAction* sub : m->actions())
                        if (!sub->isSeparator())
                            actions << sub;
            }
        }
        // Buttons outside toolbars (the bill window's rows of buttons, the
        // windows' push buttons) and the entries of their menus.
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || qobject_cast<QToolBar*>(b->parentWidget())
                || !(qobject_cast<QToolButton*>(b) || qobject_cast<QPushButton*>(b)))
                continue;
            if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->menu())
                for (QAction* sub : tool->menu()->actions())
                    if (!sub->isSeparator())
                        actions << sub;
            buttons << b;
        }
        for (const QPointer<QAction>& a : actions) {
            if (!a || !window->isVisible())
                return;
            if (leaves(a->text(), a->objectName()) || !a->isEnabled())
                continue;
            run(where, a->text() + QLatin1Char('(') + a->objectName() + QLatin1Char(')'), [a] {
                if (a)
                    a->trigger();
            });
            closeAllBut(window);
        }
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (!b || !window->isVisible())
                return;
            if (leaves(b->text(), b->objectName()) || !b->isEnabled() || !b->isVisible() || b->text() == QStringLiteral("..."))
                continue;
            if (auto* tool = qobject_cast<QToolButton*>(b.data()); tool && tool->popupMode() == QToolButton::InstantPopup)
                continue;
            run(where, b->text() + QLatin1Char('(') + b->objectName() + QLatin1Char(')'), [b] {
                if (b)
                    b->click();
            });
            closeAllBut(window);
        }
    }
    // The records window's pop-up menus, place by place.
    void walkPopups(dlgCustomer* w, const QString& where)
    {
        for (int place : {0, 1, 2, 5, 6, 7, 8, 9, 10}) {
            std::unique_ptr<QMenu> menu(w->BuildPopupMenu(place));
            QList<QPointer<QAction>> actions;
            for (QAction* a : menu->actions()) {
                if (QMenu* sub = a->menu())
                    for (QAction* s : sub->actions())
                        actions << s;
                else if (!a->isSeparator())
                    actions << a;
            }
            for (const QPointer<QAction>& a : actions) {
                if (!a || !a->isEnabled())
                    continue;
                run(where + QStringLiteral(" 右键%1").arg(place), a->text(), [a] {
                    if (a)
                        a->trigger();
                });
                closeAllBut(w);
            }
        }
    }
    void closeAllBut(QWidget* keep)
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top != keep && top->isWindow() && top->isVisible() && !qobject_cast<QMenu*>(top))
                windows << top;
        for (const QPointer<QWidget>& w : windows)
            if (w)
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // A command of the main window, then every window it opened.
    void walkCommand(const QString& where, int id, const QString& caption, const std::function<void()>& act)
    {
        if (!walked.insert(id).second)
            return;
        run(where, caption + QStringLiteral("(%1)").arg(id), act);
        for (QWidget* w : openWindows()) {
            const QString name = shell::WindowName(w) + QLatin1Char(' ') + caption;
            const QString seen = shell::WindowName(w) + QLatin1Char(':') + w->windowTitle();
            if (walkedWindows.contains(seen))
                continue;
            walkedWindows.insert(seen);
            walkToolbars(w, name);
            if (auto* records = qobject_cast<dlgCustomer*>(w); records && records->isVisible())
                walkPopups(records, name);
        }
        closeOthers();
    }

    testenv::ProgramFolder program;
    QTemporaryDir settingsDir;
    std::unique_ptr<testdb::Fresh> account, system;
    std::unique_ptr<frmMain> main;
    QTimer closer;
    UrlOpener previousOpener;
    ProgramStarter previousStarter;
    Notices notices;
    std::set<int> walked;
    QSet<QString> walkedWindows;
};

TEST_P(CommandWalk, OnlyCommandsWithoutAHandlerShowTheNotice)
{
    main = std::make_unique<frmMain>();
    main->show();
    ASSERT_EQ(main->OpenFile(), 0);
    frmDocument* doc = main->GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    // Closing, leaving or changing the account set ends the walk; they are no modules.
    const std::set<int> skipped{57665, 57602, 1269, 57600, 57601, 1363, 1247, 1248, 1359};

    main->UpdateCommands();
    for (QAction* menu : main->menuBar()->actions()) {
        if (!menu->isVisible() || !menu->menu())
            continue;
        for (QAction* a : menu->menu()->actions()) {
            const int id = a->data().toInt();
            if (a->isSeparator() || !a->isVisible() || id <= 0 || skipped.count(id) || a->menu())
                continue;
            walkCommand(QStringLiteral("菜单"), id, a->text(), [this, id] { main->ExecuteCommand(id); });
        }
    }
    for (QToolBar* bar : {main->StandardBar, main->NavBar})
        for (QAction* a : bar->actions()) {
            const int id = a->data().toInt();
            if (a->isSeparator() || id <= 0 || skipped.count(id))
                continue;
            walkCommand(QStringLiteral("工具栏"), id, a->text(), [this, id] { main->ExecuteCommand(id); });
        }
    // The home page's functions, page by page.
    for (int tab = 0; tab < doc->TabMain->count(); ++tab) {
        doc->TabMain->setCurrentRow(tab);
        for (IconListView* list : {doc->lstNav, doc->lstRelFunc}) {
            QList<std::pair<int, QString>> items;
            for (int i = 0; i < list->Count(); ++i)
                items << std::pair{shell::ItemId(list->ItemAt(i).key), list->ItemAt(i).text};
            for (const auto& [id, text] : items)
                if (id > 0 && !skipped.count(id))
                    walkCommand(QStringLiteral("首页"), id, text, [doc = QPointer<frmDocument>(doc), id] {
                        if (doc)
                            doc->WinCmdMsg(id);
                    });
        }
    }
    EXPECT_GT(walked.size(), 40u);
    // No command shows a placeholder: entries the program has no window for
    // (the production bills' follow-ups) are not offered.
    const Notices expected = {};
    std::string got;
    for (const QString& n : notices)
        got += n.toStdString() + "\n";
    EXPECT_EQ(notices, expected) << got;
}

INSTANTIATE_TEST_SUITE_P(Backends, CommandWalk, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
