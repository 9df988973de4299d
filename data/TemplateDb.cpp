/*
 * Builds databases from SQL text compiled into the program as Qt resources. The table in kinds()
 * ties each kind to its file name, row folder and schema texts; TemplateScripts reads these and
 * CreateTemplateDatabase runs them on an open connection. WriteTemplateFile and
 * CreateServerDatabase wrap that step: they fill a database under a temporary name and rename it
 * when complete. CloneServerDatabase copies an existing server database instead.
 */
#include "data/TemplateDb.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <atomic>

namespace data {

namespace {

const QString kModule = QStringLiteral("TemplateDb");

struct KindInfo {
    TemplateKind kind;
    const char* fileName;
    const char* folder;
    QStringList schemaFiles;
};

// One row per kind. Schema files run in the order listed here. goodslib.sql serves three kinds and
// style.sql two, so a change to either text reaches each kind that lists it.
const QList<KindInfo>& kinds()
{
    static const QList<KindInfo> list = {
        {TemplateKind::System, "qrcfg.sys", "system", {"style.sql", "system.sql"}},
        {TemplateKind::Management, "dbmng.sys", "management", {"management.sql"}},
        {TemplateKind::Account, "qrtmp.sys", "account", {"goodslib.sql", "account.sql"}},
        {TemplateKind::GoodsLibrary, "bvMtl.mtl", "goodslib", {"goodslib.sql"}},
        {TemplateKind::Style, "style.grd", "style", {"style.sql"}},
        {TemplateKind::Language, "bvLan.sys", "lan", {"lan.sql"}},
        {TemplateKind::EditionGoods, "mtl60.mtl", "mtl60", {"goodslib.sql"}},
    };
    return list;
}

const KindInfo& info(TemplateKind kind)
{
    for (const KindInfo& k : kinds())
        if (k.kind == kind)
            return k;
    // A kind without a row gets the first row, System, so a new TemplateKind value needs its row
    // in kinds().
    return kinds().first();
}

// Gives an empty string when the resource cannot be opened; CreateTemplateDatabase relies on this
// to notice a schema text that was not built in.
QString readResource(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool fail(const QString& proc, const QString& context, const QString& why, QString* error)
{
    WriteErrLog(kModule, proc, context, why);
    if (error)
        *error = why;
    return false;
}

void copySettings(const db::Connection& from, db::Connection& to, const QString& database)
{
    to.DBKind = from.DBKind;
    to.Server = from.Server;
    to.User = from.User;
    to.Password = from.Password;
    to.Database = database;
}

}  // namespace

QList<TemplateKind> AllTemplateKinds()
{
    QList<TemplateKind> out;
    for (const KindInfo& k : kinds())
        out << k.kind;
    return out;
}

QString TemplateFileName(TemplateKind kind)
{
    return QString::fromLatin1(info(kind).fileName);
}

QString TemplateFolder(TemplateKind kind)
{
    return QString::fromLatin1(info(kind).folder);
}

// Schema texts come first because the rows need their tables. Row files follow by name, so a file
// whose rows depend on another's must sort after it.
QList<SqlScript> TemplateScripts(TemplateKind kind)
{
    QList<SqlScript> scripts;
    for (const QString& file : info(kind).schemaFiles) {
        const QString path = QStringLiteral(":/data/schema/") + file;
        scripts << SqlScript{QStringLiteral("schema/") + file, readResource(path), true};
    }
    const QString folder = QStringLiteral(":/data/config/") + TemplateFolder(kind);
    const QFileInfoList rows = QDir(folder).entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : rows)
        scripts << SqlScript{QStringLiteral("config/%1/%2").arg(TemplateFolder(kind), fi.fileName()),
                             readResource(fi.filePath()), false};
    return scripts;
}

// The markers are not replaced here, as there is no connection to choose for: a statement may
// still hold {IDENTITY} or {NOW}.
QStringList TemplateSchemaStatements(TemplateKind kind)
{
    QStringList statements;
    for (const SqlScript& script : TemplateScripts(kind))
        if (script.schema)
            statements << SplitStatements(script.text);
    return statements;
}

// The name is taken as the word right after the type, up to a blank or "(": for type TABLE,
// "CREATE TABLE Goods(ID" gives "goods". Statements that start otherwise are skipped.
QStringList TemplateObjectNames(TemplateKind kind, const QString& type)
{
    const QString head = QStringLiteral("CREATE ") + type + QLatin1Char(' ');
    QStringList names;
    for (const QString& statement : TemplateSchemaStatements(kind)) {
        const QString st = statement.trimmed();
        if (!st.startsWith(head, Qt::CaseInsensitive))
            continue;
        const QString rest = st.mid(head.size()).trimmed();
        const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[\\s(]")));
        names << rest.left(end < 0 ? rest.size() : end).toLower();
    }
    return names;
}

bool CreateTemplateDatabase(db::Connection& conn, TemplateKind kind, QString* error)
{
    const QList<SqlScript> scripts = TemplateScripts(kind);
    // Only schema texts are checked: an empty row file simply yields no statements.
    for (const SqlScript& s : scripts)
        if (s.schema && s.text.isEmpty())
            return fail(QStringLiteral("CreateTemplateDatabase"), TemplateFileName(kind),
                        QStringLiteral("%1 is missing from the program").arg(s.name), error);
    QString why;
    if (!RunSqlScripts(conn, scripts, &why))
        return fail(QStringLiteral("CreateTemplateDatabase"), TemplateFileName(kind), why, error);
    return true;
}

bool WriteTemplateFile(const QString& path, TemplateKind kind, QString* error)
{
    const QString proc = QStringLiteral("WriteTemplateFile");
    const QString temp = path + QStringLiteral(".new");
    // A file left by a broken-off run would still hold its tables, and the CREATE statements would
    // then fail.
    QFile::remove(temp);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Shows early whether the folder can be written. SQLite takes the resulting empty file as
        // a new database; the block closes it before SQLite opens it.
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly))
            return fail(proc, path, QStringLiteral("cannot write %1").arg(temp), error);
    }
    bool made = false;
    QString why;
    {
        // The block ends the connection before the file is removed or renamed, since Windows
        // refuses both while it is open.
        db::Connection conn;
        conn.DBKind = static_cast<int>(db::Kind::File);
        conn.Server = temp;
        if (!conn.Open())
            why = conn.LastErrorText();
        else
            made = CreateTemplateDatabase(conn, kind, &why);
    }
    if (!made) {
        QFile::remove(temp);
        return fail(proc, path, why, error);
    }
    // QFile::rename does not overwrite, so the old file has to go first. This happens only once
    // the new one is complete.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        return fail(proc, path, QStringLiteral("cannot replace %1").arg(path), error);
    }
    return true;
}

