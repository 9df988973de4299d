#pragma once
// The login a server restore runs as. A login with rights over the server's
// files and programs (a superuser) would lend them to whatever the backup
// holds: the restore then runs as a login role of its own, made with a
// random password, which owns the new database and nothing else, and which
// is dropped once the database is handed to the program's login (or when
// the restore fails). Any other login restores as itself.

#include <QString>

namespace db { class Connection; }

namespace startup {

class RestoreLogin {
public:
    // `admin`: the program's login on the server's maintenance database.
    explicit RestoreLogin(db::Connection& admin) : mAdmin(admin) {}
    ~RestoreLogin();
    RestoreLogin(const RestoreLogin&) = delete;
    RestoreLogin& operator=(const RestoreLogin&) = delete;

    // Decides, and makes the role when one is needed; false (why in `error`)
    // when the login's rights cannot be read or the role cannot be made.
    bool Prepare(QString& error);
    QString User() const;
    QString Password() const;
    // What CREATE DATABASE takes to give the new database to the role.
    QString OwnerClause() const;
    // The restored database and all in it go to the program's login.
    bool HandOver(const QString& database, QString& error);

private:
    db::Connection& mAdmin;
    QString mRole;
    QString mPassword;
};

}  // namespace startup
