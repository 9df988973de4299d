/*
 * Checks the lookups of addresses and of machine, user and system names, and the filling of font
 * combo boxes. What depends on the computer is tested by its properties, the fixed tables by exact
 * values. The combo box tests need a running QApplication, as any widget does.
 */
#include "foundation/MachineInfo.h"

#include <gtest/gtest.h>
#include <QAbstractSocket>
#include <QByteArray>
#include <QComboBox>
#include <QFontDatabase>
#include <QHostAddress>
#include <QString>

TEST(MachineInfo, LocalIPResolvesTrimmedNamesAndAddresses)
{
    EXPECT_EQ(GetLocalIP(QStringLiteral("  127.0.0.1 ")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(GetLocalIP(QStringLiteral("192.168.1.20")), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(GetLocalIP(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    // The .invalid domain is reserved and never resolves; a failed lookup gives an empty string.
    // So does the IPv6 address below, as only IPv4 is returned.
    EXPECT_EQ(GetLocalIP(QStringLiteral("no-such-host.invalid")), QString());
    EXPECT_EQ(GetLocalIP(QStringLiteral("::1")), QString());
}

TEST(MachineInfo, ThisComputerHasOneAddressWhetherNamedOrNot)
{
    const QString ip = GetLocalIP();
    EXPECT_EQ(GetLocalIP(QStringLiteral(" ") + GetPCName().toUpper() + QStringLiteral(" ")), ip);
    // A computer without a network may have no address, but both calls must still agree.
    if (!ip.isEmpty()) {
        const QHostAddress a(ip);
        EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol) << ip.toStdString();
    }
    EXPECT_FALSE(GetPCName().isEmpty());
    EXPECT_FALSE(GetOSName().isEmpty());
}

TEST(MachineInfo, UserNameComesFromTheEnvironment)
{
    // The environment belongs to the whole process, hence the saved copy.
    const QByteArray saved = qgetenv("USER");
    qputenv("USER", "optician");
    EXPECT_EQ(GetWinUserName(), QStringLiteral("optician"));
    qunsetenv("USER");
    EXPECT_EQ(GetWinUserName(), QString());
    qputenv("USER", saved);
}

TEST(MachineInfo, WindowsVersionNames)
{
    // An unlisted version of a known platform gives an empty name, as 2.10.0 does, while platform
    // 3 gives "Failed".
    const struct {
        int platform, major, minor;
        const char* name;
    } cases[] = {
        {1, 4, 0, "Windows 95"},      {1, 4, 10, "Windows 98"},    {1, 4, 90, "Windows Mellinnium"},
        {1, 4, 3, ""},                {2, 3, 51, "Windows NT 3.51"}, {2, 4, 0, "Windows NT 4.0"},
        {2, 5, 0, "Windows 2000"},    {2, 5, 1, "Windows XP"},     {2, 5, 2, "Windows 2003"},
        {2, 5, 3, ""},                {2, 6, 1, "Windows Vista"},  {2, 7, 0, "Windows 7"},
        {2, 8, 0, "Windows 8"},       {2, 10, 0, ""},              {3, 5, 1, "Failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowsVersionName(c.platform, c.major, c.minor), QString::fromUtf8(c.name))
            << c.platform << "." << c.major << "." << c.minor;
}

TEST(MachineInfo, FontSizeListSelectsSmallFive)
{
    QComboBox combo;
    LoadFontSizeList(&combo);
    ASSERT_EQ(combo.count(), 30);
    EXPECT_EQ(combo.currentIndex(), 11);
    EXPECT_EQ(combo.currentText(), QStringLiteral("小五"));
    EXPECT_EQ(combo.currentData().toInt(), 36);
    // Item data is in quarter points: caption "9" holds 36. Named sizes fill indexes 0 to 13 and
    // plain numbers follow. 小五 also holds 36, so only the index and text tell it from "9".
    const struct {
        int index;
        const char* caption;
        int quarterPoints;
    } cases[] = {{0, "初号", 168}, {2, "一号", 105}, {13, "小六", 27}, {14, "8", 32}, {15, "9", 36},
                 {16, "10", 40}, {29, "36", 144}};
    for (const auto& c : cases) {
        EXPECT_EQ(combo.itemText(c.index), QString::fromUtf8(c.caption));
        EXPECT_EQ(combo.itemData(c.index).toInt(), c.quarterPoints) << c.caption;
    }
}

TEST(MachineInfo, FontListAppendsEveryFamily)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("kept"));
    LoadFontList(&combo);
    EXPECT_EQ(combo.count(), 1 + QFontDatabase::families().size());
    EXPECT_EQ(combo.itemText(0), QStringLiteral("kept"));
    QComboBox editable;
    editable.setEditable(true);
    LoadFontList(&editable);
    // An editable combo returns its edit text, so 宋体 need not be an installed family.
    EXPECT_EQ(editable.currentText(), QStringLiteral("宋体"));
}
