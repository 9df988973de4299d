/*
 * Reads the function catalogue and the stored permission strings, and writes changed rights back
 * to Sys_Permission. The catalogue is walked recursively from the configured parent ids, while the
 * small string helpers translate between ticks, permission strings and report lists. Saving,
 * copying and deleting share one pattern: open a transaction, write, confirm that an administrator
 * remains, then commit. Leaving before the commit abandons the writes, so the administrator check
 * must stay between the last write and the commit.
 */
#include "security/RightsStore.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "startup/Edition.h"

#include <cmath>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <QVariantList>

namespace rights {

namespace {

const QString kRightsModule = QStringLiteral("dlgPerm");

// Leading number of a catalogue code, rounded: "1084" gives 1084, "" gives 0.
int catalogueCode(const QString& text)
{
    // Text after the number is ignored, so "12abc" gives 12 and "abc" gives 0. Rounding goes to
    // the nearest whole number: "1084.6" gives 1085, and "0.4" gives 0, which the catalogue walk
    // treats as a heading.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d*)?"));
    const auto m = re.match(text);
    return m.hasMatch() ? static_cast<int>(std::lround(m.captured(0).toDouble())) : 0;
}

// Appends the functions matched by `where` to out, calling itself for each heading. The condition
// is joined into the SQL as it stands, so it may hold only fixed text or the checked id list. seen
// and out are shared by all depths; after a false return out may be partly filled.
bool appendFunctions(db::Connection& c, const QString& where, const QVariantList& params, QSet<int>& seen,
                     std::vector<FunctionRow>& out)
{
    auto rs = c.OpenRecordset(QStringLiteral("SELECT ID, Code, Name, PermString FROM Sys_Roles WHERE ") + where, params);
    if (!rs) {
        WriteErrLog(kRightsModule, QStringLiteral("LoadPerm"), {}, c.LastErrorText());
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->Int(QStringLiteral("ID"));
        const int code = catalogueCode(rs->Text(QStringLiteral("Code")));
        if (code == 0) {
            // A heading: its functions follow in its place; a loop is walked once.
            if (id != 0 && !seen.contains(id)) {
                // The id is marked before going down. If 5 lies under 7 and 7 under 5, the walk
                // from 5 reaches 7, finds 5 already seen and stops there instead of recursing
                // without end.
                seen.insert(id);
                if (!appendFunctions(c, QStringLiteral("ParentID = ? ORDER BY OrderNo, ID"), {id}, seen, out))
                    return false;
            }
            continue;
        }
        if (code == ReportRightsRole())
            continue;
        out.push_back({id, code, rs->Text(QStringLiteral("Name")), rs->Text(QStringLiteral("PermString"))});
    }
    return true;
}

}  // namespace

QString RoleParentList()
{
    // The result is spliced into an IN (...) list, so only whole numbers parted by commas pass:
    // "3, 17" does, while "3,,17", "3;17" and an empty setting all give an empty string.
    static const QRegularExpression list(QStringLiteral("^\\s*-?\\d+(\\s*,\\s*-?\\d+)*\\s*$"));
    return list.match(gRoleStrIndex).hasMatch() ? gRoleStrIndex.trimmed() : QString();
}

std::optional<std::vector<FunctionRow>> LoadFunctionCatalogue(db::Connection& c)
{
    const QString parents = RoleParentList();
    if (parents.isEmpty()) {
        // nullopt, not an empty list, lets the caller tell an unusable setting from a catalogue
        // without functions.
        WriteErrLog(kRightsModule, QStringLiteral("LoadPerm"), {}, QStringLiteral("RoleStrIndex is empty"));
        return std::nullopt;
    }
    std::vector<FunctionRow> out;
    QSet<int> seen;
    // The list was checked to hold whole numbers only.
    if (!appendFunctions(c, QStringLiteral("ParentID IN (%1) ORDER BY ParentID, OrderNo, ID").arg(parents), {}, seen,
                         out))
        return std::nullopt;
    return out;
}

std::optional<QHash<int, QString>> LoadOwnRows(db::Connection& c, int userId)
{
    auto rs = c.OpenRecordset(QStringLiteral("SELECT RoleID, PermString FROM Sys_Permission WHERE UserID = ?"),
                              {userId});
    if (!rs) {
        WriteErrLog(kRightsModule, QStringLiteral("LoadPerm"), {}, c.LastErrorText());
        return std::nullopt;
    }
    QHash<int, QString> rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int role = rs->Int(QStringLiteral("RoleID"));
        // If a role has several rows the first one read wins. The query sets no order, so which
        // one that is rests with the database.
        if (!rows.contains(role))
            rows.insert(role, rs->Text(QStringLiteral("PermString")));
    }
    return rows;
}

