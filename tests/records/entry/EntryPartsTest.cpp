/*
 * Drives the record entry window records::dlgInputEx through child lines, printing, layout
 * settings, attachment paths and step-by-step approval, once per backend from testdb::Backends().
 * A test first hands WhenEntryShown a callback, then calls editMember, addMember or approve, which
 * opens the window; the callback works the controls and must end with OK or Cancel so that the
 * opening call can return. What the callback sees is copied into locals and checked afterwards,
 * together with the return value, the messages taken by Shown() and the rows left in the database.
 * The attachment test is different: it builds its windows directly and never runs them.
 */
#include "foundation/FileUtil.h"
#include "print/frmPreview.h"
#include "records/mdlDoc.h"
#include "shell/WindowClasses.h"
#include "tests/support/PdfText.h"

#include "lists/dlgInput.h"
#include "tests/records/entry/EntryEnv.h"
#include "tests/support/PdfPrinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QLabel>
#include <QString>
#include <QTimer>

namespace {

using namespace entrytest;

// Adds nothing to MemberEntry; the separate type gives these tests a suite name of their own, and
// EntryApproval builds on it.
class EntryParts : public MemberEntry {};

// A line is written in place when the record is saved: it keeps its id and
// what the grid does not show; a deleted line goes only with the save.
TEST_P(EntryParts, ChildRowsKeepTheirIdsAndGoOnlyWhenSaved)
{
    // The member layout with its payments as child rows; its grid leaves the
    // bonus points out.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableSub='Mem_Pay', GridTypeC=3004, "
                                               "RelField='ObjID' Where ID=3002")));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Delete From GridDisp Where GridType=3004 And Key='JF'")));
    // The display settings are held in memory, so they are emptied and read again; otherwise the
    // two statements above would not reach the window.
    gColGridDisp.clear();
    InitGridDispFromDB();
    Exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue, JF) Values (11, 5, 'CZ1', 100, 10), "
                        "(12, 5, 'CZ2', 200, 20), (13, 6, 'CZX', 1, 0)"));
    // Deleting a row and cancelling keeps it.
    int loaded = 0;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // Rows() counts the heading rows too, so they are subtracted to get the number of child
        // lines.
        loaded = dlg.grdPage->Rows() - dlg.grdPage->FixedRows();
        dlg.grdPage->SetRow(dlg.grdPage->FixedRows());
        dlg.DelProp();
        Press(dlg, QStringLiteral("Cancel"));
    });
    // The return value tells how the window was left: 2 after Cancel, 1 after a saved OK.
    EXPECT_EQ(editMember(), 2);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID=5")), 2);

    // Deleting one, changing one and adding one, then OK.
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        grid::Grid& g = *dlg.grdPage;
        const int first = g.FixedRows();
        g.SetRow(first);
        dlg.DelProp();  // CZ1 goes
        SetGridText(g, first, QStringLiteral("JFValue"), QStringLiteral("250"));
        dlg.PropCommand(QStringLiteral("Add"));
        // Add makes the new line the current one, so g.Row() is read after the command rather than
        // worked out from the row count.
        SetGridText(g, g.Row(), QStringLiteral("Code"), QStringLiteral("CZ3"));
        SetGridText(g, g.Row(), QStringLiteral("JFValue"), QStringLiteral("30"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(editMember(), 1);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_Pay Where ID=11")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("Select JFValue From Mem_Pay Where ID=12")).toDouble(), 250.0);
    EXPECT_EQ(Scalar(QStringLiteral("Select JF From Mem_Pay Where ID=12")).toDouble(), 20.0);
    // The test never enters an ObjID for CZ3; the save has to fill RelField from the member being
    // edited, which gives 5.
    EXPECT_EQ(Scalar(QStringLiteral("Select ObjID From Mem_Pay Where Code='CZ3'")).toInt(), 5);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID=6")), 1);
}

// The templates as the program ships them; prints go to a PDF file.
class EntryPrint : public MemberEntry {
protected:
    // The path is remembered after the base set-up and put back before the base tear-down, so
    // MemberEntry finds the value it left. The templates come from the source tree, which lets the
    // tests check the texts of the shipped reports.
    void SetUp() override
    {
        MemberEntry::SetUp();
        rptWas = gDftPathRpt;
        gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    }
    // The print target, the file dialog hook and the report path all live outside the fixture and
    // would carry over into the next test. Previews still loaded, for instance after a test that
    // stopped early, are unloaded while the report path is still the one they were opened with.
    void TearDown() override
    {
        testprint::PrintToFile(QString());
        SetFileDialogHook({});
        for (QWidget* w : shell::LoadedWindows())
            if (qobject_cast<frmPreview*>(w))
                shell::UnloadWindow(w);
        gDftPathRpt = rptWas;
        MemberEntry::TearDown();
    }
    // Gives the first visible preview, or nullptr if there is none. Hidden ones are passed over,
    // so a preview that was closed but still exists is not taken for a new one.
    static frmPreview* ShownPreview()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPreview*>(top); p && p->isVisible())
                return p;
        return nullptr;
    }
    // Collects the cell texts of the filled sheet row by row. Rows and columns count from 1, and
    // empty cells are included, so callers search the list with contains instead of comparing it
    // whole.
    static QStringList FilledTexts(const frmPreview& p)
    {
        QStringList texts;
        const report::Sheet& sheet = p.Filled().sheet;
        for (int r = 1; r <= sheet.Rows(); ++r)
            for (int c = 1; c <= sheet.Cols(); ++c)
                texts << sheet.Text(r, c);
        return texts;
    }
    // Counterpart of editMember for a new record: opens the window on layout 3002 for the grid
    // list and returns 1 when the record was saved.
    int addMember()
    {
        return records::ObjectAddEdit(2, 2, list.get(), 3002, QStringLiteral("Member"), QString(), nullptr,
                                      QStringLiteral("Mem_Group"), 1704);
    }
    // Report path in force before the test, restored by TearDown.
    QString rptWas;
};

