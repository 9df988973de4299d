/*
 * Runs a private PostgreSQL server in a temporary folder for tests that need one of their own. The
 * constructor makes the cluster, by copying a cached one when it can and by initdb otherwise;
 * Start then finds a port and brings the server up. The server programs go through run(), which
 * changes to the postgres user when the tests run as root and adds the output of a failed program
 * to the log. RejectLogin edits the cluster's access rules and needs the server running.
 */
#include "tests/support/OwnPgServer.h"

#include "platform/db/Connection.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <QVersionNumber>

#include <cstdio>
#include <unistd.h>

namespace testdb {

namespace {

// The newest installed server's program folder, or nothing.
QString serverPrograms()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    // Compared as version numbers, not as text: "16" is newer than "9.6", though it sorts before
    // it as a string. A folder without pg_ctl is passed over.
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
    const QString data = mDir.filePath(QStringLiteral("data"));
    // initdb refuses to run as root: the cluster then belongs to postgres.
    if (geteuid() == 0
        && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:"), mDir.path()}) != 0) {
        mLog = QStringLiteral("cannot hand the folder to postgres");
        return;
    }
    // The cached cluster is copied, not used in place, since a running server writes to its data
    // folder and other test programs share the cached one.
    const QString cached = cachedCluster(superPassword, initdbOptions);
    if (!cached.isEmpty()) {
        mMade = copyCluster(cached, data);
        return;
    }
    mMade = initdb(data, superPassword, initdbOptions);
}

// The cluster made by initdb into `data`.
bool OwnPgServer::initdb(const QString& data, const QString& superPassword, const QStringList& initdbOptions)
{
    // The password file lies in a folder beside the data, since initdb wants its target empty.
    // cleanPath resolves the ".." as text, so "/t/x/data" gives "/t/x/pw-XXXXXX" before data
    // exists. The folder and the password go when this method returns.
    QTemporaryDir folder(QDir::cleanPath(data + QStringLiteral("/../pw-XXXXXX")));
    QFile pw(folder.filePath(QStringLiteral("pw")));
    if (!folder.isValid() || !pw.open(QIODevice::WriteOnly) || !QDir().mkpath(data))
        return false;
    pw.write(superPassword.toUtf8() + '\n');
    // Closed before initdb starts, so that the password is on file and not still in the buffer.
    pw.close();
    // Both folders were just made by root, and initdb, run as postgres, must read the one and
    // write the other.
    if (geteuid() == 0
        && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:"), folder.path(), data})
               != 0) {
        mLog = QStringLiteral("cannot hand the folder to postgres");
        return false;
    }
    return run(QStringLiteral("initdb"),
               QStringList{QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
                           QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--pwfile=") + pw.fileName(),
                           QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                           QStringLiteral("--no-sync")}
                   + initdbOptions);
}

// A stopped cluster of the password and options, made once for every test
// program into the folder SHOP_TEST_CACHE names (initdb costs seconds, a copy
// a tenth of one); empty when it names none or the cluster cannot be made.
QString OwnPgServer::cachedCluster(const QString& superPassword, const QStringList& initdbOptions)
{
    const QString folder = qEnvironmentVariable("SHOP_TEST_CACHE");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    // The key covers all that shapes the cluster, and the program folder brings the server version
    // into it. The NUL after each part keeps "ab", "c" apart from "a", "bc".
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& part : QStringList{mBin, superPassword} + initdbOptions)
        hash.addData(part.toUtf8() + '\0');
    const QString cached =
        QDir(folder).absoluteFilePath(QStringLiteral("pgcluster-") + QString::fromLatin1(hash.result().toHex().left(12)));
    // The folder gets this name only by the rename below, so a cluster found here is complete.
    if (QFileInfo::exists(cached + QStringLiteral("/PG_VERSION")))
        return cached;
    // Made under a name of this process's own and moved in whole, since
    // test programs run side by side.
    const QString own = cached + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    // An earlier process with the same id may have left a half-made folder.
    QDir(own).removeRecursively();
    if (!initdb(own, superPassword, initdbOptions)) {
        QDir(own).removeRecursively();
        return {};
    }
    // The rename fails when another program has put its cluster there first; this one is then
    // dropped and the other's is used, which the last check finds.
    if (std::rename(QFile::encodeName(own).constData(), QFile::encodeName(cached).constData()) != 0)
        QDir(own).removeRecursively();
    return QFileInfo::exists(cached + QStringLiteral("/PG_VERSION")) ? cached : QString();
}

