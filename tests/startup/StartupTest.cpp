// Start-up: the command line, the edition, the deployment and machine
// settings, the system database and its upgrade.
#include "tests/startup/StartupEnv.h"

#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/registry/Registry.h"
#include "startup/ConfigMerge.h"
#include "startup/DbVersion.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/Paths.h"
#include "foundation/IniFile.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "startup/Startup.h"
#include "startup/SystemDb.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QRegularExpression>
#include <QScopeGuard>
#include <stdexcept>
#include <QString>
#include <QStringList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QWidget>

namespace {

// ErrLogPath is asked on each call, so the text comes from the log of the installation in use at
// that moment. A log that cannot be opened reads as empty text, which makes a caller's contains
// check fail without stopping the test.
QString readLog()
{
    QFile f(ErrLogPath());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// The cases agree on one rule: the text is cut at the first slash or tab, whichever comes first,
// and spaces and quotes around the rest go. "ab/c\td" is cut at the slash and gives "ab"; "a\tb/c"
// is cut at the tab and gives "a". A leading tab is not skipped like a leading space, so "\tshop"
// gives nothing.
TEST(CommandLine, ReducedToWhatStartUpLooksAt)
{
    const struct {
        const char* args;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"    ", ""},
        {"\"\"", ""},
        {"/nochooser", ""},
        {"\tshop", ""},
        {"  \"shop\"  ", "shop"},
        {"shop /x", "shop"},
        {"a\tb/c", "a"},
        {"ab/c\td", "ab"},
        {" \" a \" ", "a"},
    };
    // The raw arguments go into the failure message, since several cases expect the same empty
    // result and could not be told apart by it.
    for (const auto& c : cases)
        EXPECT_EQ(GetCmdLine(QString::fromUtf8(c.args)), QString::fromUtf8(c.expected)) << c.args;
}

TEST(Edition, FixedValuesAndTitle)
{
    InitSoftInfo();
    EXPECT_EQ(gSoftID, 60);
    EXPECT_EQ(gAppTitle, QStringLiteral("Quellardedidur"));
    EXPECT_EQ(gCorpName, QStringLiteral("Quellar软件"));
    EXPECT_EQ(msgbox::AppTitle(), gAppTitle);
    EXPECT_EQ(gHideBom, 1);
    EXPECT_EQ(gPurchaseQuoteMode, 0);

    // The home page's eleven designed tabs lose payroll (8) and personnel (7) only.
    QListWidget tabs;
    // Each tab carries its first index as its text. Rows shift when a tab is removed, so the texts
    // left over, not the row numbers, tell which tabs went.
    for (int i = 0; i < 11; ++i)
        tabs.addItem(QString::number(i));
    // Cleared so that the check after the call can show that InitDocTabs sets the edition number
    // itself and does not rely on an earlier InitSoftInfo.
    gSoftID = 0;
    InitDocTabs(&tabs);
    EXPECT_EQ(gSoftID, 60);
    QStringList left;
    for (int i = 0; i < tabs.count(); ++i)
        left << tabs.item(i)->text();
    EXPECT_EQ(left.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4,5,6,9,10"));
}

TEST(Edition, SoftParmRowIsReadAndItsAbsenceEndsTheProgram)
{
    StartupEnv env(db::Kind::File);
    env.Init();
    EXPECT_EQ(gStrGridListIndex, QStringLiteral("60"));
    // The row is changed behind the program's back, so the new values reach the globals only
    // through the InitSoftParm call that follows. ColorObjID is written as the text '3' and
    // expected as the number 3.
    gDbSys->Execute(QStringLiteral("Update SoftParm Set StrGridListIndex='60,0', TableColor='Pub_Color', ColorObjID='3' "
                                   "Where SoftID=60"));
    InitSoftParm();
    EXPECT_EQ(gStrGridListIndex, QStringLiteral("60,0"));
    EXPECT_EQ(gTableColor, QStringLiteral("Pub_Color"));
    EXPECT_EQ(gColorObjID, 3);

    // The colour was 3 before the first round, so 0 shows that NULL overwrites the old value and
    // does not leave it. Neither value ends the program or disturbs the other fields of the row.
    for (const char* value : {"NULL", "'abc'"}) {
        gDbSys->Execute(QStringLiteral("Update SoftParm Set ColorObjID=%1").arg(QLatin1String(value)));
        InitSoftParm();
        EXPECT_EQ(gColorObjID, 0) << value;
        EXPECT_EQ(gStrGridListIndex, QStringLiteral("60,0"));
    }

    gDbSys->Execute(QStringLiteral("Delete From SoftParm"));
    // Taking the messages empties the list, so the comparison below sees just what the missing row
    // causes.
    env.Messages();
    // StartupEnv replaces the endProgram service with one that throws ProgramEnded, so the end of
    // the program arrives here as an exception and the test can go on to check the message and the
    // log.
    EXPECT_THROW(InitSoftParm(), startup::ProgramEnded);
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("无法读取软件配置信息")});
    EXPECT_TRUE(readLog().contains(QStringLiteral("mdlSoftPramInitSoftParm() Err(0):无法读取软件配置信息")));
}

