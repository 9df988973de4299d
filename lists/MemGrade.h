#pragma once
// Member discount types of the open account set, and the one reading of a
// member's discount. (A member's grade follows its points in the member
// recount, forms/MemberTotals.)

#include "lists/TypeList.h"

// Mem_YHType rows (by ID), keyed ID + "K": Name, Value = discount ratio (Agio), Code = YHType.
inline CalcParmDic gDicYHType;

// Reloads from gDbAdo. The first bad row (a null Name, a repeated ID) is
// logged and ends the load; the rows before it stay.
void InitYHType();

// The discount ratio a member's or a member grade's stored value stands for:
// one never set (0, empty or not a number) is no discount (1). Every path a
// member's discount takes to a bill or to the member's row reads it here.
double MemberDiscount(const QString& stored);
