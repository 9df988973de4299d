// Values between a form's controls and the current row of a record set, on
// both back ends: each kind of control against each class of field.
#include "forms/SerialAdoRs.h"
#include "lists/ComboFill.h"
#include "security/PasswordHash.h"
#include "tests/forms/FormsEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLatin1Char>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

using namespace forms;
using formstest::HostWindow;

namespace {

// Runs SerialAdoRs both ways between a form and one table made for the test, FormRec. SetUp opens
// a new database on the back end under test, creates the table and adds the controls. The tests
// insert a row, bring it into the controls with load, and write the controls to another row with
// saveNew; comparing the two rows shows what a round trip keeps. The helpers use the global
// gDbAdo, so it must be open before they are called.
class Serial : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        gDbAdo = fresh->openAnother();
        // The column types matter as much as the names: GroupID and PayKind are integers and
        // MemCardType is text, though all three are shown in combo boxes. The number columns apart
        // from ID default to 0; the text columns have no default and stay null until written.
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
            "CREATE TABLE FormRec (ID INTEGER NOT NULL PRIMARY KEY, Code VARCHAR(50), Amount NUMERIC DEFAULT 0, "
            "Qty INTEGER DEFAULT 0, BillDate VARCHAR(20), IsStop INTEGER DEFAULT 0, GroupID INTEGER DEFAULT 0, "
            "MemCardType VARCHAR(255), PayKind INTEGER DEFAULT 0, zzstate INTEGER DEFAULT 0, LZDate VARCHAR(20), "
            "YHType VARCHAR(50), YHTypeVal NUMERIC DEFAULT 0, Pwd VARCHAR(255), PwdEx VARCHAR(255), "
            "GroupName VARCHAR(50), Remark VARCHAR(255), Flag INTEGER DEFAULT 0)")))
            << gDbAdo->LastErrorText().toStdString();
        set = host.NewSet();
        // Three odd cases are built in: a button that shares the code of the Code text box, a
        // control whose field the table lacks, and no control for YHTypeVal, which travels with
        // YHType.
        const struct {
            int kind;
            const char* code;
            int isMul;
        } fields[] = {{kCtrlTextBox, "Code", 0},      {kCtrlTextBox, "Amount", 0},  {kCtrlTextBox, "Qty", 0},
                      {kCtrlDatePicker, "BillDate", 0}, {kCtrlCheckBox, "IsStop", 0}, {kCtrlComboBox, "GroupID", 0},
                      {kCtrlComboBox, "MemCardType", 0}, {kCtrlComboBox, "PayKind", 0}, {kCtrlTextBox, "zzstate", 0},
                      {kCtrlDatePicker, "LZDate", 0},   {kCtrlComboBox, "YHType", 0},  {kCtrlTextBox, "Pwd", 0},
                      {kCtrlTextBox, "PwdEx", 0},       {kCtrlTextBox, "GroupName", 0}, {kCtrlTextBox, "Remark", 1},
                      {kCtrlCheckBox, "Flag", 0},       {kCtrlButton, "Code", 0},      {kCtrlTextBox, "NoSuchField", 0}};
        for (const auto& f : fields)
            ASSERT_NE(set->AddCtrl(f.kind, QString::fromLatin1(f.code), QString::fromLatin1(f.code), 0, 0, 1500, 300,
                                   f.isMul),
                      nullptr)
                << f.code;
        // Lists as their fillers leave them: entries with their numbers.
        fill(QStringLiteral("GroupID"), {{QStringLiteral("镜架"), 2}, {QStringLiteral("镜片"), 3}});
        // The record holds the entry's number, in this field as text: '2' in MemCardType shows
        // 储值卡.
        fill(QStringLiteral("MemCardType"), {{QStringLiteral("计次卡"), 1}, {QStringLiteral("储值卡"), 2}});
        fill(QStringLiteral("PayKind"), {{QStringLiteral("现金"), 10}, {QStringLiteral("刷卡"), 20}});
        fill(QStringLiteral("YHType"), {{QStringLiteral("折扣"), 1}});
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        // Controls go first, then the connection; the database itself is a member and is released
        // after both.
        set.reset();
        gDbAdo.reset();
    }
    void fill(const QString& field, const QList<std::pair<QString, int>>& entries)
    {
        ControlItem* item = set->GetItem(field);
        for (const auto& [text, value] : entries)
            AddComboItem(item->cmbBox, text, value);
        item->IsLoadList = true;
    }
    // Builds one question mark per value, so three values give ?,?,?. The column names go into the
    // statement as written and must match the values in number and order. A failed assertion in
    // here ends only this helper, not the test.
    void insert(const QString& columns, const QVariantList& values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO FormRec (") + columns + QStringLiteral(") VALUES (")
                                        + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                                    values))
            << gDbAdo->LastErrorText().toStdString();
    }
    // An id without a row gives an empty record set, not a null one: callers use -1 to get a set
    // to add to and 42 to have no current row.
    std::unique_ptr<db::Recordset> row(int id)
    {
        return gDbAdo->OpenRecordset(QStringLiteral("Select * From FormRec Where ID=?"), {id});
    }
    bool load(int id)
    {
        auto rs = row(id);
        return SerialAdoRs(set.get(), rs.get(), true);
    }
    // Saves the form into a new row of that id.
    void saveNew(int id)
    {
        auto rs = row(-1);
        rs->AddNew();
        // No control carries the ID, and the column allows no null, so it is set before the
        // update.
        rs->SetValue(QStringLiteral("ID"), id);
        ASSERT_TRUE(SerialAdoRs(set.get(), rs.get(), false));
        ASSERT_TRUE(rs->Update()) << gDbAdo->LastErrorText().toStdString();
    }
    ControlItem& item(const char* field) { return *set->GetItem(QString::fromLatin1(field)); }

    std::unique_ptr<testdb::Fresh> fresh;
    HostWindow host;
    std::unique_ptr<ControlItems> set;
};

