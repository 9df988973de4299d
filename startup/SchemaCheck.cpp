/*
 * Compares the structure of a database with that of the account template and words the differences
 * for the user. SchemaDifference reads both sides through the same functions, fileDefinitions for
 * a file or serverDefinitions for a server, so that equal structures give equal texts. The
 * template side comes from running its schema scripts in a scratch place, a temporary file or a
 * schema that is rolled back, and is kept for later calls. Each side is a hash keyed by kind,
 * table and name, which differences() walks in both directions.
 */
#include "startup/SchemaCheck.h"

#include "data/AccountUpgrade.h"
#include "data/SqlScript.h"
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>

namespace startup {

namespace {

// One definition: what it is, the table it belongs to, its name, and its
// text; `plain` marks a column without a default or a generated value.
struct Definition {
    QString kind, table, name, text;
    bool plain = false;
};

using Definitions = QHash<QString, Definition>;  // by kind, table and name

// The separator keeps the parts apart: without it, table "ab" with name "c" and table "a" with
// name "bc" would share a key.
QString keyOf(const Definition& d)
{
    return d.kind + QChar(0x1f) + d.table + QChar(0x1f) + d.name;
}

// Table and name are lowered before the key is made, so names differing only in case meet under
// one key; the text keeps its case. A second definition with the same key replaces the first.
void add(Definitions& defs, Definition d)
{
    d.table = d.table.toLower();
    d.name = d.name.toLower();
    defs.insert(keyOf(d), std::move(d));
}

// Rows of (kind, table, name, text[, plain]) into `defs`; false when the read failed.
bool readDefinitions(db::Connection& conn, const QString& sql, const QVariantList& params, Definitions& defs)
{
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs)
        return false;
    // Columns are taken by position. A query without a fifth column yields definitions that are
    // not plain.
    for (; !rs->Eof(); rs->MoveNext())
        add(defs, {rs->Text(0), rs->Text(1), rs->Text(2), rs->Text(3), rs->FieldCount() > 4 && rs->Value(4).toInt() != 0});
    return true;
}

// The end of the parenthesised group that opens at `open`, past its ")".
qsizetype groupEnd(const QString& text, qsizetype open)
{
    // Counting goes by tokens, so a parenthesis inside a quoted string does not change the depth.
    // For "(a in(1,2)) x" the depth runs 1, 2, 1, 0 and the result is the index just past the
    // second ")". A group that never closes runs to the end of the text.
    int depth = 0;
    for (int i = static_cast<int>(open); i < text.size();) {
        const db::sqltext::Token t = db::sqltext::next(text, i, false);
        if (t.kind == db::sqltext::Kind::Symbol && text.at(i) == QLatin1Char('('))
            ++depth;
        else if (t.kind == db::sqltext::Kind::Symbol && text.at(i) == QLatin1Char(')') && --depth == 0)
            return t.end;
        i = t.end;
    }
    return text.size();
}

// File: the checks and collations a table's text holds, which its columns' list does not show.
void addClauses(Definitions& defs, const QString& table, const QString& createText)
{
    // The pattern below relies on the normalised form: "check (" has lost its blank there, and the
    // word may directly follow a ")" or a comma. The lookbehind keeps a longer word such as
    // "precheck(" from matching.
    const QString text = NormalizedSql(createText);
    static const QRegularExpression clause(QStringLiteral("(?<![\\w$])(check\\(|collate [\\w$]+)"));
    for (auto it = clause.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).startsWith(QLatin1String("collate"))) {
            // "collate " is 8 characters long, so "collate nocase" is stored under the name
            // "nocase".
            add(defs, {QStringLiteral("collate"), table, m.captured(1).mid(8), {}});
            continue;
        }
        // The match ends just past the "(", so one back is where the group opens. The whole group
        // serves as the definition's name, since a check may have none of its own; a changed check
        // therefore shows up as one extra and one missing, not as different.
        const qsizetype open = m.capturedEnd(1) - 1;
        add(defs, {QStringLiteral("check"), table, text.mid(open, groupEnd(text, open) - open), {}});
    }
}

