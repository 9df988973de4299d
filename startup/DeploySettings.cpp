/*
 * Moves settings between the ini file behind gIniSys and program-wide values. InitIniInfo points
 * gIniSys at the file, so it goes before the functions that use section DBSet. StoreServerSettings
 * writes its values and then reads the section back, while StoreServerLogin sets the two login
 * globals directly. The server password is encoded on its way into the file and decoded on its way
 * out.
 */
#include "startup/DeploySettings.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/Paths.h"
#include "startup/Services.h"
#include "startup/TextNumber.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QThread>

#include <optional>
#include <stdexcept>

namespace {

const QString kSysInfo = QStringLiteral("SysInfo");
const QString kDBSet = QStringLiteral("DBSet");

QString readText(const QString& section, const QString& key, const QString& def)
{
    return gIniSys.ReadStringEx(section, key, def).toString();
}

int readInt(const QString& key, int def)
{
    // The default goes through the same conversion as a stored text, so a missing key with default
    // 1 gives 1. A stored text that is not a number gives 0, whatever the default is.
    return startup::RoundHalfEven(LeadingNumber(readText(kSysInfo, key, QString::number(def))));
}

double readFloat(const QString& key, double def)
{
    return LeadingNumber(readText(kSysInfo, key, QString::number(def)));
}

// The noreturn mark lets InitIniInfo go on without a return after the call; it holds only while
// EndProgram does not come back.
[[noreturn]] void failIni()
{
    RepairComponents();
    startup::EndProgram(1);
}

}  // namespace

QString DeployIniPath()
{
    return ProgramPath() + QStringLiteral("/qrsys.ini");
}

void InitIniInfo()
{
    const QString path = DeployIniPath();
    if (!QFileInfo::exists(path)) {
        msgbox::Warn(QStringLiteral("系统文件 ") + QStringLiteral("qrsys.ini") + QStringLiteral(" 丢失,程序将不能正常运行!"));
        // Opening for writing is enough to create the file, empty; a folder that cannot be written
        // ends the program here.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            failIni();
        f.close();
    }
    // It holds the server password: only its owner may read it.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                         | QFileDevice::WriteUser))
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("InitIniInfo"), path,
                    QStringLiteral("cannot make the file private"));
    // The file exists by now; if it was just created it is empty, and the reads below give their
    // defaults.
    gIniSys.SpecifyIni(path, true);

    gTelePhone = readText(kSysInfo, QStringLiteral("TelePhone"), {});
    gMobile = readText(kSysInfo, QStringLiteral("Mobile"), {});
    gQQ = readText(kSysInfo, QStringLiteral("QQ"), {});
    // The prefix is added even without an address, so gEmail is then "mailto:" and not empty.
    gEmail = QStringLiteral("mailto:") + readText(kSysInfo, QStringLiteral("Email"), {});
    gURL = readText(kSysInfo, QStringLiteral("URL"), {});
    gURLAdv = readText(kSysInfo, QStringLiteral("URLAdv"), {});
    gRunInfo = readInt(QStringLiteral("RunInfo"), 1);
    gShowDebug = readInt(QStringLiteral("ShowDebug"), 1);
    gFirstRun = readInt(QStringLiteral("FirstRun"), 0);
    gHTProjName = readInt(QStringLiteral("HTProjName"), 0);
    gAnitCodeMode = readInt(QStringLiteral("AnitCodeMode"), 0);
    gLanType = readFloat(QStringLiteral("LanType"), 0);
    gLanDebug = readFloat(QStringLiteral("LanDebug"), 0);

    // Only a stored 1 starts this flow: a missing key reads as 0, so a newly created file does not
    // trigger it.
    if (gFirstRun == 1) {
        DeleteSettingKey();
        DeletePositionKey();
        // Written before the program ends; otherwise the next start would find 1 again, clear the
        // settings again and end again.
        gIniSys.WriteString(kSysInfo, QStringLiteral("FirstRun"), QStringLiteral("0"));
        RepairComponents();
        QThread::msleep(1000);
        msgbox::Info(QStringLiteral("系统检测到您这是第一次运行系统，将做一些初始化的操作，请稍后重新启动程序！"));
        startup::EndProgram(0);
    }
}

void InitDBSetting()
{
    gDBSource = readText(kDBSet, QStringLiteral("DBSource"), QStringLiteral("127.0.0.1"));
    const QString type = readText(kDBSet, QStringLiteral("DBType"), QStringLiteral("0"));
    // Parsed strictly, unlike readInt, which would turn a bad text into 0: ShowWzdFile takes 0 as
    // the file database, so a typing error would switch the kind of database.
    const std::optional<int> kind = startup::WholeNumber(type);
    if (!kind)
        throw std::runtime_error("DBSet DBType is not a number");
    gDBType = *kind;
    gDBUser = readText(kDBSet, QStringLiteral("DBUser"), QStringLiteral("postgres"));
    gDBPwd = DecodePwd(readText(kDBSet, QStringLiteral("DBPwd"), {}));
    // The default follows the executable: if ExeName() gives "shop", the project database is
    // "shop_mgr".
    gDBProj = readText(kDBSet, QStringLiteral("DBProj"),
                       startup::ExeName() + QStringLiteral("_mgr"));
    gAccountDBPwd = readText(kDBSet, QStringLiteral("AccountDBPwd"), {});
    gSysDBPwd = readText(kDBSet, QStringLiteral("SysDBPwd"), {});
}

void StoreServerSettings(const QString& server, const QString& user, const QString& password, const QString& project,
                         const QObject* source)
{
    gIniSys.WriteString(kDBSet, QStringLiteral("DBSource"), server.trimmed());
    gIniSys.WriteString(kDBSet, QStringLiteral("DBUser"), user.trimmed());
    // A password is kept exactly as typed: blanks may belong to it.
    gIniSys.WriteString(kDBSet, QStringLiteral("DBPwd"), EncodePwd(password));
    gIniSys.WriteString(kDBSet, QStringLiteral("DBProj"), project.trimmed());
    // The values are already in the file when a bad DBType stops the reading. The error is logged
    // and not passed on; gDBSource is then new, while the globals assigned after it keep their
    // former values.
    try {
        InitDBSetting();
    } catch (const std::exception& e) {
        WriteErrLog(source, QStringLiteral("StoreServerSettings"), {}, QString::fromUtf8(e.what()));
    }
}

void StoreServerLogin(const QString& user, const QString& password)
{
    gIniSys.WriteString(kDBSet, QStringLiteral("DBUser"), user);
    gIniSys.WriteString(kDBSet, QStringLiteral("DBPwd"), EncodePwd(password));
    // The globals hold the plain password, as InitDBSetting leaves it after decoding; only the
    // file gets the encoded form.
    gDBUser = user;
    gDBPwd = password;
}

void RepairComponents()
{
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("RepairComponents"), ProgramPath(),
                QStringLiteral("no components to repair on this platform"));
}
