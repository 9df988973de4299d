#include "startup/AccountConnection.h"

#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/DeploySettings.h"

bool DBAdoConnect(std::unique_ptr<db::Connection>& conn)
{
    conn = std::make_unique<db::Connection>();
    conn->DBKind = gDBType;
    conn->Server = gDBSource;
    conn->Database = gDBName;
    conn->User = gDBUser;
    conn->Password = conn->DBKind == 0 ? gAccountDBPwd : gDBPwd;
    bool ok = conn->Open();
    // A file opens whatever it holds; reading its catalogue tells a database from other files.
    if (ok && conn->DBKind == 0 && !conn->OpenRecordset(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        ok = false;
    if (ok)
        return true;
    if (gDBType == 0) {
        msgbox::Show(QStringLiteral("连接失败！") + conn->LastErrorText());
        conn->Close();
        conn.reset();
    }
    return false;
}
