#include "startup/RestoreLeftovers.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "startup/BackupRestore.h"
#include "startup/ServerLogin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace startup {

namespace {

// Advisory lock classes on the server's maintenance database.
constexpr int kSetLock = 8001;
constexpr int kRoleLock = 8002;
// The login roles restores make for themselves.
const QString kRestoreRoles = QStringLiteral("rolname LIKE 'shop\\_restore\\_%' ESCAPE '\\'");


void logged(db::Connection& admin, const QString& what, bool ok)
{
    if (!ok)
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("SweepServerRestore"), what, admin.LastErrorText());
}

bool endSessionsAndRename(db::Connection& admin, const QString& from, const QString& to)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        admin.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                     "WHERE datname = ? AND pid <> pg_backend_pid()"),
                      {from});
        if (admin.Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(db::sql::QuotedIdentifier(from), db::sql::QuotedIdentifier(to))))
            return true;
        QThread::msleep(200);  // ended sessions take a moment to go
    }
    return false;
}

void drop(db::Connection& admin, const QString& name)
{
    logged(admin, name, admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::sql::QuotedIdentifier(name))));
}

// The login roles of restores that no longer run, with the work databases
// they still own.
void sweepRestoreRoles(db::Connection& admin)
{
    if (!LoginIsPrivileged(admin))
        return;
    auto roles = admin.OpenRecordset(
        QStringLiteral("SELECT rolname FROM pg_roles WHERE ") + kRestoreRoles);
    for (; roles && !roles->Eof(); roles->MoveNext()) {
        const QString role = roles->Text(0);
        if (!HoldRestoreRole(admin, role))
            continue;
        admin.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = ?"), {role});
        auto owned = admin.OpenRecordset(
            QStringLiteral("SELECT datname FROM pg_database WHERE datdba = (SELECT oid FROM pg_roles WHERE rolname = ?) "
                           "AND (datname LIKE '%-restoring' OR datname LIKE '%-reading')"),
            {role});
        for (; owned && !owned->Eof(); owned->MoveNext())
            drop(admin, owned->Text(0));
        logged(admin, role, admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::sql::QuotedIdentifier(role))));
        ReleaseRestoreRole(admin, role);
    }
}

// A copy of a restore beside the set: "<set file>.<8 hex digits>.tmp", with
// the database's own files of it.
bool isCopyBeside(const QString& fileName, const QString& target)
{
    const QString stem = QFileInfo(target).fileName();
    if (!fileName.startsWith(stem + QLatin1Char('.')))
        return false;
    static const QRegularExpression tail(QStringLiteral("^\\.[0-9a-f]{8}\\.tmp(-journal|-wal|-shm)?$"));
    return tail.match(fileName.mid(stem.size())).hasMatch();
}

void removeCopiesBeside(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (isCopyBeside(name, target) && !QFile::remove(folder.filePath(name)))
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("SweepFileRestore"), folder.filePath(name),
                        QStringLiteral("cannot remove"));
}

// The work folders of the set's restores on this machine.
QStringList workFolders(const QString& code)
{
    return QDir::temp().entryList({RestoreWorkPattern(code)}, QDir::Dirs | QDir::Hidden);
}

// The work folders of killed restores of the set.
void removeWorkFolders(const QString& code)
{
    const QDir temp = QDir::temp();
    for (const QString& name : workFolders(code))
        if (!QDir(temp.filePath(name)).removeRecursively())
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("SweepServerRestore"), temp.filePath(name),
                        QStringLiteral("cannot remove"));
}

int openFolder(const QString& target)
{
    return ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

QString ReadingName(const QString& code)
{
    return code + QStringLiteral("-reading");
}

QString StagingName(const QString& code)
{
    // A '-', which no account-set code has.
    return code + QStringLiteral("-restoring");
}

QString AsideName(const QString& code)
{
    return code + QStringLiteral("-replaced");
}

QString RestoreWorkPattern(const QString& code)
{
    return QStringLiteral("shop-restore-") + code + QStringLiteral("-??????");
}

QString RestoreWorkTemplate(const QString& code)
{
    return QDir::temp().filePath(QStringLiteral("shop-restore-") + code + QStringLiteral("-XXXXXX"));
}

QString CopyBeside(const QString& target)
{
    return target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
}

ServerSetHold::ServerSetHold(db::Connection& admin, const QString& code, int patienceMs)
    : mAdmin(admin), mCode(code)
{
    const QDeadlineTimer patience(patienceMs);
    for (;;) {
        mHeld = admin.Scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))"), {kSetLock, code}).toBool();
        if (mHeld || patience.hasExpired() || !admin.IsOpen())
            return;
        QThread::msleep(100);
    }
}

