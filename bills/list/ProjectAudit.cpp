/*
 * Decides whether a project's audit steps allow it to be settled. GridSql sets the template steps
 * beside the project's audit records, and Blocking walks such rows for the first required step
 * that lacks agreement.
 */
#include "bills/list/ProjectAudit.h"

#include "foundation/NumberText.h"

#include <QStringList>
#include <vector>

namespace bills {

QString ProjectAudit::GridSql()
{
    // The project is matched inside the joined select, so a step without a record still yields a
    // row, with an empty result that Blocking can stop at. A condition after the join would drop
    // it.
    return QStringLiteral(
        "Select T.AuthRequire, T.OrderType, T.OrderCaption, T.NeedAuth, A.ID, A.OrderNo, A.OrderID, A.ObjID, "
        "A.DBInputID, A.HTCode, A.ProjName, A.Cont, A.TableName, A.BillCode, A.FlowCurStep, A.FlowState, A.AuthMan, "
        "A.BillMan, A.BillDate, A.AuthDate, A.AuthResult, A.AuthMemo, A.FileName, A.RelPath, A.FilePath, A.FileExt, "
        "A.FileLength From HT_AUTHTemp As T Left Join (Select * From HT_Auth Where ObjID=? Or HTCode=?) As A "
        "On T.OrderType = A.OrderType");
}

QString ProjectAudit::Blocking(const std::vector<ProjectAuditRow>& rows, const QString& projectType)
{
    for (const ProjectAuditRow& r : rows) {
        int need = static_cast<int>(LeadingNumber(r.needAuth));
        if (projectType == QStringLiteral("管线")) {
            if (r.caption == QStringLiteral("罐清洗"))
                need = 0;
        } else if (r.caption == QStringLiteral("管线表")) {
            need = 0;
        }
        // A null return means nothing blocks, so a blocking step with a null caption returns an
        // empty text instead.
        if (need == 1 && r.result != QStringLiteral("同意"))
            return r.caption.isNull() ? QStringLiteral("") : r.caption;
    }
    return QString();
}

bool ProjectAudit::IsReviewTable(const QString& table)
{
    static const QStringList tables{QStringLiteral("equip_dbauth"), QStringLiteral("equip_dbm"),
                                    QStringLiteral("ht_xmjs"),      QStringLiteral("htb"),
                                    QStringLiteral("oa_auth"),      QStringLiteral("oa_authstep")};
    return tables.contains(table.trimmed().toLower());
}

}  // namespace bills
