#pragma once
// The partner and money analyses: receivables and payables, overdue ageing
// and the bank and cash accounts.

#include "reports/analyses/AnalysisInput.h"

namespace reports {

class AnalysisRun;

// Opening, added, settled and closing balance per customer (1) or vendor (-1).
AnalysisResult ReceivablesPayables(AnalysisRun& run, const AnalysisInput& in, int direction);
// Unpaid amounts of sales issues (1) or purchase receipts (-1) per partner by
// days overdue, as of `in.today`.
AnalysisResult OverdueAgeing(AnalysisRun& run, const AnalysisInput& in, int direction);
// Opening, in, out and closing money per bank or cash account.
AnalysisResult BankAccounts(AnalysisRun& run, const AnalysisInput& in);

// The ageing column (1-9) of a bill overdue by that many days (negative:
// not yet due); the ranges have no gaps.
int AgeingBucket(int overdueDays);

}  // namespace reports
