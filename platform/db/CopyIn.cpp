#include "platform/db/CopyIn.h"

#include "platform/db/Connection.h"

#include <libpq-fe.h>

namespace db {

CopyIn::~CopyIn()
{
    if (mConn)
        PQfinish(mConn);
}

bool CopyIn::fail()
{
    mError = mConn ? QString::fromUtf8(PQerrorMessage(mConn)).trimmed() : QStringLiteral("no connection");
    return false;
}

bool CopyIn::Open(const QString& server, const QString& user, const QString& password, const QString& database)
{
    QString host;
    int port = 0;
    SplitServer(server, host, port);
    const QByteArray h = (host.isEmpty() || host == QLatin1String(".") ? QStringLiteral("127.0.0.1") : host).toUtf8();
    const QByteArray p = QByteArray::number(port), u = user.toUtf8(), pw = password.toUtf8(), d = database.toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", "options", nullptr};
    const char* values[] = {h.constData(), p.constData(), u.constData(), pw.constData(), d.constData(), "10",
                            "-c jit=off", nullptr};
    mConn = PQconnectdbParams(keys, values, 0);
    return PQstatus(mConn) == CONNECTION_OK || fail();
}

bool CopyIn::Execute(const QString& sql)
{
    Connection::NoteStatement(sql);
    PGresult* r = PQexec(mConn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok || fail();
}

bool CopyIn::SetEncoding(const QString& name)
{
    return PQsetClientEncoding(mConn, name.toLatin1().constData()) == 0 || fail();
}

bool CopyIn::Start(const QString& sql)
{
    Connection::NoteStatement(sql);
    PGresult* r = PQexec(mConn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    return ok || fail();
}

bool CopyIn::Put(const char* data, qsizetype size)
{
    return size == 0 || PQputCopyData(mConn, data, static_cast<int>(size)) == 1 || fail();
}

bool CopyIn::End()
{
    if (PQputCopyEnd(mConn, nullptr) != 1)
        return fail();
    bool ok = true;
    while (PGresult* r = PQgetResult(mConn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            mError = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    return ok;
}

}  // namespace db
