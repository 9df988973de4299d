// The file page of the system options window: the default folders, chosen
// through the folder browser and stored at once, and the file-server and
// picture-storage options of the account set.
#include "tests/startup/StartupEnv.h"

#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "platform/grid/Grid.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "startup/dlgSysSet.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives a real dlgSysSet against an account set made for the test, and compares what its widgets
// show with the globals, the machine settings and the Pub_ParmSet table. SetUp builds the
// environment and loads both kinds of settings, a test puts its own values in place, and open()
// then shows the window, so values must be set before open(). Folder choices go through a file
// dialog hook instead of a real browser. TearDown takes down the hook, the window and the
// environment, in that order.
class FileSettingsPage : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // A skip here still runs TearDown, with env and dlg both null; reset and delete accept
        // that.
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        env->MakeAccountSet(StartupEnv::CodeStem() + QStringLiteral("f1"));
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        InitParmSet();
        LoadSysSetting();
    }
    void TearDown() override
    {
        // The hook holds references to locals of a test that has already returned, so it goes
        // first.
        SetFileDialogHook({});
        // The QPointer is null when the window has already been destroyed, which makes this delete
        // harmless. The window goes before the environment it was opened in.
        delete dlg.data();
        env.reset();
    }
    void open()
    {
        dlg = new dlgSysSet;
        dlg->Init(QStringLiteral("02K"));
        dlg->show();
    }
    QString stored(const QString& code)
    {
        // Asks the table itself, so a value changed only in memory does not pass for a stored one.
        return gDbAdo->Scalar(QStringLiteral("Select Value From Pub_ParmSet Where Code=?"), {code}).toString();
    }
    // Presses the folder cell's button of a row, as a person does with F4.
    void pressFolderButton(int row)
    {
        // F4 goes to the grid and acts on its current cell, so row and column are set first.
        grid::Grid& g = *dlg->grdFilePath;
        g.SetRow(row);
        g.SetCol(g.ColIndex(QStringLiteral("FilePath")));
        QTest::keyClick(&g, Qt::Key_F4);
    }

    std::unique_ptr<StartupEnv> env;
    QPointer<dlgSysSet> dlg;
};

TEST_P(FileSettingsPage, ShowsTheSevenFoldersAndOnlyTheFolderOpens)
{
    open();
    EXPECT_EQ(dlg->CurrentPage(), 1);
    grid::Grid& g = *dlg->grdFilePath;
    // Row 0 is the heading, so folder row r matches entry r - 1 of the lists below: row 5 is
    // DftPathBackup, row 6 DftPathLog.
    ASSERT_EQ(g.Rows(), 8);
    const QStringList settings{"DftPathWork", "DftPathPhoto", "DftPathMtl", "DftPathRpt",
                               "DftPathBackup", "DftPathLog", "DftPathOutput"};
    const QStringList folders{gDftPathWork, gDftPathPhoto, gDftPathMtl, gDftPathRpt,
                              gDftPathBackup, gDftPathLog, gDftPathOutput};
    for (int r = 1; r < 8; ++r) {
        EXPECT_EQ(g.RowData(r).toString(), settings[r - 1]);
        EXPECT_EQ(g.TextMatrix(r, g.ColIndex(QStringLiteral("FilePath"))), folders[r - 1]);
    }
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("帐套目录"));
    EXPECT_EQ(g.TextMatrix(5, 1), QStringLiteral("备份文件"));
    // The name column refuses editing even when asked for it directly.
    g.SetRow(2);
    g.SetCol(g.ColIndex(QStringLiteral("Name")));
    g.EditCell();
    EXPECT_FALSE(g.IsEditing());
    // The picture-storage frame never shows.
    EXPECT_FALSE(dlg->FrameFTP->isVisible());
}

