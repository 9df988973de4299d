/*
 * Checks how a scale's barcode is split into code, amount and money by the pattern in the global
 * gStrBarCodeMode, whose letters say where the digit at the same position belongs. Each test sets
 * or clears that global before splitting and leaves it empty.
 */
#include "foundation/Globals.h"
#include "foundation/ScaleBarcode.h"

#include <QString>

#include <gtest/gtest.h>
#include <string>

TEST(ScaleBarcode, SplitsByPattern)
{
    struct Case {
        const char* mode;
        const char* barcode;
        const char* code;
        double amount;
        double money;
    };
    // The first barcode splits into 21, 00123, 12508 and 9. The W digits are kept as text with
    // their zeros, and the N digits count hundredths, so 12508 is 125.08. E digits give the money
    // in the same way.
    const Case cases[] = {
        {"FFWWWWWNNNNNC", "2100123125089", "00123", 125.08, 0},
        {"FFWWWWWEEEEEC", "2100123125089", "00123", 0, 125.08},
        {"FWWWWWWNNNNNC", "2100123125089", "100123", 125.08, 0},
        {"FFWWWWWNNNNNEEEEEC", "210012300250123459", "00123", 2.5, 123.45},
        {"FFWWWWWEEEEENNNNNC", "210012300250123459", "00123", 123.45, 2.5},
        // Shorter than the pattern: only the positions present count.
        {"FFWWWWWNNNNNC", "21001231", "00123", 0.01, 0},
        {"FFWWWWWNNNNNC", "210", "0", 0, 0},
        // Longer than the pattern: the rest is ignored.
        {"FFWWWWWNNNNNC", "2100123125089999", "00123", 125.08, 0},
        {"FFWWWWWNNNNNC", "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.barcode);
        gStrBarCodeMode = QString::fromLatin1(c.mode);
        // Leftovers that must not survive the call: even an empty barcode has to clear the code
        // and set both figures to 0.
        QString code = QStringLiteral("old");
        double amount = -1, money = -1;
        SplitScaleBarcode(QString::fromLatin1(c.barcode), code, amount, money);
        EXPECT_EQ(code, QString::fromLatin1(c.code));
        EXPECT_DOUBLE_EQ(amount, c.amount);
        EXPECT_DOUBLE_EQ(money, c.money);
    }
    gStrBarCodeMode.clear();
}

TEST(ScaleBarcode, EmptyPatternBecomesTheDefaultAndIsKept)
{
    gStrBarCodeMode.clear();
    QString code;
    double amount = 0, money = 0;
    SplitScaleBarcode(QStringLiteral("2100123125089"), code, amount, money);
    EXPECT_EQ(code, QStringLiteral("00123"));
    EXPECT_DOUBLE_EQ(amount, 125.08);
    EXPECT_EQ(gStrBarCodeMode, QStringLiteral("FFWWWWWNNNNNC"));
    gStrBarCodeMode.clear();
}
