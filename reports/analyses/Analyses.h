#pragma once
// The built-in analyses of the report catalogue, chosen by grid type.

#include "reports/analyses/AnalysisInput.h"

#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace reports {

// Whether a grid type names a built-in analysis.
bool HasAnalysis(int gridType);
// The columns of an analysis' result that are at cost or purchase price, or
// computed from them: without the cost right the analysis leaves them empty.
// nullopt for an analysis that does not name them (the cost keys apply).
std::optional<QStringList> CostFigures(int gridType);
// Runs the analysis of `in.gridType` on the account set. The result's record
// set is null when the run failed (logged), was cancelled, or only has a notice.
AnalysisResult RunAnalysis(db::Connection& conn, const AnalysisInput& in, const Progress& progress = {});

}  // namespace reports
