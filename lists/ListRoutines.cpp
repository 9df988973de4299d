#include "lists/ListRoutines.h"

#include "foundation/Globals.h"
#include "lists/AccountLists.h"
#include "shell/WindowClasses.h"
#include "startup/Services.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

void RegisterListRoutines()
{
    shell::RegisterRoutine(QStringLiteral("LoadAccountSetLists"), [](const QVariantList&) {
        if (gDbAdo && !LoadAccountSetLists(*gDbAdo))
            startup::EndProgram(0);
    });
}
