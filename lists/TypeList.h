#pragma once
// Drop-down definitions of the open account set (rows of Pub_TypeList) and
// small services on definitions and dictionaries of clsCalcParm items.

#include "foundation/CalcParm.h"
#include "lists/Dictionary.h"

#include <QString>

#include <memory>

namespace db {
class Connection;
class Recordset;
}

using CalcParmDic = Dictionary<clsCalcParm>;

// The program's data version. An account set whose option SoftVerDB is higher
// needs a newer program.
inline constexpr int kProgramDataVersion = 6;

// The definitions that offer a list, keyed by the lower-case list code.
// Item: Name = the table whose rows form the list (empty for Pub_TypeDetail
// items), Key = the value column ("ID" when none is set), Func = "null" until
// the grid column set-up stores the list's grid text there.
inline CalcParmDic gDicTypeList;

// Rebuilds gDicTypeList from the connection (NotDropDown is read only when
// dbVer is above 12), loads the units, currencies and options (InitSysParms)
// and checks the program's data version against the option SoftVerDB. False when the account set needs a
// newer program: the user has been told, the update location has been
// opened, and the caller must end the program at once.
bool InitSysComboList(db::Connection& conn, int dbVer);

// The message of the version check.
QString NewerProgramMessage();

// The definition coded `code` (its Pub_TypeList row), matched without regard
// to case as the cache keys it; null when the statement failed.
std::unique_ptr<db::Recordset> OpenTypeList(db::Connection& conn, const QString& code);
// The items of the definition coded `code` (Pub_TypeDetail rows with the
// definition's Code), matched as OpenTypeList matches, in their order; null
// when the statement failed.
std::unique_ptr<db::Recordset> OpenTypeDetails(db::Connection& conn, const QString& code);
// ID of the definition with that code on gDbAdo (OpenTypeList); 0 when there
// is none.
int GetTypeListID(const QString& code);
// The grid drop-down text of a list: "|" followed by "|" + Name of every item
// ("||A|B"; "|" for none). With a table name the table's rows by OrderNo,
// otherwise the Pub_TypeDetail items of the code, matched without regard to
// case (grid columns ask with the lower-case key). Empty when the query fails.
QString GetTypeDetailList(const QString& code, const QString& tableName);
// The named column of the grid type's GridDisp rows (gDbSys) as "|A|B" ("|"
// for none); adds Key/Caption of every captioned column not yet in dic.
QString GetGridDispList(int gridType, CalcParmDic& dic, const QString& columnName);
// Key of the first item whose Name equals the name exactly; empty when none.
QString GetCalcParmKeyByName(const CalcParmDic& dic, const QString& name);
// Adds ID + "K" -> Name of every row of the table (gDbAdo, by OrderNo) not yet in dic.
void LoadKeyNameDic(const QString& tableName, CalcParmDic& dic);
