/*
 * Creates and removes the temporary PostgreSQL role that a restore runs as when the program's own
 * login is privileged. Prepare comes first and decides; an empty mRole afterwards means that the
 * restore uses the program's login, and the other methods branch on that. HandOver must run once
 * the database is filled, and the destructor then drops the role and gives up its lock.
 */
#include "startup/RestoreLogin.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/ScramVerifier.h"
#include "startup/BackupRestore.h"
#include "startup/RestoreLeftovers.h"
#include "startup/ServerLogin.h"

#include <QDateTime>

#include <QLatin1Char>
#include <QRandomGenerator>
#include <QVariant>

namespace startup {

namespace {

// `words` random 32-bit words as hex digits.
QString randomHex(int words)
{
    QString text;
    // Each word is padded to eight digits, so randomHex(2) is 16 characters long and randomHex(4)
    // is 32.
    for (int i = 0; i < words; ++i)
        text += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return text;
}

}  // namespace

RestoreLogin::~RestoreLogin()
{
    if (mRole.isEmpty())
        return;
    // PostgreSQL refuses to drop a role that still owns anything, so the new database must be
    // handed over or dropped before this object goes. The lock is released last, or a sweep could
    // take the role as abandoned while it is still being dropped.
    mAdmin.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = ?"), {mRole});
    if (!mAdmin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::sql::QuoteName(mAdmin, mRole))))
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBRestoreDatabase"), mRole, mAdmin.LastErrorText());
    ReleaseRestoreRole(mAdmin, mRole);
}

bool RestoreLogin::Prepare(QString& error)
{
    bool read = false;
    if (!LoginIsPrivileged(mAdmin, &read)) {
        if (!read)
            error = mAdmin.LastErrorText();
        return read;
    }
    mRole = QStringLiteral("shop_restore_") + randomHex(2);
    mPassword = randomHex(4);
    // Held while this restore runs: a sweep drops only roles no one holds.
    // The statement carries what the server keeps of the password, never
    // the password; the role cannot log in after a day.
    const bool made = HoldRestoreRole(mAdmin, mRole)
        && mAdmin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                         "NOREPLICATION NOBYPASSRLS VALID UNTIL '%3'")
                              .arg(mRole, db::ScramSha256Verifier(mPassword),
                                   QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate)));
    // With mRole empty again, the destructor touches no role.
    if (!made) {
        error = mAdmin.LastErrorText();
        mRole.clear();
        return false;
    }
    return true;
}

QString RestoreLogin::User() const
{
    return mRole.isEmpty() ? gDBUser : mRole;
}

QString RestoreLogin::Password() const
{
    return mRole.isEmpty() ? gDBPwd : mPassword;
}

QString RestoreLogin::OwnerClause() const
{
    return mRole.isEmpty() ? QString() : QStringLiteral(" OWNER ") + db::sql::QuoteName(mAdmin, mRole);
}

bool RestoreLogin::HandOver(const QString& database, QString& error)
{
    if (mRole.isEmpty())
        return true;
    // REASSIGN OWNED reaches only the tables of the database it runs in, hence a connection to the
    // restored one instead of mAdmin. DROP OWNED must come second: it clears the role's remaining
    // grants, but run first it would delete the restored tables.
    auto restored = OpenServerAdmin(database);
    const QString role = db::sql::QuoteName(*restored, mRole);
    if (!restored->IsOpen() || !restored->Execute(QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER").arg(role))
        || !restored->Execute(QStringLiteral("DROP OWNED BY %1").arg(role))) {
        error = restored->LastErrorText();
        return false;
    }
    return true;
}

}  // namespace startup
