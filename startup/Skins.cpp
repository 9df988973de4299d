/*
 * Finds the skins a user can choose, loads one and keeps it in force for the whole application,
 * and separately styles the tool bars of a main window. InitFormSkin drives the skin part: it
 * lists the skins of the configured type, picks an entry by position, colour and font size, and
 * hands it to LoadSkin. The loaded sheet, font size, option bits and starting style and font live
 * in one SkinState, from which refresh() sets the application's look. Tool bar looks don't touch
 * that state; they keep their two numbers as properties on the window itself.
 */
#include "startup/Skins.h"

#include "foundation/Globals.h"
#include "startup/MachineSettings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLatin1Char>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

namespace {

struct SkinState {
    QString folder;
    QString ini;
    QString sheet;
    double pointSize = 0;
    int options = SkinFramework::kMetrics | SkinFramework::kFrame | SkinFramework::kColors;
    // Empty when there was no style to name; LoadSkin then leaves the style alone instead of
    // restoring it.
    QString baseStyle;  // the style the program started with
    QFont baseFont;
    bool captured = false;
};

SkinState& skin()
{
    static SkinState s;
    return s;
}

// Must run before the first change of style or font, so both LoadSkin and ApplyOptions begin with
// it. A first capture made later would take a skin's own look for the program's.
void captureBase()
{
    SkinState& s = skin();
    if (s.captured)
        return;
    s.captured = true;
    s.baseStyle = QApplication::style() ? QApplication::style()->name() : QString();
    s.baseFont = QApplication::font();
}

// Puts the loaded skin into effect as the options allow.
void refresh()
{
    SkinState& s = skin();
    qApp->setStyleSheet((s.options & SkinFramework::kColors) ? s.sheet : QString());
    // Starting from the base font each time lets a skin without a point size, or with the metrics
    // bit off, fall back to the program's own size. A point size of 0 means none was given, and Qt
    // accepts only sizes above 0.
    QFont font = s.baseFont;
    if ((s.options & SkinFramework::kMetrics) && s.pointSize > 0)
        font.setPointSizeF(s.pointSize);
    QApplication::setFont(font);
}

// The entries in the order the file lists its sections.
QList<SkinIniEntry> readEntries(const QString& file, QSettings& ini)
{
    // The file is read twice: its raw lines give the order of the sections, which QSettings would
    // return sorted, and `ini` gives their values. With the section [Blue.NormalSize] the entry
    // becomes Blue, NormalSize and "Blue.NormalSize", the last being the prefix LoadSkin needs to
    // find the keys again. A file that can't be opened gives no entries.
    QList<SkinIniEntry> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
            continue;
        const QString group = line.mid(1, line.size() - 2).trimmed();
        if (group.compare(QStringLiteral("Skin"), Qt::CaseInsensitive) == 0)
            continue;
        ini.beginGroup(group);
        out.append({ini.value(QStringLiteral("ColorScheme")).toString(), ini.value(QStringLiteral("FontSize")).toString(),
                    group});
        ini.endGroup();
    }
    return out;
}

// Toolbar looks by visual theme, as style sheets on the main window's bars;
// the gradient theme (2) takes the colours of the colour theme.
const char* const kThemeSheets[] = {
    "QToolBar { background: palette(button); border: 1px solid palette(mid); }",
    "QToolBar { background: #f7f6f3; border: none; border-bottom: 1px solid #c9c7ba; }"
    "QToolButton:hover { background: #c1d2ee; border: 1px solid #316ac5; }",
    "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
    " border: 1px solid %3; border-radius: 3px; }"
    "QToolButton:hover { background: #ffe7a2; border: 1px solid #000080; }",
    "",
    "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafaf8, stop:1 #e6e4dc);"
    " border-bottom: 1px solid #b7b4a6; }"
    "QToolButton:hover { background: #fff3c4; border: 1px solid #c2a340; }",
};

