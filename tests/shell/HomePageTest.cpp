/*
 * Checks how the home page gets its tabs, icons and reports, from the folding of page numbers up
 * to mouse clicks in a shown main window. The first tests need no database; the HomePageDb tests
 * run on each backend against a small system database. The page works through gDbSys, while the
 * tests read and change the same tables through the connection of fresh, so they see what was
 * really stored. CurTab has to be saved before a home page is opened, because the page picks its
 * tab from it.
 */
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/HomePageItems.h"
#include "shell/IconListView.h"
#include "tests/shell/FakeWindows.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLatin1String>
#include <QListWidget>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <utility>

namespace {

// Several pages can share one group of the report catalogue: 171 and 172 both give 20, and 145
// gives 5. Pages such as 130, 156 and 107 stand for themselves, although 131 folds to 1.
TEST(RptPageFolding, FoldsPagesOntoCatalogueGroups)
{
    const std::pair<int, int> cases[] = {
        {162, 2},   {172, 20},  {161, 1}, {171, 20}, {181, 1}, {182, 11}, {145, 5},   {150, 10}, {151, 1},
        {155, 5},   {141, 1},   {135, 5}, {131, 1},  {130, 130}, {156, 156}, {157, 157}, {1, 1},   {107, 107},
        {108, 108}, {109, 109}, {0, 0},
    };
    for (auto [page, group] : cases)
        EXPECT_EQ(shell::FoldRptPage(page), group) << page;
}

TEST(BuiltinItems, PagesWithoutATableAreEmpty)
{
    EXPECT_TRUE(shell::BuiltinNavItems(6).empty());
    for (int page : {4, 6, 7})
        EXPECT_TRUE(shell::BuiltinRelFuncItems(page).empty()) << page;
    ASSERT_EQ(shell::BuiltinNavItems(109).size(), 6u);
    EXPECT_EQ(shell::BuiltinNavItems(109)[2].id, 1249);
    EXPECT_EQ(shell::BuiltinNavItems(109)[2].icon, 8);
    EXPECT_EQ(shell::BuiltinRelFuncItems(3)[3].caption, QStringLiteral("货品类别"));

    IconListView list;
    shell::LoadNavItems(&list, 2);
    ASSERT_EQ(list.Count(), 7);
    EXPECT_EQ(list.ItemAt(0).key, QStringLiteral("1083K"));
    EXPECT_EQ(list.ItemAt(6).text, QStringLiteral("现款销售"));
    // The list still holds the seven items of page 2, so a count of zero shows that loading
    // replaces the items even when the page has none.
    shell::LoadNavItems(&list, 6);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(shell::ItemId(QStringLiteral("1221K")), 1221);
    EXPECT_EQ(shell::ItemId(QStringLiteral("K")), 0);
}

// A pixel is 15 twips: 1640 / 15 is 109.33, which gives 109. Negative places become 0 and huge
// ones stop at 100000. Infinity and NaN need their own answer because converting them straight to
// int is undefined in C++.
TEST(NavLayoutPlaces, StoredPlacesBecomePixelsWithinReach)
{
    const std::pair<double, int> cases[] = {
        {0, 0}, {1640, 109}, {-300, 0}, {1e12, 100000}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 100000},
    };
    for (auto [twips, pixels] : cases)
        EXPECT_EQ(shell::TwipsToPixels(twips), pixels) << twips;
}

