/*
 * Sends command ids to shell::WinCmdMsg and checks what comes of them: a window, a placeholder, a
 * routine call, a started program, a message box or nothing. The fixture makes a frmMain, a
 * logged-in user and empty settings, and clears windows and rights again afterwards. Where a test
 * holds a FakeModules object, the window classes are recorders, and their calls lists show how a
 * table row prepared its window. Rights are read from gDicPerm, which ResetWindows empties, so a
 * test sets them after a reset and before the command.
 */
#include "foundation/ErrorLog.h"
#include "foundation/ExternalPrograms.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/frmMain.h"
#include "shell/frmPlaceholder.h"
#include "shell/WindowProtocol.h"
#include "startup/Edition.h"
#include "tests/shell/FakeWindows.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIODevice>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <set>
#include <utility>

namespace {

// Every command id the dispatcher knows, as the command catalogue lists them.
const int kAllIds[] = {
    1221, 1078, 1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1047, 1091, 1049, 1051,
    1056, 1093, 1094, 1092, 1063, 1064, 1095, 1268, 1604, 1605, 1603, 1485, 1474, 1475, 1611, 1612, 1602, 1601,
    1403, 1402, 1401, 1400, 1243, 1242, 1704, 1714, 1244, 1312, 1491, 1316, 1477, 1476, 1470, 1495, 1479, 1493,
    8111, 1310, 1315, 1313, 1311, 1314, 1431, 1432, 1433, 1206, 1610, 1508, 1503, 1504, 1506, 1507, 1509, 1510,
    1511, 1497, 1806, 1513, 1514, 1246, 1071, 1295, 1296, 1298, 1297, 1067, 1406, 1416, 1417, 1317, 1409, 1410,
    1500, 1303, 1355, 1357, 1218, 1076, 1405, 1404, 1473, 1609, 1608, 1607, 1606, 1237, 1238, 1239, 1240, 1309,
    1418, 1022, 1077, 1478, 1486, 1492, 1487, 1488, 1494, 1498, 1499, 1505, 1502, 1501, 1512, 1804, 1805, 1245,
    1247, 1248, 1249, 1266, 1292, 1293, 1294, 1308, 2,    3,    1711, 1712, 1713,
};

// gDicPerm and the window list are global and outlive a test, so SetUp and TearDown both clean
// them. The connections gDbAdo and gDbSys are not covered: a test that sets them resets them
// itself.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the rights are granted at the end of SetUp, because it empties
        // gDicPerm too.
        ResetWindows();
        FreshSettings();
        gUserID = 1;
        gUserName = QStringLiteral("张三");
        gRptStrIndex = QStringLiteral("60");
        main = std::make_unique<frmMain>();
        gDicPerm.clear();
        grantLoneReports();
    }
    void TearDown() override
    {
        // Windows opened by a test are usually children of main, so they go while their parent
        // still exists. ResetWindows leaves main itself standing.
        ResetWindows();
        main.reset();
        gDicPerm.clear();
    }

    // The reports that open without the catalogue are the user's.
    static void grantLoneReports() { SetRight(ReportRightsRole(), QStringLiteral("|74|315|")); }

    // Returns null when no placeholder carries the id; the tests use that result too, as proof
    // that something else, or nothing, answered the command.
    frmPlaceholder* placeholder(int id)
    {
        for (QWidget* w : shell::LoadedWindows())
            if (auto* p = qobject_cast<frmPlaceholder*>(w); p && p->CommandId() == id)
                return p;
        return nullptr;
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(Dispatcher, ACompanionProgramIsStartedThroughTheOneStarter)
{
    QTemporaryDir dir;
    gProgramPath = dir.path();
    const QString path = shell::CompanionProgramPath(1712);
    QFile program(path);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    QStringList started;
    // Records the path and the working folder instead of launching anything, and reports success.
    // The lambda refers to the local list, so the previous starter has to be put back before the
    // test ends.
    const ProgramStarter previous = SetProgramStarter([&](const QString& p, const QStringList&, const QString& workDir) {
        started << p << workDir;
        return true;
    });
    shell::WinCmdMsg(1712);
    SetProgramStarter(previous);
    EXPECT_EQ(started, (QStringList{path, dir.path()}));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());

    // Through the real starter the empty file cannot start: the person is told.
    shell::WinCmdMsg(1712);
    // Cleared before the assertions: a failing ASSERT leaves the test at once, and the global
    // would go on naming a folder that is deleted with dir.
    gProgramPath.clear();
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("程序[") + path + QStringLiteral("]无法启动"));
}