std::optional<Definitions> fileDefinitions(db::Connection& conn)
{
    Definitions defs;
    // The underscore is escaped because LIKE takes a bare one as any character; only SQLite's own
    // tables, such as sqlite_sequence, are left out.
    const QString userTables = QStringLiteral("m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ");
    // A column's text is put together from its parts: qty INTEGER NOT NULL DEFAULT 0 gives
    // "INTEGER NOT NULL DEFAULT 0" and is not plain because of the default, while NOT NULL alone
    // leaves it plain. Virtual tables are compared by their whole statement instead of by columns.
    // Indexes without SQL text are those SQLite makes itself for UNIQUE and PRIMARY KEY, so they
    // are passed over.
    const bool read =
        readDefinitions(conn,
                        QStringLiteral("SELECT 'column', m.name, x.name, upper(coalesce(x.type, '')) "
                                       "|| CASE WHEN x.\"notnull\" THEN ' NOT NULL' ELSE '' END "
                                       "|| CASE WHEN x.dflt_value IS NULL THEN '' ELSE ' DEFAULT ' || x.dflt_value END "
                                       "|| CASE WHEN x.pk > 0 THEN ' KEY ' || x.pk ELSE '' END "
                                       "|| CASE WHEN x.hidden <> 0 THEN ' GENERATED' ELSE '' END, "
                                       "x.dflt_value IS NULL AND x.hidden = 0 "
                                       "FROM sqlite_master m, pragma_table_xinfo(m.name) x WHERE ")
                            + userTables + QStringLiteral("AND m.sql NOT LIKE 'CREATE VIRTUAL%'"),
                        {}, defs)
        && readDefinitions(conn,
                           QStringLiteral("SELECT 'foreign key', m.name, f.\"from\", f.\"table\" || '(' "
                                          "|| coalesce(f.\"to\", '') || ') ' || f.on_update || ' ' || f.on_delete "
                                          "FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE ")
                               + userTables + QStringLiteral("AND m.sql NOT LIKE 'CREATE VIRTUAL%'"),
                           {}, defs)
        && readDefinitions(conn,
                           QStringLiteral("SELECT CASE type WHEN 'table' THEN 'virtual table' ELSE type END, "
                                          "tbl_name, name, sql FROM sqlite_master "
                                          "WHERE (type = 'table' AND sql LIKE 'CREATE VIRTUAL%') OR type = 'trigger' "
                                          "OR (type = 'index' AND sql IS NOT NULL)"),
                           {}, defs);
    if (!read)
        return std::nullopt;
    // SQLite keeps these statements as they were typed, so blanks and comments would otherwise
    // count as differences. Changing the text in place is allowed because it is not part of the
    // key.
    for (Definition& d : defs)
        if (d.kind == QLatin1String("index") || d.kind == QLatin1String("trigger"))
            d.text = NormalizedSql(d.text);
    auto tables = conn.OpenRecordset(QStringLiteral("SELECT m.name, m.sql FROM sqlite_master m WHERE ") + userTables);
    if (!tables)
        return std::nullopt;
    for (; !tables->Eof(); tables->MoveNext())
        addClauses(defs, tables->Text(0), tables->Text(1));
    return defs;
}

