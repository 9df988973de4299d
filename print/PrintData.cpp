#include "print/PrintData.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace print {

QHash<QString, QString> CompanyParms(db::Connection& conn)
{
    QHash<QString, QString> parms;
    if (const auto rs = conn.OpenRecordset(QStringLiteral("Select * From Sys_Info")))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            parms.insert(QStringLiteral("l_") + rs->Text(QStringLiteral("Code")).toLower(), rs->Text(QStringLiteral("Cont")));
    return parms;
}

std::optional<report::DataSet> OpenDataSet(db::Connection& conn, const QString& sql, const QVariantList& params,
                                           const QString& procedure)
{
    if (const auto rs = conn.OpenRecordset(sql, params))
        return report::DataSet::FromRecordset(*rs);
    WriteErrLog(QStringLiteral("mdlRpt"), procedure, sql, conn.LastErrorText());
    return std::nullopt;
}

}  // namespace print
