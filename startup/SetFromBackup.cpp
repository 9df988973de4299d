#include "startup/SetFromBackup.h"

#include "data/TemplateDb.h"
#include "startup/BackupCheck.h"
#include "platform/busy/BusyWait.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/Utf8Text.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <cstring>
#include <functional>
#include <limits>
#include <sqlite3.h>

namespace startup {

namespace {

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << db::sql::QuotedIdentifier(n);
    return q.join(QStringLiteral(", "));
}

// One column of a table of the attached backup.
struct BackupColumn {
    QString name, type;
    bool plain = true;  // neither generated nor hidden
};

// The columns of `table` in the attached backup, read from its catalogue.
bool backupColumns(db::Connection& made, const QString& table, QList<BackupColumn>& columns)
{
    auto rs = made.OpenRecordset(
        QStringLiteral("SELECT name, coalesce(type, ''), hidden FROM pragma_table_xinfo(?, 'backup')"), {table});
    if (!rs)
        return false;
    for (; !rs->Eof(); rs->MoveNext())
        columns.push_back({rs->Text(0), rs->Text(1), rs->Value(2).toInt() == 0});
    return true;
}

// Whether the template's `table` in `made` has checks of its own, which a
// copy of stored rows as they are would not run.
bool hasChecks(db::Connection& made, const QString& table)
{
    static const QRegularExpression check(QStringLiteral("\\bcheck\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    const QString sql = made.Scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?"), {table}).toString();
    return sql.isEmpty() || check.match(sql).hasMatch();
}

// The column affinity of a declared type, by SQLite's own rules.
QString affinity(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// The backup's tables and views with their kind as SQLite itself tells
// them apart ("table", "view", "virtual" or a virtual table's "shadow"), by
// name in lower case.
bool backupTables(db::Connection& made, QHash<QString, QPair<QString, QString>>& tables)
{
    auto rs = made.OpenRecordset(QStringLiteral(
        "SELECT name, type FROM pragma_table_list WHERE schema = 'backup' "
        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    if (!rs)
        return false;
    for (; !rs->Eof(); rs->MoveNext())
        tables.insert(rs->Text(0).toLower(), {rs->Text(0), rs->Text(1)});
    return true;
}

// The tables of `made` (the template's), as it names them.
QStringList madeTables(db::Connection& made)
{
    QStringList names;
    auto rs = made.OpenRecordset(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    for (; rs && !rs->Eof(); rs->MoveNext())
        names << rs->Text(0);
    return names;
}

// The statements that copy the backup's rows; a fault when a template table
// of the backup would compute on reading.
BackupFault fileCopySteps(db::Connection& made, QStringList& steps, QString& detail, QString& error)
{
    QHash<QString, QPair<QString, QString>> there;
    if (!backupTables(made, there)) {
        error = made.LastErrorText();
        return BackupFault::None;
    }
    QSet<QString> templateTables;
    for (const QString& table : madeTables(made)) {
        templateTables.insert(table.toLower());
        const auto source = there.constFind(table.toLower());
        if (source == there.constEnd())
            continue;  // a table an earlier release lacks
        if (source->second != QLatin1String("table")) {
            detail = table + QStringLiteral(" 不是表");
            return BackupFault::Definitions;
        }
        QList<BackupColumn> columns;
        if (!backupColumns(made, source->first, columns)) {
            error = made.LastErrorText();
            return BackupFault::None;
        }
        QHash<QString, BackupColumn> byName;
        for (const BackupColumn& c : columns)
            byName.insert(c.name.toLower(), c);
        QStringList names;
        const QStringList templateColumns = made.TableColumns(table);
        for (const QString& column : templateColumns) {
            const auto c = byName.constFind(column.toLower());
            if (c == byName.constEnd())
                continue;  // a column an earlier release lacks
            if (!c->plain) {
                detail = table + QLatin1Char('.') + column + QStringLiteral(" 是计算列");
                return BackupFault::Definitions;
            }
            names << column;
        }
        steps << QStringLiteral("DELETE FROM main.") + db::sql::QuotedIdentifier(table);
        if (names.isEmpty())
            continue;
        // The template's very columns in its order: the database copies the
        // stored rows and index entries as they are (checked whole before),
        // many times faster than row by row.
        bool sameColumns = columns.size() == templateColumns.size();
        for (qsizetype i = 0; sameColumns && i < columns.size(); ++i)
            sameColumns = columns.at(i).plain && columns.at(i).name.compare(templateColumns.at(i), Qt::CaseInsensitive) == 0;
        if (sameColumns && !hasChecks(made, table))
            steps << QStringLiteral("INSERT INTO main.%1 SELECT * FROM backup.%2")
                         .arg(db::sql::QuotedIdentifier(table), db::sql::QuotedIdentifier(source->first));
        else
            steps << QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%3")
                         .arg(db::sql::QuotedIdentifier(table), quotedList(names), db::sql::QuotedIdentifier(source->first));
    }
    // A table of the backup's own (a user's work copy) with its plain columns;
    // a virtual table of its own (or one's shadow) would compute on reading.
    // Views are the template's, or turned away before.
    for (const auto& [name, kind] : std::as_const(there)) {
        if (templateTables.contains(name.toLower()) || kind == QLatin1String("view"))
            continue;
        if (kind != QLatin1String("table")) {
            detail = name + QStringLiteral(" 不是表");
            return BackupFault::Definitions;
        }
        QList<BackupColumn> columns;
        if (!backupColumns(made, name, columns)) {
            error = made.LastErrorText();
            return BackupFault::None;
        }
        QStringList defs, names;
        for (const BackupColumn& c : columns) {
            if (!c.plain)
                continue;
            defs << db::sql::QuotedIdentifier(c.name) + QLatin1Char(' ') + affinity(c.type);
            names << c.name;
        }
        if (names.isEmpty())
            continue;
        steps << QStringLiteral("CREATE TABLE main.%1 (%2)").arg(db::sql::QuotedIdentifier(name), defs.join(QStringLiteral(", ")));
        steps << QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1").arg(db::sql::QuotedIdentifier(name), quotedList(names));
    }
    return BackupFault::None;
}

// The largest id a table may hold: the next row, numbered one above the
// largest, must still fit the program's 32-bit keys.
constexpr qint64 kLargestId = 2147483646;

// How a row is named in a message: by its ID where the table has one, else
// by its place.
QString rowName(const QVariant& id, qint64 place)
{
    return id.isNull() ? QStringLiteral("第 %1 行").arg(place) : QStringLiteral("ID 为 %1 的行").arg(id.toString());
}

// A value as a message shows it: at most 20 characters, quoted.
QString shownValue(const QString& value)
{
    return QStringLiteral("“") + (value.size() > 20 ? value.left(20) + QStringLiteral("…") : value) + QStringLiteral("”");
}

// What a value must be to fit its column.
enum class Check { Integer, Int32, Number, Finite, Text, NoNul, Utf8, Length };

// What a column of the template holds, by its declared type, and the checks
// a value it cannot hold fails, in order.
struct ValueRule {
    const char* affinity;
    Check check;
    const char* why;
    bool shown;  // the value is shown
};

constexpr ValueRule kValueRules[] = {
    {"INTEGER", Check::Integer, "不是整数", true},
    {"INTEGER", Check::Int32, "超出整数范围", true},
    {"NUMERIC", Check::Number, "不是数值", true},
    {"NUMERIC", Check::Finite, "不是有限的数值", true},
    {"TEXT", Check::Text, "不是文字", false},
    {"TEXT", Check::NoNul, "中含有空字符", false},
    {"TEXT", Check::Utf8, "不是有效的 UTF-8 文字", false},
    // A column of a declared length, as the server's holds no more characters.
    {"TEXT", Check::Length, "超过 %1 个字符", true},
};

// The characters a column of the declared type holds at most ("VARCHAR(20)"); 0 for any.
int declaredLength(const QString& declared)
{
    static const QRegularExpression sized(QStringLiteral("CHAR\\s*\\(\\s*(\\d{1,9})\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sized.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Whether the value in column `i` of the row `st` stands at passes `check`
// (`length`: the most characters the column holds).
bool fits(Check check, sqlite3_stmt* st, int i, int length)
{
    const int type = sqlite3_column_type(st, i);
    switch (check) {
    case Check::Integer:
        return type == SQLITE_INTEGER || type == SQLITE_NULL;
    case Check::Int32: {
        if (type != SQLITE_INTEGER)
            return true;
        const sqlite3_int64 v = sqlite3_column_int64(st, i);
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    }
    case Check::Number:
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_NULL;
    case Check::Finite: {
        if (type != SQLITE_FLOAT)
            return true;
        const double v = sqlite3_column_double(st, i);
        return v >= -std::numeric_limits<double>::max() && v <= std::numeric_limits<double>::max();
    }
    case Check::Text:
        return type == SQLITE_TEXT || type == SQLITE_NULL;
    case Check::NoNul: {
        if (type != SQLITE_TEXT)
            return true;
        // The stored bytes as they are.
        const void* bytes = sqlite3_column_blob(st, i);
        return !bytes || !std::memchr(bytes, 0, static_cast<size_t>(sqlite3_column_bytes(st, i)));
    }
    case Check::Utf8:
    case Check::Length: {
        if (type != SQLITE_TEXT)
            return true;
        const QByteArrayView bytes(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        qsizetype characters = 0;
        const bool valid = utf8text::Valid(bytes, characters);
        return check == Check::Utf8 ? valid : characters <= length;
    }
    }
    return true;
}

// File: the first value of `table` in `made` that its column cannot hold,
// named by table, row and column; empty when every value fits. The rows are
// looked at in the database library's own terms, none copied.
QString misfitValue(db::Connection& made, const QString& table, QString& error)
{
    auto rs = made.OpenRecordset(QStringLiteral("SELECT name, coalesce(type, '') FROM pragma_table_info(?, 'main')"), {table});
    if (!rs) {
        error = made.LastErrorText();
        return {};
    }
    // Each rule of each column, by the column's place in the scan.
    struct Rule {
        int at;
        const ValueRule* rule;
        int length;  // of the column, for Length
    };
    QList<Rule> rules;
    QStringList columns;
    bool hasId = false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString column = rs->Text(0);
        hasId = hasId || column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        QString kind = affinity(rs->Text(1));
        if (kind == QLatin1String("REAL"))
            kind = QStringLiteral("NUMERIC");
        const int length = declaredLength(rs->Text(1));
        bool scanned = false;
        for (const ValueRule& rule : kValueRules) {
            if (kind != QLatin1String(rule.affinity) || (rule.check == Check::Length && length == 0))
                continue;
            scanned = true;
            rules.push_back({int(columns.size()) + 2, &rule, length});
        }
        if (scanned)
            columns << column;
    }
    rs.reset();
    if (rules.isEmpty())
        return {};
    const QString id = hasId ? QStringLiteral("CASE WHEN typeof(ID) = 'integer' THEN ID END") : QStringLiteral("NULL");
    const QString quoted = db::sql::QuotedIdentifier(table);
    const Rule* broken = nullptr;
    qint64 rowid = 0;
    QVariant rowId;
    const bool read = made.ScanFileRows(QStringLiteral("SELECT rowid, %1, %2 FROM main.%3").arg(id, quotedList(columns), quoted),
                                        [&](sqlite3_stmt* st) {
                                            for (const Rule& r : std::as_const(rules)) {
                                                if (fits(r.rule->check, st, r.at, r.length))
                                                    continue;
                                                broken = &r;
                                                rowid = sqlite3_column_int64(st, 0);
                                                if (sqlite3_column_type(st, 1) == SQLITE_INTEGER)
                                                    rowId = qint64(sqlite3_column_int64(st, 1));
                                                return false;
                                            }
                                            return true;
                                        });
    if (!read) {
        error = made.LastErrorText();
        return {};
    }
    if (!broken)
        return {};
    const QString column = columns.at(broken->at - 2);
    const qint64 place =
        rowId.isNull() ? made.Scalar(QStringLiteral("SELECT count(*) FROM main.%1 WHERE rowid <= ?").arg(quoted), {rowid}).toLongLong()
                       : 0;
    QString why = QString::fromUtf8(broken->rule->why);
    if (broken->rule->check == Check::Length)
        why = why.arg(broken->length);
    if (broken->rule->shown) {
        const QString value = made.Scalar(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM main.%2 WHERE rowid = ?")
                                              .arg(db::sql::QuotedIdentifier(column), quoted),
                                          {rowid})
                                  .toString();
        why = QStringLiteral("的值") + shownValue(value) + why;
    }
    return QStringLiteral("%1 表%2的 %3 列").arg(table, rowName(rowId, place), column) + why;
}

// The first table of the account-set template on `conn` whose largest ID
// leaves the next row no number the program can give, named with its row;
// empty when every one leaves room.
QString idBeyondNumbering(db::Connection& conn, QString& error)
{
    // The tables as the template spells them.
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE TABLE (\\w+)"), QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString& st : data::TemplateSchemaStatements(data::TemplateKind::Account))
        if (const QRegularExpressionMatch m = create.match(st); m.hasMatch())
            tables << m.captured(1);
    // Those with an ID column, read from the catalogue at once; on the
    // server only those with pages, since an empty table has no largest ID.
    QSet<QString> withId;
    auto rs = conn.OpenRecordset(
        conn.isServer() ? QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                                         "AND a.attnum > 0 AND NOT a.attisdropped WHERE c.relkind = 'r' "
                                         "AND c.relnamespace = current_schema()::regnamespace AND lower(a.attname) = 'id' "
                                         "AND pg_relation_size(c.oid) > 0")
                        : QStringLiteral("SELECT m.name FROM main.sqlite_master m, pragma_table_info(m.name, 'main') p "
                                         "WHERE m.type = 'table' AND lower(p.name) = 'id'"));
    if (!rs) {
        error = conn.LastErrorText();
        return {};
    }
    for (; !rs->Eof(); rs->MoveNext())
        withId.insert(rs->Text(0).toLower());
    rs.reset();
    // Every largest ID in one statement, in the template's order.
    QStringList largest;
    QStringList named;
    for (const QString& table : std::as_const(tables)) {
        if (!withId.contains(table.toLower()))
            continue;
        // The server keeps unquoted names in lower case.
        largest << QStringLiteral("SELECT %1 AS n, max(ID) AS m FROM %2")
                       .arg(named.size())
                       .arg(db::sql::QuotedIdentifier(conn.isServer() ? table.toLower() : table));
        named << table;
    }
    if (named.isEmpty())
        return {};
    rs = conn.OpenRecordset(QStringLiteral("SELECT n, m FROM (%1) s WHERE m IS NOT NULL ORDER BY n")
                                .arg(largest.join(QStringLiteral(" UNION ALL "))));
    if (!rs) {
        error = conn.LastErrorText();
        return {};
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant value = rs->Value(1);
        if (value.toLongLong() > kLargestId)
            return QStringLiteral("%1 表%2的 ID 列的值 %3 已到编号的上限，以后新增的记录无法编号")
                .arg(named.at(rs->Value(0).toInt()), rowName(value, 0), value.toString());
    }
    return {};
}

// Every identity and sequence of the set on `conn` set from its table's largest ID.
bool followSequences(db::Connection& conn, QString& error);

// The lines of an archive's table of contents whose kind ("TABLE" or
// "TABLE DATA") and table in the public schema `keep` takes.
QString tocEntries(const QString& contents, const std::function<bool(bool data, const QString& table)>& keep)
{
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (TABLE|TABLE DATA) public (\\S+) "));
    QStringList read;
    for (const QString& line : contents.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line.trimmed());
        if (m.hasMatch() && keep(m.captured(1) == QLatin1String("TABLE DATA"), m.captured(2)))
            read << line.trimmed();
    }
    return read.isEmpty() ? QString() : read.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QSet<QString> templateTableNames()
{
    const QStringList names = data::TemplateObjectNames(data::TemplateKind::Account, QStringLiteral("TABLE"));
    return QSet<QString>(names.begin(), names.end());
}

}  // namespace

BackupFault CopyBackupFileRows(db::Connection& made, const QString& backup, QString& detail, QString& error)
{
    detail.clear();
    error.clear();
    // Read-only: nothing of the backup changes, and nothing is written there.
    QUrl url = QUrl::fromLocalFile(backup);
    url.setQuery(QStringLiteral("mode=ro"));
    if (!made.Execute(QStringLiteral("ATTACH DATABASE ? AS backup"), {url.toString(QUrl::FullyEncoded)})) {
        error = made.LastErrorText();
        return BackupFault::None;
    }
    QStringList steps;
    BackupFault fault = fileCopySteps(made, steps, detail, error);
    bool ok = fault == BackupFault::None && error.isEmpty();
    if (ok) {
        db::Transaction tx(made);
        ok = tx.IsActive();
        for (const QString& step : steps)
            ok = ok && made.Execute(step);
        // A value its column cannot hold, or an id the next row could not
        // follow, turns the backup away: nothing of it is kept.
        const QSet<QString> known = templateTableNames();
        for (const QString& table : madeTables(made)) {
            if (!ok || !detail.isEmpty() || !error.isEmpty())
                break;
            if (known.contains(table.toLower()))
                detail = misfitValue(made, table, error);
        }
        if (ok && detail.isEmpty() && error.isEmpty())
            detail = idBeyondNumbering(made, error);
        ok = ok && error.isEmpty();
        if (!detail.isEmpty())
            fault = BackupFault::Damaged;
        else
            ok = ok && followSequences(made, error) && tx.Commit();
        if (!ok && error.isEmpty() && detail.isEmpty())
            error = made.LastErrorText();
    }
    made.Execute(QStringLiteral("DETACH DATABASE backup"));
    return fault;
}

QString OwnTableEntries(const QString& contents)
{
    const QSet<QString> known = templateTableNames();
    return tocEntries(contents, [&known](bool data, const QString& table) { return !data && !known.contains(table); });
}

QString RowEntries(const QString& contents)
{
    // Every table's: a table of its own is made (plain) before its rows are read.
    return tocEntries(contents, [](bool data, const QString&) { return data; });
}

bool MakeFromTemplate(db::Connection& conn, QString& error)
{
    if (!data::CreateTemplateDatabase(conn, data::TemplateKind::Account, &error))
        return false;
    QStringList tables;
    for (const QString& t : data::TemplateObjectNames(data::TemplateKind::Account, QStringLiteral("TABLE")))
        tables << db::sql::QuotedIdentifier(t);
    db::Transaction tx(conn);
    if (!tx.IsActive() || !conn.Execute(QStringLiteral("TRUNCATE ") + tables.join(QStringLiteral(", "))) || !tx.Commit()) {
        error = conn.LastErrorText();
        return false;
    }
    return true;
}

QString RestoreTemplateName(const QString& login)
{
    static const QByteArray text = [] {
        QByteArray all;
        for (const data::SqlScript& script : data::TemplateScripts(data::TemplateKind::Account))
            all += script.text.toUtf8() + '\0';
        return all;
    }();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(text);
    hash.addData(login.toUtf8());
    return QStringLiteral("%1_restore_%2")
        .arg(QLatin1String(data::kServerAccountTemplateDb), QString::fromLatin1(hash.result().toHex().left(16)));
}

bool FollowLargestIds(db::Connection& conn, QString& error, bool* refused)
{
    // An id the next row could not follow is refused before any sequence moves.
    if (const QString beyond = idBeyondNumbering(conn, error); !beyond.isEmpty()) {
        error = BackupRefusalText(BackupFault::Damaged, beyond);
        if (refused)
            *refused = true;
        return false;
    }
    return error.isEmpty() && followSequences(conn, error);
}

namespace {

bool followSequences(db::Connection& conn, QString& error)
{
    // Each table with its key column and the sequence it takes numbers from
    // (a serial's or an identity's, as the server ties them to the column).
    auto rs = conn.OpenRecordset(
        conn.isServer()
            ? QStringLiteral("SELECT c.relname, a.attname, quote_ident(sn.nspname) || '.' || quote_ident(s.relname) "
                             "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 "
                             "AND NOT a.attisdropped "
                             "JOIN pg_depend d ON d.refclassid = 'pg_class'::regclass AND d.refobjid = c.oid "
                             "AND d.refobjsubid = a.attnum AND d.classid = 'pg_class'::regclass AND d.objsubid = 0 "
                             "AND d.deptype IN ('a', 'i') "
                             "JOIN pg_class s ON s.oid = d.objid AND s.relkind = 'S' "
                             "JOIN pg_namespace sn ON sn.oid = s.relnamespace "
                             "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r'")
            : QStringLiteral("SELECT name, 'rowid', name FROM main.sqlite_sequence"));
    if (!rs) {
        error = conn.LastErrorText();
        return false;
    }
    QList<QStringList> keys;
    for (; !rs->Eof(); rs->MoveNext())
        keys.push_back({rs->Text(0), rs->Text(1), rs->Text(2)});
    rs.reset();
    busy::WorkWait* const work = busy::WorkWait::Current();
    if (conn.isServer()) {
        // Every sequence in one statement: a round trip each would cost more than the work.
        if (keys.isEmpty())
            return true;
        QStringList steps;
        QVariantList sequences;
        for (const QStringList& k : keys) {
            steps << QStringLiteral("setval(?::regclass, coalesce((SELECT max(%1) FROM %2), 0) + 1, false)")
                         .arg(db::sql::QuotedIdentifier(k[1]), db::sql::QuotedIdentifier(k[0]));
            sequences << k[2];
        }
        if ((work && !work->Step()) || !conn.Execute(QStringLiteral("SELECT ") + steps.join(QStringLiteral(", ")), sequences)) {
            error = conn.LastErrorText();
            return false;
        }
        return true;
    }
    const QString step = QStringLiteral("UPDATE main.sqlite_sequence SET seq = coalesce((SELECT max(%1) FROM main.%2), 0) "
                                        "WHERE name = ?");
    for (const QStringList& k : keys) {
        if (work && !work->Step())
            return false;
        if (!conn.Execute(step.arg(db::sql::QuotedIdentifier(k[1]), db::sql::QuotedIdentifier(k[0])), {k[2]})) {
            error = conn.LastErrorText();
            return false;
        }
    }
    return true;
}

}  // namespace

}  // namespace startup
