/*
 * These tests drive the exports and imports of the exchange module from their entry points down to
 * the files, then read those files back with the sheet readers or a database connection. Most use
 * the Export fixture, which seeds two members with child rows and runs once for each database back
 * end. Dialogs, message boxes and the file dialog are answered by global hooks, so a test sets its
 * runner, scripted answers and file name before it calls a Proc function, and takes the shown
 * messages afterwards. Hooks that capture a test's locals must be cleared before those locals go.
 */
#include "exchange/ExchangeFile.h"
#include "exchange/ExportEngine.h"
#include "exchange/dlgExport.h"
#include "exchange/mdlIO.h"
#include "grids/GridLoad.h"
#include "lists/dlgInput.h"
#include "ExchangeFixture.h"

#include "foundation/FileUtil.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "platform/db/Aside.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/sheet/CsvFile.h"
#include "platform/sheet/SheetRead.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "startup/DeploySettings.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PeakMemory.h"
#include "tests/platform/sheet/SheetFiles.h"
#include "tests/support/MdbStandIn.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRandomGenerator>
#include <QWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

namespace exporttest {

// Folders typed before the name are dropped, and only the last extension gives way to the one of
// the kind: a.b.c as kind 0 becomes a.b.xlsx. Kind 0 is a workbook, 1 a database file and 2 a CSV
// file, the numbering used by the wizard's list in the tests below.
TEST(ExportNames, BaseNameAndKindExtension)
{
    const struct {
        const char* typed;
        int kind;
        const char* file;
    } cases[] = {{"报表.txt", 2, "/out/报表.csv"},
                 {"报表.txt", 0, "/out/报表.xlsx"},
                 {"月报", 1, "/out/月报.db"},
                 {"../../etc/passwd", 2, "/out/passwd.csv"},
                 {"a.b.c", 0, "/out/a.b.xlsx"}};
    for (const auto& c : cases)
        EXPECT_EQ(exchange::ExportFileName(QStringLiteral("/out"), QString::fromUtf8(c.typed), c.kind),
                  QString::fromUtf8(c.file))
            << c.typed;
}

// A remark in brackets, ASCII or full-width, is cut from the caption, unless nothing would be
// left: (全部) stays whole. Characters that cannot stand in a file name become underscores, so a/b:c
// gives a_b_c, and an empty or blank caption falls back to 导出.
TEST(ExportNames, ACaptionProposesAFileName)
{
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {{"商品管理(注意 自动编码Code不能相同)", "商品管理"},
                 {"客户资料（会员）", "客户资料"},
                 {"采购月报", "采购月报"},
                 {"a/b:c", "a_b_c"},
                 {"(全部)", "(全部)"},
                 {"", "导出"},
                 {"  ", "导出"}};
    for (const auto& c : cases)
        EXPECT_EQ(exchange::ExportBaseName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.name)) << c.caption;
}

// Each test gets a fresh fixture and with it an output folder of its own. The default output path,
// the URL opener and the dialog runner are globals, so SetUp points them at this object and
// TearDown clears the two hooks again.
class Export : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        gDftPathOutput = out.path();
        opened.clear();
        // Opening a file or folder is recorded instead of starting a program. The lambda holds
        // this, which is why TearDown must take it out.
        SetUrlOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // Member 5 is in group 2 and member 6 in group 3, so a filter on the group can part them.
        // Both codes differ, as the unique index on Member.Code demands.
        exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, ObjID) Values (5, 'HY005', '会员甲', 2, 2), "
                            "(6, 'HY006', '会员乙', 3, 3)"));
        exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue) Values (1, 5, 'P1', 10), (2, 6, 'P2', 20)"));
        // The child ids 7 and 8 differ from the member ids 5 and 6 they point to through ObjID, so
        // a copy that mixed up the two keys would show.
        exec(QStringLiteral("Insert Into Mem_Optometry (ID, ObjID) Values (7, 5), (8, 6)"));
    }
    void TearDown() override
    {
        // The hooks go before the base tears down, since they refer to this fixture and would
        // outlive it.
        SetUrlOpener({});
        exchange::SetDialogRunner({});
        ExchangeDb::TearDown();
    }
    // A file database made from the account-set template.
    std::unique_ptr<db::Connection> exchangeFile(const QString& name)
    {
        const QString path = out.filePath(name);
        QString error;
        // EXPECT is used and not ASSERT because the fatal macros return without a value, which a
        // function returning a pointer cannot do. The file has to be written before the connection
        // opens it.
        EXPECT_TRUE(data::WriteTemplateFile(path, data::TemplateKind::Account, &error)) << error.toStdString();
        auto c = std::make_unique<db::Connection>();
        c->Server = path;
        EXPECT_TRUE(c->Open());
        return c;
    }
    // The export wizard answers with the kind, the name and the test's folder.
    void answerWizard(int kind, const QString& name)
    {
        // The kind and the name are captured by value, as the runner is called later, inside the
        // export, when this function has long returned. It stays set for later exports until
        // another one replaces it.
        exchange::SetDialogRunner([this, kind, name](QDialog& d) {
            auto& w = static_cast<dlgExport&>(d);
            // The kind is chosen before the name is typed: a change of kind puts back the last
            // confirmed name and would wipe out one typed earlier.
            w.lstType->setCurrentRow(kind);
            w.txtFileName->setText(name);
            // The folder is appended and then chosen by the last index, whatever the wizard had
            // listed before.
            w.cmbFilePath->addItem(out.path());
            w.cmbFilePath->setCurrentIndex(w.cmbFilePath->count() - 1);
            w.cmdOk->click();
        });
    }
    // A grid of one frame under the heading 名称.
    static void oneFrame(grid::Grid& g)
    {
        // The size is set before the texts, which need their cells to exist. Row 0 holds the
        // headings, and the data starts in column 1 because column 0 carries the row numbers.
        g.SetRows(2);
        g.SetCols(2);
        g.SetFixedRows(1);
        g.SetTextMatrix(0, 1, QStringLiteral("名称"));
        g.SetTextMatrix(1, 1, QStringLiteral("镜架"));
    }
    // QTemporaryDir removes the folder and its content when the fixture is destroyed.
    QTemporaryDir out;
    // The local paths handed to the URL opener, the latest at the end.
    QStringList opened;
};

// A first argument of -1 makes the copy replace the target's rows, while 1 in the next test
// appends. The filter admits groups 2 and 0, so only member 5 passes, and its child rows are
// chosen by that member: one of the two Mem_Pay rows arrives.
TEST_P(Export, ReplacingCopyTakesTheRightsAndEveryChildTable)
{
    auto file = exchangeFile(QStringLiteral("a.mdb"));
    exchange::CopyFilter f;
    f.where = QStringLiteral("GroupID In (2,0)");
    // The listed fields arrive empty in the target while the row itself is still copied.
    f.blankFields = {QStringLiteral("Name")};
    ASSERT_TRUE(exchange::CopyTable(-1, *gDbAdo, *file, QStringLiteral("Member"), QStringLiteral("Mem_Pay|Mem_Optometry"), f));
    EXPECT_EQ(file->Scalar(QStringLiteral("Select Count(*) From Member")).toInt(), 1);
    EXPECT_TRUE(file->Scalar(QStringLiteral("Select Name From Member Where ID = 5")).toString().isEmpty());
    EXPECT_EQ(file->Scalar(QStringLiteral("Select Count(*) From Mem_Pay")).toInt(), 1);
    // The last table of the list is copied too.
    EXPECT_EQ(file->Scalar(QStringLiteral("Select ObjID From Mem_Optometry")).toInt(), 5);
}

