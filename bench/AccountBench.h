#pragma once
// Account sets of the benchmarks opened as the program opens them at log-in
// (with testdb::AutovacuumOff on a server, the planner then has only the
// statistics the program itself keeps).

#include "foundation/Globals.h"
#include "startup/AccountConnection.h"
#include "startup/DeploySettings.h"
#include "platform/db/Connection.h"

#include <memory>
#include <QString>

// Opens the account set `made` is connected to as the program opens it at
// log-in; null when it cannot.
inline std::unique_ptr<db::Connection> OpenAsProgram(const db::Connection& made)
{
    gDBType = made.DBKind;
    gDBSource = made.Server;
    gDBName = made.Database;
    gDBUser = made.User;
    gDBPwd = made.Password;
    gAccountDBPwd = made.Password;
    std::unique_ptr<db::Connection> conn;
    return DBAdoConnect(conn) ? std::move(conn) : nullptr;
}
