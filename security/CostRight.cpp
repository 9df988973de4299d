/*
 * Answers separately whether the logged-in user may see cost and which column keys count as cost,
 * so a caller has to combine the two to decide on hiding a column.
 */
#include "security/CostRight.h"

#include "security/Permission.h"

#include <QStringList>

bool MaySeeCost()
{
    return !IsInvalidOper(kCostRightCommand, kCostRightOperation);
}

bool IsCostKey(const QString& key)
{
    // Cost prices and sums, the stock ledger's values at cost (opening, in,
    // out, movement, closing; bare and summed) and the gains.
    static const QStringList keys{
        QStringLiteral("CostPrice"),     QStringLiteral("SumCost"),       QStringLiteral("SumCostPrice"),
        QStringLiteral("SumLR"),         QStringLiteral("SumLRRate"),     QStringLiteral("SumGain"),
        QStringLiteral("IncSumGain"),    QStringLiteral("PerSumGain"),
        QStringLiteral("QCSumPrice"),    QStringLiteral("BQSumPrice"),    QStringLiteral("BQSumPriceIn"),
        QStringLiteral("BQSumPriceOut"), QStringLiteral("QMSumPrice"),    QStringLiteral("SumQCSumPrice"),
        QStringLiteral("SumBQSumPrice"), QStringLiteral("SumBQSumPriceIn"), QStringLiteral("SumBQSumPriceOut"),
        QStringLiteral("SumQMSumPrice")};
    // The whole key has to match once trimmed: " sumcost " is found, "SumCostTotal" is not.
    return keys.contains(key.trimmed(), Qt::CaseInsensitive);
}

bool IsCostColumn(int gridType, const QString& key)
{
    // SumP counts as cost in these three ledgers alone: (405, "sump") gives true and (406, "SumP")
    // false, while "CostPrice" gives true whatever the grid type.
    const bool ledger = gridType == 405 || gridType == 413 || gridType == 415;
    return IsCostKey(key) || (ledger && key.trimmed().compare(QLatin1String("SumP"), Qt::CaseInsensitive) == 0);
}
