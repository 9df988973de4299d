#pragma once
// A contract's money (HTB): settled, received and invoiced sums, what is
// still to settle and to receive (from the approved amount when there is
// one, else the contract amount), and per payment-plan line what has been
// received.

namespace forms {

class ControlItems;
class RollupQuery;

// The contract itself was saved.
void UpdateContractOwnSums(RollupQuery& q, int contractId);
// A settlement (HT_YJS) of the contract was saved or removed.
void UpdateContractSettlements(RollupQuery& q, int contractId);
// A payment-plan line (HT_SFJH) was saved in the entry window: the payments
// of that plan name take its amount due. Nothing without the window's fields.
void UpdatePlanPayments(RollupQuery& q, const ControlItems* items, int contractId);
// A payment (HT_SFB) of the contract was saved or removed.
void UpdateContractPayments(RollupQuery& q, int contractId);

}  // namespace forms
