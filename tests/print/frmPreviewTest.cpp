/*
 * Drives the preview window the way a person or a calling window does: fill a template, turn
 * pages, print, export, design and save. A test usually sets the window up with open(), adds its
 * options and then calls OpenRptFile, which does the filling and, when asked, the direct print or
 * the export. Dialogs are replaced by scripted answers and hooks, and printers by a PDF file or a
 * server that answers as told, so results are read from message texts, files and the error log.
 * These replacements are global, so a test that sets a hook or server puts the earlier state back.
 */
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/SheetView.h"
#include "platform/sheet/CsvFile.h"
#include "platform/report/TabFile.h"
#include "print/PicturePrint.h"
#include "print/PrintServer.h"
#include "print/frmPreview.h"
#include "foundation/ErrorLog.h"
#include "foundation/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "platform/report/PdfTextLayer.h"
#include "tests/print/RunRecords.h"
#include "tests/support/TestEnv.h"
#include "tests/platform/sheet/SheetFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QComboBox>
#include <QLineEdit>
#include <QGraphicsView>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QTabBar>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include "foundation/ShellUtil.h"
#include "tests/support/PdfPrinter.h"
#include <QUrl>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

namespace {

// A bill template: annotations, a head field, a parameter cell, the band and totals.
report::Sheet billTemplate(int minRows)
{
    // Row 1 carries settings, rows 2 to 5 the bill. The minimum number of rows sits in cell (1,2),
    // the cell the designer's SetMinRows command changes.
    report::Sheet s(5, 3);
    s.SetUserValue({1, 1, 1, 1}, 1);
    s.SetUserValue({1, 2, 1, 2}, minRows);
    s.SetText(2, 1, QStringLiteral("单号：{Code}"));
    // The parameter's name is kept as the cell's user string, apart from its text, and the value
    // appears in the cell when the report is filled.
    s.SetUserString(2, 3, QStringLiteral("l_corpname"));
    // Square brackets mark the fields of the repeating row and braces a head field, so row 3 is
    // repeated once per line and row 2 is not.
    s.SetText(3, 1, QStringLiteral("[_Row]"));
    s.SetText(3, 2, QStringLiteral("[Name]"));
    s.SetText(3, 3, QStringLiteral("[Qty]"));
    // The sum covers the whole band however far it grows: seven lines show 28.
    s.SetText(4, 3, QStringLiteral("=Sum(C3:C0)"));
    s.SetText(5, 1, QStringLiteral("=Page()"));
    return s;
}

report::DataSet head()
{
    report::DataSet d;
    d.fields = {QStringLiteral("Code")};
    d.rows.append({QStringLiteral("CGRK-0001")});
    return d;
}

// The quantity of line i is i, so the total of n lines is n(n+1)/2 and easy to foretell.
report::DataSet lines(int n)
{
    report::DataSet d;
    d.fields = {QStringLiteral("Name"), QStringLiteral("Qty")};
    for (int i = 1; i <= n; ++i)
        d.rows.append({QStringLiteral("镜架%1").arg(i), double(i)});
    return d;
}

// A hash of the file's bytes, taken before and after a step to show that the file was not touched.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Gives each test a folder of its own as program and report folder, with a bill template in it,
// and at most one window in `w`.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The error log is looked for under the program folder, so its Log folder is made here for
        // the tests that read it.
        gProgramPath = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("Log"));
        gDftPathRpt = dir.path();
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        path = dir.filePath(QStringLiteral("采购入库单.tab"));
        ASSERT_TRUE(report::WriteTabFile(path, billTemplate(5)));
    }
    void TearDown() override
    {
        // An empty name ends the printing to a file that a test may have begun.
        testprint::PrintToFile(QString());
        // Deleting null is harmless, but a test whose window has already gone must have set `w` to
        // null first.
        delete w;
    }

    // Prepares a window and stops short of OpenRptFile, because printing and exporting options
    // have to be set before it. It writes over `w`, so an earlier window must be deleted first.
    // Missing data is passed as an invalid QVariant.
    frmPreview* open(int mode, const QString& file, std::optional<report::DataSet> master,
                     std::optional<report::DataSet> detail)
    {
        w = new frmPreview;
        w->Init(mode, file, QString(), master ? QVariant::fromValue(*master) : QVariant(),
                detail ? QVariant::fromValue(*detail) : QVariant());
        w->SetParmsHash({{QStringLiteral("l_corpname"), QStringLiteral("明亮眼镜店")}}, QString(), nullptr);
        return w;
    }

    // Takes the messages shown so far and empties the list, so it also serves to throw away what
    // an earlier step said.
    QStringList shownTexts()
    {
        QStringList out;
        for (const auto& s : msgbox::TakeShown())
            out << s.text;
        return out;
    }

    QTemporaryDir dir;
    QString path;
    frmPreview* w = nullptr;
};

