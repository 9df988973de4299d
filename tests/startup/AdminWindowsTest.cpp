// The data clearing and company information windows on both back ends:
// the administrator test, clearing whole groups or none of a group, and
// company entries stored as they are edited, added and deleted.
#include "tests/startup/StartupEnv.h"

#include "foundation/Globals.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/DataClearing.h"
#include "startup/Services.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgDBClear.h"
#include "startup/dlgSysInfo.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace admin_windows_test {

// Compared as a whole with the messages shown, so a change of a single character in the program's
// refusal fails OnlyAdministratorsOpenThem.
const QString kAdminOnly =
    QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！");

// Needs no database: the text goes straight into ParseTableList. A ";" ends a group, the ":" parts
// its caption from its tables, and "|" parts the tables.
TEST(ClearGroups, TableListText)
{
    // names and tables run in parallel: the caption at index i belongs to the table list at index
    // i. In the first case "资料" is at index 1, and so is {"C"}.
    struct Case {
        const char* text;
        QStringList names;
        QList<QStringList> tables;
    } cases[] = {
        {"单据:A|B;资料:C;", {"单据", "资料"}, {{"A", "B"}, {"C"}}},
        {"单据:A|B;资料:C", {"单据"}, {{"A", "B"}}},  // no final ";": the last group is lost
        {"A|B;", {""}, {{"A", "B"}}},                 // no ":": an empty caption
        {"单据:A||B|;", {"单据"}, {{"A", "B"}}},       // empty names are skipped
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        const auto groups = ParseTableList(QString::fromUtf8(c.text));
        QStringList names;
        QList<QStringList> tables;
        for (const ClearGroup& g : groups) {
            names << g.Name;
            tables << g.Tables;
        }
        EXPECT_EQ(names, c.names) << c.text;
        EXPECT_EQ(tables, c.tables) << c.text;
    }
}

// Fixture that gives each test an account set of its own, open in gDbAdo, with the rights checks
// and the operation log replaced by hooks. A test changes a hook to take a right away, then opens
// the window it wants to look at.
class AdminWindows : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // A skip returns from here with env still null. GoogleTest runs TearDown even then, so
        // TearDown has to cope with members that were not set.
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        env->MakeAccountSet(StartupEnv::CodeStem() + QStringLiteral("c1"));
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        // These hooks answer whether an operation is refused, so false grants every right. A test
        // that takes one away returns true for the id and operation concerned.
        startup::services().isInvalidOper = [](int, int) { return false; };
        startup::services().isInvalidOperMsg = [](int, int) { return false; };
        // Captures this, so the hook must not outlive the fixture; TearDown clears it. The last
        // argument is dropped, and the rest is kept as one text joined by "/".
        startup::services().addLog = [this](const QString& code, const QString& op, const QString& action, int) {
            logged << code + QLatin1Char('/') + op + QLatin1Char('/') + action;
        };
        // Reading the messages also takes them away, so a test starts with none left over from the
        // preparation.
        env->Messages();
    }
    // The windows go first, while the connection handed to them still exists, and env goes last.
    // The hooks are cleared because they may hold references to this fixture or to a finished
    // test's local variables.
    void TearDown() override
    {
        delete clear.data();
        delete info.data();
        startup::services().isInvalidOperMsg = nullptr;
        startup::services().addLog = nullptr;
        env.reset();
    }

    int count(const QString& table)
    {
        return gDbAdo->Scalar(QStringLiteral("Select Count(*) From ") + table).toInt();
    }
    // Sets the ID alone, so it suits only tables whose other columns may stay unset. A failed
    // ASSERT leaves this helper but not the test that called it.
    void fill(const QString& table, int id)
    {
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into %1 (ID) Values (?)").arg(table), {id}))
            << gDbAdo->LastErrorText().toStdString();
    }
    // Changes the row of gSoftID in the system database. Call it before openClear, since the
    // window's rows come from this text.
    void setTableList(const QString& text)
    {
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update SoftParm Set TableList=? Where SoftID=?"), {text, gSoftID}));
    }
    // Shows the window without waiting for it to close, so the test can go on and click. The
    // pointer kept before is overwritten: a window opened earlier must be gone by then, or
    // TearDown could not delete it.
    dlgDBClear* openClear()
    {
        clear = new dlgDBClear;
        clear->Init(gDbAdo.get());
        clear->show();
        return clear;
    }
    dlgSysInfo* openInfo()
    {
        info = new dlgSysInfo;
        // The rights hooks receive this id for the window's operations; the tests below refuse
        // rights by comparing with 1294.
        info->SetMsgID(1294);
        info->show();
        return info;
    }
    // Gives -1 when no row has the code. Look the row up again after adding or deleting, because
    // row numbers may shift.
    int rowOfCode(const QString& code)
    {
        grid::Grid& g = *info->grdPage;
        return g.FindRow(code, -1, g.ColIndex(QStringLiteral("Code")));
    }
    // Types into a cell as a person does: select it, type, press Enter.
    void typeInto(int row, const QString& key, const QString& text)
    {
        grid::Grid& g = *info->grdPage;
        g.SetRow(row);
        g.SetCol(g.ColIndex(key));
        g.EditCell();
        // A cell that does not open is left alone without a failure, so the caller has to check
        // the result itself.
        if (!g.IsEditing())
            return;
        g.SetEditText(text);
        // Return must reach the editor that has the focus inside the grid; the grid itself gets it
        // only when no child has the focus.
        QTest::keyClick(g.focusWidget() ? g.focusWidget() : &g, Qt::Key_Return);
    }
    // Reads the database and not the grid, so it shows whether an edit was really stored. The
    // field goes into the statement as a name, while the code is bound as a value.
    QString stored(const QString& field, const QString& code)
    {
        return gDbAdo->Scalar(QStringLiteral("Select %1 From Sys_Info Where Code=?").arg(field), {code}).toString();
    }

    std::unique_ptr<StartupEnv> env;
    // A refused window deletes itself. QPointer turns null then, which the tests can check and
    // which makes the delete in TearDown harmless.
    QPointer<dlgDBClear> clear;
    QPointer<dlgSysInfo> info;
    QStringList logged;
};

