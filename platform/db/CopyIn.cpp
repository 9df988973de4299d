/*
 * Loads rows into a PostgreSQL server through libpq's COPY protocol, over one connection. Open
 * connects, Start puts the connection into copy mode, Put may then be called repeatedly, and End
 * closes the copy and collects the server's verdict. The blocking libpq calls go through run,
 * which hands them to the driver thread and, once connected, lets a watch cancel them. Failures
 * end in mError and mState, while mGaveUp outlives the connection so that calls after an
 * unanswered cancel keep reporting it until the next Open.
 */
#include "platform/db/CopyIn.h"

#include "platform/db/Connection.h"
#include "platform/db/StatementWatch.h"

#include <libpq-fe.h>

namespace db {

CopyIn::~CopyIn()
{
    close();
}

void CopyIn::close()
{
    // The watch was made from this connection, so it goes before PQfinish frees it.
    mWatch.reset();
    if (mConn)
        PQfinish(mConn);
    mConn = nullptr;
}

bool CopyIn::run(const std::function<void()>& call)
{
    // No watch exists until Open has connected, so a connection attempt has nothing to cancel it
    // and relies on connect_timeout.
    if (!mWatch) {
        mDriver.Run(call, [] {});
        return true;
    }
    StatementWatch& watch = *mWatch;
    watch.Start(0);
    mDriver.Run(
        [&] {
            call();
            watch.Ended();
        },
        [&watch] { watch.Cancel(); });
    if (!watch.Done().gaveUp)
        return true;
    // The cancel went unanswered: the statement ended with the connection.
    mGaveUp = true;
    // This destroys the watch too, so `watch` dangles from here on.
    close();
    return false;
}

bool CopyIn::fail()
{
    // Tested first because close() has nulled mConn by then, which would otherwise read as "no
    // connection".
    if (mGaveUp)
        mError = Connection::CancelledText();
    else if (mError.isEmpty())
        mError = mConn ? QString::fromUtf8(PQerrorMessage(mConn)).trimmed() : QStringLiteral("no connection");
    return false;
}

bool CopyIn::takeResults()
{
    bool ok = true;
    // libpq accepts no new command until PQgetResult returns null, so the loop goes on after an
    // error and keeps the first one.
    while (PGresult* r = PQgetResult(mConn)) {
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_COPY_IN && ok) {
            ok = false;
            mError = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            mState = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        }
        PQclear(r);
        // A COPY the server still waits on ends with the results taken.
        if (status == PGRES_COPY_IN)
            break;
    }
    return ok;
}

bool CopyIn::Open(const QString& server, const QString& user, const QString& password, const QString& database)
{
    QString host;
    int port = 0;
    SplitServer(server, host, port);
    const QByteArray h = (host.isEmpty() || host == QLatin1String(".") ? QStringLiteral("127.0.0.1") : host).toUtf8();
    // The arrays below hold bare pointers into these byte arrays, which must outlive the connect
    // call.
    const QByteArray p = QByteArray::number(port), u = user.toUtf8(), pw = password.toUtf8(), d = database.toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", "options", nullptr};
    const char* values[] = {h.constData(), p.constData(), u.constData(), pw.constData(), d.constData(), "10",
                            "-c jit=off", nullptr};
    close();
    mGaveUp = false;
    mError.clear();
    mState.clear();
    // The final 0 keeps libpq from expanding a database name that looks like a connection string.
    run([&] { mConn = PQconnectdbParams(keys, values, 0); });
    if (PQstatus(mConn) != CONNECTION_OK)
        return fail();
    mWatch = std::make_unique<StatementWatch>(mConn);
    return true;
}

bool CopyIn::exec(const QString& sql, int expected)
{
    Connection::NoteStatement(sql);
    mError.clear();
    mState.clear();
    if (!mConn)
        return fail();
    const QByteArray text = sql.toUtf8();
    PGresult* r = nullptr;
    const bool ran = run([&] { r = PQexec(mConn, text.constData()); });
    // A null result counts as PGRES_FATAL_ERROR, so it fails here without a separate test.
    const bool ok = ran && PQresultStatus(r) == expected;
    if (ran && !ok && r)
        mState = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    return ok || fail();
}

bool CopyIn::Execute(const QString& sql)
{
    return exec(sql, PGRES_COMMAND_OK);
}

QString CopyIn::EncodingName(const QString& name)
{
    // The lookup uses libpq's own table, needs no connection and ignores case and punctuation:
    // "utf-8" gives "UTF8".
    const int id = pg_char_to_encoding(name.toLatin1().constData());
    return id < 0 ? QString() : QString::fromLatin1(pg_encoding_to_char(id));
}

bool CopyIn::Start(const QString& sql)
{
    return exec(sql, PGRES_COPY_IN);
}

bool CopyIn::Put(const char* data, qsizetype size)
{
    if (size == 0)
        return true;
    mError.clear();
    mState.clear();
    if (!mConn)
        return fail();
    int put = 0;
    // The server may have turned the rows away meanwhile: its reason is in the results.
    return (run([&] {
                // Reading the results inside the same call keeps that wait under the watch as
                // well.
                if ((put = PQputCopyData(mConn, data, static_cast<int>(size))) != 1)
                    takeResults();
            })
            && put == 1)
        || fail();
}

bool CopyIn::End()
{
    mError.clear();
    mState.clear();
    if (!mConn)
        return fail();
    bool sent = false, ok = true;
    const bool ran = run([&] {
        if ((sent = PQputCopyEnd(mConn, nullptr) == 1))
            ok = takeResults();
    });
    // When `ok` is false, takeResults has already stored the error, so fail() is needed only if
    // nothing was sent.
    return ran && sent ? ok : fail();
}

}  // namespace db
