/*
 * Pins the rules of the line area that need no database: discount lists, menu kinds and entries,
 * label pack sizes, batch numbers, editable cells and scanned code lines, and then the price
 * dialog. The rules are free functions, so their tests pass plain values in and compare what comes
 * back, mostly from tables. The menu tests fill a MenuContext, which stands for the bill and its
 * current line, and look at the entries built from it. The dialog tests share a fixture that opens
 * dlgPrice on a known line and plays the user leaving a box.
 */
#include "bills/lines/LineRules.h"
#include "bills/lines/dlgPrice.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/ParmSet.h"
#include "shell/FrontDeskCommands.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QLineEdit>
#include <QString>
#include <QStringList>

namespace {

using namespace bills::lines;

// One lookup: the goods group, the discount to fall back on, the list as stored text in the form
// "group:ratio;", and the discount that must result.
struct AgioCase {
    const char* group;
    double dft;
    const char* list;
    double expect;
};

class AgioList : public ::testing::TestWithParam<AgioCase> {};

TEST_P(AgioList, GroupRatioOrTheDefault)
{
    // The literals hold Chinese names as UTF-8 bytes, so they are decoded with fromUtf8;
    // fromLatin1 would turn each byte into a character of its own.
    const AgioCase c = GetParam();
    EXPECT_DOUBLE_EQ(AgioFromList(QString::fromUtf8(c.group), c.dft, QString::fromUtf8(c.list)), c.expect)
        << c.group << " in " << c.list;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgioList,
    ::testing::Values(AgioCase{"镜架", 0.9, "", 0.9},                          // no list: the head discount
                      AgioCase{"镜架", 0.9, "镜架:0.8;镜片:0.7;", 0.8},
                      AgioCase{"镜片", 0.9, "镜架:0.8;镜片:0.7;", 0.7},
                      AgioCase{"太阳镜", 0.9, "镜架:0.8;镜片:0.7;", 0.9},      // not listed
                      AgioCase{"镜片", 0.9, "镜架:0.8;镜片:0.7", 0.9},         // last entry without ";": skipped
                      AgioCase{"镜架", 0.9, "镜架:abc;镜片:0.7;", 0.9},       // no number: skipped
                      AgioCase{"镜架", 0.9, "镜架:0;", 0.9},                  // 0 never makes goods free
                      AgioCase{"镜架", 0.9, "镜架0.8;", 0.9},                 // no ":"
                      AgioCase{"镜", 0.9, "镜架:0.8;镜:0.6;", 0.6},           // names compare whole
                      AgioCase{"", 0.9, "镜架:0.8;", 0.9},                    // no group: the default
                      AgioCase{"镜架", 0.9, " 镜架 : 0.85 ;", 0.85}));

struct MenuKindCase {
    int msgId;
    int gridType;
    int kind;
};

class MenuKind : public ::testing::TestWithParam<MenuKindCase> {};

// The command is looked at before the grid type: grid 2205 alone gives kind 6, but the Booking
// step on the same grid gives 7. With command 0 the grid type decides, and types without a menu of
// their own, such as 5 and 9, give 0.
TEST_P(MenuKind, ByCommandThenGridType)
{
    const MenuKindCase c = GetParam();
    EXPECT_EQ(LineMenuKind(c.msgId, c.gridType), c.kind) << c.msgId << "/" << c.gridType;
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuKind,
                         ::testing::Values(MenuKindCase{shell::StepId(shell::FrontDeskStep::Booking), 2205, 7}, MenuKindCase{1163, 2205, 6}, MenuKindCase{0, 7, 1}, MenuKindCase{0, 8, 1},
                                           MenuKindCase{0, 10, 2}, MenuKindCase{0, 11, 2}, MenuKindCase{0, 28, 9},
                                           MenuKindCase{0, 2205, 6}, MenuKindCase{0, 2107, 5},
                                           MenuKindCase{0, 2113, 7}, MenuKindCase{0, 5, 0}, MenuKindCase{0, 9, 0}));

TEST(LineMenus, DetailGridKind)
{
    EXPECT_EQ(DetailMenuKind(90), 8);
    EXPECT_EQ(DetailMenuKind(92), 10);
}

// Reduces a menu to its ids in order, so that one comparison catches a missing, an extra and a
// misplaced entry.
QList<int> lineMenuIds(const QList<MenuEntry>& entries)
{
    QList<int> out;
    for (const MenuEntry& e : entries)
        out << e.id;
    return out;
}

TEST(LineMenus, EntriesFollowTheBill)
{
    MenuContext receipt;
    receipt.orderType = 31;
    // A receipt gets the five common entries and then its own 31, 32 and 15; the money bill below,
    // with the same kind 0, stops after the five.
    EXPECT_EQ(lineMenuIds(MenuEntries(0, receipt)), (QList<int>{1060, 1062, 1061, 1262, 1261, 31, 32, 15}));

    MenuContext money;
    money.lineKind = 2;
    money.orderType = 81;
    EXPECT_EQ(lineMenuIds(MenuEntries(1, money)), (QList<int>{11, 12, 13, 1261}));
    EXPECT_EQ(lineMenuIds(MenuEntries(0, money)), (QList<int>{1060, 1062, 1061, 1262, 1261}));

    MenuContext take;
    take.orderType = 56;
    const QList<MenuEntry> m = MenuEntries(9, take);
    EXPECT_EQ(lineMenuIds(m), (QList<int>{1060, 1062, 1061, 1262, 1261, 33, 34, 31, 32}));
    // Index 5 is entry 33, the first after the common five; its group mark sets the bill's own
    // commands apart from them.
    EXPECT_TRUE(m.at(5).group);
    EXPECT_EQ(m.at(5).caption, QStringLiteral("自动盘点"));

    MenuContext desk;
    desk.currentIsData = false;
    // Kind 6 has no entries while the current row is not a data row, whatever else the context
    // says.
    EXPECT_TRUE(MenuEntries(6, desk).isEmpty());
    desk.currentIsData = true;
    desk.mtlType = 1;
    desk.stopJS = 1;
    // The entry at index 4 depends on two fields: stopJS 1 gives it this caption, and mtlType 0
    // disables it, though it keeps its place so that the later indexes do not move.
    EXPECT_EQ(MenuEntries(6, desk).at(4).caption, QStringLiteral("重新计时"));
    desk.mtlType = 0;
    EXPECT_FALSE(MenuEntries(6, desk).at(4).enabled);
    EXPECT_TRUE(MenuEntries(4, desk).isEmpty());
}

// Before a menu shows: a line is returned only when stored, with a quantity
// above 0 and not returned already; at the front desk a stored line is not
// deleted. Other lines, menus and commands keep their entries as built.
TEST(LineMenus, ReturnAndDeleteFollowTheCurrentLine)
{
    // Id 11 is the return entry of kind 6 and the add entry of kind 1; id 1062 deletes. The rows
    // start from a line that may be returned (amount 2, tdFlag 0, saved) and mostly change one
    // value, so a failing row names the condition that broke.
    struct Case {
        const char* what;
        int kind;
        bool frontDesk;
        int lineKind;
        bool hasLine;
        double amount;
        int tdFlag;
        bool saved;
        int id;
        bool enabled;
    } cases[] = {
        {"stored line returns", 6, true, 1, true, 2, 0, true, 11, true},
        {"unsaved line does not return", 6, true, 1, true, 2, 0, false, 11, false},
        {"returned line does not return", 6, true, 1, true, 2, 1, true, 11, false},
        {"negative copy does not return", 6, true, 1, true, -2, 0, true, 11, false},
        {"zero quantity does not return", 6, true, 1, true, 0, 0, true, 11, false},
        {"unsaved line deletes", 6, true, 1, true, 2, 0, false, 1062, true},
        {"stored line does not delete", 6, true, 1, true, 2, 0, true, 1062, false},
        {"without a line the entry stays", 6, true, 1, false, 0, 0, true, 1062, true},
        {"outside the front desk a stored line deletes", 0, false, 1, true, 2, 0, true, 1062, true},
        {"money lines add", 1, false, 2, true, 0, 0, false, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuContext ctx;
        ctx.frontDesk = c.frontDesk;
        ctx.lineKind = c.lineKind;
        ctx.mtlType = 0;
        ctx.hasLine = c.hasLine;
        ctx.amount = c.amount;
        ctx.tdFlag = c.tdFlag;
        ctx.isSaved = c.saved;
        // Without this flag a row would pass unnoticed if its id were no longer in the menu, since
        // the comparison inside the loop would not run.
        bool found = false;
        for (const MenuEntry& e : MenuEntries(c.kind, ctx))
            if (e.id == c.id) {
                found = true;
                EXPECT_EQ(e.enabled, c.enabled);
            }
        EXPECT_TRUE(found);
    }
    MenuContext header;
    header.currentIsData = false;
    header.hasLine = true;
    // An empty result means that the entry stays as it was built. The row type wins over hasLine
    // here: the line is set, but the row is no data row.
    EXPECT_FALSE(CmdBarsUpdate(11, header).has_value());
}

TEST(LineRules, RelOrderTypes)
{
    for (int t : {1, 31, 41, 42, 71, 81, 9, 4704})
        EXPECT_TRUE(IsExistRelOrder(t)) << t;
    for (int t : {57, 56, 3, 47})
        EXPECT_FALSE(IsExistRelOrder(t)) << t;
}

// Expected sizes of one label: under the first rule set, then under the second for goods coming in
// and going out. A size of 0 means that the rule set does not know the code.
struct PackCase {
    const char* code;
    int first;
    int secondIn;
    int secondOut;
};

class PackSizes : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackSizes, ByLengthAndBeginning)
{
    const PackCase c = GetParam();
    const QString code = QString::fromLatin1(c.code);
    EXPECT_EQ(AntiPackSize(code), c.first) << c.code;
    EXPECT_EQ(AntiPackSizeEx(code, true), c.secondIn) << c.code;
    EXPECT_EQ(AntiPackSizeEx(code, false), c.secondOut) << c.code;
}

// In the second set the direction matters for 8 characters: a leading 9 gives 20 in and 48 out, a
// leading 8 the reverse. Ten characters go by the first two digits, so 11 and 21 give 36, but 12
// and 22 give 24. Of the twelve-character codes, those ending in 00 count a whole pack, 5 or 12 by
// the first digit, and the one ending in 12 counts a single piece.
INSTANTIATE_TEST_SUITE_P(Cases, PackSizes,
                         ::testing::Values(PackCase{"91234567", 48, 20, 48}, PackCase{"81234567", 48, 48, 20},
                                           PackCase{"71234567", 48, 48, 48}, PackCase{"123456789", 96, 0, 0},
                                           PackCase{"1100000001", 12, 36, 36}, PackCase{"2100000001", 12, 36, 36},
                                           PackCase{"1200000001", 12, 24, 24}, PackCase{"2200000001", 12, 24, 24},
                                           PackCase{"3300000001", 12, 12, 12}, PackCase{"12345678901", 12, 0, 0},
                                           PackCase{"912345678900", 0, 5, 5}, PackCase{"812345678900", 0, 12, 12},
                                           PackCase{"812345678912", 0, 1, 1}, PackCase{"1234567", 0, 0, 0}));

TEST(BatchNumbers, GreatestNumericValue)
{
    EXPECT_EQ(GreatestBatchNumber({}), 0);
    EXPECT_EQ(GreatestBatchNumber({"00000007", "00000012"}), 12);
    // Text order would put "9" last; the value counts.
    EXPECT_EQ(GreatestBatchNumber({"9", "00000012"}), 12);
    // Halves round to the even number, so 12.5 gives 12 while 13.5 gives 14. Text that is no
    // number is passed over and does not spoil the rest.
    EXPECT_EQ(GreatestBatchNumber({"12.5"}), 12);
    EXPECT_EQ(GreatestBatchNumber({"13.5"}), 14);
    EXPECT_EQ(GreatestBatchNumber({"ABC", "", "00000003"}), 3);
    // The text is padded with zeros to eight digits; a longer number is kept whole, not cut.
    EXPECT_EQ(BatchNumberText(13), QStringLiteral("00000013"));
    EXPECT_EQ(BatchNumberText(123456789), QStringLiteral("123456789"));
}

TEST(LineRules, EditableGoodsCells)
{
    // The bool closes OriginPrice when true but leaves Amount and Agio open; a last argument of 2
    // closes Amount. SumP and CLName stay closed even with both at their mildest.
    EXPECT_TRUE(GoodsCellEditable("Amount", true, 0));
    EXPECT_FALSE(GoodsCellEditable("Amount", true, 2));
    EXPECT_TRUE(GoodsCellEditable("Agio", true, 0));
    EXPECT_FALSE(GoodsCellEditable("OriginPrice", true, 0));
    EXPECT_TRUE(GoodsCellEditable("OriginPrice", false, 0));
    EXPECT_FALSE(GoodsCellEditable("SumP", false, 0));
    EXPECT_FALSE(GoodsCellEditable("CLName", false, 0));
    EXPECT_TRUE(FrontDeskCellEditable("Price"));
    EXPECT_FALSE(FrontDeskCellEditable("Amount"));
}

TEST(LineRules, CodeLines)
{
    QString code;
    double q = 0;
    EXPECT_TRUE(SplitCodeLine("6901", ",", code, q));
    EXPECT_EQ(code, "6901");
    // A line without a separator means a quantity of 1. Once the separator is there a number must
    // follow, so "6901," is refused just like "6901,abc".
    EXPECT_EQ(q, 1);
    EXPECT_TRUE(SplitCodeLine("6901,3", ",", code, q));
    EXPECT_EQ(q, 3);
    EXPECT_TRUE(SplitCodeLine("6901\t2.5", "\t", code, q));
    EXPECT_EQ(q, 2.5);
    EXPECT_FALSE(SplitCodeLine("6901,abc", ",", code, q));
    EXPECT_FALSE(SplitCodeLine("6901,", ",", code, q));
    EXPECT_EQ(SeparatorOf(QStringLiteral("逗号")), ",");
    EXPECT_EQ(SeparatorOf(QStringLiteral("Tab键")), "\t");
    EXPECT_EQ(ScanLogFileName(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5))), "24-05-17_143005.txt");
}

