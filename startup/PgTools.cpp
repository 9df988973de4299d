#include "startup/PgTools.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>

namespace startup {

namespace {

QString findProgram(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString p = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
        if (QFileInfo(p).isExecutable())
            return p;
    }
    return {};
}

}  // namespace

void SplitServer(const QString& server, QString& host, int& port)
{
    db::SplitServer(server, host, port);
    if (host.isEmpty() || host == QLatin1String("."))
        host = QStringLiteral("127.0.0.1");
}

bool RunPgTool(const QString& program, const QString& server, const QString& user, const QString& password,
               const QStringList& args, QString& error)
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
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, QStringList{QStringLiteral("--no-password"), QStringLiteral("--host"), host, QStringLiteral("--port"),
                              QString::number(port), QStringLiteral("--username"), user}
                      + args);
    if (!p.waitForStarted()) {
        error = p.errorString();
        return false;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    error = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error.isEmpty())
            error = program + QStringLiteral(" failed");
        return false;
    }
    return true;
}

}  // namespace startup
