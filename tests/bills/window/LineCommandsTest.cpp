// The line grid's commands in a bill window, driven as a person uses them:
// the right-click batch edit, and what a saved bill then stores.

#include "bills/lines/OrderLines.h"
#include "goods/MtlGrid.h"
#include "lists/dlgInput.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/grids/GridDrive.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace billwin {
namespace {

class LineCommands : public BillWindow {
protected:
    // A purchase receipt into the shop's warehouse.
    dlgOrder& OpenReceipt()
    {
        dlgOrder& w = Open(31, 1078);
        Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
        Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
        return w;
    }
    static QString Cell(const grid::Grid& g, int row, const char* key)
    {
        const int c = g.ColIndex(QString::fromLatin1(key));
        return c > 0 ? g.TextMatrix(row, c) : QStringLiteral("<no column>");
    }
    // The right-click menu's entry of that caption, chosen.
    static void ChooseFromMenu(dlgOrder& w, const QString& caption)
    {
        bills::OrderLines& lines = *w.Lines();
        std::unique_ptr<QMenu> menu(lines.BuildPopupMenu(0));
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no menu entry " << caption.toStdString();
    }
    // 批量修改 with the field entry and the value chosen in the box; the
    // entries the box offered come back.
    static QStringList BatchEdit(dlgOrder& w, const QString& field, const QString& value)
    {
        QStringList offered;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no batch-modify box";
                return;
            }
            for (int i = 0; i < box->cmbField->count(); ++i)
                offered << box->cmbField->itemText(i);
            box->cmbField->setCurrentIndex(box->cmbField->findText(field));
            box->cmbEdit->setEditText(value);
            QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        });
        ChooseFromMenu(w, QStringLiteral("批量修改"));
        return offered;
    }
};

