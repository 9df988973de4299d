#pragma once
// The login the program works as on the database server. It should have no
// rights beyond its account sets: a superuser (or a login that may read or
// write the server's files or run its programs, make roles, which gives it
// those rights, or read or write every database's data) lends those rights to every
// statement an account set holds (a view, a column default, a report an
// administrator typed) and lets one account set read every other. Such a
// login is told once a run, and the program offers to work as a login of the
// account sets instead: one that may create databases and owns the
// management database and the account sets, made (or, when it is there,
// taken) with a password the person gives, and kept in the deployment
// settings of this machine.

#include <QString>

namespace db { class Connection; }

namespace startup {

// Whether this run has told of a privileged login already.
inline bool gLoginOfferShown = false;

// Whether the login of `conn` has rights over the server's files or
// programs, over roles or over every database's data; false when they
// cannot be read (`read`, when given, says which).
bool LoginIsPrivileged(db::Connection& conn, bool* read = nullptr);

// Network mode, with the management database connected (gDbMng): says so
// once a run when the program's login is privileged and offers to work as a
// login of the account sets. On success the program-wide settings and the
// management connection use the new login.
void OfferAccountSetLogin();

// Server, as a privileged login on `admin`: makes the login `name` (or takes
// the one there, which must not be privileged) with `password`, gives it the
// databases named, and tells whether `name` logs in with `password`. False,
// with the reason in `error`, when a step fails.
bool MakeAccountSetLogin(db::Connection& admin, const QString& name, const QString& password,
                         const QStringList& databases, QString& error);

}  // namespace startup
