// Query-condition forms: number and date ranges take a whole line, lists a
// cell, two cells to a line.
#include "forms/InitQueryControls.h"
#include "tests/forms/FormsEnv.h"

#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLatin1Char>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

using namespace forms;
using formstest::HostWindow;
using formstest::TwipsOf;

namespace {

// Builds query-condition forms from a list of columns and checks the cells they take. QueryRows
// turns keys and data types into layout rows, BuildQuery runs InitQueryControls over them on a new
// host, and QueryForm finds the controls by name. Types 3, 5 and 7 become a pair of inputs named
// with "start" and "end", while 8 and 11 become one list. QueryTemplate then does the same with
// columns read from the shipped system database.
struct Column {
    const char* key;
    int dataType;
};

std::unique_ptr<db::Recordset> QueryRows(const std::vector<Column>& columns)
{
    // The values stand in the order of the column names given below, and the caption is the key in
    // capitals.
    std::vector<std::vector<QVariant>> rows;
    for (const Column& c : columns)
        rows.push_back({1000, 2000, 300, 100, 60, QString::fromLatin1(c.key), QString::fromLatin1(c.key).toUpper(),
                        c.dataType});
    return formstest::Rows({QStringLiteral("lblWidth"), QStringLiteral("ColWidth"), QStringLiteral("RowHeight"),
                            QStringLiteral("SpaceColWidth"), QStringLiteral("SpaceRowHeight"), QStringLiteral("Key"),
                            QStringLiteral("Title"), QStringLiteral("DataType")},
                           rows);
}

struct QueryForm {
    // Declared before the set, so the window outlives it.
    HostWindow host;
    std::unique_ptr<ControlItems> set;
    // Gives an empty rectangle when there is no such control. A range has to be asked for by its
    // full name, such as "pricestart".
    QRect at(const QString& name) { return TwipsOf(host.window.findChild<QWidget*>(QStringLiteral("frameLine") + name)); }
};

std::unique_ptr<QueryForm> BuildQuery(const std::vector<Column>& columns)
{
    auto f = std::make_unique<QueryForm>();
    f->set = f->host.NewSet();
    auto rows = QueryRows(columns);
    InitQueryControls(*f->set, *rows);
    return f;
}

// Pitch 3100; cells at left 120 and 3220; lines 360 apart, the first at 120.
TEST(InitQueryControls, CellsAndLines)
{
    // In the first case the range cannot share a line with "name", so it goes to 120 + 360 = 480,
    // and "memo" starts a third line at 840. Its second input stands one pitch on, at 1020 + 3100
    // = 4120. Three lists fill both cells of the first line and then the first cell of the next.
    const struct {
        const char* what;
        std::vector<Column> columns;
        std::vector<std::pair<const char*, QPoint>> places;  // control name, top-left in twips
    } cases[] = {
        {"list, number, list",
         {{"name", 8}, {"price", 5}, {"memo", 8}},
         {{"name", {1020, 120}}, {"pricestart", {1020, 480}}, {"priceend", {4120, 480}}, {"memo", {1020, 840}}}},
        {"number, number",
         {{"qty", 3}, {"price", 5}},
         {{"qtystart", {1020, 120}}, {"pricestart", {1020, 480}}}},
        {"three lists",
         {{"a", 8}, {"b", 11}, {"c", 8}},
         {{"a", {1020, 120}}, {"b", {4120, 120}}, {"c", {1020, 480}}}},
    };
    for (const auto& c : cases) {
        auto f = BuildQuery(c.columns);
        for (const auto& [name, place] : c.places)
            EXPECT_EQ(f->at(QString::fromLatin1(name)).topLeft(), place) << c.what << ": " << name;
    }
}

TEST(InitQueryControls, RangesCarryTheFieldInTheirTag)
{
    // One column of each kind: a number range, a date range and a list.
    auto f = BuildQuery({{"price", 5}, {"billdate", 7}, {"flag", 11}});
    auto* from = f->host.window.findChild<QLineEdit*>(QStringLiteral("frameLinepricestart"));
    auto* to = f->host.window.findChild<QLineEdit*>(QStringLiteral("frameLinepriceend"));
    ASSERT_TRUE(from && to);
    // The tag is the plain column key, the same on both ends, although the control names differ by
    // their suffix.
    EXPECT_EQ(from->property("Tag").toString(), QStringLiteral("price"));
    EXPECT_EQ(to->property("Tag").toString(), QStringLiteral("price"));
    EXPECT_EQ(TwipsOf(from).size(), QSize(2100, 300));
    auto* between = f->host.window.findChild<QLabel*>(QStringLiteral("lblframeLinepriceend"));
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->text(), QStringLiteral("至"));
    // The second label starts the second cell, 120 + 3100 = 3220, on the same line as the first
    // input.
    EXPECT_EQ(TwipsOf(between).topLeft(), QPoint(3220, 120));

