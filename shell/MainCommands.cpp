#include "shell/MainCommands.h"

#include "foundation/ExternalPrograms.h"
#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginFlow.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/frmMain.h"
#include "shell/WindowProtocol.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/ManagementDb.h"

#include <functional>
#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace shell {

namespace {

using Handler = std::function<void(frmMain&, int id)>;

// A web or mail address of the deployment settings; an empty one is said to be missing.
void openAddress(frmMain& main, QString url, const QString& what)
{
    const QString address = url.startsWith(QLatin1String("mailto:")) ? url.mid(7) : url;
    if (address.trimmed().isEmpty()) {
        msgbox::Info(QStringLiteral("还没有设置") + what + QStringLiteral("！"), &main);
        return;
    }
    GoWebURL(url);
}

// A window of another module, single instance, owned by the main window.
Handler openWindow(const QString& cls, std::function<std::vector<MethodCall>()> calls = {},
                   ShowMode show = ShowMode::Owned)
{
    return [cls, calls, show](frmMain&, int id) {
        OpenWindow(id, {cls, false, calls ? calls() : std::vector<MethodCall>{}, show});
    };
}

// A command that works on the account set's server: a lost connection is
// opened again first; when the server cannot be reached the person is told
// and the command does not run.
Handler onServer(Handler run)
{
    return [run = std::move(run)](frmMain& main, int id) {
        if (ConnectionReady(&main))
            run(main, id);
    };
}

void editCommand(frmMain& main, const char* method)
{
    CallIfPresent(main.ActiveChildControl(), method);
}

const QHash<int, Handler>& handlers()
{
    static const QHash<int, Handler> h = [] {
        QHash<int, Handler> t;
        t.insert(1231, [](frmMain& m, int) { openAddress(m, gEmail, QStringLiteral("电子邮件地址")); });
        t.insert(1232, [](frmMain& m, int) { openAddress(m, gURL, QStringLiteral("公司网站的地址")); });
        t.insert(1234, [](frmMain&, int) { RunUpdater(); });
        t.insert(1236, [](frmMain& m, int) { openAddress(m, gURLAdv, QStringLiteral("公告的地址")); });
        t.insert(1247, onServer([](frmMain&, int id) { RunRoutineFor(id, QStringLiteral("ShowBackRestore"), {0, 0}); }));
        t.insert(1248, onServer([](frmMain&, int id) { RunRoutineFor(id, QStringLiteral("ShowBackRestore"), {1, 0}); }));
        t.insert(1260, openWindow(QStringLiteral("frmOption")));
        t.insert(1269, [](frmMain& m, int) { SwitchUser(m); });
        t.insert(1274, [](frmMain&, int) { RunCalculator(); });
        for (int tool : {1276, 1277, 1278, 1280, 1358})
            t.insert(tool, [](frmMain&, int id) { RunExternTool(id); });
        t.insert(1279, openWindow(QStringLiteral("dlgSysSet")));
        t.insert(1302, [](frmMain& m, int) {
            if (!m.GetActiveDoc())
                m.OpenFile();
        });
        t.insert(1359, onServer(openWindow(
                           QStringLiteral("dlgDBClear"),
                           [] { return std::vector<MethodCall>{{"Init", {QVariant::fromValue(gDbAdo.get()), QVariant()}}}; },
                           ShowMode::Modal)));
        t.insert(1363, onServer([](frmMain& m, int) { CompactDatabase(m); }));
        t.insert(1902, openWindow(QStringLiteral("dlgTypeSetEx"), [] {
            return std::vector<MethodCall>{{"Init", {81, QVariant::fromValue(gDbLan.get()), 0}}};
        }));
        t.insert(57600, [](frmMain& m, int) { OpenAnotherAccountSet(m); });
        t.insert(57601, [](frmMain& m, int) { OpenAnotherAccountSet(m); });
        t.insert(57602, [](frmMain& m, int) { m.CloseHomePage(); });
        t.insert(57634, [](frmMain& m, int) { editCommand(m, "copy"); });
        t.insert(57635, [](frmMain& m, int) { editCommand(m, "cut"); });
        t.insert(57637, [](frmMain& m, int) { editCommand(m, "paste"); });
        t.insert(57649, [](frmMain& m, int) { m.ArrangeChildren(frmMain::Arrange::TileVertical); });
        t.insert(57650, [](frmMain& m, int) { m.ArrangeChildren(frmMain::Arrange::Cascade); });
        t.insert(57651, [](frmMain& m, int) { m.ArrangeChildren(frmMain::Arrange::TileHorizontal); });
        t.insert(57664, openWindow(QStringLiteral("frmAbout"), {}, ShowMode::Modal));
        t.insert(57665, [](frmMain& m, int) { m.close(); });
        t.insert(59393, [](frmMain& m, int) { m.ToggleStatusBar(); });
        return t;
    }();
    return h;
}

}  // namespace

bool IsMainCommand(int id)
{
    return handlers().contains(id);
}

bool RunMainCommand(frmMain& main, int id)
{
    const auto it = handlers().constFind(id);
    if (it == handlers().constEnd())
        return false;
    (*it)(main, id);
    return true;
}

void SwitchUser(frmMain& main)
{
    const int previous = gUserID;
    // The open windows are settled first, their work saved as the user who
    // typed it; a window that stays cancels the switch.
    if (!main.SettleWindows())
        return;
    // The login window records the previous user's logout; cancelled, the
    // previous user stays logged in.
    if (!::SwitchUser(&main))
        return;
    if (gUserID != previous) {
        InitUserPerm(0);
        main.CloseWindowsOfPreviousUser();
    }
    // The new session runs on the account set as it is now, as at a login.
    if (main.GetActiveDoc()) {
        main.ReadAccountSet();
        main.ShowCurrentUser();
    } else {
        main.OpenFile();
    }
}

namespace {

// An open home page is closed first, when the person agrees; false when not.
bool closeAccountSet(frmMain& main, const QString& question)
{
    if (!main.GetActiveDoc())
        return true;
    if (!msgbox::AskYesNo(question, &main))
        return false;
    main.CloseHomePage();
    return true;
}

}  // namespace

void OpenAnotherAccountSet(frmMain& main)
{
    if (closeAccountSet(main, QStringLiteral("打开新的帐套必须关闭当前帐套？单击是关闭")))
        ShowWzdFile(true);
}

void CompactDatabase(frmMain& main)
{
    if (!closeAccountSet(main, QStringLiteral("压缩数据库必须关闭当前帐套？单击是关闭")))
        return;
    if (gDbAdo)
        DBCompactDatabase(gDbAdo);
    // The account set is opened again, whether or not the compaction worked.
    if (gDbAdo && gDbAdo->IsOpen())
        main.OpenFile();
}

}  // namespace shell
