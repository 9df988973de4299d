#pragma once
// The mouse pointer shown while a routine runs (a wait pointer, or the arrow
// while a list is open); the caller's pointer comes back when the guard goes.

#include <QApplication>

class PointerGuard {
public:
    explicit PointerGuard(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~PointerGuard() { QApplication::restoreOverrideCursor(); }
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;
};
