#pragma once
// Work on a database that no one waits for (the planner's statistics): run
// on a connection of its own, in a thread of its own, one at a time.

#include "platform/db/Connection.h"

#include <functional>

namespace db {

// Starts `work` on a new connection to the database `like` is open on and
// returns at once; false, with nothing started, while earlier work still
// runs. A file database's work takes the file's locks as another program's
// would: a save meanwhile waits for them as it waits for another program.
bool RunAside(const Connection& like, std::function<void(Connection&)> work);
// Waits until the work started aside has ended (its connection closed);
// how many works were started since the last wait. The program waits so
// before its database drivers go.
int WaitAside();
// Tests: the statement hook (Connection::SetStatementHook) of the work
// started aside from now on, called on its thread; read what it gathers
// after WaitAside.
void SetAsideStatementHook(Connection::StatementHook hook);

}  // namespace db