TEST_P(AdminWindows, OnlyAdministratorsOpenThem)
{
    // Each pass denies one id and leaves the other granted. Both windows must refuse in both
    // passes, so a window that checked just one of the ids would fail.
    for (int deniedId : {1249, 1272}) {
        startup::services().isInvalidOper = [deniedId](int id, int op) { return id == deniedId && op == 1; };
        openClear();
        EXPECT_FALSE(clear->isVisible());
        EXPECT_EQ(clear->lstTable->count(), 0);
        openInfo();
        EXPECT_FALSE(info->isVisible());
        EXPECT_EQ(env->Messages(), (QStringList{kAdminOnly, kAdminOnly})) << deniedId;
        // Deferred deletions are not carried out while no event loop runs, so they are delivered
        // by hand. The windows must also be gone before the next pass overwrites the pointers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(clear.isNull());
        EXPECT_TRUE(info.isNull());
        // Restoring a backup is refused before anything is asked.
        ShowBackRestore(1, false);
        EXPECT_EQ(env->Messages(), QStringList{kAdminOnly}) << deniedId;
        // A refused restore must leave the account set in use connected.
        EXPECT_TRUE(gDbAdo->IsOpen());
    }
}

TEST_P(AdminWindows, ClearingEmptiesTheTickedGroupsWholeOrNotAtAll)
{
    // JXC_Order stands before NoSuchTable in its group, so its surviving row shows that the group
    // was not half cleared. Sys_Info is in a group that stays unticked and must keep its rows.
    setTableList(QStringLiteral("往来:JXC_SFB|JXC_SFDetail;坏组:JXC_Order|NoSuchTable;其它:Sys_Info;"));
    fill(QStringLiteral("JXC_SFB"), 1);
    fill(QStringLiteral("JXC_SFDetail"), 1);
    fill(QStringLiteral("JXC_Order"), 1);
    const int infoRows = count(QStringLiteral("Sys_Info"));
    openClear();
    ASSERT_EQ(clear->lstTable->count(), 3);
    EXPECT_EQ(clear->lstTable->item(1)->text(), QStringLiteral("坏组"));

    // Nothing ticked: the question, then success, and no table touched.
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    QTest::mouseClick(clear->cmdOK, Qt::LeftButton);
    EXPECT_EQ(env->Messages().last(), QStringLiteral("清除数据成功！"));
    EXPECT_EQ(count(QStringLiteral("JXC_SFB")), 1);

    // Cancelled: nothing happens.
    clear->lstTable->item(0)->setCheckState(Qt::Checked);
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    QTest::mouseClick(clear->cmdOK, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("JXC_SFB")), 1);
    // Drops the messages so far, so that those collected after the last run belong to it alone.
    env->Messages();

    // The first group goes whole; the group with a missing table keeps its
    // rows and is named; one log row per cleared group. The planner's
    // statistics are taken anew (on a server whose autovacuum does not run too).
    ASSERT_TRUE(testdb::AutovacuumOff(*gDbAdo));
    if (!gDbAdo->isServer()) {
        // SQLite keeps what ANALYZE finds in sqlite_stat1. Without that table, statistics found
        // later can only come from the clearing.
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1")));
    }
    ASSERT_FALSE(testdb::HasStatistics(*gDbAdo, QStringLiteral("JXC_Order")));
    // The first group is still ticked from the cancelled run, so this run clears two groups: one
    // that succeeds and one that fails.
    clear->lstTable->item(1)->setCheckState(Qt::Checked);
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    QTest::mouseClick(clear->cmdOK, Qt::LeftButton);
    // Asked of JXC_Order, whose group failed and which keeps its row: the statistics are taken
    // even when not every group was cleared.
    EXPECT_TRUE(testdb::HasStatistics(*gDbAdo, QStringLiteral("JXC_Order")));
    EXPECT_EQ(count(QStringLiteral("JXC_SFB")), 0);
    EXPECT_EQ(count(QStringLiteral("JXC_SFDetail")), 0);
    EXPECT_EQ(count(QStringLiteral("JXC_Order")), 1);
    EXPECT_EQ(count(QStringLiteral("Sys_Info")), infoRows);
    const QStringList shown = env->Messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(QStringLiteral("【坏组】NoSuchTable"))) << shown.last().toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("清除数据成功！")));
    // One entry after three clicks: the run with nothing ticked, the cancelled run and the failed
    // group must not log a clearing.
    EXPECT_EQ(logged, QStringList{QStringLiteral("数据清理/数据清理/删除")});
}

