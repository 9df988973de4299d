#pragma once
// Builds the sheet of a template whose data code is "1000" from a grid: the
// shop's name, the title and a line of the period and the query's conditions
// at the top, the grid's header rows and data rows below as the grid shows
// them (visible columns only, lines drawn round every cell), the page number
// under every page; the template's charts below the rows, over the grid's
// data rows.

#include <functional>
#include <QString>

namespace grid {
class Grid;
}

namespace report {

class Sheet;

// What the sheet says above the grid's rows; empty parts are left out.
struct GridSheetHead {
    QString shop;
    QString title;
    QString period;      // after "汇总日期 "
    QString conditions;  // after the period, e.g. "仓库：门店仓"
    // Grid rows that add up others (subtotals, totals), which charts leave out.
    std::function<bool(int row)> isSumRow;
};

// `progress` (0..100) is called after each data row when given.
void ImportGridToSheet(Sheet& sheet, const grid::Grid& g, const GridSheetHead& head,
                       const std::function<void(int)>& progress = {});

}  // namespace report