TEST(DeploySettings, ValuesAndDefaults)
{
    StartupEnv env(db::Kind::File);
    InitSoftInfo();
    // A key that is absent and a key with no value give the same defaults: 1 for RunInfo and
    // ShowDebug, 0 for LanType. Text is read up to where its number stops, so "0abc" counts as 0
    // and does not fall back to 1.
    const struct {
        const char* ini;
        int runInfo;
        int showDebug;
        double lanType;
    } cases[] = {
        {"[SysInfo]\n", 1, 1, 0},
        {"[SysInfo]\nRunInfo=\nShowDebug=\n", 1, 1, 0},
        {"[SysInfo]\nRunInfo=0abc\nShowDebug=0\n", 0, 0, 0},
        {"[SysInfo]\nRunInfo=2\nLanType=1.5\n", 2, 1, 1.5},
    };
    for (const auto& c : cases) {
        // WriteIni truncates, so no key of the case before is left to hide a default.
        env.WriteIni(QString::fromUtf8(c.ini));
        InitIniInfo();
        EXPECT_EQ(gRunInfo, c.runInfo) << c.ini;
        EXPECT_EQ(gShowDebug, c.showDebug) << c.ini;
        EXPECT_DOUBLE_EQ(gLanType, c.lanType) << c.ini;
    }

    // The password goes in through EncodePwd because the file holds it encoded; gDBPwd must come
    // out as the plain text. DBSource and DBProj are left out on purpose, to see their defaults.
    env.WriteIni(QStringLiteral("[SysInfo]\nEmail=help@example.com\n[DBSet]\nDBType=1\nDBPwd=") + EncodePwd(QStringLiteral("s3cret"))
                 + QStringLiteral("\n"));
    InitIniInfo();
    InitDBSetting();
    EXPECT_EQ(gEmail, QStringLiteral("mailto:help@example.com"));
    EXPECT_EQ(gDBType, 1);
    EXPECT_EQ(gDBPwd, QStringLiteral("s3cret"));
    EXPECT_EQ(gDBSource, QStringLiteral("127.0.0.1"));
    // The default project name is built from the executable name, which the env sets to its
    // per-process code stem. For process 1234 that is "ts1234x_mgr".
    EXPECT_EQ(gDBProj, startup::ExeName() + QStringLiteral("_mgr"));

    // DBType is stricter than RunInfo: text that is no number raises an error here, where the run
    // settings would have taken a default or a leading number.
    env.WriteIni(QStringLiteral("[DBSet]\nDBType=network\n"));
    EXPECT_THROW(InitDBSetting(), std::runtime_error);
}

