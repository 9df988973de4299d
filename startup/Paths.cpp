/*
 * Works out the executable's name and home folder on first use and keeps them, while the base
 * folder is derived anew at each call, so a change of gRunInfo takes effect at once.
 */
#include "startup/Paths.h"

#include "foundation/Globals.h"
#include "foundation/FileUtil.h"
#include "startup/DeploySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace startup {

namespace {
QString& exeName()
{
    static QString name;
    return name;
}
QString& programDrive()
{
    static QString path;
    return path;
}
}  // namespace

QString ExeName()
{
    // Empty means not yet known, so setting an empty name brings the real one back at the next
    // call.
    if (exeName().isEmpty())
        exeName() = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return exeName();
}

void SetExeName(const QString& name) { exeName() = name; }

QString ProgramDrive()
{
    if (programDrive().isEmpty()) {
        const QString env = qEnvironmentVariable("SHOP_HOME");
        programDrive() = env.isEmpty() ? QDir::homePath() : env;
    }
    return programDrive();
}

void SetProgramDrive(const QString& path) { programDrive() = path; }

}  // namespace startup

QString BasePath()
{
    return gRunInfo == 1 ? GetParentPath(QString()) : ProgramPath();
}

QString BaseDataFile(const QString& name)
{
    return BasePath() + QStringLiteral("/Data/") + name;
}
