/*
 * Takes a report's SQL through a chain of checks and opens it for reading. The scope first turns
 * the statement into the text to run, then the statement as written is checked for its form, its
 * first word and the functions it calls. Only then are the values put in or bound and the text
 * opened read-only. The checks look at words alone, so a write nested inside a query is left to
 * the read-only open. Each step that stops the run puts its reason in the caller's error text.
 */
#include "security/ReportStatement.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statements.h"
#include "security/WarehouseScope.h"

#include <QSet>
#include <QStringList>

#include <optional>

using namespace db::sqltext;

namespace {

// The server's functions that act beyond the statement: on other sessions,
// the server's files, its configuration, backups and replication, or locks
// that outlast the transaction.
bool administrative(const QString& name)
{
    // These are prefixes: "pg_ls_" covers every name that begins with it. They are written in
    // lower case, so the match relies on the caller passing a lower-case name.
    static const QStringList starts{
        QStringLiteral("pg_cancel_backend"),    QStringLiteral("pg_terminate_backend"), QStringLiteral("pg_reload_conf"),
        QStringLiteral("pg_rotate_logfile"),    QStringLiteral("pg_promote"),           QStringLiteral("pg_switch_wal"),
        QStringLiteral("pg_log_backend_"),      QStringLiteral("pg_read_file"),         QStringLiteral("pg_read_binary_file"),
        QStringLiteral("pg_stat_file"),         QStringLiteral("pg_ls_"),               QStringLiteral("pg_file_"),
        QStringLiteral("pg_import_system_"),    QStringLiteral("pg_backup_"),           QStringLiteral("pg_start_backup"),
        QStringLiteral("pg_stop_backup"),       QStringLiteral("pg_wal_replay_"),       QStringLiteral("pg_create_"),
        QStringLiteral("pg_drop_replication_"), QStringLiteral("pg_copy_"),             QStringLiteral("pg_logical_"),
        QStringLiteral("pg_replication_"),      QStringLiteral("pg_advisory_"),         QStringLiteral("pg_try_advisory_"),
        QStringLiteral("lo_")};
    return startsAny(name, starts);
}

// The statement's first word, or "(" for a bracket.
QString firstWord(const QString& s, bool server)
{
    const int i = skipBlank(s, 0, server);
    if (i < s.size() && s.at(i) == QLatin1Char('('))
        return QStringLiteral("(");
    QString text, name;
    // An empty result means no word starts there, which refusal() reports as a statement without a
    // query.
    return readPart(s, i, server, text, name) == i ? QString() : name;
}

// The first function the statement calls that is refused; empty for none.
QString refusedCall(const QString& s, bool server)
{
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n;) {
        QString text, name;
        int e = readPart(s, i, server, text, name);
        if (e == i) {
            i = next(s, i, server).end;
            continue;
        }
        // The last part of a qualified name names the function.
        for (;;) {
            // Each pass takes one more ".part", with blanks allowed around the dot, so "pg_catalog
            // . pg_read_file" ends with name holding pg_read_file. When no dot follows, or no name
            // follows the dot, pe equals k and the loop stops with the last part read.
            const int dot = skipBlank(s, e, server);
            QString partText, partName;
            const int k = dot < n && s.at(dot) == QLatin1Char('.') ? skipBlank(s, dot + 1, server) : dot;
            const int pe = k == dot ? k : readPart(s, k, server, partText, partName);
            if (pe == k)
                break;
            name = partName;
            e = pe;
        }
        i = e;
        const int after = skipBlank(s, e, server);
        // A listed name is refused only when a bracket follows it, so a column called dblink
        // passes while dblink(...) does not. Functions that run SQL text are refused on both
        // databases, the administrative ones on the server only.
        if (after < n && s.at(after) == QLatin1Char('(') && (runsSql(name) || (server && administrative(name))))
            return name;
    }
    return QString();
}

// What keeps the statement from running as a report, for the user; nullopt
// when it may run.
std::optional<QString> refusal(const QString& sql, bool server)
{
    const auto refused = [](const QString& what) {
        return QStringLiteral("报表语句只能是一条读取数据的查询（") + what + QStringLiteral("）");
    };
    // This has to come first: the two checks below walk the text by its quotes and comments, and
    // would misplace words if one of those did not end.
    if (const std::optional<QString> why = unreadable(sql, server))
        return refused(*why);
    // The bracket admits a query such as "(select ...) union (select ...)". For "update t set a =
    // 1" the first word is update, which is not in the set, and the user is shown UPDATE.
    static const QSet<QString> queries{QStringLiteral("select"), QStringLiteral("with"), QStringLiteral("values"),
                                       QStringLiteral("table"), QStringLiteral("(")};
    if (const QString word = firstWord(sql, server); !queries.contains(word))
        return refused(word.isEmpty() ? QStringLiteral("没有查询") : word.toUpper());
    if (const QString call = refusedCall(sql, server); !call.isEmpty())
        return refused(call + QStringLiteral("()"));
    return std::nullopt;
}

}  // namespace

QString ReportTimeoutText()
{
    return QStringLiteral("报表查询在限定的时间内没有完成，已经中止！");
}

QString ReportFailureText(const db::Connection& conn)
{
    // The time limit and the person's own stop are asked about first, so that they get their fixed
    // messages and not the general failure text.
    if (conn.LastErrorWasTimeout())
        return ReportTimeoutText();
    if (conn.LastErrorWasCancelled())
        return QStringLiteral("报表查询已经取消！");
    const QString words = conn.LastFailureWords();
    return words.isEmpty() ? conn.LastErrorText() : words;
}

QString ScopeFailureText(const db::Connection& conn, const WarehouseScope& scope)
{
    // A refusal by the scope is a matter of the statement's form, so it is told before anything
    // the connection reports.
    if (!scope.Refusal().isEmpty())
        return scope.Refusal();
    const QString words = conn.LastFailureWords();
    return words.isEmpty() ? QStringLiteral("读取数据权限失败") : words;
}

std::unique_ptr<db::Recordset> OpenReportStatement(db::Connection& conn, WarehouseScope& scope, const QString& sql,
                                                   const QVariantList& params, QString& error)
{
    const std::optional<QString> scoped = scope.Apply(sql);
    if (!scoped) {
        error = ScopeFailureText(conn, scope);
        return nullptr;
    }
    // The check reads sql, not the scoped text, so what the scope put in is not judged as if the
    // report's author had written it.
    if (const std::optional<QString> why = refusal(sql, conn.isServer())) {
        error = *why;
        return nullptr;
    }
    // The server takes the values in the text, each mark read as the server
    // reads the statement; the file binds them to its own marks.
    const QString text = conn.isServer() && !params.isEmpty() ? db::Inlined(conn, *scoped, params) : *scoped;
    // An empty text is taken to mean that the values do not fit the statement's marks. A blank
    // statement does not get this far, as refusal() has already turned it away for lack of a
    // query.
    if (text.isEmpty()) {
        error = QStringLiteral("报表语句的查询条件与语句不符");
        return nullptr;
    }
    // On the server the values are already in the text, so passing params again would supply them
    // twice.
    auto rs = conn.OpenReadOnly(text, conn.isServer() ? QVariantList() : params);
    if (rs)
        return rs;
    error = ReportFailureText(conn);
    return nullptr;
}