TEST_P(Serial, ARecordRoundTrips)
{
    insert(QStringLiteral("ID, Code, Amount, Qty, BillDate, IsStop, GroupID, MemCardType, PayKind, zzstate, LZDate, "
                          "YHType, YHTypeVal, Remark, Flag"),
           {1, QStringLiteral("A-01"), 12.5, 7, QStringLiteral("2024-03-05"), 1, 3, QStringLiteral("2"), 20, 1,
            QStringLiteral("2024-04-01 08:30:00"), QStringLiteral("折扣"), 0.85, QStringLiteral("两行\n备注"), 1});
    ASSERT_TRUE(load(1));
    EXPECT_EQ(item("Code").Text(), QStringLiteral("A-01"));
    EXPECT_EQ(item("Amount").Text(), QStringLiteral("12.5"));
    EXPECT_EQ(item("BillDate").Text(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(item("IsStop").Text(), QStringLiteral("1"));
    EXPECT_EQ(item("GroupID").Text(), QStringLiteral("镜片"));
    EXPECT_EQ(item("MemCardType").Text(), QStringLiteral("储值卡"));
    EXPECT_EQ(item("PayKind").Text(), QStringLiteral("刷卡"));
    EXPECT_EQ(item("LZDate").Text(), QStringLiteral("2024-04-01 08:30:00"));
    EXPECT_TRUE(item("LZDate").Enabled());
    // 0.85 has no control of its own: it is held in the tag of YHType, and the loop below still
    // finds it in the copy.
    EXPECT_EQ(item("YHType").Tag().toString(), QStringLiteral("0.85"));
    EXPECT_EQ(item("Remark").Text(), QStringLiteral("两行\n备注"));
    EXPECT_EQ(item("Flag").Text(), QStringLiteral("1"));

    saveNew(2);
    auto a = row(1);
    auto b = row(2);
    for (const char* field : {"Code", "Amount", "Qty", "BillDate", "IsStop", "GroupID", "MemCardType", "PayKind",
                              "zzstate", "LZDate", "YHType", "YHTypeVal", "Remark"})
        EXPECT_EQ(b->Text(QString::fromLatin1(field)), a->Text(QString::fromLatin1(field))) << field;
    EXPECT_EQ(b->Int(QStringLiteral("Flag")), 1);
}

TEST_P(Serial, NoDateShowsAsTheMarkerAndSavesAsNull)
{
    // One date is null and the other unreadable. Both show the marker 1901-01-01, and a control
    // showing the marker saves null, so the x does not come back.
    insert(QStringLiteral("ID, Code, BillDate, LZDate"), {1, QStringLiteral("A"), QVariant(), QStringLiteral("x")});
    ASSERT_TRUE(load(1));
    EXPECT_EQ(item("BillDate").Text(), QStringLiteral("1901-01-01"));
    EXPECT_EQ(item("LZDate").Text(), QStringLiteral("1901-01-01"));
    saveNew(2);
    EXPECT_TRUE(row(2)->IsNull(QStringLiteral("BillDate")));
    EXPECT_TRUE(row(2)->IsNull(QStringLiteral("LZDate")));
}

TEST_P(Serial, ACheckBoxFieldHoldingNoTruthValueStopsTheLoad)
{
    formstest::LogDir log;
    insert(QStringLiteral("ID, Code"), {1, QStringLiteral("A")});
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("ALTER TABLE FormRec ADD COLUMN Approved VARCHAR(20)")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("UPDATE FormRec SET Approved='maybe'")));
    // The order matters: this control is added last, which puts Code ahead of the point where the
    // load stops.
    set->AddCtrl(kCtrlCheckBox, QStringLiteral("Approved"), QStringLiteral("审核"), 0, 0, 1000, 300);
    EXPECT_FALSE(load(1));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("字段【Approved】设计数据类型设置可能有问题，请检查一下设计样式里面该字段对应的Style！"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
    const QStringList lines = formstest::LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("sField=Approved sValue=maybe")));
    // The fields before it were loaded.
    EXPECT_EQ(item("Code").Text(), QStringLiteral("A"));
    // A caller inside a transaction takes the text instead, to tell after its rollback.
    QString problem;
    // With somewhere to put the text, the function shows no box and still returns false.
    EXPECT_FALSE(SerialAdoRs(set.get(), row(1).get(), true, &problem));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(problem, shown[0].text);
}

