#pragma once
// The stock analyses: the in/out/balance ledger, the detail ledger, the stock
// structure of a year and stock by month.

#include "reports/analyses/AnalysisInput.h"

#include <QString>
#include <QStringList>

namespace reports {

class AnalysisRun;

// Ledger forms by grid type: per goods (73, 75), per warehouse (74), in base
// units (76), with goods group and prices (420), totals per goods group (423).
AnalysisResult StockLedger(AnalysisRun& run, const AnalysisInput& in);
// Opening row, every movement and closing row per goods (405 per warehouse, 413, 415).
AnalysisResult StockDetailLedger(AnalysisRun& run, const AnalysisInput& in);
// The figures at cost or purchase price of the ledger's work table (73, 74,
// 75, 420) and of the detail ledger's rows (405, 413, 415; there also every
// price and amount but the sales side's).
QStringList LedgerCostColumns();
QStringList DetailLedgerCostColumns();
// The optional detail columns (batch, storage place, texts, departments ...)
// that the movement view has, the work table has too and the field list does
// not name yet, in the view's order and spelling.
QStringList GetExtraDetailFields(const QStringList& fields, const QStringList& workColumns, const QStringList& viewColumns);
// Shares of each goods row of the year in all the stock on record, quantity and value (71).
AnalysisResult StockStructure(AnalysisRun& run, const AnalysisInput& in);
// Stock quantity and value at the end of each month of the year (72).
AnalysisResult StockByMonth(AnalysisRun& run, const AnalysisInput& in);

}  // namespace reports
