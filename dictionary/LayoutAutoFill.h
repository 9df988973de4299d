#pragma once
// Auto-fill of a layout's cells: every visible column of its grid definition
// (and GroupID always), in column order, one title and one content cell per
// field, with a control style from the column's key, data type and drop-down
// definition. Works on the system database.

#include "platform/db/Connection.h"

#include <QString>
#include <functional>

namespace dict {

// Where the n-th placed field (from 0) goes in a layout of `cols` columns:
// row from 1 and content column 2, 4, 6 ...; a layout whose column count is
// odd or 0 never wraps.
struct CellPlace {
    int row = 1;
    int col = 2;
};
CellPlace AutoFillPlace(int index, int cols);

// Replaces every cell of layout `objId` (a row of `listTable`) in
// `fieldTable` by the placed columns of grid type `gridType`, in one
// transaction; `hasDropDown` tells whether a lower-cased field name has a
// drop-down definition. Cells carry GridType and, in OrderField, OrderType
// equal to the layout id, as cells placed by hand do. The number of cells
// placed, or -1 when nothing changed (`error` says why).
int AutoFillLayout(db::Connection& sys, const QString& listTable, const QString& fieldTable, qint64 objId,
                   qint64 gridType, const std::function<bool(const QString&)>& hasDropDown, QString* error = nullptr);

}  // namespace dict