TEST_P(AdminWindows, ClearingBillsTakesTheirSideTablesAndRecountsTotals)
{
    // Uses the table list the program ships in its system database, not one set by the test, so a
    // side table dropped from that list is noticed here.
    const auto groups = ParseTableList(ReadTableList(*gDbSys, gSoftID));
    const auto bills = std::find_if(groups.begin(), groups.end(), [](const ClearGroup& g) { return g.Name == QStringLiteral("业务单据"); });
    // Must stop the test when the group is missing, since bills is dereferenced below.
    ASSERT_NE(bills, groups.end());
    for (const char* t : {"JXC_OrderAuth", "JXC_IOCKCJBEx", "JXC_OrderFJ", "JXC_IOCKFJ", "JXC_SFBFJ"})
        EXPECT_TRUE(bills->Tables.contains(QLatin1String(t))) << t;
    fill(QStringLiteral("JXC_OrderAuth"), 1);
    fill(QStringLiteral("JXC_IOCKFJ"), 1);
    int recounts = 0;
    // Counts the call and returns true, as a recount that succeeded. It refers to the local
    // counter, so it is cleared again before the test ends.
    startup::services().recountTotals = [&](db::Connection&) { return ++recounts > 0; };
    openClear();
    // The window lists the groups in the order they are parsed, so the index in groups is also the
    // row to tick.
    const int row = static_cast<int>(bills - groups.begin());
    clear->lstTable->item(row)->setCheckState(Qt::Checked);
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    QTest::mouseClick(clear->cmdOK, Qt::LeftButton);
    startup::services().recountTotals = nullptr;
    EXPECT_EQ(count(QStringLiteral("JXC_OrderAuth")), 0);
    EXPECT_EQ(count(QStringLiteral("JXC_IOCKFJ")), 0);
    // One recount for the whole clearing, however many tables the group holds.
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(env->Messages().last(), QStringLiteral("清除数据成功！"));
}

