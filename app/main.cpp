#include "app/StartWindow.h"
#include "foundation/Globals.h"
#include "security/Permission.h"
#include "security/frmLogin.h"
#include "startup/Services.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    static QPointer<frmMain> mainWindow;
    auto& s = startup::services();
    s.mainWindow = [] { return static_cast<QWidget*>(mainWindow.data()); };
    s.progressOn = [](const QString& text) { if (mainWindow) mainWindow->SetProgressOn(text); };
    s.progressValue = [](int value) { if (mainWindow) mainWindow->SetProgressValue(value); };
    s.progressOff = [] { if (mainWindow) mainWindow->SetProgressOff(); };
    s.openFile = [] { return mainWindow && mainWindow->OpenFile(); };
    s.login = [](QWidget* owner) {
        frmLogin w(owner);
        w.exec();
        return startup::LoginResult{w.Modal, w.mstrUserName, w.mstrUserPwd, w.mlngLoginID.toInt()};
    };
    s.initUserPerm = [](int parentId) { InitUserPerm(parentId); };
    s.isInvalidOper = [](int commandId, int operation) { return IsInvalidOper(commandId, operation); };

    startup::Main([] {
        mainWindow = new frmMain;
        return static_cast<QWidget*>(mainWindow.data());
    });
    const int code = app.exec();
    // The connections go before the application's database drivers do.
    for (auto* conn : {&gDbAdo, &gDbMng, &gDbSys, &gDbTmp, &gDbLan})
        conn->reset();
    return code;
}
