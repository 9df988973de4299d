// shop-update: the update program that 在线更新 starts, with the argument "1",
// in the program folder. It reads the update address from the deployment
// settings beside it and tells whether a newer version is offered.

#include "foundation/Globals.h"
#include "foundation/QtTranslations.h"
#include "foundation/ScreenFit.h"
#include "shell/ShellIcons.h"
#include "shell/update/frmUpdate.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadQtTranslations();
    InitSoftInfo();  // the application title of the message boxes
    frmUpdate w;
    w.setWindowIcon(shell::ApplicationIcon());
    if (!w.Start(update::ReadAddressSetting(DeployIniPath())))
        return 0;
    // In the middle of the screen, over the program that started it.
    PlaceOverOwner(&w);
    w.show();
    return app.exec();
}
