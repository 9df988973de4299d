#pragma once
// The design database of the layout designer: the template with the record
// tables, opened on a connection of its own so that the account set stays
// where it is.

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace dict {

// "tmpbv.sys" in the base folder's Data/, else in the program folder; the
// first path when neither exists.
QString DesignDbPath(bool* exists = nullptr);

// Opens the design database at `path` as a file database with no password;
// nullptr when it cannot be opened.
std::unique_ptr<db::Connection> OpenDesignDb(const QString& path);

// The empty record set of a layout's table that the preview shows:
// "Select * From <table>  Where 1=-1". nullptr for a table name that is no
// identifier or a table that the database lacks.
std::unique_ptr<db::Recordset> EmptyRecordOf(db::Connection& conn, const QString& table);

}  // namespace dict
