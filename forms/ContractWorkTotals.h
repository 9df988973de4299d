#pragma once
// A contract's (HTB) material supply and cost, labour, material and
// subcontracting costs with the profit, progress, acceptance, latest change,
// archive and document list, each from its child table.

#include <QString>

namespace forms {

class RollupQuery;

// HT_CLGY: the latest supplier and the sum of the supply rows' costs.
void UpdateContractSupply(RollupQuery& q, int contractId);
// HT_CBF: the three cost sums and LR = TotalPrice less them.
void UpdateContractCosts(RollupQuery& q, int contractId);
// HT_JDGL or HT_FJ_GZZB (`table`): percentage, state and note of the latest
// report, the completion date when it is "竣工", the start date and note of
// the earliest one.
void UpdateContractProgress(RollupQuery& q, const QString& table, int contractId);
// HT_XMJS: "完工" once seven acceptance items have passed.
void UpdateContractAcceptance(RollupQuery& q, int contractId);
// HT_CBG: the date of the latest change.
void UpdateContractChange(RollupQuery& q, int contractId);
// HT_GD: code and date of the latest archiving.
void UpdateContractArchive(RollupQuery& q, int contractId);
// HT_ZLZW: the document codes in code order, joined by ",".
void UpdateContractDocuments(RollupQuery& q, int contractId);

}  // namespace forms