bool OwnPgServer::copyCluster(const QString& from, const QString& to)
{
    QProcess p;
    // -a keeps owner and modes, which the server checks on its data folder before it starts. The
    // target must not exist yet, or cp would put the copy inside it.
    p.start(QStringLiteral("cp"), {QStringLiteral("-a"), from, to});
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        mLog += QString::fromLocal8Bit(p.readAllStandardError());
    return ok;
}

OwnPgServer::~OwnPgServer()
{
    // The server has to be down before the members are destroyed, as it works in the folder mDir
    // names.
    if (mRunning)
        Stop();
}

bool OwnPgServer::run(const QString& program, const QStringList& args)
{
    QProcess p;
    // The "--" ends runuser's own options, so that those in args reach the program.
    if (geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                       mBin + QLatin1Char('/') + program} + args);
    else
        p.start(mBin + QLatin1Char('/') + program, args);
    // After 60 seconds the program is killed; the second wait collects it, and its exit then
    // counts as a crash, so the result is false.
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
    // -w makes pg_ctl wait until the server is up, so success means it can be connected to. The
    // socket goes into the cluster's own folder, away from those of other servers.
    const auto startOn = [&](int port) {
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), data, QStringLiteral("-w"), QStringLiteral("-l"),
                    mDir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
                    QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(port).arg(mDir.path()),
                    QStringLiteral("start")});
    };
    // A restart keeps the first port, so that an address already taken from Server() stays right;
    // no other port is tried.
    if (mPort != 0) {
        mRunning = startOn(mPort);
        return mRunning;
    }
    // A port in use makes the start fail, and the next attempt draws another from 20000 to 59999.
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
    // An immediate stop skips the clean shutdown, as a crash would, and the next Start recovers
    // from the log.
    const bool ok = run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), mDir.filePath(QStringLiteral("data")),
                                                   QStringLiteral("-m"), QStringLiteral("immediate"),
                                                   QStringLiteral("stop")});
    // Cleared even when the stop failed, so the destructor does not try again.
    mRunning = false;
    return ok;
}

bool OwnPgServer::RejectLogin(const QString& user)
{
    QFile hba(mDir.filePath(QStringLiteral("data/pg_hba.conf")));
    if (!hba.open(QIODevice::ReadOnly))
        return false;
    const QByteArray lines = "host all " + user.toUtf8() + " 127.0.0.1/32 reject\n" + hba.readAll();
    hba.close();
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write(lines) != lines.size())
        return false;
    hba.close();
    if (!run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), mDir.filePath(QStringLiteral("data")), QStringLiteral("reload")}))
        return false;
    // The server takes the file up a moment later: until a login of the user is refused so.
    for (int i = 0; i < 500; ++i) {
        db::Connection c;
        c.DBKind = 1;
        c.Server = Server();
        c.User = user;
        c.Password = QStringLiteral("any");
        c.Database = QStringLiteral("postgres");
        // Any other failure, such as a wrong password under the old rules, does not count: the
        // refusal must name pg_hba.conf. With 500 tries 10 ms apart this waits at least 5 seconds
        // before giving up.
        if (!c.Open() && c.LastErrorText().contains(QLatin1String("pg_hba.conf")))
            return true;
        QThread::msleep(10);
    }
    return false;
}

QString OwnPgServer::Server() const
{
    // The port is settled by the first successful Start, so ask after it.
    return QStringLiteral("127.0.0.1:%1").arg(mPort);
}

}  // namespace testdb
