// Member payments imported from a file on the members window's payment tab,
// as a person does it in the running program: the members' rows show the
// totals stored by the import at once, and the tab the new payments.

#include "exchange/dlgImpData.h"
#include "platform/grid/Grid.h"
#include "platform/sheet/CsvFile.h"
#include "records/window/dlgCustomer.h"
#include "records/window/dlgCustomerShared.h"
#include "shell/WindowClasses.h"
#include "tests/app/WholeProgram.h"
#include "tests/support/TabOf.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// Imports three payments for two members through the import form, then reads the totals back from
// the database, from the members' rows and from the payment tab. The members are stored and the
// CSV is written first, and the members window is opened after that. One member's row and the
// payment tab are selected before the import, so the last checks read a window that stayed open
// all the while. `cell` does the reading of the member rows.
class MemberPaymentImport : public WholeProgram {
protected:
    static QString cell(const grid::Grid& g, const QString& code, const char* key)
    {
        const int row = g.FindRow(code, g.FixedRows(), g.ColIndex(QStringLiteral("Code")));
        return row < 0 ? QStringLiteral("<no row>")
                       : g.TextMatrix(row, g.ColIndex(QString::fromLatin1(key))).remove(QLatin1Char(','));
    }
};

TEST_P(MemberPaymentImport, TheMembersRowsShowTheTotalsStored)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, UseFlag) Values "
                                               "(901, 'HY901', '王五', 2, '可用'), (902, 'HY902', '赵六', 2, '可用')")));
    // The folder and the file in it are deleted with `dir`, which therefore has to outlive the
    // import.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("payments.csv"));
    QString error;
    // HY901 has two payments with HY902's between them: 300 + 20 = 320 against 50.
    ASSERT_TRUE(sheet::WriteCsvFile(file,
                                    {{QStringLiteral("会员编号"), QStringLiteral("充值单号"), QStringLiteral("充值金额"),
                                      QStringLiteral("日期")},
                                     {QStringLiteral("HY901"), QStringLiteral("P1"), QStringLiteral("300"),
                                      QStringLiteral("2026-12-01")},
                                     {QStringLiteral("HY902"), QStringLiteral("P2"), QStringLiteral("50"),
                                      QStringLiteral("2026-12-02")},
                                     {QStringLiteral("HY901"), QStringLiteral("P3"), QStringLiteral("20"),
                                      QStringLiteral("2026-12-03")}},
                                    error))
        << error.toStdString();

    main->ExecuteCommand(1704);
    QPointer<dlgCustomer> w = qobject_cast<dlgCustomer*>(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")));
    ASSERT_TRUE(w);
    grid::Grid& members = *w->grdPage;
    // Starting from 0, a later 320 can only come from the import.
    ASSERT_EQ(cell(members, QStringLiteral("HY901"), "TotalJE"), QStringLiteral("0"));
    // The payment tab is read for this member, whose list must be empty before the import.
    members.SetRow(members.FindRow(QStringLiteral("HY901"), members.FixedRows(), members.ColIndex(QStringLiteral("Code"))));
    const int pay = testui::TabOf(*w->TabPropEx, QStringLiteral("充值记录"));
    ASSERT_GE(pay, 0);
    w->TabPropEx->setCurrentIndex(pay);
    ASSERT_EQ(w->grdProp->Rows(), w->grdProp->FixedRows());

    QAction* import = customerwin::toolAction(w->tbrPropEx, QStringLiteral("Import"));
    ASSERT_NE(import, nullptr);
    import->trigger();
    // The trigger returns with the import form still open, so its steps can be called directly
    // from here.
    auto* d = qobject_cast<dlgImpData*>(shell::GetActiveFormByName(QStringLiteral("dlgImpData")));
    ASSERT_NE(d, nullptr);
    d->optDbType[2]->setChecked(true);
    d->optRang[0]->setChecked(true);
    d->txtFile->setText(file);
    d->LoadImpFile(false);
    d->ProcImpData();
    d->ProcExit();
    // The stored total comes first: if the import itself failed, the test stops here and prints
    // the messages shown.
    ASSERT_DOUBLE_EQ(gDbAdo->Scalar(QStringLiteral("Select TotalJE From Member Where Code='HY901'")).toDouble(), 320)
        << env->Messages().join(QLatin1Char('|')).toStdString();

    // Nothing is reloaded by the test between the import and these reads.
    EXPECT_EQ(cell(members, QStringLiteral("HY901"), "TotalJE").toDouble(), 320);
    EXPECT_EQ(cell(members, QStringLiteral("HY902"), "TotalJE").toDouble(), 50);
    // Two of the file's three payments, P1 and P3, are HY901's.
    EXPECT_EQ(w->grdProp->Rows() - w->grdProp->FixedRows(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberPaymentImport, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
