// Clicks on run-time input controls: dependent fields and lists, the
// pickers opened by name with their callbacks, the category picker with its
// choice check, the contract fill and the attachment upload.
#include "forms/AttachmentUpload.h"
#include "forms/ContractFields.h"
#include "forms/CtrlItemsClick.h"
#include "forms/CtrlItemsComboList.h"
#include "forms/InitControls.h"
#include "foundation/FileUtil.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "lists/MemGrade.h"
#include "platform/grid/Grid.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "startup/ParmSet.h"
#include "tests/forms/FormsEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <memory>
#include <vector>

using namespace forms;

namespace ctrl_click_test {

// A host window as the entry windows are: remark boxes, a frame, the
// callbacks pickers hand their choice to, and every click passed on.
class ClickHost : public QWidget {
    Q_OBJECT
public:
    // The frame and the remark boxes have to be there before the set is tied to the window.
    // SetRemarkTextBox gets just the window and a count, so it depends on the boxes already
    // existing.
    ClickHost()
    {
        // Some tests rename the window to dlgInputEx later, because the click code treats the
        // record entry window by that name differently.
        setObjectName(QStringLiteral("frmClickHost"));
        resize(1000, 700);
        frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("frameLine"));
        frame->setGeometry(0, 0, 1000, 700);
        for (int i = 0; i < 3; ++i) {
            auto* box = new QPlainTextEdit(this);
            box->setObjectName(RemarkBoxName(i));
        }
        set = std::make_unique<ControlItems>();
        set->SetForm(this, frame);
        set->SetRemarkTextBox(this, 3);
        // Hands every click on to the code under test, as the tests need it whether a widget was
        // clicked or the signal was emitted directly.
        connect(set.get(), &ControlItems::Click, this, [this](ControlItem* item) { CtrlItems_Click(*set, *item); });
    }
    // Pickers call this and the next methods by name at run time, so renaming one breaks the
    // hand-over without a compile error. The parts are joined into one line, for example
    // V001|光明眼镜厂|12.
    Q_INVOKABLE void SetControlText(const QString& code, const QString& text, int id)
    {
        handed << code + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(id);
    }
    Q_INVOKABLE void SetMtl(const QVariant& goods) { handed << QStringLiteral("goods|") + goods.toString(); }
    // objId stays 0 until someone calls this, which shows whether a contract was made the owner of
    // the record.
    Q_INVOKABLE void SetObjID(int id) { objId = id; }
    // The folder of the record below the share, asked for by the attachment upload; the test sets
    // it in relPath.
    Q_INVOKABLE QString GetRelPath() { return relPath; }

    QFrame* frame;
    // As a member it is destroyed before the QWidget base deletes the child widgets that the items
    // point to.
    std::unique_ptr<ControlItems> set;
    QStringList handed;
    int objId = 0;
    QString relPath;
};

// The records window and the goods window as pickers: they note how they
// were prepared and hand one choice back through the owner's method.
class StandInPicker : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Static because the pickers are made inside the code under test, where a test cannot get hold
    // of them. It outlives a picker, so it has to be emptied before each case.
    static inline QStringList calls;
    // Both forms of Init log the same text, so a case passes whichever of the two the caller uses.
    Q_INVOKABLE void Init(int kind, QObject* owner) { note(QStringLiteral("Init %1").arg(kind), owner); }
    Q_INVOKABLE void Init(int kind, QObject* owner, const QVariant&) { note(QStringLiteral("Init %1").arg(kind), owner); }
    // The layout number and the table go into the line, as in InitEx 4018 DBTblList.
    Q_INVOKABLE void InitEx(int layout, const QString& table, QObject* owner)
    {
        note(QStringLiteral("InitEx %1 %2").arg(layout).arg(table), owner);
    }
    Q_INVOKABLE void SetHideToolBar(int v) { calls << QStringLiteral("SetHideToolBar %1").arg(v); }
    Q_INVOKABLE void SetShowProp(bool v) { calls << QStringLiteral("SetShowProp %1").arg(int(v)); }
    Q_INVOKABLE void SetMulInsert(int v) { calls << QStringLiteral("SetMulInsert %1").arg(v); }
    Q_INVOKABLE void SetShowNav(bool v) { calls << QStringLiteral("SetShowNav %1").arg(int(v)); }
    Q_INVOKABLE void SetEditTextBox() { calls << QStringLiteral("SetEditTextBox"); }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The zero timer fires once the event loop runs again, so the choice is made while the
        // dialog is open, and a modal call ends instead of blocking the test.
        QTimer::singleShot(0, this, [this] {
            // The same class stands in for both windows, and its constructor sets no name. The
            // goods choice therefore depends on the window having been named frmGoods by the time
            // it is shown.
            if (objectName() == QLatin1String("frmGoods"))
                shell::CallIfPresent(mOwner, "SetMtl", {QStringLiteral("G001")});
            else
                shell::CallIfPresent(mOwner, "SetControlText", {QStringLiteral("V001"), QStringLiteral("光明眼镜厂"), 12});
            accept();
        });
    }

private:
    void note(const QString& what, QObject* owner)
    {
        calls << what;
        // Keeps the owner for the later hand-over, so a picker that was not prepared with Init or
        // InitEx has nobody to give its choice to.
        mOwner = owner;
    }
    // Becomes null if the owner is destroyed before the timer fires.
    QPointer<QObject> mOwner;
};

