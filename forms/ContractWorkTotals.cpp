/*
 * Carries the state of a contract's child tables over into its HTB row, one function per kind of
 * child record. Most take the row with the latest date and copy a few of its columns; the others
 * store a sum, a count or a joined list. Each function runs its own queries and shares only the
 * RollupQuery passed in, so they can be called in any order.
 */
#include "forms/ContractWorkTotals.h"

#include "forms/RollupQuery.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <QVariantList>

namespace forms {

void UpdateContractSupply(RollupQuery& q, int contractId)
{
    // The supplier is replaced only when a supply row exists, while the cost below is written in
    // either case.
    if (const auto latest = q.FirstChild(QStringLiteral("HT_CLGY"), contractId, QStringLiteral("CLDate")))
        q.Exec(QStringLiteral("Update HTB Set CLGY=? Where ID=?"), {latest->Text(QStringLiteral("CLGY")), contractId});
    // The material cost is the sum of the supply rows' costs: 0 when none of
    // them holds a cost or none is left, never the figure of rows since
    // emptied or deleted.
    const double cost = q.SumByObjID(QStringLiteral("HT_CLGY"), contractId, QStringLiteral("SumP"));
    q.Exec(QStringLiteral("Update HTB Set SumCLCB=? Where ID=?"), {cost, contractId});
}

void UpdateContractCosts(RollupQuery& q, int contractId)
{
    const auto rs = q.Open(QStringLiteral("Select Sum(RGF) As SumRGF, Sum(CLF) As SumCLF, Sum(FBF) As SumFBF "
                                          "From HT_CBF Where ObjID=?"),
                           {contractId});
    // An aggregate without Group By yields one row even when no cost row is left, so this stops on
    // a failed query, not on an empty table.
    if (!rs || rs->RecordCount() == 0)
        return;
    q.Exec(QStringLiteral("Update HTB Set SumRGF=?, SumCLF=?, SumFBF=? Where ID=?"),
           {rs->Number(QStringLiteral("SumRGF")), rs->Number(QStringLiteral("SumCLF")),
            rs->Number(QStringLiteral("SumFBF")), contractId});
    // The profit is computed from the columns stored just above, so this update has to come
    // second. A TotalPrice of 1000 with sums of 200, 300 and 100 gives 400; missing values count
    // as 0.
    q.Exec(QStringLiteral("Update HTB Set LR=(COALESCE(TotalPrice,0)-COALESCE(SumRGF,0)-COALESCE(SumCLF,0)"
                          "-COALESCE(SumFBF,0)) Where ID=?"),
           {contractId});
}

void UpdateContractProgress(RollupQuery& q, const QString& table, int contractId)
{
    // Without any report the contract's progress columns stay as they are.
    const auto latest = q.FirstChild(table, contractId, QStringLiteral("EDate"));
    if (!latest)
        return;
    const QString state = latest->Text(QStringLiteral("GCState"));
    q.Exec(QStringLiteral("Update HTB Set PerExec=?, GCState=?, JDMemo=? Where ID=?"),
           {latest->Number(QStringLiteral("PerExec")), state, latest->Text(QStringLiteral("JDMemo")), contractId});
    // Only a latest report in this state sets the completion date; a later report in another state
    // does not clear it.
    if (state == QStringLiteral("竣工"))
        q.Exec(QStringLiteral("Update HTB Set WGDate=? Where ID=?"), {latest->Text(QStringLiteral("EDate")), contractId});
    // The start date needs a second lookup, since the report with the earliest SDate may be
    // another row than the one with the latest EDate.
    const auto earliest =
        q.FirstChild(table, contractId, QStringLiteral("SDate"), RollupQuery::Order::Earliest);
    if (!earliest)
        return;
    q.Exec(QStringLiteral("Update HTB Set KGDate=?, JDMemo=? Where ID=?"),
           {earliest->Text(QStringLiteral("SDate")), earliest->Text(QStringLiteral("JDMemo")), contractId});
}

void UpdateContractAcceptance(RollupQuery& q, int contractId)
{
    const auto rs = q.Open(QStringLiteral("Select Count(*) From HT_XMJS Where AuthResult=? And ObjID=?"),
                           {QStringLiteral("通过"), contractId});
    const int passed = rs && rs->RecordCount() > 0 ? rs->Value(0).toInt() : 0;
    // The state is rewritten on each call, so falling from 7 passed items to 6 empties it again. A
    // failed count is treated as 0.
    q.Exec(QStringLiteral("Update HTB Set WGState=? Where ID=?"),
           {passed >= 7 ? QStringLiteral("完工") : QString(), contractId});
}

void UpdateContractChange(RollupQuery& q, int contractId)
{
    if (const auto latest = q.FirstChild(QStringLiteral("HT_CBG"), contractId, QStringLiteral("BGDate")))
        q.Exec(QStringLiteral("Update HTB Set BGDate=? Where ID=?"), {latest->Text(QStringLiteral("BGDate")), contractId});
}

void UpdateContractArchive(RollupQuery& q, int contractId)
{
    if (const auto latest = q.FirstChild(QStringLiteral("HT_GD"), contractId, QStringLiteral("GDDate")))
        q.Exec(QStringLiteral("Update HTB Set GDCode=?, GDDate=? Where ID=?"),
               {latest->Text(QStringLiteral("GDCode")), latest->Text(QStringLiteral("GDDate")), contractId});
}

void UpdateContractDocuments(RollupQuery& q, int contractId)
{
    // Rows without a code sort as empty text, ahead of the others, and equal codes follow their
    // ID. Codes B2 and A1 are stored as "A1,B2".
    const auto rs = q.Open(QStringLiteral("Select ZLCode From HT_ZLZW Where ObjID=? Order By COALESCE(ZLCode,''), ID"), {contractId});
    if (!rs || rs->RecordCount() == 0)
        return;
    QStringList codes;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        codes << rs->Text(QStringLiteral("ZLCode"));
    q.Exec(QStringLiteral("Update HTB Set ZLList=? Where ID=?"), {codes.join(QLatin1Char(',')), contractId});
}

}  // namespace forms
