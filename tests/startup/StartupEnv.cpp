#include "tests/startup/StartupEnv.h"

#include "foundation/Globals.h"
#include "platform/db/Recordset.h"
#include "startup/AccountConnection.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/ManagementDb.h"
#include "startup/ParmSet.h"
#include "startup/Paths.h"
#include "startup/Standins.h"
#include "startup/SystemDb.h"
#include "startup/Templates.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Template files are built once per process and copied.
void makeFile(const QString& path, const std::function<void(db::Connection&)>& fill, const char* cacheKey = nullptr)
{
    static QTemporaryDir cache;
    QFile::remove(path);
    const QString cached = cacheKey ? cache.filePath(QLatin1String(cacheKey)) : QString();
    if (!cached.isEmpty() && QFile::exists(cached)) {
        QFile::copy(cached, path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return;
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.close();
    db::Connection c;
    c.Server = path;
    ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
    fill(c);
    c.Close();
    if (!cached.isEmpty())
        QFile::copy(path, cached);
}

void dropServerDatabases()
{
    db::Connection admin;
    testdb::ServerSettings(admin, {});
    if (!admin.Open())
        return;
    auto rs = admin.OpenRecordset(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"),
                                  {StartupEnv::CodeStem() + QStringLiteral("%")});
    for (; rs && !rs->Eof(); rs->MoveNext())
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(rs->Text(0)));
}

}  // namespace

QString StartupEnv::CodeStem()
{
    return QStringLiteral("ts%1x").arg(QCoreApplication::applicationPid());
}

void StartupEnv::MakeSystemFile(const QString& path)
{
    makeFile(path, [](db::Connection& c) {
        ASSERT_EQ(startup::ApplyTemplate(c, startup::Template::System), QString());
        c.Execute(QStringLiteral("Insert Into SoftParm (SoftID, StrGridListIndex, TableColor, ColorObjID) "
                                 "Values (60, '60,0', 'Pub_Color', '3')"));
        c.Execute(QStringLiteral("Insert Into SysInfo (ValueF) Values (1)"));
        c.Execute(QStringLiteral("Insert Into DBInfo (DBVer, DBSysVer) Values (1, 2)"));
        c.Execute(QStringLiteral("Insert Into SysVer (ValueF) Values (1)"));
    }, "system");
}

void StartupEnv::FillAccountSet(db::Connection& c)
{
    ASSERT_EQ(startup::ApplyTemplate(c, startup::Template::AccountSet), QString());
    c.Execute(QStringLiteral("Insert Into Sys_DBInfo (DBVer) Values (13)"));
    const char* const defaults[][2] = {{"NeedAudit", "1"},    {"AllowSameMakeOrder", "1"}, {"AllowZeroKC", "1"},
                                       {"AllowFKCJZ", "1"},   {"THAutoCalcDD", "1"},       {"GoodsPriceCalcType", "0"},
                                       {"AutoBuildLLD", "0"}, {"AmountLen", "2"},          {"MoneyLen", "2"}};
    int id = 1;
    for (const auto& d : defaults)
        c.Execute(QStringLiteral("Insert Into Pub_ParmSet (ParentID, ID, Code, Value) Values (1, ?, ?, ?)"),
                  {id++, QLatin1String(d[0]), QLatin1String(d[1])});
    const char* const codes[] = {"CorpName",   "CorpAddress", "CorpTel", "CorpFax",      "CorpPost",
                                 "CorpWebUrl", "Mobile",      "LinkMan", "CorpBankName", "CorpBankNumber"};
    id = 1;
    for (const char* code : codes)
        c.Execute(QStringLiteral("Insert Into Sys_Info (ID, Code, Cont) Values (?, ?, 'template')"),
                  {id++, QLatin1String(code)});
}

void StartupEnv::MakeAccountTemplate(const QString& path)
{
    makeFile(path, FillAccountSet, "account");
}

void StartupEnv::MakeManagementFile(const QString& path)
{
    makeFile(path, [](db::Connection& c) {
        ASSERT_EQ(startup::ApplyTemplate(c, startup::Template::Management), QString());
    }, "management");
}

StartupEnv::StartupEnv(db::Kind kind) : mKind(kind)
{
    QDir().mkpath(data());
    QDir().mkpath(home());
    gProgramPath = bin();
    startup::SetProgramDrive(home());
    startup::SetExeName(CodeStem());
    msgbox::TakeShown();

    auto& s = startup::services();
    s = startup::Services{};
    s.endProgram = [](int code) { throw startup::ProgramEnded{code}; };
    s.shellOpen = [this](const QString& p) { opened << p; };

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
    gDftPathWork.clear();
    gDicParm.clear();
    gUserName.clear();
    gUserID = 0;
    gRunInfo = 1;
    gProgramPath.clear();
    startup::services() = startup::Services{};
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
    if (server()) {
        ASSERT_EQ(startup::CreateServerDatabase(gDBProj, startup::Template::Management), QString());
    }
    ShowWzdFile(false);
    ASSERT_TRUE(gDbMng && gDbMng->IsOpen());
}

QString StartupEnv::MakeAccountSet(const QString& code)
{
    gDBName = code;
    if (server()) {
        auto admin = startup::OpenServerAdmin();
        admin->Execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(code));
        db::Connection c;
        testdb::ServerSettings(c, code);
        if (c.Open())
            FillAccountSet(c);
    } else {
        gDBSource = gDftPathWork + QLatin1Char('/') + code + QStringLiteral(".sys");
        QFile::copy(data() + QStringLiteral("/qrtmp.sys"), gDBSource);
    }
    DBAdoConnect(gDbAdo);
    return gDBSource;
}

QStringList StartupEnv::Messages()
{
    QStringList texts;
    for (const msgbox::Shown& s : msgbox::TakeShown())
        texts << s.text;
    return texts;
}
