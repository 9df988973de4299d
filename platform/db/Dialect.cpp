/*
 * Builds SQL text for two back ends, PostgreSQL when isServer() holds and SQLite otherwise;
 * functions that take no Connection write a form both accept. Nothing is run here, and expression
 * arguments are spliced in as they come. Search text goes another way: ContainsPattern or
 * ContainsAsTyped makes a value to bind, and LikeEscaped supplies the placeholder whose escape
 * character matches it.
 */
#include "platform/db/Dialect.h"

#include "platform/db/Connection.h"

#include <QChar>
#include <QStringList>

namespace db::sql {

bool IsIdentifier(const QString& name)
{
    // PostgreSQL cuts names after 63 bytes; as only ASCII passes below, characters and bytes count
    // the same.
    if (name.isEmpty() || name.size() > 63 || name.front().isDigit())
        return false;
    for (const QChar c : name)
        if (!(c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

QString QuoteName(const Connection& c, const QString& name)
{
    // Nothing inside the name is escaped, so it must not contain the closing quote or bracket;
    // QuotedIdentifier handles such names.
    return c.isServer() ? QLatin1Char('"') + name + QLatin1Char('"') : QLatin1Char('[') + name + QLatin1Char(']');
}

QString QuotedIdentifier(const QString& name)
{
    // Works on a copy, since replace() changes its string in place: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString Now(const Connection& c)
{
    // SQLite's datetime gives UTC unless told 'localtime'; to_char makes the server return text of
    // the same layout.
    return c.isServer() ? QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')")
                        : QStringLiteral("datetime('now','localtime')");
}

QString Today(const Connection& c)
{
    return c.isServer() ? QStringLiteral("to_char(current_date, 'YYYY-MM-DD')")
                        : QStringLiteral("date('now','localtime')");
}

QString DateDiffDays(const Connection& c, const QString& from, const QString& to)
{
    // Cutting to ten characters drops the time, so 2024-01-01 23:59 to 2024-01-02 00:01 counts as
    // 1 day. Subtracting two dates gives an integer in PostgreSQL.
    if (c.isServer())
        return QStringLiteral("(CAST(substr(%2,1,10) AS date) - CAST(substr(%1,1,10) AS date))").arg(from, to);
    return QStringLiteral("CAST(julianday(substr(%2,1,10)) - julianday(substr(%1,1,10)) AS INTEGER)").arg(from, to);
}

QString Year(const QString& expr)
{
    return QStringLiteral("CAST(substr(%1,1,4) AS INTEGER)").arg(expr);
}

QString Month(const QString& expr)
{
    return QStringLiteral("CAST(substr(%1,6,2) AS INTEGER)").arg(expr);
}

QString SelectInto(const QString& newTable, const QString& selectSql)
{
    // The new table gets the query's columns and rows, but no keys, defaults or indexes.
    return QStringLiteral("CREATE TABLE %1 AS %2").arg(newTable, selectSql);
}

QString Limit(int n)
{
    return QStringLiteral(" LIMIT %1").arg(n);
}

QString IIf(const QString& cond, const QString& a, const QString& b)
{
    // A null condition counts as not met and gives `b`.
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(cond, a, b);
}

QString Concat(const QStringList& parts)
{
    QStringList cast;
    // Joining with NULL would make the whole text NULL, so each part falls back to an empty text.
    for (const QString& p : parts)
        cast << QStringLiteral("COALESCE(CAST(%1 AS TEXT),'')").arg(p);
    return QLatin1Char('(') + cast.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QString IdentityType(const Connection& c)
{
    return c.isServer() ? QStringLiteral("SERIAL PRIMARY KEY")
                        : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString ToNumber(const Connection& c, const QString& expr)
{
    // PostgreSQL raises an error when casting bad text to numeric, so the pattern guards the cast:
    // ' -.5 ' is converted, while 'abc' or NULL gives 0.
    if (c.isServer())
        return QStringLiteral("(CASE WHEN CAST(%1 AS TEXT) ~ '^\\s*[-+]?[0-9]*\\.?[0-9]+\\s*$' "
                              "THEN CAST(CAST(%1 AS TEXT) AS numeric) ELSE 0 END)").arg(expr);
    return QStringLiteral("CAST(%1 AS REAL)").arg(expr);
}

QString ToText(const QString& expr)
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
}

QString Trimmed(const QString& expr)
{
    // Every character QChar::isSpace takes, as QString::trimmed reads them.
    static const QString blanks = [] {
        // Built once, starting at 1 because SQL text cannot carry a NUL. The counter is wider than
        // 16 bits so that it can pass 0xFFFF and end the loop.
        QString all;
        for (char32_t u = 1; u <= 0xFFFF; ++u)
            if (QChar::isSpace(u))
                all += QChar(char16_t(u));
        return all;
    }();
    return QStringLiteral("trim(%1, '%2')").arg(expr, blanks);
}

QString ILike(const Connection& c, const QString& expr, const QString& pattern)
{
    if (c.isServer())
        return QStringLiteral("%1 ILIKE %2").arg(expr, pattern);
    // SQLite's LIKE already ignores case, by default for ASCII letters only.
    return QStringLiteral("%1 LIKE %2").arg(expr, pattern);
}

namespace {

// '%' + text + '%', the given characters escaped with "!".
QString containing(const QString& text, QStringView escaped)
{
    // The escape character must itself be in `escaped`, or a typed "!" would escape what follows.
    // With "!%_", the text 50%! becomes %50!%!!%.
    QString out;
    for (const QChar c : text) {
        if (escaped.contains(c))
            out += QLatin1Char('!');
        out += c;
    }
    return QLatin1Char('%') + out + QLatin1Char('%');
}

}  // namespace

QString ContainsPattern(const QString& text) { return containing(text, u"!%_"); }

QString ContainsAsTyped(const QString& text) { return containing(text, u"!"); }

QString LikeEscaped() { return QStringLiteral("? ESCAPE '!'"); }

QString LikeAsTyped(const Connection& c)
{
    return c.isServer() ? QStringLiteral("? ESCAPE ''") : QStringLiteral("?");
}

QString Marks(qsizetype n)
{
    if (n <= 0)
        return {};
    // Starts as all commas, then every even position becomes a mark: n = 3 gives five characters,
    // with marks at 0, 2 and 4. The guard above keeps the length from going negative.
    QString out(2 * n - 1, QLatin1Char(','));
    for (qsizetype i = 0; i < n; ++i)
        out[2 * i] = QLatin1Char('?');
    return out;
}

}  // namespace db::sql
