#pragma once
// One entry for every spreadsheet kind the program reads: the kind is told by
// the file's first bytes (an .xls renamed .xlsx, or the other way round, still
// reads), text files read as CSV.

#include "platform/sheet/SheetTable.h"

#include <QString>
#include <QStringList>

namespace sheet {

enum class Format { Missing, Xlsx, Xls, Csv, Mdb, Sqlite };

Format DetectFormat(const QString& path);
// The sheet names (a CSV file has one sheet, named after the file).
bool ListSheets(const QString& path, QStringList& names, QString& error);
// The rows of the 0-based sheet; with `page`, what the file tells of its page
// (workbooks only: other kinds leave it empty).
bool ReadSheet(const QString& path, int index, Rows& rows, QString& error, SheetPage* page = nullptr);

}  // namespace sheet
