#include "startup/AccountConnection.h"

#include "data/AccountUpgrade.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/DeploySettings.h"

#include <QFileInfo>
#include <QString>
#include <QVariant>

namespace startup {
bool ReadsAsDatabase(db::Connection& conn)
{
    if (!conn.IsOpen())
        return false;
    return conn.isServer() || conn.OpenRecordset(QStringLiteral("SELECT count(*) FROM sqlite_master")) != nullptr;
}

namespace {

// The reason in the person's words; empty for a failure the program has no words for.
QString knownFailureReason(const db::Connection& conn)
{
    if (conn.LastErrorWasCancelled())
        return db::Connection::CancelledText();
    const QString error = conn.LastErrorText();
    const auto has = [&error](const char* text) { return error.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (const QString refusal = db::Connection::ServerRefusalWords(error); !refusal.isEmpty())
        return refusal;
    if (has("database \"") && has("does not exist"))
        return QStringLiteral("数据库服务器上没有数据库") + conn.Database + QStringLiteral("！");
    if (error.isEmpty() || has("connection refused") || has("could not connect") || has("timeout expired")
        || has("could not translate host name") || has("no route to host") || has("network is unreachable")
        || has("server closed the connection") || has("no connection to the server") || has("connection is not open")
        || has("terminating connection"))
        return db::Connection::UnreachableText();
    if (conn.WasReplaced())
        return db::Connection::ReplacedText();
    return {};
}

}  // namespace

QString ConnectFailureReason(const db::Connection& conn)
{
    const QString known = knownFailureReason(conn);
    if (!known.isEmpty())
        return known;
    // The driver's own text is for the error log.
    if (!conn.isServer() && !QFileInfo::exists(conn.Server))
        return QStringLiteral("数据库文件不存在！");
    return QStringLiteral("数据库打不开，或者不是本系统的数据库！");
}

QString ConnectFailureMessage(const db::Connection& conn)
{
    return QStringLiteral("连接数据库 ") + conn.Server + QStringLiteral(" 失败！") + ConnectFailureReason(conn);
}

bool EnsureAccountConnection()
{
    if (!gDbAdo)
        return false;
    if (!gDbAdo->isServer())
        return gDbAdo->IsOpen();
    // Work inside a transaction is never cut short by a reconnect.
    if (gDbAdo->TransactionDepth() > 0)
        return true;
    const bool open = gDbAdo->IsOpen();
    if (open && gDbAdo->Scalar(QStringLiteral("SELECT 1")).isValid())
        return true;
    // Only the database this run opened: a restored one is never taken
    // silently. A wait the person has just ended with 取消 is not tried again.
    if (!(open && gDbAdo->LastErrorWasCancelled()) && gDbAdo->Reconnect())
        return true;
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("EnsureAccountConnection"), gDbAdo->SourceText(),
                gDbAdo->LastErrorText());
    gDbAdo->Close();
    return false;
}
}  // namespace startup

namespace {

// Why the account set is not opened: a newer program's set, or an upgrade
// that failed and changed nothing. Empty when it is this program's now.
QString upgradeRefusal(db::Connection& conn)
{
    const int version = data::AccountSetVersion(conn);
    if (version > data::kAccountDBVer)
        return QStringLiteral("帐套的版本号（%1）比本程序的帐套版本号（%2）高，不能打开，请先升级程序！")
            .arg(version)
            .arg(data::kAccountDBVer);
    QString error;
    if (!data::UpgradeAccountSet(conn, version, &error))
        return QStringLiteral("帐套【%1】升级到本程序的版本（%2）失败，帐套没有改动，也没有打开！")
                   .arg(gDBChineseName.isEmpty() ? gDBName : gDBChineseName)
                   .arg(data::kAccountDBVer)
             + error;
    return {};
}

}  // namespace

bool DBAdoConnect(std::unique_ptr<db::Connection>& conn, bool* told)
{
    if (told)
        *told = false;
    conn = std::make_unique<db::Connection>();
    conn->DBKind = gDBType;
    conn->Server = gDBSource;
    conn->Database = gDBName;
    conn->User = gDBUser;
    conn->Password = conn->DBKind == 0 ? gAccountDBPwd : gDBPwd;
    conn->Shared = true;
    if (conn->Open() && startup::ReadsAsDatabase(*conn)) {
        if (const QString refusal = upgradeRefusal(*conn); !refusal.isEmpty()) {
            msgbox::Warn(refusal);
            conn->Close();
            conn.reset();
            if (told)
                *told = true;
            return false;
        }
        // The statistics may be stale or missing: a file that other runs
        // filled, a set restored or loaded that nothing analysed yet. A file
        // never analysed has no statistics table: every table is taken. They
        // are taken aside: the log-in does not wait for them.
        if (conn->isServer() || conn->TableExists(QStringLiteral("sqlite_stat1")))
            db::KeepStatisticsAside(*conn);
        else
            db::RefreshStatisticsAside(*conn);
        return true;
    }
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("DBAdoConnect"), conn->SourceText(), conn->LastErrorText());
    if (gDBType == 0) {
        msgbox::Show(QStringLiteral("连接失败！") + startup::ConnectFailureReason(*conn));
        conn->Close();
        conn.reset();
    }
    return false;
}

namespace startup {

void TestServerConnection(const QString& server, const QString& user, const QString& password,
                          const QString& database, const QString& successText, QWidget* owner)
{
    db::Connection conn;
    conn.DBKind = 1;
    conn.Password = password;
    conn.User = user;
    conn.Server = server.trimmed();
    // The server's own maintenance database stands in for "master".
    conn.Database = QStringLiteral("postgres");
    if (!conn.Open()) {
        // In the program's words; the server's own are in the error log.
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("TestServerConnection"), conn.SourceText(), conn.LastErrorText());
        const QString known = knownFailureReason(conn);
        msgbox::Warn(QStringLiteral("连接数据库 ") + conn.Server + QStringLiteral(" 失败！")
                         + (known.isEmpty() ? QStringLiteral("详细的错误信息已经写入错误日志。") : known),
                     owner);
        return;
    }
    if (conn.DatabaseExists(database))
        msgbox::Info(successText, owner);
    else
        msgbox::Info(QStringLiteral("连接服务器成功，但是数据库") + database
                         + QStringLiteral("并不存在，建议先创建数据库！"),
                     owner);
    conn.Close();
}

}  // namespace startup
