/*
 * Finds and starts the outside programs, and tells the user when one is missing or does not start.
 * The Run routines settle the path and arguments and call startNamed, which goes through one
 * replaceable starter; the default starter uses RunBriefly. That routine blocks the caller until
 * the program has started and then for at most the given wait, after which a program still running
 * is left alone and its process object cleans up after itself.
 */
#include "foundation/ExternalPrograms.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace {

// How long a started program is watched for an end at once.
constexpr int kStartWaitMs = 500;

ProgramStarter& starter()
{
    // Still running after the wait counts as success, and so does an early end with exit code 0. A
    // crash or another code within the wait counts as failure.
    static ProgramStarter s = [](const QString& program, const QStringList& args, const QString& workDir) {
        const ProgramRun run = RunBriefly(program, args, workDir, kStartWaitMs);
        return run.started && (!run.ended || run.exitCode == 0);
    };
    return s;
}

void missingFile(const QString& path)
{
    TellMissingProgram(path);
}

bool startNamed(const QString& proc, const QString& program, const QStringList& args, const QString& workDir = {})
{
    // An empty starter counts as a failed start, so it leads to the log line and the message too.
    if (starter() && starter()(program, args, workDir.isEmpty() ? ProgramPath() : workDir))
        return true;
    WriteErrLog(QStringLiteral("mdlSystem"), proc, program, QStringLiteral("程序启动失败"));
    msgbox::Warn(QStringLiteral("程序[") + QDir::toNativeSeparators(program) + QStringLiteral("]无法启动"));
    return false;
}

bool isProgram(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

}  // namespace

ProgramRun RunBriefly(const QString& program, const QStringList& args, const QString& workDir, int waitMs,
                      std::function<void(int exitCode)> lateFailure)
{
    // On the heap and without a parent, because destroying a QProcess kills a program that still
    // runs. It is deleted here when the start fails or the program ends within the wait; otherwise
    // the finished handler below deletes it.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(args);
    process->setWorkingDirectory(workDir);
    // The channels have to be set before start().
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    ProgramRun run;
    process->start();
    run.started = process->waitForStarted();
    if (!run.started) {
        delete process;
        return run;
    }
    if (process->waitForFinished(waitMs)) {
        run.ended = true;
        run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        delete process;
        return run;
    }
    // Left to run: the object goes when the program ends, never ending it.
    QObject::connect(process, &QProcess::finished, [process, lateFailure](int code, QProcess::ExitStatus status) {
        if (lateFailure && (status != QProcess::NormalExit || code != 0))
            lateFailure(status == QProcess::NormalExit ? code : -1);
        process->deleteLater();
    });
    return run;
}

bool StartProgram(const QString& program, const QStringList& args, const QString& workDir)
{
    return startNamed(QStringLiteral("StartProgram"), program, args, workDir);
}

void TellMissingProgram(const QString& path)
{
    msgbox::Warn(QStringLiteral("文件[") + path + QStringLiteral("]丢失，请重装或者修复后再运行！"));
}

ProgramStarter SetProgramStarter(ProgramStarter s)
{
    // Handing the returned starter back to this function restores the earlier state.
    ProgramStarter old = std::move(starter());
    starter() = std::move(s);
    return old;
}

QString ExternToolPath()
{
    return ProgramPath() + QStringLiteral("/shop-tools");
}

QString ExternToolArgument(int commandId)
{
    switch (commandId) {
    case 1276: return QStringLiteral("4");
    case 1277: return QStringLiteral("2");
    case 1278: return QStringLiteral("3");
    case 1280: return QStringLiteral("1");
    case 1358: return QStringLiteral("5");
    case kCalculatorCommand: return QStringLiteral("6");
    default: return {};
    }
}

void RunExternTool(int commandId)
{
    // The file is checked before the id, so a missing tool is reported even for an id that has no
    // argument.
    const QString path = ExternToolPath();
    if (!isProgram(path)) {
        missingFile(path);
        return;
    }
    const QString arg = ExternToolArgument(commandId);
    if (!arg.isEmpty())
        startNamed(QStringLiteral("RunExternTool"), path, {arg});
}

QString UpdaterPath()
{
    return ProgramPath() + QStringLiteral("/shop-update");
}

void RunUpdater()
{
    const QString path = UpdaterPath();
    if (!isProgram(path)) {
        missingFile(path);
        return;
    }
    startNamed(QStringLiteral("RunUpdater"), path, {QStringLiteral("1")});
}

QString CalculatorPath()
{
    // The order is the preference: the first one found wins, even when several are installed.
    for (const char* name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void RunCalculator()
{
    // The desktop's own calculator, else the tool program's.
    const QString path = CalculatorPath();
    if (path.isEmpty()) {
        RunExternTool(kCalculatorCommand);
        return;
    }
    startNamed(QStringLiteral("RunCalculator"), path, {});
}
