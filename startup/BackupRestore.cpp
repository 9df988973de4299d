#include "startup/BackupRestore.h"

#include "data/AccountUpgrade.h"
#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/busy/BusyWait.h"
#include "platform/db/Aside.h"
#include "platform/db/ClientName.h"
#include "platform/db/CopyIn.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/AccountSets.h"
#include "startup/ArchiveRows.h"
#include "startup/BackupCheck.h"
#include "startup/PgTools.h"
#include "startup/RestoreLeftovers.h"
#include "startup/SetFromBackup.h"
#include "startup/SchemaCheck.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QDeadlineTimer>
#include <QThread>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <functional>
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
    // This program's own: its connection and its work aside.
    QStringList ownPids;
    if (own && own->IsOpen())
        ownPids << QString::number(own->ServerPid());
    for (const int pid : db::AsideSessionPids(gDBSource))
        ownPids << QString::number(pid);
    const auto ask = [&](db::Connection& c) {
        return c.OpenRecordset(
            QStringLiteral("SELECT application_name, usename, host(client_addr) AS address FROM pg_stat_activity "
                           "WHERE datname = ? AND backend_type = 'client backend' AND pid <> pg_backend_pid() "
                           "AND pid <> ALL (CAST(? AS integer[])) ORDER BY backend_start"),
            {database, QStringLiteral("{%1}").arg(ownPids.join(QLatin1Char(',')))});
    };
    // Asked on the program's own connection when it has one that answers
    // outside a transaction (which would keep the list it saw first): the
    // server lists every database's sessions to any of them.
    std::unique_ptr<db::Connection> admin;
    auto rs = own && own->isServer() && own->IsOpen() && own->TransactionDepth() == 0 ? ask(*own) : nullptr;
    if (!rs) {
        admin = OpenServerAdmin();
        rs = ask(*admin);
    }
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

// What a file backup stopped with 取消 gives back (for the error log).
const QString kStoppedBackup = QStringLiteral("备份已经取消");

// A restore stopped before the live set was touched (`why`: by 取消, or a
// tool's time limit).
QString stoppedRestore(const QString& why, bool* refused)
{
    if (refused)
        *refused = true;
    return QStringLiteral("恢复已经停止（%1），帐套还是原来的数据！").arg(why);
}

