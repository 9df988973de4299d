// The entry window's field rules on layouts made for the test: the asset
// movement layouts (issue 6027, transfer 6053, stock-take 5036, copy of 6080),
// payment plans, staff codes, the attachment's 查看 button and the users
// picker. No layout of this edition uses these rules, so each test lays out
// the fields the rule names.

#include "records/entry/AssetRules.h"
#include "records/entry/ChildLines.h"
#include "records/RecordsWindows.h"
#include "records/mdlDoc.h"
#include "records/window/dlgCustomer.h"
#include "grids/clsGridDisp.h"
#include "shell/WindowClasses.h"
#include "foundation/FileUtil.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"

#include "tests/records/entry/EntryEnv.h"
#include "tests/records/PickerChoice.h"
#include "tests/support/Placeholders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace {

using namespace entrytest;

// A window standing in for the records window as a picker: it remembers how it
// was opened and hands back the users it is told to.
class StandInPicker : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The slots are reached by name through Qt's meta-object, so their signatures must stay as the
    // caller invokes them. The opener is kept because the hand-back goes to it after this call has
    // returned, and both arguments are logged for the test to compare.
    Q_INVOKABLE bool InitEx(int id, const QString& table, QObject* opener)
    {
        calls << QStringLiteral("InitEx(%1,%2)").arg(id).arg(table);
        mOpener = opener;
        return true;
    }
    Q_INVOKABLE void SetHideToolBar(int hide) { calls << QStringLiteral("SetHideToolBar(%1)").arg(hide); }
    // The hand-back waits for a zero timer, so it runs from the event loop once showing has
    // finished and not in the middle of the caller's show. Each name travels as SetControlText
    // with an empty code and id 0, then the window closes itself. With `this` as the timer's
    // context, nothing fires if the window is destroyed first.
    void showEvent(QShowEvent*) override
    {
        QTimer::singleShot(0, this, [this] {
            for (const QString& name : handBack)
                QMetaObject::invokeMethod(mOpener, "SetControlText", Q_ARG(QString, QString()), Q_ARG(QString, name),
                                          Q_ARG(int, 0));
            close();
        });
    }
    // Both lists are static because the window is created by the registered factory, where the
    // test holds no pointer to it. They outlive a single window and a single test run, so the test
    // clears the calls and sets the names before each use.
    static inline QStringList calls;
    static inline QStringList handBack;

private:
    // A QPointer turns null by itself when the opener is destroyed, so no dangling pointer is
    // kept.
    QPointer<QObject> mOpener;
};

// Shared steps for the tests below: opening an entry window on a record and driving its fields
// with real key and mouse events, so that the window's own handlers run. ASSERT macros inside
// these helpers leave only the helper, not the test that called it.
class EntryRules : public EntryDb {
protected:
    // The hooks are global and the tests install lambdas that capture their local variables by
    // reference. They are taken out here, before the base class tears down, so that no later test
    // calls into variables that are gone.
    void TearDown() override
    {
        records::assetHooks() = {};
        SetFileDialogHook(nullptr);
        EntryDb::TearDown();
    }
    // The entry window of the layout, shown, for operation `op` on the record `id` of the table.
    std::unique_ptr<records::dlgInputEx> Open(int op, int layout, const QString& table, int id = -1, int owner = 0,
                                              db::Recordset* parent = nullptr)
    {
        // The default id of -1 matches no row, which gives a recordset without a record for a new
        // entry. The table name is joined into the text because SQL cannot bind a table name as a
        // parameter, while the id is bound.
        auto rs = acc().OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {id});
        auto dlg = std::make_unique<records::dlgInputEx>();
        dlg->Init(op, layout, owner, nullptr, rs.get(), QString(), parent, QString(), 0);
        dlg->show();
        // Lets the events queued by showing the window run, so that a test starts with the window
        // settled.
        QApplication::processEvents();
        return dlg;
    }
    // Chooses an entry as a user would. Setting the index from code does not emit the combo box's
    // activated signal, but an arrow key does, so the index is put one before the target and Down
    // makes the last step. For the entry at 1 that is 0, then Down; for the entry at 0 it is -1,
    // no selection, then Down. The text is looked up first, so the list must be filled before the
    // call.
    static void Pick(forms::ControlItem* item, const QString& text)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->cmbBox, nullptr);
        QComboBox* box = item->cmbBox;
        const int target = box->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        box->setFocus();
        box->setCurrentIndex(target - 1);
        QTest::keyClick(box, Qt::Key_Down);
    }
    // Clicks near the left edge at half height, where the box itself is drawn. A click in the
    // middle of a wide widget with a short label can miss the area that reacts. Each call toggles,
    // so a second Tick takes the first one back.
    static void Tick(forms::ControlItem* item)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->chkBox, nullptr);
        QTest::mouseClick(item->chkBox, Qt::LeftButton, {}, QPoint(4, item->chkBox->height() / 2));
    }
    // Clicks the field's button ("..." beside it, or a button field of its own).
    static void Click(records::dlgInputEx& dlg, const char* field)
    {
        QPushButton* button = nullptr;
        // Field names are compared without regard to case, and items without a button are passed
        // over. The loop does not stop at a match, so if two items shared a name the later one
        // would be clicked.
        for (const auto& item : *dlg.Items())
            if (item->cmdButton && item->FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                button = item->cmdButton;
        ASSERT_NE(button, nullptr) << field;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Gives the lines grid its columns by hand for layouts that define none. Column 0 stays
    // without a key, so six keys make seven columns with the first key in column 1. Row 0 is the
    // fixed header, so `rows` counts only the body rows, and 0 leaves just the header.
    static void AddLines(records::dlgInputEx& dlg, const QStringList& keys, int rows)
    {
        grid::Grid& g = *dlg.grdPage;
        g.SetCols(keys.size() + 1);
        g.SetFixedRows(1);
        for (int i = 0; i < keys.size(); ++i)
            g.SetColKey(i + 1, keys.at(i));
        g.SetRows(1 + rows);
    }
};

TEST_P(EntryRules, TheAttachmentsViewButtonOpensItsFileAndWritesNoList)
{
    const QString file = programDir.filePath(QStringLiteral("合同.pdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    Exec(QStringLiteral("Insert Into JXC_IOCKFJ (ID, ObjID, FilePath, FileName, FileExt) Values (3, 1, ?, '合同', 'pdf')"),
         {file});
    // Counted before any window opens, so the comparison at the end covers all the openings and
    // clicks in between.
    const int lists = Count(QStringLiteral("Select Count(*) From Pub_TypeList"));
    QStringList opened;
    // The replacement records the local path and reports success, so no viewer starts during the
    // test. The former opener is kept and put back once the inner block has destroyed the windows.
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    {
        // Operation 3 opens a stored record and therefore needs its id; operation 2 starts a new
        // one.
        auto dlg = Open(3, 517, QStringLiteral("JXC_IOCKFJ"), 3);
        Click(*dlg, "FilePathopen");
        // A file chosen for a new attachment opens before it is saved.
        auto fresh = Open(2, 517, QStringLiteral("JXC_IOCKFJ"));
        // Answers the file dialog with the file made above, so the click on the choose button
        // returns at once without a real dialog. It must be in place before that click.
        SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{file}; });
        Click(*fresh, "FilePath");
        Click(*fresh, "FilePathopen");
        // Nothing to open: the user is told.
        auto empty = Open(2, 517, QStringLiteral("JXC_IOCKFJ"));
        // Shown() hands over the messages gathered so far and empties the store. Calling it
        // without using the result drops earlier messages, so the next check sees only what the
        // click causes.
        Shown();
        Click(*empty, "FilePathopen");
        EXPECT_EQ(Shown(), QStringList{QStringLiteral("文件不存在或不能打开！")});
    }
    SetUrlOpener(previous);
    // One opening from the stored record and one from the new attachment. The window without a
    // file must add none, so a third entry would be an error.
    ASSERT_EQ(opened.size(), 2);
    for (const QString& path : opened)
        EXPECT_TRUE(path.endsWith(QStringLiteral("合同.pdf"))) << path.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Pub_TypeList")), lists);
}

