// Bill tables by bill type and the small answers about bill types.
#include "bills/BillEngine.h"
#include "bills/BillLookups.h"
#include "forms/InitControls.h"
#include "forms/RequiredFields.h"
#include "lists/BillNumber.h"

#include <QLatin1String>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Pins the mapping from bill type to the tables that hold a bill's head and lines, and the small
// lookups on bill types, button captions, form fields and date units. The functions are called
// directly with literal inputs, so no database or fixture is set up. Many of the type numbers sit
// next to each other, such as 9 and 10 or 4700 and 4701, where a changed comparison would show
// first.
TEST(BillTables, HeadAndLineTablesByType)
{
    struct Case {
        int type;
        const char* head;
        const char* lines;
    } const cases[] = {
        {-1, "JXC_Order", "JXC_OrderCJB"}, {0, "JXC_Order", "JXC_OrderCJB"}, {9, "JXC_Order", "JXC_OrderCJB"},
        {10, "", ""}, {15, "", "JXC_IOCKCJB"}, {21, "JXC_IOCK", "JXC_IOCKCJB"}, {59, "JXC_IOCK", "JXC_IOCKCJB"},
        {60, "", ""}, {61, "JXC_SFB", "JXC_SFDetail"}, {101, "JXC_SQD", "JXC_SQDetail"}, {4700, "JXC_SFB", "JXC_SFDetail"},
        {4701, "SC_JHD", ""}, {4702, "SC_JGD", "SC_JGDetail"}, {4704, "SC_YSD", "SC_YSDetail"},
        {4705, "JXC_SFB", "JXC_SFDetail"}, {5100, "JXC_SFB", "JXC_SFDetail"}, {5101, "CW_Cert", "CW_CertDetail"},
        {5102, "JXC_SFB", "JXC_SFDetail"},
    };
    // An empty name means the type has no such table, and the two answers are independent: 15 has
    // a line table without a head table, 4701 a head table without lines.
    for (const auto& c : cases) {
        EXPECT_EQ(GetOrderTable(c.type), QLatin1String(c.head)) << c.type;
        EXPECT_EQ(GetOrderDetailTable(c.type), QLatin1String(c.lines)) << c.type;
    }
}

TEST(BillTables, AnswersAboutBillTypes)
{
    EXPECT_EQ(IsOrderType5(5), 1);
    EXPECT_EQ(IsOrderType5(4), 0);
    EXPECT_EQ(GetDefaultRelOrderType(1), 5);
    EXPECT_EQ(GetDefaultRelOrderType(2451), 7);
    EXPECT_EQ(GetDefaultRelOrderType(41), 0);
    // The starting text shows whether the call writes at all: type 3 leaves it alone, while type 1
    // returns false and still sets a caption, so the result does not tell whether the text
    // changed.
    QString caption = QStringLiteral("old");
    EXPECT_FALSE(GetRelButtonCaption(3, caption));
    EXPECT_EQ(caption, QStringLiteral("old"));
    EXPECT_FALSE(GetRelButtonCaption(1, caption));
    EXPECT_EQ(caption, QStringLiteral("引用相关订单"));
    EXPECT_TRUE(GetRelButtonCaption(81, caption));
    EXPECT_EQ(caption, QStringLiteral("引用销售出库单"));
    EXPECT_EQ(LineKindOf(41), 1);
    EXPECT_EQ(LineKindOf(81), 2);
    EXPECT_EQ(LineKindOf(5101), 4);
    EXPECT_EQ(LineKindOf(60), 0);
    EXPECT_EQ(LineKindOf(4702), 1);
    EXPECT_TRUE(forms::IsLoadCmbListField(QStringLiteral("ZZCXType")));
    EXPECT_FALSE(forms::IsLoadCmbListField(QStringLiteral("empman")));
    EXPECT_FALSE(forms::IsLoadCmbListField(QString()));
    EXPECT_EQ(forms::GetDateInterval(QStringLiteral("月")), QStringLiteral("m"));
    EXPECT_EQ(forms::GetDateInterval(QStringLiteral("周")), QString());
}

}  // namespace
