// Lines imported into a bill from a file, through the line toolbar's 导入 and
// the import dialog it opens, as a person does it in the running program:
// the saved bill's total is the imported lines' sum.

#include "bills/lines/OrderLines.h"
#include "bills/clsOrder.h"
#include "bills/window/dlgOrder.h"
#include "exchange/dlgImpData.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsComboList.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "platform/sheet/CsvFile.h"
#include "shell/WindowClasses.h"
#include "shell/frmMain.h"
#include "tests/app/ProgramOnTemplates.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Holds one main window and one bill at a time over an account set seeded with two goods and a
// vendor. The test replaces the bill on each pass; TearDown only closes a bill that an early
// failure left open.
class BillLineImport : public ProgramOnTemplates {
protected:
    void SetUp() override
    {
        ProgramOnTemplates::SetUp();
        // A failed assertion or a skip in the base SetUp returns from that function alone, so it
        // has to be checked before the account is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The cost prices 50 and 20 differ on purpose from the file's 55 and 21: a bill priced
        // from the goods records would total 160, not 173.
        ASSERT_TRUE(account->conn().Execute(
            QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit) Values "
                           "(901, 'G1', '钛架', 50, 100, '副'), (902, 'G2', '镜片', 20, 60, '片')")));
        ASSERT_TRUE(account->conn().Execute(
            QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (901, 'V01', '明光眼镜厂')")));
        InitUserPerm(0);
        main = std::make_unique<frmMain>();
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        if (bill) {
            // Scripts a No for a question the unsaved bill may ask on closing.
            msgbox::ScriptAnswers({msgbox::Answer::No});
            bill->close();
        }
        bill.reset();
        // Objects waiting on deleteLater() are destroyed here, while the main window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        ProgramOnTemplates::TearDown();
    }
    // Enters a value in a field of the bill's head. A failed assertion leaves only this helper;
    // the test itself runs on.
    void Set(const QString& field, const QString& text)
    {
        forms::ControlItem* it = bill->Field(field);
        ASSERT_NE(it, nullptr) << field.toStdString();
        // A combo box's list is loaded on demand, so it is filled before the text is set.
        if (it->cmbBox && !it->IsLoadList)
            forms::LoadCtrlItemsComboList(*bill->Head(), *it, 0);
        it->SetText(text);
    }

    std::unique_ptr<frmMain> main;
    std::unique_ptr<dlgOrder> bill;
    QTemporaryDir dir;
};

// A file of two lines (code, quantity, price) imported into a purchase
// receipt, with the goods filled in by their codes or the cells copied as
// they stand: the receipt saves with the total of the lines.
TEST_P(BillLineImport, TheSavedBillTotalsTheImportedLines)
{
    QString error;
    const sheet::Rows rows{{QStringLiteral("商品编号"), QStringLiteral("数量"), QStringLiteral("进价")},
                           {QStringLiteral("G1"), QStringLiteral("2"), QStringLiteral("55")},
                           {QStringLiteral("G2"), QStringLiteral("3"), QStringLiteral("21")}};
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("lines.csv")), rows, error)) << error.toStdString();
    // A fresh bill is made for each mode, and both must give the same totals.
    for (const bool byCode : {true, false}) {
        SCOPED_TRACE(byCode ? "goods filled in by code" : "cells copied");
        bill = std::make_unique<dlgOrder>();
        ASSERT_TRUE(bill->Init(QVariant(), 31, 0, 0, QString()));
        bill->SetMsgID(1078);
        bill->show();
        QApplication::processEvents();
        Set(QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
        Set(QStringLiteral("inck"), QStringLiteral("门店仓"));

        auto* import = bill->Lines()->tbrProp->findChild<QToolButton*>(QStringLiteral("Import"));
        ASSERT_NE(import, nullptr);
        import->click();
        // The dialog is looked up after the click, so the click must return with it still open.
        // The cast yields null both for no window and for one of another class.
        auto* d = qobject_cast<dlgImpData*>(shell::GetActiveFormByName(QStringLiteral("dlgImpData")));
        ASSERT_NE(d, nullptr);
        d->optDbType[2]->setChecked(true);
        d->optRang[0]->setChecked(true);
        d->chkCodeAuto->setChecked(byCode);
        d->txtFile->setText(dir.filePath(QStringLiteral("lines.csv")));
        // The order matters: the file is loaded, its rows go into the bill, and then the dialog is
        // left.
        d->LoadImpFile(false);
        d->ProcImpData();
        d->ProcExit();
        // Fixed rows are the grid's headings; two remaining rows also show that the file's own
        // heading line did not become a bill line.
        ASSERT_EQ(bill->Lines()->grdPage->Rows() - bill->Lines()->grdPage->FixedRows(), 2);

        bill->ClickButton(QStringLiteral("Save"));
        ASSERT_NE(bill->Order(), nullptr);
        // Copied now because both queries below find the saved bill by this code.
        const QString code = bill->Order()->Code;
        // Expects 110 + 63 = 173, from the file's quantities and prices.
        EXPECT_DOUBLE_EQ(
            account->conn().Scalar(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {code}).toDouble(),
            2 * 55 + 3 * 21);
        // The quantities 2 and 3 must also have reached the stored lines, not just the bill's
        // total.
        EXPECT_DOUBLE_EQ(
            account->conn().Scalar(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where BillCode=?"), {code}).toDouble(),
            5);
        bill->close();
        // Emptied before the next pass, and so that TearDown finds no bill to close after a full
        // run.
        bill.reset();
        msgbox::TakeShown();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BillLineImport, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
