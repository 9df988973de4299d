#pragma once
// A server connection of its own that takes rows in COPY's text form. Every
// statement it runs is the program's; the rows it is handed are data only,
// which the server reads as values of the columns the program named. Its
// calls run on a thread of their own, waited for as a connection's are
// (db/DriverThread.h), whose cancel asks the server to end the statement;
// when that goes unanswered the connection is given up (db/StatementWatch.h)
// and every later call fails.

#include "platform/db/DriverThread.h"
#include "platform/db/StatementWatch.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct pg_conn;

namespace db {

class CopyIn {
public:
    CopyIn() = default;
    ~CopyIn();
    CopyIn(const CopyIn&) = delete;
    CopyIn& operator=(const CopyIn&) = delete;

    // Opens `database` at `server` ("host", "host:port") as `user`.
    bool Open(const QString& server, const QString& user, const QString& password, const QString& database);
    // One statement of the program's that returns no rows.
    bool Execute(const QString& sql);
    // Starts `sql`, a COPY ... FROM STDIN of the program's.
    bool Start(const QString& sql);
    // Rows, each line ended by a line break, of the COPY started.
    bool Put(const char* data, qsizetype size);
    // Ends the COPY; false when the server refused its rows.
    bool End();
    QString LastErrorText() const { return mError; }
    // The server's code of the last failure (SQLSTATE); empty when the
    // server gave none (the connection failed or was given up).
    QString LastErrorState() const { return mState; }
    // The server's own name of the encoding `name` (as the server spells
    // it, or one of its other names); empty when the server knows none.
    static QString EncodingName(const QString& name);

private:
    bool fail();
    // The results of the statement sent, their failure kept; false on one.
    bool takeResults();
    // `sql` run, its result of the status `expected` (an ExecStatusType).
    bool exec(const QString& sql, int expected);
    // `call` on the driver's thread; false when the connection was given up.
    bool run(const std::function<void()>& call);
    void close();
    pg_conn* mConn = nullptr;
    std::unique_ptr<StatementWatch> mWatch;
    bool mGaveUp = false;
    DriverThread mDriver;
    QString mError, mState;
};

}  // namespace db
