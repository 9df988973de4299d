#include "bills/BillOps.h"
#include "bills/clsFee.h"
#include "goods/MtlArg.h"
#include "goods/MtlLookup.h"
#include "lists/dlgInput.h"
#include "security/Permission.h"
#include "tests/bills/lines/LinesEnv.h"
#include "tests/support/Placeholders.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>
#include <QString>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

using linestest::LinesTest;

class GoodsLines : public LinesTest {
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddGoods(1, QStringLiteral("A001"), QStringLiteral("镜架"), 60, 100, QStringLiteral("6901234567890"));
        AddGoods(2, QStringLiteral("A002"), QStringLiteral("镜片"), 20, 50, QStringLiteral("6901234567891"),
                 QStringLiteral("打"), 1, 17);
        AddGoods(3, QStringLiteral("00101"), QStringLiteral("散装护理液"), 5, 10);
        AddGoods(4, QStringLiteral("ABCDEFGHI1"), QStringLiteral("长编码一"), 1, 2);
        AddGoods(5, QStringLiteral("ABCDEFGHI2"), QStringLiteral("长编码二"), 3, 4);
        AddGoods(6, QStringLiteral("N001"), QStringLiteral("不打折"), 10, 20, {}, QStringLiteral("个"), 0);
    }
};

// A person types a goods code into a new line, then a quantity: the line
// takes the goods at its sale price, and the line and head totals follow.
TEST_P(GoodsLines, TypedCodeAndQuantityReachTheHead)
{
    Open(linestest::kSalesIssue);
    const int row = AddEmptyLine();
    ASSERT_EQ(row, First());
    Type(row, "CLCode", QStringLiteral("A001"));
    auto m = Line(row);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Code, "A001");
    EXPECT_EQ(Cell(row, "CLName"), QStringLiteral("镜架"));
    EXPECT_DOUBLE_EQ(m->Amount(), 1);
    EXPECT_DOUBLE_EQ(m->OriginPrice(), 100);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 100);
    EXPECT_TRUE(state.changed);

    Type(row, "Amount", QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(Line(row)->Amount(), 3);
    EXPECT_EQ(Cell(row, "SumP"), "300");
    EXPECT_DOUBLE_EQ(order->TotalPrice, 300);
    EXPECT_EQ(lines->grdSum->TextMatrix(0, Col("SumP")), "300");

    Type(row, "Agio", QStringLiteral("0.8"));
    EXPECT_DOUBLE_EQ(Line(row)->CJPrice(), 80);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 240);
    Type(row, "CJPrice", QStringLiteral("90"));
    EXPECT_NEAR(Line(row)->Agio(), 0.9, 1e-12);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 270);
}

// The sum row under the lines adds up its number columns; under the unit
// prices (list, deal and sale price) and the discount it shows 0.
TEST_P(GoodsLines, TheSumRowTotalsItsFiguresAndShowsZeroUnderUnitPrices)
{
    Open(linestest::kSalesIssue);
    const char* codes[] = {"A001", "A002"};
    for (const char* code : codes) {
        const int row = AddEmptyLine();
        Type(row, "CLCode", QString::fromLatin1(code));
        Type(row, "Amount", QStringLiteral("2"));
    }
    const grid::Grid& sum = *lines->grdSum;
    const auto total = [&](const char* key) {
        double t = 0;
        for (int r = First(); r < lines->grdPage->Rows(); ++r)
            t += Cell(r, key).toDouble();
        return t;
    };
    for (const char* key : {"Amount", "SumP", "CostPrice"})
        EXPECT_DOUBLE_EQ(sum.TextMatrix(0, Col(key)).toDouble(), total(key)) << key;
    EXPECT_DOUBLE_EQ(total("Amount"), 4);
    EXPECT_GT(total("CostPrice"), 0);
    for (const char* key : {"OriginPrice", "Agio", "CJPrice", "Price"}) {
        ASSERT_GT(Col(key), 0) << key;
        EXPECT_EQ(sum.TextMatrix(0, Col(key)), QStringLiteral("0")) << key;
    }
}

// The same text again changes nothing, not even the changed flag.
TEST_P(GoodsLines, SameTextChangesNothing)
{
    Open(linestest::kSalesIssue);
    lines->InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("A001"), 2)), true);
    state.changed = false;
    const int totals = host->totals;
    Type(First(), "Amount", Cell(First(), "Amount"));
    EXPECT_FALSE(state.changed);
    EXPECT_EQ(host->totals, totals);
}

struct EditCase {
    const char* key;
    const char* text;
    const char* cell;     // the cell afterwards
    double amount;
    double origin;
    double cjPrice;
    bool refused = false;  // told in a message; the cell keeps its text
};

// 批量修改 of the line grid's menu holds a discount to the rule a typed
// discount cell keeps: from 0 to 1; a refused value is told and changes no line.
TEST_P(GoodsLines, BatchEditOfTheDiscountKeepsTheCellsRule)
{
    Open(linestest::kSalesIssue);
    for (const char* code : {"A001", "A002"}) {
        const int row = AddEmptyLine();
        Type(row, "CLCode", QString::fromLatin1(code));
    }
    const int first = First();
    msgbox::TakeShown();
    const QStringList before{Cell(first, "Agio"), Cell(first + 1, "Agio")};
    for (const char* value : {"200.2", "-0.5", "０.8"}) {
        SCOPED_TRACE(value);
        for (int r = first; r < lines->grdPage->Rows(); ++r)
            lines->grdPage->SetIsSelected(r, !Cell(r, "CLCode").isEmpty());
        QTimer::singleShot(0, [value] {
            auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (int i = 0; i < box->cmbField->count(); ++i)
                if (box->cmbField->itemText(i).startsWith(QStringLiteral("Agio|")))
                    box->cmbField->setCurrentIndex(i);
            box->cmbEdit->setEditText(QString::fromUtf8(value));
            QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        });
        lines->RunCommand(1061);
        const bool refused = QString::fromUtf8(value) != QStringLiteral("０.8");
        EXPECT_EQ(msgbox::TakeShown().size(), refused ? 1 : 0);
        for (int r = first; r < first + 2; ++r)
            EXPECT_EQ(Cell(r, "Agio"), refused ? before.value(r - first) : QStringLiteral("0.8")) << r;
    }
}