TEST_P(EntryPrint, PrintSavesThenPreviewsTheRecordAndAChangeAfterItIsStillSaved)
{
    QStringList afterPrint, printed;
    int mode = -1;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("打印前"));
        Press(dlg, QStringLiteral("Print"));  // saves first
        // Taken right after the print, so it holds just the messages that saving and previewing
        // gave; none is expected.
        afterPrint = Shown();
        frmPreview* preview = ShownPreview();
        ASSERT_NE(preview, nullptr);
        // The preview may finish loading after it appears, so the event loop runs until Loaded()
        // holds; only then are the mode and the filled cells worth reading.
        QTRY_VERIFY(preview->Loaded());
        mode = preview->Mode();
        printed = FilledTexts(*preview);
        preview->close();
        Type(dlg, QStringLiteral("Name"), QStringLiteral("打印后"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(addMember(), 1);
    EXPECT_EQ(afterPrint, QStringList{});
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(printed.contains(QStringLiteral("会员资料")));
    EXPECT_TRUE(printed.contains(QStringLiteral("打印前")));
    // Print and OK both save, yet just one member may be added: the one the fixture supplies plus
    // the new one makes 2. OK must therefore update the record that Print inserted, and the new
    // name must stand in one row.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Member")), 2);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Member Where Name=?"), {QStringLiteral("打印后")}), 1);
    // The grid behind the window gains one row as well: a heading row and two members make 3.
    EXPECT_EQ(list->Rows(), 3);
}

TEST_P(EntryPrint, TheDropDownPrintsAtOnceOrOpensTheTemplateForDesignAndExportWritesAWorkbook)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("会员.pdf"));
    const QString book = out.filePath(QStringLiteral("会员.xls"));
    // The print target, the file name and the answer to the message are all arranged before the
    // window opens, because the callback could not reply to a dialog that is blocking it.
    testprint::PrintToFile(pdf);
    SetFileDialogHook([book](const FileDialogRequest&) { return QStringList{book}; });
    msgbox::ScriptAnswers({msgbox::Answer::No});  // the exported workbook is not opened
    int designMode = -1;
    QString designFile;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        auto* direct = dlg.findChild<QAction*>(QStringLiteral("PrintDirect"));
        auto* design = dlg.findChild<QAction*>(QStringLiteral("PrintSet"));
        ASSERT_NE(direct, nullptr);
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(direct->text(), QStringLiteral("直接打印"));
        EXPECT_EQ(design->text(), QStringLiteral("报表设置"));
        Type(dlg, QStringLiteral("Name"), QStringLiteral("直印会员"));
        direct->trigger();  // saves what the window shows, then prints
        design->trigger();
        // If no preview appears, designMode stays at -1 and the check below fails, instead of a
        // null pointer being used here.
        if (frmPreview* p = ShownPreview()) {
            designMode = p->Mode();
            designFile = p->FileName();
            p->close();
        }
        Press(dlg, QStringLiteral("Excel"));
        // Leaving with Cancel shows that the direct print itself stored the member: the row
        // counted below cannot come from OK.
        Press(dlg, QStringLiteral("Cancel"));
    });
    addMember();
    const QString text = testpdf::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("会员资料"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("直印会员"))) << text.toStdString();
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Member Where Name=?"), {QStringLiteral("直印会员")}), 1);
    // 1 is the preview's design mode; the Print button in the test above opens it in mode 0.
    EXPECT_EQ(designMode, 1);
    EXPECT_TRUE(designFile.endsWith(QStringLiteral("/会员/会员资料.tab"))) << designFile.toStdString();
    // The chosen name ends in .xls but the file written ends in .xlsx, hence the added x: 会员.xls
    // becomes 会员.xlsx.
    EXPECT_TRUE(QFileInfo::exists(book + QLatin1Char('x')));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！")});
}

