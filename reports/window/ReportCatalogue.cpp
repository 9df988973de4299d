/*
 * Reads report definitions from the catalogue tables. LoadReport and ChildReports build their SQL
 * on the same SELECT and turn rows into ReportDef through the same mapping, so the computed Kids
 * column is there for both. A table name that is not a catalogue table gives an empty result
 * before any SQL is run.
 */
#include "reports/window/ReportCatalogue.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <QVariantList>

namespace reports {

namespace {

ReportDef fromRow(const db::Recordset& rs)
{
    ReportDef d;
    d.id = rs.Int(QStringLiteral("ID"));
    d.parentId = rs.Int(QStringLiteral("ParentID"));
    d.name = rs.Text(QStringLiteral("Name"));
    d.isHide = rs.Int(QStringLiteral("IsHide"));
    d.isTip = rs.Int(QStringLiteral("IsTip"));
    d.tipDays = rs.Int(QStringLiteral("TipDays"));
    d.gridType = rs.Int(QStringLiteral("GridType"));
    d.buildType = rs.Int(QStringLiteral("BuildType"));
    d.sqlQuery = rs.Text(QStringLiteral("SqlQuery"));
    // NULL becomes -1, the default of the struct, so that an unset value stays distinct from a
    // stored 0.
    d.sqlConType = rs.IsNull(QStringLiteral("SqlConType")) ? -1 : rs.Int(QStringLiteral("SqlConType"));
    d.dateCode = rs.Text(QStringLiteral("DateCode"));
    d.groupCode = rs.Text(QStringLiteral("GroupCode"));
    d.chartType = rs.Int(QStringLiteral("ChartType"));
    d.showXJ = rs.Int(QStringLiteral("ShowXJ"));
    d.showZJ = rs.Int(QStringLiteral("ShowZJ"));
    d.rptFileName = rs.Text(QStringLiteral("RptFileName"));
    d.tblName = rs.Text(QStringLiteral("TblName"));
    d.hasChildren = rs.Int(QStringLiteral("Kids")) > 0;
    return d;
}

// Kids counts the direct children, hidden ones included, so hasChildren can be true for a row
// whose ChildReports list comes back empty.
QString selectRows(const QString& table)
{
    return QStringLiteral("SELECT A.*, (SELECT COUNT(*) FROM %1 K WHERE K.ParentID = A.ID) AS Kids FROM %1 A ").arg(table);
}

}  // namespace

bool IsCatalogueTable(const QString& table)
{
    return table.compare(QLatin1String("AnlyList"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("AnlyListEx"), Qt::CaseInsensitive) == 0;
}

std::optional<ReportDef> LoadReport(db::Connection& sys, const QString& table, int id)
{
    if (!IsCatalogueTable(table))
        return std::nullopt;
    auto rs = sys.OpenRecordset(selectRows(table) + QStringLiteral("WHERE A.ID = ?"), {id});
    if (!rs || rs->Eof())
        return std::nullopt;
    return fromRow(*rs);
}

QList<ReportDef> ChildReports(db::Connection& sys, const QString& table, int parentId, const QString& rootIndex,
                              bool showHidden, bool remindersOnly)
{
    QList<ReportDef> out;
    if (!IsCatalogueTable(table))
        return out;
    QString sql = selectRows(table) + QStringLiteral("WHERE A.ParentID = ?");
    QVariantList params{parentId};
    // The root list applies to parent 0 only. Parts that are not whole numbers are dropped: "3,
    // x,7" binds 3 and 7 and yields IN (?,?). The ids are appended after parentId, matching the
    // order of the placeholders. If no number is left, the clause is omitted and the roots are not
    // narrowed.
    if (parentId == 0 && !rootIndex.trimmed().isEmpty()) {
        QStringList marks;
        for (const QString& part : rootIndex.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            if (ok) {
                params << id;
                marks << QStringLiteral("?");
            }
        }
        if (!marks.isEmpty())
            sql += QStringLiteral(" AND A.ID IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    // The root level shows its hidden rows too.
    if (!showHidden && parentId != 0)
        sql += QStringLiteral(" AND COALESCE(A.IsHide, 0) = 0");
    if (remindersOnly)
        sql += QStringLiteral(" AND A.IsTip = 1");
    // The ID settles the order of rows that share an OrderNo.
    sql += QStringLiteral(" ORDER BY A.OrderNo, A.ID");
    auto rs = sys.OpenRecordset(sql, params);
    for (; rs && !rs->Eof(); rs->MoveNext())
        out << fromRow(*rs);
    return out;
}

}  // namespace reports