bool Allows(const QString& perm, int position)
{
    // Positions count from 1, so position 3 of "AXA" reads index 2. Anything outside the string is
    // not allowed, which makes an empty or short string deny by default.
    return position >= 1 && position <= perm.size() && perm.at(position - 1) == QLatin1Char('A');
}

bool IsFixed(const QString& perm, int position)
{
    return position >= 1 && position <= perm.size() && perm.at(position - 1) == QLatin1Char('S');
}

QString BuildPermString(const QList<bool>& ticks, const QList<int>& columns, const QString& loaded)
{
    // With columns 1, 2, 3, ticks on 1 and 3 and a loaded "XSA", the result is "ASAXXXXXXX". The
    // fixed "S" is tested before the tick, so a tick cannot replace it. A position missing from
    // ticks reads as not ticked.
    QString s(kPermLength, QLatin1Char('X'));
    for (int p : columns) {
        if (p < 1 || p > kPermLength)
            continue;
        if (IsFixed(loaded, p))
            s[p - 1] = QLatin1Char('S');
        else if (ticks.value(p))
            s[p - 1] = QLatin1Char('A');
    }
    return s;
}

QString ReportListText(const QList<int>& ids)
{
    QString s;
    for (int id : ids)
        s += QLatin1Char('|') + QString::number(id);
    return s + QLatin1Char('|');
}

bool ListHasId(const QString& list, int id)
{
    return list.contains(QLatin1Char('|') + QString::number(id) + QLatin1Char('|'));
}

namespace {

bool writeRightsRow(db::Connection& c, int userId, int roleId, const QString& perm)
{
    // Deleting first makes this serve for new and existing rows alike, and clears duplicates of
    // the same role. It needs the caller's transaction: if the insert failed on its own, the old
    // row would be lost.
    return c.Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"), {userId, roleId})
        && c.Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, ?, ?)"),
                     {userId, roleId, perm});
}

// Logs the connection's last error, hands it to the caller when error is not null, and always
// returns false so that a failing step can return its result directly.
bool rightsFail(db::Connection& c, const QString& proc, QString* error)
{
    const QString text = c.LastErrorText();
    WriteErrLog(kRightsModule, proc, {}, text);
    if (error)
        *error = text;
    return false;
}

