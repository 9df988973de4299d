#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "startup/Edition.h"
#include "platform/msgbox/MsgBox.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "tests/security/LoginFixture.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

TEST(PermString, OnlyCapitalAAtThePositionAllows)
{
    struct Case {
        const char* perm;
        int position;
        bool allowed;
    } cases[] = {
        {"AAAAXXX", 1, true},  {"AAAAXXX", 4, true},  {"AAAAXXX", 5, false}, {"AAAAXXX", 8, false},
        {"AAAS", 4, false},    {"aAAA", 1, false},    {"", 1, false},        {"A", 0, false},
        {"XXXXXXA", 7, true},
    };
    for (const Case& c : cases) {
        clsPerm p;
        p.PermString = QString::fromLatin1(c.perm);
        EXPECT_EQ(p.IsValidOper(c.position), c.allowed) << c.perm << " @" << c.position;
    }
    clsPerm r;
    r.PermString = QStringLiteral("|12|");
    EXPECT_TRUE(r.IsValidRpt(12));
    EXPECT_FALSE(r.IsValidRpt(1));
    EXPECT_FALSE(r.IsValidRpt(2));
    clsPerm k;
    k.PermString = QStringLiteral("XXXXA");
    EXPECT_TRUE(k.IsValidOperByKey(QStringLiteral("R5")));
    EXPECT_FALSE(k.IsValidOperByKey(QStringLiteral("R4")));
}

TEST(PropertyTab, RightsAreKeptUnderTheGridTypeOrTheTab)
{
    struct Case {
        int edition, tabId, controlType, gridType, msgId;
    } cases[] = {
        {60, 3, 5, 6082, 16082}, {60, 3, 6, 77, 10077}, {60, 3, 1, 77, 0},
        {82, 3, 1, 77, 200382},  {38, 4, 5, 77, 200438},
    };
    const int edition = gSoftID;
    for (const Case& k : cases) {
        gSoftID = k.edition;
        EXPECT_EQ(GetPropGridType(k.tabId, k.controlType, k.gridType), k.msgId) << k.edition << "/" << k.controlType;
    }
    gSoftID = edition;
}

TEST(DataRole, TablePairsGiveTheirBase)
{
    EXPECT_EQ(GetDataPermRole(QStringLiteral("JXC_CK")), 102000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("Pub_CJB")), 105000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("pub_vengroup")), 110000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("Pub_Customer")), 120000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("htb")), 140000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("equipment")), 150000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("RS_Employee")), 170000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("hotel")), 310000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("cy_table")), 320000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("yl_sp")), 2740000);
    EXPECT_EQ(GetDataPermRole(QStringLiteral("Nothing")), 0);
}

class PermissionDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        auto& c = fresh->conn();
        for (const char* ddl : {
                 "CREATE TABLE Sys_Roles (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code VARCHAR(20), "
                 "Name VARCHAR(50), PermString VARCHAR(20), OrderNo INTEGER)",
                 "CREATE TABLE Sys_Permission (UserID INTEGER, RoleID INTEGER, PermString TEXT, "
                 "PRIMARY KEY (UserID, RoleID))",
                 "CREATE TABLE JXC_CK (ID INTEGER PRIMARY KEY, Name VARCHAR(50), OrderNo INTEGER)",
             })
            ASSERT_TRUE(c.Execute(QString::fromLatin1(ddl))) << c.LastErrorText().toStdString();
        // Catalogue: first level under 1; group 10 holds 1084 and group 20, which holds 1300.
        const QVariantList roles[] = {
            {10, 1, "0", "单据", ""},         {11, 1, "1272", "用户设置", "AXXXXXX"},
            {12, 1, "1249", "用户设置", "AAAAAAA"}, {13, 10, "1084", "销售单", "AAAAXXX"},
            {20, 10, "", "子组", ""},           {21, 20, "1300", "深层", "XXXXXXX"},
            {22, 1, "1500", "空串", ""},        {23, 1, "100060", "报表", ""},
            {30, 99, "1999", "别的版本", "AAAAAAA"},
        };
        for (const auto& r : roles)
            ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString) "
                                                 "VALUES (?,?,?,?,?)"), r));
        const QVariantList perms[] = {
            {5, 21, "AAAAAAA"}, {5, 11, "XXXXXXX"}, {6, 13, "XXXXXXX"}, {5, 100060, "|12|"},
            {5, 102060, "|2|"}, {5, 120060, "|3|5|"}, {5, 110060, "|"},
        };
        for (const auto& p : perms)
            ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO Sys_Permission VALUES (?,?,?)"), p));
        for (const QVariantList& w : {QVariantList{1, "总仓", 2}, QVariantList{2, "门店'仓", 1}})
            ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO JXC_CK VALUES (?,?,?)"), w));
        gDbAdo = fresh->openAnother();
        gRoleStrIndex = QStringLiteral("1");
        gUserID = 5;
        gUserName = QStringLiteral("张三");
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        gDbAdo.reset();
        gDicPerm.clear();
        gUserStoreList.reset();
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(PermissionDb, CacheTakesDefaultsThenTheUsersOwnRows)
{
    InitUserPerm(0);
    EXPECT_FALSE(IsInvalidOper(1084, 1));  // default string
    EXPECT_TRUE(IsInvalidOper(1084, 5));
    EXPECT_FALSE(IsInvalidOper(1300, 7));  // two levels down, the user's own row wins
    EXPECT_TRUE(IsInvalidOper(1272, 1));   // own row denies
    EXPECT_TRUE(IsInvalidOper(1500, 1));   // empty default string refuses every position
    EXPECT_FALSE(IsInvalidOper(1999, 1));  // outside the edition's catalogue: allowed
    EXPECT_FALSE(IsInvalidOper(4242, 1));  // no catalogue entry: allowed
    EXPECT_FALSE(IsAdministrator());
    EXPECT_EQ(gUserStoreList, QStringList{QStringLiteral("门店'仓")});

    gUserID = 6;
    InitUserPerm(0);
    EXPECT_TRUE(IsInvalidOper(1084, 1));
    EXPECT_TRUE(IsAdministrator());  // the defaults allow both operator commands
    EXPECT_FALSE(gUserStoreList.has_value());
}

