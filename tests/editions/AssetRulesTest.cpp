// What a saved equipment record does to its assets, one rule per layout. The
// head fields are a form built from layout rows, the lines a keyed grid, as
// the record entry window hands them over after writing the record.

#include "editions/AssetRules.h"
#include "forms/ControlItem.h"
#include "forms/InitControls.h"
#include "platform/grid/Grid.h"
#include "records/entry/AssetRules.h"
#include "tests/editions/EditionsEnv.h"

#include <QComboBox>
#include <QStringList>

#include <utility>
#include <vector>

namespace {

using editionstest::EditionsDb;


using Fields = std::vector<std::pair<const char*, const char*>>;  // code, value ("#n": a drop-down's item data n)
using Lines = std::vector<std::vector<std::pair<const char*, const char*>>>;

// Feeds saved equipment records to editions::CalcProp and reads the effects back from the
// database. Apply turns plain code and value pairs into the form and the grid that the rule
// expects, fills an AssetSave with them and returns the rule's verdict. The tests then query
// EquipMent and the tables for month figures, scrapping and logs. Steps within one test build on
// each other, since a later record meets the assets as the earlier one left them.
class AssetRules : public EditionsDb {
protected:
    void SetUp() override
    {
        // The base may skip the test, but that ends only its own SetUp, so the check below keeps
        // the inserts from running after a skip.
        EditionsDb::SetUp();
        if (IsSkipped())
            return;
        // The three assets differ on purpose: 1 is in good state at the base, 2 is out on a
        // project, 3 is already under repair or inspection. Equip_BF has rows for 1 and 3 but none
        // for 2.
        Run({QStringLiteral("Insert Into EquipMent (ID, Code, Name, UseState, Address, ProjName, BGMan, UseDepartment, GroupID) "
                            "Values (1, 'SB1', '焊机', '完好', '基地', '基地', '王工', '一部', 1), "
                            "(2, 'SB2', '吊车', '完好', '一号工程', '一号工程', '王工', '一部', 1), "
                            "(3, 'SB3', '泵', '正在维修或检验', '基地', '基地', '王工', '一部', 1)"),
             QStringLiteral("Insert Into Equip_BF (ID, ObjID, UseState) Values (1, 1, '完好'), (2, 3, '')")});
    }
    // Applies the layout's rule to a record with these head fields and lines.
    bool Apply(int layout, const Fields& head, const Lines& lines, records::AssetSave save = {})
    {
        std::vector<std::vector<QVariant>> rows;
        int line = 0;
        for (const auto& [code, value] : head) {
            // A leading # makes the field a drop-down. An empty value is allowed, as its first
            // character is then the terminating zero and the field becomes a text box.
            const bool combo = value && value[0] == '#';
            rows.push_back({1000, 2000, 300, 100, 60, QString::fromLatin1(code), QString::fromLatin1(code),
                            combo ? 1 : 0, ++line, 2, 1, 1, 0, 0, 0, 0, 0});
        }
        // The host is declared before the set, so the set is destroyed first, while its window
        // still exists.
        formstest::HostWindow host;
        auto set = host.NewSet();
        // A record without head fields still gets a set, just one with no controls in it.
        if (!rows.empty()) {
            auto rs = formstest::Rows(formstest::kLayoutColumns, rows);
            forms::InitControls(*set, *rs);
        }
        // Values need a second pass, because GetItem finds the controls only after InitControls
        // has built them.
        for (const auto& [code, value] : head) {
            forms::ControlItem* item = set->GetItem(QString::fromLatin1(code));
            if (value[0] == '#') {
                // For "#5" the item data is 5 while the visible text stays the same for any
                // number, so a rule can learn the group only from the data.
                item->cmbBox->addItem(QStringLiteral("分组"), QString::fromLatin1(value + 1).toInt());
                item->cmbBox->setCurrentIndex(0);
            } else {
                item->SetText(QString::fromUtf8(value));
            }
        }
        grid::Grid grid;
        // The columns are the union of the keys of all lines, in order of first appearance. A line
        // that lacks one of them leaves that cell unset.
        QStringList keys;
        for (const auto& l : lines)
            for (const auto& [key, value] : l)
                if (!keys.contains(QString::fromLatin1(key)))
                    keys << QString::fromLatin1(key);
        // Column 0 and row 0 are kept free of data: keys start at column 1 and lines at row 1. Two
        // lines with the keys ObjID and IOState give a grid of 3 rows by 3 columns.
        grid.SetCols(keys.size() + 1);
        grid.SetFixedRows(1);
        grid.SetRows(1 + int(lines.size()));
        for (int c = 0; c < keys.size(); ++c)
            grid.SetColKey(c + 1, keys.at(c));
        for (int r = 0; r < int(lines.size()); ++r)
            for (const auto& [key, value] : lines[r])
                grid.SetTextMatrix(r + 1, grid.ColIndex(QString::fromLatin1(key)), QString::fromUtf8(value));
        // The save is a copy, so flags such as skip or parentId come from the caller and the
        // caller's object can be used again. The pointers set here refer to locals and are valid
        // only until this function returns.
        save.layoutId = layout;
        save.items = set.get();
        save.lines = &grid;
        save.conn = &acc();
        return editions::CalcProp(save);
    }
    QString Asset(int id, const char* column)
    {
        // A column name cannot be bound as a parameter, so it goes into the text, while the id is
        // bound. Numbers come back as text too, which is why GroupID is compared with "5".
        return Text(QStringLiteral("Select %1 From EquipMent Where ID=?").arg(QString::fromLatin1(column)), {id});
    }
};

TEST_P(AssetRules, TransfersMoveKeeperDepartmentAndGroupOnceCompleted)
{
    Run({QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name) Values (5, 0, '05', '二部')")});
    // While the transfer is still being approved, the assets take over its state but keep their
    // keeper.
    ASSERT_TRUE(Apply(6053, {{"NewDepartMent", "二部"}, {"NewBGMan", "李工"}, {"DBState", "审批中"}, {"GroupID", "#5"}},
                      {{{"ObjID", "1"}}, {{"ObjID", "3"}}}));
    EXPECT_EQ(Asset(1, "DBState"), QStringLiteral("审批中"));
    EXPECT_EQ(Asset(1, "BGMan"), QStringLiteral("王工"));
    // The same record with the state 已完成 now moves keeper, department and group of both listed
    // assets.
    ASSERT_TRUE(Apply(6053, {{"NewDepartMent", "二部"}, {"NewBGMan", "李工"}, {"DBState", "已完成"}, {"GroupID", "#5"}},
                      {{{"ObjID", "1"}}, {{"ObjID", "3"}}}));
    for (int id : {1, 3}) {
        EXPECT_EQ(Asset(id, "BGMan"), QStringLiteral("李工"));
        EXPECT_EQ(Asset(id, "UseDepartment"), QStringLiteral("二部"));
        EXPECT_EQ(Asset(id, "GroupID"), QStringLiteral("5"));
        EXPECT_EQ(Asset(id, "DBState"), QStringLiteral("已完成"));
    }
    // Asset 2 was not among the lines and must be untouched.
    EXPECT_EQ(Asset(2, "BGMan"), QStringLiteral("王工"));
    // The second transfer layout without a keeper field: the keeper becomes empty, the department stays.
    ASSERT_TRUE(Apply(6082, {{"DBState", "已完成"}}, {{{"ObjID", "2"}}}));
    EXPECT_EQ(Asset(2, "BGMan"), QString());
    EXPECT_EQ(Asset(2, "UseDepartment"), QStringLiteral("一部"));
}

TEST_P(AssetRules, IssuesAndReturnsMoveTheAssetsAndTheirMonthFigures)
{
    const QString day = Day(QDate(2026, 3, 10));
    // An issue sets both project and address to the project of the head, and leaves one row of
    // figures for its month, March.
    ASSERT_TRUE(Apply(6027, {{"BillDate", "2026-03-10"}, {"ProjName", "二号工程"}}, {{{"ObjID", "1"}}}));
    EXPECT_EQ(Asset(1, "ProjName"), QStringLiteral("二号工程"));
    EXPECT_EQ(Asset(1, "Address"), QStringLiteral("二号工程"));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=1 And TJYear=2026 And TJMonth=3")), 1);
    // A return of an asset issued in February recomputes February to April.
    Run({QStringLiteral("Insert Into Equip_IOM (ID, BillCode, BillDate, ProjName, ZCIOType) Values "
                        "(1, 'CK1', '2026-02-05 00:00:00', '一号工程', '借出')"),
         QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (1, 1, 2)")});
    // The head still names the project, but a return puts the asset back to 基地. Its new use state
    // comes from IOState on the line.
    ASSERT_TRUE(Apply(6073, {{"BillDate", "2026-04-02"}, {"ProjName", "一号工程"}},
                      {{{"ObjID", "2"}, {"IOState", "待报废"}}}));
    EXPECT_EQ(Asset(2, "Address"), QStringLiteral("基地"));
    EXPECT_EQ(Asset(2, "ProjName"), QStringLiteral("基地"));
    EXPECT_EQ(Asset(2, "UseState"), QStringLiteral("待报废"));
    for (int month : {2, 3, 4})
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=2 And TJYear=2026 And TJMonth=?"), {month}), 1)
            << month;
    // An asset never issued: only the return's month.
    ASSERT_TRUE(Apply(6073, {{"BillDate", "2026-06-02"}, {"ProjName", "一号工程"}}, {{{"ObjID", "3"}, {"IOState", "完好"}}}));
    // The count has no month condition, so a row for any other month would show up here as well.
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=3")), 1);
    EXPECT_EQ(Asset(3, "Address"), QStringLiteral("基地"));
    Q_UNUSED(day);
}

TEST_P(AssetRules, ScrappingMarksRemovesAndLogsOrLeavesEverything)
{
    // With skip set the rule reports success but must not mark the asset.
    records::AssetSave declined;
    declined.skip = true;
    ASSERT_TRUE(Apply(6074, {{"DelReason", "老化"}}, {{{"ObjID", "1"}, {"Code", "SB1"}, {"UseState", "完好"}}}, declined));
    EXPECT_EQ(Asset(1, "UseState"), QStringLiteral("完好"));

    // Both assets are on the record, but only asset 1 becomes 待报废. Asset 3 is under repair or
    // inspection and keeps that state.
    ASSERT_TRUE(Apply(6074, {{"DelReason", "老化"}},
                      {{{"ObjID", "1"}, {"Code", "SB1"}, {"UseState", "完好"}},
                       {{"ObjID", "3"}, {"Code", "SB3"}, {"UseState", "正在维修或检验"}}}));
    EXPECT_EQ(Asset(1, "UseState"), QStringLiteral("待报废"));
    EXPECT_EQ(Asset(3, "UseState"), QStringLiteral("正在维修或检验"));
    EXPECT_EQ(Asset(1, "DelReason"), QStringLiteral("老化"));
    // The asset's row in Equip_BF started as 完好 and has to follow the new state.
    EXPECT_EQ(Text(QStringLiteral("Select UseState From Equip_BF Where ObjID=1")), QStringLiteral("待报废"));

    records::AssetSave remove;
    // With removeScrapped the asset's row is deleted instead of marked, and the log keeps the
    // asset's code as BillCode.
    remove.removeScrapped = true;
    ASSERT_TRUE(Apply(6074, {{"DelReason", "报损"}}, {{{"ObjID", "1"}, {"Code", "SB1"}, {"UseState", "待报废"}}}, remove));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From EquipMent Where ID=1")), 0);
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Sys_Log Where BillCode='SB1' And Operation='报废设备' And Action='报废'")), 1);
}

TEST_P(AssetRules, InspectionsAndRepairsSetTheAssetsStates)
{
    // An inspection finds its asset through the line. The state comes from the head, result and
    // certificate from the line, where ZSCode ends up in the asset's JYZSCode. Being in inspection
    // also changes the general use state.
    ASSERT_TRUE(Apply(6022, {{"JYDate", "2026-03-10"}, {"JYState", "在检"}},
                      {{{"ObjID", "1"}, {"RelID", "0"}, {"ZSCode", "ZS-9"}, {"JYResult", "合格"}}}));
    EXPECT_EQ(Asset(1, "JYState"), QStringLiteral("在检"));
    EXPECT_EQ(Asset(1, "JYResult"), QStringLiteral("合格"));
    EXPECT_EQ(Asset(1, "JYZSCode"), QStringLiteral("ZS-9"));
    EXPECT_EQ(Asset(1, "UseState"), QStringLiteral("正在维修或检验"));

    records::AssetSave repair;
    // A repair has no lines here; the asset it belongs to is given by parentId.
    repair.parentId = 2;
    ASSERT_TRUE(Apply(6003, {{"WXDate", "2026-03-10"}, {"WXEndDate", "2026-04-01"}, {"WXState", "在修"}, {"BillCode", "WX1"}},
                      {}, repair));
    EXPECT_EQ(Asset(2, "WXState"), QStringLiteral("在修"));
    EXPECT_EQ(Asset(2, "UseState"), QStringLiteral("正在维修或检验"));
    // The repair runs from March 10 to April 1, so both months it touches need a row.
    for (int month : {3, 4})
        EXPECT_EQ(Num(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=2 And TJMonth=?"), {month}), 1) << month;
    // A repair without an end date still saves; only the figures that need it wait.
    repair.parentId = 3;
    // Asset 3 began as under repair or inspection, so 已修好 has to bring it back to 完好 even though
    // the end date is empty.
    ASSERT_TRUE(Apply(6003, {{"WXDate", "2026-05-10"}, {"WXEndDate", ""}, {"WXState", "已修好"}, {"BillCode", "WX2"}}, {},
                      repair));
    EXPECT_EQ(Asset(3, "WXState"), QStringLiteral("已修好"));
    EXPECT_EQ(Asset(3, "UseState"), QStringLiteral("完好"));
}

TEST_P(AssetRules, AFailedStatementFailsTheRuleWithItsReason)
{
    // Scrapping also writes to Equip_BF, so without that table the rule must return false rather
    // than report a save that is half done.
    Run({QStringLiteral("Drop Table Equip_BF")});
    records::AssetSave save;
    EXPECT_FALSE(Apply(6074, {{"DelReason", "老化"}}, {{{"ObjID", "1"}, {"Code", "SB1"}, {"UseState", "完好"}}}, save));
    // Layouts without a rule change nothing.
    EXPECT_TRUE(Apply(3002, {{"Name", "x"}}, {{{"ObjID", "1"}}}));
}

TEST_P(AssetRules, TheEntryWindowGetsTheRulesAndTheRunningHours)
{
    editions::RegisterAssetRules();
    // The hooks are shared by the whole program. Clearing them in a destructor also works when a
    // failed ASSERT leaves the test early, so later tests do not inherit them.
    const struct Unregister {
        ~Unregister() { records::assetHooks() = {}; }
    } unregister;
    // Both hooks must be set before the calls below use them.
    ASSERT_TRUE(records::assetHooks().calcProp);
    ASSERT_TRUE(records::assetHooks().runningHours);
    Run({QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, Period) Values (1, 1, '2026-03-01 00:00:00', 8), "
                        "(2, 1, '2026-03-02 00:00:00', 6.5)")});
    // With 0 as the last argument both rows of March count: 8 + 6.5 = 14.5.
    EXPECT_DOUBLE_EQ(records::assetHooks().runningHours(1, 2026, 3, 0), 14.5);
    // With 2 the second row drops out and 8 remains. That row has both the id 2 and the day 2, so
    // these numbers alone do not tell which of them the argument selects.
    EXPECT_DOUBLE_EQ(records::assetHooks().runningHours(1, 2026, 3, 2), 8);
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetRules, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
