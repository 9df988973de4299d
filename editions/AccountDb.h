#pragma once
// The open account set that the routines of this folder work on, and the
// module names they log under.

#include "foundation/Globals.h"
#include "platform/db/Connection.h"

#include <QString>

namespace editions {

inline db::Connection& Account()
{
    return *gDbAdo;
}

inline const QString kRptModule = QStringLiteral("mdlRpt");

}  // namespace editions
