#include "forms/FormsWindows.h"
#include "foundation/Globals.h"
#include "security/Permission.h"
#include "security/frmLogin.h"
#include "shell/KnownWindows.h"
#include "shell/frmMain.h"
#include "startup/Services.h"
#include "startup/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    // The main window fills in its own services when it is made.
    auto& s = startup::services();
    s.login = [](QWidget* owner) {
        frmLogin w(owner);
        w.exec();
        return startup::LoginResult{w.Modal, w.mstrUserName, w.mstrUserPwd, w.mlngLoginID.toInt()};
    };
    s.initUserPerm = [](int parentId) { InitUserPerm(parentId); };
    s.isInvalidOper = [](int commandId, int operation) { return IsInvalidOper(commandId, operation); };

    forms::RegisterFormsWindows();

    startup::Main([] { return static_cast<QWidget*>(shell::LoadMainWindow()); });
    const int code = app.exec();
    // The connections go before the application's database drivers do.
    for (auto* conn : {&gDbAdo, &gDbMng, &gDbSys, &gDbTmp, &gDbLan})
        conn->reset();
    return code;
}
