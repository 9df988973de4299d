/*
 * Checks the component lists kept in SC_BOM: the search for cycles, the check and save of an
 * edited list, and the expansion of grid lines into components. A test stores rows through Bom,
 * calls the goods function and then looks at the grid, the table or the collected message boxes.
 * Calls that take no connection work on the same account through gDbAdo, so a table dropped or
 * renamed there is gone for them too. TakeShown empties the collected boxes, so a later check sees
 * just what was shown since.
 */
#include "goods/MtlBom.h"
#include "goods/MtlGrid.h"
#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"

#include "tests/goods/GoodsEnv.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace {

using goodstest::Cell;
using goodstest::KeyedGrid;

// Six goods priced by their place in the row: P costs 10, A 20, B 30, AB 40, C 50 and D 60, with
// twice that as sale price. AB ends in the code B, which the cycle test needs.
class GoodsBom : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        int id = 0;
        for (const char* code : {"P", "A", "B", "AB", "C", "D"}) {
            ++id;
            AddGoods(id, QString::fromLatin1(code), QStringLiteral("物料") + QString::fromLatin1(code), 10 * id, 20 * id);
        }
    }
    // Stored list rows: parent, component, quantity.
    void Bom(const QString& parent, const QString& code, double amount, int order, const QString& remark = {})
    {
        Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo, Remark) Values (?, ?, ?, ?, ?, ?)"),
             {++bomId, parent, code, amount, order, remark});
    }
    // Last ID given to a stored row; it counts on after the table is emptied, so IDs do not repeat
    // within a test.
    int bomId = 0;
};

// Cycles through the stored lists, each reported with its whole path.
TEST_P(GoodsBom, CyclesAreFoundWithTheirWholePath)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*>> stored;
        QStringList grid;
        QStringList cycles;
    };
    // A path runs from P down to the first code it meets again, so with A listing B and B listing
    // A it reads P->A->B->A although P is outside the loop. P->AB->B has no repeat: B is merely
    // the tail of AB.
    const Case cases[] = {
        {"none", {{"A", "B"}}, {"A", "C"}, {}},
        {"component lists the goods", {{"A", "P"}}, {"A"}, {"P->A->P"}},
        {"cycle below", {{"A", "B"}, {"B", "A"}}, {"A"}, {"P->A->B->A"}},
        {"suffix is no cycle", {{"AB", "B"}}, {"AB"}, {}},
        {"goods itself", {}, {"P"}, {"P->P"}},
        {"two cycles", {{"A", "P"}, {"C", "D"}, {"D", "P"}}, {"A", "C"}, {"P->A->P", "P->C->D->P"}},
        {"empty code skipped", {}, {"", "A"}, {}},
    };
    for (const Case& c : cases) {
        // The cases share one account, so rows of the previous case would otherwise add cycles of
        // their own.
        Exec(QStringLiteral("Delete From SC_BOM"));
        for (const auto& [parent, code] : c.stored)
            Bom(QString::fromLatin1(parent), QString::fromLatin1(code), 1, 1);
        EXPECT_EQ(goods::FindBomCycles(acc(), QStringLiteral("P"), c.grid), c.cycles) << c.name;
    }
}

TEST_P(GoodsBom, IsValidBomShowsEveryPath)
{
    Bom(QStringLiteral("A"), QStringLiteral("P"), 1, 1);
    auto g = KeyedGrid({"Code", "Amount"}, 2);
    g->SetTextMatrix(1, 1, QStringLiteral("A"));
    g->SetTextMatrix(2, 1, QStringLiteral("B"));
    EXPECT_FALSE(goods::IsValidBOM(*g, QStringLiteral("P")));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("该物料清单存在循环引用问题！\rP->A->P"));
    // A still lists P in the table, but with C in its place nothing in the grid leads to A any
    // more.
    g->SetTextMatrix(1, 1, QStringLiteral("C"));
    EXPECT_TRUE(goods::IsValidBOM(*g, QStringLiteral("P")));

    // Stored lists that cannot be read prove nothing: the list is refused.
    Exec(QStringLiteral("Drop Table SC_BOM"));
    EXPECT_FALSE(goods::IsValidBOM(*g, QStringLiteral("P")));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    auto line = std::make_shared<clsMtl>();
    line->Code = QStringLiteral("C");
    QStringList cycles;
    // False with an empty cycles list tells a failed read from a refused cycle.
    EXPECT_FALSE(goods::SaveBomLines(acc(), QStringLiteral("P"), {line}, &cycles));
    EXPECT_TRUE(cycles.isEmpty());
}

