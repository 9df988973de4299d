#pragma once
// The error-log line of a front-desk record writing that failed.

#include "foundation/ErrorLog.h"

#include <QString>

namespace mdlHotel {

inline bool SavePropExFailed(const QString& error)
{
    WriteErrLog(QStringLiteral("dlgOrder."), QStringLiteral("SavePropEx"), {}, error);
    return false;
}

}  // namespace mdlHotel
