#pragma once
// The connection to the open account set, made from the program-wide
// connection settings (gDBType, gDBSource, gDBName, gDBUser, gDBPwd).

#include "platform/db/Connection.h"

#include <memory>

// Replaces `conn` by a new connection and opens it; true when it is open.
// A file that does not open as a database is reported and `conn` cleared; a
// server that cannot be reached leaves the unopened connection, silently.
bool DBAdoConnect(std::unique_ptr<db::Connection>& conn);
