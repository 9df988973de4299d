/*
 * These tests drive the records window against fresh databases, once per back end, and compare
 * what the window shows with what the tables hold afterwards. The base fixture builds an account
 * database and a system database, points the program's global connections at them and seeds three
 * customers; each test then opens a window for a record kind and acts through keys, toolbar clicks
 * or numbered commands. A command that opens a modal box blocks, so its answer is queued or
 * scripted beforehand. Messages collect in a process-wide list that reading empties, so tests
 * drain it before they count. Rights, settings and layout rows are shared state too and have to be
 * in place before the step that reads them.
 */
#include "records/window/dlgCustomer.h"

#include "data/TemplateDb.h"
#include "tests/support/ComboTexts.h"
#include "tests/support/TabOf.h"
#include "tests/support/TemplateSets.h"
#include "dictionary/DictionaryWindows.h"
#include "dictionary/GroupIndex.h"
#include "dictionary/dlgDBStyle.h"
#include "dictionary/GroupTree.h"
#include "grids/GridColors.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/Pickers.h"
#include "tests/records/PickerChoice.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "grids/GoodsItem.h"
#include "grids/GoodsLineHooks.h"
#include "grids/GridBatchEdit.h"
#include "grids/clsGridDisp.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "records/RecordPictures.h"
#include "records/RecordsWindows.h"
#include "records/entry/dlgInputEx.h"
#include "records/window/PropRows.h"
#include "records/window/RecordOps.h"
#include "records/window/dlgCustomerShared.h"
#include "records/window/dlgPropSet.h"
#include "security/PasswordHash.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "startup/SystemDb.h"
#include "tests/records/entry/EntryEnv.h"
#include "tests/support/OpenWindows.h"
#include "tests/support/Placeholders.h"
#include "tests/support/ProgressLog.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/WaitBarWatch.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QTextEdit>
#include <QRect>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTcpSocket>
#include <QTcpServer>
#include <QHostAddress>
#include <QFile>
#include <QColor>
#include <QBuffer>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QPointer>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace recordswindowtest {

// A window that opens the records window as its picker.
class StandIn : public QWidget {
    Q_OBJECT
public:
    // The class implements no interface that declares this method, so a window that hands records
    // back has to find it by name through Qt's meta-object system; Q_INVOKABLE and the exact
    // signature are what make that lookup succeed. For customer 1 the stored entry reads
    // "KH001|张三|1": code, name, then the id as text.
    Q_INVOKABLE void SetControlText(const QString& code, const QString& name, const QVariant& id)
    {
        picked << code + QLatin1Char('|') + name + QLatin1Char('|') + id.toString();
    }
    // One entry per call, in call order. Comparing the whole list therefore checks the order of
    // the records handed back and also that none came twice.
    QStringList picked;
};

// Base fixture of the records window tests. The parameter is the back end of the account database,
// so a test body runs unchanged on each kind and branches on GetParam() or isServer() where the
// two differ. The derived fixtures run this SetUp first and this TearDown last.
class RecordsWindow : public ::testing::TestWithParam<db::Kind> {
protected:
    // The order matters: the databases are made, then the global connections opened, and after
    // that the grid layouts are loaded and the windows registered, because those calls take no
    // connection and rely on the globals. The customers come last, as exec writes through gDbAdo.
    void SetUp() override
    {
        // A back end that is not available ends SetUp here, before any database exists. Returning
        // from this function does not stop a derived SetUp, which is why the derived fixtures ask
        // IsSkipped() before they go on.
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.isValid());
        // Files the program places relative to its own folder land in this test's temporary
        // directory. The directory starts empty, so the Log folder has to be made by hand.
        gProgramPath = programDir.path();
        QDir(programDir.path()).mkpath(QStringLiteral("Log"));
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error)) << error.toStdString();
        // The program keeps its system database in a file on either back end.
        ASSERT_TRUE(testenv::MakeFromTemplate(system, db::Kind::File, data::TemplateKind::System, &error)) << error.toStdString();
        // The program gets connections of its own, separate from the objects that own the
        // databases. The account can therefore open a further session later, which is how
        // cancellingBars holds a lock against the program.
        gDbAdo = account->openAnother();
        gDbSys = system->openAnother();
        gSysVer = 2;
        gUserID = 1;
        gUserName = QStringLiteral("admin");
        // With an empty rights table ordinary commands go through, as the insert-key test shows
        // after clearing it, while the administrator's commands are still refused until makeAdmin
        // has run.
        gDicPerm.clear();
        InitGridDispFromDB();
        records::RegisterRecordsWindows();
        // The list of shown messages belongs to the process, so whatever an earlier test or the
        // set-up left there is thrown away before the test counts its own.
        msgbox::TakeShown();
        password::UseMinimalCost(true);
        // Every test opens its kinds on the group with id 2, whatever an earlier one remembered.
        for (const char* g : {"3001", "3002"})
            SaveSettingValue(QStringLiteral("dlgCustomerCurGroupIndex") + QString::fromLatin1(g), 2);
        // Customers: two in the retail group, one in the company group.
        addCustomer(1, QStringLiteral("KH001"), QStringLiteral("张三"), 2, 100, QStringLiteral("zs@shop.cn"));
        // The apostrophe makes this name useful to the search test, where it must behave as part
        // of a value. The empty email gives the mail test a row that can be selected but has no
        // address.
        addCustomer(2, QStringLiteral("KH002"), QStringLiteral("O'Brien"), 2, 250, QString());
        // The one customer outside the retail group: opening on group 2 lists two records, and the
        // root lists three. The seeded totals add up to 100 + 250 + 40 = 390, the sum the
        // nameless-records test expects.
        addCustomer(3, QStringLiteral("KH003"), QStringLiteral("李四眼镜公司"), 3, 40, QStringLiteral("ls@shop.cn"));
    }
    // Windows go first, while the connections they read through still exist; then the connections
    // are released, before the fixture's members that own the databases are destroyed. It also
    // runs after a skipped or failed SetUp, when there may be nothing to release.
    void TearDown() override
    {
        testenv::DeleteOpenWindows<dlgCustomer>();
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        gProgramPath.clear();
    }
    // A failing statement marks the test as failed and prints the SQL with the database's own
    // error text. ASSERT returns from this helper alone, so the calling test carries on after the
    // failure.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(gDbAdo->Execute(sql, params)) << sql.toStdString() << ": " << gDbAdo->LastErrorText().toStdString();
    }
    // The values are bound rather than written into the statement, so a name such as O'Brien needs
    // no escaping. Their order has to follow the column list.
    void addCustomer(int id, const QString& code, const QString& name, int group, double total, const QString& email)
    {
        exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, GroupID, TotalJE, Email) Values (?, ?, ?, ?, ?, ?)"),
             {id, code, name, group, total, email});
    }
    // Takes one right of a command away and leaves the others as they are. As used in these tests,
    // position 1 is the right to use the command, 2 to add, 4 to delete, 6 to execute batch work
    // and 7 to export or print.
    void deny(int command, int position)
    {
        testenv::DenyAlso(command, position);
    }
    // Gives the current user all seven positions on commands 1272 and 1249, the two the
    // administrator checks look at. It writes whole permission strings, so a denial on either
    // command has to follow this call; made before it, the denial would be overwritten.
    void makeAdmin()
    {
        for (int c : {1272, 1249}) {
            clsPerm p;
            p.UserID = gUserID;
            p.MsgID = c;
            p.PermString = QStringLiteral("AAAAAAA");
            gDicPerm.insert(PermKey(gUserID, c), p);
        }
    }
    // Opens a window for a record kind: 1 vendors, 2 customers, 3 members, 5 prescriptions, 6
    // assets, 7 staff. A parent makes the window a picker that hands records back to it. With
    // msgId 0 the id that Init worked out stays. Rights and settings a test wants seen at opening
    // must be stored before the call. The window has no Qt parent; TearDown deletes those still
    // open.
    dlgCustomer* openKind(int softId, QObject* parent = nullptr, int msgId = 0)
    {
        auto* w = new dlgCustomer;
        w->Init(softId, parent);
        if (msgId)
            w->SetMsgID(msgId);
        w->show();
        return w;
    }
    // The displayed texts of one column, top to bottom, without the fixed heading rows. An empty
    // list means no record is shown, and comparing the list with an expected one checks order as
    // well as content.
    static QStringList column(const dlgCustomer& w, const QString& key)
    {
        QStringList out;
        const int c = w.grdPage->ColIndex(key);
        for (int r = w.grdPage->FixedRows(); r < w.grdPage->Rows(); ++r)
            out << w.grdPage->TextMatrix(r, c);
        return out;
    }
    // Searches all levels of the tree for the exact text. It returns nullptr when nothing matches,
    // which the reopening test uses to show that another kind's nodes are gone.
    static QTreeWidgetItem* node(const dict::GroupTree& tree, const QString& text)
    {
        const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Makes the first given row current, then sets the selected mark of each data row, which
    // clears whatever SetRow or an earlier selection left marked. The list must not be empty,
    // because its first entry is read at once. Rows count from the top of the grid, so with one
    // heading row the first record is row 1.
    static void selectRows(grid::Grid& g, const QList<int>& rows)
    {
        g.SetRow(rows.first());
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            g.SetIsSelected(r, rows.contains(r));
    }
    // 批量修改 with the field entry typed into the box and the value; the keys
    // of the fields the box offered.
    static QStringList batchEdit(dlgCustomer& w, const QString& fieldEntry, const QString& value)
    {
        QStringList offered;
        // WinCmdMsg(-2) runs a modal box and does not return until it closes, so the answer is
        // queued before the command and fires inside the box's own event loop. The ASSERT in the
        // callback leaves the callback, not the test.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // An entry reads "key|caption", so "TotalJE|销售总额" is kept as "TotalJE". The list is
            // read before anything is typed.
            for (int i = 0; i < box->cmbField->count(); ++i)
                offered << box->cmbField->itemText(i).section(QLatin1Char('|'), 0, 0);
            // Setting the edit text instead of choosing an index lets a test enter a field the box
            // does not offer, which is how the refusal of typed-in fields is reached.
            box->cmbField->setEditText(fieldEntry);
            box->cmbEdit->setEditText(value);
            QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        });
        w.WinCmdMsg(-2);
        return offered;
    }
    // Deletes a row of the current property tab, answering yes.
    static void deleteTabRow(dlgCustomer& w, grid::Grid& tab, int row)
    {
        // The row is selected first because the command works on the selection. The scripted Yes
        // has to be waiting when the command asks its question, since nothing else would answer
        // it.
        selectRows(tab, {row});
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        w.WinCmdMsg(1322);
    }
    // A null value comes back as an empty string, so a test that must tell null from empty reads
    // the variant or the record set itself.
    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        return gDbAdo->Scalar(sql, params).toString();
    }
    // Runs `work` while another session holds `table` locked on the server,
    // pressing 取消 on each busy bar that shows meanwhile once `atBar`
    // returns true (it is asked again and again while the bar shows); the
    // bars cancelled.
    int cancellingBars(const QString& table, const std::function<void()>& work,
                       const std::function<bool()>& atBar = [] { return true; })
    {
        const testenv::BusyWaitScope wait(300);
        // A second session takes the lock. ACCESS EXCLUSIVE conflicts even with plain reads, so
        // anything `work` reads from the table has to wait. The transaction is declared after its
        // connection and is therefore destroyed before it, also when the function is left early.
        auto holder = account->openAnother();
        db::Transaction hold(*holder);
        EXPECT_TRUE(holder->Execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table)));
        // The watch has to exist before the work starts, because the work blocks and the bar
        // appears from within it. Returning false leaves the bar up and the read waiting;
        // returning true reports that 取消 was pressed on it.
        const testenv::WaitBarWatch watch([&atBar](busy::ServerWaitBar& bar) {
            if (!atBar())
                return false;
            QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
            return true;
        });
        work();
        // The lock is dropped only after the work is done, so no read inside it can succeed by
        // waiting long enough. From here on reads of the table go through again.
        hold.Rollback();
        return watch.Done();
    }
    // Reading the list empties it. A call whose result is ignored is therefore a way to forget
    // earlier messages, and a second call in a row returns nothing.
    static QStringList shownTexts()
    {
        QStringList out;
        for (const msgbox::Shown& m : msgbox::TakeShown())
            out << m.text;
        return out;
    }

    // Holds whatever the program writes during a test: logs, picture folders and the shared folder
    // of the attachment test. It is removed with the fixture object, so nothing carries over to
    // the next test.
    QTemporaryDir programDir;
    // These own the databases; gDbAdo and gDbSys are connections opened from them. The account
    // follows the test parameter, and the system database is a file on either back end.
    std::unique_ptr<testdb::Fresh> account, system;
};

TEST_P(RecordsWindow, CommandOpensCustomersOnTheRememberedGroup)
{
    // Goes through the command table as a menu would, instead of openKind, so the step from
    // command number to window kind is checked as well. An empty text from run() means the command
    // reported no problem.
    const shell::DispatchRow* row = shell::FindDispatchRow(1242);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->run(1242).isEmpty());
    auto* w = qobject_cast<dlgCustomer*>(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("客户资料"));
    EXPECT_EQ(w->mlngMsgID, 1242);
    EXPECT_EQ(w->GetTableName(), QStringLiteral("Pub_Customer"));
    EXPECT_EQ(w->GetGridTye(), 3001);
    // No remembered group: the group with id 2 (retail customers).
    EXPECT_EQ(column(*w, QStringLiteral("Code")), (QStringList{QStringLiteral("KH001"), QStringLiteral("KH002")}));
    // The root shows every customer; the company group only its own.
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    EXPECT_EQ(column(*w, QStringLiteral("Code")).size(), 3);
    // A click on a node must replace the list rather than add to it: after the root's three
    // records the company group leaves just KH003.
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("单位客户")));
    EXPECT_EQ(column(*w, QStringLiteral("Code")), QStringList{QStringLiteral("KH003")});
    // Customer 3 is current although no row was clicked; listing a group makes its first record
    // the current one.
    EXPECT_EQ(w->mlngCurID, 3);
}

// The group highlighted when the window opens lists its records, as a
// click on it does: the remembered one, the root "所有" among them, and the
// root when the remembered group is gone.
TEST_P(RecordsWindow, TheGroupHighlightedAtOpeningListsItsRecords)
{
    const struct {
        const char* name;
        int remembered;
        const char* highlighted;
        int listed;
    } cases[] = {{"a group", 3, "单位客户", 1}, {"the root", 1, "所有", 3}, {"a group gone", 99, "所有", 3}};
    // Each case stores the remembered group before the window is opened, since it is applied at
    // opening. Group 3 lists one customer and the root all three; 99 exists nowhere and has to end
    // at the root, also with three.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SaveSettingValue(QStringLiteral("dlgCustomerCurGroupIndex3001"), k.remembered);
        dlgCustomer* w = openKind(2, nullptr, 1242);
        ASSERT_NE(w->treeGroup->currentItem(), nullptr);
        EXPECT_EQ(w->treeGroup->currentItem()->text(0), QString::fromUtf8(k.highlighted));
        EXPECT_EQ(column(*w, QStringLiteral("Code")).size(), k.listed);
        w->close();
        // The window is destroyed between the cases, so each round builds a new one that has to
        // take its group from the setting.
        testenv::DeleteOpenWindows<dlgCustomer>();
    }
}

TEST_P(RecordsWindow, SearchesByNameFragmentWithValuesBound)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    // The search starts from the root, so that a customer missing from a result was ruled out by
    // the text and not by the group.
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    const int nameField = w->cmbField->findText(QStringLiteral("名称"));
    ASSERT_GE(nameField, 0);
    w->cmbField->setCurrentIndex(nameField);
    // The value box must be the input that shows for the name field before anything is typed into
    // it; choosing the field in the box is what brings it up.
    ASSERT_TRUE(w->txtValue->isVisibleTo(w));
    // The fragment includes the apostrophe and lies inside O'Brien, so it can match only if the
    // text is searched as a value and not just from the start of the name.
    w->txtValue->setText(QStringLiteral("'Bri"));
    QTest::keyClick(w->txtValue, Qt::Key_Return);
    EXPECT_EQ(column(*w, QStringLiteral("Name")), QStringList{QStringLiteral("O'Brien")});
    // As a bound value this text is contained in no name and the list comes out empty. Pasted into
    // the statement it would turn the condition true for each row and list all three customers.
    w->txtValue->setText(QStringLiteral("x' or '1'='1"));
    QTest::keyClick(w->txtValue, Qt::Key_Return);
    EXPECT_TRUE(column(*w, QStringLiteral("Name")).isEmpty());
    w->txtValue->setText(QStringLiteral("眼镜"));
    QTest::keyClick(w->txtValue, Qt::Key_Return);
    EXPECT_EQ(column(*w, QStringLiteral("Code")), QStringList{QStringLiteral("KH003")});
}

TEST_P(RecordsWindow, DuplicateFinderListsSharedValues)
{
    // The new customer shares the name 张三 with KH001 but belongs to group 3, while the window
    // stands on group 2. Both must be listed, so the finder compares names across the groups and
    // not within the one shown.
    addCustomer(4, QStringLiteral("KH004"), QStringLiteral("张三"), 3, 0, QString());
    dlgCustomer* w = openKind(2);
    w->WinCmdMsg(1337);
    EXPECT_EQ(column(*w, QStringLiteral("Code")), (QStringList{QStringLiteral("KH001"), QStringLiteral("KH004")}));
}

TEST_P(RecordsWindow, DropMovesSelectedRecordsIntoTheGroup)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    ASSERT_EQ(column(*w, QStringLiteral("Code")).size(), 2);
    // Rows 1 and 2 are KH001 and KH002. Dragging is reduced to its two facts: the grid named as
    // the drag source, and the drop itself. DropOnGroup gets only the target node, so the source
    // has to be set first.
    selectRows(*w->grdPage, {1, 2});
    dict::gDragSource = w->grdPage;
    w->DropOnGroup(node(*w->treeGroup, QStringLiteral("单位客户")));
    // One customer was in group 3 already, so moving two gives 1 + 2 = 3. The table is asked first
    // and the grid after it, to catch a window that shows a move it did not store.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where GroupID = 3")), QStringLiteral("3"));
    // The window now shows the target group with the moved records.
    EXPECT_EQ(column(*w, QStringLiteral("Code")).size(), 3);
    EXPECT_EQ(w->mCurGroupIndex, 3);
}

TEST_P(RecordsWindow, DropOnAGroupOutsideTheDataRightsMovesNothing)
{
    // The user may see the retail group only.
    const int role = 120060;
    // Role 120060 carries the group right. The bare "2" names a single group without the bars that
    // surround ids in other tests; both spellings have to be understood.
    exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, ?, ?)"),
         {gUserID, role, QStringLiteral("2")});
    dlgCustomer* w = openKind(2, nullptr, 1242);
    ASSERT_EQ(column(*w, QStringLiteral("Code")).size(), 2);
    // The drop must change nothing and give one message. The count stays at 1, the company
    // customer of the seed. The helper runs once with a readable right and once with the rights
    // table missing, and the outcome has to be the same.
    const auto dropFirstOnCompanies = [&] {
        selectRows(*w->grdPage, {1});
        dict::gDragSource = w->grdPage;
        w->DropOnGroup(node(*w->treeGroup, QStringLiteral("单位客户")));
        EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where GroupID = 3")), QStringLiteral("1"));
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("您没有该分组的权限，不能移动到该分组！"));
    };
    dropFirstOnCompanies();
    // Rights that cannot be read allow no group either.
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("零售客户")));
    ASSERT_EQ(column(*w, QStringLiteral("Code")).size(), 2);
    // With the table gone the right cannot be read, and a failed read must not pass for "no
    // restriction". The group was clicked before this, so the list was filled while the rights
    // could still be read.
    exec(QStringLiteral("Drop Table Sys_Permission"));
    dropFirstOnCompanies();
}

