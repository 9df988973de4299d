#pragma once
// SQL text files of the template databases: splitting into statements and the
// few markers that stand for what the file database and the server write apart.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace data {

// One text of statements; a schema text may hold the markers {IDENTITY},
// {NOW} and {BLOB}, any text {ACCOUNT_DB_VER} (the account-set version).
struct SqlScript {
    QString name;  // shown in error messages
    QString text;
    bool schema = false;
};

// The statements of a text. A statement ends with ";" at the end of a line;
// a ";" inside quotes, or followed by more text on its line, does not end it.
// "--" comments outside quotes are dropped.
QStringList SplitStatements(const QString& text);

// The text with the markers replaced for the connection's kind of database;
// an unknown marker leaves "{" in place and sets *error.
QString ApplyMarkers(const db::Connection& conn, const QString& text, QString* error = nullptr);

// Runs the scripts in order in one transaction; on the first failure rolls
// everything back and returns false with the script, statement and database
// error in *error.
bool RunSqlScripts(db::Connection& conn, const QList<SqlScript>& scripts, QString* error = nullptr);

}  // namespace data
