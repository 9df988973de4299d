// The receivables list exported as a person exports it: 查找, Ctrl+A and
// 导出 to a CSV file or a workbook through the wizard. The CSV file is
// compared byte for byte, and the workbook's sheet and styles, with the ones
// the program wrote before its export was made faster.
#include "ExchangeFixture.h"
#include "bills/list/dlgFindOrder.h"
#include "exchange/dlgExport.h"
#include "exchange/mdlIO.h"
#include "platform/grid/Grid.h"
#include "tests/platform/sheet/SheetFiles.h"
#include "tests/bills/list/ReceivablesList.h"
#include "shell/WindowClasses.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using BillListExport = ExchangeDb;

// Issues of 2020 whose dates, amounts and parties take every form the
// export's texts pass through: stored dates and others, invalid ones, halves
// and negatives, missing amounts, separators, quotes and line breaks.
void addIssues(db::Connection& c, int count)
{
    const bool ok = c.Execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, BillDate, CustomerCode, Customer, OutCK, TotalPrice, "
            "YSFMoney, YTMoney, CheckFlag, FlagE, BillMan, Remark) "
            "SELECT 5000 + i, 'E' || (5000 + i), 41, -1, "
            "CASE i % 9 WHEN 0 THEN '2020-01-01 00:00:00' WHEN 1 THEN '2020-02-29 23:59:59' WHEN 2 THEN '2020-09-09' "
            "WHEN 3 THEN '2020-1-5 8:05:07' WHEN 4 THEN '2020-06-15 12:30' WHEN 5 THEN '2020-07-04T09:08:07' "
            "WHEN 6 THEN '2020-02-30 10:00:00' WHEN 7 THEN '2020-04-31' ELSE '2020-10-10 10:10:10' END, "
            "'C' || (i % 4), CASE i % 4 WHEN 0 THEN ? WHEN 1 THEN ? WHEN 2 THEN ? ELSE ? END, 'W1', "
            "(i % 97) * 1.125 - 20, CASE WHEN i % 5 = 0 THEN NULL ELSE (i % 13) * 0.5 END, (i % 3) * 0.005, "
            "i % 2, 0, 'Admin', CASE WHEN i % 7 = 0 THEN ? ELSE '' END FROM n")
            .arg(count),
        {QStringLiteral("Alpha, Ltd"), QStringLiteral("\"Quoted\" 客户"), QStringLiteral("Line\nbreak"),
         QStringLiteral("镜架行"), QStringLiteral("备注；\"引号\"")});
    ASSERT_TRUE(ok) << c.LastErrorText().toStdString();
}

// The receivables list as its command opens it, over 2020, searched and
// counted.
std::unique_ptr<bills::dlgFindOrder> searchedList()
{
    std::unique_ptr<bills::dlgFindOrder> w(testbills::OpenReceivables());
    w->findChild<QDateEdit*>(QStringLiteral("dtpStart"))->setDate(QDate(2020, 1, 1));
    w->findChild<QDateEdit*>(QStringLiteral("dtpEnd"))->setDate(QDate(2020, 12, 31));
    QSignalSpy summed(w.get(), &bills::dlgFindOrder::ListSummed);
    w->RunCommand(QStringLiteral("FindOrder"));
    EXPECT_TRUE(summed.wait(20000));
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->Page()->HasMoreRows(); }, 20000));
    return w;
}

// Ctrl+A and 导出 to a file of that name in `folder`, a CSV file or (`kind`
// 0) a workbook: the file's bytes.
QByteArray exported(bills::dlgFindOrder& w, const QTemporaryDir& folder, const QString& name, int kind = 2)
{
    exchange::RegisterExchangeRoutines();
    const auto plainDialogs = qScopeGuard([] { exchange::SetDialogRunner({}); });
    exchange::SetDialogRunner([&folder, name, kind](QDialog& d) {
        auto& wizard = static_cast<dlgExport&>(d);
        wizard.lstType->setCurrentRow(kind);
        wizard.txtFileName->setText(name);
        wizard.cmbFilePath->addItem(folder.path());
        wizard.cmbFilePath->setCurrentIndex(wizard.cmbFilePath->count() - 1);
        wizard.cmdOk->click();
    });
    grid::Grid& g = *w.Page();
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier);
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w.RunCommand(QStringLiteral("Export"));
    msgbox::TakeShown();
    QFile f(folder.filePath(name + (kind == 0 ? QStringLiteral(".xlsx") : QStringLiteral(".csv"))));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


