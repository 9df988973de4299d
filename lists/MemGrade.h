#pragma once
// Member discount types of the open account set. (A member's grade follows
// its points in the member recount, forms/MemberTotals.)

#include "lists/TypeList.h"

// Mem_YHType rows (by ID), keyed ID + "K": Name, Value = discount ratio (Agio), Code = YHType.
inline CalcParmDic gDicYHType;

// Reloads from gDbAdo. The first bad row (a null Name, a repeated ID) is
// logged and ends the load; the rows before it stay.
void InitYHType();
