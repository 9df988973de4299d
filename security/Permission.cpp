/*
 * Loads the logged-in user's rights into gDicPerm and answers permission questions from that
 * cache. InitUserPerm clears it, InitUserRoles fills in the catalogue's default rights,
 * InitUserPermission replaces them with the user's own, and InitUserRptPerm adds the report entry.
 * The order matters, because the user's own rows only change entries that the defaults have
 * created. A failed read sets gPermUnread, which makes the cached checks refuse. IsValidOperByCode
 * asks the database instead, since it may concern another user.
 */
#include "security/Permission.h"

#include "security/DataPermission.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "startup/Edition.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"
#include "security/SecretFieldStore.h"

#include <cmath>
#include <optional>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <optional>

namespace {

const QString kContact =
    QStringLiteral("\r\n\r\n您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！");

// The edition's first catalogue level as an id list; empty when the setting is not a plain list.
QString roleParents()
{
    // The text goes straight into an IN list of the SQL, so only whole numbers separated by commas
    // pass: "1, 2" does, "1,,2" does not.
    static const QRegularExpression list(QStringLiteral("^\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*$"));
    return list.match(gRoleStrIndex).hasMatch() ? gRoleStrIndex.trimmed() : QString();
}

// The number a code text reads as: "1084" gives 1084, "" gives 0.
int codeNumber(const QString& text)
{
    // Text without a usable number also counts as 0, which the loaders take for a group entry.
    return RoundToInt32(LeadingNumber(text)).value_or(0);
}

// Set when the last load could not read the catalogue or the user's rights:
// every check then refuses until a load succeeds.
bool gPermUnread = false;

void markUnread(const QString& procedure)
{
    gPermUnread = true;
    WriteErrLog(errlog::kSystem, procedure, {}, gDbAdo ? gDbAdo->LastErrorText() : QStringLiteral("no account set"));
}

void addRoles(int parentId, bool top, QSet<int>& seen)
{
    // There are three cases: below the top the children of parentId are read, at the top the
    // children of the listed parents, and without a usable list the whole catalogue, as no WHERE
    // is added.
    QString sql = QStringLiteral("SELECT R.ID, R.Code, R.PermString FROM Sys_Roles R");
    QVariantList params;
    if (!top) {
        sql += QStringLiteral(" WHERE R.ParentID = ?");
        params << parentId;
    } else if (!roleParents().isEmpty()) {
        sql += QStringLiteral(" WHERE R.ParentID IN (%1)").arg(roleParents());
    }
    auto rs = gDbAdo ? gDbAdo->OpenRecordset(sql + QStringLiteral(" ORDER BY R.ID"), params) : nullptr;
    if (!rs) {
        markUnread(QStringLiteral("InitUserRoles"));
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const int code = codeNumber(rs->Text(QStringLiteral("Code")));
        const int id = rs->Int(QStringLiteral("ID"));
        if (code == 0) {
            // A group entry; a catalogue that loops back on itself is walked once.
            if (id != 0 && !seen.contains(id)) {
                seen.insert(id);
                addRoles(id, false, seen);
            }
            continue;
        }
        clsPerm p;
        p.UserID = gUserID;
        p.PermString = rs->Text(QStringLiteral("PermString"));
        p.RoleID = rs->Text(QStringLiteral("ID"));
        p.MsgID = code;
        // An entry can be met twice, for example when the whole catalogue is read and its groups
        // are walked as well; the first one stays.
        if (!gDicPerm.contains(p.Key()))
            gDicPerm.insert(p.Key(), p);
    }
}

void applyUserRows(int parentId, bool top, QSet<int>& seen)
{
    // The user is tested in the join and not in WHERE, so entries without a right of this user
    // still come back. Group entries are needed among them to reach the levels below.
    QString sql = QStringLiteral(
        "SELECT R.ID, R.Code, P.UserID, P.PermString FROM Sys_Roles R "
        "LEFT JOIN Sys_Permission P ON R.ID = P.RoleID AND P.UserID = ?");
    // The user id has to be the first value, because its placeholder in the join stands before the
    // one in WHERE.
    QVariantList params{gUserID};
    if (!top) {
        sql += QStringLiteral(" WHERE R.ParentID = ?");
        params << parentId;
    } else {
        if (roleParents().isEmpty()) {
            // Without a first level the user keeps the catalogue's defaults.
            WriteErrLog(errlog::kSystem, QStringLiteral("InitUserPermission"), {}, QStringLiteral("RoleStrIndex is empty"));
            return;
        }
        sql += QStringLiteral(" WHERE R.ParentID IN (%1)").arg(roleParents());
    }
    auto rs = gDbAdo ? gDbAdo->OpenRecordset(sql + QStringLiteral(" ORDER BY R.ID"), params) : nullptr;
    if (!rs) {
        markUnread(QStringLiteral("InitUserPermission"));
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString codeText = rs->Text(QStringLiteral("Code"));
        const int id = rs->Int(QStringLiteral("ID"));
        if (codeNumber(codeText) == 0) {
            if (id != 0 && !seen.contains(id)) {
                seen.insert(id);
                applyUserRows(id, false, seen);
            }
            continue;
        }
        // Without an own row of the user the default loaded by addRoles stays in force.
        if (rs->IsNull(QStringLiteral("UserID")) || rs->Int(QStringLiteral("UserID")) != gUserID)
            continue;
        // Has to equal what PermKey builds from the number: user 5 with the code text "1084" gives
        // "5K1084".
        const QString key = QString::number(gUserID) + QLatin1Char('K') + codeText.trimmed();
        auto it = gDicPerm.find(key);
        if (it != gDicPerm.end())
            it->PermString = rs->Text(QStringLiteral("PermString"));
    }
}

void loadRightsRow(int roleId, int userId)
{
    bool failed = false;
    const auto s = StoredPermString(userId, roleId, &failed);
    if (failed || !gDbAdo) {
        markUnread(QStringLiteral("InitUserRptPerm"));
        return;
    }
    // A missing row is no read error. The entry stays out of the cache, and IsInvalidRptMsg
    // refuses on a missing entry.
    if (!s)
        return;
    clsPerm p;
    p.UserID = userId;
    // The role id takes the place of the entry number, so IsInvalidRptMsg finds the row under
    // ReportRightsRole().
    p.MsgID = roleId;
    p.PermString = *s;
    gDicPerm.insert(p.Key(), p);
}

}  // namespace