// Two lines selected, their quantity set to 3 in one go: each line's amount
// follows as though 3 were typed into its cell, and so do the sum strip, the
// head's total and the stored bill. The line's record id is not offered, nor
// the amounts no line lets a person type.
TEST_P(LineCommands, BatchEditOfTheQuantityRecomputesTheAmounts)
{
    dlgOrder& w = OpenReceipt();
    grid::Grid& g = *w.Lines()->grdPage;
    const int first = TypeGoods(w, QStringLiteral("G1"));
    const int second = TypeGoods(w, QStringLiteral("G2"));
    ASSERT_EQ(Cell(g, first, "SumP").toDouble(), 50);
    testgrids::ClickCell(g, first, g.ColIndex(QStringLiteral("Amount")));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      testgrids::CellCenter(g, second, g.ColIndex(QStringLiteral("Amount"))));
    ASSERT_EQ(g.SelectedRows(), 2);

    const QStringList offered = BatchEdit(w, QStringLiteral("Amount|数量"), QStringLiteral("3"));
    EXPECT_TRUE(offered.contains(QStringLiteral("Amount|数量")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Remark|备注")));
    // Not the record id, nor the columns no line takes typed input in.
    EXPECT_FALSE(offered.contains(QStringLiteral("ID|ID")));
    EXPECT_FALSE(offered.contains(QStringLiteral("SumP|金额")));
    EXPECT_FALSE(offered.contains(QStringLiteral("CLName|商品名称")));

    for (const auto& [row, price] : {std::pair{first, 50.0}, std::pair{second, 20.0}}) {
        EXPECT_EQ(Cell(g, row, "Amount").toDouble(), 3);
        EXPECT_EQ(Cell(g, row, "SumP").toDouble(), 3 * price);
        EXPECT_DOUBLE_EQ(goods::RowMtl(g, row)->Amount(), 3);
    }
    const grid::Grid& sum = *w.Lines()->grdSum;
    EXPECT_EQ(Cell(sum, 0, "Amount").toDouble(), 6);
    EXPECT_EQ(Cell(sum, 0, "SumP").toDouble(), 210);
    EXPECT_EQ(Get(w, QStringLiteral("totalprice")).toDouble(), 210);

    w.ClickButton(QStringLiteral("Save"));
    ASSERT_NE(w.Order(), nullptr) << Messages().join(QLatin1Char('|')).toStdString();
    const QString code = w.Order()->Code;
    EXPECT_EQ(Value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {code}).toDouble(), 210)
        << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where BillCode=?"), {code}).toDouble(), 6);
    EXPECT_EQ(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")), 3);
}

// The line toolbar's 增加 and 删除 act on a voucher's lines as on goods lines
// (the voucher window is reached by no menu of this edition).
TEST_P(LineCommands, TheLineToolbarAddsAndDeletesVoucherLines)
{
    dlgOrder& w = Open(5101);
    bills::OrderLines& lines = *w.Lines();
    grid::Grid& g = *lines.grdPage;
    ASSERT_GT(g.ColIndex(QStringLiteral("SubCode")), 0);
    const auto click = [&lines](const char* key) {
        for (QAction* a : lines.tbrProp->actions())
            if (a->objectName() == QLatin1String(key))
                a->trigger();
    };
    Messages();
    click("Add");
    click("Add");
    ASSERT_EQ(g.Rows() - g.FixedRows(), 2);
    EXPECT_EQ(g.TextMatrix(g.FixedRows() + 1, 0), QStringLiteral("2"));
    // An empty line goes after the question, as one with an entry does.
    g.Select(g.FixedRows(), 1);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    click("Delete");
    EXPECT_EQ(g.Rows() - g.FixedRows(), 1);
    EXPECT_EQ(Messages().size(), 1);
    g.SetTextMatrix(g.FixedRows(), g.ColIndex(QStringLiteral("SubCode")), QStringLiteral("1001"));
    g.Select(g.FixedRows(), 1);
    msgbox::ScriptAnswers({msgbox::Answer::No});
    click("Delete");
    EXPECT_EQ(g.Rows() - g.FixedRows(), 1);
    EXPECT_EQ(Messages().size(), 1);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    click("Delete");
    EXPECT_EQ(g.Rows() - g.FixedRows(), 0);
}

// Goods typed by code on a sales issue take the discount the catalogue
// stores; a goods stored with none (empty, or 0 as an import of a file
// without a discount column left it) sells at no discount, shown and saved
// as 1, its amount the full price.
TEST_P(LineCommands, GoodsStoredWithoutADiscountAreEnteredAtNone)
{
    Exec(QStringLiteral("Update Pub_CJB Set Agio=0 Where Code='G1'"));
    Exec(QStringLiteral("Update Pub_CJB Set Agio=NULL Where Code='G2'"));
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit, Agio) Values "
                        "(3, 'G3', '太阳镜', 80, 200, '副', 0.9)"));
    dlgOrder& w = Open(41, 1084);
    Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
    grid::Grid& g = *w.Lines()->grdPage;
    const struct {
        const char* code;
        double agio;
        double price;
    } cases[] = {{"G1", 1, 100}, {"G2", 1, 60}, {"G3", 0.9, 180}};
    for (const auto& c : cases) {
        const int row = TypeGoods(w, QString::fromLatin1(c.code));
        EXPECT_DOUBLE_EQ(Cell(g, row, "Agio").toDouble(), c.agio) << c.code;
        EXPECT_DOUBLE_EQ(Cell(g, row, "Price").toDouble(), c.price) << c.code;
        EXPECT_DOUBLE_EQ(Cell(g, row, "SumP").toDouble(), c.price) << c.code;
    }
    EXPECT_EQ(Get(w, QStringLiteral("totalprice")).toDouble(), 340);

    w.ClickButton(QStringLiteral("Save"));
    ASSERT_NE(w.Order(), nullptr) << Messages().join(QLatin1Char('|')).toStdString();
    const QString code = w.Order()->Code;
    for (const auto& c : cases) {
        const QVariantList key{code, QString::fromLatin1(c.code)};
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Agio From JXC_IOCKCJB Where BillCode=? And CLCode=?"), key)
                             .toDouble(),
                         c.agio)
            << c.code;
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select SumP From JXC_IOCKCJB Where BillCode=? And CLCode=?"), key)
                             .toDouble(),
                         c.price)
            << c.code;
    }
    EXPECT_EQ(Value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {code}).toDouble(), 340);
}

INSTANTIATE_TEST_SUITE_P(Backends, LineCommands, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
