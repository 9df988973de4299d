#pragma once
// Data rights: which groups or records of a table the logged-in user may see,
// as a condition for the caller's query; read from the database at each call.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <utility>

namespace db {
class Connection;
}

// The confidential fields of the account set, each key followed by "|"
// ("Code|Name|"); empty at program start.
inline QString gSecretFieldList;

// Base of the data role of a table pair (names compared ignoring case); 0 for others.
int GetDataPermRole(const QString& tableName);
// Whether a Sys_Permission role is a data right: a table's base plus the
// edition, or plus the records window's offset 82.
bool IsDataRightRole(int roleId);
// The first PermString stored for a user and role; nullopt when there is no row
// or the query failed (then `failed` is set).
std::optional<QString> StoredPermString(int userId, int roleId, bool* failed = nullptr);
// A user's stored list for a role, or "all" when there is none or it is empty.
// A failed read is logged, sets `failed` and also gives "all": callers that
// filter must look at `failed` (GetDataPermFilter does).
QString GetPermString(int userId, int roleId, bool* failed = nullptr);
// The logged-in user's ids for role base + offset (base + edition when offset is 0), comma-separated, or "all".
QString GetPermIdList(int roleBase, int offset = 0, bool* failed = nullptr);
// Whether such a list ("" or "all": every id; else a comma list) takes the id.
bool PermListTakes(const QString& list, qint64 id);
// Whether the logged-in user's data right on the table takes the id (a
// group's, a warehouse's); rights that cannot be read take none.
bool DataPermTakes(const QString& tableName, qint64 id, int offset = 0);
// field + " In (ids,0)"; "" when every record is allowed: no row, an empty
// list or a list without ids ("|", nothing ticked). When the rights cannot be
// read the condition admits no record ("1=0").
QString GetDataPermFilter(const QString& tableName, const QString& conditionField, int offset = 0);
// "billman = ?" with the user name when the user lacks operation 5 of the command; "" otherwise.
// The returned pair is the condition and its one bound value.
struct OnlySeeMeFilter {
    QString condition;
    QString userName;
};
OnlySeeMeFilter GetOnlySeeMeFilter(int gridType, int msgId);
// Whether a user may name a warehouse in a bill: it exists in JXC_CK and the
// user's warehouse right (read from `c`) allows it.
enum class WarehouseRight { Allowed, Unknown, Refused, Failed };
WarehouseRight CheckWarehouseRight(db::Connection& c, int userId, const QString& name);
// The same look-up as two columns (SQL with its values) that another
// statement reads, and the right their values give.
std::pair<QStringList, QVariantList> WarehouseRightReads(int userId, const QString& name);
WarehouseRight WarehouseRightOf(const QVariant& id, const QVariant& permString);
// The names of the warehouses a user may use, read from `c`; nullopt when
// every warehouse is allowed. A right that cannot be read sets `failed` and
// gives an empty list.
std::optional<QStringList> PermittedWarehouseNames(db::Connection& c, int userId, bool* failed = nullptr);
// The ids of the warehouses the logged-in user may use; nullopt when every
// warehouse is allowed, an empty list when the right cannot be read.
std::optional<QList<int>> PermittedWarehouseIds();
// Those warehouses as a condition on a column of warehouse names
// ("CKName In (Select Name From JXC_CK Where ID In (2,0))"): "" for every
// warehouse, "1=0" for none.
QString WarehouseNameCondition(const QString& nameField, const std::optional<QList<int>>& ids);
// Sets gUserStoreList from the user's warehouse right: no value when every
// warehouse is allowed, else the names of the permitted warehouses that exist.
QString InitUserStoreList();

// The department a query field on departments ("OutDepartMent") searches for:
// what was typed, unless the user is held to the own department (no
// administrator, a department set and another one typed): then the own one,
// and `held` is set for the caller to say so.
QString HeldDepartment(const QString& typed, const QString& ownDept, bool administrator, bool* held = nullptr);
// What the user is told when held to the own department.
QString DepartmentOnlyMessage(const QString& userName);
