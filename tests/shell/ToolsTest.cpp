// The tool program of the 工具 menu: what it reads from the numbers a person
// types, and its window opened on the page the command names.

#include "shell/tools/ToolLookups.h"
#include "shell/tools/frmTools.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

TEST(Tools, IdentityCardsGiveBirthSexAgeAndProvinceOrSayWhatIsWrong)
{
    // A fixed day keeps the ages stable: someone born on 2000-12-31 is still 25 on 2026-12-15, and
    // someone born on 1949-12-31 is 76.
    const QDate today(2026, 12, 15);
    // The 15-digit number 110105491231002 gets "19" before its year and a check character at its
    // end. The sex follows the 17th digit: 2 is even and gives 女, 1 and 3 are odd and give 男.
    struct Case {
        const char* text;
        const char* number;  // empty: refused
        const char* birth;
        const char* sex;
        int age;
        const char* province;
        const char* message;
    } cases[] = {
        {"11010519491231002X", "11010519491231002X", "1949-12-31", "女", 76, "北京市", ""},
        {" 11010519491231002x ", "11010519491231002X", "1949-12-31", "女", 76, "北京市", ""},
        {"110105491231002", "11010519491231002X", "1949-12-31", "女", 76, "北京市", ""},  // 15 digits widened
        {"440301199003074511", "440301199003074511", "1990-03-07", "男", 36, "广东省", ""},
        {"320102200012311236", "320102200012311236", "2000-12-31", "男", 25, "江苏省", ""},  // birthday not yet
        {"440301199003074512", "", "", "", 0, "", "校验码不正确"},
        {"11010519491231002", "", "", "", 0, "", "应为18位"},
        {"abc", "", "", "", 0, "", "应为18位"},
        {"990301199003074519", "", "", "", 0, "", "地区码[990301]"},
        {"110105194913310021", "", "", "", 0, "", "出生日期[19491331]"},
    };
    // Each refused row is meant to fail for one reason. The rows with area 990301 and month 13
    // carry a correct check digit, so only the area or the date can turn them down;
    // 440301199003074512 differs from an accepted number in its last digit alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const tools::IdCardInfo id = tools::ReadIdCard(QString::fromUtf8(c.text), today);
        const bool valid = *c.number != '\0';
        EXPECT_EQ(id.valid, valid) << id.message.toStdString();
        if (!valid) {
            EXPECT_TRUE(id.message.contains(QString::fromUtf8(c.message))) << id.message.toStdString();
            // The other fields of a refused number are not looked at, only its message.
            continue;
        }
        EXPECT_EQ(id.number, QString::fromUtf8(c.number));
        EXPECT_EQ(id.birth, QDate::fromString(QString::fromUtf8(c.birth), Qt::ISODate));
        EXPECT_EQ(id.sex, QString::fromUtf8(c.sex));
        EXPECT_EQ(id.age, c.age);
        EXPECT_EQ(id.province, QString::fromUtf8(c.province));
    }
}