// Top, bottom and border colours of the gradient by colour theme: 2 olive,
// 3 metallic, any other (1 blue, 6 the automatic choice) blue.
QString themeSheet(int index, int colorTheme)
{
    // `index` isn't checked here; SetVisualTheme lets through only 0 to 4, the five sheets of the
    // table. Only sheet 2 holds place markers, so the others return before the colours are chosen.
    const QString sheet = QString::fromLatin1(kThemeSheets[index]);
    if (!sheet.contains(QLatin1String("%1")))
        return sheet;
    if (colorTheme == 2)
        return sheet.arg(QStringLiteral("#f4f7de"), QStringLiteral("#b7c691"), QStringLiteral("#8f9f63"));
    if (colorTheme == 3)
        return sheet.arg(QStringLiteral("#f3f3f7"), QStringLiteral("#b8b7c9"), QStringLiteral("#9594a8"));
    return sheet.arg(QStringLiteral("#e3efff"), QStringLiteral("#87ade4"), QStringLiteral("#6f9dd9"));
}

// Names of the dynamic properties that hold the look and the colour theme on the main window. A
// look never set reads back as an invalid QVariant, which SetColorSystemTheme relies on.
constexpr char kVisualTheme[] = "visualTheme";
constexpr char kColorTheme[] = "colorSystemTheme";

}  // namespace

