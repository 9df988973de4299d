#pragma once
// The administrator test of the system windows: operation 1 allowed on both
// the operator management (1272) and the user management (1249) commands.

#include <functional>

#include <QString>

class QWidget;

bool IsAdministratorUser();
// What a non-administrator is told.
QString AdministratorOnlyMessage();
// True for an administrator; anyone else is told so and gets false.
bool CheckAdministrator(QWidget* parent);

// Runs a window's load the first time it is shown. A load that refuses (a
// person who may not use the window) releases the window instead, and the
// caller does not show it.
bool LoadOnFirstShow(QWidget* window, bool& loaded, const std::function<bool()>& load);
