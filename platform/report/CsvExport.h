#pragma once
// Writes a filled report as CSV text: one line per row (the head, the records,
// the foot), formulas as their values; a merged range's text stands in its
// first cell.

#include <QString>

namespace report {

struct Report;

// False when the file cannot be written; `error` says why.
bool ExportCsv(const Report& rep, const QString& path, QString* error = nullptr);

}  // namespace report
