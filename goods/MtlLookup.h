#pragma once
// Goods look-ups of the open account set (gDbAdo) for the windows that enter
// goods. They only read, never report a failure, and take a statement that
// cannot run as nothing found. Every value is bound; table and field names
// must be plain identifiers, or nothing is found.

#include "goods/clsMtl.h"

#include <QString>
#include <memory>

namespace goods {

// Business type of a sales bill: goods are priced at the sale price level.
inline constexpr int kBusinessSale = 2;

bool IsExistMtlCode(const QString& code);
// The goods' AgioFlag; 0 when there is no such goods.
int GetMtlAgioFlag(const QString& code);

// The list price a line of a bill that does not sell starts from: the goods'
// cost for a user with the cost right; nothing (0) for anyone else, who
// enters the price. The line keeps its cost either way.
double CostAsPrice(const clsMtl& mtl);
// A new line from the goods view row whose `field` equals the value (whole
// value, never a prefix), priced for the bill's direction: a sale takes the
// sale price of the machine's price level as list price, anything else the
// cost price (CostAsPrice). A goods stored without a discount takes 1. The
// currency is the default one. Not found: an empty line (Code empty).
std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString& value, int businessType,
                                           const QString& field = QStringLiteral("Code"));
// A new line from the first row of `table` with that barcode; prices as stored.
std::shared_ptr<clsMtl> GetMtlFromDBByBarCode(const QString& barCode, const QString& table);
// A new line from the first row of `table` whose `field` equals the value.
std::shared_ptr<clsMtl> GetMtlFromDBByField(const QString& value, const QString& table, const QString& field);

// The goods code behind an anti-counterfeit code of a stock-in line; fills
// `mtl` (made when null) and `barCode` from it. Empty text, nothing changed,
// when no stock-in line has it.
QString GetMtlCodeByAntiCode(const QString& antiCode, QString& barCode, std::shared_ptr<clsMtl>& mtl);

// Sum(Amount * IOType) of the barcode in a line table, for one direction or all.
double GetSumAmountByBarCode(const QString& barCode, const QString& table, int direction);
double GetSumAmountByBarCodeEx(const QString& barCode, const QString& table);

}  // namespace goods
