#include "data/AccountUpgrade.h"
#include "data/TemplateDb.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <string>

// The edition's configuration rows, loaded into the system database and the
// account-set template on both back ends.

namespace {

using data::TemplateKind;

// Every control of the main window's command bars and their catalogue.
const int kBarCommands[] = {
    1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1047, 1049, 1051, 1054, 1055,
    1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1066, 1067, 1068, 1071, 1072, 1073, 1074, 1075, 1076,
    1078, 1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095,
    1096, 1097, 1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113,
    1114, 1115, 1116, 1117, 1118, 1119, 1120, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131,
    1132, 1133, 1134, 1135, 1136, 1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150,
    1151, 1152, 1153, 1154, 1155, 1156, 1157, 1158, 1159, 1160, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169,
    1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177, 1179, 1180, 1181, 1182, 1183, 1184, 1185, 1186, 1187, 1188,
    1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206,
    1207, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1221, 1228, 1229, 1230, 1231,
    1232, 1234, 1236, 1237, 1238, 1239, 1240, 1241, 1242, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1250, 1251,
    1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269,
    1270, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1282, 1283, 1284, 1285, 1286, 1287, 1288,
    1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297, 1298, 1299, 1300, 1302, 1303, 1304, 1305, 1306, 1307,
    1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 1316, 1317, 1318, 1319, 1321, 1322, 1323, 1324, 1325, 1326,
    1327, 1328, 1329, 1330, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344, 1345,
    1346, 1347, 1348, 1349, 1350, 1351, 1352, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360, 1361, 1362, 1363,
    1364, 1366, 1367, 1368, 1369, 1370, 1371, 1902, 35000, 57600, 57601, 57602, 57603, 57604, 57634, 57635,
    57637, 57643, 57649, 57650, 57651, 57664, 57665, 59392, 59393
};

// Every id the command dispatcher opens or tests a right under.
const int kDispatcherCommands[] = {
    2, 3, 1022, 1047, 1049, 1051, 1056, 1063, 1064, 1067, 1071, 1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083,
    1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095, 1206, 1218, 1221, 1237, 1238, 1239,
    1240, 1242, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1266, 1268, 1292, 1293, 1294, 1295, 1296, 1297, 1298,
    1303, 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 1316, 1317, 1355, 1357, 1400, 1401, 1402, 1403, 1404,
    1405, 1406, 1409, 1410, 1416, 1417, 1418, 1420, 1423, 1424, 1425, 1431, 1432, 1433, 1470, 1473, 1474, 1475,
    1476, 1477, 1478, 1479, 1485, 1486, 1487, 1488, 1491, 1492, 1493, 1494, 1495, 1497, 1498, 1499, 1500, 1501,
    1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512, 1513, 1514, 1601, 1602, 1603, 1604, 1605,
    1606, 1607, 1608, 1609, 1610, 1611, 1612, 1704, 1711, 1712, 1713, 1714, 1804, 1805, 1806, 8111
};

// Bill kinds the dispatcher opens and the kinds that bills and follow-up bills reopen by type.
const int kBillKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 33, 35, 36, 41, 42, 43, 44, 45, 46, 47, 48,
                          51, 52, 53, 54, 55, 56, 57, 58, 61, 62, 63, 64, 71, 81, 101,
                          2451, 2453, 4831, 4841, 4871, 4881, 4701, 4702, 4703, 4704, 5101};

// Grid types the program addresses by number.
const int kFixedGrids[] = {3, 4, 12, 21, 22, 31, 37, 90, 92, 93, 95, 110, 112, 114, 115, 116, 120, 154,
                           204, 304, 319, 516, 517, 1002, 3001, 7001};

QString inList(const QString& column, const QString& list) { return column + " IN (" + list + ")"; }

QStringList column(db::Connection& c, const QString& sql)
{
    QStringList out;
    auto rs = c.OpenRecordset(sql);
    for (; rs && !rs->Eof(); rs->MoveNext())
        out << rs->Text(0);
    return out;
}

class ConfigRowsTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        // Copies of what the template texts make; the texts are loaded by the test of every template.
        sysDb = testenv::MakeTemplate(GetParam(), TemplateKind::System);
        accDb = testenv::MakeTemplate(GetParam(), TemplateKind::Account);
        ASSERT_TRUE(sysDb && accDb);
        auto rs = sys().OpenRecordset("SELECT * FROM SoftParm WHERE SoftID = 60");
        ASSERT_TRUE(rs && rs->RecordCount() == 1) << "the edition's SoftParm row is missing";
        modules = rs->Text("StrGridListIndex");
        roleGroups = rs->Text("RoleStrIndex");
        ASSERT_FALSE(modules.isEmpty());
        ASSERT_FALSE(roleGroups.isEmpty());
    }

    std::unique_ptr<testdb::Fresh> load(TemplateKind kind)
    {
        auto fresh = std::make_unique<testdb::Fresh>(GetParam());
        QString error;
        EXPECT_TRUE(data::CreateTemplateDatabase(fresh->conn(), kind, &error))
            << data::TemplateFileName(kind).toStdString() << ": " << error.toStdString();
        return fresh;
    }

    db::Connection& sys() { return sysDb->conn(); }
    db::Connection& acc() { return accDb->conn(); }

    // Whether a grid type has its definition among the edition's modules.
    bool hasDefinition(int grid)
    {
        return sys().Scalar("SELECT count(*) FROM GridList WHERE GridType = ? AND " + inList("SoftID", modules),
                            {grid}).toInt() == 1 &&
               sys().Scalar("SELECT count(*) FROM GridDisp WHERE GridType = ?", {grid}).toInt() > 0;
    }

    // Grid types among `sql`'s first column that have no definition, comma-separated.
    std::string gridsWithoutDefinition(const QString& sql)
    {
        QStringList missing;
        for (const QString& g : column(sys(), sql))
            if (g.toInt() > 0 && !hasDefinition(g.toInt()))
                missing << g;
        return missing.join(", ").toStdString();
    }

    std::unique_ptr<testdb::Fresh> sysDb, accDb;
    QString modules, roleGroups;
};

TEST_P(ConfigRowsTest, EveryTemplateLoadsWithItsRows)
{
    for (TemplateKind kind : data::AllTemplateKinds())
        load(kind);
    EXPECT_EQ(acc().Scalar("SELECT DBVer FROM Sys_DBInfo").toInt(), data::kAccountDBVer);
    EXPECT_EQ(sys().Scalar("SELECT ValueF FROM SysInfo").toInt(), 1);
    EXPECT_EQ(sys().Scalar("SELECT max(DBSysVer) FROM DBInfo").toInt(), 2);
    EXPECT_EQ(sys().Scalar("SELECT max(ValueF) FROM SysVer").toInt(), 2);
    EXPECT_EQ(acc().Scalar("SELECT count(*) FROM Pub_ParmSet WHERE ParentID = 1").toInt(), 9);
    EXPECT_LE(acc().Scalar("SELECT Value FROM Pub_ParmSet WHERE Code = 'SoftVerDB'").toInt(), 6);
    // Company codes become print parameters "l_" + lower-case code: they must differ in more than case.
    EXPECT_EQ(acc().Scalar("SELECT count(DISTINCT lower(Code)) FROM Sys_Info").toInt(), 10);
    for (const char* table : {"Sys_UnitTran", "Sys_MoneyTran", "JXC_CK", "Pub_Bank", "Mem_Grade"})
        EXPECT_GT(acc().Scalar(QString("SELECT count(*) FROM ") + table).toInt(), 0) << table;
    EXPECT_EQ(acc().Scalar("SELECT count(*) FROM Pub_Bank WHERE Name = '现金'").toInt(), 1);
}

