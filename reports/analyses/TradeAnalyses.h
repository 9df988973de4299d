#pragma once
// The purchase and sales analyses. Direction 1 reads the purchase side
// (v_cjStock), -1 the sales side (v_cjSale), each counted positive.

#include "reports/analyses/AnalysisInput.h"

#include <QStringList>

namespace reports {

class AnalysisRun;

// Highest, lowest and average price per goods row in the period, with the
// partners of the extremes (51, 61).
AnalysisResult PriceRange(AnalysisRun& run, const AnalysisInput& in, int direction);
// Quantity and amount per goods row for each month of the year (52, 62).
AnalysisResult TradeByMonth(AnalysisRun& run, const AnalysisInput& in, int direction);
// A month or quarter against the one before it (53, 63).
AnalysisResult PeriodCompare(AnalysisRun& run, const AnalysisInput& in, int direction);
// Sales, tax, cost and gain of each month of the year (64).
AnalysisResult SalesGainByMonth(AnalysisRun& run, const AnalysisInput& in);
// A month's change of gain in per cent of the month before's gain, whose sign
// it keeps (from -100 to 50 is -150); 0 after a month without gain.
double GainChangePercent(double gain, double previous);
// The figures of 64 and 65 that are at cost or computed from it.
QStringList SalesGainCostColumns();
QStringList PurchasesAgainstSalesCostColumns();
// The figures at purchase price of the purchase side (direction 1: 51, 52,
// 53, 210); the sales side's (61, 62, 63, 313) are none.
QStringList PriceRangeCostColumns(int direction);
QStringList TradeByMonthCostColumns(int direction);
QStringList PeriodCompareCostColumns(int direction);
QStringList TotalsByCurrencyCostColumns(int direction);
// Purchases against sales per goods row in the period (65).
AnalysisResult PurchasesAgainstSales(AnalysisRun& run, const AnalysisInput& in);
// Totals per partner and currency of the report's own query, converted into
// the base currency (210 purchases, 313 sales).
AnalysisResult TotalsByCurrency(AnalysisRun& run, const AnalysisInput& in, int direction);

// Bounds [from, to) of a month or quarter and of the one before it, as stored
// date texts (the period before January or the first quarter is the last one
// of the year before; the comparison itself runs from February and the
// second quarter on).
struct PeriodBounds {
    QString previousStart;
    QString start;
    QString next;
};
PeriodBounds PeriodOf(int year, int period, bool quarter);

}  // namespace reports