TEST_P(AdminWindows, CompanyEntriesShowAsStoredWithTheirProtectedCells)
{
    // The spaces around rgnType are intended: the code is shown as stored, yet the entry must
    // still be recognised. Its content x is therefore expected as an empty cell below.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont, IsOrg) Values "
                                               "(101, 'ZYLB', '专业类别', '光学', 0), (102, ' rgnType ', '区域', 'x', 0)")));
    openInfo();
    grid::Grid& g = *info->grdPage;
    const int corp = rowOfCode(QStringLiteral("CorpName"));
    const int zylb = rowOfCode(QStringLiteral("ZYLB"));
    const int rgn = rowOfCode(QStringLiteral(" rgnType "));
    // Greater than 0 rules out both -1, for a code not found, and row 0, the heading.
    ASSERT_GT(corp, 0);
    ASSERT_GT(zylb, 0);
    ASSERT_GT(rgn, 0);
    EXPECT_EQ(g.TextMatrix(zylb, g.ColIndex(QStringLiteral("Cont"))), QStringLiteral("光学"));
    EXPECT_EQ(g.TextMatrix(rgn, g.ColIndex(QStringLiteral("Cont"))), QString());
    // The row carries the entry's ID as its data, here the 101 inserted above.
    EXPECT_EQ(g.RowData(zylb).toInt(), 101);

    // The content of ZYLB and the system mark never open; ZYLB's name does.
    for (const auto& [row, key, opens] :
         {std::tuple{zylb, "Cont", false}, std::tuple{corp, "IsOrg", false}, std::tuple{zylb, "Name", true}}) {
        g.SetRow(row);
        g.SetCol(g.ColIndex(QString::fromLatin1(key)));
        g.EditCell();
        EXPECT_EQ(g.IsEditing(), opens) << key;
        // Escape closes the editor without storing, so the next cell starts from an unchanged
        // entry.
        if (g.IsEditing())
            QTest::keyClick(g.focusWidget(), Qt::Key_Escape);
    }

    // Without the modify right no cell opens to F2 or typing.
    delete info.data();
    // The right is taken away before the window is opened anew, so the new window runs under it
    // from the start.
    startup::services().isInvalidOper = [](int id, int op) { return id == 1294 && op == 3; };
    openInfo();
    grid::Grid& readOnly = *info->grdPage;
    readOnly.SetRow(rowOfCode(QStringLiteral("CorpName")));
    readOnly.SetCol(readOnly.ColIndex(QStringLiteral("Cont")));
    // The keys go to the grid itself and not through EditCell, because opening by keyboard is what
    // must be blocked.
    QTest::keyClick(&readOnly, Qt::Key_F2);
    QTest::keyClicks(&readOnly, QStringLiteral("x"));
    EXPECT_FALSE(readOnly.IsEditing());
    EXPECT_EQ(stored(QStringLiteral("Cont"), QStringLiteral("CorpName")), QString());
}

