/*
 * Answers questions about the computer the program runs on and fills two font pickers. GetLocalIP
 * and IsThisMachine work in the same order: an empty or own name is settled first, then text that
 * already is an address, and only then is a name looked up, which blocks the calling thread until
 * the resolver answers. Nothing is kept between calls, so a changed network shows at the next one.
 * IPv6 is left out of returned addresses but counts when a host is compared with this machine.
 */
#include "foundation/MachineInfo.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QStringList>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <QAbstractSocket>
#include <QNetworkAddressEntry>
#include <QOperatingSystemVersion>
#endif

namespace {

QString firstIPv4(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    return {};
}

QString localAddress()
{
    // Both flags are required, hence the comparison with the whole mask: an interface can be
    // enabled and still not be running.
    const auto up = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if ((nic.flags() & up) != up || (nic.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nic.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
        }
    }
    // Reached when no active interface carries an IPv4 address; the host's own name may then
    // resolve to a loopback address.
    return firstIPv4(QHostInfo::fromName(QHostInfo::localHostName()).addresses());
}

}  // namespace

QString GetWinUserName()
{
    return qEnvironmentVariable("USER");
}

QString GetLocalIP(const QString& hostName)
{
    const QString name = hostName.trimmed();
    if (name.isEmpty() || name.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0)
        return localAddress();
    QHostAddress literal;
    if (literal.setAddress(name))
        return literal.protocol() == QAbstractSocket::IPv4Protocol ? literal.toString() : QString();
    const QHostInfo info = QHostInfo::fromName(name);
    if (info.error() != QHostInfo::NoError)
        return {};
    return firstIPv4(info.addresses());
}

QStringList LocalAddresses()
{
    QStringList addresses;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            addresses << a.toString();
    return addresses;
}

bool IsThisMachine(const QString& hostName)
{
    const QString name = hostName.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0)
        return true;
    QList<QHostAddress> named;
    QHostAddress literal;
    if (literal.setAddress(name))
        named << literal;
    else
        named = QHostInfo::fromName(name).addresses();
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    // One match is enough for a name with several addresses; a failed look-up leaves `named` empty
    // and gives false.
    for (const QHostAddress& a : named)
        if (a.isLoopback() || own.contains(a))
            return true;
    return false;
}

QString GetPCName()
{
    return QHostInfo::localHostName();
}

QString WindowsVersionName(int platform, int major, int minor)
{
    // Platform 1 is told apart by the minor number alone, platform 2 by the major one and, for 5,
    // the minor too: (2, 5, 1) gives "Windows XP". An unlisted number on either gives an empty
    // text, not "Failed".
    if (platform == 1) {
        switch (minor) {
        case 0: return QStringLiteral("Windows 95");
        case 10: return QStringLiteral("Windows 98");
        case 90: return QStringLiteral("Windows Mellinnium");
        default: return {};
        }
    }
    if (platform != 2)
        return QStringLiteral("Failed");
    switch (major) {
    case 3: return QStringLiteral("Windows NT 3.51");
    case 4: return QStringLiteral("Windows NT 4.0");
    case 5:
        switch (minor) {
        case 0: return QStringLiteral("Windows 2000");
        case 1: return QStringLiteral("Windows XP");
        case 2: return QStringLiteral("Windows 2003");
        default: return {};
        }
    case 6: return QStringLiteral("Windows Vista");
    case 7: return QStringLiteral("Windows 7");
    case 8: return QStringLiteral("Windows 8");
    default: return {};
    }
}

QString GetOSName()
{
#ifdef Q_OS_WIN
    const auto v = QOperatingSystemVersion::current();
    return WindowsVersionName(2, v.majorVersion(), v.minorVersion());
#else
    return QSysInfo::prettyProductName();
#endif
}

void LoadFontList(QComboBox* combo)
{
    if (!combo)
        return;
    // The families go in before the text is set, since a combo that is not editable can only
    // select an item it already has.
    combo->addItems(QFontDatabase::families());
    combo->setCurrentText(QStringLiteral("宋体"));
}

void LoadFontSizeList(QComboBox* combo)
{
    if (!combo)
        return;
    // Quarter points keep fractional sizes whole: "五号" is 10.5 points, stored as 42.
    static const struct {
        const char* caption;
        int quarterPoints;
    } kNamed[] = {
        {"初号", 168}, {"小初", 144}, {"一号", 105}, {"小一", 96}, {"二号", 87}, {"小二", 72}, {"三号", 63},
        {"小三", 60},  {"四号", 57},  {"小四", 48},  {"五号", 42}, {"小五", 36}, {"六号", 30}, {"小六", 27},
        {"8", 32},     {"9", 36},
    };
    for (const auto& s : kNamed)
        combo->addItem(QString::fromUtf8(s.caption), s.quarterPoints);
    for (int size = 10; size <= 36; size += 2)
        combo->addItem(QString::number(size), size * 4);
    // Index 11 is "小五" counted from the start of kNamed, which holds only if the combo was empty
    // on entry, as the items are appended.
    combo->setCurrentIndex(11);
}
