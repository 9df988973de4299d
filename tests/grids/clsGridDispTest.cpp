// Grid definitions read from GridList and GridDisp, and the program-wide cache.
#include "grids/GridSetup.h"
#include "platform/grid/Units.h"
#include "tests/grids/GridDb.h"

#include <QListWidget>
#include <QTreeWidget>
#include <QString>
#include <QStringList>
#include <QVariant>

using namespace testgrids;

namespace {

// The tests write grid types with AddList and their columns with AddCols, then read them back in
// one of two ways. InitGridDispFromDB fills the program-wide cache with the types of the chosen
// edition, and CreatePage reads the columns of one type straight into a clsGridDisp. Rows have to
// be written before either call, since both take what the tables hold at that moment.
class GridDefinitions : public GridDb {};

TEST_P(GridDefinitions, CacheHoldsTheEditionsGridTypesWithoutTheirColumns)
{
    // The arguments are the type, its fixed rows, the least row height and the word wrap flag,
    // followed by the module where it matters.
    AddList(12, 2, 0, 1);
    AddList(14, 1, 200, 0);
    AddList(15, 1, 400, 0, /*softId*/ 19);
    AddCols(12, {{"Code", "编号"}});
    InitGridDispFromDB();

    // Types 12 and 14; type 15 belongs to module 19 and stays out.
    EXPECT_EQ(gColGridDisp.size(), 2);
    clsGridDisp* twelve = FindGridDisp(12);
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->GetFixRows(), 2);
    EXPECT_EQ(twelve->GetWordWrap(), 1);
    EXPECT_EQ(twelve->RowHeightMinStored(), 300);  // 0 stored as 300
    EXPECT_EQ(twelve->Count(), 0);                 // columns are read on first use
    EXPECT_FALSE(FindGridDisp(15));                // another edition's module

    // A stored 200 stays until asked for, which stores 300.
    clsGridDisp* fourteen = FindGridDisp(14);
    EXPECT_EQ(fourteen->RowHeightMinStored(), 200);
    EXPECT_EQ(fourteen->GetRowHeightMin(), 300);
    EXPECT_EQ(fourteen->RowHeightMinStored(), 300);
}

TEST_P(GridDefinitions, AllModulesWithoutEditionAndNoneForAnEmptyModuleList)
{
    AddList(12);
    AddList(15, 1, 300, 0, 19);
    // Edition 0 lifts the filter, so the type of module 19 is cached along with type 12.
    gSoftID = 0;
    InitGridDispFromDB();
    EXPECT_EQ(gColGridDisp.size(), 2);

    gSoftID = 60;
    gStrGridListIndex = QStringLiteral("19, 1=1");
    // Filling the cache again replaces its content: type 12 was there a moment ago and is gone
    // now. Of the list only 19 counts; the text 1=1 after it lets nothing else in.
    InitGridDispFromDB();
    EXPECT_EQ(gColGridDisp.size(), 1);
    EXPECT_TRUE(FindGridDisp(15));
}

TEST_P(GridDefinitions, DuplicateGridListRowIsLoggedAndLoadingGoesOn)
{
    // Type 12 comes twice, with 2 and then 3 fixed rows. The first row wins, and the types after
    // the duplicate must still arrive.
    AddList(12, 2);
    AddList(12, 3);
    AddList(13, 1);
    AddList(20, 1);
    InitGridDispFromDB();
    EXPECT_EQ(FindGridDisp(12)->GetFixRows(), 2);
    EXPECT_TRUE(FindGridDisp(13));
    EXPECT_TRUE(FindGridDisp(20));
    const QStringList log = LogLines();
    // An assertion that ends the test, because first() must not be called on an empty list.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(QStringLiteral("mdlGridExInitGridDispFromDB")));
}

