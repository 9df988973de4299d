#pragma once
// Work on a database that no one waits for (the planner's statistics): run
// on a connection of its own, in a thread of its own, one at a time. And
// reads a window shows when they arrive (the sums of a long list), each on a
// connection and in a thread of its own.

#include "platform/db/Connection.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

class QObject;

namespace db {

// A server connection that ended its work aside is kept idle a while and
// serves the next work of the same login onto the same database; one the
// server ended meanwhile is dropped unseen and a new one opened.

// Starts `work` on a new connection to the database `like` is open on and
// returns at once; false, with nothing started, while earlier work still
// runs. A file database's work takes the file's locks as another program's
// would: a save meanwhile waits for them as it waits for another program.
bool RunAside(const Connection& like, std::function<void(Connection&)> work);
// Reads the first row of `sql` (with `params`) on a new connection to the
// database `like` is open on, in a thread of its own, and hands it to `done`
// on the program's thread; not at all when `receiver` is gone by then. A
// failed read hands an empty row and the error's text.
void ReadAside(const Connection& like, const QString& sql, const QVariantList& params, QPointer<QObject> receiver,
               std::function<void(const QVariantList& row, const QString& error)> done);
// Reads every row of `sql` so, handing each to `row` on the reading thread,
// then calls `done` on the program's thread with the error's text (empty
// when every row was read); `done` not at all when `receiver` is gone by then.
void ReadRowsAside(const Connection& like, const QString& sql, const QVariantList& params, QPointer<QObject> receiver,
                   std::function<void(const RowView& row)> row, std::function<void(const QString& error)> done);
// Waits until the work and the reads started aside have ended, and closes
// their connections (the idle ones too); how many works (not reads) were started since the
// last wait. The program waits so before its database drivers go.
int WaitAside();
// The failures of the work started aside from now on (RunAside), called on
// its thread with the statement and the error; a statement that gave way to
// a writer is no failure. Set once by the program, to the error log.
void SetAsideFailureHook(Connection::FailureHook hook);
// Tests: the statement hook (Connection::SetStatementHook) of the work
// started aside from now on, called on its thread; read what it gathers
// after WaitAside.
void SetAsideStatementHook(Connection::StatementHook hook);
// The processes on `server` (a connection's Server) of this program's
// sessions for work aside: those open and those closed in the last seconds,
// which the server may still list.
std::vector<int> AsideSessionPids(const QString& server);
// Tests: called on the waiting thread when WaitAside begins to wait for work
// started aside that has not ended yet.
void SetAsideWaitHook(std::function<void()> hook);

}  // namespace db
