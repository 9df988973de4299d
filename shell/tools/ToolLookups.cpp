/*
 * Checks identity-card numbers, mobile numbers and postcodes typed as text, and names the kind of
 * a network address. Each Read function trims its input, tests the form with a regular expression,
 * looks up the leading digits in a fixed table and returns a result by value. It sets valid only
 * after the last test has passed; a failed test fills message and returns at once. The functions
 * share no changing state, only constant tables built on first use.
 */
#include "shell/tools/ToolLookups.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <utility>
#include <vector>

namespace tools {

namespace {

// The provinces by the first two digits of an identity-card number.
const QHash<QString, QString>& provinces()
{
    // Built once and returned by reference, so that the constFind and constEnd calls in ReadIdCard
    // work on the same table.
    static const QHash<QString, QString> p = {
        {"11", "北京市"},   {"12", "天津市"},     {"13", "河北省"},           {"14", "山西省"},
        {"15", "内蒙古自治区"}, {"21", "辽宁省"}, {"22", "吉林省"},           {"23", "黑龙江省"},
        {"31", "上海市"},   {"32", "江苏省"},     {"33", "浙江省"},           {"34", "安徽省"},
        {"35", "福建省"},   {"36", "江西省"},     {"37", "山东省"},           {"41", "河南省"},
        {"42", "湖北省"},   {"43", "湖南省"},     {"44", "广东省"},           {"45", "广西壮族自治区"},
        {"46", "海南省"},   {"50", "重庆市"},     {"51", "四川省"},           {"52", "贵州省"},
        {"53", "云南省"},   {"54", "西藏自治区"}, {"61", "陕西省"},           {"62", "甘肃省"},
        {"63", "青海省"},   {"64", "宁夏回族自治区"}, {"65", "新疆维吾尔自治区"}, {"71", "台湾省"},
        {"81", "香港特别行政区"}, {"82", "澳门特别行政区"},
    };
    return p;
}

// The check character of the first 17 digits.
QChar checkCharacter(const QString& digits17)
{
    // Each digit is multiplied by the weight at its position, and the sum's remainder by 11 picks
    // one of the eleven characters. A sum of 167 leaves 2, which gives X. The caller must pass at
    // least 17 characters, all digits.
    static constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const QString characters = QStringLiteral("10X98765432");
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += digits17.at(i).digitValue() * weights[size_t(i)];
    return characters.at(sum % 11);
}

// A table of codes (separated by blanks) and the name they stand for.
using CodeTable = std::vector<std::pair<const char*, const char*>>;

// The name whose codes hold the prefix; empty when none does.
QString nameOf(const CodeTable& table, const QString& prefix)
{
    // The codes are split and compared whole, so a prefix "3" does not match "13". The first entry
    // that holds the prefix wins.
    for (const auto& [codes, name] : table)
        if (QString::fromLatin1(codes).split(QLatin1Char(' ')).contains(prefix))
            return QString::fromUtf8(name);
    return {};
}

// The year difference counts one too many until the birthday is reached: born on 2000-06-15, a
// person is 23 on 2024-06-14 and 24 the day after. The birth date must not lie after today.
int wholeYears(const QDate& birth, const QDate& today)
{
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

}  // namespace

// The tests run in the order form, check character, area, birth date, and the first failure
// decides the message. A result that is not valid may still carry the number and the birth date,
// so callers must look at valid first.
IdCardInfo ReadIdCard(const QString& text, const QDate& today)
{
    IdCardInfo info;
    // Upper case lets a typed small x pass as the check character.
    QString n = text.trimmed().toUpper();
    static const QRegularExpression eighteen(QStringLiteral("^\\d{17}[\\dX]$"));
    static const QRegularExpression fifteen(QStringLiteral("^\\d{15}$"));
    const bool old = fifteen.match(n).hasMatch();
    if (!old && !eighteen.match(n).hasMatch()) {
        info.message = QStringLiteral("身份证号码应为18位（最后一位可以是X）或者15位数字！");
        return info;
    }
    // An old number has no check character to test, so one is worked out instead. Its 15 digits
    // become 17 with the century, which is the length checkCharacter needs, and 18 with the
    // result.
    if (old) {
        // A 15-digit number was issued in the 1900s; it gains the century and a check character.
        n = n.left(6) + QStringLiteral("19") + n.mid(6);
        n += checkCharacter(n);
    } else if (checkCharacter(n.left(17)) != n.at(17)) {
        info.message = QStringLiteral("身份证号码的校验码不正确，请检查号码是否输错！");
        return info;
    }
    info.number = n;
    const auto province = provinces().constFind(n.left(2));
    if (province == provinces().constEnd()) {
        info.message = QStringLiteral("身份证号码的地区码[") + n.left(6) + QStringLiteral("]不正确！");
        return info;
    }
    info.birth = QDate::fromString(n.mid(6, 8), QStringLiteral("yyyyMMdd"));
    // A day that does not exist, such as 20230230, gives an invalid QDate. A birth date equal to
    // today is accepted.
    if (!info.birth.isValid() || info.birth > today) {
        info.message = QStringLiteral("身份证号码中的出生日期[") + n.mid(6, 8) + QStringLiteral("]不正确！");
        return info;
    }
    info.province = *province;
    // The 17th digit tells the sex: odd for male, even for female.
    info.sex = n.at(16).digitValue() % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
    info.age = wholeYears(info.birth, today);
    info.valid = true;
    return info;
}

MobileInfo ReadMobile(const QString& text)
{
    MobileInfo info;
    QString n = text.trimmed();
    // Blanks and hyphens go first, so the country code is found and the digits join up: "+86
    // 134-0000-0000" becomes 13400000000. Without its plus sign the country code stays, and the
    // number fails as too long.
    n.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    if (n.startsWith(QLatin1String("+86")))
        n.remove(0, 3);
    static const QRegularExpression mobile(QStringLiteral("^1\\d{10}$"));
    if (!mobile.match(n).hasMatch()) {
        info.message = QStringLiteral("手机号码应为以1开头的11位数字！");
        return info;
    }
    // The carriers by the first three digits of the number.
    static const CodeTable segments = {
        {"134 135 136 137 138 139 147 148 150 151 152 157 158 159 172 178 182 183 184 187 188 195 197 198", "中国移动"},
        {"130 131 132 145 146 155 156 166 175 176 185 186 196", "中国联通"},
        {"133 149 153 173 177 180 181 189 190 191 193 199", "中国电信"},
        {"192", "中国广电"},
        {"162 165 167 170 171", "虚拟运营商"},
    };
    const QString prefix = n.left(3);
    info.carrier = nameOf(segments, prefix);
    // The number is handed back in its cleaned form, and only when its prefix is in the table.
    if (!info.carrier.isEmpty()) {
        info.valid = true;
        info.number = n;
        return info;
    }
    info.message = QStringLiteral("没有找到号段[") + prefix + QStringLiteral("]的运营商，请检查号码是否输错！");
    return info;
}

PostcodeInfo ReadPostcode(const QString& text)
{
    PostcodeInfo info;
    const QString n = text.trimmed();
    static const QRegularExpression code(QStringLiteral("^\\d{6}$"));
    if (!code.match(n).hasMatch()) {
        info.message = QStringLiteral("邮政编码应为6位数字！");
        return info;
    }
    // The provinces by the first two digits of the postcode.
    static const CodeTable areas = {
        {"10", "北京市"},       {"30", "天津市"},   {"05 06 07", "河北省"},    {"03 04", "山西省"},
        {"01 02", "内蒙古自治区"}, {"11 12", "辽宁省"}, {"13", "吉林省"},     {"15 16", "黑龙江省"},
        {"20", "上海市"},       {"21 22", "江苏省"}, {"31 32", "浙江省"},     {"23 24", "安徽省"},
        {"35 36", "福建省"},    {"33 34", "江西省"}, {"25 26 27", "山东省"},  {"45 46 47", "河南省"},
        {"43 44", "湖北省"},    {"41 42", "湖南省"}, {"51 52", "广东省"},     {"53 54", "广西壮族自治区"},
        {"57", "海南省"},       {"40", "重庆市"},   {"61 62 63 64", "四川省"}, {"55 56", "贵州省"},
        {"65 66 67", "云南省"}, {"85 86", "西藏自治区"}, {"71 72", "陕西省"}, {"73 74", "甘肃省"},
        {"81", "青海省"},       {"75", "宁夏回族自治区"}, {"83 84", "新疆维吾尔自治区"},
    };
    // Only the first two digits choose the province: 200000 is looked up as "20" and gives 上海市.
    // The other four need only be digits.
    info.province = nameOf(areas, n.left(2));
    if (!info.province.isEmpty()) {
        info.valid = true;
        return info;
    }
    info.message = QStringLiteral("没有找到邮政编码[") + n + QStringLiteral("]所在的地区，请检查编码是否输错！");
    return info;
}

// The first test that matches decides, so the special ranges are settled before the private ones,
// and an address that matches none of them is reported as public.
QString AddressKind(const QHostAddress& address)
{
    if (address.isLoopback())
        return QStringLiteral("本机回环地址");
    if (address.isMulticast())
        return QStringLiteral("组播地址");
    if (address.isLinkLocal())
        return QStringLiteral("链路本地地址");
    const bool privateUse = address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8)
                         || address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12)
                         || address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16)
                         || address.isUniqueLocalUnicast() || address.isSiteLocal();
    return privateUse ? QStringLiteral("局域网地址") : QStringLiteral("公网地址");
}

}  // namespace tools
