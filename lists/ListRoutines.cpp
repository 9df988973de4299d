/*
 * Hooks the shared list loaders into the main window's routine table and the options window, so
 * neither has to call them directly.
 */
#include "lists/ListRoutines.h"

#include "foundation/Globals.h"
#include "lists/AccountLists.h"
#include "lists/CmbList.h"
#include "shell/WindowClasses.h"
#include "startup/Services.h"
#include "startup/dlgSysSet.h"

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <QVariantList>

void RegisterListRoutines()
{
    // Without an open gDbAdo nothing is loaded and the program goes on.
    shell::RegisterRoutine(QStringLiteral("LoadAccountSetLists"), [](const QVariantList&) {
        if (gDbAdo && !LoadAccountSetLists(*gDbAdo))
            startup::EndProgram(0);
    });
    // The options window fills its drop-down lists from the shared lists.
    dlgSysSet::loadCmbList = [](QComboBox* box, const QString& code) { LoadCmbList(box, code, true, 0); };
}