// A group right saved with no group ticked ("|") lists every group's records,
// as no right at all does; one group ticked lists that group's.
TEST_P(RecordsWindow, AGroupRightWithNoGroupTickedListsEveryRecord)
{
    // The expected counts are read from the table: 3 in all and 2 in the retail group. The check
    // that follows makes sure they differ, as the cases could not be told apart otherwise.
    const int all = scalar(QStringLiteral("Select Count(*) From Pub_Customer")).toInt();
    const int retail = scalar(QStringLiteral("Select Count(*) From Pub_Customer Where GroupID = 2")).toInt();
    ASSERT_LT(retail, all);
    const struct {
        const char* rights;
        int rows;
    } cases[] = {{"|", all}, {"", all}, {"|2|", retail}};
    for (const auto& c : cases) {
        // The old row goes before the new one is written, so each round sees a single group right
        // for the user. The window is opened after both, to find the right in place.
        exec(QStringLiteral("Delete From Sys_Permission Where UserID = ? And RoleID = 120060"), {gUserID});
        exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 120060, ?)"),
             {gUserID, QString::fromLatin1(c.rights)});
        dlgCustomer* w = openKind(2, nullptr, 1242);
        // The person clicks the top of the group tree: every group's records.
        QTreeWidgetItem* top = w->treeGroup->topLevelItem(0);
        ASSERT_NE(top, nullptr);
        // A real mouse click on the centre of the node rather than a call of NodeClick, so the way
        // from click to list is covered too.
        QTest::mouseClick(w->treeGroup->viewport(), Qt::LeftButton, {}, w->treeGroup->visualItemRect(top).center());
        EXPECT_EQ(column(*w, QStringLiteral("Code")).size(), c.rows) << c.rights << " " << top->text(0).toStdString();
        w->close();
    }
}

// The totals bills roll up into a party's or a member's record (for a member,
// the stored-value card balance among them) are their recounts' alone: batch
// edit neither offers nor writes them, whether the user is held to some
// warehouses or not, chosen in the box or passed to the routine.
TEST_P(RecordsWindow, BatchEditNeverWritesTheTotalsBillsRollUp)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, TotalJE, TotalJF, TotalXF, TotalXFCZK) Values "
                        "(1, 'HY001', '王五', 2, 100, 40, 30, 20)"));
    exec(QStringLiteral("Update Pub_Customer Set TotalJE = 100, TotalYSFMoney = 40, TotalWSFMoney = 60 Where ID = 1"));
    // The smallest warehouse id of the template is taken instead of a fixed number, so the right
    // stored below names a warehouse that exists.
    const int warehouse = scalar(QStringLiteral("Select Min(ID) From JXC_CK")).toInt();
    const struct {
        int kind;
        int msgId;
        const char* table;
        QStringList totals;
    } kinds[] = {
        {2, 1242, "Pub_Customer", {"TotalJE", "TotalYSFMoney", "TotalWSFMoney"}},
        {3, 1704, "Member", {"TotalJE", "TotalJF", "TotalXF", "TotalXFCZK"}},
    };
    for (const auto& k : kinds) {
        const QString table = QString::fromLatin1(k.table);
        // Joins the record's totals into one text. Back ends may spell numbers differently, so the
        // text taken before the edit is compared with the one after it, not with a literal.
        const auto stored = [&] {
            QStringList t;
            for (const QString& key : k.totals)
                t << scalar(QStringLiteral("Select %1 From %2 Where ID = 1").arg(key, table));
            return t.join(u',');
        };
        const QString before = stored();
        // Role 102060 holds the warehouse right. Without it the totals show and with it they are
        // masked; a field hidden for the second reason must be kept out of batch edit in the first
        // case as well.
        for (const bool held : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(table).arg(held).toStdString());
            exec(QStringLiteral("Delete From Sys_Permission Where UserID = ? And RoleID = 102060"), {gUserID});
            if (held)
                exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 102060, ?)"),
                     {gUserID, QStringLiteral("|%1|").arg(warehouse)});
            dlgCustomer* w = openKind(k.kind, nullptr, k.msgId);
            // The record is looked up by its id, as the row it stands on depends on the list's
            // order. The row must be at or below the first data row, which also rules out a failed
            // search.
            const int row = w->grdPage->FindRow(QStringLiteral("1"), -1, w->grdPage->ColIndex(QStringLiteral("ID")));
            ASSERT_GE(row, w->grdPage->FixedRows());
            selectRows(*w->grdPage, {row});
            // Typed in by hand, a total is not written either.
            const QStringList offered = batchEdit(*w, QStringLiteral("TotalJE|销售总额"), QStringLiteral("99999"));
            ASSERT_FALSE(offered.isEmpty());
            for (const QString& key : k.totals) {
                EXPECT_FALSE(offered.contains(key, Qt::CaseInsensitive)) << key.toStdString();
                // Calls the routine directly, without the box, so the refusal has to sit in the
                // routine and not only in the list of offered fields. 88888 and 99999 differ from
                // all stored totals, so either one would show up in the comparison below.
                EXPECT_FALSE(GridBatchEditApply(*w->grdPage, table, {key, "88888", -1, {}})) << key.toStdString();
            }
            EXPECT_EQ(stored(), before);
            w->close();
        }
    }
}

// Batch edit moves records only into groups of the user's group right, as a
// drop does: the box lists those groups, and a group typed by its id outside
// the right is refused with the drop's words.
TEST_P(RecordsWindow, BatchEditMovesRecordsOnlyIntoGroupsOfTheGroupRight)
{
    // Each case pairs a right with a way of naming group 3. Without a right the root is listed and
    // the typed id moves the record; with "2" the id 3 is typed and refused; with "|2|3|" the
    // group can be picked from the list. The root is missing from the list as soon as a right is
    // held.
    const struct {
        const char* rights;  // nullptr: no group right held
        bool picked;         // 单位客户 chosen in the list, else its id typed
        QStringList listed;
        bool moved;
    } cases[] = {
        {nullptr, false, {QStringLiteral("所有"), QStringLiteral("零售客户"), QStringLiteral("单位客户")}, true},
        {"2", false, {QStringLiteral("零售客户")}, false},
        {"|2|3|", true, {QStringLiteral("零售客户"), QStringLiteral("单位客户")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights ? c.rights : "none");
        // An earlier round may have moved customer 1 to group 3, so it is put back. Otherwise the
        // refused case would find the old result and fail.
        exec(QStringLiteral("Update Pub_Customer Set GroupID = 2 Where ID = 1"));
        exec(QStringLiteral("Delete From Sys_Permission Where UserID = ? And RoleID = 120060"), {gUserID});
        if (c.rights)
            exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 120060, ?)"),
                 {gUserID, QString::fromLatin1(c.rights)});
        dlgCustomer* w = openKind(2, nullptr, 1242);
        w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("零售客户")));
        const int row = w->grdPage->FindRow(QStringLiteral("1"), -1, w->grdPage->ColIndex(QStringLiteral("ID")));
        ASSERT_GE(row, w->grdPage->FixedRows());
        selectRows(*w->grdPage, {row});
        QStringList listed;
        // The field has to be chosen first, because the choice fills the value box; its entries
        // are read only after FieldKey confirms that GroupID is in force.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (int i = 0; i < box->cmbField->count(); ++i)
                if (box->cmbField->itemText(i).startsWith(QStringLiteral("GroupID|")))
                    box->cmbField->setCurrentIndex(i);
            ASSERT_EQ(box->FieldKey(), QStringLiteral("GroupID"));
            listed = testui::ComboTexts(*box->cmbEdit);
            // The two ways lead through different input: a list entry is a group's name, while
            // typed text is taken as an id. The typed "3" gets past the list, so the refusal must
            // come from a check made on OK.
            if (c.picked)
                box->cmbEdit->setCurrentIndex(box->cmbEdit->findText(QStringLiteral("单位客户")));
            else
                box->cmbEdit->setEditText(QStringLiteral("3"));
            QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        });
        w->WinCmdMsg(-2);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where ID = 1")),
                  c.moved ? QStringLiteral("3") : QStringLiteral("2"));
        // A move that is allowed says nothing, and a refused one gives a single message. The
        // message list is drained here, so the next case starts from none.
        const auto shown = msgbox::TakeShown();
        if (c.moved) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("您没有该分组的权限，不能移动到该分组！"));
        }
        w->close();
    }
}

// Bills, tabs and pictures find a record by its ID: batch edit neither offers
// nor writes it, chosen in the box or passed to the routine, while the other
// hidden columns stay offered.
TEST_P(RecordsWindow, BatchEditNeverRenumbersARecord)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '王五', 2), (2, 'HY002', '赵六', 2)"));
    const struct {
        int kind;
        int msgId;
        const char* table;
        QStringList hidden;  // hidden columns still offered
    } kinds[] = {{2, 1242, "Pub_Customer", {"SName", "GroupID"}}, {3, 1704, "Member", {"GroupID", "IDClass"}}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromLatin1(k.table);
        const QString ids = QStringLiteral("Select ID From %1 Order By ID").arg(table);
        // All ids of the table in ascending order, so a renumbered, lost or additional record
        // would change the comparison. An unreadable table gives an empty list, which the number
        // of grid rows asked for below would expose.
        const auto stored = [&] {
            QStringList out;
            for (auto rs = gDbAdo->OpenRecordset(ids); rs && !rs->Eof(); rs->MoveNext())
                out << rs->Text(0);
            return out;
        };
        const QStringList before = stored();
        dlgCustomer* w = openKind(k.kind, nullptr, k.msgId);
        grid::Grid& g = *w->grdPage;
        ASSERT_GE(g.Rows(), 3);
        selectRows(g, {1});
        // "ID|ID" is typed by hand because the box does not list it. The offered keys are compared
        // without regard to case, so a differently spelled "id" would be found too.
        const QStringList offered = batchEdit(*w, QStringLiteral("ID|ID"), QStringLiteral("99"));
        EXPECT_FALSE(offered.contains(QStringLiteral("ID"), Qt::CaseInsensitive)) << offered.join(u',').toStdString();
        for (const QString& hidden : k.hidden)
            EXPECT_TRUE(offered.contains(hidden)) << hidden.toStdString();
        EXPECT_EQ(stored(), before);
        const QString shownId = g.TextMatrix(1, g.ColIndex(QStringLiteral("ID")));
        EXPECT_EQ(shownId, before.first());
        // Passed straight to the routine, in any case and on several rows.
        selectRows(g, {1, 2});
        // Column names are not case sensitive in SQL, so "id" names the same column as "ID" and
        // has to be refused as well. With two rows selected a single value would give both records
        // the same id.
        for (const char* key : {"ID", "id"})
            EXPECT_FALSE(GridBatchEditApply(g, table, {QString::fromLatin1(key), "99", -1, {}})) << key;
        EXPECT_EQ(stored(), before);
        // The grid must keep the id it showed, not just the table: later commands find the record
        // through the id in its row.
        EXPECT_EQ(g.TextMatrix(1, g.ColIndex(QStringLiteral("ID"))), shownId);
        w->close();
    }
}

TEST_P(RecordsWindow, EditInPlaceWritesPlainFieldsOnly)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    grid::Grid& g = *w->grdPage;
    g.SetRow(1);
    g.setFocus();
    // Typing alone changes nothing; Backspace opens the editor of a plain field.
    g.SetCol(g.ColIndex(QStringLiteral("Phone")));
    QTest::keyClicks(&g, QStringLiteral("9"));
    EXPECT_FALSE(g.IsEditing());
    QTest::keyClick(&g, Qt::Key_Backspace);
    ASSERT_TRUE(g.IsEditing());
    // Sets the editor's text and commits it, as leaving the cell would. The value is then read
    // from the table, since an edit in place is stored at once without a save command.
    g.SetEditText(QStringLiteral("021-5550"));
    g.FinishEditing();
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where ID = 1")), QStringLiteral("021-5550"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    // Totals that bills roll up and the code are refused before an editor opens.
    for (const char* key : {"TotalJE", "TotalWSFMoney", "Code"}) {
        // Each refused field gives one message and opens no editor. The message list is emptied in
        // each round by reading it, so the count belongs to the field just tried.
        SCOPED_TRACE(key);
        g.SetCol(g.ColIndex(QString::fromLatin1(key)));
        QTest::keyClick(&g, Qt::Key_Backspace);
        EXPECT_FALSE(g.IsEditing());
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
    }
    EXPECT_EQ(scalar(QStringLiteral("Select Code From Pub_Customer Where ID = 1")), QStringLiteral("KH001"));
    EXPECT_DOUBLE_EQ(gDbAdo->Scalar(QStringLiteral("Select TotalJE From Pub_Customer Where ID = 1")).toDouble(), 100);
}

// Delete then Enter in a field the entry layout requires (名称 of a customer)
// is refused as the entry window refuses it; an optional field may be emptied.
TEST_P(RecordsWindow, AnEmptiedRequiredFieldIsRefusedInPlace)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    grid::Grid& g = *w->grdPage;
    g.SetRow(1);
    g.setFocus();
    const struct {
        const char* key;
        QStringList told;
        const char* stored;
    } cases[] = {{"Name", {QStringLiteral("名称*不能为空")}, "张三"}, {"Email", {}, ""}};
    // Delete opens the editor with the content gone, and Enter commits the empty text. For Name
    // the required-field rule sends one message and 张三 stays stored. Email has no such rule: no
    // message, and an empty value is stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        g.SetCol(g.ColIndex(QString::fromLatin1(c.key)));
        QTest::keyClick(&g, Qt::Key_Delete);
        ASSERT_TRUE(g.IsEditing());
        QTest::keyClick(g.EditWindow(), Qt::Key_Return);
        EXPECT_EQ(shownTexts(), c.told);
        // COALESCE makes null and the empty text alike, because an emptied field may be stored as
        // either one and both count as emptied.
        EXPECT_EQ(scalar(QStringLiteral("Select COALESCE(%1, '') From Pub_Customer Where ID = 1").arg(QLatin1String(c.key))),
                  QString::fromUtf8(c.stored));
    }
}

// 删除名称为空的记录 deletes the nameless records shown without a question and
// without an operation-log row; the sums follow.
TEST_P(RecordsWindow, NamelessRecordsGoWithoutAQuestion)
{
    // The two nameless records carry totals of 7 and 9, so a sum row that was not recomputed would
    // show 406 instead of 390.
    addCustomer(4, QStringLiteral("KH004"), QString(), 2, 7, QString());
    addCustomer(5, QStringLiteral("KH005"), QString(), 2, 9, QString());
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    ASSERT_EQ(w->grdPage->Rows() - w->grdPage->FixedRows(), 5);
    // The log is counted before the command, and the same number is expected afterwards; the
    // set-up may have written rows of its own.
    const int logged = scalar(QStringLiteral("Select Count(*) From Sys_Log")).toInt();
    msgbox::TakeShown();
    w->WinCmdMsg(1343);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(column(*w, QStringLiteral("Code")),
              (QStringList{QStringLiteral("KH001"), QStringLiteral("KH002"), QStringLiteral("KH003")}));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Sys_Log")).toInt(), logged);
    const int total = w->grdSum->ColIndex(QStringLiteral("TotalJE"));
    if (total > 0 && w->grdSum->isVisible())
        EXPECT_DOUBLE_EQ(w->grdSum->TextMatrix(0, total).remove(QLatin1Char(',')).toDouble(), 390);
}

// Enter in the list walks on by the machine setting KeyEnter: one column to
// the right (the list has no goods code or quantity), or nowhere with "不移动".
TEST_P(RecordsWindow, EnterWalksOnByTheKeyEnterSetting)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    grid::Grid& g = *w->grdPage;
    const int kept = gKeyEnter;
    const int code = g.ColIndex(QStringLiteral("Code"));
    // The neighbour on the right may be hidden, and Enter has to land on a column the user can
    // see. The expected target is therefore the next visible column after Code.
    int next = code + 1;
    while (g.ColHidden(next))
        ++next;
    struct Case {
        int mode;
        int col;
    } cases[] = {{0, next}, {1, next}, {2, next}, {3, code}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gKeyEnter = c.mode;
        g.SetRow(1);
        g.SetCol(code);
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_Return);
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), c.col);
        EXPECT_FALSE(g.IsEditing());
    }
    // The setting is a global that outlives the window, so the value found at the start is put
    // back for the tests that follow.
    gKeyEnter = kept;
}

// A party's totals sum every warehouse's bills: a clerk held to a warehouse
// sees none of them, in the list, on the details page or in the entry
// window, and a record the clerk saves keeps them as stored.
TEST_P(RecordsWindow, ACustomersWholeShopTotalsAreNothingToAClerkHeldToAWarehouse)
{
    exec(QStringLiteral("Update Pub_Customer Set TotalYSFMoney = 40, TotalWSFMoney = 60 Where ID = 1"));
    const QStringList totals{QStringLiteral("TotalJE"), QStringLiteral("TotalYSFMoney"), QStringLiteral("TotalWSFMoney")};
    // Collects the totals from both places that could give them away, the list column and the
    // details page, and keeps just the digits. Masks such as "******" and blanks then both come
    // out as an empty text, while a shown 100 leaves its digits behind.
    const auto shown = [&totals](dlgCustomer& w) {
        QStringList out;
        for (const QString& key : totals) {
            out << column(w, key).join(QLatin1Char('/'));
            if (forms::ControlItem* item = w.mCtrlItems ? w.mCtrlItems->GetItem(key) : nullptr)
                out << item->Text();
        }
        // The figures shown, whatever stands for none.
        return out.join(QString()).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    };
    // The first window is opened without a warehouse right and must show figures. This proves that
    // the helper finds them when they are there, so the empty results later mean something.
    dlgCustomer* all = openKind(2, nullptr, 1242);
    EXPECT_FALSE(shown(*all).isEmpty());
    all->close();

    const int warehouse = scalar(QStringLiteral("Select Min(ID) From JXC_CK")).toInt();
    exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 102060, ?)"),
         {gUserID, QStringLiteral("|%1|").arg(warehouse)});
    // A new window is opened once the right is stored. The two customers must still be listed: the
    // right hides figures, not records.
    dlgCustomer* w = openKind(2, nullptr, 1242);
    ASSERT_EQ(column(*w, QStringLiteral("Code")), (QStringList{QStringLiteral("KH001"), QStringLiteral("KH002")}));
    EXPECT_EQ(shown(*w), QString());
    QStringList entered;
    // Queued before command 1344, which opens the entry window for the current record and blocks.
    // What the fields show is read before anything is typed; then one harmless field is changed
    // and the record saved.
    entrytest::WhenEntryShown([&entered, &totals](records::dlgInputEx& dlg) {
        for (const QString& key : totals)
            if (forms::ControlItem* item = entrytest::Field(dlg, key))
                entered << key + QLatin1Char('=') + item->Text();
        entrytest::Type(dlg, QStringLiteral("Phone"), QStringLiteral("0571-8"));
        entrytest::Press(dlg, QStringLiteral("OK"));
    });
    w->WinCmdMsg(1344);
    EXPECT_EQ(entered, (QStringList{QStringLiteral("TotalJE=******"), QStringLiteral("TotalYSFMoney=******"),
                                    QStringLiteral("TotalWSFMoney=******")}));
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where ID = 1")), QStringLiteral("0571-8"));
    // The entry window held "******" in these three fields when it was saved. The stored numbers
    // must be the old ones, so a masked field has to be left out of what is written.
    for (const auto& [key, value] : {std::pair{"TotalJE", 100}, std::pair{"TotalYSFMoney", 40}, std::pair{"TotalWSFMoney", 60}})
        EXPECT_DOUBLE_EQ(gDbAdo->Scalar(QStringLiteral("Select %1 From Pub_Customer Where ID = 1").arg(QLatin1String(key))).toDouble(),
                         value)
            << key;
    EXPECT_EQ(shown(*w), QString());
    // The details page saved as it stands: the row shown again keeps them out.
    forms::ControlItem* phone = w->mCtrlItems ? w->mCtrlItems->GetItem(QStringLiteral("Phone")) : nullptr;
    ASSERT_NE(phone, nullptr);
    phone->SetText(QStringLiteral("0571-9"));
    // The second way to save, from the details page inside the window. It is clicked on the
    // toolbar button itself, so the action must be present there as a widget.
    QTest::mouseClick(w->tbrPropEx->widgetForAction(customerwin::toolAction(w->tbrPropEx, QStringLiteral("Edit"))),
                      Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("Select Phone From Pub_Customer Where ID = 1")), QStringLiteral("0571-9"));
    EXPECT_DOUBLE_EQ(gDbAdo->Scalar(QStringLiteral("Select TotalJE From Pub_Customer Where ID = 1")).toDouble(), 100);
    EXPECT_EQ(shown(*w), QString());
}

