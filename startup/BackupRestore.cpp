#include "startup/BackupRestore.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/BackupCheck.h"
#include "startup/PgTools.h"
#include "startup/RestoreLogin.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>
#include <QUuid>
#include <QScopeGuard>
#include <QVariant>

#include <cstdio>

namespace startup {

bool IsDatabaseCode(const QString& code)
{
    return code.size() <= 50 && db::sql::IsIdentifier(code);
}

std::unique_ptr<db::Connection> OpenServerAdmin(const QString& database)
{
    auto c = std::make_unique<db::Connection>();
    c->DBKind = 1;
    c->Server = gDBSource;
    c->User = gDBUser;
    c->Password = gDBPwd;
    c->Database = database;
    c->Open();
    return c;
}

QStringList OtherSessions(const QString& database, db::Connection* own)
{
    QStringList sessions;
    const QVariant ownPid = own && own->IsOpen() ? own->Scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
    auto admin = OpenServerAdmin();
    auto rs = admin->OpenRecordset(
        QStringLiteral("SELECT application_name, usename, host(client_addr) AS address FROM pg_stat_activity "
                       "WHERE datname = ? AND backend_type = 'client backend' AND pid <> pg_backend_pid() AND pid <> ? "
                       "ORDER BY backend_start"),
        {database, ownPid.isValid() ? ownPid.toInt() : 0});
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("OtherSessions"), database, admin->LastErrorText());
        return sessions;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString who = rs->Text(QStringLiteral("application_name"));
        const QString address = rs->Text(QStringLiteral("address"));
        sessions << (who.isEmpty() ? rs->Text(QStringLiteral("usename")) : who) + QStringLiteral(" (")
                        + (address.isEmpty() ? QStringLiteral("本机") : address) + QLatin1Char(')');
    }
    return sessions;
}

}  // namespace startup

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A temporary name beside the target, so that the final rename stays on one file system.
QString tempBeside(const QString& target)
{
    return target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Moves `from` over `to` in one step.
bool replaceFile(const QString& from, const QString& to, QString& error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        error = QStringLiteral("cannot replace %1").arg(to);
        QFile::remove(from);
        return false;
    }
    return true;
}

QString backupFile(const QString& path, db::Connection& conn)
{
    const QString tmp = tempBeside(path);
    // The copy carries fresh statistics, so that a restore plans well at once.
    db::RefreshStatistics(conn);
    if (!conn.Execute(QStringLiteral("VACUUM INTO ?"), {tmp})) {
        QFile::remove(tmp);
        return conn.LastErrorText();
    }
    QString error;
    if (QFile::setPermissions(tmp, kOwnerOnly))
        replaceFile(tmp, path, error);
    else
        error = QStringLiteral("cannot protect %1").arg(tmp);
    QFile::remove(tmp);
    return error;
}

QString backupServer(const QString& path, const QString& database, db::Connection& conn)
{
    if (!startup::IsDatabaseCode(database))
        return QStringLiteral("invalid database name");
    const QString tmp = tempBeside(path);
    QString error;
    // Made owner-only before the dump goes in, so that no other reader ever sees it.
    {
        QFile made(tmp);
        if (!made.open(QIODevice::WriteOnly) || !made.setPermissions(kOwnerOnly)) {
            made.remove();
            return QStringLiteral("cannot write %1").arg(tmp);
        }
    }
    if (!startup::RunPgTool(QStringLiteral("pg_dump"), conn.Server, conn.User, conn.Password,
                            {QStringLiteral("--format=custom"), QStringLiteral("--file"), tmp, database}, error)) {
        QFile::remove(tmp);
        return error;
    }
    replaceFile(tmp, path, error);
    return error;
}

// A backup turned away: the message to show.
QString refusal(startup::BackupFault fault, const QString& detail, bool* refused)
{
    if (refused)
        *refused = true;
    return startup::BackupRefusalText(fault, detail);
}

}  // namespace

QString DBBackupDatabase(const QString& path, const QString& database, db::Connection& conn, bool /*append*/)
{
    const QString error = conn.isServer() ? backupServer(path, database, conn) : backupFile(path, conn);
    if (!error.isEmpty())
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBBackupDatabase"), path, error);
    return error;
}

