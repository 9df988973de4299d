/*
 * Maps a record table's name, lower-cased first so that any case matches, to a fixed list of total
 * columns; an unknown name gets an empty list.
 */
#include "foundation/BillTotalColumns.h"

QStringList BillTotalColumns(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("pub_customer") || t == QLatin1String("pub_vender"))
        return {QStringLiteral("TotalJE"), QStringLiteral("TotalYSFMoney"), QStringLiteral("TotalWSFMoney")};
    if (t == QLatin1String("member"))
        return {QStringLiteral("TotalJE"), QStringLiteral("TotalJF"), QStringLiteral("TotalXF"),
                QStringLiteral("TotalXFCZK")};
    return {};
}
