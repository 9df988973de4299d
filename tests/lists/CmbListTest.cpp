// Combo boxes filled by field name: built-in lists, record lists and
// drop-down definitions, over the shipped configuration.

#include "foundation/SettingsStore.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/RecordSearch.h"
#include "security/Permission.h"
#include "tests/lists/ListsEnv.h"
#include "tests/support/ComboTexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QEvent>
#include <QLatin1Char>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace {

using listtest::AccountSet;

// Fills combo boxes by field name through LoadCmbList and compares the item texts, the whole
// number behind each item, the selected row and the box's tag. Depending on the field, the items
// come from a fixed list, from record tables such as customers, or from a drop-down definition
// whose id becomes the tag. Boxes filled from records can also get a RecordSearch that finds rows
// beyond those loaded, and the tests follow it through typing, retargeting and removal. Lists read
// straight from an SQL text are tested last, with their remembered choice and their failure.
QList<int> values(const QComboBox& box)
{
    QList<int> out;
    for (int i = 0; i < box.count(); ++i)
        out << ComboItemValue(&box, i);
    return out;
}

class ComboLists : public AccountSet {
protected:
    // Gives the employee, customer, vendor and member tables one row each, so that lists over them
    // have something to show. A test that stores its own employees from id 1 on leaves this call
    // out.
    void SeedRecords()
    {
        Exec(QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name) VALUES (1, 'E01', '王验光')"));
        Exec(QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name) VALUES (1, 'C001', '光明眼镜批发')"));
        Exec(QStringLiteral("INSERT INTO Pub_Vender (ID, Code, Name) VALUES (1, 'V001', '镜片厂')"));
        Exec(QStringLiteral("INSERT INTO Member (ID, Code, Name) VALUES (1, 'M001', '张三')"));
    }
};

// Every combo field of the bill head layouts and the entry layouts fills,
// except the province and city of an address, which the input forms fill
// from the system database's areas (the city once a province is chosen).
TEST_P(ComboLists, EveryConfiguredComboFieldFills)
{
    // The field layouts are read through gDbSys, so the system database has to be open before the
    // query.
    OpenSystem();
    SeedRecords();
    // UNION drops repeated pairs, so a field used by several layouts is tried once for each grid
    // type it appears with.
    auto rs = gDbSys->OpenRecordset(QStringLiteral(
        "SELECT Code, GridType FROM OrderField WHERE Style = 1 UNION SELECT Code, GridType FROM DBTblField WHERE Style = 1"));
    ASSERT_TRUE(rs);
    // Without a minimum, an empty or nearly empty configuration would let the loop below pass
    // having tested next to nothing.
    ASSERT_GT(rs->RecordCount(), 10);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString field = rs->Text(QStringLiteral("Code"));
        // The group of a record is filled by the entry window from its kind's group table.
        if (field.compare(QStringLiteral("CorpProvince"), Qt::CaseInsensitive) == 0
            || field.compare(QStringLiteral("CorpCity"), Qt::CaseInsensitive) == 0
            || field.compare(QStringLiteral("GroupID"), Qt::CaseInsensitive) == 0)
            continue;
        QComboBox box;
        // The grid type goes along because it can change the list: periodunit offers five units
        // for type 0 but two for 6060.
        LoadCmbList(&box, field, true, rs->Int(QStringLiteral("GridType")));
        EXPECT_GT(box.count(), 0) << "combo field " << field.toStdString();
    }
}

