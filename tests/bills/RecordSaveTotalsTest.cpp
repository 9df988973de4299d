// A record saved from the records window's details page or from its entry
// window while another workstation posts a bill of it: the record keeps the
// totals the bill left, unless the user typed one of them in the window.
#include "bills/BillOps.h"
#include "bills/PostScenario.h"
#include "bills/clsOrder.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "records/RecordsWindows.h"
#include "records/window/dlgCustomer.h"
#include "records/window/dlgCustomerShared.h"
#include "security/PasswordHash.h"
#include "tests/bills/PostingSupport.h"
#include "tests/records/entry/EntryEnv.h"
#include "tests/support/OpenWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

const QString kWarehouse = QStringLiteral("门店仓");

// The warnings and questions shown since the last look (the bill save's
// notice of success aside).
QStringList shownTexts()
{
    QStringList texts;
    for (const msgbox::Shown& s : msgbox::TakeShown())
        if (s.icon != msgbox::Icon::Information)
            texts << s.text;
    return texts;
}

// Vendor V1 (1 000 bought), customer C1 (75 sold), member M1 (500 paid onto
// the card), goods G1 with stock; every record in the groups the records
// window opens on.
constexpr const char* kShop = R"({
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}],
  "warehouses": ["门店仓"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
  "members": [{"id": 1, "code": "M1"}],
  "ops": [{"op":"new","bill":{"code":"R0","type":31,"party":"V1","in_ck":"门店仓"},"lines":[{"code":"G1","amount":100}]},
          {"op":"new","bill":{"code":"S0","type":41,"party":"C1","out_ck":"门店仓"},"lines":[{"code":"G1","amount":5,"origin_price":15}]},
          {"op":"member_pay","member":"M1","JFValue":500}]})";

class RecordSaveTotals : public entrytest::EntryDb {
protected:
    void SetUp() override
    {
        EntryDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterRecordsWindows();
        password::UseMinimalCost(true);
        for (const char* layout : {"2001", "3001", "3002"})
            SaveSettingValue(QStringLiteral("dlgCustomerCurGroupIndex") + QLatin1String(layout), 2);
        const post::Result r = post::Run(account->conn(), *gDbSys, posting::Json(kShop));
        ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
        for (const char* table : {"Pub_Vender", "Pub_Customer", "Member"})
            Exec(QStringLiteral("Update %1 Set GroupID = 2").arg(QLatin1String(table)));
        Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (7, 0, '07', '镜架', 1)"));
        Exec(QStringLiteral("Update Pub_CJB Set GroupID = 7"));
        other = account->openAnother();
    }
    void TearDown() override
    {
        testenv::DeleteOpenWindows<dlgCustomer>();
        other.reset();
        EntryDb::TearDown();
    }

