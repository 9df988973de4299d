#pragma once
// Puts the account-set options (startup/ParmSet.h) back to the values the
// program has before any account set is opened, for fixtures that load them
// from an account set. Header only.

#include "startup/ParmSet.h"

#include <QString>

namespace testenv {

inline void ForgetAccountOptions()
{
    gDicParm.clear();
    gCess = 0;
    for (int* value : {&gNeedAudit, &gAllowSameMakeOrder, &gOnlySeeMe, &gYYCheck, &gDelState, &gPrintOne,
                       &gPrintExec, &gAllowZeroKC, &gAllowFKCJZ, &gTHAutoCalcDD, &gGoodsPriceCalcType,
                       &gAutoBuildLLD, &gAmountLen, &gMoneyLen, &gUseZRDaysLY, &gUseZRDaysWH, &gImgSaveMode,
                       &gImgPath, &gSoftVerDB, &gFileSaveToDB})
        *value = 0;
    gZDDays = 22;
    gWHDays = 22;
    for (QString* text : {&gServerFTP, &gFtpUser, &gFtpPwd, &gServerSharePath, &gSoftVerPath})
        text->clear();
    gUseServerShare = QStringLiteral("0");
}

}  // namespace testenv