QString PermKey(int userId, int msgId)
{
    return QString::number(userId) + QLatin1Char('K') + QString::number(msgId);
}

QString clsPerm::Key() const { return PermKey(UserID, MsgID); }

bool clsPerm::IsValidOper(int position) const
{
    // With "ABA" positions 1 and 3 allow, 2 does not, and 0 or 4 lie outside the text and are
    // refused.
    return position >= 1 && position <= PermString.size() && PermString.at(position - 1) == QLatin1Char('A');
}

bool clsPerm::IsValidRpt(int reportId) const
{
    // The bars on both sides keep report 12 from matching within 112, so the list needs a bar at
    // each end, as in "|12|15|".
    return PermString.contains(QLatin1Char('|') + QString::number(reportId) + QLatin1Char('|'));
}

bool clsPerm::IsValidOperByKey(const QString& key) const
{
    // Only the last digit counts: "R15" asks for position 5, and a final 0 is refused by
    // IsValidOper.
    if (key.isEmpty() || !key.back().isDigit())
        return false;
    return IsValidOper(key.back().digitValue());
}

int ReportRightsRole() { return gSoftID + 100000; }

void InitUserRoles(int parentId)
{
    QSet<int> seen;
    // Parent 0 stands for the top level here and is not searched for as a ParentID.
    addRoles(parentId, parentId == 0, seen);
}

void InitUserPermission(int parentId)
{
    QSet<int> seen;
    applyUserRows(parentId, parentId == 0, seen);
}

void InitUserRptPerm() { loadRightsRow(ReportRightsRole(), gUserID); }

void InitUserRptPermEx(int roleBase, int userId) { loadRightsRow(roleBase + gSoftID, userId); }

bool IsInvalidOper(int msgId, int position)
{
    // Has to come before the look-up: a failed load leaves entries out, and a missing entry means
    // allowed below.
    if (gPermUnread)
        return true;
    const auto it = gDicPerm.constFind(PermKey(gUserID, msgId));
    if (it == gDicPerm.constEnd())
        return false;
    return !it->IsValidOper(position);
}