// Server: the definitions of the tables of one schema, read with it first
// on the search path, so that both schemas' texts name their objects alike.
std::optional<Definitions> serverDefinitions(db::Connection& conn, const QString& schema)
{
    // The server leaves out the schema of a table found on the search path when it prints a
    // foreign key, so both sides read "REFERENCES t(id)". The setting is for the session, not just
    // the transaction, and so has to be reset below.
    if (!conn.Execute(QStringLiteral("SELECT set_config('search_path', quote_ident(?), false)"), {schema}))
        return std::nullopt;
    // Holds one placeholder and is used in five branches of the query, which is why the schema is
    // passed five times. A new branch that uses it needs one more parameter. Index definitions
    // carry their schema whatever the search path is, so it is cut out of them by replace().
    // Internal triggers, such as those behind foreign keys, are left out, as the constraints
    // already stand for them.
    const QString of = QStringLiteral(" JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = ? ");
    QString sql =
        QStringLiteral("SELECT 'column', c.relname, a.attname, format_type(a.atttypid, a.atttypmod) "
                       "|| CASE WHEN a.attnotnull THEN ' NOT NULL' ELSE '' END "
                       "|| coalesce(' DEFAULT ' || pg_get_expr(d.adbin, d.adrelid), '') "
                       "|| CASE WHEN a.attgenerated <> '' THEN ' GENERATED' ELSE '' END "
                       "|| CASE WHEN a.attidentity <> '' THEN ' IDENTITY' ELSE '' END "
                       "|| CASE WHEN a.attcollation NOT IN (0, 100) THEN ' COLLATE ' "
                       "|| a.attcollation::regcollation::text ELSE '' END, "
                       "(d.adbin IS NULL AND a.attgenerated = '' AND a.attidentity = '')::int "
                       "FROM pg_class c")
        + of
        + QStringLiteral("JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                         "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
                         "WHERE c.relkind IN ('r', 'p', 'f') "
                         "UNION ALL SELECT 'constraint', c.relname, k.conname, pg_get_constraintdef(k.oid), 0 "
                         "FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid")
        + of + QStringLiteral("UNION ALL SELECT 'grant', c.relname, '', c.relacl::text, 0 FROM pg_class c") + of
        + QStringLiteral("WHERE c.relacl IS NOT NULL AND c.relkind <> 'v' ")
        + QStringLiteral("UNION ALL SELECT 'index', c.relname, i.relname, "
                         "replace(pg_get_indexdef(x.indexrelid), quote_ident(n.nspname) || '.', ''), 0 "
                         "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                         "JOIN pg_class c ON c.oid = x.indrelid")
        + of
        + QStringLiteral("UNION ALL SELECT 'trigger', c.relname, t.tgname, pg_get_triggerdef(t.oid), 0 "
                         "FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid")
        + of + QStringLiteral("WHERE NOT t.tgisinternal ");
    Definitions defs;
    const bool read = readDefinitions(conn, sql, {schema, schema, schema, schema, schema}, defs);
    // Done before the result is looked at, so the reset is tried after a failed read too.
    conn.Execute(QStringLiteral("RESET search_path"));
    if (!read)
        return std::nullopt;
    return defs;
}

// Server: what a database holds besides its tables that a backup does not
// bring and a template database does not have: its own settings, default
// privileges, grants on it, and everyone's right to create in its schema.
std::optional<Definitions> serverDatabaseDefinitions(db::Connection& conn)
{
    // The table is empty in all these rows, and the reference has no rows of these kinds, so
    // whatever is found here is reported as extra. Ownership defaults give no rows: datacl is null
    // until a grant changes it. Grantee 0 is PUBLIC.
    Definitions defs;
    if (!readDefinitions(
            conn,
            QStringLiteral("SELECT 'database setting', '', coalesce(r.rolname, ''), array_to_string(s.setconfig, ', ') "
                           "FROM pg_db_role_setting s LEFT JOIN pg_roles r ON r.oid = s.setrole "
                           "WHERE s.setdatabase = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                           "UNION ALL SELECT 'default privileges', '', pg_get_userbyid(defaclrole), defaclacl::text "
                           "FROM pg_default_acl "
                           "UNION ALL SELECT 'database grant', '', '', datacl::text FROM pg_database "
                           "WHERE datname = current_database() AND datacl IS NOT NULL "
                           "UNION ALL SELECT 'schema grant', '', n.nspname, a.privilege_type "
                           "FROM pg_namespace n, aclexplode(n.nspacl) a "
                           "WHERE n.nspname = current_schema() AND a.grantee = 0 AND a.privilege_type = 'CREATE'"),
            {}, defs))
        return std::nullopt;
    return defs;
}

QList<data::SqlScript> templateSchema()
{
    QList<data::SqlScript> scripts;
    for (const data::SqlScript& s : data::TemplateScripts(data::TemplateKind::Account))
        if (s.schema)
            scripts << s;
    return scripts;
}

// File: the template's definitions, read once from a database made of its text.
std::optional<Definitions> fileReference()
{
    static const std::optional<Definitions> reference = []() -> std::optional<Definitions> {
        // The folder is declared before the connection, so the connection is destroyed first and
        // the folder with its file after it. SQLite takes the empty file made here as an empty
        // database.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reference.sys"));
        if (QFile f(path); !f.open(QIODevice::WriteOnly))
            return std::nullopt;
        db::Connection conn;
        conn.Server = path;
        if (!conn.Open() || !data::RunSqlScripts(conn, templateSchema()))
            return std::nullopt;
        return fileDefinitions(conn);
    }();
    return reference;
}

// Server: the template's definitions, made in a schema of the database's
// own inside a transaction that is rolled back (nothing of it stays), and
// read once per server and server release.
std::optional<Definitions> serverReference(db::Connection& conn)
{
    // The mutex guards only the hash and is not held while the template is built. Two threads may
    // then both build the same reference; the second insert just replaces the first with an equal
    // one.
    static QMutex guard;
    static QHash<QString, Definitions> read;
    const QVariant release = conn.Scalar(QStringLiteral("SELECT current_setting('server_version_num')"));
    if (!release.isValid())
        return std::nullopt;
    const QString key = conn.Server + QChar(0x1f) + release.toString();
    {
        const QMutexLocker locked(&guard);
        if (const auto it = read.constFind(key); it != read.constEnd())
            return *it;
    }
    const QString schema = QStringLiteral("shop_reference");
    // The scripts' unqualified names land in the scratch schema through the search path, which SET
    // LOCAL limits to this transaction. Should a schema of that name already exist, dropping it is
    // undone by the rollback as well.
    db::Transaction made(conn);
    if (!made.IsActive() || !conn.Execute(QStringLiteral("DROP SCHEMA IF EXISTS shop_reference CASCADE"))
        || !conn.Execute(QStringLiteral("CREATE SCHEMA shop_reference"))
        || !conn.Execute(QStringLiteral("SET LOCAL search_path TO shop_reference"))
        || !data::RunSqlScripts(conn, templateSchema()))
        return std::nullopt;
    std::optional<Definitions> whole = serverDefinitions(conn, schema);
    // The definitions are already copied into memory, so the rollback can come before the check
    // and happens whether or not they were read.
    made.Rollback();
    if (!whole)
        return std::nullopt;
    const QMutexLocker locked(&guard);
    read.insert(key, *whole);
    return whole;
}

QString kindText(const QString& kind)
{
    // The keys must match the kind strings the queries above produce; a kind not listed here is
    // shown under its raw name.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("column"), QStringLiteral("列")},
        {QStringLiteral("constraint"), QStringLiteral("约束")},
        {QStringLiteral("check"), QStringLiteral("检查约束")},
        {QStringLiteral("collate"), QStringLiteral("排序规则")},
        {QStringLiteral("foreign key"), QStringLiteral("外键")},
        {QStringLiteral("index"), QStringLiteral("索引")},
        {QStringLiteral("trigger"), QStringLiteral("触发器")},
        {QStringLiteral("virtual table"), QStringLiteral("虚拟表")},
        {QStringLiteral("grant"), QStringLiteral("授权")},
        {QStringLiteral("database setting"), QStringLiteral("数据库设置")},
        {QStringLiteral("default privileges"), QStringLiteral("默认权限")},
        {QStringLiteral("database grant"), QStringLiteral("数据库授权")},
        {QStringLiteral("schema grant"), QStringLiteral("模式授权")},
    };
    return texts.value(kind, kind);
}

