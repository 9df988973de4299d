// Grid cells, record sets and foundation read a number from text alike.
#include "foundation/NumberText.h"
#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"

#include <gtest/gtest.h>
#include <QString>
#include <QVariant>

TEST(NumberReaders, CellsRecordSetsAndFoundationAgree)
{
    // Texts on which the readers used to differ, with the number all now read.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12},   {"1 2", 12},     {"- 3.5", -3.5}, {"&H1F", 31},  {"&O17", 15}, {"1D3", 1000},
        {".5", 0.5},     {"2.5e1x", 25},  {"1,5", 1},      {"", 0},       {"abc", 0},   {"+", 0},
        {"1e400", 0},    {"\t7\n", 7},    {"3e", 3},       {"-0", 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        db::Recordset rs(nullptr, QStringLiteral("Select V From T"));
        rs.setData({QStringLiteral("V")}, {{QVariant(text)}});
        EXPECT_DOUBLE_EQ(LeadingNumber(text), c.value) << c.text;
        EXPECT_DOUBLE_EQ(grid::LeadingNumber(text), c.value) << c.text;
        EXPECT_DOUBLE_EQ(rs.Number(QStringLiteral("V")), c.value) << c.text;
    }
}
