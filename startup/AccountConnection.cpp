#include "startup/AccountConnection.h"

#include "foundation/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/DeploySettings.h"

#include <QString>

namespace startup {
bool ReadsAsDatabase(db::Connection& conn)
{
    if (!conn.IsOpen())
        return false;
    return conn.isServer() || conn.OpenRecordset(QStringLiteral("SELECT count(*) FROM sqlite_master")) != nullptr;
}
}  // namespace startup

bool DBAdoConnect(std::unique_ptr<db::Connection>& conn)
{
    conn = std::make_unique<db::Connection>();
    conn->DBKind = gDBType;
    conn->Server = gDBSource;
    conn->Database = gDBName;
    conn->User = gDBUser;
    conn->Password = conn->DBKind == 0 ? gAccountDBPwd : gDBPwd;
    if (conn->Open() && startup::ReadsAsDatabase(*conn))
        return true;
    if (gDBType == 0) {
        msgbox::Show(QStringLiteral("连接失败！") + conn->LastErrorText());
        conn->Close();
        conn.reset();
    }
    return false;
}
