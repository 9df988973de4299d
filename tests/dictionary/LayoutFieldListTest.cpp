// The field list a layout offers, on both back ends.
#include "dictionary/LayoutFieldList.h"
#include "tests/dictionary/SysDictDb.h"

#include <gtest/gtest.h>
#include <QString>

namespace {

// Checks the field and title lists that are built from a grid's column table, and the look-up by
// key that goes with them. One test reads them for a layout with two columns and for one with
// none.
class LayoutFieldListDb : public testdict::SysDictDb {};

TEST_P(LayoutFieldListDb, ColumnsInOrderThenTheRemarkLine)
{
    // Rows go in against their OrderNo, and the hidden Name must still be listed. Column 13
    // belongs to grid type 12, the same number as a column id.
    ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, IsHidden, OrderNo) VALUES "
                                             "(12, 3001, 'Name', '名称', 1, 2), (11, 3001, 'Code', '编号', 0, 1), "
                                             "(13, 12, 'Other', '其他', 0, 1)")));
    const dict::LayoutFieldList list = dict::LoadLayoutFieldList(sys(), 3001);
    EXPECT_EQ(list.fields, QStringLiteral("|#11;@编号|#12;@名称|#-1;@备注说明行"));
    EXPECT_EQ(list.titles, QStringLiteral("|编号|名称|备注说明行"));
    ASSERT_EQ(list.byKey.size(), 3);
    EXPECT_EQ(list.byKey.value(QStringLiteral("12K")).Code, QStringLiteral("Name"));
    EXPECT_EQ(list.byKey.value(QStringLiteral("12K")).Name, QStringLiteral("名称"));
    // The remark line has an entry too, but no code.
    EXPECT_EQ(list.byKey.value(QStringLiteral("-1K")).Code, QString());

    const dict::LayoutFieldList empty = dict::LoadLayoutFieldList(sys(), 4001);
    EXPECT_EQ(empty.fields, QStringLiteral("|#-1;@备注说明行"));
    EXPECT_EQ(empty.titles, QStringLiteral("|备注说明行"));
}

INSTANTIATE_TEST_SUITE_P(Backends, LayoutFieldListDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
