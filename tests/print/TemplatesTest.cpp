// Every shipped template reads, fills with a bill of its kind and prints a
// page. With SHOP_PRINT_SAMPLES set to a folder, the samples are written
// there as PDF files to look at.
#include "platform/grid/Grid.h"
#include "platform/report/FillEngine.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/Renderer.h"
#include "platform/report/TabFile.h"
#include "print/frmPreview.h"
#include "print/mdlRpt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace {

// One head record with the fields bills of different kinds use, so that one sample serves all
// templates. Values belong to fields by position: a field added to the list needs its value at the
// same place in the row.
report::DataSet sampleHead()
{
    report::DataSet d;
    d.fields = {QStringLiteral("Code"),   QStringLiteral("BillDate"), QStringLiteral("Vender"), QStringLiteral("Customer"),
                QStringLiteral("InCK"),   QStringLiteral("OutCK"),    QStringLiteral("EmpMan"), QStringLiteral("BillMan"),
                QStringLiteral("Remark"), QStringLiteral("Name"),     QStringLiteral("InAccount")};
    d.rows.append({QStringLiteral("XSCK20261213-000123"), QStringLiteral("2026-12-13 10:30:00"), QStringLiteral("杭州华光镜片有限公司"),
                   QStringLiteral("王小明"), QStringLiteral("总店仓"), QStringLiteral("总店仓"), QStringLiteral("李店长"),
                   QStringLiteral("Admin"), QStringLiteral("顾客自取"), QStringLiteral("王小明"), QStringLiteral("现金")});
    return d;
}

report::DataSet sampleLines(int count)
{
    report::DataSet d;
    d.fields = {QStringLiteral("BillCode"), QStringLiteral("CLCode"),  QStringLiteral("CLName"), QStringLiteral("XHType"),
                QStringLiteral("Unit"),     QStringLiteral("Amount"),  QStringLiteral("CJPrice"), QStringLiteral("Price"), QStringLiteral("SumP"),
                QStringLiteral("FeeName"),  QStringLiteral("BCSFMoney"), QStringLiteral("RelBillCode"), QStringLiteral("RelTotalPrice")};
    for (int i = 1; i <= count; ++i)
        d.rows.append({QStringLiteral("XSCK20261213-0001"), QStringLiteral("JP%1").arg(i, 4, 10, QLatin1Char('0')),
                       QStringLiteral("1.60非球面防蓝光树脂镜片"), QStringLiteral("MX01 52-18-140"), QStringLiteral("片"), double(i % 3 + 1),
                       156.6372, 176.9999, 176.9999 * (i % 3 + 1), QStringLiteral("货款"), 10000.0 * i,
                       QStringLiteral("XSCK20261214-%1").arg(i, 6, 10, QLatin1Char('0')), 15000.0 * i});
    return d;
}

}  // namespace