// Appended members take the ids after the target's highest and their child rows follow. With 120
// as the highest, the file's members 5 and 6 become 121 and 122, and the ObjID values 5 and 6 are
// rewritten to match.
TEST_P(Export, AppendingCopyShiftsIdsWithoutTouchingTheSource)
{
    auto file = exchangeFile(QStringLiteral("b.mdb"));
    ASSERT_TRUE(exchange::CopyTable(-1, *gDbAdo, *file, QStringLiteral("Member"), QStringLiteral("Mem_Pay|Mem_Optometry")));
    // The file's codes get an X so that they do not collide with the members still in the account
    // set, and so that the copies can be told from the originals.
    file->Execute(QStringLiteral("Update Member Set Code = Code || 'X'"));
    // Moving member 5 to group 3 in the file alone shows that the group comes from the file, not
    // from the account set's own member 5, which is in group 2.
    file->Execute(QStringLiteral("Update Member Set GroupID = 3 Where ID = 5"));
    exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (120, 'HY120', '最大')"));
    exchange::CopyFilter f;
    f.mapGroups = true;
    // The map is built from the group tables of both databases before the copy starts. For this
    // data the file's group 3 lands on group 3 of the account set.
    f.groupMap = exchange::GroupMap(*file, *gDbAdo, QStringLiteral("Mem_Group"));
    ASSERT_TRUE(exchange::CopyTable(1, *file, *gDbAdo, QStringLiteral("Member"), QStringLiteral("Mem_Pay|Mem_Optometry"), f));
    EXPECT_EQ(scalar(QStringLiteral("Select ID From Member Where Code = 'HY005X'")).toInt(), 121);
    EXPECT_EQ(scalar(QStringLiteral("Select ID From Member Where Code = 'HY006X'")).toInt(), 122);
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Member Where Code = 'HY005X'")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 121")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Optometry Where ObjID = 122")).toInt(), 1);
    // The chosen file keeps its ids.
    EXPECT_EQ(file->Scalar(QStringLiteral("Select Min(ID) From Member")).toInt(), 5);
    // The child rows in the file still point to 5 and 6, so the new ids were worked out for the
    // target without being written back.
    EXPECT_EQ(file->Scalar(QStringLiteral("Select Max(ObjID) From Mem_Pay")).toInt(), 6);
}

// A file's texts may hold NUL characters, which the server refuses: both back
// ends store the rows without them, each cleaned value logged, and the copy goes on.
TEST_P(Export, CopiedTextsLoseTheirNulCharactersOnBothBackEnds)
{
    const QChar nul(0);
    auto file = exchangeFile(QStringLiteral("n.mdb"));
    ASSERT_TRUE(exchange::CopyTable(-1, *gDbAdo, *file, QStringLiteral("Member"), QStringLiteral("Mem_Pay")));
    // A suffix keeps the file's codes apart from those in the account set, which still holds the
    // same two members.
    ASSERT_TRUE(file->Execute(QStringLiteral("Update Member Set Code = Code || 'N'")));
    // The text is bound as a parameter so that the NUL in its middle reaches the file as part of
    // the value.
    ASSERT_TRUE(file->Execute(QStringLiteral("Update Member Set Name = ? Where ID = 5"),
                              {QStringLiteral("会员") + nul + QStringLiteral("甲")}));
    ASSERT_TRUE(file->Execute(QStringLiteral("Update Mem_Pay Set Code = ? Where ID = 2"), {QStringLiteral("P2") + nul}));
    // This checks the starting point: two characters, the NUL and one more make 4. Had the file
    // dropped the NUL on storing, the rest of the test would prove nothing.
    ASSERT_EQ(file->Scalar(QStringLiteral("Select Name From Member Where ID = 5")).toString().size(), 4);
    ASSERT_TRUE(exchange::CopyTable(1, *file, *gDbAdo, QStringLiteral("Member"), QStringLiteral("Mem_Pay")));
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Member Where Code = 'HY005N'")), QStringLiteral("会员甲"));
    // Two members were there and two were appended, so no row was lost over its NUL.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Member")).toInt(), 4);
    // Both the original row and the copied one match P2 exactly, which the copied one could not do
    // with the NUL still at its end.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where Code = 'P2'")).toInt(), 2);
    // The log names the table, the id the row has in the file and the field, so the value can be
    // found again in the source.
    EXPECT_TRUE(logHas(QStringLiteral("mdlIOCopyTable(Member ID=5 Name) Err(0):值中的空字符(NUL)已去掉")));
    EXPECT_TRUE(logHas(QStringLiteral("(Mem_Pay ID=2 Code)")));
}

// Both sheet kinds must leave out hidden columns and keep the rest in order, and the answer Yes
// must open the right thing for each. The grid has 33 columns, of which column 2 is hidden, so 32
// are written.
TEST_P(Export, WizardWritesWhatTheGridShows)
{
    grid::Grid g;
    g.SetCols(33);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetRows(3);
    for (int c = 1; c < 33; ++c) {
        g.SetTextMatrix(0, c, QStringLiteral("列%1").arg(c));
        g.SetTextMatrix(1, c, QStringLiteral("A%1").arg(c));
        g.SetTextMatrix(2, c, QStringLiteral("B%1").arg(c));
    }
    g.SetColKey(2, QStringLiteral("Secret"));
    g.SetColHidden(2, true);
    for (int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        answerWizard(kind, QStringLiteral("客户"));
        // Scripted answers are used up by the message boxes, so each pass of the loop needs its
        // own.
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        exchange::ProcExport(nullptr, &g, QStringLiteral("客户资料"));
        const QString path = out.filePath(kind == 0 ? QStringLiteral("客户.xlsx") : QStringLiteral("客户.csv"));
        sheet::Rows rows;
        QString error;
        ASSERT_TRUE(sheet::ReadSheet(path, 0, rows, error)) << error.toStdString();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows.at(0).size(), 32);  // the row-number column and 31 shown columns
        EXPECT_FALSE(rows.at(1).contains(QStringLiteral("A2")));
        // The hidden column 2 shifts those behind it by one: index 0 is the row number, index 1 is
        // column 1, index 2 is column 3, and so index 31 is column 32.
        EXPECT_EQ(rows.at(2).value(31), QStringLiteral("B32"));
        // Yes opens the file itself after a workbook, its folder after a CSV file.
        ASSERT_FALSE(opened.isEmpty());
        // takeLast removes the entry, so the second pass checks what it opened itself. Both sides
        // are made absolute before the comparison.
        EXPECT_EQ(QFileInfo(opened.takeLast()).absoluteFilePath(),
                  QFileInfo(kind == 0 ? path : out.path()).absoluteFilePath());
    }
}

