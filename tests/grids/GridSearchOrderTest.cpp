// The search order of a grid type, built once from its columns' SqlNo.
#include "grids/GridSearchOrder.h"
#include "grids/GridSetup.h"
#include "platform/grid/Grid.h"
#include "tests/grids/GridDb.h"

#include <QString>

using namespace testgrids;

namespace {

// Checks the Order By text that a grid type gets from its column definitions. A test first stores
// a list and its columns, then has the definitions read with InitGridDispFromDB, and only then
// asks for the order. The text is built on the first request and kept until the definition is
// rebuilt.
class GridSearchOrder : public GridDb {};

TEST_P(GridSearchOrder, ColumnsWithASearchPlaceInAscendingOrder)
{
    AddList(12);
    // The last value of a column is its SqlNo: Name has 1 and Code 2, so Name comes first in the
    // order. Spec has none and is left out.
    AddCols(12, {{"Code", "编号", 1000, 8, 1, "", 0, 2}, {"Name", "名称", 1000, 8, 1, "", 0, 1}, {"Spec", "规格"}});
    AddList(13);
    AddCols(13, {{"Spec", "规格"}});
    InitGridDispFromDB();
    // Type 13 has no search columns, so it falls back to ID if byId allows it, with the table name
    // in front when one is given. A table name that is more than a plain name gives no order at
    // all.
    struct Case {
        int gridType;
        bool byId;
        QString table;
        QString order;
    } cases[] = {
        {12, true, "", " Order By Name,Code"},
        {13, true, "", " Order By ID"},
        {13, false, "", ""},
        {13, true, "JXC_Order", " Order By JXC_Order.ID"},
        {13, true, "JXC_Order; DROP TABLE GridDisp", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSearchSqlString(c.gridType, c.byId, c.table), c.order) << c.gridType << c.table.toStdString();
    // The definition keeps the bare list with a comma after each key, and the fallback to ID is
    // not stored there.
    EXPECT_EQ(FindGridDisp(12)->SearchSqlString(), "Name,Code,");
    EXPECT_EQ(FindGridDisp(13)->SearchSqlString(), "");
}

TEST_P(GridSearchOrder, FoundOrderIsReadOnceAndARebuiltDefinitionReadsAgain)
{
    AddList(12);
    AddCols(12, {{"Code", "编号", 1000, 8, 1, "", 0, 1}, {"Name", "名称"}});
    InitGridDispFromDB();
    grid::Grid g;
    InitGrid(g, 12);
    EXPECT_EQ(GetSearchSqlString(12, true, "P"), " Order By P.Code");
    ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE GridDisp SET SqlNo = 2 WHERE Key = 'Name'")));
    EXPECT_EQ(GetSearchSqlString(12), " Order By P.Code");  // cached with the first request's table
    // Rebuilding drops the kept text. The next request finds Name with its new place 2, and as it
    // names no table the prefix P is gone.
    RefreshGridDisp(g, 12);
    EXPECT_EQ(GetSearchSqlString(12), " Order By Code,Name");
}

INSTANTIATE_TEST_SUITE_P(Backends, GridSearchOrder, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