// A designer that adds a template to the layout's list and closes with OK.
class TemplateAddingDesigner : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
public:
    using QDialog::QDialog;
    // Invokable, so it can be called by name through the meta-object by code that knows the window
    // only as a QWidget. It keeps the layout's ID for the insert made in showEvent; the other two
    // arguments are not needed.
    Q_INVOKABLE bool InitEx(int lngObjID, int, const QString&)
    {
        mObjID = lngObjID;
        return true;
    }
    // Becomes 1 once the template has been added. The dialog itself ends with done(0), so the
    // outcome can be read only from this property, not from the dialog's result code.
    int mRet = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The zero timer puts the work off until the event loop runs again. Calling done()
        // straight from showEvent would close the dialog while it is still being shown.
        QTimer::singleShot(0, this, [this] {
            gDbSys->Execute(QStringLiteral("Insert Into DBTblDftRpt (ID, ObjID, OrderNo, FileName) Values (99, ?, 2, '会员卡片')"),
                            {mObjID});
            mRet = 1;
            done(0);
        });
    }
    int mObjID = 0;
};

TEST_P(EntryPrint, TemplatesAddedInTheDesignerShowInTheReportFileBoxOnce)
{
    // Registers the designer above under the name dlgDBStyle, so that the Design button opens it
    // in place of the real one.
    shell::RegisterWindowClass(QStringLiteral("dlgDBStyle"), [](QWidget* o) { return new TemplateAddingDesigner(o); });
    // Design is refused to users without the right, as LayoutSettingsNeedAnAdministrator shows.
    testenv::GrantAdministrator();
    QStringList files;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Press(dlg, QStringLiteral("Design"));
        // Read after Press has returned, when the designer has inserted its row and closed. The
        // whole list is compared below, so a template listed twice would fail the test, as would a
        // missing one.
        for (int i = 0; i < dlg.cmbFile->count(); ++i)
            files << dlg.cmbFile->itemText(i);
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    EXPECT_EQ(files, (QStringList{QStringLiteral("会员资料"), QStringLiteral("会员卡片")}));
}

