// Drop-down lists of grid columns by their keys.
#include "grids/GridComboLists.h"
#include "grids/GridServices.h"
#include "tests/grids/GridHelpers.h"

#include <gtest/gtest.h>

using namespace testgrids;

namespace {

class GridComboLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto def = [](const QString& table) {
            clsCalcParm p;
            p.Name = table;
            p.Key = QStringLiteral("ID");
            p.Func = QStringLiteral("null");
            return p;
        };
        defs.insert("sex", def({}));
        defs.insert("unit", def({}));
        defs.insert("department", def({}));
        defs.insert("customer", def("Pub_Customer"));
        defs.insert("empty", def({}));
        grids::services().dropDownDef = [this](const QString& code) { return defs.contains(code) ? &defs[code] : nullptr; };
        grids::services().typeDetailList = [this](const QString& code, const QString&, const QString&) {
            built << code;
            if (code == QLatin1String("empty"))
                return QStringLiteral("|");
            return QStringLiteral("||") + code + QStringLiteral("1|") + code + QStringLiteral("2");
        };
    }
    void TearDown() override { grids::services() = {}; }

    QHash<QString, clsCalcParm> defs;
    QStringList built;
    grid::Grid g;
};

TEST_F(GridComboLists, ListsByKey)
{
    Shape(g, {"Sex", "state", "UseFlag", "Unit", "NewDepartment", "IDClass", "Customer", "CLCode", "Remark", "Empty"});
    g.SetColComboList(9, "keep|this");
    InitGridComboList(g, 12, false);
    const QString want[] = {
        "||sex1|sex2",                                      // the account set's list wins over the built-in one
        "|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用",  // already begins with "|"
        "|可用|不可用",
        "||unit1|unit2",
        "||department1|department2",
        "",                                                 // certtype has no definition here
        "",                                                 // never a list
        "",
        "keep|this",                                        // no list: left as it was
        "",                                                 // a list without entries
    };
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(g.ColComboList(c), want[c - 1]) << g.ColKey(c).toStdString();

    // Each definition's list is built once and kept.
    InitGridComboList(g, 12, true);
    EXPECT_EQ(built, (QStringList{"sex", "unit", "department", "empty"}));
    EXPECT_EQ(defs["unit"].Func, "||unit1|unit2");
    EXPECT_EQ(g.ColComboList(3), "|可用|不可用|      编辑...|");
    EXPECT_EQ(g.ColComboList(10), "|      编辑...|");
}

TEST_F(GridComboLists, BuiltInListsWithoutDefinitions)
{
    grids::services() = {};
    Shape(g, {"sex", "ZZState", "YGStyle", "HTSFType", "HTSFTypeEx", "JHType", "JHState"});
    InitGridComboList(g, 0, false);
    EXPECT_EQ(g.ColComboList(1), "|男|女");
    EXPECT_EQ(g.ColComboList(2), "|#1;离职|#0;在职");
    EXPECT_EQ(g.ColComboList(3), "|#0;临时工|#1;正式员工|#2;离休|#3;退休|");
    EXPECT_EQ(g.ColComboList(4), "|#1;收款|#-1;付款");
    EXPECT_EQ(g.ColComboList(5), "|收款|付款");
    EXPECT_EQ(g.ColComboList(6), "|#0;固定时间循环|#1;按运转时间循环|#2;单次计划");
    EXPECT_TRUE(g.ColComboList(7).startsWith("|#0;结束|#1;有效"));
}

}  // namespace
