// Loading the lists of an opened account set: drop-down definitions, units
// and currencies, the version check, colour and size groups, member grades.

#include "data/AccountUpgrade.h"
#include "foundation/ShellUtil.h"
#include "lists/AccountLists.h"
#include "lists/AttrGroup.h"
#include "lists/DropDownCheck.h"
#include "lists/MemGrade.h"
#include "lists/TypeList.h"
#include "lists/UnitMoney.h"
#include "startup/DbVersion.h"
#include "startup/ParmSet.h"
#include "tests/lists/ListsEnv.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <string>
#include <utility>

namespace {

using listtest::AccountSet;
using listtest::LogLines;

// Loads an account set's lists through LoadAccountSetLists, or one of the steps behind it, and
// checks the global dictionaries and strings the load leaves behind. Tests change rows with Exec
// first and load afterwards, because the results are read from those globals and not from the
// tables. A load can also refuse the set, which shows a message and opens an address taken from
// the options. The last two tests leave the load aside and ask for definition ids by code, adding
// a missing definition when the user agrees.
class OpeningLists : public AccountSet {};

TEST_P(OpeningLists, DefinitionsAreCachedByLowerCaseCodeAndGroupRowsLeftOut)
{
    ASSERT_TRUE(LoadAccountSetLists(acc()));
    const clsCalcParm* warehouses = gDicTypeList.Item(QStringLiteral("ckset"));
    ASSERT_NE(warehouses, nullptr);
    EXPECT_EQ(warehouses->Name, QStringLiteral("JXC_CK"));
    EXPECT_EQ(warehouses->Key, QStringLiteral("ID"));  // no value column set
    // Func holds the word null as text here, not an empty string.
    EXPECT_EQ(warehouses->Func, QStringLiteral("null"));
    EXPECT_TRUE(gDicTypeList.Exists(QStringLiteral("department")));
    // Lookup is exact on the lower-case key, so a caller holding "Department" has to lower it
    // before asking the cache.
    EXPECT_FALSE(gDicTypeList.Exists(QStringLiteral("Department")));
    // The root rows carry NotDropDown 1 and an empty code.
    EXPECT_FALSE(gDicTypeList.Exists(QString()));
    EXPECT_EQ(gDBVer, data::kAccountDBVer);
    EXPECT_EQ(gSoftVerDB, 6);  // the options are loaded
}

TEST_P(OpeningLists, OldAccountSetsReadNoNotDropDownAndRepeatedCodesAreLoggedOnce)
{
    // The new row differs from the existing department code only in case and has the higher id. It
    // names the column Code, so the Key check below shows which of the two rows was kept.
    Exec(QStringLiteral("INSERT INTO Pub_TypeList (ID, Code, Name, DataField) VALUES (9001, 'DEPARTMENT', 'x', 'Code')"));
    // Version 12 is passed in directly, so the rule for old sets applies even though this table
    // does have the NotDropDown column.
    ASSERT_TRUE(InitSysComboList(acc(), 12));
    // Without NotDropDown the five root rows (code "") count: the first stays.
    EXPECT_TRUE(gDicTypeList.Exists(QString()));
    // The lowest id of two codes differing in case stays.
    EXPECT_EQ(gDicTypeList.Item(QStringLiteral("department"))->Key, QStringLiteral("ID"));
    const QStringList log = LogLines();
    EXPECT_EQ(log.filter(QStringLiteral("InitSysComboList")).size(), 5);  // four more roots and DEPARTMENT
    EXPECT_EQ(log.filter(QStringLiteral("DEPARTMENT")).size(), 1);
}

TEST_P(OpeningLists, ANewerAccountSetIsRefusedAfterTheOptionsLoad)
{
    QUrl opened;
    const UrlOpener before = SetUrlOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    Exec(QStringLiteral("UPDATE Pub_ParmSet SET Value = 'http://example.com/latest' WHERE Code = 'SoftVerPath'"));
    struct Case {
        const char* softVerDB;  // nullptr: no such option
        bool opens;
    };
    // The limit lies between 6 and 7: a set marked 6 opens, one marked 7 is refused, and a set
    // without the option counts as not newer.
    for (const Case c : {Case{nullptr, true}, Case{"6", true}, Case{"7", false}}) {
        SCOPED_TRACE(c.softVerDB ? c.softVerDB : "none");
        // The option is removed before each case, so a case finds either its own row or none.
        Exec(QStringLiteral("DELETE FROM Pub_ParmSet WHERE Code = 'SoftVerDB'"));
        if (c.softVerDB)
            Exec(QStringLiteral("INSERT INTO Pub_ParmSet (ID, ParentID, Code, Name, OrderNo, Value) VALUES (9029, 0, 'SoftVerDB', '', 29, ?)"),
                 {QString::fromLatin1(c.softVerDB)});
        // Cleared in each round so that an address from an earlier case can't pass for one opened
        // now.
        opened.clear();
        EXPECT_EQ(LoadAccountSetLists(acc()), c.opens);
        const auto shown = msgbox::TakeShown();
        if (c.opens) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(opened.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, NewerProgramMessage());
            EXPECT_EQ(shown[0].icon, msgbox::Icon::None);
            EXPECT_EQ(shown[0].buttons, msgbox::Buttons::Ok);
            // The address comes from the SoftVerPath option, so the options must be loaded before
            // the version check refuses the set.
            EXPECT_EQ(opened, QUrl(QStringLiteral("http://example.com/latest")));
        }
    }
    // The lambda refers to a local of this test, so it must not stay installed once the test
    // returns.
    SetUrlOpener(before);
}