TEST_P(RecordsWindow, MemberBalanceAndCardStateAreNotEditedInPlace)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, TotalJE, UseFlag) Values (1, 'HY001', '王五', 2, 500, '不可用')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    grid::Grid& g = *w->grdPage;
    g.SetRow(1);
    g.setFocus();
    for (const char* key : {"TotalJE", "UseFlag"}) {
        SCOPED_TRACE(key);
        g.SetCol(g.ColIndex(QString::fromLatin1(key)));
        QTest::keyClick(&g, Qt::Key_Backspace);
        // The refusal may come when the editor opens or when it is committed. Finishing an editor
        // that did open covers both, and in either case one message is expected and the stored
        // value has to stay.
        if (g.IsEditing())
            g.FinishEditing();
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
    }
    EXPECT_DOUBLE_EQ(gDbAdo->Scalar(QStringLiteral("Select TotalJE From Member Where ID = 1")).toDouble(), 500);
    EXPECT_EQ(scalar(QStringLiteral("Select UseFlag From Member Where ID = 1")), QStringLiteral("不可用"));
}

TEST_P(RecordsWindow, ADateCellIsEditedWithThePicker)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, Birthday) Values (1, 'HY001', '王五', 2, '1990-05-06 00:00:00')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    grid::Grid& g = *w->grdPage;
    g.SetRow(1);
    g.SetCol(g.ColIndex(QStringLiteral("Birthday")));
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Backspace);
    // For a date the grid places a picker among its children instead of its own text editor, which
    // is why IsEditing() stays false although the cell can be changed.
    auto* picker = g.findChild<QDateTimeEdit*>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_FALSE(g.IsEditing());
    EXPECT_EQ(picker->date(), QDate(1990, 5, 6));
    picker->setDate(QDate(1991, 7, 8));
    // Changing the picker's date writes to the table at once; there is no commit step. Only the
    // start of the text is compared, as the stored value may carry a time after the day.
    EXPECT_TRUE(scalar(QStringLiteral("Select Birthday From Member Where ID = 1")).startsWith(QStringLiteral("1991-07-08")));
    EXPECT_EQ(g.TextMatrix(1, g.ColIndex(QStringLiteral("Birthday"))).left(10), QStringLiteral("1991-07-08"));
    // Esc puts the value from before back, in the cell and in the table.
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(g.TextMatrix(1, g.ColIndex(QStringLiteral("Birthday"))).left(10), QStringLiteral("1990-05-06"));
    EXPECT_TRUE(scalar(QStringLiteral("Select Birthday From Member Where ID = 1")).startsWith(QStringLiteral("1990-05-06")));
}

TEST_P(RecordsWindow, ADateCellTypedAsADayThatDoesNotExistIsRefused)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, Birthday) Values (1, 'HY001', '王五', 2, '1990-05-06 00:00:00')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->show();
    w->activateWindow();
    // Typed keys and focus changes need an active window, and activation is asynchronous on most
    // platforms, so the test waits for it here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    grid::Grid& g = *w->grdPage;
    g.SetRow(1);
    g.SetCol(g.ColIndex(QStringLiteral("Birthday")));
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Backspace);
    auto* picker = g.findChild<QDateTimeEdit*>();
    ASSERT_TRUE(picker && picker->isVisible());
    msgbox::TakeShown();
    // Focus given for the Tab reason selects the first section of a date editor, so the digits
    // that follow are spread over year, month and day from the beginning.
    picker->setFocus(Qt::TabFocusReason);
    // Reads as 30 February 1991, a day the calendar does not have. One message is expected, and
    // both the picker and the table go back to, or stay at, 1990-05-06.
    QTest::keyClicks(picker, QStringLiteral("19910230"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_EQ(picker->date(), QDate(1990, 5, 6));
    EXPECT_TRUE(scalar(QStringLiteral("Select Birthday From Member Where ID = 1")).startsWith(QStringLiteral("1990-05-06")));
}

TEST_P(RecordsWindow, PickerHandsSelectedRowsBackAndCloses)
{
    StandIn opener;
    dlgCustomer* w = openKind(2, &opener);
    // No command id was passed to openKind, so the id checked next must come from the kind itself.
    w->SetLoadAll(1);
    EXPECT_EQ(w->mlngMsgID, 1242) << "the kind's layout row gives the command id";
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    ASSERT_EQ(column(*w, QStringLiteral("Code")).size(), 3);
    // Rows 1 and 3 leave a gap, so the expected result proves that the marked rows are handed back
    // and not a range from first to last. The opener gets one call per row, in list order.
    selectRows(*w->grdPage, {1, 3});
    w->WinCmdMsg(1347);
    EXPECT_EQ(opener.picked, (QStringList{QStringLiteral("KH001|张三|1"), QStringLiteral("KH003|李四眼镜公司|3")}));
    EXPECT_FALSE(w->isVisible());
}

// The room picker of the front desk lists every room, read once, though its
// kind has no groups: not the newest 15 read after them.
TEST_P(RecordsWindow, TheRoomPickerListsEveryRoomReadOnce)
{
    for (int i = 1; i <= 20; ++i)
        exec(QStringLiteral("Insert Into YL_Hotel (ID, Code, State) Values (?, ?, 0)"),
             {i, QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'))});
    QStringList reads;
    // The hook belongs to the connection class, not to one connection, so it sees the program's
    // statements wherever they run. It refers to the local list and has to be taken off before
    // that list goes out of scope.
    db::Connection::SetStatementHook([&](const QString& sql) {
        // The record lists; the current row's own read aside.
        if (sql.contains(QLatin1String("From YL_Hotel"), Qt::CaseInsensitive) && !sql.contains(QLatin1String("ID = ?")))
            reads << sql;
    });
    // Starts at -1, so a picker whose list was never looked at cannot pass for one that listed
    // nothing.
    int listed = -1;
    StandIn desk;
    {
        // The choice is set up before the picker opens and acts once its list is there. It counts
        // the rows first and then removes the hook, so statements run after that moment are not
        // counted as reads of the list.
        recordstest::FirstRowChoice choice([&](dlgCustomer& w) {
            listed = w.grdPage->Rows() - w.grdPage->FixedRows();
            db::Connection::SetStatementHook({});
        });
        forms::ShowRoomPicker(&desk);
    }
    db::Connection::SetStatementHook({});
    // Twenty rooms exceed the newest 15 a limited list would give, so 20 shows that the limit was
    // not applied. A single statement shows that no limited list was read along with the full one.
    EXPECT_EQ(listed, 20);
    EXPECT_EQ(reads.size(), 1) << reads.join(u'\n').toStdString();
}

TEST_P(RecordsWindow, MultiplePickerStaysOpenAndDropsHandedRows)
{
    StandIn opener;
    dlgCustomer* w = openKind(2, &opener);
    // In this mode a hand-over does not close the window. The row goes from the list instead, so
    // the same record cannot be handed over twice from it.
    w->SetMulInsert(1);
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    selectRows(*w->grdPage, {2});
    w->ProcSelectObj();
    EXPECT_EQ(opener.picked, QStringList{QStringLiteral("KH002|O'Brien|2")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(column(*w, QStringLiteral("Code")), (QStringList{QStringLiteral("KH001"), QStringLiteral("KH003")}));
    // A fixed row hands nothing back.
    w->grdPage->SetRow(0);
    w->ProcSelectObj();
    EXPECT_EQ(opener.picked.size(), 1);
}

TEST_P(RecordsWindow, DeleteNeedsBothRightsAndRefusesRecordsWithBills)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    // The window runs under command 1242, whose delete right is untouched. Denying it on 1331
    // alone must already stop the deletion, so both commands are asked.
    deny(1331, 4);
    selectRows(*w->grdPage, {1});
    w->WinCmdMsg(1342);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")), QStringLiteral("3"));
    gDicPerm.clear();
    msgbox::TakeShown();
    // A customer named on a bill stays.
    exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, CustomerCode, Customer) Values (1, 'XS1', 41, 'KH001', '张三')"));
    w->WinCmdMsg(1342);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")), QStringLiteral("3"));
    ASSERT_FALSE(msgbox::TakeShown().isEmpty());
    // A customer without bills goes with its contact notes after the question.
    exec(QStringLiteral("Insert Into CRM_RelInfo (ID, ObjID) Values (1, 2)"));
    selectRows(*w->grdPage, {2});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->WinCmdMsg(1342);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer Where ID = 2")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From CRM_RelInfo")), QStringLiteral("0"));
    EXPECT_EQ(column(*w, QStringLiteral("Code")), (QStringList{QStringLiteral("KH001"), QStringLiteral("KH003")}));
}

TEST_P(RecordsWindow, DeleteWithNoRowSelectedSaysSo)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    grid::Grid& g = *w->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 3);
    msgbox::TakeShown();
    // The row is current but not marked, which can happen by hand. Deleting goes by the marks, so
    // the command has to say that no row is selected instead of taking the current one.
    g.SetRow(g.FixedRows());
    g.SetIsSelected(g.FixedRows(), false);
    w->WinCmdMsg(1342);
    // value(0) gives an empty message when none was shown, so the comparison fails cleanly instead
    // of reading past the end of the list.
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("没有选中行，无法删除!"));

    // A list without records.
    w->close();
    exec(QStringLiteral("Delete From Pub_Customer"));
    dlgCustomer* empty = openKind(2, nullptr, 1242);
    empty->treeGroup->NodeClick(node(*empty->treeGroup, QStringLiteral("所有")));
    ASSERT_EQ(empty->grdPage->Rows(), empty->grdPage->FixedRows());
    msgbox::TakeShown();
    empty->WinCmdMsg(1342);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("没有选中行，无法删除!"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
}

// After a delete the details below the list show the record that is now
// current, marked in the list; with the last record gone they show none.
TEST_P(RecordsWindow, ADeletedRecordsDetailsGiveWayToTheRecordNowCurrent)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    ASSERT_TRUE(w->mCtrlItems);
    // The same field object is used through all the deletions, so the details page must keep its
    // fields and change their text alone.
    forms::ControlItem* code = w->mCtrlItems->GetItem(QStringLiteral("Code"));
    ASSERT_NE(code, nullptr);
    grid::Grid& g = *w->grdPage;
    const int first = g.FixedRows();
    QStringList codes = column(*w, QStringLiteral("Code"));
    ASSERT_EQ(codes.size(), 3);
    // Takes a grid row, not a record id, because the rows move up after each deletion. Messages
    // are discarded here, as this test is about the details and the current row.
    const auto remove = [&](int row) {
        selectRows(g, {row});
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        w->WinCmdMsg(1342);
        msgbox::TakeShown();
    };
    // The middle one: the one below takes its row.
    remove(first + 1);
    EXPECT_EQ(column(*w, QStringLiteral("Code")), (QStringList{codes[0], codes[2]}));
    EXPECT_EQ(code->Text(), codes[2]);
    EXPECT_EQ(g.Row(), first + 1);
    EXPECT_TRUE(g.IsSelected(first + 1));
    // The last one: the one above becomes current.
    remove(first + 1);
    EXPECT_EQ(code->Text(), codes[0]);
    EXPECT_EQ(g.Row(), first);
    // The only one: nothing is shown.
    remove(first);
    // With the last record gone the current id is -1, a value no record has, so a later command
    // cannot act on the deleted one.
    EXPECT_TRUE(column(*w, QStringLiteral("Code")).isEmpty());
    EXPECT_EQ(code->Text(), QString());
    EXPECT_EQ(w->mlngCurID, -1);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")), QStringLiteral("0"));
}

// A records grid with a file column (no layout of this edition has one):
// "查看附件" opens the record's file where the shared folder keeps it.
TEST_P(RecordsWindow, TheAttachmentOfARecordOpensFromTheSharedFolder)
{
    exec(QStringLiteral("Alter Table Pub_Customer Add FilePath varchar(255)"));
    // The server fixes a view's columns when it is made.
    exec(QStringLiteral("Drop View v_pub_customer"));
    exec(QStringLiteral("Create View v_pub_customer As Select G.Code As GroupCode, G.Name As GroupName, M.* "
                        "From Pub_Customer M Left Join Pub_CusGroup G On G.ID = M.GroupID"));
    // Counts up while the two columns are inserted, giving them the ids 300191 and 300192 and the
    // places 91 and 92 in the layout of grid type 3001.
    int n = 0;
    for (const char* key : {"FilePath", "RelPath"})
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                   "OrderNo) Values (?, 3001, ?, ?, ?, 1200, 8, ?)"),
                                    {300190 + ++n, QString::fromLatin1(key), QString::fromLatin1(key), QString::fromLatin1(key),
                                     90 + n}));
    // The layouts were loaded in SetUp, before the new columns existed. The cache is emptied and
    // read again ahead of opening the window, which would otherwise build its grid without them.
    gColGridDisp.clear();
    InitGridDispFromDB();
    // The stored path points to a folder on some other machine. What counts is its file name
    // together with RelPath: under the share that makes 客户/KH001/合同.pdf, the file created below.
    exec(QStringLiteral("Update Pub_Customer Set FilePath = ?, RelPath = ? Where ID = 1"),
         {QStringLiteral("C:\\docs\\合同.pdf"), QStringLiteral("客户/KH001")});
    const QString folder = programDir.filePath(QStringLiteral("share/客户/KH001"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray content("%PDF-1.4\n% contract\n");
    {
        QFile f(folder + QStringLiteral("/合同.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString keepShare = gServerSharePath, keepUse = gUseServerShare;
    gServerSharePath = programDir.filePath(QStringLiteral("share"));
    gUseServerShare = QStringLiteral("1");
    QStringList opened;
    // Replaces the system's way of opening files, so no program is started and the path is
    // recorded instead. The previous opener is returned and is put back at the end.
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->grdPage->SetRow(w->grdPage->FixedRows());
    ASSERT_EQ(w->grdPage->TextMatrix(w->grdPage->Row(), w->grdPage->ColIndex(QStringLiteral("Code"))), QStringLiteral("KH001"));
    // The menu belongs to the caller and is deleted after use. The entry is found by its text, as
    // its position depends on what else the menu offers.
    QMenu* menu = w->BuildPopupMenu(1);
    QAction* view = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("查看附件"))
            view = a;
    ASSERT_NE(view, nullptr);
    view->trigger();
    delete menu;
    ASSERT_EQ(opened.size(), 1);
    // The content is compared and not the full path, so opening a copy under the same file name
    // would do as well.
    QFile shown(opened.first());
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly)) << opened.first().toStdString();
    EXPECT_EQ(shown.readAll(), content);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("/合同.pdf")));
    SetUrlOpener(previous);
    gServerSharePath = keepShare;
    gUseServerShare = keepUse;
}

// The detail text an entry window shows beside a record's rows: every field
// the grid shows, whole, dates as days.
TEST_P(RecordsWindow, TheDetailTextHoldsWholeValuesAndDays)
{
    const QString address = QStringLiteral("北京市朝阳区建国路八十八号现代城三号楼一单元二零一室");
    exec(QStringLiteral("Update Pub_Customer Set CorpAddress = ?, LastRelDate = ? Where ID = 1"),
         {address, QStringLiteral("2026-03-05 10:30:00")});
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->grdPage->SetRow(w->grdPage->FixedRows());
    ASSERT_EQ(w->mlngCurID, 1);
    // One field per line in the form "caption: value", with carriage return and line feed between
    // the lines. The date was stored with 10:30:00 and has to appear as the day alone.
    const QStringList lines = w->GetDetailInfo().split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("地址: ") + address)) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("最近联系: 2026-03-05"))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("名称: 张三")));
    // Nothing current: no text, and the record set stays.
    w->grdPage->SetRows(w->grdPage->FixedRows());
    EXPECT_TRUE(w->GetDetailInfo().isEmpty());
    ASSERT_TRUE(w->mAdoRs);
}

// A kind opened without its left pane whose records belong to a record of
// another table (no layout of this edition is one): prescriptions kept by
// member. Opening one shows its member beside it, in the members' layout.
TEST_P(RecordsWindow, ARecordOpenedWithoutTheLeftPaneShowsItsOwner)
{
    // Turns the prescription layout 9001 into one with an owner: the owner table is Member, the
    // prescription's ObjID holds the member's id, and 3002 is the layout the owner is shown in.
    // The row has to be changed before the window reads it.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableGroup = 'Member', TGField = 'ObjID', GridTypeG = 3002 "
                                               "Where ID = 9001")));
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (5, 'HY005', '王五', 2)"));
    exec(QStringLiteral("Insert Into Mem_Optometry (ID, ObjID, Code, BillDate) Values (1, 5, 'YG001', '2026-03-01')"));
    auto* w = new dlgCustomer;
    // Opens by layout id instead of by kind number, which is the way to a window without the left
    // pane. openKind does not cover it.
    w->InitEx(9001, QStringLiteral("DBTblList"), nullptr);
    w->SetMsgID(1714);
    w->show();
    ASSERT_EQ(column(*w, QStringLiteral("Code")), QStringList{QStringLiteral("YG001")});
    w->grdPage->SetRow(w->grdPage->FixedRows());
    QApplication::processEvents();
    QString detail;
    // The text is read while the entry window is open, and the window is then cancelled, so the
    // test stores nothing.
    entrytest::WhenEntryShown([&detail](records::dlgInputEx& dlg) {
        detail = dlg.txtDetail->toPlainText();
        dlg.CancelClose();
    });
    const QRect cell = w->grdPage->CellRectPixels(w->grdPage->FixedRows(), w->grdPage->ColIndex(QStringLiteral("Code")));
    // The cell's rectangle is in the grid's coordinates, while mouse events go to the viewport
    // inside it, so the centre has to be converted. A double click on a record opens its entry
    // window.
    QTest::mouseDClick(w->grdPage->viewport(), Qt::LeftButton, {}, w->grdPage->viewport()->mapFrom(w->grdPage, cell.center()));
    EXPECT_TRUE(detail.contains(QStringLiteral("王五"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("HY005"))) << detail.toStdString();
}