// A scanned record becomes a line once; rows taken over from the related-record
// picker are new lines each time, whatever stands in the grid.
TEST_P(EntryParts, BarcodesAndPickedRowsBecomeChildLines)
{
    // TableRel names the table searched for barcodes, so the two customers inserted next are the
    // records that can be scanned.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set TableSub='Mem_Pay', GridTypeC=3004, "
                                               "RelField='ObjID', TableRel='Pub_Customer', PropType=0 Where ID=3002")));
    Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, BarCode) Values (1, 'KH1', '甲', '690001'), "
                        "(2, 'KH2', '乙', '690002')"));
    bool first = false, again = false, missing = true;
    int lines = 0;
    QStringList shown;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        first = dlg.AddByBarCode(QStringLiteral("690001"));
        again = dlg.AddByBarCode(QStringLiteral("690001"));
        // The quotes must be taken as part of the barcode. No customer has such a code, so the
        // call returns false and the message repeats the text unchanged.
        missing = dlg.AddByBarCode(QStringLiteral("x' or '1'='1"));
        // Taken before the picked rows are added. The single message expected below also shows
        // that the second scan of 690001 is turned down silently.
        shown = Shown();
        // Stands for the picker's grid: row 0 is the heading, rows 1 and 2 are customers. Both are
        // selected, as the selected rows are the ones to be taken over.
        auto picked = ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")}, 2);
        SetGridText(*picked, 1, QStringLiteral("ID"), QStringLiteral("1"));
        SetGridText(*picked, 1, QStringLiteral("Code"), QStringLiteral("KH1"));
        SetGridText(*picked, 2, QStringLiteral("ID"), QStringLiteral("2"));
        SetGridText(*picked, 2, QStringLiteral("Code"), QStringLiteral("KH2"));
        SetGridText(*picked, 2, QStringLiteral("Name"), QStringLiteral("乙"));
        picked->SetIsSelected(1, true);
        picked->SetIsSelected(2, true);
        dlg.InsertRelOrderInfo(picked.get());
        // One line from the first scan and two from the picker make 3. KH1 is counted twice,
        // because picked rows are not compared with the lines already there.
        lines = dlg.grdPage->Rows() - dlg.grdPage->FixedRows();
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    EXPECT_TRUE(first);
    EXPECT_FALSE(again);
    EXPECT_FALSE(missing);
    EXPECT_EQ(shown, QStringList{QStringLiteral("条码[x' or '1'='1]不存在！")});
    EXPECT_EQ(lines, 3);
}

TEST_P(EntryParts, LayoutSettingsNeedAnAdministrator)
{
    Deny(1272, 1);
    QStringList shown;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        for (const char* key : {"styleimp", "setcryptfield", "setfieldstrict", "SetField"}) {
            auto* a = dlg.findChild<QAction*>(QString::fromLatin1(key));
            ASSERT_NE(a, nullptr) << key;
            a->trigger();
        }
        Press(dlg, QStringLiteral("Design"));
        shown = Shown();
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    // Four actions and the Design button give one refusal each, five in all; a missing message
    // would mean that one of them went ahead.
    ASSERT_EQ(shown.size(), 5);
    for (const QString& text : shown)
        EXPECT_TRUE(text.contains(QStringLiteral("没有对该操作的权限"))) << text.toStdString();
    // The refused setcryptfield must not have stored any field keys.
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldcrypt3002"), QStringLiteral("x")), QString());
}

