#pragma once
// The notice that a command's module is not installed: closed, and whether
// one was showing.

#include "shell/frmPlaceholder.h"

#include <QApplication>
#include <QWidget>

namespace testenv {

inline bool CloseShownPlaceholder()
{
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPlaceholder*>(top); p && p->isVisible()) {
            shown = true;
            p->close();
        }
    return shown;
}

}  // namespace testenv
