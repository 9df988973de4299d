#include "startup/RestoreLogin.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "startup/BackupRestore.h"

#include <QLatin1Char>
#include <QRandomGenerator>
#include <QVariant>

namespace startup {

namespace {

// `words` random 32-bit words as hex digits.
QString randomHex(int words)
{
    QString text;
    for (int i = 0; i < words; ++i)
        text += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return text;
}

}  // namespace

RestoreLogin::~RestoreLogin()
{
    if (mRole.isEmpty())
        return;
    mAdmin.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = ?"), {mRole});
    if (!mAdmin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::sql::QuoteName(mAdmin, mRole))))
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBRestoreDatabase"), mRole, mAdmin.LastErrorText());
}

bool RestoreLogin::Prepare(QString& error)
{
    const QVariant privileged = mAdmin.Scalar(QStringLiteral(
        "SELECT rolsuper OR pg_has_role(current_user, 'pg_execute_server_program', 'MEMBER') "
        "OR pg_has_role(current_user, 'pg_write_server_files', 'MEMBER') "
        "OR pg_has_role(current_user, 'pg_read_server_files', 'MEMBER') FROM pg_roles WHERE rolname = current_user"));
    if (!privileged.isValid()) {
        error = mAdmin.LastErrorText();
        return false;
    }
    if (!privileged.toBool())
        return true;
    mRole = QStringLiteral("shop_restore_") + randomHex(2);
    mPassword = randomHex(4);
    // The password goes as a bound value, never in statement text that a
    // server log may keep; the role cannot log in after a day, should a
    // failure leave it behind.
    const bool made =
        mAdmin.Execute(QStringLiteral("SELECT set_config('shop.restore_password', ?, false)"), {mPassword})
        && mAdmin.Execute(QStringLiteral("DO $$BEGIN EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L NOSUPERUSER "
                                         "NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS VALID UNTIL %L', '%1', "
                                         "current_setting('shop.restore_password'), "
                                         "(now() + interval '1 day')::text); END$$")
                              .arg(mRole));
    mAdmin.Execute(QStringLiteral("SELECT set_config('shop.restore_password', '', false)"));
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
