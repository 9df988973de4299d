/*
 * Looks up the program folder on first use and caches it.
 */
#include "foundation/Globals.h"

#include <QCoreApplication>

QString ProgramPath()
{
    // A path set beforehand wins over Qt's.
    if (gProgramPath.isEmpty())
        gProgramPath = QCoreApplication::applicationDirPath();
    return gProgramPath;
}