// Refuses the change being written when it leaves no user with the
// administrator rights; the caller's transaction then rolls back.
bool keepsAnAdministrator(db::Connection& c, const QString& proc, QString* error)
{
    // A user counts only when both codes have "A" in position 1 of his own rows. DISTINCT matters
    // here: two rows for 1249 still count as 1, not 2. Groups are left out, since rights held only
    // by a group give nobody administrator access here, and a null IsGroup is read as a user.
    const QVariant n = c.Scalar(QStringLiteral(
        "SELECT COUNT(*) FROM Sys_Users U WHERE COALESCE(U.IsGroup, 0) = 0 AND "
        "(SELECT COUNT(DISTINCT R.Code) FROM Sys_Permission P INNER JOIN Sys_Roles R ON R.ID = P.RoleID "
        "WHERE P.UserID = U.ID AND R.Code IN ('1249', '1272') AND SUBSTR(P.PermString, 1, 1) = 'A') = 2"));
    // If the count cannot be read, the change is refused just as if no administrator were left.
    if (!n.isValid())
        return rightsFail(c, proc, error);
    if (n.toLongLong() > 0)
        return true;
    const QString text = QStringLiteral("至少要保留一个拥有操作员管理和用户设置权限的用户，不能保存！");
    WriteErrLog(kRightsModule, proc, {}, text);
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool SaveRights(db::Connection& c, int userId, const QList<Change>& changes, const std::optional<QString>& reportList,
                QString* error)
{
    db::Transaction tx(c);
    for (const Change& ch : changes)
        if (!writeRightsRow(c, userId, ch.roleId, ch.permString))
            return rightsFail(c, QStringLiteral("SavePermission"), error);
    // nullopt leaves the stored report list untouched. An empty list arrives from ReportListText
    // as "|" and does replace it.
    if (reportList && !writeRightsRow(c, userId, ReportRightsRole(), *reportList))
        return rightsFail(c, QStringLiteral("SavePermission"), error);
    // The count runs on the same connection after the writes, so it sees the rights as they would
    // be once committed.
    if (!keepsAnAdministrator(c, QStringLiteral("SavePermission"), error))
        return false;
    if (!tx.Commit())
        return rightsFail(c, QStringLiteral("SavePermission"), error);
    return true;
}

bool CopyGroupRights(db::Connection& c, int groupId, int userId, QString* error)
{
    // The group's rows are read before anything of the user's goes.
    auto rs = c.OpenRecordset(QStringLiteral("SELECT RoleID, PermString FROM Sys_Permission WHERE UserID = ?"),
                              {groupId});
    if (!rs)
        return rightsFail(c, QStringLiteral("ProcPermCopyPaste"), error);
    // The user's data rights (which warehouses, which groups) are his own: a
    // group cannot be given them, and copying must not lift them.
    QSet<int> kept;
    {
        auto own = c.OpenRecordset(QStringLiteral("SELECT RoleID FROM Sys_Permission WHERE UserID = ?"), {userId});
        if (!own)
            return rightsFail(c, QStringLiteral("ProcPermCopyPaste"), error);
        for (; !own->Eof(); own->MoveNext())
            if (IsDataRightRole(own->Int(QStringLiteral("RoleID"))))
                kept.insert(own->Int(QStringLiteral("RoleID")));
    }
    db::Transaction tx(c);
    QString keepList;
    for (int role : kept)
        keepList += QLatin1Char(',') + QString::number(role);
    // keepList begins with a comma, so for kept roles 12 and 14 it is ",12,14" and mid(1) gives
    // "12,14". With nothing kept the condition is dropped and all of the user's rows go.
    if (!c.Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ?")
                       + (kept.isEmpty() ? QString() : QStringLiteral(" AND RoleID NOT IN (%1)").arg(keepList.mid(1))),
                   {userId}))
        return rightsFail(c, QStringLiteral("ProcPermCopyPaste"), error);
    QSet<int> copied;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int role = rs->Int(QStringLiteral("RoleID"));
        // The first row of a repeated role wins. Data-right rows of the group are passed over, as
        // the user's own were left in place by the delete and must not gain a second row.
        if (copied.contains(role) || IsDataRightRole(role))
            continue;
        copied.insert(role);
        if (!c.Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, ?, ?)"),
                       {userId, role, rs->Value(QStringLiteral("PermString"))}))
            return rightsFail(c, QStringLiteral("ProcPermCopyPaste"), error);
    }
    // Copying can also take rights away, for instance when the only administrator is given a
    // lesser group's rows.
    if (!keepsAnAdministrator(c, QStringLiteral("ProcPermCopyPaste"), error))
        return false;
    if (!tx.Commit())
        return rightsFail(c, QStringLiteral("ProcPermCopyPaste"), error);
    return true;
}

bool DeleteUser(db::Connection& c, int userId, QString* error)
{
    // A set may have no Sys_UserToken table, and a delete from a missing table would fail the
    // whole removal.
    const bool tokens = c.TableExists(QStringLiteral("Sys_UserToken"));
    db::Transaction tx(c);
    const bool ok = c.Execute(QStringLiteral("DELETE FROM Sys_Users WHERE ID = ?"), {userId})
                 && c.Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ?"), {userId})
                 && (!tokens || c.Execute(QStringLiteral("DELETE FROM Sys_UserToken WHERE UserID = ?"), {userId}));
    if (!ok)
        return rightsFail(c, QStringLiteral("UserDel"), error);
    if (!keepsAnAdministrator(c, QStringLiteral("UserDel"), error))
        return false;
    // When the commit fails, rightsFail records the error and supplies the false that is returned.
    return tx.Commit() || rightsFail(c, QStringLiteral("UserDel"), error);
}

}  // namespace rights
