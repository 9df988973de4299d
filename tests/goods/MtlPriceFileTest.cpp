/*
 * Checks that prices survive the way through a goods file: lines are put in a grid, exported, and
 * imported into the lines of another grid, where Code and Unit together decide which price a line
 * gets. The fixture writes the goods library template and sets the file path before each test. The
 * tests then look at the lines, the grid cells and the file's own Pub_CJPrice table. They also
 * cover the cost right, exports that fail and prices edited inside the file.
 */
#include "goods/MtlGrid.h"
#include "goods/MtlPriceFile.h"

#include "startup/DeploySettings.h"
#include "tests/goods/GoodsEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace {

using goodstest::Cell;
using goodstest::KeyedGrid;

class GoodsPriceFile : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        savedRunInfo = gRunInfo;
        // The global is set to 0 for the test and gets its old value back in TearDown.
        gRunInfo = 0;
        QDir(programDir.path()).mkpath(QStringLiteral("Data"));
        QString error;
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test starts
        // without the template.
        ASSERT_TRUE(data::WriteTemplateFile(goods::GoodsLibraryTemplate(), data::TemplateKind::GoodsLibrary, &error))
            << error.toStdString();
        // Only the path is set here; the first export of a test creates the file.
        file = programDir.filePath(QStringLiteral("价格.mtl"));
    }
    void TearDown() override
    {
        gRunInfo = savedRunInfo;
        AccountSet::TearDown();
    }
    // The unit is read as UTF-8 because the tests pass Chinese text, the code as Latin-1. Cess is
    // a per cent, and deal is the price before tax.
    std::shared_ptr<clsMtl> line(const char* code, const char* unit, double cost, double deal, double cess)
    {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(code);
        m->Unit = QString::fromUtf8(unit);
        m->CostPrice = cost;
        m->Cess = cess;
        m->SetCJPrice(deal);
        m->SetAmount(1);
        return m;
    }
    // The rows share the given line objects, so a test can read what an import changed from its
    // own pointers. The first line goes to row 1.
    std::unique_ptr<grid::Grid> lineGrid(const std::vector<std::shared_ptr<clsMtl>>& lines)
    {
        auto g = KeyedGrid({"Code", "Unit", "CostPrice", "CJPrice", "Price", "SumP"}, static_cast<int>(lines.size()));
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            goods::UpdateMtlToGrid(*g, lines[i], i + 1, true);
        return g;
    }
    int savedRunInfo = 1;
    QString file;
};

