/*
 * Runs one query per level and takes a number from one field of the first row. Rows tied for the
 * maximum carry the same value, so the Max queries need no loop.
 */
#include "startup/DbVersion.h"

#include "foundation/NumberText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "startup/TextNumber.h"

#include <QString>

namespace {

int firstRowNumber(db::Connection* conn, const QString& sql, const QString& field)
{
    if (!conn || !conn->IsOpen())
        return 0;
    auto rs = conn->OpenRecordset(sql);
    // A null recordset and an empty one both end here, before the field is read.
    if (!rs || rs->RecordCount() == 0)
        return 0;
    return startup::RoundHalfEven(LeadingNumber(rs->Text(field)));
}

}  // namespace

int GetDBVer(db::Connection* conn)
{
    // A failed read stores 0 over an earlier level, so gDBVer always matches the last call.
    gDBVer = firstRowNumber(conn, QStringLiteral("Select * From Sys_DBInfo"), QStringLiteral("DBVer"));
    return gDBVer;
}

int GetDBSysVer(db::Connection* conn)
{
    return firstRowNumber(conn,
                          QStringLiteral("Select * From DBInfo Where DBSysVer=(select Max(DBSysVer) from DBInfo) "),
                          QStringLiteral("DBSysVer"));
}

int GetSysVer(db::Connection* conn)
{
    return firstRowNumber(conn, QStringLiteral("Select * From SysVer Where ValueF=(select Max(ValueF) from SysVer) "),
                          QStringLiteral("ValueF"));
}
