/*
 * Moves the program from a privileged server login to one that owns its databases.
 * OfferAccountSetLogin tests the current login, asks for a name and password, and passes them with
 * the database list to MakeAccountSetLogin, which makes or takes the role and transfers ownership
 * over the old connection. The stored settings and gDbMng change only after the new login has
 * connected, so a failure before that leaves the program on its old login. Transfers already made
 * are not undone.
 */
#include "startup/ServerLogin.h"

#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/PasswordBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/ScramVerifier.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/Services.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QStringList>
#include <QVariant>

namespace startup {

namespace {

// Whether the role has rights over the server's files or programs, over
// other roles (which lets it take those rights), or over every database's data.
QString privilegedSql(const QString& role)
{
    // `role` is pasted in as an SQL expression: current_user as it stands, or a name already in
    // single quotes. A name missing from pg_roles gives no row rather than false, which
    // MakeAccountSetLogin takes as a role still to be made.
    return QStringLiteral("SELECT rolsuper OR rolcreaterole OR pg_has_role(%1, 'pg_execute_server_program', 'MEMBER') "
                          "OR pg_has_role(%1, 'pg_write_server_files', 'MEMBER') "
                          "OR pg_has_role(%1, 'pg_read_server_files', 'MEMBER') "
                          "OR pg_has_role(%1, 'pg_read_all_data', 'MEMBER') "
                          "OR pg_has_role(%1, 'pg_write_all_data', 'MEMBER') FROM pg_roles WHERE rolname = %1")
        .arg(role);
}

// Every table, view and sequence of the database's schema to `role`, which
// must already own the database (a sequence of a column goes with its table).
bool giveObjects(const QString& database, const QString& role, QString& error)
{
    // A connection reaches only its own database's catalogue, so each database needs one of its
    // own.
    auto conn = OpenServerAdmin(database);
    const bool ok = conn->IsOpen()
        && conn->Execute(QStringLiteral(
                             "DO $$DECLARE r record; BEGIN "
                             "FOR r IN SELECT c.oid::regclass AS name, CASE c.relkind WHEN 'v' THEN 'VIEW' "
                             "WHEN 'm' THEN 'MATERIALIZED VIEW' WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END AS kind "
                             "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'S') "
                             "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass "
                             "AND d.objid = c.oid AND d.deptype IN ('a', 'i')) LOOP "
                             "EXECUTE format('ALTER %s %s OWNER TO %I', r.kind, r.name, '%1'); END LOOP; END$$")
                             .arg(role));
    if (!ok)
        error = conn->LastErrorText();
    return ok;
}

bool logsIn(const QString& name, const QString& password, QString& error)
{
    // Connects to the postgres database, so the test does not depend on any account set.
    const auto probe = OpenServerAs(name, password, QStringLiteral("postgres"));
    if (!probe->IsOpen())
        error = probe->LastErrorText();
    return probe->IsOpen();
}

// The account sets and the management database this login works on.
QStringList ownDatabases()
{
    QStringList names{gDbMng->Database, QLatin1String(data::kServerAccountTemplateDb)};
    auto rs = gDbMng->OpenRecordset(QStringLiteral("Select DBName From DBList"));
    for (; rs && !rs->Eof(); rs->MoveNext())
        names << rs->Text(0);
    return names;
}

QString ask(const QString& label, QLineEdit::EchoMode mode, const QString& preset = {})
{
    QInputDialog box(MainWindow());
    box.setWindowTitle(gAppTitle);
    box.setLabelText(label);
    box.setTextEchoMode(mode);
    box.setTextValue(preset);
    if (mode == QLineEdit::Password)
        SetPasswordBox(box.findChild<QLineEdit*>());
    // Cancelling and leaving the box empty both come back as an empty string.
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

}  // namespace

bool LoginIsPrivileged(db::Connection& conn, bool* read)
{
    const QVariant privileged = conn.Scalar(privilegedSql(QStringLiteral("current_user")));
    if (read)
        *read = privileged.isValid();
    return privileged.toBool();
}

bool MakeAccountSetLogin(db::Connection& admin, const QString& name, const QString& password,
                         const QStringList& databases, QString& error)
{
    // The name goes unquoted into CREATE ROLE, where the server folds it to lower case: Shop would
    // be made as shop, while the lookup for 'Shop' would still find nothing.
    if (!db::sql::IsIdentifier(name) || name != name.toLower()) {
        error = QStringLiteral("登录名只能由小写字母、数字和下划线组成，且不能以数字开头！");
        return false;
    }
    const QVariant there = admin.Scalar(privilegedSql(QStringLiteral("'%1'").arg(name)));
    if (there.isValid() && there.toBool()) {
        error = QStringLiteral("登录") + name + QStringLiteral("本身就有超级用户的权限！");
        return false;
    }
    // A role already there keeps its password and must log in with the one given before it
    // receives any database.
    if (!there.isValid()) {
        // Made with what the server keeps of the password: the password
        // itself never goes into a statement.
        if (!admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB NOSUPERUSER NOCREATEROLE NOREPLICATION "
                                          "NOBYPASSRLS PASSWORD '%2'")
                               .arg(name, db::ScramSha256Verifier(password)))) {
            error = admin.LastErrorText();
            return false;
        }
    } else if (!logsIn(name, password, error)) {
        return false;
    }
    for (const QString& database : databases) {
        // Names that are no database code, or that the server lacks, are skipped without an error.
        if (!IsDatabaseCode(database) || !admin.DatabaseExists(database))
            continue;
        // The database goes first, as giveObjects expects the role to own it already.
        if (!admin.Execute(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO %2").arg(database, name))) {
            error = admin.LastErrorText();
            return false;
        }
        if (!giveObjects(database, name, error))
            return false;
    }
    // For a role just made, this is the first proof that its password works.
    return logsIn(name, password, error);
}

void OfferAccountSetLogin()
{
    // The rights query comes last, after the pointer and connection tests it relies on.
    if (gLoginOfferShown || !gDbMng || !gDbMng->isServer() || !gDbMng->IsOpen() || !LoginIsPrivileged(*gDbMng))
        return;
    // Set before the question, so a refusal or a failed attempt is not followed by another offer
    // in this run.
    gLoginOfferShown = true;
    if (!msgbox::AskYesNo(
            QStringLiteral("数据库登录[") + gDBUser
            + QStringLiteral("]是超级用户，可以读写数据库服务器上的文件、运行服务器上的程序：帐套中的视图、默认值和报表中的语句都会带着这些权限运行，"
                             "一个帐套的管理员也能读出其他帐套的数据。\n\n建议改用一个没有这些权限、只拥有帐套数据库的登录。现在设置这个登录吗？")))
        return;
    const QString name = ask(QStringLiteral("帐套登录名："), QLineEdit::Normal, QStringLiteral("shop")).trimmed();
    if (name.isEmpty())
        return;
    const QString password = ask(QStringLiteral("登录") + name + QStringLiteral("的密码："), QLineEdit::Password);
    if (password.isEmpty()) {
        msgbox::Warn(QStringLiteral("密码不能为空!"));
        return;
    }
    // Bound as a parameter because the name has not yet been checked as an identifier. Only a new
    // role needs the password typed twice; an existing one has it tested by logging in.
    const bool isNew = !gDbMng->Scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {name}).isValid();
    if (isNew && ask(QStringLiteral("请再输入一次登录") + name + QStringLiteral("的密码："), QLineEdit::Password) != password) {
        msgbox::Warn(QStringLiteral("两次输入的密码不一致！"));
        return;
    }
    QString error;
    if (!MakeAccountSetLogin(*gDbMng, name, password, ownDatabases(), error)) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("OfferAccountSetLogin"), name, error);
        msgbox::Warn(QStringLiteral("没有改用登录") + name + QStringLiteral("：") + error);
        return;
    }
    StoreServerLogin(name, password);
    gDbMng->User = name;
    gDbMng->Password = password;
    // The management connection is reopened under the new login; without it the program cannot go
    // on.
    if (!gDbMng->Open())
        EndProgram(1);
    msgbox::Info(QStringLiteral("已经改用登录") + name
                 + QStringLiteral("连接帐套。其他工作站请在数据库连接设置中也使用这个登录和密码。"));
}

}  // namespace startup
