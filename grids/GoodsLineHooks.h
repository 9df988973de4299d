#pragma once
// What the grid routines need of the goods lines, which live above the grids:
// the goods services register these once at start. Left empty, no goods code
// is known and rows carry no goods-line objects.

#include "grids/GoodsItem.h"

#include <QString>
#include <functional>
#include <optional>

namespace grid {
class Grid;
}

namespace grids {

// Values a copied row hands to the goods line looked up by its code.
struct GoodsLineOverrides {
    std::optional<double> amount;  // quantity in the base unit
    std::optional<double> price;   // price with tax
    std::optional<QString> remark;
};

struct GoodsLineHooks {
    // Whether the goods catalogue has goods with that code.
    std::function<bool(const QString& code)> isExistMtlCode;
    // Loads the goods of that code as a purchase-side line, applies the
    // overrides, writes the line into the row and keeps it in the row's data slot.
    std::function<void(grid::Grid& grid, int row, const QString& code, const GoodsLineOverrides& overrides)>
        loadLineByCode;
    // Reads the row's cells into the row's goods line, making a new empty line
    // in the data slot when the row has none, and rewrites the row's amounts
    // from the line.
    std::function<void(grid::Grid& grid, int row)> readRowToLine;
    // The goods whose `field` ("Code", "BarCode") equals the value, priced
    // as for a sale; Code empty when there is none.
    std::function<GoodsItem(const QString& value, const QString& field)> findGoods;
    // The stock of the goods of that code in every warehouse, as the tip
    // text shown beside a goods name.
    std::function<QString(const QString& code)> stockTip;
};

GoodsLineHooks& goodsLineHooks();

}  // namespace grids
