// A clerk without the cost right in the bill window: no line of a bill that
// does not sell starts from the goods' cost, while what the save stores as
// the lines' cost (and the goods' average cost) stays as it is with the
// right; the style export asks the export right.

#include "bills/lines/OrderLines.h"
#include "goods/MtlGrid.h"
#include "platform/grid/Grid.h"
#include "security/CostRight.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/grids/GridDrive.h"
#include "tests/support/StyleExportStandIn.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace billwin {
namespace {

class CostRightBills : public BillWindow {
protected:
    void SetUp() override
    {
        BillWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gGoodsPriceCalcType = 1;  // receipts and stock-takes average the cost
        // Ten frames in the shop's warehouse at 50, bought by the owner.
        dlgOrder& receipt = Open(31, 1078);
        Set(receipt, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
        Set(receipt, QStringLiteral("inck"), QStringLiteral("门店仓"));
        ASSERT_TRUE(Save(receipt, Goods(QStringLiteral("G1"), 10, 50))) << Messages().join(QLatin1Char('|')).toStdString();
        Messages();
    }
    void TearDown() override
    {
        gGoodsPriceCalcType = 0;
        BillWindow::TearDown();
    }
    static QString Cell(dlgOrder& w, int row, const char* key)
    {
        const grid::Grid& g = *w.Lines()->grdPage;
        const int c = g.ColIndex(QString::fromLatin1(key));
        return c > 0 ? g.TextMatrix(row, c) : QStringLiteral("<no column>");
    }
};

// Each kind that does not sell, entered by a person with and without the
// cost right: the clerk's line starts without a price (the owner's at the
// cost of 50), and the save stores 50 as the line's cost either way. A
// requisition's outgoing line stores the cost it carries whatever its price;
// incoming lines (order, stock-take, transfer) store their price as cost, or,
// left without a price by the clerk, the goods' cost. The stock-take's
// surplus leaves the average cost at 50.
TEST_P(CostRightBills, NoLinePriceStartsFromTheCostWhileTheStoredCostStays)
{
    const struct {
        const char* name;
        int kind, command;
        QList<QPair<QString, QString>> head;
        const char* table;
    } kinds[] = {
        {"purchase order", 1, 1221, {{"vender", "明光眼镜厂"}}, "JXC_OrderCJB"},
        {"requisition", 51, 1090, {{"outck", "门店仓"}}, "JXC_IOCKCJB"},
        {"stock-take", 56, 1093, {{"inck", "门店仓"}}, "JXC_IOCKCJB"},
        {"transfer", 57, 1094, {{"outck", "门店仓"}, {"inck", "加工仓"}}, "JXC_IOCKCJB"},
    };
    for (const bool cost : {true, false}) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.name) + (cost ? " with the cost right" : " without"));
            gDicPerm.clear();
            if (!cost)
                Deny(kCostRightCommand, kCostRightOperation);
            dlgOrder& w = Open(k.kind, k.command);
            for (const auto& [field, value] : k.head)
                Set(w, field, value);
            const int row = TypeGoods(w, QStringLiteral("G1"));
            const auto line = goods::RowMtl(*w.Lines()->grdPage, row);
            ASSERT_TRUE(line);
            ASSERT_EQ(line->Code, QStringLiteral("G1"));
            const double price = cost ? 50 : 0;
            EXPECT_DOUBLE_EQ(line->OriginPrice(), price);
            EXPECT_DOUBLE_EQ(line->Price(), price);
            const std::pair<const char*, double> cells[] = {
                {"OriginPrice", price}, {"Price", price}, {"SumP", price * line->Amount()}};
            for (const auto& [key, shown] : cells)
                if (w.Lines()->grdPage->ColIndex(QString::fromLatin1(key)) > 0) {
                    EXPECT_DOUBLE_EQ(Cell(w, row, key).toDouble(), shown) << key;
                }
            if (k.kind == 56)  // two more counted than the book holds
                testgrids::TypeInto(*w.Lines()->grdPage, row, w.Lines()->grdPage->ColIndex(QStringLiteral("PDAmount")),
                                    QStringLiteral("%1").arg(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")) + 2));

            w.ClickButton(QStringLiteral("Save"));
            ASSERT_NE(w.Order(), nullptr) << Messages().join(QLatin1Char('|')).toStdString();
            const QString code = w.Order()->Code;
            auto rs = gDbAdo->OpenRecordset(
                QStringLiteral("Select CostPrice, Amount From %1 Where BillCode=?").arg(QLatin1String(k.table)), {code});
            ASSERT_TRUE(rs);
            ASSERT_EQ(rs->RecordCount(), k.kind == 57 ? 2 : 1) << Messages().join(QLatin1Char('|')).toStdString();
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("CostPrice")), 50);
            EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select CostPrice From Pub_CJB Where Code='G1'")).toDouble(), 50);
            Messages();
        }
    }
}

// The quick-entry panel offers the cost as a purchase line's price only to a
// user with the cost right; a clerk's line entered there without a price
// keeps the goods' cost.
TEST_P(CostRightBills, TheQuickEntryPanelOffersTheCostOnlyWithTheRight)
{
    gKeyEnter = 0;
    for (const bool cost : {true, false}) {
        SCOPED_TRACE(cost ? "with the cost right" : "without");
        gDicPerm.clear();
        if (!cost)
            Deny(kCostRightCommand, kCostRightOperation);
        dlgOrder& w = Open(1, 1221);
        bills::OrderLines& lines = *w.Lines();
        lines.txtCLCode->setText(QStringLiteral("G1"));
        QTest::keyClick(lines.txtCLCode, Qt::Key_Return);
        EXPECT_EQ(lines.txtPrice->text(), cost ? QStringLiteral("50") : QStringLiteral("0"));
        lines.txtAmount->setText(QStringLiteral("2"));
        QTest::keyClick(lines.txtAmount, Qt::Key_Return);
        const auto line = goods::RowMtl(*lines.grdPage, lines.grdPage->Rows() - 1);
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->Price(), cost ? 50 : 0);
        EXPECT_DOUBLE_EQ(line->CostPrice, 50);
    }
}

// 导出设计样式 writes a style file only for a user with the export right.
TEST_P(CostRightBills, TheStyleExportAsksTheExportRight)
{
    const QString file = programDir.filePath(QStringLiteral("lines.grd"));
    testenv::StyleExportStandIn style(programDir.path(), file);
    ASSERT_TRUE(style.ready);
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the export right" : "without");
        gDicPerm.clear();
        style.asked = 0;
        if (!right)
            Deny(1221, 7);
        dlgOrder& w = Open(1, 1221);
        QAction* entry = nullptr;
        for (QAction* a : w.Button(QStringLiteral("Design"))->menu()->actions())
            if (a->objectName() == QLatin1String("styleexp"))
                entry = a;
        ASSERT_NE(entry, nullptr);
        Messages();
        entry->trigger();
        const QStringList shown = Messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(style.asked, right ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(file), right);
        EXPECT_EQ(shown.first() == QStringLiteral("成功导出！"), right) << shown.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CostRightBills, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