TEST_F(Preview, FillsPadsAndNeverWritesTheTemplateBack)
{
    const QByteArray before = digest(path);
    // With a minimum of 5, seven lines are filled up to 10, the next multiple; 10 and 5 already
    // fit; 3 lines stay 3 and get no padding.
    const struct {
        int lines, records;
    } cases[] = {{7, 10}, {10, 10}, {5, 5}, {3, 3}};
    for (const auto& c : cases) {
        open(0, path, head(), lines(c.lines))->OpenRptFile();
        const report::Report& rep = w->Filled();
        EXPECT_EQ(rep.detail.RecordCount(), c.records) << c.lines;
        EXPECT_EQ(rep.sheet.Text(2, 1), QStringLiteral("单号：CGRK-0001"));
        EXPECT_EQ(rep.sheet.Text(2, 3), QStringLiteral("明亮眼镜店"));
        // The band starts in row 3, so the total moves to row 3 plus the records: for seven lines
        // that is row 13, showing 28. The three padding records add nothing to it.
        EXPECT_EQ(report::CellText(rep, 0, 3 + c.records, 3), QString::number(c.lines * (c.lines + 1) / 2));
        // Padding rows show nothing, not even a number.
        EXPECT_EQ(rep.sheet.Text(2 + c.records, 1), c.records > c.lines ? QString() : QString::number(c.records));
        delete w;
        w = nullptr;
    }
    EXPECT_EQ(digest(path), before);
    EXPECT_TRUE(shownTexts().isEmpty());
}

// The template wants a main record and gets none. The head field {Code} then comes out empty,
// while the lines still fill the band, the second one in row 4.
TEST_F(Preview, MasterDetailWithoutMasterBindsThePlainWay)
{
    open(0, path, std::nullopt, lines(2))->OpenRptFile();
    EXPECT_EQ(w->Filled().sheet.Text(2, 1), QStringLiteral("单号："));
    EXPECT_EQ(w->Filled().sheet.Text(4, 2), QStringLiteral("镜架2"));
}

TEST_F(Preview, DataCodesGridAndNothing)
{
    // The code 1001 in the first cell keeps the window from binding the data it was given. Three
    // lines would otherwise make the sheet grow past its three rows; parameters are filled all the
    // same.
    report::Sheet s(3, 2);
    s.SetUserString(1, 1, QStringLiteral("1001"));
    s.SetText(2, 1, QStringLiteral("[Name]"));
    s.SetUserString(3, 1, QStringLiteral("l_corpname"));
    const QString fetch = dir.filePath(QStringLiteral("自取.tab"));
    ASSERT_TRUE(report::WriteTabFile(fetch, s));
    open(0, fetch, head(), lines(3))->OpenRptFile();
    EXPECT_EQ(w->Filled().sheet.Rows(), 3);  // nothing bound
    EXPECT_EQ(w->Filled().sheet.Text(3, 1), QStringLiteral("明亮眼镜店"));
    delete w;

    report::Sheet g(1, 1);
    // The code 1000 asks for the grid's content in place of bound records.
    g.SetUserString(1, 1, QStringLiteral("1000"));
    const QString fromGrid = dir.filePath(QStringLiteral("表格打印.tab"));
    ASSERT_TRUE(report::WriteTabFile(fromGrid, g));
    grid::Grid grid;
    grid.SetCols(3);
    grid.SetRows(3);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetTextMatrix(0, 1, QStringLiteral("名称"));
    grid.SetTextMatrix(1, 1, QStringLiteral("镜片"));
    grid.SetTextMatrix(2, 2, QStringLiteral("4"));
    w = new frmPreview;
    w->Init(0, fromGrid, QString(), QVariant(), QVariant());
    w->SetParms(QVariantHash{{QStringLiteral("begindate"), QStringLiteral("2026-12-01")}}, QStringLiteral("库存报表"), &grid);
    w->OpenRptFile();
    // The title given to SetParms comes in row 1, the grid's headings in row 3 and its data from
    // row 4. Grid columns count from 0 and sheet columns from 1, so finding grid column 1 in sheet
    // column 1 shows that the fixed column is left out.
    EXPECT_EQ(w->Filled().sheet.Text(1, 1), QStringLiteral("库存报表"));
    EXPECT_EQ(w->Filled().sheet.Text(3, 1), QStringLiteral("名称"));
    EXPECT_EQ(w->Filled().sheet.Text(4, 1), QStringLiteral("镜片"));
    delete w;

    // Without a grid the template shows as it is.
    w = new frmPreview;
    w->Init(0, fromGrid, QString(), QVariant(), QVariant());
    w->OpenRptFile();
    EXPECT_EQ(w->Filled().sheet.Rows(), 1);
}

