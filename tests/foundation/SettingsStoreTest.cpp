/*
 * Checks the settings functions against both of their stores, the key tree of the registry module
 * and an INI file. A test begins with the key tree and changes over by calling UseIniSettings. The
 * choice of store and the key names are process-wide, so the fixture sets them up anew before each
 * test and clears them afterwards. Reads and writes whose last argument is true use the key tree
 * in either mode.
 */
#include "foundation/SettingsStore.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTime>
#include <QVariant>
#include <string>

namespace {

// The fixture deletes this key, and with it the two below, before and after each test.
const QString kRootKey = QStringLiteral("SOFTWARE\\QRSoft\\qrJXCYJ");
const QString kSettings = kRootKey + QStringLiteral("\\Setting");
const QString kPositions = kRootKey + QStringLiteral("\\Postion");

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before InitRegKeys because it also forgets the key names. The old tree
        // is deleted in between, so a test does not see values left by an earlier run.
        ResetSettingsStore();
        registry::DeleteKey(kRootKey);
        InitRegKeys(kRootKey, QStringLiteral("Postion"), QStringLiteral("Setting"));
    }
    void TearDown() override
    {
        registry::DeleteKey(kRootKey);
        ResetSettingsStore();
    }
    QString iniPath() const { return dir.filePath(QStringLiteral("qrcfg.ini")); }
    // Empty when the file cannot be opened, so a missing file and an empty one look alike here.
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, KeyPathsFollowTheBase)
{
    EXPECT_EQ(RegBaseKey(), kRootKey);
    EXPECT_EQ(RegSettingsKey(), kSettings);
    EXPECT_EQ(RegPositionsKey(), kPositions);
}

TEST_F(SettingsStoreTest, IniSettingsLiveInOneSectionNamedByTheKeyPath)
{
    UseIniSettings(iniPath());
    SaveSettingValue(QStringLiteral("DftPathWork"), QStringLiteral("/home/店"));
    SaveSettingValue(QStringLiteral("AutoLog"), 1);
    // Compared byte for byte: the whole key path is the section name, backslashes included, the
    // text is UTF-8 without quotes or escapes, and the entries stand in the order of writing.
    EXPECT_EQ(iniBytes(), QByteArray("[SOFTWARE\\QRSoft\\qrJXCYJ\\Setting]\nDftPathWork=/home/店\nAutoLog=1\n"));
    EXPECT_FALSE(registry::KeyExists(kSettings));
    // The name is found whatever its case.
    EXPECT_EQ(GetSettingValue(QStringLiteral("dftpathwork"), QString()).toString(), QStringLiteral("/home/店"));
}

TEST_F(SettingsStoreTest, IniReadsGiveTheDefaultAsTextWhenMissingOrBlank)
{
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SOFTWARE\\QRSoft\\qrJXCYJ\\Setting]\nBlank=\nSpaced=  7 \n");
    f.close();
    UseIniSettings(iniPath());
    // An INI file holds only text, so a default comes back as text too: 0 as "0", true as "-1". A
    // blank value counts as missing, and the spaces around the 7 are dropped.
    struct Case {
        const char* name;
        QVariant def;
        QString expected;
    } const cases[] = {
        {"Missing", 0, QStringLiteral("0")},
        {"Missing", QVariant(), QString()},
        {"Missing", true, QStringLiteral("-1")},
        {"Blank", QStringLiteral("Blue"), QStringLiteral("Blue")},
        {"Spaced", 0, QStringLiteral("7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant v = GetSettingValue(QString::fromLatin1(c.name), c.def);
        EXPECT_EQ(v.typeId(), QMetaType::QString);
        EXPECT_EQ(v.toString(), c.expected);
    }
}

TEST_F(SettingsStoreTest, AnIniWriteThatFailsIsLogged)
{
    // The error log is kept under the program path, so this points it at the temporary directory,
    // where its folder has to exist.
    gProgramPath = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("Log"));
    // Two ways for a write to fail: a value with a line break, which does not fit on one INI line,
    // and a file in a directory that does not exist.
    struct Case {
        QString ini;
        QString value;
    } const cases[] = {
        {iniPath(), QStringLiteral("a\nb")},
        {dir.filePath(QStringLiteral("missing/qrcfg.ini")), QStringLiteral("ok")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        // Removes the log of the case before, so that the message found below belongs to this one.
        QFile::remove(ErrLogPath());
        UseIniSettings(c.ini);
        SaveSettingValue(QStringLiteral("DftPathWork"), c.value);
        // Getting the default back shows that nothing of the value was stored.
        EXPECT_EQ(GetSettingValue(QStringLiteral("DftPathWork"), QStringLiteral("none")).toString(),
                  QStringLiteral("none"));
        QFile log(ErrLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll())
                        .contains(QStringLiteral("mdlRegWriteRegValue(") + kSettings + QStringLiteral("\\DftPathWork) Err(0):写入失败")));
    }
    gProgramPath.clear();
}

