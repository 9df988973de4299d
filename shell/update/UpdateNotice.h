#pragma once
// What the update program reads: the update address of the deployment
// settings and the short update notice the vendor publishes there, lines of
// "key=value":
//
//     Version=2.8.0
//     URL=https://www.example.com/download.html
//
// Version is the newest version offered; URL its download page (relative to
// the notice's own address when it has no scheme). Nothing is downloaded or
// run: a newer version only opens its download page in the browser.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

namespace update {

// The setting in section SysInfo of "qrsys.ini" that holds the notice's address.
inline constexpr char kAddressKey[] = "UpdateURL";
// A notice longer than this is no notice.
inline constexpr qint64 kMaxNoticeBytes = 64 * 1024;

// The address setting of the deployment settings file, trimmed.
QString ReadAddressSetting(const QString& iniPath);

// An address the program may ask: http or https with a host. Empty text and
// other addresses give the message to show instead.
struct Address {
    std::optional<QUrl> url;
    QString message;
};
Address CheckAddress(const QString& text);

// This program's version, as the about window shows it.
QVersionNumber CurrentVersion();

struct Notice {
    bool valid = false;
    QString message;  // what is wrong, when not valid
    QVersionNumber version;
    QUrl page;  // the download page, http or https
};
// What is said of an answer longer than a notice.
QString TooLongText();
// Reads a notice fetched from `address`.
Notice ReadNotice(const QByteArray& text, const QUrl& address);

// What the window says about a valid notice.
QString Verdict(const Notice& notice, const QVersionNumber& current);

}  // namespace update
