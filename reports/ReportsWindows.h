#pragma once
// Registers the report window and its openers with the shell.

namespace reports {
void RegisterReportsWindows();
}
