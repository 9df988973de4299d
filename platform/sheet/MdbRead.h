#pragma once
// Reading tables of Access .mdb/.accdb files through mdbtools: the names of
// the ordinary tables, and one table as a header row of field names followed
// by its records as text.

#include "platform/sheet/SheetTable.h"

#include <QString>
#include <QStringList>

namespace sheet {

// Whether the file starts like an Access database.
bool LooksLikeMdb(const QString& path);
bool MdbTableNames(const QString& path, QStringList& names, QString& error);
bool MdbReadTable(const QString& path, const QString& table, Rows& rows, QString& error);

}  // namespace sheet