TEST_F(Preview, MissingAndUnreadableTemplatesSaySo)
{
    open(0, dir.filePath(QStringLiteral("没有.tab")), head(), lines(1))->OpenRptFile();
    QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("报表文件"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("不存在!")));
    delete w;

    const QString bad = dir.filePath(QStringLiteral("坏.tab"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    open(0, bad, head(), lines(1))->OpenRptFile();
    shown = shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("打开报表文件出错!")));
    // The person gets the message, and the log must name the method that failed.
    QFile log(dir.filePath(QStringLiteral("Log/ErrorOper.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("OpenRptFile")));

    // Another kind of file is not read and not written.
    const QString other = dir.filePath(QStringLiteral("模板.txt"));
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("text");
    o.close();
    const QByteArray before = digest(other);
    delete w;
    // Opened in design mode and then changed with Bold, so that a write to the file would have
    // both an occasion and a difference to show.
    open(1, other, std::nullopt, std::nullopt)->OpenRptFile();
    w->RunCommand(QStringLiteral("Bold"));
    msgbox::ScriptAnswers({});
    EXPECT_EQ(digest(other), before);
}

TEST_F(Preview, DirectPrintMarksOnlyAfterPrinting)
{
    const QString pdf = dir.filePath(QStringLiteral("打印.pdf"));
    testprint::PrintToFile(pdf);
    int printed = 0;
    open(0, path, head(), lines(3));
    w->SetOnPrinted([&] { ++printed; });
    // With this set, OpenRptFile prints before it returns, which is why the counter can be checked
    // straight after it.
    w->SetDirectToPrint(1);
    w->OpenRptFile();
    EXPECT_EQ(printed, 1);
    // The window's result: 1 once printed, 2 after a refused print.
    EXPECT_EQ(w->mRet, 1);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // The window closes itself about a second later.
    QPointer<frmPreview> guard(w);
    // With this attribute the window's own close also deletes it. The QPointer turns null at that
    // moment, and `w` is cleared so that TearDown does not delete it again.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 3000);
    w = nullptr;

    // A print that fails marks nothing.
    testprint::PrintToFile(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    open(0, path, head(), lines(3));
    w->SetOnPrinted([&] { ++printed; });
    // This window has no direct print set, so the print is asked for by hand. The counter must
    // stay at the 1 from the first part.
    w->OpenRptFile();
    EXPECT_FALSE(w->PrintNow());
    EXPECT_EQ(printed, 1);
}

// A printer that cannot take the job (here one writing a file it cannot
// write): the print says why, is logged and counts as not printed.
TEST_F(Preview, APrintThePrinterCannotTakeSaysWhyAndIsLogged)
{
    // A plain file in the place of a folder: the second target below fails because of it, the
    // first because its folders do not exist.
    QFile plain(dir.filePath(QStringLiteral("文件")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString targets[] = {dir.filePath(QStringLiteral("no/such/folder/x.pdf")),
                               dir.filePath(QStringLiteral("文件/x.pdf"))};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        testprint::PrintToFile(target);
        // The printer's own reason goes to the error log, not to the person.
        const QString told = QStringLiteral("打印失败！打印机：") + testprint::PdfPrinter::kQueue
                             + QStringLiteral("\n打印服务没有接受这个打印任务，原因已经写入错误日志！");
        open(0, path, head(), lines(3))->OpenRptFile();
        // Discards what opening may have said, so that the comparison sees the print's message
        // alone.
        shownTexts();
        EXPECT_FALSE(w->PrintNow());
        EXPECT_EQ(shownTexts(), QStringList{told});
        // A picture print with an empty drawing function fails at the same printer and must tell
        // the person the same words.
        EXPECT_FALSE(print::PrintPicture(QSizeF(100, 100), w, [](QPainter&, const QRectF&, report::TextLog&) {}));
        EXPECT_EQ(shownTexts(), QStringList{told});
        QFile log(ErrLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(logged.contains(QStringLiteral("PrintDirect")) && logged.contains(QStringLiteral("PrintPicture")));
        // Twice for two prints, one from each path. The log is removed at the end of the round so
        // that the next target is counted from nothing.
        EXPECT_EQ(logged.count(target), 2);
        EXPECT_EQ(logged.count(testprint::PdfPrinter::kQueue), 2);
        log.close();
        log.remove();
        delete w;
        w = nullptr;
    }
}

TEST_F(Preview, ExportWritesAWorkbookAndAFailureSaysSo)
{
    const QString book = dir.filePath(QStringLiteral("导出.xls"));
    // The export asks whether to open the file, so the answer has to be ready before OpenRptFile
    // runs.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    open(0, path, head(), lines(4));
    w->SetExportExcel(1, book);
    w->OpenRptFile();
    // Asked for as .xls, written as .xlsx.
    EXPECT_TRUE(QFileInfo::exists(book + QLatin1Char('x')));
    EXPECT_TRUE(w->isVisible());  // not opened: the window stays with the report
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！")});

    // The folder does not exist. Both kinds of export must return false and show a message,
    // neither of them silently giving up.
    EXPECT_FALSE(w->ExportExcel(dir.filePath(QStringLiteral("no/such/x.xlsx"))));
    EXPECT_FALSE(w->ExportPdf(dir.filePath(QStringLiteral("no/such/x.pdf"))));
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("导出失败！")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("导出失败！")));
}

// 导出 → 是 opens the written workbook with the desktop's program; without one
// the person is told, and the preview stays open.
TEST_F(Preview, OpeningTheExportedWorkbookSaysWhenNoProgramOpensIt)
{
    for (const bool program : {true, false}) {
        SCOPED_TRACE(program ? "a program" : "no program");
        QStringList asked;
        // Stands in for the desktop: it notes the file it was asked to open and answers whether a
        // program took it. It refers to this round's `asked`, so the earlier opener is put back
        // before the round ends.
        const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
            asked << url.toLocalFile();
            return program;
        });
        delete w;
        w = nullptr;
        const QString book = dir.filePath(QStringLiteral("导出.xls"));
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        open(0, path, head(), lines(4));
        w->SetExportExcel(1, book);
        w->OpenRptFile();
        SetUrlOpener(previous);
        // Asked exactly once, with the full path of the .xlsx that was really written and not the
        // .xls name given.
        EXPECT_EQ(asked, QStringList{QFileInfo(book + QLatin1Char('x')).absoluteFilePath()});
        QStringList expected{QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！")};
        if (!program)
            expected << QStringLiteral("本机没有可以打开【导出.xlsx】的程序！");
        EXPECT_EQ(shownTexts(), expected);
    }
}

TEST_F(Preview, AnExportWritesTheTypeItsNameSays)
{
    // The bar's export with a CSV file chosen, and an export asked for under a CSV name.
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{dir.filePath(QStringLiteral("单.csv"))}; });
    open(0, path, head(), lines(4))->OpenRptFile();
    QAction* bar = nullptr;
    // The button is found by its caption, as it has no name the test could use.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == QStringLiteral("导出电子表格"))
            bar = a;
    ASSERT_NE(bar, nullptr);
    shownTexts();
    bar->trigger();
    SetFileDialogHook({});
    // The bar's export says where it saved.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("已经成功导出到【") + dir.filePath(QStringLiteral("单.csv"))
                                        + QStringLiteral("】！")});
    delete w;
    w = nullptr;
    msgbox::ScriptAnswers({msgbox::Answer::No});
    open(0, path, head(), lines(4));
    // This export goes through OpenRptFile and asks whether to open the file, where the bar's
    // export above only tells where it saved.
    w->SetExportExcel(1, dir.filePath(QStringLiteral("出.csv")));
    w->OpenRptFile();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！")});
    for (const char* name : {"单.csv", "出.csv"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromUtf8(name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // An .xlsx file is a zip archive and begins with PK.
        EXPECT_FALSE(f.read(2) == "PK");  // no workbook under a CSV name
        sheet::Rows rows;
        QString error;
        ASSERT_TRUE(sheet::ReadCsvFile(file, rows, error)) << error.toStdString();
        // The head with its parameter, the fourth line, and the total under the quantities.
        const auto rowOf = [&](int col, const QString& text) {
            // Gives the first row whose cell in that column is exactly the text, or -1. A row too
            // short for the column counts as empty there.
            for (qsizetype r = 0; r < rows.size(); ++r)
                if (rows[r].value(col) == text)
                    return r;
            return qsizetype(-1);
        };
        const qsizetype head = rowOf(0, QStringLiteral("单号：CGRK-0001"));
        ASSERT_GE(head, 0);
        EXPECT_EQ(rows[head].value(2), QStringLiteral("明亮眼镜店"));
        const qsizetype fourth = rowOf(1, QStringLiteral("镜架4"));
        ASSERT_GT(fourth, head);
        // The quantities are 1 to 4, so 10 can only be their total, and it must stand below the
        // last line.
        EXPECT_GT(rowOf(2, QStringLiteral("10")), fourth);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("单.xlsx"))));
}

