#pragma once
// The rule of a goods' upper and lower stock limit, wherever they are typed.

#include <QString>

// Whether both limits can be kept: an upper limit below the lower one cannot
// (0 is no limit).
bool StockLimitsAgree(double up, double down);
// Why the limits do not agree: "库存上限[up]不能小于库存下限[down]！".
QString StockLimitsRefusal(double up, double down);