TEST_P(EntryRules, TheUsersPickerFillsTheApproversOnce)
{
    // In a layout's field list the second value picks the control: 0 is a plain field, 1 a combo
    // box, 3 a check box. A third value of 1 puts a button beside the field, which is what Click
    // needs to find.
    Layout(4990, QStringLiteral("HTB"), {{"Code"}, {"Name"}, {"AuthManList", 0, 1}});
    shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* o) { return new StandInPicker(o); });
    StandInPicker::calls.clear();
    auto dlg = Open(2, 4990, QStringLiteral("HTB"));
    StandInPicker::handBack = {QStringLiteral("张三"), QStringLiteral("李四")};
    Click(*dlg, "AuthManList");
    // The second round offers 李四, listed already, and 张, which is part of 张三. Neither may be
    // added, so the text stays as the first round left it.
    StandInPicker::handBack = {QStringLiteral("李四"), QStringLiteral("张")};
    Click(*dlg, "AuthManList");
    EXPECT_EQ(StandInPicker::calls,
              (QStringList{"InitEx(80,)", "SetHideToolBar(1)", "InitEx(80,)", "SetHideToolBar(1)"}));
    // A name inside one listed already is not added again.
    EXPECT_EQ(Field(*dlg, QStringLiteral("AuthManList"))->Text(), QStringLiteral("张三,李四"));
}

TEST_P(EntryRules, APaymentLeavesThePlanLinesBalance)
{
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name) Values (7, 'HT7', '七号工程')"));
    Exec(QStringLiteral("Insert Into HT_SFJH (ID, ObjID, SFKName, YSMoney, YiShouMoney) Values (1, 7, '首付款', 1000, 300), "
                        "(2, 7, '尾款', 500, 0), (3, 8, '别的工程', 9, 0)"));
    Layout(4991, QStringLiteral("HT_SFB"), {{"SFKName", 1}, {"YSMoney"}, {"YiShouMoney"}, {"SSMoney"}, {"WSFMoney"}});
    // Declared before the window, so it is destroyed after it and the parent pointer given to Init
    // stays valid for the window's whole life.
    auto owner = acc().OpenRecordset(QStringLiteral("Select * From HTB Where ID=7"));
    auto dlg = Open(2, 4991, QStringLiteral("HT_SFB"), -1, 7, owner.get());
    forms::ControlItem* line = Field(*dlg, QStringLiteral("SFKName"));
    ASSERT_NE(line, nullptr);
    line->cmbBox->setFocus();
    QApplication::processEvents();
    // The owner's plan lines only.
    ASSERT_EQ(line->cmbBox->count(), 2);
    // Choosing the line brings in its 1000 and 300, from which the balance is worked out when an
    // amount is typed.
    Pick(line, QStringLiteral("首付款"));
    Type(*dlg, QStringLiteral("SSMoney"), QStringLiteral("200"));
    EXPECT_EQ(Field(*dlg, QStringLiteral("YSMoney"))->Text(), QStringLiteral("1000"));
    EXPECT_EQ(Field(*dlg, QStringLiteral("WSFMoney"))->Text(), QStringLiteral("500"));
    // The balance starts again from the plan line and not from the last result: 1000 - 300 - 200
    // gave 500, and now 1000 - 300 - 50.5 gives 649.5. Subtracting from the previous balance would
    // give 449.5.
    Type(*dlg, QStringLiteral("SSMoney"), QStringLiteral("50.5"));
    EXPECT_EQ(Field(*dlg, QStringLiteral("WSFMoney"))->Text(), QStringLiteral("649.5"));
}

// A contract's own sums follow its settlements and payments whenever it is
// saved, also when it belongs to no group.
TEST_P(EntryRules, AContractSavedWithoutAGroupRecomputesItsOwnSums)
{
    Layout(4992, QStringLiteral("HTB"), {{"Code"}, {"Name"}, {"TotalPrice"}});
    // The owner handed to Init is 0, -1 or a real group, and the expected sums are the same for
    // the three. The tables are emptied on each pass because the rows go in again with the same
    // ids.
    for (const int owner : {0, -1, 3}) {
        SCOPED_TRACE(owner);
        Exec(QStringLiteral("Delete From HTB"));
        Exec(QStringLiteral("Delete From HT_YJS"));
        Exec(QStringLiteral("Delete From HT_SFB"));
        // The row stores the group only when the owner is positive, otherwise 0. GCJSQK starts
        // with a text so that the check below can tell a field that was cleared from one that was
        // empty all along.
        Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, GroupID, TotalPrice, GCJSQK) Values (7, 'HT7', '七号工程', ?, 900, '旧')"),
             {owner > 0 ? owner : 0});
        // The third settlement and the second payment belong to contract 8. Were they counted, the
        // sums would come out as 550 and 460 instead of 500 and 400.
        Exec(QStringLiteral("Insert Into HT_YJS (ID, ObjID, JSMoney) Values (1, 7, 300), (2, 7, 200), (3, 8, 50)"));
        Exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSMoney) Values (1, 7, 400), (2, 8, 60)"));
        auto dlg = Open(3, 4992, QStringLiteral("HTB"), 7, owner);
        Type(*dlg, QStringLiteral("Name"), QStringLiteral("七号工程二期"));
        Press(*dlg, QStringLiteral("OK"));
        EXPECT_EQ(dlg->mRet, 1);
        auto rs = acc().OpenRecordset(QStringLiteral("Select * From HTB Where ID=7"));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        rs->MoveFirst();
        EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("七号工程二期"));
        // Settlements are 300 + 200 = 500, which leaves 900 - 500 = 400 of the total price.
        // Payments are 400, which leaves 900 - 400 = 500. Both remainders are measured against the
        // total price; payments set against settlements would leave 100.
        EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumJSMoney")), 500);
        EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumWJSMoney")), 400);
        EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumYSFMoney")), 400);
        EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SumWSFMoney")), 500);
        EXPECT_EQ(rs->Text(QStringLiteral("GCJSQK")), QString());
    }
}

