#pragma once
// A member's totals from its payments, its bills and its front-desk payments:
// stored-value balance (TotalJE), points (TotalJF), spending (TotalXF),
// spending paid from the stored-value card (TotalXFCZK), and the grade the
// points reach.

namespace forms {

class RollupQuery;

// Nothing is written for a member that does not exist. Void bills do not
// count. The member's lock is taken first and held to the end of the
// caller's transaction.
void UpdateMemberTotals(RollupQuery& q, int memberId);

// Gives the member the grade of the highest threshold (Mem_Grade.Data) that
// lies strictly below the points, with its discount. Points that exceed no
// threshold leave the grade and discount as they are (a grade given by hand
// stays). The grades are read as they stand: a grade changed on any
// workstation counts at the next recount.
void UpdateMemberGrade(RollupQuery& q, int memberId, double points);

}  // namespace forms
