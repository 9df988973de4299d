#pragma once
// The connection to the open account set, made from the program-wide
// connection settings (gDBType, gDBSource, gDBName, gDBUser, gDBPwd).

#include "platform/db/Connection.h"

#include <QString>

class QWidget;
#include <memory>

namespace startup {
// Whether an open connection reads as a database: a file opens whatever it
// holds, so its catalogue is read once.
bool ReadsAsDatabase(db::Connection& conn);

// Why a server connection would not open or was lost, in the person's words:
// a refused login, a server that cannot be reached, a missing database, or
// the server's own text.
QString ConnectFailureReason(const db::Connection& conn);
// "连接数据库 " + server + " 失败！" followed by the reason.
QString ConnectFailureMessage(const db::Connection& conn);

// Whether the open account set answers; a lost server connection is opened
// again first. False (and logged) when the server cannot be reached; the
// connection then stays closed until the next try.
bool EnsureAccountConnection();

// The settings windows' connection test: connects to the server's maintenance
// database and tells whether the named account-set database is there;
// successText is said when it is.
void TestServerConnection(const QString& server, const QString& user, const QString& password,
                          const QString& database, const QString& successText, QWidget* owner);
}  // namespace startup

// Replaces `conn` by a new connection and opens it; true when it is open.
// A file that does not open as a database is reported and `conn` cleared; a
// server that cannot be reached leaves the unopened connection, silently.
// The set is upgraded to this program's version; a newer program's set, or
// one whose upgrade fails, is reported, `conn` cleared and *told set.
bool DBAdoConnect(std::unique_ptr<db::Connection>& conn, bool* told = nullptr);