// An inspection record takes its lines from its plan: it has no barcode box,
// even where its layout row names lines of assets.
TEST_P(EntryRules, AnInspectionRecordHasNoBarcodeBox)
{
    struct Case {
        int layout;
        const char* table;
        bool barcode;
    };
    for (const Case& c : {Case{6022, "Equip_JYJLM", false}, Case{6027, "Equip_IOM", true}}) {
        SCOPED_TRACE(c.layout);
        Layout(c.layout, QString::fromLatin1(c.table), {{"BillCode"}});
        // Both layouts get the same property type and the same lines of assets, so these settings
        // cannot explain a difference in the barcode box. Layout descriptions live in the system
        // database, reached through gDbSys, while the records are in the account's database.
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set PropType=6, GridTypeC=6028 Where ID=?"), {c.layout}));
        auto dlg = Open(2, c.layout, QString::fromLatin1(c.table));
        EXPECT_EQ(dlg->txtBarCode->isVisible(), c.barcode);
        EXPECT_EQ(dlg->grdPage->isVisible(), true);
    }
}

TEST_P(EntryRules, EnterOnAStaffCodeFillsTheNameAndDepartment)
{
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, NewDepartMent) Values (4, 'RY004', '周验光', '验光部')"));
    Layout(4992, QStringLiteral("CRM_RelInfo"), {{"EmpCode"}, {"EmpMan"}, {"DepartMent"}});
    auto dlg = Open(2, 4992, QStringLiteral("CRM_RelInfo"));
    Type(*dlg, QStringLiteral("EmpCode"), QStringLiteral("RY004"));
    // The code has to stand in the box before Return is sent, since that key starts the lookup.
    // The name and department are then read from the employee's row.
    QTest::keyClick(Field(*dlg, QStringLiteral("EmpCode"))->txtBox, Qt::Key_Return);
    EXPECT_EQ(Field(*dlg, QStringLiteral("EmpMan"))->Text(), QStringLiteral("周验光"));
    EXPECT_EQ(Field(*dlg, QStringLiteral("DepartMent"))->Text(), QStringLiteral("验光部"));
}

// Without a child layout the return step's confirmation has nothing to ask;
// the step enables OK all the same (its question is asked in the copy test below).
TEST_P(EntryRules, TheReturnStepEnablesOKAndAnIssueRefusesAssetsThatCannotMove)
{
    Layout(6027, QStringLiteral("Equip_IOM"), {{"BillCode"}, {"ZCIOType", 1}, {"ProjName"}}, QStringLiteral("v_EquipMent"));
    // One asset for each outcome of lending: SB1 is intact and at the base, SB2 is intact but at a
    // project, SB3 is at the base but not intact.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseState, Address, Amount) Values "
                        "(1, 'SB1', '焊机', '完好', '基地', 1), (2, 'SB2', '吊车', '完好', '一号工程', 1), "
                        "(3, 'SB3', '泵', '待报废', '基地', 1)"));
    auto dlg = Open(2, 6027, QStringLiteral("Equip_IOM"));
    AddLines(*dlg, {"ObjID", "Code", "Name", "Address", "IOState", "AmountEx"}, 0);
    forms::ControlItem* kind = Field(*dlg, QStringLiteral("ZCIOType"));
    ASSERT_NE(kind, nullptr);
    // The choices are put in by hand and the list is marked as loaded, both before Pick, which
    // looks the text up in the list as it stands.
    kind->cmbBox->addItems({QStringLiteral("借出"), QStringLiteral("还入")});
    kind->IsLoadList = true;
    QAction* ok = dlg->Button(QStringLiteral("OK"));
    Pick(kind, QStringLiteral("还入"));
    EXPECT_TRUE(dlg->cmdAddLike->isVisible());
    EXPECT_EQ(dlg->cmdAddLike->text(), QStringLiteral("入库确定"));
    // Choosing 还入 blocks OK until the step button has been clicked. Going back to 借出 hides the
    // button and must leave OK enabled, otherwise the record could not be saved.
    EXPECT_FALSE(ok->isEnabled());
    Shown();
    QTest::mouseClick(dlg->cmdAddLike, Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_TRUE(ok->isEnabled());
    Pick(kind, QStringLiteral("借出"));
    EXPECT_FALSE(dlg->cmdAddLike->isVisible());
    EXPECT_TRUE(ok->isEnabled());

    // Lending: an asset at a project or out of order is refused; one at the base joins.
    Shown();
    // Four hand-backs, two messages, one line: 2 is refused for its address, 3 for its state, the
    // first 1 joins, and the second 1 is dropped without a message because the asset is in the
    // grid already.
    for (int id : {2, 3, 1, 1})
        dlg->SetControlText(QStringLiteral("SB%1").arg(id), QString(), id);
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("该设备已经出库在项目[一号工程]使用，不能重复出库！"),
                                    QStringLiteral("该设备处于[待报废]状态，不能进行出入库操作，只有在完好状态下才能进行出入库操作！")}));
    grid::Grid& g = *dlg->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 1);
    EXPECT_EQ(GridText(g, 1, QStringLiteral("ObjID")), QStringLiteral("1"));
    EXPECT_EQ(GridText(g, 1, QStringLiteral("Code")), QStringLiteral("SB1"));
    EXPECT_EQ(GridText(g, 1, QStringLiteral("IOState")), QStringLiteral("完好"));
    EXPECT_EQ(GridText(g, 1, QStringLiteral("AmountEx")), QStringLiteral("1"));
}

