#pragma once
// The requisition issue of a repair record's spare parts: the goods lines
// picked into the repair's child grid go out of the parts warehouse on an
// issue bill (type 51), which then opens for the staff to complete.

#include <QString>

namespace grid {
class Grid;
}

namespace bills {

// Builds the issue of the repair `repairCode` from the goods lines kept in
// the grid's rows (lines taken from the goods catalogue in this session);
// an issue built before for the repair is replaced. Nothing when the grid
// holds no such line. True when an issue was built.
bool BuildRepairIssue(const QString& repairCode, grid::Grid& lines);

}  // namespace bills