// Expansion: one level, component quantity times the line's, cost price as
// list price, the remark as BarCode; lines without components keep their place.
TEST_P(GoodsBom, BillLinesExpandIntoTheirComponents)
{
    // B is stored first but has OrderNo 2, so the order expected below comes from OrderNo and not
    // from the inserts.
    Bom(QStringLiteral("P"), QStringLiteral("B"), 1, 2, QStringLiteral("L2"));
    Bom(QStringLiteral("P"), QStringLiteral("A"), 2, 1, QStringLiteral("L1"));
    // A has a component itself, and C must not turn up in the expanded grid.
    Bom(QStringLiteral("A"), QStringLiteral("C"), 5, 1);
    auto g = KeyedGrid({"Code", "Amount", "OriginPrice", "BarCode"}, 2);
    auto p = std::make_shared<clsMtl>();
    p->Code = QStringLiteral("P");
    p->SetAmount(3);
    auto d = std::make_shared<clsMtl>();
    d->Code = QStringLiteral("D");
    d->SetAmount(1);
    goods::UpdateMtlToGrid(*g, p, 1);
    goods::UpdateMtlToGrid(*g, d, 2);
    goods::ProcBacthEdit(*g);
    // Header, D, A and B: the P line is gone, D has moved up and the components stand at the end.
    // With 3 of P, A comes to 2 × 3 = 6 and B to 1 × 3 = 3.
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(Cell(*g, 1, "Code"), QStringLiteral("D"));
    EXPECT_EQ(Cell(*g, 2, "Code"), QStringLiteral("A"));
    EXPECT_EQ(Cell(*g, 2, "Amount"), QStringLiteral("6"));
    EXPECT_EQ(Cell(*g, 2, "OriginPrice"), QStringLiteral("20"));  // A's cost price
    EXPECT_EQ(Cell(*g, 2, "BarCode"), QStringLiteral("L1"));
    EXPECT_EQ(Cell(*g, 3, "Code"), QStringLiteral("B"));
    EXPECT_EQ(Cell(*g, 3, "Amount"), QStringLiteral("3"));
    EXPECT_EQ(g->TextMatrix(3, 0), QStringLiteral("3"));

    // The head goods of an assembly bill: the grid takes its components.
    auto head = std::make_shared<clsMtl>();
    head->Code = QStringLiteral("A");
    head->SetAmount(2);
    // The former rows give way to the one component of A, 5 × 2 = 10 of C.
    goods::LoadBomRowsToGrid(*g, *head);
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(Cell(*g, 1, "Amount"), QStringLiteral("10"));
    head->Code = QStringLiteral("D");  // no components: the grid stays
    goods::LoadBomRowsToGrid(*g, *head);
    EXPECT_EQ(g->Rows(), 2);
}

// A list that cannot be read mid-scan expands no line at all, and says so.
TEST_P(GoodsBom, AListThatCannotBeReadChangesNoLine)
{
    Bom(QStringLiteral("P"), QStringLiteral("B"), 1, 1);
    Bom(QStringLiteral("A"), QStringLiteral("C"), 5, 1);
    auto g = KeyedGrid({"Code", "Amount"}, 2);
    for (const auto& [row, code] : {std::pair{1, "P"}, std::pair{2, "A"}}) {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(code);
        m->SetAmount(1);
        goods::UpdateMtlToGrid(*g, m, row);
    }
    // The lists go away, through another connection, as the second line's is read.
    const auto other = account->openAnother();
    ASSERT_TRUE(other);
    int reads = 0;
    bool inHook = false;
    // The hook is set for the class, not for one connection, so the rename on the other connection
    // can come back through it; inHook lets that pass. The conditions short-circuit, so reads
    // counts just the SC_BOM queries, and the rename is run at the second one.
    db::Connection::SetStatementHook([&](const QString& sql) {
        if (inHook || sql.startsWith(QStringLiteral("PREPARE ")) || !sql.contains(QStringLiteral("SC_BOM AS B"))
            || ++reads != 2)
            return;
        inHook = true;
        EXPECT_TRUE(other->Execute(QStringLiteral("Alter Table SC_BOM Rename To SC_BOM_Gone")));
        inHook = false;
    });
    goods::ProcBacthEdit(*g);
    // Taken off before more SQL is run, as it holds references to local variables of this test.
    db::Connection::SetStatementHook({});
    Exec(QStringLiteral("Alter Table SC_BOM_Gone Rename To SC_BOM"));
    // P was read without trouble, yet its line stays as well: the lines are expanded together or
    // not at all.
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(Cell(*g, 1, "Code"), QStringLiteral("P"));
    EXPECT_EQ(Cell(*g, 2, "Code"), QStringLiteral("A"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("[A]"))) << shown[0].text.toStdString();

    // The head goods of an assembly bill: the grid stays as it was.
    Exec(QStringLiteral("Alter Table SC_BOM Rename To SC_BOM_Gone"));
    auto head = std::make_shared<clsMtl>();
    head->Code = QStringLiteral("A");
    head->SetAmount(1);
    goods::LoadBomRowsToGrid(*g, *head);
    Exec(QStringLiteral("Alter Table SC_BOM_Gone Rename To SC_BOM"));
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(msgbox::TakeShown().size(), 1u);
}

TEST_P(GoodsBom, SavingReplacesTheListInOneGoSkipsEmptyCodesAndRefusesCycles)
{
    Bom(QStringLiteral("P"), QStringLiteral("D"), 9, 1);
    Bom(QStringLiteral("B"), QStringLiteral("P"), 1, 1);
    std::vector<std::shared_ptr<clsMtl>> lines;
    for (const char* code : {"C", "", "A"}) {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(code);
        m->SetAmount(2);
        lines.push_back(m);
    }
    ASSERT_TRUE(goods::SaveBomLines(acc(), QStringLiteral("P"), lines));
    auto rs = acc().OpenRecordset(QStringLiteral("Select Code, OrderNo, Amount From SC_BOM Where ParentCode = 'P' Order By OrderNo"));
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("C"));
    EXPECT_EQ(rs->Int(QStringLiteral("OrderNo")), 1);
    rs->MoveNext();
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("A"));
    // The empty second line is left out but its number is not reused, so A is stored with 3.
    EXPECT_EQ(rs->Int(QStringLiteral("OrderNo")), 3);

    // B lists P, so P may not list B: nothing changes.
    lines[1]->Code = QStringLiteral("B");
    QStringList cycles;
    EXPECT_FALSE(goods::SaveBomLines(acc(), QStringLiteral("P"), lines, &cycles));
    EXPECT_EQ(cycles, QStringList{QStringLiteral("P->B->P")});
    rs = acc().OpenRecordset(QStringLiteral("Select Code From SC_BOM Where ParentCode = 'P'"));
    EXPECT_EQ(rs->RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsBom, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
