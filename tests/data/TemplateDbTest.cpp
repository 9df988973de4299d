/*
 * Checks the databases the program starts from: each kind made on a live connection, the files
 * written by the build, and a server template with its clone. One list of expected tables and
 * views per kind serves all these ways of making a database. Further tests hold the account set to
 * its unique keys, to an upgrade that restores missing pieces, and to a fingerprint that ties the
 * schema text to its version. Tests that change data work on a database of their own, while the
 * build's files are only opened, looked at or copied.
 */
#include "data/AccountUpgrade.h"
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>

using data::TemplateKind;

namespace {

// Every table and view each database must hold.
QStringList expectedObjects(TemplateKind kind)
{
    // These two lists are shared: the style tables by System and Style, the goods tables by
    // Account and both goods kinds. A name added here is demanded of each of them.
    static const QStringList style = {"GridList", "GridDisp", "OrderList", "OrderField", "DBTblList", "DBTblField"};
    static const QStringList goods = {"Pub_CJB", "Pub_CJGroup", "Pub_CJPrice", "SC_BOM", "v_Pub_CJB"};
    switch (kind) {
    case TemplateKind::System:
        return style + QStringList{
            "AnlyDftRptFile", "AnlyList", "AnlyListEx", "AreaCity", "AreaGroup", "DBInfo", "DBTblDftRpt",
            "GridGroup", "ListRelViewPos", "ListViewPos", "OrderDftRpt", "OrderStyle", "RegPostion", "RptList",
            "SoftParm", "SysInfo", "SysTblRel", "SysVer", "TabPropInfo", "TabPropM", "TypeList", "OrderListField",
            "OrderSytleFiled"};
    case TemplateKind::Management:
        return {"DBList"};
    case TemplateKind::Account:
        return goods + QStringList{
            "Anly_BankSumByPeriod", "Anly_CJMX", "Anly_CKCJB", "Anly_IO_MoneyType", "Anly_IOAmountByPeriod",
            "Anly_SaleInYear", "Anly_SFB", "Anly_SqlContent", "Anly_YSF", "CRM_NOTE", "CRM_Perm", "CRM_RelInfo",
            "CW_Cert", "CW_CertDetail", "CW_SubjectNew", "FZ_Color", "FZ_ColorGroup", "FZ_Size", "FZ_SizeGroup",
            "FZ_SizeRel", "JXC_CK", "JXC_CKCJB", "JXC_CKCJBPH", "JXC_IOCK", "JXC_IOCKCJB", "JXC_IOCKCJBAnti",
            "JXC_IOCKCJBEx", "JXC_Order", "JXC_OrderAuth", "JXC_OrderCJB", "JXC_SFB", "JXC_SFDetail", "JXC_SQD",
            "JXC_SQDetail", "JXC_OrderFJ", "JXC_IOCKFJ", "JXC_SFBFJ", "Mem_CardType", "Mem_Grade", "Mem_Group",
            "Mem_Pay", "Mem_YHType", "Member", "Pub_Bank", "Pub_CJImg", "Pub_CusGroup", "Pub_Customer",
            "Pub_ParmSet", "Pub_SFType", "Pub_TypeDetail", "Pub_TypeList", "Pub_Vender", "Pub_VenGroup", "RS_DDGL",
            "RS_EmpGroup", "RS_Employee", "RS_KQB", "SC_CJB", "SC_FYD", "SC_FYDetail", "SC_JGD", "SC_JGDetail",
            "SC_JHD", "SC_YSD", "SC_YSDetail", "Sys_DBInfo", "Sys_Info", "Sys_Log", "Sys_MoneyTran",
            "Sys_Permission", "Sys_Roles", "Sys_UnitTran", "Sys_Users", "TP_OrderCode", "VEN_GRADE", "v_cjIO", "v_cjXF",
            "v_cjkc", "v_cjSale", "v_cjStock", "v_JXC_SQDetail", "v_member", "v_pub_customer", "v_PubCJB",
            "v_rs_employee", "v_sfbUnion", "v_ysfb", "Anly_Hotel_BKLY", "Anly_Hotel_FJLX", "Anly_Hotel_PHB_I",
            "Anly_Hotel_PHB_O", "Anly_Hotel_Year", "CY_Group", "CY_Table", "Equip_BF", "EQUIP_DBAUTH", "Equip_DBD",
            "EQUIP_DBGL", "Equip_DBM", "Equip_Group", "Equip_IO", "Equip_IOD", "Equip_IOM", "Equip_JYJH",
            "Equip_JYJLD", "Equip_JYJLM", "Equip_SYD", "Equip_TJD", "Equip_TJS", "Equip_TJY", "Equip_TypeX",
            "Equip_WX", "Equip_WXJH", "Equip_YX", "EquipMent", "GZ_GZDetail", "GZ_GZSZ", "GZ_GZZT", "GZ_ZTB",
            "GZ_ZTDetail", "GZ_ZTRYB", "Hotel", "Hotel_BKKD", "Hotel_Group", "Hotel_Order", "Hotel_SFB",
            "Hotel_XFMX", "Hotel_YDGL", "Hotel_YJGL", "HT_Auth", "HT_AUTHTemp", "HT_CBF", "HT_CBG", "HT_CLGY",
            "HT_FBJH", "HT_FJ_ANLY", "HT_FJ_DSQD", "HT_FJ_GCZJ", "HT_FJ_GQX", "HT_FJ_GSHY", "HT_FJ_GXB",
            "HT_FJ_GZZB", "HT_FJ_SGFA", "HT_FJ_YZSP", "HT_GD", "HT_Group", "HT_JDGL", "HT_SCS", "HT_SFB", "HT_SFJH",
            "HT_SJSQD", "HT_XMJS", "HT_YJS", "HT_YZB", "HT_ZLZW", "HT_ZWB", "HTB", "OA_AUTH", "OA_AuthStep",
            "OA_FlowDB", "OA_FlowDetail", "OA_FlowList", "OA_FlowStep", "v_Equip_IOD", "v_Equip_IODOut",
            "v_Equip_JYJH", "v_Equip_JYJLD", "v_Equip_SYD", "v_EquipMent", "v_Hotel", "v_HotelXF", "v_htb",
            "v_htzlb", "v_YL_SP", "YL_Hotel", "YL_JS", "YL_SP", "YL_SPGroup", "Mem_Optometry", "v_mem_optometry"};
    case TemplateKind::GoodsLibrary:
    case TemplateKind::EditionGoods:
        return goods;
    case TemplateKind::Style:
        return style;
    case TemplateKind::Language:
        return {"Lan_Group", "Lan_Text"};
    }
    // A new kind needs its own case above. With this empty list missingObjects would find nothing
    // missing, whatever the database holds.
    return {};
}

// Counts a name as present whether it is a table or a view, since the lists mix both. It returns
// the names rather than a yes or no, so a failed comparison with an empty list prints what is
// missing. Objects beyond the list are not reported, so a new table has to be added there to be
// checked.
QStringList missingObjects(db::Connection& c, TemplateKind kind)
{
    QStringList missing;
    for (const QString& name : expectedObjects(kind))
        if (!c.TableExists(name) && !c.ViewExists(name))
            missing << name;
    return missing;
}

// Labels failures with the kind's file name, since the tests that loop over kinds would otherwise
// not say which one failed.
std::string kindName(TemplateKind kind) { return data::TemplateFileName(kind).toStdString(); }

class TemplateDbTest : public ::testing::TestWithParam<db::Kind> {
protected:
    // Only skips; each test makes its own database, because the kind it needs differs.
    void SetUp() override { SKIP_UNLESS_BACKEND(GetParam()); }
};

// Every configuration file of every database loads, and the database then has
// all its tables and views.
TEST_P(TemplateDbTest, EachKindIsCreatedWithEveryTableAndView)
{
    for (TemplateKind kind : data::AllTemplateKinds()) {
        // Each kind gets a new database. System and Style share tables, so in a common one the
        // first could hide what the second lacks.
        testdb::Fresh fresh(GetParam());
        QString error;
        ASSERT_TRUE(data::CreateTemplateDatabase(fresh.conn(), kind, &error)) << kindName(kind) << ": "
                                                                               << error.toStdString();
        EXPECT_EQ(missingObjects(fresh.conn(), kind), QStringList()) << kindName(kind);
    }
}

TEST_P(TemplateDbTest, KeysRefuseDuplicatesThatBillsWouldConfuse)
{
    // A copy of the set the template text makes.
    const auto fresh = testenv::MakeTemplate(GetParam(), TemplateKind::Account);
    ASSERT_TRUE(fresh);
    db::Connection& c = fresh->conn();
    struct Case {
        const char* first;
        const char* second;
    };
    // The rows of a pair have different IDs where they give one, so the clash must come from the
    // code or name. A bill code is refused even under another OrderType (31 and 41), Sys_Info
    // codes clash without regard to case, and JXC_CKCJB refuses the same goods twice in one
    // warehouse.
    const Case cases[] = {
        {"INSERT INTO JXC_IOCK (ID, Code, OrderType) VALUES (1, 'N1', 31)",
         "INSERT INTO JXC_IOCK (ID, Code, OrderType) VALUES (2, 'N1', 41)"},
        {"INSERT INTO JXC_CK (ID, Name) VALUES (101, '样品仓')", "INSERT INTO JXC_CK (ID, Name) VALUES (102, '样品仓')"},
        {"INSERT INTO Pub_Customer (ID, Code, Name) VALUES (1, 'C01', '甲')",
         "INSERT INTO Pub_Customer (ID, Code, Name) VALUES (2, 'C01', '乙')"},
        {"INSERT INTO Sys_Info (ID, Code) VALUES (101, 'ShopNote')", "INSERT INTO Sys_Info (ID, Code) VALUES (102, 'shopnote')"},
        {"INSERT INTO JXC_CKCJB (CKName, CLCode) VALUES ('门店仓', 'G1')",
         "INSERT INTO JXC_CKCJB (CKName, CLCode) VALUES ('门店仓', 'G1')"},
    };
    for (const Case& k : cases) {
        // The first row must go in, or the refusal of the second would prove nothing. The
        // unique-violation check then tells a duplicate from other errors, such as a misspelt
        // column.
        ASSERT_TRUE(c.Execute(QString::fromUtf8(k.first))) << c.LastErrorText().toStdString();
        EXPECT_FALSE(c.Execute(QString::fromUtf8(k.second))) << k.second;
        EXPECT_TRUE(c.LastErrorWasUniqueViolation()) << k.second;
    }
}

// The log-in's look at a set of this version is one read of what the
// upgrade would bring besides the version; each piece a set of this version
// lacks is still brought, in one upgrade.
TEST_P(TemplateDbTest, ASetOfThisVersionIsLookedAtInOneRead)
{
    // A copy of the set the template text makes.
    const auto fresh = testenv::MakeTemplate(GetParam(), TemplateKind::Account);
    ASSERT_TRUE(fresh);
    db::Connection& c = fresh->conn();
    QStringList sent;
    // The hook is set on the class and not on c, and it refers to a local list. It is taken off
    // straight after the call so that the repairs further down are not recorded and no statement
    // reaches the list once the test has ended.
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
    QString error;
    // EXPECT and not ASSERT, because a fatal check would leave the test before the hook is
    // removed.
    EXPECT_TRUE(data::UpgradeAccountSet(c, &error)) << error.toStdString();
    db::Connection::SetStatementHook({});
    // The limit of two leaves room for reading the version and for one look at the pieces; a query
    // per piece would exceed it.
    EXPECT_LE(sent.size(), 2) << sent.join(QLatin1Char('\n')).toStdString();

    // Asks the catalogue itself whether the piece exists. The server folds unquoted names to lower
    // case and marks kinds by a letter, v for a view and i for an index, while SQLite keeps the
    // spelling and the full word. Any type other than view is taken as an index on the server, so
    // pass only these two.
    const auto has = [&c](const char* type, const char* name) {
        const QString sql = c.isServer() ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = lower(?) AND relkind = ?")
                                         : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE lower(name) = lower(?) AND type = ?");
        const QString kind = QLatin1String(type);
        return c.Scalar(sql, {QLatin1String(name), c.isServer() ? QString(kind == QLatin1String("view") ? u'v' : u'i') : kind})
                   .toInt()
               > 0;
    };
    // Also used on a view, v_cjkc. Case is ignored because the two back ends report names in
    // different case.
    const auto column = [&c](const char* table, const char* name) {
        return c.TableColumns(QLatin1String(table)).contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    // A stock view as an older release made it: without the column or the
    // view its mark names.
    const auto readsXF = [&c] {
        return c.Scalar(c.isServer() ? QStringLiteral("SELECT pg_get_viewdef('v_cjio'::regclass)")
                                     : QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'v_cjIO'"))
            .toString()
            .contains(QLatin1String("v_cjxf"), Qt::CaseInsensitive);
    };
    // drop takes a piece away, then, if given, puts an older form in its place, and back tells
    // whether the current form is there.
    struct Case {
        const char* drop;
        std::function<bool()> back;
        const char* then = nullptr;
    };
    // The cases run in order on one set and build on each other's repair: the last can drop v_cjIO
    // only because the upgrade after an earlier case has made it again. A new piece that the
    // upgrade restores needs a row here with a check that is false while the piece is missing.
    const Case cases[] = {
        {"ALTER TABLE JXC_SFDetail DROP COLUMN OrderNo", [&] { return column("JXC_SFDetail", "OrderNo"); }},
        {"ALTER TABLE Anly_CJMX DROP COLUMN LineID", [&] { return column("Anly_CJMX", "LineID"); }},
        {"DROP INDEX ix_JXC_IOCK_Partner", [&] { return has("index", "ix_JXC_IOCK_Partner"); }},
        {"DROP INDEX ix_JXC_IOCK_Dated", [&] { return has("index", "ix_JXC_IOCK_Dated"); }},
        {"DROP INDEX ix_JXC_SFDetail_Share", [&] { return has("index", "ix_JXC_SFDetail_Share"); }},
        {"DROP INDEX ix_Hotel_BKKD_BillCode", [&] { return has("index", "ix_Hotel_BKKD_BillCode"); }},
        {"DROP VIEW v_cjIO", [&] { return has("view", "v_cjIO"); }},
        {"DROP VIEW v_cjkc", [&] { return column("v_cjkc", "LineID"); },
         "CREATE VIEW v_cjkc AS SELECT L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode FROM JXC_IOCKCJB L"},
        {"DROP VIEW v_cjIO", readsXF,
         "CREATE VIEW v_cjIO AS SELECT L.ID, L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode FROM JXC_IOCKCJB L"},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(c.Execute(QString::fromUtf8(k.drop))) << c.LastErrorText().toStdString();
        if (k.then) {
            ASSERT_TRUE(c.Execute(QString::fromUtf8(k.then))) << c.LastErrorText().toStdString();
        }
        // Proves that the piece is really gone. A check that held from the start would otherwise
        // pass without any repair.
        ASSERT_FALSE(k.back()) << k.drop;
        // The drop left the stored version alone, so the upgrade must find the gap by looking at
        // the pieces and not by comparing versions.
        EXPECT_TRUE(data::UpgradeAccountSet(c, &error)) << k.drop << ": " << error.toStdString();
        EXPECT_TRUE(k.back()) << k.drop;
        EXPECT_EQ(data::AccountSetVersion(c), data::kAccountDBVer) << k.drop;
    }
}

// Window positions and layout cells have columns named by key words of a
// dialect; the record set still writes them.
TEST_P(TemplateDbTest, RecordSetWritesColumnsNamedByKeyWords)
{
    // A copy of the set the template text makes.
    const auto fresh = testenv::MakeTemplate(GetParam(), TemplateKind::System);
    ASSERT_TRUE(fresh);
    db::Connection& c = fresh->conn();
    auto rs = c.OpenRecordset(QStringLiteral("SELECT * FROM RegPostion WHERE Name = ?"), {QStringLiteral("dlgOrder")});
    ASSERT_TRUE(rs);
    rs->AddNew();
    rs->SetValue(QStringLiteral("Name"), QStringLiteral("dlgOrder"));
    rs->SetValue(QStringLiteral("Left"), 1200);
    rs->SetValue(QStringLiteral("Top"), 300);
    ASSERT_TRUE(rs->Update()) << c.LastErrorText().toStdString();
    // Without AddNew this changes the row just written. The end of the test expects a single row
    // with Left 1500 and Top still 300, so the second Update must neither insert again nor lose
    // the untouched column.
    rs->SetValue(QStringLiteral("Left"), 1500);
    ASSERT_TRUE(rs->Update()) << c.LastErrorText().toStdString();

    // The condition matches no row, so the record set offers the table's columns without loading
    // its content.
    auto cell = c.OpenRecordset(QStringLiteral("SELECT * FROM DBTblField WHERE 1 = 0"));
    ASSERT_TRUE(cell);
    cell->AddNew();
    cell->SetValue(QStringLiteral("ID"), 1);
    cell->SetValue(QStringLiteral("NotNull"), 1);
    ASSERT_TRUE(cell->Update()) << c.LastErrorText().toStdString();

    auto back = c.OpenRecordset(QStringLiteral("SELECT * FROM RegPostion"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->Int(QStringLiteral("Left")), 1500);
    EXPECT_EQ(back->Int(QStringLiteral("Top")), 300);
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM DBTblField WHERE ID = 1")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplateDbTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// The files the build wrote under Data/ are complete and open.
TEST(TemplateFiles, BuildWroteEveryDatabaseComplete)
{
    for (TemplateKind kind : data::AllTemplateKinds()) {
        const QString path = QDir(QStringLiteral(SHOP_DATA_DIR)).filePath(data::TemplateFileName(kind));
        // Checked before opening, so that a missing file is reported by its path and not as a
        // failed open or a long list of missing tables.
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        db::Connection c;
        // For a file database, Server holds the path of the file.
        c.Server = path;
        ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
        EXPECT_EQ(missingObjects(c, kind), QStringList()) << kindName(kind);
    }
}

// A new account set on the file database is a copy of the template file.
TEST(TemplateFiles, CopyOfTheAccountTemplateOpensAsAnAccountSet)
{
    // Declared before the connection, so it is destroyed after it and the folder is removed only
    // when c is gone.
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("shop1.sys"));
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(SHOP_DATA_DIR)).filePath(QStringLiteral("qrtmp.sys")), set));
    db::Connection c;
    c.Server = set;
    ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
    EXPECT_TRUE(c.TableExists(QStringLiteral("Sys_DBInfo")));
    // These 4 rows come with the template, so the copy must carry its starting data and not just
    // empty tables.
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM Pub_SFType")).toInt(), 4);
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT Sum(Amount * IOType) FROM v_cjkc")).toDouble(), 0.0);
}

// The account-set schema changes only with its version, so that an older
// program refuses a newer set or backup as newer. Whoever changes the schema
// raises data::kAccountDBVer, brings older sets up in the upgrade and
// records here the version with the schema's new key.
TEST(TemplateFiles, TheAccountSchemaChangesWithItsVersion)
{
    // The hash serves as a fingerprint of the schema text. simplified() reduces each run of spaces
    // and line breaks to one space, so a new layout of the script keeps the key, while a changed
    // word or a changed order of statements gives another.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& statement : data::TemplateSchemaStatements(TemplateKind::Account))
        hash.addData(statement.simplified().toUtf8());
    // The first 16 of the 40 hex digits are enough to notice a change and keep the recorded text
    // short.
    const QString key = QString::fromLatin1(hash.result().toHex().left(16));
    // Version and key are compared as one text, so changing either without recording it here
    // fails, and the failure prints the new pair.
    EXPECT_EQ(QStringLiteral("%1 %2").arg(data::kAccountDBVer).arg(key).toStdString(), "17 5f2ea8f818d11a88");
}

// Writing again replaces the file and leaves no temporary file behind.
TEST(TemplateFiles, WritingAgainReplacesTheFile)
{
    QTemporaryDir dir;
    // The Data folder does not exist in the new temporary folder, so WriteTemplateFile has to
    // create it.
    const QString path = dir.filePath(QStringLiteral("Data/bvLan.sys"));
    QString error;
    ASSERT_TRUE(data::WriteTemplateFile(path, TemplateKind::Language, &error)) << error.toStdString();
    // The second call meets the finished file of the first and must replace it rather than fail
    // because the path is taken.
    ASSERT_TRUE(data::WriteTemplateFile(path, TemplateKind::Language, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));
    db::Connection c;
    c.Server = path;
    ASSERT_TRUE(c.Open());
    EXPECT_TRUE(c.TableExists(QStringLiteral("Lan_Text")));
}

// Works on two databases of a live server through the admin connection: templ as the source and
// made as its copy. Both are dropped before and after each test, because databases on a server
// outlive the process that made them.
class ServerTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(db::Kind::Server);
        testdb::ServerSettings(admin, {});
        ASSERT_TRUE(admin.Open());
        // The process id keeps test programs running at the same time on one server from dropping
        // each other's databases.
        const QString pid = QString::number(QCoreApplication::applicationPid());
        templ = QStringLiteral("shoptest_tmpl_") + pid;
        made = QStringLiteral("shoptest_set_") + pid;
        drop();
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp was skipped or failed, when admin may not be open.
        if (admin.IsOpen())
            drop();
    }
    // IF EXISTS lets this run before anything was made. FORCE ends sessions still connected to the
    // database, which would otherwise block the drop, for instance after a test that stopped
    // early.
    void drop()
    {
        for (const QString& name : {made, templ})
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    db::Connection admin;
    QString templ;
    QString made;
};