// A workbook holds the numbers as the preview shows them (a half to the even
// neighbour), each in the format that shows it, so that a spreadsheet program
// shows and sums the same; a CSV file holds them as shown, without grouping
// commas.
TEST_F(Preview, ExportsHoldTheNumbersAPersonSums)
{
    // Row 2 is the band, row 3 the total and row 4 a head field with its format inside the braces.
    // Two records push the last two rows down by one.
    report::Sheet s(4, 4);
    s.SetText(2, 1, QStringLiteral("[Name]"));
    s.SetText(2, 2, QStringLiteral("[Price]"));
    s.SetText(2, 3, QStringLiteral("[Qty]"));
    s.SetText(2, 4, QStringLiteral("[Amount]"));
    s.SetText(3, 4, QStringLiteral("=Sum(D2:D0)"));
    s.SetText(4, 3, QStringLiteral("{Qty:0.0#}"));
    s.At(2, 2).format = QStringLiteral("0.00");
    s.At(2, 3).format = QStringLiteral("0.##");
    s.At(2, 4).format = QStringLiteral("#,##0.00");
    s.At(3, 4).format = QStringLiteral("#,##0.00");
    const QString file = dir.filePath(QStringLiteral("出库.tab"));
    ASSERT_TRUE(report::WriteTabFile(file, s));
    report::DataSet d;
    d.fields = {QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Qty"), QStringLiteral("Amount")};
    // 0.125 and 1778.125 are exact in binary, so they are true halves: they show as 0.12 and
    // 1,778.12, where rounding halves up would give 0.13 and 1,778.13.
    d.rows.append({QStringLiteral("镜片"), 0.125, 4.0, 1778.125});
    d.rows.append({QStringLiteral("镜架"), 12.0, 4.25, 51.0});
    open(0, file, std::nullopt, d)->OpenRptFile();
    // The total counts the amount of a thousand and more that it shows with a separator.
    EXPECT_EQ(report::CellText(w->Filled(), 0, 2, 4), QStringLiteral("1,778.12"));
    EXPECT_EQ(report::CellText(w->Filled(), 0, 4, 4), QStringLiteral("1,829.12"));
    const QString book = dir.filePath(QStringLiteral("出库.xlsx"));
    ASSERT_TRUE(w->ExportExcel(book));
    // The cells stand at their places in the filled sheet, so the template's row 4 is read as C5.
    // A whole number under 0.## goes out as 0, since a spreadsheet would show 4 under that format
    // with a bare decimal point.
    const struct {
        const char* ref;
        const char* value;
        const char* format;
    } cells[] = {{"B2", "0.12", "0.00"},        {"C2", "4", "0"},          {"D2", "1778.12", "#,##0.00"},
                 {"C3", "4.25", "0.##"},        {"D3", "51", "#,##0.00"},  {"D4", "1829.12", "#,##0.00"},
                 {"C5", "4", "0.0#"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.ref);
        const sheetfiles::CellNumber n = sheetfiles::CellOf(book, QString::fromLatin1(c.ref));
        EXPECT_EQ(n.value, QString::fromLatin1(c.value));
        EXPECT_EQ(n.format, QString::fromLatin1(c.format));
    }

    const QString csv = dir.filePath(QStringLiteral("出库.csv"));
    ASSERT_TRUE(w->ExportExcel(csv));
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::ReadCsvFile(csv, rows, error)) << error.toStdString();
    ASSERT_GE(rows.size(), 4);
    // The rows of the file count from 0, so this is the band's first record. The amount has lost
    // the comma that the preview shows.
    EXPECT_EQ(rows.at(1), (QStringList{QStringLiteral("镜片"), QStringLiteral("0.12"), QStringLiteral("4"),
                                       QStringLiteral("1778.12")}));
    EXPECT_EQ(rows.at(3).value(3), QStringLiteral("1829.12"));
}

