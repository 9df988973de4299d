// Anti-counterfeit labels, unique codes, the pop-up commands and the
// related-bill checks of the line area.

#include "bills/clsFee.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "goods/MtlArg.h"
#include "goods/MtlLookup.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "tests/bills/lines/LinesEnv.h"
#include "tests/support/InputAnswers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QListWidget>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QUrl>

namespace {

using linestest::LinesTest;

class LineEntry : public LinesTest {
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddGoods(1, QStringLiteral("A001"), QStringLiteral("镜架"), 60, 100, QStringLiteral("6901234567890"));
        AddGoods(2, QStringLiteral("A002"), QStringLiteral("隐形眼镜"), 20, 50, QStringLiteral("6901234567891"));
    }
    void Scan(const QString& text)
    {
        lines->txtBarCode->setText(text);
        QTest::keyClick(lines->txtBarCode, Qt::Key_Return);
    }
    int DetailRows() { return lines->grdDetail->Rows() - lines->grdDetail->FixedRows(); }
    QString Detail(int i, const char* key)
    {
        return lines->grdDetail->TextMatrix(lines->grdDetail->FixedRows() + i,
                                            lines->grdDetail->ColIndex(QString::fromLatin1(key)));
    }
};

// Receiving with mixed input: the goods barcode adds a line of 0, each label
// raises it by its pack size, once.
TEST_P(LineEntry, LabelsRaiseTheCurrentLine)
{
    Open(linestest::kReceipt, QStringLiteral("CGRK7"));
    lines->mBarCodeMode = 1;
    Scan(QStringLiteral("6901234567890"));
    ASSERT_EQ(DataRows(), 1);
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 0);
    Scan(QStringLiteral("12345678"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 48);
    Scan(QStringLiteral("1234567890"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 60);
    Scan(QStringLiteral("12345678"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 60);
    ASSERT_EQ(DetailRows(), 2);
    EXPECT_EQ(Detail(0, "AntiCode"), "12345678");
    EXPECT_EQ(Detail(0, "Amount"), "48");
    EXPECT_EQ(Detail(0, "BillCode"), "CGRK7");
    EXPECT_EQ(Detail(1, "BarCode"), "6901234567890");
    EXPECT_DOUBLE_EQ(order->TotalPrice, 60 * 60);

    // A quantity typed per label is carried back into the line.
    testgrids::TypeInto(*lines->grdDetail, lines->grdDetail->FixedRows(),
                        lines->grdDetail->ColIndex(QStringLiteral("Amount")), QStringLiteral("24x"));
    EXPECT_EQ(Detail(0, "Amount"), "24");
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 36);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 36 * 60);

    // Stored with the bill only while the strip is shown.
    ASSERT_TRUE(lines->SaveDetailRows());
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti")).toInt(), 0);
    lines->mShowTMInput = 1;
    ASSERT_TRUE(lines->SaveDetailRows());
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti Where BillCode = 'CGRK7'")).toInt(), 2);
    lines->ClearLines();
    ASSERT_TRUE(lines->LoadProp());
    EXPECT_EQ(DetailRows(), 2);
    EXPECT_EQ(Detail(1, "AntiCode"), "1234567890");
}

// Issuing with the second rule set: labels count for the goods of the current
// line and the line's quantity is the sum of its labels.
TEST_P(LineEntry, SecondRuleSetOnIssues)
{
    gAnitCodeMode = 1;
    Open(linestest::kSalesIssue);
    lines->mBarCodeMode = 1;
    auto m = goods::GetMtlFromDBByCode(QStringLiteral("A002"), 2);
    lines->InsertMtl(goods::MtlArg(m), true);
    Scan(QStringLiteral("912345678900"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 5);
    Scan(QStringLiteral("912345678912"));  // its pack was scanned whole
    Scan(QStringLiteral("1100000001"));
    Scan(QStringLiteral("81234567"));
    Scan(QStringLiteral("8123456712"));  // begins with a scanned label
    EXPECT_EQ(DetailRows(), 3);
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 5 + 36 + 20);
    gAnitCodeMode = 0;
}

// Unique codes on a receipt: one line per new code, refusals gathered in the
// scan log; on an issue only codes received and not yet issued.
TEST_P(LineEntry, UniqueCodes)
{
    Open(linestest::kReceipt);
    grid::Grid src;
    src.SetCols(2);
    src.SetFixedRows(1);
    src.SetRows(5);
    src.SetColKey(1, QStringLiteral("BarCode"));
    for (int r = 1; r <= 4; ++r)
        src.SetTextMatrix(r, 1, QStringList{"U001", "U002", "", "U001"}.at(r - 1));
    src.Select(1, 1, 4);
    lines->GridImpMtlByBarCode(&src);
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("请先选择商品，再扫描条码！"));
    EXPECT_EQ(DataRows(), 0);

    lines->txtCLCode->setText(QStringLiteral("A001"));
    lines->txtAmount->setText(QStringLiteral("1"));
    lines->txtPrice->setText(QStringLiteral("55"));
    lines->GridImpMtlByBarCode(&src);
    ASSERT_EQ(DataRows(), 2);
    EXPECT_EQ(Line(First())->BarCode, "U001");
    EXPECT_DOUBLE_EQ(Line(First() + 1)->Price(), 55);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 110);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("成功导入2条记录!"));
    const QStringList logs = QDir(gProgramPath + QStringLiteral("/Log")).entryList({"*.txt"});
    ASSERT_EQ(logs.size(), 1);
    QFile f(gProgramPath + QStringLiteral("/Log/") + logs.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("行号[3]条码为空！")));
    EXPECT_TRUE(text.contains(QStringLiteral("已经扫描过该条码[U001]，请勿重复扫描！")));

    // An issue takes the stored receiving line of a code.
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (5, 'R5', 31, '2026-12-01')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, BarCode, Amount, IOType, OriginPrice, "
                        "CJPrice, Agio) Values (50, 'R5', 'A001', '镜架', 'U010', 1, 1, 90, 90, 1)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, BarCode, Amount, IOType) Values "
                        "(51, 'R5', 'A001', '镜架', 'U011', 1, 1)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, BarCode, Amount, IOType) Values "
                        "(52, 'R6', 'A001', '镜架', 'U011', 1, -1)"));
    Open(linestest::kSalesIssue);
    grid::Grid out;
    out.SetCols(2);
    out.SetFixedRows(1);
    out.SetRows(4);
    out.SetColKey(1, QStringLiteral("BarCode"));
    out.SetTextMatrix(1, 1, QStringLiteral("U010"));
    out.SetTextMatrix(2, 1, QStringLiteral("U011"));
    out.SetTextMatrix(3, 1, QStringLiteral("U099"));
    out.Select(1, 1, 3);
    lines->GridImpMtlByBarCode(&out);
    ASSERT_EQ(DataRows(), 1);
    EXPECT_EQ(Line(First())->Code, "A001");
    EXPECT_DOUBLE_EQ(Line(First())->CJPrice(), 90);
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("成功导入1条记录!"));
}

