// The template designer driven as a person would: each command opens its
// dialog, the answer changes the template, the change survives saving and
// opening again, and it prints.
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/FillEngine.h"
#include "platform/report/Renderer.h"
#include "platform/report/SheetView.h"
#include "platform/report/TabFile.h"
#include "print/dlgCellSet.h"
#include "print/dlgCellShift.h"
#include "print/dlgChartWizard.h"
#include "print/dlgFunctionList.h"
#include "print/dlgLineStyle.h"
#include "print/dlgPageSetup.h"
#include "print/dlgPrintSet.h"
#include "print/dlgSlashLine.h"
#include "print/frmPreview.h"
#include "tests/support/PdfText.h"
#include "tests/support/PictureHead.h"
#include "tests/support/PdfPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace designertest {

// Answers the next modal dialog of its kind and presses OK.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> answer)
{
    // The timer is queued before the command that opens the dialog and fires once that dialog's
    // own event loop runs, so whenShown has to be called ahead of the click. The lambda takes a
    // copy of the answer, since whenShown has returned by then.
    QTimer::singleShot(0, [answer] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        answer(*d);
        // Pressing OK takes the dialog through its own checks, which a direct accept() could pass
        // by; accept() serves a dialog that has no button box.
        if (auto* box = d->template findChild<QDialogButtonBox*>())
            box->button(QDialogButtonBox::Ok)->click();
        else
            d->accept();
    });
}

// Works at the top level and from inside another dialog's answer: activeModalWidget() gives the
// topmost modal widget, which is the colour dialog while it is open.
void pickColor(const QColor& color)
{
    whenShown<QColorDialog>([color](QColorDialog& d) { d.setCurrentColor(color); });
}

// One record, whose Code fills the {Code} cell in row 2 of the template.
report::DataSet head()
{
    report::DataSet d;
    d.fields = {QStringLiteral("Code")};
    d.rows.append({QStringLiteral("XSCK-0001")});
    return d;
}

// Three records, so the record row 4 fills rows 4 to 6 and whatever stood below it prints two rows
// lower. The quantities add up to 10, which the sum tests look for.
report::DataSet lines()
{
    report::DataSet d;
    d.fields = {QStringLiteral("Name"), QStringLiteral("Qty")};
    d.rows.append({QStringLiteral("镜架"), 5.0});
    d.rows.append({QStringLiteral("镜片"), 3.0});
    d.rows.append({QStringLiteral("护理液"), 2.0});
    return d;
}

// Gives each test a designer opened on a small template saved in a temporary folder: {Code} in row
// 2, column heads in row 3, the record fields in row 4, and rows 5 to 8 empty. Tests select cells,
// trigger commands by name, then look at the live sheet, the file read back or the filled report.
class Designer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both paths lead to the temporary folder; the test of the Open command expects the file
        // dialog to start there.
        gProgramPath = dir.path();
        gDftPathRpt = dir.path();
        // Scripted message boxes are noted down and answered without a user, so a question cannot
        // hold up the run. Taking the list empties it, which drops what an earlier test left.
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        path = dir.filePath(QStringLiteral("单据.tab"));
        report::Sheet s(8, 4);
        s.SetUserValue({1, 1, 1, 1}, 1);
        s.SetText(2, 1, QStringLiteral("单号：{Code}"));
        s.SetText(3, 1, QStringLiteral("名称"));
        s.SetText(3, 2, QStringLiteral("数量"));
        s.SetText(4, 1, QStringLiteral("[Name]"));
        s.SetText(4, 2, QStringLiteral("[Qty]"));
        // Columns 120 wide put column 2 at x 120 and column 3 at x 240 on the 96 dpi page image;
        // the pixel checks count on these positions.
        for (int c = 1; c <= 4; ++c)
            s.SetColWidth(c, 120);
        ASSERT_TRUE(report::WriteTabFile(path, s));
        w = new frmPreview;
        w->resize(1000, 700);
        w->Init(1, path, QString(), QVariant::fromValue(head()), QVariant::fromValue(lines()));
        w->show();
        w->OpenRptFile();
    }
    void TearDown() override
    {
        // The hooks tests install hold references to their own local variables, which are gone by
        // now, so the hook is cleared before another test can call it.
        SetFileDialogHook({});
        testprint::PrintToFile(QString());
        // Deleting a widget sends it no close event, so a template left with changes does not
        // bring up the question about saving.
        delete w;
        msgbox::TakeShown();
    }
    // Selects a block of cells counted from 1, as the sheet counts them; the model counts from 0.
    // The current cell is set first because that changes the selection too, and the block then
    // replaces it.
    void select(int r1, int c1, int r2, int c2)
    {
        report::SheetView* v = w->DesignView();
        v->setCurrentIndex(v->model()->index(r1 - 1, c1 - 1));
        v->selectionModel()->select(QItemSelection(v->model()->index(r1 - 1, c1 - 1), v->model()->index(r2 - 1, c2 - 1)),
                                    QItemSelectionModel::ClearAndSelect);
    }
    // Finds the action by its object name, spaces and case included. The assertion leaves this
    // helper but not the test that called it.
    void click(const QString& key)
    {
        QAction* a = w->findChild<QAction*>(key);
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }
    // Saves through the toolbar and reads the file back.
    report::Sheet saved()
    {
        // Messages are thrown away after saving, so a test that counts its own messages must take
        // them before it calls saved().
        click(QStringLiteral("Save"));
        msgbox::TakeShown();
        report::Sheet back;
        EXPECT_TRUE(report::ReadTabFile(path, back));
        return back;
    }
    // The first page of the template filled with the head and lines, at 96 dpi.
    QImage printed(const report::Sheet& tpl)
    {
        const report::DataSet h = head();
        const report::Report rep = report::Fill(tpl, &h, lines());
        QImage image(800, 800, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the page needs a white ground before anything is
        // drawn on it.
        image.fill(Qt::white);
        QPainter painter(&image);
        report::RenderPage(painter, rep, 0, 96);
        return image;
    }

    QTemporaryDir dir;
    QString path;
    frmPreview* w = nullptr;
};

}  // namespace designertest

