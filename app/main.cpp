/*
 * Prepares the heap and the Qt application, registers the program's services and windows, then
 * gives startup::Main a function that makes the main window and runs the event loop until the
 * program quits.
 */
#include "app/ProgramSetup.h"
#include "foundation/Globals.h"
#include "foundation/LargeBlocks.h"
#include "foundation/QtTranslations.h"
#include "foundation/ScreenFit.h"
#include "platform/busy/BusyWait.h"
#include "shell/frmMain.h"
#include "startup/ExitGuard.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    MapLargeBlocksApart();
    QApplication app(argc, argv);
    startup::InstallExitGuard();
    // Otherwise closing a login dialog while no other window is open could end the application.
    app.setQuitOnLastWindowClosed(false);
    LoadQtTranslations();
    KeepWindowsInsideScreen(app);
    busy::InstallBusyWait();
    RegisterProgram();
    startup::Main([] { return static_cast<QWidget*>(shell::LoadMainWindow()); });
    const int code = app.exec();
    // The connections go before the application's database drivers do.
    for (auto* conn : {&gDbAdo, &gDbMng, &gDbSys, &gDbTmp, &gDbLan})
        conn->reset();
    startup::ProgramReturning();
    return code;
}
