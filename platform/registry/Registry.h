#pragma once
// The per-user key tree: keys are paths such as "SOFTWARE\QRSoft\shop\Postion\frmMain"
// (backslashes or slashes), each holding named text values and sub-keys.
// Stored as an INI file in the user's configuration folder, readable and
// writable by its owner alone.

#include <QString>
#include <QStringList>

namespace registry {

// The backing file; tests point it elsewhere. Default: <config>/shopsystem/registry.ini.
void SetFile(const QString& path);
QString File();

bool KeyExists(const QString& key);
void CreateKey(const QString& key);
// Removes the key with its values and sub-keys.
void DeleteKey(const QString& key);
QStringList SubKeys(const QString& key);
QStringList ValueNames(const QString& key);
bool HasValue(const QString& key, const QString& name);
QString GetValue(const QString& key, const QString& name, const QString& fallback = {});
void SetValue(const QString& key, const QString& name, const QString& value);
void DeleteValue(const QString& key, const QString& name);

// While it lives, the thread's reads and writes of the key tree share one
// reading of the file, written once when the outermost batch ends (a window
// that stores a dozen settings on closing rewrites the file once).
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    bool mOwner = false;
};

}  // namespace registry
