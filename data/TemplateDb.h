#pragma once
// The databases that ship with the program, made from the schema and
// configuration text built into the program: as SQLite files under Data/, or
// as databases on the server.

#include "data/SqlScript.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace data {

enum class TemplateKind {
    System,        // "qrcfg.sys": configuration tables of every edition
    Management,    // "dbmng.sys": the list of account sets
    Account,       // "qrtmp.sys": template of every account set
    GoodsLibrary,  // "bvMtl.mtl": template of goods-library files
    Style,         // "style.grd": template of grid and layout style files
    Language,      // "bvLan.sys": the language database
    EditionGoods,  // "mtl60.mtl": goods groups and goods every new account set starts with
};

QList<TemplateKind> AllTemplateKinds();
// The file name under Data/.
QString TemplateFileName(TemplateKind kind);
// The folder of the kind's rows under the configuration text ("system", "account" ...).
QString TemplateFolder(TemplateKind kind);

// Server databases that the templates become.
inline constexpr char kServerManagementDb[] = "bv_dbmng";
inline constexpr char kServerAccountTemplateDb[] = "qrtmp";

// The kind's schema texts, then every configuration text of its folder in
// file-name order.
QList<SqlScript> TemplateScripts(TemplateKind kind);

// The statements of the kind's schema texts, in order.
QStringList TemplateSchemaStatements(TemplateKind kind);
// The names of the kind's objects of one type ("TABLE", "VIEW", "TRIGGER"),
// in lower case, as its schema texts create them.
QStringList TemplateObjectNames(TemplateKind kind, const QString& type);

// Creates the tables, views and rows of the kind on an open, empty database,
// in one transaction. On failure nothing is left, the error is logged and
// returned in *error.
bool CreateTemplateDatabase(db::Connection& conn, TemplateKind kind, QString* error = nullptr);

// Writes a new SQLite file of the kind at path, replacing a file there only
// when the new one is complete.
bool WriteTemplateFile(const QString& path, TemplateKind kind, QString* error = nullptr);

// Server: what CREATE DATABASE … TEMPLATE template0 takes after it so that
// the database compares and orders texts by their characters' codes, as a
// file does, whatever the server's default (empty when the server's version
// cannot be read).
QString ServerDatabaseLocale(db::Connection& admin);
// Server: whether the database orders texts so.
bool OrdersAsAFile(db::Connection& admin, const QString& database);

// Server: creates the database `name` and fills it as the kind. `admin` is an
// open connection to the server; an existing database of that name is refused.
bool CreateServerDatabase(db::Connection& admin, const QString& name, TemplateKind kind, QString* error = nullptr);

// Server: runs `create`, a CREATE DATABASE of a copy of a template, copying
// the template's files as they are rather than block by block through the
// write-ahead log, which costs the server several times as much for the
// template's many small tables. A server before version 15, which knows no
// such option, is told without it.
bool CreateDatabaseByFiles(db::Connection& admin, const QString& create);

// Server: creates the database `name` as a copy of `templateName` (no other
// session may be connected to the template while it is copied).
bool CloneServerDatabase(db::Connection& admin, const QString& name, const QString& templateName,
                         QString* error = nullptr);

}  // namespace data