QString backupFile(const QString& path, db::Connection& conn)
{
    // Under one bar whose 取消 stops it; a stopped backup leaves no file.
    busy::WorkWait progress(QStringLiteral("正在备份数据库，请稍候..."));
    conn.SetProgress([&progress] { return progress.Step(); });
    const auto progressBack = qScopeGuard([&conn] { conn.SetProgress({}); });
    const QString tmp = startup::CopyBeside(path);
    // The copy carries fresh statistics, so that a restore plans well at once.
    db::RefreshStatistics(conn);
    if (progress.Stopped() || !conn.Execute(QStringLiteral("VACUUM INTO ?"), {tmp}) || progress.Stopped()) {
        QFile::remove(tmp);
        return progress.Stopped() ? kStoppedBackup : conn.LastErrorText();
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

// Why a restored set of an earlier release did not go live: its upgrade,
// with the database's `error`, failed.
QString upgradeFailure(const QString& error)
{
    return QStringLiteral("帐套升级到本程序的版本（%1）失败，没有恢复！错误信息：").arg(data::kAccountDBVer) + error;
}

// File: `copy` (beside `target`) made from the template, with the rows of
// the backup file `from`, once that is checked as an account set, and
// upgraded. None with `error` empty when it may go live; a fault (with
// `detail`) when the backup is turned away; else `error` says why it failed.
// Under the bar of the work it is part of (a restore's), when there is one,
// whose 取消 stops it (Cancelled).
startup::BackupFault prepareFileCopy(const QString& from, const QString& target, const QString& copy, QString& detail,
                                     QString& error)
{
    detail.clear();
    error.clear();
    busy::WorkWait* const work = busy::WorkWait::Current();
    const auto step = [work] { return !work || work->Step(); };
    // The backup is read from a private copy, as its program would read it.
    const QString read = startup::CopyBeside(target);
    const auto removeRead = qScopeGuard([&read] {
        QFile::remove(read);
        QFile::remove(read + QStringLiteral("-journal"));
    });
    if (!db::CopyDatabaseFile(from, read, detail)) {
        detail = startup::LoggedReason(QStringLiteral("读不出备份文件"), detail);
        return startup::BackupFault::Damaged;
    }
    {
        db::Connection probe;
        probe.Server = read;
        probe.Open();
        // Its own tables come over with their plain columns only.
        if (const startup::BackupFault fault = startup::CheckAccountSetDb(probe, detail, startup::OwnTableUse::MadePlain);
            fault != startup::BackupFault::None)
            return fault;
    }
    if (!step())
        return startup::BackupFault::Cancelled;
    if (work)
        work->SetText(QStringLiteral("正在恢复数据库，请稍候..."));
    // Made as a new set is; the copy takes the restore's mark (owner only).
    if (!QFile::copy(startup::AccountSetTemplate(), copy)) {
        error = QStringLiteral("cannot copy %1").arg(startup::AccountSetTemplate());
        return startup::BackupFault::None;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::Connection made;
    made.Server = copy;
    if (!made.Open()) {
        error = made.LastErrorText();
        return startup::BackupFault::None;
    }
    if (work)
        made.SetProgress(step);
    const startup::BackupFault fault = startup::CopyBackupFileRows(made, read, detail, error);
    if (!step())
        return startup::BackupFault::Cancelled;
    if (fault != startup::BackupFault::None || !error.isEmpty())
        return fault;
    if (work)
        work->SetText(QStringLiteral("正在检查恢复的帐套，请稍候..."));
    // Analysed before the upgrade reads it, and so that the restored set
    // plans well at once (a failure, logged, leaves it to its opening).
    db::RefreshStatistics(made);
    if (!step())
        return startup::BackupFault::Cancelled;
    if (!data::UpgradeAccountSet(made, &error)) {
        error = upgradeFailure(error);
        return fault;
    }
    if (!step())
        return startup::BackupFault::Cancelled;
    return fault;
}

// Drops the copies this login kept for the template's earlier texts; one in
// use as a template just now stays until a later restore.
void dropOlderKeptCopies(db::Connection& admin, const QString& keptName)
{
    const QString prefix = startup::RestoreTemplateName({}).chopped(16);
    auto older = admin.OpenRecordset(QStringLiteral("SELECT datname FROM pg_database WHERE left(datname, ?) = ? "
                                                    "AND length(datname) = ? AND datname <> ? "
                                                    "AND datdba = (SELECT oid FROM pg_roles WHERE rolname = current_user)"),
                                     {int(prefix.size()), prefix, int(keptName.size()), keptName});
    QStringList names;
    for (; older && !older->Eof(); older->MoveNext())
        names << older->Value(0).toString();
    for (const QString& n : names)
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db::sql::QuotedIdentifier(n)));
}

// Server: the database `name`, holding the template's tables and views with
// none of their rows: a copy of the ones the first restore of this template
// kept, or made from the template's text, and then kept.
bool makeFromTemplate(db::Connection& admin, const QString& name, QString& error)
{
    const QString quoted = db::sql::QuotedIdentifier(name);
    const QString keptName = startup::RestoreTemplateName(admin.User);
    const QString kept = db::sql::QuotedIdentifier(keptName);
    // 取消 (of the restore this is part of) ends it at the step it comes in.
    busy::WorkWait* const work = busy::WorkWait::Current();
    const auto stopped = [&] { return admin.LastErrorWasCancelled() || (work && !work->Step()); };
    dropOlderKeptCopies(admin, keptName);
    if (stopped())
        return false;
    if (admin.DatabaseExists(keptName)) {
        if (data::CreateDatabaseByFiles(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quoted, kept)))
            return true;
        // Any other failure (another restore dropped the copy meanwhile) makes the database anew.
        if (stopped()) {
            error = admin.LastErrorText();
            return false;
        }
    }
    if (!data::CreateDatabaseByFiles(admin,
                          QStringLiteral("CREATE DATABASE %1 TEMPLATE template0%2").arg(quoted, data::ServerDatabaseLocale(admin)))) {
        error = admin.LastErrorText();
        return false;
    }
    {
        auto made = startup::OpenServerAdmin(name);
        if (!made->IsOpen()) {
            error = made->LastErrorText();
            return false;
        }
        if (stopped() || !startup::MakeFromTemplate(*made, error))
            return false;
    }
    if (stopped())
        return false;
    // Nobody connects to the kept copy. Another restore may have kept one meanwhile.
    if (!data::CreateDatabaseByFiles(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ALLOW_CONNECTIONS false").arg(kept, quoted))
        && !admin.DatabaseExists(keptName))
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBRestoreDatabase"), name, admin.LastErrorText());
    return true;
}

// Server: the planner's statistics of the set's tables that hold rows, as
// a restore filled them; an empty table needs none, and a table whose name
// is not written plain is left to the log-in, which takes what was never
// analysed.
void analyseFilled(db::Connection& conn)
{
    auto rs = conn.OpenRecordset(QStringLiteral("SELECT relname FROM pg_class WHERE relkind = 'r' "
                                                "AND relnamespace = current_schema()::regnamespace "
                                                "AND pg_relation_size(oid) > 0 ORDER BY 1"));
    QStringList filled;
    for (; rs && !rs->Eof(); rs->MoveNext())
        if (const QString name = rs->Text(0); db::sql::IsIdentifier(name) && name == name.toLower())
            filled << name;
    if (rs && !filled.isEmpty())
        db::RefreshStatistics(conn, filled);
}

// `text` into the file `path`, made anew.
bool writeFile(const QString& path, const QString& text)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) == text.toUtf8().size();
}