// 设置校验字段, 设置保密字段 and 设置严管字段 list the layout's columns with
// the stored choice checked, and store the checked keys in list order.
TEST_P(EntryParts, FieldChoicesListTheLayoutsColumnsAndStoreTheChecked)
{
    testenv::GrantAdministrator();
    // Gives the confidential fields a stored choice, so the test can see it come up checked in the
    // second box.
    ASSERT_TRUE(SetParmValue(QStringLiteral("fieldcrypt3002"), QStringLiteral("Name|")));
    struct Case {
        const char* key;
        const char* caption;
        QString option;
    };
    // Pairs each action with its box title and the option it writes. The field list is stored
    // under the table name Member, the other two under the layout number 3002.
    const Case cases[] = {{"SetField", "设置校验字段", QStringLiteral("fieldlistMember")},
                          {"setcryptfield", "设置保密字段", QStringLiteral("fieldcrypt3002")},
                          {"setfieldstrict", "设置严管字段", QStringLiteral("fieldstrict3002")}};
    QStringList captions, preset;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        for (const Case& c : cases) {
            auto* a = dlg.findChild<QAction*>(QString::fromLatin1(c.key));
            ASSERT_NE(a, nullptr) << c.key;
            // The choice: Name, then Code, checked in that order.
            QTimer::singleShot(0, [&] {
                // Runs inside a->trigger() below: that call blocks in the modal box, whose event
                // loop fires the timer. The timer must therefore be started before the trigger,
                // and the locals captured by reference are still alive when it runs.
                auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
                if (!box) {
                    ADD_FAILURE() << "no field choice";
                    return;
                }
                captions << box->windowTitle();
                QListWidgetItem *code = nullptr, *name = nullptr;
                for (int i = 0; i < box->lstBox->count(); ++i) {
                    QListWidgetItem* item = box->lstBox->item(i);
                    // Noted before this callback checks anything, so preset holds only what was
                    // stored. It grows over all three boxes: Code from the first, Name from the
                    // second, nothing from the third.
                    if (item->checkState() == Qt::Checked)
                        preset << item->text();
                    if (item->text().startsWith(QStringLiteral("Code|")))
                        code = item;
                    if (item->text().startsWith(QStringLiteral("Name|")))
                        name = item;
                }
                if (!code || !name) {
                    ADD_FAILURE() << "no Code or Name";
                    // The box has to be closed on this path too, or a->trigger() would never
                    // return.
                    box->cmdCancel->click();
                    return;
                }
                // Name is checked before Code on purpose: the expected Code|Name| then proves that
                // the keys are stored in list order, not in the order of the clicks.
                name->setCheckState(Qt::Checked);
                code->setCheckState(Qt::Checked);
                box->cmdOK->click();
            });
            a->trigger();
        }
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("设置校验字段"), QStringLiteral("设置保密字段"), QStringLiteral("设置严管字段")}));
    // The stored choices come checked: the shipped duplicate test on Code, the confidential Name.
    EXPECT_EQ(preset, (QStringList{QStringLiteral("Code|会员卡号"), QStringLiteral("Name|姓名")}));
    for (const Case& c : cases)
        EXPECT_EQ(GetParmValue(c.option, QString()), QStringLiteral("Code|Name|")) << c.key;
    // Cancelling changes nothing.
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // Cancels the box with both fields checked; the option must still read Code|Name|
        // afterwards.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget()))
                box->cmdCancel->click();
        });
        dlg.findChild<QAction*>(QStringLiteral("setcryptfield"))->trigger();
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember();
    EXPECT_EQ(GetParmValue(QStringLiteral("fieldcrypt3002"), QString()), QStringLiteral("Code|Name|"));
}

TEST_P(EntryParts, AttachmentFolderStaysUnderItsRootAndLookUpSavesNothing)
{
    auto owner = acc().OpenRecordset(QStringLiteral("Select * From Member Where ID=5"));
    // The member's code becomes part of the folder name, so one with separators and dots is tried.
    // It must come out as _.._etc, a single folder below 会员 with no separator left in it.
    Exec(QStringLiteral("Update Member Set Code='../../etc' Where ID=5"));
    auto evil = acc().OpenRecordset(QStringLiteral("Select * From Member Where ID=5"));
    // No row has ID -1, so this gives an open recordset with the table's columns and no record.
    auto empty = acc().OpenRecordset(QStringLiteral("Select * From Mem_Optometry Where ID= -1"));
    records::dlgInputEx dlg;
    dlg.Init(2, 9001, -3, nullptr, empty.get(), QString(), evil.get(), QString(), 1714);
    dlg.Load();
    EXPECT_EQ(dlg.GetRelPath(), QStringLiteral("会员/_.._etc"));
    EXPECT_FALSE(dlg.Button(QStringLiteral("OK"))->isVisible());
    EXPECT_TRUE(dlg.SaveData(true));  // looking only: nothing is written
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Mem_Optometry")), 0);
    records::dlgInputEx plain;
    // Without an owner record there is no code to add, so the path is the root folder 会员 alone.
    plain.Init(2, 9001, 5, nullptr, empty.get(), QString(), nullptr, QString(), 1714);
    plain.Load();
    EXPECT_EQ(plain.GetRelPath(), QStringLiteral("会员"));
}

