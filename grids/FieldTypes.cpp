#include "grids/FieldTypes.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool IsNumericMetaType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}  // namespace

QSet<QString> NumericColumns(db::Connection& conn, const QString& table)
{
    QSet<QString> names;
    if (!db::sql::IsIdentifier(table))
        return names;
    QSqlQuery q(conn.handle());
    if (!q.exec(QStringLiteral("Select * From %1 Where 1=-1").arg(table)))
        return names;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        if (IsNumericMetaType(rec.field(i).metaType().id()))
            names.insert(rec.fieldName(i).toLower());
    return names;
}
