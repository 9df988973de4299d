// Skins and the interface scheme window: the skins of the program folder in
// file order, the start-up skin from the machine settings, and the window's
// choices stored and applied.
#include "tests/startup/StartupEnv.h"

#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "startup/MachineSettings.h"
#include "startup/Services.h"
#include "startup/Skins.h"
#include "startup/frmOption.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTest>
#include <QToolBar>

#include <sys/inotify.h>
#include <unistd.h>

namespace skins_test {

// Counts the times a file is written whole from its making on, by the
// system's notices of its folder: a whole write makes the name appear,
// created or moved over the file before.
class FileWrites {
public:
    explicit FileWrites(const QString& path)
        : mName(QFile::encodeName(QFileInfo(path).fileName())), mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(mFd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~FileWrites() { close(mFd); }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // The writes noticed so far (the notices are queued as the writes end).
    int count()
    {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(mFd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && mName == e->name)
                    ++mCount;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return mCount;
    }

private:
    QByteArray mName;
    int mFd;
    int mCount = 0;
};

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class Skins : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<StartupEnv>(db::Kind::File);
        env->Init();
        const QString dir = ProgramPath() + QStringLiteral("/Skin");
        ASSERT_TRUE(QDir().mkpath(dir));
        writeFile(dir + QStringLiteral("/01-a.skin"),
                  "[Skin]\nName=甲\n[Red.NormalSize]\nColorScheme=Red\nFontSize=NormalSize\nSheet=a.qss\n");
        // Sections out of alphabetical order, a scheme listed twice, and an
        // entry whose sheet is missing.
        writeFile(dir + QStringLiteral("/02-b.skin"),
                  "[Skin]\nName=乙\n"
                  "[Blue.NormalSize]\nColorScheme=Blue\nFontSize=NormalSize\nSheet=b.qss\nPointSize=9\n"
                  "[Blue.LargeFonts]\nColorScheme=Blue\nFontSize=LargeFonts\nSheet=b.qss\nPointSize=12\n"
                  "[Olive.NormalSize]\nColorScheme=Olive\nFontSize=NormalSize\nSheet=missing.qss\n");
        writeFile(dir + QStringLiteral("/a.qss"), "QToolBar { background: red; }");
        writeFile(dir + QStringLiteral("/b.qss"), "QToolBar { background: blue; }");
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->addToolBar(QStringLiteral("bar"));
        startup::services().mainWindow = [this] { return mainWindow.get(); };
    }
    void TearDown() override
    {
        delete window.data();
        SkinFramework::LoadSkin({}, {});
        SkinFramework::ApplyOptions(SkinFramework::kMetrics | SkinFramework::kFrame | SkinFramework::kColors);
        startup::services().mainWindow = nullptr;
        mainWindow.reset();
        env.reset();
    }
    frmOption* open()
    {
        window = new frmOption;
        window->show();
        return window;
    }

    std::unique_ptr<StartupEnv> env;
    std::unique_ptr<QMainWindow> mainWindow;
    QPointer<frmOption> window;
};

TEST_F(Skins, TheFolderListsItsSkinsAndEntriesInFileOrder)
{
    const auto skins = SkinsOfType(0);
    ASSERT_EQ(skins.size(), 2);
    EXPECT_EQ(skins[1].Name, QStringLiteral("乙"));
    ASSERT_EQ(skins[1].Inis.size(), 3);
    EXPECT_EQ(skins[1].Inis[0].IniFile, QStringLiteral("Blue.NormalSize"));
    EXPECT_EQ(skins[1].Inis[1].FontSize, QStringLiteral("LargeFonts"));
    EXPECT_FALSE(SkinsOfType(1).isEmpty());  // the system's Qt styles
}

TEST_F(Skins, StartUpLoadsTheConfiguredSkinOrNone)
{
    struct Case {
        int type;
        int file;
        const char* color;
        const char* size;
        const char* ini;  // the loaded entry, "" for none
        int typeAfter;
    } const cases[] = {
        {0, 1, "Blue", "NormalSize", "Blue.NormalSize", 0},  // the defaults
        {0, 1, "Blue", "LargeFonts", "Blue.LargeFonts", 0},
        {0, 1, "blue", "NormalSize", "", 0},                 // names compare exactly
        {0, 7, "Blue", "NormalSize", "", 0},                 // no such skin
        {0, 1, "Olive", "NormalSize", "", 0},                // its sheet is missing
        {5, 1, "Blue", "NormalSize", "", 2},                 // any other type is none
    };
    for (const Case& c : cases) {
        gSkinType = c.type;
        gSkinFile = c.file;
        gSkinColor = QString::fromLatin1(c.color);
        gSkinFontSize = QString::fromLatin1(c.size);
        InitFormSkin(mainWindow.get());
        EXPECT_EQ(SkinFramework::LoadedIni(), QString::fromLatin1(c.ini)) << c.type << c.file << c.color << c.size;
        EXPECT_EQ(qApp->styleSheet().contains(QStringLiteral("blue")), *c.ini != 0) << c.ini;
        EXPECT_EQ(gSkinType, c.typeAfter);
        EXPECT_TRUE(SkinFramework::Options() & SkinFramework::kMetrics);
    }
}