TEST_P(RecordsWindow, EmailGoesToTheSelectedAddresses)
{
    QList<QUrl> opened;
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    // Of the two selected customers O'Brien has no address. One mail is opened, addressed to the
    // other alone, with no empty entry in the list of recipients.
    selectRows(*w->grdPage, {2, 3});
    w->WinCmdMsg(1349);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.first().path(), QStringLiteral("ls@shop.cn"));
    // Now the selection holds nobody with an address. No second mail may open, so the count stays
    // at 1, and the user is told.
    selectRows(*w->grdPage, {2});
    w->WinCmdMsg(1349);
    EXPECT_EQ(opened.size(), 1);
    const auto shown = msgbox::TakeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().text, QStringLiteral("在选定的用户中没有Email，请重新选择！"));
    SetUrlOpener(previous);
}

TEST_P(RecordsWindow, MembersShowTheColourTheirSourceWasGiven)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, CusSource) Values (1, 'HY001', '王五', 2, '老客介绍'), "
                        "(2, 'HY002', '赵六', 2, '网络')"));
    // A colour given to the source "老客介绍" in the category window, in an
    // earlier run: row colours are read once per run.
    const qint64 green = 0xCCFFCC;
    exec(QStringLiteral("Update Pub_TypeDetail Set BackColor = ? Where Name = '老客介绍'"), {green});
    ClearDicColorKey();
    dlgCustomer* w = openKind(3, nullptr, 1704);
    const grid::Grid& g = *w->grdPage;
    ASSERT_EQ(column(*w, QStringLiteral("CusSource")), (QStringList{QStringLiteral("老客介绍"), QStringLiteral("网络")}));
    // The whole data row takes the colour, from the first column after the fixed ones, while the
    // fixed column in front keeps its own. The second member's source was given no such colour and
    // its row stays different.
    for (int c = g.FixedCols(); c < g.Cols(); ++c) {
        EXPECT_EQ(g.CellBackColor(1, c), grid::ColorFromWin(green)) << c;
        EXPECT_NE(g.CellBackColor(2, c), grid::ColorFromWin(green)) << c;
    }
    EXPECT_NE(g.CellBackColor(1, 0), grid::ColorFromWin(green));
    // The cached colours came from this test's database, so they are dropped here and the next
    // test reads its own.
    ClearDicColorKey();
}

TEST_P(RecordsWindow, MemberTabsShowPaymentsAndCardActionsCheckThePassword)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, UseFlag, Pwd, CusSource) Values (1, 'HY001', '王五', 2, '可用', ?, '网络')"),
         {password::Hash(QStringLiteral("1234"))});
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, UseFlag, Pwd, CusSource) Values (2, 'HY002', '赵六', 2, '可用', '', '活动')"));
    exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue, JF, JFDate) Values (1, 1, 'CZ1', 500, 50, '2026-01-02 00:00:00'), "
                        "(2, 1, 'CZ2', 200, 20, '2026-02-02 00:00:00'), (3, 2, 'CZ3', 80, 8, '2026-02-03 00:00:00')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    // The members appear in the order of their codes or ids, which agree here; the row numbers
    // used below rely on HY001 being row 1 and HY002 row 2.
    ASSERT_EQ(column(*w, QStringLiteral("Code")), (QStringList{QStringLiteral("HY001"), QStringLiteral("HY002")}));
    // The member's tabs, payments among them.
    ASSERT_EQ(w->TabPropEx->count(), 7);
    // The tables of the member's own rows, each once: no bills, not the member table.
    EXPECT_EQ(w->GetTablePropList(), QStringLiteral("Mem_Optometry|Mem_Pay|Mem_Img"));
    const int pay = 5;
    EXPECT_EQ(w->TabPropEx->tabText(pay), QStringLiteral("充值记录"));
    // The tab shows the rows of the current member: two payments with 500 + 200 = 700 for the
    // first. Changing the member while the tab is open must read it again, so one row is left for
    // the second.
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(pay);
    EXPECT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 2);
    EXPECT_DOUBLE_EQ(w->grdPropSum->TextMatrix(0, w->grdPropSum->ColIndex(QStringLiteral("JFValue"))).remove(QLatin1Char(',')).toDouble(),
                     700);
    w->grdPage->SetRow(2);
    EXPECT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 1);

    // Navigation by the member's source.
    QTreeWidgetItem* net = node(*w->treeNavigate, QStringLiteral("网络"));
    ASSERT_NE(net, nullptr);
    // A click in the navigation tree narrows the list to members whose source is 网络, which here is
    // HY001 alone.
    w->treeNavigate->NodeClick(net);
    EXPECT_EQ(column(*w, QStringLiteral("Code")), QStringList{QStringLiteral("HY001")});

    // Reporting the card lost: a wrong password, then the right one.
    const auto answer = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<dlgInput*>(top); box && box->isVisible()) {
                    box->txtEdit->setText(text);
                    box->cmdOK->click();
                }
        });
    };
    w->grdPage->SetRow(1);
    // A wrong password must leave the card usable; the right one then changes both the table and
    // the row in the list.
    answer(QStringLiteral("9999"));
    w->WinCmdMsg(20031);
    EXPECT_EQ(scalar(QStringLiteral("Select UseFlag From Member Where ID = 1")), QStringLiteral("可用"));
    answer(QStringLiteral("1234"));
    w->WinCmdMsg(20031);
    EXPECT_EQ(scalar(QStringLiteral("Select UseFlag From Member Where ID = 1")), QStringLiteral("不可用"));
    EXPECT_EQ(w->grdPage->TextMatrix(1, w->grdPage->ColIndex(QStringLiteral("UseFlag"))), QStringLiteral("不可用"));
    // The card has been reported lost already. Doing so again has to give a message instead of
    // passing silently; command 20032 afterwards makes it usable again.
    answer(QStringLiteral("1234"));
    msgbox::TakeShown();
    w->WinCmdMsg(20031);
    ASSERT_FALSE(msgbox::TakeShown().isEmpty());
    answer(QStringLiteral("1234"));
    w->WinCmdMsg(20032);
    EXPECT_EQ(scalar(QStringLiteral("Select UseFlag From Member Where ID = 1")), QStringLiteral("可用"));
}

// 会员卡挂失 asks for the member's password with a prompt shown whole, which
// says that an empty entry stands for the operator logged in; after it the
// details pane shows the stored state, and dates the record does not hold
// show blank.
TEST_P(RecordsWindow, CardLossShowsItsWholePromptAndThePaneShowsTheStoredRecord)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, UseFlag, Pwd) Values (1, 'HY001', '王五', 2, '可用', ?)"),
         {password::Hash(QStringLiteral("1234"))});
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("基本信息")));
    ASSERT_TRUE(w->mCtrlItems);
    forms::ControlItem* state = w->mCtrlItems->GetItem(QStringLiteral("UseFlag"));
    forms::ControlItem* birthday = w->mCtrlItems->GetItem(QStringLiteral("Birthday"));
    ASSERT_TRUE(state && birthday && birthday->dtp);
    EXPECT_EQ(state->Text(), QStringLiteral("可用"));
    // The member has no birthday stored. The picker must show blank here, because a date editor
    // always holds some date and would otherwise present it as the member's.
    EXPECT_EQ(birthday->dtp->text().trimmed(), QString());

    QString prompt;
    bool whole = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<dlgInput*>(top); box && box->isVisible()) {
                prompt = box->lblInput->text();
                // Asks the label how high its text needs to be at its present width. If that
                // exceeds the real height, part of the wrapped prompt is cut off on the screen.
                whole = box->lblInput->heightForWidth(box->lblInput->width()) <= box->lblInput->height();
                box->txtEdit->setText(QStringLiteral("1234"));
                box->cmdOK->click();
            }
    });
    w->WinCmdMsg(20031);
    EXPECT_EQ(prompt, QStringLiteral("会员卡号:HY001  会员姓名：王五\r\n\r\n注意密码为空则默认是当前登陆操作员的密码"));
    EXPECT_TRUE(whole);
    EXPECT_EQ(scalar(QStringLiteral("Select UseFlag From Member Where ID = 1")), QStringLiteral("不可用"));
    // The field is fetched again after the command instead of using the earlier pointer, so the
    // check holds even if the page built its fields anew.
    state = w->mCtrlItems->GetItem(QStringLiteral("UseFlag"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Text(), QStringLiteral("不可用"));
}

// A password an older set or an import kept as typed opens the card as typed,
// one stored scrambled as typed too; an empty entry is the operator's, who is
// logged in, and opens every card; a card without a password takes no other.
TEST_P(RecordsWindow, APasswordKeptAsTypedOpensTheCard)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, UseFlag, Pwd) Values (1, 'HY001', '王五', 2, '可用', '8888'), "
                        "(2, 'HY002', '赵六', 2, '可用', Null), (3, 'HY003', '钱七', 2, '可用', ?), (4, 'HY004', '孙八', 2, '可用', ?)"),
         {password::Hash(QStringLiteral("1234")), password::Hash(QStringLiteral("5678"))});
    dlgCustomer* w = openKind(3, nullptr, 1704);
    // Tries one password on one member's card and returns the messages. Row and member id agree
    // here, 1 to 4, which lets the same number serve for the grid and for the query.
    const auto lose = [&](int row, const QString& typed) {
        QTimer::singleShot(0, [typed] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<dlgInput*>(top); box && box->isVisible()) {
                    box->txtEdit->setText(typed);
                    box->cmdOK->click();
                }
        });
        w->grdPage->SetRow(row);
        w->WinCmdMsg(20031);
        QStringList told;
        for (const auto& shown : msgbox::TakeShown())
            told << shown.text;
        return told;
    };
    const struct {
        int row;
        const char* typed;
        QStringList told;
        const char* state;
    } cases[] = {
        {1, "8889", {QStringLiteral("密码错误，请重新输入！")}, "可用"},
        {1, "8888", {}, "不可用"},
        {2, "1", {QStringLiteral("密码错误，请重新输入！")}, "可用"},
        {2, "", {}, "不可用"},
        {3, "1235", {QStringLiteral("密码错误，请重新输入！")}, "可用"},
        {3, "1234", {}, "不可用"},
        {4, "", {}, "不可用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(lose(c.row, QString::fromUtf8(c.typed)), c.told);
        EXPECT_EQ(scalar(QStringLiteral("Select UseFlag From Member Where ID = ?"), {c.row}), QString::fromUtf8(c.state));
    }
}

// The prescriptions tab shows each prescription with its member's card number, name and phone.
TEST_P(RecordsWindow, ThePrescriptionTabNamesTheMember)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, Phone) Values (1, 'HY001', '王五', 2, '0571-8800'), "
                        "(2, 'HY002', '赵六', 2, '0571-9900')"));
    exec(QStringLiteral("Insert Into Mem_Optometry (ID, ObjID, Code, R_SPH) Values (1, 1, 'YG1', -1.25), (2, 2, 'YG2', -2), "
                        "(3, 1, 'YG3', -1.5)"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    const int optometry = testui::TabOf(*w->TabPropEx, QStringLiteral("验光记录"));
    ASSERT_GE(optometry, 0);
    w->TabPropEx->setCurrentIndex(optometry);
    const grid::Grid& g = *w->grdProp;
    // Two of the three prescriptions have ObjID 1. The names and phone are not stored with the
    // prescription, so they have to be fetched from the member's record, and the other member's
    // must not appear.
    ASSERT_EQ(g.Rows() - g.FixedRows(), 2);
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        EXPECT_EQ(g.TextMatrix(r, g.ColIndex(QStringLiteral("MemCode"))), QStringLiteral("HY001")) << r;
        EXPECT_EQ(g.TextMatrix(r, g.ColIndex(QStringLiteral("MemName"))), QStringLiteral("王五")) << r;
        EXPECT_EQ(g.TextMatrix(r, g.ColIndex(QStringLiteral("Phone"))), QStringLiteral("0571-8800")) << r;
    }
    EXPECT_EQ(g.TextMatrix(g.FixedRows(), g.ColIndex(QStringLiteral("Code"))), QStringLiteral("YG1"));
}

TEST_P(RecordsWindow, MemberMenuOffersTheCardActionsFirst)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    // The caller owns the menu that is built. Its entries carry the command number as data, which
    // is compared here because the captions may change.
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(1));
    ASSERT_GE(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->data().toInt(), 20031);
    EXPECT_EQ(menu->actions().at(2)->data().toInt(), 20033);
    dlgCustomer* c = openKind(2, nullptr, 1242);
    std::unique_ptr<QMenu> other(c->BuildPopupMenu(1));
    // The card commands belong to members. A menu built for customers must not contain them, and
    // the one for a picker has two entries in all.
    for (QAction* a : other->actions())
        EXPECT_NE(a->data().toInt(), 20031);
    std::unique_ptr<QMenu> picker(c->BuildPopupMenu(5));
    EXPECT_EQ(picker->actions().size(), 2);
}

TEST_P(RecordsWindow, CopiedPropertyRowsGetNewIdsAndSkipTheCurrentRecord)
{
    exec(QStringLiteral("Insert Into CRM_RelInfo (ID, ObjID, RelCont) Values (1, 1, 'a'), (2, 1, 'b'), (3, 1, 'c')"));
    // Three source rows are copied to the records 1, 2 and 3, where 1 is the current one and is
    // left out: 3 rows times 2 records makes 6 copies. Ids 1 to 3 are taken, so the copies get 4
    // to 9.
    const auto n = records::CopyPropRows(*gDbAdo, QStringLiteral("CRM_RelInfo"), {1, 2, 3}, {1, 2, 3}, 1);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 6);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From CRM_RelInfo Where ObjID = 1")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From CRM_RelInfo Where ObjID = 3 And ID Between 4 And 9")), QStringLiteral("3"));
    // When the current record is the sole target nothing is left to do. The result is 0 copies,
    // which is a valid answer and differs from the empty result of a failure.
    EXPECT_EQ(records::CopyPropRows(*gDbAdo, QStringLiteral("CRM_RelInfo"), {1}, {1}, 1), 0);
}

TEST_P(RecordsWindow, TabSettingsNeedAnAdministratorToSave)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    dlgPropSet dlg;
    dlg.Init(w, 112, 3);
    dlg.show();
    const int cap = dlg.grdPage->ColIndex(QStringLiteral("TabCaption"));
    ASSERT_GT(cap, 0);
    // The cell is changed from code, so the dialog's mark for pending changes is set by hand on
    // the next step, as typing would have done.
    dlg.grdPage->SetTextMatrix(1, cap, QStringLiteral("资料"));
    dlg.IsChangeGrid = true;
    dlg.ToolbarClick(QStringLiteral("Apply"));
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select TabCaption From TabPropInfo Where ID = 1")).toString(), QStringLiteral("基本信息"));
    makeAdmin();
    // The same dialog applies the same change again, now with the rights in place. The first
    // refusal must therefore not have dropped the pending text. The open records window takes over
    // the new caption straight away.
    dlg.ToolbarClick(QStringLiteral("Apply"));
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select TabCaption From TabPropInfo Where ID = 1")).toString(), QStringLiteral("资料"));
    EXPECT_EQ(w->TabPropEx->tabText(0), QStringLiteral("资料"));
}

TEST_P(RecordsWindow, AGroupsEntryLayoutIsTheOneChosenInTheDesigner)
{
    dict::RegisterDictionaryWindows();
    // The designer opens other windows by class name. Checking the registrations first gives a
    // clear failure here instead of a missing box further down.
    for (const char* name : {"dlgDBStyle", "dlgStyle", "dlgTypeSet", "dlgTypeSetEx"})
        ASSERT_TRUE(shell::HasWindowClass(QString::fromLatin1(name))) << name;
    const shell::DispatchRow* row = shell::FindDispatchRow(1242);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->run(1242).isEmpty());
    auto* w = qobject_cast<dlgCustomer*>(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")));
    ASSERT_NE(w, nullptr);
    QTreeWidgetItem* company = node(*w->treeGroup, QStringLiteral("单位客户"));
    ASSERT_NE(company, nullptr);
    // A real click selects the company group, because the command works on the window's current
    // group; the check below confirms that it took effect.
    QTest::mouseClick(w->treeGroup->viewport(), Qt::LeftButton, {}, w->treeGroup->visualItemRect(company).center());
    ASSERT_EQ(w->mCurGroupIndex, 3);
    // Without the administrator's rights the designer stays shut.
    w->WinCmdMsg(1903);
    const auto refused = msgbox::TakeShown();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().text, QStringLiteral("用户admin没有对该操作的权限，请联系管理员为您开通权限！\n\n"
                                                   "您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！"));
    makeAdmin();
    // In the designer: add the group's own layout and confirm it.
    QString message;
    // Queued before the command, because the designer runs modally. Its message is read first,
    // then its command 6 adds a layout for the group and OK confirms it.
    QTimer::singleShot(0, [&message] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlgDBStyle*>(top); d && d->isVisible()) {
                message = d->Message();
                d->WinCmdMsg(6);
                d->ToolbarClick(QStringLiteral("OK"));
            }
    });
    w->WinCmdMsg(1903);
    EXPECT_EQ(message, QStringLiteral("请为分组【单位客户】选择录入界面格式【3001】"));
    // The new layout's number is built from its parent: 3001 followed by 01 gives 300101. The
    // group stores that number, and the layout itself names 3001 as its parent.
    EXPECT_EQ(scalar(QStringLiteral("Select GridType From Pub_CusGroup Where ID = 3")), QStringLiteral("300101"));
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("Select ParentID From DBTblList Where ID = 300101")).toInt(), 3001);
    // Another group keeps its own layout.
    EXPECT_NE(scalar(QStringLiteral("Select GridType From Pub_CusGroup Where ID = 2")), QStringLiteral("300101"));
    // The designer opens on the group's layout as stored, and a group table
    // that cannot tell it says why.
    const auto closeDesigner = [&message] {
        // Reads the designer's message and closes it without a choice, so the group's layout stays
        // as it was. It serves both openings below.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlgDBStyle*>(top); d && d->isVisible()) {
                message = d->Message();
                d->close();
            }
    };
    msgbox::TakeShown();
    QTimer::singleShot(0, closeDesigner);
    w->WinCmdMsg(1903);
    EXPECT_EQ(message, QStringLiteral("请为分组【单位客户】选择录入界面格式【300101】"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    // Renaming the column makes the read of the group's layout fail while the rest of the table
    // stays usable. The designer then falls back to the kind's layout 3001, and one message
    // explains why.
    exec(QStringLiteral("Alter Table Pub_CusGroup Rename Column GridType To GridTypeOld"));
    QTimer::singleShot(0, closeDesigner);
    w->WinCmdMsg(1903);
    EXPECT_EQ(message, QStringLiteral("请为分组【单位客户】选择录入界面格式【3001】"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

// Tabs no layout of this edition has: a detail page of the member, one of
// the staff member the member's 经办人 names, goods lines with their stock
// tip, and a remark page.
class FixtureTabs : public RecordsWindow {
protected:
    void SetUp() override
    {
        RecordsWindow::SetUp();
        // The base SetUp may have skipped or failed, which returns from that function alone.
        // Without this check the statements below would use connections that were never opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        // All four tabs belong to kind 3, the members. ControlType decides the page: 4 is a detail
        // page, 5 a grid of rows, 7 a remark. For tab 902 the ViewName column holds BillMan, the
        // member's field that names the staff member to show.
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
            "Insert Into TabPropInfo (ID, SoftID, ObjID, OrderNo, TabData, GridType, GridChild, HasToolBar, TabVisible,"
            " TabCaption, TableName, ChildTableName, ViewName, GridChildWidth, ControlType, OrderType) Values"
            " (901, 3, 0, 21, 0, 3002, 0, 1, 1, '详细', 'Member', '', '', 4000, 4, 0),"
            " (902, 3, 0, 22, 0, 7001, 0, 1, 1, '经办人', 'RS_Employee', '', 'BillMan', 4000, 4, 0),"
            " (903, 3, 0, 23, 0, 9, 0, 1, 1, '商品', 'JXC_IOCKCJB', '', '', 4000, 5, 0),"
            " (904, 3, 0, 24, 0, 3002, 0, 1, 1, '备注', 'Member', '', '', 4000, 7, 0)")));
        exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, BillMan, HomeAddress, Remark) Values "
                             "(1, 'HY001', '王五', 2, '孙验光', '长安街1号', '老顾客'), (2, 'HY002', '赵六', 2, '', '', '')"));
        exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, GroupID) Values (1, 'RY001', '孙验光', 2)"));
        exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, ObjID) Values (1, 'XS1', 'J1', '钛架', 1)"));
    }
    void TearDown() override
    {
        // The hook is global, and the function a test puts there refers to that test's own
        // variables. It is removed before anything else is taken down, so a late selection change
        // cannot call it.
        grids::goodsLineHooks().stockTip = nullptr;
        RecordsWindow::TearDown();
    }
};