class GoodsCellEdits : public GoodsLines {};

// Cell rules on a line of A002: quantity 3 in 打 (12 pieces), list price 24, cost 20, 17 % tax.
TEST_P(GoodsCellEdits, Table)
{
    const EditCase cases[] = {
        {"Amount", "12.50abc", "3", 3, 24, 24, true},
        {"Amount", "abc", "3", 3, 24, 24, true},
        {"Amount", "1,200", "1200", 1200, 24, 24},
        {"Amount", "1e15", "3", 3, 24, 24, true},
        {"Amount", "1000000000000000", "3", 3, 24, 24, true},
        {"Amount", "-1", "3", 3, 24, 24, true},
        {"OriginPrice", "8,50", "24", 3, 24, 24, true},
        {"OriginPrice", "１２", "12", 3, 12, 12},
        {"OriginPrice", "8.50", "8.5", 3, 8.5, 8.5},
        {"OriginPrice", "30", "30", 3, 30, 30},
        {"Agio", "0.5", "0.5", 3, 24, 12},
        {"Agio", "0", "0", 3, 24, 24},
        {"Agio", "200.2", "1", 3, 24, 24, true},
        {"Agio", "1.01", "1", 3, 24, 24, true},
        {"Agio", "-0.5", "1", 3, 24, 24, true},
        {"CJPrice", "0", "0", 3, 0, 0},
        {"Price", "117", "117", 3, 24, 100},
        {"Unit", "个", "个", 36, 2, 2},
        {"Unit", "箩", "箩", 0.25, 288, 288},
    };
    Open(linestest::kReceipt);
    for (const EditCase& c : cases) {
        lines->ClearLines();
        auto src = goods::GetMtlFromDBByCode(QStringLiteral("A002"), 1);
        src->SetAmount(3);
        src->CostPrice = 24;
        lines->InsertMtl(goods::MtlArg(src), true);
        const int row = First();
        ASSERT_DOUBLE_EQ(Line(row)->OriginPrice(), 24);
        Type(row, c.key, QString::fromUtf8(c.text));
        auto m = Line(row);
        EXPECT_EQ(Cell(row, c.key), QString::fromUtf8(c.cell)) << c.key << " " << c.text;
        EXPECT_DOUBLE_EQ(m->Amount(), c.amount) << c.key << " " << c.text;
        EXPECT_NEAR(m->OriginPrice(), c.origin, 1e-9) << c.key << " " << c.text;
        EXPECT_NEAR(m->CJPrice(), c.cjPrice, 1e-9) << c.key << " " << c.text;
        // A refused text is told; the line keeps what it had.
        EXPECT_EQ(msgbox::TakeShown().size(), c.refused ? 1 : 0) << c.key << " " << c.text;
        if (!c.refused) {
            EXPECT_FALSE(m->IsSaved);
        }
    }
    // A receipt's deal price becomes the cost price; the unit change converts it too.
    lines->ClearLines();
    auto src = goods::GetMtlFromDBByCode(QStringLiteral("A002"), 1);
    src->SetAmount(3);
    lines->InsertMtl(goods::MtlArg(src), true);
    Type(First(), "CJPrice", QStringLiteral("48"));
    EXPECT_DOUBLE_EQ(Line(First())->CostPrice, 48);
    Type(First(), "Unit", QStringLiteral("个"));
    EXPECT_DOUBLE_EQ(Line(First())->CostPrice, 4);
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 36);
}

// The refusal questions: a unit without a conversion, a quantity beyond the
// open quantity of the referenced order.
TEST_P(GoodsCellEdits, RefusalsAskAndKeepTheCell)
{
    Open(linestest::kSalesIssue);
    auto src = goods::GetMtlFromDBByCode(QStringLiteral("A001"), 2);
    src->SetAmount(2);
    src->RelBillCode = QStringLiteral("XSDD001");
    src->RelOrderType = 2;
    src->UnAmountExec = 5;
    lines->InsertMtl(goods::MtlArg(src), true);
    const int row = First();

    Type(row, "Amount", QStringLiteral("5"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_DOUBLE_EQ(Line(row)->Amount(), 5);

    msgbox::ScriptAnswers({msgbox::Answer::No});
    Type(row, "Amount", QStringLiteral("6"));
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("您输入的出库数量[6]已超出该订单的未执行数量[5]您确认保存吗？"));
    EXPECT_EQ(Cell(row, "Amount"), "5");
    EXPECT_DOUBLE_EQ(Line(row)->Amount(), 5);

    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    Type(row, "Amount", QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(Line(row)->Amount(), 6);
    msgbox::TakeShown();

    msgbox::ScriptAnswers({msgbox::Answer::No});
    Type(row, "Unit", QStringLiteral("片"));
    shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("不支持单位个 到 片换算，确信要更改吗？")));
    EXPECT_EQ(Line(row)->Unit, QStringLiteral("个"));
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    Type(row, "Unit", QStringLiteral("片"));
    EXPECT_EQ(Line(row)->Unit, QStringLiteral("片"));
    EXPECT_DOUBLE_EQ(Line(row)->Amount(), 6);

    // A reference type the line has is kept.
    Type(row, "RelBillCode", QStringLiteral("XSDD002"));
    EXPECT_EQ(Line(row)->RelOrderType, 2);
}

// Codes compare whole: a code sharing its first nine characters is another goods.
TEST_P(GoodsLines, CodesCompareWhole)
{
    Open(linestest::kSalesIssue);
    const int row = AddEmptyLine();
    Type(row, "CLCode", QStringLiteral("ABCDEFGHI1"));
    EXPECT_EQ(Line(row)->Name, QStringLiteral("长编码一"));
    Type(row, "CLCode", QStringLiteral("ABCDEFGHI2"));
    EXPECT_EQ(Line(row)->Name, QStringLiteral("长编码二"));
    EXPECT_DOUBLE_EQ(order->TotalPrice, 4);
}

