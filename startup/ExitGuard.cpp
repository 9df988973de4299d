/*
 * Registers onExit once per process; a flag then decides whether it acts, so a later
 * InstallExitGuard arms it again without registering it twice.
 */
#include "startup/ExitGuard.h"

#include "foundation/ErrorLog.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>

namespace startup {

namespace {

std::atomic<bool> gInstalled{false};
std::atomic<bool> gReturning{false};

void onExit(int status, void*)
{
    if (gReturning)
        return;
    WriteErrLog(QStringLiteral("mdlMain"), QStringLiteral("Exit"), QString::number(status),
                QStringLiteral("程序被窗口系统结束（与显示的连接断开），没有完成的保存已经撤销！"));
    // _Exit skips the remaining handlers and static destructors and need not flush streams, so
    // that comes first.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

void InstallExitGuard()
{
    gReturning = false;
    if (!gInstalled.exchange(true))
        on_exit(&onExit, nullptr);
}

void ProgramReturning()
{
    gReturning = true;
}

}  // namespace startup
