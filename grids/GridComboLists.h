#pragma once
// Drop-down lists of grid columns by column key: a few keys have lists of
// their own, and a key that names a drop-down definition of the account set
// gets that definition's list (built once and kept in the definition).

#include <QString>

namespace grid {
class Grid;
}

// Gives every data column whose key has a list that list; with the edit entry
// "      编辑..." ends every list. The grid type is not used.
void InitGridComboList(grid::Grid& grid, int gridType, bool withEditEntry = false);

// The built-in list of a lower-case key, or empty.
QString BuiltInComboList(const QString& key);
