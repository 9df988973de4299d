#pragma once
// Stand-in until the template-database library is merged: builds the shipped
// databases' tables from the schema text.

#include <QString>

namespace db { class Connection; }

namespace startup {

enum class Template { System, Management, AccountSet };

// Creates the template's tables in an open connection; empty text on success.
QString ApplyTemplate(db::Connection& conn, Template t);
// Creates a database on the server (program-wide server settings) holding the
// template's tables; empty text on success.
QString CreateServerDatabase(const QString& name, Template t);

}  // namespace startup