    // Another workstation saves a bill of G1 as the bill window does: a
    // purchase receipt (31) from a vendor or a sales issue (41) to a
    // customer; a member's issue rolls up the member's totals with it.
    void postStockBill(int type, const QString& party, double amount, double price, int member = 0,
                       const QString& payment = {})
    {
        BillOps ops(*other, EngineOptions{}, nullptr);
        clsOrder order;
        order.SetOrderType(type);
        order.InOutType = type == 31 ? 1 : -1;
        (type == 31 ? order.InCK : order.OutCK) = kWarehouse;
        order.CustomerCode = party;
        (type == 31 ? order.Vender : order.Customer) = party == QLatin1String("V1") ? QStringLiteral("Vendor")
                                                                                    : QStringLiteral("Cust");
        order.ObjID = member;
        order.SKMode = payment;
        order.BillDate = QStringLiteral("2026-03-15");
        BillLines lines;
        lines.goods.push_back(posting::GoodsLine(QStringLiteral("G1"), amount, price));
        posting::TotalOf(order, lines);
        db::Transaction tx(*other);
        const OpOutcome out = ops.Save(order, lines);
        ASSERT_TRUE(out.done) << other->LastErrorText().toStdString();
        if (member) {
            ASSERT_TRUE(ops.engine().UpdateMemberTotals(QStringLiteral("jxc_iock"), member, QStringLiteral("M1")));
        }
        ASSERT_TRUE(tx.Commit());
    }
    // Another workstation takes a payment onto member M1's card.
    void postMemberPayment(double money, double points)
    {
        BillOps ops(*other, EngineOptions{}, nullptr);
        db::Transaction tx(*other);
        const int id = other->Scalar(QStringLiteral("Select Coalesce(Max(ID), 0) + 1 From Mem_Pay")).toInt();
        ASSERT_TRUE(other->Execute(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue, JF) Values (?, 1, 'M1', ?, ?)"),
                                   {id, money, points}));
        ASSERT_TRUE(ops.engine().UpdateMemberTotals(QStringLiteral("mem_pay"), 1, QStringLiteral("M1")));
        ASSERT_TRUE(tx.Commit());
    }

    // The columns as stored, numbers in plain form.
    QStringList stored(const QString& table, const QString& code, const QStringList& columns)
    {
        QStringList out;
        for (const QString& c : columns) {
            const QVariant v = Scalar(QStringLiteral("Select %1 From %2 Where Code = ?").arg(c, table), {code});
            bool number = false;
            const double d = v.toString().toDouble(&number);
            out << c + QLatin1Char('=') + (number ? QString::number(d) : v.toString());
        }
        return out;
    }

    dlgCustomer* openKind(int softId, int msgId)
    {
        auto* w = new dlgCustomer;
        w->Init(softId, nullptr);
        w->SetMsgID(msgId);
        w->show();
        return w;
    }
    // Types into a text box of the details page as a person would.
    static void typeInto(forms::ControlItem* item, const QString& text)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->txtBox, nullptr) << item->FieldName.toStdString();
        item->txtBox->setFocus();
        item->txtBox->selectAll();
        QTest::keyClick(item->txtBox, Qt::Key_Delete);
        QTest::keyClicks(item->txtBox, text);
    }
    static void pressSave(dlgCustomer& w)
    {
        QTest::mouseClick(w.tbrPropEx->widgetForAction(customerwin::toolAction(w.tbrPropEx, QStringLiteral("Edit"))),
                          Qt::LeftButton);
    }
    // Chooses an entry of a drop-down field as a person would.
    static void choose(forms::ControlItem* item, const QString& entry)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->cmbBox, nullptr) << item->FieldName.toStdString();
        // The list is filled as the box takes the focus.
        QWidget* window = item->cmbBox->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        item->cmbBox->setFocus();
        const int index = item->cmbBox->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        item->cmbBox->setCurrentIndex(index);
        emit item->cmbBox->activated(index);
    }

    std::unique_ptr<db::Connection> other;
};

const QStringList kPartyTotals{QStringLiteral("TotalJE"), QStringLiteral("TotalYSFMoney"), QStringLiteral("TotalWSFMoney")};
const QStringList kMemberTotals{QStringLiteral("TotalJE"),    QStringLiteral("TotalJF"), QStringLiteral("TotalXF"),
                                QStringLiteral("TotalXFCZK"), QStringLiteral("MemGrade"), QStringLiteral("YHAgio")};

enum class Window { Details, Entry };

// One record kind saved with an unrelated field changed while its bill is posted.
struct KindCase {
    const char* name;
    int softId;
    int msgId;
    const char* table;
    const char* code;
    const char* field;  // the field changed in the window
    Window window;
    bool heldToWarehouse;  // a clerk who may not see the whole shop's totals
};

