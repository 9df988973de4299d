#pragma once
// Batch edit: one field set to one value on every selected row of a grid,
// after the user has picked the field and the value in the batch-modify box.

#include "platform/text/TypedNumber.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace grid {
class Grid;
}

// What the user chose: the field (a column key), the value text shown or
// typed, and the chosen list entry (index -1 when the text was typed) with
// its item data.
struct BatchEditChoice {
    QString field;
    QString valueText;
    int index = -1;
    QVariant itemData;
};

// Whether the logged-in user may not see the column: the cost columns without
// the cost right, the grid type's confidential columns without right 6 on the
// command id the grid was set up with, and the whole-shop totals of the
// grid's table to a user held to some warehouses.
bool IsWithheldColumn(const grid::Grid& grid, const QString& key, const QString& table = {});
// The fields offered: "key|caption" per column from the first data column on,
// hidden columns included, withheld ones, the record key ID and the totals
// bills roll up into the table's records left out.
QStringList BatchEditFields(const grid::Grid& grid, const QString& table = {});

// Asks for the field and the value, then updates the records of the table
// behind the selected rows (by their ID column) and shows the value in the
// grid. The group table lists the choices of the field GroupID.
void GridBatchEdit(grid::Grid& grid, const QString& table, const QString& groupTable = {});
// Writes the choice into the table for every selected row, in one
// transaction, and then into the grid. A code field stores the chosen entry's
// item data (or the typed text), a numeric field the number. Every row's ID
// is checked first; nothing is written when one is not a number, when the
// field is the record key ID, a bill total, withheld or not a field of the
// table, or when a statement fails (then a message says so). With the group
// table, a GroupID value must be a group of the user's group right (a message
// says so otherwise). False when nothing was written.
bool GridBatchEditApply(grid::Grid& grid, const QString& table, const BatchEditChoice& choice,
                        const QString& groupTable = {});
// The same on the goods lines of a bill's line grid: each selected row takes
// the value as though it were typed into its cell (Grid::CommitCell), so the
// grid's edit checks and the line's recomputation run for it; nothing is
// written to the database. The line's record id is not offered, nor a field
// `typable` refuses (the columns no line lets a person type into). `ruleOf`
// gives the rule a field's typed number keeps in the grid's cells (a discount
// from 0 to 1, say): a value it refuses is told and changes nothing. False
// when nothing changed.
using CellRuleOf = std::function<std::optional<numread::TypedRule>(const QString& field)>;
using FieldTest = std::function<bool(const QString& field)>;
void GridBatchEditMtl(grid::Grid& grid, int gridType, const CellRuleOf& ruleOf = {}, const FieldTest& typable = {});
bool GridBatchEditMtlApply(grid::Grid& grid, const BatchEditChoice& choice, const CellRuleOf& ruleOf = {},
                           const FieldTest& typable = {});
