#include "platform/db/RowView.h"

#include "platform/db/RowStore.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

QString CellText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:  // server time columns and expressions
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return v.toString();
    }
}

QVariant RowView::Value(int index) const
{
    return mQuery ? mQuery->value(index) : mRows->value(mRow, index);
}

QVariantList RowView::Values() const
{
    QVariantList values;
    const int count = mQuery ? mQuery->record().count() : mRows->columns();
    for (int i = 0; i < count; ++i)
        values << Value(i);
    return values;
}

bool RowView::IsNull(int index) const
{
    return mQuery ? mQuery->isNull(index) : mRows->isNull(mRow, index);
}

}  // namespace db