QString DBRestoreDatabase(const QString& path, const QString& database, const QString& /*dataFolder*/,
                          int /*fileNumber*/, bool replace, bool* refused)
{
    if (refused)
        *refused = false;
    if (!startup::IsDatabaseCode(database))
        return QStringLiteral("invalid database name");
    auto admin = startup::OpenServerAdmin();
    if (!admin->IsOpen())
        return admin->LastErrorText();
    if (!replace && admin->DatabaseExists(database))
        return QStringLiteral("数据库已经存在!");
    const QString file = QFileInfo(path).absoluteFilePath();
    // Nothing of the file runs before its table of contents is looked at.
    QString detail;
    if (const startup::BackupFault fault = startup::CheckServerArchive(file, detail);
        fault != startup::BackupFault::None)
        return refusal(fault, detail, refused);

    // Restore beside the live database first; it is replaced only when this worked.
    // The side names hold a '-', which no account-set code has.
    const QString staging = database + QStringLiteral("-restoring");
    const QString aside = database + QStringLiteral("-replaced");
    const auto drop = [&admin](const QString& name) {
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
    };
    const auto rename = [&admin](const QString& from, const QString& to) {
        return admin->Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(from), quoted(to)));
    };
    drop(staging);
    QString error;
    startup::RestoreLogin login(*admin);
    if (!login.Prepare(error))
        return error;
    // From template0: nothing of the server's template database goes in.
    if (!admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0%2").arg(quoted(staging), login.OwnerClause())))
        return admin->LastErrorText();
    const auto failed = [&](const QString& why) {
        drop(staging);
        return why;
    };
    if (!startup::RunPgTool(QStringLiteral("pg_restore"), gDBSource, login.User(), login.Password(),
                            {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                             QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                             QStringLiteral("--dbname"), staging, file},
                            error))
        return failed(error.isEmpty() ? QStringLiteral("restore failed") : error);
    if (!login.HandOver(staging, error))
        return failed(error);
    {
        // Only a whole account set goes live.
        auto restored = startup::OpenServerAdmin(staging);
        const startup::BackupFault fault = startup::CheckAccountSetDb(*restored, detail);
        if (fault != startup::BackupFault::None) {
            restored->Close();
            return failed(refusal(fault, detail, refused));
        }
        // A dump carries no planner statistics: the restored set is analysed
        // before it goes live (a failure, logged, leaves it to the next opening).
        db::RefreshStatistics(*restored);
    }
    // The live database steps aside (its sessions ended) and is dropped only
    // once the restored one carries its name; a failed step puts it back.
    const bool live = admin->DatabaseExists(database);
    if (live) {
        drop(aside);
        bool moved = false;
        for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
            admin->Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE datname = ? AND pid <> pg_backend_pid()"),
                           {database});
            moved = rename(database, aside);
            if (!moved)
                QThread::msleep(200);  // ended sessions take a moment to go
        }
        if (!moved)
            return failed(admin->LastErrorText());
    }
    if (!rename(staging, database)) {
        error = admin->LastErrorText();
        if (live)
            rename(aside, database);
        return failed(error);
    }
    if (live)
        drop(aside);
    return {};
}

QString DBRestoreFile(const QString& backup, const QString& target, bool* refused)
{
    if (refused)
        *refused = false;
    const QString tmp = tempBeside(target);
    const auto removeCopy = qScopeGuard([&tmp] {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
    });
    if (!QFile::copy(backup, tmp))
        return QStringLiteral("cannot copy %1").arg(backup);
    // The copy takes the restore's mark (a backup is readable by its owner only).
    QFile::setPermissions(tmp, QFile::permissions(tmp) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // Only a whole account set goes into the live file.
        db::Connection probe;
        probe.Server = tmp;
        probe.Open();
        QString detail;
        if (const startup::BackupFault fault = startup::CheckAccountSetDb(probe, detail);
            fault != startup::BackupFault::None)
            return refusal(fault, detail, refused);
    }
    QString error;
    if (!QFileInfo::exists(target)) {
        // No account set file yet: the copy becomes it.
        replaceFile(tmp, target, error);
        return error;
    }
    // Written into the live file under its lock, so that the file keeps its
    // mode and the other programs on it are told.
    db::Connection live;
    live.Server = target;
    if (!live.Open() || !live.RestoreFrom(tmp))
        return live.LastErrorText();
    return {};
}

bool DBCompactDatabase(std::unique_ptr<db::Connection>& conn)
{
    const bool ok = conn && conn->IsOpen() && conn->Execute(QStringLiteral("VACUUM"));
    if (ok) {
        msgbox::Info(QStringLiteral("已经成功压缩数据库了！"));
    } else {
        const QString error = conn ? conn->LastErrorText() : QString();
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBCompactDatabase"), {}, error);
        msgbox::Warn(QStringLiteral("压缩数据库失败！") + error);
    }
    return ok;
}