TEST_F(Preview, DesignerChangesAndSaves)
{
    open(1, path, head(), lines(2))->OpenRptFile();
    ASSERT_EQ(w->Mode(), 1);
    report::SheetView* view = w->DesignView();
    // Selects a block given in sheet cells, which count from 1, in a model that counts from 0. The
    // current cell is set as well, at the block's first corner.
    auto select = [&](int r1, int c1, int r2, int c2) {
        view->selectionModel()->clearSelection();
        view->setCurrentIndex(view->model()->index(r1 - 1, c1 - 1));
        view->selectionModel()->select(QItemSelection(view->model()->index(r1 - 1, c1 - 1), view->model()->index(r2 - 1, c2 - 1)),
                                       QItemSelectionModel::ClearAndSelect);
    };
    select(2, 1, 2, 2);
    w->RunCommand(QStringLiteral("Bold"));
    w->RunCommand(QStringLiteral("Horz Center"));
    w->cmbFontSize->setCurrentText(QStringLiteral("14"));
    // Raises the signal of a pressed Enter, since a size typed into the box is taken over by that
    // key.
    w->cmbFontSize->lineEdit()->returnPressed();
    w->RunCommand(QStringLiteral("cell combination"));
    // Chosen before DrawLine, which draws with the style set at that time.
    w->cmbLineStyle->setCurrentIndex(1);
    select(3, 1, 4, 3);
    w->DrawLine(1);
    select(3, 3, 3, 3);
    w->RunCommand(QStringLiteral("SumVert"));
    select(5, 2, 5, 2);
    w->RunCommand(QStringLiteral("PAGE"));
    // Replaces the input window, which would wait for a person, with one that confirms and answers
    // 8. The saved template must then have 8 as its minimum in cell (1,2).
    w->inputBox = [](const QString&, const QString&, const QString&, bool* ok) {
        *ok = true;
        return QStringLiteral("8");
    };
    w->RunCommand(QStringLiteral("SetMinRows"));
    w->RunCommand(QStringLiteral("Save"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("保存文件【") + path + QStringLiteral("】成功！")});

    // Read back from the file, so that the checks cover saving and not just the window's own
    // sheet.
    report::Sheet saved;
    ASSERT_TRUE(report::ReadTabFile(path, saved));
    EXPECT_TRUE(saved.At(2, 1).bold && saved.At(2, 2).bold);
    EXPECT_EQ(saved.At(2, 1).hAlign, 2);
    EXPECT_EQ(saved.At(2, 2).fontSize, 14);
    // Asked about (2,2), the sheet answers with the whole merged block from (2,1) to (2,2).
    EXPECT_EQ(saved.MergeAt(2, 2), (report::Range{2, 1, 2, 2}));
    EXPECT_EQ(saved.At(3, 1).border[report::Top], 1);
    EXPECT_EQ(saved.At(4, 3).border[report::Right], 1);
    EXPECT_EQ(saved.Text(4, 3), QStringLiteral("=Sum(C3:C0)"));
    EXPECT_EQ(saved.Text(5, 2), QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""));
    EXPECT_EQ(saved.UserValue(1, 2), 8);
    EXPECT_EQ(saved.UserValue(1, 1), 1);  // annotations kept

    // Save as names the new file; the window keeps its template.
    const QString copy = dir.filePath(QStringLiteral("副本.tab"));
    // The copy gets the content, but FileName() stays with the first file, so a later Save still
    // goes there.
    EXPECT_TRUE(w->SaveTemplateAs(copy));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("另存为文件【") + copy + QStringLiteral("】成功！")});
    EXPECT_EQ(w->FileName(), path);
}

