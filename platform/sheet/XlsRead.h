#pragma once
// Reading legacy .xls workbooks (BIFF8 in a compound file).

#include "platform/sheet/SheetTable.h"

#include <QString>
#include <QStringList>

namespace sheet {

bool XlsSheetNames(const QString& path, QStringList& names, QString& error);
bool XlsReadSheet(const QString& path, int index, Rows& rows, QString& error);

}  // namespace sheet