TEST_P(ConfigRowsTest, RecordKindsNameExistingTablesLayoutsAndGrids)
{
    auto rs = sys().OpenRecordset("SELECT * FROM SoftParm WHERE SoftID <> 60 ORDER BY SoftID");
    ASSERT_TRUE(rs);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString kind = rs->Text("Caption");
        if (rs->Int("SoftID") == 4 || rs->Int("SoftID") == 6)
            continue;  // other editions' kinds: their tables only, no layouts
        EXPECT_TRUE(acc().TableExists(rs->Text("TableName"))) << kind.toStdString();
        if (!rs->Text("ViewName").isEmpty()) {
            EXPECT_TRUE(acc().ViewExists(rs->Text("ViewName"))) << kind.toStdString();
        }
        if (!rs->Text("TableGroup").isEmpty()) {
            EXPECT_TRUE(acc().TableExists(rs->Text("TableGroup"))) << kind.toStdString();
        }
        const int grid = rs->Int("GridType");
        EXPECT_EQ(sys().Scalar("SELECT count(*) FROM DBTblList WHERE ID = ? AND GridType = ?", {grid, grid}).toInt(), 1)
            << kind.toStdString();
    }
    // Every field of an entry layout is a column of its record table.
    auto fields = sys().OpenRecordset("SELECT L.tblName, F.Code FROM DBTblList L INNER JOIN DBTblField F "
                                      "ON F.ObjID = L.ID ORDER BY L.ID, F.Row, F.Col");
    ASSERT_TRUE(fields && fields->RecordCount() > 0);
    for (; !fields->Eof(); fields->MoveNext()) {
        const QStringList cols = acc().TableColumns(fields->Text("tblName"));
        EXPECT_TRUE(cols.contains(fields->Text("Code"), Qt::CaseInsensitive))
            << fields->Text("tblName").toStdString() << "." << fields->Text("Code").toStdString();
    }
    // Tables that configuration rows name in the account set: property tabs, list tables,
    // bill tables and the data-clearing groups "caption:t1|t2;".
    QStringList tables = column(sys(), "SELECT TableName FROM TabPropInfo UNION SELECT ChildTableName FROM TabPropInfo "
                                       "UNION SELECT TableName FROM OrderList UNION SELECT TableProp FROM OrderList");
    tables += column(acc(), "SELECT tblName FROM Pub_TypeList");
    for (const QString& group : sys().Scalar("SELECT TableList FROM SoftParm WHERE SoftID = 60").toString().split(';'))
        if (!group.isEmpty())
            tables += group.section(':', 1).split('|');
    for (const QString& t : tables) {
        if (!t.isEmpty()) {
            EXPECT_TRUE(acc().TableExists(t)) << t.toStdString();
        }
    }
    // The navigation index lives in DBTblList (SysVer 2); members navigate by customer source.
    EXPECT_EQ(sys().Scalar("SELECT StrNavIndex FROM DBTblList WHERE GridType = 3002").toString(), "627");
}

