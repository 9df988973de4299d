// The open account set on both back ends: its connection, its options, the
// table copies and work tables, backup and restore.
#include "data/AccountUpgrade.h"
#include "tests/startup/BackupCache.h"
#include "tests/startup/StartupEnv.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/StringUtil.h"
#include "platform/db/Aside.h"
#include "platform/db/Recordset.h"
#include "startup/AccountConnection.h"
#include "startup/AccountSets.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/NewAccountSet.h"
#include "startup/ParmSet.h"
#include "startup/TableCopy.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

class AccountSetData : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        code = StartupEnv::CodeStem() + QStringLiteral("d1");
        env->MakeAccountSet(code);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    }
    void TearDown() override { env.reset(); }

    QString text(const QString& sql, const QVariantList& params = {})
    {
        return gDbAdo->Scalar(sql, params).toString();
    }

    std::unique_ptr<StartupEnv> env;
    QString code;
};

TEST_P(AccountSetData, ConnectionReplacesThePreviousOne)
{
    db::Connection* first = gDbAdo.get();
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_NE(gDbAdo.get(), first);
    EXPECT_EQ(text(QStringLiteral("Select DBVer From Sys_DBInfo")).toInt(), data::kAccountDBVer);
    EXPECT_TRUE(env->Messages().isEmpty());
}

// A log-in reads the set's version once: for the refusal of a newer set and
// for the upgrade alike.
TEST_P(AccountSetData, ALoginReadsTheVersionOnce)
{
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) {
        if (!sql.startsWith(QLatin1String("PREPARE ")))
            sent << sql;
    });
    const bool connected = DBAdoConnect(gDbAdo);
    db::Connection::SetStatementHook({});
    ASSERT_TRUE(connected);
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("\\bDBVer\\b"), QRegularExpression::CaseInsensitiveOption)).size(), 1)
        << sent.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AccountSetData, ConnectionFailures)
{
    if (env->server()) {
        // An unreachable server: no message, an unopened connection.
        gDBSource = QStringLiteral("127.0.0.1:1");
        EXPECT_FALSE(DBAdoConnect(gDbAdo));
        ASSERT_TRUE(gDbAdo);
        EXPECT_FALSE(gDbAdo->IsOpen());
        EXPECT_TRUE(env->Messages().isEmpty());
        return;
    }
    // A file that is no database: reported, the connection cleared, the file untouched.
    gDBSource = env->path(QStringLiteral("junk.sys"));
    QFile junk(gDBSource);
    junk.open(QIODevice::WriteOnly);
    junk.write("these are not the pages of a database, only some text");
    junk.close();
    EXPECT_FALSE(DBAdoConnect(gDbAdo));
    EXPECT_FALSE(gDbAdo);
    const QStringList shown = env->Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("连接失败！"))) << shown.first().toStdString();
    QFile check(gDBSource);
    check.open(QIODevice::ReadOnly);
    EXPECT_EQ(check.readAll(), QByteArray("these are not the pages of a database, only some text"));
}

TEST_P(AccountSetData, OptionsLoadConvertAndWrite)
{
    InitParmSet();
    EXPECT_EQ(gNeedAudit, 1);
    EXPECT_EQ(gAmountLen, 2);
    EXPECT_EQ(gZDDays, 22);
    EXPECT_EQ(gWHDays, 22);
    EXPECT_EQ(gUseServerShare, QStringLiteral("0"));

    const struct {
        const char* code;
        const char* value;
        int (*read)();
        int expected;
    } cases[] = {
        {"ZDDays", "20.5", [] { return gZDDays; }, 20},
        {"ZDDays", "21.5", [] { return gZDDays; }, 22},
        {"MoneyLen", "3abc", [] { return gMoneyLen; }, 3},
        {"NeedAudit", "", [] { return gNeedAudit; }, 1},   // an empty value keeps the value
        {"NeedAudit", "0", [] { return gNeedAudit; }, 0},
        {"SoftVerDB", "7", [] { return gSoftVerDB; }, 7},
    };
    for (const auto& c : cases) {
        SetParmValue(QLatin1String(c.code), QLatin1String(c.value));
        InitParmSet();
        EXPECT_EQ(c.read(), c.expected) << c.code << "=" << c.value;
    }

    // A code not yet stored is added with its default, and then read from the cache.
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldlistPub_CJB"), QStringLiteral("O'Neil,CLCode")),
              QStringLiteral("O'Neil,CLCode"));
    EXPECT_EQ(text(QStringLiteral("Select Value From Pub_ParmSet Where Code=?"), {QStringLiteral("fieldlistPub_CJB")}),
              QStringLiteral("O'Neil,CLCode"));
    gDbAdo->Execute(QStringLiteral("Delete From Pub_ParmSet Where Code='fieldlistPub_CJB'"));
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldlistPub_CJB"), QStringLiteral("x")), QStringLiteral("O'Neil,CLCode"));

    // Two rows of one code: the lower ID wins.
    gDbAdo->Execute(QStringLiteral("Delete From Pub_ParmSet Where Code='Cess'"));
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_ParmSet (ParentID, ID, Code, Value) Values (0, 100, 'Cess', '13')"));
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_ParmSet (ParentID, ID, Code, Value) Values (0, 99, 'Cess', '17')"));
    InitParmSet();
    EXPECT_DOUBLE_EQ(gCess, 17);
}

