#include "startup/AccountSets.h"

#include "foundation/ErrorLog.h"
#include "startup/AccountConnection.h"
#include "foundation/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/db/WriterTurn.h"
#include "startup/BackupRestore.h"
#include "startup/NewAccountSet.h"
#include "startup/PgTools.h"
#include "startup/Paths.h"
#include "foundation/FileUtil.h"
#include "foundation/MachineInfo.h"
#include "data/TemplateDb.h"

#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QThread>

#include <memory>

namespace startup {

namespace {

bool mngReady() { return gDbMng && gDbMng->IsOpen(); }

bool isServer() { return gDBType != 0; }

// The management connection when it is the program's login on the server,
// free for a statement of its own: a set made there is the login's, as one
// made on a session of its own would be, which costs the server more.
db::Connection* managementAsLogin()
{
    if (!gDbMng || !gDbMng->isServer() || !gDbMng->IsOpen() || gDbMng->TransactionDepth() > 0)
        return nullptr;
    if (gDbMng->Server.trimmed() != gDBSource.trimmed() || gDbMng->User != gDBUser || gDbMng->Password != gDBPwd)
        return nullptr;
    return gDbMng.get();
}

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The person's words for a failed step; the text behind them goes to the error log.
QString failed(const QString& proc, const QString& context, const QString& why, const QString& words)
{
    WriteErrLog(errlog::kSystem, proc, context, why);
    return words;
}

// A failure of the server's own: in the connection's words when the text is
// its last failure's, otherwise in `own` alone (the text is logged where it arose).
QString serverWords(const db::Connection& admin, const QString& error, const QString& own)
{
    if (!error.isEmpty() && admin.LastErrorText() == error)
        return admin.FailureMessageWithReason(own);
    return own + QStringLiteral("！");
}

const QString kCannotMake = QStringLiteral("数据库服务器没有建立帐套数据库");

}  // namespace

bool IsAccountSetCode(const QString& code)
{
    return IsDatabaseCode(code);
}

QString BadCodeMessage()
{
    return QStringLiteral("帐套代号只能由字母、数字和下划线组成，且不能以数字开头！");
}

QString AccountSetFile(const QString& code)
{
    return JoinPath(gDftPathWork, code) + QStringLiteral(".sys");
}

QString AccountSetTemplate()
{
    return BaseDataFile(QStringLiteral("qrtmp.sys"));
}

bool DbListHas(const QString& code)
{
    if (!mngReady())
        return false;
    auto rs = gDbMng->OpenRecordset(QStringLiteral("Select DBName From DBList Where DBName=?"), {code});
    return rs && rs->RecordCount() > 0;
}

bool DbListInsert(const QString& code, const QString& name, const QString& source)
{
    return mngReady()
        && gDbMng->Execute(
            QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime) Values (?, ?, ?, ?)"),
            {code, name, source, now()});
}

bool DbListDelete(const QString& code)
{
    return mngReady() && gDbMng->Execute(QStringLiteral("Delete From DBList Where DBName=?"), {code});
}

bool DbListRename(const QString& code, const QString& name)
{
    return mngReady() && gDbMng->Execute(QStringLiteral("Update DBList Set ChineseName=? Where DBName=?"), {name, code});
}

bool DbListSetDefault(const QString& code, bool on)
{
    if (!mngReady())
        return false;
    if (!on)
        return gDbMng->Execute(QStringLiteral("Update DBList Set IsDft=0 Where DBName=?"), {code});
    db::Transaction tx(*gDbMng);
    return gDbMng->Execute(QStringLiteral("Update DBList Set IsDft=0"))
        && gDbMng->Execute(QStringLiteral("Update DBList Set IsDft=1 Where DBName=?"), {code}) && tx.Commit();
}

QString ProposeCode(bool import, const QString& chosenFile)
{
    const QString stem = ExeName();
    int n = 0;
    while (DbListHas(stem + QString::number(n)))
        ++n;
    ++n;
    for (;; ++n) {
        const QString code = stem + QString::number(n);
        if (isServer()) {
            if (!mngReady() || !gDbMng->DatabaseExists(code))
                return code;
            continue;
        }
        const QString file = AccountSetFile(code);
        if (!QFileInfo::exists(file) || (import && file == chosenFile))
            return code;
    }
}

