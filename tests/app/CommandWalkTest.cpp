// Every command a person can reach in this edition, with every subsystem of
// the program registered: the main window's menus and toolbars, the home
// page's functions, and the toolbars and pop-ups of the windows they open
// (the records window's pop-ups by place), walked by users logged in as the
// program logs them in: the administrator, who holds every right and is
// refused nothing, and a clerk without the delete, print, export and
// operator rights, who is told of each refusal and for whom nothing opens
// that the refusal guards. Only the commands that no part of the program
// handles show the notice that their module is not installed.

#include "foundation/ExternalPrograms.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "grids/clsGridDisp.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/registry/Registry.h"
#include "records/window/dlgCustomer.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "shell/CommandCatalogue.h"
#include "shell/HomePageItems.h"
#include "shell/IconListView.h"
#include "shell/WindowClasses.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/frmPlaceholder.h"
#include "startup/Edition.h"
#include "startup/ParmSet.h"
#include "tests/app/ProgramOnTemplates.h"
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

// What one command did.
struct Outcome {
    QString where;
    QString caption;
    bool refused = false;     // a refusal for want of a right was shown
    QStringList opened = {};  // windows it opened, modal ones included (class names)
    int fileDialogs = 0;      // file dialogs it asked
    int messages = 0;         // other messages it showed
    bool opensNothing() const { return opened.isEmpty() && fileDialogs == 0; }
    QString text() const { return where + QStringLiteral(": ") + caption; }
};

// The refusals the program shows for want of a right ("用户…没有对该操作的权限",
// "需要有管理员操作权限才能…", "只有管理员才有此权限").
bool isRefusal(const QString& text)
{
    return text.contains(QStringLiteral("权限"))
           && (text.contains(QStringLiteral("没有")) || text.contains(QStringLiteral("需要"))
               || text.contains(QStringLiteral("只有管理员")));
}

// Commands that the rights guard, by where they are and their caption, and
// what each opens for the administrator (a window class; none: a file dialog).
struct Guarded {
    const char* where;
    const char* caption;
    const char* opens;
    bool matches(const Outcome& o) const
    {
        return o.where.startsWith(QString::fromUtf8(where)) && o.caption == QString::fromUtf8(caption);
    }
};
const Guarded kGuarded[] = {
    {"菜单", "用户设置(1249)", "dlgPerm"},
    {"dlgCustomer", "查看权限设置", "dlgPerm"},
    {"dlgCustomer", "导出(Export)", "dlgExport"},
    {"dlgOrder", "设计(Design)", "dlgDBStyle"},
    {"dlgOrder", "导入设计样式(styleimp)", nullptr},
    {"frmGoods", "导出(Export)", nullptr},
    {"dlgTypeSet", "导出(Export)", "dlgExport"},
};

class CommandWalk : public ProgramOnTemplates {
protected:
    void SetUp() override
    {
        ProgramOnTemplates::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Nothing leaves the test: no file is chosen, no page or program is started.
        SetFileDialogHook([this](const FileDialogRequest&) {
            ++fileDialogs;
            return QStringList{};
        });
        previousOpener = SetUrlOpener([](const QUrl&) { return true; });
        previousStarter = SetProgramStarter([](const QString&, const QStringList&, const QString&) { return true; });
        // A window shown modally by a command is closed as a person would.
        closer.setInterval(15);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !qobject_cast<frmPlaceholder*>(modal)) {
                modalsSeen << QString::fromLatin1(modal->metaObject()->className());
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
        ProgramOnTemplates::TearDown();
    }