// A scanned barcode or a typed text that finds no goods is answered with a
// message naming it and the barcode box before the cell is emptied.
TEST_P(GoodsLines, ACodeThatFindsNoGoodsIsAnswered)
{
    Open(linestest::kSalesIssue);
    const int row = AddEmptyLine();
    msgbox::TakeShown();
    Type(row, "CLCode", QStringLiteral("6909999999999"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("没有编号、名称或简称含有[6909999999999]的商品！\n\n"
                                            "条码请勾选【辅助输入】，在条码扫描模式的条码框中输入。"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
    EXPECT_EQ(Cell(row, "CLCode"), QString());
    EXPECT_EQ(Line(row)->Code, QString());
    // A goods code still takes the line without a word.
    Type(row, "CLCode", QStringLiteral("A001"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(Line(row)->Name, QStringLiteral("镜架"));
}

// Every deletion of lines is asked about, an empty line's too; No keeps the
// line, Yes deletes it.
TEST_P(GoodsLines, DeletingLinesAsksFirstEvenForAnEmptyLine)
{
    Open(linestest::kSalesIssue);
    Type(AddEmptyLine(), "CLCode", QStringLiteral("A001"));
    const int empty = AddEmptyLine();
    ASSERT_EQ(DataRows(), 2);
    struct Case {
        const char* what;
        bool emptyLine;
        msgbox::Answer answer;
        int rowsLeft;
    } const cases[] = {
        {"empty line, No", true, msgbox::Answer::No, 2},
        {"empty line, Yes", true, msgbox::Answer::Yes, 1},
        {"goods line, No", false, msgbox::Answer::No, 1},
    };
    for (const Case& c : cases) {
        msgbox::TakeShown();
        G().Select(c.emptyLine ? empty : First(), Col("CLCode"));
        msgbox::ScriptAnswers({c.answer});
        lines->ProcAddDelMtl(4);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1) << c.what;
        EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("删除下列行："))) << c.what;
        EXPECT_EQ(shown[0].text.contains(QStringLiteral("A001")), !c.emptyLine) << c.what;
        EXPECT_EQ(DataRows(), c.rowsLeft) << c.what;
    }
}

// With no line, or none selected, the person is told to choose one.
TEST_P(GoodsLines, DeletingWithNoLineSelectedSaysSo)
{
    Open(linestest::kSalesIssue);
    Type(AddEmptyLine(), "CLCode", QStringLiteral("A001"));
    msgbox::TakeShown();
    G().Select(First(), Col("CLCode"));
    G().SetIsSelected(First(), false);
    lines->ProcAddDelMtl(4);
    EXPECT_EQ(DataRows(), 1);
    G().SetRows(G().FixedRows());
    lines->ProcAddDelMtl(4);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    for (const auto& m : shown) {
        EXPECT_EQ(m.text, QStringLiteral("请选定要删除的行！"));
        EXPECT_EQ(m.icon, msgbox::Icon::Exclamation);
    }
}

// Barcodes: a plain one adds a line and raises it when scanned again; with a
// quantity after the separator; a scale code; a list of codes; a bad quantity
// stops the entry and leaves the text.
TEST_P(GoodsLines, ScannedBarcodes)
{
    Open(linestest::kSalesIssue);
    lines->cmbSep->setCurrentIndex(1);
    lines->mBarCodeSep = QStringLiteral("逗号");
    const auto scan = [this](const QString& text) {
        lines->txtBarCode->setText(text);
        QTest::keyClick(lines->txtBarCode, Qt::Key_Return);
    };
    scan(QStringLiteral("6901234567890"));
    ASSERT_EQ(DataRows(), 1);
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 1);
    EXPECT_TRUE(lines->txtBarCode->text().isEmpty());
    scan(QStringLiteral("6901234567890"));
    EXPECT_EQ(DataRows(), 1);
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 2);
    scan(QStringLiteral("6901234567890,3"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 5);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 500);

    scan(QStringLiteral("6901234567891,2\r\n6901234567890"));
    EXPECT_EQ(DataRows(), 2);
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 6);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 600 + 2 * 50 * 1.17);

    scan(QStringLiteral("6901234567890,abc"));
    EXPECT_EQ(lines->txtBarCode->text(), QStringLiteral("6901234567890,abc"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 6);

    // Default scale pattern: goods 00101, 1.5 units.
    scan(QStringLiteral("2100101001507"));
    ASSERT_EQ(DataRows(), 3);
    EXPECT_EQ(Line(First() + 2)->Code, "00101");
    EXPECT_DOUBLE_EQ(Line(First() + 2)->Amount(), 1.5);
    // With weight and money the scale's price stands.
    gStrBarCodeMode = QStringLiteral("FFWWWWWNNNNNEEEEEC");
    scan(QStringLiteral("210010100150014257"));
    ASSERT_EQ(DataRows(), 4);
    auto scale = Line(First() + 3);
    EXPECT_DOUBLE_EQ(scale->Amount(), 1.5);
    EXPECT_NEAR(scale->SumP(), 14.25, 1e-9);
    EXPECT_EQ(Cell(First() + 3, "SumP"), "14.25");
    // An unknown code adds nothing.
    scan(QStringLiteral("999"));
    EXPECT_EQ(DataRows(), 4);
}

// Each scale label is the weighed item of its own: the same label scanned
// twice gives two lines of its weight, never its weight plus one.
TEST_P(GoodsLines, EachScaleLabelAddsItsOwnWeight)
{
    Open(linestest::kSalesIssue);
    for (int i = 0; i < 2; ++i) {
        lines->txtBarCode->setText(QStringLiteral("2100101001507"));
        QTest::keyClick(lines->txtBarCode, Qt::Key_Return);
    }
    double quantity = 0;
    for (int r = First(); r < First() + DataRows(); ++r) {
        EXPECT_EQ(Line(r)->Code, QStringLiteral("00101"));
        EXPECT_DOUBLE_EQ(Line(r)->Amount(), 1.5);
        quantity += Line(r)->Amount();
    }
    EXPECT_EQ(DataRows(), 2);
    EXPECT_DOUBLE_EQ(quantity, 3);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 2 * 1.5 * 10);
}

