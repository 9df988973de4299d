#pragma once
// Registers the windows and routines of the records folder with the shell.

namespace records {
void RegisterRecordsWindows();
}
