#pragma once
// Skins: Qt style sheets shipped in the program folder's "Skin" folder, or
// the system's Qt styles. A skin file ("<name>.skin", an INI file) names the
// skin and lists its entries, one section per colour scheme and font size:
//
//   [Skin]
//   Name=晴空
//   [Blue.NormalSize]
//   ColorScheme=Blue
//   FontSize=NormalSize
//   Sheet=qingkong-blue.qss
//   PointSize=9
//
// The skin framework is the program's one holder of the loaded skin; it
// applies the sheet to the whole application.

#include <QList>
#include <QString>

class QWidget;

struct SkinIniEntry {
    QString ColorScheme;
    QString FontSize;
    QString IniFile;  // the entry's section
};

struct SkinDescription {
    QString Name;
    QString Folder;  // the skin file, or kSystemStyles for a Qt style
    QList<SkinIniEntry> Inis;
};

// The folder of a description that is one of the system's Qt styles.
inline constexpr const char* kSystemStyles = ":system-style";

// The skins of a folder (its "*.skin" files, by file name), with those of its
// sub-folders when asked. Unreadable files are passed over.
QList<SkinDescription> EnumerateSkinDirectory(const QString& folder, bool subFolders);
// The system's Qt styles, one entry each ("Default", "NormalSize").
QList<SkinDescription> SystemSkins();

namespace SkinFramework {
// Skin option bits.
inline constexpr int kMetrics = 1;
inline constexpr int kFrame = 2;
inline constexpr int kColors = 4;

// Loads a skin entry; two empty texts remove the skin. False when the entry
// cannot be read (the skin is then removed).
bool LoadSkin(const QString& folder, const QString& iniFile);
// The loaded skin's file and entry ("" when none).
QString LoadedFolder();
QString LoadedIni();
// The option bits in force; colours off shows the style without the sheet,
// metrics off keeps the program's font size.
int Options();
void ApplyOptions(int options);
// Applies the skin to a window (the sheet is the application's; this only
// refreshes the window's look).
void ApplyWindow(QWidget* window);
}  // namespace SkinFramework

// The skins the last InitFormSkin enumerated.
inline QList<SkinDescription> gSkinDescriptions;

// The configured skin (machine settings SkinType, SkinFile, SkinColor and
// SkinFontSize) loaded and applied to the window.
void InitFormSkin(QWidget* window);
// The skins of a skin type: 0 the program folder's, 1 the system's.
QList<SkinDescription> SkinsOfType(int skinType);

// Command-bar look of the main window's tool bars, 0 to 4, with the automatic
// colour theme (6); other values do nothing.
void ApplyTheme(QWidget* mainWindow, int index);
// The look alone, keeping the colour theme.
void SetVisualTheme(QWidget* mainWindow, int index);
// The colour theme of the tool bars' gradient look: 1 blue, 2 olive,
// 3 metallic, 6 automatic (blue). The look in force is drawn again.
void SetColorSystemTheme(QWidget* mainWindow, int clr);