// Enter in an empty barcode box, or a blank line in a list, adds nothing:
// neither a line without a barcode nor goods whose barcode is empty.
TEST_P(GoodsLines, EmptyBarcodeAddsNothing)
{
    Exec(QStringLiteral("Update Pub_CJB Set BarCode='' Where Code='00101'"));
    Open(linestest::kSalesIssue);
    auto src = goods::GetMtlFromDBByCode(QStringLiteral("00101"), 3);
    src->SetAmount(2);
    lines->InsertMtl(goods::MtlArg(src), true);
    ASSERT_EQ(DataRows(), 1);
    for (const QString& text : {QString(), QStringLiteral(" "), QStringLiteral("\r\n")}) {
        lines->txtBarCode->setText(text);
        QTest::keyClick(lines->txtBarCode, Qt::Key_Return);
        EXPECT_EQ(DataRows(), 1) << text.toStdString();
        EXPECT_DOUBLE_EQ(Line(First())->Amount(), 2) << text.toStdString();
    }
    lines->ClearLines();
    ASSERT_EQ(DataRows(), 0);
    lines->txtBarCode->setText(QString());
    QTest::keyClick(lines->txtBarCode, Qt::Key_Return);
    EXPECT_EQ(DataRows(), 0);
}

// Quick entry: the typed price stands, an empty quantity adds 0.
TEST_P(GoodsLines, QuickEntryKeepsTheTypedPrice)
{
    gKeyEnter = 0;
    Open(linestest::kSalesIssue);
    lines->txtCLCode->setText(QStringLiteral("A001"));
    QTest::keyClick(lines->txtCLCode, Qt::Key_Return);
    EXPECT_EQ(lines->txtCLName->text(), QStringLiteral("镜架"));
    EXPECT_EQ(lines->txtPrice->text(), "100");
    lines->txtAmount->setText(QStringLiteral("2"));
    lines->txtPrice->setText(QStringLiteral("95"));
    QTest::keyClick(lines->txtAmount, Qt::Key_Return);
    ASSERT_EQ(DataRows(), 1);
    EXPECT_DOUBLE_EQ(Line(First())->Price(), 95);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 190);
    EXPECT_TRUE(lines->txtCLCode->text().isEmpty());
}

// Each quick-entry panel shows its caption, with the keys or the place it
// tells the user of, when its mode is chosen.
TEST_P(GoodsLines, QuickEntryPanelsShowTheirCaptions)
{
    Open(linestest::kSalesIssue);
    lines->chkShowFZInPut->click();
    const struct {
        int mode;
        QString caption;
    } cases[] = {{1, QStringLiteral("条码输入 请将光标移动到条码框")}, {0, QStringLiteral("F3定位条码输入,F4定位数量")}};
    for (const auto& c : cases) {
        lines->optInputMode[c.mode]->click();
        const QWidget* window = lines->frameInput[c.mode]->window();
        EXPECT_TRUE(lines->frameInput[c.mode]->isVisibleTo(window)) << c.mode;
        EXPECT_FALSE(lines->frameInput[1 - c.mode]->isVisibleTo(window)) << c.mode;
        const auto* box = qobject_cast<const QGroupBox*>(lines->frameInput[c.mode]);
        ASSERT_TRUE(box) << c.mode;
        EXPECT_EQ(box->title(), c.caption) << c.mode;
    }
}

// The quick-entry panel's unit box offers the units as soon as it is entered,
// before any goods code was looked up.
TEST_P(GoodsLines, TheUnitBoxOffersTheUnitsWhenEntered)
{
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values (9101, 611, '01', '副', 0)"));
    Open(linestest::kSalesIssue);
    lines->chkShowFZInPut->click();
    lines->optInputMode[1]->click();
    ASSERT_EQ(lines->cmbUnit->count(), 0);
    QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(lines->cmbUnit, &tabbedIn);
    EXPECT_GT(lines->cmbUnit->count(), 0);
    EXPECT_GE(lines->cmbUnit->findText(QStringLiteral("副")), 0);
}

// Head values: the discount goes to discountable lines by the head's group
// list; a factor multiplies the quantities; a batch discount.
TEST_P(GoodsLines, HeadDiscountAndBatchDiscount)
{
    Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (7, 0, '07', '镜片')"));
    Exec(QStringLiteral("Update Pub_CJB Set GroupID = 7 Where Code = 'A002'"));
    Open(linestest::kSalesIssue);
    for (const char* code : {"A001", "A002", "N001"}) {
        auto m = goods::GetMtlFromDBByCode(QString::fromLatin1(code), 2);
        m->SetAmount(1);
        lines->InsertMtl(goods::MtlArg(m), true);
    }
    order->Remark = QStringLiteral("镜片:0.7;镜架:abc;");
    lines->UpdateAllMtlByField(QStringLiteral("Agio"), 0.9);
    EXPECT_DOUBLE_EQ(Line(First())->Agio(), 0.9);      // malformed entry: the head discount
    EXPECT_DOUBLE_EQ(Line(First() + 1)->Agio(), 0.7);  // its group's ratio
    EXPECT_DOUBLE_EQ(Line(First() + 2)->Agio(), 1);    // not discountable
    lines->UpdateAllMtlByField(QStringLiteral("Amount"), 2);
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 2);

    const double before = order->TotalPrice;
    lines->askText = [](const QString&, const QString&, const QString&) { return QStringLiteral("0"); };
    G().Select(First(), 1, First() + 2);
    lines->ProcBacthEdit(QStringLiteral("Agio"));
    EXPECT_DOUBLE_EQ(order->TotalPrice, before);
    // A ratio above 1 is no discount: told, and nothing changes.
    lines->askText = [](const QString&, const QString&, const QString&) { return QStringLiteral("200.2"); };
    lines->ProcBacthEdit(QStringLiteral("Agio"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("输入的数值太大，不能超过1！"));
    EXPECT_DOUBLE_EQ(order->TotalPrice, before);
    lines->askText = [](const QString&, const QString&, const QString&) { return QStringLiteral("0.85"); };
    lines->ProcBacthEdit(QStringLiteral("Agio"));
    for (int r = First(); r < G().Rows(); ++r)
        EXPECT_DOUBLE_EQ(Line(r)->Agio(), 0.85);
    EXPECT_NEAR(order->TotalPrice, 0.85 * (2 * 100 + 2 * 50 * 1.17 + 2 * 20), 1e-9);
}