TEST_P(BillListExport, TheReceivablesListGoesOutAsBefore)
{
    constexpr int kIssues = 1250;
    addIssues(*gDbAdo, kIssues);
    auto w = searchedList();
    ASSERT_EQ(w->Page()->Rows() - w->Page()->FixedRows(), kIssues);
    QTemporaryDir folder;
    const QByteArray csv = exported(*w, folder, QStringLiteral("应收"));
    ASSERT_FALSE(csv.isEmpty());
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_GT(lines.size(), kIssues);
    EXPECT_EQ(lines.at(0), QByteArray("\xEF\xBB\xBF,单据编号,日期,单据名称,客户,出库仓库,金额,已结金额,未结金额,结清,本次结算,经手人,"
                                      "制单人,审核,备注\r"));
    EXPECT_EQ(lines.at(7), QByteArray("7,E5252,2020-01-01,,\"Alpha, Ltd\",W1,45.25,2.50,43.00,,,,Admin,,"
                                      "\"备注；\"\"引号\"\"\"\r"));
    EXPECT_EQ(lines.at(69), QByteArray("69,E5024,2020-02-30 10:00:00,,\"Alpha, Ltd\",W1,7.00,5.50,2.00,,,,Admin,,\r"));
    EXPECT_EQ(lines.at(626) + '\n' + lines.at(627), QByteArray("626,E5018,2020-01-01,,\"Line\nbreak\",W1,0.25,2.50,-2.00,,,,Admin,,\r"));
    // The whole file as the program wrote it before, on either back end.
    EXPECT_EQ(QCryptographicHash::hash(csv, QCryptographicHash::Sha256).toHex(),
              QByteArray("a9c589f5c9842937d5c738a2c002cded34527a2b0f639defc0844e210c7f0206"));
}

TEST_P(BillListExport, TheReceivablesListGoesIntoAWorkbookAsBefore)
{
    constexpr int kIssues = 1250;
    addIssues(*gDbAdo, kIssues);
    auto w = searchedList();
    ASSERT_EQ(w->Page()->Rows() - w->Page()->FixedRows(), kIssues);
    QTemporaryDir folder;
    ASSERT_FALSE(exported(*w, folder, QStringLiteral("应收"), 0).isEmpty());
    const QString book = folder.filePath(QStringLiteral("应收.xlsx"));
    // Amounts, open amounts and row numbers stay numbers a spreadsheet sums.
    for (const auto& [cell, value] : {std::pair{"A8", "7"}, {"G8", "45.25"}, {"H8", "2.5"}, {"I8", "43"},
                                      {"I627", "-2"}, {"A1251", "1250"}}) {
        const sheetfiles::CellNumber number = sheetfiles::CellOf(book, QLatin1String(cell));
        EXPECT_EQ(number.type, QString()) << cell;
        EXPECT_EQ(number.value, QLatin1String(value)) << cell;
    }
    EXPECT_EQ(sheetfiles::CellOf(book, QStringLiteral("E8")).type, QStringLiteral("inlineStr"));
    // The cells, their formats and the sheet's layout as the program wrote them before, on either back end.
    const QByteArray sheet = sheetfiles::PartOf(book, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray styles = sheetfiles::PartOf(book, QStringLiteral("xl/styles.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    ASSERT_FALSE(styles.isEmpty());
    EXPECT_EQ(QCryptographicHash::hash(sheet, QCryptographicHash::Sha256).toHex().toStdString(),
              "7fe49e5107eae6212bd16a72824705eade7583039e1de4e71edc97c6d7c01cc0");
    EXPECT_EQ(QCryptographicHash::hash(styles, QCryptographicHash::Sha256).toHex().toStdString(),
              "d6c6bd756063c7292af3c3bbd986c9c3f825bbad6bc86ea914a18fa476be22ec");
}

INSTANTIATE_TEST_SUITE_P(Backends, BillListExport, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