TEST_P(OpeningLists, UnitsAndCurrenciesConvertWithinTheirBase)
{
    ASSERT_TRUE(LoadAccountSetLists(acc()));
    // Units are keyed by name with a K appended, as the size dictionaries are keyed by id and K.
    ASSERT_NE(gDicUnit.Item(QStringLiteral("对K")), nullptr);
    EXPECT_EQ(gDicUnit.Item(QStringLiteral("对K"))->BaseUnit, QStringLiteral("片"));
    EXPECT_EQ(gDftMoneyType, QStringLiteral("人民币"));
    struct Case {
        double amount;
        const char* from;
        const char* to;
        std::optional<double> result;
    };
    // Results follow the base unit: 3 pairs of 2 lenses give 6, and 4 lenses give 4 / 2 = 2 pairs.
    // Units of different bases give no value at all, which a caller must tell apart from an amount
    // of 0.
    const Case cases[] = {
        {3, "对", "片", 6.0},         // a pair is two lenses
        {4, "片", "对", 2.0},
        {2, "对", "对", 2.0},
        {5, "箱", "箱", 5.0},         // a unit without a row is its own base
        {1, "对", "副", std::nullopt},  // different bases
        {1, "箱", "片", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "->" + c.to);
        EXPECT_EQ(ConvertUnit(c.amount, QString::fromUtf8(c.from), QString::fromUtf8(c.to)), c.result);
    }
    EXPECT_EQ(ConvertMoney(10, QStringLiteral("人民币"), QStringLiteral("人民币")), 10.0);
}

TEST_P(OpeningLists, ABadUnitRowIsSkippedAndTheRestStillLoads)
{
    // The missing factor (XS is NULL) is what makes this row bad; the load drops the row, logs it
    // and goes on.
    Exec(QStringLiteral("INSERT INTO Sys_UnitTran (Name, BaseUnit, XS, OrderNo) VALUES ('箱', '盒', NULL, 0)"));
    Exec(QStringLiteral("DELETE FROM Sys_MoneyTran"));
    Exec(QStringLiteral("INSERT INTO Sys_MoneyTran (Name, BaseUnit, XS, OrderNo) VALUES ('美元', '港币', 7, 1)"));
    // Emptied first, so that finding entries afterwards proves this load filled it, past the bad
    // unit row.
    gDicParm.clear();
    ASSERT_TRUE(LoadAccountSetLists(acc()));
    EXPECT_FALSE(gDicUnit.Exists(QStringLiteral("箱K")));
    // Every row of the template but the bad one.
    EXPECT_EQ(gDicUnit.Count(), acc().Scalar(QStringLiteral("SELECT count(*) FROM Sys_UnitTran")).toInt() - 1);
    EXPECT_EQ(LogLines().filter(QStringLiteral("InitSysParms")).size(), 1);
    EXPECT_EQ(gDicMoney.Keys(), QStringList{QStringLiteral("美元K")});
    // The default currency is the base the row converts to, not the currency the row names.
    EXPECT_EQ(gDftMoneyType, QStringLiteral("港币"));
    EXPECT_FALSE(gDicParm.isEmpty());

    // A second load holds exactly the second load's rows; no currency gives 人民币.
    Exec(QStringLiteral("DELETE FROM Sys_MoneyTran"));
    gDicParm.clear();
    InitSysParms();
    EXPECT_TRUE(gDicMoney.IsEmpty());
    EXPECT_EQ(gDftMoneyType, QStringLiteral("人民币"));
    EXPECT_FALSE(gDicParm.isEmpty());
}

TEST_P(OpeningLists, MemberDiscountTypesLoadWithTheAccountSet)
{
    ASSERT_TRUE(LoadAccountSetLists(acc()));
    EXPECT_EQ(gDicYHType.Item(QStringLiteral("2K"))->Value, 0.95);
}

