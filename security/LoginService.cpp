/*
 * Checks users against Sys_Users, writes a Sys_Log row for each login, and handles password, user
 * and remembered-token changes. Typed passwords of a login go through findUser and
 * passwordMatches, which also replaces old stored values. InsertLoginRow sets the process-wide run
 * id that SetLoginResult and IsValidLogin work with, so it belongs after a successful check and
 * before those two. Functions with a connection parameter use that one, while SetRunResult and
 * IsValidLogin use the global gDbAdo.
 */
#include "security/LoginService.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/StringUtil.h"
#include "platform/db/ClientName.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "security/PasswordHash.h"
#include "startup/AccountConnection.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QVariant>

#include <memory>

namespace login {

namespace {

// The one place that holds the run id; it is empty until InsertLoginRow succeeds and again after a
// failed insert.
QString& currentRunId()
{
    static QString id;
    return id;
}

// The user row of a name; group rows are no users.
struct UserRow {
    bool readFailed = false;
    bool exists = false;
    int id = 0;
    QString stored;  // the stored password value, trimmed
};

// readFailed and exists are kept apart so that a caller can tell a failed query from an unknown
// name.
UserRow findUser(db::Connection& c, const QString& name)
{
    UserRow u;
    auto rs = c.OpenRecordset(QStringLiteral("SELECT * FROM Sys_Users WHERE Name = ?"), {name});
    if (!rs) {
        u.readFailed = true;
        return u;
    }
    // Rows with ParentID 0 or a non-zero IsGroup are passed over, so a group of the same name does
    // not hide a user row behind it.
    while (!rs->Eof() && (rs->Int(QStringLiteral("ParentID")) == 0 || rs->Int(QStringLiteral("IsGroup")) != 0))
        rs->MoveNext();
    if (rs->Eof())
        return u;
    u.exists = true;
    u.id = rs->Int(QStringLiteral("ID"));
    u.stored = rs->Text(QStringLiteral("Pwd")).trimmed();
    return u;
}

// Whether a typed password matches; an old scrambled one that matches is replaced by a hash.
bool passwordMatches(db::Connection& c, const UserRow& u, const QString& typed)
{
    const password::Check check = password::Verify(u.stored, typed, DecodePwd);
    if (check.ok && check.needsRehash) {
        const QString hash = password::Hash(typed);
        // A failed rehash is only logged: the old value stays in the row and still matches, so the
        // login goes on and the next one tries again. An empty hash is not written, because an
        // empty Pwd means that the account has no password.
        if (hash.isEmpty() || !c.Execute(QStringLiteral("UPDATE Sys_Users SET Pwd = ? WHERE ID = ?"), {hash, u.id}))
            WriteErrLog(errlog::kSystem, QStringLiteral("CheckLogin"), QStringLiteral("rehash"), c.LastErrorText());
    }
    return check.ok;
}

// The hash to store for a typed password; false when a non-empty password could not be hashed.
bool hashFor(const QString& plain, QString& out)
{
    // Hash returns an empty text both for an empty password and for a failure. So "" gives true
    // with an empty out, while "abc" with a failed hash gives false and must not be stored.
    out = password::Hash(plain);
    return plain.isEmpty() || !out.isEmpty();
}

}  // namespace

Result CheckLogin(db::Connection& c, const QString& typedName, const QString& typedPwd, const QString& rememberedToken)
{
    Result r;
    const QString name = typedName.trimmed();
    const QString pwd = typedPwd.trimmed();
    const UserRow u = findUser(c, name);
    if (u.readFailed) {
        r.outcome = Outcome::NoDatabase;
        r.message = QStringLiteral("目标数据库") + gDBSource + QStringLiteral("不可能不是一个正确的数据库！请连写管理员！");
        return r;
    }
    if (!u.exists) {
        r.outcome = Outcome::NoUser;
        r.message = QStringLiteral("用户") + name + QStringLiteral("不存在！请重新输入");
        return r;
    }
    // A non-empty token takes the place of the password, which is then not looked at. The token
    // has to be the one held for this user on gComputerName.
    const bool ok = rememberedToken.isEmpty() ? passwordMatches(c, u, pwd)
                                              : CheckToken(c, u.id, gComputerName, rememberedToken);
    if (!ok) {
        r.outcome = Outcome::WrongPassword;
        r.message = QStringLiteral("用户") + name + QStringLiteral("不存在或者密码错误！请重新输入");
        return r;
    }
    r.outcome = Outcome::Ok;
    r.userId = u.id;
    r.userName = name;
    // Uses the stored value as it was read before the check. For Admin, in any letter case, an
    // empty one asks the caller to have a password set.
    r.mustSetPassword = u.stored.isEmpty() && name.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0;
    return r;
}

bool VerifyUser(db::Connection& c, const QString& name, const QString& pwd, int* userId)
{
    const UserRow u = findUser(c, name);
    // A failed read is logged and then ends in the refusal below, since exists is still false.
    if (u.readFailed)
        WriteErrLog(errlog::kSystem, QStringLiteral("CheckUserPwd"), {}, c.LastErrorText());
    // The exists test has to come first: a user that was not found has an empty stored text, and
    // that would match an empty typed password.
    if (!u.exists || !passwordMatches(c, u, pwd))
        return false;
    // Written only on success, so after a refusal the caller's variable keeps its value.
    if (userId)
        *userId = u.id;
    return true;
}

QString RunId() { return currentRunId(); }

bool InsertLoginRow(db::Connection& c, const QString& userName)
{
    // The stamp has fixed width, so ids sort as text in the order of their times. The tail is a
    // random number from 0 to 65535 written as four hex digits: 255 becomes ".00ff".
    const QString id = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                     + QStringLiteral(".%1").arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QLatin1Char('0'));
    const QDateTime now = QDateTime::currentDateTime();
    // The row starts with Resultion '1', logged in. FindLaterLogin counts it as a live login until
    // SetRunResult writes another value.
    const bool ok = c.Execute(
        QStringLiteral("INSERT INTO Sys_Log (BillCode, Operation, Action, LoginUserName, ComputerName, ComputerIP, "
                       "ComputerUser, TJYear, TJMonth, FlagL, FlagO, OccurTime, Resultion) "
                       "VALUES (?, ?, 'Login', ?, ?, ?, ?, ?, ?, 1, 0, ?, '1')"),
        {id, QStringLiteral("登陆"), userName, gComputerName, gLocalIP, gWinUserName, now.date().year(),
         now.date().month(), now});
    // Other sessions see who works through this connection (a restore names them).
    const QString client = userName + QLatin1Char('@') + gComputerName;
    db::Connection::SetClientName(client);
    // The argument false makes the name last for the whole session instead of the current
    // transaction. The result is not looked at, because the name is no condition for the login.
    if (c.isServer())
        c.Execute(QStringLiteral("SELECT set_config('application_name', ?, false)"), {db::EncodeClientName(client)});
    if (ok) {
        // Only a row that was really written becomes the current one; later updates find it by
        // this id.
        currentRunId() = id;
    } else {
        // No row of this run: the watch then counts from the start of the run.
        currentRunId().clear();
        WriteErrLog(errlog::kSystem, QStringLiteral("InsertLoginRow"), {}, c.LastErrorText());
    }
    return ok;
}

