/*
 * Writes single option values into catalogue rows and reads the ids of hidden ones; both functions
 * check the table name first, because a name cannot be bound as a parameter and goes into the SQL
 * text itself.
 */
#include "reports/window/CatalogueEdit.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reports/window/ReportCatalogue.h"

#include <QStringList>

namespace reports {

namespace {

const QString kModule = QStringLiteral("frmReport");

}  // namespace

bool StoreReportValue(db::Connection& sys, const QString& table, int id, const QString& column, const QVariant& value)
{
    static const QStringList columns{QStringLiteral("ShowXJ"), QStringLiteral("ShowZJ"), QStringLiteral("TipDays"),
                                     QStringLiteral("SqlQuery")};
    // The column is pasted into the statement too, so only the listed names get that far. The
    // match is case-sensitive ("showxj" is refused), and a refusal here is not logged, unlike a
    // failed write.
    if (!IsCatalogueTable(table) || !columns.contains(column))
        return false;
    if (sys.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, column), {value, id}))
        return true;
    WriteErrLog(kModule, QStringLiteral("StoreReportValue"), column, sys.LastErrorText());
    return false;
}

QSet<int> HiddenReports(db::Connection& sys, const QString& table)
{
    QSet<int> ids;
    if (!IsCatalogueTable(table))
        return ids;
    auto rs = sys.OpenRecordset(QStringLiteral("SELECT ID FROM %1 WHERE IsHide = 1").arg(table));
    for (; rs && !rs->Eof(); rs->MoveNext())
        ids.insert(rs->Int(QStringLiteral("ID")));
    return ids;
}

}  // namespace reports
