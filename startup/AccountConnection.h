#pragma once
// The connection to the open account set, made from the program-wide
// connection settings (gDBType, gDBSource, gDBName, gDBUser, gDBPwd).

#include "platform/db/Connection.h"

#include <memory>

namespace startup {
// Whether an open connection reads as a database: a file opens whatever it
// holds, so its catalogue is read once.
bool ReadsAsDatabase(db::Connection& conn);
}  // namespace startup

// Replaces `conn` by a new connection and opens it; true when it is open.
// A file that does not open as a database is reported and `conn` cleared; a
// server that cannot be reached leaves the unopened connection, silently.
bool DBAdoConnect(std::unique_ptr<db::Connection>& conn);