TEST(DeploySettings, MissingFileIsReportedAndCreated)
{
    StartupEnv env(db::Kind::File);
    InitSoftInfo();
    // The constructor has written this file with RunInfo=0. Once it is gone, the 1 expected at the
    // end can only be the default.
    QFile::remove(env.bin() + QStringLiteral("/qrsys.ini"));
    InitIniInfo();
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("系统文件 qrsys.ini 丢失,程序将不能正常运行!")});
    EXPECT_TRUE(QFileInfo::exists(env.bin() + QStringLiteral("/qrsys.ini")));
    EXPECT_EQ(gRunInfo, 1);
}

TEST(DeploySettings, FirstRunClearsTheKeysOnceAndEnds)
{
    StartupEnv env(db::Kind::File);
    InitSoftInfo();
    // The key names must be set before InitIniInfo, which on a first run clears keys under them.
    // The path built next repeats the same root and the same "Postion" spelling, or the check
    // would look at another key.
    InitRegKeys(QStringLiteral("SOFTWARE\\QRSoft\\") + startup::ExeName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"));
    const QString positions = QStringLiteral("SOFTWARE\\QRSoft\\") + startup::ExeName() + QStringLiteral("\\Postion\\frmMain");
    // The value makes the key exist beforehand; without it the KeyExists check after the first run
    // would pass even if nothing had been cleared.
    registry::SetValue(positions, QStringLiteral("Left"), QStringLiteral("10"));
    env.WriteIni(QStringLiteral("[SysInfo]\nFirstRun=1\n"));

    EXPECT_THROW(InitIniInfo(), startup::ProgramEnded);
    EXPECT_EQ(env.Messages(),
              QStringList{QStringLiteral("系统检测到您这是第一次运行系统，将做一些初始化的操作，请稍后重新启动程序！")});
    EXPECT_FALSE(registry::KeyExists(positions));
    // The flag is written back as 0 before the program ends. Left at 1, each later start would
    // clear the keys and end again.
    EXPECT_EQ(gIniSys.ReadString(QStringLiteral("SysInfo"), QStringLiteral("FirstRun")), QStringLiteral("0"));

    InitIniInfo();  // the next start runs normally
    EXPECT_TRUE(env.Messages().isEmpty());
}

TEST(MachineSettings, DefaultsCreateTheWorkFolders)
{
    StartupEnv env(db::Kind::File);
    InitSoftInfo();
    InitRegKeys(QStringLiteral("SOFTWARE\\QRSoft\\") + startup::ExeName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"));
    // The settings store is pointed at a file in this env's own program folder, and nothing has
    // been saved to it yet, so LoadSysSetting has defaults to work with.
    UseIniSettings(env.bin() + QStringLiteral("/qrcfg.ini"));
    LoadSysSetting();

    // The work folder is the home folder, then the company name, then the application title, the
    // same two texts that InitSoftInfo puts into gCorpName and gAppTitle.
    const QString work = env.home() + QStringLiteral("/Quellar软件/Quellardedidur");
    EXPECT_EQ(gDftPathWork, work);
    for (const char* sub : {"Data", "Image", "Price", "Output", "Backup"})
        EXPECT_TRUE(QFileInfo(work + QLatin1Char('/') + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(gDftPathBackup, work + QStringLiteral("/Backup"));
    // The log folder belongs to the program folder, not to the work folder like the five above.
    EXPECT_TRUE(QFileInfo(env.bin() + QStringLiteral("/Log")).isDir());
    EXPECT_EQ(gDftPathRpt, env.bin() + QStringLiteral("/Report"));
    EXPECT_EQ(gAutoLog, 1);
    EXPECT_EQ(gRemindMinutes, 10);
    EXPECT_EQ(gVisualTheme, 2);
    EXPECT_EQ(gSkinColor, QStringLiteral("Blue"));
}

TEST(MachineSettings, ConversionsAndFoldersThatCannotBeMade)
{
    StartupEnv env(db::Kind::File);
    InitSoftInfo();
    InitRegKeys(QStringLiteral("SOFTWARE\\QRSoft\\") + startup::ExeName(), QStringLiteral("Postion"),
                QStringLiteral("Setting"));
    UseIniSettings(env.bin() + QStringLiteral("/qrcfg.ini"));
    // A known value beforehand: the text saved for KeyEnter is no number, and the 2 must still be
    // there after loading. AutoLog gets the same text and is expected to become 0, so the two
    // settings convert differently.
    gKeyEnter = 2;
    // The parent folders do not exist either. The path is still taken into gDftPathPhoto as it
    // stands, no folder appears, and the user is told nothing.
    const QString nowhere = env.path(QStringLiteral("missing/parent/Image"));
    SaveSettingValue(QStringLiteral("AutoLog"), QStringLiteral("abc"));
    SaveSettingValue(QStringLiteral("KeyEnter"), QStringLiteral("abc"));
    SaveSettingValue(QStringLiteral("DftPathPhoto"), nowhere);
    SaveSettingValue(QStringLiteral("DftPriceType"), QStringLiteral("2x"));
    LoadSysSetting();
    EXPECT_EQ(gAutoLog, 0);
    EXPECT_EQ(gKeyEnter, 2);
    EXPECT_EQ(gDftPriceType, 2);
    EXPECT_EQ(gDftPathPhoto, nowhere);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(env.Messages().isEmpty());
}

TEST(SystemDb, OpensWritableAndUpgradesLevelOneInOneStart)
{
    StartupEnv env(db::Kind::File);
    const QString sys = env.data() + QStringLiteral("/qrcfg.sys");
    {
        // The connection lives in a block of its own so that it is closed before the file is made
        // read-only and opened again by Init.
        db::Connection c;
        c.Server = sys;
        ASSERT_TRUE(c.Open());
        // A level-1 system database: no GridDisp.Name yet, some IsHide unset.
        c.Execute(QStringLiteral("Update DBInfo Set DBSysVer=1"));
        // Copying just two columns into a new table and renaming it back leaves GridDisp without
        // its Name column, which the upgrade then has to add.
        c.Execute(QStringLiteral("Create Table GridDisp2 As Select GridType, Caption From GridDisp"));
        c.Execute(QStringLiteral("Drop Table GridDisp"));
        c.Execute(QStringLiteral("Alter Table GridDisp2 Rename To GridDisp"));
        // Carries a caption but no name; after the upgrade its Name must hold the caption.
        c.Execute(QStringLiteral("Insert Into GridDisp (GridType, Caption) Values (99999, '商品编码')"));
        c.Execute(QStringLiteral("Insert Into AnlyList (ID, Name, IsHide) Values (1, 'r', NULL)"));
    }
    // A read-only file is what a copied installation may bring. Init has to give the owner the
    // write bit before it can upgrade anything.
    QFile::setPermissions(sys, QFileDevice::ReadOwner);
    env.Init();
    // The owner's write bit, not the file's writability: root may write any file.
    EXPECT_TRUE(QFileInfo(sys).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(gDBSysVer, 2);
    EXPECT_EQ(GetDBSysVer(gDbSys.get()), 2);
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select Name From GridDisp Where GridType=99999")).toString(),
              QStringLiteral("商品编码"));
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select IsHide From AnlyList Where ID=1")).toInt(), 0);
    EXPECT_EQ(gSysVer, gDbSys->Scalar(QStringLiteral("Select Max(ValueF) From SysVer")).toInt());
}

// An error raised while the system database is upgraded is logged and ends
// the program; start-up does not go on.
TEST(SystemDb, AnErrorWhileUpgradingEndsTheProgram)
{
    StartupEnv env(db::Kind::File);
    {
        db::Connection c;
        c.Server = env.data() + QStringLiteral("/qrcfg.sys");
        ASSERT_TRUE(c.Open());
        // Level 0 makes the upgrade start with its first step, whose statement on AnlyList fails
        // against a table that already has the column.
        c.Execute(QStringLiteral("Update DBInfo Set DBSysVer=0"));
    }
    // The level-0 step's statement fails (the column is there) and raises.
    db::Connection::SetFailureHook([](const QString& sql, const QString&) {
        // Other failing statements pass through the hook untouched, so the error comes from this
        // one step.
        if (sql.contains(QStringLiteral("Alter Table AnlyList")))
            throw std::runtime_error("upgrade raised");
    });
    // The hook is static and would outlive the test. The guard is declared after env and so runs
    // before it is destroyed, also when the test leaves early.
    const auto guard = qScopeGuard([] { db::Connection::SetFailureHook({}); });
    EXPECT_THROW(env.Init(), startup::ProgramEnded);
    EXPECT_TRUE(readLog().contains(QStringLiteral("mdlSystemInitDbSys(")));
    EXPECT_TRUE(readLog().contains(QStringLiteral("upgrade raised")));
}

TEST(SystemDb, BaseFolderFollowsRunInfoAndMissingFilesEnd)
{
    StartupEnv env(db::Kind::File);
    // The env's own file says RunInfo=0, which looks in the Data folder inside the program folder.
    // With 1 the program looks one level higher, where there is no file yet.
    env.WriteIni(QStringLiteral("[SysInfo]\nRunInfo=1\n"));
    // With RunInfo 1 the databases lie in Data/ beside the program folder.
    EXPECT_THROW(env.Init(), startup::ProgramEnded);
    const QString expected = env.path(QStringLiteral("Data/qrcfg.sys"));
    EXPECT_EQ(env.Messages().last(), QStringLiteral("系统文件丢失【") + expected + QStringLiteral("】，请重新安装软件！"));

    QDir().mkpath(env.path(QStringLiteral("Data")));
    QFile::copy(env.data() + QStringLiteral("/qrcfg.sys"), expected);
    // The first Init ended halfway. Running it again in the same process must still succeed once
    // the file is in place, and must open the copy, not the file under the program folder.
    env.Init();
    EXPECT_EQ(gDbSys->Server, expected);

    // A file that is no database does not open.
    QFile::remove(expected);
    QFile junk(expected);
    junk.open(QIODevice::WriteOnly);
    junk.write("not a database file at all, just text");
    // Closing writes the buffered text to disk; before that Init could meet an empty file, which
    // SQLite accepts as a new database.
    junk.close();
    // Emptied so that the last check sees just the folder opened for this failure. The program
    // folder is shown to the user because the message sends them there.
    env.opened.clear();
    EXPECT_THROW(env.Init(), startup::ProgramEnded);
    EXPECT_EQ(env.Messages().last(), QStringLiteral("初始化系统文件失败，请修复系统!可以到软件的安装目录点击强制绿化！"));
    EXPECT_EQ(env.opened, QStringList{env.bin()});
}

TEST(DbVersion, MissingTablesReadAsZero)
{
    StartupEnv env(db::Kind::File);
    db::Connection empty;
    empty.Server = env.path(QStringLiteral("empty.sys"));
    // SQLite takes a file of zero bytes for a database without tables, so Open succeeds and each
    // version query meets a missing table.
    QFile f(empty.Server);
    f.open(QIODevice::WriteOnly);
    f.close();
    ASSERT_TRUE(empty.Open());
    // Set to something other than 0 so that the check on gDBVer proves the global is overwritten,
    // not merely that 0 is returned.
    gDBVer = 7;
    EXPECT_EQ(GetDBVer(&empty), 0);
    EXPECT_EQ(gDBVer, 0);
    EXPECT_EQ(GetDBSysVer(&empty), 0);
    EXPECT_EQ(GetSysVer(&empty), 0);
    EXPECT_EQ(GetDBVer(nullptr), 0);
}

TEST(ConfigMerge, RunsOnceAndWritesAMissingMark)
{
    StartupEnv env(db::Kind::File);
    QList<QStringList> copies;
    // Stands in for the copying service and records its arguments, so the test sees what would be
    // merged without moving a row. It must be set after env is made, as the constructor resets the
    // services.
    startup::services().gridDispImpExpSingle = [&copies](int dir, int key, const QString& master, const QString& detail,
                                                          const QString& keyField, db::Connection&) {
        copies << QStringList{QString::number(dir), QString::number(key), master, detail, keyField};
        return true;
    };
    // The edition's configuration file: one grid definition and one bill kind.
    const QString cfg = env.data() + QStringLiteral("/dftcfg.sys");
    ASSERT_TRUE(data::WriteTemplateFile(cfg, data::TemplateKind::Style));
    {
        db::Connection c;
        c.Server = cfg;
        ASSERT_TRUE(c.Open());
        c.Execute(QStringLiteral("Insert Into GridList (GridType) Values (120)"));
        c.Execute(QStringLiteral("Insert Into OrderList (ID) Values (7)"));
    }
    env.Init();
    gDftCfgFile = QStringLiteral("dftcfg.sys");
    // Without a row here there is no mark of an earlier merge. DBSysInit therefore has to run the
    // merge and also insert the mark, as an update alone would find nothing to change.
    gDbSys->Execute(QStringLiteral("Delete From SysInfo"));

    DBSysInit();
    // One line for each recorded call: direction, key value, master table, detail table and the
    // field joining them. The grid definition comes before the bill kind.
    const QList<QStringList> expected{{"1", "120", "GridList", "GridDisp", "GridType"},
                                      {"1", "7", "OrderList", "OrderField", "ObjID"}};
    EXPECT_EQ(copies, expected);
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select ValueF From SysInfo")).toInt(), 1);

    copies.clear();
    // The mark written by the first run stops this one before it copies anything.
    DBSysInit();
    EXPECT_TRUE(copies.isEmpty());

    // A file that lacks one family's table is not marked as merged.
    {
        db::Connection c;
        c.Server = cfg;
        ASSERT_TRUE(c.Open());
        ASSERT_TRUE(c.Execute(QStringLiteral("Drop Table DBTblList")));
    }
    gDbSys->Execute(QStringLiteral("Delete From SysInfo"));
    DBSysInit();
    EXPECT_EQ(copies, expected);
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select count(*) From SysInfo Where ValueF=1")).toInt(), 0);
    copies.clear();
    // With no mark left by the incomplete run, the next one starts over and copies both entries
    // again, so the copying has to bear being repeated.
    DBSysInit();
    EXPECT_EQ(copies, expected);
}

TEST(InitSysInfo, FillsTheMachineIdentityAndLoginTime)
{
    StartupEnv env(db::Kind::File);
    InitSoftInfo();
    // One call does what Init of the env does in separate steps: afterwards the system database is
    // open and the work folders exist.
    InitSysInfo();
    ASSERT_TRUE(gDbSys && gDbSys->IsOpen());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(gLoginTime).hasMatch());
    EXPECT_FALSE(gComputerName.isEmpty());
    EXPECT_TRUE(QFileInfo(gDftPathWork + QStringLiteral("/Data")).isDir());

    // A DBType that is not a number ends the initialisation with one log line.
    env.WriteIni(QStringLiteral("[DBSet]\nDBType=x\n"));
    // Dropped first, so that a connection found after the next call could only be a new one. It
    // stays empty because the bad DBType stops the work before the database is opened.
    gDbSys.reset();
    // The same kind of value makes InitDBSetting throw when called directly; here the error is
    // caught and logged, and the call returns normally.
    InitSysInfo();
    EXPECT_FALSE(gDbSys);
    EXPECT_TRUE(readLog().contains(QStringLiteral("mdlSystemInitSysInfo()")));
}
