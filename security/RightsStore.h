#pragma once
// Reading and writing the rights that the permission window edits: the
// function rights of one user or group, its report list, copying a group's
// rights to a member and removing a user with its rights. No windows here.

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace rights {

// One function of the edition's catalogue as the rights grid lists it.
struct FunctionRow {
    int roleId = 0;        // Sys_Roles.ID, the RoleID of its rights row
    int code = 0;          // the command id
    QString name;
    QString defaultPerm;   // the catalogue's string, for users without a row
};

// Number of characters a saved permission string has; position 9 is the
// row's select box, 8 and 10 have no column.
constexpr int kPermLength = 10;

// The edition's function groups as a plain id list; empty when the setting is not one.
QString RoleParentList();
// The functions below the edition's groups, in grid order (by group, then
// OrderNo; heading rows give their functions in their place, to any depth).
// The report-rights entry is left out. nullopt when the catalogue cannot be read.
std::optional<std::vector<FunctionRow>> LoadFunctionCatalogue(db::Connection& c);
// The user's own function strings by RoleID (report and data rows included).
std::optional<QHash<int, QString>> LoadOwnRows(db::Connection& c, int userId);

// Whether position p (1-based) of a string allows ("A").
bool Allows(const QString& perm, int position);
// Whether position p holds the fixed "S".
bool IsFixed(const QString& perm, int position);
// The string to store for the ticks of positions 1..kPermLength (index 0
// unused): "A" ticked, "X" not, "S" wherever the loaded string has "S";
// positions without a column stay "X".
QString BuildPermString(const QList<bool>& ticks, const QList<int>& columns, const QString& loaded);

// A report list from ids in order: "|1|5|", or "|" when there are none.
QString ReportListText(const QList<int>& ids);
// Whether the list holds the id, bars included ("|12|" holds 12, not 1 or 2).
bool ListHasId(const QString& list, int id);

struct Change {
    int roleId = 0;
    QString permString;
};
// Writes the changed function rows and, when given, the report-rights row of
// one user or group in one transaction. False with the error when nothing was
// written. Here and below, a change that would leave no user with the
// administrator rights (allowed on 1249 and 1272) is refused as a whole.
bool SaveRights(db::Connection& c, int userId, const QList<Change>& changes,
                const std::optional<QString>& reportList, QString* error = nullptr);
// Gives the user exactly the function and report rows of the group, in one
// transaction; the user's own data rights stay. On failure the user's rows
// stay as they were.
bool CopyGroupRights(db::Connection& c, int groupId, int userId, QString* error = nullptr);
// Removes a user or group row with its rights and remembered logins, in one
// transaction (the account set's confidential-field choice stays).
bool DeleteUser(db::Connection& c, int userId, QString* error = nullptr);

}  // namespace rights
