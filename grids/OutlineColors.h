#pragma once
// Outline-level colours: the edition's colour rows (table gTableColor, rows of
// ObjID gColorObjID), each a level of an outline with a text and a background
// colour, shown and edited in the options window's colour grid, and the two
// program-wide colour arrays, one slot per colour row id from -1 to 20.
//
// The colour grid: column 1 Name1 "类别", 2 Name2 "名称", 3 ForeColor
// "前景颜色" and 4 BackColor "背景颜色" (swatches with cell buttons), 5 ID hidden.

#include <QtGlobal>
#include <array>

namespace grid {
class Grid;
}

// Windows colour values (0x00BBGGRR) by colour-row id, -1 to 20; 0 at start.
class LevelColors {
public:
    static constexpr int kFirst = -1;
    static constexpr int kLast = 20;
    static bool Has(int slot) { return slot >= kFirst && slot <= kLast; }
    qint64& operator[](int slot) { return mValues[size_t(slot - kFirst)]; }
    qint64 operator[](int slot) const { return mValues[size_t(slot - kFirst)]; }
    void Reset() { mValues.fill(0); }

private:
    std::array<qint64, kLast - kFirst + 1> mValues{};
};

inline LevelColors gLevelForeColor;
inline LevelColors gLevelBackColor;

// Fills the colour grid from the colour rows, with the colours of the arrays.
void InitSetting(grid::Grid& grid);
// Writes the grid's colours to the colour rows and the arrays, and the
// grid's background as the machine setting "ObjBackColor9". A failed write
// stores nothing, leaves the arrays, is told and gives false.
bool SaveColorSetting(grid::Grid& grid);
// Slots 0 to 10 from section "Color" of "qrsys.ini"; black row texts.
void LoadColorSetting(grid::Grid& grid);
// Lets the user choose the text colour (column keyed ForeColor) or the
// background colour of a row; true with the colour on OK, false on Cancel.
bool PickGridColor(grid::Grid& grid, int row, int col, qint64& color);