// Every property tab reads tables the account set has, and a rows tab's grid
// shows columns of what it reads (its view, else its table), or they would
// stay blank. The lines of a bills tab's selected bill show in the bill
// window's line grid, whose sums the lines work out.
TEST_P(ConfigRowsTest, EveryPropertyTabShowsColumnsOfWhatItReads)
{
    const auto fieldsOf = [this](const QString& source) {
        QSet<QString> fields;
        auto rows = acc().OpenRecordset("SELECT * FROM " + source + " WHERE 1 = 0");
        for (int i = 0; rows && i < rows->FieldCount(); ++i)
            fields.insert(rows->FieldName(i).toLower());
        return fields;
    };
    auto tabs = sys().OpenRecordset("SELECT TabCaption, TableName, ChildTableName, ViewName, GridType, GridChild, "
                                    "OrderType, ControlType FROM TabPropInfo ORDER BY ID");
    ASSERT_TRUE(tabs && tabs->RecordCount() > 0);
    for (; !tabs->Eof(); tabs->MoveNext()) {
        const QString tab = tabs->Text("TabCaption");
        const QString table = tabs->Text("TableName");
        EXPECT_FALSE(fieldsOf(table).isEmpty()) << tab.toStdString() << ": no table " << table.toStdString();
        if (tabs->Int("ControlType") != 5)
            continue;
        const QString view = tabs->Text("ViewName");
        const QString source = tabs->Int("OrderType") == 0 && !view.isEmpty() ? view : table;
        const QSet<QString> fields = fieldsOf(source);
        const QStringList shown =
            column(sys(), "SELECT Key FROM GridDisp WHERE IsHidden = 0 AND GridType = " + tabs->Text("GridType"));
        EXPECT_FALSE(shown.isEmpty()) << tab.toStdString();
        for (const QString& key : shown)
            EXPECT_TRUE(fields.contains(key.toLower()))
                << tab.toStdString() << ": " << key.toStdString() << " is not in " << source.toStdString();
        if (tabs->Int("GridChild") != 0) {
            EXPECT_FALSE(fieldsOf(tabs->Text("ChildTableName")).isEmpty()) << tab.toStdString();
        }
    }
}

TEST_P(ConfigRowsTest, EveryCommandHasARoleAndTheAdministratorHoldsTheEdition)
{
    QSet<QString> codes;
    for (const QString& c : column(acc(), "SELECT Code FROM Sys_Roles"))
        codes << c;
    for (int id : kBarCommands)
        EXPECT_TRUE(codes.contains(QString::number(id))) << "command bar id " << id;
    for (int id : kDispatcherCommands)
        EXPECT_TRUE(codes.contains(QString::number(id))) << "dispatcher id " << id;
    for (const QString& key : column(sys(), "SELECT Key FROM ListViewPos UNION SELECT Key FROM ListRelViewPos"))
        EXPECT_TRUE(codes.contains(QString::number(key.toInt()))) << "home-page item " << key.toStdString();

    // Function rows of the edition's tree carry ten-character default rights.
    const QString functions = "FROM Sys_Roles WHERE " + inList("ParentID", roleGroups) + " AND Code <> '0'";
    EXPECT_GT(acc().Scalar("SELECT count(*) " + functions).toInt(), 50);
    for (const QString& perm : column(acc(), "SELECT PermString " + functions))
        EXPECT_EQ(perm.size(), 10) << perm.toStdString();

    // The administrator test needs both operator-management functions in the tree, denied by
    // default and granted to "Admin", whose password is empty.
    const int admin = acc().Scalar("SELECT ID FROM Sys_Users WHERE Name = 'Admin' AND Pwd = ''").toInt();
    ASSERT_GT(admin, 0);
    for (int id : {1272, 1249}) {
        EXPECT_EQ(acc().Scalar("SELECT PermString " + functions + " AND Code = ?", {QString::number(id)}).toString(),
                  "XXXXXXXXXX");
        EXPECT_EQ(acc().Scalar("SELECT P.PermString FROM Sys_Permission P INNER JOIN Sys_Roles R ON R.ID = P.RoleID "
                               "WHERE P.UserID = ? AND R.Code = ?", {admin, QString::number(id)}).toString(),
                  "AAAAAAAAAA");
    }
    // Report rights: every catalogue entry, written "|id|id|".
    const QString reports = acc().Scalar("SELECT PermString FROM Sys_Permission WHERE UserID = ? AND RoleID = 100060",
                                         {admin}).toString();
    for (const QString& id : column(sys(), "SELECT ID FROM AnlyList UNION SELECT ID FROM AnlyListEx"))
        EXPECT_TRUE(reports.contains("|" + id + "|")) << "report " << id.toStdString();
}

