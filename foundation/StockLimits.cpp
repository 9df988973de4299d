/*
 * Checks a pair of stock limits, where zero switches a limit off, and words the refusal for a
 * clash.
 */
#include "foundation/StockLimits.h"

#include "foundation/NumberText.h"

bool StockLimitsAgree(double up, double down)
{
    return up == 0 || down == 0 || up >= down;
}

QString StockLimitsRefusal(double up, double down)
{
    return QStringLiteral("库存上限[") + GeneralNumberText(up) + QStringLiteral("]不能小于库存下限[")
           + GeneralNumberText(down) + QStringLiteral("]！");
}