// The price dialog on a line of 2 at 100, 17 % tax.
class PriceDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The number of decimals is a global, so it is set before the line is priced; otherwise
        // the expected texts would depend on what ran earlier.
        gMoneyLen = 2;
        line.SetAmount(2);
        line.Cess = 17;
        line.SetOriginPrice(100);
        line.SetAgio(1);
        d.Init(line);
        d.show();
    }
    // Setting the text from code does not make Qt report the edit as finished, so the handler for
    // leaving a box is called directly.
    void Leave(QLineEdit* box, const char* text)
    {
        box->setText(QString::fromLatin1(text));
        d.BoxLeft(box);
    }
    clsMtl line;
    dlgPrice d;
};

TEST_F(PriceDialog, ShowsWhatTheLineCosts)
{
    EXPECT_EQ(d.mRet, 2);
    EXPECT_EQ(d.txtCJPrice->text(), "100");
    // The tax goes on top of the price: 100 at 17 % is 117. For the amount of 2 that makes 200 of
    // goods, 34 of tax and 234 in all.
    EXPECT_EQ(d.txtPrice->text(), "117");
    EXPECT_EQ(d.txtHK->text(), "200");
    EXPECT_EQ(d.txtSumCess->text(), "34");
    EXPECT_EQ(d.txtSumP->text(), "234");
}

