#include "platform/db/FileRows.h"

#include "platform/db/RowStore.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

namespace db {

namespace {

sqlite3_stmt* statementOf(const QSqlQuery& q)
{
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

// The failure as the driver words it.
QSqlError stepError(sqlite3_stmt* stmt, int rc)
{
    // A plain error tells its own code once the statement is reset.
    if ((rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_CONSTRAINT)
        rc = sqlite3_reset(stmt);
    sqlite3* h = sqlite3_db_handle(stmt);
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                     QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(h))), QSqlError::ConnectionError,
                     QString::number(rc));
}

// The bytes of the value's text or bytes, 0 for a number or a null.
qint64 appendColumn(sqlite3_stmt* stmt, int i, RowStore& rows)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        rows.appendWhole(sqlite3_column_int64(stmt, i));
        break;
    case SQLITE_FLOAT:
        rows.appendReal(sqlite3_column_double(stmt, i));
        break;
    case SQLITE_NULL:
        rows.appendNullText();
        break;
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        rows.append(QByteArray(bytes, size));
        return size;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        rows.appendUtf8(text, size);
        return size;
    }
    }
    return 0;
}

QSqlError tooBig()
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                     QString::fromUtf8(sqlite3_errstr(SQLITE_TOOBIG)), QSqlError::StatementError,
                     QString::number(SQLITE_TOOBIG));
}

}  // namespace

QSqlError ReadFileRows(QSqlQuery& q, RowStore& rows, qint64 maxBytes)
{
    sqlite3_stmt* stmt = statementOf(q);
    // The driver stepped to the first row when it ran the statement.
    if (q.next()) {
        for (int i = 0; i < rows.columns(); ++i)
            rows.append(q.value(i));
        while (!stmt && q.next())
            for (int i = 0; i < rows.columns(); ++i)
                rows.append(q.value(i));
    }
    QSqlError error = q.lastError();
    if (stmt && !error.isValid() && q.isValid()) {
        // The rest straight from the statement, which the driver holds at its first row.
        int rc;
        qint64 bytes = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < rows.columns(); ++i)
                bytes += appendColumn(stmt, i, rows);
            if (maxBytes >= 0 && bytes > maxBytes) {
                error = tooBig();
                break;
            }
        }
        if (!error.isValid() && rc != SQLITE_DONE)
            error = stepError(stmt, rc);
    }
    q.finish();
    return error;
}

}  // namespace db
