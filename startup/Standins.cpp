/*
 * Keeps named settings in either an INI file or the registry, and supplies helpers for paths, file
 * dialogs and machine names. InitRegKeys builds the keys and must come before a setting is read or
 * saved. From then on gCfg decides the route: while it is null settings go to the registry, and
 * once UseIniSettings has created it they go through clsIniFile.
 */
#include "startup/Standins.h"

#include "foundation/Globals.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSettings>

void clsIniFile::SpecifyIni(const QString& path, bool force)
{
    // Trimming makes a path of blanks count as no path. `force` matters only to WriteString, which
    // then goes on without one.
    mPath = path.trimmed();
    mForce = force;
}

bool clsIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (mPath.isEmpty() && !mForce) {
        ErrorMsg = QStringLiteral("没有指定 INI 文件");
        return false;
    }
    QSettings s(mPath, QSettings::IniFormat);
    s.setValue(section + QLatin1Char('/') + key, value);
    // QSettings delays its writing, so without this sync the status below could not report a
    // failed write. ErrorMsg isn't cleared on success; the result tells whether it applies.
    s.sync();
    if (s.status() != QSettings::NoError) {
        ErrorMsg = QStringLiteral("写入失败");
        return false;
    }
    return true;
}

QString clsIniFile::ReadString(const QString& section, const QString& key)
{
    if (mPath.isEmpty())
        return {};
    QSettings s(mPath, QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key).toString();
}

QVariant clsIniFile::ReadStringEx(const QString& section, const QString& key, const QVariant& def)
{
    // Without a path the answer is an empty text, not `def`; the default stands in only for a
    // missing or empty value in a named file. Emptiness is tested before trimming, so a value of
    // blanks comes back as an empty text.
    if (mPath.isEmpty())
        return QString();
    const QString v = ReadString(section, key);
    return v.isEmpty() ? def : QVariant(v.trimmed());
}

int clsIniFile::ReadInt(const QString& section, const QString& key)
{
    // A missing key and a text that isn't a whole number both give 0.
    return ReadString(section, key).toInt();
}

namespace {
QString gSettingsKey;
QString gPositionsKey;
clsIniFile* gCfg = nullptr;
}  // namespace

void InitRegKeys(const QString& base, const QString& posName, const QString& settingName)
{
    gPositionsKey = base + QLatin1Char('\\') + posName;
    gSettingsKey = base + QLatin1Char('\\') + settingName;
}

void UseIniSettings(const QString& iniPath)
{
    delete gCfg;
    gCfg = new clsIniFile;
    gCfg->SpecifyIni(iniPath, true);
}

void UseDbPositions(db::Connection*) {}

QVariant GetSettingValue(const QString& name, const QVariant& def)
{
    // The backslashes of the key become underscores so that it forms one flat section:
    // "A\B\Setting" is kept under "A_B_Setting". SaveSettingValue must build the name in the same
    // way, or saved values would not be found.
    if (gCfg)
        return gCfg->ReadStringEx(QString(gSettingsKey).replace(QLatin1Char('\\'), QLatin1Char('_')), name,
                                  def.toString());
    return registry::GetValue(gSettingsKey, name, def.toString());
}

void SaveSettingValue(const QString& name, const QVariant& value)
{
    if (gCfg)
        gCfg->WriteString(QString(gSettingsKey).replace(QLatin1Char('\\'), QLatin1Char('_')), name, value.toString());
    else
        registry::SetValue(gSettingsKey, name, value.toString());
}

void DeleteSettingKey() { registry::DeleteKey(gSettingsKey); }
void DeletePositionKey() { registry::DeleteKey(gPositionsKey); }

void LoadFormPos(QWidget*, bool, int, int, int, int, int) {}
void SaveFormPos(QWidget*) {}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString GetParentPath(const QString& path)
{
    // "/opt/app/" loses its closing slash first, or the last part would be empty and the result
    // "/opt/app" instead of "/opt". A path without a slash gives an empty text, and an empty path
    // stands for the program folder.
    QString p = path.isEmpty() ? ProgramPath() : path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    QStringList parts = p.split(QLatin1Char('/'));
    parts.removeLast();
    return parts.join(QLatin1Char('/'));
}

QString SelectOpenFile(const QString& defaultFile, const QString& typeKey, bool, const QString&)
{
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("打开"), defaultFile,
                                        QStringLiteral("(*.%1);;(*.*)").arg(typeKey));
}

QString EncodePwd(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }
QString DecodePwd(const QString& text) { return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())); }

QString GetLocalIP(const QString& hostName)
{
    const QString h = hostName.trimmed();
    if (h.isEmpty()) {
        // With no host name the first IPv4 address that isn't loopback is taken, in the order the
        // system lists them; a machine without one gets 127.0.0.1.
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        return QStringLiteral("127.0.0.1");
    }
    // This lookup blocks until it is answered. A failed lookup has no addresses, so it ends in an
    // empty text, as does a host with only IPv6.
    const QHostInfo info = QHostInfo::fromName(h);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return {};
}

QString GetPCName() { return QHostInfo::localHostName(); }
QString GetWinUserName() { return qEnvironmentVariable("USER"); }

void SaveComboHistory(QWidget*, QComboBox*) {}
void LoadComboHistory(QWidget*, QComboBox*) {}
QString BrowseFolder(QWidget* owner, const QString& title)
{
    return QFileDialog::getExistingDirectory(owner, title);
}
void LoadToolbarLayout(QToolBar*) {}
