#pragma once
// The definitions of a backup against those of the account-set template,
// read from the database's catalogue without running any of them: table
// columns with their types, defaults and generated values, checks and other
// constraints, indexes, triggers, grants and, on the server, the database's
// own settings and default privileges. A table the template lacks may hold
// plain columns only. Views are not compared: a restore makes them again
// from the template (RebuildFromTemplate).

#include <QString>

namespace db { class Connection; }

namespace startup {

enum class SchemaStage {
    Tables,  // the tables as a server restore's first part makes them: columns and checks
    Whole,   // everything, once the backup is wholly in
};

// Whether the definitions of the database on `conn` are the template's (an
// account set of an earlier release may lack the columns the upgrade adds);
// `difference` holds the first differences, for a message. False, with the
// reason in `difference`, when the definitions cannot be read.
bool SchemaDifference(db::Connection& conn, QString& difference, SchemaStage stage = SchemaStage::Whole);

// On a checked copy before it goes live: the upgrade's columns added, every
// view made again from the template and the template's indexes that are
// missing made. False, with the reason, when a step fails.
bool RebuildFromTemplate(db::Connection& conn, QString& error);

// The text with blanks collapsed, names unquoted and everything outside
// string literals in lower case, for comparing definitions as written.
QString NormalizedSql(const QString& sql);

}  // namespace startup
