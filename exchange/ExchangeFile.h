#pragma once
// The "Access" files of the data exchange: the program's own exchange files
// (a database file made from the account-set template) and Access .mdb files
// of other programs, which are read through mdbtools.

#include "platform/sheet/MdbRead.h"
#include "platform/sheet/SheetTable.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace exchange {

// The ordinary tables of the file. An .mdb file is read within the reading
// given (see sheet::MdbReading), or a reading of its own.
bool ExchangeTableNames(const QString& path, QStringList& names, QString& error,
                        sheet::MdbReading* reading = nullptr);
// One table: a header row of field names, then its rows as text.
bool ExchangeReadTable(const QString& path, const QString& table, sheet::Rows& rows, QString& error,
                       sheet::MdbReading* reading = nullptr);
// The file as a database connection: an exchange file is opened as it is; the
// tables of an .mdb file are first copied into a temporary database (removed
// with the connection), all within one reading. Null (error set) when the file
// is neither, the reading ran out of time or was stopped, or the copy could not
// be written (CopyFailedText; the error log says why).
QString CopyFailedText();
std::shared_ptr<db::Connection> OpenExchangeFile(const QString& path, QString& error,
                                                 sheet::MdbReading* reading = nullptr);

}  // namespace exchange
