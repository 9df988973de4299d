#pragma once
// The mouse pointer shown while a routine runs (a wait pointer, or the arrow
// while a list is open); the caller's pointer comes back when the guard goes.
// Without a GUI application (a command-line run) it does nothing.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

class PointerGuard {
public:
    explicit PointerGuard(Qt::CursorShape shape)
        : mOn(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (mOn)
            QGuiApplication::setOverrideCursor(shape);
    }
    ~PointerGuard()
    {
        if (mOn)
            QGuiApplication::restoreOverrideCursor();
    }
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    const bool mOn;
};