TEST_F(Skins, TheWindowStoresAndAppliesTheChosenSkin)
{
    SaveSettingValue(QStringLiteral("SkinFile"), 1);
    SaveSettingValue(QStringLiteral("VisualTheme"), 4);
    LoadSysSetting();
    open();
    EXPECT_TRUE(window->optLocalSkins->isChecked());
    EXPECT_EQ(window->lstSkins->currentRow(), 1);
    EXPECT_EQ(window->cboColorScheme->count(), 2);  // Blue once, Olive
    EXPECT_EQ(window->cboColorScheme->currentText(), QStringLiteral("Blue"));
    EXPECT_EQ(window->cboFontSize->currentText(), QStringLiteral("NormalSize"));
    EXPECT_TRUE(window->optCommandBarTheme[4]->isChecked());
    QToolBar* bar = mainWindow->findChild<QToolBar*>();
    EXPECT_FALSE(bar->styleSheet().isEmpty());  // the theme acts at once

    window->cboFontSize->setCurrentText(QStringLiteral("LargeFonts"));
    QTest::mouseClick(window->optCommandBarTheme[3], Qt::LeftButton);
    EXPECT_TRUE(bar->styleSheet().isEmpty());
    QTest::mouseClick(window->cmdApply, Qt::LeftButton);
    EXPECT_EQ(SkinFramework::LoadedIni(), QStringLiteral("Blue.LargeFonts"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("SkinFontSize")).toString(), QStringLiteral("LargeFonts"));
    EXPECT_EQ(gVisualTheme, 3);
    EXPECT_EQ(gSkinFile, 1);

    // Colours off shows no sheet; on again brings it back.
    window->chkApplyColors->setChecked(false);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    window->chkApplyColors->setChecked(true);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    // No skin: removed at once on OK and stored as type 2.
    QTest::mouseClick(window->optSkinType, Qt::LeftButton);
    QTest::mouseClick(window->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(SkinFramework::LoadedIni().isEmpty());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(gSkinType, 2);
    EXPECT_FALSE(window->isVisible());
}

// The window's choices, stored together on 应用, rewrite the settings file once.
TEST_F(Skins, ApplyingWritesTheSettingsFileOnce)
{
    open();
    window->cboFontSize->setCurrentText(QStringLiteral("LargeFonts"));
    QTest::mouseClick(window->optCommandBarTheme[3], Qt::LeftButton);
    FileWrites writes(gIniCfg.FilePath());
    QTest::mouseClick(window->cmdApply, Qt::LeftButton);
    EXPECT_EQ(writes.count(), 1);
    clsIniFile stored;
    stored.SpecifyIni(gIniCfg.FilePath(), false);
    EXPECT_EQ(stored.ReadString(RegSettingsKey(), QStringLiteral("SkinFontSize")), QStringLiteral("LargeFonts"));
    EXPECT_EQ(stored.ReadInt(RegSettingsKey(), QStringLiteral("VisualTheme")), 3);
    EXPECT_EQ(stored.ReadInt(RegSettingsKey(), QStringLiteral("SkinFile")), window->lstSkins->currentRow());
}

// The hidden colour options tint the gradient look; choosing a look again
// goes back to the automatic colours.
TEST_F(Skins, TheColourThemeTintsTheGradientLook)
{
    SaveSettingValue(QStringLiteral("VisualTheme"), 0);
    LoadSysSetting();
    open();
    QToolBar* bar = mainWindow->findChild<QToolBar*>();
    EXPECT_FALSE(window->optOlive->isVisible());
    const struct {
        QRadioButton* option;
        const char* top;
    } cases[] = {{window->optOlive, "#f4f7de"}, {window->optMetallic, "#f3f3f7"}, {window->optBlue, "#e3efff"}};
    for (const auto& c : cases) {
        c.option->click();
        EXPECT_TRUE(bar->styleSheet().contains(QString::fromLatin1(c.top))) << c.top;
        EXPECT_TRUE(window->optCommandBarTheme[2]->isChecked());
        EXPECT_EQ(gVisualTheme, 2);
    }
    window->optOlive->click();
    QTest::mouseClick(window->optCommandBarTheme[2], Qt::LeftButton);
    EXPECT_TRUE(bar->styleSheet().contains(QStringLiteral("#e3efff"))) << "a look chosen again is automatic (blue)";
    SaveSettingValue(QStringLiteral("VisualTheme"), 2);
    LoadSysSetting();
}

}  // namespace skins_test
