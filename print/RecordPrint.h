#pragma once
// Printing one record of the record entry window from its layout's template.

#include <QString>

namespace print {

// kind 0 preview, 1 print at once, 2 export to a workbook, 3 design.
void PrintRecord(const QString& table, int id, const QString& parentPath, const QString& rptFileName, int kind);

}  // namespace print