TEST_P(OpeningLists, SizeGroupsHoldTheirSizesInSizeOrder)
{
    // OrderNo runs against the ids in groups and sizes alike, so a list sorted by id would fail
    // the checks below.
    Exec(QStringLiteral("INSERT INTO FZ_SizeGroup (ID, Name, OrderNo) VALUES (1, '成人', 2), (2, '儿童', 1), (3, '空组', 3)"));
    Exec(QStringLiteral("INSERT INTO FZ_Size (ID, Code, Name, OrderNo) VALUES (10, '52', '52mm', 2), "
                        "(11, '54', '54mm', 1), (12, '46', '46mm', 3)"));
    Exec(QStringLiteral("INSERT INTO FZ_SizeRel (ObjID, SizeID) VALUES (1, 10), (1, 11), (2, 12), (2, 10)"));
    ASSERT_TRUE(LoadAccountSetLists(acc()));
    // Entries read "#id;name" joined by bars, with the choice of no group first under id 0. By
    // OrderNo the groups follow as 2, 1, 3.
    EXPECT_EQ(gSizeGroupList, QStringLiteral("#0;无尺寸组设置|#2;儿童|#1;成人|#3;空组"));
    EXPECT_EQ(gDicSizeGroup.Keys(), (QStringList{"2K", "1K", "3K"}));
    // Size 11 has OrderNo 1 and size 10 has OrderNo 2, so 11K comes first although its relation
    // was stored second.
    EXPECT_EQ(gDicSizeGroup.Item(QStringLiteral("1K"))->Keys(), (QStringList{"11K", "10K"}));
    EXPECT_EQ(gDicSizeGroup.Item(QStringLiteral("2K"))->Keys(), (QStringList{"10K", "12K"}));  // 52mm in both
    EXPECT_EQ(gDicSizeGroup.Item(QStringLiteral("2K"))->Item(QStringLiteral("12K"))->Code, QStringLiteral("46"));
    // A group without sizes still gets a dictionary of its own, so its entry can be used without a
    // null check.
    EXPECT_TRUE(gDicSizeGroup.Item(QStringLiteral("3K"))->IsEmpty());
    // No colour groups: no list, and no "no group" choice either.
    EXPECT_TRUE(gColorGroupList.isEmpty());
    EXPECT_TRUE(gDicColorGroup.IsEmpty());
}

TEST_P(OpeningLists, MissingDefinitionsAreAddedBelowEveryIdAfterConsent)
{
    struct Case {
        const char* field;
        msgbox::Answer answer;
        int id;  // 0: declined; below 0: the new row's id
    };
    // The cases build on each other and must stay in this order: declining Brand stores nothing,
    // accepting adds it as -1, the next call finds that row, and wxdepartment then goes below it
    // as -2.
    const Case cases[] = {
        {"olddepartment", msgbox::Answer::Ok, 601},  // existing: nothing asked
        {"pyzw", msgbox::Answer::Cancel, 602},       // "headship" is the definition "HeadShip"
        {"REMARK", msgbox::Answer::Cancel, 615},
        {"inck", msgbox::Answer::Ok, 41},
        {"Brand", msgbox::Answer::Cancel, 0},
        {"Brand", msgbox::Answer::Ok, -1},  // never 0, below the lowest id 1
        {"Brand", msgbox::Answer::Ok, -1},  // found now
        {"newbgman", msgbox::Answer::Ok, 620},
        {"wxdepartment", msgbox::Answer::Ok, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        msgbox::ScriptAnswers({c.answer});
        EXPECT_EQ(CheckDropDownContent(QString::fromUtf8(c.field)), c.id);
        // Some cases ask nothing and leave their answer unused; emptying the script keeps it from
        // answering a later question.
        msgbox::ScriptAnswers({});
    }
    const auto shown = msgbox::TakeShown();
    // Brand is asked about twice, once declined and once accepted, and wxdepartment once; the
    // other cases find a definition.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].text, QStringLiteral("系统中不存在 字段 【Brand】的下拉内容！单击确定将会自动添加下拉内容"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Question);
    EXPECT_EQ(shown[0].buttons, msgbox::Buttons::OkCancel);
    // Ascending ids put -2 before -1, so the definition added last is read first.
    auto rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM Pub_TypeList WHERE ID < 0 ORDER BY ID"));
    ASSERT_TRUE(rs && rs->RecordCount() == 2);
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("wxdepartment"));
    EXPECT_EQ(rs->Int(QStringLiteral("GridType")), 12);
    rs->MoveNext();
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("Brand"));
}

// A code finds its definition whatever its case, as the cache keys it; a
// grid column "remark" picks from the items of "Remark".
TEST_P(OpeningLists, DefinitionIdsAreFoundWhateverTheCaseOfTheCode)
{
    // An id of 0 means no such definition, which is why an added row never takes that id.
    const std::pair<const char*, int> cases[] = {
        {"Remark", 615}, {"remark", 615}, {"HEADSHIP", 602}, {"Brand", 0}};
    for (const auto& [code, id] : cases)
        EXPECT_EQ(GetTypeListID(QString::fromLatin1(code)), id) << code;
}

// The suite runs once per backend, so the SQL in these tests has to be valid on every one of them.
INSTANTIATE_TEST_SUITE_P(Backends, OpeningLists, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