// The report window's entry: rows of a result, by routine name.
TEST_P(Export, ReportRowsGoOutByRoutineName)
{
    // The routine is looked up by its name, so the names have to be registered before RunRoutine
    // is called.
    exchange::RegisterExchangeRoutines();
    answerWizard(2, QStringLiteral("报表"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    // One row, held as a QStringList inside the variant list. Its second value contains a comma,
    // which a CSV file has to quote for the value to come back as one cell.
    const QVariantList rows{QStringList{QStringLiteral("A1"), QStringLiteral("1,5")}};
    // The arguments go by position: the owning window as a QObject pointer, here null, then the
    // headings, the rows and the proposed name.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ExportRows"),
                                  {QVariant::fromValue<QObject*>(nullptr),
                                   QStringList{QStringLiteral("商品"), QStringLiteral("数量")}, rows,
                                   QStringLiteral("报表")}));
    sheet::Rows back;
    QString error;
    ASSERT_TRUE(sheet::ReadSheet(out.filePath(QStringLiteral("报表.csv")), 0, back, error));
    // The headings come back as the first row, and no row-number column is added, unlike an export
    // from a grid.
    EXPECT_EQ(back, (sheet::Rows{{QStringLiteral("商品"), QStringLiteral("数量")}, {QStringLiteral("A1"), QStringLiteral("1,5")}}));
}

// Both export entries must hand their window on to the dialog as its parent. A separate main
// window is registered, so falling back to it would show up in the list of owners.
TEST_P(Export, TheWizardIsOwnedByTheWindowItWasOpenedFrom)
{
    QWidget* const mainBefore = shell::MainWindow();
    QWidget main;
    shell::SetMainWindow(&main);
    QWidget report;
    // The grid is declared after its parent and so is destroyed first, which takes it out of the
    // parent's children before the parent deletes those.
    grid::Grid g(&report);
    g.SetRows(2);
    g.SetCols(2);
    QList<QWidget*> owners;
    exchange::SetDialogRunner([&](QDialog& d) {
        // The runner notes the parent and turns the dialog down, so each of the two calls ends at
        // its first dialog and writes nothing.
        owners << d.parentWidget();
        d.reject();
    });
    exchange::ProcExport(&report, &g, QStringLiteral("报表"));
    exchange::ProcExportToFile(&report, &g, QStringLiteral("报表"));
    // The global is put back before the check, as it must not keep pointing to a window that lives
    // on this stack.
    shell::SetMainWindow(mainBefore);
    EXPECT_EQ(owners, (QList<QWidget*>{&report, &report}));
}

// The type comes from the name the save dialog returns: .csv writes a CSV file, and a bare name
// gets .xlsx. The question afterwards differs too, as it offers the folder for a CSV file and the
// file itself for a workbook.
TEST_P(Export, TheSaveDialogsNameDecidesWhatIsWritten)
{
    grid::Grid g;
    oneFrame(g);
    QString chosen = out.filePath(QStringLiteral("商品列表.csv"));
    QString proposed;
    // The hook holds chosen by reference, so assigning a new path further down changes its next
    // answer without setting the hook again.
    SetFileDialogHook([&](const FileDialogRequest& r) {
        proposed = r.fileName;
        return QStringList{chosen};
    });
    // The goods window's caption carries a remark, which the proposed name leaves out.
    QWidget goodsWindow;
    goodsWindow.setWindowTitle(QStringLiteral("商品管理(注意 自动编码Code不能相同)"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    exchange::ProcExportExcel(&goodsWindow, &g);
    // Only the start of the proposal is compared, so whatever may follow the caption's base name
    // is left open.
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("商品管理"))) << proposed.toStdString();
    EXPECT_FALSE(proposed.contains(QLatin1Char('('))) << proposed.toStdString();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！"));
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::ReadCsvFile(chosen, rows, error)) << error.toStdString();
    EXPECT_EQ(rows.value(1).value(1), QStringLiteral("镜架"));
    // No workbook may appear beside the CSV file under the same base name.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("商品列表.xlsx"))));

    // A name without a type is a workbook.
    chosen = out.filePath(QStringLiteral("商品列表"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    exchange::ProcExportExcel(nullptr, &g);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"));
    ASSERT_TRUE(sheet::ReadSheet(out.filePath(QStringLiteral("商品列表.xlsx")), 0, rows, error)) << error.toStdString();
    EXPECT_EQ(rows.value(1).value(1), QStringLiteral("镜架"));
    // The workbook is there now: it is overwritten only after asking.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    // The cell is changed so that an overwrite would be seen: the old text 镜架 read back below
    // proves that the workbook was left as it was.
    g.SetTextMatrix(1, 1, QStringLiteral("镜片"));
    exchange::ProcExportExcel(nullptr, &g);
    // The hook refers to locals of this test and must be gone before they are.
    SetFileDialogHook({});
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.endsWith(QStringLiteral("商品列表.xlsx已经存在！确实要覆盖吗？")));
    ASSERT_TRUE(sheet::ReadSheet(out.filePath(QStringLiteral("商品列表.xlsx")), 0, rows, error));
    EXPECT_EQ(rows.value(1).value(1), QStringLiteral("镜架"));
}

// The database kind needs a window that names its tables. With none given it is refused by a
// single message, and no file is left.
TEST_P(Export, DatabaseKindRefusedWhereNothingCanBeWritten)
{
    grid::Grid g;
    answerWizard(1, QStringLiteral("导出"));
    // Taking the messages also empties the list, so the count below covers this export alone.
    msgbox::TakeShown();
    exchange::ProcExport(nullptr, &g, QString());
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("当前窗体的内容不支持导出到数据交换文件！"));
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("导出.db"))));
}

// Choosing a kind puts back the name last confirmed with OK: before the first
// OK that is none, so the proposed name goes and OK asks for one.
TEST_P(Export, ChangingTheKindPutsBackTheNameLastConfirmed)
{
    // 7 is not one of the wizard's kinds, so a stored choice like this must leave the wizard on
    // the first row.
    SaveSettingValue(QStringLiteral("ExportType"), 7);
    dlgExport w;
    w.Init(1, nullptr, QStringLiteral("商品|资料"));
    EXPECT_EQ(w.lstType->currentRow(), 0);
    // The proposal is the title without its bar, followed by today's date.
    const QString proposed = QStringLiteral("商品资料") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(w.txtFileName->text(), proposed);
    w.lstType->setCurrentRow(2);
    EXPECT_EQ(w.txtFileName->text(), QString());
    // isVisibleTo tells whether the box would show if the dialog did, which works here although
    // the dialog itself is not shown.
    EXPECT_FALSE(w.chkExcelType->isVisibleTo(&w));
    msgbox::TakeShown();
    w.cmdOk->click();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("文件名不能为空！请重新输入！"));
    // mRet stays 0 as long as OK has not been accepted, so it shows whether the wizard would still
    // be open.
    EXPECT_EQ(w.mRet, 0);

    // A name confirmed once (the overwrite declined) comes back on the next choice.
    QFile existing(out.filePath(QStringLiteral("报表.csv")));
    // An empty file under the target name is enough to make OK ask before overwriting.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    w.cmbFilePath->addItem(out.path());
    w.cmbFilePath->setCurrentIndex(w.cmbFilePath->count() - 1);
    w.txtFileName->setText(QStringLiteral("报表"));
    // Declining keeps the wizard open, yet 报表 already counts as confirmed, because it is
    // remembered before the question is answered.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    w.cmdOk->click();
    EXPECT_EQ(w.mRet, 0);
    // 另一个 is typed but not confirmed with OK, so the next change of kind discards it in favour of
    // 报表.
    w.txtFileName->setText(QStringLiteral("另一个"));
    w.lstType->setCurrentRow(0);
    EXPECT_EQ(w.txtFileName->text(), QStringLiteral("报表"));
}

