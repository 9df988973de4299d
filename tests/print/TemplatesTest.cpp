// Every shipped template reads, fills with a bill of its kind and prints a
// page. With SHOP_PRINT_SAMPLES set to a folder, the samples are written
// there as PDF files to look at.
#include "platform/report/FillEngine.h"
#include "platform/report/Renderer.h"
#include "platform/report/TabFile.h"
#include "print/mdlRpt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>

namespace {

report::DataSet sampleHead()
{
    report::DataSet d;
    d.fields = {QStringLiteral("Code"),   QStringLiteral("BillDate"), QStringLiteral("Vender"), QStringLiteral("Customer"),
                QStringLiteral("InCK"),   QStringLiteral("OutCK"),    QStringLiteral("EmpMan"), QStringLiteral("BillMan"),
                QStringLiteral("Remark"), QStringLiteral("Name"),     QStringLiteral("InAccount")};
    d.rows.append({QStringLiteral("XSCK20261213-0001"), QStringLiteral("2026-12-13 10:30:00"), QStringLiteral("华光镜片厂"),
                   QStringLiteral("王小明"), QStringLiteral("总店仓"), QStringLiteral("总店仓"), QStringLiteral("李店长"),
                   QStringLiteral("Admin"), QStringLiteral("顾客自取"), QStringLiteral("王小明"), QStringLiteral("现金")});
    return d;
}

report::DataSet sampleLines(int count)
{
    report::DataSet d;
    d.fields = {QStringLiteral("BillCode"), QStringLiteral("CLCode"),  QStringLiteral("CLName"), QStringLiteral("XHType"),
                QStringLiteral("Unit"),     QStringLiteral("Amount"),  QStringLiteral("CJPrice"), QStringLiteral("SumP"),
                QStringLiteral("FeeName"),  QStringLiteral("BCSFMoney"), QStringLiteral("RelBillCode"), QStringLiteral("RelTotalPrice")};
    for (int i = 1; i <= count; ++i)
        d.rows.append({QStringLiteral("XSCK20261213-0001"), QStringLiteral("JP%1").arg(i, 4, 10, QLatin1Char('0')),
                       QStringLiteral("1.60非球面树脂镜片"), QStringLiteral("-2.00/-0.50"), QStringLiteral("片"), double(i % 3 + 1),
                       88.0, 88.0 * (i % 3 + 1), QStringLiteral("货款"), 100.0 * i, QStringLiteral("XSCK-%1").arg(i), 150.0 * i});
    return d;
}

}  // namespace

TEST(ShippedTemplates, EveryTemplateReadsAndPrints)
{
    const QString samples = qEnvironmentVariable("SHOP_PRINT_SAMPLES");
    const QHash<QString, QString> parms{{QStringLiteral("l_corpname"), QStringLiteral("明亮眼镜店")}};
    int count = 0;
    QDirIterator it(QStringLiteral(SHOP_SOURCE_DIR "/data/report"), {QStringLiteral("*.tab")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        report::Sheet tpl;
        QString error;
        ASSERT_TRUE(report::ReadTabFile(file, tpl, &error)) << file.toStdString() << error.toStdString();
        EXPECT_TRUE(tpl.templateOption);
        mdlRpt::CalcRptUserValue(tpl, parms);
        const report::DataSet head = sampleHead();
        const report::Report rep = report::Fill(tpl, mdlRpt::IsMasterDetail(tpl) ? &head : nullptr, sampleLines(40));
        EXPECT_GE(rep.PageCount(), 1) << file.toStdString();
        for (int r = 1; r <= rep.sheet.Rows(); ++r)
            for (int c = 1; c <= rep.sheet.Cols(); ++c)
                EXPECT_NE(report::CellText(rep, 0, r, c), QStringLiteral("#ERR")) << file.toStdString() << " " << r << "," << c;
        if (!samples.isEmpty()) {
            const QString name = QFileInfo(file).dir().dirName() + QLatin1Char('_') + QFileInfo(file).completeBaseName();
            EXPECT_TRUE(report::WritePdf(rep, QDir(samples).filePath(name + QStringLiteral(".pdf"))));
        }
        ++count;
    }
    EXPECT_GT(count, 100);
}
