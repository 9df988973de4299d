// A taxed sales issue of 40 lines printed through the bill window to PDF, as
// a shop's staff prints it: every line's quantity times its printed price is
// its printed amount, the shop's name and the customer's phone are on it,
// nothing is cut, and the PDF's text is the characters printed.
#include "platform/report/PdfTextLayer.h"
#include "platform/report/Renderer.h"
#include "platform/sheet/CsvFile.h"
#include "bills/BillOps.h"
#include "bills/PrintOrder.h"
#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "platform/report/TabFile.h"
#include "print/frmPreview.h"
#include "shell/WindowClasses.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/PdfText.h"
#include "tests/support/PdfPrinter.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

class BillPrintOut : public billwin::BillWindow {
protected:
    // 40 lines at 13 % tax, priced with tax, some to four decimals, with long names and models.
    static BillLines taxedLines()
    {
        BillLines l;
        for (int i = 1; i <= 40; ++i) {
            auto m = std::make_unique<clsMtl>();
            m->Code = i % 2 ? QStringLiteral("G1") : QStringLiteral("G2");
            m->Name = i % 2 ? QStringLiteral("钛合金全框镜架（哑光黑）") : QStringLiteral("1.60非球面防蓝光树脂镜片");
            m->XHType = QStringLiteral("MX01 52-18-140");
            m->Unit = QStringLiteral("副");
            m->Cess = 13;
            m->SetAgio(1);
            m->UpdatePrice(i % 3 == 0 ? 176.4815 : 41.49 + i);
            m->SetAmount(i % 4 + 1);
            m->CostPrice = 20;
            l.goods.push_back(std::move(m));
        }
        return l;
    }

    // The sales issue of 张先生 from 门店仓 with the taxed lines, saved.
    bool saveSalesIssue(dlgOrder& w)
    {
        Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
        Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
        const bool saved = Save(w, taxedLines());
        billwin::Messages();
        return saved;
    }

    // Prints the bill straight to a PDF file and gives the filled report.
    const report::Report* printTo(dlgOrder& w, const QString& pdf)
    {
        testprint::PrintToFile(pdf);
        w.chkPriintDirect->setChecked(true);
        w.ClickButton(QStringLiteral("PrintPreview"));
        testprint::PrintToFile(QString());
        auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
        return preview ? &preview->Filled() : nullptr;
    }

    void SetUp() override
    {
        BillWindow::SetUp();
        if (IsSkipped())
            return;
        rptWas = gDftPathRpt;
        gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
        Exec(QStringLiteral("Update Sys_Info Set Cont=? Where Code='CorpName'"), {QStringLiteral("明亮眼镜店")});
        Exec(QStringLiteral("Update Sys_Info Set Cont=? Where Code='CorpTel'"), {QStringLiteral("0571-87654321")});
        Exec(QStringLiteral("Update Pub_Customer Set Phone=?, MobileTel=? Where Code='C01'"),
             {QStringLiteral("0571-88886666"), QStringLiteral("13900001111")});
    }
    void TearDown() override
    {
        if (!IsSkipped())
            gDftPathRpt = rptWas;
        BillWindow::TearDown();
    }

    QString rptWas;
};

