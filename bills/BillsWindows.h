#pragma once
// Registers the bill window, the bill list and their routines with the shell.

class QWidget;
class QString;

namespace bills {
void RegisterBillsWindows();
// Opens a stored bill in a new bill window owned by `owner`, in the given see
// mode, with the new-bill command of its type as the window's permission key.
// False when the window could not be prepared (the notice stands in when the
// bill window is not installed).
bool OpenBillWindow(const QString& code, int orderType, QWidget* owner, int seeMode);
}