TEST_P(AdminWindows, CompanyEditsAddsAndDeletesAreStored)
{
    openInfo();
    const int corp = rowOfCode(QStringLiteral("CorpName"));
    typeInto(corp, QStringLiteral("Cont"), QStringLiteral("明视眼镜店"));
    EXPECT_EQ(stored(QStringLiteral("Cont"), QStringLiteral("CorpName")), QStringLiteral("明视眼镜店"));

    // A code taken by another entry (in any letter case) or left empty is refused.
    for (const QString& code : {QStringLiteral("corptel"), QStringLiteral("  ")}) {
        // The cell must go back to CorpName with exactly one message. The first pass also shows
        // that the edit of the content before it gave no message.
        typeInto(corp, QStringLiteral("Code"), code);
        EXPECT_EQ(info->grdPage->TextMatrix(corp, info->grdPage->ColIndex(QStringLiteral("Code"))),
                  QStringLiteral("CorpName"));
        EXPECT_EQ(env->Messages().size(), 1) << code.toStdString();
    }

    // Add: a stored entry with a fresh code, then renamed by typing.
    info->RunCommand(QStringLiteral("add"));
    // The added entry becomes the current row, which is how the test finds it without knowing its
    // generated code.
    const int added = info->grdPage->Row();
    const QString code = info->grdPage->TextMatrix(added, info->grdPage->ColIndex(QStringLiteral("Code")));
    EXPECT_TRUE(code.startsWith(QStringLiteral("Parm"))) << code.toStdString();
    EXPECT_EQ(stored(QStringLiteral("Name"), code), QStringLiteral("新参数"));
    typeInto(added, QStringLiteral("Code"), QStringLiteral("ShopLicence"));
    EXPECT_EQ(stored(QStringLiteral("Name"), QStringLiteral("ShopLicence")), QStringLiteral("新参数"));

    // A system entry is not deleted; the new one is, after the question.
    info->grdPage->SetRow(corp);
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    // Deletes through the menu, while the entry below goes through RunCommand, so both ways are
    // covered. RunCommand is given "add", "Add", "Delete" and "delete": letter case must not
    // matter.
    info->RunMenuCommand(2);
    EXPECT_EQ(env->Messages().last(), QStringLiteral("系统数据不能删除！"));
    EXPECT_EQ(stored(QStringLiteral("Code"), QStringLiteral("CorpName")), QStringLiteral("CorpName"));
    info->grdPage->SetRow(rowOfCode(QStringLiteral("ShopLicence")));
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    info->RunCommand(QStringLiteral("Delete"));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Count(*) From Sys_Info Where Code='ShopLicence'")).toInt(), 0);
    EXPECT_EQ(rowOfCode(QStringLiteral("ShopLicence")), -1);

    // Adding and deleting need their rights.
    int refusedOps = 0;
    startup::services().isInvalidOperMsg = [&](int id, int op) {
        // Adds up the operation numbers asked for this window; other ids add 0. The expected sum
        // of 6 needs both commands to have asked, and returning true refuses them.
        refusedOps += id == 1294 ? op : 0;
        return true;
    };
    const int before = count(QStringLiteral("Sys_Info"));
    info->RunCommand(QStringLiteral("Add"));
    info->RunCommand(QStringLiteral("delete"));
    EXPECT_EQ(refusedOps, 6);
    EXPECT_EQ(count(QStringLiteral("Sys_Info")), before);
}

// A refusal of the database is told in the program's words; the database's
// own text (here naming the table it lost) goes to the error log only.
TEST_P(AdminWindows, CompanyEntryRefusalsAreToldInTheProgramsWords)
{
    // toldStart is the fixed beginning of the last message, and shown is how many messages the
    // step gives. With an empty toldStart the message need only be non-empty; with "增加参数失败！", 7
    // characters, it must be longer than 7.
    struct Case {
        const char* step;
        std::function<void()> act;
        QString toldStart;
        int shown;  // the deletion's question comes first
    };
    // The steps are only stored here. They run in the loop below, after the window is open and the
    // table renamed.
    const Case cases[] = {
        {"edit", [&] { typeInto(rowOfCode(QStringLiteral("CorpName")), QStringLiteral("Cont"), QStringLiteral("新店")); }, {}, 1},
        {"add", [&] { info->RunCommand(QStringLiteral("add")); }, QStringLiteral("增加参数失败！"), 1},
        {"delete",
         [&] {
             info->grdPage->SetRow(rowOfCode(QStringLiteral("CorpName")));
             msgbox::ScriptAnswers({msgbox::Answer::Ok});
             info->RunCommand(QStringLiteral("Delete"));
         },
         {},
         2},
    };
    openInfo();
    // Renamed after the window has loaded, so the grid still has its rows and it is the write of
    // each step that fails.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Alter Table Sys_Info Rename To Sys_Info_Away")));
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Starts each step with an empty log, so the database's text found afterwards comes from
        // this step.
        QFile::remove(ErrLogPath());
        c.act();
        const QStringList shown = env->Messages();
        ASSERT_EQ(shown.size(), c.shown);
        const QString told = shown.last();
        EXPECT_TRUE(told.startsWith(c.toldStart)) << told.toStdString();
        EXPECT_GT(told.size(), c.toldStart.size()) << "a reason follows";
        // The program's own words here are Chinese, so one Latin letter would betray database text
        // or a table name such as Sys_Info.
        EXPECT_FALSE(told.contains(latin)) << told.toStdString();
        const QString log = testenv::ErrorLogLines().join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(env->server() ? QStringLiteral("does not exist") : QStringLiteral("no such table")))
            << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AdminWindows, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace admin_windows_test
