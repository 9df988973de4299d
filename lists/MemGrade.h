#pragma once
// Member discount types and grades of the open account set, and the grade
// and discount a member's points total reaches.

#include "lists/TypeList.h"

// Mem_YHType rows (by ID), keyed ID + "K": Name, Value = discount ratio (Agio), Code = YHType.
inline CalcParmDic gDicYHType;
// Mem_Grade rows by descending threshold, keyed ID + "K": Name, Value =
// threshold (Data), Code = the grade's discount ratio (Agio).
inline CalcParmDic gDicMemGrade;

// Reload from gDbAdo. The first bad row (a null Name, a repeated ID) is logged
// and ends the load; the rows before it stay.
void InitYHType();
void InitMemGrade();

// Gives the member the highest grade whose threshold lies strictly below the
// total, with its discount ratio. False when no grade applies (nothing is
// changed) or the update fails.
bool UpdateMemberGrade(int memberId, double total);
