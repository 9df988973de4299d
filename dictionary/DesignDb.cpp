/*
 * Locates the design database file, opens it on a separate connection and supplies row-less record
 * sets from its tables. The caller owns the connection and passes it on to EmptyRecordOf.
 */
#include "dictionary/DesignDb.h"

#include "foundation/Globals.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "startup/Paths.h"

#include <QFileInfo>

namespace dict {

QString DesignDbPath(bool* exists)
{
    const QString name = QStringLiteral("tmpbv.sys");
    const QString first = BaseDataFile(name);
    const QString second = ProgramPath() + QLatin1Char('/') + name;
    // The base data file wins when both exist.
    for (const QString& path : {first, second}) {
        if (QFileInfo::exists(path)) {
            if (exists)
                *exists = true;
            return path;
        }
    }
    if (exists)
        *exists = false;
    return second;
}

std::unique_ptr<db::Connection> OpenDesignDb(const QString& path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    auto conn = std::make_unique<db::Connection>();
    conn->DBKind = 0;
    conn->Server = path;
    if (!conn->Open())
        return nullptr;
    return conn;
}

std::unique_ptr<db::Recordset> EmptyRecordOf(db::Connection& conn, const QString& table)
{
    // The order matters: the name is checked before it enters any SQL, and the connection before
    // it is asked about tables.
    if (!db::sql::IsIdentifier(table) || !conn.IsOpen() || !conn.TableExists(table))
        return nullptr;
    // The condition is never true, so the result has the table's columns but no rows.
    return conn.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = -1").arg(table));
}

}  // namespace dict
