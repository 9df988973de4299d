#include "tests/startup/StartupEnv.h"

#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "platform/db/Aside.h"
#include "platform/db/Recordset.h"
#include "platform/registry/Registry.h"
#include "startup/AccountConnection.h"
#include "startup/AccountSets.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/ManagementDb.h"
#include "startup/NewAccountSet.h"
#include "startup/ParmSet.h"
#include "startup/Paths.h"
#include "startup/ServerLogin.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "startup/SystemDb.h"
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSet>
#include <QIODevice>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <utility>

namespace {

// Template files are written once for every test program (once per process
// without the tests' cache folder) and copied.
void makeFile(const QString& path, data::TemplateKind kind)
{
    QString cached = testenv::CachedTemplateFile(kind);
    if (cached.isEmpty()) {
        static QTemporaryDir cache;
        cached = cache.filePath(data::TemplateFileName(kind));
        QString error;
        if (!QFile::exists(cached)) {
            ASSERT_TRUE(data::WriteTemplateFile(cached, kind, &error)) << error.toStdString();
        }
    }
    QFile::remove(path);
    QFile::copy(cached, path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// On the process's kept connection to the test server: a session of its
// own costs the server more than the drops.
void dropServerDatabases()
{
    db::Connection own;
    db::Connection* admin = testdb::Admin(own);
    if (!admin)
        return;
    QStringList names;
    auto rs = admin->OpenRecordset(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"),
                                   {StartupEnv::CodeStem() + QStringLiteral("%")});
    for (; rs && !rs->Eof(); rs->MoveNext())
        names << rs->Text(0);
    rs.reset();
    for (const QString& name : std::as_const(names))
        testdb::DropDatabase(*admin, name);
}

}  // namespace

QString StartupEnv::CodeStem()
{
    return QStringLiteral("ts%1x").arg(QCoreApplication::applicationPid());
}

QStringList StartupEnv::RestoreRoles(db::Connection& admin)
{
    QStringList roles;
    auto rs = admin.OpenRecordset(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname LIKE 'shop\\_restore\\_%' ESCAPE '\\'"));
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString role = rs->Text(0);
        bool isPid = false;
        const pid_t pid = role.mid(role.lastIndexOf(QLatin1Char('_')) + 1).toInt(&isPid);
        const bool othersRunning = isPid && pid != getpid() && (kill(pid, 0) == 0 || errno == EPERM);
        if (!othersRunning)
            roles << role;
    }
    return roles;
}

void StartupEnv::MakeSystemFile(const QString& path)
{
    makeFile(path, data::TemplateKind::System);
}

void StartupEnv::MakeAccountTemplate(const QString& path)
{
    makeFile(path, data::TemplateKind::Account);
}

void StartupEnv::MakeManagementFile(const QString& path)
{
    makeFile(path, data::TemplateKind::Management);
}

StartupEnv::StartupEnv(db::Kind kind) : mKind(kind)
{
    QDir().mkpath(data());
    QDir().mkpath(home());
    gProgramPath = bin();
    // A work folder another test left is not this installation's.
    gDftPathWork.clear();
    // Each installation has its own user key tree and settings store.
    registry::SetFile(mDir.filePath(QStringLiteral("registry.ini")));
    ResetSettingsStore();
    startup::SetProgramDrive(home());
    startup::SetExeName(CodeStem());
    msgbox::TakeShown();

    auto& s = startup::services();
    s = startup::Services{};
    s.endProgram = [](int code) { throw startup::ProgramEnded{code}; };
    mOpener = SetUrlOpener([this](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });

    MakeSystemFile(data() + QStringLiteral("/qrcfg.sys"));
    MakeAccountTemplate(data() + QStringLiteral("/qrtmp.sys"));
    MakeManagementFile(data() + QStringLiteral("/dbmng.sys"));

    QString ini = QStringLiteral("[SysInfo]\nRunInfo=0\nShowDebug=0\n");
    if (server()) {
        db::Connection probe;
        testdb::ServerSettings(probe, {});
        ini += QStringLiteral("[DBSet]\nDBType=1\nDBSource=%1\nDBUser=%2\nDBPwd=%3\nDBProj=%4mng\n")
                   .arg(probe.Server, probe.User, EncodePwd(probe.Password), CodeStem());
    }
    WriteIni(ini);
}

StartupEnv::~StartupEnv()
{
    // The log-in's work aside opens the set on its own connection: it ends
    // before the folder goes, or it may put files back while it is removed.
    db::WaitAside();
    ResetSettingsStore();  // its position database goes with gDbSys below
    for (auto* conn : {&gDbAdo, &gDbMng, &gDbSys, &gDbTmp, &gDbLan})
        conn->reset();
    if (server())
        dropServerDatabases();
    gDBType = 0;
    gDBSource.clear();
    gDBName.clear();
    gDBUser.clear();
    gDBPwd.clear();
    gDBProj.clear();
    startup::gLoginOfferShown = false;
    gDftPathWork.clear();
    gDicParm.clear();
    gUserName.clear();
    gUserID = 0;
    gRunInfo = 1;
    gShowDebug = 1;
    gProgramPath.clear();
    startup::services() = startup::Services{};
    SetUrlOpener(mOpener);
    msgbox::TakeShown();
}

void StartupEnv::WriteIni(const QString& text)
{
    QFile f(bin() + QStringLiteral("/qrsys.ini"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
}

void StartupEnv::Init()
{
    InitSoftInfo();
    InitRegKeys(QStringLiteral("SOFTWARE\\QRSoft\\") + startup::ExeName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"));
    UseIniSettings(bin() + QStringLiteral("/qrcfg.ini"));
    InitIniInfo();
    InitDBSetting();
    LoadSysSetting();
    InitDbSys();
    InitSoftParm();
}

void StartupEnv::InitWithManagement()
{
    Init();
    OpenManagement();
}

void StartupEnv::OpenManagement()
{
    if (server() && qEnvironmentVariableIsEmpty("SHOP_TEST_CACHE")) {
        auto admin = startup::OpenServerAdmin();
        QString error;
        ASSERT_TRUE(data::CreateServerDatabase(*admin, gDBProj, data::TemplateKind::Management, &error))
            << error.toStdString();
    } else if (server()) {
        // A copy of the management template database kept on the test
        // server, by one statement on the process's kept connection.
        QString error;
        const QString source = testenv::detail::ServerTemplate(data::TemplateKind::Management, &error);
        ASSERT_FALSE(source.isEmpty()) << error.toStdString();
        db::Connection own;
        db::Connection* admin = testdb::Admin(own);
        ASSERT_TRUE(admin);
        ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(gDBProj, source)))
            << admin->LastErrorText().toStdString();
    }
    ShowWzdFile(false);
    ASSERT_TRUE(gDbMng && gDbMng->IsOpen());
}

QString StartupEnv::MakeAccountSet(const QString& code)
{
    gDBName = code;
    if (server()) {
        EXPECT_EQ(copyServerSet(code) ? QString() : startup::CreateServerAccountSet(code), QString());
    } else {
        gDBSource = gDftPathWork + QLatin1Char('/') + code + QStringLiteral(".sys");
        QFile::copy(data() + QStringLiteral("/qrtmp.sys"), gDBSource);
    }
    DBAdoConnect(gDbAdo);
    return gDBSource;
}

bool StartupEnv::copyServerSet(const QString& code)
{
    // Only where the tests' login makes it: another login's set is its own.
    db::Connection login;
    testdb::ServerSettings(login, {});
    if (qEnvironmentVariableIsEmpty("SHOP_TEST_CACHE") || gDBSource != login.Server || gDBUser != login.User)
        return false;
    // A copy of the account template database kept on the test server, by
    // its files and on the process's kept connection: what the program
    // copies block by block in a session of its own costs the server several
    // times as much. The start data then goes in as the program puts it.
    QString error;
    const QString source = testenv::detail::ServerTemplate(data::TemplateKind::Account, &error);
    db::Connection own;
    db::Connection* admin = testdb::Admin(own);
    EXPECT_FALSE(source.isEmpty()) << error.toStdString();
    if (source.isEmpty() || !admin)
        return false;
    // Without the edition's goods file the start data is the same for every
    // set: it is put once into a copy of the template kept on the server, and
    // a new set is a copy of that, with no session of its own before its log-in.
    const bool goods = !gDftDBMtlFile.isEmpty() && QFileInfo::exists(BaseDataFile(gDftDBMtlFile));
    const QString started = goods ? QString() : startedTemplate(*admin, source);
    EXPECT_TRUE(admin->Execute(
        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(code, started.isEmpty() ? source : started)))
        << admin->LastErrorText().toStdString();
    if (started.isEmpty()) {
        EXPECT_EQ(DBInitMtl(gDbMng ? gDbMng->Server : gDBSource, gDbMng ? gDbMng->User : gDBUser, code), QString());
    }
    return true;
}

QString StartupEnv::startedTemplate(db::Connection& admin, const QString& source)
{
    // Found or made once a process for each server.
    static QSet<QString> known;
    const QString name = source + QStringLiteral("_started");
    const QString where = admin.Server + QLatin1Char('/') + name;
    if (known.contains(where))
        return name;
    bool made = admin.Execute(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {name});
    if (made && !admin.DatabaseExists(name)) {
        // Made under a name of this process's own and renamed when whole.
        const QString making = QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
        made = testdb::DropDatabase(admin, making)
            && admin.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(making, source));
        if (made) {
            const QString words = DBInitMtl(gDbMng ? gDbMng->Server : gDBSource, gDbMng ? gDbMng->User : gDBUser, making);
            EXPECT_EQ(words, QString());
            // Copies wait for no session on it.
            testdb::WaitSessionsGone(admin, making);
            made = words.isEmpty() && admin.Execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(making, name));
        }
        EXPECT_TRUE(made) << admin.LastErrorText().toStdString();
    }
    admin.Execute(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {name});
    if (!made)
        return {};
    known.insert(where);
    return name;
}

QStringList StartupEnv::Messages()
{
    QStringList texts;
    for (const msgbox::Shown& s : msgbox::TakeShown())
        texts << s.text;
    return texts;
}
