#pragma once
// An exit the program did not ask for: the windowing system ends the process
// with exit() when its display goes away, in the middle of the event loop.
// The objects behind the windows are then not torn down one by one (their
// database drivers may already be gone, which crashed): the error log says
// what happened and the process ends at once, as EndProgram does. A save
// that was under way is neither half kept nor lost beyond its transaction:
// the databases roll back what was not committed when the connection drops.

namespace startup {

// Watches every later exit() until ProgramReturning is called.
void InstallExitGuard();
// main is returning: the exit that follows is the program's own.
void ProgramReturning();

}  // namespace startup