// A system database with the home-page layout tables and a small report catalogue.
class HomePageDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        auto& c = fresh->conn();
        // Both tables have the same shape. The key is the page together with the item, so 1704K
        // may stand on pages 2 and 3 but not twice on one page. The column left is quoted because
        // it is an SQL keyword.
        for (const char* table : {"ListViewPos", "ListRelViewPos"})
            ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE %1 (CurPage INTEGER NOT NULL, No INTEGER DEFAULT 0, "
                                                 "Key VARCHAR(255) NOT NULL, Name VARCHAR(255), \"left\" NUMERIC "
                                                 "DEFAULT 0, Top NUMERIC DEFAULT 0, PRIMARY KEY (CurPage, Key))")
                                      .arg(QLatin1String(table))))
                << c.LastErrorText().toStdString();
        ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE AnlyList (ID INTEGER NOT NULL PRIMARY KEY, ParentID INTEGER, "
                                             "OrderNo INTEGER, Name VARCHAR(255), IsHide INTEGER)")));
        // The values are ID, ParentID, OrderNo and Name, where ParentID is the group a page folds
        // onto. Report 201 has the higher OrderNo, so 202 must be listed before it, and report 12
        // has no name.
        const QVariantList reports[] = {
            {201, 20, 2, QStringLiteral("月报")},     {202, 20, 1, QStringLiteral("日报")},
            {51, 5, 1, QStringLiteral("往来对账")},   {101, 10, 1, QStringLiteral("十号报表")},
            {1301, 130, 1, QStringLiteral("一三零")}, {1561, 156, 1, QStringLiteral("一五六")},
            {11, 1, 1, QStringLiteral("采购月报")},   {12, 1, 2, QString()},
        };
        for (const QVariantList& r : reports)
            ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, IsHide) "
                                                 "VALUES (?, ?, ?, ?, 0)"),
                                  r));
        ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, IsHide) "
                                             "VALUES (13, 1, 3, '隐藏报表', 1)")));
        rows(QStringLiteral("ListViewPos"), 1,
             {{"1221K", "采购订单", 240, 120}, {"1078K", "采购收货", 1640, 120}, {"1079K", "估计入库", 3040, 120}});
        // Page 2 holds both 1703K and 1704K, page 3 only 1704K. The test of the tabs needs this
        // difference.
        rows(QStringLiteral("ListViewPos"), 2, {{"1083K", "销售订单", 240, 120}, {"1703K", "会员卡", 1640, 120},
                                                {"1704K", "会员资料", 3040, 120}, {"1084K", "销售开单", 240, 1220}});
        rows(QStringLiteral("ListViewPos"), 3, {{"1704K", "会员资料", 240, 120}});
        rows(QStringLiteral("ListRelViewPos"), 1, {{"1243K", "供应商", 240, 60}, {"1294K", "公司信息", 1190, 60}});
        rows(QStringLiteral("ListRelViewPos"), 2, {{"1242K", "客户资料", 240, 60}});
        // A second connection to the same database, so that what the home page writes is read back
        // independently of it.
        gDbSys = fresh->openAnother();
        ResetWindows();
        FreshSettings();
    }
    void TearDown() override
    {
        ResetWindows();
        // GoogleTest calls TearDown even when an ASSERT in SetUp has failed; resetting an empty
        // gDbSys does no harm.
        gDbSys.reset();
    }

    struct Row {
        const char* key;
        const char* name;
        int left;
        int top;
    };
    void rows(const QString& table, int page, std::initializer_list<Row> list)
    {
        // Numbers the rows from 1 in the order given.
        int no = 0;
        for (const Row& r : list)
            ASSERT_TRUE(fresh->conn().Execute(
                QStringLiteral("INSERT INTO %1 (CurPage, No, Key, Name, \"left\", Top) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(table),
                {page, ++no, QString::fromLatin1(r.key), QString::fromUtf8(r.name), r.left, r.top}));
    }
    // "key name left top" of every row of a page, in the order written.
    QStringList stored(const QString& table, int page)
    {
        QStringList out;
        for (const shell::NavItem& i : shell::ReadNavLayout(fresh->conn(), table, page))
            out << QStringLiteral("%1 %2 %3 %4").arg(i.key, i.name).arg(i.left).arg(i.top);
        return out;
    }
    QStringList keys(const IconListView* list)
    {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i)
            out << list->ItemAt(i).key;
        return out;
    }

    std::unique_ptr<testdb::Fresh> fresh;
};

