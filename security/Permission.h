#pragma once
// The logged-in user's function and report rights, cached once per login so
// that every check is a key look-up.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// One right of one user on one catalogue entry.
struct clsPerm {
    int UserID = 0;
    QString UserName;
    QString RoleID;
    QString RoleName;
    QString PermString;
    QString PermStringEx;
    int MsgID = 0;

    QString Key() const;
    // Only "A" at the position allows; positions start at 1.
    bool IsValidOper(int position) const;
    bool IsValidRpt(int reportId) const;
    // The digit that ends an operation key ("R5") is the position.
    bool IsValidOperByKey(const QString& key) const;
};

// Key of the cache: user id, "K", entry number.
QString PermKey(int userId, int msgId);

// The permission cache of the logged-in user.
inline QHash<QString, clsPerm> gDicPerm;
// Warehouse names the user may use (a query binds each one as a value): no
// value for every warehouse; an empty list for none (the user is held to
// warehouses that are gone, or the right cannot be read).
inline std::optional<QStringList> gUserStoreList;

// The category maintenance function of the rights grid (the home page's
// 类别维护): every way into the category window is guarded by it.
inline constexpr int kCategoryFunction = 1246;

// The report-rights entry number of the edition.
int ReportRightsRole();

// Rebuilds gDicPerm for gUserID from the account set gDbAdo (left empty while
// no account set is open). When the rights cannot be read, every check refuses
// until the next load that reads them; the user is told once.
void InitUserPerm(int parentId = 0);
void InitUserRoles(int parentId = 0);
void InitUserPermission(int parentId = 0);
void InitUserRptPerm();
void InitUserRptPermEx(int roleBase, int userId);

// Checks: true when the logged-in user is denied (a command without an entry is
// allowed; after a load that could not read the rights, everything is denied).
bool IsInvalidOper(int msgId, int position);
// As IsInvalidOper, showing the refusal when denied.
bool IsInvalidOperMsg(int msgId, int position);
// True when the user may open the report; otherwise shows the refusal.
bool IsInvalidRptMsg(int reportId);
// True when the stored rights of that user allow the operation (no row: denied).
bool IsValidOperByCode(int userId, int msgId, int position);
// A supervisor's approval on the spot: true when a user of that name has that
// password (exact, untrimmed); then, for a command id other than 0, `allowed`
// takes IsValidOperByCode of that user. Otherwise shows the refusal.
bool CheckUserPwd(const QString& userName, const QString& pwd, int msgId, int position, bool& allowed);
// The command id under which the rights of a records-window property tab are
// kept (its id, control type and grid type); 0 for a tab that is always allowed.
int GetPropGridType(int tabId, int controlType, int gridType);
// The administrator holds operation 1 on both operator-management commands,
// by entries that were read.
bool IsAdministrator();
// Whether the last InitUserPerm failed to read the rights (then it told the user once).
bool PermissionsUnread();
// The refusal shown by IsInvalidOperMsg.
QString NoRightMessage(const QString& userName);
// A refusal: "用户" + the name + what is refused, then where rights are granted.
QString RefusalMessage(const QString& userName, const QString& what);
// The refusal of moving a group (or a node of the user tree) without the
// modify right of group management.
QString GroupMoveRefusal(const QString& userName);
