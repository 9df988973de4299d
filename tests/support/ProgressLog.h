#pragma once
// Records what the main window's progress display is asked to show while the
// object lives: each text it is switched on with, and "off". The display in
// place before comes back when the object goes.

#include "startup/Services.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testenv {

class ProgressLog {
public:
    ProgressLog()
        : keepOn(startup::services().progressOn), keepOff(startup::services().progressOff)
    {
        startup::services().progressOn = [this](const QString& text) { shown << text; };
        startup::services().progressOff = [this] { shown << QStringLiteral("off"); };
    }
    ~ProgressLog()
    {
        startup::services().progressOn = keepOn;
        startup::services().progressOff = keepOff;
    }
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;

    QStringList shown;

private:
    std::function<void(const QString&)> keepOn;
    std::function<void()> keepOff;
};

}  // namespace testenv