TEST_F(Dispatcher, EveryCommandIdHasARowAndAnUnbuiltWindowOpensItsPlaceholder)
{
    std::set<int> ids(std::begin(kAllIds), std::end(kAllIds));
    // A duplicate id would shrink the set, so equal sizes prove that the list has none.
    EXPECT_EQ(ids.size(), std::size(kAllIds));
    std::set<int> rows;
    for (const shell::DispatchRow& row : shell::DispatchTable())
        rows.insert(row.id);
    EXPECT_EQ(rows, ids);

    for (int id : kAllIds) {
        // There is no reset between ids, so the windows pile up and the placeholder of 1084 is
        // still there for the reuse check after the loop. Message boxes are taken on each pass, so
        // a count of one concerns the current id only.
        shell::WinCmdMsg(id);
        const auto shown = msgbox::TakeShown();
        if (id == 1712 || id == 1713) {
            // A missing companion program of these two does nothing.
            EXPECT_EQ(placeholder(id), nullptr) << id;
            EXPECT_TRUE(shown.isEmpty()) << id;
        } else if (id == 2 || id == 3) {
            ASSERT_EQ(shown.size(), 1) << id;
            EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("文件["))) << id;
            EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("]丢失，请重装或者修复后再运行！"))) << id;
        } else if (shell::HasWindowClass(shell::FindDispatchRow(id)->target)
                   || shell::HasRoutine(shell::FindDispatchRow(id)->target)) {
            // A window that is built opens itself (or refuses without an account set).
            EXPECT_EQ(placeholder(id), nullptr) << id;
        } else {
            frmPlaceholder* p = placeholder(id);
            ASSERT_NE(p, nullptr) << id;
            EXPECT_TRUE(p->isVisible()) << id;
            EXPECT_EQ(p->parentWidget(), main.get()) << id;
            EXPECT_TRUE(p->MessageText().contains(QStringLiteral("尚未安装"))) << id;
            // The notice is one line, not broken before its last word.
            EXPECT_LT(p->lblMessage->height(), 2 * p->lblMessage->fontMetrics().lineSpacing()) << id;
        }
    }
    // A second choice of the same command reuses its placeholder.
    const int before = int(shell::LoadedWindows().size());
    shell::WinCmdMsg(1084);
    EXPECT_EQ(int(shell::LoadedWindows().size()), before);
    EXPECT_EQ(placeholder(1084)->windowTitle(), QStringLiteral("销售开单"));
    EXPECT_TRUE(placeholder(1084)->MessageText().contains(QStringLiteral("【单据】")));
}

