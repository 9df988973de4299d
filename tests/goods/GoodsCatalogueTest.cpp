/*
 * Runs the goods catalogue's statements and writes against a real account set, once for each
 * database backend. The fixture stores two groups and three goods, J1 and J2 in group 1 and P1 in
 * group 2, and the tests check which codes come back or what the tables hold afterwards. Lists go
 * through list(), which builds a statement from a filter, and codes(), which runs it. The library
 * tests write the template first, export to a file, change the account set or the file, and import
 * it again. Rights are rows in Sys_Permission or a call to Deny, so they must be set before the
 * statement or export they are meant to limit.
 */
#include "goods/GoodsCatalogue.h"
#include "goods/MtlPriceFile.h"

#include "startup/DeploySettings.h"
#include "tests/goods/GoodsEnv.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace {

// Adds the goods, the groups and a few helpers to the shared account set. GoogleTest builds a new
// fixture object for each test, so what one test changes in the members does not reach the next.
class GoodsCatalogue : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked about here before the account set is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (1, 0, '01', '镜架'), (2, 0, '02', '镜片')"));
        AddGoods(1, QStringLiteral("J1"), QStringLiteral("金属镜架"), 50, 100, QStringLiteral("6901"), 1);
        AddGoods(2, QStringLiteral("J2"), QStringLiteral("板材镜架"), 40, 90, QStringLiteral("6902"), 1);
        // The percent sign and the quote in this name are there for the search tests, which look
        // for both as plain text.
        AddGoods(3, QStringLiteral("P1"), QStringLiteral("50%折射镜片'"), 20, 60, QStringLiteral("6903"), 2);
        Exec(QStringLiteral("Update Pub_CJB Set SName = 'jsjj' Where ID = 1"));
    }
    // Returns the Code column in the order of the rows. A statement that does not open is recorded
    // as a failure with its SQL, so an expected empty list cannot hide a broken query.
    QStringList codes(const goods::Statement& s)
    {
        QStringList list;
        auto rs = acc().OpenRecordset(s.sql, s.params);
        EXPECT_TRUE(rs) << s.sql.toStdString() << " " << acc().LastErrorText().toStdString();
        if (rs)
            for (; !rs->Eof(); rs->MoveNext())
                list << rs->Text(QStringLiteral("Code"));
        return list;
    }
    QStringList list(goods::CatalogueFilter f)
    {
        f.orderBy = QStringLiteral(" Order By Code");
        const auto s = goods::CatalogueStatement(f);
        return s ? codes(*s) : QStringList{QStringLiteral("<none>")};
    }
    void TearDown() override
    {
        // Puts back the global that WriteLibraryTemplate sets to 0, so that later tests find it as
        // it was.
        gRunInfo = mRunInfo;
        AccountSet::TearDown();
    }
    // The goods-library template in the program folder's Data, from which a
    // new library file is copied.
    bool WriteLibraryTemplate()
    {
        // Stays 0 for the rest of the test, the export and import included; TearDown restores it.
        gRunInfo = 0;
        QDir(programDir.path()).mkpath(QStringLiteral("Data"));
        return data::WriteTemplateFile(goods::GoodsLibraryTemplate(), data::TemplateKind::GoodsLibrary);
    }
    // Stores the allowed group ids for the current user. They are written between bars, as in
    // "|2|" for group 2 alone. A second call adds another row, so an earlier one has to be deleted
    // first.
    void RestrictGroups(const QString& ids)
    {
        Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, ?, ?)"),
             {gUserID, 105060, ids});
    }

    // Set when the fixture object is built, which is before SetUp and the test body, so it holds
    // the value from before any change made here.
    const int mRunInfo = gRunInfo;
};