TEST_F(SettingsStoreTest, ValuesAreStoredAsTheirTextInBothStores)
{
    // true is stored as -1. An invalid QVariant is not stored in the key tree but makes a blank
    // entry in the INI file, and a byte array is stored in neither.
    struct Case {
        QVariant value;
        const char* stored;  // nullptr: nothing stored
        const char* iniStored;
    } const cases[] = {
        {5, "5", "5"},
        {-3, "-3", "-3"},
        {true, "-1", "-1"},
        {false, "0", "0"},
        {1.25, "1.25", "1.25"},
        {QStringLiteral("镜片"), "镜片", "镜片"},
        {QString(), "", ""},
        {QDate(2026, 3, 1), "2026-03-01", "2026-03-01"},
        {QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)), "2026-03-01 08:05:09", "2026-03-01 08:05:09"},
        {QVariant(), nullptr, ""},
        {QByteArray("\x01\x02"), nullptr, nullptr},
    };
    // The key tree has to come first, because UseIniSettings changes the store for the rest of the
    // test.
    for (const bool ini : {false, true}) {
        if (ini)
            UseIniSettings(iniPath());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ini ? "ini " : "key tree ") + c.value.toString().toStdString());
            const char* expected = ini ? c.iniStored : c.stored;
            // A known value goes in first, so reading "before" again shows that the second write
            // stored nothing.
            SaveSettingValue(QStringLiteral("V"), QStringLiteral("before"));
            SaveSettingValue(QStringLiteral("V"), c.value);
            const QString read = GetSettingValue(QStringLiteral("V"), QStringLiteral("dft")).toString();
            if (!expected)
                EXPECT_EQ(read, QStringLiteral("before"));
            else if (ini && !*expected)
                EXPECT_EQ(read, QStringLiteral("dft"));  // blank reads as the default
            else
                EXPECT_EQ(read, QString::fromUtf8(expected));
        }
    }
}

TEST_F(SettingsStoreTest, KeyTreeReadGivesTheDefaultUnchangedWhenMissing)
{
    // The key tree hands the default back with its own type, here int, where the INI store turns
    // it into text. An empty text stored there is a value, so it comes back instead of the 7.
    const QVariant v = GetSettingValue(QStringLiteral("ShowRemind60"), 7);
    EXPECT_EQ(v.typeId(), QMetaType::Int);
    EXPECT_EQ(v.toInt(), 7);
    SaveSettingValue(QStringLiteral("Empty"), QString());
    EXPECT_EQ(GetSettingValue(QStringLiteral("Empty"), 7).toString(), QString());
}

TEST_F(SettingsStoreTest, ForcedValuesStayInTheKeyTreeInIniMode)
{
    UseIniSettings(iniPath());
    const QString key = kPositions + QStringLiteral("\\dlgWzdFile");
    WriteRegValue(key, QStringLiteral("cmbFile"), QStringLiteral("a\rb\r"), true);
    EXPECT_EQ(registry::GetValue(key, QStringLiteral("cmbFile")), QStringLiteral("a\rb\r"));
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_EQ(ReadRegValue(key, QStringLiteral("cmbFile"), 0, true).toString(), QStringLiteral("a\rb\r"));
    // Without the last argument the same read goes to the INI file, which has no such value, and
    // so gives the default as text.
    EXPECT_EQ(ReadRegValue(key, QStringLiteral("cmbFile"), 0).toString(), QStringLiteral("0"));
}