QString ServerDatabaseLocale(db::Connection& admin)
{
    // The number has the form 150004 for 15.4, hence the comparison with 150000 below.
    const int version = admin.Scalar(QStringLiteral("SHOW server_version_num")).toInt();
    if (version <= 0)
        return {};
    // Since version 15 a server may default to another library's collations.
    return (version >= 150000 ? QStringLiteral(" LOCALE_PROVIDER libc") : QString())
           + QStringLiteral(" LC_COLLATE 'C' LC_CTYPE 'C'");
}

bool OrdersAsAFile(db::Connection& admin, const QString& database)
{
    // The provider's column is there since version 15.
    auto rs = admin.OpenRecordset(QStringLiteral("SELECT datcollate, datctype, COALESCE(to_jsonb(d) ->> 'datlocprovider', 'c') AS provider "
                                                 "FROM pg_database d WHERE datname = ?"),
                                  {database});
    // Going through to_jsonb keeps the query valid where the column does not exist: the key is
    // then missing and COALESCE gives 'c', for libc. A failed query or an unknown database counts
    // as false.
    return rs && !rs->Eof() && rs->Text(QStringLiteral("datcollate")) == QLatin1String("C")
           && rs->Text(QStringLiteral("datctype")) == QLatin1String("C") && rs->Text(QStringLiteral("provider")) == QLatin1String("c");
}