TEST_P(GoodsCatalogue, QueriesFindByAnyFieldWithinTheGroupRights)
{
    using F = goods::CatalogueFilter;
    // Leaves groupIds empty, so a search made this way names no group unless the test adds one.
    const auto field = [](const char* key, const QString& text) {
        F f;
        f.field = QString::fromLatin1(key);
        f.text = text;
        return f;
    };
    F group;
    group.groupIds = {1};
    EXPECT_EQ(list(group), (QStringList{"J1", "J2"}));
    EXPECT_EQ(list(F{}), (QStringList{"J1", "J2", "P1"}));
    EXPECT_EQ(list(field("Code", QStringLiteral("J1"))), QStringList{"J1"});
    EXPECT_EQ(list(field("Name", QStringLiteral("板材"))), QStringList{"J2"});
    EXPECT_EQ(list(field("SName", QStringLiteral("jsjj"))), QStringList{"J1"});
    EXPECT_EQ(list(field("BarCode", QStringLiteral("6903"))), QStringList{"P1"});
    // Wildcards and quotes are only text; a query searches every group.
    F pct = field("Name", QStringLiteral("50%"));
    // P1 belongs to group 2, so it could not be found here if the ticked group 1 still narrowed a
    // text search.
    pct.groupIds = {1};
    EXPECT_EQ(list(pct), QStringList{"P1"});
    EXPECT_EQ(list(field("Name", QStringLiteral("%"))), QStringList{"P1"});  // only a literal "%"
    // As a Like wildcard "_" would match any character and return all three goods; as text it is
    // in none of the names.
    EXPECT_EQ(list(field("Name", QStringLiteral("_"))), QStringList{});
    EXPECT_EQ(list(field("Name", QStringLiteral("镜片'"))), QStringList{"P1"});
    // SQL cannot bind a column name as a parameter, so a key that is not a known field must give
    // no statement at all.
    EXPECT_EQ(list(field("Name or 1=1", QStringLiteral("x"))), QStringList{"<none>"});

    // Group rights apply to the query too, in their own parentheses.
    RestrictGroups(QStringLiteral("|2|"));
    EXPECT_EQ(list(F{}), QStringList{"P1"});
    // J1 and J2 both match "J" but lie in group 1, which the "|2|" right leaves out.
    EXPECT_EQ(list(field("Code", QStringLiteral("J"))), QStringList{});
    const auto same = goods::FindSameStatement(QStringLiteral("v_Pub_CJB"), QStringLiteral("Name"));
    ASSERT_TRUE(same);
    EXPECT_TRUE(codes(*same).isEmpty());

    // No group ticked ("|") allows every group, as the permission window's label says.
    Exec(QStringLiteral("Delete From Sys_Permission Where RoleID = 105060"));
    RestrictGroups(QStringLiteral("|"));
    EXPECT_EQ(list(F{}), (QStringList{"J1", "J2", "P1"}));
    EXPECT_EQ(list(field("Code", QStringLiteral("J"))), (QStringList{"J1", "J2"}));
}

TEST_P(GoodsCatalogue, StockLimitFilterAndDuplicateSearch)
{
    // Only J2 gets a stock row, so it alone can pass the stock limit filter.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, UpAmount, DownAmount) Values ('总仓', 'J2', 5, 10, 0)"));
    goods::CatalogueFilter f;
    f.showCK = true;
    // No code contains this text, so a result shows that showCK sets the text search aside.
    f.text = QStringLiteral("ignored");
    f.field = QStringLiteral("Code");
    EXPECT_EQ(list(f), QStringList{"J2"});
    // J2 is in group 1. Unlike a text search, the stock limit filter still follows the ticked
    // groups and finds nothing in group 2.
    f.groupIds = {2};
    EXPECT_EQ(list(f), QStringList{});

    // Gives J1 and P1 one name. They are in different groups, so duplicates are found across
    // groups.
    Exec(QStringLiteral("Update Pub_CJB Set Name = '同名' Where ID In (1, 3)"));
    const auto same = goods::FindSameStatement(QStringLiteral("v_Pub_CJB"), QStringLiteral("Name"));
    ASSERT_TRUE(same);
    EXPECT_EQ(codes(*same), (QStringList{"J1", "P1"}));
}

