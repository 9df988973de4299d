#pragma once
// Registers the payroll windows and the equipment, contract and staff routines
// that the windows of the subsystems below call by name.

namespace editions {
void RegisterEditionsWindows();
// The approval routines the record entry window calls (part of the above).
void RegisterApprovalHooks();
}