// Print asks to save a changed, unaudited bill first.
TEST_P(LineEntry, PrintAsksToSaveFirst)
{
    Open(linestest::kSalesIssue);
    state.changed = true;
    msgbox::ScriptAnswers({msgbox::Answer::No});
    lines->RunCommand(3);
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"));
    EXPECT_EQ(host->prints, 0);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    lines->RunCommand(3);
    EXPECT_EQ(host->saves, 1);
    EXPECT_EQ(host->prints, 1);
    order->CheckFlag = 1;
    lines->RunCommand(3);
    EXPECT_EQ(host->prints, 2);
    EXPECT_EQ(host->saves, 1);
}

// The related-bill chooser needs the party first, and refuses bill types
// without references.
TEST_P(LineEntry, RelatedBillChecks)
{
    Open(linestest::kSalesIssue);
    forms::ControlItems items;
    QWidget form;
    items.SetForm(&form, &form);
    auto* box = items.AddCtrl(0, QStringLiteral("Customer"), QStringLiteral("客户"), 0, 0, 1500, 300);
    ASSERT_TRUE(box);
    ASSERT_TRUE(items.GetItem(QStringLiteral("Customer")));
    state.ctrlItems = &items;
    lines->mRelOrderWindow = QStringLiteral("NoSuchChooser");
    lines->RelOperButton(QStringLiteral("relorder"));
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("请选择客户！"));
    state.ctrlItems = nullptr;

    state.orderType = 57;
    lines->RunCommand(13);
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("该类型单据无相关单据信息"));
}

// Attachments: copied into the picture folder under the name asked for, so
// that they outlive their originals; on the server their content goes with
// them to every workstation. Read-only on an audited bill, refused before the
// bill is stored.
TEST_P(LineEntry, Attachments)
{
    Open(linestest::kSalesIssue);
    gDftPathPhoto = gProgramPath + QStringLiteral("/Image");
    const QString file = gProgramPath + QStringLiteral("/scans/验光单.txt");
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OD -2.00 OS -1.75");
    }
    SetFileDialogHook([&file](const FileDialogRequest&) { return QStringList{file}; });
    QStringList opened;
    const UrlOpener previous = SetUrlOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    lines->AttachButton(QStringLiteral("Add"));
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("无主项目或者主属性，无法增加图片"));

    order->ID = 7;
    {
        testenv::InputAnswers name({QStringLiteral("验光处方")});
        lines->AttachButton(QStringLiteral("Add"));
        EXPECT_TRUE(name.AllAnswered());
    }
    ASSERT_EQ(lines->lstProp->count(), 1);
    EXPECT_EQ(lines->lstProp->item(0)->text(), QStringLiteral("验光处方"));
    const QString copy = acc().Scalar(QStringLiteral("Select FilePath From JXC_IOCKFJ Where ObjID = 7")).toString();
    EXPECT_EQ(copy, gDftPathPhoto + QStringLiteral("/验光单.txt"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select ContB From JXC_IOCKFJ Where ObjID = 7")).isNull(), !acc().isServer());
    const auto readOpened = [&opened] {
        QFile back(opened.takeLast());
        return back.open(QIODevice::ReadOnly) ? back.readAll() : QByteArray();
    };
    // The original gone, the copy opens.
    QFile::remove(file);
    lines->lstProp->setCurrentRow(0);
    lines->AttachButton(QStringLiteral("Find"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(readOpened(), QByteArray("OD -2.00 OS -1.75"));
    // A workstation without the copy opens it from the server.
    QFile::remove(copy);
    msgbox::TakeShown();
    lines->AttachButton(QStringLiteral("Find"));
    if (acc().isServer()) {
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(readOpened(), QByteArray("OD -2.00 OS -1.75"));
    } else {
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
    }
    SetUrlOpener(previous);
    SetFileDialogHook(nullptr);

    order->CheckFlag = 1;
    // An audited bill refuses at once, without asking.
    lines->AttachButton(QStringLiteral("Delete"));
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("单据已经审核，附件不能修改！"));
    EXPECT_EQ(lines->lstProp->count(), 1);
    order->CheckFlag = 0;
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    lines->AttachButton(QStringLiteral("Delete"));
    EXPECT_EQ(lines->lstProp->count(), 0);
    lines->LoadProp();
    EXPECT_EQ(lines->lstProp->count(), 0);
    gDftPathPhoto.clear();
}

INSTANTIATE_TEST_SUITE_P(Backends, LineEntry, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
