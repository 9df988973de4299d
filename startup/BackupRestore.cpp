#include "startup/BackupRestore.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/ClientName.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/BackupCheck.h"
#include "startup/PgTools.h"
#include "startup/RestoreLeftovers.h"
#include "startup/RestoreLogin.h"
#include "startup/SchemaCheck.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>
#include <QScopeGuard>
#include <QVariant>

#include <cstdio>
#include <unistd.h>

namespace startup {

bool IsDatabaseCode(const QString& code)
{
    return code.size() <= 50 && db::sql::IsIdentifier(code);
}

std::unique_ptr<db::Connection> OpenServerAs(const QString& user, const QString& password, const QString& database)
{
    auto c = std::make_unique<db::Connection>();
    c->DBKind = 1;
    c->Server = gDBSource;
    c->User = user;
    c->Password = password;
    c->Database = database;
    c->Open();
    return c;
}

std::unique_ptr<db::Connection> OpenServerAdmin(const QString& database)
{
    return OpenServerAs(gDBUser, gDBPwd, database);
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
        const QString who = db::DecodeClientName(rs->Text(QStringLiteral("application_name")));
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
    const QString tmp = startup::CopyBeside(path);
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
    const QString tmp = startup::CopyBeside(path);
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

// File: `copy` made from the backup file `from`, checked, and given the
// template's views. None with `error` empty when it may go live; a fault
// (with `detail`) when the backup is turned away; else `error` says why it failed.
startup::BackupFault prepareFileCopy(const QString& from, const QString& copy, QString& detail, QString& error)
{
    detail.clear();
    error.clear();
    if (!db::CopyDatabaseFile(from, copy, detail))
        return startup::BackupFault::Damaged;
    // The copy takes the restore's mark (a backup is readable by its owner only).
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::Connection probe;
    probe.Server = copy;
    probe.Open();
    const startup::BackupFault fault = startup::CheckAccountSetDb(probe, detail);
    if (fault == startup::BackupFault::None)
        startup::RebuildFromTemplate(probe, error);
    return fault;
}

// Server: one part of a dump into the database `staging`.
bool restorePart(const startup::RestoreLogin& login, const QStringList& sections, const QString& staging,
                 const QString& file, QString& error)
{
    QStringList args{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--exit-on-error"),
                     QStringLiteral("--single-transaction")};
    for (const QString& section : sections)
        args << QStringLiteral("--section=") + section;
    args << QStringLiteral("--dbname") << staging << file;
    if (startup::RunPgTool(QStringLiteral("pg_restore"), gDBSource, login.User(), login.Password(), args, error))
        return true;
    if (error.isEmpty())
        error = QStringLiteral("restore failed");
    return false;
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
    const QString file = QFileInfo(path).absoluteFilePath();
    // Nothing of the file runs before its table of contents is looked at.
    QString detail;
    if (const startup::BackupFault fault = startup::CheckServerArchive(file, detail);
        fault != startup::BackupFault::None)
        return refusal(fault, detail, refused);
    // One restore of a set at a time; what a stopped one left goes first.
    const startup::ServerSetHold hold(*admin, database);
    if (!hold.Held())
        return QStringLiteral("另一个程序正在恢复帐套") + database + QStringLiteral("，请稍后再试！");
    startup::SweepServerRestore(*admin, database);
    if (!replace && admin->DatabaseExists(database))
        return QStringLiteral("数据库已经存在!");

    // Restore beside the live database first; it is replaced only when this worked.
    const QString staging = startup::StagingName(database);
    const QString aside = startup::AsideName(database);
    const auto drop = [&admin](const QString& name) {
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name)));
    };
    const auto rename = [&admin](const QString& from, const QString& to) {
        return admin->Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(from), quoted(to)));
    };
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
    // The tables first: their columns, defaults and checks are compared with
    // the template's before any row goes in, which would run them.
    if (!restorePart(login, {QStringLiteral("pre-data")}, staging, file, error))
        return failed(error);
    {
        auto restored = startup::OpenServerAdmin(staging);
        const startup::BackupFault fault = startup::CheckAccountSetDb(*restored, detail, startup::SchemaStage::Tables);
        if (fault != startup::BackupFault::None) {
            restored->Close();
            return failed(refusal(fault, detail, refused));
        }
    }
    if (!restorePart(login, {QStringLiteral("data"), QStringLiteral("post-data")}, staging, file, error))
        return failed(error);
    if (!login.HandOver(staging, error))
        return failed(error);
    {
        // Only a whole account set goes live, with the template's views.
        auto restored = startup::OpenServerAdmin(staging);
        const startup::BackupFault fault = startup::CheckAccountSetDb(*restored, detail);
        if (fault != startup::BackupFault::None) {
            restored->Close();
            return failed(refusal(fault, detail, refused));
        }
        if (!startup::RebuildFromTemplate(*restored, error))
            return failed(error);
        // A dump carries no planner statistics: the restored set is analysed
        // before it goes live (a failure, logged, leaves it to the next opening).
        db::RefreshStatistics(*restored);
    }
    // The live database steps aside (its sessions ended) and is dropped only
    // once the restored one carries its name; a failed step puts it back. A
    // program stopped between the two renames leaves this to the next
    // restore or log-in of the set (startup/RestoreLeftovers.h).
    const bool live = admin->DatabaseExists(database);
    if (live) {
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
    // What a stopped restore left beside the set goes first.
    const startup::FileSetHold hold(target);
    const QString tmp = startup::CopyBeside(target);
    const auto removeCopy = qScopeGuard([&tmp] {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
    });
    QString detail, error;
    // Only a whole account set goes into the live file.
    if (const startup::BackupFault fault = prepareFileCopy(backup, tmp, detail, error);
        fault != startup::BackupFault::None)
        return refusal(fault, detail, refused);
    if (!error.isEmpty())
        return error;
    if (!QFileInfo::exists(target)) {
        // No account set file yet: the copy becomes it.
        replaceFile(tmp, target, error);
        return error;
    }
    // Written into the live file under its lock, so that the file keeps its
    // mode and the other programs on it are told.
    db::Connection live;
    live.Server = target;
    live.Shared = true;
    if (!live.Open() || !live.RestoreFrom(tmp))
        return live.LastErrorText();
    return {};
}

QString DBImportFile(const QString& file, const QString& target, startup::BackupFault& fault, QString& detail)
{
    const startup::FileSetHold hold(target);
    const QString tmp = startup::CopyBeside(target);
    const auto removeCopy = qScopeGuard([&tmp] {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
    });
    QString error;
    fault = prepareFileCopy(file, tmp, detail, error);
    if (fault != startup::BackupFault::None)
        return startup::BackupRefusalText(fault, detail);
    // The checked copy takes its place whole, or nothing does; a file that
    // came there meanwhile stays.
    if (error.isEmpty() && ::link(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0)
        error = QStringLiteral("cannot create %1").arg(target);
    return error;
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