TEST_F(Dispatcher, RowsPrepareTheirWindowsAsTheTableSays)
{
    FakeModules fakes;
    gDbAdo = std::make_unique<db::Connection>();
    gDbSys = std::make_unique<db::Connection>();
    // The calls are compared in order, so a row also fixes that Init comes before SetMsgID.
    // Members are filled from the left: to set owned to false, a row must spell out the modality
    // first, as 1309 does.
    struct Case {
        int id;
        const char* cls;
        QStringList calls;
        Qt::WindowModality modality = Qt::NonModal;
        bool owned = true;
    };
    // The id given to SetMsgID need not be the command's own: 1470 sends 1476 and 1431 sends 1711.
    // An empty list, as for 1076, means the window is shown without a recorded call.
    const QList<Case> cases = {
        {1084, "dlgOrder", {R"(Init(null,41,0,0,""))", "SetMsgID(1084)"}},
        {1056, "dlgOrder", {R"(Init(null,31,0,0,""))", "SetMsgID(1056)"}},
        {1400, "dlgOrder", {R"(Init(null,4881,0,0,""))", "SetMsgID(1400)"}},
        {1243, "dlgCustomer", {"Init(1,null)", "SetMsgID(1243)"}},
        {1244, "dlgCustomer", {"Init(7,null)", "SetShowProp(false)", "SetMsgID(1244)"}},
        {1316, "dlgCustomer", {R"(InitEx(71,"",null))", "SetMsgID(1316)"}},
        {1470, "dlgCustomer", {R"(InitEx(402,"",null))", "SetMsgID(1476)"}},
        {1313, "dlgCustomer", {R"(InitEx(7019,"DBTblList",null))", "SetMsgID(1313)"}},
        {1431, "dlgCustomer",
         {R"(InitEx(4213,"DBTblList",null))", "SetMsgID(1711)", "SetAuthState(1)", "SetShowProp(false)"}},
        {1206, "dlgCustomer", {R"(InitEx(610,"",null))", "SetShowProp(true)", "SetMsgID(1206)"}},
        {1514, "dlgCustomer", {R"(InitEx(417,"",null))", "SetMsgID(1514)"}},
        {1246, "dlgTypeSet", {R"(Init("",gDbAdo,"Pub_TypeDetail",true))"}},
        {1317, "dlgTypeSet", {R"(Init("131K",gDbAdo,"GZ_GZSZ",false))"}},
        {1500, "dlgTypeSet", {R"(Init("197K",gDbAdo,"Pub_TypeDetail",false))"}, Qt::ApplicationModal},
        {1357, "dlgTypeSetEx", {"Init(30,gDbSys,0)", "SetParm(1)"}},
        {1303, "dlgTypeSetEx", {"Init(21,null,0)"}},
        {1404, "dlgFindOrder", {"Init(null,41)", "SetMsgID(1404)"}},
        {1473, "dlgFindOrder", {"InitAuth()", "SetMsgID(1473)"}},
        {1076, "dlgFindOrder", {}},
        {1237, "frmReport", {R"(Init(1,"AnlyListEx","60",true))", "SetMsgID(1237)"}},
        {1309, "frmReport", {R"(Init(2,"AnlyList","60",true))", "SetMsgID(1309)"}, Qt::NonModal, false},
        {1022, "frmReport", {R"(Init(315,"AnlyList","",false))", "SetParm(1)", "SetMsgID(1022)"}},
        {1245, "frmGoods", {"Init(0,null,null)", "SetMsgID(1245)"}},
        {1249, "dlgPerm", {"Init()"}},
        {1266, "dlgSysSet", {R"(Init("01K"))"}},
        {1292, "dlgPwd", {R"(Init(gDbAdo,"张三",0))"}, Qt::ApplicationModal},
        {1293, "dlgSysLog", {"Init(110)"}},
        {1294, "dlgSysInfo", {"SetMsgID(1294)"}},
        {1308, "dlgWzdGZ", {"Init(1)"}},
        {1711, "dlgCustomer", {"Init(34,null)", "SetMsgID(1711)"}},
    };
    for (const Case& c : cases) {
        ResetWindows();
        // The reset has just emptied gDicPerm, so the report rights are granted again; 1022 opens
        // report 315, which is listed there.
        grantLoneReports();
        shell::WinCmdMsg(c.id);
        const QList<FakeWindow*> made = FakesNamed(QString::fromLatin1(c.cls));
        ASSERT_EQ(made.size(), 1) << c.id;
        EXPECT_EQ(made[0]->calls, c.calls) << c.id;
        EXPECT_TRUE(made[0]->isVisible()) << c.id;
        EXPECT_EQ(made[0]->windowModality(), c.modality) << c.id;
        EXPECT_EQ(made[0]->parentWidget(), c.owned ? main.get() : nullptr) << c.id;
        EXPECT_TRUE(made[0]->isWindow()) << c.id;
    }
    // TearDown leaves the connections alone, and the password window test starts from an unset
    // gDbAdo.
    gDbAdo.reset();
    gDbSys.reset();
}