QString where(const Definition& d)
{
    // A check's name is its whole expression, so only its table is shown. Column qty of table
    // stock gives "列 stock.qty", and a grant on schema public, having no table, gives "模式授权
    // public" without a dot.
    QString at = d.table;
    if (!d.name.isEmpty() && d.kind != QLatin1String("check"))
        at += (at.isEmpty() ? QString() : QStringLiteral(".")) + d.name;
    return kindText(d.kind) + QLatin1Char(' ') + at;
}

QStringList differences(const Definitions& reference, const Definitions& backup, OwnTableUse own)
{
    // Used as a set of the template's table names; the values are not read.
    QHash<QString, bool> templateTables;
    for (const Definition& r : reference)
        templateTables.insert(r.table, true);
    QStringList found;
    for (const Definition& b : backup) {
        const auto r = reference.constFind(keyOf(b));
        if (r != reference.constEnd()) {
            // Covers a changed type, default, key or statement under the same name.
            if (r->text != b.text)
                found << where(b) + QStringLiteral(" 与模板不同");
        } else if (own == OwnTableUse::MadePlain && !b.table.isEmpty() && !templateTables.contains(b.table)) {
            // Only tables the template does not know are passed over here. Database settings and
            // grants have no table and so are still reported.
            continue;  // not kept
        } else if (templateTables.contains(b.table) || b.kind != QLatin1String("column") || !b.plain) {
            // A table of the backup's own holds plain columns only.
            found << QStringLiteral("多出") + where(b);
        }
    }
    for (const Definition& r : reference) {
        // The two directions are not alike: a missing index is let pass, while an extra one on a
        // template table was reported above. Columns that data::IsUpgradeColumn accepts may also
        // be missing.
        if (backup.contains(keyOf(r)) || r.kind == QLatin1String("index")
            || (r.kind == QLatin1String("column") && data::IsUpgradeColumn(r.table, r.name)))
            continue;
        // A table missing as a whole is a foreign database, told apart before.
        found << QStringLiteral("缺少") + where(r);
    }
    // The hash has no fixed order, so sorting keeps the message, and the few entries the caller
    // shows, the same from one run to the next.
    found.sort();
    return found;
}

}  // namespace

