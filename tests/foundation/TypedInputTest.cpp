// Numbers a person types: half- and full-width digits, one decimal point,
// thousands separators only in groups of three, a sign only where allowed,
// no exponent, and bounds. A refused text is told and the old one kept.

#include "foundation/TypedInput.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/text/TypedNumber.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QString>

namespace {

// A typed text, whether it must be accepted, and the number it must then give. The value is
// compared only when ok is true, so the 0 in the refused rows is never looked at.
struct Case {
    const char* text;
    bool ok;
    double value;
};

TEST(TypedNumber, ReadsWhatAPersonMeansAndRefusesTheRest)
{
    // A comma passes only with full groups of three behind it: "1,200" gives 1200, while "8,50"
    // has two digits after the comma and "1234,567" four before it. Empty and blank texts are
    // accepted as 0, but a lone "-" or "." is refused.
    const Case cases[] = {
        {"8.50", true, 8.5},      {" 12 ", true, 12},        {"１２", true, 12},      {"１２．５", true, 12.5},
        {"1,200", true, 1200},    {"1,234,567.5", true, 1234567.5}, {"１，２００", true, 1200},
        {"-3", true, -3},         {"+3", true, 3},           {".5", true, 0.5},      {"5.", true, 5},
        {"", true, 0},            {"   ", true, 0},
        {"8,50", false, 0},       {"200,5", false, 0},       {"0,9", false, 0},      {"12,5", false, 0},
        {"1,20,0", false, 0},     {"1234,567", false, 0},    {",100", false, 0},     {"1,", false, 0},
        {"1e300", false, 0},      {"1E3", false, 0},         {"&H10", false, 0},     {"1.2.3", false, 0},
        {"12abc", false, 0},      {"abc", false, 0},         {"-", false, 0},        {".", false, 0},
        {"1 2", false, 0},        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const numread::Typed t = numread::ReadTyped(QString::fromUtf8(c.text));
        EXPECT_EQ(t.ok, c.ok);
        if (c.ok)
            EXPECT_DOUBLE_EQ(t.value, c.value);
        else
            EXPECT_FALSE(t.message.isEmpty());
    }
}

TEST(TypedNumber, SignBoundsAndWholeNumbersFollowTheField)
{
    const numread::TypedRule quantity{false, numread::kQuantityLimit};
    EXPECT_FALSE(numread::ReadTyped(QStringLiteral("-1"), quantity).ok);
    // "-0" passes although "-1" does not, so the rule without a sign is about the value being
    // below zero and not about the minus character.
    EXPECT_TRUE(numread::ReadTyped(QStringLiteral("-0"), quantity).ok);
    EXPECT_TRUE(numread::ReadTyped(QStringLiteral("9999999"), quantity).ok);
    EXPECT_FALSE(numread::ReadTyped(QStringLiteral("1000000000000000"), quantity).ok);
    EXPECT_FALSE(numread::ReadTyped(QStringLiteral("10000001"), quantity).ok);
    const numread::TypedRule whole{false, 100, true};
    EXPECT_FALSE(numread::ReadTyped(QStringLiteral("2.5"), whole).ok);
    EXPECT_TRUE(numread::ReadTyped(QStringLiteral("２"), whole).ok);
}

TEST(TypedInput, ARefusedTextIsToldAndTheOldTextComesBack)
{
    // Takes away messages left by earlier tests, so the count below is of this test alone.
    msgbox::TakeShown();
    QLineEdit box;
    box.setText(QStringLiteral("8,50"));
    // The third argument is the text put back on refusal; the fourth names the field at the start
    // of the message.
    EXPECT_FALSE(TakeTypedNumber(box, {}, QStringLiteral("7"), QStringLiteral("单价")));
    EXPECT_EQ(box.text(), QStringLiteral("7"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("单价："))) << shown[0].text.toStdString();

    // Accepted texts typed otherwise are written in plain digits; plain ones stay as typed.
    const std::pair<const char*, const char*> kept[] = {{"１２", "12"}, {"1,200", "1200"}, {"8.50", "8.50"}, {"", ""}};
    // The old text is "7" each time, so a text wrongly refused would show up as 7. "8.50" must
    // keep its last zero and "" must stay empty, not turn into 0.
    for (const auto& [typed, shownText] : kept) {
        box.setText(QString::fromUtf8(typed));
        EXPECT_TRUE(TakeTypedNumber(box, {}, QStringLiteral("7")));
        EXPECT_EQ(box.text(), QString::fromUtf8(shownText));
    }
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

}  // namespace
