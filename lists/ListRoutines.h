#pragma once
// The routines of the shared lists that the main window runs by name.

// Registers "LoadAccountSetLists": the lists of the open account set, run by
// the main window when it opens one; an account set that needs a newer
// program ends it (the person has been told); and the options window's
// drop-down lists.
void RegisterListRoutines();