TEST_P(FixtureTabs, TheDetailPageSplitsItsLinesAndFollowsTheNamedRecord)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    // Members are addressed by row: row 1 has a staff member in BillMan and an address, row 2 has
    // neither. The tabs are looked up by caption, since their index depends on the tabs of the
    // kind that come before them.
    w->grdPage->SetRow(1);
    ASSERT_GE(testui::TabOf(*w->TabPropEx, QStringLiteral("详细")), 0);
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("详细")));
    // A detail page has nothing to add or delete: no tab toolbar; the remark page has its own.
    EXPECT_FALSE(w->tbrPropEx->isVisibleTo(w));
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("备注")));
    EXPECT_TRUE(w->tbrPropEx->isVisibleTo(w));
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("详细")));
    // Definitions 1 to 19 on the left, the rest on the right.
    EXPECT_TRUE(w->txtDetail->toPlainText().contains(QStringLiteral("姓名: 王五"))) << w->txtDetail->toPlainText().toStdString();
    EXPECT_FALSE(w->txtDetail->toPlainText().contains(QStringLiteral("住址")));
    EXPECT_TRUE(w->txtDetailEx->toPlainText().contains(QStringLiteral("住址: 长安街1号")))
        << w->txtDetailEx->toPlainText().toStdString();
    // The staff member the member's 经办人 names.
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("经办人")));
    EXPECT_TRUE(w->txtDetail->toPlainText().contains(QStringLiteral("RY001"))) << w->txtDetail->toPlainText().toStdString();
    EXPECT_FALSE(w->txtDetail->toPlainText().contains(QStringLiteral("王五")));
    // A member without one shows nothing, not the last member's.
    w->grdPage->SetRow(2);
    EXPECT_TRUE(w->txtDetail->toPlainText().isEmpty());
    EXPECT_TRUE(w->txtDetailEx->toPlainText().isEmpty());
}

TEST_P(FixtureTabs, AGoodsNameShowsItsStockBesideIt)
{
    QStringList asked;
    // Supplies the stock text in place of the real lookup and notes what was asked. The hook must
    // be given the goods code J1, though the cell selected is the one with the name.
    grids::goodsLineHooks().stockTip = [&asked](const QString& code) {
        asked << code;
        return QStringLiteral("J1 钛架\n总仓:5");
    };
    dlgCustomer* w = openKind(3, nullptr, 1704);
    // The window is made large enough for the tab's grid, the cell and the tip beside it to have
    // room; the position check below relies on real coordinates.
    w->resize(1200, 900);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("商品")));
    grid::Grid& g = *w->grdProp;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 1);
    ASSERT_GT(g.ColIndex(QStringLiteral("CLName")), 0);
    g.Select(1, g.ColIndex(QStringLiteral("CLName")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("J1")});
    EXPECT_TRUE(w->lblTip->isVisible());
    EXPECT_TRUE(w->lblTip->text().contains(QStringLiteral("总仓:5")));
    // Its top left corner at the cell's bottom right corner, on the screen.
    const QRect cell = g.CellRectPixels(1, g.ColIndex(QStringLiteral("CLName")));
    // The tip and the grid have different parents, so both corners are converted to screen
    // coordinates. QRect's right() and bottom() are the last pixels inside the cell, hence the 1
    // added to each.
    EXPECT_EQ(w->lblTip->mapToGlobal(QPoint(0, 0)), g.mapToGlobal(QPoint(cell.right() + 1, cell.bottom() + 1)));
    // Another column hides it.
    g.Select(1, g.ColIndex(QStringLiteral("CLCode")));
    EXPECT_FALSE(w->lblTip->isVisible());
}

TEST_P(FixtureTabs, TheRemarkIsWrittenBackOnLeavingIt)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->activateWindow();
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("备注")));
    EXPECT_EQ(w->rtfProp->toPlainText(), QStringLiteral("老顾客"));
    // The remark is written when the editor loses the focus, so it must really have it first. The
    // events are processed to let the focus change arrive before the text is touched.
    w->rtfProp->setFocus();
    QApplication::processEvents();
    // End puts the cursor behind the existing text, so the addition is appended and the stored
    // result shows old and new text together.
    QTest::keyClick(w->rtfProp, Qt::Key_End);
    w->rtfProp->insertPlainText(QStringLiteral("，喜欢钛架"));
    // Moving the focus to the list is what saves the remark. It goes to the current member, and
    // the other member's remark must stay empty.
    w->grdPage->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("Select Remark From Member Where ID = 1")), QStringLiteral("老顾客，喜欢钛架"));
    EXPECT_EQ(scalar(QStringLiteral("Select Remark From Member Where ID = 2")), QString());
}

// A derived fixture is a test suite of its own, so it needs its own instantiation; the one for
// RecordsWindow does not cover it. googletest adds the back end's name to each test's name.
INSTANTIATE_TEST_SUITE_P(Backends, FixtureTabs, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// Stands in for the layout designer: takes the layout it is opened on.
class DesignerStandIn : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Called by name before the window is run, so the signature has to match the designer's call.
    // The timer accepts the dialog once its event loop is going; accepting it here would come too
    // early to end that loop.
    Q_INVOKABLE bool InitEx(int gridType, int softId, const QString& rptTable)
    {
        opened << QVariantList{gridType, softId, rptTable};
        QTimer::singleShot(0, this, &QDialog::accept);
        return true;
    }
    // Static, because the window object is made by the registered factory and may be gone when the
    // test looks. It is shared by all runs in the process, so the test clears it first.
    static inline QList<QVariantList> opened;
};

// 设计 of a tab's toolbar designs that tab's entry layout; the window's own
// 设计 the window's.
TEST_P(RecordsWindow, ATabsDesignButtonDesignsTheTabsLayout)
{
    DesignerStandIn::opened.clear();
    // From here on the class name leads to this dialog. The program creates its windows through
    // the registry, so the buttons under test need no change.
    shell::RegisterWindowClass(QStringLiteral("dlgDBStyle"), [](QWidget* owner) { return new DesignerStandIn(owner); });
    makeAdmin();
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '王五', 2)"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    const int optometry = testui::TabOf(*w->TabPropEx, QStringLiteral("验光记录"));
    ASSERT_GE(optometry, 0);
    w->TabPropEx->setCurrentIndex(optometry);
    QAction* design = customerwin::toolAction(w->tbrPropEx, QStringLiteral("Design"));
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(design->isVisible());
    // The tab's button must ask for 9001, the layout of the prescriptions, and the window's own
    // for 3002, that of the members. The two calls are compared as one list, which fixes their
    // order as well.
    design->trigger();
    QAction* windowDesign = customerwin::toolAction(w->tbrTop[1], QStringLiteral("Design"));
    ASSERT_NE(windowDesign, nullptr);
    windowDesign->trigger();
    EXPECT_EQ(DesignerStandIn::opened, (QList<QVariantList>{{9001, 3, QStringLiteral("DBTblDftRpt")},
                                                           {3002, 3, QStringLiteral("DBTblDftRpt")}}));
}

// Stands in for the bill window: takes the bill it is opened on.
class BillWindowStandIn : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Notes the bill's values, its kind, the modal flag and the object id. Rejecting through the
    // timer closes the window as a user would who adds nothing, whether it is run modally or just
    // shown.
    Q_INVOKABLE bool Init(const QVariant& bill, int kind, int modal, int objId, const QString&)
    {
        opened << QVariantList{bill, kind, modal, objId};
        QTimer::singleShot(0, this, &QDialog::reject);
        return true;
    }
    // Kept on the class for the same reason as in the designer's replacement: the test never gets
    // hold of the window object itself.
    static inline QList<QVariantList> opened;
};

// A bill added on a member's bills tab is that member's: the bill window is
// given the member's card and name.
TEST_P(RecordsWindow, ABillAddedOnARecordsTabNamesTheRecord)
{
    BillWindowStandIn::opened.clear();
    shell::RegisterWindowClass(QStringLiteral("dlgOrder"), [](QWidget* owner) { return new BillWindowStandIn(owner); });
    makeAdmin();
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, MemGrade) Values (1, 'HY001', '王五', 2, '金卡会员')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    const int redemption = testui::TabOf(*w->TabPropEx, QStringLiteral("积分兑换"));
    ASSERT_GE(redemption, 0);
    w->TabPropEx->setCurrentIndex(redemption);
    // 1321 adds a row to the current tab. On a bills tab that means opening the bill window, which
    // must be given the tab's bill kind 47 and the member's id 1.
    w->WinCmdMsg(1321);
    ASSERT_EQ(BillWindowStandIn::opened.size(), 1);
    const QVariantList& call = BillWindowStandIn::opened.first();
    EXPECT_EQ(call.value(1).toInt(), 47);
    EXPECT_EQ(call.value(3).toInt(), 1);
    // The bill is handed over as named values. The party's fields are filled in from the member,
    // while Code is empty because the new bill has no number yet.
    const QVariantMap bill = call.value(0).toMap();
    EXPECT_EQ(bill.value(QStringLiteral("CustomerCode")).toString(), QStringLiteral("HY001"));
    EXPECT_EQ(bill.value(QStringLiteral("Customer")).toString(), QStringLiteral("王五"));
    EXPECT_EQ(bill.value(QStringLiteral("MemGrade")).toString(), QStringLiteral("金卡会员"));
    EXPECT_TRUE(bill.value(QStringLiteral("Code")).toString().isEmpty());
}

// The bill of a property row opens in a bill window of its own beside the
// records window, within the right of the bill kind's command.
TEST_P(RecordsWindow, TheBillOfAPropertyRowOpensInABillWindowBesideIt)
{
    BillWindowStandIn::opened.clear();
    shell::RegisterWindowClass(QStringLiteral("dlgOrder"), [](QWidget* owner) { return new BillWindowStandIn(owner); });
    makeAdmin();
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '王五', 2)"));
    exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, CustomerCode, Customer) Values "
                        "(7, 'PJ7', 48, 1, 'HY001', '王五'), (8, 'PJ8', 48, 1, 'HY001', '王五')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("配镜单")));
    ASSERT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 2);
    // The second bill is selected on purpose for the check: opening the first row instead of the
    // selected one would hand over PJ7 and not PJ8.
    selectRows(*w->grdProp, {w->grdProp->FixedRows() + 1});
    w->ProcSeeOrder(48);
    ASSERT_EQ(BillWindowStandIn::opened.size(), 1);
    const QVariantList& call = BillWindowStandIn::opened.first();
    const QVariantMap bill = call.value(0).toMap();
    EXPECT_EQ(bill.value(QStringLiteral("Code")).toString(), QStringLiteral("PJ8"));
    EXPECT_EQ(bill.value(QStringLiteral("ID")).toInt(), 8);
    EXPECT_EQ(call.value(1).toInt(), 48);
    EXPECT_EQ(call.value(2).toInt(), 0);  // not modal
    EXPECT_FALSE(QApplication::activeModalWidget());

    // Without the use right of the bill kind's command: the refusal only.
    deny(shell::GetOrderCmdID(41), 1);
    msgbox::TakeShown();
    w->ProcSeeOrder(41);
    EXPECT_EQ(BillWindowStandIn::opened.size(), 1);
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

// Goods picked for a goods tab (the picker calls InsertMtl by name): each
// goods is stored once as the current record's line and shows in the tab.
TEST_P(RecordsWindow, GoodsPickedForAGoodsTabAreStoredOncePerRecord)
{
    // The table has both ObjID and CustomerID, the two names under which lines refer to their
    // record. Both are expected to hold the current record's id.
    exec(QStringLiteral("Create Table Cus_Goods (ID Integer Primary Key, ObjID Integer, CustomerID Integer, "
                        "CLCode Varchar(40), CLName Varchar(80), Unit Varchar(10), SalePrice Numeric, OriginPrice Numeric)"));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "Insert Into TabPropInfo (ID, SoftID, ObjID, OrderNo, TabData, GridType, GridChild, HasToolBar, TabVisible, "
        "TabCaption, TableName, ChildTableName, ViewName, GridChildWidth, ControlType, OrderType) "
        "Values (90, 2, 0, 9, 0, 3091, 0, 1, 1, '常购商品', 'Cus_Goods', '', '', 4000, 5, 0)")));
    // Numbers the four columns of grid type 3091: ids 309101 to 309104 and places 1 to 4.
    int n = 0;
    for (const char* key : {"ID", "CLCode", "CLName", "OriginPrice"})
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                   "OrderNo, IsSys) Values (?, 3091, ?, ?, ?, 1200, 8, ?, 1)"),
                                    {309100 + ++n, QString::fromLatin1(key), QString::fromLatin1(key),
                                     QString::fromLatin1(key), n}));
    gColGridDisp.clear();
    InitGridDispFromDB();
    makeAdmin();
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->TabPropEx->setCurrentIndex(testui::TabOf(*w->TabPropEx, QStringLiteral("常购商品")));
    grids::GoodsItem frame;
    frame.Code = QStringLiteral("J1");
    frame.Name = QStringLiteral("钛架");
    frame.SalePrice = 100;
    frame.CostPrice = 50;
    // Hands the goods over as the picker does, by method name with the item wrapped in a variant.
    // Done shows that a method of this name and signature was found and ran.
    const auto pick = [&](const grids::GoodsItem& item) {
        ASSERT_EQ(shell::CallMethod(w, "InsertMtl", {QVariant::fromValue(item)}), shell::CallStatus::Done);
    };
    const auto rowsOf = [&] { return w->grdProp->Rows() - w->grdProp->FixedRows(); };
    // Each record gets the same goods twice and must end with one line. Two records therefore make
    // two lines in the table: the check for duplicates is made per record and not over the whole
    // table.
    for (int record : {1, 2}) {
        w->grdPage->SetRow(record);
        pick(frame);
        pick(frame);
        EXPECT_EQ(rowsOf(), 1) << record;
    }
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Cus_Goods")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Cus_Goods Where CLCode = 'J1' And ObjID = 2 And CustomerID = 2")),
              QStringLiteral("1"));
    // The line's OriginPrice is 100, the item's sale price, and not its cost price of 50.
    EXPECT_EQ(scalar(QStringLiteral("Select OriginPrice From Cus_Goods Where ObjID = 1")).toDouble(), 100.0);
    // Shown again from the table when the record is current again.
    w->grdPage->SetRow(1);
    ASSERT_EQ(rowsOf(), 1);
    EXPECT_EQ(w->grdProp->TextMatrix(w->grdProp->FixedRows(), w->grdProp->ColIndex(QStringLiteral("CLName"))),
              QStringLiteral("钛架"));
}

TEST_P(RecordsWindow, WithoutTheAddRightNoRecordIsAdded)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    // Takes the add right from the window's own command. The Insert key is a way to add that
    // bypasses the toolbar, so the right has to be asked there too.
    deny(1242, 2);
    w->grdPage->setFocus();
    QTest::keyClick(w->grdPage, Qt::Key_Insert);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")), QStringLiteral("3"));
    gDicPerm.clear();
    QTest::keyClick(w->grdPage, Qt::Key_Insert);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Pub_Customer")), QStringLiteral("4"));
    // A blank record added in the selected group.
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where ID = 4")), QStringLiteral("2"));
}

TEST_P(RecordsWindow, CommandsRefuseWithoutTheirRights)
{
    struct Case {
        const char* name;
        int command, position, id;
        const char* expected;
    };
    const Case cases[] = {
        {"batch edit needs execute", 1242, 6, -2, "才能批量修改数据"},
        {"import needs execute", 1242, 6, 1271, "才能批量导入数据"},
        {"export needs operator management", 1272, 7, 1270, "才能导出数据"},
        {"export needs the permission window", 1249, 1, 1360, "才能导出数据"},
        {"export needs the window's own export right", 1242, 7, 1270, "才能导出数据"},
        {"group rights need an administrator", 1249, 1, 1281, "没有对该操作的权限"},
        {"design of the group layout needs an administrator", 1272, 1, 1903, "管理员"},
    };
    dlgCustomer* w = openKind(2, nullptr, 1242);
    // The rights are rebuilt in each round: cleared, granted in full, then the one right of the
    // case is taken away. In this order just that right is missing, and the single message can be
    // put down to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDicPerm.clear();
        makeAdmin();
        deny(c.command, c.position);
        msgbox::TakeShown();
        w->WinCmdMsg(c.id);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().text.contains(QString::fromUtf8(c.expected))) << shown.first().text.toStdString();
    }
    // The toolbar's export asks the window's own right first, in the standard words.
    gDicPerm.clear();
    makeAdmin();
    deny(1242, 7);
    msgbox::TakeShown();
    // The same export is denied as in the command table above, but the toolbar reaches it by
    // another way and answers with the general refusal instead of the export's own words.
    w->ToolbarClick(QStringLiteral("Export"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("用户admin没有对该操作的权限"))) << shown.first().text.toStdString();
}