// Rights: a user without the add right adds no line, goods or money.
TEST_P(GoodsLines, AddingNeedsTheRight)
{
    Open(linestest::kSalesIssue);
    state.msgId = 1141;
    clsPerm p;
    p.UserID = gUserID;
    p.MsgID = 1141;
    p.PermString = QStringLiteral("AXAAAAA");
    gDicPerm.insert(PermKey(gUserID, 1141), p);
    lines->ProcAddDelMtl(2);
    lines->ProcAddDelFee(2);
    EXPECT_EQ(DataRows(), 0);
    EXPECT_EQ(msgbox::TakeShown().size(), 2);
}

// Exporting the lines needs the bill window's print and export right.
TEST_P(GoodsLines, ExportingTheLinesNeedsThePrintRight)
{
    Open(linestest::kSalesIssue);
    state.msgId = 1084;
    clsPerm p;
    p.UserID = gUserID;
    p.MsgID = 1084;
    p.PermString = QStringLiteral("AAAAAAX");
    gDicPerm.insert(PermKey(gUserID, 1084), p);
    for (const char* key : {"Excel", "ExpPrice"}) {
        lines->PropButton(QString::fromLatin1(key));
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1) << key;
        EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("用户admin没有对该操作的权限"))) << key;
    }
    EXPECT_FALSE(testenv::CloseShownPlaceholder());
    // With the right the export goes on (here to the notice of a build without the exchange).
    gDicPerm.clear();
    lines->PropButton(QStringLiteral("Excel"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_TRUE(testenv::CloseShownPlaceholder());
}

// The Insert key adds a line of the window's line kind.
TEST_P(GoodsLines, InsertKeyAddsALine)
{
    Open(linestest::kSalesIssue);
    G().setFocus();
    QTest::keyClick(&G(), Qt::Key_Insert);
    EXPECT_EQ(DataRows(), 1);
    EXPECT_TRUE(Line(First()));
}

// Keys on the line grid: Down on the last line adds one only when the
// setting asks for it; Backspace opens the cell empty.
TEST_P(GoodsLines, DownAndBackspace)
{
    Open(linestest::kSalesIssue);
    lines->InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("A001"), 2)), true);
    G().SetRow(First());
    G().SetCol(Col("Remark"));
    G().setFocus();
    QTest::keyClick(&G(), Qt::Key_Down);
    EXPECT_EQ(DataRows(), 1);
    gKeyDownAppend = 1;
    QTest::keyClick(&G(), Qt::Key_Down);
    EXPECT_EQ(DataRows(), 2);
    gKeyDownAppend = 0;
    G().SetRow(First());
    G().SetCol(Col("Remark"));
    G().SetTextMatrix(First(), Col("Remark"), QStringLiteral("旧"));
    QTest::keyClick(&G(), Qt::Key_Backspace);
    ASSERT_TRUE(G().IsEditing());
    EXPECT_TRUE(G().EditText().isEmpty());
    G().FinishEditing(true);
}

// The Enter walk from the last quantity goes on to a new line of its own.
TEST_P(GoodsLines, EnterWalkAddsALine)
{
    gKeyEnter = 0;
    Open(linestest::kSalesIssue);
    lines->InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QStringLiteral("A001"), 2)), true);
    Type(First(), "Amount", QStringLiteral("2"));
    ASSERT_EQ(DataRows(), 2);
    auto fresh = Line(First() + 1);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->Code.isEmpty());
    EXPECT_DOUBLE_EQ(fresh->Agio(), 1);
    EXPECT_EQ(G().Row(), First() + 1);
    EXPECT_EQ(G().ColKey(G().Col()), "CLCode");
}

// Batch numbers continue after the greatest number of other bills of the
// type; the first bill of a type starts at 1.
TEST_P(GoodsLines, BatchNumbers)
{
    Open(linestest::kReceipt, QStringLiteral("CGRK001"));
    for (const char* code : {"A001", "A002", "00101"})
        lines->InsertMtl(goods::MtlArg(goods::GetMtlFromDBByCode(QString::fromLatin1(code), 1)), true);
    lines->ProcAutoPiHao();
    EXPECT_EQ(Line(First())->PiHao, "00000001");
    EXPECT_EQ(Line(First() + 2)->PiHao, "00000003");

    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (90, 'OLD1', 31, '2026-01-01')"));
    int id = 900;
    for (const char* ph : {"00000007", "00000012", "9", "X1"})
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, PiHao, Amount, IOType) Values (?, 'OLD1', "
                            "'A001', ?, 1, 1)"),
             {id++, QString::fromLatin1(ph)});
    lines->ProcAutoPiHao();
    EXPECT_EQ(Line(First())->PiHao, "00000013");
    EXPECT_EQ(Cell(First() + 2, "PiHao"), "00000015");
}

// Lines of an order taken into a receipt carry the open quantity.
TEST_P(GoodsLines, TakeOverOpenOrderLines)
{
    Exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, Vender, TotalPrice) Values (1, 'CGDD1', 1, '甲', 0)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, OrderNo, CLCode, CLName, Amount, AmountExec, "
                        "OriginPrice, CJPrice, Agio) Values (1, 'CGDD1', 1, 'A001', '镜架', 10, 4, 60, 60, 1)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, OrderNo, CLCode, CLName, Amount, AmountExec, "
                        "OriginPrice, CJPrice, Agio) Values (2, 'CGDD1', 2, 'A002', '镜片', 5, 5, 20, 20, 1)"));
    Open(linestest::kReceipt);
    ASSERT_TRUE(lines->InsertMtlByRelOrder(QStringLiteral("CGDD1"), 1));
    ASSERT_EQ(DataRows(), 1);
    auto m = Line(First());
    EXPECT_EQ(m->Code, "A001");
    EXPECT_DOUBLE_EQ(m->Amount(), 6);
    EXPECT_DOUBLE_EQ(m->UnAmountExec, 6);
    EXPECT_DOUBLE_EQ(m->AmountExec, 0);
    EXPECT_EQ(m->RelBillCode, "CGDD1");
    EXPECT_EQ(m->RelOrderType, 1);
    EXPECT_TRUE(order->HasRelOrder);
    EXPECT_DOUBLE_EQ(order->TotalPrice, 360);
    // The engine gets the reference with the line.
    BillLines out;
    ASSERT_TRUE(lines->CollectLines(out));
    ASSERT_EQ(out.goods.size(), 1u);
    EXPECT_EQ(out.goods[0]->RelBillCode, "CGDD1");
    EXPECT_EQ(out.goods[0]->RelOrderType, 1);
    EXPECT_EQ(out.goods[0]->BillCode, order->Code);

    EXPECT_FALSE(lines->InsertMtlByRelOrder(QStringLiteral("CGDD1"), 1));
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("不能重复引用单据！"));
    EXPECT_FALSE(lines->InsertMtlByRelOrder(QStringLiteral("CGDD1"), 1, QStringLiteral("A001"), 1));
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("不能重复引用商品资料！"));
    EXPECT_EQ(DataRows(), 1);
}

