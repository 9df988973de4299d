#include "platform/db/CopyIn.h"

#include "platform/db/Connection.h"

#include <libpq-fe.h>

namespace db {

CopyIn::~CopyIn()
{
    if (mCancel)
        PQfreeCancel(mCancel);
    if (mConn)
        PQfinish(mConn);
}

void CopyIn::run(const std::function<void()>& call)
{
    mDriver.Run(call, [this] {
        char error[256];
        if (mCancel)
            PQcancel(mCancel, error, sizeof error);
    });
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
    run([&] { mConn = PQconnectdbParams(keys, values, 0); });
    if (PQstatus(mConn) != CONNECTION_OK)
        return fail();
    mCancel = PQgetCancel(mConn);
    return true;
}

bool CopyIn::Execute(const QString& sql)
{
    Connection::NoteStatement(sql);
    const QByteArray text = sql.toUtf8();
    PGresult* r = nullptr;
    run([&] { r = PQexec(mConn, text.constData()); });
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok || fail();
}

bool CopyIn::SetEncoding(const QString& name)
{
    const QByteArray encoding = name.toLatin1();
    int set = -1;
    run([&] { set = PQsetClientEncoding(mConn, encoding.constData()); });
    return set == 0 || fail();
}

bool CopyIn::Start(const QString& sql)
{
    Connection::NoteStatement(sql);
    const QByteArray text = sql.toUtf8();
    PGresult* r = nullptr;
    run([&] { r = PQexec(mConn, text.constData()); });
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    return ok || fail();
}

bool CopyIn::Put(const char* data, qsizetype size)
{
    if (size == 0)
        return true;
    int put = 0;
    run([&] { put = PQputCopyData(mConn, data, static_cast<int>(size)); });
    return put == 1 || fail();
}

bool CopyIn::End()
{
    bool sent = false, ok = true;
    run([&] {
        if (!(sent = PQputCopyEnd(mConn, nullptr) == 1))
            return;
        while (PGresult* r = PQgetResult(mConn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                ok = false;
                mError = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            }
            PQclear(r);
        }
    });
    return sent ? ok : fail();
}

}  // namespace db
