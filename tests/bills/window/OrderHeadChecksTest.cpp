// The bill head read back from the head fields of the shipped layouts, with
// the checks and rules of each bill type, and shown again.
#include "bills/window/OrderHeadBinding.h"
#include "tests/bills/window/BillWindowEnv.h"

#include "lists/ComboFill.h"
#include "platform/db/Connection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

using billwin::Messages;

namespace {

// Opens a bill window by kind, types into its head fields and lets bills::SaveControls fill a
// clsOrder from them, then goes the other way and has bills::LoadControls or bills::SerilaControl
// show an order in the fields. The later tests follow a member grade from a combo box to the
// order's discount and the line sums. The tests share the global connection gDbAdo and a message
// log that Messages() empties as it reads, so the log is drained just before the call under test
// and read right after it.
class OrderHeadChecks : public billwin::BillWindow {};

// Each row fills one window's head, saves it into a fresh clsOrder and compares the result, the
// message shown and the named order members.
TEST_P(OrderHeadChecks, TheChecksAndRulesOfEachBillType)
{
    Exec(QStringLiteral("Insert Into Pub_Bank (ID, Code, Name) Values (901, 'B1', '工行'), (902, 'B2', '农行')"));
    // The inck field does not always land in InCK. For kind 55 the inouttype decides: 出仓类 with 加工仓
    // gives OutCK=加工仓 and an empty InCK, 入仓类 gives the reverse, and kind 58 fills both. Kind 31
    // takes the code V01 in the vender field and yields the vendor's name in Vender and the code
    // in CustomerCode.
    const struct {
        int kind;
        std::vector<std::pair<const char*, const char*>> fields;
        bool ok;
        // Compared only when ok is false; an accepted row must show no message at all.
        const char* message;
        const char* check;  // "InCK=..|OutCK=..|TotalPrice=.." after the save
    } cases[] = {
        {41, {{"customer", ""}, {"outck", "门店仓"}}, false, "请选择客户！", ""},
        {41, {{"customer", "张先生"}, {"outck", ""}}, false, "请选择仓库！", ""},
        {41, {{"customer", "张先生"}, {"outck", "门店仓"}}, true, "", "OutCK=门店仓|CustomerCode=C01"},
        {57, {{"outck", "门店仓"}, {"inck", "门店仓"}}, false, "调入仓库同调出仓库相同，请重新选择！", ""},
        {57, {{"outck", "门店仓"}, {"inck", "加工仓"}}, true, "", "OutCK=门店仓|InCK=加工仓"},
        {55, {{"inouttype", "出仓类"}, {"inck", "加工仓"}, {"ChangeType", "#0"}}, true, "", "OutCK=加工仓|InCK="},
        {55, {{"inouttype", "入仓类"}, {"inck", "加工仓"}, {"ChangeType", "#0"}}, true, "", "OutCK=|InCK=加工仓"},
        {55, {{"inouttype", "入仓类"}, {"inck", "加工仓"}, {"ChangeType", "-"}}, false, "请选择变动类型", ""},
        {58, {{"inck", "加工仓"}, {"clcode", "G1"}}, true, "", "OutCK=加工仓|InCK=加工仓"},
        {47, {{"customercode", "M001"}, {"customer", "李会员"}, {"outck", "门店仓"}}, true, "", "TotalPrice=0"},
        {62, {{"outaccount", "工行"}, {"inaccount", "工行"}}, false, "转入帐户跟转出帐户不能相同，请重新选择！", ""},
        {62, {{"outaccount", "工行"}, {"inaccount", "农行"}}, true, "", "OutAccount=工行|InAccount=农行"},
        {81, {{"customer", "张先生"}, {"inaccount", "工行"}, {"sktype", "-"}}, false, "请选择收款类型", ""},
        {81, {{"customer", "张先生"}, {"inaccount", "工行"}, {"sktype", "预收款"}}, true, "", "SKType=1"},
        {31, {{"vender", "V01"}, {"inck", "门店仓"}}, true, "", "Vender=明光眼镜厂|CustomerCode=V01"},
    };
    for (const auto& c : cases) {
        dlgOrder& w = Open(c.kind, 0);
        ASSERT_NE(w.Head(), nullptr) << c.kind;
        for (const auto& [field, text] : c.fields) {
            const QString t = QString::fromUtf8(text);
            // Two texts are markers and are not typed: "-" leaves the combo box without a choice,
            // "#0" picks its first entry.
            if (t == QLatin1String("-") || t == QLatin1String("#0")) {
                forms::ControlItem* it = w.Field(QString::fromUtf8(field));
                ASSERT_NE(it, nullptr);
                ASSERT_NE(it->cmbBox, nullptr);
                // The entries may not be loaded yet, and index 0 can be chosen only once the list
                // has one.
                if (!it->IsLoadList)
                    forms::LoadCtrlItemsComboList(*w.Head(), *it, 0);
                // On an empty list setCurrentIndex(0) would leave the index at -1, and the row
                // would silently test the "-" case.
                if (t == QLatin1String("#0")) {
                    ASSERT_GT(it->cmbBox->count(), 0) << field;
                }
                it->cmbBox->setCurrentIndex(t == QLatin1String("-") ? -1 : 0);
                continue;
            }
            Set(w, QString::fromUtf8(field), QString::fromUtf8(text));
        }
        // Messages from opening the window and filling the fields must not be counted as the
        // save's.
        Messages();
        clsOrder head;
        // Starts at 500 so that the TotalPrice=0 expected for kind 47 can only come from the save.
        head.TotalPrice = 500;
        // The order type and direction come from the window's kind and are set before the save,
        // which gets no other word of the kind than this order and the head's controls.
        head.SetOrderType(w.Kind().orderType);
        head.InOutType = w.Kind().outType;
        const bool ok = bills::SaveControls(head, w.Head(), *gDbAdo);
        const QString what = QString::number(c.kind) + QLatin1Char(' ') + QString::fromUtf8(c.message);
        EXPECT_EQ(ok, c.ok) << what.toStdString();
        const QStringList shown = Messages();
        if (c.ok)
            EXPECT_TRUE(shown.isEmpty()) << what.toStdString() << shown.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)}) << what.toStdString();
        // A refused row has an empty check, which splits into no pairs, so its order members are
        // not compared. "InCK=" does give a pair, with an empty wanted value.
        for (const QString& pair : QString::fromUtf8(c.check).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            const QString want = pair.section(QLatin1Char('='), 1);
            // Stays empty for a name without a branch below, so a new name in the table needs its
            // own branch here.
            QString got;
            if (name == QLatin1String("InCK")) got = head.InCK;
            else if (name == QLatin1String("OutCK")) got = head.OutCK;
            else if (name == QLatin1String("TotalPrice")) got = QString::number(head.TotalPrice);
            else if (name == QLatin1String("CustomerCode")) got = head.CustomerCode;
            else if (name == QLatin1String("Vender")) got = head.Vender;
            else if (name == QLatin1String("InAccount")) got = head.InAccount;
            else if (name == QLatin1String("OutAccount")) got = head.OutAccount;
            else if (name == QLatin1String("SKType")) got = QString::number(head.SKType);
            EXPECT_EQ(got, want) << what.toStdString() << " " << name.toStdString();
        }
        // The answer is scripted before the close, so that a question asked while closing is met
        // with No.
        msgbox::ScriptAnswers({msgbox::Answer::No});
        w.close();
        Messages();
    }
    // Without head controls the save reports false.
    EXPECT_FALSE(bills::SaveControls(*std::make_unique<clsOrder>(), nullptr, *gDbAdo));
}