TEST_P(RecordSaveTotals, ASavedRecordKeepsTheTotalsABillPostedWhileItWasOpen)
{
    const KindCase cases[] = {
        {"vendor, details", 1, 1243, "Pub_Vender", "V1", "LinkMan", Window::Details, false},
        {"vendor, entry", 1, 1243, "Pub_Vender", "V1", "LinkMan", Window::Entry, false},
        {"customer, details", 2, 1242, "Pub_Customer", "C1", "Phone", Window::Details, false},
        {"customer, entry", 2, 1242, "Pub_Customer", "C1", "Phone", Window::Entry, false},
        {"member, details", 3, 1704, "Member", "M1", "Phone", Window::Details, false},
        {"member, entry", 3, 1704, "Member", "M1", "Phone", Window::Entry, false},
        {"customer, details, clerk of a warehouse", 2, 1242, "Pub_Customer", "C1", "Phone", Window::Details, true},
        {"customer, entry, clerk of a warehouse", 2, 1242, "Pub_Customer", "C1", "Phone", Window::Entry, true},
    };
    int n = 0;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QLatin1String(c.table), code = QLatin1String(c.code), field = QLatin1String(c.field);
        const QStringList columns = table == QLatin1String("Member") ? kMemberTotals : kPartyTotals;
        Exec(QStringLiteral("Delete From Sys_Permission Where RoleID = 102060"));
        if (c.heldToWarehouse)
            Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, 102060, ?)"),
                 {gUserID, QStringLiteral("|%1|").arg(Scalar(QStringLiteral("Select ID From JXC_CK Where Name = ?"), {kWarehouse}).toInt())});
        const QStringList before = stored(table, code, columns);
        const QString typed = QStringLiteral("0571-%1").arg(++n);
        QStringList afterBill;
        const auto postBill = [&] {
            if (table == QLatin1String("Pub_Vender")) {
                postStockBill(31, code, 10, 12);
            } else if (table == QLatin1String("Pub_Customer")) {
                postStockBill(41, code, 2, 15);
            } else {
                // Points past the silver grade, and a sale paid from the card.
                postMemberPayment(300, 1500);
                postStockBill(41, QStringLiteral("C1"), 1, 20, 1, QStringLiteral("储值卡扣除"));
            }
            afterBill = stored(table, code, columns);
        };

        dlgCustomer* w = openKind(c.softId, c.msgId);
        ASSERT_EQ(w->grdPage->Rows(), w->grdPage->FixedRows() + 1);
        ASSERT_TRUE(w->mCtrlItems);
        if (c.window == Window::Details) {
            postBill();
            typeInto(w->mCtrlItems->GetItem(field), typed);
            pressSave(*w);
            // The page shows the sum the bill left, where the user may see it.
            const forms::ControlItem* sum = w->mCtrlItems->GetItem(QStringLiteral("TotalJE"));
            ASSERT_NE(sum, nullptr);
            EXPECT_EQ(sum->Text().isEmpty() ? QString() : QStringLiteral("TotalJE=") + QString::number(sum->Text().toDouble()),
                      c.heldToWarehouse ? QString() : afterBill.first());
        } else {
            entrytest::WhenEntryShown([&](records::dlgInputEx& dlg) {
                postBill();
                entrytest::Type(dlg, field, typed);
                entrytest::Press(dlg, QStringLiteral("OK"));
            });
            w->WinCmdMsg(1344);
        }
        EXPECT_EQ(shownTexts(), QStringList{});
        EXPECT_EQ(Scalar(QStringLiteral("Select %1 From %2 Where Code = ?").arg(field, table), {code}).toString(), typed);
        ASSERT_NE(afterBill, before) << "the bill changed nothing";
        EXPECT_EQ(stored(table, code, columns), afterBill);
        delete w;
    }
}