// "入库确定" turns a loaded issue into a new record: OK writes the new record
// with lines of its own and leaves the loaded record and its lines as they were,
// also those taken out of the copy.
TEST_P(EntryRules, AnIssueCopiedByTheReturnStepLeavesItsSourceLinesAlone)
{
    Layout(6027, QStringLiteral("Equip_IOM"), {{"BillCode"}, {"ZCIOType", 1}, {"ProjName"}}, QStringLiteral("v_EquipMent"));
    // Connects the layout to its lines: they are stored in Equip_IOD, shown with the grid columns
    // of type 6028 and tied to their record through PID. Without this the window would load and
    // save no lines.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableSub='Equip_IOD', GridTypeC=6028, RelField='PID', "
                                               "PropType=6 Where ID=6027")));
    // The counter gives each column both its row id and its place. Elements of a braced list are
    // evaluated from left to right, so `++n` in the id takes effect before `n` is read for the
    // order: the first column gets 602801 and order 1.
    int n = 0;
    for (const char* key : {"ID", "ObjID", "Code", "Name", "IOState", "AmountEx"})
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, OrderNo) "
                                                   "Values (?, 6028, ?, ?, ?, 900, 0, ?)"),
                                    {602800 + ++n, QString::fromLatin1(key), QString::fromLatin1(key), QString::fromLatin1(key), n}));
    // The column definitions are held in memory, so rows added to GridDisp count only after the
    // cache is emptied and read again. This has to happen before the window opens.
    gColGridDisp.clear();
    InitGridDispFromDB();
    Exec(QStringLiteral("Insert Into Equip_IOM (ID, BillCode, ZCIOType, ProjName) Values (1, 'IO001', '还入', '一号工程')"));
    Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, IOState, AmountEx) Values (1, 1, 11, '完好', 1), "
                        "(2, 1, 12, '完好', 1)"));
    auto dlg = Open(3, 6027, QStringLiteral("Equip_IOM"), 1);
    grid::Grid& g = *dlg->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 2);
    forms::ControlItem* kind = Field(*dlg, QStringLiteral("ZCIOType"));
    ASSERT_NE(kind, nullptr);
    kind->cmbBox->addItems({QStringLiteral("借出"), QStringLiteral("还入")});
    kind->IsLoadList = true;
    // The loaded record is a 还入 already, so the test moves to the other kind and back to make the
    // choice a real change, which brings up the step button.
    Pick(kind, QStringLiteral("借出"));
    Pick(kind, QStringLiteral("还入"));
    ASSERT_TRUE(dlg->cmdAddLike->isVisible());
    // Message boxes take their answers from this queue, so it must be filled before the click that
    // opens them. The Ok confirms turning the record into a new one.
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    QTest::mouseClick(dlg->cmdAddLike, Qt::LeftButton);
    // The second line goes from the copy.
    g.SetRow(g.FixedRows() + 1);
    // The answers are used in turn, Yes first for taking the line out. Saving a 还入 with lines of
    // type 6028 asks for a confirmation as well, as the movement test further down shows, and
    // Cancel there would store nothing.
    msgbox::ScriptAnswers({msgbox::Answer::Yes, msgbox::Answer::Ok});
    dlg->DelProp();
    ASSERT_EQ(g.Rows() - g.FixedRows(), 1);
    Press(*dlg, QStringLiteral("OK"));
    EXPECT_EQ(dlg->mRet, 1) << Shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOM")), 2);
    // Count returns the number in the query's first field, so it serves here to read an id. The
    // check before it has made sure that there are two records, so exactly one row is left beside
    // the source.
    const int copy = Count(QStringLiteral("Select ID From Equip_IOM Where ID<>1"));
    // Both source lines must still hang on record 1, including the one removed from the copy. The
    // copy has a single line, for asset 11, and its id above 2 proves that it was inserted as a
    // new row and not moved over from the source.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOD Where PID=1 And ID In (1, 2)")), 2);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOD Where PID=?"), {copy}), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOD Where PID=? And ObjID=11 And ID>2"), {copy}), 1);
}

TEST_P(EntryRules, MovementChecksFollowTheLayout)
{
    using records::ChildLines::MovementRefusal;
    // One call of the rule: the layout, the asset's state and address, the kind of movement, the
    // project, the transfer type and the number of lines in the grid.
    struct Case {
        int layout;
        const char *state, *address, *io, *project;
        int transferType, rows;
        const char* refusal;  // the start of the message; empty: accepted
    };
    // Neighbouring rows differ in few values, to show what decides. For 6027 a 还入 passes from a
    // project and fails from the base. For 6073 the address must equal the project, and a 待报废
    // asset may still come back. For 6053 type 1 allows one line and refuses two, while type 0
    // allows five. The 6082 row would break the other layouts' rules and is accepted, so those
    // rules must not spread to it.
    const Case cases[] = {
        {4051, "已报废", "基地", "", "", 0, 1, "该设备处于[已报废]状态，不能做设备需求引用计划"},
        {4051, "待报废", "基地", "", "", 0, 1, ""},
        {6027, "完好", "", "借出", "", 0, 1, ""},
        {6027, "完好", "一号工程", "还入", "", 0, 1, ""},
        {6027, "完好", "基地", "还入", "", 0, 1, "该设备已经入库到基地"},
        {6027, "正在维修或检验", "基地", "", "", 0, 1, "该设备处于[正在维修或检验]状态，不能进行出入库操作"},
        {6073, "完好", "基地", "", "基地", 0, 1, "该设备已经入库到基地"},
        {6073, "完好", "二号工程", "", "一号工程", 0, 1, "所入库设备是在工程[二号工程]使用，不能入库[一号工程] 工程"},
        {6073, "待报废", "一号工程", "", "一号工程", 0, 1, ""},
        {6053, "完好", "一号工程", "", "", 0, 1, "该设备已经出库在项目[一号工程]使用，不能进行调拨"},
        {6053, "待报废", "基地", "", "", 0, 1, "该设备处于[待报废]状态，不能进行调拨"},
        {6053, "完好", "", "", "", 1, 1, ""},
        {6053, "完好", "基地", "", "", 1, 2, "部门之间调拨一次只能调拨一台设备"},
        {6053, "完好", "基地", "", "", 0, 5, ""},
        {6082, "已报废", "一号工程", "", "", 1, 5, ""},
    };
    for (const Case& c : cases) {
        const QString got = MovementRefusal(c.layout, QString::fromUtf8(c.state), QString::fromUtf8(c.address),
                                            QString::fromUtf8(c.io), QString::fromUtf8(c.project), c.transferType, c.rows);
        const QString want = QString::fromUtf8(c.refusal);
        // An expected acceptance is tested on its own, because every text starts with the empty
        // string and startsWith would then let any refusal pass.
        EXPECT_TRUE(want.isEmpty() ? got.isEmpty() : got.startsWith(want))
            << c.layout << " " << c.state << " " << c.address << ": " << got.toStdString();
    }
}