TEST_P(Serial, StateOneEnablesTheLeaveDate)
{
    insert(QStringLiteral("ID, zzstate"), {1, 1});
    insert(QStringLiteral("ID, zzstate"), {2, 2});
    // Row 2 comes first so that the control is known to be disabled; being enabled afterwards is
    // then the work of the second load.
    ASSERT_TRUE(load(2));
    EXPECT_FALSE(item("LZDate").Enabled());
    ASSERT_TRUE(load(1));
    EXPECT_TRUE(item("LZDate").Enabled());
}

TEST_P(Serial, CombosWithoutAChoice)
{
    insert(QStringLiteral("ID, GroupID, MemCardType, PayKind"), {1, 2, QStringLiteral("1"), 10});
    insert(QStringLiteral("ID, GroupID, MemCardType, PayKind"), {2, 99, QStringLiteral("7"), 30});
    // Leaves a choice in the three lists, which the next load has to clear.
    ASSERT_TRUE(load(1));
    EXPECT_EQ(item("GroupID").Text(), QStringLiteral("镜架"));
    // A record whose values match no entry shows none, not the last record's.
    ASSERT_TRUE(load(2));
    EXPECT_EQ(item("GroupID").cmbBox->currentIndex(), -1);
    EXPECT_EQ(item("GroupID").Text(), QString());
    EXPECT_EQ(item("MemCardType").Text(), QString());
    EXPECT_EQ(item("PayKind").Text(), QString());
    saveNew(3);
    auto saved = row(3);
    // With no entry chosen, the number fields save 0 and the text field reads back empty; the 99,
    // 7 and 30 of the loaded row are not carried over.
    EXPECT_EQ(saved->Text(QStringLiteral("GroupID")), QStringLiteral("0"));
    EXPECT_EQ(saved->Text(QStringLiteral("MemCardType")), QString());
    EXPECT_EQ(saved->Text(QStringLiteral("PayKind")), QStringLiteral("0"));
}

TEST_P(Serial, ANumericComboSavesTheNumberOfItsEntry)
{
    insert(QStringLiteral("ID"), {1});
    ASSERT_TRUE(load(1));
    // Index 1 is 刷卡, whose number is 20. The save must write that number, neither the index nor
    // the text.
    item("PayKind").cmbBox->setCurrentIndex(1);
    saveNew(2);
    EXPECT_EQ(row(2)->Int(QStringLiteral("PayKind")), 20);
}