TEST_P(PermissionDb, RightsThatCannotBeReadAdmitNothing)
{
    QTemporaryDir programDir;
    gProgramPath = programDir.path();
    QDir(gProgramPath).mkpath(QStringLiteral("Log"));
    // Administrator by real rows first, so that a failure is seen to take it away.
    gUserID = 6;
    InitUserPerm(0);
    ASSERT_TRUE(IsAdministrator());
    for (const char* drop : {"DROP TABLE Sys_Permission", "DROP TABLE Sys_Roles"}) {
        ASSERT_TRUE(fresh->conn().Execute(QString::fromLatin1(drop)));
        QFile::remove(ErrLogPath());
        msgbox::TakeShown();
        InitUserPerm(0);
        EXPECT_TRUE(PermissionsUnread()) << drop;
        for (int msgId : {1084, 1272, 4242, 1999})
            EXPECT_TRUE(IsInvalidOper(msgId, 1)) << drop << " " << msgId;
        EXPECT_FALSE(IsAdministrator()) << drop;
        EXPECT_FALSE(IsInvalidRptMsg(12)) << drop;
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 2) << drop;  // the failed load once, then the report refusal
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("权限读取失败"))) << drop;
        QFile log(ErrLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << drop;
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("mdlSystem"))) << drop;
    }
    // A load that reads again admits again.
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("CREATE TABLE Sys_Roles (ID INTEGER PRIMARY KEY, ParentID INTEGER, "
                                                     "Code VARCHAR(20), PermString VARCHAR(20))")));
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("CREATE TABLE Sys_Permission (UserID INTEGER, RoleID INTEGER, "
                                                     "PermString TEXT)")));
    InitUserPerm(0);
    EXPECT_FALSE(PermissionsUnread());
    EXPECT_FALSE(IsInvalidOper(4242, 1));
    gProgramPath.clear();
}

TEST_P(PermissionDb, AnAdministratorNeedsRowsThatSaySo)
{
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("DELETE FROM Sys_Roles WHERE Code = '1249'")));
    gUserID = 6;
    InitUserPerm(0);
    EXPECT_FALSE(PermissionsUnread());
    EXPECT_FALSE(IsInvalidOper(1249, 1));  // no entry: the command itself stays allowed
    EXPECT_FALSE(IsAdministrator());
}

