#pragma once
// What differs between the file database and the server: the few SQL
// fragments the two dialects write apart. Dates are stored as text
// "yyyy-MM-dd HH:mm:ss", so date parts are text operations in both.

#include <QString>
#include <QStringList>

namespace db {

class Connection;

namespace sql {

// Whether a configured table or field name may be put into SQL text.
bool IsIdentifier(const QString& name);
// A column name quoted for the connection, so that names that are key words
// of a dialect ("left", "notnull") can be written: "name" on the server,
// [name] in the file database (which never reads it as a text).
QString QuoteName(const Connection& c, const QString& name);
// Any name (of a table, a column, a database or a role, as either back end
// stores it) as a double-quoted identifier, its own quotes doubled.
QString QuotedIdentifier(const QString& name);

// The current local time as stored text.
QString Now(const Connection& c);
// Today as "yyyy-MM-dd" text.
QString Today(const Connection& c);
// Whole days from date text `from` to `to`.
QString DateDiffDays(const Connection& c, const QString& from, const QString& to);
// Year and month of a date-text expression, as whole numbers.
QString Year(const QString& expr);
QString Month(const QString& expr);
// "Select ... into": a new table made from a query.
QString SelectInto(const QString& newTable, const QString& selectSql);
// "top N": appended after the statement.
QString Limit(int n);
// IIf(cond, a, b).
QString IIf(const QString& cond, const QString& a, const QString& b);
// Text concatenation of the given expressions.
QString Concat(const QStringList& parts);
// Column type of a self-numbering key.
QString IdentityType(const Connection& c);
// A numeric text expression read as a number (non-numeric text gives 0).
QString ToNumber(const Connection& c, const QString& expr);
// Text cast of any expression.
QString ToText(const QString& expr);
// A text expression without the blanks around it that QString::trimmed
// takes away (spaces, tabs, line ends, the ideographic space and the other
// separators), on both back ends.
QString Trimmed(const QString& expr);
// Case-insensitive LIKE.
QString ILike(const Connection& c, const QString& expr, const QString& pattern);
// A bound LIKE value that finds the text anywhere, its own wildcards escaped
// with "!"; use it with LikeEscaped() as the pattern.
QString ContainsPattern(const QString& text);
// The same, the text's own "%" and "_" taking effect as wildcards.
QString ContainsAsTyped(const QString& text);
// "? ESCAPE '!'", the placeholder for a ContainsPattern or ContainsAsTyped value.
QString LikeEscaped();
// The placeholder for a bound LIKE value whose own "%" and "_" count as
// wildcards and no other character escapes: "?", or on the server, whose
// default escape is the backslash, "? ESCAPE ''".
QString LikeAsTyped(const Connection& c);
// n placeholders for an IN list: "?,?,?".
QString Marks(qsizetype n);

}  // namespace sql
}  // namespace db
