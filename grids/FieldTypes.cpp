/*
 * Finds a table's numeric columns from the field types of a query that returns no rows.
 */
#include "grids/FieldTypes.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"

QSet<QString> NumericColumns(db::Connection& conn, const QString& table)
{
    QSet<QString> names;
    // The name is pasted into the SQL text, so anything but an identifier ends here with an empty
    // set.
    if (!db::sql::IsIdentifier(table))
        return names;
    const auto rs = conn.OpenRecordset(QStringLiteral("Select * From %1 Where 1=-1").arg(table));
    for (int i = 0; rs && i < rs->FieldCount(); ++i)
        if (db::IsNumericFieldType(db::FieldDataType(*rs, i)))
            names.insert(rs->FieldName(i).toLower());
    return names;
}