// The category window as a picker: confirms the row scripted in `choice`
// (or cancels) and hides, as the real one does.
class StandInCategory : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ModalResult MEMBER ModalResult)
public:
    // Builds the part of the window that a caller reads the choice from: a grid named grdPage
    // whose columns 1 and 2 have the keys ID and Name.
    explicit StandInCategory(QWidget* owner) : QDialog(owner)
    {
        grdPage = new grid::Grid(this);
        grdPage->setObjectName(QStringLiteral("grdPage"));
        grdPage->SetCols(3);
        // Starts with row 0 alone; a choice is written to row 1 when the window is shown.
        grdPage->SetRows(1);
        grdPage->SetColKey(1, QStringLiteral("ID"));
        grdPage->SetColKey(2, QStringLiteral("Name"));
    }
    static inline QStringList calls;
    static inline int choiceId = 0;  // 0: cancel
    static inline QString choiceName;
    // 1 means confirmed. It stays at 2 when no choice is scripted, so the caller sees a cancelled
    // window. It is a property so that it can be read without knowing this class.
    int ModalResult = 2;
    // The connection is logged just as present or not, so a line reads, for example, Init 40K
    // Pub_TypeDetail 1 0.
    Q_INVOKABLE bool Init(const QString& key, db::Connection* conn, const QString& table, bool nav)
    {
        calls << QStringLiteral("Init %1 %2 %3 %4").arg(key, table).arg(int(conn != nullptr)).arg(int(nav));
        return true;
    }
    Q_INVOKABLE void SetReadMode() { calls << QStringLiteral("SetReadMode"); }
    Q_INVOKABLE void SetParentInfo(QObject* form, QObject* item)
    {
        calls << QStringLiteral("SetParentInfo %1 %2").arg(int(form != nullptr)).arg(int(item != nullptr));
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The row is filled and selected and the result set before the window hides, because
        // hiding ends a modal call and the caller reads them right after it. The dialog is not
        // closed for good, so its grid is still there to read.
        QTimer::singleShot(0, this, [this] {
            if (choiceId) {
                grdPage->SetRows(2);
                grdPage->SetTextMatrix(1, 1, QString::number(choiceId));
                grdPage->SetTextMatrix(1, 2, choiceName);
                grdPage->SetRow(1);
                ModalResult = 1;
            }
            hide();
        });
    }

private:
    grid::Grid* grdPage;
};


// A layout field: code, style (0 text, 1 combo, 2 date, 3 check), "..." button.
struct ClickField {
    // Style and button may be left out: a row with just a code makes a plain text field without a
    // button.
    const char* code;
    int style = 0;
    int button = 0;
};

// Ticks or unticks a check box as a person does with the keyboard.
void Toggle(QCheckBox* box)
{
    // The space bar goes through the box's own click handling and raises clicked, which setChecked
    // would not do.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

// Picks the entry as a person does with the keyboard.
void PickEntry(QComboBox* box, const QString& text)
{
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    // Starts one entry above the target and lets the Down key make the step, because a choice made
    // by key raises the signal for a user's choice and setCurrentIndex does not. For the first
    // entry the start is -1, no choice, and Down leads to 0.
    box->setCurrentIndex(target - 1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), target);
}

class Clicks : public formstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        // A skip in the base SetUp only leaves that function, so the rest has to be left out here.
        if (IsSkipped())
            return;
        // Reads the discount types as the account set holds them now. A test that adds types has
        // to call it again.
        InitYHType();
        host = std::make_unique<ClickHost>();
        shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* o) { return new StandInPicker(o); });
        shell::RegisterWindowClass(QStringLiteral("frmGoods"), [](QWidget* o) { return new StandInPicker(o); });
        shell::RegisterWindowClass(QStringLiteral("dlgTypeSet"), [](QWidget* o) { return new StandInCategory(o); });
        // The logs and the scripted choice are static and would carry over from the test before.
        StandInPicker::calls.clear();
        StandInCategory::calls.clear();
        StandInCategory::choiceId = 0;
    }
    void TearDown() override
    {
        // The window and its controls go first, while the account set they work with is still
        // open.
        host.reset();
        AccountSet::TearDown();
    }
    // Builds the host's fields from layout rows, one line per field.
    void Build(const std::vector<ClickField>& fields)
    {
        // The values in each row must stand in the order of kLayoutColumns. Each field gets a line
        // of its own, counted from 1, and the code is given twice.
        std::vector<std::vector<QVariant>> rows;
        int line = 0;
        for (const ClickField& f : fields)
            rows.push_back({1000, 2000, 300, 100, 60, QString::fromLatin1(f.code), QString::fromLatin1(f.code), f.style,
                            ++line, 2, 1, 1, f.button, 0, 0, 0, 0});
        auto rs = formstest::Rows(formstest::kLayoutColumns, rows);
        InitControls(*host->set, *rs);
        // Shown because the helpers set the focus and send keys and clicks.
        host->show();
    }
    ControlItem* Item(const char* code) { return host->set->GetItem(QString::fromLatin1(code)); }
    // A missing field gives a text that no field should hold, so the comparison fails readably
    // instead of crashing on a null item.
    QString TextOf(const char* code) { return Item(code) ? Item(code)->Text() : QStringLiteral("<none>"); }
    // A missing field counts as disabled, so an expected false does not prove that the field
    // exists.
    bool EnabledOf(const char* code) { return Item(code) && Item(code)->Enabled(); }
    // The "..." button of a field.
    QPushButton* ButtonOf(const char* code)
    {
        // GetItem would return the input field that shares the code, so the whole set is searched
        // for an item with a button. The comparison is exact: the code must be spelled as it was
        // given to Build.
        for (const auto& item : *host->set)
            if (item->cmdButton && item->FieldName == QString::fromLatin1(code))
                return item->cmdButton;
        return nullptr;
    }
    void Fill(const char* code, std::initializer_list<std::pair<const char*, int>> entries)
    {
        QComboBox* box = Item(code)->cmbBox;
        box->clear();
        for (const auto& [text, value] : entries)
            AddComboItem(box, QString::fromUtf8(text), value);
        // Leaves nothing chosen, so that the pick which follows is a real change.
        box->setCurrentIndex(-1);
    }

    // Replaced by a new window inside tests that run several cases, so no field state carries
    // over.
    std::unique_ptr<ClickHost> host;
};

