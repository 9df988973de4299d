#pragma once
// Requests and approvals carried into the record they concern: a seal-use
// request lends a company seal (HT_YZB) out or takes it back; the latest
// approval step and the reviewers of a contract go onto the contract (HTB);
// the latest approval step of an asset transfer goes onto the transfer
// (Equip_DBM), stamped with the current user and time.

namespace forms {

class ControlItems;
class RollupQuery;

// HT_FJ_YZSP, from the entry window's fields: a completed lending ("借出",
// "已完成") lends the seal of YZCode; any other kind returns it ("正常").
void UpdateSealUse(RollupQuery& q, const ControlItems* items);
// OA_AUTH: result, state and step of the contract's latest approval step.
void UpdateContractApproval(RollupQuery& q, int contractId);
// HT_SCS: the reviewers EmpMan1 .. EmpMan7 joined by "|".
void UpdateContractReviewers(RollupQuery& q, int contractId);
// EQUIP_DBAUTH: the step with the highest number.
void UpdateTransferApproval(RollupQuery& q, int transferId);

}  // namespace forms