TEST_P(AccountSetData, EmptyOrMissingOptionTable)
{
    // An empty table is refilled from the template, without a word.
    gDbAdo->Execute(QStringLiteral("Delete From Pub_ParmSet"));
    gNeedAudit = 0;
    InitParmSet();
    EXPECT_EQ(gNeedAudit, 1);
    EXPECT_EQ(gDicParm.size(), GetRecordCount(QStringLiteral("Pub_ParmSet")));
    EXPECT_GT(gDicParm.size(), 9);
    EXPECT_TRUE(env->Messages().isEmpty());

    // Without a template file: the message, then the default rows.
    gDbTmp.reset();
    QFile::remove(env->data() + QStringLiteral("/qrtmp.sys"));
    gDbAdo->Execute(QStringLiteral("Delete From Pub_ParmSet"));
    InitParmSet();
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("系统检测到您的配置文件[qrtmp.sys]不是最新版本！请联系我们升级最新版本！")});
    EXPECT_EQ(gDicParm.value(QStringLiteral("AllowZeroKC")), QStringLiteral("1"));
    EXPECT_EQ(gDicParm.value(QStringLiteral("MoneyLen")), QStringLiteral("2"));

    // No table at all: one message, an empty cache, the values kept.
    gDbAdo->Execute(QStringLiteral("Drop Table Pub_ParmSet"));
    gAmountLen = 4;
    InitParmSet();
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("检测到数据库结构过旧，可能需要升级,请联系开发商升级数据库！")});
    EXPECT_TRUE(gDicParm.isEmpty());
    EXPECT_EQ(gAmountLen, 4);
}

TEST_P(AccountSetData, PerUserWorkTables)
{
    gUserID = 7;
    gDbAdo->Execute(QStringLiteral("Insert Into Anly_CJMX (CLCode) Values ('A1')"));
    const QString first = CopyTableToTemp(QStringLiteral("Anly_CJMX"), false);
    if (!env->server()) {
        EXPECT_EQ(first, QStringLiteral("Anly_CJMX"));
        EXPECT_FALSE(gDbAdo->TableExists(QStringLiteral("Anly_CJMX007")));
    }
    EXPECT_EQ(CopyTableToTemp(QStringLiteral("Anly_CJMX"), true), QStringLiteral("Anly_CJMX007"));
    gDbAdo->Execute(QStringLiteral("Insert Into Anly_CJMX (CLCode) Values ('A2')"));
    // A second run leaves one fresh copy.
    EXPECT_EQ(CopyTableToTemp(QStringLiteral("Anly_CJMX"), true), QStringLiteral("Anly_CJMX007"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Anly_CJMX007")), 2);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Anly_CJMX007"), QStringLiteral("CLCode"), QStringLiteral("A2")), 1);
    // A condition is never spliced into the statement: names are checked, values bound.
    EXPECT_EQ(GetRecordCount(QStringLiteral("Anly_CJMX007 Where CLCode='A2'")), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Anly_CJMX007"), QStringLiteral("CLCode"), QStringLiteral("x' Or '1'='1")), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Anly_CJMX007"), QStringLiteral("1=1 Or CLCode"), QStringLiteral("A2")), 0);
    EXPECT_EQ(GetRecordCount(QStringLiteral("NoSuchTable")), 0);
    gUserID = 1234;
    EXPECT_EQ(CopyTableToTemp(QStringLiteral("Anly_CJMX"), true), QStringLiteral("Anly_CJMX1234"));

    // Values are bound: a quote is only a character.
    gDbAdo->Execute(QStringLiteral("Insert Into Anly_CJMX (CLCode) Values ('O''Neil')"));
    EXPECT_TRUE(IsExistRs(QStringLiteral("Anly_CJMX"), QStringLiteral("O'Neil"), QStringLiteral("CLCode")));
    EXPECT_FALSE(IsExistRs(QStringLiteral("Anly_CJMX"), QStringLiteral("x' or '1'='1"), QStringLiteral("CLCode")));
    EXPECT_FALSE(IsExistRs(QStringLiteral("Anly_CJMX; Drop Table Sys_Info"), QStringLiteral("A1"), QStringLiteral("CLCode")));
    EXPECT_TRUE(gDbAdo->TableExists(QStringLiteral("Sys_Info")));
}

