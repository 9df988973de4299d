#pragma once
// Row colours from dictionary entries: a grid column whose GridDisp row has
// FlagC above 0 names, by its key, a category type whose entries carry back
// colours; a row whose cell in that column holds an entry's name is painted
// in the entry's colour.

#include "foundation/CalcParm.h"

#include <QHash>
#include <QString>
#include <optional>

namespace grid {
class Grid;
}

// Entry name + "K" -> clsCalcParm with Value = the Windows colour (0x00BBGGRR).
using DicColorKey = QHash<QString, clsCalcParm>;

// Paints the data rows of the grid by its grid type's flagged columns.
void GridSetColor(grid::Grid& grid, int gridType);
// The coloured entries of a category type by its code, read once per run from
// the account set and kept for the rest of it (colours edited later show
// after a restart); nothing after a failure.
std::optional<DicColorKey> GetDicColorKey(const QString& code);
// Forgets the colours read so far, as at program start.
void ClearDicColorKey();