TEST_P(Serial, TextIsTrimmedAndNumbersReadFromTheStart)
{
    insert(QStringLiteral("ID"), {1});
    ASSERT_TRUE(load(1));
    // Text fields keep what was typed without the outer blanks. Number fields take the longest
    // number at the start: 1,5 stops at the comma and gives 1, -2.5e1x stops at the x and gives
    // -25, and text with no number at its start gives 0.
    const struct {
        const char* typed;
        const char* code;
        double amount;
    } cases[] = {{" 12 ", "12", 12}, {"1,5", "1,5", 1}, {"", "", 0}, {"abc", "abc", 0}, {"-2.5e1x", "-2.5e1x", -25}};
    int id = 10;
    for (const auto& c : cases) {
        item("Code").SetText(QString::fromUtf8(c.typed));
        item("Amount").SetText(QString::fromUtf8(c.typed));
        saveNew(++id);
        auto saved = row(id);
        EXPECT_EQ(saved->Text(QStringLiteral("Code")), QString::fromUtf8(c.code)) << c.typed;
        EXPECT_DOUBLE_EQ(saved->Number(QStringLiteral("Amount")), c.amount) << c.typed;
    }
}

TEST_P(Serial, SkippedFieldsAreNeitherShownNorSaved)
{
    insert(QStringLiteral("ID, PwdEx, GroupName"), {1, QStringLiteral("secret"), QStringLiteral("组")});
    item("PwdEx").SetText(QStringLiteral("typed"));
    ASSERT_TRUE(load(1));
    EXPECT_EQ(item("PwdEx").Text(), QStringLiteral("typed"));
    EXPECT_EQ(item("GroupName").Text(), QString());
    saveNew(2);
    // Null although the control holds text: a skipped field is left out of the save, just as the
    // load passed its control by.
    EXPECT_TRUE(row(2)->IsNull(QStringLiteral("PwdEx")));
    EXPECT_TRUE(row(2)->IsNull(QStringLiteral("GroupName")));
}

TEST_P(Serial, PasswordsNeverShowAndAreStoredHashed)
{
    // The cost setting lives outside the fixture, so the last line of the test sets it back.
    password::UseMinimalCost(true);
    insert(QStringLiteral("ID, Pwd"), {1, QStringLiteral("stored-hash")});
    ASSERT_TRUE(load(1));
    EXPECT_EQ(item("Pwd").Text(), QString());
    // Saving an untouched password keeps the stored one.
    {
        // The block releases this record set before the row is read again. An empty password
        // control means no change, so the stored text stays.
        auto rs = row(1);
        ASSERT_TRUE(SerialAdoRs(set.get(), rs.get(), false));
        ASSERT_TRUE(rs->Update());
    }
    EXPECT_EQ(row(1)->Text(QStringLiteral("Pwd")), QStringLiteral("stored-hash"));
    item("Pwd").SetText(QStringLiteral("8888"));
    {
        auto rs = row(1);
        ASSERT_TRUE(SerialAdoRs(set.get(), rs.get(), false));
        ASSERT_TRUE(rs->Update());
    }
    const QString stored = row(1)->Text(QStringLiteral("Pwd"));
    EXPECT_NE(stored, QStringLiteral("8888"));
    EXPECT_TRUE(password::Verify(stored, QStringLiteral("8888")).ok);
    password::UseMinimalCost(false);
}

TEST_P(Serial, NoCurrentRowCopiesNothing)
{
    insert(QStringLiteral("ID, Code"), {1, QStringLiteral("A")});
    auto empty = row(42);
    EXPECT_FALSE(SerialAdoRs(set.get(), empty.get(), true));
    auto rs = row(1);
    // Steps past the only row, so the set has data but no current row.
    rs->MoveNext();
    EXPECT_FALSE(SerialAdoRs(set.get(), rs.get(), true));
    EXPECT_FALSE(SerialAdoRs(nullptr, rs.get(), true));
    EXPECT_FALSE(SerialAdoRs(set.get(), nullptr, false));
    // Row 1 holds A, so an empty control shows that none of the calls copied it.
    EXPECT_EQ(item("Code").Text(), QString());
}

TEST_P(Serial, AFieldMissingFromTheRowEmptiesItsControl)
{
    insert(QStringLiteral("ID"), {1});
    item("NoSuchField").SetText(QStringLiteral("old"));
    // Loading clears a control whose field is absent; saving passes it by, as saveNew succeeds
    // with the same control in the set.
    ASSERT_TRUE(load(1));
    EXPECT_EQ(item("NoSuchField").Text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, Serial, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