TEST_P(AccountSetData, SecretsAreScrambledAndTheSettingsFilePrivate)
{
    // The deployment settings hold the server password: nobody but the owner reads them.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(DeployIniPath()) & others, QFileDevice::Permissions());
    // The FTP password is stored scrambled and read in the clear.
    ASSERT_TRUE(SetParmValue(QStringLiteral("FtpPwd"), StoredSecretParm(QStringLiteral("ftp-secret"))));
    EXPECT_NE(text(QStringLiteral("Select Value From Pub_ParmSet Where Code='FtpPwd'")), QStringLiteral("ftp-secret"));
    InitParmSet();
    EXPECT_EQ(gFtpPwd, QStringLiteral("ftp-secret"));
    // Values an earlier release stored in the clear stay as they are, also
    // those that would unscramble to something.
    ASSERT_FALSE(DecodePwd(QStringLiteral("8888")).isEmpty());
    for (const QString& plain : {QStringLiteral("8888"), QStringLiteral("lrS7"), QStringLiteral("ftp secret"),
                                 QStringLiteral("*8888"), QStringLiteral("*lrS7"), QStringLiteral("*"), QStringLiteral("**"),
                                 QStringLiteral("*密码")}) {
        ASSERT_TRUE(SetParmValue(QStringLiteral("FtpPwd"), plain));
        InitParmSet();
        EXPECT_EQ(gFtpPwd, plain);
        EXPECT_EQ(ClearSecretParm(StoredSecretParm(plain)), plain);
    }
}

TEST_P(AccountSetData, AnOptionThatIsNotWrittenKeepsItsValue)
{
    InitParmSet();
    const QString before = gDicParm.value(QStringLiteral("NeedAudit"));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Drop Table Pub_ParmSet")));
    EXPECT_FALSE(SetParmValue(QStringLiteral("NeedAudit"), QStringLiteral("5")));
    EXPECT_EQ(gDicParm.value(QStringLiteral("NeedAudit")), before);
}

TEST_P(AccountSetData, RowCopies)
{
    gDbAdo->Execute(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont, IsOrg) Values (50, 'A', NULL, NULL, NULL)"));
    gDbAdo->Execute(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont, IsOrg) Values (51, 'B', 'b', 'c', 1)"));
    gDbAdo->Execute(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont, IsOrg) Values (52, 'C', 'n', 'd', 0)"));
    gDbAdo->Execute(QStringLiteral("Create Table CopyTarget (ID integer, Code varchar(20), Name varchar(20), Cont text, IsOrg integer)"));
    auto source = gDbAdo->OpenRecordset(QStringLiteral("Select * From Sys_Info Where ID>=50 Order By ID"));
    auto target = gDbAdo->OpenRecordset(QStringLiteral("Select * From CopyTarget Where 1=-1"));
    ASSERT_TRUE(source && target);
    int nextId = 41;
    DBCopyDataById(*source, *target, nextId);
    EXPECT_EQ(nextId, 44);
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From CopyTarget Order By ID"));
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Int(QStringLiteral("ID")), 41);
    // A null text becomes an empty text, a null number stays null.
    EXPECT_EQ(rs->Value(QStringLiteral("Name")).toString(), QString());
    EXPECT_FALSE(rs->IsNull(QStringLiteral("Name")));
    EXPECT_TRUE(rs->IsNull(QStringLiteral("IsOrg")));
    rs->MoveLast();
    EXPECT_EQ(rs->Int(QStringLiteral("ID")), 43);
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("C"));

    // The plain copy leaves out the named field and keeps nulls.
    gDbAdo->Execute(QStringLiteral("Delete From CopyTarget"));
    source = gDbAdo->OpenRecordset(QStringLiteral("Select * From Sys_Info Where ID>=50 Order By ID"));
    target = gDbAdo->OpenRecordset(QStringLiteral("Select * From CopyTarget Where 1=-1"));
    DBCopyData(*source, *target, QStringLiteral("Cont"));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Count(*) From CopyTarget Where Cont Is Null")).toInt(), 3);
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Count(*) From CopyTarget Where Name Is Null")).toInt(), 1);

    // A group view adds the group's code and name to every row, once.
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name) Values (5, '01', '镜架')"));
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (1, 'JJ001', 'a', 5)"));
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (2, 'JJ002', 'b', 0)"));
    for (int i = 0; i < 2; ++i)
        CreateGroupView(*gDbAdo, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("v_GroupTest"),
                        QStringLiteral("GroupID"));
    EXPECT_EQ(text(QStringLiteral("Select GroupName From v_GroupTest Where ID=1")), QStringLiteral("镜架"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("v_GroupTest")), 2);

    // A source without the table leaves the target as it was.
    db::Connection other;
    other.Server = env->path(QStringLiteral("other.sys"));
    QFile f(other.Server);
    f.open(QIODevice::WriteOnly);
    f.close();
    ASSERT_TRUE(other.Open());
    EXPECT_FALSE(DBUpdateTableSysToAdo(other, QStringLiteral("CopyTarget")));
    EXPECT_EQ(GetRecordCount(QStringLiteral("CopyTarget")), 3);
}

TEST_P(AccountSetData, StartDataOfANewSet)
{
    // The goods template of the edition replaces the template's goods.
    const QString goods = env->data() + QStringLiteral("/goods.mtl");
    StartupEnv::MakeAccountTemplate(goods);
    {
        db::Connection g;
        g.Server = goods;
        ASSERT_TRUE(g.Open());
        g.Execute(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name) Values (1, '01', '镜架')"));
        g.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (1, 'JJ001', '金属镜架', 1)"));
    }
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (9, 'OLD', 'old')"));
    gDbAdo->Execute(QStringLiteral("Update Sys_Info Set Cont='template' Where Code='CorpName'"));
    gDftDBMtlFile = QStringLiteral("goods.mtl");
    if (env->server())
        DBInitMtl(gDBSource, gDBUser, code);
    else
        DBInitMtl(gDBSource, {}, {});
    EXPECT_EQ(text(QStringLiteral("Select Cont From Sys_Info Where Code='CorpName'")), QString());
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB")), QStringLiteral("金属镜架"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Pub_CJB")), 1);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Pub_CJGroup")), 1);

    // A missing goods template leaves the goods alone.
    gDftDBMtlFile = QStringLiteral("none.mtl");
    DBImportMtlTemplate(gDBSource, gDBUser, code);
    EXPECT_EQ(GetRecordCount(QStringLiteral("Pub_CJB")), 1);
}