class EntryApproval : public EntryParts {
protected:
    // Turns the fixture's member table into one under approval: the columns that hold the state of
    // the flow, a link from layout 3002 to flow 1, and three steps in that flow.
    void SetUp() override
    {
        EntryParts::SetUp();
        // A skip or fatal failure in the base set-up only ends that function, so it has to be
        // checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* col : {"AuthStepNo INTEGER", "Authtime VARCHAR(20)",
                                "AuthStepName VARCHAR(255)", "AuthResult VARCHAR(255)", "AuthStatus VARCHAR(255)",
                                "NextAuthMan VARCHAR(255)"})
            Exec(QStringLiteral("Alter Table Member Add Column ") + QString::fromLatin1(col));
        Exec(QStringLiteral("Insert Into OA_FlowDB (DBID, FlowID) Values (3002, 1)"));
        Exec(QStringLiteral("Insert Into OA_FlowStep (ObjID, StepNo, Name) Values (1, 1, '店长审核'), "
                            "(1, 2, '经理审核'), (1, 3, '财务审核')"));
    }
    // Runs one approval of member 5: notes the step offered, chooses result, presses OK and checks
    // what editMember returns. The messages come back joined with |, so an empty string means that
    // none was shown. The step is read before OK, because it names the step about to be handled.
    QString approve(const QString& result, int expectedRet, QString* step = nullptr)
    {
        QStringList shown;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            if (step)
                *step = dlg.lblStepNo->text();
            dlg.cmbAuthResult->setCurrentText(result);
            Press(dlg, QStringLiteral("OK"));
            shown = Shown();
        });
        EXPECT_EQ(editMember(5), expectedRet) << result.toStdString();
        return shown.join(QLatin1Char('|'));
    }
};

