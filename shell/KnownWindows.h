#pragma once
// The windows of the modules below this one that the main window and the
// dispatcher open by name, registered once when the main window is made.

namespace shell {

void RegisterKnownWindows();

}  // namespace shell
