#pragma once
// Writes an object that serializes itself (`Serial(false, rs)`) as a new row
// of a table.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

namespace mdlHotel {

template <class T>
bool InsertRow(db::Connection& conn, const QString& table, T& object)
{
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs)
        return false;
    rs->AddNew();
    object.Serial(false, *rs);
    return rs->Update();
}

}  // namespace mdlHotel