TEST_P(GoodsCatalogue, ViewingStockWritesNothingAndLimitsAreSetTogether)
{
    const auto stock = goods::StockStatement(QStringLiteral("J1"));
    auto rs = acc().OpenRecordset(stock.sql, stock.params);
    ASSERT_TRUE(rs);
    // J1 has no row in JXC_CKCJB yet. The rows come from the warehouses with limits of 0, and the
    // count of 0 below shows that reading them did not store any.
    EXPECT_GT(rs->RecordCount(), 0);  // one row per warehouse
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("UpAmount")), 0.0);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")).toInt(), 0);

    // Taken from the recordset so that the limit is set for a warehouse that exists.
    const QString ck = rs->Text(QStringLiteral("CKName"));
    ASSERT_TRUE(goods::SetStockLimit(acc(), ck, {QStringLiteral("J1"), QStringLiteral("J2")}, QStringLiteral("UpAmount"), 30));
    // Neither goods had a stock row before, so the call must have added both rows and not just
    // updated existing ones.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where UpAmount = 30")).toInt(), 2);
    // Amount is the stock itself and not a limit, so this call must refuse it and leave no row
    // with 99.
    EXPECT_FALSE(goods::SetStockLimit(acc(), ck, {QStringLiteral("J1")}, QStringLiteral("Amount"), 99));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where Amount = 99")).toInt(), 0);
}

TEST_P(GoodsCatalogue, StockTabListsThePermittedWarehouses)
{
    // J1 has stock in both warehouses, so the single row expected below is the work of the
    // permission and not of missing stock.
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('门店仓', 'J1', 4), ('加工仓', 'J1', 7)"));
    Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 102060, '|2|')"), {gUserID});
    const auto stock = goods::StockStatement(QStringLiteral("J1"));
    auto rs = acc().OpenRecordset(stock.sql, stock.params);
    ASSERT_TRUE(rs) << acc().LastErrorText().toStdString();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Text(QStringLiteral("CKName")), QStringLiteral("加工仓"));
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("Amount")), 7.0);
}

TEST_P(GoodsCatalogue, DeletingRefusesUsedGoodsAndEmptyIds)
{
    EXPECT_TRUE(goods::GoodsUsage(acc(), QStringLiteral("J1")).isEmpty());
    // The three rows give each goods a different use: J1 is in a bill, J2 has stock and is the
    // parent in a bill of materials, and P1 is a component in it. Both sides of a bill of
    // materials count as use, and J2 gets its two labels in a fixed order.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, IOType) Values (1, 'B1', 'J1', 1, 1)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('总仓', 'J2', 3)"));
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'J2', 'P1', 1)"));
    EXPECT_EQ(goods::GoodsUsage(acc(), QStringLiteral("J1")), QStringList{"单据"});
    EXPECT_EQ(goods::GoodsUsage(acc(), QStringLiteral("J2")), (QStringList{"库存", "物料清单"}));
    EXPECT_EQ(goods::GoodsUsage(acc(), QStringLiteral("P1")), QStringList{"物料清单"});

    // A goods with ID 0 really exists here, so the refusal comes from the id and not from finding
    // nothing. All 3 + 1 = 4 goods must remain.
    Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code) Values (0, 'Z0')"));
    EXPECT_FALSE(goods::DeleteGoods(acc(), 0));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), 4);
    // Image 1 belongs to goods 3 and image 2 to goods 2. Deleting goods 3 must take its own image
    // along and leave the other, so one is left.
    Exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName) Values (1, 3, 'a.jpg'), (2, 2, 'b.jpg')"));
    ASSERT_TRUE(goods::DeleteGoods(acc(), 3));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJImg")).toInt(), 1);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where ID = 3")).toInt(), 0);
}

