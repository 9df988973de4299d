#include "platform/db/RowView.h"

#include "platform/db/RowStore.h"
#include "platform/text/DateText.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <charconv>
#include <cmath>

namespace db {

QString NumberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");  // -0 too
    // Both round to the nearest; on a half the library goes to the even
    // digit where Qt goes up, so a half is left to Qt.
    char digits[40];
    const auto sixteen = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific, 15);
    const qsizetype last = (v < 0 ? 1 : 0) + 16;
    if (!std::isfinite(v) || sixteen.ec != std::errc() || sixteen.ptr - digits <= last || digits[last] == '5')
        return QString::number(v, 'g', 15);
    char text[40];
    const auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
    return QString::fromLatin1(text, res.ptr - text);
}

QString CellText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return NumberText(v.toDouble());
    case QMetaType::QDateTime:  // server time columns and expressions
        return datetext::DateTime(v.toDateTime());
    case QMetaType::QDate:
        return datetext::Date(v.toDate());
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
