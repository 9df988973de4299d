/*
 * Offers settings storage together with the INI class beneath it, plus path, dialog and machine
 * helpers. Call InitRegKeys first, since it sets the key under which settings are kept, and
 * UseIniSettings to move them from the registry to a file.
 */
#pragma once
// Temporary stand-ins for foundation routines that are being written
// elsewhere; removed as soon as the real ones are merged.

#include <QString>
#include <QVariant>

class QWidget;
namespace db { class Connection; }

// Holds only a path; each read or write opens the file anew, so nothing stays open between calls.
class clsIniFile {
public:
    QString ErrorMsg;
    void SpecifyIni(const QString& path, bool force);
    bool WriteString(const QString& section, const QString& key, const QString& value);
    QString ReadString(const QString& section, const QString& key);
    QVariant ReadStringEx(const QString& section, const QString& key, const QVariant& def);
    int ReadInt(const QString& section, const QString& key);
    QString path() const { return mPath; }

private:
    // Empty means no file was given: reads then return empty texts, and writes fail unless mForce
    // is set.
    QString mPath;
    bool mForce = false;
};

void InitRegKeys(const QString& base, const QString& posName, const QString& settingName);
void UseIniSettings(const QString& iniPath);
void UseDbPositions(db::Connection* db);
// Being inline, this is one object shared by all sources that include the header. It has no path
// until SpecifyIni is called on it.
inline clsIniFile gIniSys;
QVariant GetSettingValue(const QString& name, const QVariant& def = {});
void SaveSettingValue(const QString& name, const QVariant& value);
void DeleteSettingKey();
void DeletePositionKey();

void LoadFormPos(QWidget* w, bool sizeOnly = false, int left = 0, int top = 0, int width = 0, int height = 0, int state = 0);
void SaveFormPos(QWidget* w);

QString JoinPath(const QString& folder, const QString& name);
QString GetParentPath(const QString& path);
QString SelectOpenFile(const QString& defaultFile, const QString& typeKey, bool multi = false,
                       const QString& rptFolder = {});

QString EncodePwd(const QString& text);
QString DecodePwd(const QString& text);

QString GetLocalIP(const QString& hostName = {});
QString GetPCName();
QString GetWinUserName();

class QComboBox;
void SaveComboHistory(QWidget* window, QComboBox* combo);
void LoadComboHistory(QWidget* window, QComboBox* combo);
QString BrowseFolder(QWidget* owner, const QString& title);
class QToolBar;
void LoadToolbarLayout(QToolBar* toolbar);