TEST_F(Dispatcher, RoutinesGetTheirArguments)
{
    FakeModules fakes;
    for (int id : {1077, 1505, 1501, 1247, 1248})
        shell::WinCmdMsg(id);
    // A bare null is an empty variant or a null connection, while "" is an empty string. 1247 and
    // 1248 share one routine and differ in its first argument, 0 and 1.
    EXPECT_EQ(fakes.routineCalls,
              QStringList({"ShowReport(-1,true)",
                           R"(ObjectAddEdit(2,-1,null,4081,"HT_FJ_GSHY","",null,"HTB",1506,null,0,0))",
                           R"(ObjectAddEdit(2,0,null,4048,"HTB","",null,"HT_Group",1491,null,0,0))",
                           "ShowBackRestore(0,0)", "ShowBackRestore(1,0)"}));
}

TEST_F(Dispatcher, NewBillsAndSomeRecordWindowsAreMadeAnewOthersAreReused)
{
    FakeModules fakes;
    struct Case {
        int id;
        const char* cls;
        int windows;  // after choosing the command twice
    } cases[] = {{1084, "dlgOrder", 2}, {1432, "dlgCustomer", 2}, {1433, "dlgCustomer", 2},
                 {1242, "dlgCustomer", 1}, {1237, "frmReport", 1}, {1405, "dlgFindOrder", 1}};
    // Two windows after two choices mean that the command makes a new one each time. One window
    // can mean reuse or replacement, which the count cannot tell apart; the bill list test below
    // settles it for dlgFindOrder.
    for (const Case& c : cases) {
        ResetWindows();
        shell::WinCmdMsg(c.id);
        shell::WinCmdMsg(c.id);
        EXPECT_EQ(FakesNamed(QString::fromLatin1(c.cls)).size(), c.windows) << c.id;
    }
    // The single records window is not one of those made anew.
    ResetWindows();
    shell::WinCmdMsg(1431);
    shell::WinCmdMsg(1242);
    // FakesNamed keeps the order of creation, so index 0 is the window of 1431 and index 1 the one
    // that 1242 made instead of reusing the first.
    QPointer<FakeWindow> vendors = FakesNamed(QStringLiteral("dlgCustomer")).value(1);
    ASSERT_TRUE(vendors);
    shell::WinCmdMsg(1242);
    // Two entries, not four: the second choice of 1242 did not call Init again.
    EXPECT_EQ(vendors->calls, QStringList({"Init(2,null)", "SetMsgID(1242)"}));
    // Opened for another command it comes to the front as it is, never
    // prepared again while it shows the earlier one.
    shell::WinCmdMsg(1243);
    const auto records = FakesNamed(QStringLiteral("dlgCustomer"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1], vendors.data());
    EXPECT_EQ(records[1]->calls, QStringList({"Init(2,null)", "SetMsgID(1242)"}));
    // Closed, it is prepared anew.
    records[1]->close();
    shell::WinCmdMsg(1243);
    // FakeWindow never empties calls, so a list with only the 1243 entries proves a new window and
    // not the old one prepared over.
    EXPECT_EQ(FakesNamed(QStringLiteral("dlgCustomer")).value(1)->calls, QStringList({"Init(1,null)", "SetMsgID(1243)"}));
}

