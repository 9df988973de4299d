#pragma once
// Builds the sheet of a template whose data code is "1000" from a grid:
// the title in row 1, the period line in row 2, the grid's header rows and
// data rows below, visible columns only, lines drawn round every cell; the
// template's charts below the rows, over the grid's data.

#include <functional>
#include <QString>

namespace grid {
class Grid;
}

namespace report {

class Sheet;

// `progress` (0..100) is called after each data row when given.
void ImportGridToSheet(Sheet& sheet, const grid::Grid& g, const QString& title, const QString& beginDate,
                       const QString& endDate, const std::function<void(int)>& progress = {});

}  // namespace report