// pg_restore's text of the entries `list` (a file of pg_restore --list
// lines) of the archive `file`, to `sink`; nothing of it goes to a server.
bool archiveText(const QString& file, const QString& list, bool dataOnly, const std::function<bool(const QByteArray&)>& sink,
                 QString& error, bool& stopped)
{
    QStringList args{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--use-list=") + list,
                     QStringLiteral("--file=-")};
    args << (dataOnly ? QStringLiteral("--data-only") : QStringLiteral("--schema-only")) << file;
    return startup::StreamPgTool(QStringLiteral("pg_restore"), args, sink, error, &stopped);
}

// The most a table's text of the backup's own may take.
constexpr qsizetype kDefinitionBytes = 64 << 20;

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
    // The whole restore under one bar: 取消 stops it until the restored set
    // takes the live one's place.
    busy::WorkWait progress(QStringLiteral("正在检查备份文件，请稍候..."));
    auto admin = startup::OpenServerAdmin();
    if (!admin->IsOpen())
        return progress.Stopped() ? stoppedRestore(QStringLiteral("已经取消"), refused) : admin->LastErrorText();
    const QString file = QFileInfo(path).absoluteFilePath();
    // Nothing of the file runs before its table of contents is looked at.
    QString detail, contents;
    if (const startup::BackupFault fault = startup::CheckServerArchive(file, detail, &contents);
        fault != startup::BackupFault::None)
        return refusal(fault, detail, refused);
    // One restore of a set at a time; what a stopped one left goes first.
    const startup::ServerSetHold hold(*admin, database);
    if (!hold.Held())
        return progress.Stopped() ? stoppedRestore(QStringLiteral("已经取消"), refused)
                                  : QStringLiteral("另一个程序正在恢复帐套") + database + QStringLiteral("，请稍后再试！");
    startup::SweepServerRestore(*admin, database);
    if (!progress.Step())
        return stoppedRestore(QStringLiteral("已经取消"), refused);
    if (!replace && admin->DatabaseExists(database))
        return QStringLiteral("数据库已经存在!");

    // Restore beside the live database first; it is replaced only when this worked.
    const QString staging = startup::StagingName(database);
    const QString aside = startup::AsideName(database);
    // A session that just closed may linger on the server a moment: the
    // drop tries again for a while. True once the database is gone.
    const auto drop = [&admin](const QString& name) {
        const QDeadlineTimer patience(10000);
        for (;;) {
            if (admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::sql::QuotedIdentifier(name))))
                return true;
            if (patience.hasExpired() || !admin->IsOpen())
                return false;
            QThread::msleep(200);
        }
    };
    const auto rename = [&admin](const QString& from, const QString& to) {
        return admin->Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(db::sql::QuotedIdentifier(from), db::sql::QuotedIdentifier(to)));
    };
    QString error;
    // A failure of pg_restore reading the file turns the backup away; one
    // stopped (by the person, or at its time limit) says so, as does a
    // restore the person stopped at any other step, whatever failed then.
    bool stopped = false;
    const auto stoppedText = [&](const QString& why) { return stoppedRestore(why, refused); };
    // One session on the restored database reads its columns before the
    // rows go in and checks it after.
    std::unique_ptr<db::Connection> restored;
    const auto failed = [&](const QString& why) {
        restored.reset();
        drop(staging);
        if (progress.Stopped() && !stopped)
            return stoppedText(QStringLiteral("已经取消"));
        return why.isEmpty() ? QStringLiteral("restore failed") : why;
    };
    const auto unreadable = [&](const QString& why) {
        if (stopped)
            return failed(stoppedText(why));
        return failed(refusal(startup::BackupFault::Damaged, startup::LoggedReason(QStringLiteral("备份文件中的数据读不出来"), why),
                              refused));
    };
    // The backup's own text never goes to the server: pg_restore writes it
    // to the program, which takes each table's rows from it into a set made
    // from the template and sends them through its own COPY.
    const QTemporaryDir work(startup::RestoreWorkTemplate(database));  // the owner's only
    if (!work.isValid())
        return QStringLiteral("cannot make a temporary folder in %1: %2").arg(QDir::tempPath(), work.errorString());
    // The columns of a table of the backup's own are read from its text.
    startup::ColumnTypes own;
    if (const QString entries = startup::OwnTableEntries(contents); !entries.isEmpty()) {
        const QString list = work.filePath(QStringLiteral("own.list"));
        if (!writeFile(list, entries))
            return failed(QStringLiteral("cannot write %1").arg(list));
        QByteArray text;
        if (!archiveText(file, list, false, [&text](const QByteArray& piece) {
                text += piece;
                return text.size() <= kDefinitionBytes;
            }, error, stopped))
            return unreadable(error);
        own = startup::ReadTableDefinitions(QString::fromUtf8(text));
    }
    const QString rowEntries = startup::RowEntries(contents);
    const QString list = work.filePath(QStringLiteral("rows.list"));
    if (!writeFile(list, rowEntries))
        return failed(QStringLiteral("cannot write %1").arg(list));
    progress.SetText(QStringLiteral("正在恢复数据库，请稍候..."));
    if (!progress.Step() || !makeFromTemplate(*admin, staging, error))
        return failed(error);
    QHash<QString, QStringList> templateColumns;
    restored = startup::OpenServerAdmin(staging);
    if (!restored->IsOpen() || !startup::TableColumnsOf(*restored, templateColumns, error))
        return failed(restored->LastErrorText());
    {
        db::CopyIn to;
        if (!progress.Step() || !to.Open(gDBSource, gDBUser, gDBPwd, staging) || !to.Execute(QStringLiteral("BEGIN")))
            return failed(to.LastErrorText());
        const QStringList views = data::TemplateObjectNames(data::TemplateKind::Account, QStringLiteral("VIEW"));
        startup::ArchiveRows rows(to, rowEntries.split(QLatin1Char('\n'), Qt::SkipEmptyParts), templateColumns,
                                  QSet<QString>(views.begin(), views.end()), own);
        const bool read = archiveText(file, list, true, [&rows](const QByteArray& piece) { return rows.Take(piece); }, error, stopped);
        if (rows.Fault() != startup::BackupFault::None)
            return failed(refusal(rows.Fault(), rows.Detail(), refused));
        if (!rows.Error().isEmpty())
            return failed(rows.Error());
        if (!read)
            return unreadable(error);
        if (!rows.Finish())
            return failed(rows.Fault() != startup::BackupFault::None ? refusal(rows.Fault(), rows.Detail(), refused) : rows.Error());
        if (!progress.Step())
            return failed({});
        if (!to.Execute(QStringLiteral("COMMIT"))) {
            // The server's last checks of the rows turn the backup away.
            if (startup::FaultOfTheBackup(to.LastErrorState()))
                return failed(refusal(startup::BackupFault::Damaged,
                                      startup::LoggedReason(QStringLiteral("备份文件中的数据存放不进帐套"), to.LastErrorText()), refused));
            return failed(to.LastErrorText());
        }
    }
    progress.SetText(QStringLiteral("正在检查恢复的帐套，请稍候..."));
    {
        if (!progress.Step())
            return failed({});
        const startup::BackupFault fault = startup::CheckAccountSetDb(*restored, detail);
        if (fault != startup::BackupFault::None)
            return failed(refusal(fault, detail, refused));
        if (!progress.Step() || !startup::FollowLargestIds(*restored, error, refused))
            return failed(error);
        // Upgraded as an account set of an earlier release is at its opening.
        if (!progress.Step() || !data::UpgradeAccountSet(*restored, &error))
            return failed(upgradeFailure(error));
        // The restored set is analysed before it goes live (a failure,
        // logged, leaves it to the next opening).
        analyseFilled(*restored);
        restored.reset();
    }
    // The last word of the person: from here the live set is being replaced.
    if (!progress.Step())
        return failed({});
    progress.Unstoppable(QStringLiteral("正在用恢复的数据替换帐套，这一步不能取消，请稍候..."));
    // The live database steps aside (its sessions ended) and is dropped only
    // once the restored one carries its name; a failed step puts it back. A
    // program stopped between the two renames leaves this to the next
    // restore or log-in of the set (startup/RestoreLeftovers.h).
    const bool live = admin->DatabaseExists(database);
    if (live) {
        bool moved = false;
        for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
            // Each ended session waited for until it is gone (five seconds at most).
            admin->Execute(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                          "WHERE datname = ? AND pid <> pg_backend_pid()"),
                           {database});
            moved = rename(database, aside);
            if (!moved)
                QThread::msleep(200);  // a session that came meanwhile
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
    // The whole restore under one bar: 取消 stops it until the live file is written.
    busy::WorkWait progress(QStringLiteral("正在检查备份文件，请稍候..."));
    // What a stopped restore left beside the set goes first.
    const startup::FileSetHold hold(target);
    const QString tmp = startup::CopyBeside(target);
    const auto removeCopy = qScopeGuard([&tmp] {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
    });
    QString detail, error;
    // Only a whole account set goes into the live file.
    const startup::BackupFault fault = prepareFileCopy(backup, target, tmp, detail, error);
    if (progress.Stopped() || !progress.Step())
        return stoppedRestore(QStringLiteral("已经取消"), refused);
    if (fault != startup::BackupFault::None)
        return refusal(fault, detail, refused);
    if (!error.isEmpty())
        return error;
    progress.Unstoppable(QStringLiteral("正在用恢复的数据替换帐套，这一步不能取消，请稍候..."));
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
    if (!live.Open() || !live.RestoreFrom(tmp)) {
        // The driver's own text for the error log, the person's words back.
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBRestoreFile"), target, live.LastErrorText());
        return live.IsOpen() ? live.FailureMessageWithReason({}) : startup::ConnectFailureReason(live);
    }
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
    fault = prepareFileCopy(file, target, tmp, detail, error);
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
        msgbox::Warn(conn ? conn->FailureMessageWithReason(QStringLiteral("压缩数据库失败！")) : QStringLiteral("压缩数据库失败！"));
    }
    return ok;
}