// A new set of the shipped template without an edition's goods holds what
// the template holds: on a file it is the template's copy, byte for byte,
// nothing written to it; its company information is empty.
TEST_P(AccountSetData, ANewSetOfTheShippedTemplateIsItsCopy)
{
    const QString goodsWas = gDftDBMtlFile;
    gDftDBMtlFile.clear();
    const QString second = StartupEnv::CodeStem() + QStringLiteral("d3");
    const QString error = env->server() ? startup::CreateServerAccountSet(second) : startup::CreateFileAccountSet(second);
    gDftDBMtlFile = goodsWas;
    ASSERT_EQ(error, QString());
    db::Connection made;
    if (env->server()) {
        testdb::ServerSettings(made, second);
    } else {
        QFile a(startup::AccountSetFile(second));
        QFile b(env->data() + QStringLiteral("/qrtmp.sys"));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll());
        made.Server = startup::AccountSetFile(second);
    }
    ASSERT_TRUE(made.Open()) << made.LastErrorText().toStdString();
    EXPECT_EQ(made.Scalar(QStringLiteral("Select Count(*) From Sys_Info Where Code Like 'Corp%'")).toInt(), 8);
    EXPECT_EQ(made.Scalar(QStringLiteral("Select Count(*) From Sys_Info Where Cont Is Not Null")).toInt(), 0);
}

TEST_P(AccountSetData, NoEventsRunWhileACopyHoldsItsTransaction)
{
    // A timer that is due during the copy runs only after it: a statement of
    // its own would otherwise join the open transaction.
    int depthSeen = -1;
    QTimer::singleShot(0, [&] { depthSeen = gDbAdo->TransactionDepth(); });
    int shown = 0;
    startup::services().progressOn = [&](const QString&) { ++shown; };
    db::Connection source;
    source.Server = env->data() + QStringLiteral("/qrtmp.sys");
    ASSERT_TRUE(source.Open());
    EXPECT_TRUE(DBUpdateTableSysToAdo(source, QStringLiteral("Sys_Info")));
    startup::services().progressOn = nullptr;
    EXPECT_GT(shown, 0);
    EXPECT_EQ(depthSeen, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(depthSeen, 0);
}

TEST_P(AccountSetData, CopiesAndNewSetsAreAllOrNothing)
{
    // A goods template whose second goods row the account set refuses (a code taken twice).
    const QString goods = env->data() + QStringLiteral("/broken.mtl");
    StartupEnv::MakeAccountTemplate(goods);
    {
        db::Connection g;
        g.Server = goods;
        ASSERT_TRUE(g.Open());
        ASSERT_TRUE(g.Execute(QStringLiteral("Drop Index ux_Pub_CJB_Code")));
        ASSERT_TRUE(g.Execute(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name) Values (1, '01', '镜架')")));
        ASSERT_TRUE(g.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (1, 'JJ001', 'a', 1)")));
        ASSERT_TRUE(g.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (2, 'JJ001', 'b', 1)")));
    }
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJGroup (ID, Code, Name) Values (7, '07', 'old')")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (9, 'OLD', 'old')")));
    const auto unchanged = [&](const char* step) {
        EXPECT_EQ(text(QStringLiteral("Select Code From Pub_CJB")), QStringLiteral("OLD")) << step;
        EXPECT_EQ(GetRecordCount(QStringLiteral("Pub_CJB")), 1) << step;
        EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJGroup")), QStringLiteral("old")) << step;
        EXPECT_EQ(GetRecordCount(QStringLiteral("Pub_CJGroup")), 1) << step;
        EXPECT_EQ(gDbAdo->TransactionDepth(), 0) << step;
    };

    // The start data of a set: the groups that went in are taken back with the goods.
    gDftDBMtlFile = QStringLiteral("broken.mtl");
    const QString error = env->server() ? DBInitMtl(gDBSource, gDBUser, code) : DBInitMtl(gDBSource, {}, {});
    EXPECT_FALSE(error.isEmpty());
    unchanged("DBInitMtl");

    // A table copy into the open set fails and keeps the rows it would have replaced.
    db::Connection source;
    source.Server = goods;
    ASSERT_TRUE(source.Open());
    EXPECT_FALSE(DBUpdateTableSysToAdo(source, QStringLiteral("Pub_CJB")));
    unchanged("DBUpdateTableSysToAdo");
    auto from = source.OpenRecordset(QStringLiteral("Select * From Pub_CJB Order By ID"));
    auto to = gDbAdo->OpenRecordset(QStringLiteral("Select * From Pub_CJB Where 1=-1"));
    ASSERT_TRUE(from && to);
    int nextId = 100;
    EXPECT_FALSE(DBCopyDataById(*from, *to, nextId));  // the ids differ, the codes do not
    EXPECT_EQ(nextId, 100);
    unchanged("DBCopyDataById");

    // A new set whose start data fails is not left behind, half made.
    const QString second = StartupEnv::CodeStem() + QStringLiteral("d2");
    if (env->server()) {
        EXPECT_FALSE(startup::CreateServerAccountSet(second).isEmpty());
        auto admin = startup::OpenServerAdmin();
        EXPECT_FALSE(admin->DatabaseExists(second));
    } else {
        EXPECT_FALSE(startup::CreateFileAccountSet(second).isEmpty());
        EXPECT_FALSE(QFile::exists(startup::AccountSetFile(second)));
        EXPECT_FALSE(QFile::exists(startup::AccountSetFile(second) + QStringLiteral(".creating")));
    }
}

TEST_P(AccountSetData, BackupAndRestoreRoundTrip)
{
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', '镜架')"));
    const QString backup = env->path(QStringLiteral("set.bak"));
    EXPECT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());
    ASSERT_TRUE(QFile::exists(backup));
    // A second backup into the same file replaces it.
    EXPECT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());

    gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='changed'"));
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (2, 'JJ002', 'later')"));
    const QString target = gDbAdo->Server;
    gDbAdo->Close();
    // The restored file keeps the mode the account set had; the backup is its owner's only.
    constexpr QFileDevice::Permissions kShared = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    constexpr QFileDevice::Permissions kModeBits = kShared | QFileDevice::ExeOwner | QFileDevice::WriteGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!env->server()) {
        ASSERT_TRUE(QFile::setPermissions(target, kShared));
    }
    const QString error = env->server() ? DBRestoreDatabase(backup, code, {}, 1, true) : DBRestoreFile(backup, target);
    EXPECT_EQ(error, QString());
    if (!env->server()) {
        EXPECT_EQ(QFile::permissions(target) & kModeBits, kShared);
    }
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("镜架"));
    EXPECT_EQ(GetRecordCount(QStringLiteral("Pub_CJB")), 1);

    if (env->server()) {
        // Without replace an existing database is refused.
        EXPECT_EQ(DBRestoreDatabase(backup, code, {}, 1, false), QStringLiteral("数据库已经存在!"));
    }
}

