#pragma once
// Login against the account set's user table, the login rows of Sys_Log, and
// the password and user changes of the small user dialogs. No windows here.

#include "platform/db/Connection.h"

#include <QString>

namespace login {

enum class Outcome { Ok, NoDatabase, NoUser, WrongPassword };

struct Result {
    Outcome outcome = Outcome::NoDatabase;
    int userId = 0;
    QString userName;  // trimmed
    QString message;   // what the person is told when it failed
    bool mustSetPassword = false;  // the administrator's first login without a password
};

// Checks a typed name and password (both trimmed), or a remembered token for
// this machine. Groups cannot log in. An old scrambled password that matches
// is replaced by a hash.
Result CheckLogin(db::Connection& c, const QString& typedName, const QString& typedPwd,
                  const QString& rememberedToken = {});

// Whether a user (not a group) of that exact name has that exact password;
// sets the user's id when it has.
bool VerifyUser(db::Connection& c, const QString& name, const QString& pwd, int* userId = nullptr);

// The run id of the current login row: the login time stamp with milliseconds
// and a random tail, so that two runs never share a row.
QString RunId();
// Writes the login row of a successful login and makes it the current one.
bool InsertLoginRow(db::Connection& c, const QString& userName);
// Records the result (1 logged in, 0 logged out) on the current login row.
bool SetLoginResult(const QString& userName, int result);
// The same on the login row of a given run id.
bool SetRunResult(const QString& runId, int result);
// A later login of the same user by another program run than `runId`, from
// another address than `ip` (the latest such); with no run id, any login after
// the start of this run.
struct LaterLogin {
    bool readFailed = false;
    bool found = false;
    QString ip;  // where that login came from
};
LaterLogin FindLaterLogin(db::Connection& c, const QString& runId, const QString& userName, const QString& ip);
// False when the same user has logged in later in another program run from
// another computer's address (after telling the person); a later login from
// this address goes on beside this run. A lost connection is
// opened again; when the server cannot be reached the person is told once.
bool IsValidLogin(QString userName = {});
// The forced-logout message of IsValidLogin.
QString ForcedLogoutMessage(const QString& userName, const QString& ip);

// "Remember password": a random token kept on this machine whose digest the account set holds.
QString IssueToken(db::Connection& c, int userId, const QString& machine);
bool CheckToken(db::Connection& c, int userId, const QString& machine, const QString& token);
void ForgetToken(db::Connection& c, int userId, const QString& machine);

// Password change: own mode checks the old password. Returns the message to
// show; `changed` tells whether a row was written.
struct Change {
    bool changed = false;
    QString message;
    bool focusCheckBox = false;
};
Change ChangePassword(db::Connection& c, const QString& userName, const QString& oldPwd, const QString& newPwd,
                      const QString& checkPwd, bool administratorMode);

// A new user (or, with parent 0, a group) under a parent; its id, or 0 with the message.
struct NewUser {
    int id = 0;
    QString name;
    QString message;
    bool focusName = false;
    bool focusCheck = false;
};
NewUser AddUser(db::Connection& c, const QString& name, const QString& pwd, const QString& checkPwd, int parentId);
// Renaming refuses a name another user already has.
bool RenameUser(db::Connection& c, int userId, const QString& newName, QString* message);

}  // namespace login
