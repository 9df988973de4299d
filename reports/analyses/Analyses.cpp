/*
 * Maps the grid type of a report to the function that computes it and runs that function.
 * RunAnalysis looks the type up in table(), wraps the connection and input in an AnalysisRun, and
 * returns what the runner gives back. CostFigures answers from a switch of its own, so a new
 * analysis with cost columns needs an entry in both places, with the same direction in each.
 */
#include "reports/analyses/Analyses.h"

#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"

#include "reports/analyses/AnalysisRun.h"
#include "reports/analyses/FinanceAnalyses.h"
#include "reports/analyses/HotelAnalyses.h"
#include "reports/analyses/StockAnalyses.h"
#include "reports/analyses/TradeAnalyses.h"

#include <functional>
#include <map>

namespace reports {

namespace {

using Runner = std::function<AnalysisResult(AnalysisRun&, const AnalysisInput&)>;

struct Entry {
    // Handed to AnalysisRun as the name its error log entries carry; it does not choose the code
    // that runs.
    const char* procedure;
    Runner run;
};

// Built once, on the first call, and constant from then on.
const std::map<int, Entry>& table()
{
    static const std::map<int, Entry> t = [] {
        std::map<int, Entry> m;
        // Fixes the third argument of a two-way analysis, so both sides share one function: 51
        // calls PriceRange(r, in, 1) and 61 calls PriceRange(r, in, -1). Runners without a
        // direction are stored as they are.
        auto dir = [](auto fn, int d) { return [fn, d](AnalysisRun& r, const AnalysisInput& in) { return fn(r, in, d); }; };
        m[51] = {"AnlyIOPrice", dir(PriceRange, 1)};
        m[61] = {"AnlyIOPrice", dir(PriceRange, -1)};
        m[52] = {"AnlyIOAmountByMonth", dir(TradeByMonth, 1)};
        m[62] = {"AnlyIOAmountByMonth", dir(TradeByMonth, -1)};
        m[53] = {"AnlyIOAmountByPeriod", dir(PeriodCompare, 1)};
        m[63] = {"AnlyIOAmountByPeriod", dir(PeriodCompare, -1)};
        m[519] = {"AnlyIOAmountByPeriod", dir(PeriodCompare, -1)};
        m[64] = {"AnlySalesByMonthInYear", SalesGainByMonth};
        m[65] = {"AnlyIOCompare", PurchasesAgainstSales};
        m[71] = {"AnlyCKKCJG", StockStructure};
        m[72] = {"AnlyCKKCByMonth", StockByMonth};
        // One runner serves all six types; it can tell them apart by in.gridType.
        for (int g : {73, 74, 75, 76, 420, 423})
            m[g] = {"AnlyCKCJB", StockLedger};
        for (int g : {405, 413, 415})
            m[g] = {"AnlyCJBMX", StockDetailLedger};
        m[81] = {"AnlySFB", dir(OverdueAgeing, 1)};
        m[82] = {"AnlySFB", dir(OverdueAgeing, -1)};
        m[83] = {"AnlyYSF", dir(ReceivablesPayables, 1)};
        m[84] = {"AnlyYSF", dir(ReceivablesPayables, -1)};
        m[210] = {"AnlyIOMoneyType", dir(TotalsByCurrency, 1)};
        m[313] = {"AnlyIOMoneyType", dir(TotalsByCurrency, -1)};
        m[505] = {"AnlyBankIO", BankAccounts};
        m[2146] = {"AnlyHotel", AnlyHotel};
        m[2147] = {"AnlyHotelPHB", AnlyHotelPHB};
        m[2150] = {"AnlyHotelYear", AnlyHotelYear};
        m[2156] = {"AnlyHotelRoomIncome", AnlyHotelRoomIncome};
        return m;
    }();
    return t;
}

}  // namespace

bool HasAnalysis(int gridType)
{
    return table().count(gridType) > 0;
}

// The 1 or -1 passed on must match the direction in table(), or the names would belong to the
// other side. nullopt differs from an empty list: it means the analysis does not name its cost
// columns.
std::optional<QStringList> CostFigures(int gridType)
{
    switch (gridType) {
    case 51:
    case 61:
        return PriceRangeCostColumns(gridType == 51 ? 1 : -1);
    case 52:
    case 62:
        return TradeByMonthCostColumns(gridType == 52 ? 1 : -1);
    case 53:
    case 63:
        return PeriodCompareCostColumns(gridType == 53 ? 1 : -1);
    case 210:
    case 313:
        return TotalsByCurrencyCostColumns(gridType == 210 ? 1 : -1);
    case 64:
        return SalesGainCostColumns();
    case 65:
        return PurchasesAgainstSalesCostColumns();
    case 71:
        return QStringList{QStringLiteral("SumCessP"), QStringLiteral("SumPrice"), QStringLiteral("PerPrice")};
    case 72: {
        QStringList sums;
        // One column for each month, Sum1 to Sum12.
        for (int m = 1; m <= 12; ++m)
            sums << QStringLiteral("Sum%1").arg(m);
        return sums;
    }
    case 73:
    case 74:
    case 75:
        return LedgerCostColumns();
    case 420:
        // The ledger's usual cost columns and one more, CostPrice.
        return LedgerCostColumns() + QStringList{QStringLiteral("CostPrice")};
    case 76:
    case 423:
        return QStringList{QStringLiteral("SumQCSumPrice"), QStringLiteral("SumBQSumPriceIn"), QStringLiteral("SumBQSumPriceOut"),
                           QStringLiteral("SumBQSumPrice"), QStringLiteral("SumQMSumPrice")};
    case 405:
    case 413:
    case 415:
        // Also the prices and amounts of every row but the sales side's.
        return DetailLedgerCostColumns();
    default:
        return std::nullopt;
    }
}

// An unknown grid type returns before the database is touched, with a null record set and no error
// text, so callers can ask HasAnalysis first to tell that case apart.
AnalysisResult RunAnalysis(db::Connection& conn, const AnalysisInput& in, const Progress& progress)
{
    const auto it = table().find(in.gridType);
    if (it == table().end())
        return {};
    // The ledger may have grown past its statistics since they were taken.
    db::KeepStatistics(conn);
    AnalysisRun run(conn, QString::fromLatin1(it->second.procedure), in, progress);
    return it->second.run(run, in);
}

}  // namespace reports
