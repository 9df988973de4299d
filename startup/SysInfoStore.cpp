/*
 * Reads and edits the Sys_Info rows over a connection that the caller passes in. Each writing
 * routine reports failure through its return value and puts the text for the person into `error`,
 * which may be null. The rule on codes is kept here by a query before the write, used both when a
 * field is edited and when an entry is added. Adding and deleting run inside a transaction and
 * return without committing on the first failure, so a batch is never half kept.
 */
#include "startup/SysInfoStore.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QStringList>
#include <QVariant>

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Counts other entries with the same code in any letter case. The entry's own id is left out, so
// entry 5 may change its code from "abc" to "ABC". When the query fails the count reads as 0, so a
// false result means "free" only if `failed` is false too.
bool codeTaken(db::Connection& conn, int id, const QString& code, bool* failed)
{
    const QVariant n = conn.Scalar(QStringLiteral("Select Count(*) From Sys_Info Where lower(Code)=lower(?) And ID<>?"),
                                   {code, id});
    *failed = !n.isValid();
    return n.toInt() > 0;
}

}  // namespace

std::optional<QList<SysInfoEntry>> ReadSysInfo(db::Connection& conn)
{
    auto rs = conn.OpenRecordset(QStringLiteral("Select ID, Code, Name, Cont, IsOrg From Sys_Info Order By ID"));
    if (!rs) {
        WriteErrLog(QStringLiteral("dlgSysInfo"), QStringLiteral("LoadSysInfo"), {}, conn.LastErrorText());
        return std::nullopt;
    }
    // An empty table gives an empty list; nullopt is kept for a failed read, so callers can tell
    // the two apart.
    QList<SysInfoEntry> out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        out.append({rs->Int(QStringLiteral("ID")), rs->Text(QStringLiteral("Code")), rs->Text(QStringLiteral("Name")),
                    rs->Text(QStringLiteral("Cont")), rs->Int(QStringLiteral("IsOrg")) != 0});
    return out;
}

bool WriteSysInfoField(db::Connection& conn, int id, const QString& field, const QString& value, QString* error)
{
    // A column name cannot be bound as a parameter and goes into the SQL text below, so only these
    // three exact spellings pass. This also keeps ID and IsOrg from being changed here.
    if (field != QStringLiteral("Code") && field != QStringLiteral("Name") && field != QStringLiteral("Cont")) {
        setError(error, QStringLiteral("该列不能修改！"));
        return false;
    }
    if (field == QStringLiteral("Code")) {
        // Tested after trimming, so a code of nothing but blanks counts as empty.
        if (value.trimmed().isEmpty()) {
            setError(error, QStringLiteral("编码不能为空！"));
            return false;
        }
        bool failed = false;
        // codeTaken runs first and sets `failed`, which is then read; a check that could not be
        // made blocks the write just as a taken code does.
        if (codeTaken(conn, id, value.trimmed(), &failed) || failed) {
            if (failed)
                WriteErrLog(QStringLiteral("dlgSysInfo"), QStringLiteral("WriteSysInfoField"), field, conn.LastErrorText());
            setError(error, failed ? conn.FailureMessageWithReason({})
                                   : QStringLiteral("编码【%1】已经存在，请输入其它编码！").arg(value.trimmed()));
            return false;
        }
    }
    // The code is stored in the trimmed form that was checked for duplicates. Name and content
    // keep their leading and trailing blanks.
    const QString stored = field == QStringLiteral("Code") ? value.trimmed() : value;
    // The statement must hit exactly one row. If it ran but matched none, the entry was deleted in
    // the meantime, and that counts as a failure.
    if (!conn.Execute(QStringLiteral("Update Sys_Info Set %1=? Where ID=?").arg(field), {stored, id})
        || conn.RowsAffected() != 1) {
        // No error text is taken to mean that the statement itself worked and the row is gone;
        // otherwise the database's own reason is logged and shown.
        const bool gone = conn.LastErrorText().isEmpty();
        const QString why = gone ? QStringLiteral("该参数已经不存在！") : conn.LastErrorText();
        WriteErrLog(QStringLiteral("dlgSysInfo"), QStringLiteral("WriteSysInfoField"), field, why);
        setError(error, gone ? why : conn.FailureMessageWithReason({}));
        return false;
    }
    return true;
}

std::optional<SysInfoEntry> AddSysInfo(db::Connection& conn, QString* error)
{
    // Opened before the id is drawn, so drawing the id and inserting the row share one commit.
    db::Transaction tx(conn);
    const std::optional<int> id = GetNewID(conn, QStringLiteral("Sys_Info"));
    if (!tx.IsActive() || !id) {
        WriteErrLog(QStringLiteral("dlgSysInfo"), QStringLiteral("AddSysInfo"), {}, conn.LastErrorText());
        setError(error, conn.FailureMessageWithReason({}));
        return std::nullopt;
    }
    SysInfoEntry e{*id, QStringLiteral("Parm%1").arg(*id), QStringLiteral("新参数"), QString(), false};
    bool failed = false;
    // Looks for a free code: with id 12 it tries "Parm12", then "Parm12_1", "Parm12_2" and so on,
    // up to the suffix 999. A failed check ends the search and is handled below.
    for (int n = 1; codeTaken(conn, e.ID, e.Code, &failed) && !failed && n < 1000; ++n)
        e.Code = QStringLiteral("Parm%1_%2").arg(*id).arg(n);
    // The order of the tests matters: a failed code check prevents the insert, and a failed insert
    // prevents the commit.
    if (failed
        || !conn.Execute(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont, IsOrg) Values (?,?,?,?,0)"),
                         {e.ID, e.Code, e.Name, e.Cont})
        || !tx.Commit()) {
        WriteErrLog(QStringLiteral("dlgSysInfo"), QStringLiteral("AddSysInfo"), {}, conn.LastErrorText());
        setError(error, conn.FailureMessageWithReason({}));
        return std::nullopt;
    }
    return e;
}

bool DeleteSysInfo(db::Connection& conn, const QList<int>& ids, QString* error)
{
    db::Transaction tx(conn);
    for (const int id : ids) {
        // Asked for each id inside the transaction. A system entry in the middle of the list
        // returns before the commit, so the entries deleted before it are not lost.
        const QVariant org = conn.Scalar(QStringLiteral("Select IsOrg From Sys_Info Where ID=?"), {id});
        if (org.toInt() != 0) {
            setError(error, QStringLiteral("系统数据不能删除！"));
            return false;
        }
        // The number of rows hit is not looked at, so an id that is already gone does not stop the
        // batch.
        if (!conn.Execute(QStringLiteral("Delete From Sys_Info Where ID=?"), {id})) {
            WriteErrLog(QStringLiteral("dlgSysInfo"), QStringLiteral("DeleteSysInfo"), QString::number(id),
                        conn.LastErrorText());
            setError(error, conn.FailureMessageWithReason({}));
            return false;
        }
    }
    if (!tx.Commit()) {
        WriteErrLog(QStringLiteral("dlgSysInfo"), QStringLiteral("DeleteSysInfo"), {}, conn.LastErrorText());
        setError(error, conn.FailureMessageWithReason({}));
        return false;
    }
    return true;
}
