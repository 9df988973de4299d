#pragma once
// Colour and size groups of the open account set: each group with the
// dictionary of its colours or sizes, and a value list of the groups for
// combo boxes.

#include "lists/TypeList.h"

#include <QString>

// Keyed by group ID + "K"; item: the group's members keyed by member ID + "K"
// (clsCalcParm: Key = that key, Code, Name), in the members' OrderNo order.
inline Dictionary<CalcParmDic> gDicColorGroup;
inline Dictionary<CalcParmDic> gDicSizeGroup;
// "#" + id + ";" + name of every group in OrderNo order, joined by "|".
inline QString gColorGroupList;
inline QString gSizeGroupList;

// Reloads the groups of attribute "Color" or "Size" (tables FZ_<attr>Group,
// FZ_<attr>Rel and FZ_<attr>) from gDbAdo. A missing table is logged and gives
// no groups; a group id that repeats ends the load, the list keeping its
// trailing "|".
void LoadAttrGroupDic(const QString& attrName, Dictionary<CalcParmDic>& groups, QString& list);
// Reloads the members of one group. The relation table links a group (ObjID)
// to a member by the column ID, or by <attr>ID where it has no ID column. A
// member listed twice ends the load of that group.
void InitColorSizeDicChild(const QString& attrName, int groupId, CalcParmDic& members);
