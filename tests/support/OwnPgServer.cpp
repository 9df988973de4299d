#include "tests/support/OwnPgServer.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QVersionNumber>

#include <unistd.h>

namespace testdb {

namespace {

// The newest installed server's program folder, or nothing.
QString serverPrograms()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString& v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber n = QVersionNumber::fromString(v);
        if (QFile::exists(root.filePath(v + QStringLiteral("/bin/pg_ctl"))) && n > bestVersion) {
            bestVersion = n;
            best = root.filePath(v + QStringLiteral("/bin"));
        }
    }
    return best;
}

}  // namespace

OwnPgServer::OwnPgServer(const QString& superPassword, const QStringList& initdbOptions) : mBin(serverPrograms())
{
    if (mBin.isEmpty() || !mDir.isValid()) {
        mLog = QStringLiteral("no server programs under /usr/lib/postgresql");
        return;
    }
    QFile pw(mDir.filePath(QStringLiteral("pw")));
    if (!pw.open(QIODevice::WriteOnly))
        return;
    pw.write(superPassword.toUtf8() + '\n');
    pw.close();
    // initdb refuses to run as root: the cluster then belongs to postgres.
    if (geteuid() == 0
        && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:"), mDir.path()}) != 0) {
        mLog = QStringLiteral("cannot hand the folder to postgres");
        return;
    }
    mMade = run(QStringLiteral("initdb"),
                QStringList{QStringLiteral("-D"), mDir.filePath(QStringLiteral("data")), QStringLiteral("-A"),
                 QStringLiteral("scram-sha-256"), QStringLiteral("-U"), QStringLiteral("postgres"),
                 QStringLiteral("--pwfile=") + pw.fileName(), QStringLiteral("-E"), QStringLiteral("UTF8"),
                 QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}
                    + initdbOptions);
}

OwnPgServer::~OwnPgServer()
{
    if (mRunning)
        Stop();
}

bool OwnPgServer::run(const QString& program, const QStringList& args)
{
    QProcess p;
    if (geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                       mBin + QLatin1Char('/') + program} + args);
    else
        p.start(mBin + QLatin1Char('/') + program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        mLog += QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
    return ok;
}

bool OwnPgServer::Start()
{
    if (!mMade)
        return false;
    const QString data = mDir.filePath(QStringLiteral("data"));
    const auto startOn = [&](int port) {
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), data, QStringLiteral("-w"), QStringLiteral("-l"),
                    mDir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
                    QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(port).arg(mDir.path()),
                    QStringLiteral("start")});
    };
    if (mPort != 0) {
        mRunning = startOn(mPort);
        return mRunning;
    }
    for (int attempt = 0; attempt < 20 && !mRunning; ++attempt) {
        const int port = QRandomGenerator::global()->bounded(20000, 60000);
        if (startOn(port)) {
            mPort = port;
            mRunning = true;
        }
    }
    return mRunning;
}

bool OwnPgServer::Stop()
{
    const bool ok = run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), mDir.filePath(QStringLiteral("data")),
                                                   QStringLiteral("-m"), QStringLiteral("immediate"),
                                                   QStringLiteral("stop")});
    mRunning = false;
    return ok;
}

QString OwnPgServer::Server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(mPort);
}

}  // namespace testdb