TEST_P(BillPrintOut, FortyTaxedLinesAddUpAndShowTheShopAndTheCustomer)
{
    dlgOrder& w = Open(41, 1084);
    ASSERT_TRUE(saveSalesIssue(w));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("销售出库单.pdf"));
    ASSERT_NE(printTo(w, pdf), nullptr);
    const QString text = testpdf::Text(pdf, true);
    ASSERT_FALSE(text.isEmpty());

    // Each line: its number first, then quantity, price and amount at its end.
    static const QRegularExpression line(
        QStringLiteral("^\\s*(\\d+)\\s.*\\s(\\d+(?:\\.\\d+)?)\\s+(\\d+\\.\\d{2,4})\\s+(\\d+\\.\\d{2})\\s*$"));
    int lines = 0;
    double total = 0;
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            continue;
        ++lines;
        const double qty = m.captured(2).toDouble(), price = m.captured(3).toDouble(), amount = m.captured(4).toDouble();
        EXPECT_NEAR(qty * price, amount, 0.005) << l.toStdString();
        total += amount;
        EXPECT_TRUE(l.contains(QStringLiteral("MX01 52-18-140"))) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("钛合金全框镜架（哑光黑）")) || l.contains(QStringLiteral("1.60非球面防蓝光树脂镜片")))
            << l.toStdString();
    }
    EXPECT_EQ(lines, 40) << text.toStdString();
    EXPECT_NEAR(total, Value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {w.txtCode->text()}).toDouble(),
                0.011);
    for (const QString& shown : {QStringLiteral("明亮眼镜店"), QStringLiteral("0571-87654321"), QStringLiteral("张先生"),
                                 QStringLiteral("0571-88886666"), QStringLiteral("13900001111"), w.txtCode->text(),
                                 QStringLiteral("金额"), QStringLiteral("日期"), QStringLiteral("打印时间")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
    EXPECT_EQ(testpdf::Radicals(text), QString());
    // The print time keeps its seconds at the right margin.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("打印时间：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"))));
}

// Every text of the printed bill fits its cell: nothing is cut at a column or the margin.
TEST_P(BillPrintOut, NothingIsCut)
{
    dlgOrder& w = Open(41, 1084);
    ASSERT_TRUE(saveSalesIssue(w));
    QTemporaryDir dir;
    const report::Report* rep = printTo(w, dir.filePath(QStringLiteral("a.pdf")));
    ASSERT_NE(rep, nullptr);
    QPdfWriter pdf(dir.filePath(QStringLiteral("b.pdf")));
    report::ApplyPageLayout(*rep, pdf);
    report::TextLog log;
    ASSERT_TRUE(report::RenderAll(*rep, pdf, pdf.resolution(), &log));
    EXPECT_EQ(log.Overflows().join(QLatin1Char('|')).toStdString(), "");
}

// Printed straight to the printer, the preview that is never seen draws no
// page; every page goes to the printer. Without 直接到打印机 the preview shows them.
TEST_P(BillPrintOut, PrintedStraightThePreviewDrawsNoPage)
{
    dlgOrder& w = Open(41, 1084);
    ASSERT_TRUE(saveSalesIssue(w));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    const report::Report* rep = printTo(w, pdf);
    ASSERT_NE(rep, nullptr);
    auto* preview = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr);
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageCount(), 0);
    ASSERT_GE(preview->PageCount(), 2);
    EXPECT_EQ(testpdf::Text(pdf, true).count(QLatin1Char('\f')), preview->PageCount());
    preview->close();
    billwin::Messages();

    w.chkPriintDirect->setChecked(false);
    w.ClickButton(QStringLiteral("PrintPreview"));
    auto* shown = qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview")));
    ASSERT_NE(shown, nullptr);
    auto* shownPages = shown->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(shownPages, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownPages->pageCount() == shown->PageCount(); }, 10000));
    shown->close();
    billwin::Messages();
}

// The bill's export under a CSV name writes CSV text that adds up, not a workbook.
TEST_P(BillPrintOut, ExportToACsvNameWritesCsv)
{
    dlgOrder& w = Open(41, 1084);
    ASSERT_TRUE(saveSalesIssue(w));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("x.csv"));
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{csv}; });
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w.ClickButton(QStringLiteral("Excel"));
    SetFileDialogHook({});
    EXPECT_EQ(billwin::Messages(), QStringList{QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！")});
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(2) == "PK");
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::ReadCsvFile(csv, rows, error)) << error.toStdString();
    const QString all = [&] {
        QStringList cells;
        for (const QStringList& r : rows)
            cells << r.join(QLatin1Char('|'));
        return cells.join(QLatin1Char('\n'));
    }();
    for (const QString& shown : {QStringLiteral("明亮眼镜店"), QStringLiteral("张先生"), w.txtCode->text(),
                                 QStringLiteral("钛合金全框镜架（哑光黑）")})
        EXPECT_TRUE(all.contains(shown)) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(csv + QLatin1Char('x')));
}

// A preview left open after an export (导出, then 否 to opening the file)
// opens where the person placed the preview last, and closing it keeps that
// place.
TEST_P(BillPrintOut, APreviewLeftOpenAfterAnExportOpensWhereThePreviewWasPlaced)
{
    dlgOrder& w = Open(41, 1084);
    ASSERT_TRUE(saveSalesIssue(w));
    const auto shownPreview = [] { return qobject_cast<frmPreview*>(shell::GetActiveFormByName(QStringLiteral("frmPreview"))); };
    w.chkPriintDirect->setChecked(false);
    w.ClickButton(QStringLiteral("PrintPreview"));
    frmPreview* placed = shownPreview();
    ASSERT_NE(placed, nullptr);
    const QRect chosen(40, 30, 610, 470);
    placed->setGeometry(chosen);
    const QRect kept = placed->geometry();
    placed->close();
    QCoreApplication::processEvents();
    billwin::Messages();

    QTemporaryDir dir;
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{dir.filePath(QStringLiteral("x.xlsx"))}; });
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w.ClickButton(QStringLiteral("Excel"));
    SetFileDialogHook({});
    EXPECT_EQ(billwin::Messages(), QStringList{QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！")});
    frmPreview* left = shownPreview();
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(left->isVisible());
    EXPECT_EQ(left->geometry(), kept);
    left->close();
    QCoreApplication::processEvents();

    w.ClickButton(QStringLiteral("PrintPreview"));
    frmPreview* again = shownPreview();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->geometry(), kept);
    again->close();
    billwin::Messages();
}

