/*
 * Builds the sort clause for the searches of a grid type. The first call reads the sort columns
 * from GridDisp through gDbSys and stores them as a comma-separated text in the loaded grid
 * definition; later calls reuse that text. As long as the stored text is empty, each call runs the
 * query again.
 */
#include "grids/GridSearchOrder.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

namespace {

// Each key is followed by a comma, the last one too: keys Name and Code with table T give
// "T.Name,T.Code,". A missing gDbSys or a failed query gives an empty text.
QString BuildSearchSql(int gridType, const QString& tableName)
{
    QString text;
    if (!gDbSys)
        return text;
    auto rs = gDbSys->OpenRecordset(
        QStringLiteral("Select * From GridDisp Where GridType=?  And SqlNo >0 Order By SqlNo"), {gridType});
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("GetSearchSqlString"), {}, gDbSys->LastErrorText());
        return text;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rs->Text(QStringLiteral("Key"));
        // Keys become part of the statement's text, so one that is no identifier is logged and
        // left out while the others still sort.
        if (!db::sql::IsIdentifier(key)) {
            WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("GetSearchSqlString"), key,
                        QStringLiteral("字段名无效"));
            continue;
        }
        if (!tableName.isEmpty())
            text += tableName + QLatin1Char('.');
        text += key + QLatin1Char(',');
    }
    return text;
}

}  // namespace

QString GetSearchSqlString(int gridType, bool orderByIdDefault, const QString& tableName)
{
    if (!tableName.isEmpty() && !db::sql::IsIdentifier(tableName)) {
        WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("GetSearchSqlString"), tableName,
                    QStringLiteral("表名无效"));
        return {};
    }
    clsGridDisp* disp = FindGridDisp(gridType);
    // A definition that is not loaded is logged but does not end the call: the default order by ID
    // can still apply.
    if (!disp)
        WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("GetSearchSqlString"), QString::number(gridType),
                    QStringLiteral("网格定义没有加载"));
    else if (disp->SearchSqlString().isEmpty())
        disp->SetSearchSqlString(BuildSearchSql(gridType, tableName));

    QString result;
    if (disp && !disp->SearchSqlString().isEmpty())
        result = QStringLiteral(" Order By ") + disp->SearchSqlString();
    else if (orderByIdDefault)
        result = tableName.isEmpty() ? QStringLiteral(" Order By ID")
                                     : QStringLiteral(" Order By ") + tableName + QStringLiteral(".ID");
    // This removes the comma left after the last key. The default clause ends in ID and passes
    // unchanged.
    if (result.endsWith(QLatin1Char(',')))
        result.chop(1);
    return result;
}
