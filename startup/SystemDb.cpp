/*
 * Opens the shipped database files into the global connections and brings the tables of the system
 * database up to date. InitDbSys is the entry for start-up: it opens the system database, which
 * opens the LAN database along with it, and then runs the upgrade. Each opening puts a new
 * connection object into its global, so a pointer taken from one earlier must not be used
 * afterwards. A missing system or template file ends the program, while a missing LAN file just
 * gives false.
 */
#include "startup/SystemDb.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/DbVersion.h"
#include "startup/DeploySettings.h"
#include "startup/Paths.h"
#include "startup/Services.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QString>

#include <exception>
#include <memory>

namespace {

// Declared here because InitDbSys calls it, while its body stands at the end in the same unnamed
// namespace.
void upgradeDbSys();

// Makes a read-only file writable.
void makeWritable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// Opens one shipped database file into `conn`; a missing file gives false.
bool openShipped(std::unique_ptr<db::Connection>& conn, const QString& path, const QString& password)
{
    // Created before the file is looked for, so `conn` holds an object, if an unopened one, even
    // when the result is false.
    conn = std::make_unique<db::Connection>();
    if (!QFileInfo::exists(path))
        return false;
    makeWritable(path);
    // Kind 0 is a database in a file; its path goes into Server.
    conn->DBKind = 0;
    conn->Server = path;
    conn->Password = password;
    // SQLite can open a file without reading it, so a successful Open alone does not show that the
    // content is usable; the result also rests on ReadsAsDatabase.
    return conn->Open() && startup::ReadsAsDatabase(*conn);
}

// Tells the person which file is missing and ends the program. It does not return, so the callers
// need no branch after it.
[[noreturn]] void missingFile(const QString& path)
{
    msgbox::Warn(QStringLiteral("系统文件丢失【") + path + QStringLiteral("】，请重新安装软件！"));
    startup::EndProgram(1);
}

}  // namespace

bool OpenDbSys()
{
    const QString path = BaseDataFile(QStringLiteral("qrcfg.sys"));
    if (!QFileInfo::exists(path)) {
        gDbSys = std::make_unique<db::Connection>();
        missingFile(path);
    }
    const bool ok = openShipped(gDbSys, path, gSysDBPwd);
    // Tried whether or not the system database opened. Its result is dropped: the return value
    // speaks for gDbSys alone.
    OpenDbLan();
    return ok;
}

bool OpenDbLan()
{
    gDbLan = std::make_unique<db::Connection>();
    // With another gLanType the connection stays unopened but is not null.
    if (gLanType != 1)
        return false;
    return openShipped(gDbLan, BaseDataFile(QStringLiteral("bvLan.sys")), gSysDBPwd);
}

bool OpenDbTemp()
{
    const QString path = BaseDataFile(QStringLiteral("qrtmp.sys"));
    if (!QFileInfo::exists(path)) {
        gDbTmp = std::make_unique<db::Connection>();
        missingFile(path);
    }
    // The template is opened with the account-set password, unlike the two databases above.
    return openShipped(gDbTmp, path, gAccountDBPwd);
}

void InitDbSys()
{
    if (!OpenDbSys()) {
        msgbox::Info(QStringLiteral("初始化系统文件失败，请修复系统!可以到软件的安装目录点击强制绿化！"));
        QString folder = ProgramPath();
        GoWebURL(folder);
        startup::EndProgram(1);
    }
    try {
        upgradeDbSys();
    } catch (const std::exception& e) {
        // An error while the system database is read or upgraded ends the program.
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("InitDbSys"), ProgramPath(),
                    QString::fromLocal8Bit(e.what()));
        startup::EndProgram(1);
    }
}

namespace {

// Takes the step that belongs to the level read from the database, at most one per start, and then
// fills gaps that can exist at any level.
void upgradeDbSys()
{
    gDBSysVer = GetDBSysVer(gDbSys.get());
    gSysVer = GetSysVer(gDbSys.get());

    if (gDBSysVer == 0) {
        gDbSys->Execute(QStringLiteral("Alter Table AnlyList Add IsHide int "));
    } else if (gDBSysVer == 1) {
        gDbSys->Execute(QStringLiteral("Alter Table GridDisp Add Name Varchar(250) "));
        // The new column is looked for instead of relying on the Alter: level 2 is recorded only
        // when the column is there, so a failed Alter is tried again at the next start.
        if (gDbSys->TableColumns(QStringLiteral("GridDisp")).contains(QStringLiteral("name"), Qt::CaseInsensitive)) {
            gDbSys->Execute(QStringLiteral("Update GridDisp Set Name=Caption"));
            gDbSys->Execute(
                QStringLiteral("Update DBInfo Set DBSysVer=2 Where DBVer=(select Max(DBVer) From DBInfo)"));
            gDBSysVer = 2;
        }
    }
    // Rows that existed before the column was added hold null in it; they are set to 0, meaning
    // not hidden.
    gDbSys->Execute(QStringLiteral("Update AnlyList Set IsHide=0 Where IsHide Is Null"));
}

}  // namespace