TEST_F(Preview, LeavingTheDesignerAsksAndNoDropsTheChanges)
{
    open(1, path, head(), lines(2))->OpenRptFile();
    const QByteArray before = digest(path);
    // Model index (1,0) is sheet cell (2,1), the cell checked for italics below.
    w->DesignView()->setCurrentIndex(w->DesignView()->model()->index(1, 0));
    w->RunCommand(QStringLiteral("Italic"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    // Going back to the preview tab is what raises the question about unsaved changes. The answer
    // No must take the change out of the template in memory as well as keep it out of the file.
    w->tabRpt->setCurrentIndex(0);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("报表已经修改,是否保存更改?")});
    EXPECT_EQ(w->Mode(), 0);
    EXPECT_FALSE(w->TemplateSheet().At(2, 1).italic);
    EXPECT_EQ(digest(path), before);
    EXPECT_EQ(w->Filled().sheet.Text(2, 1), QStringLiteral("单号：CGRK-0001"));

    // Back and forth without changes asks nothing.
    w->tabRpt->setCurrentIndex(1);
    w->tabRpt->setCurrentIndex(0);
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(Preview, FixedHeaderRowsToggle)
{
    open(1, path, head(), lines(2))->OpenRptFile();
    // Model row 2 is sheet row 3. The command fixes all rows down to the current one, hence 3;
    // given again it takes them back to 0, without a message.
    w->DesignView()->setCurrentIndex(w->DesignView()->model()->index(2, 0));
    w->RunCommand(QStringLiteral("SetRowLabel"));
    EXPECT_EQ(w->TemplateSheet().headerRows, 3);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("已经成功设置将前【3】行固定行表头！")});
    w->RunCommand(QStringLiteral("SetRowLabel"));
    EXPECT_EQ(w->TemplateSheet().headerRows, 0);
    EXPECT_TRUE(shownTexts().isEmpty());
}

// A long list's preview holds a run of pages and draws another when a page
// beyond it is turned to; the bar's page number follows every turn. While a
// run is drawn the windows answer (the bar's 取消): the view, whose pages the
// drawing frees, is not painted, and the designer tab, whose way back fills
// the report again under the drawing, does not switch.
TEST_F(Preview, ALongListsPagesTurnAcrossRunsAndAreNotPaintedWhileDrawn)
{
    open(0, path, std::nullopt, std::nullopt);
    // The records come through a source that hands out runs on demand, not as a finished data set.
    w->SetRecords(std::make_shared<printtest::RunRecords>(lines(6000)));
    w->resize(900, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Loaded(); }));
    const int pages = w->PageCount();
    // The steps below go to page 101, so the list has to be longer than that for the turns across
    // runs to mean something.
    ASSERT_GT(pages, 101);
    auto* view = w->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(view, nullptr);
    const auto turn = [&](const QString& caption) {
        for (QAction* a : w->tbPreview->actions())
            if (a->text() == caption)
                a->trigger();
    };
    // Checks the window's page and the bar's text together, since each could change without the
    // other.
    const auto shows = [&](int page) {
        EXPECT_EQ(w->CurrentPage(), page);
        EXPECT_EQ(w->lblPages->text(), QStringLiteral("  第%1页 共%2页").arg(page).arg(pages));
    };

    // Uncovered and switched to the designer and back while the next run is drawn.
    w->ShowPage(50);
    shows(50);
    // Starts as true so that the check after the turn fails if the timer never got to run while
    // the pages were drawn.
    bool viewShownMeanwhile = true;
    // A timer of zero fires as soon as events are handled. The turn below is a direct call, so
    // this can run in its midst only because drawing lets events through.
    QTimer::singleShot(0, w, [&] {
        viewShownMeanwhile = view->isVisible();
        // Forces a paint of the whole window at the moment when the view's pages are being
        // replaced.
        w->grab();
        w->tabRpt->setCurrentIndex(1);
        w->tabRpt->setCurrentIndex(0);
    });
    turn(QStringLiteral("下一页"));
    EXPECT_FALSE(viewShownMeanwhile);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(w->Mode(), 0);
    EXPECT_EQ(w->tabRpt->currentIndex(), 0);
    // Going to the designer and back during the drawing must not even raise the question about
    // saving.
    EXPECT_TRUE(shownTexts().isEmpty());
    shows(51);

    struct Step {
        const char* act;  // a bar button, or nothing for a jump
        int page;
    };
    // Each step starts from the page the last one reached. Forward on the last page and back on
    // page 1 must stay where they are.
    const Step steps[] = {{"上一页", 50}, {nullptr, 101}, {"上一页", 100}, {nullptr, pages}, {"下一页", pages},
                          {nullptr, 1},   {"上一页", 1},   {nullptr, 77}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        if (s.act)
            turn(QString::fromUtf8(s.act));
        else
            w->ShowPage(s.page);
        shows(s.page);
    }
}

