#pragma once
// What the lists take from start-up: the account set's database version, its
// options and the contract-list switch of the deployment settings. Start-up
// fills these in when the program starts; a link left empty reads as version
// 0, no options loaded, SoftVerDB 0, no update location and contracts not listed.

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace lists {

struct StartupLink {
    // Sys_DBInfo.DBVer of the account set (start-up's GetDBVer, which also keeps gDBVer).
    std::function<int(db::Connection& conn)> GetDBVer;
    // Loads the account-set options of gDbAdo (start-up's InitParmSet).
    std::function<void()> InitParmSet;
    // The options SoftVerDB (start-up's gSoftVerDB) and SoftVerPath (gSoftVerPath).
    std::function<int()> SoftVerDB;
    std::function<QString()> SoftVerPath;
    // The deployment setting HTProjName (section SysInfo): 1 lists contracts for "projname".
    std::function<int()> HTProjName;
};

// The one link of the program.
StartupLink& Startup();

// The link's calls with their empty-link defaults.
int LinkedDBVer(db::Connection& conn);
void LinkedInitParmSet();
int LinkedSoftVerDB();
QString LinkedSoftVerPath();
int LinkedHTProjName();

}  // namespace lists