ServerSetHold::~ServerSetHold()
{
    if (mHeld)
        mAdmin.Execute(QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))"), {kSetLock, mCode});
}

bool HoldRestoreRole(db::Connection& admin, const QString& role)
{
    return admin.Scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))"), {kRoleLock, role}).toBool();
}

void ReleaseRestoreRole(db::Connection& admin, const QString& role)
{
    admin.Execute(QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))"), {kRoleLock, role});
}

void SweepServerRestore(db::Connection& admin, const QString& code)
{
    const QString staging = StagingName(code);
    const QString aside = AsideName(code);
    const QString reading = ReadingName(code);
    // Which of the set and its work databases are there, in one read; none
    // is touched when that fails.
    QSet<QString> there;
    {
        auto rs = admin.OpenRecordset(QStringLiteral("SELECT lower(datname) FROM pg_database "
                                                     "WHERE lower(datname) IN (lower(?), lower(?), lower(?), lower(?))"),
                                      {code, staging, aside, reading});
        if (!rs) {
            logged(admin, code, false);
            return;
        }
        for (; !rs->Eof(); rs->MoveNext())
            there.insert(rs->Text(0));
    }
    const auto has = [&there](const QString& name) { return there.contains(name.toLower()); };
    const auto renamed = [&there](const QString& from, const QString& to) {
        there.remove(from.toLower());
        there.insert(to.toLower());
    };
    if (!has(code) && has(aside)) {
        // The restored database is checked before the live one steps aside:
        // when both are there, the restore is finished; else the live one
        // takes its name back.
        const bool finished = has(staging) && endSessionsAndRename(admin, staging, code);
        if (finished) {
            renamed(staging, code);
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("SweepServerRestore"), code,
                        QStringLiteral("finished the restore a stopped program left"));
        } else {
            const bool back = endSessionsAndRename(admin, aside, code);
            logged(admin, aside, back);
            if (back)
                renamed(aside, code);
        }
    }
    if (has(code) && has(aside))
        drop(admin, aside);
    if (has(staging))
        drop(admin, staging);
    if (has(reading))
        drop(admin, reading);
    sweepRestoreRoles(admin);
    removeWorkFolders(code);
}

namespace {

// Whether a restore of the set may have left what the sweep clears: one of
// its work databases, a work folder on this machine, or a restore role that
// the login may drop. Read on an open connection of the login to the
// server; true when it cannot be read.
bool mayHaveLeftovers(db::Connection& look, const QString& code)
{
    if (!workFolders(code).isEmpty())
        return true;
    auto rs = look.OpenRecordset(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_database WHERE datname IN (?, ?, ?)), "
                       "EXISTS (SELECT 1 FROM pg_roles WHERE %1)")
            .arg(kRestoreRoles),
        {AsideName(code), StagingName(code), ReadingName(code)});
    if (!rs || rs->Eof())
        return true;
    if (rs->Value(0).toBool())
        return true;
    bool read = false;
    return rs->Value(1).toBool() && (LoginIsPrivileged(look, &read) || !read);
}

}  // namespace

void SweepServerRestoreIfIdle(const QString& code, db::Connection* open)
{
    if (!IsDatabaseCode(code))
        return;
    // Nothing left, nothing to sweep: no session of its own is opened for it.
    if (open && open->isServer() && open->IsOpen() && open->TransactionDepth() == 0 && !mayHaveLeftovers(*open, code))
        return;
    auto admin = OpenServerAdmin();
    if (!admin->IsOpen())
        return;
    const ServerSetHold hold(*admin, code, 5000);
    if (hold.Held())
        SweepServerRestore(*admin, code);
}

FileSetHold::FileSetHold(const QString& target) : mFd(openFolder(target))
{
    if (mFd < 0)
        return;
    // Alone in the folder: no restore there runs, and what one left goes.
    if (::flock(mFd, LOCK_EX | LOCK_NB) == 0)
        removeCopiesBeside(target);
    ::flock(mFd, LOCK_SH);
}

FileSetHold::~FileSetHold()
{
    if (mFd >= 0)
        ::close(mFd);
}

void SweepFileRestore(const QString& target)
{
    const int fd = openFolder(target);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removeCopiesBeside(target);
    ::close(fd);
}

}  // namespace startup