// The administrator's way to the groups' visibility: the rights window opens
// on the record kind's groups, and closing it leaves both windows sound.
TEST_P(RecordsWindow, TheGroupRightsOpenForTheAdministratorAndClose)
{
    dlgCustomer* w = openKind(2, nullptr, 1242);
    makeAdmin();
    QString title;
    // The rights window is found by its object name, since its class is not needed here. Rejecting
    // it ends the modal loop in which command 1281 waits.
    QTimer::singleShot(0, [&title] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->objectName() == QLatin1String("dlgPerm")) {
                title = d->windowTitle();
                d->reject();
            }
    });
    msgbox::TakeShown();
    w->WinCmdMsg(1281);
    // Objects released with deleteLater are destroyed when such events are delivered. Delivering
    // them now makes a deletion that harms the records window show up inside this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(title, QStringLiteral("用户权限设置"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_TRUE(w->isVisible());
}

TEST_P(RecordsWindow, PinyinCodesAreWrittenForTheRecordsShown)
{
    // The rebuild runs behind the main window's progress display.
    dlgCustomer* w = openKind(2, nullptr, 1242);
    msgbox::TakeShown();
    QStringList progress;
    {
        // The log records what the progress display shows for as long as it exists, so its texts
        // are copied before the scope ends. The entry "off" stands last: the display has to be
        // cleared when the work is done.
        testenv::ProgressLog log;
        w->WinCmdMsg(3351);
        progress = log.shown;
    }
    // 张三 gives ZS, the first letters of the two syllables. Customer 3 belongs to the company
    // group, which this window does not show, and keeps an empty code.
    EXPECT_EQ(scalar(QStringLiteral("Select SName From Pub_Customer Where ID = 1")), QStringLiteral("ZS"));
    EXPECT_EQ(scalar(QStringLiteral("Select SName From Pub_Customer Where ID = 3")), QString()) << "not shown";
    EXPECT_EQ(progress, (QStringList{QStringLiteral("开始转换，请耐心等待！"), QStringLiteral("off")}));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("拼音码生成成功！"));
}

TEST_P(RecordsWindow, PrescriptionsWithoutGroupsShowTheNewestAndTheFieldViewFollows)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (1, 'HY001', '王五')"));
    exec(QStringLiteral("Insert Into Mem_Optometry (ID, ObjID, Code, BillDate, R_SPH) Values (1, 1, 'YG1', '2026-03-01 00:00:00', -2.25), "
                        "(2, 1, 'YG2', '2026-04-01 00:00:00', -2.5)"));
    dlgCustomer* w = openKind(5, nullptr, 1714);
    // The kind has no groups to choose from, so the list is there at once, with the later
    // prescription on top. The member's name comes from the Member record, as the prescription
    // stores just its id.
    ASSERT_EQ(column(*w, QStringLiteral("Code")), (QStringList{QStringLiteral("YG2"), QStringLiteral("YG1")}));
    EXPECT_EQ(column(*w, QStringLiteral("MemName")).first(), QStringLiteral("王五"));
    ASSERT_TRUE(w->mCtrlItems);
    forms::ControlItem* code = w->mCtrlItems->GetItem(QStringLiteral("Code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Text(), QStringLiteral("YG2"));
    // Row 2 is the older prescription. The field object was fetched before the move, so the
    // details page has to change its text in place.
    w->grdPage->SetRow(2);
    EXPECT_EQ(code->Text(), QStringLiteral("YG1"));
}

// The first record's details show as soon as the list is there, before any click.
TEST_P(RecordsWindow, TheVendorDetailsShowForTheFirstRowWithoutAClick)
{
    exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, GroupID) Values (1, 'GYS1', '上海镜架厂', 2), "
                        "(2, 'GYS2', '温州眼镜厂', 2)"));
    dlgCustomer* w = openKind(1, nullptr, 1243);
    const QStringList codes = column(*w, QStringLiteral("Code"));
    ASSERT_FALSE(codes.isEmpty());
    ASSERT_TRUE(w->mCtrlItems);
    forms::ControlItem* code = w->mCtrlItems->GetItem(QStringLiteral("Code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Text(), codes.first());
    // Moves to the second record if there is one and stays on the first otherwise, so the
    // comparison with the last code holds for either length.
    w->grdPage->SetRow(w->grdPage->FixedRows() + (codes.size() > 1 ? 1 : 0));
    EXPECT_EQ(code->Text(), codes.last());
}

TEST_P(RecordsWindow, AnAddedOrEditedRecordShowsOnTheDetailsPage)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    ASSERT_TRUE(w->mCtrlItems);
    forms::ControlItem* name = w->mCtrlItems->GetItem(QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    // Fills in the name and presses OK in the next entry window. It must be queued before each Add
    // or Edit, because the window is modal and the toolbar call returns only when it has closed.
    const auto entry = [](const QString& typed) {
        QTimer::singleShot(0, [typed] {
            auto* dlg = qobject_cast<records::dlgInputEx*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->Items()->GetItem(QStringLiteral("Name"))->SetText(typed);
            dlg->Button(QStringLiteral("OK"))->trigger();
        });
    };
    entry(QStringLiteral("李明"));
    w->ToolbarClick(QStringLiteral("Add"));
    EXPECT_EQ(column(*w, QStringLiteral("Name")), QStringList{QStringLiteral("李明")});
    EXPECT_EQ(name->Text(), QStringLiteral("李明"));
    entry(QStringLiteral("李明明"));
    // The edited text must reach the details page through the field fetched at the start, although
    // the current row did not change and no row change can trigger the refresh.
    w->ToolbarClick(QStringLiteral("Edit"));
    EXPECT_EQ(name->Text(), QStringLiteral("李明明"));
}

// A new member's card balance, points and spending come from its payments
// and bills: the add form offers none of them for typing, and they start at 0.
TEST_P(RecordsWindow, ANewMembersTotalsAreNotOfferedForTyping)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    const QStringList totals{QStringLiteral("TotalJE"), QStringLiteral("TotalJF"), QStringLiteral("TotalXF"),
                             QStringLiteral("TotalXFCZK")};
    QStringList offered;
    entrytest::WhenEntryShown([&](records::dlgInputEx& dlg) {
        for (const QString& field : totals) {
            forms::ControlItem* item = entrytest::Field(dlg, field);
            ASSERT_TRUE(item && item->txtBox) << field.toStdString();
            item->txtBox->setFocus();
            QTest::keyClicks(item->txtBox, QStringLiteral("500"));
            // A total counts as offered if its box is enabled or if the typed 500 arrived in it.
            // Either sign is enough, so a box that looks disabled but takes keys would be caught.
            if (item->txtBox->isEnabled() || item->txtBox->text().contains(QStringLiteral("500")))
                offered << field;
        }
        entrytest::Type(dlg, QStringLiteral("Name"), QStringLiteral("王五"));
        entrytest::Press(dlg, QStringLiteral("OK"));
    });
    w->ToolbarClick(QStringLiteral("Add"));
    EXPECT_EQ(offered, QStringList());
    EXPECT_EQ(column(*w, QStringLiteral("Name")), QStringList{QStringLiteral("王五")});
    for (const QString& field : totals)
        EXPECT_EQ(scalar(QStringLiteral("Select COALESCE(") + field + QStringLiteral(", 0) From Member")).toDouble(), 0)
            << field.toStdString();
}

// A record added (or edited) through the entry window shows its details at
// once, also the first one of an empty list, whose row was current already.
TEST_P(RecordsWindow, AnAddedVendorShowsItsDetailsAtOnce)
{
    dlgCustomer* w = openKind(1, nullptr, 1243);
    ASSERT_TRUE(column(*w, QStringLiteral("Code")).isEmpty());
    entrytest::WhenEntryShown([](records::dlgInputEx& dlg) {
        entrytest::Type(dlg, QStringLiteral("Name"), QStringLiteral("明光眼镜厂"));
        entrytest::Press(dlg, QStringLiteral("OK"));
    });
    // 1332 adds a record and 1344, used below, edits the current one. The first vendor fills an
    // empty list, where no change of row may happen to bring up its details.
    w->WinCmdMsg(1332);
    ASSERT_EQ(column(*w, QStringLiteral("Name")), QStringList{QStringLiteral("明光眼镜厂")});
    ASSERT_TRUE(w->mCtrlItems);
    forms::ControlItem* name = w->mCtrlItems->GetItem(QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text(), QStringLiteral("明光眼镜厂"));
    entrytest::WhenEntryShown([](records::dlgInputEx& dlg) {
        entrytest::Type(dlg, QStringLiteral("Name"), QStringLiteral("明光眼镜有限公司"));
        entrytest::Press(dlg, QStringLiteral("OK"));
    });
    w->WinCmdMsg(1344);
    EXPECT_EQ(name->Text(), QStringLiteral("明光眼镜有限公司"));

    // A second vendor added after the first: both rows are numbered at once.
    entrytest::WhenEntryShown([](records::dlgInputEx& dlg) {
        entrytest::Type(dlg, QStringLiteral("Name"), QStringLiteral("清远镜片厂"));
        entrytest::Press(dlg, QStringLiteral("OK"));
    });
    w->WinCmdMsg(1332);
    ASSERT_EQ(w->grdPage->Rows() - w->grdPage->FixedRows(), 2);
    // Column 0 holds the running number. With one heading row the records stand on rows 1 and 2
    // and must be numbered 1 and 2 without another read of the list.
    for (int row = w->grdPage->FixedRows(); row < w->grdPage->Rows(); ++row)
        EXPECT_EQ(w->grdPage->TextMatrix(row, 0), QString::number(row - w->grdPage->FixedRows() + 1));
}

// Scrapping an asset (command 1341 of the assets' records window, a kind no
// menu of this edition opens): the asset is edited in the scrapping layout,
// then, once saved there, copied into the scrapped assets, each value as its
// field takes it.
TEST_P(RecordsWindow, ScrappingCopiesTheAssetOnceWithNoDateAsNoValue)
{
    // The kind's list (its grid and view) and the scrapping layout.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, "
                                               "ChineseName) Values (6001, 60, 1, 300, 0, 'EquipMent', '固定资产')")));
    // Gives the assets' grid 6001 its three columns, with ids from 600101 on. The cached layouts
    // are then read again, as they were loaded before these rows existed.
    int n = 0;
    for (const char* key : {"ID", "Code", "Name"})
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                   "OrderNo, IsSys) Values (?, 6001, ?, ?, ?, 1200, 8, ?, 1)"),
                                    {600100 + ++n, QString::fromLatin1(key), QString::fromLatin1(key),
                                     QString::fromLatin1(key), n}));
    gColGridDisp.clear();
    InitGridDispFromDB();
    entrytest::InsertLayout(5010, QStringLiteral("EquipMent"), {{"Name"}});
    exec(QStringLiteral("Delete From Equip_Group"));
    exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name) Values (1, 0, '', '固定资产'), (2, 1, '01', '设备')"));
    // The asset holds the awkward values on purpose for the copy: an empty date, a text that is no
    // date and a null number. In the scrapped record all three must be null, while the real date
    // and 12.5 arrive unchanged.
    exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, GroupID, BillDate, BuildDate, BeginDate, UseYears, DayRent) "
                        "Values (7, 'SB7', '验光仪', 2, '2026-03-01', '', '不详', Null, 12.5)"));
    // The kind opens on the group remembered under its own grid type, and the asset belongs to
    // group 2. SetUp stores this setting for customers and members alone.
    SaveSettingValue(QStringLiteral("dlgCustomerCurGroupIndex6001"), 2);
    dlgCustomer* w = openKind(6, nullptr, 1341);
    ASSERT_EQ(column(*w, QStringLiteral("Code")), QStringList{QStringLiteral("SB7")});
    w->grdPage->SetRow(w->grdPage->FixedRows());
    // One full scrapping: the entry window is answered in advance, command 1341 opens it, and
    // saving it makes the copy. The asset's name is changed each time to tell the copies apart.
    const auto scrap = [&](const QString& name) {
        entrytest::WhenEntryShown([name](records::dlgInputEx& dlg) {
            entrytest::Type(dlg, QStringLiteral("Name"), name);
            entrytest::Press(dlg, QStringLiteral("OK"));
        });
        msgbox::TakeShown();
        w->WinCmdMsg(1341);
        // Saved in the scrapping layout, the asset is scrapped without a further question.
        EXPECT_TRUE(msgbox::TakeShown().isEmpty()) << name.toStdString();
    };
    scrap(QStringLiteral("旧验光仪"));
    // Scrapping the same asset again must replace the first copy. One row with the id 7 stays, and
    // it carries the name given the second time.
    scrap(QStringLiteral("报废验光仪"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Equip_BF")), QStringLiteral("1"));
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Equip_BF Where ID = 7"));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("报废验光仪"));
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("SB7"));
    EXPECT_EQ(rs->Text(QStringLiteral("BillDate")), QStringLiteral("2026-03-01"));
    EXPECT_TRUE(rs->Value(QStringLiteral("BuildDate")).isNull());
    EXPECT_TRUE(rs->Value(QStringLiteral("BeginDate")).isNull());
    EXPECT_TRUE(rs->Value(QStringLiteral("UseYears")).isNull());
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("DayRent")), 12.5);

    // Without the right to delete: the refusal, and no entry window.
    deny(1341, 4);
    msgbox::TakeShown();
    w->WinCmdMsg(1341);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("用户admin没有对该操作的权限")));
}

TEST_P(RecordsWindow, OneWindowObjectReopenedForAnotherKindShowsThatKindOnly)
{
    exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, GroupID) Values (1, 'RY001', '孙验光', 2)"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    // Makes sure there is something to be left over: the member kind fills the navigation tree and
    // has seven tabs.
    ASSERT_GT(w->treeNavigate->Count(), 0);
    ASSERT_EQ(w->TabPropEx->count(), 7);
    w->close();
    // The same object goes through Init again, so whatever the first kind built has to be cleared
    // by it. Staff have one tab and no navigation by source, and the members' groups must be gone
    // from the tree.
    w->Init(7, nullptr);
    w->SetMsgID(1244);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("员工资料"));
    EXPECT_EQ(column(*w, QStringLiteral("Code")), QStringList{QStringLiteral("RY001")});
    EXPECT_NE(node(*w->treeGroup, QStringLiteral("验光室")), nullptr);
    EXPECT_EQ(node(*w->treeGroup, QStringLiteral("门店会员")), nullptr);
    EXPECT_EQ(node(*w->treeNavigate, QStringLiteral("网络")), nullptr);
    EXPECT_EQ(w->TabPropEx->count(), 1);
    // The left pane needs a width again after the change of kind; a pane left at width 0 would
    // hide the groups although they are loaded.
    EXPECT_GT(w->elcMain->sizes().value(0), 0);
}

TEST_P(RecordsWindow, WithDebuggingOnOpeningReadsTheEditionRowAgain)
{
    const int debugBefore = gShowDebug;
    const QString indexBefore = gRptStrIndex;
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update SoftParm Set RptStrIndex = '9,8' Where SoftID = ?"), {gSoftID}));
    struct Case {
        int showDebug;
        bool rowThere;
        QString index;
        int warnings;
    };
    // With debugging off the index keeps "old". With it on, the stored "9,8" is read. Once the row
    // is deleted the reading fails, "old" stays and one warning comes. That case must be last,
    // since the row is not put back.
    for (const Case& c : {Case{0, true, QStringLiteral("old"), 0}, Case{1, true, QStringLiteral("9,8"), 0},
                          Case{1, false, QStringLiteral("old"), 1}}) {
        if (!c.rowThere) {
            ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Delete From SoftParm Where SoftID = ?"), {gSoftID}));
        }
        gShowDebug = c.showDebug;
        gRptStrIndex = QStringLiteral("old");
        msgbox::TakeShown();
        dlgCustomer* w = openKind(2, nullptr, 1242);
        EXPECT_EQ(gRptStrIndex, c.index) << c.showDebug;
        EXPECT_EQ(msgbox::TakeShown().size(), c.warnings) << c.showDebug;
        // The window opens whatever the edition row gave.
        EXPECT_EQ(column(*w, QStringLiteral("Code")).size(), 2);
        w->close();
        // Deleted here and not in TearDown, so each case opens a window of its own with the
        // globals set for it.
        delete w;
    }
    gShowDebug = debugBefore;
    gRptStrIndex = indexBefore;
}

// The panes are remembered as shares of their window: closed while
// maximised, the window comes back with its list, tree and tabs as they were
// shared out, however often, and at whatever size it opens first.
TEST_P(RecordsWindow, PanesKeepTheirSharesWhenClosedMaximised)
{
    // The first pane's part of the two panes' sum, so results from windows of different size can
    // be compared. Without any size it gives 0 instead of dividing by zero.
    const auto share = [](const QSplitter* s) {
        const QList<int> sizes = s->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        return total > 0 ? double(sizes.value(0)) / total : 0.0;
    };
    for (int kind : {2, 1}) {
        SCOPED_TRACE(kind);
        double list = 0, tree = 0, left = 0;
        {
            dlgCustomer* w = openKind(kind);
            // The window gets a small normal size before it is maximised. Pane sizes kept in
            // pixels would then be far off on the next opening, while shares are not.
            w->showNormal();
            w->resize(560, 480);
            QApplication::processEvents();
            w->showMaximized();
            QApplication::processEvents();
            // Shared out in the maximised window, as a person drags them.
            const int rightTotal = w->elcRight->sizes().value(0) + w->elcRight->sizes().value(1);
            // The second size is what remains of the total after the first, so rounding loses no
            // pixel. A total of 1000 gives 666 and 334, a share of 0.666, above the 0.6 asked for
            // below.
            w->elcRight->setSizes({rightTotal * 2 / 3, rightTotal - rightTotal * 2 / 3});
            const int mainTotal = w->elcMain->sizes().value(0) + w->elcMain->sizes().value(1);
            w->elcMain->setSizes({mainTotal / 4, mainTotal - mainTotal / 4});
            list = share(w->elcRight);
            tree = share(w->elcMain);
            left = share(w->elcLeft);
            ASSERT_GT(list, 0.6);
            ASSERT_TRUE(w->isMaximized());
            w->close();
            delete w;
        }
        // Three rounds of opening and closing, each compared with the shares of the first window.
        // A small error added at each closing would grow past the tolerance of 0.02 over the
        // rounds.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            dlgCustomer* w = openKind(kind);
            QApplication::processEvents();
            EXPECT_TRUE(w->isMaximized());
            EXPECT_NEAR(share(w->elcRight), list, 0.02);
            EXPECT_NEAR(share(w->elcMain), tree, 0.02);
            EXPECT_NEAR(share(w->elcLeft), left, 0.02);
            EXPECT_GT(w->grdPage->height(), 200);
            EXPECT_GT(w->treeGroup->width(), 100);
            w->close();
            delete w;
        }
    }
}

TEST_P(RecordsWindow, PropertyRowsAreDeletedButBillsOnlyInTheBillWindow)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '王五', 2)"));
    exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue) Values (1, 1, 'CZ1', 500), (2, 1, 'CZ2', 200)"));
    exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID) Values (1, 'PJ1', 48, 1)"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(2);
    ASSERT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 1);
    selectRows(*w->grdProp, {1});
    // The tab shows bills, and a bill is changed in its own window alone. The command must refuse
    // with one message and leave the bill in the table.
    w->WinCmdMsg(1322);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From JXC_IOCK")), QStringLiteral("1"));
    ASSERT_EQ(msgbox::TakeShown().size(), 1);
    w->TabPropEx->setCurrentIndex(5);
    ASSERT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 2);
    // Payments are rows of the member's own, so they can be deleted here after the question. The
    // list and the table are both checked for the one row left.
    deleteTabRow(*w, *w->grdProp, 2);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay")), QStringLiteral("1"));
    EXPECT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 1);
    // Without the tab's delete right (grid type + 10000) nothing goes.
    deny(13004, 4);
    selectRows(*w->grdProp, {1});
    w->WinCmdMsg(1322);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay")), QStringLiteral("1"));
}

