/*
 * Answers three questions about the bill window's follow-up entries from fixed tables: which
 * entries a bill type has, which type an entry generates, and whether it is enabled. The entry key
 * links them, and the last two compare it in lower case because the keys are written in mixed
 * case.
 */
#include "bills/FollowUpMenu.h"

#include <QHash>

namespace bills {

OperMenu OperMenuEntries(int orderType)
{
    OperMenu m;
    const auto add = [&m](const char* key, const char* caption) {
        m.entries.append({QString::fromLatin1(key), QString::fromUtf8(caption)});
    };
    switch (orderType) {
    case 1: add("buildcgrkd", "生成采购收货单"); break;
    case 2: add("buildxsckd", "生成销售出库单"); break;
    case 6: add("buildcklld", "生成领料出库单"); break;
    case 31: add("buildcgthd", "生成采购退货单"); break;
    case 41: add("buildxsthd", "生成销售退货单"); break;
    case 53:
    case 4703: add("SelYSD", "选择验收单"); break;
    case 4701:
        m.clearFirst = true;
        add("FinishWork", "完工处理");
        add("UnFinishWork", "反完工处理");
        break;
    case 4702:
        add("SelJHD", "选择计划单");
        add("BuildLLD", "生产领料单");
        add("BuildTLD", "生成退料单");
        add("BuildYSD", "生成验收单");
        add("FinishWork", "完工处理");
        add("UnFinishWork", "反完工处理");
        add("CheckBom", "检查加工单");
        break;
    case 4704:
        add("SelJGD", "选择加工单");
        add("CheckBom", "检查验收单");
        break;
    default: break;
    }
    return m;
}

// "buildcgrkd", offered on type 1, gives 31; "FinishWork" generates no bill and gives 0.
int FollowUpTypeOf(const QString& key)
{
    static const QHash<QString, int> types = {{QStringLiteral("buildcgrkd"), 31}, {QStringLiteral("buildxsckd"), 41},
                                              {QStringLiteral("buildcklld"), 51}, {QStringLiteral("buildcgthd"), 33},
                                              {QStringLiteral("buildxsthd"), 42}};
    return types.value(key.toLower(), 0);
}

// Only type 4702 depends on the flag. With flagFinish 1, UnFinishWork is on while FinishWork and
// the three Build entries are off; any other value reverses this. SelJHD and CheckBom stay enabled
// either way.
bool OperEntryEnabled(int orderType, const QString& key, int flagFinish)
{
    if (orderType != 4702)
        return true;
    const QString k = key.toLower();
    if (k == QLatin1String("unfinishwork"))
        return flagFinish == 1;
    if (k == QLatin1String("buildlld") || k == QLatin1String("buildtld") || k == QLatin1String("buildysd")
        || k == QLatin1String("finishwork"))
        return flagFinish != 1;
    return true;
}

}  // namespace bills
