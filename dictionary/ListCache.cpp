/*
 * Marks the in-memory drop-down lists of an edited table for rebuilding and reruns the loaders
 * behind three fixed tables; they read stored rows, so the call has to follow the write.
 */
#include "dictionary/ListCache.h"

#include "lists/MemGrade.h"
#include "lists/TypeList.h"
#include "lists/UnitMoney.h"

namespace dict {

void RefreshCachedLists(const QString& itemTable, const QString& typeCode)
{
    const QString table = itemTable.toLower();
    const QString code = typeCode.toLower();
    // Drop-down lists are rebuilt from the table when next asked for.
    for (const QString& key : gDicTypeList.Keys()) {
        clsCalcParm* def = gDicTypeList.Item(key);
        if (!def)
            continue;
        const bool sameTable = !def->Name.isEmpty() && def->Name.toLower() == table;
        // Keys are compared as they stand with the lower-cased code.
        const bool sameType = table == QStringLiteral("pub_typedetail") && key == code;
        if (sameTable || sameType)
            def->Func = QStringLiteral("null");
    }
    if (table == QStringLiteral("mem_yhtype"))
        InitYHType();
    if (table == QStringLiteral("sys_unittran") || table == QStringLiteral("sys_moneytran"))
        InitSysParms();
}

}  // namespace dict
