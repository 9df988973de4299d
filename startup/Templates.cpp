/*
 * Builds database tables from schema text files. ApplyTemplate fills the placeholders for the
 * connection's kind of database, cuts the text into statements and runs them, one transaction for
 * each file. CreateServerDatabase first creates an empty database over an administrative
 * connection, then applies the template over a second one, and drops the database again if that
 * fails. Both return the error text, so an empty text means success.
 */
#include "startup/Templates.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Dialect.h"
#include "startup/BackupRestore.h"

#include <QFile>
#include <QRegularExpression>

namespace startup {

namespace {

// The files run in the order listed and commit one by one, so when the second fails, the tables of
// the first stay.
QStringList files(Template t)
{
    switch (t) {
    case Template::System: return {QStringLiteral("style.sql"), QStringLiteral("system.sql")};
    case Template::Management: return {QStringLiteral("management.sql")};
    case Template::AccountSet: return {QStringLiteral("goodslib.sql"), QStringLiteral("account.sql")};
    }
    return {};
}

}  // namespace

QString ApplyTemplate(db::Connection& conn, Template t)
{
    for (const QString& name : files(t)) {
        // The folder is fixed at build time through the SHOP_SOURCE_DIR macro.
        QFile f(QStringLiteral(SHOP_SOURCE_DIR "/data/schema/") + name);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("missing ") + name;
        QString text = QString::fromUtf8(f.readAll());
        text.replace(QStringLiteral("{IDENTITY}"), db::sql::IdentityType(conn));
        // In parentheses because SQLite accepts an expression as a column default only in that
        // form.
        text.replace(QStringLiteral("{NOW}"), QLatin1Char('(') + db::sql::Now(conn) + QLatin1Char(')'));
        text.replace(QStringLiteral("{BLOB}"), conn.isServer() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
        // Comment lines go before the text is split, as a semicolon at the end of one would cut a
        // statement. A comment behind code on the same line stays.
        QStringList lines;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        conn.BeginTrans();
        // Only a semicolon at the end of a line separates statements; one inside a line does not.
        for (const QString& stmt : lines.join(QLatin1Char('\n')).split(QRegularExpression(QStringLiteral(";\\s*\\n")))) {
            if (stmt.trimmed().isEmpty())
                continue;
            // The last statement may end the file without a line break and so still carry its
            // semicolon, which is removed here.
            if (!conn.Execute(stmt.trimmed().remove(QRegularExpression(QStringLiteral(";\\s*$"))))) {
                // Taken before the rollback so that it still tells of the statement that failed.
                const QString error = conn.LastErrorText();
                conn.RollbackTrans();
                return error;
            }
        }
        conn.CommitTrans();
    }
    return {};
}

QString CreateServerDatabase(const QString& name, Template t)
{
    // The name is placed between quotes in the SQL text below, so it has to pass this check first.
    if (!IsDatabaseCode(name))
        return QStringLiteral("invalid database name");
    auto admin = OpenServerAdmin();
    if (!admin->IsOpen())
        return admin->LastErrorText();
    if (!admin->Execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
        return admin->LastErrorText();
    // A PostgreSQL session belongs to one database, so filling the new one takes a connection of
    // its own.
    db::Connection conn;
    conn.DBKind = 1;
    conn.Server = admin->Server;
    conn.User = admin->User;
    conn.Password = admin->Password;
    conn.Database = name;
    QString error = conn.Open() ? ApplyTemplate(conn, t) : conn.LastErrorText();
    // Closed before the drop below, since PostgreSQL does not drop a database that is in use;
    // FORCE ends sessions that remain.
    conn.Close();
    // CREATE DATABASE cannot be part of a transaction, so a failed template is undone by dropping
    // the database.
    if (!error.isEmpty())
        admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    return error;
}

}  // namespace startup
