/*
 * Forwards calls to the start-up globals and functions, so that users of the header need none of
 * the start-up headers. The getters read the globals at each call and keep no copy.
 */
#include "shell/StartupLink.h"

#include "foundation/Globals.h"
#include "startup/BackupRestore.h"
#include "startup/DbVersion.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/ManagementDb.h"
#include "startup/ParmSet.h"
#include "startup/Services.h"

namespace shell {

int ShowDebug() { return gShowDebug; }
int LanDebug() { return int(gLanDebug); }
QString SupportTelephone() { return gTelePhone; }
QString SupportQQ() { return gQQ; }
QString SupportEmail() { return gEmail; }
QString CompanyUrl() { return gURL; }
QString NoticeUrl() { return gURLAdv; }
int ShowHideRpt() { return gShowHideRpt; }

void LoadAccountSetVersion()
{
    GetDBVer(gDbAdo.get());
}

void LoadAccountSetOptions()
{
    InitParmSet();
}

int SoftVerDB() { return gSoftVerDB; }
QString SoftVerPath() { return gSoftVerPath; }

void ReapplyEditionInfo()
{
    InitSoftInfo();
}

void ShowAccountSetChooser()
{
    ShowWzdFile(true);
}

bool CompactAccountSet()
{
    // Without an open account set the result is false and the compaction is not attempted.
    return gDbAdo && DBCompactDatabase(gDbAdo);
}

void EndProgram(int code)
{
    // The qualifier is essential: a bare EndProgram would call this function again without end.
    startup::EndProgram(code);
}

}  // namespace shell
