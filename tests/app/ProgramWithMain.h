#pragma once
// The whole program on the templates (ProgramOnTemplates) with its main window
// shown, for commands chosen as a person chooses them; the windows they open
// are unloaded afterwards.

#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/frmMain.h"
#include "tests/app/ProgramOnTemplates.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <memory>

class ProgramWithMain : public ProgramOnTemplates {
protected:
    void SetUp() override
    {
        ProgramOnTemplates::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitUserPerm(0);
        main = std::make_unique<frmMain>();
        main->show();
        QApplication::processEvents();
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        for (QWidget* w : shell::LoadedWindows())
            if (w != main.get())
                shell::UnloadWindow(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        ProgramOnTemplates::TearDown();
    }
    // The shown window of the class after the command (one at most).
    template <class W>
    W* opened(int command)
    {
        shell::WinCmdMsg(command);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        W* found = nullptr;
        for (QWidget* w : shell::LoadedWindows())
            if (auto* f = qobject_cast<W*>(w); f && f->isVisible()) {
                EXPECT_EQ(found, nullptr) << "two windows of one class";
                found = f;
            }
        return found;
    }

    std::unique_ptr<frmMain> main;
};
