#pragma once
// The databases that ship with the program, in "Data/" under the base folder:
// the system database "qrcfg.sys" (gDbSys), the LAN database "bvLan.sys"
// (gDbLan) and the account-set template "qrtmp.sys" (gDbTmp); and the
// upgrade of the system database by its schema level.

inline int gDBSysVer = 0;
inline int gSysVer = 0;

bool OpenDbSys();
bool OpenDbLan();
bool OpenDbTemp();
// Opens and upgrades the system database; ends the program when it cannot.
void InitDbSys();