// A discount of 0 counts as none: the dialog shows the total the line keeps.
TEST_F(PriceDialog, ANoughtDiscountShowsTheTotalTheLineKeeps)
{
    Leave(d.txtAgio, "0");
    EXPECT_EQ(d.txtCJPrice->text(), "100");
    EXPECT_EQ(d.txtSumP->text(), "234");
    EXPECT_DOUBLE_EQ(d.mcMtl->SumP(), 234);
    // The same rule must hold when the line already carries the 0 on opening, not just when it is
    // typed in.
    line.SetAgio(0);
    dlgPrice opened;
    opened.Init(line);
    opened.show();
    EXPECT_EQ(opened.txtSumP->text(), "234");
}

// A discount outside 0 to 1 is refused with a message; the copy keeps its own.
TEST_F(PriceDialog, ADiscountOutsideItsRangeIsRefused)
{
    // Drops messages left from before, so that the count of 1 in the loop belongs to the value
    // just typed.
    msgbox::TakeShown();
    for (const char* typed : {"200.2", "1.01", "-0.5"}) {
        Leave(d.txtAgio, typed);
        EXPECT_EQ(d.txtAgio->text(), "1") << typed;
        EXPECT_EQ(d.txtCJPrice->text(), "100") << typed;
        EXPECT_EQ(msgbox::TakeShown().size(), 1) << typed;
    }
    // 1 is the upper end of the range and is still accepted, without a message.
    Leave(d.txtAgio, "1");
    Leave(d.txtAgio, "0.85");
    EXPECT_EQ(d.txtCJPrice->text(), "85");
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_F(PriceDialog, EditsFollowEachOther)
{
    Leave(d.txtAgio, "0.8");
    EXPECT_EQ(d.txtCJPrice->text(), "80");
    // 80 plus 17 % is 93.6, and twice that is the 187.2 below.
    EXPECT_EQ(d.txtPrice->text(), "93.6");
    EXPECT_EQ(d.txtHK->text(), "160");
    EXPECT_EQ(d.txtSumCess->text(), "27.2");
    EXPECT_EQ(d.txtSumP->text(), "187.2");
    Leave(d.txtCJPrice, "90");
    EXPECT_EQ(d.txtAgio->text(), "0.9");
    Leave(d.txtOriginPrice, "125");
    // A price with tax is worked backwards: 117 / 1.17 gives 100, and 100 of the original 125
    // gives the discount 0.8.
    Leave(d.txtPrice, "117");
    EXPECT_EQ(d.txtCJPrice->text(), "100");
    EXPECT_EQ(d.txtAgio->text(), "0.8");
    // Text that is no number counts as 0, and the original price goes to 0 along with it.
    Leave(d.txtCJPrice, "abc");
    EXPECT_EQ(d.txtOriginPrice->text(), "0");
    EXPECT_EQ(d.txtCJPrice->text(), "0");
    // The caller's line is never changed; cancelling leaves mRet at 2.
    d.reject();
    EXPECT_EQ(d.mRet, 2);
    // The dialog works on its own copy, which stood at 0 by now, while the line keeps its 100.
    EXPECT_DOUBLE_EQ(line.CJPrice(), 100);
}

}  // namespace
