#pragma once
// The account-set options: rows of Pub_ParmSet in the open account set, kept
// in the cache gDicParm and in program-wide values while the set is open.

#include <QHash>
#include <QString>

namespace db { class Connection; class Recordset; }

// Option code (as stored) to value text.
inline QHash<QString, QString> gDicParm;

inline double gCess = 0;
inline int gNeedAudit = 0;
inline int gAllowSameMakeOrder = 0;
inline int gOnlySeeMe = 0;
inline int gYYCheck = 0;
inline int gDelState = 0;
inline int gPrintOne = 0;
inline int gPrintExec = 0;
inline int gAllowZeroKC = 0;
inline int gAllowFKCJZ = 0;
inline int gTHAutoCalcDD = 0;
inline int gGoodsPriceCalcType = 0;
inline int gAutoBuildLLD = 0;
inline int gAmountLen = 0;
inline int gMoneyLen = 0;
inline int gZDDays = 22;
inline int gWHDays = 22;
inline int gUseZRDaysLY = 0;
inline int gUseZRDaysWH = 0;
inline int gImgSaveMode = 0;
inline QString gServerFTP;
inline QString gFtpUser;
inline QString gFtpPwd;
inline int gImgPath = 0;
inline QString gServerSharePath;
inline QString gSoftVerPath;
inline int gSoftVerDB = 0;
inline QString gUseServerShare = QStringLiteral("0");
inline int gFileSaveToDB = 0;

// (Re)loads gDicParm and the values above from gDbAdo; repairs an empty table.
void InitParmSet();
// The cached value; a code not in the cache is stored with `def` and `def` returned.
QString GetParmValue(const QString& code, const QString& def);
// Writes the option to gDbAdo, then to the cache; false (logged) when the
// write failed, which leaves the cache as it was.
bool SetParmValue(const QString& code, const QString& value);
// Writes the option to the given connection only; false (logged) on failure.
bool SetParmValueEx(db::Connection& conn, const QString& code, const QString& value);
// A password option as stored: scrambled behind a mark, so that a value an
// earlier release stored in the clear is never taken for a scrambled one.
QString StoredSecretParm(const QString& clear);
// The clear text of a stored password option: a marked value unscrambled, any
// other value as it stands.
QString ClearSecretParm(const QString& stored);
// Creates Pub_ParmSet when missing, or adds the default rows to it.
void CreateParmSetTable();
// Appends one option row through an open record set of Pub_ParmSet.
void AddParmRow(db::Recordset& rs, int parentId, const QString& code, const QString& value);