QList<SkinDescription> EnumerateSkinDirectory(const QString& folder, bool subFolders)
{
    QList<SkinDescription> out;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return out;
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.skin")}, QDir::Files,
                    subFolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << it.next();
    // A directory iterator promises no order, while gSkinFile picks a skin by its position in this
    // list, so the sort keeps that number pointing at the same skin as long as the files stay the
    // same.
    files.sort();
    for (const QString& file : files) {
        QSettings ini(file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            continue;
        SkinDescription d;
        // A file without a name in its Skin section goes by its file name: "sky.blue.skin" is
        // listed as "sky.blue".
        d.Name = ini.value(QStringLiteral("Skin/Name"), QFileInfo(file).completeBaseName()).toString();
        d.Folder = file;
        d.Inis = readEntries(file, ini);
        out.append(d);
    }
    return out;
}

QList<SkinDescription> SystemSkins()
{
    QList<SkinDescription> out;
    // The style key serves as both the shown name and the entry's IniFile, since LoadSkin passes
    // that text to QApplication::setStyle for this folder.
    for (const QString& key : QStyleFactory::keys())
        out.append({key, QString::fromLatin1(kSystemStyles), {{QStringLiteral("Default"), QStringLiteral("NormalSize"), key}}});
    return out;
}

namespace SkinFramework {

bool LoadSkin(const QString& folder, const QString& iniFile)
{
    captureBase();
    SkinState& s = skin();
    // The old skin is dropped before the new one is tried, so a failed load ends with the
    // program's own style and font and no sheet, not with the previous skin.
    s.folder.clear();
    s.ini.clear();
    s.sheet.clear();
    s.pointSize = 0;
    if (!s.baseStyle.isEmpty() && QApplication::style()->name() != s.baseStyle)
        QApplication::setStyle(s.baseStyle);
    bool ok = true;
    if (folder == QLatin1String(kSystemStyles)) {
        ok = QApplication::setStyle(iniFile) != nullptr;
    } else if (!folder.isEmpty() || !iniFile.isEmpty()) {
        QSettings ini(folder, QSettings::IniFormat);
        const QString sheetName = ini.value(iniFile + QStringLiteral("/Sheet")).toString();
        // The sheet's name is taken relative to the skin file's folder. For the entry
        // "Blue.NormalSize" the key read is "Blue.NormalSize/Sheet"; an entry without that key
        // fails before any file is opened.
        QFile sheet(QFileInfo(folder).absoluteDir().filePath(sheetName));
        ok = !sheetName.isEmpty() && sheet.open(QIODevice::ReadOnly);
        if (ok) {
            s.sheet = QString::fromUtf8(sheet.readAll());
            s.pointSize = ini.value(iniFile + QStringLiteral("/PointSize")).toDouble();
        }
    }
    // Folder and entry are recorded only after success, so LoadedFolder and LoadedIni stay empty
    // after a failure as well as after a removal.
    if (ok && (!folder.isEmpty() || !iniFile.isEmpty())) {
        s.folder = folder;
        s.ini = iniFile;
    }
    refresh();
    return ok;
}

QString LoadedFolder() { return skin().folder; }
QString LoadedIni() { return skin().ini; }
int Options() { return skin().options; }

void ApplyOptions(int options)
{
    captureBase();
    skin().options = options;
    refresh();
}

void ApplyWindow(QWidget* window)
{
    if (window)
        window->update();
}

}  // namespace SkinFramework

QList<SkinDescription> SkinsOfType(int skinType)
{
    if (skinType == 1)
        return SystemSkins();
    return EnumerateSkinDirectory(ProgramPath() + QStringLiteral("/Skin"), false);
}

void InitFormSkin(QWidget* window)
{
    // Any type but 0 and 1 means no skin and is normalised to 2. This path returns early and
    // leaves gSkinDescriptions as it was.
    if (gSkinType != 0 && gSkinType != 1) {
        gSkinType = 2;
        SkinFramework::LoadSkin({}, {});
        return;
    }
    gSkinDescriptions = SkinsOfType(gSkinType);
    bool matched = false;
    if (gSkinFile >= 0 && gSkinFile < gSkinDescriptions.size()) {
        const SkinDescription& d = gSkinDescriptions.at(gSkinFile);
        // The loop doesn't stop at a match: if two entries share colour and font size, the later
        // one stays loaded. `matched` means an entry was found, not that LoadSkin succeeded; a
        // failed load has already removed the skin itself.
        for (const SkinIniEntry& e : d.Inis)
            if (e.ColorScheme == gSkinColor && e.FontSize == gSkinFontSize) {
                SkinFramework::LoadSkin(d.Folder, e.IniFile);
                matched = true;
            }
    }
    SkinFramework::ApplyWindow(window);
    SkinFramework::ApplyOptions(SkinFramework::Options() | SkinFramework::kMetrics);
    if (!matched)
        SkinFramework::LoadSkin({}, {});
}

void SetVisualTheme(QWidget* mainWindow, int index)
{
    if (!mainWindow || index < 0 || index > 4)
        return;
    // A window that has no colour theme yet reads as 0 here, which themeSheet draws in blue.
    const QString sheet = themeSheet(index, mainWindow->property(kColorTheme).toInt());
    // The search covers tool bars nested at any depth, but only those that exist now; one added
    // later stays plain until a look is set again.
    for (QToolBar* bar : mainWindow->findChildren<QToolBar*>())
        bar->setStyleSheet(sheet);
    mainWindow->setProperty(kVisualTheme, index);
}

void SetColorSystemTheme(QWidget* mainWindow, int clr)
{
    if (!mainWindow)
        return;
    // Stored before the redraw because SetVisualTheme reads the colour back from the property.
    // With look 2 in force, a change to 2 redraws the bars in olive; with no look set yet, the
    // number just waits for the first one.
    mainWindow->setProperty(kColorTheme, clr);
    const QVariant index = mainWindow->property(kVisualTheme);
    if (index.isValid())
        SetVisualTheme(mainWindow, index.toInt());
}

void ApplyTheme(QWidget* mainWindow, int index)
{
    if (!mainWindow || index < 0 || index > 4)
        return;
    // The colour goes first so that the new look is drawn with it. The range check above comes
    // before both, so a wrong index leaves the colour theme untouched too.
    SetColorSystemTheme(mainWindow, 6);
    SetVisualTheme(mainWindow, index);
}
