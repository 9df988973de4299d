/*
 * Recalculates the money columns of a contract from its child tables through a RollupQuery.
 * Settlements (HT_YJS) and payments (HT_SFB) are summed by ObjID, and what remains is the
 * contract's base amount less that sum. The results are stored in HTB rather than computed on
 * reading, so a change to a child row shows there once the matching function has run.
 */
#include "forms/ContractMoneyTotals.h"

#include "forms/RollupQuery.h"
#include "foundation/NumberText.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariantList>

namespace forms {

namespace {

// The amount a contract is measured against: AuthMoney from 0.1 on, else TotalPrice.
double ContractBase(RollupQuery& q, int contractId)
{
    const auto rs = q.Open(QStringLiteral("Select TotalPrice,AuthMoney From HTB Where ID=?"), {contractId});
    // Without such a contract the base is 0; the callers' updates use the same ID and then match
    // no row.
    if (!rs || rs->RecordCount() == 0)
        return 0;
    const double auth = rs->Number(QStringLiteral("AuthMoney"));
    return auth >= 0.1 ? auth : rs->Number(QStringLiteral("TotalPrice"));
}

}  // namespace

void UpdateContractOwnSums(RollupQuery& q, int contractId)
{
    const double settled = q.SumByObjID(QStringLiteral("HT_YJS"), contractId, QStringLiteral("JSMoney"));
    const double received = q.SumByObjID(QStringLiteral("HT_SFB"), contractId, QStringLiteral("SSMoney"));
    const double base = ContractBase(q, contractId);
    // With a base of 1000, 300 settled and 450 received, 700 is left to settle and 550 to receive.
    q.Exec(QStringLiteral("Update HTB Set SumJSMoney=?, SumWJSMoney=?, SumYSFMoney=?, SumWSFMoney=?, GCJSQK=? "
                          "Where ID=?"),
           {settled, base - settled, received, base - received, QString(), contractId});
}

void UpdateContractSettlements(RollupQuery& q, int contractId)
{
    // The state comes from the settlement with the latest JSDate, and is empty when there is none.
    const auto latest = q.FirstChild(QStringLiteral("HT_YJS"), contractId, QStringLiteral("JSDate"));
    const QString state = latest ? latest->Text(QStringLiteral("GCJSQK")) : QString();
    const double settled = q.SumByObjID(QStringLiteral("HT_YJS"), contractId, QStringLiteral("JSMoney"));
    const double base = ContractBase(q, contractId);
    q.Exec(QStringLiteral("Update HTB Set SumJSMoney=?, SumWJSMoney=?, GCJSQK=? Where ID=?"),
           {settled, base - settled, state, contractId});
}

void UpdatePlanPayments(RollupQuery& q, const ControlItems* items, int contractId)
{
    if (!items)
        return;
    const QString name = ControlText(items, QStringLiteral("SFKName"));
    const double due = LeadingNumber(ControlText(items, QStringLiteral("YSMoney")));
    // Matching by plan name within the contract gives every payment row of that name the same
    // amount due.
    q.Exec(QStringLiteral("Update HT_SFB Set YSMoney=? Where SFKName=? And ObjID=?"), {due, name, contractId});
}

void UpdateContractPayments(RollupQuery& q, int contractId)
{
    const auto latest = q.FirstChild(QStringLiteral("HT_SFB"), contractId, QStringLiteral("SSDate"));
    QString state;
    // Without a payment, GCJSState in HTB keeps its value.
    if (latest) {
        state = latest->Text(QStringLiteral("GCJSState"));
        q.Exec(QStringLiteral("Update HTB Set GCJSState=? Where ID=?"), {state, contractId});
    }
    if (auto plan = q.Open(QStringLiteral("Select SFKName From HT_SFJH Where ObjID=? Order By ID"), {contractId})) {
        for (plan->MoveFirst(); !plan->Eof(); plan->MoveNext()) {
            const QString name = plan->Text(QStringLiteral("SFKName"));
            const double received = q.SumByObjID(QStringLiteral("HT_SFB"), contractId, QStringLiteral("SSMoney"),
                                                 QStringLiteral(" And SFKName=?"), {name});
            // A missing YSMoney counts as 0. With 500 due and 200 received, 300 remains; with
            // nothing entered as due, the remainder is -200.
            q.Exec(QStringLiteral("Update HT_SFJH Set YiShouMoney=?, WSFMoney=COALESCE(YSMoney,0)-? "
                                  "Where SFKName=? And ObjID=?"),
                   {received, received, name, contractId});
        }
    }
    const double invoiced = q.SumByObjID(QStringLiteral("HT_SFB"), contractId, QStringLiteral("KPMoney"));
    // This sum covers all payments of the contract, including those whose SFKName matches no plan
    // line, so it can exceed the total of the lines above.
    const double received = q.SumByObjID(QStringLiteral("HT_SFB"), contractId, QStringLiteral("SSMoney"));
    q.Exec(QStringLiteral("Update HTB Set SumKPMoney=? Where ID=?"), {invoiced, contractId});
    const double base = ContractBase(q, contractId);
    q.Exec(QStringLiteral("Update HTB Set SumYSFMoney=?, SumWSFMoney=?, GCJSQK=? Where ID=?"),
           {received, base - received, state, contractId});
}

}  // namespace forms
