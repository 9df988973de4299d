#pragma once
// A text of several statements sent to the server in one round trip, each
// statement's answer read in turn: how many ran, and why the one after them
// failed. The server runs none after a failed one.

#include <QByteArray>
#include <QSqlError>

struct pg_conn;

namespace db {

struct TextRun {
    int ran = 0;              // statements answered without an error, from the first
    QByteArray lastCommand;   // the command tag of the last of them ("COMMIT", "ROLLBACK", ...)
    bool failed = false;      // a statement, or the text's sending, failed
    QSqlError error;          // ... why
};

// Runs on the thread that uses the connection; answers still pending are
// dropped first. A connection that breaks fails as a ConnectionError.
TextRun RunText(pg_conn* conn, const QByteArray& text);

}  // namespace db
