#pragma once
// The settings store: machine settings by name, and the raw access to the
// user's key tree that the combo-box histories use. Settings live in the key
// tree until UseIniSettings; from then on they live in "qrcfg.ini", in one
// section named after the settings key path. Reads and writes with forceReg
// always go to the key tree. Nothing here reports a failure: a failed read
// gives its default, a failed write leaves the stored value as it was.
//
// Stored text of a value: whole numbers in decimal, Booleans as numbers (true
// -1, false 0), floating-point numbers in their shortest exact form, dates as
// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", texts as they are.

#include "foundation/IniFile.h"
#include "platform/registry/Registry.h"

#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

// The machine-settings file once UseIniSettings has named it.
inline clsIniFile gIniCfg;

// Key paths below the user's key tree: base, base\posName, base\settingName.
// Start-up passes "SOFTWARE\QRSoft\" + executable name, "Postion" and "Setting".
void InitRegKeys(const QString& base, const QString& posName, const QString& settingName);
QString RegBaseKey();
QString RegPositionsKey();
QString RegSettingsKey();

// Switches the settings to the INI file for the rest of the run.
void UseIniSettings(const QString& iniPath);
bool UsesIniSettings();

// Keeps window positions in table RegPostion of `db` from now on; the
// connection must stay open until the program ends.
void UseDbPositions(db::Connection* db);
// The position database, or nullptr while positions are kept in the key tree.
db::Connection* PositionDb();

// A value under a key path. Key tree: the stored text, or `def` unchanged when
// missing. INI file: the value trimmed, or `def` as text when missing or blank.
QVariant ReadRegValue(const QString& keyPath, const QString& valueName, const QVariant& def, bool forceReg = false);
// Stores a value under a key path (created when missing). A type without a
// stored text (byte arrays, lists, objects) writes nothing; an invalid QVariant
// writes nothing to the key tree and the empty text to the INI file.
void WriteRegValue(const QString& keyPath, const QString& valueName, const QVariant& value, bool forceReg = false);

// While it lives, the settings and window positions this thread saves reach
// their files once, when the outermost batch ends (a window that stores a
// dozen settings at once rewrites each file once).
class SettingsBatch {
    registry::Batch mKeys;
    IniBatch mIni;
};

// A machine setting; read with toInt()/toString(), as the value may come back as text.
QVariant GetSettingValue(const QString& name, const QVariant& def = {});
void SaveSettingValue(const QString& name, const QVariant& value);

// Removes the settings key of the key tree (never the INI file).
void DeleteSettingKey();
// Removes the positions key with every window key under it.
void DeletePositionKey();
// Removes parent\subKey with everything below it; true when it is gone (false
// when it was not there).
bool DeleteKeyTree(const QString& parent, const QString& subKey);

// Back to the state at program start: no keys, key-tree mode, positions in the
// key tree. For tests.
void ResetSettingsStore();
