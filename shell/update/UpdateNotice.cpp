/*
 * Turns the address setting and the fetched bytes into checked values for the update window.
 * CheckAddress decides whether a request may be made, ReadNotice judges the answer and Verdict
 * words the outcome. ReadNotice checks size, version and page in that order and stops at the first
 * that fails. Failures come back as a message in the returned struct, with no valid flag or no URL
 * set.
 */
#include "shell/update/UpdateNotice.h"

#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/ShellUtil.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace update {

namespace {

// The "key=value" lines, keys in lower case; the first of a key wins.
QHash<QString, QString> readLines(const QByteArray& text)
{
    QHash<QString, QString> values;
    for (const QString& raw : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that Windows line ends leave after the split.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        // Only the first equals sign divides the line, so a URL value such as a?b=1 stays whole. A
        // line with no sign, or with nothing before it, is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1).trimmed());
    }
    return values;
}

// A version of whole numbers only ("2.8.0"); nothing for other text.
std::optional<QVersionNumber> wholeVersion(const QString& text)
{
    qsizetype end = 0;
    // fromString stops at the first character that is not part of the version and puts its index
    // in end. For "2.8.0-beta" that is 5 of 10 characters, so the text is refused rather than read
    // as 2.8.0.
    const QVersionNumber v = QVersionNumber::fromString(text, &end);
    if (v.isNull() || end != text.size())
        return std::nullopt;
    return v;
}

Notice refused(const QString& message)
{
    Notice n;
    n.message = message;
    return n;
}

}  // namespace

QString ReadAddressSetting(const QString& iniPath)
{
    clsIniFile ini;
    ini.SpecifyIni(iniPath, false);
    return ini.ReadStringEx(QStringLiteral("SysInfo"), QString::fromLatin1(kAddressKey), QString()).toString().trimmed();
}

Address CheckAddress(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {std::nullopt, QStringLiteral("还没有设置在线更新的地址！")};
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl url(t, QUrl::StrictMode);
    if (!IsWebAddress(url))
        return {std::nullopt, QStringLiteral("在线更新的地址[") + t + QStringLiteral("]不正确，应以http://或https://开头！")};
    return {url, {}};
}

QVersionNumber CurrentVersion()
{
    return QVersionNumber(gVerMajor, gVerMinor, gVerRevision);
}

QString TooLongText()
{
    return QStringLiteral("更新服务器送来的不是更新信息！");
}

Notice ReadNotice(const QByteArray& text, const QUrl& address)
{
    if (text.size() > kMaxNoticeBytes)
        return refused(TooLongText());
    const QHash<QString, QString> values = readLines(text);
    const std::optional<QVersionNumber> version = wholeVersion(values.value(QStringLiteral("version")));
    if (!version)
        return refused(QStringLiteral("更新信息中没有正确的版本号！"));
    const QString pageText = values.value(QStringLiteral("url"));
    // Tested before resolving, because an empty reference would resolve to the address of the
    // notice itself. A relative one such as download.html is taken from the notice's folder.
    if (pageText.isEmpty())
        return refused(QStringLiteral("更新信息中没有下载页面的地址！"));
    // Only a web page is opened: an address of the notice never names a file or program of this machine.
    const QUrl page = address.resolved(QUrl(pageText, QUrl::StrictMode));
    if (!IsWebAddress(page))
        return refused(QStringLiteral("更新信息中的下载页面[") + pageText + QStringLiteral("]不是网页地址！"));
    Notice n;
    n.valid = true;
    n.version = *version;
    n.page = page;
    return n;
}

QString Verdict(const Notice& notice, const QVersionNumber& current)
{
    // Versions compare number by number, not as text, so 2.10.0 is newer than 2.9.0. An equal or
    // older version counts as up to date.
    if (notice.version > current)
        return QStringLiteral("发现新版本 ") + notice.version.toString() + QStringLiteral("（当前版本 ") + current.toString()
               + QStringLiteral("），请打开下载页面下载安装。");
    return QStringLiteral("当前版本 ") + current.toString() + QStringLiteral(" 已是最新版本。");
}

}  // namespace update