bool CreateServerDatabase(db::Connection& admin, const QString& name, TemplateKind kind, QString* error)
{
    const QString proc = QStringLiteral("CreateServerDatabase");
    // The name is put into the SQL text itself, since a database name cannot be a bound parameter.
    if (!db::sql::IsIdentifier(name))
        return fail(proc, name, QStringLiteral("invalid database name"), error);
    if (admin.DatabaseExists(name))
        return fail(proc, name, QStringLiteral("database %1 already exists").arg(name), error);
    // Filled under a private name and renamed when complete, so that nobody
    // connects to or copies a half-made database.
    static std::atomic<int> serial{0};
    // Process id and serial keep parallel builds apart, as in qrtmp_new_4120_0. The name is cut to
    // 40 characters so that this ending fits within PostgreSQL's 63-byte limit; otherwise the
    // server would cut it off.
    const QString building = QStringLiteral("%1_new_%2_%3")
                                 .arg(name.left(40))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(serial++);
    admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
    // PostgreSQL lets a new database differ in locale from its template only when that is
    // template0.
    if (!admin.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0%2").arg(building, ServerDatabaseLocale(admin))))
        return fail(proc, name, admin.LastErrorText(), error);
    QString why;
    bool made = false;
    {
        db::Connection conn;
        // The server folds the unquoted name in CREATE DATABASE to lower case, but a connection
        // has to give the name exactly as stored.
        copySettings(admin, conn, building.toLower());
        if (!conn.Open())
            why = conn.LastErrorText();
        else
            made = CreateTemplateDatabase(conn, kind, &why);
    }
    // The filling session may take a moment to leave the server.
    for (int attempt = 0; made; ++attempt) {
        // PostgreSQL refuses to rename a database while a session is connected to it. Up to 51
        // tries with 100 ms between them give the session about five seconds. If the wanted name
        // has appeared meanwhile, waiting cannot help and the loop gives up at once.
        if (admin.Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name)))
            break;
        if (attempt == 50 || admin.DatabaseExists(name)) {
            why = admin.LastErrorText();
            made = false;
        } else {
            QThread::msleep(100);
        }
    }
    if (!made) {
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
        return fail(proc, name, why, error);
    }
    return true;
}

// Tries again without the option only if the error names it; after another error the first failure
// stands.
bool CreateDatabaseByFiles(db::Connection& admin, const QString& create)
{
    if (admin.Execute(create + QStringLiteral(" STRATEGY FILE_COPY")))
        return true;
    // Before version 15: option "strategy" not recognized.
    return admin.LastErrorText().contains(QLatin1String("strategy"), Qt::CaseInsensitive) && admin.Execute(create);
}

bool CloneServerDatabase(db::Connection& admin, const QString& name, const QString& templateName, QString* error)
{
    const QString proc = QStringLiteral("CloneServerDatabase");
    if (!db::sql::IsIdentifier(name) || !db::sql::IsIdentifier(templateName))
        return fail(proc, name, QStringLiteral("invalid database name"), error);
    if (admin.DatabaseExists(name))
        return fail(proc, name, QStringLiteral("database %1 already exists").arg(name), error);
    if (!admin.DatabaseExists(templateName))
        return fail(proc, name, QStringLiteral("template database %1 does not exist").arg(templateName), error);
    // The copy is made directly under its final name: it is a single statement, and other sessions
    // do not see the database until the server has finished it.
    if (!CreateDatabaseByFiles(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateName)))
        return fail(proc, name, admin.LastErrorText(), error);
    return true;
}

}  // namespace data
