/*
 * Carries request and approval data into the master record it concerns, through parameterised
 * updates run on the caller's RollupQuery. The seal function takes its values from the entry
 * window's controls, while the other three read child rows and leave the target untouched when
 * there are none. Each function stands alone and returns nothing to its caller.
 */
#include "forms/ApprovalTotals.h"

#include "forms/RollupQuery.h"
#include "foundation/Globals.h"
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cmath>

namespace forms {

void UpdateSealUse(RollupQuery& q, const ControlItems* items)
{
    const QString kind = ControlText(items, QStringLiteral("ZCIOType"));
    const QString seal = ControlText(items, QStringLiteral("YZCode"));
    const QString department = ControlText(items, QStringLiteral("DepartMent"));
    const QString state = ControlText(items, QStringLiteral("JCState"));
    // Any other kind, empty text included, frees the seal whatever JCState holds. JCDate and LYMan
    // are not cleared, so they still show the last lending.
    if (kind != QStringLiteral("借出")) {
        q.Exec(QStringLiteral("Update HT_YZB Set YZState=?, ProjName=?, DepartMent=? Where Code=?"),
               {QStringLiteral("正常"), QString(), QString(), seal});
        return;
    }
    // An unfinished lending writes nothing, so the seal keeps its current state until the request
    // is completed.
    if (state != QStringLiteral("已完成"))
        return;
    q.Exec(QStringLiteral("Update HT_YZB Set DepartMent=?, JCDate=?, LYMan=?, YZState=?, ProjName=? Where Code=?"),
           {department, ControlText(items, QStringLiteral("JCDate")), ControlText(items, QStringLiteral("LYMan")),
            QStringLiteral("借出"), ControlText(items, QStringLiteral("projname")), seal});
}

void UpdateContractApproval(RollupQuery& q, int contractId)
{
    const auto latest = q.FirstChild(QStringLiteral("OA_AUTH"), contractId, QStringLiteral("AuthDate"));
    if (!latest)
        return;
    q.Exec(QStringLiteral("Update HTB Set AuthResult=?, FlowState=?, FlowCurStep=? Where ID=?"),
           {latest->Text(QStringLiteral("AuthResult")), latest->Text(QStringLiteral("FlowState")),
            latest->Text(QStringLiteral("FlowCurStep")), contractId});
}

void UpdateContractReviewers(RollupQuery& q, int contractId)
{
    const auto rs = q.Open(QStringLiteral("Select * From HT_SCS Where ObjID=? Order By ID"), {contractId});
    if (!rs || rs->RecordCount() == 0)
        return;
    QStringList names;
    // Empty names keep their place, so position n always belongs to EmpMan n: A, blank, C and four
    // blanks give "A||C||||".
    for (int i = 1; i <= 7; ++i)
        names << rs->Text(QStringLiteral("EmpMan") + QString::number(i));
    q.Exec(QStringLiteral("Update HTB Set AuthManList=? Where ID=?"), {names.join(QLatin1Char('|')), contractId});
}

void UpdateTransferApproval(RollupQuery& q, int transferId)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const auto latest =
        q.FirstChild(QStringLiteral("EQUIP_DBAUTH"), transferId, QStringLiteral("FlowCurNo"),
                     RollupQuery::Order::Latest, true);
    if (!latest)
        return;
    // Rounds to the nearest whole step, where a plain cast would turn 2.9999 into 2.
    const int step = static_cast<int>(std::lround(latest->Number(QStringLiteral("FlowCurNo"))));
    q.Exec(QStringLiteral("Update Equip_DBM Set AuthResult=?, FlowState=?, FlowCurStep=?, FlowCurNo=? Where ID=?"),
           {latest->Text(QStringLiteral("AuthResult")), latest->Text(QStringLiteral("FlowState")),
            latest->Text(QStringLiteral("FlowCurStep")), step, transferId});
    // The date and user are those of this run, not values from the approval row; only the reviewer
    // list is copied from it.
    q.Exec(QStringLiteral("Update Equip_DBM Set AuthDate=?, AuthMan=?, AuthManList=? Where ID=?"),
           {now, gUserName, latest->Text(QStringLiteral("AuthManList")), transferId});
}

}  // namespace forms