TEST_P(RecordsWindow, ABillChosenOnABillsTabShowsItsLines)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '王五', 2)"));
    exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID) Values (1, 'PJ1', 48, 1), (2, 'PJ2', 48, 1)"));
    // The lines refer to their bill by BillCode and not by id: two belong to PJ1 and one to PJ2.
    exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName) Values (1, 'PJ1', 'J1', '钛架'), "
                        "(2, 'PJ1', 'P1', '镜片'), (3, 'PJ2', 'P2', '染色镜片')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(w->grdPage->FixedRows());
    const int tab = testui::TabOf(*w->TabPropEx, QStringLiteral("配镜单"));
    ASSERT_GE(tab, 0);
    w->TabPropEx->setCurrentIndex(tab);
    ASSERT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 2);
    const auto lines = [w] {
        QStringList names;
        for (int r = w->grdPropEx->FixedRows(); r < w->grdPropEx->Rows(); ++r)
            names << w->grdPropEx->TextMatrix(r, w->grdPropEx->ColIndex(QStringLiteral("CLName")));
        return names;
    };
    // Rows are found by the bill's code, because the tab may list the newest bill first. Making a
    // bill current has to fill the lower grid with its lines and remove those of the bill before.
    w->grdProp->SetRow(w->grdProp->FindRow(QStringLiteral("PJ2"), -1, w->grdProp->ColIndex(QStringLiteral("Code"))));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("染色镜片")});
    w->grdProp->SetRow(w->grdProp->FindRow(QStringLiteral("PJ1"), -1, w->grdProp->ColIndex(QStringLiteral("Code"))));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("钛架"), QStringLiteral("镜片")}));
}

// A tab of rows with lines of their own (no tab of this edition has them):
// deleting a row takes its lines along.
TEST_P(RecordsWindow, APropertyRowIsDeletedWithItsLines)
{
    // The tab names a child table, Equip_SYD, whose rows refer to their parent through PID. This
    // entry has to be there before the window opens and builds its tabs.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "Insert Into TabPropInfo (ID, SoftID, ObjID, OrderNo, TabData, GridType, GridChild, HasToolBar, TabVisible,"
        " TabCaption, TableName, ChildTableName, ViewName, GridChildWidth, ControlType, OrderType) Values"
        " (905, 2, 0, 9, 0, 3005, 9, 1, 1, '跟进', 'CRM_RelInfo', 'Equip_SYD', '', 4000, 5, 0)")));
    exec(QStringLiteral("Insert Into CRM_RelInfo (ID, ObjID) Values (5, 1), (6, 1)"));
    // Two lines belong to row 5 and one to row 6, so the deletion can be seen to take the first
    // two and leave the third alone.
    exec(QStringLiteral("Insert Into Equip_SYD (ID, PID, ObjID) Values (1, 5, 0), (2, 5, 0), (3, 6, 0)"));
    dlgCustomer* w = openKind(2, nullptr, 1242);
    w->grdPage->SetRow(w->grdPage->FixedRows());
    ASSERT_EQ(w->mlngCurID, 1);
    const int tab = testui::TabOf(*w->TabPropEx, QStringLiteral("跟进"));
    ASSERT_GE(tab, 0);
    w->TabPropEx->setCurrentIndex(tab);
    ASSERT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 2);
    const int row = w->grdProp->FindRow(QStringLiteral("5"), -1, w->grdProp->ColIndex(QStringLiteral("ID")));
    ASSERT_GE(row, w->grdProp->FixedRows());
    deleteTabRow(*w, *w->grdProp, row);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From CRM_RelInfo")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Equip_SYD Where PID = 5")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Equip_SYD Where PID = 6")), QStringLiteral("1"));
}

TEST_P(RecordsWindow, ATabImportsOnlyWithTheRightItsAddNeeds)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '王五', 2)"));
    // The routine must not be registered yet; otherwise the call below might go to another one and
    // the recorded list would stay empty for the wrong reason.
    ASSERT_FALSE(shell::HasRoutine(QStringLiteral("ProcImportProp")));
    QList<QVariantList> imports;
    shell::RegisterRoutine(QStringLiteral("ProcImportProp"), [&](const QVariantList& a) { imports << a; });
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(5);
    QAction* import = nullptr;
    for (QAction* a : w->tbrPropEx->actions())
        if (a->objectName() == QLatin1String("Import"))
            import = a;
    ASSERT_TRUE(import && import->isVisible());
    // Clicks the button's widget instead of calling the command, so the action has to be visible
    // and connected. The fifth argument handed to the routine is the tab's table, Mem_Pay.
    QTest::mouseClick(w->tbrPropEx->widgetForAction(import), Qt::LeftButton);
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports.first().value(4).toString(), QStringLiteral("Mem_Pay"));
    // Without the tab's add right (grid type + 10000) its 增加 adds nothing, and 导入 imports nothing.
    deny(13004, 2);
    msgbox::TakeShown();
    QTest::mouseClick(w->tbrPropEx->widgetForAction(import), Qt::LeftButton);
    EXPECT_EQ(imports.size(), 1);
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

TEST_P(RecordsWindow, MemberPaymentDeleteRecountsTheBalanceOrIsUndone)
{
    // The stored balance of 700 does not match the payments' sum of 750. Deleting the 200 must
    // give 500 + 50 = 550; taking 200 off the stored figure would give 500, so the two ways can be
    // told apart.
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, TotalJE) Values (1, 'HY001', '王五', 2, 700)"));
    exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue) Values (1, 1, 'CZ1', 500), (2, 1, 'CZ2', 200), "
                        "(3, 1, 'CZ3', 50)"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(5);
    ASSERT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 3);
    deleteTabRow(*w, *w->grdProp, 2);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay")), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(gDbAdo->Scalar(QStringLiteral("Select TotalJE From Member Where ID = 1")).toDouble(), 550);
    msgbox::TakeShown();
    // When the balance cannot be recounted the payment stays and the user is told.
    exec(QStringLiteral("Drop Table Hotel_SFB"));
    deleteTabRow(*w, *w->grdProp, 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay")), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(gDbAdo->Scalar(QStringLiteral("Select TotalJE From Member Where ID = 1")).toDouble(), 550);
    EXPECT_EQ(msgbox::TakeShown().size(), 2);
}

// Answers the next name question with the text (an empty text cancels it).
static void answerName(const QString& text)
{
    QTimer::singleShot(0, [text] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QInputDialog*>(top); box && box->isVisible()) {
                // An empty text rejects the box, as pressing cancel would. The function returns
                // after the first visible box, and if there is none the test is marked as failed,
                // since the name would then never have been asked.
                if (text.isEmpty()) {
                    box->reject();
                } else {
                    box->setTextValue(text);
                    box->accept();
                }
                return;
            }
        ADD_FAILURE() << "no name question";
    });
}

// Triggers a toolbar action by its key after checking that it exists and is visible, so a test
// cannot use a button the user would not see. A failed check ends this helper and not the test
// that called it.
static void pressTool(QToolBar* bar, const char* key)
{
    QAction* a = customerwin::toolAction(bar, QString::fromLatin1(key));
    ASSERT_NE(a, nullptr) << key;
    ASSERT_TRUE(a->isVisible()) << key;
    a->trigger();
}

class RecordPictures : public RecordsWindow {
protected:
    // Switches the program to pictures kept on this machine, with browse mode 1, and sends them to
    // a folder inside the temporary directory. The global modes found are kept first, because
    // TearDown puts them back.
    void SetUp() override
    {
        RecordsWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        keepSave = gImgSaveMode;
        keepBrowse = gImgBrowMode;
        gImgSaveMode = 0;
        gImgBrowMode = 1;
        gDftPathPhoto = programDir.path() + QStringLiteral("/Image");
        exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '王五', 2), (2, 'HY002', '赵六', 2)"));
        for (const char* name : {"face", "side"}) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::blue);
            ASSERT_TRUE(image.save(picture(name)));
        }
        // Opened files are recorded instead of being passed to a viewer. The function refers to
        // the fixture, so it has to be taken off before the fixture object ends.
        previousOpener = SetUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    // Undoes the global hooks and modes first and then runs the base TearDown, which deletes the
    // windows and closes the connections.
    void TearDown() override
    {
        SetUrlOpener(previousOpener);
        SetFileDialogHook(nullptr);
        gImgSaveMode = keepSave;
        gImgBrowMode = keepBrowse;
        gDftPathPhoto.clear();
        RecordsWindow::TearDown();
    }
    QString picture(const char* name) const { return programDir.path() + QLatin1Char('/') + QLatin1String(name) + ".png"; }
    // Answers each file dialog from now on with the given path, until it is called again. The path
    // is captured by value, so a temporary may be passed.
    void choose(const QString& path)
    {
        SetFileDialogHook([path](const FileDialogRequest&) { return QStringList{path}; });
    }
    // Index of the pictures tab among the members' tabs. The first picture test checks its
    // caption, so a change in the order of the tabs is noticed there.
    static constexpr int kPictures = 6;
    int keepSave = 0, keepBrowse = 0;
    QStringList opened;
    UrlOpener previousOpener;
};

TEST_P(RecordPictures, PicturesAreAddedNamedRenamedOpenedAndDeleted)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(kPictures);
    ASSERT_EQ(w->TabPropEx->tabText(kPictures), QStringLiteral("照片附件"));
    // The list of this machine's pictures, without the strip of the server's views.
    EXPECT_EQ(w->TabPropPic->currentWidget(), w->lstProp);
    EXPECT_FALSE(w->TabPropPic->tabBar()->isVisible());
    choose(picture("face"));
    answerName(QStringLiteral("正面照"));
    w->WinCmdMsg(1321);
    choose(picture("side"));
    // Cancelling the name question does not cancel the picture. It is stored under the file's own
    // name without the extension, "side".
    answerName(QString());  // cancelled: the file's name
    pressTool(w->tbrPropEx, "Add");
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Img Where ObjID = 1")), QStringLiteral("2"));
    ASSERT_EQ(w->lstProp->count(), 2);
    EXPECT_EQ(w->lstProp->item(0)->text(), QStringLiteral("正面照"));
    EXPECT_EQ(w->lstProp->item(1)->text(), QStringLiteral("side"));
    // A query that finds no member leaves no picture of the last one in the list.
    {
        // The search field is found by the key in its item data, as the caption shown may differ.
        // The data is a list with the key in first place.
        for (int i = 0; i < w->cmbField->count(); ++i)
            if (w->cmbField->itemData(i).toList().value(0).toString() == QStringLiteral("Code"))
                w->cmbField->setCurrentIndex(i);
        ASSERT_TRUE(w->txtValue->isVisibleTo(w));
        w->txtValue->setText(QStringLiteral("HY999"));
        QTest::keyClick(w->txtValue, Qt::Key_Return);
        EXPECT_EQ(w->grdPage->Rows(), w->grdPage->FixedRows());
        EXPECT_EQ(w->lstProp->count(), 0);
        // Clearing the search brings the members back. The pictures must then be read again for
        // the current one, since the empty result had emptied the list.
        w->txtValue->clear();
        QTest::keyClick(w->txtValue, Qt::Key_Return);
        w->grdPage->SetRow(1);
        ASSERT_EQ(w->lstProp->count(), 2);
    }

    // 修改 and 更名 both rename the selected picture.
    w->lstProp->setCurrentRow(1);
    answerName(QStringLiteral("侧面照"));
    pressTool(w->tbrPropEx, "Edit");
    EXPECT_EQ(w->lstProp->item(1)->text(), QStringLiteral("侧面照"));
    gImgBrowMode = 0;  // the list view: 更名 is offered too
    // Leaving the tab and coming back makes the page take up the changed browse mode, which
    // decides which toolbar buttons are shown.
    w->TabPropEx->setCurrentIndex(0);
    w->TabPropEx->setCurrentIndex(kPictures);
    w->lstProp->setCurrentRow(1);
    answerName(QStringLiteral("侧面"));
    pressTool(w->tbrPropEx, "ReName");
    // Scalar returns the first row, and with the newest id first that is the picture added last,
    // the one that was renamed.
    EXPECT_EQ(scalar(QStringLiteral("Select FileName From Mem_Img Where ObjID = 1 Order By ID Desc")), QStringLiteral("侧面"));

    // 查看 opens a private copy of the file, never the stored path itself.
    pressTool(w->tbrPropEx, "Find");
    // The file opened still ends in side.png after two renamings, so renaming changes the name
    // shown and not the file. Its folder has to differ from the picture folder, or a viewer could
    // change the stored file.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("side.png"))) << opened.first().toStdString();
    EXPECT_NE(QFileInfo(opened.first()).absolutePath(), QFileInfo(gDftPathPhoto).absoluteFilePath());

    // Deleted after the question.
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->WinCmdMsg(1322);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Img")), QStringLiteral("1"));
    EXPECT_EQ(w->lstProp->count(), 1);
}

TEST_P(RecordPictures, ThePhotoIsTheRecordsFirstPictureAndOpenReplacesAllItsPictures)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(0);
    ASSERT_TRUE(w->photoBox->isVisible());
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    // Replacing the photo replaces all the record's pictures by the one
    // chosen; other records keep theirs.
    exec(QStringLiteral("Insert Into Mem_Img (ID, ObjID, FilePath, FileName, FileExt) Values (90, 99, 'x.png', '他人', 'png')"));
    choose(picture("face"));
    pressTool(w->tbrProp, "Open");
    choose(picture("side"));
    answerName(QStringLiteral("附件"));
    w->TabPropEx->setCurrentIndex(kPictures);
    w->WinCmdMsg(1321);
    w->TabPropEx->setCurrentIndex(0);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Img Where ObjID = 1")), QStringLiteral("2"));
    // Replacing with the second file removes both earlier pictures, photo and attachment. The
    // member goes from two rows to one, and the row of record 99 is counted to show that the
    // deletion kept to its record.
    choose(picture("side"));
    pressTool(w->tbrProp, "Open");
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Img Where ObjID = 1")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Img Where FileName = '附件'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Img Where ObjID = 99")), QStringLiteral("1"));
    EXPECT_FALSE(w->picPhoto->pixmap().isNull());
    // The photo shows again with the record, and 预览 opens it.
    w->grdPage->SetRow(2);
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    w->grdPage->SetRow(1);
    EXPECT_FALSE(w->picPhoto->pixmap().isNull());
    pressTool(w->tbrProp, "Preview");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().contains(QStringLiteral("side"))) << opened.first().toStdString();
    // A kind without pictures shows no photo.
    dlgCustomer* c = openKind(2, nullptr, 1242);
    EXPECT_FALSE(c->photoBox->isVisible());
}

// The photo keeps its proportions in the box; 预览 on a machine where no
// program opens pictures says so, not that the file is missing.
TEST_P(RecordPictures, ThePhotoKeepsItsProportionsAndAMissingViewerIsSaid)
{
    // Four times as wide as high. Fitted into the box, the picture takes its full width and a
    // quarter of that as height; stretched to the box, it would not.
    QImage wide(80, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(picture("wide")));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(0);
    choose(picture("wide"));
    pressTool(w->tbrProp, "Open");
    const QSize box = w->picPhoto->size();
    const QSize shown = w->picPhoto->pixmap().size();
    EXPECT_EQ(shown.width(), box.width());
    EXPECT_EQ(shown.height(), box.width() / 4);
    // Shown again with the record, in the same proportions.
    w->grdPage->SetRow(2);
    w->grdPage->SetRow(1);
    EXPECT_EQ(w->picPhoto->pixmap().size(), shown);

    // An opener that returns false stands for a machine without a program for pictures. The file
    // itself exists, so the message must name the viewer and not a missing file.
    SetUrlOpener([](const QUrl&) { return false; });
    msgbox::TakeShown();
    pressTool(w->tbrProp, "Preview");
    const auto told = msgbox::TakeShown();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().text, QStringLiteral("本机没有可以打开【wide.png】的程序！"));
}

// Pictures kept on the picture server show as its web page or as the grid.
TEST_P(RecordPictures, ServerPicturesShowAsTheWebPageOrTheGrid)
{
    gImgSaveMode = 1;
    exec(QStringLiteral("Insert Into Mem_Img (ID, ObjID, FilePath, FileName, FileExt) Values (1, 1, 'hy', '正面', 'jpg')"));
    // With the pictures on the server the tab has two views: mode 1 is the web page and mode 2 the
    // grid. The grid is filled in both, and the page for local pictures is hidden.
    for (const int browse : {1, 2}) {
        SCOPED_TRACE(browse);
        gImgBrowMode = browse;
        dlgCustomer* w = openKind(3, nullptr, 1704);
        w->grdPage->SetRow(1);
        w->TabPropEx->setCurrentIndex(kPictures);
        EXPECT_TRUE(w->TabPropPic->tabBar()->isVisible());
        EXPECT_FALSE(w->TabPropPic->isTabVisible(0));
        EXPECT_EQ(w->TabPropPic->currentWidget(), browse == 1 ? static_cast<QWidget*>(w->WebBrowser1) : w->grdPropPic);
        EXPECT_EQ(w->grdPropPic->Rows() - w->grdPropPic->FixedRows(), 1);
        if (browse == 1) {
            EXPECT_TRUE(w->WebBrowser1->toHtml().contains(QStringLiteral("正面.jpg")));
        }
        // The server's pictures are changed on the server only: in the web view editing is refused.
        msgbox::TakeShown();
        pressTool(w->tbrPropEx, "Edit");
        const auto shown = msgbox::TakeShown();
        if (browse == 1) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().text, QStringLiteral("请切换预览模式为列表模式执行此操作！"));
        }
        w->close();
    }
    // Switching the view is remembered.
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(kPictures);
    // Choosing the other view changes the global mode at once and writes the setting too, so the
    // choice lasts beyond the running program.
    w->TabPropPic->setCurrentIndex(1);
    EXPECT_EQ(gImgBrowMode, 1);
    EXPECT_EQ(GetSettingValue(QStringLiteral("ImgBrowMode"), 0).toInt(), 1);
}

