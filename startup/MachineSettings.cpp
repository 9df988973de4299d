/*
 * Fills program-wide preferences from the settings store, each with a default, and makes default
 * folders along the way. Key and folder names are built from gSoftID, gCorpName and gAppTitle, so
 * InitSoftInfo goes first. The order of the folder steps matters too: makeFolder adds one level
 * only, so parents come before children, and later defaults are built from the work path just
 * read.
 */
#include "startup/MachineSettings.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "startup/Paths.h"
#include "startup/TextNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

namespace {

QString text(const QString& key, const QString& def)
{
    return GetSettingValue(key, def).toString();
}

// A whole number; a text that is not one leaves the value as it was.
void whole(const QString& key, int def, int& target)
{
    // A missing key gives the default, but a stored "abc" keeps what target held: on a first load
    // gVisualTheme then stays at its initial 0 and does not become 2.
    if (const auto v = startup::WholeNumber(text(key, QString::number(def))))
        target = *v;
}

// The leading number of the text; a text that is not a number gives 0.
int numeric(const QString& key, int def)
{
    // Unlike whole, this always assigns: a bad text for AutoLog gives 0, although its default is
    // 1.
    return startup::RoundHalfEven(LeadingNumber(text(key, QString::number(def))));
}

// One level deep: a folder whose parent is missing is not made.
void makeFolder(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return;
    const QFileInfo info(path);
    // With "D:/Corp" missing, "D:/Corp/App" is not made, and the caller is not told.
    if (QFileInfo(info.absolutePath()).isDir())
        QDir().mkdir(path);
}

}  // namespace

void LoadSysSetting()
{
    // Ends the three reminder keys, so edition 60 reads "RemindMinutes60"; the other keys carry no
    // edition number.
    const QString edition = QString::number(gSoftID);
    const QString drive = startup::ProgramDrive();
    const QString corpFolder = drive + QLatin1Char('/') + gCorpName;

    whole(QStringLiteral("RemindMinutes") + edition, 10, gRemindMinutes);
    whole(QStringLiteral("ShowRemind") + edition, 0, gShowRemind);
    whole(QStringLiteral("ShowRemindMinutesFlag") + edition, 0, gShowRemindMinutesFlag);
    whole(QStringLiteral("ShowSysIcon"), 1, gShowSysIcon);
    whole(QStringLiteral("KeyDownAppend"), 0, gKeyDownAppend);
    whole(QStringLiteral("KeyEnter"), 0, gKeyEnter);
    whole(QStringLiteral("SkinType"), 0, gSkinType);
    whole(QStringLiteral("SkinFile"), 1, gSkinFile);
    gSkinColor = text(QStringLiteral("SkinColor"), QStringLiteral("Blue"));
    gSkinFontSize = text(QStringLiteral("SkinFontSize"), QStringLiteral("NormalSize"));
    whole(QStringLiteral("SkinSaveToolBar"), 0, gSkinSaveToolBar);
    whole(QStringLiteral("VisualTheme"), 2, gVisualTheme);

    // Folders.
    gDftPathCorp = text(QStringLiteral("DftPathCorp"), corpFolder);
    if (!QFileInfo(gDftPathCorp).isDir()) {
        makeFolder(gDftPathCorp);
        // gDftPathWork is read further down, so here it still has its value from before this call.
        // If that folder exists it is stored, and the later read finds it instead of falling back
        // to the default.
        if (!gDftPathWork.isEmpty() && QFileInfo(gDftPathWork).isDir())
            SaveSettingValue(QStringLiteral("DftPathWork"), gDftPathWork);
    }
    // Made even when DftPathCorp names another folder, because the default work folder lies under
    // this one.
    makeFolder(corpFolder);
    gDftPathWork = text(QStringLiteral("DftPathWork"), corpFolder + QLatin1Char('/') + gAppTitle);
    makeFolder(gDftPathWork);
    makeFolder(gDftPathWork + QStringLiteral("/Data"));
    // This default and the next three follow the work folder in use: with "E:/W" and nothing
    // stored, photos go to "E:/W/Image".
    gDftPathPhoto = text(QStringLiteral("DftPathPhoto"), gDftPathWork + QStringLiteral("/Image"));
    makeFolder(gDftPathPhoto);
    gDftPathMtl = text(QStringLiteral("DftPathMtl"), gDftPathWork + QStringLiteral("/Price"));
    makeFolder(gDftPathMtl);
    gDftPathOutput = text(QStringLiteral("DftPathOutput"), gDftPathWork + QStringLiteral("/Output"));
    makeFolder(gDftPathOutput);
    gDftPathBackup = text(QStringLiteral("DftPathBackup"), gDftPathWork + QStringLiteral("/Backup"));
    makeFolder(gDftPathBackup);
    const QString logFolder = ProgramPath() + QStringLiteral("/Log");
    makeFolder(logFolder);
    // Only the default log folder is made; a stored path is taken as it stands, and so is the
    // report folder below.
    gDftPathLog = text(QStringLiteral("DftPathLog"), logFolder);
    gDftPathRpt = text(QStringLiteral("DftPathRpt"), ProgramPath() + QStringLiteral("/Report"));

    whole(QStringLiteral("ShowHideRpt"), 0, gShowHideRpt);
    whole(QStringLiteral("PrintByType"), 0, gPrintByType);
    whole(QStringLiteral("PrintAfter"), 0, gPrintAfter);
    // Empty when the system has no default printer; both printer names then default to an empty
    // text.
    const QString printer = QPrinterInfo::defaultPrinterName();
    gPrinterDftNamePre = text(QStringLiteral("PrinterDftNamePre"), printer);
    gPrinterDftNameAfter = text(QStringLiteral("PrinterDftNameAfter"), printer);
    gAutoLog = numeric(QStringLiteral("AutoLog"), 1);
    gDftCK = text(QStringLiteral("DftCK"), {});
    gCurDept = text(QStringLiteral("CurDept"), {});
    whole(QStringLiteral("AutoCKTip"), 1, gAutoCKTip);
    gAutoCalcCMtlAmount = numeric(QStringLiteral("AutoCalcCMtlAmount"), 0);
    gDftPriceType = numeric(QStringLiteral("DftPriceType"), 0);
    gUseFZUnit = numeric(QStringLiteral("UseFZUnit"), 0);
    whole(QStringLiteral("ImgBrowMode"), 1, gImgBrowMode);
}
