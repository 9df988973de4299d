/*
 * Reads the tab definitions of one record kind into a list of shared clsProp objects, one per row,
 * in the order the query returns them. A table name that is no identifier or a query that fails
 * gives an empty list, just as a kind without tabs does.
 */
#include "records/window/clsProp.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

namespace records {

PropList ReadPropTabs(db::Connection& sys, const QString& table, int softId, int objId)
{
    PropList out;
    // A table name cannot be bound as a value, so it is tested before it is put into the text.
    if (!db::sql::IsIdentifier(table))
        return out;
    QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where SoftID = ?");
    QVariantList params{softId};
    if (objId >= 1) {
        sql += QStringLiteral(" And ObjID = ?");
        params << objId;
    }
    sql += QStringLiteral(" Order By OrderNo");
    auto rs = sys.OpenRecordset(sql, params);
    if (!rs)
        return out;
    for (; !rs->Eof(); rs->MoveNext()) {
        auto p = std::make_shared<clsProp>();
        // The size before the append is the zero-based position, so the first two tabs get the
        // keys "0K" and "1K".
        p->TabIndex = out.size();
        p->ID = rs->Int(QStringLiteral("ID"));
        p->TabCaption = rs->Text(QStringLiteral("TabCaption"));
        p->TabData = rs->Int(QStringLiteral("TabData"));
        p->TabVisible = rs->Int(QStringLiteral("TabVisible")) != 0;
        p->GridType = rs->Int(QStringLiteral("GridType"));
        p->HasToolBar = rs->Int(QStringLiteral("HasToolBar")) != 0;
        p->GridChild = rs->Int(QStringLiteral("GridChild"));
        p->TableName = rs->Text(QStringLiteral("TableName"));
        p->ChildTableName = rs->Text(QStringLiteral("ChildTableName"));
        p->ViewName = rs->Text(QStringLiteral("ViewName"));
        p->GridChildWidth = rs->Int(QStringLiteral("GridChildWidth"));
        p->ControlType = rs->Int(QStringLiteral("ControlType"));
        p->OrderType = rs->Int(QStringLiteral("OrderType"));
        out << p;
    }
    return out;
}

}  // namespace records