TEST_P(ConfigRowsTest, EveryBillKindHasItsRowGridsAndLayout)
{
    for (int kind : kBillKinds) {
        SCOPED_TRACE(kind);
        auto rs = sys().OpenRecordset("SELECT * FROM OrderList WHERE ID = ?", {kind});
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        // The bill window stops reading a row at the first of these that is empty.
        for (const char* col : {"OrderType", "ChildGridType", "BusinessType", "InOutType"})
            EXPECT_FALSE(rs->IsNull(col)) << col;
        const int type = rs->Int("OrderType");
        // Stored bills reopen under the kind whose ID is their type.
        EXPECT_EQ(sys().Scalar("SELECT count(*) FROM OrderList WHERE ID = ?", {type}).toInt(), 1);
        EXPECT_FALSE(rs->Text("Caption").isEmpty());
        EXPECT_FALSE(rs->Text("PreCode").isEmpty());
        EXPECT_EQ(rs->Text("Format"), "yyyymmdd");
        const QString grids = QString("SELECT ChildGridType FROM OrderList WHERE ID = %1 UNION "
                                      "SELECT GridType FROM OrderList WHERE ID = %1 UNION "
                                      "SELECT RelGridType FROM OrderList WHERE ID = %1").arg(kind);
        EXPECT_EQ(gridsWithoutDefinition(grids), "");
        if (kind < 4700) {
            EXPECT_GT(sys().Scalar("SELECT count(*) FROM OrderListField WHERE ObjID = ? AND lblWidth > 0", {kind}).toInt(),
                      2);
        }
    }
    // Head fields are placed in one of three columns and may not overlap.
    EXPECT_EQ(sys().Scalar("SELECT count(*) FROM OrderField WHERE Col NOT IN (2, 4, 6) OR Col + 2 * ColCount > 8 "
                           "OR Style IS NULL OR RowCount IS NULL").toInt(), 0);
    EXPECT_EQ(sys().Scalar("SELECT count(*) FROM (SELECT ObjID, Row, Col FROM OrderField "
                           "GROUP BY ObjID, Row, Col HAVING count(*) > 1) d").toInt(), 0);
}

TEST_P(ConfigRowsTest, EveryReferencedGridTypeHasADefinition)
{
    for (int g : kFixedGrids)
        EXPECT_TRUE(hasDefinition(g)) << g;
    // Every grid type a configuration row names.
    EXPECT_EQ(gridsWithoutDefinition(
        "SELECT ChildGridType FROM OrderList UNION SELECT GridType FROM OrderList UNION "
        "SELECT RelGridType FROM OrderList UNION SELECT GridType FROM DBTblList UNION "
        "SELECT GridType FROM SoftParm WHERE SoftID IN (1, 2, 3, 5, 7) UNION SELECT GridType FROM TabPropInfo UNION "
        "SELECT GridChild FROM TabPropInfo UNION SELECT GridType FROM TypeList UNION SELECT GridTypeG FROM TypeList "
        "UNION SELECT GridType FROM AnlyList UNION SELECT GridType FROM AnlyListEx"),
              "");
    for (const QString& g : column(acc(), "SELECT GridType FROM Pub_TypeList WHERE GridType > 0"))
        EXPECT_TRUE(hasDefinition(g.toInt())) << "category item grid " << g.toStdString();
    // A column key appears once per grid (keys compare without case) and every column says
    // whether it is hidden.
    EXPECT_EQ(sys().Scalar("SELECT count(*) FROM (SELECT GridType, lower(Key) AS k FROM GridDisp "
                           "GROUP BY GridType, lower(Key) HAVING count(*) > 1) d").toInt(), 0);
    EXPECT_EQ(sys().Scalar("SELECT count(*) FROM GridDisp WHERE IsHidden IS NULL OR Key IS NULL OR Key = ''").toInt(),
              0);
}

