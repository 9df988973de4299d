/*
 * Checks arithmetic on text at two levels. EvaluateArithmetic takes numbers only and returns no
 * value for text it can't work out, while clsCalc first puts the values of its named items into
 * the text and gives 0 in that case. The later tests cover how the items are kept, found and
 * copied.
 */
#include "foundation/Expression.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <optional>

TEST(Expression, EvaluatesArithmetic)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Equal operators work from the left, so 10-4-3 is 3 and not 9. The sign in "1e+20" belongs to
    // the number and isn't an addition. Blanks may stand around an operator, but two numbers with
    // only a blank between them fail.
    const Case cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-4-3", 3},
        {"12/4/3", 1},
        {"-3+5", 2},
        {"2*-3", -6},
        {"2--3", 5},
        {"+(4)", 4},
        {" 4 /  2 ", 2},
        {"1.5E2", 150},
        {"1e+20/1e+19", 10},
        {"2.5e-3*1000", 2.5},
        {".5+1.", 1.5},
        {"7", 7},
        {"1/0", std::nullopt},
        {"A+1", std::nullopt},
        {"(1+2", std::nullopt},
        {"1+2)", std::nullopt},
        {"1+", std::nullopt},
        {"1 2", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"()", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = EvaluateArithmetic(QString::fromLatin1(c.text));
        // Both sides must agree on having a value before either is dereferenced.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value);
        }
    }
}

TEST(Expression, DeepNestingFailsInsteadOfOverflowing)
{
    // Brackets and leading minus signs nest separately, so each is tried at a depth of 100000 that
    // must give no value; moderate nesting still works.
    const QString deep = QString(100000, QLatin1Char('(')) + QLatin1Char('1') + QString(100000, QLatin1Char(')'));
    EXPECT_FALSE(EvaluateArithmetic(deep));
    EXPECT_FALSE(EvaluateArithmetic(QString(100000, QLatin1Char('-')) + QLatin1Char('1')));
    EXPECT_EQ(EvaluateArithmetic(QStringLiteral("((((((((((1))))))))))")), 1.0);
}

TEST(Expression, ValueSubstitutesWholeTokenNames)
{
    clsCalc calc;
    calc.Add(QStringLiteral("A"), 2);
    calc.Add(QStringLiteral("b"), 3);
    calc.Add(QStringLiteral("Neg"), -4);
    calc.Add(QStringLiteral("Big"), 1e20);
    calc.Add(QStringLiteral("Tiny"), 1e-7);
    calc.Add(QStringLiteral("X-Y"), 5);
    calc.Add(QStringLiteral("AB"), 10);
    struct Case {
        const char* expr;
        double value;
    };
    // Whole tokens are replaced, so "AB-A" is 10-2 and the A inside AB is left alone. "A--NEG" is
    // 2-(-(-4)), which is -2. Line breaks are dropped, unlike blanks. Big and Tiny show that very
    // large and very small values survive being written into the text.
    const Case cases[] = {
        {"A+B*2", 8},
        {"(a+b)*2", 10},
        {"AB-A", 8},
        {"A + B", 0},  // blanks belong to the tokens, so no name matches
        {"A", 0},      // a lone one-character name is not evaluated
        {"+", 0},
        {"7", 7},
        {"", 0},
        {"   ", 0},
        {"A*\r\nB", 6},
        {"A\r\n*B", 6},
        {"A*\nB", 6},
        {"B*NEG", -12},
        {"A--NEG", -2},
        {"Big/1E19", 10},
        {"tiny*1e7", 1},
        {"X-Y", 0},  // a name holding an operator never matches
        {"C+1", 0},
        {"A/0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_DOUBLE_EQ(calc.Value(QString::fromLatin1(c.expr)), c.value);
    }
}

TEST(Expression, NamesAreUniqueWhateverTheirCase)
{
    clsCalc calc;
    calc.Add(QStringLiteral("Rate"), 1);
    calc.Add(QStringLiteral("Qty"), 2);
    // Adding a name again in another case removes the old item and puts the new one at the end,
    // hence the order Qty, RATE.
    calc.Add(QStringLiteral("RATE"), 3);
    ASSERT_EQ(calc.Count(), 2);
    QStringList order;
    for (const auto& item : calc)
        order << item->Name;
    EXPECT_EQ(order, (QStringList{"Qty", "RATE"}));
    EXPECT_TRUE(calc.Exist(QStringLiteral("rate")));
    EXPECT_FALSE(calc.Exist(QStringLiteral("rat")));
    ASSERT_TRUE(calc.Item(QStringLiteral("qty")));
    EXPECT_DOUBLE_EQ(calc.Item(QStringLiteral("qty"))->Value, 2);
    EXPECT_EQ(calc.Item(QStringLiteral("none")), nullptr);

    EXPECT_FALSE(calc.Remove(QStringLiteral("qty")));  // a key ends with "K"
    // Positions run from 1 to the count, which is 2 here.
    EXPECT_FALSE(calc.Remove(3));
    EXPECT_TRUE(calc.Remove(QStringLiteral("qtyK")));
    // RATE has moved up to position 1 after Qty was removed.
    EXPECT_TRUE(calc.Remove(1));
    EXPECT_EQ(calc.Count(), 0);
}

TEST(Expression, CloneHoldsNewItems)
{
    clsCalc calc;
    calc.Add(QStringLiteral("Qty"), 2);
    calc.Add(QStringLiteral("Price"), 5);
    clsCalc copy = calc.Clone();
    // The clone has its own Qty, so it yields 9*5-1 = 44 while the source still yields 2*5 = 10.
    copy.Item(QStringLiteral("Qty"))->Value = 9;
    copy.Add(QStringLiteral("Disc"), 1);
    EXPECT_DOUBLE_EQ(calc.Value(QStringLiteral("Qty*Price")), 10);
    EXPECT_DOUBLE_EQ(copy.Value(QStringLiteral("Qty*Price-Disc")), 44);
    EXPECT_EQ(calc.Count(), 2);
    calc.Clear();
    EXPECT_EQ(calc.Count(), 0);
    EXPECT_EQ(copy.Count(), 3);
}
