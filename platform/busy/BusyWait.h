#pragma once
// How the program's windows wait for the database server: past a moment
// the busy pointer shows and the windows keep painting (taking no input,
// running no timer, closing no window and deleting no object meanwhile: an
// object asked to go goes after the wait); past a few seconds the busy bar
// with 取消 shows (busy/ServerWaitBar.h).

namespace busy {

// For the calling thread's server connections, and its file statements that
// wait so (db/FileWait.h); the program's main thread calls it once.
void InstallBusyWait();
// Undoes it (tests).
void RemoveBusyWait();

// How long a wait goes before the bar shows (two seconds); returns the one before.
int SetBarAfterMs(int ms);

}  // namespace busy
