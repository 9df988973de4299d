#pragma once
// A requisition issue made from the rows of a report grid (goods with their
// quantity "SumAmount" and average price "AvgPrice"), opened in the bill
// window as a new goods requisition for the user to complete and save.

#include "goods/clsMtl.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace grid {
class Grid;
}

namespace bills {

// The report's rows as goods lines: quantity and cost from the report, the
// average price as the price with tax.
QList<std::shared_ptr<clsMtl>> ReportRowsToLines(const grid::Grid& grid);

// BuildOrderFromReport: the bill window (kind 2451) on a new requisition
// holding the report's goods; null when it could not open.
QWidget* BuildOrderFromReport(const QString& text, const grid::Grid& grid);

}  // namespace bills