// ---------------------------------------------------------------- dependent fields

// A test that writes into the system database, on a copy of its own.
class ClicksOnAnArea : public Clicks {
protected:
    bool changesTheSystem() const override { return true; }
};

TEST_P(Clicks, ChoicesEnableAndDisableTheirFields)
{
    // One click and the enabled state each listed field must have afterwards.
    struct Case {
        const char* name;
        std::vector<ClickField> fields;
        const char* clicked;
        const char* entry;  // combo entry, or nullptr for a check box click
        std::vector<std::pair<const char*, bool>> enabled;
        bool changes = true;  // false: the click leaves the fields as they are
    };
    // The same entry can switch two fields in opposite ways: ticking WXCorpType turns PZMan,
    // ReqMan and WXEndDate off and JHEndDate on. For JHType the entry 一次 turns the dates and
    // period fields off, any other entry used here turns them on.
    const Case cases[] = {
        {"wxstate ended", {{"WXState", 1}, {"WXEndDate", 2}}, "WXState", "已结束", {{"WXEndDate", true}}},
        {"wxstate other", {{"WXState", 1}, {"WXEndDate", 2}}, "WXState", "维修中", {{"WXEndDate", false}}},
        {"zzstate combo 1", {{"ZZState", 1}, {"LZDate", 2}}, "ZZState", "离职", {{"LZDate", true}}},
        {"zzstate combo 2", {{"ZZState", 1}, {"LZDate", 2}}, "ZZState", "在职", {{"LZDate", false}}},
        {"jhtype 2",
         {{"JHType", 1}, {"DateL", 2}, {"PeriodUnit", 1}},
         "JHType",
         "一次",
         {{"DateL", false}, {"PeriodUnit", false}}},
        {"jhtype other", {{"JHType", 1}, {"DateL", 2}, {"Period"}}, "JHType", "周期", {{"DateL", true}, {"Period", true}}},
        {"wxtype 保养", {{"WXType", 1}, {"BYType", 1}, {"WXEndDate", 2}}, "WXType", "保养",
         {{"BYType", true}, {"WXEndDate", true}}},
        {"wxtype other", {{"WXType", 1}, {"BYType", 1}, {"WXEndDate", 2}}, "WXType", "维修",
         {{"BYType", false}, {"WXEndDate", false}}},
        {"zzstate check", {{"zzstate", 3}, {"LZDate", 2}}, "zzstate", nullptr, {{"LZDate", true}}},
        {"usedaysflag check", {{"UseDaysFlag", 3}, {"EndDate", 2}}, "UseDaysFlag", nullptr, {{"EndDate", true}}},
        {"wxcorptype ticked",
         {{"WXCorpType", 3}, {"PZMan"}, {"ReqMan", 1}, {"WXEndDate", 2}, {"JHEndDate", 2}},
         "WXCorpType",
         nullptr,
         {{"PZMan", false}, {"ReqMan", false}, {"WXEndDate", false}, {"JHEndDate", true}}},
        // Check boxes take no aliases: "lrman" does nothing.
        {"lrman check", {{"lrman", 3}, {"custom3"}}, "lrman", nullptr, {{"custom3", false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<ClickHost>();
        // Fields start in the opposite state, so a case passes only if the click really switched
        // them. Where changes is false they start in the expected state and must stay there.
        Build(c.fields);
        for (const auto& [field, on] : c.enabled)
            Item(field)->SetEnabled(c.changes ? !on : on);
        if (c.entry) {
            // One list serves all combo cases. Values repeat, such as 1 for both 维修中 and 离职, which
            // does no harm because a single entry is picked in each case.
            Fill(c.clicked, {{"维修中", 1}, {"已结束", 2}, {"离职", 1}, {"在职", 2}, {"一次", 2}, {"周期", 3},
                             {"保养", 4}, {"维修", 5}});
            PickEntry(Item(c.clicked)->cmbBox, QString::fromUtf8(c.entry));
        } else {
            // A new box is unticked, so one toggle ticks it.
            Toggle(Item(c.clicked)->chkBox);
        }
        for (const auto& [field, on] : c.enabled)
            EXPECT_EQ(EnabledOf(field), on) << field;
    }
    // None of the cases may leave an error behind, not even those that lack some of the dependent
    // fields.
    EXPECT_TRUE(formstest::LogLines().isEmpty());
}

TEST_P(Clicks, AStateFieldWithoutItsDateFieldIsLogged)
{
    // The click handler expects LZDate beside zzstate. Without it the click must go through,
    // leaving one log line that names the handler.
    Build({{"zzstate", 3}});
    Toggle(Item("zzstate")->chkBox);
    ASSERT_EQ(formstest::LogLines().size(), 1);
    EXPECT_TRUE(formstest::LogLines()[0].contains(QStringLiteral("CtrlItems_Click")));
}

TEST_P(Clicks, ChoicesFillTheirFieldsFromTheAccountSet)
{
    Exec(acc(), QStringLiteral("Insert Into Pub_Bank (ID, Code, Name, BankAccount) Values (901, 'B1', '工商银行', '6222-01')"));
    Exec(acc(), QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name) Values (901, 5, 'D07', '销售部')"));
    Exec(acc(), QStringLiteral("Insert Into RS_Employee (ID, Code, Name, Tel, MobileTel) Values (1, 'E1', '王五', '010-1', '139')"));
    // Two amounts are null on purpose: the cases below expect WSFMoney to show 0 but YiShouMoney
    // to stay empty.
    Exec(acc(), QStringLiteral("Insert Into HT_SFJH (ID, ObjID, SFKName, YSMoney, WSFMoney, YSDate, YiShouMoney) "
                               "Values (4, 1, '首期', 600, Null, '2024-05-01', Null)"));
    // The entry and its value in the clicked combo, further fields on the layout, and the texts
    // they must hold after the pick.
    struct Case {
        const char* clicked;
        const char* entry;
        int value;
        std::vector<ClickField> fields;
        std::vector<std::pair<const char*, const char*>> expect;
    };
    // The two bank fields are not mirror images: picking the name fills AccountCode with the
    // account number 6222-01, not with the code B1. An employee fills custom3 with Tel, not
    // MobileTel. A member grade is found by its value: 3 gives 0.9, while 99 does not exist and
    // falls back to 1.
    const Case cases[] = {
        {"AccountCode", "B1", 0, {{"AccountName"}}, {{"AccountName", "工商银行"}}},
        {"AccountName", "工商银行", 0, {{"AccountCode"}}, {{"AccountCode", "6222-01"}}},
        {"DepartMent", "销售部", 0, {{"deptcode"}}, {{"deptcode", "D07"}}},
        {"InDepartment", "销售部", 0, {{"deptcode"}}, {{"deptcode", "D07"}}},
        {"EmpMan", "王五", 0, {{"custom3"}}, {{"custom3", "010-1"}}},
        {"ReqMan", "王五", 0, {{"custom3"}}, {{"custom3", "010-1"}}},
        {"EmpMan", "王五", 0, {}, {}},  // no custom3: nothing, nothing logged
        {"MemGrade", "金卡会员", 3, {{"yhagio"}}, {{"yhagio", "0.9"}}},
        {"MemGrade", "已删等级", 99, {{"yhagio"}}, {{"yhagio", "1"}}},
        {"FlowID", "采购审批", 3, {{"flowname"}}, {{"flowname", "采购审批"}}},
        {"SFKName", "首期", 4, {{"YSMoney"}, {"WSFMoney"}, {"YSDate", 2}, {"YiShouMoney"}},
         {{"YSMoney", "600"}, {"WSFMoney", "0"}, {"YSDate", "2024-05-01"}, {"YiShouMoney", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked + std::string(" ") + c.entry);
        host = std::make_unique<ClickHost>();
        std::vector<ClickField> fields{{c.clicked, 1}};
        // The clicked combo comes first, followed by the fields it should fill.
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        Build(fields);
        // An entry before the wanted one makes the pick a step from index 0 to index 1.
        Fill(c.clicked, {{"其他", 0}, {c.entry, c.value}});
        PickEntry(Item(c.clicked)->cmbBox, QString::fromUtf8(c.entry));
        for (const auto& [field, text] : c.expect)
            EXPECT_EQ(TextOf(field), QString::fromUtf8(text)) << field;
    }
    EXPECT_TRUE(formstest::LogLines().isEmpty());
}

TEST_P(ClicksOnAnArea, AProvinceListsItsCitiesAndACityFillsThePostCode)
{
    // The customer layout of the template carries the address area.
    Exec(sys(), QStringLiteral("Insert Into AreaCity (PostCode, ID, ObjID, City, OrderNo) Values ('071000', 901, 4, '保定', 3)"));
    // The two cities are added with their order numbers against their ids, 保定 with 3 and 唐山 with
    // 2, so the list below shows that OrderNo decides: 石家庄, 唐山, 保定.
    Exec(sys(), QStringLiteral("Insert Into AreaCity (PostCode, ID, ObjID, City, OrderNo) Values ('063000', 902, 4, '唐山', 2)"));
    auto layout = OpenRecordLayout(3001);
    ASSERT_TRUE(layout);
    InitControls(*host->set, *layout);
    host->show();
    ControlItem* province = Item("CorpProvince");
    ControlItem* city = Item("CorpCity");
    ASSERT_TRUE(province && city && Item("CorpPost"));
    // Loads the province list, which the layout alone does not fill in this test.
    LoadCtrlItemsComboList(*host->set, *province, 3001);
    PickEntry(province->cmbBox, QStringLiteral("河北省"));
    QStringList cities;
    for (int i = 0; i < city->cmbBox->count(); ++i)
        cities << city->cmbBox->itemText(i);
    EXPECT_EQ(cities, (QStringList{"石家庄", "唐山", "保定"}));
    // A new province leaves the city unchosen, so an old city cannot stand beside it.
    EXPECT_EQ(city->cmbBox->currentIndex(), -1);
    PickEntry(city->cmbBox, QStringLiteral("唐山"));
    // The post code comes from the row of the chosen city, 063000 for 唐山.
    EXPECT_EQ(TextOf("CorpPost"), QStringLiteral("063000"));

    // Without a province no post code is filled.
    Item("CorpPost")->SetText(QStringLiteral("keep"));
    // Clears the province from code and not by a pick, so the city list is still filled and 保定 can
    // be chosen below. An editable combo also holds typed text, which is emptied as well.
    province->cmbBox->setCurrentIndex(-1);
    if (province->cmbBox->isEditable())
        province->cmbBox->setEditText(QString());
    PickEntry(city->cmbBox, QStringLiteral("保定"));
    EXPECT_EQ(TextOf("CorpPost"), QStringLiteral("keep"));
}

TEST_P(Clicks, TheCardTypeSetsTheDiscountTypes)
{
    Exec(acc(), QStringLiteral("Insert Into Mem_YHType (ID, Name, YHType, Agio, OrderNo) Values (9, '储值专享', 3, 0.8, 9)"));
    // SetUp read the types before this row was added, so they are read again.
    InitYHType();
    Build({{"MemCardType", 1}, {"yhtype", 1}, {"pwd"}, {"pwdex"}});
    Fill("MemCardType", {{"普通卡", 1}, {"储值卡", 2}, {"积分卡", 3}});
    ControlItem* types = Item("yhtype");

    // A card of this type has no discount: the list is emptied and disabled, and both password
    // fields are switched off.
    PickEntry(Item("MemCardType")->cmbBox, QStringLiteral("普通卡"));
    EXPECT_EQ(types->cmbBox->count(), 0);
    EXPECT_FALSE(types->cmbBox->isEnabled());
    EXPECT_FALSE(EnabledOf("pwd"));
    EXPECT_FALSE(EnabledOf("pwdex"));

    PickEntry(Item("MemCardType")->cmbBox, QStringLiteral("储值卡"));
    QStringList names;
    for (int i = 0; i < types->cmbBox->count(); ++i)
        names << types->cmbBox->itemText(i);
    // The added type 储值专享 is missing here because its YHType of 3 belongs to the third card type.
    EXPECT_EQ(names, (QStringList{"无优惠", "会员折扣", "学生优惠", "老人优惠"}));
    EXPECT_TRUE(types->cmbBox->isEnabled());
    EXPECT_TRUE(EnabledOf("pwd"));
    // The first entry stands chosen and its ratio is in the tag.
    EXPECT_EQ(types->cmbBox->currentText(), QStringLiteral("无优惠"));
    // The tag follows the choice without a click: filling the list picks the first entry and
    // stores its ratio at once, and each later pick replaces it.
    EXPECT_EQ(types->Tag().toString(), QStringLiteral("1"));
    PickEntry(types->cmbBox, QStringLiteral("会员折扣"));
    EXPECT_EQ(types->Tag().toString(), QStringLiteral("0.95"));

    // Leaves the one type with YHType 3. As the first entry it is chosen straight away, so the tag
    // goes from 0.95 to 0.8.
    PickEntry(Item("MemCardType")->cmbBox, QStringLiteral("积分卡"));
    EXPECT_EQ(types->cmbBox->count(), 1);
    EXPECT_EQ(types->cmbBox->itemText(0), QStringLiteral("储值专享"));
    EXPECT_EQ(types->Tag().toString(), QStringLiteral("0.8"));
}

TEST_P(Clicks, AnEquipmentTypeListsItsSubTypes)
{
    Exec(acc(), QStringLiteral("Insert Into Equip_TypeX (ID, EquipType, Name) Values (1, '验光设备', '电脑验光仪')"));
    // Belongs to another equipment type and has to be left out, so two of the three rows are
    // listed.
    Exec(acc(), QStringLiteral("Insert Into Equip_TypeX (ID, EquipType, Name) Values (2, '加工设备', '磨边机')"));
    Exec(acc(), QStringLiteral("Insert Into Equip_TypeX (ID, EquipType, Name) Values (3, '验光设备', '焦度计')"));
    Build({{"EquipType", 1}, {"equiptypex", 1}});
    Fill("EquipType", {{"验光设备", 1}, {"加工设备", 2}});
    PickEntry(Item("EquipType")->cmbBox, QStringLiteral("验光设备"));
    ControlItem* sub = Item("equiptypex");
    ASSERT_EQ(sub->cmbBox->count(), 2);
    EXPECT_EQ(sub->cmbBox->itemText(1), QStringLiteral("焦度计"));
    // The first sub-type is chosen at once, unlike the city list, which starts without a choice.
    EXPECT_EQ(sub->cmbBox->currentIndex(), 0);
    // The list has to be marked as loaded once the click has filled it.
    EXPECT_TRUE(sub->IsLoadList);
}

TEST_P(Clicks, APeriodChoiceComputesTheNextDate)
{
    Build({{"DateL"}, {"Period"}, {"PeriodUnit", 1}, {"DateN"}});
    Item("DateL")->SetText(QStringLiteral("2024-01-31"));
    Item("Period")->SetText(QStringLiteral("1"));
    Fill("PeriodUnit", {{"日", 1}, {"月", 2}});
    // One month after 31 January would be 31 February, so the date falls back to the last day of
    // that month, the 29th in the leap year 2024.
    PickEntry(Item("PeriodUnit")->cmbBox, QStringLiteral("月"));
    EXPECT_EQ(TextOf("DateN"), QStringLiteral("2024-02-29"));
}

// ---------------------------------------------------------------- contracts

TEST_P(Clicks, AContractNameFillsTheContractFields)
{
    Exec(acc(), QStringLiteral("Insert Into HTB (ID, Code, Name, prjmanager, department, cont, gcaddress, jsdw, CorpCity, deptcode) "
                               "Values (7, 'HT-7', '二号楼', '赵工', '工程部', Null, '北街1号', Null, Null, 'D03')"));
    Build({{"projname", 1}, {"htcode"}, {"prjmanager"}, {"outdepartment"}, {"cont"}, {"gcaddress"}, {"jsdw"},
           {"CorpCity"}, {"Custom1"}});
    // Old texts make the two treatments of a null column visible: cont is emptied, while jsdw and
    // CorpCity keep what was there.
    Item("cont")->SetText(QStringLiteral("旧内容"));
    Item("jsdw")->SetText(QStringLiteral("旧单位"));
    Item("CorpCity")->SetText(QStringLiteral("旧城"));
    // The entry values are contract ids, so 二号楼 with 7 leads to the row added above.
    Fill("projname", {{"一号楼", 6}, {"二号楼", 7}});
    PickEntry(Item("projname")->cmbBox, QStringLiteral("二号楼"));
    EXPECT_EQ(TextOf("htcode"), QStringLiteral("HT-7"));
    EXPECT_EQ(TextOf("prjmanager"), QStringLiteral("赵工"));
    // Some columns go to fields of another name: department fills outdepartment, and deptcode
    // fills Custom1.
    EXPECT_EQ(TextOf("outdepartment"), QStringLiteral("工程部"));
    EXPECT_EQ(TextOf("cont"), QString());          // null empties
    EXPECT_EQ(TextOf("jsdw"), QStringLiteral("旧单位"));  // null keeps
    EXPECT_EQ(TextOf("CorpCity"), QStringLiteral("旧城"));
    EXPECT_EQ(TextOf("Custom1"), QStringLiteral("D03"));
    EXPECT_EQ(host->objId, 0);  // not the record entry window

    // By id, in the record entry window: the contract becomes the record's owner.
    host->setObjectName(QStringLiteral("dlgInputEx"));
    int id = 7;
    // With an id given, the name is not used for the search. Under the name dlgInputEx the window
    // now gets the contract's id through SetObjID.
    FillContractFields(*host->set, QStringLiteral("ignored"), id);
    EXPECT_EQ(host->objId, 7);
    // With an id of 0 the contract is looked up by name. The id is passed as a variable, and it
    // has to stay 0 when no contract has that name.
    int none = 0;
    FillContractFields(*host->set, QStringLiteral("无此工程"), none);
    EXPECT_EQ(none, 0);
}

// ---------------------------------------------------------------- pickers

TEST_P(Clicks, ButtonsOpenTheirPickersWhichHandTheChoiceBack)
{
    // The calls a picker must receive, in this exact order, and the line the host must get back;
    // nullptr means that nothing is handed over.
    struct Case {
        const char* field;
        QStringList calls;
        const char* handed;
    };
    // fbvender is an alias of vender, and zlname opens a general table through InitEx. clcode
    // leads to the goods window, which hands its choice to SetMtl instead of SetControlText.
    // customer belongs to no picker, so its button does nothing.
    const Case cases[] = {
        {"fbvender", {"Init 1", "SetHideToolBar 1", "SetShowProp 0", "SetMulInsert 0"}, "V001|光明眼镜厂|12"},
        {"y_corpname", {"Init 2", "SetHideToolBar 1", "SetMulInsert 0", "SetShowProp 0"}, "V001|光明眼镜厂|12"},
        {"bxman", {"Init 7", "SetShowProp 0", "SetMulInsert 0"}, "V001|光明眼镜厂|12"},
        {"zlname", {"InitEx 4018 DBTblList", "SetShowNav 1", "SetHideToolBar 1", "SetShowProp 0"}, "V001|光明眼镜厂|12"},
        {"clcode", {"Init 1", "SetEditTextBox"}, "goods|G001"},
        {"customer", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        host = std::make_unique<ClickHost>();
        // The log is shared by all pickers, so the calls of the case before have to go.
        StandInPicker::calls.clear();
        Build({{c.field, 0, 1}});
        // The picker has made its choice and closed by the time this returns, so the results can
        // be checked straight away.
        QTest::mouseClick(ButtonOf(c.field), Qt::LeftButton);
        EXPECT_EQ(StandInPicker::calls, c.calls);
        EXPECT_EQ(host->handed, c.handed ? QStringList{QString::fromUtf8(c.handed)} : QStringList{});
    }
}

TEST_P(Clicks, APickerNotInstalledShowsItsNotice)
{
    // Undoes the registration from SetUp, which puts it back for the next test.
    shell::UnregisterWindowClass(QStringLiteral("dlgCustomer"));
    Build({{"vender", 0, 1}});
    QTest::mouseClick(ButtonOf("vender"), Qt::LeftButton);
    frmPlaceholder* notice = nullptr;
    // The notice is made by the click code, so it is found among the loaded windows. It is still
    // open here, which means it does not hold up the click.
    for (QWidget* w : shell::LoadedWindows())
        if (auto* p = qobject_cast<frmPlaceholder*>(w))
            notice = p;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("选择供应商"));
    EXPECT_TRUE(host->handed.isEmpty());
    // Nothing else closes the notice, and it would stay among the loaded windows.
    shell::UnloadWindow(notice);
}

TEST_P(Clicks, AReadOnlyWindowStaysReadOnly)
{
    Build({{"vender", 0, 1}, {"zzstate", 3}, {"LZDate", 2}, {"memo", 1, 1}});
    // The flag is a property that is read by name, so a plain QWidget can carry it without
    // declaring it.
    host->setProperty("ReadOnly", true);
    QTest::mouseClick(ButtonOf("vender"), Qt::LeftButton);
    EXPECT_TRUE(StandInPicker::calls.isEmpty());
    EXPECT_TRUE(host->handed.isEmpty());

    // The category window opens only to look, and nothing is written.
    Item("memo")->SetTag(QStringLiteral("40"));
    // A choice is offered although the window is read-only, so the empty field below proves that
    // it is not taken over.
    StandInCategory::choiceId = 3;
    StandInCategory::choiceName = QStringLiteral("新值");
    QTest::mouseClick(ButtonOf("memo"), Qt::LeftButton);
    EXPECT_TRUE(StandInCategory::calls.contains(QStringLiteral("SetReadMode")));
    EXPECT_EQ(TextOf("memo"), QString());

    // A locked set: a state choice enables nothing.
    host->setProperty("ReadOnly", false);
    host->set->LockAll(true);
    Item("zzstate")->chkBox->setChecked(true);
    // setChecked raises no click, so the signal is emitted by hand to reach the click handler
    // itself. The lock has to be respected there, not just by the controls.
    emit host->set->Click(Item("zzstate"));
    EXPECT_FALSE(EnabledOf("LZDate"));
}

TEST_P(Clicks, TheCategoryPickerChecksSealsAndDepartments)
{
    // Three seals for three outcomes: one in a wrong state, one in order but already used by a
    // project, and one that may be chosen. A null project name counts as not used.
    Exec(acc(), QStringLiteral("Insert Into HT_YZB (ID, Code, YZState, ProjName) Values (1, 'YZ1', '借出', '')"));
    Exec(acc(), QStringLiteral("Insert Into HT_YZB (ID, Code, YZState, ProjName) Values (2, 'YZ2', '正常', '二号楼')"));
    Exec(acc(), QStringLiteral("Insert Into HT_YZB (ID, Code, YZState, ProjName) Values (3, 'YZ3', '正常', Null)"));
    Exec(acc(), QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name) Values (901, 5, 'D07', '销售部')"));
    struct Case {
        const char* field;
        int listTag;
        int id;
        const char* name;
        const char* message;  // nullptr: none
        const char* written;  // the field's text afterwards
        const char* codeField;
        const char* code;
    };
    // The state is checked before the project. A refused seal leaves both name and code empty.
    // Picking department also fills deptcode, while indepartment does not, unlike the choice from
    // its combo list tested above.
    const Case cases[] = {
        {"yzname", 50, 1, "公章", "印章【YZ1】不是正常状态,请选择正常状态印章！", "", "yzcode", ""},
        {"yzname", 50, 2, "合同章", "印章【YZ2】已经借出工程【二号楼】了,请选择还未使用的工程！", "", "yzcode", ""},
        {"yzname", 50, 3, "财务章", nullptr, "财务章", "yzcode", "YZ3"},
        {"department", 40, 901, "销售部", nullptr, "销售部", "deptcode", "D07"},
        {"indepartment", 40, 901, "销售部", nullptr, "销售部", "deptcode", ""},
        {"remark1", 197, 4, "任意", nullptr, "任意", "deptcode", ""},
        {"remark2", 60, 0, "", nullptr, "", "deptcode", ""},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::to_string(c.id));
        host = std::make_unique<ClickHost>();
        StandInCategory::calls.clear();
        StandInCategory::choiceId = c.id;
        StandInCategory::choiceName = QString::fromUtf8(c.name);
        Build({{c.field, 1, 1}, {c.codeField}});
        // The tag holds the number of the type list; with a K behind it, it becomes the key the
        // window is opened with, so 50 gives 50K.
        Item(c.field)->SetTag(QString::number(c.listTag));
        // Drops messages left from before, so the count below belongs to this click.
        msgbox::TakeShown();
        QTest::mouseClick(ButtonOf(c.field), Qt::LeftButton);
        const auto shown = msgbox::TakeShown();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
        // A refused or cancelled choice must leave the field as it was, which is empty here.
        EXPECT_EQ(TextOf(c.field), QString::fromUtf8(c.written));
        EXPECT_EQ(TextOf(c.codeField), QString::fromUtf8(c.code));
        ASSERT_FALSE(StandInCategory::calls.isEmpty());
        EXPECT_EQ(StandInCategory::calls[0], QStringLiteral("Init %1K Pub_TypeDetail 1 0").arg(c.listTag));
        // List 197 opens for reading, yet its choice is still written, as the remark1 row expects.
        EXPECT_EQ(StandInCategory::calls.contains(QStringLiteral("SetReadMode")), c.listTag == 197);
    }
}

// ---------------------------------------------------------------- attachments

class Attachments : public Clicks {
protected:
    // These tests change files and fields but no rows, so they need no account set of their own.
    bool changesTheAccount() const override { return false; }
    void SetUp() override
    {
        Clicks::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(share.isValid() && docs.isValid());
        // Two dots in the name show that the extension is cut at the last one: plan.final and doc.
        chosen = docs.filePath(QStringLiteral("plan.final.doc"));
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("v1");
        // Closed so that the content is on disk before the upload copies it.
        f.close();
        // Answers in place of the file dialog. The answer is read at the time of the call, so a
        // test can change it between clicks; an empty list means cancelled.
        SetFileDialogHook([this](const FileDialogRequest&) { return answer; });
        answer = QStringList{chosen};
        // Both settings are global and the tests overwrite them, so TearDown puts the old values
        // back.
        savedUse = gUseServerShare;
        savedPath = gServerSharePath;
    }
    void TearDown() override
    {
        // The hook points to this fixture and must be gone before the fixture is.
        SetFileDialogHook({});
        gUseServerShare = savedUse;
        gServerSharePath = savedPath;
        Clicks::TearDown();
    }
    void Click() { QTest::mouseClick(ButtonOf("filepath"), Qt::LeftButton); }

    // One folder plays the server share, the other holds the chosen file. Both are deleted
    // together with the fixture.
    QTemporaryDir share, docs;
    QString chosen, savedUse, savedPath;
    QStringList answer;
};

TEST_P(Attachments, WithoutTheShareTheFieldKeepsTheFullPath)
{
    gUseServerShare = QStringLiteral("0");
    Build({{"filepath", 0, 1}, {"FileExt"}, {"FileName"}, {"RelPath"}});
    // Under this name the window is asked for its relative folder, which is why RelPath is filled
    // even without a share.
    host->setObjectName(QStringLiteral("dlgInputEx"));
    host->relPath = QStringLiteral("P001/HT");
    Click();
    EXPECT_EQ(TextOf("filepath"), chosen);
    EXPECT_EQ(TextOf("FileExt"), QStringLiteral("doc"));
    EXPECT_EQ(TextOf("FileName"), QStringLiteral("plan.final"));
    EXPECT_EQ(TextOf("RelPath"), QStringLiteral("P001/HT"));
    // The window also gets the full path of the chosen file as a property, whatever the field
    // shows.
    EXPECT_EQ(host->property("mstrFileName").toString(), chosen);
    // With the share switched off nothing may be copied, even though its folder exists.
    EXPECT_TRUE(QDir(share.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // Cancelled: no field changes, nothing is handed over.
    answer.clear();
    Click();
    EXPECT_EQ(TextOf("filepath"), chosen);
    // A cancelled dialog empties the property instead of leaving the earlier path, while the field
    // keeps its text. Code that reads the property can tell that no new file was chosen.
    EXPECT_EQ(host->property("mstrFileName").toString(), QString());
}

TEST_P(Attachments, WithTheShareTheFileIsCopiedIntoTheRecordsFolder)
{
    gUseServerShare = QStringLiteral("1");
    gServerSharePath = share.path();
    Build({{"filepath", 0, 1}, {"FileExt"}, {"FileName"}, {"RelPath"}});
    host->setObjectName(QStringLiteral("dlgInputEx"));
    // The folder is given with a backslash; the field and the copy below use P001/HT with a
    // forward slash.
    host->relPath = QStringLiteral("P001\\HT");
    Click();
    const QString copy = share.filePath(QStringLiteral("P001/HT/plan.final.doc"));
    ASSERT_TRUE(QFile::exists(copy));
    // With a share the field holds the bare file name. The folder is kept in RelPath, and the two
    // together lead to the copy below the share.
    EXPECT_EQ(TextOf("filepath"), QStringLiteral("plan.final.doc"));
    EXPECT_EQ(TextOf("RelPath"), QStringLiteral("P001/HT"));
    EXPECT_EQ(host->property("mstrFileName").toString(), chosen);

    // The same file again overwrites the copy without asking.
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("v2");
    f.close();
    // The source now holds v2 under the same name, so the content read below shows whether the
    // copy was replaced.
    Click();
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("v2"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());

    // Another window: the root of the share.
    host = std::make_unique<ClickHost>();
    Build({{"filepath", 0, 1}, {"RelPath"}});
    // The old text must give way to an empty one, because a window not named dlgInputEx stores its
    // file in the root of the share.
    Item("RelPath")->SetText(QStringLiteral("old"));
    Click();
    EXPECT_TRUE(QFile::exists(share.filePath(QStringLiteral("plan.final.doc"))));
    EXPECT_EQ(TextOf("RelPath"), QString());
}

TEST_P(Attachments, AFolderOutsideTheShareOrAFailedCopyRecordsNothing)
{
    gUseServerShare = QStringLiteral("1");
    gServerSharePath = share.path();
    // Four ways out of the share: a step up at the start, a path that goes down one level and up
    // two, an absolute path, and one with a drive letter.
    for (const char* rel : {"../outside", "P001/../../x", "/etc", "C:\\docs"}) {
        SCOPED_TRACE(rel);
        host = std::make_unique<ClickHost>();
        Build({{"filepath", 0, 1}});
        host->setObjectName(QStringLiteral("dlgInputEx"));
        host->relPath = QString::fromLatin1(rel);
        // A refused folder has to leave this value alone, whereas a cancelled dialog empties it.
        host->setProperty("mstrFileName", QStringLiteral("before"));
        Click();
        EXPECT_EQ(TextOf("filepath"), QString());
        EXPECT_EQ(host->property("mstrFileName").toString(), QStringLiteral("before"));
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
    }
    // Nothing was copied and no folder such as P001 was made on the way to a refusal.
    EXPECT_TRUE(QDir(share.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    bool ok = true;
    // Joins the record's code and the subfolder with a slash; an empty code is left out without a
    // leading slash, so the result is HT.
    EXPECT_EQ(AttachmentRelPath(QStringLiteral("P001"), QStringLiteral("HT"), &ok), QStringLiteral("P001/HT"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(AttachmentRelPath(QString(), QStringLiteral("HT"), &ok), QStringLiteral("HT"));
    // The code has to be a single plain folder name. A step up, a separator of either kind or a
    // colon gives an empty path and sets ok to false.
    for (const char* code : {"..", "a/b", "a\\b", "C:"}) {
        EXPECT_EQ(AttachmentRelPath(QString::fromLatin1(code), QStringLiteral("HT"), &ok), QString()) << code;
        EXPECT_FALSE(ok) << code;
    }

    // A share folder that cannot be made: the message, no field change.
    QFile blocker(share.filePath(QStringLiteral("P009")));
    // A file now takes the name that the folder P009 would need, so P009/HT cannot be made. This
    // works without changing any access rights.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    host = std::make_unique<ClickHost>();
    Build({{"filepath", 0, 1}});
    host->setObjectName(QStringLiteral("dlgInputEx"));
    host->relPath = QStringLiteral("P009/HT");
    Click();
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("创建文件失败，请确定服务器是否开放了文件上传权限，正确设置服务器共享问题！"));
    EXPECT_EQ(TextOf("filepath"), QString());
    // The property is set only when the copy succeeded, so a failed upload does not announce a
    // file.
    EXPECT_EQ(host->property("mstrFileName").toString(), QString());
}

// A parameterised suite runs only if it is instantiated itself; the tests of Clicks are not taken
// over by the fixtures derived from it. A new fixture needs its own line here.
INSTANTIATE_TEST_SUITE_P(Backends, Clicks, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ClicksOnAnArea, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, Attachments, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

// Needs no account set, so it is a plain test outside the backends.
TEST(FieldKinds, AliasesGiveTheirKind)
{
    // Aliases are matched without regard to case and give a lower-case kind: LrMan becomes empman.
    // A name without an alias comes back as it was written, so Department keeps its capital, and a
    // caller comparing kinds has to ignore case. Similar names such as oldempman or customer are
    // not aliases.
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {{"LrMan", "empman"}, {"NewBgMan", "bgman"}, {"JSDW", "vender"}, {"fbvender", "vender"},
                 {"OutDepartment", "department"}, {"Department", "Department"}, {"pzman", "pzman"},
                 {"oldempman", "oldempman"}, {"customer", "customer"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFieldKind(QString::fromLatin1(c.name)), QString::fromLatin1(c.kind)) << c.name;
}

}  // namespace ctrl_click_test

#include "CtrlItemsClickTest.moc"