// On the server an account set is a copy of the template database.
TEST_F(ServerTemplates, NewAccountSetClonedFromTheTemplateOpens)
{
    QString error;
    // PostgreSQL copies a template only while no other session is connected to it, so this call
    // must have closed its own connection to templ before the clone below starts.
    ASSERT_TRUE(data::CreateServerDatabase(admin, templ, TemplateKind::Account, &error)) << error.toStdString();
    // The copy takes the template's files as they are, not block by block
    // through the write-ahead log.
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql.simplified(); });
    // The result is kept and checked only after the hook is removed, since ASSERT would leave the
    // test with the hook still pointing at sent.
    const bool cloned = data::CloneServerDatabase(admin, made, templ, &error);
    db::Connection::SetStatementHook({});
    ASSERT_TRUE(cloned) << error.toStdString();
    // Comparing the whole filtered list also shows that the clone sends exactly one CREATE
    // DATABASE. The recorded texts were simplified, so line breaks in the statement don't matter.
    EXPECT_EQ(sent.filter(QStringLiteral("CREATE DATABASE")),
              QStringList{QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(made, templ)});
    db::Connection set;
    testdb::ServerSettings(set, made);
    ASSERT_TRUE(set.Open()) << set.LastErrorText().toStdString();
    // The clone is held to the same list as a database built from the script, and the 4 rows show
    // that data was copied along with the structure.
    EXPECT_EQ(missingObjects(set, TemplateKind::Account), QStringList());
    EXPECT_EQ(set.Scalar(QStringLiteral("SELECT count(*) FROM Pub_SFType")).toInt(), 4);
}

