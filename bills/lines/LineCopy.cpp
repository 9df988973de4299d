/*
 * Copies one goods line into a new object that the caller owns, taking what Clone gives and then
 * setting further members from the source.
 */
#include "bills/lines/LineCopy.h"

namespace bills::lines {

std::unique_ptr<clsMtl> CopyLine(const clsMtl& src)
{
    std::unique_ptr<clsMtl> c = src.Clone();
    // These come after Clone so that the source's values stand; a member not named here keeps
    // whatever Clone gave it.
    c->ParentCode = src.ParentCode;
    c->ParentID = src.ParentID;
    c->ObjID = src.ObjID;
    c->RowLevel = src.RowLevel;
    c->sName = src.sName;
    c->GroupID = src.GroupID;
    c->AmountExec = src.AmountExec;
    c->QMAmount = src.QMAmount;
    c->PDAmount = src.PDAmount;
    c->JF = src.JF;
    c->PriceNew = src.PriceNew;
    c->RelOrderType = src.RelOrderType;
    c->RelBillDate = src.RelBillDate;
    c->UnAmountExec = src.UnAmountExec;
    c->IOType = src.IOType;
    c->IsSaved = src.IsSaved;
    c->CKName = src.CKName;
    c->PrintFlag = src.PrintFlag;
    c->PiHaoList = src.PiHaoList;
    return c;
}

}  // namespace bills::lines