TEST_P(EntryRules, ATransfersGroupAndCheckBoxesFollowTheirRules)
{
    // The group's name carries its code 05 in front. The department field receives the name
    // without it, 工程二部, and is locked as long as the group decides it.
    Exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name) Values (5, 0, '05', '05工程二部')"));
    Layout(6053, QStringLiteral("Equip_DBM"),
           {{"GroupID", 1}, {"NewDepartMent"}, {"OldDepartMent"}, {"DBType", 3}, {"DBType1", 3}, {"DelFlag", 3}});
    auto dlg = Open(2, 6053, QStringLiteral("Equip_DBM"));
    AddLines(*dlg, {"ObjID", "UseState"}, 2);
    forms::ControlItem* group = Field(*dlg, QStringLiteral("GroupID"));
    ASSERT_NE(group, nullptr);
    // The transfer's groups are the assets' groups.
    Pick(group, QStringLiteral("05工程二部"));
    EXPECT_EQ(Field(*dlg, QStringLiteral("NewDepartMent"))->Text(), QStringLiteral("工程二部"));
    EXPECT_FALSE(Field(*dlg, QStringLiteral("NewDepartMent"))->Enabled());

    // Two lines: no transfer between departments.
    Shown();
    // With two lines the tick is refused and the box must fall back to 0, so that no invalid
    // choice is left to be saved.
    Tick(Field(*dlg, QStringLiteral("DBType")));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("多台设备不能做部门级之间调拨！")});
    EXPECT_EQ(Field(*dlg, QStringLiteral("DBType"))->Value().toInt(), 0);
    // The header counts as a row, so two rows leave one asset line and the same tick is now
    // accepted.
    dlg->grdPage->SetRows(2);
    Tick(Field(*dlg, QStringLiteral("DBType")));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Field(*dlg, QStringLiteral("DBType"))->Value().toInt(), 1);

    // A temporary transfer has no group; taking it back makes the source the target.
    Type(*dlg, QStringLiteral("OldDepartMent"), QStringLiteral("工程一部"));
    Tick(Field(*dlg, QStringLiteral("DBType1")));
    EXPECT_EQ(group->Text(), QString());
    EXPECT_FALSE(group->Enabled());
    Tick(Field(*dlg, QStringLiteral("DBType1")));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("是否取消临时调拨，取消后，调入单位自动变成为调拨来源了")});
    EXPECT_EQ(Field(*dlg, QStringLiteral("NewDepartMent"))->Text(), QStringLiteral("工程一部"));

    // Removal marks every line scrapped; unticking changes nothing.
    Tick(Field(*dlg, QStringLiteral("DelFlag")));
    Tick(Field(*dlg, QStringLiteral("DelFlag")));
    EXPECT_EQ(GridText(*dlg->grdPage, 1, QStringLiteral("UseState")), QStringLiteral("已报废"));
}

// The owner button of a customer-family layout offers the customers, and the
// customer picked becomes the owner, named beside its id; a member with the
// same id is not taken for it.
TEST_P(EntryRules, TheOwnerOfACustomerLayoutIsThePickedCustomer)
{
    records::RegisterRecordsWindows();
    SaveSettingValue(QStringLiteral("dlgCustomerCurGroupIndex3001"), 2);
    AddCustomer(1, QStringLiteral("KH001"), QStringLiteral("张三"));
    // The member shares id 1 with the customer. A lookup in the wrong table would therefore
    // succeed without any error and show 会员王五 as the owner's name.
    Exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY001', '会员王五', 2)"));
    Layout(3005, QStringLiteral("CRM_RelInfo"), {{"ObjID", 0, 1}, {"ObjName"}, {"RelMan"}});
    auto dlg = Open(2, 3005, QStringLiteral("CRM_RelInfo"));
    // Once the picker lists its records: note which, take the first.
    int kind = 0;
    QString taken;
    {
        // The choice is set up before the click that opens the picker and ends with this block.
        // Its callback notes the kind and the name in the first row, so the field is compared with
        // what the picker listed and not just with a fixed text.
        recordstest::FirstRowChoice choice([&](dlgCustomer& w) {
            kind = w.softId();
            taken = w.grdPage->TextMatrix(w.grdPage->FixedRows(), w.grdPage->ColIndex(QStringLiteral("Name")));
        });
        Click(*dlg, "ObjID");
    }
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(taken, QStringLiteral("张三"));
    EXPECT_EQ(Field(*dlg, QStringLiteral("ObjID"))->Text(), QStringLiteral("1"));
    EXPECT_EQ(Field(*dlg, QStringLiteral("ObjName"))->Text(), taken);
}

// 引用 of an asset movement opens the movement's assets (kind 38) as a picker
// of several; a transfer's lists only the department it leaves.
TEST_P(EntryRules, AMovementsPickerListsTheAssetsItMayTake)
{
    records::RegisterRecordsWindows();
    // Kind 38, which no row of this edition has: the assets, without groups.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "Insert Into SoftParm (SoftID, Name, Caption, TableGroup, TableName, ViewName, ParentKey, GridType, StrNavIndex, "
        "StrIndex, RoleStrIndex, StrGridListIndex, RptStrIndex, DftDBMtlFile, TableColor, DftCfgFile, ColorObjID, TableList) "
        "Values (38, '设备', '设备', '', 'EquipMent', 'v_EquipMent', '', 6001, '', '', '', '', '', '', '', '', 0, '')")));
    int n = 0;
    for (const char* key : {"ID", "Code", "Name", "UseDepartMent"})
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, OrderNo) "
                                                   "Values (?, 6001, ?, ?, ?, 900, 0, ?)"),
                                    {600100 + ++n, QString::fromLatin1(key), QString::fromLatin1(key), QString::fromLatin1(key), n}));
    gColGridDisp.clear();
    InitGridDispFromDB();
    // Two assets belong to 工程一部 and one to 工程二部. With 工程一部 as the source the picker must leave out
    // SB2; with an empty source there is no limit and it lists all three.
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseDepartMent, UseState, Address, Amount) Values "
                        "(1, 'SB1', '焊机', '工程一部', '完好', '基地', 1), (2, 'SB2', '吊车', '工程二部', '完好', '基地', 1), "
                        "(3, 'SB3', '泵', '工程一部', '完好', '基地', 1)"));
    Layout(6053, QStringLiteral("Equip_DBM"), {{"OldDepartMent"}}, QStringLiteral("v_EquipMent"));
    struct Case {
        const char* from;
        QStringList listed;
    };
    const Case cases[] = {{"工程一部", {"SB1", "SB3"}}, {"", {"SB1", "SB2", "SB3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        auto dlg = Open(2, 6053, QStringLiteral("Equip_DBM"));
        AddLines(*dlg, {"ObjID", "Code", "Name"}, 0);
        Type(*dlg, QStringLiteral("OldDepartMent"), QString::fromUtf8(c.from));
        // Once the picker lists its assets: note them, take the first, close it.
        QStringList listed;
        int kind = 0;
        // The results are read straight after PropCommand, so the choice has to be made while that
        // call is running. A timer started beforehand looks for the picker every 10 ms, and waits
        // until it is both visible and loaded, since rows read earlier could be incomplete.
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<dlgCustomer*>(top); w && w->isVisible() && w->mbLoaded) {
                    // Stopped first, because the double click and the closing below may process
                    // events and would otherwise let this handler run a second time on the same
                    // picker.
                    chooser.stop();
                    kind = w->softId();
                    for (int r = w->grdPage->FixedRows(); r < w->grdPage->Rows(); ++r)
                        listed << w->grdPage->TextMatrix(r, w->grdPage->ColIndex(QStringLiteral("Code")));
                    // The row is made current before the signal is emitted, since the signal
                    // carries no row. Emitting it stands for the user's double click on that
                    // asset.
                    w->grdPage->SetRow(w->grdPage->FixedRows());
                    emit w->grdPage->DblClick();
                    w->close();
                    return;
                }
        });
        chooser.start(10);
        dlg->PropCommand(QStringLiteral("Sel"));
        chooser.stop();
        EXPECT_EQ(kind, 38);
        // Read before sorting, because the first entry as listed is the one that was taken.
        // Sorting afterwards frees the comparison from the picker's order. value(0) gives an empty
        // text for an empty list where indexing would be invalid.
        const QString taken = listed.value(0);
        listed.sort();
        EXPECT_EQ(listed, c.listed);
        grid::Grid& g = *dlg->grdPage;
        ASSERT_EQ(g.Rows() - g.FixedRows(), 1);
        EXPECT_EQ(GridText(g, 1, QStringLiteral("Code")), taken);
    }
}