// A result other than 通过 and 不通过, an empty one too, records the step with
// no status; 不通过 goes back one step; the last 通过 ends the flow.
TEST_P(EntryApproval, StepsAdvanceByTheirResults)
{
    QString step;
    EXPECT_EQ(approve(QString(), 1, &step), QString());
    EXPECT_EQ(step, QStringLiteral("店长审核"));
    // Count reads the number in the first column, here the step number itself rather than a count
    // of rows. It is the last step dealt with: after 1, the next window offers step 2, 经理审核.
    EXPECT_EQ(Count(QStringLiteral("Select AuthStepNo From Member Where ID=5")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthStatus From Member Where ID=5")).toString(), QString());

    EXPECT_EQ(approve(QStringLiteral("通过"), 1, &step), QString());
    EXPECT_EQ(step, QStringLiteral("经理审核"));
    EXPECT_EQ(Count(QStringLiteral("Select AuthStepNo From Member Where ID=5")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthStatus From Member Where ID=5")).toString(), QStringLiteral("等待办理"));

    EXPECT_EQ(approve(QStringLiteral("不通过"), 1, &step), QString());
    EXPECT_EQ(step, QStringLiteral("财务审核"));
    // Step 3 was refused, so 3 - 1 = 2 is stored. The value looks unchanged, but it means that
    // 财务审核 is offered again, as the next approval shows.
    EXPECT_EQ(Count(QStringLiteral("Select AuthStepNo From Member Where ID=5")), 2);
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthStatus From Member Where ID=5")).toString(), QStringLiteral("等待办理"));
    EXPECT_EQ(approve(QStringLiteral("通过"), 1, &step), QString());
    EXPECT_EQ(step, QStringLiteral("财务审核"));
    EXPECT_EQ(Scalar(QStringLiteral("Select AuthStatus From Member Where ID=5")).toString(), QStringLiteral("办理审结"));
    // Each of the four approvals leaves its own row, the empty result and the refusal included.
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From OA_AuthStep Where DBID=3002 And ObjID=5")), 4);

    // Every step passed: OK is off, and nothing is left to choose.
    bool okEnabled = true;
    QStringList choices;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        step = dlg.lblStepNo->text();
        okEnabled = dlg.Button(QStringLiteral("OK"))->isEnabled();
        // A control that cannot be found is listed as well as one still visible, so a renamed
        // control cannot make the check pass unnoticed.
        for (const char* name : {"lblAuthResult", "cmbAuthResult", "lblAuthsug", "cmbAuthNote"})
            if (QWidget* w = dlg.findChild<QWidget*>(QString::fromLatin1(name)); !w || w->isVisible())
                choices << QString::fromLatin1(name);
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(editMember(5), 2);
    EXPECT_EQ(step, QStringLiteral("已经审核通过"));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(choices, QStringList());
}

TEST_P(EntryApproval, AStepThatCannotBeReadIsNotTakenForTheLast)
{
    // Renaming the table makes reading the steps fail while the link to the flow remains, which is
    // different from a flow with no step left.
    Exec(QStringLiteral("Alter Table OA_FlowStep Rename To OA_FlowStepGone"));
    QString step;
    bool okEnabled = false;
    QStringList opened;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        opened = Shown();
        step = dlg.lblStepNo->text();
        okEnabled = dlg.Button(QStringLiteral("OK"))->isEnabled();
        dlg.cmbAuthResult->setCurrentText(QStringLiteral("通过"));
        Press(dlg, QStringLiteral("OK"));
        // OK must not have saved, so the window is still open and needs Cancel to let editMember
        // return.
        Press(dlg, QStringLiteral("Cancel"));
    });
    editMember(5);
    // Put back before the checks, since a failing ASSERT leaves the test at once and would skip
    // it.
    Exec(QStringLiteral("Alter Table OA_FlowStepGone Rename To OA_FlowStep"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().startsWith(QStringLiteral("读取审核步骤失败："))) << opened.first().toStdString();
    EXPECT_NE(step, QStringLiteral("已经审核通过"));
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From OA_AuthStep")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Member Where ID=5 And AuthStepNo > 0")), 0);
}

// Approval mode on no stored record (the list row's record is gone): OK
// records no step for record 0, says so and keeps the window open.
TEST_P(EntryApproval, ApprovingNoStoredRecordRecordsNothingAndSaysSo)
{
    // Deleted in the database only, after the fixture has filled its list, so the row can still be
    // opened.
    Exec(QStringLiteral("Delete From Member Where ID=5"));
    QStringList told;
    bool stillShown = false;
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        // Takes out whatever was shown on opening, so that told holds just the message from OK.
        Shown();
        dlg.cmbAuthResult->setCurrentText(QStringLiteral("通过"));
        Press(dlg, QStringLiteral("OK"));
        told = Shown();
        // Read before Cancel, to show that OK itself did not close the window.
        stillShown = dlg.isVisible();
        Press(dlg, QStringLiteral("Cancel"));
    });
    EXPECT_NE(editMember(5), 1);
    EXPECT_EQ(told, QStringList{QStringLiteral("没有要审核的记录，审核没有保存！")});
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From OA_AuthStep")), 0);
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From Member Where AuthStepNo > 0")), 0);
}

TEST_P(EntryApproval, ApprovingNeedsTheApproveRight)
{
    Deny(1704, 5);
    // The right is checked before the window opens, so there is no callback here; 0 sets this
    // apart from a saved OK (1) and a Cancel (2).
    EXPECT_EQ(editMember(5), 0);
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("没有对该操作的权限")));
    EXPECT_EQ(Count(QStringLiteral("Select Count(*) From OA_AuthStep")), 0);
}

// A TEST_P suite runs only once it is instantiated, so each of the three fixtures needs its own
// line; BackendName puts the backend into the test names.
INSTANTIATE_TEST_SUITE_P(Backends, EntryParts, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, EntryPrint, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, EntryApproval, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

#include "EntryPartsTest.moc"