// The preview opens wholly on the screen, most of it the first time, and
// its PDF goes by default to the user's documents.
TEST_F(Preview, OpensOnTheScreenAndSavesPdfsInTheDocuments)
{
    print::PreviewRequest request;
    request.templateFile = path;
    request.master = head();
    request.detail = lines(3);
    // Not modal, so that ShowPreview returns while the window is open. It deletes itself when
    // closed, which is why it is held in a QPointer.
    request.modal = false;
    QPointer<frmPreview> shown = print::ShowPreview(std::move(request));
    ASSERT_FALSE(shown.isNull());
    const QRect area = shown->screen()->availableGeometry();
    // The frame is included, so the title bar and borders have to lie on the screen too.
    EXPECT_TRUE(area.contains(shown->frameGeometry()));
    EXPECT_GE(shown->width(), area.width() * 8 / 10);
    EXPECT_GE(shown->height(), area.height() * 8 / 10);
    QTRY_VERIFY(shown->Loaded());

    QTemporaryDir home;
    // On Unix the documents folder is derived from HOME, so a temporary home makes the expected
    // folder known and keeps the user's own out of it.
    const testenv::ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    // A text that is no folder: it stays if the dialog was never asked for, and the failure then
    // says so.
    QString folder = QStringLiteral("<not asked>");
    // Notes the folder the dialog would open in, and an empty list answers as a person who
    // cancels, so no PDF is written.
    SetFileDialogHook([&folder](const FileDialogRequest& r) {
        folder = r.folder;
        return QStringList();
    });
    for (QAction* a : shown->tbPreview->actions())
        if (a->text() == QStringLiteral("导出PDF"))
            a->trigger();
    SetFileDialogHook({});
    EXPECT_EQ(folder, home.filePath(QStringLiteral("Documents")));
    shown->close();
    QTRY_VERIFY(shown.isNull());
}

// A preview that an export or a direct print never showed keeps no place, and
// a stored place too small to use is not taken: the next preview opens usable.
TEST_F(Preview, APlaceNeverShownOrTooSmallIsNotTaken)
{
    const QString positions = RegPositionsKey() + QStringLiteral("\\frmPreview");
    const auto request = [this](bool directPrint) {
        print::PreviewRequest r;
        r.templateFile = path;
        r.master = head();
        r.detail = lines(3);
        r.modal = false;
        r.directPrint = directPrint;
        return r;
    };
    const auto usable = [](const frmPreview* shown) {
        const QRect area = shown->screen()->availableGeometry();
        return shown->width() >= area.width() * 8 / 10 && shown->height() >= area.height() * 8 / 10;
    };
    // Starts without a stored place, so the first window below shows whether the direct print left
    // one behind.
    registry::DeleteKey(positions);
    testprint::PrintToFile(dir.filePath(QStringLiteral("打印.pdf")));
    QPointer<frmPreview> printed = print::ShowPreview(request(true));
    // A direct print closes and deletes its own window after a short while.
    QTRY_VERIFY_WITH_TIMEOUT(printed.isNull(), 3000);

    QPointer<frmPreview> shown = print::ShowPreview(request(false));
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(usable(shown));
    QTRY_VERIFY(shown->Loaded());
    // A place that cannot be used, stored on closing.
    shown->resize(125, 119);
    shown->close();
    QTRY_VERIFY(shown.isNull());

    shown = print::ShowPreview(request(false));
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(usable(shown));
    QTRY_VERIFY(shown->Loaded());
    shown->close();
    QTRY_VERIFY(shown.isNull());
    // The stored place outlives the test, so it is removed for those that follow.
    registry::DeleteKey(positions);
}