// The salesman's code comes from the employee of that name; a bill without a
// salesman looks no employee up (an employee record without a name is none).
TEST_P(OrderHeadChecks, TheSalesmansCodeComesFromTheEmployeeNamed)
{
    // E0 has an empty name on purpose: a lookup by an empty salesman would find it and give the
    // bill the code E0.
    Exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name) Values (901, 'E0', ''), (902, 'E5', '王五')"));
    // 王五 is found as E5, the empty name must stay without a code, and 赵六 is looked up but has no
    // record, so the code stays empty too.
    const struct {
        const char* salesman;
        const char* code;
    } cases[] = {{"王五", "E5"}, {"", ""}, {"赵六", ""}};
    for (const auto& c : cases) {
        dlgOrder& w = Open(41, 0);
        ASSERT_NE(w.Field(QStringLiteral("empman")), nullptr);
        // Kind 41 is refused without a customer or a warehouse, so both are filled to let the save
        // through.
        Set(w, QStringLiteral("customer"), QStringLiteral("张先生"));
        Set(w, QStringLiteral("outck"), QStringLiteral("门店仓"));
        // Typed, no entry of the list chosen.
        if (QComboBox* box = w.Field(QStringLiteral("empman"))->cmbBox)
            box->setCurrentIndex(-1);
        Set(w, QStringLiteral("empman"), QString::fromUtf8(c.salesman));
        Messages();
        clsOrder head;
        head.SetOrderType(w.Kind().orderType);
        head.InOutType = w.Kind().outType;
        QStringList sent;
        // Records the statements sent during the save, to tell a lookup that found nothing from
        // one never made.
        db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
        EXPECT_TRUE(bills::SaveControls(head, w.Head(), *gDbAdo));
        // The hook holds a reference to sent, which ends with this pass of the loop, so it is
        // removed before then.
        db::Connection::SetStatementHook({});
        EXPECT_EQ(head.EmpMan, QString::fromUtf8(c.salesman));
        EXPECT_EQ(head.EmpCode, QString::fromUtf8(c.code)) << c.salesman;
        // A statement naming RS_Employee must be present exactly when a salesman was typed.
        EXPECT_EQ(sent.filter(QStringLiteral("RS_Employee")).isEmpty(), QString::fromUtf8(c.salesman).isEmpty())
            << c.salesman;
        msgbox::ScriptAnswers({msgbox::Answer::No});
        w.close();
        Messages();
    }
}