bool SetLoginResult(const QString& /*userName*/, int result)
{
    // The row is found by the run id alone, so the name has no influence.
    return SetRunResult(currentRunId(), result);
}

bool SetRunResult(const QString& runId, int result)
{
    // Without an account set or a run id there is no row to mark. SwitchUser can pass an empty id
    // when the earlier login row could not be written.
    if (!gDbAdo || runId.isEmpty())
        return false;
    // True means that the statement ran, not that a row had this run id.
    return gDbAdo->Execute(QStringLiteral("UPDATE Sys_Log SET Resultion = ? WHERE BillCode = ?"),
                           {QString::number(result), runId});
}

QString ForcedLogoutMessage(const QString& userName, const QString& ip)
{
    return QStringLiteral("系统检测到用户名【") + userName + QStringLiteral("】,在IP=[") + ip
         + QStringLiteral("]上登录！您将被迫下线！");
}

LaterLogin FindLaterLogin(db::Connection& c, const QString& runId, const QString& userName, const QString& ip)
{
    LaterLogin later;
    // Rows are ordered by the server's own numbering, so the computers' clocks
    // do not matter; the latest login from another address is the one named.
    std::unique_ptr<db::Recordset> rs;
    if (!runId.isEmpty()) {
        // The subquery gives the ID of this run's own row. If that row has been deleted, max(ID)
        // is null, the comparison holds for no row and no later login is reported.
        rs = c.OpenRecordset(
            QStringLiteral("SELECT ComputerIP FROM Sys_Log WHERE LoginUserName = ? AND Resultion = '1' "
                           "AND Action = 'Login' AND BillCode <> ? "
                           "AND ID > (SELECT max(ID) FROM Sys_Log WHERE BillCode = ?) ORDER BY ID DESC"),
            {userName, runId, runId});
    } else {
        // Without an own row there is no ID to compare with, so the BillCode text is compared with
        // gLoginTime instead. This gives time order only as long as gLoginTime is written in the
        // same stamp format as the run ids.
        rs = c.OpenRecordset(QStringLiteral("SELECT ComputerIP FROM Sys_Log WHERE LoginUserName = ? AND Resultion = '1' "
                                            "AND Action = 'Login' AND BillCode > ? ORDER BY BillCode DESC"),
                             {userName, gLoginTime});
    }
    if (!rs) {
        later.readFailed = true;
        return later;
    }
    // A login from this address goes on beside this run; a row without an
    // address counts as this address, an empty one as another.
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant from = rs->Value(QStringLiteral("ComputerIP"));
        if (from.isNull() || from.toString() == ip)
            continue;
        later.found = true;
        later.ip = from.toString();
        break;
    }
    return later;
}