// What a picker hands back to a contract, document or seal field: the
// contract fills its fields and becomes the owner; a seal must be intact and
// free.
TEST_P(EntryRules, PickedContractsDocumentsAndSealsFillTheirFields)
{
    // No single table has the owner, contract, document and seal fields together, so the test
    // creates one that does and lays all of them out in one window.
    Exec(QStringLiteral("Create Table HT_Fix (ID INTEGER, ObjID INTEGER, ObjName VARCHAR(255), HTCode VARCHAR(255), "
                        "ProjName VARCHAR(255), PrjManager VARCHAR(255), ZLCode VARCHAR(255), ZLName VARCHAR(255), "
                        "YZCode VARCHAR(255), YZName VARCHAR(255))"));
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, prjmanager, department) Values "
                        "(1, 'HT001', '一号工程', '王工', '工程部'), (2, 'HT002', '二号工程', '李工', '机修部')"));
    // One seal for each outcome: YZ1 is normal and free, YZ2 is damaged, YZ3 is normal but already
    // carries a project's name and so counts as lent.
    Exec(QStringLiteral("Insert Into HT_YZB (ID, Code, YZState, ProjName) Values (1, 'YZ1', '正常', ''), "
                        "(2, 'YZ2', '损坏', ''), (3, 'YZ3', '正常', '二号工程')"));
    Layout(4005, QStringLiteral("HT_Fix"),
           {{"ObjID", 0, 1}, {"ObjName"}, {"HTCode", 0, 1}, {"ProjName"}, {"PrjManager"}, {"ZLCode", 0, 1}, {"ZLName"},
            {"YZCode", 0, 1}, {"YZName"}});
    gDbSys->Execute(QStringLiteral("Update DBTblList Set ParentPath='合同' Where ID=4005"));
    auto dlg = Open(2, 4005, QStringLiteral("HT_Fix"));
    // The field's button, then the picker's hand-back; the messages of the hand-back.
    QStringList said;
    // SetControlText does not say which field it fills, so the field's button is clicked first to
    // make the window expect the answer there. The window that opens is closed and its messages
    // are dropped; only those of the hand-back are collected.
    const auto pick = [&](const char* field, const QString& code, const QString& name, int id) {
        Click(*dlg, field);
        testenv::CloseShownPlaceholder();
        Shown();
        dlg->SetControlText(code, name, id);
        said << Shown();
    };
    const auto shown = [&](const char* field) { return Field(*dlg, QString::fromLatin1(field))->Text(); };

    pick("HTCode", QStringLiteral("HT001"), QStringLiteral("一号工程"), 1);
    EXPECT_EQ(shown("HTCode"), QStringLiteral("HT001"));
    EXPECT_EQ(shown("ProjName"), QStringLiteral("一号工程"));
    // The manager is not among the values handed back, so 王工 can only have come from the
    // contract's own row, found through the pick.
    EXPECT_EQ(shown("PrjManager"), QStringLiteral("王工"));
    EXPECT_EQ(dlg->GetRelPath(), QStringLiteral("合同/HT001"));

    // The contract family's owner field fills the contract's fields too.
    pick("ObjID", QStringLiteral("HT002"), QStringLiteral("二号工程"), 2);
    EXPECT_EQ(shown("ObjID"), QStringLiteral("2"));
    EXPECT_EQ(shown("ObjName"), QStringLiteral("二号工程"));
    EXPECT_EQ(shown("HTCode"), QStringLiteral("HT002"));
    EXPECT_EQ(shown("PrjManager"), QStringLiteral("李工"));

    pick("ZLCode", QStringLiteral("ZL7"), QStringLiteral("竣工资料"), 1);
    EXPECT_EQ(shown("ZLCode"), QStringLiteral("ZL7"));
    EXPECT_EQ(shown("ZLName"), QStringLiteral("竣工资料"));
    EXPECT_EQ(dlg->GetRelPath(), QStringLiteral("合同/HT001"));

    said.clear();
    // Both refused seals come before the good one. The code field is still empty after them, which
    // proves that a refusal writes nothing; after an accepted seal that could no longer be seen.
    pick("YZCode", QStringLiteral("YZ2"), QStringLiteral("损坏章"), 2);
    pick("YZCode", QStringLiteral("YZ3"), QStringLiteral("借出章"), 3);
    EXPECT_EQ(said, (QStringList{QStringLiteral("印章【YZ2】不是正常状态,请选择完好状态印章！"),
                                    QStringLiteral("印章【YZ3】已经借出工程【二号工程】了,请选择还未使用的工程！")}));
    EXPECT_EQ(shown("YZCode"), QString());
    said.clear();
    pick("YZCode", QStringLiteral("YZ1"), QStringLiteral("公章"), 1);
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(shown("YZCode"), QStringLiteral("YZ1"));
    EXPECT_EQ(shown("YZName"), QStringLiteral("公章"));
}

TEST_P(EntryRules, AStockTakeListsTheDepartmentsAssets)
{
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseDepartment) Values (1, 'SB1', '焊机', '工程部'), "
                        "(2, 'SB2', '吊车', '机修部'), (3, 'SB3', '泵', '工程部')"));
    Layout(5036, QStringLiteral("Equip_DBM"), {{"BillCode"}, {"DepartMent"}});
    auto dlg = Open(2, 5036, QStringLiteral("Equip_DBM"));
    AddLines(*dlg, {"ID", "ObjID", "Code", "Name", "AmountEx"}, 1);
    // The grid starts with a line that has a stored id. The stock-take must replace it: afterwards
    // there are two lines, for assets 1 and 3, and the id column is empty, so that saving inserts
    // them and does not overwrite row 77.
    SetGridText(*dlg->grdPage, 1, QStringLiteral("ID"), QStringLiteral("77"));
    // The blanks around the name are deliberate. The department has to be trimmed before it is
    // compared, or no asset would match.
    Type(*dlg, QStringLiteral("DepartMent"), QStringLiteral(" 工程部 "));
    // The caller owns the menu that is built, hence the unique_ptr. The command is then searched
    // for by its caption and triggered as a user would.
    std::unique_ptr<QMenu> menu(dlg->BuildPopupMenu(0));
    QAction* auto_ = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("自动盘点资产"))
            auto_ = a;
    ASSERT_NE(auto_, nullptr);
    auto_->trigger();
    grid::Grid& g = *dlg->grdPage;
    ASSERT_EQ(g.Rows() - g.FixedRows(), 2);
    EXPECT_EQ(GridText(g, 1, QStringLiteral("ObjID")), QStringLiteral("1"));
    EXPECT_EQ(GridText(g, 2, QStringLiteral("ObjID")), QStringLiteral("3"));
    EXPECT_EQ(GridText(g, 2, QStringLiteral("ID")), QString()) << "new lines of this record";
    // Other layouts offer no stock-take; one without a department says so.
    Layout(5036, QStringLiteral("Equip_DBM"), {{"BillCode"}});
    auto bare = Open(2, 5036, QStringLiteral("Equip_DBM"));
    Shown();
    // Runs the stock-take by its command number without going through the menu, on a layout that
    // has no DepartMent field to read.
    bare->PopupCommand(-4);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("无部门设置字段，无法自动盘点！")});
    auto other = Open(2, 517, QStringLiteral("JXC_IOCKFJ"));
    std::unique_ptr<QMenu> plain(other->BuildPopupMenu(0));
    for (QAction* a : plain->actions())
        EXPECT_NE(a->text(), QStringLiteral("自动盘点资产"));
}

