/*
 * Routes each setting either to the key tree or to the INI file. One shared Store holds the key
 * paths, the mode flag and the position database, and the functions here consult it on each call.
 * InitRegKeys must therefore run before settings are read or saved by name, since GetSettingValue
 * and SaveSettingValue only add the settings path and pass on to ReadRegValue and WriteRegValue.
 * Values are written as text, and deletion works on the key tree alone, whichever mode is set.
 */
#include "foundation/SettingsStore.h"

#include "foundation/ErrorLog.h"
#include "platform/registry/Registry.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

namespace {

struct Store {
    QString baseKey;
    QString positionsKey;
    QString settingsKey;
    bool ini = false;
    // Borrowed, not owned: it is only kept and handed out here, never closed or deleted.
    db::Connection* positionDb = nullptr;
};

Store& store()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static Store s;
    return s;
}

// The stored text of a value; nothing for an invalid value or a type that has none.
std::optional<QString> storedText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QChar:
        return v.toString();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return std::nullopt;
    }
}

// An empty path names the whole tree, which nothing here may remove.
bool isRoot(const QString& key)
{
    // A path made only of slashes, backslashes and outer blanks counts as empty too.
    return QString(key).remove(QLatin1Char('\\')).remove(QLatin1Char('/')).trimmed().isEmpty();
}

bool inKeyTree(bool forceReg)
{
    return forceReg || !store().ini;
}

}  // namespace

void InitRegKeys(const QString& base, const QString& posName, const QString& settingName)
{
    Store& s = store();
    s.baseKey = base;
    s.positionsKey = base + QLatin1Char('\\') + posName;
    s.settingsKey = base + QLatin1Char('\\') + settingName;
}

QString RegBaseKey() { return store().baseKey; }
QString RegPositionsKey() { return store().positionsKey; }
QString RegSettingsKey() { return store().settingsKey; }

void UseIniSettings(const QString& iniPath)
{
    // Starts from a fresh object, so nothing set on the previous one carries over to the new file.
    gIniCfg = clsIniFile();
    gIniCfg.SpecifyIni(iniPath, true);
    store().ini = true;
}

bool UsesIniSettings() { return store().ini; }

void UseDbPositions(db::Connection* db) { store().positionDb = db; }

db::Connection* PositionDb() { return store().positionDb; }

QVariant ReadRegValue(const QString& keyPath, const QString& valueName, const QVariant& def, bool forceReg)
{
    // The default travels as text here, so a default of 5 comes back as "5" and one without a
    // stored text as an empty string.
    if (!inKeyTree(forceReg))
        return gIniCfg.ReadStringEx(keyPath, valueName, storedText(def).value_or(QString()));
    // Asking first keeps a stored empty text distinct from a missing value, which gives def with
    // its type intact.
    if (!registry::HasValue(keyPath, valueName))
        return def;
    return registry::GetValue(keyPath, valueName);
}

void WriteRegValue(const QString& keyPath, const QString& valueName, const QVariant& value, bool forceReg)
{
    const auto text = storedText(value);
    if (!inKeyTree(forceReg)) {
        // An invalid value blanks the INI entry, but a valid one of an unsupported type must leave
        // the old entry alone, hence the test for both.
        if ((text || !value.isValid()) && !gIniCfg.WriteString(keyPath, valueName, text.value_or(QString())))
            WriteErrLog(QStringLiteral("mdlReg"), QStringLiteral("WriteRegValue"), keyPath + QLatin1Char('\\') + valueName,
                        gIniCfg.ErrorMsg);
        return;
    }
    if (text)
        registry::SetValue(keyPath, valueName, *text);
}

QVariant GetSettingValue(const QString& name, const QVariant& def)
{
    return ReadRegValue(store().settingsKey, name, def, false);
}

void SaveSettingValue(const QString& name, const QVariant& value)
{
    WriteRegValue(store().settingsKey, name, value, false);
}

void DeleteSettingKey()
{
    // Before InitRegKeys the path is empty and nothing is removed.
    if (!isRoot(store().settingsKey))
        registry::DeleteKey(store().settingsKey);
}

void DeletePositionKey()
{
    const QString& key = store().positionsKey;
    const qsizetype cut = key.lastIndexOf(QLatin1Char('\\'));
    // Splits "base\name" at the last backslash. With no path set, both parts are empty and
    // DeleteKeyTree refuses.
    DeleteKeyTree(key.left(cut), key.mid(cut + 1));
}

bool DeleteKeyTree(const QString& parent, const QString& subKey)
{
    const QString key = parent + QLatin1Char('\\') + subKey;
    // Only subKey is tested for being blank: with a blank one, the joined path would name the
    // parent itself and remove all of it.
    if (isRoot(subKey) || !registry::KeyExists(key))
        return false;
    registry::DeleteKey(key);
    // Success is judged by looking again, not by what DeleteKey reports.
    return !registry::KeyExists(key);
}

void ResetSettingsStore()
{
    store() = Store();
    gIniCfg = clsIniFile();
}
