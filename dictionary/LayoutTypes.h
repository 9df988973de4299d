#pragma once
// Derived entry layouts: a group's own copy of a record type's base layout
// under an id made from the base id, and their removal with everything that
// belongs to them. Works on the system database.

#include "platform/db/Connection.h"

#include <QString>

namespace dict {

// The id of a derived layout: the parent's digits, zeros up to four digits,
// then the counter with at least two digits (3001, 1 -> 300101; 115, 1 ->
// 115001; 60, 1 -> 600001). 0 for a parent of more than four digits or not
// above 0, or a counter not above 0.
qint64 DerivedLayoutId(qint64 parent, int counter);

// The next free derived id of `parent` in the list table: the counter starts
// after the number of layouts derived from it and skips ids in use. 0 when
// none can be formed or the table cannot be read.
qint64 NextDerivedLayoutId(db::Connection& sys, const QString& listTable, qint64 parent);

// Adds a derived layout of `parent`: its grid header, its list-table row
// (ParentID the parent) and its grid columns, all copied in one transaction,
// without cells or print choices. The new id, or 0 when nothing was written
// (`error` says why).
qint64 DeriveLayout(db::Connection& sys, const QString& listTable, qint64 parent, QString* error = nullptr);

// Deletes a derived layout with its cells, list-table row, print choices,
// grid columns and grid header, in one transaction. A base layout (no
// parent) is refused. False when nothing was deleted (`error` says why).
bool DeleteDerivedLayout(db::Connection& sys, const QString& listTable, const QString& fieldTable, qint64 id,
                         QString* error = nullptr);

}  // namespace dict
