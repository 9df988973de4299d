// The program's own start-up, with the grid services the program registers,
// loads the grid settings the column-settings window saved.
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/GridDispStore.h"
#include "grids/StartupHooks.h"
#include "grids/clsGridDisp.h"
#include "startup/Edition.h"
#include "startup/Startup.h"
#include "tests/startup/StartupEnv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>

TEST(ProgramStartup, SavedGridSettingsAreLoadedAfterARestart)
{
    StartupEnv env(db::Kind::File);
    QDir(env.bin()).mkpath(QStringLiteral("Log"));
    RegisterGridStartupServices();
    InitSoftInfo();
    InitSysInfo();
    ASSERT_TRUE(gDbSys && gDbSys->IsOpen());
    ASSERT_NE(FindGridDisp(4), nullptr);
    EXPECT_EQ(FindGridDisp(4)->RowHeightMinStored(), 300);

    // What the column-settings window stores: row height, header rows, word wrap.
    ASSERT_TRUE(SaveGridListSettings(4, 555, 2, true));
    // The edition's configuration is merged again at the next start.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update SysInfo Set ValueF=0")));
    QFile::remove(ErrLogPath());

    // A restart: nothing is cached and the system database is opened anew.
    gColGridDisp.clear();
    gDbSys.reset();
    InitSysInfo();
    const clsGridDisp* disp = FindGridDisp(4);
    ASSERT_NE(disp, nullptr);
    EXPECT_EQ(disp->RowHeightMinStored(), 555);
    EXPECT_EQ(disp->GetFixRows(), 2);
    EXPECT_EQ(disp->GetWordWrap(), 1);
    QFile log(ErrLogPath());
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_FALSE(logged.contains(QStringLiteral("no style copy"))) << logged.toStdString();
    gColGridDisp.clear();
}