QString RefusalMessage(const QString& userName, const QString& what)
{
    return QStringLiteral("用户") + userName + what + kContact;
}

QString NoRightMessage(const QString& userName)
{
    return RefusalMessage(userName, QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"));
}

QString GroupMoveRefusal(const QString& userName)
{
    return RefusalMessage(userName,
                          QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限,需要有分组管理修改权限！"));
}

bool IsInvalidOperMsg(int msgId, int position)
{
    const bool denied = IsInvalidOper(msgId, position);
    if (denied)
        msgbox::Warn(NoRightMessage(gUserName));
    return denied;
}

bool IsInvalidRptMsg(int reportId)
{
    // Unlike in IsInvalidOper, true means allowed and a missing entry refuses.
    const auto it = gDicPerm.constFind(PermKey(gUserID, ReportRightsRole()));
    if (!gPermUnread && it != gDicPerm.constEnd() && it->IsValidRpt(reportId))
        return true;
    msgbox::Warn(QStringLiteral("用户") + gUserName + QStringLiteral("没有对该报表查询的权限，请联系管理员为您开通权限！")
                 + kContact);
    return false;
}

bool IsValidOperByCode(int userId, int msgId, int position)
{
    if (!gDbAdo)
        return false;
    auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("SELECT P.PermString FROM Sys_Roles R INNER JOIN Sys_Permission P ON R.ID = P.RoleID "
                       "WHERE P.UserID = ? AND R.Code = ?"),
        {userId, QString::number(msgId)});
    // The catalogue's default rights do not count here; only a stored row of that user can allow
    // the operation.
    if (!rs || rs->RecordCount() == 0)
        return false;
    clsPerm p;
    p.PermString = rs->Text(QStringLiteral("PermString"));
    return p.IsValidOper(position);
}

bool CheckUserPwd(const QString& userName, const QString& pwd, int msgId, int position, bool& allowed)
{
    int userId = 0;
    if (!gDbAdo || !login::VerifyUser(*gDbAdo, userName, pwd, &userId)) {
        msgbox::Warn(QStringLiteral("用户") + userName + QStringLiteral("不存在或者密码错误！请重新输入"));
        return false;
    }
    // With command 0 the caller's value of allowed is left alone. The return value speaks only of
    // name and password, so a caller has to look at both.
    if (msgId != 0)
        allowed = IsValidOperByCode(userId, msgId, position);
    return true;
}

int GetPropGridType(int tabId, int controlType, int gridType)
{
    // For these two numbers each tab has its own id: tab 3 with 82 gives 3 * 100 + 200000 + 82 =
    // 200382. Otherwise only control types 5 and 6 are guarded, where grid type 7 gives 10007.
    if (gSoftID == 82 || gSoftID == 38)
        return tabId * 100 + 200000 + gSoftID;
    return controlType == 5 || controlType == 6 ? gridType + 10000 : 0;
}

bool IsAdministrator()
{
    // Only rows that were read make an administrator; a missing entry does not.
    for (int msgId : {1272, 1249}) {
        const auto it = gDicPerm.constFind(PermKey(gUserID, msgId));
        if (gPermUnread || it == gDicPerm.constEnd() || !it->IsValidOper(1))
            return false;
    }
    return true;
}

bool PermissionsUnread() { return gPermUnread; }

void InitUserPerm(int parentId)
{
    gDicPerm.clear();
    // Lowered before the loads, because they only ever raise it.
    gPermUnread = false;
    // Without an open account set there are no rights to read and no data to guard.
    if (!gDbAdo || !gDbAdo->IsOpen()) {
        // No value, as opposed to an empty list, means that no warehouse is barred.
        gUserStoreList.reset();
        LoadSecretFields();
        return;
    }
    // Called without parentId, so the defaults are loaded from the top; parentId narrows only the
    // user's own rows.
    InitUserRoles();
    InitUserPermission(parentId);
    InitUserRptPerm();
    InitUserStoreList();
    // Asked once after the loads, so that several failed reads give a single message.
    if (gPermUnread)
        msgbox::Warn(QStringLiteral("用户") + gUserName
                     + QStringLiteral("的权限读取失败，暂时不能进行任何操作！请检查数据库连接后重新登录。"));
    LoadSecretFields();
}