bool IsServerMachine(QString& serverIp, bool deleting)
{
    QString host;
    int port = 0;
    SplitServer(gDBSource, host, port);
    const QString resolved = GetLocalIP(host).trimmed();
    serverIp = resolved.isEmpty() ? host.trimmed() : resolved;
    if (IsThisMachine(host))
        return true;
    return !deleting && resolved.isEmpty();
}

QString CreateFileAccountSet(const QString& code)
{
    const QString proc = QStringLiteral("CreateFileAccountSet");
    const QString target = AccountSetFile(code);
    const QString staging = target + QStringLiteral(".creating");
    QFile::remove(staging);
    QFile templateFile(AccountSetTemplate());
    if (!templateFile.copy(staging))
        return failed(proc, staging, templateFile.errorString(),
                      QStringLiteral("不能复制模板文件[") + AccountSetTemplate() + QStringLiteral("]！"));
    QFile::setPermissions(staging, QFile::permissions(staging) | QFileDevice::WriteOwner);
    const QString error = DBInitMtl(staging, {}, {});
    if (!error.isEmpty()) {
        QFile::remove(staging);
        return error;
    }
    QFile made(staging);
    if (!made.rename(target)) {
        const QString why = made.errorString();
        QFile::remove(staging);
        return failed(proc, target, why, QStringLiteral("不能建立帐套文件[") + target + QStringLiteral("]！"));
    }
    return {};
}

QString CreateServerAccountSet(const QString& code)
{
    std::unique_ptr<db::Connection> own;
    db::Connection* admin = managementAsLogin();
    if (!admin) {
        own = OpenServerAdmin();
        admin = own.get();
    }
    if (!admin->IsOpen())
        return failed(QStringLiteral("CreateServerAccountSet"), code, admin->LastErrorText(),
                      ConnectFailureReason(*admin));
    // New sets are copies of the template database, made on the server when first needed.
    // The copying routines log the server's texts themselves.
    const QString templateDb = QLatin1String(data::kServerAccountTemplateDb);
    QString error;
    if (!admin->DatabaseExists(templateDb)
        && !data::CreateServerDatabase(*admin, templateDb, data::TemplateKind::Account, &error)
        && !admin->DatabaseExists(templateDb))
        return serverWords(*admin, error, kCannotMake);
    // A template made when sets took the server's order of texts is not copied:
    // the set is made from the text.
    bool fromText = !data::OrdersAsAFile(*admin, templateDb);
    // The copy waits for other sessions on the template (its maker, just finishing) to go.
    for (int attempt = 0; !fromText; ++attempt) {
        error.clear();
        if (data::CloneServerDatabase(*admin, code, templateDb, &error))
            break;
        const QString words = serverWords(*admin, error, kCannotMake);
        // A template another login made may not be copied either.
        if (error.contains(QLatin1String("permission denied"))) {
            fromText = true;
            break;
        }
        if (attempt == 50 || !admin->DatabaseExists(templateDb) || admin->DatabaseExists(code))
            return words;
        QThread::msleep(100);
    }
    if (fromText) {
        error.clear();
        if (!data::CreateServerDatabase(*admin, code, data::TemplateKind::Account, &error))
            return serverWords(*admin, error, kCannotMake);
    }
    const QString words = DBInitMtl(gDbMng ? gDbMng->Server : gDBSource, gDbMng ? gDbMng->User : gDBUser, code);
    if (!words.isEmpty()) {
        // A half-made set is not left behind.
        if (!admin->Execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(code)))
            WriteErrLog(errlog::kSystem, QStringLiteral("CreateServerAccountSet"), code, admin->LastErrorText());
    }
    return words;
}

QString RemoveAccountSet(const QString& code, const QString& location, bool server)
{
    const QString proc = QStringLiteral("RemoveAccountSet");
    if (!server) {
        QFile file(location);
        if (file.exists() && !file.remove())
            return failed(proc, location, file.errorString(),
                          QStringLiteral("不能删除帐套文件[") + location + QStringLiteral("]！"));
        QFile::remove(db::WriterTurn::FileOf(location));
        return {};
    }
    if (!IsDatabaseCode(code))
        return failed(proc, code, QStringLiteral("invalid database name"), BadCodeMessage());
    if (!mngReady())
        return failed(proc, code, QStringLiteral("no management database"), db::Connection::UnreachableText());
    // Every session on the database ends with it.
    if (gDbMng->DatabaseExists(code)
        && !gDbMng->Execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(code)))
        return failed(proc, code, gDbMng->LastErrorText(), gDbMng->FailureMessageWithReason({}));
    return {};
}

}  // namespace startup
