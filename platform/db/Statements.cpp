#include "platform/db/Statements.h"

#include "platform/db/Connection.h"

#include <QSqlDriver>
#include <QSqlField>

namespace db {

bool RefreshStatistics(Connection& conn)
{
    if (conn.isServer())
        return true;
    // Without statistics the file database walks the ledger lines by a goods
    // index and reads them at random: many times slower on a large file.
    return conn.Execute(QStringLiteral("PRAGMA analysis_limit=1000")) && conn.Execute(QStringLiteral("ANALYZE"));
}

QString Inlined(Connection& conn, const QString& sql, const QVariantList& params)
{
    const QSqlDriver* driver = conn.handle().driver();
    if (!driver)
        return {};
    QString out;
    out.reserve(sql.size());
    QChar quote;
    qsizetype next = 0;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            if (next >= params.size())
                return {};
            const QVariant v = toStored(params.at(next++));
            QSqlField f(QString(), v.metaType());
            f.setValue(v);
            out += driver->formatValue(f);
            continue;
        }
        out += ch;
    }
    return next == params.size() ? out : QString();
}

}  // namespace db
