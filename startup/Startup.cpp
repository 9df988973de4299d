/*
 * Brings the program up in a fixed order: single-instance lock, splash window, system settings and
 * databases, main window. Main runs the sequence and calls InitSysInfo for the settings, where
 * each step builds on the ones before. GetCmdLine reduces the arguments to the text before any
 * switch, and Main uses it to decide whether to call ShowWzdFile.
 */
#include "startup/Startup.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/ConfigMerge.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/ManagementDb.h"
#include "startup/Paths.h"
#include "startup/Services.h"
#include "foundation/MachineInfo.h"
#include "foundation/SettingsStore.h"
#include "startup/SystemDb.h"
#include "startup/frmSplash.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <exception>

namespace {

// Only blanks are trimmed: a leading TAB is part of the text.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

}  // namespace

QString GetCmdLine(const QString& arguments)
{
    // The text is cut at the first TAB, then at the first slash, and loses its quotes. From `"a
    // b.txt" /x` the slash leaves `"a b.txt" ` and the result is `a b.txt`; the second trim
    // removes the blank that stood before the slash.
    QString text = trimBlanks(arguments);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text = text.left(tab);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        text = text.left(slash);
    text.remove(QLatin1Char('"'));
    return trimBlanks(text);
}

QString GetCmdLine()
{
    QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself.
    if (!args.isEmpty())
        args.removeFirst();
    return GetCmdLine(args.join(QLatin1Char(' ')));
}

void InitSysInfo()
{
    // An exception from one step skips all the later ones, is logged, and startup goes on; the
    // globals set at the end, such as gLoginTime, then keep their earlier values.
    try {
        InitRegKeys(QStringLiteral("SOFTWARE\\QRSoft\\") + startup::ExeName(), QStringLiteral("Postion"),
                    QStringLiteral("Setting"));
        UseIniSettings(ProgramPath() + QStringLiteral("/qrcfg.ini"));
        InitIniInfo();
        InitDBSetting();
        LoadSysSetting();
        InitDbSys();
        UseDbPositions(gDbSys.get());
        InitSoftParm();
        DBSysInit();
        // This service is optional, and calling an empty std::function would throw and skip the
        // lines below.
        if (startup::services().initGridDispFromDB)
            startup::services().initGridDispFromDB();
        gLocalIP = GetLocalIP(QString());
        gComputerName = GetPCName();
        gWinUserName = GetWinUserName();
        gLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } catch (const std::exception& e) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("InitSysInfo"), {}, QString::fromLocal8Bit(e.what()));
    }
}

namespace startup {

bool AcquireInstanceLock()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // Static, so the lock is held until the program ends; a local one would be released on return.
    static QLockFile lock(dir + QLatin1Char('/') + ExeName() + QStringLiteral(".instance.lock"));
    // Zero turns off expiry by age. With Qt's default of 30 seconds, a second start could take a
    // long-running program's lock for a leftover.
    lock.setStaleLockTime(0);
    // A repeated call in the same process finds the lock already held and succeeds; another
    // process gets its refusal at once, without waiting.
    return lock.isLocked() || lock.tryLock(0);
}

void Main(const std::function<QWidget*()>& loadMainWindow)
{
    if (!AcquireInstanceLock()) {
        msgbox::Show(QStringLiteral("程序") + ExeName() + QStringLiteral(" 已经运行！"), msgbox::Buttons::Ok,
                     msgbox::Icon::Critical, nullptr, QCoreApplication::applicationName());
        EndProgram(0);
    }
    InitSoftInfo();

    // QPointer turns null if the splash is deleted before its turn to close, so the check further
    // down never uses a dead window.
    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    // The event loop isn't running yet, so the splash gets its chance to paint only through these
    // calls.
    QCoreApplication::processEvents();

    InitSysInfo();
    QCoreApplication::processEvents();

    // The main window is made while the splash still shows. An empty loader or a null result is
    // allowed, and the steps after it still run.
    QWidget* main = loadMainWindow ? loadMainWindow() : nullptr;

    if (splash)
        splash->close();
    QCoreApplication::processEvents();

    if (main)
        main->show();
    QCoreApplication::processEvents();

    if (GetCmdLine().isEmpty())
        ShowWzdFile(true);
}

}  // namespace startup