// Where the state cannot be determined (no account set, server out of reach, failed query) the
// answer is true, so a lost connection does not end the user's work. Only a row found by
// FindLaterLogin gives false.
bool IsValidLogin(QString userName)
{
    if (userName.isEmpty())
        userName = gUserName;
    if (!gDbAdo)
        return true;
    // Told once while the server stays out of reach; work goes on either way.
    static bool toldUnreachable = false;
    if (!startup::EnsureAccountConnection()) {
        // A restored account set is told by the main window, not as a lost server.
        if (!toldUnreachable && !gDbAdo->WasReplaced()) {
            // Set before the message is shown, so that a call made while it is open does not show
            // a second one.
            toldUnreachable = true;
            msgbox::Warn(startup::ConnectFailureMessage(*gDbAdo));
        }
        return true;
    }
    // The server answers again, so the next loss of the connection is told anew.
    toldUnreachable = false;
    const LaterLogin later = FindLaterLogin(*gDbAdo, currentRunId(), userName, gLocalIP);
    if (later.readFailed)
        return true;
    if (later.found)
        msgbox::Warn(ForcedLogoutMessage(userName, later.ip));
    // Moves OccurTime of the own row to now, also when a later login was found. ID and BillCode
    // stay as they are, so the order on which FindLaterLogin relies does not change.
    if (!currentRunId().isEmpty())
        gDbAdo->Execute(QStringLiteral("UPDATE Sys_Log SET OccurTime = ? WHERE BillCode = ?"),
                        {QDateTime::currentDateTime(), currentRunId()});
    return !later.found;
}

QString IssueToken(db::Connection& c, int userId, const QString& machine)
{
    const QString token = password::NewToken();
    // Delete and insert belong to one transaction, so that the old token does not go without the
    // new one taking its place.
    db::Transaction tx(c);
    // Removing the old row first keeps one token per user and machine; CheckToken reads a single
    // value for that pair.
    c.Execute(QStringLiteral("DELETE FROM Sys_UserToken WHERE UserID = ? AND Machine = ?"), {userId, machine});
    if (!c.Execute(QStringLiteral("INSERT INTO Sys_UserToken (UserID, Machine, TokenHash) VALUES (?, ?, ?)"),
                   {userId, machine, password::TokenDigest(token)})
        || !tx.Commit())
        return {};
    // Only the digest went into the table, so this return value is the caller's one chance to keep
    // the token itself.
    return token;
}

bool CheckToken(db::Connection& c, int userId, const QString& machine, const QString& token)
{
    const QVariant digest = c.Scalar(
        QStringLiteral("SELECT TokenHash FROM Sys_UserToken WHERE UserID = ? AND Machine = ?"), {userId, machine});
    // The tests for empty texts are needed: a missing row reads as an empty text, and TokenDigest
    // gives an empty text for an empty token or when the library cannot start. Without them two
    // empty values would count as a match.
    return !token.isEmpty() && !digest.toString().isEmpty() && digest.toString() == password::TokenDigest(token);
}

// Drops the token of this one machine; a password change drops those of all the user's machines.
void ForgetToken(db::Connection& c, int userId, const QString& machine)
{
    c.Execute(QStringLiteral("DELETE FROM Sys_UserToken WHERE UserID = ? AND Machine = ?"), {userId, machine});
}

