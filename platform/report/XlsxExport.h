#pragma once
// Writes a filled report as an ".xlsx" workbook: every row once (the head,
// the records, the foot), formulas as their values, with column widths,
// merges, fonts, alignment and borders.

#include <QString>

namespace report {

struct Report;

// False when the workbook cannot be written; `error` says why.
bool ExportXlsx(const Report& rep, const QString& path, QString* error = nullptr);

}  // namespace report