TEST_P(GoodsCatalogue, PriceCellsAndDefaultPricesAreBound)
{
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, Unit, SalePrice, Remark) Values (1, 'J1', '个', 100, '')"));
    // The last argument is true for a number column and false for a text column such as Remark.
    EXPECT_TRUE(goods::UpdatePriceCell(acc(), 1, QStringLiteral("SalePrice"), QStringLiteral("88.5"), true));
    EXPECT_TRUE(goods::UpdatePriceCell(acc(), 1, QStringLiteral("Remark"), QStringLiteral("会员'价"), false));
    // The column name is part of the SQL text, so a name carrying more than a column must be
    // refused. The values read back below show that nothing was overwritten by it.
    EXPECT_FALSE(goods::UpdatePriceCell(acc(), 1, QStringLiteral("Remark = 'x', SalePrice"), QStringLiteral("1"), true));
    EXPECT_FALSE(goods::UpdatePriceCell(acc(), 1, QStringLiteral("NoSuch"), QStringLiteral("1"), true));
    auto rs = acc().OpenRecordset(QStringLiteral("Select SalePrice, Remark From Pub_CJPrice Where ID = 1"));
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("SalePrice")), 88.5);
    EXPECT_EQ(rs->Text(QStringLiteral("Remark")), QStringLiteral("会员'价"));
    ASSERT_TRUE(goods::SetDftPrice(acc(), 1, 45, 95));
    EXPECT_DOUBLE_EQ(acc().Scalar(QStringLiteral("Select SalePrice From Pub_CJB Where ID = 1")).toDouble(), 95.0);
}

TEST_P(GoodsCatalogue, LibraryFileRoundTripReplacesGoodsGroupsAndBoms)
{
    ASSERT_TRUE(WriteLibraryTemplate());
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'J1', 'P1', 2)"));
    const QString file = programDir.filePath(QStringLiteral("库.mtl"));
    // Takes away the right to see costs. It must come before the export: the goods cost 50 + 40 +
    // 20 = 110 in the account set, but the file has to add up to 0.
    Deny(1245, 6);
    QString error;
    ASSERT_TRUE(goods::ExportGoodsLibrary(acc(), file, &error)) << error.toStdString();
    db::Connection f;
    ASSERT_TRUE(goods::OpenGoodsFile(f, file));
    EXPECT_EQ(f.Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), 3);
    EXPECT_DOUBLE_EQ(f.Scalar(QStringLiteral("Select Sum(CostPrice) From Pub_CJB")).toDouble(), 0.0);
    f.Close();

    // Importing replaces the account set's goods, groups and lists.
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (2, 'J2', 'J1', 1)"));
    // X9 and the second bill of materials row are not in the file. The counts of 3 goods and 1 row
    // after the import show that both were removed and not merged.
    AddGoods(9, QStringLiteral("X9"), QStringLiteral("多余"));
    ASSERT_TRUE(goods::ImportGoodsLibrary(acc(), file, &error)) << error.toStdString();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), 3);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From SC_BOM")).toInt(), 1);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJGroup")).toInt(), 2);

    // A file without the tables changes nothing and names the step.
    const QString bad = programDir.filePath(QStringLiteral("坏.mtl"));
    QFile::copy(goods::GoodsLibraryTemplate(), bad);
    db::Connection b;
    ASSERT_TRUE(goods::OpenGoodsFile(b, bad));
    // The file still opens as a goods file but lacks one table, so the import fails on that table,
    // and the account set must still have its 3 goods.
    ASSERT_TRUE(b.Execute(QStringLiteral("Drop Table SC_BOM")));
    b.Close();
    EXPECT_FALSE(goods::ImportGoodsLibrary(acc(), bad, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("SC_BOM")));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), 3);
}