Change ChangePassword(db::Connection& c, const QString& userName, const QString& oldPwd, const QString& newPwd,
                      const QString& checkPwd, bool administratorMode)
{
    Change ch;
    auto rs = c.OpenRecordset(QStringLiteral("SELECT ID, Pwd FROM Sys_Users WHERE Name = ?"), {userName});
    if (!rs || rs->RecordCount() == 0) {
        ch.message = QStringLiteral("用户") + userName + QStringLiteral("不存在！请重新输入");
        return ch;
    }
    const QString stored = rs->Text(QStringLiteral("Pwd")).trimmed();
    // Administrator mode skips the old password. needsRehash is ignored here, because a successful
    // change writes a new hash anyway.
    if (!administratorMode && !password::Verify(stored, oldPwd.trimmed(), DecodePwd).ok) {
        ch.message = QStringLiteral("原密码不正确！");
        return ch;
    }
    // Both are trimmed, as CheckLogin trims what is typed; a password stored with outer blanks
    // could never be entered there.
    if (newPwd.trimmed() != checkPwd.trimmed()) {
        ch.message = QStringLiteral("校验密码必须和新密码一致！");
        ch.focusCheckBox = true;
        return ch;
    }
    const int id = rs->Int(QStringLiteral("ID"));
    QString hash;
    // Done before the transaction opens, since argon2 is slow by design and would keep it open
    // longer. A failure has to stop here, or the empty hash would be stored as "no password".
    if (!hashFor(newPwd.trimmed(), hash)) {
        ch.message = QStringLiteral("修改密码失败！");
        return ch;
    }
    db::Transaction tx(c);
    // Exactly one row has to change, so a user deleted since the read above counts as a failure.
    // The count is read before the next statement runs on the connection.
    const bool written = c.Execute(QStringLiteral("UPDATE Sys_Users SET Pwd = ? WHERE ID = ?"), {hash, id})
                      && c.RowsAffected() == 1;
    // Remembered logins of the old password no longer count.
    if (written && c.Execute(QStringLiteral("DELETE FROM Sys_UserToken WHERE UserID = ?"), {id}) && tx.Commit()) {
        ch.changed = true;
        ch.message = QStringLiteral("修改密码成功！");
    } else {
        ch.message = QStringLiteral("修改密码失败！") + c.LastErrorText();
    }
    return ch;
}

NewUser AddUser(db::Connection& c, const QString& name, const QString& pwd, const QString& checkPwd, int parentId)
{
    NewUser u;
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        u.message = QStringLiteral("用户名不能为空，请重新输入！");
        u.focusName = true;
        return u;
    }
    // This look-up tells a name clash before the costly hashing; it does not reserve the name.
    auto rs = c.OpenRecordset(QStringLiteral("SELECT ID FROM Sys_Users WHERE Name = ?"), {n});
    if (!rs || rs->RecordCount() > 0) {
        u.message = QStringLiteral("用户名") + n + QStringLiteral("已经存在，请重新输入！");
        u.focusName = true;
        return u;
    }
    if (pwd.trimmed() != checkPwd.trimmed()) {
        u.message = QStringLiteral("校验密码必须和新密码一致！");
        u.focusCheck = true;
        return u;
    }
    QString hash;
    if (!hashFor(pwd.trimmed(), hash)) {
        u.message = QStringLiteral("增加用户失败！");
        return u;
    }
    db::Transaction tx(c);
    const auto id = GetNewID(c, QStringLiteral("Sys_Users"));
    if (!id) {
        u.message = QStringLiteral("增加用户失败！") + c.LastErrorText();
        return u;
    }
    // Parent 0 makes a group: IsGroup becomes 1 and findUser passes over the row. With another
    // parent, say 3, IsGroup is 0 and the row can log in.
    if (!c.Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, ParentID, Pwd, IsGroup) VALUES (?, ?, ?, ?, ?)"),
                   {*id, n, parentId, hash, parentId == 0 ? 1 : 0})
        || !tx.Commit()) {
        // Another session may have taken the name since the look-up above. A unique violation is
        // then told in the same words as the early check.
        u.message = c.LastErrorWasUniqueViolation()
                      ? QStringLiteral("用户名") + n + QStringLiteral("已经存在，请重新输入！")
                      : QStringLiteral("增加用户失败！") + c.LastErrorText();
        return u;
    }
    // Set only after the commit, so the id stays 0 on each path that failed.
    u.id = *id;
    u.name = n;
    return u;
}

bool RenameUser(db::Connection& c, int userId, const QString& newName, QString* message)
{
    const QString n = newName.trimmed();
    if (n.isEmpty()) {
        if (message)
            *message = QStringLiteral("用户名不能为空，请重新输入！");
        return false;
    }
    // The user's own row is left out of the count, so saving the same name again, or the same name
    // with outer blanks, is not refused.
    const QVariant other =
        c.Scalar(QStringLiteral("SELECT count(*) FROM Sys_Users WHERE Name = ? AND ID <> ?"), {n, userId});
    if (other.toInt() > 0) {
        if (message)
            *message = QStringLiteral("用户名") + n + QStringLiteral("已经存在，请重新输入！");
        return false;
    }
    // An update for an unknown userId runs without an error but changes no row, so the count is
    // needed to report it as a failure.
    const bool ok = c.Execute(QStringLiteral("UPDATE Sys_Users SET Name = ? WHERE ID = ?"), {n, userId})
                 && c.RowsAffected() == 1;
    if (!ok && message)
        *message = c.LastErrorText();
    return ok;
}

}  // namespace login
