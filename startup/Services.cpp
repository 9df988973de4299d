/*
 * Passes start-up's requests to the callbacks in one shared Services object; an empty callback is
 * skipped, leaving a null window, no progress display or a plain process exit.
 */
#include "startup/Services.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace startup {

Services& services()
{
    static Services s;
    return s;
}

QWidget* MainWindow()
{
    return services().mainWindow ? services().mainWindow() : nullptr;
}

void SetProgressOn(const QString& text)
{
    if (services().progressOn)
        services().progressOn(text);
}

void SetProgressValue(int value)
{
    // Caps the value at 100, so 130 shows as 100.
    if (services().progressValue)
        services().progressValue(std::min(value, 100));
}

void SetProgressOff()
{
    if (services().progressOff)
        services().progressOff();
}

PinyinProgress MainWindowProgress()
{
    return {[](const QString& text) { SetProgressOn(text); }, [](int value) { SetProgressValue(value); },
            [](const QString&) { SetProgressOff(); }};
}

void EndProgram(int code)
{
    if (services().endProgram)
        services().endProgram(code);
    // Reached also when the callback returns; _Exit need not flush open streams itself.
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace startup