// Page 172 folds to group 20 and lists 202 before 201 by OrderNo. One list widget serves all
// cases, so the empty result for page 6 also shows that the two reports of page 1 were cleared.
TEST_P(HomePageDb, ReportListFollowsTheFoldedPage)
{
    struct Case {
        int page;
        QStringList keys;
        QStringList texts;
    } cases[] = {
        {172, {"202K", "201K"}, {"日报", "月报"}},
        {145, {"51K"}, {"往来对账"}},
        {150, {"101K"}, {"十号报表"}},
        {130, {"1301K"}, {"一三零"}},
        {156, {"1561K"}, {"一五六"}},
        {1, {"11K", "12K"}, {"采购月报", ""}},
        {6, {}, {}},
    };
    QListWidget list;
    for (const Case& c : cases) {
        shell::LoadRptList(&list, c.page);
        QStringList k, t;
        for (int i = 0; i < list.count(); ++i) {
            k << list.item(i)->data(Qt::UserRole).toString();
            t << list.item(i)->text();
        }
        EXPECT_EQ(k, c.keys) << c.page;
        EXPECT_EQ(t, c.texts) << c.page;
    }
    // With true as the last argument the hidden report 13 is read as well; the list above left it
    // out.
    ASSERT_EQ(shell::ReadRptList(*gDbSys, 1, true).size(), 3u);
    EXPECT_EQ(shell::ReadRptList(*gDbSys, 1, true)[2].name, QStringLiteral("隐藏报表"));
}

TEST_P(HomePageDb, SavingAPageRewritesOnlyItsRowsOfItsTable)
{
    IconListView list;
    list.SetTag(QStringLiteral("ListViewPos"));
    shell::LoadNavLayout(&list, 1);
    ASSERT_EQ(keys(&list), QStringList({"1221K", "1078K", "1079K"}));
    EXPECT_EQ(list.ItemAt(1).pos, QPoint(1640 / 15, 120 / 15));
    list.SetItemPos(0, QPoint(300, 200));
    list.RemoveKey(QStringLiteral("1078K"));
    const QStringList page2 = stored(QStringLiteral("ListViewPos"), 2);
    const QStringList rel1 = stored(QStringLiteral("ListRelViewPos"), 1);
    shell::SaveNavLayout(&list, 1);
    // Pixels are stored as twips: 300 and 200 become 4500 and 3000. The icon that was not moved
    // changes too: 3040 / 15 is 202.67, rounded to 203, and 203 * 15 is 3045. From then on the
    // value is stable, so loading again gives the same places.
    EXPECT_EQ(stored(QStringLiteral("ListViewPos"), 1),
              QStringList({"1221K 采购订单 4500 3000", "1079K 估计入库 3045 120"}));
    EXPECT_EQ(stored(QStringLiteral("ListViewPos"), 2), page2);
    EXPECT_EQ(stored(QStringLiteral("ListRelViewPos"), 1), rel1);

    IconListView again;
    again.SetTag(QStringLiteral("ListViewPos"));
    shell::LoadNavLayout(&again, 1);
    ASSERT_EQ(again.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(again.ItemAt(i).key, list.ItemAt(i).key);
        EXPECT_EQ(again.ItemAt(i).text, list.ItemAt(i).text);
        EXPECT_EQ(again.ItemAt(i).pos, list.ItemAt(i).pos);
    }
    shell::LoadNavLayout(&again, 7);
    EXPECT_EQ(again.Count(), 0);
    // A tag that is no table name reads and writes nothing.
    again.SetTag(QStringLiteral("ListViewPos; DROP TABLE AnlyList"));
    // The tag names the table to write to. Page 1 keeps its two rows although the list saved here
    // is empty.
    shell::SaveNavLayout(&again, 1);
    EXPECT_EQ(stored(QStringLiteral("ListViewPos"), 1).size(), 2);
}