// A bill template of the head's number and title, the customer's phone and
// name with the shop's name in parameter cells (keys in any case), and the
// lines' goods and quantities.
report::Sheet billTemplate(const QString& title)
{
    report::Sheet s(4, 3);
    for (int c = 1; c <= 3; ++c)
        s.SetColWidth(c, 240);
    s.SetText(1, 1, QStringLiteral("{Code}"));
    s.SetUserValue({1, 1, 1, 1}, 1);  // master/detail
    s.SetText(1, 2, title);
    s.SetText(1, 3, QStringLiteral("电话"));
    s.SetUserString(1, 3, QStringLiteral("  C_Phone "));
    s.SetUserString(2, 1, QStringLiteral("c_name|l_corpname"));
    s.SetText(3, 1, QStringLiteral("[CLName]"));
    s.SetText(3, 2, QStringLiteral("[Amount]"));
    s.SetText(4, 1, QStringLiteral("合计"));
    return s;
}

// A stored bill printed straight from its template, without a preview: its
// head, every line and the parameter cells reach the printer.
TEST_P(BillPrintOut, PrintOrderPrintsTheStoredBillWithItsLinesAndParameters)
{
    dlgOrder& w = Open(41, 1084);
    ASSERT_TRUE(saveSalesIssue(w));
    const QString code = w.txtCode->text();
    QTemporaryDir dir;
    const QString tab = dir.filePath(QStringLiteral("销售单.tab"));
    ASSERT_TRUE(report::WriteTabFile(tab, billTemplate(QStringLiteral("销售单"))));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    testprint::PdfPrinter* printer = testprint::PrintToFile(pdf);
    clsOrder order;
    BillOps ops(*gDbAdo, EngineOptions{}, gDbSys.get());
    ASSERT_TRUE(ops.Load(order, 41, code));
    report::Sheet control;
    EXPECT_TRUE(PrintOrder(*gDbAdo, order, control, tab, &w));
    EXPECT_EQ(printer->submitted.size(), 1);
    testprint::PrintToFile(QString());
    const QString text = testpdf::Text(pdf);
    for (const QString& shown : {code, QStringLiteral("销售单"), QStringLiteral("0571-88886666"),
                                 QStringLiteral("张先生明亮眼镜店"), QStringLiteral("钛合金全框镜架（哑光黑）"),
                                 QStringLiteral("1.60非球面防蓝光树脂镜片")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("电话")));
    // The control holds what it printed: one row per line between head and foot.
    EXPECT_EQ(control.Rows(), 2 + 40 + 1);
    EXPECT_EQ(control.Text(1, 1), code);
}

// Bills printed one after another read the template again each time; a
// template that cannot be read prints nothing and is logged.
TEST_P(BillPrintOut, PrintOrderReadsTheTemplateAgainForEachBill)
{
    QString codes[2];
    for (QString& code : codes) {
        dlgOrder& w = Open(41, 1084);
        ASSERT_TRUE(saveSalesIssue(w));
        code = w.txtCode->text();
        w.close();
    }
    ASSERT_NE(codes[0], codes[1]);
    QTemporaryDir dir;
    const QString tab = dir.filePath(QStringLiteral("销售单.tab"));
    BillOps ops(*gDbAdo, EngineOptions{}, gDbSys.get());
    report::Sheet control;
    const QString titles[2] = {QStringLiteral("第一版"), QStringLiteral("第二版")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(report::WriteTabFile(tab, billTemplate(titles[i])));
        const QString pdf = dir.filePath(QStringLiteral("out%1.pdf").arg(i));
        testprint::PrintToFile(pdf);
        clsOrder order;
        ASSERT_TRUE(ops.Load(order, 41, codes[i]));
        EXPECT_TRUE(PrintOrder(*gDbAdo, order, control, tab, nullptr));
        testprint::PrintToFile(QString());
        const QString text = testpdf::Text(pdf);
        EXPECT_TRUE(text.contains(titles[i])) << text.toStdString();
        EXPECT_TRUE(text.contains(codes[i])) << text.toStdString();
        EXPECT_FALSE(text.contains(titles[1 - i])) << text.toStdString();
        EXPECT_FALSE(text.contains(codes[1 - i])) << text.toStdString();
        EXPECT_EQ(control.Rows(), 2 + 40 + 1);
    }

    // A bill no longer stored prints no empty form.
    testprint::PdfPrinter* printer = testprint::PrintToFile(dir.filePath(QStringLiteral("none.pdf")));
    clsOrder order;
    ASSERT_TRUE(ops.Load(order, 41, codes[0]));
    clsOrder gone;
    ASSERT_TRUE(ops.Load(gone, 41, codes[0]));
    gone.Code = QStringLiteral("XS-NONE");
    EXPECT_FALSE(PrintOrder(*gDbAdo, gone, control, tab, nullptr));
    EXPECT_TRUE(printer->submitted.isEmpty());

    // The template gone: nothing goes to the printer, the control keeps no earlier bill.
    ASSERT_TRUE(QFile::remove(tab));
    EXPECT_FALSE(PrintOrder(*gDbAdo, order, control, tab, nullptr));
    EXPECT_TRUE(printer->submitted.isEmpty());
    testprint::PrintToFile(QString());
    EXPECT_EQ(control.Text(1, 1), QString());
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("mdlRptPrintOrder"))) << logged.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, BillPrintOut, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
