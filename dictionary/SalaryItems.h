#pragma once
// The items of a salary account set regenerated from the column definitions
// of its sheet: one item per column, descriptive columns as text, all others
// as numbers with two decimals, right-aligned.

#include <QString>

namespace db {
class Connection;
}

namespace dict {

// Whether a sheet column is descriptive (employee, date, department ...)
// rather than an amount; keys compare exactly.
bool IsDescriptiveSalaryColumn(const QString& key);

// Replaces the items of the account set (rows of GZ_ZTDetail with ObjID =
// accountSetId) by one per GridDisp column of gridTypeCmb (read from sys),
// in one transaction: on any failure the old items stay. New IDs come from
// itemTable. False with `error` when nothing was changed.
bool RegenerateSalaryItems(db::Connection& conn, db::Connection& sys, const QString& itemTable, int gridTypeCmb,
                           qint64 accountSetId, QString* error = nullptr);

}  // namespace dict
