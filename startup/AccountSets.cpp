#include "startup/AccountSets.h"

#include "foundation/ErrorLog.h"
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

namespace startup {

namespace {

bool mngReady() { return gDbMng && gDbMng->IsOpen(); }

bool isServer() { return gDBType != 0; }

QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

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
    const QString target = AccountSetFile(code);
    const QString staging = target + QStringLiteral(".creating");
    QFile::remove(staging);
    if (!QFile::copy(AccountSetTemplate(), staging))
        return QStringLiteral("cannot copy %1").arg(AccountSetTemplate());
    QFile::setPermissions(staging, QFile::permissions(staging) | QFileDevice::WriteOwner);
    const QString error = DBInitMtl(staging, {}, {});
    if (!error.isEmpty()) {
        QFile::remove(staging);
        return error;
    }
    if (!QFile::rename(staging, target)) {
        QFile::remove(staging);
        return QStringLiteral("cannot create %1").arg(target);
    }
    return {};
}

QString CreateServerAccountSet(const QString& code)
{
    auto admin = OpenServerAdmin();
    if (!admin->IsOpen())
        return admin->LastErrorText();
    // New sets are copies of the template database, made on the server when first needed.
    const QString templateDb = QLatin1String(data::kServerAccountTemplateDb);
    QString error;
    if (!admin->DatabaseExists(templateDb)
        && !data::CreateServerDatabase(*admin, templateDb, data::TemplateKind::Account, &error)
        && !admin->DatabaseExists(templateDb))
        return error;
    // A template made when sets took the server's order of texts is not copied:
    // the set is made from the text.
    bool fromText = !data::OrdersAsAFile(*admin, templateDb);
    // The copy waits for other sessions on the template (its maker, just finishing) to go.
    for (int attempt = 0; !fromText; ++attempt) {
        error.clear();
        if (data::CloneServerDatabase(*admin, code, templateDb, &error))
            break;
        // A template another login made may not be copied either.
        if (error.contains(QLatin1String("permission denied"))) {
            fromText = true;
            break;
        }
        if (attempt == 50 || !admin->DatabaseExists(templateDb) || admin->DatabaseExists(code))
            return error;
        QThread::msleep(100);
    }
    if (fromText) {
        error.clear();
        if (!data::CreateServerDatabase(*admin, code, data::TemplateKind::Account, &error))
            return error;
    }
    error = DBInitMtl(gDbMng ? gDbMng->Server : gDBSource, gDbMng ? gDbMng->User : gDBUser, code);
    if (!error.isEmpty()) {
        // A half-made set is not left behind.
        if (!admin->Execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(code)))
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("CreateServerAccountSet"), code,
                        admin->LastErrorText());
    }
    return error;
}

QString RemoveAccountSet(const QString& code, const QString& location, bool server)
{
    if (!server) {
        if (QFileInfo::exists(location) && !QFile::remove(location))
            return QStringLiteral("cannot delete %1").arg(location);
        QFile::remove(db::WriterTurn::FileOf(location));
        return {};
    }
    if (!IsDatabaseCode(code))
        return QStringLiteral("invalid database name");
    if (!mngReady())
        return QStringLiteral("no management database");
    // Every session on the database ends with it.
    if (gDbMng->DatabaseExists(code)
        && !gDbMng->Execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(code)))
        return gDbMng->LastErrorText();
    return {};
}

}  // namespace startup