TEST_P(EntryRules, RunningHoursAndACopiedAssetsCodes)
{
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BarCode, GBCode) Values (9, 'SB9', '焊机', '000001', '000001')"));
    QList<QList<int>> asked;
    // Stands in for the sum of earlier hours with a fixed 120.5 and notes the arguments of each
    // call, so the test can check both the result and what was asked for.
    records::assetHooks().runningHours = [&](int equipId, int year, int month, int leaveOut) {
        asked << QList<int>{equipId, year, month, leaveOut};
        return 120.5;
    };
    Layout(6060, QStringLiteral("Equip_YX"), {{"LJYZHours"}, {"Period"}});
    auto run = Open(2, 6060, QStringLiteral("Equip_YX"), -1, 9);
    EXPECT_EQ(Field(*run, QStringLiteral("LJYZHours"))->Text(), QStringLiteral("120.5"));
    // The hours of this period are added to the earlier sum when Tab leaves the field: 120.5 + 8 =
    // 128.5.
    Type(*run, QStringLiteral("Period"), QStringLiteral("8"));
    QTest::keyClick(Field(*run, QStringLiteral("Period"))->txtBox, Qt::Key_Tab);
    EXPECT_EQ(Field(*run, QStringLiteral("LJYZHours"))->Text(), QStringLiteral("128.5"));
    const QDate today = QDate::currentDate();
    // At least two calls: one for the value shown on opening and one after the period was changed.
    // The first must ask for asset 9, the owner passed to Open, in the current month, with 0 as
    // the record to leave out.
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked.first(), (QList<int>{9, today.year(), today.month(), 0}));

    Layout(6080, QStringLiteral("EquipMent"), {{"Code"}, {"BarCode"}, {"GBCode"}, {"BookInDate"}});
    // Operation 8 opens a copy of record 9. The code is kept, while the two bar codes move on to
    // the next number and keep their width, 000001 to 000002. The date is compared by its start
    // only, since a time may follow it.
    auto copy = Open(8, 6080, QStringLiteral("EquipMent"), 9);
    EXPECT_EQ(Field(*copy, QStringLiteral("Code"))->Text(), QStringLiteral("SB9"));
    EXPECT_EQ(Field(*copy, QStringLiteral("BarCode"))->Text(), QStringLiteral("000002"));
    EXPECT_EQ(Field(*copy, QStringLiteral("GBCode"))->Text(), QStringLiteral("000002"));
    EXPECT_TRUE(Field(*copy, QStringLiteral("BookInDate"))->Text().startsWith(today.toString(QStringLiteral("yyyy-MM-dd"))));
}

TEST_P(EntryRules, AProjectWhoseAssetsAreBackMayBeHidden)
{
    Exec(QStringLiteral("Insert Into HTB (ID, Code, Name, SBIOType) Values (1, 'P1', '一号工程', 0), (2, 'P2', '二号工程', 0), "
                        "(3, 'P3', '三号工程', 1)"));
    Exec(QStringLiteral("Insert Into Equip_IOM (ID, BillCode, ProjName, ZCIOType) Values (1, 'CK1', '一号工程', '借出'), "
                        "(2, 'CK2', '二号工程', '借出')"));
    // Asset 10 went to the first project, 11 and 12 to the second. Only asset 12 still has the
    // project as its address, which is enough to keep the second project from being offered for
    // hiding.
    Exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (1, 1, 10), (2, 2, 11), (3, 2, 12)"));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Address) Values (10, 'SB10', '基地'), (11, 'SB11', '基地'), "
                        "(12, 'SB12', '二号工程')"));
    // The assets are found from the project's name through its issues and their lines, whether or
    // not they have come back: 11 is at the base and is listed all the same.
    EXPECT_EQ(records::GetProjSBIndex(acc(), QStringLiteral("二号工程")), (QList<int>{11, 12}));
    struct Case {
        const char* project;
        msgbox::Answer answer;
        int asked;
        int hidden;
    };
    // The order matters because the data is not reset between cases: No comes before Yes for the
    // first project, since Yes hides it for good. The last name has no issue, so nothing is away
    // and the question is asked, but no contract bears that name and none gets hidden.
    const Case cases[] = {
        {"二号工程", msgbox::Answer::Yes, 0, 0},  // one asset is still away
        {"三号工程", msgbox::Answer::Yes, 0, 1},  // hidden already
        {"一号工程", msgbox::Answer::No, 1, 0},
        {"一号工程", msgbox::Answer::Yes, 1, 1},
        {"没出过设备的工程", msgbox::Answer::Yes, 1, 0},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.project);
        msgbox::ScriptAnswers({c.answer});
        records::UpdateHTSBIOType(name);
        const QStringList shown = Shown();
        EXPECT_EQ(shown.size(), c.asked) << c.project;
        if (c.asked) {
            EXPECT_EQ(shown.first(), QStringLiteral("项目[") + name + QStringLiteral("]所出库的设备已经全部归还到基地，是否隐藏该项目？"));
        }
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From HTB Where Name=? And SBIOType=1"), {name}), c.hidden) << c.project;
    }
}

