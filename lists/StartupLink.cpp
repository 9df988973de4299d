/*
 * Holds the start-up callbacks for the lists and calls them only when set, since calling an empty
 * std::function throws.
 */
#include "lists/StartupLink.h"

namespace lists {

StartupLink& Startup()
{
    // Built at the first call, so it exists whenever start-up fills it.
    static StartupLink link;
    return link;
}

int LinkedDBVer(db::Connection& conn)
{
    return Startup().GetDBVer ? Startup().GetDBVer(conn) : 0;
}

void LinkedInitParmSet()
{
    if (Startup().InitParmSet)
        Startup().InitParmSet();
}

int LinkedSoftVerDB()
{
    return Startup().SoftVerDB ? Startup().SoftVerDB() : 0;
}

QString LinkedSoftVerPath()
{
    return Startup().SoftVerPath ? Startup().SoftVerPath() : QString();
}

int LinkedHTProjName()
{
    return Startup().HTProjName ? Startup().HTProjName() : 0;
}

}  // namespace lists
