/*
 * Walks a statement once and builds the server's form in a second string, which replaces the
 * caller's at the end. Text inside quotes is copied as it stands; outside them whole names are
 * gathered, so that a clock call can be swapped for the server's own expression.
 */
#include "foundation/SqlConvert.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QStringList>

namespace {

QString serverNow()
{
    // Serves only to tell Now which dialect to write; it is not opened here.
    db::Connection server;
    server.DBKind = static_cast<int>(db::Kind::Server);
    return db::sql::Now(server);
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

void ConvertSqlToServer(QString& sql)
{
    static const QString now = serverNow();
    static const QStringList clockNames = {QStringLiteral("now"), QStringLiteral("date"), QStringLiteral("time"),
                                           QStringLiteral("getdate")};
    QString out;
    out.reserve(sql.size() + 32);
    QChar quote;  // the open quote: ', " or #; null outside
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // A doubled ' inside a literal closes and reopens it at once, so it comes out
            // unchanged.
            if (c == quote) {
                out += quote == QLatin1Char('#') ? QLatin1Char('\'') : c;
                quote = QChar();
            } else {
                out += c;
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('#')) {
            quote = c;
            out += c == QLatin1Char('#') ? QLatin1Char('\'') : c;
            ++i;
            continue;
        }
        if (isNameChar(c)) {
            qsizetype end = i;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i, end - i);
            // The brackets must follow directly: date() is replaced, while a column called date,
            // or mydate(), stays.
            if (clockNames.contains(name) && QStringView(sql).mid(end, 2) == QLatin1String("()")) {
                out += now;
                i = end + 2;
            } else {
                out += name;
                i = end;
            }
            continue;
        }
        out += c;
        ++i;
    }
    sql = out;
}
