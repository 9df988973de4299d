#include "startup/NewAccountSet.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/PointerGuard.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "startup/AccountConnection.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/Paths.h"
#include "startup/Services.h"
#include "startup/TableCopy.h"


#include <memory>

namespace {

// A connection to the new set, as the current database kind says.
std::unique_ptr<db::Connection> targetConnection(const QString& server, const QString& user, const QString& database)
{
    auto c = std::make_unique<db::Connection>();
    if (gDBType != 0) {
        c->DBKind = 1;
        c->Server = server;
        c->Database = database;
        c->User = user;
        c->Password = gDBPwd;
    } else {
        c->DBKind = 0;
        c->Server = server;
        c->Password = gAccountDBPwd;
    }
    return c;
}

// Replaces a table of the target by the rows of the same table in the
// template; the caller's transaction holds the emptying and the copy together.
bool replaceRows(db::Connection& from, db::Connection& to, const QString& table, const QString& progressText)
{
    auto source = from.OpenRecordset(QStringLiteral("Select * From ") + table);
    if (!source)
        return false;
    if (!to.Execute(QStringLiteral("Delete From ") + table + QStringLiteral(" Where 1=1")))
        return false;
    auto target = to.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!target)
        return false;
    startup::SetProgressOn(progressText);
    return DBCopyData(*source, *target, {});
}

const QString kNotFilled = QStringLiteral("新帐套的初始资料没有写入");

// Logs the connection's own text of a failed step; the person's words for it.
QString initFailed(const QString& step, const db::Connection& conn)
{
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBInitMtl"), step, conn.LastErrorText());
    if (!conn.IsOpen())
        return kNotFilled + QStringLiteral("：") + startup::ConnectFailureReason(conn);
    return conn.FailureMessageWithReason(kNotFilled);
}

}  // namespace

QString DBInitMtl(const QString& server, const QString& user, const QString& database)
{
    auto conn = targetConnection(server, user, database);
    if (!conn->Open())
        return initFailed(QStringLiteral("open"), *conn);
    // The company information of a new shop starts empty; the shop fills it in.
    static const char* const codes[] = {"CorpName",   "CorpAddress", "CorpTel", "CorpFax",      "CorpPost",
                                        "CorpWebUrl", "Mobile",      "LinkMan", "CorpBankName", "CorpBankNumber"};
    {
        db::Transaction tx(*conn);
        bool ok = tx.IsActive();
        for (const char* code : codes)
            ok = ok && conn->Execute(QStringLiteral("Update Sys_Info Set Cont=? Where Code=?"),
                                     {QString(), QLatin1String(code)});
        if (!ok || !tx.Commit())
            return initFailed(QStringLiteral("Sys_Info"), *conn);
    }
    conn->Close();
    return DBImportMtlTemplate(server, user, database);
}

QString DBImportMtlTemplate(const QString& server, const QString& user, const QString& database)
{
    PointerGuard busy(Qt::WaitCursor);
    if (gDftDBMtlFile.isEmpty())
        return {};
    db::Connection goods;
    goods.Server = BaseDataFile(gDftDBMtlFile);
    goods.Password = gAccountDBPwd;
    if (!goods.Open()) {
        // Without the edition's goods file the set starts without goods.
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBInitMtl"), goods.Server, goods.LastErrorText());
        return {};
    }
    auto target = targetConnection(server, user, database);
    if (!target->Open())
        return initFailed(QStringLiteral("open"), *target);
    db::Transaction tx(*target);
    if (!tx.IsActive()
        || !replaceRows(goods, *target, QStringLiteral("Pub_CJGroup"), QStringLiteral("开始导入分组信息"))
        || !replaceRows(goods, *target, QStringLiteral("Pub_CJB"), QStringLiteral("开始导入商品资料信息"))
        || !tx.Commit()) {
        return initFailed(QStringLiteral("Pub_CJB"), target->LastErrorText().isEmpty() ? goods : *target);
    }
    return {};
}