// A picture kept by a record survives its original file; a workstation that
// never had the file shows it from the account set on the server.
TEST_P(RecordPictures, APictureSurvivesItsOriginalAndShowsOnAnotherWorkstation)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString original = programDir.path() + QStringLiteral("/camera/镜片.png");
    QDir().mkpath(QFileInfo(original).absolutePath());
    ASSERT_TRUE(red.save(original));
    // Ids beyond those whose thumbnails earlier tests of this run drew.
    exec(QStringLiteral("Insert Into Mem_Img (ID, ObjID, FileName) Values (900, 2, '占位')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(kPictures);
    choose(original);
    answerName(QStringLiteral("镜片"));
    w->WinCmdMsg(1321);
    const QString copy = scalar(QStringLiteral("Select FilePath From Mem_Img Where ObjID = 1"));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(gDftPathPhoto).absoluteFilePath());
    // A server database keeps the picture's content in the table, while a file database leaves the
    // column null. The comparison of two truth values states both cases in one line.
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select ContB From Mem_Img Where ObjID = 1")).isNull(), !gDbAdo->isServer());

    // The original moved away: the picture still opens, from its copy.
    ASSERT_TRUE(QFile::rename(original, original + QStringLiteral(".moved")));
    w->TabPropEx->setCurrentIndex(0);
    w->TabPropEx->setCurrentIndex(kPictures);
    ASSERT_EQ(w->lstProp->count(), 1);
    w->lstProp->setCurrentRow(0);
    pressTool(w->tbrPropEx, "Find");
    ASSERT_EQ(opened.size(), 1);
    // Takes the entry out of the list, so the next opened file is the first one again. The centre
    // pixel tells the red picture from the green one added later.
    QImage seen(opened.takeFirst());
    EXPECT_EQ(seen.pixelColor(4, 4), QColor(Qt::red));

    // A picture another workstation added (its own thumbnails, its own
    // picture folder); this one has neither its file nor the first copy.
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString elsewhere = programDir.path() + QStringLiteral("/camera/侧面.png");
    ASSERT_TRUE(green.save(elsewhere));
    // A list of its own with its own tag acts as the other machine, so nothing the window holds in
    // memory can supply the second picture.
    QListWidget firstWorkstation;
    firstWorkstation.setProperty("Tag", QStringLiteral("workstation1"));
    const int added = records::AddPic(elsewhere, &firstWorkstation, *gDbAdo, QStringLiteral("Mem_Img"),
                                      QStringLiteral("ContB"), QStringLiteral("ObjID"), 1, QStringLiteral("侧面"));
    ASSERT_GT(added, 0);
    // Every file either picture could be read from is removed, and the picture folder is changed
    // to one that does not exist. What still shows can only come from the database or from what
    // was drawn before.
    ASSERT_TRUE(QFile::remove(elsewhere));
    ASSERT_TRUE(QFile::remove(scalar(QStringLiteral("Select FilePath From Mem_Img Where ID = ?"), {added})));
    ASSERT_TRUE(QFile::remove(copy));
    gDftPathPhoto = programDir.path() + QStringLiteral("/Image2");
    // Going to another member and back forces the photo to be read again. On a server it must
    // appear from the stored content; in a file database there is nothing left to show.
    w->grdPage->SetRow(2);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(0);
    EXPECT_EQ(w->picPhoto->pixmap().isNull(), !gDbAdo->isServer());
    if (gDbAdo->isServer()) {
        EXPECT_EQ(w->picPhoto->pixmap().toImage().pixelColor(2, 2), QColor(Qt::red));
    }
    w->TabPropEx->setCurrentIndex(kPictures);
    ASSERT_EQ(w->lstProp->count(), 2);
    w->lstProp->setCurrentRow(1);
    msgbox::TakeShown();
    pressTool(w->tbrPropEx, "Find");
    if (gDbAdo->isServer()) {
        const QImage thumb = w->lstProp->item(1)->icon().pixmap(64, 64).toImage();
        EXPECT_EQ(thumb.pixelColor(32, 32), QColor(Qt::green));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QImage(opened.first()).pixelColor(4, 4), QColor(Qt::green));
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    } else {
        // A single-user account set keeps no content: the copy was the picture.
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
    }
}

// 导出 on the pictures tab exports the picture grid shown, not the rows grid.
TEST_P(RecordPictures, ExportOnThePicturesTabExportsThePictureGrid)
{
    gImgSaveMode = 1;
    gImgBrowMode = 2;
    QList<QVariantList> exports;
    // The routine's arguments are recorded instead of exporting. The second is the grid to export
    // and the third the caption, which is taken from the tab.
    shell::RegisterRoutine(QStringLiteral("ProcExport"), [&](const QVariantList& a) { exports << a; });
    exec(QStringLiteral("Insert Into Mem_Img (ID, ObjID, FilePath, FileName, FileExt) Values (1, 1, 'hy', '正面', 'jpg')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(kPictures);
    w->WinCmdMsg(1324);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(exports.first().at(1).value<QObject*>(), w->grdPropPic);
    EXPECT_EQ(exports.first().at(2).toString(), QStringLiteral("照片附件"));
    // A rows tab exports its rows.
    int rowsTab = -1;
    for (int i = 0; i < w->mColProp.size(); ++i)
        if (w->mColProp.at(i)->ControlType == 5 && w->TabPropEx->isTabVisible(i) && rowsTab < 0)
            rowsTab = i;
    ASSERT_GE(rowsTab, 0);
    w->TabPropEx->setCurrentIndex(rowsTab);
    w->WinCmdMsg(1324);
    ASSERT_EQ(exports.size(), 2);
    EXPECT_EQ(exports.last().at(1).value<QObject*>(), w->grdProp);
}

// A picture server answering every request with one red picture.
class PictureServer : public QTcpServer {
public:
    // Encodes one red picture in memory and then listens on the local machine. No port is given,
    // so the system picks a free one and parallel runs do not collide; the test asks for the
    // number afterwards.
    PictureServer()
    {
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer buffer(&mPng);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken at
            // once.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The blank line marks the end of the request's header. An answer is sent once
                    // it has been seen, and the same answer for any path asked.
                    if (!s->readAll().contains("\r\n\r\n"))
                        return;
                    ++requests;
                    // The length must be that of the bytes that follow, as the client uses it to
                    // know when the picture is complete. Together with the closed connection this
                    // keeps each request on a connection of its own.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(mPng.size()) + "\r\n\r\n" + mPng);
                    // Closes the connection after the pending bytes have been written, so the
                    // picture is not cut off. The socket deletes itself once it is disconnected.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    // Counted per answered request, which lets the test see whether the page fetched a picture
    // more than once.
    int requests = 0;

private:
    QByteArray mPng;
};

// The web page of the picture server shows the pictures it fetches from there.
TEST_P(RecordPictures, TheWebPageShowsThePicturesOfThePictureServer)
{
    PictureServer server;
    ASSERT_TRUE(server.isListening());
    const QString keep = gServerHTTP;
    gServerHTTP = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    gImgSaveMode = 1;
    gImgBrowMode = 1;
    exec(QStringLiteral("Insert Into Mem_Img (ID, ObjID, FilePath, FileName, FileExt) Values (1, 1, 'hy', 'face', 'png')"));
    dlgCustomer* w = openKind(3, nullptr, 1704);
    w->resize(1200, 900);
    w->grdPage->SetRow(1);
    w->TabPropEx->setCurrentIndex(kPictures);
    ASSERT_EQ(w->TabPropPic->currentWidget(), w->WebBrowser1);
    // Takes a picture of what the page really paints and looks for pure red in every second pixel
    // both ways. The 16 by 16 picture is large enough not to slip through that step.
    const auto redShown = [w] {
        const QImage shot = w->WebBrowser1->viewport()->grab().toImage();
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                if (shot.pixelColor(x, y) == QColor(Qt::red))
                    return true;
        return false;
    };
    // The picture arrives through the event loop, some time after the page is shown, so the check
    // is repeated for up to ten seconds. One picture is on the page, and one request is expected.
    EXPECT_TRUE(QTest::qWaitFor(redShown, 10000));
    EXPECT_EQ(server.requests, 1);
    gServerHTTP = keep;
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordPictures, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

TEST_P(RecordsWindow, InputFieldPickerOpensTheWindowAndTakesTheChoice)
{
    exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, GroupID) Values (1, 'GYS1', '上海镜架厂', 2)"));
    StandIn field;
    // Once the picker shows its vendors, a double click on the first one.
    {
        // Declared before the picker is opened, because the picker is answered while it is open.
        // Its scope ends after the call, so the choice cannot act on a later window.
        recordstest::FirstRowChoice choice;
        forms::ShowVenderPicker(&field, 0);
    }
    EXPECT_EQ(field.picked, QStringList{QStringLiteral("GYS1|上海镜架厂|1")});
    // The hand-over must close the picker, so no records window may be found by name afterwards.
    EXPECT_EQ(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")), nullptr);
}

// 打印 and 提醒显示 reach the report window's routines, never the notice of a missing module.
TEST_P(RecordsWindow, PrintAndReminderOpenTheReportWindow)
{
    QList<QVariantList> report, remind;
    shell::RegisterRoutine(QStringLiteral("ShowReport"), [&](const QVariantList& a) { report << a; });
    shell::RegisterRoutine(QStringLiteral("OpenRemindReport"), [&](const QVariantList& a) { remind << a; });
    dlgCustomer* w = openKind(3, nullptr, 1704);
    QAction* print = customerwin::toolAction(w->tbrTop[1], QStringLiteral("PrintPreview"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(1));
    QAction* reminder = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("提醒显示"))
            reminder = a;
    ASSERT_NE(reminder, nullptr);
    reminder->trigger();
    // The program shows a notice when a routine is not registered. None may have appeared, so both
    // commands reached the routines recorded above.
    EXPECT_FALSE(testenv::CloseShownPlaceholder());
    EXPECT_EQ(report, (QList<QVariantList>{{-1, true}}));
    EXPECT_EQ(remind, (QList<QVariantList>{{QStringLiteral("TipList"), 3}}));
}

// 打印 asks the print right of the window's command on every way to it (the
// toolbar and command 1361): without it the report window stays closed.
TEST_P(RecordsWindow, PrintingAsksThePrintRight)
{
    QList<QVariantList> report;
    shell::RegisterRoutine(QStringLiteral("ShowReport"), [&](const QVariantList& a) { report << a; });
    dlgCustomer* w = openKind(3, nullptr, 1704);
    QAction* print = customerwin::toolAction(w->tbrTop[1], QStringLiteral("PrintPreview"));
    ASSERT_NE(print, nullptr);
    // Both ways to print are kept in one list, so each is tried with and without the right. A way
    // that skipped the check would open the report in the first round.
    const std::function<void()> ways[] = {[&] { print->trigger(); }, [&] { w->WinCmdMsg(1361); }};
    for (bool right : {false, true}) {
        // Cleared in each round: without a denial the right is there, and the denial of position 7
        // on the window's command 1704 belongs to the first round alone.
        gDicPerm.clear();
        if (!right)
            deny(1704, 7);
        for (const auto& way : ways) {
            SCOPED_TRACE(right ? "with the print right" : "without");
            report.clear();
            msgbox::TakeShown();
            way();
            EXPECT_EQ(report.size(), right ? 1 : 0);
            EXPECT_EQ(msgbox::TakeShown().size(), right ? 0 : 1);
        }
    }
    EXPECT_FALSE(testenv::CloseShownPlaceholder());
}

// 导航显示设置 shows the category choice; closing it leaves the window as it was.
TEST_P(RecordsWindow, TheNavigationSettingsCloseAndTheWindowStays)
{
    dlgCustomer* w = openKind(3, nullptr, 1704);
    std::unique_ptr<QMenu> menu(w->BuildPopupMenu(8));
    ASSERT_EQ(menu->actions().size(), 1);
    bool shown = false;
    // The settings box runs modally from the trigger below, so the Escape is queued first. The
    // flag proves that a box appeared at all; the checks on the window would pass without one.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    menu->actions().first()->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(w->isVisible());
    EXPECT_GT(w->treeNavigate->Count(), 0);
}

// Picks the entry of a field view's drop-down as a person does with the keyboard.
static void pickEntry(QComboBox* box, const QString& text)
{
    box->setFocus();
    QApplication::processEvents();
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    // Setting an index from code does not count as the user's choice. The box is therefore put one
    // entry above the target and moved down by key, which makes Qt report a choice by the user.
    box->setCurrentIndex(target - 1);
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), target);
}

TEST_P(RecordsWindow, TheFieldViewFillsItsListsAndFollowsItsChoices)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, Sex) Values (1, 'HY001', '王五', 2, '女')"));
    dlgCustomer* m = openKind(3, nullptr, 1704);
    m->activateWindow();
    ASSERT_TRUE(m->mCtrlItems);
    struct Case {
        const char* field;
        const char* entry;
    };
    // A case without an entry asks just that the list is not empty, since its content depends on
    // data this test does not fix.
    const Case cases[] = {{"Sex", "男"}, {"MemGrade", nullptr}, {"IDClass", "身份证"}, {"CusSource", "网络"},
                          {"UseFlag", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        forms::ControlItem* item = m->mCtrlItems->GetItem(QString::fromLatin1(c.field));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->cmbBox, nullptr);
        // The lists are filled when the field gets the focus, so the entries are counted after the
        // focus event has been processed.
        item->cmbBox->setFocus();
        QApplication::processEvents();
        EXPECT_GT(item->cmbBox->count(), 0);
        if (c.entry) {
            EXPECT_GE(item->cmbBox->findText(QString::fromUtf8(c.entry)), 0);
        }
    }
    // The record's own value stays shown once the list is there.
    EXPECT_EQ(m->mCtrlItems->GetItem(QStringLiteral("Sex"))->Text(), QStringLiteral("女"));

    // A customer's province lists its cities.
    dlgCustomer* c = openKind(2, nullptr, 1242);
    c->activateWindow();
    ASSERT_TRUE(c->mCtrlItems);
    forms::ControlItem* province = c->mCtrlItems->GetItem(QStringLiteral("CorpProvince"));
    forms::ControlItem* city = c->mCtrlItems->GetItem(QStringLiteral("CorpCity"));
    ASSERT_TRUE(province && city && province->cmbBox && city->cmbBox);
    pickEntry(province->cmbBox, QStringLiteral("河北省"));
    // The cities follow the chosen province: the list must hold one of 河北省 and must not hold 北京,
    // which an unfiltered list would include.
    EXPECT_GE(city->cmbBox->findText(QStringLiteral("石家庄")), 0);
    EXPECT_LT(city->cmbBox->findText(QStringLiteral("北京")), 0);
}

TEST_P(RecordsWindow, AFieldsPickerButtonWritesTheChoiceIntoTheField)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (1, 'HY001', '王五')"));
    exec(QStringLiteral("Insert Into Mem_Optometry (ID, ObjID, Code, EmpMan) Values (1, 1, 'YG1', '')"));
    exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, GroupID) Values (1, 'RY001', '孙验光', 2)"));
    dlgCustomer* w = openKind(5, nullptr, 1714);
    ASSERT_TRUE(w->mCtrlItems);
    QPushButton* button = nullptr;
    // The button is found by its "..." caption inside the details page, as it has no name of its
    // own to search by here.
    for (QPushButton* b : w->frameProp2->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("..."))
            button = b;
    ASSERT_NE(button, nullptr);
    // Once the staff picker shows its list, a double click on the first one.
    {
        recordstest::FirstRowChoice choice({}, w);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(w->mCtrlItems->GetItem(QStringLiteral("EmpMan"))->Text(), QStringLiteral("孙验光"));
    // The choice has to reach the list's row as well as the field, so both show the same person
    // without the record being read again.
    EXPECT_EQ(w->grdPage->TextMatrix(1, w->grdPage->ColIndex(QStringLiteral("EmpMan"))), QStringLiteral("孙验光"));
}

// The vendor list opened while another session holds its table on the
// server: 取消 on the busy bar leaves the list told as not read, not shown as
// a list without vendors.
TEST_P(RecordsWindow, AListReadCancelledAtTheBusyBarIsToldNotShownEmpty)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file's reads do not wait for another program";
    exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, GroupID) Values (1, 'GYS001', '明目镜片厂', 2)"));
    dlgCustomer* w = nullptr;
    // The log already has lines from the set-up and from earlier tests, so its length is kept and
    // the lines after that are looked at.
    const qsizetype logged = testenv::ErrorLogLines().size();
    // One wait, for the list: the record page has no record to read yet.
    const int bars = cancellingBars(QStringLiteral("Pub_Vender"), [&] { w = openKind(1, nullptr, 1243); });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("读取数据失败：操作已经取消，数据库服务器没有完成这次操作！")});
    const QStringList newLog = testenv::ErrorLogLines().mid(logged);
    // One cancelled wait gives one message to the user and one line in the log. More would mean
    // that the failure was reported again on its way up.
    EXPECT_EQ(newLog.size(), 1) << newLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w->grdPage->Rows(), w->grdPage->FixedRows());
    // Once the table is free, 刷新 reads the list.
    w->treeGroup->NodeClick(node(*w->treeGroup, QStringLiteral("所有")));
    EXPECT_EQ(column(*w, QStringLiteral("Code")), QStringList{QStringLiteral("GYS001")});
    EXPECT_TRUE(shownTexts().isEmpty());
}

// A vendor chosen in the list whose record the server keeps waiting: 取消
// leaves its page told as not read, not shown as an empty record.
TEST_P(RecordsWindow, ARecordReadCancelledAtTheBusyBarIsTold)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file's reads do not wait for another program";
    exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, GroupID) Values (1, 'GYS001', '明目镜片厂', 2)"));
    exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, GroupID) Values (2, 'GYS002', '清晰镜架厂', 2)"));
    // The list is read before the lock is taken, so both vendors show. The wait that follows
    // belongs to the single record.
    dlgCustomer* w = openKind(1, nullptr, 1243);
    ASSERT_EQ(column(*w, QStringLiteral("Code")).size(), 2);
    shownTexts();
    // Making row 2 current reads that vendor's record, which is the one statement that has to
    // wait. One bar therefore appears and is cancelled.
    const int bars = cancellingBars(QStringLiteral("Pub_Vender"), [&] { w->grdPage->SetRow(2); });
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("读取数据失败：操作已经取消，数据库服务器没有完成这次操作！")});
}

// While the vendor list's read waits for the server, queued calls unload the
// window and ask for its deletion: it is neither closed nor deleted under
// the waiting read; the deletion asked for comes once the wait is over.
TEST_P(RecordsWindow, AWindowWhoseListWaitsIsNeitherClosedNorDeletedUntilTheWaitEnds)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a file's reads do not wait for another program";
    // A guarded pointer, which turns to null when the window is destroyed. That is how the test
    // sees a deletion it did not carry out itself.
    QPointer<dlgCustomer> w;
    int rounds = 0;
    bool unloaded = true, shownAtCancel = false;
    const auto atBar = [&] {
        if (!w) {
            // The window cannot be taken from openKind, which has not returned while its read
            // waits, so it is looked up among the top-level windows.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<dlgCustomer*>(t))
                    w = c;
            if (!w)
                return false;
            // Both calls are queued, so they run from the event loop that turns while the bar is
            // shown, in the middle of the waiting read. UnloadWindow must answer false, and the
            // deletion must be put off.
            QMetaObject::invokeMethod(qApp, [&] { unloaded = shell::UnloadWindow(w); }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(qApp, [&] { w->deleteLater(); }, Qt::QueuedConnection);
        }
        // Some rounds of the wait for the calls and a deletion they asked for.
        if (++rounds < 20)
            return false;
        shownAtCancel = w && w->isVisible();
        return true;
    };
    cancellingBars(QStringLiteral("Pub_Vender"), [&] { openKind(1, nullptr, 1243); }, atBar);
    EXPECT_FALSE(unloaded);
    EXPECT_TRUE(shownAtCancel);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("读取数据失败：操作已经取消，数据库服务器没有完成这次操作！")});
    // The wait is over and the read has returned, so the deletion that was asked for may now
    // happen. Delivering such events here makes it take place before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// Runs the tests written directly on the base fixture for each available back end. It stands after
// the last of them, while the derived fixtures are instantiated on their own above.
INSTANTIATE_TEST_SUITE_P(Backends, RecordsWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace recordswindowtest

#include "RecordsWindowTest.moc"
