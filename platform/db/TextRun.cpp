/*
 * Sends the text through libpq's asynchronous call and reads results until PQgetResult returns
 * null, which libpq requires before another query. Successes count up to the first failure. That
 * failure's error is kept, and later results are only cleared.
 */
#include "platform/db/TextRun.h"

#include <QString>

#include <libpq-fe.h>

namespace db {

namespace {

// Call before the result is cleared, as message and state point into it; without a result there is
// no SQLSTATE.
QSqlError errorOf(PGconn* conn, const PGresult* result)
{
    const bool broken = PQstatus(conn) == CONNECTION_BAD;
    const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("QPSQL: Unable to run the statements"), QString::fromUtf8(message).trimmed(),
                     broken ? QSqlError::ConnectionError : QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

}  // namespace

TextRun RunText(PGconn* conn, const QByteArray& text)
{
    TextRun run;
    // Answers left unread go, as the driver drops them before each statement.
    while (PGresult* left = PQgetResult(conn))
        PQclear(left);
    if (!PQsendQuery(conn, text.constData())) {
        run.failed = true;
        run.error = errorOf(conn, nullptr);
        return run;
    }
    // Every answer is read, so that the connection is left with none pending.
    while (PGresult* result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
        if (ok && !run.failed) {
            // "BEGIN; COMMIT" yields two PGRES_COMMAND_OK results: ran ends at 2, lastCommand at
            // "COMMIT".
            ++run.ran;
            run.lastCommand = PQcmdStatus(result);
        } else if (!run.failed) {
            run.failed = true;
            run.error = errorOf(conn, result);
        }
        PQclear(result);
    }
    // Results can stop without an error among them when the connection drops.
    if (!run.failed && PQstatus(conn) == CONNECTION_BAD) {
        run.failed = true;
        run.error = errorOf(conn, nullptr);
    }
    return run;
}

}  // namespace db
