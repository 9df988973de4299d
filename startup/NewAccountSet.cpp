#include "startup/NewAccountSet.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/PointerGuard.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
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

QString initFailed(const QString& step, const QString& error)
{
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBInitMtl"), step, error);
    return step + QStringLiteral(": ") + error;
}

}  // namespace

namespace {

// The edition's goods in place of the template's, on `target` inside the
// caller's transaction; false with `error` set when they could not be
// copied. A goods file that is missing or cannot be opened is logged and
// leaves the goods as they are.
bool importGoods(db::Connection& target, QString& error)
{
    if (gDftDBMtlFile.isEmpty())
        return true;
    db::Connection goods;
    goods.Server = BaseDataFile(gDftDBMtlFile);
    goods.Password = gAccountDBPwd;
    if (!goods.Open()) {
        // Without the edition's goods file the set starts without goods.
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBInitMtl"), goods.Server, goods.LastErrorText());
        return true;
    }
    if (replaceRows(goods, target, QStringLiteral("Pub_CJGroup"), QStringLiteral("开始导入分组信息"))
        && replaceRows(goods, target, QStringLiteral("Pub_CJB"), QStringLiteral("开始导入商品资料信息")))
        return true;
    error = target.LastErrorText().isEmpty() ? goods.LastErrorText() : target.LastErrorText();
    return false;
}

}  // namespace

QString DBInitMtl(const QString& server, const QString& user, const QString& database)
{
    PointerGuard busy(Qt::WaitCursor);
    auto conn = targetConnection(server, user, database);
    if (!conn->Open())
        return initFailed(QStringLiteral("open"), conn->LastErrorText());
    // The company information of a new shop starts empty; the shop fills it
    // in. The start data goes in as one: a set made from a template that
    // holds it already is not written.
    static const char* const codes[] = {"CorpName",   "CorpAddress", "CorpTel", "CorpFax",      "CorpPost",
                                        "CorpWebUrl", "Mobile",      "LinkMan", "CorpBankName", "CorpBankNumber"};
    QVariantList params;
    for (const char* code : codes)
        params << QLatin1String(code);
    db::Transaction tx(*conn);
    if (!tx.IsActive()
        || !conn->Execute(QStringLiteral("Update Sys_Info Set Cont=NULL Where Cont Is Not Null And Code In (")
                              + db::sql::Marks(params.size()) + QLatin1Char(')'),
                          params))
        return initFailed(QStringLiteral("Sys_Info"), conn->LastErrorText());
    QString error;
    if (!importGoods(*conn, error) || !tx.Commit())
        return initFailed(QStringLiteral("Pub_CJB"), error.isEmpty() ? conn->LastErrorText() : error);
    return {};
}

QString DBImportMtlTemplate(const QString& server, const QString& user, const QString& database)
{
    PointerGuard busy(Qt::WaitCursor);
    if (gDftDBMtlFile.isEmpty())
        return {};
    auto target = targetConnection(server, user, database);
    if (!target->Open())
        return initFailed(QStringLiteral("open"), target->LastErrorText());
    db::Transaction tx(*target);
    QString error;
    if (!tx.IsActive() || !importGoods(*target, error) || !tx.Commit())
        return initFailed(QStringLiteral("Pub_CJB"), error.isEmpty() ? target->LastErrorText() : error);
    return {};
}