// A stock-take line reads the book stock as at the bill's date; a count of 0 stays 0.
TEST_P(GoodsLines, StockTakeAsAtTheBillDate)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (1, 'R1', 31, "
                        "'2026-12-01 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (2, 'R2', 31, "
                        "'2026-12-20 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(1, 'R1', 'A001', '门店仓', 10, 1, 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(2, 'R2', 'A001', '门店仓', 5, 1, 0)"));
    Open(linestest::kStockTake);
    auto src = goods::GetMtlFromDBByCode(QStringLiteral("A001"), 3);
    src->SetAmount(7);
    lines->InsertMtl(goods::MtlArg(src), true);
    auto m = Line(First());
    EXPECT_DOUBLE_EQ(m->QMAmount, 10);
    EXPECT_DOUBLE_EQ(m->PDAmount, 7);
    EXPECT_DOUBLE_EQ(m->Amount(), -3);
    EXPECT_EQ(Cell(First(), "Amount"), "-3");
    Type(First(), "PDAmount", QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), -10);
}

// A typed count shows at once in the sum row, with the difference it makes.
TEST_P(GoodsLines, ATypedCountReachesTheSumRow)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (1, 'R1', 31, "
                        "'2026-12-01 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(1, 'R1', 'A001', '门店仓', 10, 1, 0)"));
    Open(linestest::kStockTake);
    lines->ProcStockTakeFill(QStringLiteral("门店仓"));
    ASSERT_EQ(DataRows(), 1);
    Type(First(), "PDAmount", QStringLiteral("4"));
    const grid::Grid& sum = *lines->grdSum;
    EXPECT_EQ(sum.TextMatrix(0, Col("QMAmount")).toDouble(), 10);
    EXPECT_EQ(sum.TextMatrix(0, Col("PDAmount")).toDouble(), 4);
    EXPECT_EQ(sum.TextMatrix(0, Col("Amount")).toDouble(), -6);
}

// An uncounted stock-take line starts from the book stock, so it moves
// nothing; the stored stock is healed from the whole ledger.
TEST_P(GoodsLines, UncountedStockTakeLinesStartFromTheBookStock)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (1, 'R1', 31, "
                        "'2026-12-01 10:00:00', 0), (2, 'R2', 31, '2026-12-20 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(1, 'R1', 'A001', '门店仓', 10, 1, 0), (2, 'R2', 'A001', '门店仓', 5, 1, 0)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('门店仓', 'A001', 99)"));
    Open(linestest::kStockTake);
    auto src = goods::GetMtlFromDBByCode(QStringLiteral("A001"), 3);
    src->SetAmount(0);
    lines->InsertMtl(goods::MtlArg(src), true);
    auto m = Line(First());
    EXPECT_DOUBLE_EQ(m->QMAmount, 10);
    EXPECT_DOUBLE_EQ(m->PDAmount, 10);
    EXPECT_DOUBLE_EQ(m->Amount(), 0);
    EXPECT_EQ(Cell(First(), "PDAmount"), "10");
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='A001'")).toDouble(), 15);
}

// A stock-take whose layout shows no book stock still counts against it: an
// uncounted line moves nothing, a counted one the difference (a line kept
// at its empty book stock would post the whole stock again).
TEST_P(GoodsLines, AStockTakeLayoutWithoutBookStockStillCountsAgainstIt)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (1, 'R1', 31, "
                        "'2026-12-01 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(1, 'R1', 'A001', '门店仓', 10, 1, 0)"));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Delete From GridDisp Where GridType = ? And Key = 'QMAmount'"),
                                {linestest::kStockTake.grid}));
    gColGridDisp.clear();
    InitGridDispFromDB();
    Open(linestest::kStockTake);
    ASSERT_LT(Col("QMAmount"), 0);
    for (const auto& [count, difference] : {std::pair{0.0, 0.0}, std::pair{7.0, -3.0}}) {
        auto src = goods::GetMtlFromDBByCode(QStringLiteral("A001"), 3);
        src->SetAmount(count);
        lines->InsertMtl(goods::MtlArg(src), true);
        const auto m = Line(G().Row());
        EXPECT_DOUBLE_EQ(m->QMAmount, 10) << count;
        EXPECT_DOUBLE_EQ(m->Amount(), difference) << count;
    }
}

// Filling a stock-take again takes the book stock anew and keeps what was counted.
TEST_P(GoodsLines, StockTakeFilledAgainKeepsTheCounts)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (1, 'R1', 31, "
                        "'2026-12-01 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(1, 'R1', 'A001', '门店仓', 10, 1, 0)"));
    Open(linestest::kStockTake);
    lines->ProcStockTakeFill(QStringLiteral("门店仓"));
    ASSERT_EQ(DataRows(), 1);
    Type(First(), "PDAmount", QStringLiteral("8"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(2, 'R1', 'A001', '门店仓', 2, 1, 0)"));
    lines->ProcStockTakeFill(QStringLiteral("门店仓"));
    ASSERT_EQ(DataRows(), 1);
    auto m = Line(First());
    EXPECT_DOUBLE_EQ(m->QMAmount, 12);
    EXPECT_DOUBLE_EQ(m->PDAmount, 8);
}

// The book stock comes in the order of the goods' groups, then of their codes.
TEST_P(GoodsLines, StockTakeLinesComeByGoodsGroup)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (1, 'R1', 31, "
                        "'2026-12-01 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(1, 'R1', 'A001', '门店仓', 10, 1, 0), (2, 'R1', 'A002', '门店仓', 5, 1, 0)"));
    Exec(QStringLiteral("Update Pub_CJB Set GroupID = 9 Where Code = 'A001'"));
    Exec(QStringLiteral("Update Pub_CJB Set GroupID = 2 Where Code = 'A002'"));
    Open(linestest::kStockTake);
    lines->ProcStockTakeFill(QStringLiteral("门店仓"));
    ASSERT_EQ(DataRows(), 2);
    EXPECT_EQ(Line(First())->Code, QStringLiteral("A002"));
    EXPECT_EQ(Line(First() + 1)->Code, QStringLiteral("A001"));
}