    // Runs one command and notes what it did and the notice it showed.
    void run(const QString& where, const QString& caption, const std::function<void()>& act)
    {
        const QList<QWidget*> before = openWindows();
        modalsSeen.clear();
        fileDialogs = 0;
        msgbox::TakeShown();
        act();
        QApplication::processEvents();
        Outcome o{where, caption};
        bool shown = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPlaceholder*>(top); p && p->isVisible()) {
                shown = true;
                p->close();
            }
        if (shown)
            notices.insert(o.text());
        o.opened = modalsSeen;
        for (QWidget* w : openWindows())
            if (!before.contains(w))
                o.opened << QString::fromLatin1(w->metaObject()->className());
        o.fileDialogs = fileDialogs;
        for (const msgbox::Shown& m : msgbox::TakeShown()) {
            if (isRefusal(m.text))
                o.refused = true;
            else
                ++o.messages;
        }
        outcomes << o;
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
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : openWindows())
            windows << w;
        // Walking one window may close another.
        for (const QPointer<QWidget>& w : windows) {
            if (!w || !w->isVisible())
                continue;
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

    // Opens the account set as the program does for the logged-in user, then
    // walks the main window's menus and toolbars and the home page's functions.
    void walk()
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
    }
    // A clerk as the administrator would set one up: every function but
    // deleting, printing and exporting; no operator management, no cost; the
    // sales bill, the customers and the system log not at all; the second
    // warehouse only.
    void makeClerk()
    {
        auto exec = [this](const QString& sql) {
            ASSERT_TRUE(gDbAdo->Execute(sql)) << sql.toStdString() << gDbAdo->LastErrorText().toStdString();
        };
        exec(QStringLiteral("Insert Into Sys_Users (ID, Name, Pwd, ParentID, IsGroup, OrderNo) Values (3, '店员', '', 1, 0, 2)"));
        exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 3, RoleID, 'AAAXAAXAAA' "
                            "From Sys_Permission Where UserID = 2 And RoleID < 100000"));
        exec(QStringLiteral("Update Sys_Permission Set PermString = 'XXXXXXXXXX' Where UserID = 3 And RoleID In "
                            "(1249, 1272, 1084, 1242, 1293)"));
        exec(QStringLiteral("Update Sys_Permission Set PermString = 'AAAXAXXAAA' Where UserID = 3 And RoleID = 1245"));
        exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Select 3, RoleID, PermString "
                            "From Sys_Permission Where UserID = 2 And RoleID = 100060"));
        exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (3, 102060, '2')"));
        gUserID = 3;
        gUserName = QStringLiteral("店员");
    }

    std::unique_ptr<frmMain> main;
    QTimer closer;
    UrlOpener previousOpener;
    ProgramStarter previousStarter;
    Notices notices;
    std::set<int> walked;
    QSet<QString> walkedWindows;
    QList<Outcome> outcomes;
    QStringList modalsSeen;
    int fileDialogs = 0;
};

TEST_P(CommandWalk, TheAdministratorIsRefusedNothing)
{
    walk();
    EXPECT_GT(walked.size(), 40u);
    // No command shows a placeholder: entries the program has no window for
    // (the production bills' follow-ups) are not offered.
    const Notices expected = {};
    std::string got;
    for (const QString& n : notices)
        got += n.toStdString() + "\n";
    EXPECT_EQ(notices, expected) << got;
    for (const Outcome& o : outcomes)
        EXPECT_FALSE(o.refused) << o.text().toStdString();
    // The guarded commands open their windows and routines.
    for (const Guarded& g : kGuarded) {
        int met = 0;
        for (const Outcome& o : outcomes) {
            if (!g.matches(o))
                continue;
            ++met;
            if (g.opens)
                EXPECT_TRUE(o.opened.contains(QString::fromLatin1(g.opens))) << o.text().toStdString();
            else
                EXPECT_GT(o.fileDialogs, 0) << o.text().toStdString();
        }
        EXPECT_GT(met, 0) << g.where << ": " << g.caption;
    }
}

TEST_P(CommandWalk, AClerkIsToldOfEachRefusalAndNothingGuardedOpens)
{
    makeClerk();
    walk();
    EXPECT_GT(walked.size(), 40u);
    for (const Outcome& o : outcomes) {
        // A refusal is all a refused command does.
        if (o.refused) {
            EXPECT_TRUE(o.opensNothing()) << o.text().toStdString() << " opened " << o.opened.join(',').toStdString();
        }
        for (const Guarded& g : kGuarded)
            if (g.matches(o)) {
                EXPECT_TRUE(o.refused && o.opensNothing()) << o.text().toStdString();
            }
        // Neither the rights, the designer, a preview nor an export opens; the
        // rows of a property tab without a right of its own are the clerk's to export.
        for (const char* window : {"dlgPerm", "dlgDBStyle", "frmPreview", "dlgExport"})
            if (o.opened.contains(QString::fromLatin1(window))) {
                EXPECT_TRUE(QString::fromLatin1(window) == QLatin1String("dlgExport")
                            && o.where.endsWith(QStringLiteral(" 右键2")) && o.caption == QStringLiteral("导出"))
                    << o.text().toStdString() << " opened " << window;
            }
    }
    // The functions withheld: the bill, the records and the log do not open.
    for (int id : {1249, 1084, 1242, 1293}) {
        int met = 0;
        for (const Outcome& o : outcomes)
            if (o.caption.endsWith(QStringLiteral("(%1)").arg(id))) {
                ++met;
                EXPECT_TRUE(o.refused && o.opensNothing()) << o.text().toStdString();
            }
        EXPECT_GT(met, 0) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CommandWalk, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