// Yes to opening the file, where no program opens it, says so.
TEST_P(Export, OpeningTheFileWithoutAProgramSaysSo)
{
    grid::Grid g;
    oneFrame(g);
    // An opener that returns false plays a system with no program for the file. It replaces the
    // one set in SetUp.
    SetUrlOpener([](const QUrl&) { return false; });
    for (int kind : {0, 2}) {
        answerWizard(kind, QStringLiteral("客户"));
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        msgbox::TakeShown();
        exchange::ProcExport(nullptr, &g, QStringLiteral("客户资料"));
        const auto shown = msgbox::TakeShown();
        // The first message is the question answered with Yes and the second says that nothing
        // could open it, naming the workbook in one case and the folder in the other.
        ASSERT_EQ(shown.size(), 2) << kind;
        EXPECT_EQ(shown.at(1).text, kind == 0 ? QStringLiteral("本机没有可以打开【客户.xlsx】的程序！")
                                              : QStringLiteral("本机没有可以打开【") + QDir::toNativeSeparators(out.path())
                                                    + QStringLiteral("】的程序！"));
    }
}

// The folder may be typed, in the path box or before the name: the file goes
// there, or the wizard says why it cannot and stays open.
TEST_P(Export, ATypedFolderIsUsedOrRefused)
{
    grid::Grid g;
    oneFrame(g);
    // A plain file stands where the cases below name a folder. It must exist before they run, or
    // that path could simply be created as a folder.
    QFile plain(out.filePath(QStringLiteral("文件")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Neither folder exists yet, so the export has to create them, for the first one including its
    // parent.
    const QString typed = out.filePath(QStringLiteral("手输/子目录"));
    const QString other = out.filePath(QStringLiteral("另一个"));
    // A full folder before the name wins over the path box, while a relative one such as 下级 is
    // taken below it. A relative path box is refused, and so is a name that ends in a slash, since
    // nothing is left to name the file.
    const struct {
        // What is typed in the path box and in the name box, then the file expected and the
        // message expected. An empty file marks a case that is refused.
        QString path, name, file, told;
    } cases[] = {
        {typed, QStringLiteral("报表"), typed + QStringLiteral("/报表.csv"), {}},
        {out.path(), other + QStringLiteral("/报表"), other + QStringLiteral("/报表.csv"), {}},
        {out.path(), QStringLiteral("下级/报表"), out.filePath(QStringLiteral("下级/报表.csv")), {}},
        // Folders whose names differ in case are two folders.
        {out.filePath(QStringLiteral("Case")), QStringLiteral("甲"), out.filePath(QStringLiteral("Case/甲.csv")), {}},
        {out.filePath(QStringLiteral("case")), QStringLiteral("乙"), out.filePath(QStringLiteral("case/乙.csv")), {}},
        {out.filePath(QStringLiteral("文件")), QStringLiteral("报表"), {},
         QStringLiteral("文件路径") + out.filePath(QStringLiteral("文件")) + QStringLiteral("不是文件夹！请重新输入！")},
        {QStringLiteral("相对"), QStringLiteral("报表"), {}, QStringLiteral("文件路径相对不是完整的路径！请重新输入！")},
        {out.path(), out.filePath(QStringLiteral("文件/报表")), {},
         QStringLiteral("文件路径") + out.filePath(QStringLiteral("文件")) + QStringLiteral("不是文件夹！请重新输入！")},
        {out.path(), other + QLatin1Char('/'), {}, QStringLiteral("文件名不能为空！请重新输入！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.name.toStdString());
        bool stayed = false;
        QString typedName;
        exchange::SetDialogRunner([&](QDialog& d) {
            auto& w = static_cast<dlgExport&>(d);
            EXPECT_TRUE(w.cmbFilePath->isEditable());
            w.lstType->setCurrentRow(2);
            w.txtFileName->setText(c.name);
            // setEditText puts the path in as typed text, without needing an entry for it in the
            // list.
            w.cmbFilePath->setEditText(c.path);
            w.cmdOk->click();
            // If mRet is still 0 after OK, the wizard refused the input. It then has to be left
            // with Cancel, which also stops the export.
            stayed = w.mRet == 0;
            typedName = w.txtFileName->text();
            if (stayed)
                w.cmdCancel->click();
        });
        // 否 to opening the file written; a refused path is only told.
        msgbox::ScriptAnswers(c.file.isEmpty() ? QList<msgbox::Answer>{} : QList<msgbox::Answer>{msgbox::Answer::No});
        msgbox::TakeShown();
        exchange::ProcExport(nullptr, &g, QStringLiteral("客户"));
        const auto shown = msgbox::TakeShown();
        EXPECT_EQ(stayed, c.file.isEmpty());
        if (c.file.isEmpty()) {
            EXPECT_EQ(shown.value(0).text, c.told);
            EXPECT_EQ(typedName, c.name);  // what was typed stays to be corrected
            continue;
        }
        EXPECT_TRUE(QFileInfo::exists(c.file));
        // Nothing went to the output folder instead.
        EXPECT_FALSE(QFileInfo::exists(out.filePath(QFileInfo(c.file).fileName())));
    }
    // Case is already a remembered folder when case is typed. Matching the two without regard to
    // case would have sent the second file into the first folder.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("Case/乙.csv"))));
}

// The folder list keeps the most recent folders first: one already there is
// chosen where it stands (its case counts, as in file names), a new one goes
// first and the entry at index 8 goes, the rest staying.
TEST_P(Export, TheFolderListKeepsTheRecentFoldersFirst)
{
    grid::Grid g;
    oneFrame(g);
    QStringList folders;
    for (int i = 0; i < 10; ++i) {
        folders << out.filePath(QStringLiteral("f%1").arg(i));
        // The folders are created first, so that choosing one tests only the order of the list.
        QDir().mkpath(folders.last());
    }
    const QString upper = out.filePath(QStringLiteral("F3"));
    QDir().mkpath(upper);
    // f3 is listed already, so the list keeps its order. F3 is new and goes first, which moves f7
    // from index 7 to index 8, where it is dropped: F3, f0 to f6, f8 and f9 remain, ten as before.
    const struct {
        QString chosen;
        QStringList after;
    } cases[] = {
        {folders[3], folders},
        {upper, QStringList{upper} + folders.mid(0, 7) + folders.mid(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        QStringList after;
        exchange::SetDialogRunner([&](QDialog& d) {
            auto& w = static_cast<dlgExport&>(d);
            // The list is filled by hand so that folders from the settings or from the pass before
            // do not take part.
            w.cmbFilePath->clear();
            w.cmbFilePath->addItems(folders);
            w.lstType->setCurrentRow(2);
            w.txtFileName->setText(QStringLiteral("报表"));
            w.cmbFilePath->setEditText(c.chosen);
            w.cmdOk->click();
            // The list is read inside the runner, while the dialog is certain to exist, and after
            // OK has rearranged it.
            for (int i = 0; i < w.cmbFilePath->count(); ++i)
                after << w.cmbFilePath->itemText(i);
            EXPECT_EQ(w.cmbFilePath->currentText(), c.chosen);
        });
        msgbox::ScriptAnswers({msgbox::Answer::No});
        exchange::ProcExport(nullptr, &g, QStringLiteral("客户"));
        msgbox::TakeShown();
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(QFileInfo::exists(c.chosen + QStringLiteral("/报表.csv")));
    }
}

// The rows of a grid read and held.
int rowsRead(const grid::Grid& g)
{
    int n = 0;
    // Counting starts after the fixed rows, so the headings are left out. The tests compare this
    // count before and after an export to see that it gave back what it read.
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        n += g.IsRowRead(r) ? 1 : 0;
    return n;
}

// Presses 取消 on the export's bar as soon as it shows.
void cancelTheBar()
{
    // This is called from the dialog runner, before the bar exists. A timer of 0 ms waits for the
    // next time events are handled, which the export does once its bar is up.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* bar = qobject_cast<QProgressDialog*>(w); bar && bar->objectName() == QStringLiteral("ExportBar"))
                bar->cancel();
    });
}

// A long list read as it is shown goes out a page at a time, in its order,
// behind a bar whose 取消 stops it writing nothing; the rows read for it are
// given back.
TEST_P(Export, ALongListGoesOutPageByPageBehindABarWithCancel)
{
    constexpr int kRows = 2500;
    exec(QStringLiteral("CREATE TABLE LongList (ID INTEGER PRIMARY KEY, Code VARCHAR(20))"));
    // Row i gets the code E followed by 2500 - i, so the codes fall while the ids rise: the first
    // is E2499 and the last E0. An export that sorted by code or mixed up its pages would not
    // match.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO LongList SELECT i, 'E' || (%1 - i) FROM n")
             .arg(kRows));
    grid::Grid g;
    g.SetCols(2);
    g.SetColKey(1, QStringLiteral("Code"));
    g.SetTextMatrix(0, 1, QStringLiteral("编号"));
    PagedList list{QStringLiteral("LongList"), QStringLiteral("ID")};
    list.counted = true;
    ASSERT_TRUE(LoadGridPaged(g, *gDbAdo, list));
    // This brings the grid to its full number of rows, though not to full content: the check below
    // shows that fewer rows than that are held as read.
    while (g.HasMoreRows())
        g.FetchMoreRows(0);
    ASSERT_EQ(g.Rows(), kRows + 1);
    const int read = rowsRead(g);
    EXPECT_LT(read, kRows);

    const QString csv = out.filePath(QStringLiteral("长列表.csv"));
    answerWizard(2, QStringLiteral("长列表"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    exchange::ProcExport(nullptr, &g, QStringLiteral("长列表"));
    msgbox::TakeShown();
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::ReadCsvFile(csv, rows, error)) << error.toStdString();
    ASSERT_EQ(rows.size(), kRows + 1);
    EXPECT_EQ(rows.at(0).value(1), QStringLiteral("编号"));
    // Steps of 499 take samples across the whole list, at rows 1, 500, 999 and so on to 2496. Row
    // 500, for one, must hold E2000.
    for (int i = 1; i <= kRows; i += 499)
        EXPECT_EQ(rows.at(i).value(1), QStringLiteral("E%1").arg(kRows - i));
    EXPECT_EQ(rows.at(kRows).value(1), QStringLiteral("E0"));
    // The count is the same as before, so the rows fetched for the export did not stay in the
    // grid.
    EXPECT_EQ(rowsRead(g), read);

    // 取消 on the bar: nothing written, nothing said.
    ASSERT_TRUE(QFile::remove(csv));
    // SetDialogRunner returns the runner it replaces. The one from answerWizard is taken out in
    // this way and called from the new one, which then also arranges for the bar to be cancelled.
    const auto answer = exchange::SetDialogRunner({});
    exchange::SetDialogRunner([answer](QDialog& d) {
        answer(d);
        cancelTheBar();
    });
    // The earlier file was removed, so no overwrite question can come up, and a file found
    // afterwards could only be from this run.
    exchange::ProcExport(nullptr, &g, QStringLiteral("长列表"));
    EXPECT_FALSE(QFileInfo::exists(csv));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(rowsRead(g), read);
}

// A counted list of `rows` bills read as it is shown: its code, a long note
// and an amount, in its order.
void loadLongList(grid::Grid& g, int rows)
{
    // The caller must have created and filled LongBills first. A failed ASSERT in here leaves only
    // this function, not the test that called it.
    g.SetCols(4);
    g.SetColKey(1, QStringLiteral("Code"));
    g.SetColKey(2, QStringLiteral("Note"));
    g.SetColKey(3, QStringLiteral("Amount"));
    // The type marks the column as amounts, which the workbook test expects back as numbers and
    // not as texts.
    g.SetColDataType(3, grid::DataType::Currency);
    g.SetTextMatrix(0, 1, QStringLiteral("编号"));
    g.SetTextMatrix(0, 2, QStringLiteral("备注"));
    g.SetTextMatrix(0, 3, QStringLiteral("金额"));
    PagedList list{QStringLiteral("LongBills"), QStringLiteral("ID")};
    list.counted = true;
    ASSERT_TRUE(LoadGridPaged(g, *gDbAdo, list));
    while (g.HasMoreRows())
        g.FetchMoreRows(0);
    // One more than the data rows, for the heading.
    ASSERT_EQ(g.Rows(), rows + 1);
    // The list's keys and sums are read aside, each on a connection of its
    // own whose map of the file would count as the export's memory.
    db::WaitAside();
}

// A long list goes into a workbook a page at a time: the export holds a page
// of its texts, not all of them, the rows read for it are given back, its
// amounts stay numbers, and 取消 on the bar leaves no file.
TEST_P(Export, ALongListGoesIntoAWorkbookAPageAtATime)
{
    constexpr int kRows = 20000;
    // SQLite has no repeat function, so 500 zero bytes are written as hex, giving 1000 zeros,
    // which are then replaced by x. Both back ends end up with the same 1000 characters.
    const QString note = GetParam() == db::Kind::File ? QStringLiteral("replace(hex(zeroblob(500)), '0', 'x')")
                                                      : QStringLiteral("repeat('x', 1000)");
    exec(QStringLiteral("CREATE TABLE LongBills (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Note VARCHAR(1200), "
                        "Amount NUMERIC(12, 2))"));
    // Each note ends in its row number, so no two are alike, and the amount is 1.5 times the id:
    // 1.5 in the first row and 30000 in the last.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO LongBills SELECT i, 'B' || i, %2 || i, i * 1.5 FROM n")
             .arg(kRows)
             .arg(note));
    grid::Grid g;
    loadLongList(g, kRows);
    const int read = rowsRead(g);
    // The grid holds few rows before the export starts, so the memory measured below is the
    // export's own.
    EXPECT_LT(read, 1000);

    const QString book = out.filePath(QStringLiteral("长列表.xlsx"));
    answerWizard(0, QStringLiteral("长列表"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    // The notes alone are some 40 MB as the grid shows them.
    const testenv::Cost cost = testenv::MeasureAfresh([&] { exchange::ProcExport(nullptr, &g, QStringLiteral("长列表")); });
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"));
    // 20000 notes of 1000 characters at two bytes each come to 40 MB. An export that gathered them
    // all before writing would pass the limit of 16 MiB by far.
    EXPECT_LT(cost.peakGrowth, 16 * testenv::kMiB);
    EXPECT_EQ(rowsRead(g), read);
    const QString last = QString::number(kRows + 1);
    // Grid column 0 is A and column 3 is D, and the heading takes sheet row 1, so the last record
    // lies in row 20001.
    const QHash<QString, sheetfiles::CellNumber> cells =
        sheetfiles::CellsOf(book, {QStringLiteral("D2"), QStringLiteral("A2"), QStringLiteral("A") + last, QStringLiteral("D") + last});
    EXPECT_EQ(cells.value(QStringLiteral("D2")).value, QStringLiteral("1.5"));
    // The row numbers are numbers too.
    for (const int row : {2, kRows + 1}) {
        const sheetfiles::CellNumber number = cells.value(QStringLiteral("A%1").arg(row));
        // In the workbook format a cell without a type attribute holds a number, whereas texts
        // carry one.
        EXPECT_EQ(number.type, QString()) << row;
        EXPECT_EQ(number.value, QString::number(row - 1));
    }
    EXPECT_EQ(cells.value(QStringLiteral("D") + last).value, QString::number(kRows * 1.5));
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::ReadSheet(book, 0, rows, error)) << error.toStdString();
    ASSERT_EQ(rows.size(), kRows + 1);
    // The column of row numbers has no heading, so the first cell is empty.
    EXPECT_EQ(rows.at(0), (QStringList{QString(), QStringLiteral("编号"), QStringLiteral("备注"), QStringLiteral("金额")}));
    EXPECT_EQ(rows.at(kRows).value(1), QStringLiteral("B%1").arg(kRows));
    EXPECT_EQ(rows.at(kRows).value(2), QString(1000, QLatin1Char('x')) + QString::number(kRows));
    // The texts read back are large and no longer needed, so they are released before the export
    // runs again.
    rows.clear();

    ASSERT_TRUE(QFile::remove(book));
    const auto answer = exchange::SetDialogRunner({});
    exchange::SetDialogRunner([answer](QDialog& d) {
        answer(d);
        cancelTheBar();
    });
    exchange::ProcExport(nullptr, &g, QStringLiteral("长列表"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(book));
    // The workbook is built under a name ending in .part, which has to go as well when the export
    // is cancelled.
    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral(".part")));
    EXPECT_EQ(rowsRead(g), read);

    // A disk that fills on the way is told, not taken for 取消, and leaves no file.
    for (const int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        // This also replaces the runner that cancels the bar, so the two exports below can only
        // end by themselves.
        answerWizard(kind, QStringLiteral("满"));
        {
            // Writing beyond 1 MiB fails while this object lives. The inner block ends the limit
            // before the messages and the folder are looked at.
            const testenv::FileSizeLimit full(1024 * 1024);
            exchange::ProcExport(nullptr, &g, QStringLiteral("长列表"));
        }
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("导出失败："))) << shown.first().text.toStdString();
        // The pattern catches a finished file and a partial one alike, whatever its ending.
        EXPECT_TRUE(QDir(out.path()).entryList({QStringLiteral("满*")}).isEmpty());
    }
}

// 导出选定字段 of a long list, one column several values a row, goes out a
// page at a time behind the bar: the rows read for it are given back, the
// values lie where they did, and 取消 leaves no file.
TEST_P(Export, OneColumnOfALongListGoesOutAPageAtATime)
{
    constexpr int kRows = 2500;
    exec(QStringLiteral("CREATE TABLE LongBills (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Note VARCHAR(20), "
                        "Amount NUMERIC(12, 2))"));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO LongBills SELECT i, 'B' || i, '', i FROM n")
             .arg(kRows));
    grid::Grid g;
    loadLongList(g, kRows);
    const int read = rowsRead(g);
    EXPECT_LT(read, kRows);
    const QString book = out.filePath(QStringLiteral("编号.xlsx"));
    // The runner reads this by reference, so setting it to true further down turns the same runner
    // into one that cancels.
    bool cancel = false;
    exchange::SetDialogRunner([&](QDialog& d) {
        // Two dialogs come one after the other: first the choice of the field and the number of
        // values a row, then the export wizard. The runner tells them apart by their type.
        if (auto* input = qobject_cast<dlgInput*>(&d)) {
            // An entry consists of the column's key and its heading with a bar between them.
            input->cmbField->setCurrentIndex(input->cmbField->findText(QStringLiteral("Code|编号")));
            input->txtEdit->setText(QStringLiteral("3"));
            input->cmdOK->click();
            return;
        }
        auto& w = static_cast<dlgExport&>(d);
        w.lstType->setCurrentRow(0);
        w.txtFileName->setText(QStringLiteral("编号"));
        w.cmbFilePath->addItem(out.path());
        w.cmbFilePath->setCurrentIndex(w.cmbFilePath->count() - 1);
        w.cmdOk->click();
        if (cancel)
            cancelTheBar();
    });
    msgbox::ScriptAnswers({msgbox::Answer::No});
    exchange::ProcExportToFile(nullptr, &g, QStringLiteral("编号"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"));
    EXPECT_EQ(rowsRead(g), read);
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::ReadSheet(book, 0, rows, error)) << error.toStdString();
    // 2500 values at three a row fill 833 rows and leave one over, so 834 rows. There is no
    // heading row among them.
    ASSERT_EQ(rows.size(), (kRows + 2) / 3);
    // An empty cell separates neighbouring values, so the three lie at the indexes 0, 2 and 4.
    EXPECT_EQ(rows.at(0), (QStringList{QStringLiteral("B1"), QString(), QStringLiteral("B2"), QString(), QStringLiteral("B3")}));
    // 333 rows of three come before this one, so it holds B1000, B1001 and B1002, the last at
    // index 4.
    EXPECT_EQ(rows.at(333).value(4), QStringLiteral("B1002"));
    EXPECT_EQ(rows.last().value(0), QStringLiteral("B2500"));
    // The single value left over is not padded with empty cells.
    EXPECT_EQ(rows.last().size(), 1);

    ASSERT_TRUE(QFile::remove(book));
    cancel = true;
    exchange::ProcExportToFile(nullptr, &g, QStringLiteral("编号"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(book));
    EXPECT_EQ(rowsRead(g), read);
}

// This covers the tests of the suite in the whole file, also those defined further down, since
// they are put together when the program starts and not at this point.
INSTANTIATE_TEST_SUITE_P(Backends, Export, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace exporttest

namespace exporttest {

// A records window as the exchange file export sees it: its name and its tables.
class RecordsStandIn : public QWidget {
    Q_OBJECT
public:
    RecordsStandIn() { setObjectName(QStringLiteral("dlgCustomer")); }
    // Q_INVOKABLE puts the functions into the meta-object, so they can be called by name on a
    // plain QWidget. As the class is declared in a source file, its generated code has to be
    // included at the end of that file.
    Q_INVOKABLE QString GetTableGroup() const { return QStringLiteral("Mem_Group"); }
    Q_INVOKABLE QString GetTableName() const { return QStringLiteral("Member"); }
    Q_INVOKABLE QString GetTablePropList() const { return QStringLiteral("Mem_Pay|Mem_Optometry"); }
};

// A file written from the window's tables is taken in again, first without the rights, which must
// change nothing, and then as an administrator. The exported members get new ids behind the
// existing ones, and their child rows follow.
TEST_P(Export, ExchangeFileGoesOutAndComesBackForAdministratorsOnly)
{
    QString error;
    // The template lies in the program folder's Data/ here.
    gRunInfo = 0;
    ASSERT_TRUE(QDir(gProgramPath).mkpath(QStringLiteral("Data")));
    ASSERT_TRUE(data::WriteTemplateFile(QDir(gProgramPath).filePath(QStringLiteral("Data/qrtmp.sys")),
                                        data::TemplateKind::Account, &error));
    RecordsStandIn window;
    grid::Grid g;
    answerWizard(1, QStringLiteral("会员"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    // The grid is empty, yet the file gets its records: this kind takes them from the tables the
    // window names, not from what the grid shows.
    exchange::ProcExport(&window, &g, QStringLiteral("会员"));
    const QString file = out.filePath(QStringLiteral("会员.db"));
    ASSERT_TRUE(QFileInfo::exists(file)) << msgbox::TakeShown().value(0).text.toStdString();

    // Back in, appended behind the account set's records.
    exec(QStringLiteral("Update Member Set Code = Code || 'A'"));
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{file}; });
    // With the rights emptied the user is no administrator, so the first import has to be turned
    // down with one message.
    gDicPerm.clear();
    msgbox::TakeShown();
    exchange::ProcImportTable(QString(), QStringLiteral("Member"), QStringLiteral("Mem_Pay|Mem_Optometry"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Member")).toInt(), 2) << "not an administrator";
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    testenv::GrantAdministrator();
    exchange::ProcImportTable(QString(), QStringLiteral("Member"), QStringLiteral("Mem_Pay|Mem_Optometry"),
                              QStringLiteral("Mem_Group"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Member")).toInt(), 4);
    // The members in the account set had an A added to their codes, so HY005 is the one from the
    // file. The highest id was 6, so the file's member 5 becomes 7 and member 6 becomes 8.
    EXPECT_EQ(scalar(QStringLiteral("Select ID From Member Where Code = 'HY005'")).toInt(), 7);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = 7")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Optometry Where ObjID = 8")).toInt(), 1);

    // A file that is no database is refused, and so is a damaged one.
    QFile text(out.filePath(QStringLiteral("x.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends in .mdb but the content is plain text, so the refusal must come from looking
    // into the file.
    text.write("not a database");
    text.close();
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{text.fileName()}; });
    msgbox::TakeShown();
    exchange::ProcImportTable(QString(), QStringLiteral("Member"), QString());
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("不是有效的mdb文件，无法导入！"));
    SetFileDialogHook({});
    // The value set to 0 at the start is a global, so it is set to 1 again for the tests that
    // follow.
    gRunInfo = 1;
}

// A member's code and name under their headings.
void memberRow(grid::Grid& g)
{
    // The column keys are the field names, which is how a list of confidential fields can be
    // matched to the columns shown.
    g.SetCols(3);
    g.SetFixedRows(1);
    g.SetRows(2);
    g.SetColKey(1, QStringLiteral("Code"));
    g.SetColKey(2, QStringLiteral("Name"));
    g.SetTextMatrix(0, 1, QStringLiteral("编号"));
    g.SetTextMatrix(0, 2, QStringLiteral("名称"));
    g.SetTextMatrix(1, 1, QStringLiteral("HY005"));
    g.SetTextMatrix(1, 2, QStringLiteral("会员甲"));
}

// The administrator's confidential fields are one choice for the account set:
// a clerk's exports of a records window leave them empty, whichever kind; an
// administrator's keep them.
TEST_P(Export, AClerksRecordExportsLeaveTheConfidentialFieldsEmpty)
{
    QString error;
    gRunInfo = 0;
    ASSERT_TRUE(QDir(gProgramPath).mkpath(QStringLiteral("Data")));
    ASSERT_TRUE(data::WriteTemplateFile(QDir(gProgramPath).filePath(QStringLiteral("Data/qrtmp.sys")),
                                        data::TemplateKind::Account, &error));
    // The list is stored under user 2 while user 1 is logged in, so it takes effect only if it
    // counts beyond the user it is stored for.
    exec(QStringLiteral("Insert Into CRM_Perm (UserID, FieldList) Values (2, '|Name|')"));
    RecordsStandIn window;
    grid::Grid g(&window);
    memberRow(g);
    // The expected name is read from the table, so the database file is compared with what is
    // really stored, and the check below makes sure that it is not empty to begin with.
    const QString storedName = scalar(QStringLiteral("Select Name From Member Where ID = 5"));
    ASSERT_FALSE(storedName.isEmpty());
    for (const bool clerk : {true, false}) {
        SCOPED_TRACE(clerk ? "clerk" : "administrator");
        // The choice loads with the rights of whoever logs in (user 1 here).
        InitUserPerm(0);
        // The rights are changed only after they have been loaded for this pass, so each pass
        // decides anew between clerk and administrator.
        if (clerk)
            testenv::DenyAlso(1249, 1);
        else
            testenv::GrantAdministrator();
        const QString name = clerk ? QString() : QStringLiteral("会员甲");
        // Each pass writes under a name of its own, so the second does not meet the first one's
        // file and its overwrite question.
        answerWizard(2, clerk ? QStringLiteral("c") : QStringLiteral("a"));
        msgbox::ScriptAnswers({msgbox::Answer::No});
        exchange::ProcExport(&window, &g, QStringLiteral("会员"));
        sheet::Rows rows;
        ASSERT_TRUE(sheet::ReadSheet(out.filePath(clerk ? QStringLiteral("c.csv") : QStringLiteral("a.csv")), 0, rows, error))
            << error.toStdString();
        ASSERT_EQ(rows.size(), 2);
        // The column of row numbers is skipped. The heading of the confidential field stays even
        // for a clerk, and only its value is emptied.
        EXPECT_EQ(rows.at(0).mid(1), (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
        EXPECT_EQ(rows.at(1).mid(1), (QStringList{QStringLiteral("HY005"), name}));

        answerWizard(1, clerk ? QStringLiteral("c") : QStringLiteral("a"));
        msgbox::ScriptAnswers({msgbox::Answer::No});
        exchange::ProcExport(&window, &g, QStringLiteral("会员"));
        db::Connection file;
        file.Server = out.filePath(clerk ? QStringLiteral("c.db") : QStringLiteral("a.db"));
        ASSERT_TRUE(file.Open());
        // The database file is filled from the tables and not from the grid, so the field has to
        // be emptied on this path separately.
        EXPECT_EQ(file.Scalar(QStringLiteral("Select Name From Member Where ID = 5")).toString(),
                  clerk ? QString() : storedName);
    }
    gRunInfo = 1;
}

// 导出选定字段 to a CSV file writes the whole list, as 导出 does: a clerk's
// leaves the confidential fields empty there too.
TEST_P(Export, AClerksOneColumnExportToCsvLeavesTheConfidentialFieldsEmpty)
{
    exec(QStringLiteral("Insert Into CRM_Perm (UserID, FieldList) Values (2, '|Name|')"));
    RecordsStandIn window;
    grid::Grid g(&window);
    memberRow(g);
    InitUserPerm(0);
    testenv::DenyAlso(1249, 1);
    answerWizard(2, QStringLiteral("c"));
    // The wizard's answers are kept and wrapped, because the dialog for the field comes first and
    // is of another type than the one they expect.
    const auto answer = exchange::SetDialogRunner({});
    exchange::SetDialogRunner([answer](QDialog& d) {
        if (auto* input = qobject_cast<dlgInput*>(&d)) {
            input->cmbField->setCurrentIndex(input->cmbField->findText(QStringLiteral("Code|编号")));
            input->cmdOK->click();
            return;
        }
        answer(d);
    });
    msgbox::ScriptAnswers({msgbox::Answer::No});
    exchange::ProcExportToFile(&window, &g, QStringLiteral("会员"));
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::ReadCsvFile(out.filePath(QStringLiteral("c.csv")), rows, error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    // Only Code was chosen, yet the row has both columns, as a CSV file gets the whole list. The
    // name is empty because the list is written under the clerk's rights.
    EXPECT_EQ(rows.at(1).mid(1), (QStringList{QStringLiteral("HY005"), QString()}));
}

// An import that replaces goes through as a whole or leaves the old records alone. A row refused
// for its code is passed over and reported, whereas a missing table undoes everything, including
// what had already been replaced.
TEST_P(Export, GroupsAndRecordsFromAFileAreReplacedTogetherOrNotAtAll)
{
    // The file's groups are new; two of its members share a code, which the
    // account set refuses: the second is passed over with its child row and named.
    auto file = exchangeFile(QStringLiteral("g.mdb"));
    ASSERT_TRUE(file->Execute(QStringLiteral("Delete From Mem_Group")));
    ASSERT_TRUE(file->Execute(QStringLiteral("Insert Into Mem_Group (ID, ParentID, Name) Values (40, 0, '新分组')")));
    // Without its unique index the file can hold the code HY1 twice, which the account set does
    // not allow.
    ASSERT_TRUE(file->Execute(QStringLiteral("Drop Index ux_Member_Code")));
    ASSERT_TRUE(file->Execute(QStringLiteral("Delete From Mem_Pay")));
    ASSERT_TRUE(file->Execute(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (1, 'HY1', '甲', 40), "
                                             "(2, 'HY1', '乙', 40), (3, 'HY3', '丙', 40)")));
    ASSERT_TRUE(file->Execute(QStringLiteral("Insert Into Mem_Pay (ID, ObjID) Values (1, 1), (2, 2), (3, 3)")));
    // The path is kept and the connection closed, so the import opens a file that nobody else is
    // holding.
    const QString path = file->Server;
    file.reset();
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{path}; });
    // This answers the question that comes up before existing records are replaced.
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    msgbox::TakeShown();
    exchange::ProcImportTable(QStringLiteral("Mem_Group"), QStringLiteral("Member"), QStringLiteral("Mem_Pay|Mem_Optometry"));
    // Members 1 and 3 come in, which makes 2 records. Member 2 repeats HY1 and is left out, and
    // its one Mem_Pay row is the single detail row reported.
    EXPECT_EQ(msgbox::TakeShown().last().text,
              QStringLiteral("成功导入2条记录!\r\n以下编码 HY1 已经存在，未能导入\r\n另有1条明细记录未能导入，详见错误日志。"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Group")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Member Where Code = 'HY1'")), QStringLiteral("甲"));
    // The former members 5 and 6 are gone, so only the two imported ones are counted.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Member")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID In (1, 3)")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Pay")).toInt(), 2);
    EXPECT_TRUE(logHas(QStringLiteral("mdlIOCopyTable(Member ID=2)")));

    // A file that lacks a child table imports nothing at all.
    exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (9, 'HY9', '丁')"));
    file = exchangeFile(QStringLiteral("h.mdb"));
    ASSERT_TRUE(file->Execute(QStringLiteral("Drop Table Mem_Optometry")));
    const QString lacking = file->Server;
    file.reset();
    // With the groups emptied, any group left behind by the failed import would show in the count
    // below.
    exec(QStringLiteral("Delete From Mem_Group"));
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{lacking}; });
    msgbox::ScriptAnswers({msgbox::Answer::Ok});
    exchange::ProcImportTable(QStringLiteral("Mem_Group"), QStringLiteral("Member"), QStringLiteral("Mem_Pay|Mem_Optometry"));
    SetFileDialogHook({});
    EXPECT_EQ(msgbox::TakeShown().last().text, QStringLiteral("导入失败，详见错误日志。"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Mem_Group")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Member Where ID = 9")), QStringLiteral("丁"));
    // Members 1 and 3 from the first import and member 9 added since are still there, so the
    // deletion that comes with replacing was undone too.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Member")).toInt(), 3);
}

// When the file cannot be copied, the import must stop with one message and leave the account set
// as it was, not take over the part that was read before the disk filled.
TEST_P(Export, AnAccessFileThatCannotBeCopiedImportsNothingAndSaysSo)
{
    // The temporary copy of the file's Member table finds the disk full.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("满.mdb"));
    ASSERT_TRUE(testenv::WriteJetHead(path));
    testenv::MdbStandIn reader(dir.path(), testenv::WideRowsScript("Member", 20), {{}, 256LL * 1024 * 1024, 20, 60'000, 20'000});
    // The count is taken before the import, so the check at the end does not depend on how many
    // members the fixture created.
    const QString membersBefore = scalar(QStringLiteral("Select Count(*) From Member"));
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{path}; });
    msgbox::TakeShown();
    {
        // The limit holds during the import only, so that it cannot disturb the checks that
        // follow.
        const testenv::FileSizeLimit full(64 * 1024);
        exchange::ProcImportTable(QString(), QStringLiteral("Member"), QString());
    }
    SetFileDialogHook({});
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, exchange::CopyFailedText());
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Member")), membersBefore);
}