// Before asset movement lines are stored (a fixture layout with the movement
// lines 6028, or the return lines 6073): 还入 asks, 借出 asks and then refuses
// a line lent to another project when a line is at the base, a return asks;
// Cancel and a refusal store nothing.
TEST_P(EntryRules, AMovementIsConfirmedBeforeItIsStored)
{
    // A layout number of the test's own, so that the confirmation can depend only on the type of
    // the lines and not on the number of a known movement layout.
    constexpr int kMove = 9027;
    Layout(kMove, QStringLiteral("Equip_IOM"), {{"BillCode"}, {"ZCIOType"}, {"ProjName"}}, QStringLiteral("v_EquipMent"));
    int n = 0;
    for (const int child : {6028, 6073})
        for (const char* key : {"ObjID", "Code", "Name", "Address"})
            ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                       "OrderNo) Values (?, ?, ?, ?, ?, 900, 0, ?)"),
                                        {990000 + ++n, child, QString::fromLatin1(key), QString::fromLatin1(key),
                                         QString::fromLatin1(key), n}));
    const QString lend = QStringLiteral("是否已经认真检查过出库的设备，单击确定则开始出库，取消后可以继续检查再出库！");
    const QString store = QStringLiteral("是否确认入库设备，请再仔细检查一遍，单击确定入库？");
    const QString back = QStringLiteral("是否确认还入所有设备，请再仔细检查一遍，单击确定还入？");
    const struct {
        int child;
        const char *kind, *project;
        std::vector<const char*> addresses;
        msgbox::Answer answer;
        QStringList told;
        bool stored;
    } cases[] = {
        {6028, "还入", "", {"一号工程"}, msgbox::Answer::Cancel, {store}, false},
        {6028, "还入", "", {"一号工程"}, msgbox::Answer::Ok, {store}, true},
        {6028, "借出", "一号工程", {"基地", "二号工程"}, msgbox::Answer::Ok,
         {lend, QStringLiteral("设备[设备2]已经出库到项目[二号工程]！")}, false},
        {6028, "借出", "一号工程", {"基地", "一号工程", ""}, msgbox::Answer::Ok, {lend}, true},
        {6028, "借出", "一号工程", {"二号工程"}, msgbox::Answer::Ok, {lend}, true},  // no line at the base
        {6028, "借出", "一号工程", {"基地"}, msgbox::Answer::Cancel, {lend}, false},
        {6028, "报废", "", {"基地"}, msgbox::Answer::Ok, {}, true},
        {6028, "借出", "一号工程", {}, msgbox::Answer::Ok, {QStringLiteral("必须要选择相应的设备！")}, false},
        {6073, "", "", {"一号工程"}, msgbox::Answer::Cancel, {back}, false},
        {6073, "", "", {"一号工程"}, msgbox::Answer::Ok, {back}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.child << " " << c.kind << " " << c.addresses.size() << " "
                                        << (c.answer == msgbox::Answer::Ok));
        // The layout row stays the same and only its type of lines changes with the case, so the
        // columns have to be read again each time before the window opens.
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableSub='Equip_IOD', GridTypeC=?, RelField='PID', "
                                                   "PropType=6 Where ID=?"),
                                    {c.child, kMove}));
        gColGridDisp.clear();
        InitGridDispFromDB();
        // Stored records stay in the table from case to case, so each one is measured against the
        // count just before it.
        const int before = Count(QStringLiteral("Select Count(*) From Equip_IOM"));
        auto dlg = Open(2, kMove, QStringLiteral("Equip_IOM"));
        Type(*dlg, QStringLiteral("ZCIOType"), QString::fromUtf8(c.kind));
        Type(*dlg, QStringLiteral("ProjName"), QString::fromUtf8(c.project));
        grid::Grid& g = *dlg->grdPage;
        g.SetRows(g.FixedRows() + int(c.addresses.size()));
        for (int i = 0; i < int(c.addresses.size()); ++i) {
            const int row = g.FixedRows() + i;
            // Ids and names are numbered from 1 in the order of the addresses, so 设备2 in the
            // expected refusal points to the second line.
            SetGridText(g, row, QStringLiteral("ObjID"), QString::number(i + 1));
            SetGridText(g, row, QStringLiteral("Name"), QStringLiteral("设备%1").arg(i + 1));
            SetGridText(g, row, QStringLiteral("Address"), QString::fromUtf8(c.addresses[i]));
        }
        Shown();
        msgbox::ScriptAnswers({c.answer});
        Press(*dlg, QStringLiteral("OK"));
        EXPECT_EQ(Shown(), c.told);
        EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Equip_IOM")), before + (c.stored ? 1 : 0));
        // Drops an answer that was not used, as in the case that asks nothing, so that it cannot
        // answer a box of a later case.
        msgbox::ScriptAnswers({});
    }
}

// An inspection record opened for a plan (child lines 6023) shows the plan's
// row, marked with the plan; without a plan, or with other lines, nothing.
TEST_P(EntryRules, AnInspectionOfAPlanShowsThePlansRow)
{
    Layout(6022, QStringLiteral("Equip_JYJLM"), {{"BillCode"}, {"JYState"}});
    int n = 0;
    for (const char* key : {"ObjID", "Code", "JHType", "RelID"})
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                   "OrderNo) Values (?, 6023, ?, ?, ?, 900, 0, ?)"),
                                    {602300 + ++n, QString::fromLatin1(key), QString::fromLatin1(key), QString::fromLatin1(key), n}));
    Exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name) Values (3, 'SB3', '验光仪')"));
    // Plan 7 is for asset 3 with type 2. The expected line thus takes 3 and 2 from the plan, the
    // code SB3 from the asset, and 7 as the mark of the plan itself.
    Exec(QStringLiteral("Insert Into Equip_JYJH (ID, ObjID, JHType) Values (7, 3, 2)"));
    const struct {
        int child, plan;
        QStringList row;  // ObjID, Code, JHType, RelID of the one line; empty: no line
    } cases[] = {{6023, 7, {"3", "SB3", "2", "7"}}, {6023, 0, {}}, {6028, 7, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.child << " " << c.plan);
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableSub='Equip_JYJLD', GridTypeC=?, RelField='PID', "
                                                   "TableRel='v_Equip_JYJH', DateCode='DateN' Where ID=6022"),
                                    {c.child}));
        gColGridDisp.clear();
        InitGridDispFromDB();
        auto rs = acc().OpenRecordset(QStringLiteral("Select * From Equip_JYJLM Where ID=-1"));
        // Built by hand instead of through Open, because the plan has to be set after Init and
        // before the window is shown, and Open does both in one go.
        records::dlgInputEx dlg;
        dlg.Init(2, 6022, 0, nullptr, rs.get(), QString(), nullptr, QString(), 0);
        dlg.SetRelID(c.plan);
        dlg.show();
        QApplication::processEvents();
        grid::Grid& g = *dlg.grdPage;
        QStringList row;
        // Cells are read only when there is a line, so a case without one leaves the list empty
        // and compares equal to its empty expectation.
        if (g.Rows() > g.FixedRows())
            for (const char* key : {"ObjID", "Code", "JHType", "RelID"})
                row << GridText(g, g.FixedRows(), QString::fromLatin1(key));
        EXPECT_EQ(g.Rows() - g.FixedRows(), c.row.isEmpty() ? 0 : 1);
        EXPECT_EQ(row, c.row);
        // Queued before closing, so that a question asked on the way out is answered with No and
        // the test does not wait on a box. The queue is emptied afterwards for the next case.
        msgbox::ScriptAnswers({msgbox::Answer::No});
        dlg.close();
        msgbox::ScriptAnswers({});
    }
}

// Runs each test above once for each database backend. Parameterised tests do not run at all
// without an instantiation, and the name function makes the backend visible in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, EntryRules, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

#include "EntryRulesTest.moc"