TEST_P(OrderHeadChecks, AHeadIsShownInTheFieldsOfItsLayout)
{
    dlgOrder& w = Open(55, 0);
    clsOrder o;
    o.SetOrderType(55);
    // With -1 the inck field shows OutCK, here 加工仓; with 1, set further down, it shows InCK, 门店仓.
    // The two names differ so that a mix-up is seen.
    o.InOutType = -1;
    o.InCK = QStringLiteral("门店仓");
    o.OutCK = QStringLiteral("加工仓");
    o.TotalPrice = 1234.5;
    o.BillMan = QStringLiteral("admin");
    o.Remark = QStringLiteral("盘亏");
    ASSERT_TRUE(bills::LoadControls(o, *w.Head(), *gDbAdo));
    EXPECT_EQ(Get(w, QStringLiteral("inck")), QStringLiteral("加工仓"));  // the issuing warehouse of an issue
    EXPECT_EQ(Get(w, QStringLiteral("inouttype")), QStringLiteral("出仓类"));
    EXPECT_EQ(Get(w, QStringLiteral("totalprice")), QStringLiteral("1234.5"));
    EXPECT_EQ(Get(w, QStringLiteral("remark")), QStringLiteral("盘亏"));
    o.InOutType = 1;
    EXPECT_TRUE(bills::SerilaControl(o, true, w.Head(), *gDbAdo));
    EXPECT_EQ(Get(w, QStringLiteral("inck")), QStringLiteral("门店仓"));
    // Without controls the call reports false for either value of the flag.
    EXPECT_FALSE(bills::SerilaControl(o, true, nullptr, *gDbAdo));
    EXPECT_FALSE(bills::SerilaControl(o, false, nullptr, *gDbAdo));
}