// Reading a damaged file may succeed or fail, but it must come back. The results are therefore not
// checked, and the test passes if all 60 files are gone through.
TEST(ExchangeFiles, DamagedFilesNeverCrash)
{
    QTemporaryDir dir;
    const QString seed = dir.filePath(QStringLiteral("seed.mdb"));
    QString error;
    ASSERT_TRUE(data::WriteTemplateFile(seed, data::TemplateKind::GoodsLibrary, &error));
    QFile f(seed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // The seed is fixed, so a failing file can be produced again by its number.
    QRandomGenerator random(1213);
    for (int i = 0; i < 60; ++i) {
        QByteArray damaged = bytes;
        // Odd numbers cut the file at a random length, which may be 0 and is shorter than the
        // original in any case. Even numbers keep the length and overwrite 32 bytes at random
        // places, possibly the same place twice.
        if (i % 2)
            damaged.truncate(random.bounded(static_cast<int>(damaged.size())));
        else
            for (int k = 0; k < 32; ++k)
                damaged[random.bounded(static_cast<int>(damaged.size()))] = static_cast<char>(random.bounded(256));
        const QString path = dir.filePath(QStringLiteral("d%1.mdb").arg(i));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();
        QStringList names;
        // Where the table names can still be read, the tables are read as well, since damage
        // further in shows up only there.
        if (exchange::ExchangeTableNames(path, names, error))
            for (const QString& t : names) {
                sheet::Rows rows;
                exchange::ExchangeReadTable(path, t, rows, error);
            }
    }
}

}  // namespace exporttest

#include "ExportTest.moc"