// A library file made elsewhere may hold a row the account set refuses (a
// goods code twice): that row is passed over and named, the others come in.
TEST_P(GoodsCatalogue, ARowTheAccountSetRefusesIsPassedOverAndNamed)
{
    ASSERT_TRUE(WriteLibraryTemplate());
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'J1', 'P1', 2)"));
    const QString file = programDir.filePath(QStringLiteral("他处.mtl"));
    QString error;
    ASSERT_TRUE(goods::ExportGoodsLibrary(acc(), file, &error)) << error.toStdString();
    {
        db::Connection f;
        ASSERT_TRUE(goods::OpenGoodsFile(f, file));
        // With this index in place the file itself would refuse a second J2.
        ASSERT_TRUE(f.Execute(QStringLiteral("Drop Index ux_Pub_CJB_Code")));
        ASSERT_TRUE(f.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (7, 'J2', '重复镜架', 1)")));
        // Comes after the refused row on purpose, to show that the import carries on past it.
        ASSERT_TRUE(f.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (8, 'K8', '新镜架', 1)")));
        f.Close();
    }
    goods::LibrarySkips skips;
    ASSERT_TRUE(goods::ImportGoodsLibrary(acc(), file, &error, &skips)) << error.toStdString();
    EXPECT_EQ(skips.goods, QStringList{QStringLiteral("J2")});
    EXPECT_TRUE(skips.groups.isEmpty());
    EXPECT_EQ(skips.bomRows, 0);
    // Every other row came in, the one after the refused row too.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), 4);
    // The name tells which J2 was kept: the one from the export and not the added duplicate.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Name From Pub_CJB Where Code='J2'")).toString(), QStringLiteral("板材镜架"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code='K8'")).toInt(), 1);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From SC_BOM")).toInt(), 1);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJGroup")).toInt(), 2);
    // The second argument supplies the verb in the sentence, and the text opens with a line break
    // so that it can follow another message. Without skips it is empty.
    EXPECT_EQ(goods::LibrarySkipsText(skips, QStringLiteral("导入")),
              QStringLiteral("\r\n以下商品 J2 未能导入，详见错误日志。"));
    EXPECT_TRUE(goods::LibrarySkipsText({}, QStringLiteral("导入")).isEmpty());
}

// A file exported without the cost right carries no cost, and importing it
// keeps the costs the account set has; goods new to it start at 0.
TEST_P(GoodsCatalogue, ARoundTripWithoutTheCostRightKeepsEveryCost)
{
    ASSERT_TRUE(WriteLibraryTemplate());
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, CostPrice) Values (1, 'J1', 'P1', 2, 7)"));
    const QString file = programDir.filePath(QStringLiteral("库.mtl"));
    Deny(1245, 6);
    QString error;
    ASSERT_TRUE(goods::ExportGoodsLibrary(acc(), file, &error)) << error.toStdString();
    // Removed after the export, so J2 is in the file but new to the account set. It comes back
    // with cost 0 and not its former 40, while J1 and P1 keep 50 and 20.
    Exec(QStringLiteral("Delete From Pub_CJB Where Code='J2'"));
    ASSERT_TRUE(goods::ImportGoodsLibrary(acc(), file, &error)) << error.toStdString();
    const auto cost = [this](const QString& sql) { return acc().Scalar(sql).toDouble(); };
    EXPECT_DOUBLE_EQ(cost(QStringLiteral("Select CostPrice From Pub_CJB Where Code='J1'")), 50);
    EXPECT_DOUBLE_EQ(cost(QStringLiteral("Select CostPrice From Pub_CJB Where Code='P1'")), 20);
    EXPECT_DOUBLE_EQ(cost(QStringLiteral("Select CostPrice From Pub_CJB Where Code='J2'")), 0);
    EXPECT_DOUBLE_EQ(cost(QStringLiteral("Select CostPrice From SC_BOM Where ParentCode='J1'")), 7);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where CostPrice Is Null")).toInt(), 0);
}

// Runs each test of the fixture once per backend the test setup offers, with the backend's name in
// the test name.
INSTANTIATE_TEST_SUITE_P(Backends, GoodsCatalogue, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