// Takes each template through the whole chain of reading, parameters, filling and drawing. A file
// that cannot be read ends the test; the other faults are noted with the file's name and the loop
// goes on.
TEST(ShippedTemplates, EveryTemplateReadsAndPrints)
{
    // Empty when the variable is not set. The checks still run then, and only the sample files are
    // left out.
    const QString samples = qEnvironmentVariable("SHOP_PRINT_SAMPLES");
    const QHash<QString, QString> parms{{QStringLiteral("l_corpname"), QStringLiteral("明亮眼镜店")}};
    int count = 0;
    QTemporaryDir scratch;
    QDirIterator it(QStringLiteral(SHOP_SOURCE_DIR "/data/report"), {QStringLiteral("*.tab")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        report::Sheet tpl;
        QString error;
        ASSERT_TRUE(report::ReadTabFile(file, tpl, &error)) << file.toStdString() << error.toStdString();
        EXPECT_TRUE(tpl.templateOption);
        // The parameters go into the template before Fill, which builds the report from it.
        mdlRpt::CalcRptUserValue(tpl, parms);
        const report::DataSet head = sampleHead();
        // The head is passed only to templates that ask for a main record; the others get null and
        // the lines alone. Forty lines give the band enough rows to grow.
        const report::Report rep = report::Fill(tpl, mdlRpt::IsMasterDetail(tpl) ? &head : nullptr, sampleLines(40));
        EXPECT_GE(rep.PageCount(), 1) << file.toStdString();
        for (int r = 1; r <= rep.sheet.Rows(); ++r)
            for (int c = 1; c <= rep.sheet.Cols(); ++c)
                EXPECT_NE(report::CellText(rep, 0, r, c), QStringLiteral("#ERR")) << file.toStdString() << " " << r << "," << c;
        // Long names, codes and amounts fit their cells.
        {
            // One scratch file is written over for each template. The block ends the writer before
            // the next round uses the same name.
            QPdfWriter pdf(scratch.filePath(QStringLiteral("t.pdf")));
            // The page size and margins have to be set before drawing, since the drawing goes by
            // the writer's page and resolution.
            report::ApplyPageLayout(rep, pdf);
            report::TextLog log;
            EXPECT_TRUE(report::RenderAll(rep, pdf, pdf.resolution(), &log));
            // Compared as one joined text, so that a failure prints the very words that did not
            // fit.
            EXPECT_EQ(log.Overflows().join(QLatin1Char('|')).toStdString(), "") << file.toStdString();
        }
        if (!samples.isEmpty()) {
            // The folder's name goes in front, so that templates of the same name in two folders
            // do not overwrite each other: 采购/采购入库单.tab becomes 采购_采购入库单.pdf.
            const QString name = QFileInfo(file).dir().dirName() + QLatin1Char('_') + QFileInfo(file).completeBaseName();
            EXPECT_TRUE(report::WritePdf(rep, QDir(samples).filePath(name + QStringLiteral(".pdf"))));
        }
        ++count;
    }
    // A wrong folder would give no files and a loop that checks nothing, so a fair number of
    // templates is demanded.
    EXPECT_GT(count, 100);
}

TEST(ShippedTemplates, PreviewWindowPicture)
{
    const QString samples = qEnvironmentVariable("SHOP_PRINT_SAMPLES");
    if (samples.isEmpty())
        GTEST_SKIP() << "SHOP_PRINT_SAMPLES not set";
    // Mode 0 pictures the preview and mode 1 the designer.
    for (int mode : {0, 1}) {
        frmPreview w;
        w.resize(1100, 800);
        w.Init(mode, QStringLiteral(SHOP_SOURCE_DIR "/data/report/采购/采购入库单.tab"), QString(),
               QVariant::fromValue(sampleHead()), QVariant::fromValue(sampleLines(12)));
        w.SetParmsHash({{QStringLiteral("l_corpname"), QStringLiteral("明亮眼镜店")}}, QString(), nullptr);
        w.show();
        w.OpenRptFile();
        // Loading and painting go on in queued events, so a few rounds are let through before the
        // picture is taken.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QDir(samples).filePath(QStringLiteral("preview-%1.png").arg(mode))));
    }
}

TEST(ShippedTemplates, ReportFromAGridPicture)
{
    const QString samples = qEnvironmentVariable("SHOP_PRINT_SAMPLES");
    if (samples.isEmpty())
        GTEST_SKIP() << "SHOP_PRINT_SAMPLES not set";
    // Row 0 holds the headings and column 0 is the fixed column with an empty heading, which
    // leaves 60 rows of data.
    grid::Grid g;
    const QStringList heads = {QString(), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("仓库"),
                               QStringLiteral("库存数量"), QStringLiteral("成本价"), QStringLiteral("库存金额")};
    g.SetCols(heads.size());
    g.SetRows(61);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int c = 0; c < heads.size(); ++c) {
        g.SetTextMatrix(0, c, heads[c]);
        g.SetColWidth(c, c == 2 ? 3000 : 1500);
    }
    for (int r = 1; r <= 60; ++r) {
        g.SetTextMatrix(r, 1, QStringLiteral("JJ%1").arg(r, 4, 10, QLatin1Char('0')));
        g.SetTextMatrix(r, 2, QStringLiteral("钛合金镜架 %1号").arg(r));
        g.SetTextMatrix(r, 3, QStringLiteral("总店仓"));
        // The quantity stays between 1 and 7 and the last column is its product with 120: row 1
        // has 2 and 240.00.
        g.SetTextMatrix(r, 4, QString::number(r % 7 + 1));
        g.SetTextMatrix(r, 5, QStringLiteral("120.00"));
        g.SetTextMatrix(r, 6, QString::number((r % 7 + 1) * 120.0, 'f', 2));
    }
    frmPreview w;
    // Neither main nor detail data is given. The report's rows come from the grid handed over with
    // SetParms, which must happen before OpenRptFile.
    w.Init(0, QStringLiteral(SHOP_SOURCE_DIR "/data/report/库存报表/商品库存查询.tab"), QString(), QVariant(), QVariant());
    w.SetParms(QVariantHash{{QStringLiteral("begindate"), QStringLiteral("2026-12-01")},
                            {QStringLiteral("enddate"), QStringLiteral("2026-12-13")}},
               QStringLiteral("商品库存查询"), &g);
    w.OpenRptFile();
    // The window is never shown here; both exports work from the filled report.
    EXPECT_TRUE(w.ExportPdf(QDir(samples).filePath(QStringLiteral("stock-report.pdf"))));
    EXPECT_TRUE(w.ExportExcel(QDir(samples).filePath(QStringLiteral("stock-report.xlsx"))));
}