TEST_P(HomePageDb, TheHomePageLoadsItsTabsAndPages)
{
    FakeModules fakes;
    // CurTab holds the row of the tab and not the page number: row 1 is page 2, and row 7 further
    // down is page 108.
    SaveSettingValue(QStringLiteral("CurTab"), 1);
    frmMain main;
    main.show();
    main.OpenFile();
    frmDocument* doc = main.GetActiveDoc();
    ASSERT_NE(doc, nullptr);

    QStringList tabs;
    for (int i = 0; i < doc->TabMain->count(); ++i)
        tabs << QStringLiteral("%1:%2").arg(doc->TabMain->item(i)->text()).arg(doc->TabPage(i));
    EXPECT_EQ(tabs, QStringList({"采购管理:1", "销售管理:2", "仓库管理:3", "财务系统:4", "现金银行:5", "固定管理:6",
                                 "经营分析:107", "基本资料:108", "系统维护:109"}));
    EXPECT_EQ(doc->TabMain->currentRow(), 1);
    EXPECT_EQ(doc->mcurPage, 2);
    // The layout holding 1703 loses 1703 and 1704.
    EXPECT_EQ(keys(doc->lstNav), QStringList({"1083K", "1084K"}));
    EXPECT_EQ(keys(doc->lstRelFunc), QStringList({"1242K"}));
    doc->TabMain->setCurrentRow(2);
    // 1704K stays here because the layout of page 3 has no 1703K.
    EXPECT_EQ(keys(doc->lstNav), QStringList({"1704K"}));
    doc->TabMain->setCurrentRow(0);
    EXPECT_EQ(doc->lstRpt->count(), 2);
    EXPECT_EQ(doc->lblSoftTitle->text(), QStringLiteral("Quellar 软 件"));

    // A click on a function opens it; on a report, the report window.
    const QRect first = doc->lstNav->ItemRect(0);
    QTest::mouseClick(doc->lstNav->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(FakesNamed(QStringLiteral("dlgOrder")).size(), 1);
    // Entry 0 is the Init call and entry 1 the SetMsgID call, which carries the id of the clicked
    // item.
    EXPECT_EQ(FakesNamed(QStringLiteral("dlgOrder"))[0]->calls.value(1), QStringLiteral("SetMsgID(1221)"));
    const QRect report = doc->lstRpt->visualItemRect(doc->lstRpt->item(0));
    QTest::mouseClick(doc->lstRpt->viewport(), Qt::LeftButton, {}, report.center());
    EXPECT_EQ(fakes.routineCalls, QStringList({"ShowReport(11,true)"}));

    // The tab shown last comes back with the next home page.
    doc->TabMain->setCurrentRow(7);
    main.CloseHomePage();
    EXPECT_EQ(GetSettingValue(QStringLiteral("CurTab")).toInt(), 7);
    main.OpenFile();
    // Closing released the first home page, so the document is asked for again instead of using
    // doc.
    EXPECT_EQ(main.GetActiveDoc()->TabMain->currentRow(), 7);
    EXPECT_EQ(main.GetActiveDoc()->mcurPage, 108);
}

TEST_P(HomePageDb, TheFixedPageShowsItsBuiltInItemsAndKeepsTheStoredTab)
{
    SaveSettingValue(QStringLiteral("CurTab"), 3);
    auto* doc = new frmDocument;
    // Init chooses the fixed page and has to run before Load, which fills the lists.
    doc->Init(1, 1);
    doc->Load();
    EXPECT_TRUE(doc->TabMain->isHidden());
    EXPECT_EQ(doc->mcurPage, 1);
    // Six items, although the stored layout of page 1 has three: the fixed page does not read
    // ListViewPos. Its reports still come from AnlyList.
    EXPECT_EQ(keys(doc->lstNav), QStringList({"1221K", "1078K", "1079K", "1080K", "1081K", "1082K"}));
    EXPECT_EQ(keys(doc->lstRelFunc), QStringList({"1243K", "1294K", "1297K", "1245K", "1244K"}));
    EXPECT_EQ(doc->lstRpt->count(), 2);
    doc->close();
    EXPECT_EQ(GetSettingValue(QStringLiteral("CurTab")).toInt(), 3);
}

TEST_P(HomePageDb, DragModeMovesIconsAndLeavingThePageStoresItsLayout)
{
    FakeModules fakes;
    SaveSettingValue(QStringLiteral("CurTab"), 0);
    frmMain main;
    main.show();
    main.OpenFile();
    frmDocument* doc = main.GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    const QStringList page1 = stored(QStringLiteral("ListViewPos"), 1);

    // Without drag mode, changing pages writes nothing and icons stay put.
    const QPoint before = doc->lstNav->ItemAt(0).pos;
    const QPoint from = doc->lstNav->ItemRect(0).center();
    QTest::mousePress(doc->lstNav->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(doc->lstNav->viewport(), from + QPoint(60, 40));
    QTest::mouseRelease(doc->lstNav->viewport(), Qt::LeftButton, {}, from + QPoint(60, 40));
    EXPECT_EQ(doc->lstNav->ItemAt(0).pos, before);
    // Drops a bill that the mouse gesture may have opened, since a later check expects no
    // dlgOrder.
    ResetWindows();
    doc->TabMain->setCurrentRow(1);
    doc->TabMain->setCurrentRow(0);
    // Even a save of unmoved icons would show here, because 3040 would come back as 3045.
    EXPECT_EQ(stored(QStringLiteral("ListViewPos"), 1), page1);

    // The right button on the function list offers the drag mode.
    QTest::mousePress(doc->lstNav->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_NE(doc->PopupMenu(), nullptr);
    QAction* entry = nullptr;
    for (QAction* a : doc->PopupMenu()->actions())
        if (a->data().toInt() == 3)
            entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("设置为拖动模式"));
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(doc->CanDrag());
    doc->PopupMenu()->close();
    // The test runs no event loop, so the closed menu is deleted here; the next right click then
    // has to build a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The menu comes again after the last one was released, its entry now checked.
    QTest::mousePress(doc->lstNav->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_NE(doc->PopupMenu(), nullptr);
    const QList<QAction*> again = doc->PopupMenu()->actions();
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(again.last()->isChecked());
    doc->PopupMenu()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // In drag mode a click opens nothing and an icon follows the mouse.
    const QPoint grab = doc->lstNav->ItemRect(0).center();
    QTest::mousePress(doc->lstNav->viewport(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(doc->lstNav->viewport(), grab + QPoint(30, 10));
    // Offsets count from the point where the icon was grabbed, so the two moves end at 90, 75 and
    // do not add up.
    QTest::mouseMove(doc->lstNav->viewport(), grab + QPoint(90, 75));
    QTest::mouseRelease(doc->lstNav->viewport(), Qt::LeftButton, {}, grab + QPoint(90, 75));
    EXPECT_EQ(doc->lstNav->ItemAt(0).pos, before + QPoint(90, 75));
    EXPECT_TRUE(FakesNamed(QStringLiteral("dlgOrder")).isEmpty());

    // Leaving the page stores both lists of the page left, moved or not.
    fresh->conn().Execute(QStringLiteral("UPDATE ListRelViewPos SET No = 99 WHERE CurPage = 1"));
    doc->TabMain->setCurrentRow(2);
    const QStringList saved = stored(QStringLiteral("ListViewPos"), 1);
    ASSERT_EQ(saved.size(), 3);
    // The icon started at 240 and 120 twips, which is pixel 16, 8. Moved by 90, 75 it lands on
    // 106, 83 and is stored as 1590 and 1245.
    EXPECT_EQ(saved[0], QStringLiteral("1221K 采购订单 %1 %2")
                            .arg((before.x() + 90) * 15)
                            .arg((before.y() + 75) * 15));
    auto rel = fresh->conn().OpenRecordset(QStringLiteral("SELECT No FROM ListRelViewPos WHERE CurPage = 1 ORDER BY No"));
    ASSERT_TRUE(rel);
    // The rows were set to 99 before the page was left, so a 1 shows that the related list was
    // written again although none of its icons moved.
    EXPECT_EQ(rel->Int(QStringLiteral("No")), 1);
    EXPECT_TRUE(doc->CanDrag());  // drag mode stays on across pages
}

// Runs each HomePageDb test once per backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, HomePageDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