// A member grade whose discount was never set (stored 0 or empty, or a
// grade text without a number) gives no discount on a new bill; a ratio set
// on the grade is kept.
TEST_P(OrderHeadChecks, AMemberGradeWithoutADiscountTakesNone)
{
    // Covers a stored 0, a stored NULL and a real ratio of 0.9.
    Exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo, YHAgio) Values "
                        "(9101, 0, 'D0', '普通', 0, 0), (9102, 0, 'D1', '会员', 1, NULL), (9103, 0, 'D2', '金卡', 2, 0.9)"));
    dlgOrder& w = Open(46, 0);
    auto* box = new QComboBox(&w);
    // 散客 and 0.8折 carry ids that the insert above does not add. The first has no number in its
    // text and ends at 1, the second gets 0.8 from its text.
    for (const auto& [text, id] : {std::pair{"普通", 9101}, {"会员", 9102}, {"金卡", 9103}, {"散客", 9199}, {"0.8折", 9198}})
        AddComboItem(box, QString::fromUtf8(text), id);
    // Binds the box to the order's MemGrade, so that loading the head selects the grade in it. The
    // window is the box's parent and deletes it.
    ASSERT_NE(w.Head()->Add(box, QStringLiteral("memgradetest"), QStringLiteral("MemGrade")), nullptr);
    const struct {
        const char* grade;
        double agio;
    } cases[] = {{"普通", 1}, {"会员", 1}, {"金卡", 0.9}, {"散客", 1}, {"0.8折", 0.8}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.grade);
        clsOrder o;
        o.SetOrderType(46);
        o.MemGrade = QString::fromUtf8(k.grade);
        ASSERT_TRUE(bills::LoadControls(o, *w.Head(), *gDbAdo));
        EXPECT_EQ(box->currentText(), QString::fromUtf8(k.grade));
        // Loading also writes to the order: its Agio is set from the grade, and 1 means no
        // discount.
        EXPECT_DOUBLE_EQ(o.Agio, k.agio);
    }
}

// A member grade chosen in a bill's head gives the bill the grade's
// discount; a grade whose discount was never set (empty or 0) gives none:
// the head shows 1 and the lines keep their prices.
TEST_P(OrderHeadChecks, AGradeChosenInTheHeadWithoutADiscountGivesNone)
{
    // The grades of this test are rows of Mem_Grade, while the test before put its own into
    // Pub_TypeDetail.
    Exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio) Values (91, '普通', 0, 0), (92, '会员', 100, NULL), "
                        "(93, '金卡', 500, 0.9)"));
    Exec(QStringLiteral("Update Pub_CJB Set AgioFlag=1 Where Code='G1'"));
    dlgOrder& w = Open(46, 0);
    auto* box = new QComboBox(&w);
    for (const auto& [text, id] : {std::pair{"普通", 91}, {"会员", 92}, {"金卡", 93}})
        AddComboItem(box, QString::fromUtf8(text), id);
    ASSERT_NE(w.Head()->Add(box, QStringLiteral("memgradetest"), QStringLiteral("MemGrade")), nullptr);
    grid::Grid& g = *w.Lines()->grdPage;
    const int row = TypeGoods(w, QStringLiteral("G1"));
    // The line's sum before a grade is chosen, the base for each sum expected below.
    const double full = g.TextMatrix(row, g.ColIndex(QStringLiteral("SumP"))).toDouble();
    // With a sum of 0 every product below would be 0 and the comparisons would prove nothing.
    ASSERT_GT(full, 0);
    const struct {
        const char* grade;
        double agio;
    } cases[] = {{"金卡", 0.9}, {"普通", 1}, {"会员", 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.grade);
        const int at = box->findText(QString::fromUtf8(k.grade));
        box->setCurrentIndex(at);
        // Qt emits activated only for a person's choice, not for setCurrentIndex, so the signal is
        // sent by hand.
        emit box->activated(at);
        EXPECT_DOUBLE_EQ(w.Order()->Agio, k.agio);
        EXPECT_DOUBLE_EQ(Get(w, QStringLiteral("agio")).toDouble(), k.agio);
        // The sum is always taken from the full one: after 金卡 at 0.9, choosing 普通 must bring it
        // back to full, not leave it at nine tenths.
        EXPECT_DOUBLE_EQ(g.TextMatrix(row, g.ColIndex(QStringLiteral("SumP"))).toDouble(), full * k.agio);
    }
    Messages();
}

// Runs each test above once for each backend, so the SQL in them has to work on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, OrderHeadChecks, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
