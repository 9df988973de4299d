#pragma once
// The lines of one bill as the engine takes them: goods lines, or money
// lines, or voucher lines, in row order. The bill window fills it from its line grid; a test or
// the posting tool fills it directly. The engine removes blank rows from it
// and sets the fields it writes (ids, line numbers, direction, warehouse).

#include "bills/clsFee.h"
#include "goods/clsMtl.h"

#include <memory>
#include <QString>
#include <utility>
#include <vector>

struct BillLines {
    std::vector<std::unique_ptr<clsMtl>> goods;
    std::vector<std::unique_ptr<clsFee>> fees;
    // Voucher lines: per row, each column's key and cell text, left to right.
    std::vector<std::vector<std::pair<QString, QString>>> cells;
    // The line grid has a quantity column: a goods row with quantity 0 is
    // removed on saving; without it such a row is written.
    bool hasAmountColumn = true;
    // The lines' prices did not start from the goods' cost (a user without
    // the cost right, CostAsPrice): an incoming line left without a price
    // keeps the cost it carries instead of taking its price as cost.
    bool unpricedKeepCost = false;
};

// The refusal of a goods line of quantity 0, named by its goods code.
inline QString ZeroAmountMessage(const QString& code)
{
    return QStringLiteral("商品[") + code + QStringLiteral("]数量为0,请输入数量或者删除！");
}