TEST_P(PermissionDb, RefusalsShowTheirExactMessages)
{
    InitUserPerm(0);
    EXPECT_TRUE(IsInvalidOperMsg(1272, 1));
    EXPECT_FALSE(IsInvalidOperMsg(1084, 2));
    EXPECT_TRUE(IsInvalidRptMsg(12));
    EXPECT_FALSE(IsInvalidRptMsg(1));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("用户张三没有对该操作的权限，请联系管理员为您开通权限！\r\n\r\n"
                                            "您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
    EXPECT_EQ(shown[1].text, QStringLiteral("用户张三没有对该报表查询的权限，请联系管理员为您开通权限！\r\n\r\n"
                                            "您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！"));
}

TEST_P(PermissionDb, StoredRightsOfAnotherUserAreReadFromTheTable)
{
    EXPECT_TRUE(IsValidOperByCode(5, 1300, 1));
    EXPECT_FALSE(IsValidOperByCode(5, 1084, 1));  // no own row: denied
    EXPECT_FALSE(IsValidOperByCode(6, 1084, 1));
    EXPECT_FALSE(IsValidOperByCode(5, 4242, 1));
}

TEST_P(PermissionDb, DataFiltersFollowTheStoredLists)
{
    EXPECT_EQ(GetDataPermFilter(QStringLiteral("pub_customer"), QStringLiteral("GroupID")), QStringLiteral("GroupID In (3,5,0)"));
    // Nothing ticked ("|") allows every group, like no row.
    EXPECT_EQ(GetDataPermFilter(QStringLiteral("Pub_VenGroup"), QStringLiteral("GroupID")), QString());
    EXPECT_EQ(GetDataPermFilter(QStringLiteral("Pub_CJB"), QStringLiteral("GroupID")), QString());
    EXPECT_EQ(GetPermIdList(120000), QStringLiteral("3,5"));
    EXPECT_EQ(GetPermIdList(120000, 82), QStringLiteral("all"));
    InitUserPerm(0);
    EXPECT_EQ(GetOnlySeeMeFilter(6082, 1084).condition, QStringLiteral("billman = ?"));
    EXPECT_EQ(GetOnlySeeMeFilter(6082, 1300).condition, QString());
}

// A user held to warehouses that are all gone may use none of the others.
TEST_P(PermissionDb, AWarehouseRightWhoseWarehousesAreGoneAdmitsNone)
{
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("DELETE FROM JXC_CK WHERE ID = 2")));
    InitUserPerm(0);
    ASSERT_TRUE(gUserStoreList.has_value());
    EXPECT_TRUE(gUserStoreList->isEmpty());
    gUserID = 6;  // no warehouse right: every warehouse
    InitUserPerm(0);
    EXPECT_FALSE(gUserStoreList.has_value());
}

TEST_P(PermissionDb, DataRightsThatCannotBeReadAdmitNoRecord)
{
    InitUserPerm(0);
    ASSERT_EQ(gUserStoreList, QStringList{QStringLiteral("门店'仓")});
    // A condition field that is no field name never reaches the query.
    EXPECT_EQ(GetDataPermFilter(QStringLiteral("pub_customer"), QStringLiteral("GroupID) Or (1=1")),
              QStringLiteral("1=0"));
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("DROP TABLE Sys_Permission")));
    for (const char* table : {"pub_customer", "Pub_CJB", "JXC_CK"})
        EXPECT_EQ(GetDataPermFilter(QString::fromLatin1(table), QStringLiteral("GroupID")), QStringLiteral("1=0"))
            << table;
    InitUserStoreList();
    EXPECT_EQ(gUserStoreList, QStringList());  // no warehouse, not every warehouse
}

TEST_P(PermissionDb, SupervisorApprovalChecksNameAndPasswordThenTheStoredRight)
{
    ASSERT_TRUE(testlogin::CreateUserTables(fresh->conn()));
    ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID) VALUES (5, ?, ?, 1)"),
                                      {QStringLiteral("张三"), password::Hash(QStringLiteral("pw"))}));
    struct Case {
        const char* name;
        const char* pwd;
        int msgId;
        bool result;
        int allowed;  // -1: left as it was
    } cases[] = {
        {"张三", "pw", 1300, true, 1},   {"张三", "pw", 1084, true, 0},   {"张三", "pw", 4242, true, 0},
        {"张三", "pw", 0, true, -1},     {"张三", "pw ", 1300, false, -1}, {"张三", "PW", 1300, false, -1},
        {"系统管理员", "", 1272, false, -1}, {"nobody", "", 1272, false, -1}, {"' OR ''='", "", 1272, false, -1},
    };
    for (const Case& k : cases) {
        msgbox::TakeShown();
        bool allowed = true;
        const QString name = QString::fromUtf8(k.name);
        EXPECT_EQ(CheckUserPwd(name, QString::fromUtf8(k.pwd), k.msgId, 1, allowed), k.result) << k.name << k.pwd;
        EXPECT_EQ(allowed, k.allowed != 0) << k.name << k.pwd;
        const auto shown = msgbox::TakeShown();
        if (k.result) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("用户") + name + QStringLiteral("不存在或者密码错误！请重新输入"));
            EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PermissionDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