TEST_P(FileSettingsPage, AChosenFolderIsStoredAtOnceAndSurvivesCancel)
{
    QTemporaryDir chosen;
    QString answer = chosen.path();
    QStringList asked;
    // The answer is captured by reference, so changing it later changes the next reply without a
    // new hook. An empty list stands for a cancelled browser.
    SetFileDialogHook([&](const FileDialogRequest& r) {
        asked << r.folder;
        return answer.isEmpty() ? QStringList{} : QStringList{answer};
    });
    const QString before = GetSettingValue(QStringLiteral("DftPathBackup")).toString();
    open();
    pressFolderButton(5);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], gDftPathBackup);  // the browser starts at the current folder
    EXPECT_EQ(dlg->grdFilePath->TextMatrix(5, 2), chosen.path());
    EXPECT_EQ(GetSettingValue(QStringLiteral("DftPathBackup")).toString(), chosen.path());
    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(GetSettingValue(QStringLiteral("DftPathBackup")).toString(), chosen.path());
    // The global is compared only after the settings are loaded again.
    LoadSysSetting();
    EXPECT_EQ(gDftPathBackup, chosen.path());

    // Cancelling the browser, or choosing the folder shown, stores nothing.
    SaveSettingValue(QStringLiteral("DftPathLog"), QStringLiteral("/nowhere/else"));
    // The setting now differs from gDftPathLog, which has not been loaded since. Storing the
    // folder shown would therefore overwrite "/nowhere/else" and be noticed.
    open();
    answer.clear();
    pressFolderButton(6);
    answer = gDftPathLog;
    pressFolderButton(6);
    // One request from the first window and two from this one: the browser did open both times, so
    // the unchanged setting is not due to a key press that went nowhere.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(GetSettingValue(QStringLiteral("DftPathLog")).toString(), QStringLiteral("/nowhere/else"));
    // Had the chosen folder equalled the first one, the checks above would prove nothing.
    EXPECT_NE(before, chosen.path());
}

TEST_P(FileSettingsPage, ShareAndPictureOptionsGoBackOnApply)
{
    SetParmValue(QStringLiteral("UseServerShare"), QStringLiteral("1"));
    SetParmValue(QStringLiteral("ServerSharePath"), QStringLiteral("//filesrv/shop"));
    SetParmValue(QStringLiteral("FileSaveToDB"), QStringLiteral("0"));
    SetParmValue(QStringLiteral("ImgSaveMode"), QStringLiteral("1"));
    SetParmValue(QStringLiteral("ImgPath"), QStringLiteral("2"));
    SetParmValue(QStringLiteral("ServerFTP"), QStringLiteral("ftp.shop.lan"));
    // A password stored in the clear before is taken as it stands, even one
    // that would unscramble.
    SetParmValue(QStringLiteral("FtpPwd"), QStringLiteral("8888"));
    open();
    EXPECT_TRUE(dlg->chkUseServerShare->isChecked());
    EXPECT_EQ(dlg->txtServerSharePath->text(), QStringLiteral("//filesrv/shop"));
    EXPECT_FALSE(dlg->chkFileSaveDB->isChecked());
    EXPECT_TRUE(dlg->optImgSaveMode[1]->isChecked());
    EXPECT_EQ(dlg->cmbImgPath->currentIndex(), 2);
    EXPECT_EQ(dlg->txtFtpPwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg->txtFtpPwd->text(), QStringLiteral("8888"));
    dlg->txtFtpPwd->setText(QStringLiteral("ftp secret"));

    // Only this box and the password are changed; the other options must come back from Apply as
    // they were set.
    dlg->chkFileSaveDB->setChecked(true);
    QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("UseServerShare")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("ServerSharePath")), QStringLiteral("//filesrv/shop"));
    EXPECT_EQ(stored(QStringLiteral("FileSaveToDB")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("ImgSaveMode")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("ImgPath")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("ServerFTP")), QStringLiteral("ftp.shop.lan"));
    // Stored scrambled, read back in the clear.
    const QString pwd = stored(QStringLiteral("FtpPwd"));
    EXPECT_FALSE(pwd.contains(QStringLiteral("secret")));
    EXPECT_EQ(ClearSecretParm(pwd), QStringLiteral("ftp secret"));
    // A new window after a fresh InitParmSet: the password it shows cannot be text left in the old
    // edit field.
    delete dlg.data();
    InitParmSet();
    open();
    EXPECT_EQ(dlg->txtFtpPwd->text(), QStringLiteral("ftp secret"));
    EXPECT_TRUE(dlg->chkFileSaveDB->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Backends, FileSettingsPage, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