TEST(Tools, MobileNumbersAndPostcodesNameTheirCarrierAndProvince)
{
    // An empty carrier means the number is refused: 120 is no carrier's prefix, 1381234567 has ten
    // digits, and 238 does not begin with 1. The country code and the dashes of +86 186-1234-5678
    // are dropped before reading.
    const std::pair<const char*, const char*> mobiles[] = {
        {"13812345678", "中国移动"}, {"+86 186-1234-5678", "中国联通"}, {"19912345678", "中国电信"},
        {"19212345678", "中国广电"}, {"17012345678", "虚拟运营商"},   {"12012345678", ""},
        {"1381234567", ""},         {"23812345678", ""},
    };
    for (const auto& [text, carrier] : mobiles) {
        const tools::MobileInfo m = tools::ReadMobile(QString::fromUtf8(text));
        EXPECT_EQ(m.valid, *carrier != '\0') << text;
        EXPECT_EQ(m.carrier, QString::fromUtf8(carrier)) << text;
        // A message is present exactly when the number is refused.
        EXPECT_EQ(m.message.isEmpty(), m.valid) << text;
    }
    // Blanks around a postcode are ignored, while an unknown region, five digits or a letter gives
    // no province.
    const std::pair<const char*, const char*> postcodes[] = {
        {"100000", "北京市"}, {"518000", "广东省"}, {"830000", "新疆维吾尔自治区"}, {" 210000 ", "江苏省"},
        {"990000", ""},      {"21000", ""},        {"21000a", ""},
    };
    for (const auto& [text, province] : postcodes) {
        const tools::PostcodeInfo p = tools::ReadPostcode(QString::fromUtf8(text));
        EXPECT_EQ(p.valid, *province != '\0') << text;
        EXPECT_EQ(p.province, QString::fromUtf8(province)) << text;
    }
    const std::pair<const char*, const char*> addresses[] = {
        {"127.0.0.1", "本机回环地址"}, {"192.168.1.20", "局域网地址"}, {"10.2.3.4", "局域网地址"},
        {"172.20.0.1", "局域网地址"},  {"172.32.0.1", "公网地址"},   {"169.254.1.1", "链路本地地址"},
        {"8.8.8.8", "公网地址"},       {"::1", "本机回环地址"},      {"fd00::1", "局域网地址"},
    };
    for (const auto& [text, kind] : addresses)
        EXPECT_EQ(tools::AddressKind(QHostAddress(QString::fromLatin1(text))), QString::fromUtf8(kind)) << text;
}

TEST(Tools, TheWindowOpensOnTheCommandsPageAndAnswersThere)
{
    frmTools idCard(frmTools::IdCard);
    EXPECT_EQ(idCard.tabs->tabText(idCard.tabs->currentIndex()), QStringLiteral("身份证查询"));
    // Typed and confirmed with Return, which also checks that the key is connected to the lookup;
    // the later lookups call the method directly.
    QTest::keyClicks(idCard.txtIdCard, QStringLiteral("11010519491231002X"));
    QTest::keyClick(idCard.txtIdCard, Qt::Key_Return);
    EXPECT_TRUE(idCard.lblIdCard->text().contains(QStringLiteral("出生日期：1949年12月31日")));
    EXPECT_TRUE(idCard.lblIdCard->text().contains(QStringLiteral("性别：女")));
    // setText replaces the number typed before, where more key clicks would be added to it.
    // Without its last character the number has 17 digits.
    idCard.txtIdCard->setText(QStringLiteral("11010519491231002"));
    idCard.LookUpIdCard();
    EXPECT_TRUE(idCard.lblIdCard->text().startsWith(QStringLiteral("身份证号码应为18位")));

    frmTools mobile(frmTools::Mobile);
    EXPECT_EQ(mobile.tabs->tabText(mobile.tabs->currentIndex()), QStringLiteral("手机号码查询"));
    mobile.txtMobile->setText(QStringLiteral("13812345678"));
    mobile.LookUpMobile();
    EXPECT_TRUE(mobile.lblMobile->text().contains(QStringLiteral("运营商：中国移动")));

    // The calculator of a desktop without one; a page number out of range opens the first.
    frmTools calc(frmTools::Calculator);
    // The signs × and ÷ are accepted as typed: 20 × 3 is 60, and 60 ÷ 4 is 15.
    calc.txtExpression->setText(QStringLiteral("(12+8)×3÷4"));
    calc.Calculate();
    EXPECT_EQ(calc.lblResult->text(), QStringLiteral("= 15"));
    // Division by zero gets the same answer as a malformed expression, not a number.
    calc.txtExpression->setText(QStringLiteral("3÷0"));
    calc.Calculate();
    EXPECT_EQ(calc.lblResult->text(), QStringLiteral("算式不正确！"));
    EXPECT_EQ(frmTools(0).tabs->currentIndex(), 0);
    // The constructor's number is not a tab index: 9 opens the tab at index 5.
    EXPECT_EQ(frmTools(9).tabs->currentIndex(), 5);
}

TEST(Tools, TheToolProgramIsBuiltBesideTheProgram)
{
    // The commands find it in the program folder; a missing one would tell the person so.
    const QFileInfo tool(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/shop-tools"));
    // The path starts from the folder of the test executable, so that folder and bin need the same
    // parent.
    EXPECT_TRUE(tool.isFile() && tool.isExecutable()) << tool.absoluteFilePath().toStdString();
}