TEST_F(Dispatcher, ABillListIsClosedBeforeItOpensAgainAndRemembersTheBillType)
{
    FakeModules fakes;
    shell::WinCmdMsg(1405);
    // A new window may be allocated at the address of a deleted one. QPointer turns null on
    // deletion, so the comparison below cannot mistake the new list for the old.
    QPointer<FakeWindow> first = FakesNamed(QStringLiteral("dlgFindOrder")).value(0);
    ASSERT_TRUE(first);
    shell::WinCmdMsg(1404);
    const auto lists = FakesNamed(QStringLiteral("dlgFindOrder"));
    ASSERT_EQ(lists.size(), 1);
    EXPECT_NE(lists[0], first.data());
    EXPECT_EQ(lists[0]->calls, QStringList({"Init(null,41)", "SetMsgID(1404)"}));

    for (auto [id, index] : {std::pair{1609, "1"}, {1608, "4"}, {1607, "7"}, {1606, "9"}}) {
        shell::WinCmdMsg(id);
        EXPECT_EQ(GetSettingValue(QStringLiteral("OrderListIndex")).toString(), QString::fromLatin1(index)) << id;
    }
}

TEST_F(Dispatcher, RightsOperationOneOfTheIdAndTheSecondRightRefuseOnce)
{
    FakeModules fakes;
    // Where the two ids differ, the command depends on a second right: 1609 itself is allowed, yet
    // the denial on 1221 refuses it.
    struct Case {
        int id;
        int deniedId;  // denied operation 1
        const char* cls;
    } cases[] = {
        {1084, 1084, "dlgOrder"},     {1243, 1243, "dlgCustomer"}, {1609, 1221, "dlgFindOrder"},
        {1608, 1605, "dlgFindOrder"}, {1607, 1474, "dlgFindOrder"}, {1295, 1246, "dlgTypeSet"},
        {1296, 1246, "dlgTypeSet"},   {1237, 1237, "frmReport"},
    };
    for (const Case& c : cases) {
        ResetWindows();
        // Each operation has its letter, counted from the left, A for allowed and X for denied.
        // The denial is written second because in rows such as 1084, where both ids are equal, it
        // has to replace the string just stored.
        SetRight(c.id, QStringLiteral("AAAAAAAXXX"));
        SetRight(c.deniedId, QStringLiteral("XAAAAAAXXX"));
        shell::WinCmdMsg(c.id);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1) << c.id;
        EXPECT_EQ(shown[0].text, NoRightMessage(QStringLiteral("张三"))) << c.id;
        EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation) << c.id;
        EXPECT_TRUE(FakesNamed(QString::fromLatin1(c.cls)).isEmpty()) << c.id;
    }
    // Operation 2 is not the dispatcher's to test: a home-page item still opens.
    ResetWindows();
    SetRight(1084, QStringLiteral("AXAAAAAXXX"));
    shell::WinCmdMsg(1084);
    EXPECT_EQ(FakesNamed(QStringLiteral("dlgOrder")).size(), 1);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_F(Dispatcher, TheMainWindowTestsOperationTwoFirst)
{
    FakeModules fakes;
    // ExecuteCommand passes these commands on only while a home page is open, as the end of this
    // test shows. The resets in the loop leave the page standing.
    main->OpenFile();
    ASSERT_NE(main->GetActiveDoc(), nullptr);
    // Both denials give one box and no bill, but from different places. With AXAAAAAXXX the
    // dispatcher alone would open the bill, as the test above shows, so zero bills proves that the
    // main window stopped the command first.
    struct Case {
        int id;
        const char* perm;
        int refusals;
        int bills;
    } cases[] = {
        {1084, "AXAAAAAXXX", 1, 0},  // operation 2 denied: the bar refuses
        {1084, "XAAAAAAXXX", 1, 0},  // operation 1 denied: the dispatcher refuses
        {1084, "AAAAAAAXXX", 0, 1},
    };
    for (const Case& c : cases) {
        ResetWindows();
        SetRight(c.id, QString::fromLatin1(c.perm));
        main->ExecuteCommand(c.id);
        EXPECT_EQ(msgbox::TakeShown().size(), c.refusals) << c.perm;
        EXPECT_EQ(FakesNamed(QStringLiteral("dlgOrder")).size(), c.bills) << c.perm;
    }
    // Backup denied operation 2 from the menu: the refusal and no dialog.
    SetRight(1247, QStringLiteral("AXAAAAAXXX"));
    main->ExecuteCommand(1247);
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_TRUE(fakes.routineCalls.isEmpty());
    // Without a home page the commands the window passes on do nothing.
    main->CloseHomePage();
    // Removes the bill that the last, allowed case opened; it would otherwise be found by the
    // check below.
    ResetWindows();
    main->ExecuteCommand(1084);
    EXPECT_TRUE(FakesNamed(QStringLiteral("dlgOrder")).isEmpty());
}

