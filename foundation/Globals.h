#pragma once
// Program-wide state: set at start-up or when an account set is opened, and
// afterwards changed only by the windows that edit it.

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

// Database connections, created when first needed and kept until exit.
inline std::unique_ptr<db::Connection> gDbSys;  // system database
inline std::unique_ptr<db::Connection> gDbAdo;  // the open account set
inline std::unique_ptr<db::Connection> gDbMng;  // account-set management database
inline std::unique_ptr<db::Connection> gDbTmp;  // account-set template
inline std::unique_ptr<db::Connection> gDbLan;  // LAN database

// Edition.
inline int gSoftID = 60;
inline QString gBrandName;
inline QString gCorpName;
inline QString gSoftCaption;
inline QString gAppTitle;  // brand followed by caption
// The program's version (the project version in CMakeLists.txt says the same).
inline int gVerMajor = 2;
inline int gVerMinor = 7;
inline int gVerRevision = 1;

// Connection settings of the account sets.
inline int gDBType = 0;  // 0 file databases, 1 database server
inline QString gDBSource;
inline QString gDBName;
inline QString gDBUser;
inline QString gDBPwd;
inline QString gDBProj;
inline QString gDBChineseName;

// Login and machine.
inline int gUserID = 0;
inline QString gUserName;
inline QString gBranch;
inline QString gLocalIP;
inline QString gComputerName;
inline QString gWinUserName;
inline QString gLoginTime;

// Account-set options read by foundation routines (loaded with the other options).
inline QString gServerHTTP;      // web server of attachments
inline QString gStrBarCodeMode;  // scale-barcode pattern

// Folders. gProgramPath is the executable's folder unless a test sets it.
inline QString gProgramPath;
inline QString gDftPathWork;
inline QString gDftPathPhoto;
inline QString gDftPathMtl;
inline QString gDftPathOutput;
inline QString gDftPathBackup;
inline QString gDftPathRpt;
inline QString gDftPathCorp;
inline QString gDftPathLog;

// The executable's folder (or gProgramPath when set), without a trailing slash.
QString ProgramPath();