// Rewrites a statement token by token so that layout and comments no longer matter: "x in ( 1 , 2
// )" becomes "x in(1,2)". The result is for comparing and searching, not for running.
QString NormalizedSql(const QString& sql)
{
    namespace sqltext = db::sqltext;
    QString out;
    out.reserve(sql.size());
    const auto blank = [&out] {
        // A run of blanks and comments shrinks to one blank, and none is put at the start.
        if (!out.isEmpty() && !out.endsWith(QLatin1Char(' ')))
            out += QLatin1Char(' ');
    };
    for (int i = 0; i < sql.size();) {
        const sqltext::Token t = sqltext::next(sql, i, false);
        const QStringView token = QStringView(sql).mid(i, t.end - i);
        QString text, name;
        if (t.kind == sqltext::Kind::Blank || t.kind == sqltext::Kind::Comment) {
            blank();
        } else if (t.kind == sqltext::Kind::Text || t.kind == sqltext::Kind::Unclosed) {
            // Quoted text is copied unchanged, since case and blanks inside it are part of the
            // value.
            out += token;
        } else if (t.kind == sqltext::Kind::Name && sqltext::readPart(sql, i, false, text, name) == t.end) {
            out += name;
        } else if (token == u"(" || token == u")" || token == u",") {
            // The blank before the sign was already written when its token was read, so it is
            // taken back here.
            if (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            out += token;
            // No blank after it: the next token follows at once.
            const sqltext::Token after = t.end < sql.size() ? sqltext::next(sql, t.end, false) : t;
            // Moves past the blank as well, so that it is not written on the next round. At the
            // end of the input `after` is the sign itself, which is no blank, and the loop ends
            // normally.
            if (after.kind == sqltext::Kind::Blank) {
                i = after.end;
                continue;
            }
        } else {
            out += token.toString().toLower();
        }
        i = t.end;
    }
    return out.trimmed();
}

// The result tells whether the comparison could be made, not whether the structures agree: true
// with an empty `difference` means they match, true with text lists what differs, and false puts
// the reason in `difference`.
bool SchemaDifference(db::Connection& conn, QString& difference, OwnTableUse own)
{
    difference.clear();
    std::optional<Definitions> reference, backup;
    if (conn.isServer()) {
        reference = serverReference(conn);
        backup = serverDefinitions(conn, QStringLiteral("public"));
        if (backup) {
            // This `own` hides the parameter of the same name, which is used again further down.
            // When these definitions cannot be read the whole backup side counts as unread, so
            // that a partial comparison is not taken for a match.
            const std::optional<Definitions> own = serverDatabaseDefinitions(conn);
            if (!own)
                backup.reset();
            else
                backup->insert(*own);
        }
    } else {
        reference = fileReference();
        backup = fileDefinitions(conn);
    }
    if (!reference || !backup) {
        // When both sides failed, the template's message is the one given.
        difference = reference ? conn.LastErrorText() : QStringLiteral("帐套模板的定义不能读出");
        return false;
    }
    const QStringList found = differences(*reference, *backup, own);
    // At most five differences are spelled out, and the total follows when there are more: seven
    // give the first five and then " 等7处".
    difference = found.mid(0, 5).join(QStringLiteral("，"))
               + (found.size() > 5 ? QStringLiteral(" 等%1处").arg(found.size()) : QString());
    return true;
}

}  // namespace startup
