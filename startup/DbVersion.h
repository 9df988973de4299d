#pragma once
// Schema levels: the open account set's DBVer and the system database's
// DBSysVer and SysVer. Every failure reads as 0.

namespace db { class Connection; }

inline int gDBVer = 0;

// DBVer of the first row of Sys_DBInfo; also kept in gDBVer.
int GetDBVer(db::Connection* conn);
// DBSysVer of the DBInfo row with the highest DBSysVer.
int GetDBSysVer(db::Connection* conn);
// ValueF of the SysVer row with the highest ValueF.
int GetSysVer(db::Connection* conn);
