/*
 * Base for tests that need the program running. SetUp builds the environment, registers the
 * program, makes and opens an account set, then opens the main window on it; TearDown undoes this
 * in a fixed order. A derived fixture calls this SetUp first and returns on a skip or fatal
 * failure, because env, main or the connection may then not be ready.
 */
#pragma once
// The whole program on an account set made from the shipped template: every
// subsystem registered, Admin (password "Secret1") logged in and the main
// window opened on the set. Every window is gone afterwards.

#include "app/ProgramSetup.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "security/PasswordHash.h"
#include "shell/WindowClasses.h"
#include "shell/frmMain.h"
#include "tests/startup/StartupEnv.h"
#include "tests/support/AccountOptions.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class WholeProgram : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        RegisterProgram();
        env->MakeAccountSet(StartupEnv::CodeStem() + QStringLiteral("w"));
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gDBChineseName = QStringLiteral("明光眼镜店");
        gUserName = QStringLiteral("Admin");
        gUserID = 2;
        // Switched on before the hash below is made, and off again in TearDown because the setting
        // outlives the fixture.
        password::UseMinimalCost(true);
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("UPDATE Sys_Users SET Pwd = ? WHERE Name = 'Admin'"),
                                    {password::Hash(QStringLiteral("Secret1"))}));
        main = std::make_unique<frmMain>();
        ASSERT_EQ(main->OpenFile(), 0);
        // Takes the messages of opening, so a test sees only its own.
        env->Messages();
    }
    void TearDown() override
    {
        // Guarded pointers, since deleting one window may delete another in the list; its entry
        // then reads null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : shell::LoadedWindows())
            if (w != main.get())
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        msgbox::ScriptAnswers({});
        env.reset();
        testenv::ForgetAccountOptions();
        password::UseMinimalCost(false);
    }

    std::unique_ptr<StartupEnv> env;
    std::unique_ptr<frmMain> main;
};
