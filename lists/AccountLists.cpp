/*
 * Runs the list loaders in sequence and stops early only when InitSysComboList fails; a group
 * table that cannot be read still ends in true.
 */
#include "lists/AccountLists.h"

#include "lists/AttrGroup.h"
#include "lists/MemGrade.h"
#include "lists/TypeList.h"
#include "startup/DbVersion.h"

#include <QString>

bool LoadAccountSetLists(db::Connection& conn)
{
    if (!InitSysComboList(conn, GetDBVer(&conn)))
        return false;
    LoadAttrGroupDic(QStringLiteral("Color"), gDicColorGroup, gColorGroupList);
    // LoadAttrGroupDic clears the list first, so a repeated call never stacks two of these
    // entries.
    if (!gColorGroupList.isEmpty())
        gColorGroupList.prepend(QStringLiteral("#0;无颜色组设置|"));
    LoadAttrGroupDic(QStringLiteral("Size"), gDicSizeGroup, gSizeGroupList);
    if (!gSizeGroupList.isEmpty())
        gSizeGroupList.prepend(QStringLiteral("#0;无尺寸组设置|"));
    InitYHType();
    return true;
}
