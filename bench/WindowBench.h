#pragma once
// What the benchmarks that open windows do alike: the program as a login
// leaves it for Admin, with a throwaway program folder (error log, per-user
// key tree), scripted message boxes and a system database made from the
// template, open as gDbSys. The account set is the benchmark's own.

#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

namespace benchwin {

struct Program {
    QTemporaryDir folder;
    testdb::Fresh system{db::Kind::File};
};

inline std::unique_ptr<Program>& program()
{
    static std::unique_ptr<Program> p;
    return p;
}

// Sets the program up, once.
inline void Start()
{
    auto& p = program();
    if (p)
        return;
    p = std::make_unique<Program>();
    gProgramPath = p->folder.path();
    QDir(gProgramPath).mkpath(QStringLiteral("Log"));
    registry::SetFile(p->folder.filePath(QStringLiteral("registry.ini")));
    msgbox::SetScripted(true);
    QString error;
    if (!data::CreateTemplateDatabase(p->system.conn(), data::TemplateKind::System, &error))
        std::cerr << error.toStdString() << '\n';
    gDbSys = p->system.openAnother();
    gUserID = 1;
    gUserName = QStringLiteral("Admin");
}

// Releases the open connections and what Start made, while the application
// object is still there.
inline void Stop()
{
    gDbAdo.reset();
    gDbSys.reset();
    program().reset();
}

}  // namespace benchwin