// A preview opens with the page as wide as the window, where its text reads,
// not the whole page shrunk into the window's height.
TEST_F(Preview, APreviewOpensWithThePageAsWideAsTheWindow)
{
    const QString positions = RegPositionsKey() + QStringLiteral("\\frmPreview");
    registry::DeleteKey(positions);
    print::PreviewRequest r;
    r.templateFile = path;
    r.master = head();
    r.detail = lines(3);
    r.modal = false;
    QPointer<frmPreview> shown = print::ShowPreview(r);
    ASSERT_FALSE(shown.isNull());
    QTRY_VERIFY(shown->Loaded());
    auto* page = shown->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->zoomMode(), QPrintPreviewWidget::FitToWidth);
    // A whole A4 page in the window's height would be well under half its width.
    auto* view = page->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    // The view has no width until its pages are laid out, and the measurement below would come out
    // as zero.
    QTRY_VERIFY(view->sceneRect().width() > 0);
    // The horizontal scale times the width of the scene gives the page's width in pixels on the
    // screen, which can be compared with the visible area.
    const double shownWidth = view->transform().m11() * view->sceneRect().width();
    EXPECT_GT(shownWidth, view->viewport()->width() * 0.8) << shownWidth << " of " << view->viewport()->width();
    shown->close();
    QTRY_VERIFY(shown.isNull());
    registry::DeleteKey(positions);
}

// The print server as it answers: one queue, which takes jobs or refuses
// them as a stopped or rejecting queue does.
class OneQueueServer : public print::PrintServer {
public:
    QStringList Queues() const override { return {QStringLiteral("前台打印机")}; }
    // No default: the program's own choice of printer is left as it was.
    QString DefaultQueue() const override { return {}; }
    int Submit(const QString& queue, const QString& pdf, const QString&, int copies, QString* error) override
    {
        submitted << queue;
        QFile f(pdf);
        // Reads the first bytes during the call, because the file is the caller's and need not
        // exist afterwards.
        handed = f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
        this->copies = copies;
        // A refusal is told by job number 0 together with a reason; a number other than 0, such as
        // the 17 below, means the job was taken.
        if (!accepting) {
            *error = QStringLiteral("The printer or class is not accepting jobs.");
            return 0;
        }
        return 17;
    }
    bool accepting = true;
    QStringList submitted;
    QByteArray handed;
    int copies = 0;
};

TEST(PrintRefusal, TheServersReasonsAreToldInTheProgramsWords)
{
    // Maps the server's English reasons to what the person reads. Forbidden and Unauthorized share
    // one text, and a reason that is not known falls back to the general words that point to the
    // error log.
    const struct {
        const char* reason;
        QString words;
    } cases[] = {
        {"The printer or class is not accepting jobs.", QStringLiteral("打印机现在不接受打印任务（已经停用或者拒绝打印），请检查打印机的设置！")},
        {"The printer or class does not exist.", QStringLiteral("打印机不存在，请在打印机设置中重新选择打印机！")},
        {"Forbidden", QStringLiteral("打印服务不允许这个用户使用这台打印机！")},
        {"Unauthorized", QStringLiteral("打印服务不允许这个用户使用这台打印机！")},
        {"Connection refused", QStringLiteral("无法连接到打印服务，请确定打印服务已经开启！")},
        {"client-error-document-format-not-supported", QStringLiteral("打印服务没有接受这个打印任务，原因已经写入错误日志！")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::RefusalWords(QString::fromLatin1(c.reason)), c.words) << c.reason;
}

// A print counts only when the print server took the job: a queue that
// refuses it says so and leaves the bill unmarked.
TEST_F(Preview, APrintTheServerRefusesSaysSoAndMarksNothing)
{
    OneQueueServer server;
    // The server is a local object known to the program by pointer, so the former one has to be
    // set again before the test returns.
    print::PrintServer* const before = print::SetServer(&server);
    for (const bool accepting : {false, true}) {
        SCOPED_TRACE(accepting ? "accepting" : "refusing");
        server.accepting = accepting;
        server.submitted.clear();
        int printed = 0;
        open(0, path, head(), lines(3));
        w->SetOnPrinted([&] { ++printed; });
        w->SetPrinter(QStringLiteral("前台打印机"));
        w->OpenRptFile();
        shownTexts();
        // The return value, the callback and mRet must agree: 1, one call and 1 for a job taken;
        // false, no call and 2 for a refused one.
        EXPECT_EQ(w->PrintNow(), accepting);
        EXPECT_EQ(server.submitted, QStringList{QStringLiteral("前台打印机")});
        // The signature at the start of a PDF file shows that a finished document was handed over
        // in both rounds.
        EXPECT_EQ(server.handed, QByteArray("%PDF-"));
        EXPECT_EQ(server.copies, 1);
        EXPECT_EQ(printed, accepting ? 1 : 0);
        EXPECT_EQ(w->mRet, accepting ? 1 : 2);
        // The server's reason in the log, the program's words in the message.
        EXPECT_EQ(shownTexts(), accepting ? QStringList()
                                          : QStringList{QStringLiteral("打印失败！打印机：前台打印机\n"
                                                                       "打印机现在不接受打印任务（已经停用或者拒绝打印），请检查打印机的设置！")});
        // (The refusing round runs first; the accepting one adds nothing.)
        EXPECT_EQ(testenv::ErrorLogLines().filter(QStringLiteral("The printer or class is not accepting jobs.")).size(), 1);
        delete w;
        w = nullptr;
    }
    print::SetServer(before);
}

}  // namespace
