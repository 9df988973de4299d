// The duplicate check of a layout's cells on both back ends.
#include "dictionary/LayoutCells.h"
#include "platform/db/Recordset.h"
#include "tests/dictionary/SysDictDb.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

class LayoutCellsDb : public testdict::SysDictDb {};

TEST_P(LayoutCellsDb, AFieldPlacedAgainIsReportedAgainstItsFirstCellAndRemoved)
{
    // ID, row, col, code, field text, style.
    ASSERT_TRUE(sys().Execute(QStringLiteral(
        "INSERT INTO DBTblField (ID, ObjID, Row, Col, Code, Field, Style) VALUES "
        "(1, 3001, 1, 2, 'Name', '@名称', 0), (2, 3001, 1, 4, 'Code', '@编号', 0), "
        "(3, 3001, 2, 2, 'rem_ark22', '@备注说明行', 8), (4, 3001, 2, 4, 'rem_ark24', '@备注说明行', 8), "
        "(5, 3001, 3, 4, 'name', '@名称', 0), (6, 3001, 3, 2, 'Alias', '@名称', 0), "
        "(7, 3001, 4, 2, 'Name', '@名称', 0), (8, 3002, 1, 2, 'Name', '@名称', 0)")));
    bool ok = false;
    const auto found = dict::FindDuplicateCells(sys(), QStringLiteral("DBTblField"), 3001, &ok);
    ASSERT_TRUE(ok);
    QStringList messages;
    for (const dict::DuplicateCell& d : found)
        messages << d.Message();
    // The same caption under another field is no duplicate; the same field in another letter case is.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("@名称 在第[1行，第2列]和第[3行，第4列]已经有该字段 重复选择使用了！"),
                                     QStringLiteral("@名称 在第[1行，第2列]和第[4行，第2列]已经有该字段 重复选择使用了！")}));
    ASSERT_TRUE(dict::RemoveDuplicateCells(sys(), QStringLiteral("DBTblField"), 3001, found));
    QStringList left;
    auto rs = sys().OpenRecordset(QStringLiteral("SELECT ID FROM DBTblField ORDER BY ID"));
    for (; rs && !rs->Eof(); rs->MoveNext())
        left << rs->Text(0);
    EXPECT_EQ(left, (QStringList{"1", "2", "3", "4", "6", "8"}));
    EXPECT_TRUE(dict::FindDuplicateCells(sys(), QStringLiteral("DBTblField"), 3001).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, LayoutCellsDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