    auto* dateFrom = f->host.window.findChild<QDateTimeEdit*>(QStringLiteral("frameLinebilldatestart"));
    auto* dateTo = f->host.window.findChild<QDateTimeEdit*>(QStringLiteral("frameLinebilldateend"));
    ASSERT_TRUE(dateFrom && dateTo);
    // A date range starts out covering the last 365 days up to today, shown without a time.
    EXPECT_EQ(dateFrom->date(), QDate::currentDate().addDays(-365));
    EXPECT_EQ(dateTo->date(), QDate::currentDate());
    EXPECT_EQ(dateFrom->displayFormat(), QStringLiteral("yyyy-MM-dd"));

    auto* list = f->host.window.findChild<QComboBox*>(QStringLiteral("frameLineflag"));
    ASSERT_NE(list, nullptr);
    // The build puts in just the entry for "all" and selects it, so a list that nobody touches
    // does not start on some particular value.
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), QStringLiteral("所有"));
    EXPECT_EQ(list->currentText(), QStringLiteral("所有"));
}

TEST(InitQueryControls, AMissingColumnEndsTheBuild)
{
    formstest::LogDir log;
    HostWindow host;
    auto set = host.NewSet();
    // Title is the column left out. The input forms accept that, but here it ends the build before
    // any control is added to the set.
    auto rows = formstest::Rows({QStringLiteral("lblWidth"), QStringLiteral("ColWidth"), QStringLiteral("RowHeight"),
                                 QStringLiteral("SpaceColWidth"), QStringLiteral("SpaceRowHeight"),
                                 QStringLiteral("Key"), QStringLiteral("DataType")},
                                {{1000, 2000, 300, 100, 60, "name", 8}});
    InitQueryControls(*set, *rows);
    EXPECT_EQ(set->Count(), 0);
    const QStringList lines = formstest::LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("InitQueryControls")));
}

// The query columns of the shipped grid definitions build into a form.
class QueryTemplate : public formstest::AccountSet {
protected:
    // The test writes nothing, so it shares the account set.
    bool changesTheAccount() const override { return false; }
};

TEST_P(QueryTemplate, RecordTypeColumnsBuildTheirConditions)
{
    // The join keeps grid types that occur in both tables and have at least one column marked for
    // queries. The first row, the lowest type, is the one used.
    auto gridRs = sys().OpenRecordset(QStringLiteral(
        "SELECT L.GridType, COUNT(*) AS N FROM DBTblList L INNER JOIN GridDisp G ON L.GridType = G.GridType "
        "WHERE G.SQLFlag=1 GROUP BY L.GridType ORDER BY L.GridType"));
    ASSERT_TRUE(gridRs);
    // Without such a type the rest of the test would have nothing to build, so it stops here and
    // says why.
    ASSERT_GT(gridRs->RecordCount(), 0) << "the shipped configuration marks no query columns";
    const int gridType = gridRs->Int(QStringLiteral("GridType"));
    auto rows = OpenQueryColumns(gridType);
    ASSERT_TRUE(rows);
    ASSERT_GT(rows->RecordCount(), 0);
    const int columns = rows->RecordCount();
    HostWindow host;
    auto set = host.NewSet();
    InitQueryControls(*set, *rows);
    // A range adds two inputs for one column, so the set may hold more items than there are
    // columns, but not fewer.
    EXPECT_GE(set->Count(), columns);
    // The fixture made a new log folder for this test, so a line found here comes from this run;
    // it is printed with the failure.
    EXPECT_TRUE(formstest::LogLines().isEmpty()) << formstest::LogLines().join(QLatin1Char('\n')).toStdString();
    for (const auto& item : *set) {
        if (item->ControlType == kCtrlComboBox) {
            // Whatever else a list offers, the entry for "all" has to come first.
            EXPECT_EQ(item->cmbBox->itemText(0), QStringLiteral("所有"));
        }
    }
}

// Runs the test once for every backend listed, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, QueryTemplate, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
