#pragma once
// The program keeps some lists in memory (drop-down lists, member grades and
// discount types, units and currencies); after an edit of their rows has been
// stored they are read again, so that other windows show the change at once.
// Row colours (GridColors.h) are read once per run and are not among them.

#include <QString>

namespace dict {

// Forgets or reloads what was read from the item table (and, for
// Pub_TypeDetail, from the items of the category type with that code).
void RefreshCachedLists(const QString& itemTable, const QString& typeCode);

}  // namespace dict