TEST_P(ConfigRowsTest, EveryComboFieldHasAList)
{
    // Field kinds whose lists are built in or read from records.
    const QSet<QString> builtIn = {"sex", "useflag", "jstype", "sktype", "fktype", "tktype", "inouttype",
                                   "invoicetype", "zzcxtype", "mtltype", "billman", "inck", "outck", "ckname",
                                   "memcardtype", "inaccount", "outaccount", "empman", "customer", "vender",
                                   "memgrade", "yhtype", "corpprovince", "corpcity", "groupid"};
    // Field kinds that read the definition of another list code.
    const QHash<QString, QString> listCode = {
        {"department", "Department"}, {"indepartment", "Department"}, {"outdepartment", "Department"},
        {"newdepartment", "Department"}, {"headship", "HeadShip"}, {"tech", "Tech"}, {"skmode", "SFKMode"},
        {"fkmode", "SFKMode"}, {"idclass", "certtype"}, {"certtype", "certtype"}};
    const QStringList definitions = column(acc(), "SELECT Code FROM Pub_TypeList");
    const QStringList combos =
        column(sys(), "SELECT Code FROM OrderField WHERE Style = 1 UNION SELECT Code FROM DBTblField WHERE Style = 1");
    ASSERT_FALSE(combos.isEmpty());
    for (const QString& code : combos) {
        const QString kind = code.toLower();
        if (!builtIn.contains(kind)) {
            EXPECT_TRUE(definitions.contains(listCode.value(kind, code))) << "combo field " << code.toStdString();
        }
    }
}

// The report window lower-cases a configured query, cuts it at its first "order by",
// "group by" and "where", and puts the period and query-field conditions into its
// WHERE clause. Both kinds of condition must meet a plain column of the query.
QString composeReport(const QString& stored, const QStringList& conditions)
{
    QString s = stored.toLower();
    auto cut = [](QString& text, const QString& word) {
        const int at = text.indexOf(word);
        const QString tail = at < 0 ? QString() : text.mid(at);
        if (at >= 0)
            text.truncate(at);
        return tail;
    };
    const QString sort = cut(s, "order by");
    const QString group = cut(s, "group by");
    QString where = cut(s, "where");
    QString cond;
    for (const QString& c : conditions)
        cond += " And " + c;
    if (!cond.isEmpty())
        where = where.isEmpty() ? " Where 1=1 " + cond : where + cond;
    return s + where + " " + group + " " + sort;
}

TEST_P(ConfigRowsTest, ConfiguredReportsRunWithTheirConditions)
{
    auto rs = sys().OpenRecordset("SELECT ID, SqlQuery, DateCode, GridType, BuildType FROM AnlyList "
                                  "WHERE SqlQuery IS NOT NULL AND SqlQuery <> '' ORDER BY ID");
    ASSERT_TRUE(rs);
    EXPECT_GE(rs->RecordCount(), 15);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->Int("ID");
        SCOPED_TRACE(id);
        QStringList conditions;
        const QString date = rs->Text("DateCode");
        if (!date.isEmpty() && date.compare("birthday", Qt::CaseInsensitive) != 0)
            conditions << date + " >= '2000-01-01'";
        auto fields = sys().OpenRecordset("SELECT Key, DataType FROM GridDisp WHERE GridType = ? AND SQLFlag = 1",
                                          {rs->Int("GridType")});
        for (; fields && !fields->Eof(); fields->MoveNext())
            conditions << (fields->Int("DataType") == 5 ? fields->Text("Key") + "=0"
                                                         : fields->Text("Key") + " like '%x%'");
        const QString sql = composeReport(rs->Text("SqlQuery"), conditions);
        auto result = acc().OpenRecordset(sql);
        ASSERT_TRUE(result) << sql.toStdString() << "\n" << acc().LastErrorText().toStdString();
        if (rs->Int("BuildType") == 1)
            continue;  // a built-in analysis turns the query's columns into its own
        for (const QString& key : column(sys(), QString("SELECT Key FROM GridDisp WHERE GridType = %1")
                                                     .arg(rs->Int("GridType"))))
            EXPECT_TRUE(result->HasField(key)) << "column " << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ConfigRowsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