TEST_F(ServerTemplates, RefusesTakenMissingOrUnsafeNames)
{
    QString error;
    // Management is enough here, as only the names matter and its list holds a single table.
    ASSERT_TRUE(data::CreateServerDatabase(admin, templ, TemplateKind::Management, &error)) << error.toStdString();
    // In turn: creating under a taken name, cloning onto a taken name, cloning from a template
    // that does not exist, and creating under a name that holds SQL. A database name can't be
    // bound as a parameter and becomes part of the statement's text, so the last one must be
    // refused before it is sent.
    EXPECT_FALSE(data::CreateServerDatabase(admin, templ, TemplateKind::Management, &error));
    EXPECT_FALSE(data::CloneServerDatabase(admin, templ, templ, &error));
    EXPECT_FALSE(data::CloneServerDatabase(admin, made, QStringLiteral("shoptest_no_such_db"), &error));
    EXPECT_FALSE(data::CreateServerDatabase(admin, QStringLiteral("x; DROP DATABASE postgres"),
                                            TemplateKind::Management, &error));
    // The clone from the missing template must not leave a database behind under the new name.
    EXPECT_FALSE(admin.DatabaseExists(made));
}

// The same text gives the same columns on both back ends.
TEST_F(ServerTemplates, BothBackEndsHaveTheSameColumns)
{
    for (TemplateKind kind : {TemplateKind::System, TemplateKind::Account}) {
        // Uses databases of its own and not templ or made; the fixture only provides the skip when
        // there is no server.
        testdb::Fresh file(db::Kind::File);
        testdb::Fresh server(db::Kind::Server);
        ASSERT_TRUE(data::CreateTemplateDatabase(file.conn(), kind));
        ASSERT_TRUE(data::CreateTemplateDatabase(server.conn(), kind));
        for (const QString& name : expectedObjects(kind)) {
            QStringList a = file.conn().TableColumns(name);
            QStringList b = server.conn().TableColumns(name);
            // Only the file side is lowered, because the server already reports unquoted names in
            // lower case. The lists are compared in order, so columns must match in sequence as
            // well as in name.
            for (QString& s : a)
                s = s.toLower();
            // Two empty lists would be equal, so a table or view unknown to both sides has to be
            // caught here.
            EXPECT_FALSE(a.isEmpty()) << name.toStdString();
            EXPECT_EQ(a, b) << name.toStdString();
        }
    }
}

}  // namespace
