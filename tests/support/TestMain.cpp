// Test programs run with a QApplication (offscreen), message boxes scripted
// and the per-user key tree in a throwaway file.
#include "platform/msgbox/MsgBox.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QString>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    registry::SetFile(home.filePath(QStringLiteral("registry.ini")));
    msgbox::SetScripted(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