using designertest::Designer;
using designertest::pickColor;
using designertest::whenShown;

// Sets paper and printer through their dialogs, then checks the settings in the saved file and the
// paper size in a PDF printed from the designer.
TEST_F(Designer, PageAndPrinterSettingsSurviveAndShapeThePaper)
{
    whenShown<dlgPageSetup>([](dlgPageSetup& d) {
        d.cmbPaper->setCurrentIndex(d.cmbPaper->findData(QStringLiteral("Custom")));
        d.txtWidth->setValue(241);
        d.txtHeight->setValue(140);
        d.optLandscape->setChecked(true);
        d.txtMargin[0]->setValue(5);
        d.optScale->setChecked(true);
        d.txtScale->setValue(80);
    });
    click(QStringLiteral("PrintPaperSet"));
    whenShown<dlgPrintSet>([](dlgPrintSet& d) {
        // The first entry is saved as an empty printer name, as the check below shows.
        d.cmbPrinter->setCurrentIndex(0);
        d.txtCopies->setValue(3);
    });
    click(QStringLiteral("PrintSet"));
    const report::Sheet back = saved();
    EXPECT_EQ(back.page.paper, QStringLiteral("Custom"));
    EXPECT_TRUE(back.page.landscape);
    EXPECT_EQ(back.page.marginLeft, 5);
    EXPECT_EQ(back.page.scale, 80);
    EXPECT_EQ(back.page.copies, 3);
    EXPECT_EQ(back.page.printer, QString());
    // Printed on that paper: 241 x 140 mm turned, so 140 mm (397 points) wide.
    const QString pdf = dir.filePath(QStringLiteral("纸.pdf"));
    testprint::PrintToFile(pdf);
    click(QStringLiteral("Print"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qsizetype box = bytes.indexOf("/MediaBox");
    // The height follows in the same way: 241 / 25.4 * 72 = 683.1, given as 683 points. The scale
    // of 80 leaves the paper size alone.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 397.000000 683.000000]")) << bytes.mid(box, 60).constData();

    // Margins that leave no room are refused; the dialog stays until they do.
    report::PageSetup page;
    // This dialog is never run modally, so OK is pressed directly. A QDialog's result starts out
    // as Rejected and would turn to Accepted if the margins were taken.
    dlgPageSetup d(page);
    d.txtMargin[0]->setValue(100);
    d.txtMargin[2]->setValue(100);
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    ASSERT_EQ(msgbox::TakeShown().size(), 1);
}

TEST_F(Designer, LinesColoursAndCellSettingsSurviveAndPrint)
{
    select(3, 1, 4, 2);
    whenShown<dlgLineStyle>([](dlgLineStyle& d) {
        d.cmbStyle->setCurrentIndex(2);
        d.cmbKind->setCurrentIndex(0);
        // The answer for the colour dialog is queued just before the button that opens it. The
        // click returns once the colour is picked, and only then does whenShown press OK on the
        // line dialog.
        pickColor(QColor(0, 160, 0));
        d.cmdColor->click();
    });
    click(QStringLiteral("Line Style"));
    select(3, 1, 3, 1);
    whenShown<dlgSlashLine>([](dlgSlashLine& d) { d.opt[3]->setChecked(true); });
    click(QStringLiteral("SlashLine"));
    select(2, 1, 2, 1);
    pickColor(QColor(255, 255, 0));
    click(QStringLiteral("cell backcolor"));
    pickColor(QColor(200, 0, 0));
    click(QStringLiteral("text color"));
    select(4, 2, 4, 2);
    whenShown<dlgCellSet>([](dlgCellSet& d) {
        d.lstCategory->setCurrentRow(dlgCellSet::Number);
        d.txtDecimals->setValue(2);
        d.chkThousands->setChecked(true);
        d.cmbHorz->setCurrentIndex(2);
        d.chkShrink->setChecked(true);
    });
    click(QStringLiteral("CellSet"));

    const report::Sheet back = saved();
    // The block's first and last cells are checked, one for the line style and one for the colour,
    // so the setting has to reach both ends of the selection.
    EXPECT_EQ(back.At(3, 1).border[report::Top], 2);
    EXPECT_EQ(back.At(4, 2).borderColor[report::Bottom], QColor(0, 160, 0));
    EXPECT_EQ(back.At(3, 1).slash, 3);
    EXPECT_EQ(back.At(2, 1).backColor, QColor(255, 255, 0));
    EXPECT_EQ(back.At(2, 1).textColor, QColor(200, 0, 0));
    EXPECT_EQ(back.At(4, 2).format, QStringLiteral("#,##0.00"));
    // The list counts from 0 and the saved alignment from 1: entry 2 is stored as 3.
    EXPECT_EQ(back.At(4, 2).hAlign, 3);
    EXPECT_TRUE(back.At(4, 2).shrink);

    const QImage page = printed(back);
    const int rowTop = 24 * 3;  // row 4 starts below three rows of 24 pixels
    // Column 1 ends at x 120 and row 2 starts at y 24, so this point lies 3 pixels inside the
    // right edge and 2 below the top.
    EXPECT_EQ(QColor(page.pixel(117, 24 + 2)), QColor(255, 255, 0));          // the fill of (2,1)
    // Row 4 spans y 72 to 96, so y 96 is its lower edge, here between the first and second
    // records; x 60 is the middle of column 1.
    EXPECT_EQ(QColor(page.pixel(60, rowTop + 24)), QColor(0, 160, 0));         // the green line under row 4
    const report::DataSet h = designertest::head();
    EXPECT_EQ(report::CellText(report::Fill(back, &h, designertest::lines()), 0, 4, 2), QStringLiteral("5.00"));
}

TEST_F(Designer, CellsRowsAndColumnsAreInsertedAndDeleted)
{
    select(3, 1, 3, 1);
    // Along shifts cells within their column: the head in column 1 moves from row 3 to row 4,
    // while its neighbour in column 2 stays. Deleting the same cell brings it back.
    whenShown<dlgCellShift>([](dlgCellShift& d) { d.opt[dlgCellShift::Along]->setChecked(true); });
    click(QStringLiteral("insert cell"));
    EXPECT_EQ(w->TemplateSheet().Text(4, 1), QStringLiteral("名称"));
    EXPECT_EQ(w->TemplateSheet().Text(3, 2), QStringLiteral("数量"));
    whenShown<dlgCellShift>([](dlgCellShift& d) { d.opt[dlgCellShift::Along]->setChecked(true); });
    click(QStringLiteral("DeleteCell"));
    EXPECT_EQ(w->TemplateSheet().Text(3, 1), QStringLiteral("名称"));
    select(2, 1, 2, 1);
    whenShown<dlgCellShift>([](dlgCellShift& d) { d.opt[dlgCellShift::WholeRow]->setChecked(true); });
    click(QStringLiteral("insert cell"));
    // The answer may be queued before the selection is made, because selecting runs no event loop;
    // the timer waits for the dialog.
    whenShown<dlgCellShift>([](dlgCellShift& d) { d.opt[dlgCellShift::WholeCol]->setChecked(true); });
    select(1, 4, 1, 4);
    click(QStringLiteral("DeleteCell"));
    // Cancel changes nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    click(QStringLiteral("insert cell"));

    const report::Sheet back = saved();
    // Eight rows and one inserted make 9, four columns less one make 3. With the new row above row
    // 2, the record row is row 5 and the second record prints in row 6.
    EXPECT_EQ(back.Rows(), 9);
    EXPECT_EQ(back.Cols(), 3);
    EXPECT_EQ(back.Text(3, 1), QStringLiteral("单号：{Code}"));
    EXPECT_EQ(back.Text(5, 1), QStringLiteral("[Name]"));
    const report::DataSet h = designertest::head();
    EXPECT_EQ(report::Fill(back, &h, designertest::lines()).sheet.Text(6, 1), QStringLiteral("镜片"));
}

TEST_F(Designer, FormulasFromTheListAndUserValuesAnywhere)
{
    select(5, 2, 5, 2);
    whenShown<dlgFunctionList>([](dlgFunctionList& d) { d.lstFunction->setCurrentRow(0); });
    click(QStringLiteral("function"));
    EXPECT_EQ(w->TemplateSheet().Text(5, 2), QStringLiteral("=Sum(B4:B0)"));
    select(6, 1, 6, 1);
    whenShown<dlgFunctionList>([](dlgFunctionList& d) { d.txtFormula->setText(QStringLiteral("\"共\"&MaxPage()&\"页\"")); });
    click(QStringLiteral("OnFunctionList"));
    select(3, 2, 3, 3);
    // Stands in for the input box. The number is handed out only under the expected title; with
    // another title the answer is no number and the 42.5 checked below would not be stored.
    w->inputBox = [](const QString& title, const QString&, const QString&, bool* ok) {
        *ok = true;
        return title == QStringLiteral("设置用户自定义数值") ? QStringLiteral("42.5") : QStringLiteral("x");
    };
    w->RunCommand(QStringLiteral("OnSetCellUserValue"));
    // Text that is no number brings one message and leaves the 42.5 in both selected cells.
    w->inputBox = [](const QString&, const QString&, const QString&, bool* ok) {
        *ok = true;
        return QStringLiteral("不是数");
    };
    w->RunCommand(QStringLiteral("OnSetCellUserValue"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);

    const report::Sheet back = saved();
    EXPECT_EQ(back.UserValue(3, 2), 42.5);
    EXPECT_EQ(back.UserValue(3, 3), 42.5);
    EXPECT_EQ(back.UserValue(1, 1), 1);  // the annotations stay
    const report::DataSet h = designertest::head();
    const report::Report rep = report::Fill(back, &h, designertest::lines());
    // Row 5 prints as row 7 below the three records, and the sum written in the template as B4:B0
    // covers them: 5 + 3 + 2 = 10. Row 6 likewise prints as row 8.
    EXPECT_EQ(report::CellText(rep, 0, 7, 2), QStringLiteral("10"));
    EXPECT_EQ(report::CellText(rep, 0, 8, 1), QStringLiteral("共1页")) << back.Text(6, 1).toStdString();
}

TEST_F(Designer, TheSumButtonSumsEachSelectedColumnBelowTheSelection)
{
    // The cases share one sheet and build on each other: the second writes over the formula the
    // first left in B5, and the third sums the last row, so the sheet must gain a ninth row to
    // hold the result.
    const struct {
        int r1, c1, r2, c2;
        QStringList below;  // the formulas of the row under the selection, from its first column
    } cases[] = {
        {3, 2, 4, 2, {QStringLiteral("=Sum(B3:B4)")}},
        {4, 2, 4, 3, {QStringLiteral("=Sum(B4:B4)"), QStringLiteral("=Sum(C4:C4)")}},
        {8, 1, 8, 1, {QStringLiteral("=Sum(A8:A8)")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r1 * 10 + c.c1);
        select(c.r1, c.c1, c.r2, c.c2);
        click(QStringLiteral("Sum"));
        const report::Sheet& t = w->TemplateSheet();
        for (int i = 0; i < c.below.size(); ++i)
            EXPECT_EQ(t.Text(c.r2 + 1, c.c1 + i), c.below[i]);
        // The selected cells keep what they held.
        EXPECT_EQ(t.Text(4, 2), QStringLiteral("[Qty]"));
        EXPECT_EQ(t.Text(3, 2), QStringLiteral("数量"));
    }
    const report::Sheet back = saved();
    EXPECT_EQ(back.Rows(), 9);
    const report::DataSet h = designertest::head();
    const report::Report rep = report::Fill(back, &h, designertest::lines());
    // B5 holds =Sum(B4:B4) from the second case. Filling turns row 4 into rows 4 to 6 and the
    // range grows with it, so the sum in row 7 is 10 and not 5.
    EXPECT_EQ(report::CellText(rep, 0, 7, 2), QStringLiteral("10"));
}

TEST_F(Designer, PicturesGoIntoCellsAndPrint)
{
    const QString png = dir.filePath(QStringLiteral("标志.png"));
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(png));
    const QString text = dir.filePath(QStringLiteral("不是图片.png"));
    QFile bad(text);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("text");
    bad.close();
    QString chosen = png;
    // The hook reads the variable by reference, so giving it another path changes what the next
    // file dialog returns.
    SetFileDialogHook([&chosen](const FileDialogRequest&) { return QStringList{chosen}; });
    select(2, 3, 2, 3);
    click(QStringLiteral("InsertImageFileCell"));
    select(7, 1, 7, 1);
    click(QStringLiteral("InsertImageFile"));
    chosen = text;
    select(7, 3, 7, 3);
    click(QStringLiteral("InsertImageFile"));
    const auto shown = msgbox::TakeShown();
    // Two pictures went in without a word; the single message belongs to the text file with a
    // picture's name, which adds no picture.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("无法读取图片文件"))) << shown[0].text.toStdString();

    const report::Sheet back = saved();
    ASSERT_EQ(back.pictures.size(), 2);
    EXPECT_TRUE(back.pictures[0].inCell);
    EXPECT_EQ(back.pictures[1].width, 40);
    const QImage page = printed(back);
    // Column 3 spans x 240 to 360 and row 2 spans y 24 to 48, so this is the middle of the cell.
    EXPECT_EQ(QColor(page.pixel(300, 24 + 12)), QColor(255, 0, 0));  // in the cell (2,3)
    EXPECT_EQ(QColor(page.pixel(5, 24 * 8 + 4)), QColor(255, 0, 0));  // at (7,1), printed in row 9: three lines fill row 4
}

TEST_F(Designer, APictureTooLargeForATemplateIsNotInserted)
{
    // The head of a BMP of 7 000 x 7 000 pixels, 49 million: more than a template takes.
    const QByteArray bmp = testenv::BmpHead(7000, 7000);
    const QString big = dir.filePath(QStringLiteral("大图.bmp"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmp);
    f.close();
    SetFileDialogHook([&big](const FileDialogRequest&) { return QStringList{big}; });
    select(2, 3, 2, 3);
    click(QStringLiteral("InsertImageFileCell"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    // The exact text matters: the file has no pixels behind its head, so an attempt to decode it
    // would end in the message about an unreadable picture. The size has to be judged from the
    // head first.
    EXPECT_EQ(shown[0].text, QStringLiteral("无法插入图片，模板中的图片过大（一张最多3600万像素）：") + big);
    EXPECT_TRUE(saved().pictures.isEmpty());
}

TEST_F(Designer, TheChartWizardsChartPrintsTheLines)
{
    select(6, 1, 8, 4);
    whenShown<dlgChartWizard>([](dlgChartWizard& d) {
        d.cmbType->setCurrentIndex(1);
        d.txtTitle->setText(QStringLiteral("销量图"));
        d.cmbLabel->setCurrentText(QStringLiteral("名称"));
        // The value column is named by its letter here and by its head text in the second run;
        // both lead to column 2.
        d.cmbValue->setCurrentText(QStringLiteral("B"));
    });
    click(QStringLiteral("ChartWizard"));
    // Without columns the wizard says so and stays.
    select(6, 1, 6, 1);
    whenShown<dlgChartWizard>([](dlgChartWizard& d) {
        d.cmbValue->setCurrentText(QString());
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // OK without a value column must leave the dialog open. Once a column is given, the OK
        // that whenShown presses closes it.
        EXPECT_TRUE(d.isVisible());
        d.cmbValue->setCurrentText(QStringLiteral("数量"));
    });
    click(QStringLiteral("ChartWizard"));

    const report::Sheet back = saved();
    // The second run started on a cell of the first chart and changed that chart instead of adding
    // one: still one chart, now with the head text as its value column and the first run's type.
    ASSERT_EQ(back.charts.size(), 1);
    EXPECT_EQ(back.charts[0].type, 1);
    EXPECT_EQ(back.charts[0].valueColumn, QStringLiteral("数量"));
    const report::DataSet h = designertest::head();
    const report::Report rep = report::Fill(back, &h, designertest::lines());
    const report::ChartData data = report::ChartDataOf(rep, rep.sheet.charts[0], 0);
    EXPECT_EQ(data.labels, (QStringList{QStringLiteral("镜架"), QStringLiteral("镜片"), QStringLiteral("护理液")}));
    EXPECT_EQ(data.values, (QVector<double>{5, 3, 2}));
    const QString pdf = dir.filePath(QStringLiteral("图.pdf"));
    ASSERT_TRUE(report::WritePdf(rep, pdf));
    const QString text = testpdf::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("销量图"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("护理液")));
}

TEST_F(Designer, OpenTakesAnotherTemplateAndAsksFirstAboutChanges)
{
    const QString other = dir.filePath(QStringLiteral("另一个.tab"));
    report::Sheet s(2, 2);
    s.SetText(1, 1, QStringLiteral("另一个模板"));
    ASSERT_TRUE(report::WriteTabFile(other, s));
    SetFileDialogHook([&](const FileDialogRequest& r) {
        EXPECT_EQ(r.folder, dir.path());
        return QStringList{other};
    });
    select(2, 1, 2, 1);
    click(QStringLiteral("Bold"));
    // The answer is scripted before the command, since the question about the bold text is put
    // while Open is running.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    click(QStringLiteral("Open"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_EQ(w->FileName(), other);
    EXPECT_EQ(w->TemplateSheet().Text(1, 1), QStringLiteral("另一个模板"));
    report::Sheet first;
    ASSERT_TRUE(report::ReadTabFile(path, first));
    EXPECT_FALSE(first.At(2, 1).bold);  // "No" kept the file as it was
}

// 打印预览 fills the template as the sheet holds it, edits included, in a
// preview window of its own; it asks nothing and the edits stay unsaved in
// the design tab.
TEST_F(Designer, PrintPreviewShowsTheEditsAndKeepsThem)
{
    select(3, 1, 3, 1);
    click(QStringLiteral("Bold"));
    bool shown = false;
    // The preview is to be dismissed, not confirmed, so this does not go through whenShown.
    // Without reject() the click below would not return. The flag proves that the window did come
    // up.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Quellar打印预览"));
        d->reject();
    });
    click(QStringLiteral("PrintPreview"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(w->Mode(), 1);
    EXPECT_TRUE(w->TemplateSheet().At(3, 1).bold);
    EXPECT_EQ(w->TemplateSheet().Text(4, 1), QStringLiteral("[Name]"));
    const report::Sheet& filled = w->Filled().sheet;
    // The filled sheet is searched by text, not by fixed rows. The head must be bold in the very
    // row that shows it, and a record's name proves that data was filled in.
    bool boldHead = false, line = false;
    for (int r = 1; r <= filled.Rows(); ++r) {
        boldHead = boldHead || (filled.Text(r, 1) == QStringLiteral("名称") && filled.At(r, 1).bold);
        line = line || filled.Text(r, 1) == QStringLiteral("镜片");
    }
    EXPECT_TRUE(boldHead);
    EXPECT_TRUE(line);
    report::Sheet onDisk;
    ASSERT_TRUE(report::ReadTabFile(path, onDisk));
    EXPECT_FALSE(onDisk.At(3, 1).bold);
}

// Closing the designer with changes not saved asks first: No drops them,
// Yes writes the template.
TEST_F(Designer, ClosingWithChangesAsksWhetherToSave)
{
    select(3, 1, 3, 1);
    click(QStringLiteral("Bold"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w->close();
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("报表已经修改,是否保存更改?"));
    report::Sheet onDisk;
    ASSERT_TRUE(report::ReadTabFile(path, onDisk));
    EXPECT_FALSE(onDisk.At(3, 1).bold);

    // Closing only hid the window, so the same designer can be shown again and edited further.
    w->show();
    select(3, 2, 3, 2);
    click(QStringLiteral("Italic"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w->close();
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(report::ReadTabFile(path, onDisk));
    EXPECT_TRUE(onDisk.At(3, 2).italic);
    // Nothing changed since: closing asks nothing.
    msgbox::TakeShown();
    w->show();
    w->close();
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}
