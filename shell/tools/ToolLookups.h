#pragma once
// What the tool program reads from a number a person types: an identity-card
// number, a mobile number, a postcode, an internet address. Each answer is
// either the facts found or the message saying what is wrong with the input.

#include <QDate>
#include <QHostAddress>
#include <QString>

namespace tools {

struct IdCardInfo {
    bool valid = false;
    QString message;   // what is wrong, when not valid
    QString number;    // the 18-digit number (a 15-digit one is widened)
    QDate birth;
    QString sex;       // "男" or "女"
    int age = 0;       // whole years on `today`
    QString province;  // the province of the issuing office
};
// Checks the region, the birth date and (for 18 digits) the check character.
IdCardInfo ReadIdCard(const QString& text, const QDate& today);

struct MobileInfo {
    bool valid = false;
    QString message;
    QString number;   // the digits only
    QString carrier;  // "中国移动", "中国联通", "中国电信", "中国广电" or "虚拟运营商"
};
MobileInfo ReadMobile(const QString& text);

struct PostcodeInfo {
    bool valid = false;
    QString message;
    QString province;
};
PostcodeInfo ReadPostcode(const QString& text);

// The kind of an address: "本机回环地址", "局域网地址", "链路本地地址", "组播地址" or "公网地址".
QString AddressKind(const QHostAddress& address);

}  // namespace tools
