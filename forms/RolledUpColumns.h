#pragma once
// The columns of record rows that bill postings and the roll-ups of child
// records keep up to date: a party's and a member's totals, a goods' cost and
// sale price, an employee's current post and days off, and the like. A window
// that shows such a row holds a copy of them that may be stale by the time it
// saves.

#include <QString>

namespace forms {

// Whether postings or roll-ups write the column of the record table (names
// compared without regard to case).
bool IsRolledUpColumn(const QString& table, const QString& column);

}  // namespace forms
