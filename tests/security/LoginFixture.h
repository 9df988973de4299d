/*
 * Creates the user, log and token tables on a given connection and fills in four users, so that
 * login code can run against known accounts. It stops at the first statement that fails and
 * returns false, leaving whatever was already created in place. The tables must not exist
 * beforehand.
 */
#pragma once
// The user and log tables of an account set, with a group, the administrator
// without a password, a user with a hashed password and one with an old
// scrambled password.

#include "foundation/StringUtil.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "security/PasswordHash.h"

#include <QString>
#include <QVariant>

namespace testlogin {

inline bool CreateUserTables(db::Connection& c)
{
    // Has to come before the Hash call below, which would otherwise run at the normal, slower
    // cost.
    password::UseMinimalCost(true);
    // The auto-numbering column type differs between backends. Just the log table needs it, as
    // users are inserted with fixed IDs.
    const QString identity = db::sql::IdentityType(c);
    for (const QString& ddl : {
             QStringLiteral("CREATE TABLE Sys_Users (ID INTEGER PRIMARY KEY, Name VARCHAR(50) UNIQUE, Pwd TEXT, "
                            "ParentID INTEGER DEFAULT 0, IsGroup INTEGER DEFAULT 0, OrderNo INTEGER DEFAULT 0)"),
             QStringLiteral("CREATE TABLE Sys_Log (ID %1, BillCode VARCHAR(50), Operation TEXT, Action VARCHAR(50), "
                            "LoginUserName VARCHAR(50), ComputerName VARCHAR(100), ComputerIP VARCHAR(50), "
                            "ComputerUser VARCHAR(50), TJYear INTEGER, TJMonth INTEGER, FlagL INTEGER, "
                            "FlagO INTEGER, OccurTime VARCHAR(19), Resultion VARCHAR(10))").arg(identity),
             QStringLiteral("CREATE TABLE Sys_UserToken (UserID INTEGER, Machine VARCHAR(100), TokenHash VARCHAR(64), "
                            "PRIMARY KEY (UserID, Machine))"),
         })
        if (!c.Execute(ddl))
            return false;
    // Values follow the INSERT's column order: ID, Name, Pwd, ParentID, IsGroup. Row 1 is the
    // group, and the other three name it as parent.
    const QVariantList users[] = {
        {1, "系统管理员", "", 0, 1},
        {2, "Admin", "", 1, 0},
        {3, "lisi", password::Hash(QStringLiteral("Secret1")), 1, 0},
        {4, "wang", EncodePwd(QStringLiteral("old")), 1, 0},
    };
    for (const auto& u : users)
        if (!c.Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID, IsGroup) VALUES (?,?,?,?,?)"), u))
            return false;
    return true;
}

}  // namespace testlogin
