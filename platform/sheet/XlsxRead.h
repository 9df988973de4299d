#pragma once
// Reading .xlsx workbooks (an Office Open XML package): sheet names, and one
// sheet's cells as text. Formula cells give the value last calculated and
// are never evaluated; date-formatted numbers become "yyyy-MM-dd" dates. Text
// escapes ("_x0001_" for a control character) are read back.

#include "platform/sheet/SheetTable.h"

#include <QString>
#include <QStringList>

namespace sheet {

class ZipRead;

bool XlsxSheetNames(const QString& path, QStringList& names, QString& error);
// The rows of the 0-based sheet, each as long as its last filled cell; with
// `page`, its margins and hidden rows too.
bool XlsxReadSheet(const QString& path, int index, Rows& rows, QString& error, SheetPage* page = nullptr);
// The part of each sheet of an open package ("xl/worksheets/sheet1.xml"), in sheet order.
bool XlsxSheetParts(const ZipRead& zip, QStringList& parts, QString& error);

}  // namespace sheet