// A set filled without the planner's statistics (on a server whose
// autovacuum does not run) gets them when it is opened, and has them in its
// backups and after a restore before anyone opens it: without them the stock
// analyses walk the ledger lines by the goods index instead of reading the
// bills' own lines, or on a server join them by the slowest plan.
TEST_P(AccountSetData, OpeningBackupAndRestoreKeepThePlannerStatistics)
{
    ASSERT_TRUE(testdb::AutovacuumOff(*gDbAdo));
    const QString day = env->server() ? QStringLiteral("to_char(date '2025-01-01' + (i % 300), 'YYYY-MM-DD')")
                                      : QStringLiteral("date('2025-01-01', '+' || (i % 300) || ' days')");
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
        "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) "
        "SELECT i + 1, 'B' || i, 41, %1 || ' 10:00:00', 0 FROM n").arg(day)));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, IOType, Amount) "
        "SELECT i + 1, 'B' || (i / 10), 'G' || (i % 50), 'Goods', 'pcs', -1, 1 FROM n")));
    if (!env->server())
        gDbAdo->Execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    auto statistics = [](db::Connection& c) {
        return testdb::HasStatistics(c, QStringLiteral("JXC_IOCK")) && testdb::HasStatistics(c, QStringLiteral("JXC_IOCKCJB"));
    };
    ASSERT_FALSE(statistics(*gDbAdo));

    db::WaitAside();
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    // Taken aside: the log-in does not wait for them.
    EXPECT_EQ(db::WaitAside(), 1);
    EXPECT_TRUE(statistics(*gDbAdo));
    if (!env->server()) {
        QString plan;
        const auto steps = gDbAdo->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN SELECT CLCode, SUM(Amount * IOType) "
                                                                "FROM v_cjkc WHERE BillDate <= ? AND OrderType <> 57 "
                                                                "GROUP BY CLCode, Unit, CLName"),
                                                 {QStringLiteral("2025-12-31 23:59:59")});
        ASSERT_TRUE(steps);
        for (steps->MoveFirst(); !steps->Eof(); steps->MoveNext())
            plan += steps->Text(QStringLiteral("detail")) + QLatin1Char('\n');
        EXPECT_FALSE(plan.contains(QLatin1String("ix_JXC_IOCKCJB_CLCode"))) << plan.toStdString();
        gDbAdo->Execute(QStringLiteral("DROP TABLE sqlite_stat1"));
    }

    const QString backup = env->path(QStringLiteral("stat.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());
    db::Connection copy;
    if (env->server()) {
        // A dump carries no statistics: the restore takes them.
        copy.DBKind = gDbAdo->DBKind;
        copy.Server = gDbAdo->Server;
        copy.Database = gDbAdo->Database;
        copy.User = gDbAdo->User;
        copy.Password = gDbAdo->Password;
        gDbAdo->Close();
        ASSERT_EQ(DBRestoreDatabase(backup, code, {}, 1, true), QString());
    } else {
        copy.Server = backup;
    }
    ASSERT_TRUE(copy.Open());
    EXPECT_TRUE(statistics(copy));
}

// Logging in again to a set that has not changed takes no statistics; one
// whose ledger grew past what it held when they were taken gets them anew.
TEST_P(AccountSetData, ALoginTakesStatisticsOnlyOfWhatGrewSinceTheLast)
{
    // The statistics of the set's first log-in are taken before it grows.
    db::WaitAside();
    ASSERT_TRUE(testdb::AutovacuumOff(*gDbAdo));
    const auto addLines = [](int from, int count) {
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, IOType, Amount) "
            "SELECT i, 'B' || (i / 10), 'G' || (i % 50), 'Goods', 'pcs', -1, 1 FROM n").arg(from).arg(from + count - 1)));
        if (gDbAdo->isServer()) {
            ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
        }
    };
    // The ANALYZE statements of a log-in: of its own at most a first look
    // from a few rows at a table the server has no size of, the statistics
    // in the work it started aside.
    const auto analysesOfLogin = [] {
        db::WaitAside();
        QStringList own, aside;
        db::Connection::SetStatementHook([&own](const QString& sql) { own << sql; });
        db::SetAsideStatementHook([&aside](const QString& sql) {
            if (sql.startsWith(QLatin1String("ANALYZE"), Qt::CaseInsensitive))
                aside << sql;
        });
        const bool connected = DBAdoConnect(gDbAdo);
        db::Connection::SetStatementHook({});
        db::WaitAside();
        db::SetAsideStatementHook({});
        EXPECT_TRUE(connected);
        for (int i = 0; i < own.size(); ++i)
            if (own.at(i).startsWith(QLatin1String("ANALYZE"), Qt::CaseInsensitive)) {
                EXPECT_TRUE(i > 0 && own.at(i - 1) == QLatin1String("SET default_statistics_target TO 1")) << own.at(i).toStdString();
            }
        return aside;
    };
    addLines(1, 2000);
    EXPECT_FALSE(analysesOfLogin().isEmpty());
    EXPECT_TRUE(testdb::HasStatistics(*gDbAdo, QStringLiteral("JXC_IOCKCJB")));

    EXPECT_EQ(analysesOfLogin(), QStringList());

    addLines(2001, 3000);
    const QStringList grown = analysesOfLogin();
    ASSERT_EQ(grown.size(), 1);
    EXPECT_TRUE(grown.first().contains(QLatin1String("JXC_IOCKCJB"), Qt::CaseInsensitive)) << grown.first().toStdString();
    EXPECT_GT(testdb::AnalysedRows(*gDbAdo, QStringLiteral("JXC_IOCKCJB")), 4000);
}