// A value the user changes in the window is stored, whatever the bill did to
// it meanwhile; the totals the user left alone keep what the bill left.
TEST_P(RecordSaveTotals, ATotalTypedInTheWindowIsStored)
{
    // The shop's layout offers the points for editing.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblField Set IsLocked = 0 Where ObjID = 3002 And Code = 'TotalJF'")));
    const struct {
        const char* name;
        Window window;
        const char* field;
        const char* value;  // typed; chosen for a drop-down
        QStringList changed;  // the columns that take the user's value
    } cases[] = {
        {"grade chosen, entry", Window::Entry, "MemGrade", "金卡会员", {"MemGrade=金卡会员", "YHAgio=0.9"}},
        {"grade chosen, details", Window::Details, "MemGrade", "钻石会员", {"MemGrade=钻石会员", "YHAgio=0.85"}},
        {"points typed, entry", Window::Entry, "TotalJF", "7000", {"TotalJF=7000"}},
        {"points typed, details", Window::Details, "TotalJF", "8000", {"TotalJF=8000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = QLatin1String(c.field), value = QString::fromUtf8(c.value);
        QStringList expected;
        const auto postBill = [&] {
            postMemberPayment(300, 1500);
            postStockBill(41, QStringLiteral("C1"), 1, 120, 1, QStringLiteral("储值卡扣除"));
            expected = stored(QStringLiteral("Member"), QStringLiteral("M1"), kMemberTotals);
            for (const QString& typed : c.changed)
                for (QString& column : expected)
                    if (column.section(QLatin1Char('='), 0, 0) == typed.section(QLatin1Char('='), 0, 0))
                        column = typed;
        };
        const auto edit = [&](forms::ControlItem* item) {
            if (item && item->cmbBox)
                choose(item, value);
            else
                typeInto(item, value);
        };
        dlgCustomer* w = openKind(3, 1704);
        ASSERT_TRUE(w->mCtrlItems);
        if (c.window == Window::Details) {
            postBill();
            edit(w->mCtrlItems->GetItem(field));
            pressSave(*w);
        } else {
            entrytest::WhenEntryShown([&](records::dlgInputEx& dlg) {
                postBill();
                edit(entrytest::Field(dlg, field));
                entrytest::Press(dlg, QStringLiteral("OK"));
            });
            w->WinCmdMsg(1344);
        }
        EXPECT_EQ(shownTexts(), QStringList{});
        EXPECT_EQ(stored(QStringLiteral("Member"), QStringLiteral("M1"), kMemberTotals), expected);
        delete w;
    }
}

// A grade whose discount was never set (empty or 0) gives the member none,
// whether the grade is chosen in the member's entry window or reached by the
// points a payment brings: the member's 折扣 shows and stores 1.
TEST_P(RecordSaveTotals, AGradeWithoutADiscountGivesTheMemberNone)
{
    Exec(QStringLiteral("Update Mem_Grade Set Agio = NULL Where Name = '银卡会员'"));
    Exec(QStringLiteral("Update Mem_Grade Set Agio = 0 Where Name = '金卡会员'"));
    const auto discount = [this] { return Scalar(QStringLiteral("Select YHAgio From Member Where Code = 'M1'")).toDouble(); };
    for (const char* grade : {"银卡会员", "金卡会员"}) {
        SCOPED_TRACE(grade);
        Exec(QStringLiteral("Update Member Set YHAgio = 0.5, MemGrade = ''"));
        dlgCustomer* w = openKind(3, 1704);
        QString shown;
        entrytest::WhenEntryShown([&](records::dlgInputEx& dlg) {
            choose(entrytest::Field(dlg, QStringLiteral("MemGrade")), QString::fromUtf8(grade));
            shown = entrytest::Field(dlg, QStringLiteral("YHAgio"))->Text();
            entrytest::Press(dlg, QStringLiteral("OK"));
        });
        w->WinCmdMsg(1344);
        EXPECT_EQ(shown, QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(discount(), 1);
        delete w;
    }
    // Points that reach the silver grade (above 1000), then the gold one (above 5000).
    for (const double points : {1500.0, 4000.0}) {
        Exec(QStringLiteral("Update Member Set YHAgio = 0.5"));
        postMemberPayment(0, points);
        EXPECT_DOUBLE_EQ(discount(), 1) << points;
    }
    EXPECT_EQ(Scalar(QStringLiteral("Select MemGrade From Member Where Code = 'M1'")).toString(), QStringLiteral("金卡会员"));
}

// The details page saved twice: the points typed and stored by the first
// save count as loaded, so a bill after it is not undone by the second.
TEST_P(RecordSaveTotals, ATypedTotalOnceStoredIsNotWrittenAgain)
{
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblField Set IsLocked = 0 Where ObjID = 3002 And Code = 'TotalJF'")));
    dlgCustomer* w = openKind(3, 1704);
    ASSERT_TRUE(w->mCtrlItems);
    typeInto(w->mCtrlItems->GetItem(QStringLiteral("TotalJF")), QStringLiteral("7000"));
    pressSave(*w);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select TotalJF From Member Where Code = 'M1'")).toDouble(), 7000);
    postMemberPayment(0, 100);
    const double afterBill = Scalar(QStringLiteral("Select TotalJF From Member Where Code = 'M1'")).toDouble();
    typeInto(w->mCtrlItems->GetItem(QStringLiteral("Phone")), QStringLiteral("0571-9"));
    pressSave(*w);
    EXPECT_EQ(shownTexts(), QStringList{});
    EXPECT_EQ(Scalar(QStringLiteral("Select Phone From Member Where Code = 'M1'")).toString(), QStringLiteral("0571-9"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select TotalJF From Member Where Code = 'M1'")).toDouble(), afterBill);
}

// Goods are edited in the entry window of their layout, as the goods window
// opens it: a receipt moves the cost meanwhile; a cost typed in is stored.
TEST_P(RecordSaveTotals, GoodsKeepTheCostAReceiptLeftUnlessOneIsTyped)
{
    const struct {
        const char* name;
        const char* field;
        const char* value;
    } cases[] = {
        {"model changed", "XHType", "52-18"},
        {"cost typed", "CostPrice", "9"},
    };
    const int goods = Scalar(QStringLiteral("Select ID From Pub_CJB Where Code = 'G1'")).toInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = QLatin1String(c.field), value = QLatin1String(c.value);
        auto list = entrytest::ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")}, 1);
        entrytest::SetGridText(*list, 1, QStringLiteral("ID"), QString::number(goods));
        list->SetRow(1);
        const auto cost = [this] { return Scalar(QStringLiteral("Select CostPrice From Pub_CJB Where Code = 'G1'")).toDouble(); };
        const double before = cost();
        double afterBill = 0;
        entrytest::WhenEntryShown([&](records::dlgInputEx& dlg) {
            postStockBill(31, QStringLiteral("V1"), 10, 2 * before);
            afterBill = cost();
            entrytest::Type(dlg, field, value);
            entrytest::Press(dlg, QStringLiteral("OK"));
        });
        EXPECT_EQ(records::ObjectAddEdit(3, 0, list.get(), 4, QStringLiteral("Pub_CJB"), QString(), nullptr,
                                         QStringLiteral("Pub_CJGroup"), 0, &acc(), 0, 0),
                  1);
        EXPECT_EQ(shownTexts(), QStringList{});
        EXPECT_EQ(stored(QStringLiteral("Pub_CJB"), QStringLiteral("G1"), {field}), QStringList{field + QLatin1Char('=') + value});
        ASSERT_GT(afterBill, before) << "the receipt moved no cost";
        EXPECT_DOUBLE_EQ(cost(), field == QLatin1String("CostPrice") ? value.toDouble() : afterBill);
    }
}

// A new record still stores the values it starts with.
TEST_P(RecordSaveTotals, ANewRecordStoresItsStartingValues)
{
    auto list = entrytest::ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")});
    entrytest::WhenEntryShown([](records::dlgInputEx& dlg) {
        entrytest::Type(dlg, QStringLiteral("Code"), QStringLiteral("G2"));
        entrytest::Type(dlg, QStringLiteral("Name"), QStringLiteral("G2"));
        entrytest::Type(dlg, QStringLiteral("CostPrice"), QStringLiteral("12"));
        entrytest::Type(dlg, QStringLiteral("SalePrice"), QStringLiteral("20"));
        entrytest::Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(records::ObjectAddEdit(2, 7, list.get(), 4, QStringLiteral("Pub_CJB"), QString(), nullptr,
                                     QStringLiteral("Pub_CJGroup"), 0, &acc(), 0, 0),
              1);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select CostPrice From Pub_CJB Where Code = 'G2'")).toDouble(), 12);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("Select SalePrice From Pub_CJB Where Code = 'G2'")).toDouble(), 20);

    // A new member from the records window: no bill of it, totals of nothing.
    dlgCustomer* w = openKind(3, 1704);
    entrytest::WhenEntryShown([](records::dlgInputEx& dlg) {
        entrytest::Type(dlg, QStringLiteral("Code"), QStringLiteral("M2"));
        entrytest::Type(dlg, QStringLiteral("Name"), QStringLiteral("M2"));
        entrytest::Press(dlg, QStringLiteral("OK"));
    });
    w->WinCmdMsg(1332);
    EXPECT_EQ(stored(QStringLiteral("Member"), QStringLiteral("M2"), kMemberTotals.mid(0, 4)),
              (QStringList{QStringLiteral("TotalJE=0"), QStringLiteral("TotalJF=0"), QStringLiteral("TotalXF=0"),
                           QStringLiteral("TotalXFCZK=0")}));
}

// Bills find a party by its code and name: the details page, as the entry
// window, keeps both for a party that bills use, and says why; so does its list.
TEST_P(RecordSaveTotals, ThePartyABillUsesKeepsItsCodeAndNameInTheRecordsWindow)
{
    const struct {
        int softId, msgId;
        const char *table, *code, *field, *typed;
    } cases[] = {
        {2, 1242, "Pub_Customer", "C1", "Name", "Renamed"},
        {2, 1242, "Pub_Customer", "C1", "Code", "C9"},
        {1, 1243, "Pub_Vender", "V1", "Name", "Renamed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.field);
        const QString table = QLatin1String(c.table), field = QLatin1String(c.field);
        const QString before = Scalar(QStringLiteral("Select %1 From %2").arg(field, table)).toString();
        dlgCustomer* w = openKind(c.softId, c.msgId);
        ASSERT_TRUE(w->mCtrlItems);
        typeInto(w->mCtrlItems->GetItem(field), QLatin1String(c.typed));
        pressSave(*w);
        const QStringList shown = shownTexts();
        ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.first().contains(QStringLiteral("不能修改编码和名称"))) << shown.first().toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("Select %1 From %2").arg(field, table)).toString(), before);
        delete w;
    }
    // Typed into the name's cell of the list, the same.
    dlgCustomer* w = openKind(2, 1242);
    grid::Grid& g = *w->grdPage;
    g.SetRow(g.FixedRows());
    g.setFocus();
    g.SetCol(g.ColIndex(QStringLiteral("Name")));
    QTest::keyClick(&g, Qt::Key_Backspace);
    ASSERT_TRUE(g.IsEditing());
    g.SetEditText(QStringLiteral("Renamed"));
    g.FinishEditing();
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("不能修改编码和名称"))) << shown.first().toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("Select Name From Pub_Customer")).toString(), QStringLiteral("Cust"));
    delete w;
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordSaveTotals, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
