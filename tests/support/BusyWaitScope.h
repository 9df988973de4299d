#pragma once
// The server wait of the program (busy pointer, then the busy bar with 取消)
// for a test's statements, undone when the scope ends; the bar comes after
// `barAfterMs` when given, else after the program's own delay.

#include "platform/busy/BusyWait.h"

#include <optional>

namespace testenv {

class BusyWaitScope {
public:
    explicit BusyWaitScope(std::optional<int> barAfterMs = std::nullopt)
    {
        busy::InstallBusyWait();
        if (barAfterMs)
            mBarAfter = busy::SetBarAfterMs(*barAfterMs);
    }
    ~BusyWaitScope()
    {
        busy::RemoveBusyWait();
        if (mBarAfter)
            busy::SetBarAfterMs(*mBarAfter);
    }
    BusyWaitScope(const BusyWaitScope&) = delete;
    BusyWaitScope& operator=(const BusyWaitScope&) = delete;

private:
    std::optional<int> mBarAfter;
};

}  // namespace testenv