// The book stock comes per goods, unit, colour and size kept in the warehouse,
// each line priced at cost in its unit.
TEST_P(GoodsLines, StockTakeFillsOneLinePerUnitColourAndSize)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values (1, 'R1', 31, "
                        "'2026-12-01 10:00:00', 0), (2, 'S1', 41, '2026-12-02 10:00:00', 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Unit, Color, SizeEx, Amount, IOType, "
                        "EditFlag) Values "
                        "(1, 'R1', 'A001', '门店仓', '个', '红', '52', 10, 1, 0), "
                        "(2, 'R1', 'A001', '门店仓', '个', '蓝', '52', 4, 1, 0), "
                        "(3, 'R1', 'A001', '门店仓', '个', '红', '54', 1, 1, 0), "
                        "(4, 'R1', 'A002', '门店仓', '打', '', '', 2, 1, 0), "
                        "(5, 'R1', 'A002', '门店仓', '个', '', '', 5, 1, 0), "
                        "(6, 'S1', 'A001', '门店仓', '个', '红', '52', 3, -1, 0), "
                        "(7, 'R1', 'A001', '总仓', '个', '红', '52', 8, 1, 0)"));
    Open(linestest::kStockTake);
    lines->ProcStockTakeFill(QStringLiteral("门店仓"));
    const struct {
        const char *code, *unit, *color, *size;
        double book, price;
    } expected[] = {
        {"A001", "个", "红", "52", 7, 60}, {"A001", "个", "红", "54", 1, 60}, {"A001", "个", "蓝", "52", 4, 60},
        {"A002", "个", "", "", 5, 20.0 / 12}, {"A002", "打", "", "", 2, 20},
    };
    ASSERT_EQ(DataRows(), 5);
    for (const auto& e : expected) {
        std::shared_ptr<clsMtl> m;
        for (int r = First(); r < First() + DataRows(); ++r)
            if (auto l = Line(r); l->Code == QLatin1String(e.code) && l->Unit == QString::fromUtf8(e.unit) &&
                                  l->Color == QString::fromUtf8(e.color) && l->SizeEx == QString::fromUtf8(e.size))
                m = l;
        ASSERT_TRUE(m) << e.code << " " << e.unit << " " << e.color << " " << e.size;
        EXPECT_DOUBLE_EQ(m->QMAmount, e.book) << e.code << " " << e.unit;
        EXPECT_DOUBLE_EQ(m->PDAmount, e.book);
        EXPECT_DOUBLE_EQ(m->Amount(), 0);
        EXPECT_NEAR(m->OriginPrice(), e.price, 1e-9) << e.code << " " << e.unit;
        EXPECT_NEAR(m->CJPrice(), e.price, 1e-9);
        EXPECT_EQ(m->CKName, QStringLiteral("门店仓"));
    }
}

// Lines collected from the grid, saved by the bill operations and loaded
// back into a new line area, are the same lines.
TEST_P(GoodsLines, CollectSaveAndLoadBack)
{
    Open(linestest::kReceipt, QStringLiteral("CGRK100"));
    order->OrderCaption = QStringLiteral("采购入库单");
    const int row = AddEmptyLine();
    Type(row, "CLCode", QStringLiteral("A001"));
    Type(row, "Amount", QStringLiteral("4"));
    auto second = goods::GetMtlFromDBByCode(QStringLiteral("A002"), 1);
    second->SetAmount(1);
    lines->InsertMtl(goods::MtlArg(second), true);
    BillLines collected;
    ASSERT_TRUE(lines->CollectLines(collected));
    ASSERT_EQ(collected.goods.size(), 2u);
    EngineOptions opt;
    opt.UserID = 1;
    opt.UserName = QStringLiteral("admin");
    BillOps ops(acc(), opt, gDbSys.get());
    const OpOutcome out = ops.Save(*order, collected);
    for (const BillEvent& e : out.events)
        ADD_FAILURE_AT(__FILE__, __LINE__) << e.kind.toStdString() << " " << e.reason.toStdString() << " "
                                           << e.message.toStdString();
    ASSERT_TRUE(out.done);
    msgbox::TakeShown();

    lines->ClearLines();
    state.operType = 3;
    ASSERT_TRUE(lines->LoadProp());
    ASSERT_EQ(DataRows(), 2);
    EXPECT_EQ(Line(First())->Code, "A001");
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 4);
    EXPECT_DOUBLE_EQ(Line(First())->CJPrice(), 60);
    EXPECT_TRUE(Line(First())->IsSaved);
    EXPECT_EQ(Cell(First() + 1, "CLCode"), "A002");
    EXPECT_FALSE(state.changed);
    lines->CalcOrderMtlPrice();
    EXPECT_NEAR(order->TotalPrice, 240 + 20 * 1.17, 1e-9);
    // A saved line takes only its quantity, discount and remark.
    Type(First(), "OriginPrice", QStringLiteral("70"));
    EXPECT_DOUBLE_EQ(Line(First())->OriginPrice(), 60);
    Type(First(), "Amount", QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(Line(First())->Amount(), 5);
    EXPECT_EQ(Line(First())->EditFlag, 1);
}

