#include "startup/PgTools.h"

#include "foundation/BusyBar.h"
#include "platform/busy/BusyWait.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <optional>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace startup {

namespace {

// A restore of a large account set takes minutes; a program that runs for
// an hour is stuck.
int gPgToolSeconds = 3600;

constexpr int kSliceMs = 100;

// Debian's version chooser stands on the path for every client program: it
// starts a script interpreter on each run, then runs the newest version's
// program for a named server, which is taken here directly.
bool isVersionChooser(const QString& path)
{
    return QFileInfo(path).canonicalFilePath().endsWith(QLatin1String("/postgresql-common/pg_wrapper"));
}

QString findProgram(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty() && !isVersionChooser(onPath))
        return onPath;
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString p = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return onPath;
}

// The busy bar's text for the program.
QString busyText(const QString& program)
{
    return program == QLatin1String("pg_dump") ? QStringLiteral("正在备份数据库，请稍候...")
                                               : QStringLiteral("正在恢复数据库，请稍候...");
}

}  // namespace

int PgToolSeconds()
{
    return gPgToolSeconds;
}

void SetPgToolSeconds(int seconds)
{
    gPgToolSeconds = seconds;
}

void SplitServer(const QString& server, QString& host, int& port)
{
    db::SplitServer(server, host, port);
    if (host.isEmpty() || host == QLatin1String("."))
        host = QStringLiteral("127.0.0.1");
}

namespace {

bool runPgTool(const QString& program, const QString& server, const QString& user, const QString& password,
               const QStringList& args, QString& error, const std::function<bool(const QByteArray&)>& sink,
               bool* ended = nullptr)
{
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        error = program + QStringLiteral(" not found");
        return false;
    }
    QString host;
    int port = 0;
    SplitServer(server, host, port);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(sink ? QProcess::SeparateChannels : QProcess::MergedChannels);
    // The program ends with this one: a restore stopped by force leaves no
    // server program writing on.
    const pid_t parent = getpid();
    p.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    });
    p.start(path, QStringList{QStringLiteral("--no-password"), QStringLiteral("--host"), host, QStringLiteral("--port"),
                              QString::number(port), QStringLiteral("--username"), user}
                      + args);
    if (!p.waitForStarted()) {
        error = p.errorString();
        return false;
    }
    p.closeWriteChannel();
    // The limit is read at each look: one lowered meanwhile applies at once.
    QElapsedTimer running;
    running.start();
    // Windows are there to keep answering only in a program that has them;
    // the bar is modal to all of them, so that none starts other work (or
    // closes the window that waits here) meanwhile. Work waited for as a
    // whole (a restore) shows its own.
    busy::WorkWait* const work = busy::WorkWait::Current();
    std::optional<BusyBar> bar;
    if (!work && qobject_cast<QApplication*>(QCoreApplication::instance()))
        bar.emplace(nullptr, QStringLiteral("PgToolProgress"), QStringLiteral("备份恢复"), busyText(program));
    QString stopped;
    bool taken = true;
    // What the program writes is taken as it comes, a pipe's fill at a time:
    // the program waits while the pipe is full, so that no more of its
    // output is held here than one piece, however much it writes.
    const auto finished = [&p, &sink] {
        if (!sink)
            return p.waitForFinished(kSliceMs);
        p.waitForReadyRead(kSliceMs);
        return p.state() == QProcess::NotRunning;
    };
    while (!finished()) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (sink && !(taken = sink(p.readAllStandardOutput())))
            stopped = QStringLiteral("%1的输出没有被接受").arg(program);
        else if (running.hasExpired(static_cast<qint64>(gPgToolSeconds) * 1000))
            stopped = QStringLiteral("%1运行超过%2秒，已经停止！").arg(program).arg(gPgToolSeconds);
        else if ((bar && !bar->Step()) || (work && !work->Step()))
            stopped = QStringLiteral("%1已经被取消！").arg(program);
        if (!stopped.isEmpty()) {
            if (ended)
                *ended = taken;
            p.kill();
            p.waitForFinished(5000);
            error = stopped;
            return false;
        }
    }
    if (sink) {
        taken = sink(p.readAllStandardOutput());
        error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    } else {
        error = QString::fromLocal8Bit(p.readAll()).trimmed();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error.isEmpty())
            error = program + QStringLiteral(" failed");
        return false;
    }
    if (!taken)
        error = QStringLiteral("%1的输出没有被接受").arg(program);
    return taken;
}

}  // namespace

bool RunPgTool(const QString& program, const QString& server, const QString& user, const QString& password,
               const QStringList& args, QString& error, bool* stopped)
{
    if (stopped)
        *stopped = false;
    return runPgTool(program, server, user, password, args, error, {}, stopped);
}

bool StreamPgTool(const QString& program, const QStringList& args, const std::function<bool(const QByteArray&)>& sink,
                  QString& error, bool* stopped)
{
    if (stopped)
        *stopped = false;
    return runPgTool(program, {}, {}, {}, args, error, sink, stopped);
}

}  // namespace startup
