#pragma once
// The windows of the modules below this one that the main window and the
// dispatcher open by name, registered once when the main window is made.

class frmMain;

namespace shell {

void RegisterKnownWindows();
// The main window of the program run: closing it ends the application.
frmMain* LoadMainWindow();

}  // namespace shell
