#pragma once
// How the program's windows wait for the database server: past a moment
// the busy pointer shows and the windows keep painting (taking no input,
// running no timer, closing no window and deleting no object meanwhile: an
// object asked to go goes after the wait); past a few seconds the busy bar
// with 取消 shows (busy/ServerWaitBar.h).

#include <QString>

#include <memory>

namespace busy {

// For the calling thread's server connections, and its file statements that
// wait so (db/FileWait.h); the program's main thread calls it once.
void InstallBusyWait();
// Undoes it (tests).
void RemoveBusyWait();

// How long a wait goes before the bar shows (two seconds); returns the one before.
int SetBarAfterMs(int ms);

// The program's own work of many statements (a server restore) waited for
// as one: the busy pointer and, past the bar's delay, one bar for the whole
// of it, the windows served as while a statement waits. While it lives, a
// statement of this thread that keeps the program waiting serves it rather
// than a bar of its own, and 取消 asks the server to end the statement waited
// for then. Without windows it does nothing.
class WorkWait {
public:
    // The bar shows past `barAfterMs` (the waits' own delay when negative; at
    // once with 0).
    explicit WorkWait(const QString& text, int barAfterMs = -1);
    ~WorkWait();
    WorkWait(const WorkWait&) = delete;
    WorkWait& operator=(const WorkWait&) = delete;

    // Serves the windows (now and then, however often it is called); false
    // once 取消 was pressed.
    bool Step();
    // What the bar says is done; the next Step serves the windows.
    void SetText(const QString& text);
    // The bar shows `done` of `total` steps and moves on within the step
    // while it lasts (a long statement), short of the next; without steps
    // it moves to and fro.
    void SetSteps(int done, int total);
    // From here on the work can no longer be stopped: the bar offers no 取消
    // and says `text`, at once.
    void Unstoppable(const QString& text);
    bool Stopped() const;

    // The one that lives on the calling thread, or null.
    static WorkWait* Current();

    struct State;  // its own

private:
    std::unique_ptr<State> d;
};

}  // namespace busy
