// Drop-down lists of grid columns by their keys.
#include "grids/GridComboLists.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QString>

using namespace testgrids;

namespace {

// Checks which drop-down list InitGridComboList gives a column, judged by the column's key. Setup
// fills the category tables and caches one definition per type in gDicTypeList; a definition
// without a table takes its entries from the category details, one with a table from that table's
// rows. The built list is stored back into the definition, so later calls no longer depend on the
// database.
class GridComboLists : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        gDbAdo = fresh->openAnother();
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Pub_TypeList (ID INTEGER, Code VARCHAR(50))")));
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE Pub_TypeDetail (ID INTEGER, ObjID INTEGER, Name VARCHAR(50), OrderNo INTEGER)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Staff (ID INTEGER, Name VARCHAR(50), OrderNo INTEGER)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "INSERT INTO Pub_TypeList VALUES (1, 'Sex'), (2, 'Unit'), (3, 'Department'), (4, 'customer'), (5, 'Empty'), "
            "(6, 'EmpMan')")));
        // The order numbers run against the IDs for type 2: 盒 comes first by ID but 副 has order 1,
        // so the expected list is 副, then 盒.
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "INSERT INTO Pub_TypeDetail VALUES (1, 1, '男士', 1), (2, 1, '女士', 2), (3, 2, '盒', 2), (4, 2, '副', 1), "
            "(5, 3, '门店', 1), (6, 4, '散客', 1)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Staff VALUES (1, '王', 2), (2, '李', 1)")));
        // The account set's definitions as its opening caches them.
        const struct {
            const char* code;
            const char* table;
        } defs[] = {{"sex", ""}, {"unit", ""}, {"department", ""}, {"customer", "Pub_Customer"}, {"empty", ""},
                    {"empman", "Staff"}};
        for (const auto& d : defs) {
            clsCalcParm def;
            def.Name = QString::fromLatin1(d.table);
            def.Key = QStringLiteral("ID");
            // The text "null" marks a list not built yet; after the first use Func holds the list
            // itself.
            def.Func = QStringLiteral("null");
            gDicTypeList.Add(QString::fromLatin1(d.code), def);
        }
    }
    grid::Grid g;
};

TEST_P(GridComboLists, ListsByKey)
{
    // Keys are matched without regard to case, Sex to the definition sex, and NewDepartment takes
    // the list of department. Customer has a definition and an entry, yet must get no list.
    Shape(g, {"Sex", "state", "UseFlag", "Unit", "NewDepartment", "IDClass", "Customer", "CLCode", "Remark", "Empty",
              "EmpMan"});
    // Column 9 is Remark, which has no list of its own; the text set here must survive the call.
    g.SetColComboList(9, "keep|this");
    InitGridComboList(g, 12, false);
    const QString want[] = {
        "||男士|女士",                                      // the account set's list wins over the built-in one
        "|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用",  // already begins with "|"
        "|可用|不可用",
        "||副|盒",
        "||门店",
        "",                                                 // certtype has no definition here
        "",                                                 // never a list
        "",
        "keep|this",                                        // no list: left as it was
        "",                                                 // a list without entries
        "||李|王",                                          // a table's rows
    };
    // Columns count from 1 and the expected texts from 0, hence c - 1.
    for (int c = 1; c <= 11; ++c)
        EXPECT_EQ(g.ColComboList(c), want[c - 1]) << g.ColKey(c).toStdString();
    EXPECT_EQ(gDicTypeList.Item("unit")->Func, "||副|盒");

    // Each definition's list is built once and kept.
    ASSERT_TRUE(sys().Execute(QStringLiteral("DELETE FROM Pub_TypeDetail")));
    // The entries are deleted by now, so the same units can come only from the kept definition.
    // The last argument adds the edit entry, which also appears alone where a list is empty, as in
    // column 10.
    InitGridComboList(g, 12, true);
    EXPECT_EQ(g.ColComboList(4), "||副|盒|      编辑...|");
    EXPECT_EQ(g.ColComboList(3), "|可用|不可用|      编辑...|");
    EXPECT_EQ(g.ColComboList(10), "|      编辑...|");
}

TEST_P(GridComboLists, BuiltInListsWithoutDefinitions)
{
    // With no definitions cached, the lists can come only from the built-in ones: sex now gives 男
    // and 女 instead of the account set's 男士 and 女士.
    gDicTypeList.Clear();
    Shape(g, {"sex", "ZZState", "YGStyle", "HTSFType", "HTSFTypeEx", "JHType", "JHState"});
    InitGridComboList(g, 0, false);
    EXPECT_EQ(g.ColComboList(1), "|男|女");
    EXPECT_EQ(g.ColComboList(2), "|#1;离职|#0;在职");
    EXPECT_EQ(g.ColComboList(3), "|#0;临时工|#1;正式员工|#2;离休|#3;退休|");
    // An entry such as #-1;付款 pairs a value with its text, while HTSFTypeEx offers the same two
    // words without values.
    EXPECT_EQ(g.ColComboList(4), "|#1;收款|#-1;付款");
    EXPECT_EQ(g.ColComboList(5), "|收款|付款");
    EXPECT_EQ(g.ColComboList(6), "|#0;固定时间循环|#1;按运转时间循环|#2;单次计划");
    // Only the beginning of this list is fixed by the test; entries may follow it.
    EXPECT_TRUE(g.ColComboList(7).startsWith("|#0;结束|#1;有效"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridComboLists, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
