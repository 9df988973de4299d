/*
 * Turns script text into single statements and runs them on a connection. RunSqlScripts passes
 * each script through ApplyMarkers, then SplitStatements, and executes the pieces in order inside
 * one transaction that spans the whole list. The first marker or database error ends the run
 * before the commit.
 */
#include "data/SqlScript.h"

#include "data/AccountUpgrade.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>

namespace data {

QStringList SplitStatements(const QString& text)
{
    QStringList out;
    QString cur;
    QChar quote;  // the open quote character, or null outside quotes
    const qsizetype n = text.size();
    auto finish = [&] {
        const QString s = cur.trimmed();
        if (!s.isEmpty())
            out << s;
        cur.clear();
    };
    // The text is walked once, and cur holds the statement so far. Quoted text is copied as it is,
    // so a "--" or ";" inside a literal has no effect.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            cur += ch;
            if (ch == quote)
                quote = QChar();  // a doubled quote reopens at the next character
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            cur += ch;
        } else if (ch == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            // Stops on the newline, which the loop's own ++i then passes. One newline is put back
            // in its place, so that the words before and after the comment stay apart.
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            cur += QLatin1Char('\n');
        } else if (ch == QLatin1Char(';')) {
            // Only looks ahead: i stays on the ";". Blanks, including the \r of a Windows line
            // end, may follow it. "a; b" stays one statement, while "a; -- note" ends after a.
            qsizetype j = i + 1;
            while (j < n && text.at(j) != QLatin1Char('\n') && text.at(j).isSpace())
                ++j;
            const bool lineEnd = j >= n || text.at(j) == QLatin1Char('\n')
                || (text.at(j) == QLatin1Char('-') && j + 1 < n && text.at(j + 1) == QLatin1Char('-'));
            if (lineEnd)
                finish();
            else
                cur += ch;
        } else {
            cur += ch;
        }
    }
    // The last statement needs no ";", and finish() drops it if only blanks are left.
    finish();
    return out;
}

QString ApplyMarkers(const db::Connection& conn, const QString& text, QString* error)
{
    QString s = text;
    s.replace(QStringLiteral("{IDENTITY}"), db::sql::IdentityType(conn));
    // The brackets let the marker stand after DEFAULT, where SQLite takes an expression only in
    // brackets.
    s.replace(QStringLiteral("{NOW}"), QLatin1Char('(') + db::sql::Now(conn) + QLatin1Char(')'));
    s.replace(QStringLiteral("{BLOB}"), conn.isServer() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
    s.replace(QStringLiteral("{ACCOUNT_DB_VER}"), QString::number(kAccountDBVer));
    // Looked for after the known markers are replaced, in the whole text, quotes and comments
    // included: capitals and underscores in braces, such as {FOO}, count as a marker even inside a
    // row's data.
    static const QRegularExpression unknown(QStringLiteral("\\{[A-Z_]+\\}"));
    const QRegularExpressionMatch m = unknown.match(s);
    if (m.hasMatch() && error)
        *error = QStringLiteral("unknown marker %1").arg(m.captured());
    return s;
}

bool RunSqlScripts(db::Connection& conn, const QList<SqlScript>& scripts, QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The early returns below undo nothing themselves; the rollback is left to tx going out of
    // scope without Commit.
    db::Transaction tx(conn);
    if (!tx.IsActive())
        return failed(QStringLiteral("cannot begin a transaction: %1").arg(conn.LastErrorText()));
    for (const SqlScript& script : scripts) {
        QString markerError;
        const QString text = ApplyMarkers(conn, script.text, &markerError);
        if (!markerError.isEmpty())
            return failed(QStringLiteral("%1: %2").arg(script.name, markerError));
        for (const QString& statement : SplitStatements(text)) {
            if (!conn.Execute(statement))
                return failed(QStringLiteral("%1: %2\n%3").arg(script.name, conn.LastErrorText(), statement));
        }
    }
    if (!tx.Commit())
        return failed(QStringLiteral("cannot commit: %1").arg(conn.LastErrorText()));
    return true;
}

}  // namespace data