TEST_F(SettingsStoreTest, DeletingKeysRemovesTheirWholeTreeOnly)
{
    UseIniSettings(iniPath());
    SaveSettingValue(QStringLiteral("KeyEnter"), 2);
    // Written straight into the key tree, since in INI mode the settings functions would not put
    // them there. The deletions below act on this tree and must leave the INI file as it was.
    registry::SetValue(kSettings, QStringLiteral("Old"), QStringLiteral("1"));
    registry::SetValue(kPositions + QStringLiteral("\\frmMain"), QStringLiteral("State"), QStringLiteral("2"));
    // Lies several levels down, with no values on the way, so the deletion has to go through the
    // whole subtree.
    registry::SetValue(kPositions + QStringLiteral("\\a\\b\\c"), QStringLiteral("x"), QStringLiteral("1"));
    registry::SetValue(kRootKey + QStringLiteral("\\Other"), QStringLiteral("x"), QStringLiteral("1"));
    const QByteArray ini = iniBytes();

    DeleteSettingKey();
    DeletePositionKey();
    EXPECT_FALSE(registry::KeyExists(kSettings));
    EXPECT_FALSE(registry::KeyExists(kPositions));
    EXPECT_TRUE(registry::KeyExists(kRootKey + QStringLiteral("\\Other")));
    EXPECT_EQ(iniBytes(), ini);
    EXPECT_EQ(GetSettingValue(QStringLiteral("KeyEnter"), 0).toString(), QStringLiteral("2"));

    // False because the key has already been deleted above. The last call shows that empty names
    // are refused as well.
    EXPECT_FALSE(DeleteKeyTree(kRootKey, QStringLiteral("Postion")));
    EXPECT_TRUE(DeleteKeyTree(kRootKey, QStringLiteral("Other")));
    EXPECT_FALSE(DeleteKeyTree(QString(), QString()));
}

TEST_F(SettingsStoreTest, DeletingBeforeTheKeysAreSetLeavesTheTreeAlone)
{
    registry::SetValue(kRootKey, QStringLiteral("x"), QStringLiteral("1"));
    // Forgets the key names that SetUp registered. The two deletions then have no key to work on,
    // and the value directly under the root must survive them.
    ResetSettingsStore();
    DeleteSettingKey();
    DeletePositionKey();
    EXPECT_EQ(registry::GetValue(kRootKey, QStringLiteral("x")), QStringLiteral("1"));
}

// Values written in a batch are read back at once and reach the file together
// when it ends, merged with what another workstation's program wrote meanwhile;
// a batch inside another writes nothing of its own.
TEST_F(SettingsStoreTest, ABatchWritesTheFileOnceWhenItEnds)
{
    // Opens the file itself instead of asking the registry module, which during a batch also
    // answers with values not yet written.
    const auto fileHolds = [](const QString& text) {
        QFile f(registry::File());
        return f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(text);
    };
    {
        registry::Batch batch;
        WriteRegValue(kPositions, QStringLiteral("Left"), 120, true);
        {
            registry::Batch inner;
            WriteRegValue(kPositions, QStringLiteral("Top"), 340, true);
        }
        EXPECT_EQ(ReadRegValue(kPositions, QStringLiteral("Left"), 0, true).toInt(), 120);
        EXPECT_EQ(ReadRegValue(kPositions, QStringLiteral("Top"), 0, true).toInt(), 340);
        // The inner batch has ended by now, but its value waits for the outer one.
        EXPECT_FALSE(fileHolds(QStringLiteral("340")));
        // Another program's write, straight to the file.
        QSettings other(registry::File(), QSettings::IniFormat);
        // The file keeps the value Width of the key Other under this name, as the read after the
        // batch confirms.
        other.setValue(QStringLiteral("Other/v.Width"), QStringLiteral("777"));
        // Puts the entry on disk before the batch ends; otherwise there would be nothing to merge
        // with.
        other.sync();
        ASSERT_TRUE(fileHolds(QStringLiteral("777")));
    }
    EXPECT_TRUE(fileHolds(QStringLiteral("340")));
    EXPECT_EQ(registry::GetValue(kPositions, QStringLiteral("Left")), QStringLiteral("120"));
    EXPECT_EQ(registry::GetValue(kPositions, QStringLiteral("Top")), QStringLiteral("340"));
    // Still there after the batch has written, so its values were added to the file's present
    // content and did not replace it.
    EXPECT_EQ(registry::GetValue(QStringLiteral("Other"), QStringLiteral("Width")), QStringLiteral("777"));
    // Outside a batch each write reaches the file at once.
    WriteRegValue(kPositions, QStringLiteral("Height"), 555, true);
    EXPECT_TRUE(fileHolds(QStringLiteral("555")));
}

}  // namespace
