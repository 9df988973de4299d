#pragma once
// Registers the bill window, the bill list and their routines with the shell.

namespace bills {
void RegisterBillsWindows();
}