TEST_F(Dispatcher, AWindowWhoseInitFailsIsNotShownAndTheFailureIsLogged)
{
    // Without Q_OBJECT its meta-object is that of QDialog, so a call to Init by name finds
    // nothing.
    class Refusing : public QDialog {
    public:
        using QDialog::QDialog;
    };
    shell::RegisterWindowClass(QStringLiteral("dlgSysLog"), [](QWidget* owner) { return new FakeWindow(owner); });
    // A window without the method the row calls counts as failed.
    shell::RegisterWindowClass(QStringLiteral("dlgSysSet"), [](QWidget* owner) { return new Refusing(owner); });
    // The folder must exist for the log to be written, and an old log is removed so that the text
    // read below comes from this command alone.
    QDir().mkpath(QFileInfo(ErrLogPath()).absolutePath());
    QFile::remove(ErrLogPath());
    shell::WinCmdMsg(1266);
    EXPECT_EQ(shell::GetActiveFormByName(QStringLiteral("dlgSysSet")), nullptr);
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("mdlNavWinCmdMsg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("dlgSysSet"))) << text.toStdString();
    // Closed before it is removed, since some systems keep a file that is still open.
    log.close();

    // An id without a row does nothing and writes nothing.
    QFile::remove(ErrLogPath());
    shell::WinCmdMsg(1364);
    EXPECT_FALSE(QFile::exists(ErrLogPath()));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_F(Dispatcher, ThePasswordWindowOpensModalForTheLoggedInUser)
{
    shell::WinCmdMsg(1292);  // no account set: the window cannot be prepared
    EXPECT_EQ(shell::GetActiveFormByName(QStringLiteral("dlgPwd")), nullptr);
    gDbAdo = std::make_unique<db::Connection>();
    shell::WinCmdMsg(1292);
    QWidget* w = shell::GetActiveFormByName(QStringLiteral("dlgPwd"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    // The title ends in the gUserName handed to Init. A FakeWindow would not set it, so this test
    // runs without FakeModules.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("修改密码张三"));
    EXPECT_EQ(w->parentWidget(), main.get());
    // The window goes before the connection it was given, so it never holds a pointer to a deleted
    // one.
    ResetWindows();
    gDbAdo.reset();
}

// The mapping does not follow the order of the types: 33 gives 1080 but 35 gives 1079. A type
// without a command gives 0, including 46, which follows the known 45, and zero and negative
// values.
TEST(GetOrderCmdID, MapsOrderTypesToTheirNewBillCommand)
{
    const std::pair<int, int> cases[] = {
        {1, 1221},   {2, 1083},   {4, 1605},   {9, 1611},   {31, 1078},  {33, 1080},  {35, 1079},  {36, 1081},
        {41, 1084},  {42, 1086},  {43, 1087},  {44, 1089},  {45, 1088},  {51, 1090},  {52, 1047},  {53, 1091},
        {54, 1049},  {55, 1051},  {56, 1093},  {57, 1094},  {58, 1092},  {71, 1082},  {81, 1085},  {101, 1612},
        {2451, 1602}, {4701, 1420}, {4702, 1423}, {4703, 1425}, {4704, 1424}, {61, 0},    {3, 0},      {0, 0},
        {-1, 0},     {2453, 0},   {46, 0},
    };
    for (auto [type, id] : cases)
        EXPECT_EQ(shell::GetOrderCmdID(type), id) << type;
}

}  // namespace