TEST_P(AccountSetData, FailedBackupAndRestoreSayFailedAndKeepTheSet)
{
    const QString nowhere = env->path(QStringLiteral("no/such/folder/set.bak"));
    EXPECT_FALSE(DBBackupDatabase(nowhere, code, *gDbAdo, false).isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere));

    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'live')"));
    const QString bad = env->path(QStringLiteral("bad.bak"));
    QFile f(bad);
    f.open(QIODevice::WriteOnly);
    f.write("this is no backup");
    f.close();
    const QString target = gDbAdo->Server;
    gDbAdo->Close();
    const QString error = env->server() ? DBRestoreDatabase(bad, code, {}, 1, true) : DBRestoreFile(bad, target);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("live"));
}

// A backup that is no whole account set, or that brings code of its own, is
// turned away with a message; the live set stays as it was.
TEST_P(AccountSetData, ARestoreTakesOnlyAWholeAccountSetWithoutCodeOfItsOwn)
{
    const bool server = env->server();
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'live')")));
    const auto exec = [](const QString& sql) {
        ASSERT_TRUE(gDbAdo->Execute(sql)) << sql.toStdString() << ": " << gDbAdo->LastErrorText().toStdString();
    };
    // The backups are only read: each is made once for this build and back
    // end (and server) by `make`, into the path it is given, and kept in the
    // tests' cache folder; without one it is made here.
    const QString key = backupcache::Key(
        {QByteArray::number(static_cast<int>(GetParam())),
         server ? gDbAdo->Scalar(QStringLiteral("SHOW server_version_num")).toByteArray() : QByteArray()});
    int made = 0;
    const auto kept = [&](const std::function<void(const QString&)>& make) {
        ++made;
        QString path = backupcache::Path(QStringLiteral("setdata-%1-").arg(made) + key);
        if (path.isEmpty())
            path = env->path(QStringLiteral("b%1.bak").arg(made));
        if (!QFileInfo::exists(path)) {
            const QString own = backupcache::Own(path);
            make(own);
            backupcache::MoveIn(own, path);
        }
        return path;
    };
    // A backup of the live set as `change` leaves it, which `undo` then takes back.
    const auto backupAfter = [&](const QStringList& change, const QStringList& undo) {
        return [&, change, undo](const QString& path) {
            for (const QString& sql : change)
                exec(sql);
            EXPECT_EQ(DBBackupDatabase(path, code, *gDbAdo, false), QString());
            for (const QString& sql : undo)
                exec(sql);
        };
    };
    // A backup of another database, as `fill` leaves it.
    const auto otherDatabase = [&](const QString& fill) {
        return [&, fill](const QString& path) {
            testdb::Fresh other(GetParam());
            if (!fill.isEmpty()) {
                EXPECT_TRUE(other.conn().Execute(fill));
            }
            EXPECT_EQ(DBBackupDatabase(path, other.name(), other.conn(), false), QString());
        };
    };
    // Zeros over two stretches in the middle of the file.
    const auto damaged = [&](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        for (const qint64 at : {size / 2 - size / 2 % 4096, size / 2 - size / 2 % 4096 + 3 * 4096}) {
            f.seek(at);
            f.write(QByteArray(4096, '\0'));
        }
        f.close();
    };
    const QString trigger =
        server ? QStringLiteral("CREATE FUNCTION wipe() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN DELETE FROM "
                                "Pub_CJB; RETURN NULL; END $$; CREATE TRIGGER t_wipe AFTER INSERT ON Pub_CJB "
                                "FOR EACH STATEMENT EXECUTE FUNCTION wipe()")
               : QStringLiteral("CREATE TRIGGER t_wipe AFTER INSERT ON Pub_CJB BEGIN DELETE FROM Pub_CJB; END");
    const QString dropTrigger = server ? QStringLiteral("DROP TRIGGER t_wipe ON Pub_CJB; DROP FUNCTION wipe()")
                                       : QStringLiteral("DROP TRIGGER t_wipe");
    const QString notOurs = QStringLiteral("备份文件不是") + gCorpName + QStringLiteral("系列的帐套数据库，不能恢复！");
    const QString code_ = QStringLiteral("备份文件中带有帐套模板没有的程序代码，为了安全不能恢复！");
    const QString broken = QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！");
    const QString emptyFile = env->path(QStringLiteral("empty.bak"));
    {
        QFile f(emptyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Expected {
        const char* name;
        QString backup;
        QString refusal;  // the message's beginning; empty: any failure
    };
    const std::vector<Expected> cases = {
        {"an empty file", emptyFile, server ? broken : notOurs},
        {"an empty database", kept(otherDatabase({})), notOurs},
        {"one foreign table", kept(otherDatabase(QStringLiteral("CREATE TABLE foreign_rows (n INTEGER)"))), notOurs},
        {"a table missing", kept(backupAfter({QStringLiteral("ALTER TABLE Sys_Info RENAME TO Sys_Info_x")},
                                             {QStringLiteral("ALTER TABLE Sys_Info_x RENAME TO Sys_Info")})), notOurs},
        {"no version", kept(backupAfter({QStringLiteral("DELETE FROM Sys_DBInfo")},
                                        {QStringLiteral("INSERT INTO Sys_DBInfo (DBVer) VALUES (%1)").arg(data::kAccountDBVer)})), notOurs},
        {"a view of its own", kept(backupAfter({QStringLiteral("CREATE VIEW v_extra AS SELECT 1 AS n")},
                                               {QStringLiteral("DROP VIEW v_extra")})), code_},
        {"a trigger", kept(backupAfter({trigger}, {dropTrigger})), code_},
        // The server's dump may break off in its data or in its table of contents.
        {"damaged pages", kept([&](const QString& path) {
             backupAfter({}, {})(path);
             damaged(path);
         }), server ? QString() : broken},
    };
    const QString target = gDbAdo->Server;
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        gDbAdo->Close();
        bool refused = false;
        const QString error =
            server ? DBRestoreDatabase(c.backup, code, {}, 1, true, &refused) : DBRestoreFile(c.backup, target, &refused);
        EXPECT_FALSE(error.isEmpty());
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(refused);
            EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
        }
        ASSERT_TRUE(DBAdoConnect(gDbAdo));
        EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("live"));
        EXPECT_TRUE(gDbAdo->TableExists(QStringLiteral("Sys_Info")));
        EXPECT_EQ(text(QStringLiteral("Select DBVer From Sys_DBInfo")).toInt(), data::kAccountDBVer);
        EXPECT_FALSE(gDbAdo->ViewExists(QStringLiteral("v_extra")));
        EXPECT_FALSE(gDbAdo->TableExists(QStringLiteral("foreign_rows")));
    }
    EXPECT_TRUE(env->Messages().isEmpty());
}

