/*
 * Checks how a bill head starts out, what setting its type does to it, the amounts it derives and
 * what a copy takes over. The tests share nothing: each builds its own heads. The type goes
 * through SetOrderType because that call also raises HasSCD or HasCW, while the amounts are plain
 * fields that WSFMoney and GetZLMoney work from when called.
 */
#include "bills/clsOrder.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(clsOrder, NewHeadIsEmpty)
{
    const clsOrder h;
    EXPECT_EQ(h.Agio, 0.0);
    EXPECT_EQ(h.CheckFlag, 0);
    EXPECT_EQ(h.OperType, 0);
    EXPECT_EQ(h.OrderType(), 0);
    EXPECT_TRUE(h.Code.isEmpty());
    EXPECT_FALSE(h.HasSCD);
    EXPECT_FALSE(h.HasCW);
}

// Types 4701 to 4704 raise HasSCD and 5101 raises HasCW; the neighbours 4700, 4705, 5100 and 5102
// pin the edges. A later type lowers neither flag: 5101, 4701, 31 ends as type 31 with both
// raised.
TEST(clsOrder, BillTypeRaisesTheExtensionFlagsForGood)
{
    struct Case {
        std::initializer_list<int> types;
        bool scd, cw;
    } const cases[] = {
        {{4701}, true, false}, {{4702}, true, false}, {{4703}, true, false}, {{4704}, true, false},
        {{4700}, false, false}, {{4705}, false, false}, {{5101}, false, true}, {{5100}, false, false},
        {{5102}, false, false}, {{4702, 41}, true, false}, {{5101, 4701, 31}, true, true},
    };
    for (const auto& c : cases) {
        clsOrder h;
        for (int t : c.types)
            h.SetOrderType(t);
        EXPECT_EQ(h.OrderType(), *(c.types.end() - 1));
        EXPECT_EQ(h.HasSCD, c.scd) << *c.types.begin();
        EXPECT_EQ(h.HasCW, c.cw) << *c.types.begin();
    }
}

TEST(clsOrder, OpenAndChangeAmounts)
{
    // The open amount is the total less the received and the returned money, and is not cut off at
    // 0: 100 - 120 - 20 gives -40.
    struct Case {
        double total, received, returned, open;
    } const open[] = {{100, 30, 20, 50}, {100, 120, 20, -40}, {0, 0, 0, 0}};
    for (const auto& c : open) {
        clsOrder h;
        h.TotalPrice = c.total;
        h.YSFMoney = c.received;
        h.YTMoney = c.returned;
        EXPECT_DOUBLE_EQ(h.WSFMoney(), c.open);
    }
    // 10.125 and 10.375 are exact in binary, so both are true halves, and a half goes to the even
    // cent: 10.12, but 10.38. A shortfall stays negative.
    struct Change {
        double tendered, due, change;
    } const change[] = {{50, 37.5, 12.5}, {10.125, 0, 10.12}, {10.375, 0, 10.38}, {20, 30, -10}};
    for (const auto& c : change) {
        clsOrder h;
        h.BKZFMoney = c.tendered;
        h.SSMoney = c.due;
        EXPECT_DOUBLE_EQ(h.GetZLMoney(), c.change) << c.tendered << " - " << c.due;
    }
}

// A copy keeps the id and number of its source; the callers that make a
// new bill of it give it its own.
TEST(clsOrder, CloneCopiesTheHeadWithItsIdAndNumber)
{
    clsOrder src;
    src.ID = 17;
    src.Code = QStringLiteral("PZ-0001");
    src.SetOrderType(5101);
    // The fields that a copy drops need values other than their defaults here, or the checks below
    // would pass even if Clone copied them.
    src.FlagE = -1;
    src.YSFMoney = 10;
    src.YTMoney = 3;
    src.RelBillCode = QStringLiteral("R1");
    src.CorpAddress = QStringLiteral("路1号");
    src.Branch = QStringLiteral("总店");
    src.CustomerCode = QStringLiteral("C001");
    src.Customer = QStringLiteral("张三");
    src.BillDate = QStringLiteral("2024-05-06");
    src.TotalPrice = 99.5;
    src.Agio = 0.9;
    src.CheckFlag = 1;
    src.HasRelOrder = true;
    src.Custom1 = QStringLiteral("c1");
    src.Custom5 = QStringLiteral("c5");
    src.Custom6 = QStringLiteral("c6");
    src.Custom10 = QStringLiteral("c10");
    src.OperType = 9;
    src.DJQMoney = 5;
    src.TKTypeT = QStringLiteral("冲抵往来");

    const auto copy = src.Clone();
    EXPECT_EQ(copy->ID, 17);
    EXPECT_EQ(copy->Code, QStringLiteral("PZ-0001"));
    EXPECT_EQ(copy->OrderType(), 5101);
    EXPECT_TRUE(copy->HasCW);
    EXPECT_EQ(copy->FlagE, 0);
    EXPECT_EQ(copy->YSFMoney, 0.0);
    EXPECT_EQ(copy->YTMoney, 0.0);
    EXPECT_TRUE(copy->RelBillCode.isEmpty());
    EXPECT_TRUE(copy->CorpAddress.isEmpty());
    EXPECT_TRUE(copy->Branch.isEmpty());
    EXPECT_EQ(copy->OperType, 0);
    EXPECT_EQ(copy->DJQMoney, 0.0);
    EXPECT_EQ(copy->CustomerCode, src.CustomerCode);
    EXPECT_EQ(copy->Customer, src.Customer);
    EXPECT_EQ(copy->BillDate, src.BillDate);
    EXPECT_EQ(copy->TotalPrice, 99.5);
    EXPECT_EQ(copy->Agio, 0.9);
    EXPECT_EQ(copy->CheckFlag, 1);
    EXPECT_TRUE(copy->HasRelOrder);
    EXPECT_EQ(copy->Custom1, src.Custom1);
    EXPECT_EQ(copy->Custom5, src.Custom5);
    EXPECT_TRUE(copy->Custom6.isEmpty());
    EXPECT_TRUE(copy->Custom10.isEmpty());
    EXPECT_EQ(copy->TKTypeT, src.TKTypeT);

    copy->Customer = QStringLiteral("李四");
    EXPECT_EQ(src.Customer, QStringLiteral("张三"));
}

}  // namespace
