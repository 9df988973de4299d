/*
 * Copies three families of definitions from the default configuration file into the system
 * database through the gridDispImpExpSingle service. SysInfo.ValueF holds the mark that this has
 * been done: 1 ends the function early, and it is written only after every row of every family was
 * copied. A missing service, file or table, or a failed row, leaves the mark unset, so the whole
 * merge is tried again at the next call.
 */
#include "startup/ConfigMerge.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/PointerGuard.h"
#include "platform/db/Recordset.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/Paths.h"
#include "startup/Services.h"
#include "startup/TextNumber.h"

#include <QFileInfo>
#include <QLatin1String>
#include <QString>

void DBSysInit()
{
    if (!gDbSys)
        return;
    auto mark = gDbSys->OpenRecordset(QStringLiteral("Select * From SysInfo"));
    if (!mark)
        return;
    // An empty SysInfo counts as not merged, and so does a value that does not round to 1.
    if (mark->RecordCount() > 0 && startup::RoundHalfEven(LeadingNumber(mark->Text(QStringLiteral("ValueF")))) == 1)
        return;
    auto& copyStyle = startup::services().gridDispImpExpSingle;
    if (!copyStyle) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBSysInit"), {},
                    QStringLiteral("no style copy available"));
        return;
    }

    PointerGuard busy(Qt::WaitCursor);
    db::Connection cfg;
    cfg.Server = BaseDataFile(gDftCfgFile);
    cfg.Password = gAccountDBPwd;
    if (!gDftCfgFile.isEmpty() && QFileInfo(cfg.Server).isFile() && cfg.Open()) {
        struct Family {
            const char* master;
            const char* keyColumn;
            const char* detail;
            const char* keyField;
        };
        // Each row pairs a master table and its key column with a detail table and the field
        // holding that key: OrderList.ID, for example, is matched by OrderField.ObjID.
        static const Family families[] = {{"GridList", "GridType", "GridDisp", "GridType"},
                                          {"OrderList", "ID", "OrderField", "ObjID"},
                                          {"DBTblList", "ID", "DBTblField", "ObjID"}};
        // One failure clears this for good, but the loops go on, so the remaining rows and
        // families are still copied in this run.
        bool complete = true;
        for (const Family& f : families) {
            auto rs = cfg.OpenRecordset(QStringLiteral("Select * From ") + QLatin1String(f.master));
            if (!rs) {
                // Not merged: the next start tries again.
                complete = false;
                WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBSysInit"), {}, cfg.LastErrorText());
            }
            for (; rs && !rs->Eof(); rs->MoveNext())
                if (!copyStyle(1, startup::RoundHalfEven(rs->Number(QLatin1String(f.keyColumn))),
                               QLatin1String(f.master), QLatin1String(f.detail), QLatin1String(f.keyField), cfg))
                    complete = false;
        }
        // A system database without its mark row gets one, so the merge runs once.
        if (complete && mark->RecordCount() > 0)
            gDbSys->Execute(QStringLiteral("Update SysInfo Set ValueF=1"));
        else if (complete)
            gDbSys->Execute(QStringLiteral("Insert Into SysInfo (ValueF) Values (1)"));
        cfg.Close();
    }
}
