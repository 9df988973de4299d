#pragma once
// The definitions of a backup against those of the account-set template,
// read from the database's catalogue without running any of them: table
// columns with their types, defaults and generated values, checks and other
// constraints, indexes, triggers, grants and, on the server, the database's
// own settings and default privileges. A table the template lacks may hold
// plain columns only. Views are not compared. A restore checks a backup so
// and then makes the set from the template with only the backup's rows
// (startup/SetFromBackup.h): the check turns away what differs, and what it
// does not read never comes over.

#include <QString>

namespace db { class Connection; }

namespace startup {

// What becomes of a table the template lacks (a user's work copy): kept as
// it is (a set used where it lies), or made again with its plain columns
// only (a restore), so that its other definitions do not matter.
enum class OwnTableUse { Kept, MadePlain };

// Whether the definitions of the database on `conn` are the template's (an
// account set of an earlier release may lack the columns the upgrade adds);
// `difference` holds the first differences, for a message. False, with the
// reason in `difference`, when the definitions cannot be read.
bool SchemaDifference(db::Connection& conn, QString& difference, OwnTableUse own = OwnTableUse::Kept);

// The text with blanks collapsed, names unquoted and everything outside
// string literals in lower case, for comparing definitions as written.
QString NormalizedSql(const QString& sql);

}  // namespace startup