// At the front desk a consumption line is returned only once stored, and
// deleted only before; the menu shows it before it opens.
TEST_P(GoodsLines, TheFrontDeskMenuEnablesReturnAndDeleteByTheLine)
{
    Open(linestest::kSalesIssue);
    state.hotelMode = true;
    const int row = AddEmptyLine();
    Type(row, "CLCode", QStringLiteral("A001"));
    ASSERT_TRUE(Line(row));
    G().SetRow(row);
    const auto enabled = [this] {
        QStringList out;
        std::unique_ptr<QMenu> menu(lines->BuildPopupMenu(6));
        for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
            if (a->text() == QStringLiteral("消费退单") || a->text() == QStringLiteral("删除消费"))
                out << a->text() + (a->isEnabled() ? QStringLiteral(":on") : QStringLiteral(":off"));
        return out;
    };
    EXPECT_EQ(enabled(), (QStringList{"消费退单:off", "删除消费:on"}));
    Line(row)->IsSaved = true;
    EXPECT_EQ(enabled(), (QStringList{"消费退单:on", "删除消费:off"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsLines, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, GoodsCellEdits, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

class MoneyLines : public LinesTest {
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Customer, TotalPrice, YSFMoney, "
                            "YTMoney) Values (1, 'XSCK1', 41, '2026-12-01', '乙', 300, 100, 50)"));
    }
    // The chooser's bill grid with the issue selected.
    std::unique_ptr<grid::Grid> Chosen()
    {
        auto g = std::make_unique<grid::Grid>();
        g->SetCols(3);
        g->SetFixedRows(1);
        g->SetRows(2);
        g->SetColKey(1, QStringLiteral("Code"));
        g->SetColKey(2, QStringLiteral("OrderType"));
        g->SetTextMatrix(1, 1, QStringLiteral("XSCK1"));
        g->SetTextMatrix(1, 2, QStringLiteral("41"));
        g->Select(1, 1, 1);
        return g;
    }
};

// Money lines are added and deleted under the window's add and delete
// rights, as goods lines are.
TEST_P(MoneyLines, AddingAndDeletingNeedTheirRights)
{
    Open(linestest::kMoneyReceipt, QStringLiteral("XSSK1"));
    state.msgId = 1404;
    lines->ProcAddDelFee(2);
    ASSERT_EQ(DataRows(), 1);
    for (const auto& [operation, rights] : {std::pair{2, "AXAAAAA"}, std::pair{4, "AAAXAAA"}}) {
        gDicPerm.insert(PermKey(gUserID, 1404), clsPerm{gUserID, {}, {}, {}, QString::fromLatin1(rights), {}, 1404});
        G().Select(First(), 1);
        msgbox::TakeShown();
        lines->ProcAddDelFee(operation);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1) << operation;
        EXPECT_EQ(shown[0].text, NoRightMessage(gUserName)) << operation;
        EXPECT_EQ(DataRows(), 1) << operation;
    }
    gDicPerm.clear();
}

// Open money of an issue taken into a receipt; an amount beyond it is refused.
TEST_P(MoneyLines, TakeOverAndRefuseTooMuch)
{
    Open(linestest::kMoneyReceipt, QStringLiteral("XSSK1"));
    order->Agio = 0.9;
    auto src = Chosen();
    ASSERT_TRUE(lines->InsertRelOrderInfo(src.get()));
    ASSERT_EQ(DataRows(), 1);
    EXPECT_EQ(Cell(First(), "RelBillCode"), "XSCK1");
    EXPECT_EQ(Cell(First(), "WSFMoney"), "150");
    EXPECT_EQ(Cell(First(), "RelTotalPrice"), "300");
    EXPECT_TRUE(Cell(First(), "BCSFMoney").isEmpty());
    auto f = G().RowObject<clsFee>(First());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->RelOrderType, 41);
    EXPECT_DOUBLE_EQ(f->WSFMoney, 150);

    Type(First(), "BCSFMoney", QStringLiteral("150.01"));
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("本次收付金额不能大于未收付的金额"));
    EXPECT_TRUE(Cell(First(), "BCSFMoney").isEmpty());
    // A typed amount that is no number is refused, and the cell stays as it was.
    for (const char* typed : {"100,5", "1e2", "99abc"}) {
        Type(First(), "BCSFMoney", QString::fromUtf8(typed));
        EXPECT_EQ(msgbox::TakeShown().size(), 1) << typed;
        EXPECT_DOUBLE_EQ(G().RowObject<clsFee>(First())->BCSFMoney, 0) << typed;
        EXPECT_DOUBLE_EQ(order->TotalPrice, 0) << typed;
    }
    Type(First(), "BCSFMoney", QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(order->TotalPrice, 150);
    EXPECT_DOUBLE_EQ(order->RealSFMoney, 135);

    lines->InsertRelOrderInfo(src.get());
    EXPECT_EQ(msgbox::TakeShown().at(0).text, QStringLiteral("不能重复引用单据！"));
    EXPECT_EQ(DataRows(), 1);

    // A free money line takes any amount; Insert adds money lines here.
    G().setFocus();
    QTest::keyClick(&G(), Qt::Key_Insert);
    ASSERT_EQ(DataRows(), 2);
    EXPECT_TRUE(G().RowObject<clsFee>(First() + 1));
    Type(First() + 1, "BCSFMoney", QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(order->TotalPrice, 1150);

    // The settled bill is not typed: the window says so and the line keeps
    // what it had, on screen and in what is saved.
    msgbox::TakeShown();
    for (const int row : {First(), First() + 1}) {
        const QString before = Cell(row, "RelBillCode");
        Type(row, "RelBillCode", QStringLiteral("XSCK9"));
        const auto told = msgbox::TakeShown();
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].text, QStringLiteral("单据编号不能直接输入，请单击【引用销售出库单】选择要结算的单据！"));
        EXPECT_EQ(Cell(row, "RelBillCode"), before);
    }
    // Its date and sums come with it: their cells open no editor and keep
    // what they show. The remark typed is kept.
    for (const char* key : {"RelBillDate", "RelTotalPrice", "YSFMoney", "YTMoney", "WSFMoney"}) {
        const QString before = Cell(First(), key);
        Type(First(), key, QStringLiteral("99"));
        EXPECT_FALSE(G().IsEditing()) << key;
        EXPECT_FALSE(lines->dtPick->isVisible()) << key;
        EXPECT_EQ(Cell(First(), key), before) << key;
    }
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    Type(First(), "Remark", QStringLiteral("part"));

    BillLines out;
    ASSERT_TRUE(lines->CollectLines(out));
    ASSERT_EQ(out.fees.size(), 2u);
    EXPECT_DOUBLE_EQ(out.fees[0]->BCSFMoney, 150);
    EXPECT_EQ(out.fees[0]->RelBillCode, "XSCK1");
    EXPECT_EQ(out.fees[0]->Remark, "part");
    EXPECT_DOUBLE_EQ(out.fees[0]->WSFMoney, 150);
    EXPECT_EQ(out.fees[1]->RelBillCode, QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, MoneyLines, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
