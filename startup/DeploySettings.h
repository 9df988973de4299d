#pragma once
// The deployment settings of "qrsys.ini" in the program folder: contact data,
// data layout, trace and first-run switches (section SysInfo) and the
// database-server settings (section DBSet).


#include <QString>

class QObject;
#include <memory>

inline QString gTelePhone;
inline QString gMobile;
inline QString gQQ;
inline QString gEmail;  // "mailto:" + the address
inline QString gURL;
inline QString gURLAdv;
inline int gRunInfo = 1;
inline int gShowDebug = 1;
inline int gFirstRun = 0;
inline int gHTProjName = 0;
inline int gAnitCodeMode = 0;
inline double gLanType = 0;
inline double gLanDebug = 0;

// Database file passwords, from section DBSet; the file databases of this
// platform do not use them, files of other formats may.
inline QString gAccountDBPwd;
inline QString gSysDBPwd;

// Full path of "qrsys.ini".
QString DeployIniPath();
// Reads section SysInfo; reports and creates a missing file; runs the first-run flow.
void InitIniInfo();
// Reads section DBSet. Throws std::runtime_error when DBType is not a number.
void InitDBSetting();
// Writes the server settings of section DBSet (the password scrambled,
// exactly as typed) and reads the section again; `source` names who asked
// in the error log.
void StoreServerSettings(const QString& server, const QString& user, const QString& password, const QString& project,
                         const QObject* source);
// Writes the server login of section DBSet (the password scrambled) and
// takes it for this run.
void StoreServerLogin(const QString& user, const QString& password);
// Nothing to repair on this platform: only leaves a line in the error log.
void RepairComponents();