TEST_P(GoodsPriceFile, ExportThenImportMatchesByCodeAndUnit)
{
    // A1 appears in two units with prices ten times apart, so a match by code alone would show as
    // 6 instead of 60.
    auto out = lineGrid({line("A1", "个", 6, 10, 0), line("A1", "盒", 60, 100, 0), line("B2", "个", 1, 2, 13)});
    QString error;
    ASSERT_TRUE(goods::ExportMtlPrice(*out, file, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part~")));

    // Lines of a bill: A1 in boxes, with its own tax rate; C3 is not in the file.
    auto box = line("A1", "盒", 0, 0, 10);
    auto other = line("C3", "个", 4, 5, 0);
    auto in = lineGrid({box, other});
    ASSERT_TRUE(goods::ImportMtlPrice(*in, file, &error)) << error.toStdString();
    EXPECT_DOUBLE_EQ(box->CostPrice, 60.0);
    EXPECT_NEAR(box->Price(), 100.0, 1e-9);              // the file's price with tax
    // The file's 100 includes tax and the line's rate is 10 per cent, so the deal price becomes
    // 100 / 1.1, about 90.91.
    EXPECT_NEAR(box->CJPrice(), 100.0 / 1.1, 1e-9);     // before the line's own tax
    EXPECT_EQ(Cell(*in, 1, "Price"), QStringLiteral("100"));
    // A line without a match keeps its 5 and does not make the import fail.
    EXPECT_DOUBLE_EQ(other->CJPrice(), 5.0);

    // Exporting again replaces the whole price table.
    auto single = lineGrid({line("Z9", "个", 1, 1, 0)});
    ASSERT_TRUE(goods::ExportMtlPrice(*single, file, &error));
    db::Connection f;
    ASSERT_TRUE(goods::OpenGoodsFile(f, file));
    // The three rows of the first export are gone; only Z9 is left.
    EXPECT_EQ(f.OpenRecordset(QStringLiteral("Select * From Pub_CJPrice"))->RecordCount(), 1);
}

TEST_P(GoodsPriceFile, CostPricesStayWithUsersWhoMaySeeThem)
{
    // Without this right the export still succeeds, but writes 0 for the cost of 6. The deal price
    // is written as it is.
    Deny(1245, 6);
    auto out = lineGrid({line("A1", "个", 6, 10, 0)});
    ASSERT_TRUE(goods::ExportMtlPrice(*out, file));
    db::Connection f;
    ASSERT_TRUE(goods::OpenGoodsFile(f, file));
    auto rs = f.OpenRecordset(QStringLiteral("Select CostPrice, CJPrice From Pub_CJPrice"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("CostPrice")), 0.0);
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("CJPrice")), 10.0);
    // Closed before the next export writes to the same path.
    f.Close();

    // Imported, the file's cost is taken with the cost right only; the goods
    // audit right has no say in it.
    gDicPerm.clear();
    // Exported again with no right denied, so that the file now holds the real cost of 6 for the
    // imports below.
    ASSERT_TRUE(goods::ExportMtlPrice(*out, file));
    // With 5 denied the bill takes the file's cost of 6; with 6 denied it keeps its own 2. The
    // deal price of 10 arrives both times.
    for (const auto& [denied, cost] : {std::pair{5, 6.0}, std::pair{6, 2.0}}) {
        // Cleared in each round so that exactly one right is denied.
        gDicPerm.clear();
        Deny(1245, denied);
        auto bill = line("A1", "个", 2, 3, 0);
        auto in = lineGrid({bill});
        ASSERT_TRUE(goods::ImportMtlPrice(*in, file));
        EXPECT_DOUBLE_EQ(bill->CostPrice, cost) << denied;
        EXPECT_DOUBLE_EQ(bill->CJPrice(), 10.0) << denied;
    }
}

TEST_P(GoodsPriceFile, AFailedExportLeavesTheOldFile)
{
    auto out = lineGrid({line("A1", "个", 6, 10, 0)});
    ASSERT_TRUE(goods::ExportMtlPrice(*out, file));
    const qint64 size = QFileInfo(file).size();
    // A file that is no database: the export fails and keeps it.
    const QString bad = programDir.filePath(QStringLiteral("坏.mtl"));
    {
        // The inner scope closes the file, so the text is on disk before the export meets it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    EXPECT_FALSE(goods::ExportMtlPrice(*out, bad));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
    EXPECT_FALSE(QFileInfo::exists(bad + QStringLiteral(".part~")));
    // The failed export to the other path has not changed the size of the good file.
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_FALSE(goods::ImportMtlPrice(*out, programDir.filePath(QStringLiteral("none.mtl"))));
}

// A deal price changed in the file is the one a bill takes, whatever the
// order of the file's columns.
TEST_P(GoodsPriceFile, ADealPriceChangedInTheFileIsTaken)
{
    // The list price of 100 at a rate of 0.9 would give 90. The file is then set to 85, so an
    // import that worked the price out from list price and rate would be noticed.
    auto listed = line("A1", "个", 6, 0, 0);
    listed->SetOriginPrice(100);
    listed->SetAgio(0.9);
    auto out = lineGrid({listed});
    ASSERT_TRUE(goods::ExportMtlPrice(*out, file));
    {
        db::Connection f;
        ASSERT_TRUE(goods::OpenGoodsFile(f, file));
        // Both columns get 85 because the line has no tax, which makes the prices with and without
        // tax equal.
        ASSERT_TRUE(f.Execute(QStringLiteral("Update Pub_CJPrice Set CJPrice=85, Price=85")));
    }
    auto bill = line("A1", "个", 0, 0, 0);
    auto in = lineGrid({bill});
    ASSERT_TRUE(goods::ImportMtlPrice(*in, file));
    EXPECT_DOUBLE_EQ(bill->CJPrice(), 85);
    EXPECT_EQ(Cell(*in, 1, "Price"), QStringLiteral("85"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsPriceFile, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