TEST_P(ComboLists, BuiltInListsCarryTheirValues)
{
    const int year = QDate::currentDate().year();
    QStringList years;
    QList<int> yearValues;
    // Both ends count, so the list holds thirteen years, starting with the current one.
    for (int y = year; y <= year + 12; ++y) {
        years << QString::number(y);
        yearValues << y;
    }
    struct Case {
        QString field;
        int gridType;
        QStringList texts;
        QList<int> values;
        int selected;
    };
    // A selected row of -1 means nothing is chosen. Item values need not be unique, as three
    // Action entries share 2, nor agree with the text: the agioflag entry that begins with 1
    // carries 0, and the one that begins with 0 carries 1.
    const Case cases[] = {
        {"Action", 0, {"Login", "增加操作", "修改操作", "删除操作"}, {1, 2, 2, 2}, -1},
        {"periodunit", 0, {"日", "月", "年", "小时", "公里"}, {0, 0, 0, 0, 0}, 0},
        {"periodunit", 6060, {"小时", "公里"}, {0, 0}, 0},
        {"mtltype", 0, {"一般商品类", "菜品类(经营性)", "费用类"}, {0, 3, 7}, 0},
        {"agioflag", 0, {"1 不启用打折", "0 启用打折"}, {0, 1}, 0},
        {"zciotype", 0, {"借出", "还入"}, {-1, 1}, -1},
        {"tjyear", 0, years, yearValues, -1},
        {"sizegroupid", 0, {"无尺码组设置"}, {0}, -1},  // no groups to restore a choice among
        {"clcode", 0, {}, {}, -1},
        {"ratetype", 0, {}, {}, -1},
        {"projname", 0, {}, {}, -1},  // contracts are not listed: the definition, of which there is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + " " + std::to_string(c.gridType));
        QComboBox box;
        LoadCmbList(&box, c.field, true, c.gridType);
        EXPECT_EQ(testui::ComboTexts(box), c.texts);
        EXPECT_EQ(values(box), c.values);
        EXPECT_EQ(box.currentIndex(), c.selected);
    }
    QComboBox hours;
    LoadCmbList(&hours, QStringLiteral("pointtimeb"), true, 0);
    // Hours run from 0 to 24 with both ends listed, hence 25 entries, and each tested row number
    // is also its hour.
    ASSERT_EQ(hours.count(), 25);
    EXPECT_EQ(hours.itemText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(hours.itemText(24), QStringLiteral("24:00:00"));
    EXPECT_EQ(ComboItemValue(&hours, 24), 24);
}

TEST_P(ComboLists, DefinitionsFillItemsAndTagTheBox)
{
    struct Case {
        QString field;
        QStringList texts;
        QString tag;
        int selected;
    };
    // Several field names can lead to one definition: DepartMent and jsdepartment both end at 601.
    // The code with quotes in it is matched as plain text, finds no definition and leaves the tag
    // alone, whereas Bank, filled from another table, sets the tag to 0.
    const Case cases[] = {
        {"DepartMent", {"门店", "验光室", "加工室", "财务部"}, "601", -1},
        {"jsdepartment", {"门店", "验光室", "加工室", "财务部"}, "601", -1},
        {"Remark", {"加急", "顾客自带镜架", "复查"}, "615", -1},
        // Codes match whatever their case, as the field names asking for them are spelled.
        {"remark", {"加急", "顾客自带镜架", "复查"}, "615", -1},
        {"pyzw", {"店长", "验光师", "配镜师", "营业员", "收银员"}, "602", -1},
        {"fkmode", {"现金", "刷卡", "微信", "支付宝", "储值卡扣除", "转账", "挂账"}, "53", 0},
        {"AgioType", {" ", "无折扣", "会员九五折", "会员九折", "镜架八折"}, "612", 0},
        {"Bank", {"现金", "银行存款", "微信收款", "支付宝收款"}, "0", -1},  // rows of another table
        {"x' OR '1'='1", {}, "keep", -1},
        {"", {}, "0", -1},  // the group rows have an empty code and no items
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        QComboBox box;
        // A known tag set beforehand tells a call that writes 0 from one that doesn't touch the
        // tag.
        SetComboTag(&box, QStringLiteral("keep"));
        LoadCmbList(&box, c.field, true, 0);
        EXPECT_EQ(testui::ComboTexts(box), c.texts);
        EXPECT_EQ(ComboTag(&box), c.tag);
        EXPECT_EQ(box.currentIndex(), c.selected);
    }
    // Items of a definition carry their ids; without clearing, a second call appends.
    QComboBox box;
    // The third argument decides whether the box is emptied first; false on a new box simply fills
    // it.
    LoadCmbList(&box, QStringLiteral("Unit"), false, 0);
    const int first = box.count();
    // The value is the id of the item's own row, not its position, so the first unit gives 5 and
    // not 0.
    EXPECT_EQ(ComboItemValue(&box, 0), 5);
    LoadCmbList(&box, QStringLiteral("Unit"), false, 0);
    EXPECT_EQ(box.count(), 2 * first);
    // The clcode list has no entries of its own, yet the call still empties the box when asked to
    // clear.
    LoadCmbList(&box, QStringLiteral("clcode"), true, 0);
    EXPECT_EQ(box.count(), 0);
}

TEST_P(ComboLists, RecordListsTakeIdsAndTheUsersOwnWarehouses)
{
    SeedRecords();
    QComboBox users;
    users.setEditable(true);
    LoadCmbList(&users, QStringLiteral("billman"), true, 0);
    EXPECT_GT(users.count(), 0);
    // For billman the editable box ends up showing the name of the logged-in user.
    EXPECT_EQ(users.currentText(), gUserName);

    QComboBox stores;
    LoadCmbList(&stores, QStringLiteral("outck"), true, 0);
    EXPECT_EQ(testui::ComboTexts(stores), (QStringList{"门店仓", "加工仓", "隐形眼镜仓"}));
    EXPECT_EQ(values(stores), (QList<int>{1, 2, 3}));

    // A user allowed only the second warehouse gets a fresh box, even without clearing.
    Exec(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, '|2|')"), {gUserID});
    // The box still holds three warehouses and clearing is off, but the restricted list replaces
    // them. Appending would leave warehouses on offer that this user has no permission for. The
    // single one left is selected at once.
    LoadCmbList(&stores, QStringLiteral("inck"), false, 0);
    EXPECT_EQ(testui::ComboTexts(stores), QStringList{QStringLiteral("加工仓")});
    EXPECT_EQ(stores.currentIndex(), 0);

    QComboBox vendors;
    LoadCmbList(&vendors, QStringLiteral("jsdw"), true, 0);
    EXPECT_EQ(testui::ComboTexts(vendors), QStringList{QStringLiteral("镜片厂")});
    EXPECT_EQ(values(vendors), QList<int>{1});
}

TEST_P(ComboLists, TypingFindsCustomersPastTheFirstFifty)
{
    // Ids run against codes: id 101 gets C060 and id 160 gets C001. Ordering by id instead of code
    // would therefore load a different fifty, and customer 58 has id 100 + 3 = 103.
    for (int i = 1; i <= 60; ++i)
        Exec(QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name) VALUES (?, ?, ?)"),
             {100 + i, QStringLiteral("C%1").arg(61 - i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(61 - i)});
    QWidget form;
    auto* box = new QComboBox(&form);
    box->setObjectName(QStringLiteral("cmbCustomer"));
    box->setEditable(true);
    // The form must be shown, since the completer's popup is expected to become visible under the
    // box.
    form.show();
    LoadCmbList(box, QStringLiteral("Customer"), true, 0);
    ASSERT_EQ(box->count(), 50);
    EXPECT_EQ(box->itemText(0), QStringLiteral("客户1"));  // ordered by code
    EXPECT_EQ(box->itemText(49), QStringLiteral("客户50"));
    // Customer 58 lies past the fifty rows loaded, so only a search of the table can find it.
    EXPECT_EQ(box->findText(QStringLiteral("客户58")), -1);

    RecordSearch* search = RecordSearch::Of(box);
    ASSERT_NE(search, nullptr);
    box->lineEdit()->clear();
    box->setFocus();
    // Typed in lower case while the stored code is C058, so the search has to ignore case and look
    // at codes as well as names.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("c058"));
    QAbstractItemView* popup = search->Completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->model()->rowCount(), 1);
    popup->setCurrentIndex(popup->model()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(box->currentText(), QStringLiteral("客户58"));
    // Picking a hit makes it an item of the box with its record id, so code reading the current
    // item's value works as for a loaded row.
    EXPECT_EQ(ComboItemValue(box, box->currentIndex()), 103);

    // Wildcards typed by the person match themselves only.
    EXPECT_EQ(search->Search(QStringLiteral("%")), 0);
    // Eleven names contain this text: number 5 itself and 50 to 59.
    EXPECT_EQ(search->Search(QStringLiteral("客户5")), 11);
}

TEST_P(ComboLists, ItemValuesOutsideWholeNumbersAreLeftAtZero)
{
    Exec(QStringLiteral("INSERT INTO Pub_TypeList (ID, Code, Name, GridType) VALUES (9100, 'memcerttype', '证件', 12)"));
    struct Case {
        const char* name;
        QVariant data;
        int value;
    };
    // The two halves together pin down the rounding: rounding up would turn 2.5 into 3, and
    // cutting off would turn 3.5 into 3. Data that is empty or too large costs the item its value
    // but not its place in the list.
    const Case cases[] = {
        {"身份证", 2, 2},
        {"护照", QVariant(), 0},
        {"军官证", 99999999999.0, 0},  // no 32-bit whole number
        {"驾驶证", -1e20, 0},
        {"港澳通行证", 2.5, 2},  // halves to the even neighbour
        {"台胞证", 3.5, 4},
    };
    // Counting starts at the definition's id, so the items get 9101 to 9106. The same number
    // serves as OrderNo, which keeps the box in the order of the cases.
    int id = 9100;
    for (const Case& c : cases) {
        ++id;
        Exec(QStringLiteral("INSERT INTO Pub_TypeDetail (ID, ObjID, Name, Data, OrderNo) VALUES (?, 9100, ?, ?, ?)"),
             {id, QString::fromUtf8(c.name), c.data, id});
    }
    QComboBox box;
    LoadCmbList(&box, QStringLiteral("memcerttype"), true, 0);
    ASSERT_EQ(box.count(), int(std::size(cases)));
    for (int i = 0; i < box.count(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(box.itemText(i), QString::fromUtf8(cases[i].name));
        EXPECT_EQ(ComboItemValue(&box, i), cases[i].value);
    }
    EXPECT_EQ(ComboTag(&box), QStringLiteral("9100"));
}

// A box refilled with another field's list no longer searches the records of the first.
TEST_P(ComboLists, ARefilledBoxDropsTheRecordSearch)
{
    SeedRecords();
    QWidget form;
    auto* box = new QComboBox(&form);
    box->setEditable(true);
    form.show();
    LoadCmbList(box, QStringLiteral("customer"), true, 0);
    ASSERT_NE(RecordSearch::Of(box), nullptr);
    // Clearing is off here, so the box keeps its customers while the search moves on to the
    // employees.
    LoadCmbList(box, QStringLiteral("empman"), false, 0);  // appended: one search, retargeted
    ASSERT_NE(RecordSearch::Of(box), nullptr);
    EXPECT_EQ(RecordSearch::Of(box)->TableName(), QStringLiteral("RS_Employee"));

    LoadCmbList(box, QStringLiteral("Remark"), true, 0);
    EXPECT_EQ(RecordSearch::Of(box), nullptr);
    box->lineEdit()->clear();
    box->setFocus();
    // The text would match employee E01 if the search were still attached to the line edit.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("e0"));  // the employee E01
    // Objects released with deleteLater are destroyed only when such events are delivered, and
    // this test runs no event loop that would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(testui::ComboTexts(*box), (QStringList{"加急", "顾客自带镜架", "复查"}));
    // A completer's popup is a window of its own and not a child found inside the form, so the
    // top-level widgets are searched.
    for (QWidget* w : QApplication::topLevelWidgets())  // no employees offered
        EXPECT_FALSE(qobject_cast<QAbstractItemView*>(w) && w->isVisible());

    // Dropping the search is not final: loading a record list again attaches one.
    LoadCmbList(box, QStringLiteral("customer"), true, 0);
    EXPECT_NE(RecordSearch::Of(box), nullptr);
}

// Lists from SQL append to what the box holds and take the remembered
// choice, within the list; a query that fails is logged and adds nothing.
TEST_P(ComboLists, SqlListsAppendTheirRowsAndTakeTheRememberedChoice)
{
    for (int id = 1; id <= 5; ++id)
        Exec(QStringLiteral("INSERT INTO RS_Employee (ID, Code, Name) VALUES (?, ?, ?)"),
             {id, QStringLiteral("E%1").arg(id), QStringLiteral("员工%1").arg(id)});
    const QString sql = QStringLiteral("Select * From RS_Employee Order By ID");
    const QString key = QStringLiteral("ComboFillTestChoice");
    QComboBox box;
    box.setEditable(true);
    // Loaded twice on purpose: the second call adds the same five rows behind the first five, ids
    // included.
    LoadComboListBySqlEx(&box, acc(), sql, QStringLiteral("Name"), key, false);
    LoadComboListBySqlEx(&box, acc(), sql, QStringLiteral("Name"), key, false);
    EXPECT_EQ(box.count(), 10);
    EXPECT_EQ(values(box), (QList<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));

    // The remembered number is a row index brought into the range of the list: with five rows, 7
    // becomes the last index 4, -1 becomes 0, and 2 stays.
    struct Case {
        int remembered;
        int selected;
    } cases[] = {{7, 4}, {-1, 0}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered);
        SaveSettingValue(key, c.remembered);
        // Each case needs a new box, because rows left from the case before would raise the
        // highest index allowed.
        QComboBox fresh;
        LoadComboListBySqlEx(&fresh, acc(), sql, QStringLiteral("Name"), key, true);
        EXPECT_EQ(fresh.currentIndex(), c.selected);
    }
    SaveSettingValue(key, QString());

    QComboBox failed;
    // The item put in beforehand shows that a failing query leaves the existing contents in place.
    failed.addItem(QStringLiteral("留下"), 9);
    const QString bad = QStringLiteral("Select * From NoSuchTable Order By ID");
    LoadComboListBySqlEx(&failed, acc(), bad, QStringLiteral("Name"), key, true);
    EXPECT_EQ(testui::ComboTexts(failed), QStringList{QStringLiteral("留下")});
    const QStringList log = listtest::LogLines();
    // A single line also proves that the successful loads above logged nothing. It names the
    // routine and carries the text column and the SQL, enough to trace the failing list.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(QStringLiteral("mdlControlLoadComboListBySql")));
    EXPECT_TRUE(log.first().contains(QStringLiteral("Name|") + bad));
}

// Runs the combo tests once per backend, so orderings and value conversions have to come out the
// same on each.
INSTANTIATE_TEST_SUITE_P(Backends, ComboLists, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
