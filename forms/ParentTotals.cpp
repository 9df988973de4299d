/*
 * Recomputes the totals that depend on a child table after one of its records has changed.
 * UpdateParentTotals looks the table up in a fixed list, opens a transaction, and runs the
 * matching roll-up through one RollupQuery, which also gathers any failure. The commit comes last
 * and only when the query object reports success, so a roll-up's writes are committed together or
 * not at all.
 */
#include "forms/ParentTotals.h"

#include "forms/ApprovalTotals.h"
#include "forms/ContractMoneyTotals.h"
#include "forms/ContractWorkTotals.h"
#include "forms/MemberTotals.h"
#include "forms/RecordTotals.h"
#include "forms/RollupQuery.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QString>
#include <functional>
#include <vector>

namespace forms {

namespace {

// What a roll-up may draw on; each takes just the parts it needs. q refers to a local of
// UpdateParentTotals, so a roll-up must not keep these arguments after it returns.
struct RollupArgs {
    RollupQuery& q;
    const ControlItems* items;
    int parentId;
    int recordId;
};

// One roll-up with the child tables that trigger it. The names must be written in upper case
// because FindRollup converts only the name it is given; a lower-case entry would never match.
struct RollupRow {
    std::vector<const char*> tables;  // upper case
    std::function<void(RollupArgs&)> run;
};

// In the order the tables are recognised.
const std::vector<RollupRow>& RollupTable()
{
    // Built at the first call and kept until the program ends, which keeps the row pointers from
    // FindRollup valid. The HTB entry passes the record id where the others use the parent id or,
    // for HT_FJ_YZSP, the window's items alone.
    static const std::vector<RollupRow> rows = {
        {{"MEM_PAY", "JXC_IOCK", "HOTEL_SFB"}, [](RollupArgs& a) { UpdateMemberTotals(a.q, a.parentId); }},
        {{"HT_FJ_YZSP"}, [](RollupArgs& a) { UpdateSealUse(a.q, a.items); }},
        {{"HTB"}, [](RollupArgs& a) { UpdateContractOwnSums(a.q, a.recordId); }},
        {{"HT_YJS"}, [](RollupArgs& a) { UpdateContractSettlements(a.q, a.parentId); }},
        {{"HT_SFJH"}, [](RollupArgs& a) { UpdatePlanPayments(a.q, a.items, a.parentId); }},
        {{"HT_SFB"}, [](RollupArgs& a) { UpdateContractPayments(a.q, a.parentId); }},
        {{"HT_CLGY"}, [](RollupArgs& a) { UpdateContractSupply(a.q, a.parentId); }},
        {{"HT_CBF"}, [](RollupArgs& a) { UpdateContractCosts(a.q, a.parentId); }},
        {{"HT_JDGL"}, [](RollupArgs& a) { UpdateContractProgress(a.q, QStringLiteral("HT_JDGL"), a.parentId); }},
        {{"HT_FJ_GZZB"}, [](RollupArgs& a) { UpdateContractProgress(a.q, QStringLiteral("HT_FJ_GZZB"), a.parentId); }},
        {{"HT_XMJS"}, [](RollupArgs& a) { UpdateContractAcceptance(a.q, a.parentId); }},
        {{"OA_AUTH"}, [](RollupArgs& a) { UpdateContractApproval(a.q, a.parentId); }},
        {{"HT_SCS"}, [](RollupArgs& a) { UpdateContractReviewers(a.q, a.parentId); }},
        {{"HT_CBG"}, [](RollupArgs& a) { UpdateContractChange(a.q, a.parentId); }},
        {{"HT_GD"}, [](RollupArgs& a) { UpdateContractArchive(a.q, a.parentId); }},
        {{"EQUIP_DBAUTH"}, [](RollupArgs& a) { UpdateTransferApproval(a.q, a.parentId); }},
        {{"HT_ZLZW"}, [](RollupArgs& a) { UpdateContractDocuments(a.q, a.parentId); }},
        {{"EQUIP_WX"}, [](RollupArgs& a) { UpdateAssetMaintenance(a.q, a.parentId); }},
        {{"EQUIP_IO"}, [](RollupArgs& a) { UpdateAssetLending(a.q, a.parentId); }},
        {{"EQUIP_DBGL"}, [](RollupArgs& a) { UpdateAssetTransfer(a.q, a.parentId); }},
        {{"RS_DDGL"}, [](RollupArgs& a) { UpdateStaffTransfer(a.q, a.parentId); }},
        {{"RS_KQB"}, [](RollupArgs& a) { UpdateStaffAttendance(a.q, a.parentId); }},
        {{"CRM_NOTE"}, [](RollupArgs& a) { UpdateCustomerContact(a.q, a.parentId); }},
        {{"VEN_GRADE"}, [](RollupArgs& a) { UpdateVendorGrading(a.q, a.parentId); }},
    };
    return rows;
}

// Ignores the case of the table name and returns the first row that lists it, or nullptr if there
// is none.
const RollupRow* FindRollup(const QString& table)
{
    const QString upper = table.toUpper();
    for (const RollupRow& row : RollupTable())
        for (const char* name : row.tables)
            if (upper == QLatin1String(name))
                return &row;
    return nullptr;
}

}  // namespace

bool HasParentTotals(const QString& table)
{
    return FindRollup(table) != nullptr;
}

bool UpdateParentTotals(const ControlItems* items, const QString& table, int parentId, int recordId,
                        db::Connection* conn)
{
    const RollupRow* row = FindRollup(table);
    // A table without a roll-up counts as success, so callers may pass any table; no connection is
    // needed for it.
    if (!row)
        return true;
    // The caller's connection goes before the shared one, so that the roll-up can run on the
    // connection the caller is already using.
    db::Connection* c = conn ? conn : gDbAdo.get();
    if (!c)
        return false;
    db::Transaction tx(*c);
    if (!tx.IsActive()) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("UpdateParentTotals"), table, c->LastErrorText());
        return false;
    }
    RollupQuery q(*c, table);
    RollupArgs args{q, items, parentId, recordId};
    row->run(args);
    // The roll-ups return nothing, so a failed statement shows only in q; leaving here skips the
    // commit.
    if (!q.ok())
        return false;
    return tx.Commit();
}

}  // namespace forms
