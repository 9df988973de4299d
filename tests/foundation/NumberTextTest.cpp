/*
 * Checks the conversions between numbers and text with tables of inputs and expected results. The
 * lenient reader takes the number a text begins with, the strict one the whole text or nothing.
 * Rounding is checked for ties, for agreement with the percentage function and at the limits of 32
 * bits. The last test changes the process-wide default locale and restores it.
 */
#include "foundation/NumberText.h"
#include "foundation/Percent.h"

#include <climits>
#include <gtest/gtest.h>
#include <QLocale>
#include <QString>

#include <limits>

namespace {

struct LeadingCase {
    const char* text;
    double value;
};

TEST(NumberText, LeadingNumberReadsWhatTheTextBeginsWith)
{
    // Blanks, tabs and line breaks are passed over even between digits, so "1 2 3" is 123, while a
    // comma or a second point ends the number. D serves as exponent letter like E, an exponent
    // without digits is dropped, and &H1F is read as hexadecimal 31.
    const LeadingCase cases[] = {
        {"", 0},           {"abc", 0},          {"12abc", 12},        {"  -3.5kg", -3.5},
        {"1 2 3", 123},    {"1\t2\n3", 123},     {"+7", 7},            {"- 7", -7},
        {"--5", 0},        {".5", 0.5},          {"5.", 5},            {".", 0},
        {"1,234.5", 1},    {"1.5.6", 1.5},       {"2e3", 2000},        {"2D3", 2000},
        {"1.5E-2x", 0.015}, {"2e", 2},           {"2e+", 2},           {"&H1F", 31},
        {"&hff zz", 255},  {"&O17", 15},         {"&X1", 0},           {"1e-400", 0},
        {"１２", 0},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so a call that does not set it fails. Text
        // without a number still counts as ok; 1e400 below, too large for a double, does not.
        bool ok = false;
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text), &ok), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    bool ok = true;
    EXPECT_EQ(LeadingNumber(QStringLiteral("1e400"), &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(NumberText, StrictNumberTakesTheWholeTextOrNothing)
{
    EXPECT_EQ(StrictNumber(QStringLiteral(" 0.9 ")), 0.9);
    EXPECT_EQ(StrictNumber(QStringLiteral("-12")), -12.0);
    EXPECT_EQ(StrictNumber(QStringLiteral("1.5e2")), 150.0);
    for (const char* bad : {"", "  ", "12abc", "1,5", "1 2", "abc", "1e400"})
        EXPECT_FALSE(StrictNumber(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(NumberText, RoundingTakesHalvesToTheEvenNeighbour)
{
    // Ties are judged on the decimal figure: 2.675 becomes 2.68 although the nearest double lies
    // slightly below it, and 1.005 becomes 1.0. Negative decimals round left of the point, so 125
    // to -1 gives 120.
    struct Case {
        double value;
        int decimals;
        double expected;
    } const cases[] = {
        {2.5, 0, 2},        {3.5, 0, 4},        {-2.5, 0, -2},      {-3.5, 0, -4},
        {0.5, 0, 0},        {1.5, 0, 2},        {0.125, 2, 0.12},   {10.125, 2, 10.12},
        {10.375, 2, 10.38}, {2.675, 2, 2.68},   {1.005, 2, 1.0},    {12.3456, 2, 12.35},
        {0.004, 2, 0},      {125, -1, 120},     {0.1 + 0.2, 2, 0.3}, {1e20, 2, 1e20},
        {1.5, INT_MAX, 1.5}, {1.5, INT_MIN, 0},   {-7.25, INT_MAX - 1, -7.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(NumberText, PercentOfRoundsAsTheDecimalRounding)
{
    // Parts run from -100 to 200 percent. For 1 of 8 the exact value is 12.5, which must give the
    // even 12.
    for (const int whole : {1, 2, 3, 7, 8, 40, 200, 13802, 100000})
        for (int part = -whole; part <= 2 * whole; part += whole > 1000 ? 7 : 1)
            ASSERT_EQ(PercentOf(part, whole), RoundToInt32(part * 100.0 / whole).value_or(-1)) << part << "/" << whole;
    EXPECT_EQ(PercentOf(5, 0), 100);
}

TEST(NumberText, RoundToInt32FailsOutsideTheRange)
{
    EXPECT_EQ(RoundToInt32(2.5), 2);
    EXPECT_EQ(RoundToInt32(-7.6), -8);
    // The range is judged after rounding: 2147483647.4 goes down to the largest int, while
    // 2147483647.5 goes up to 2147483648 and gives no value.
    EXPECT_EQ(RoundToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(RoundToInt32(-2147483648.0), -2147483648);
    EXPECT_FALSE(RoundToInt32(2147483647.5).has_value());
    EXPECT_FALSE(RoundToInt32(-2147483649.0).has_value());
    EXPECT_FALSE(RoundToInt32(std::numeric_limits<double>::infinity()).has_value());
}

TEST(NumberText, GeneralNumberTextIsInvariantAndShort)
{
    struct Case {
        double value;
        const char* text;
    } const cases[] = {
        {0, "0"},           {-0.0, "0"},          {12.5, "12.5"},        {-12.5, "-12.5"},
        {100, "100"},       {0.1 + 0.2, "0.3"},   {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"}, {0.00001, "1E-05"},   {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},    {1.5e20, "1.5E+20"},  {-2.5e-7, "-2.5E-07"}, {1e100, "1E+100"},
        {20, "20"},
    };
    // The user's locale never changes the decimal separator.
    const QLocale saved;
    // German writes a decimal comma, so a conversion that used the default locale would give
    // "12,5" for 12.5.
    QLocale::setDefault(QLocale(QLocale::German));
    for (const auto& c : cases)
        EXPECT_EQ(GeneralNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(LeadingNumber(QStringLiteral("3.25")), 3.25);
    QLocale::setDefault(saved);
}

}  // namespace