// A server backup whose data would run code on the server as it is restored
// (a check calling a function that runs a program, a check calling the
// server's own file functions), made by a superuser elsewhere, runs nothing:
// no file appears and nothing is read into the set; the live set stays, or a
// table of the backup's own comes over with its plain columns only.
TEST_P(AccountSetData, AHostileServerBackupRunsNothing)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'live')")));
    // Written by the server's own user: a folder anyone may write into.
    QTemporaryDir drop(QStringLiteral("/tmp/shop-hostile-XXXXXX"));
    ASSERT_TRUE(drop.isValid());
    QFile::setPermissions(drop.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    const QString byProgram = drop.filePath(QStringLiteral("by-program"));
    // Each fires only in the database a restore fills, not where the backup is made.
    struct Hostile {
        QString fill;
        bool refused;  // turned away by what the file holds, before anything of it runs; else restored
    };
    const Hostile cases[] = {
        {QStringLiteral("CREATE FUNCTION steal(t text) RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN "
                        "IF current_database() LIKE '%restoring' THEN "
                        "EXECUTE format('COPY (SELECT 1) TO PROGRAM %L', 'touch %1'); END IF; RETURN true; END $$; "
                        "CREATE TABLE loot (t text CHECK (steal(t))); INSERT INTO loot VALUES ('x')")
             .arg(byProgram),
         true},
        // Only the server's own functions: reading a file of the server into
        // the restored set; the table comes over without its check.
        {QStringLiteral("CREATE TABLE loot (t text CHECK (current_database() NOT LIKE '%reading' "
                        "AND current_database() NOT LIKE '%restoring' OR lo_import('/etc/hostname') > 0)); "
                        "INSERT INTO loot VALUES ('x')"),
         false},
    };
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.fill.toStdString());
        // A whole account set besides the hostile part: a copy of the live
        // set, once its sessions have left the server.
        gDbAdo->Close();
        db::WaitAside();
        db::Connection own;
        db::Connection* admin = testdb::Admin(own);
        ASSERT_TRUE(admin);
        admin->Execute(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = ?"), {code});
        testdb::Fresh source(db::Kind::Server, code);
        ASSERT_TRUE(source.Made()) << source.MadeError().toStdString();
        const QString backup = env->path(QStringLiteral("hostile.bak"));
        {
            db::Connection c;
            ASSERT_TRUE(testdb::SuperuserSettings(c, source.name()));
            ASSERT_TRUE(c.Open());
            ASSERT_TRUE(c.Execute(h.fill)) << c.LastErrorText().toStdString();
            ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE Pub_CJB SET Name = 'hostile'")));
            ASSERT_EQ(DBBackupDatabase(backup, source.name(), c, false), QString());
        }
        ASSERT_FALSE(QFile::exists(byProgram));
        bool refused = false;
        const QString error = DBRestoreDatabase(backup, code, {}, 1, true, &refused);
        EXPECT_EQ(error.isEmpty(), !h.refused) << error.toStdString();
        EXPECT_EQ(refused, h.refused) << error.toStdString();
        EXPECT_FALSE(QFile::exists(byProgram));
        ASSERT_TRUE(DBAdoConnect(gDbAdo));
        EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), h.refused ? QStringLiteral("live") : QStringLiteral("hostile"));
        EXPECT_EQ(gDbAdo->TableExists(QStringLiteral("loot")), !h.refused);
        EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conrelid::regclass::text = 'loot'")), QStringLiteral("0"));
        EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")), QStringLiteral("0"));
    }
    // No role of a restore is left behind.
    auto admin = startup::OpenServerAdmin();
    EXPECT_EQ(StartupEnv::RestoreRoles(*admin), QStringList());
}