TEST_P(GridDefinitions, ColumnsAreReadInOrderWithNumbersFromTheirLeadingDigits)
{
    // The values are key, caption, width, data type, alignment, format, hidden flag and search
    // number. The last row repeats Code in capitals, and Remark has a null hidden flag.
    AddCols(12, {{"Code", "编号", 1200, 8, 1, "", 0, 2},
                 {"Amount", "数量", 900, 5, 7, "#,##0.00", 1, 0},
                 {"Remark", "备注", 0, 0, 0, "", QVariant(), 1},
                 {"CODE", "重复", 10}});
    // Null texts must read as empty ones, so the caption 备注 given above is not expected back.
    ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE GridDisp SET Caption = NULL, Format = NULL WHERE Key = 'Remark'")));
    clsGridDisp disp;
    EXPECT_TRUE(disp.CreatePage(12));

    // Four stored rows make three columns, because CODE counts as Code.
    ASSERT_EQ(disp.Count(), 3);
    struct Want {
        const char* key;
        const char* caption;
        int width, dataType, alignment;
        const char* format;
        bool hidden;
        int sqlNo;
    } wants[] = {
        {"Code", "编号", 1200, 8, 1, "", false, 2},
        {"Amount", "数量", 900, 5, 7, "#,##0.00", true, 0},
        {"Remark", "", 0, 0, 0, "", false, 1},  // null IsHidden reads as shown
    };
    for (int i = 0; i < 3; ++i) {
        // Columns are numbered from 1.
        const clsGridCol* col = disp.Item(i + 1);
        ASSERT_TRUE(col);
        EXPECT_EQ(col->Key, QString::fromUtf8(wants[i].key));
        EXPECT_EQ(col->Caption, QString::fromUtf8(wants[i].caption));
        EXPECT_EQ(col->Width, wants[i].width);
        EXPECT_EQ(col->DataType, wants[i].dataType);
        EXPECT_EQ(col->Alignment, wants[i].alignment);
        EXPECT_EQ(col->Format, QString::fromUtf8(wants[i].format));
        EXPECT_EQ(col->Hidden, wants[i].hidden) << wants[i].key;
        EXPECT_EQ(col->SqlNo, wants[i].sqlNo);
    }
    // The first row of a key wins whatever its case; the second is logged.
    EXPECT_EQ(disp.Item(QStringLiteral("code"))->Caption, QStringLiteral("编号"));
    EXPECT_EQ(LogLines().size(), 1);
    // A number past the end and an unknown key both give null, so callers have to check the
    // result.
    EXPECT_EQ(disp.Item(4), nullptr);
    EXPECT_EQ(disp.Item(QStringLiteral("Missing")), nullptr);

    // Reading again appends only keys not yet present.
    EXPECT_TRUE(disp.CreatePage(12));
    EXPECT_EQ(disp.Count(), 3);
    clsGridDisp empty;
    // CreatePage reports false when the type has no columns.
    EXPECT_FALSE(empty.CreatePage(99));
    EXPECT_EQ(empty.Count(), 0);
}

TEST_P(GridDefinitions, ListBoxGetsKeyAndCaption)
{
    AddList(12);
    AddCols(12, {{"Code", "编号"}, {"Name", "名称"}});
    InitGridDispFromDB();
    QListWidget list;
    InitListBoxByGrid(&list, 99);  // not cached: nothing
    EXPECT_EQ(list.count(), 0);
    // The cached definition starts without columns, so this call also covers reading them on first
    // use.
    InitListBoxByGrid(&list, 12);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Code|编号"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Name|名称"));
}

TEST_P(GridDefinitions, ListViewGetsOneHeaderPerColumn)
{
    AddList(12);
    AddCols(12, {{"Code", "编号", 1500}, {"Name", "名称", 3000}});
    clsGridDisp disp;
    ASSERT_TRUE(disp.CreatePage(12));
    QTreeWidget view;
    // Three old headers against two columns show that earlier headers are removed and not just
    // overwritten.
    view.setHeaderLabels({QStringLiteral("旧"), QStringLiteral("旧"), QStringLiteral("旧")});
    disp.LoadToListView(&view);
    ASSERT_EQ(view.columnCount(), 2);
    EXPECT_EQ(view.headerItem()->text(0), QStringLiteral("编号"));
    // The caption is the header's text, while the key travels in its user data.
    EXPECT_EQ(view.headerItem()->data(1, Qt::UserRole).toString(), QStringLiteral("Name"));
    EXPECT_EQ(view.columnWidth(0), grid::TwipsToPixels(1500));
    EXPECT_EQ(view.columnWidth(1), grid::TwipsToPixels(3000));
    // There is nothing to compare; the test passes if the call returns with no view given.
    disp.LoadToListView(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, GridDefinitions, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
