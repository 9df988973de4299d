#pragma once
// "记住密码": the login a person chose to have remembered, kept in that
// person's own settings (the per-user key tree, readable by them alone),
// never in the program folder's shared settings. One login per account set:
// the login name and the token that stands in for its password (Sys_UserToken
// keeps only its digest), stored scrambled.

#include <QString>

#include <optional>

namespace login {

struct RememberedLogin {
    QString name;   // the login name as the user's row spells it
    QString token;
};

// The login remembered for the open account set (gDBType, gDBSource, gDBName).
std::optional<RememberedLogin> Remembered();
void Remember(const QString& name, const QString& token);
// Forgets the account set's remembered login; with a name, only when it is that login's.
void ForgetRemembered(const QString& name = {});

}  // namespace login