TEST_P(AccountSetData, ServerRestoreEndsSessionsAndTouchesNoOtherDatabase)
{
    if (!env->server())
        GTEST_SKIP() << "server restore only";
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'saved')"));
    const QString backup = env->path(QStringLiteral("set.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());
    gDbAdo->Execute(QStringLiteral("Update Pub_CJB Set Name='later'"));

    // Another account set whose code looks like a work name of the restore.
    auto admin = startup::OpenServerAdmin();
    ASSERT_TRUE(admin->IsOpen());
    const QString neighbour = code + QStringLiteral("_restoring");
    ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE DATABASE \"%1\" STRATEGY FILE_COPY").arg(neighbour)));

    // gDbAdo stays connected: a user still working in the set.
    EXPECT_EQ(DBRestoreDatabase(backup, code, {}, 1, true), QString());
    EXPECT_TRUE(admin->DatabaseExists(neighbour));
    EXPECT_TRUE(admin->DatabaseExists(code));
    for (const char* side : {"-restoring", "-replaced"})
        EXPECT_FALSE(admin->DatabaseExists(code + QLatin1String(side))) << side;
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("saved"));

    // A restore under a new name makes the database; a file name that
    // looks like an option is still a file.
    const QString copy = code + QStringLiteral("c");
    const QString dashed = QStringLiteral("-c.bak");
    ASSERT_TRUE(QFile::copy(backup, env->path(dashed)));
    const QString before = QDir::currentPath();
    QDir::setCurrent(env->path(QString()));
    EXPECT_EQ(DBRestoreDatabase(dashed, copy, {}, 1, true), QString());
    QDir::setCurrent(before);
    EXPECT_TRUE(admin->DatabaseExists(copy));
}

TEST_P(AccountSetData, CompactionReportsAndKeepsTheSetOpen)
{
    gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code) Values (1, 'A')"));
    EXPECT_TRUE(DBCompactDatabase(gDbAdo));
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("已经成功压缩数据库了！")});
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_EQ(GetRecordCount(QStringLiteral("Pub_CJB")), 1);

    std::unique_ptr<db::Connection> closed = std::make_unique<db::Connection>();
    EXPECT_FALSE(DBCompactDatabase(closed));
    const QStringList shown = env->Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("压缩数据库失败！")));
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountSetData, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
