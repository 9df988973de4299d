#pragma once
// A server connection's calls into its driver, run on a thread of their own
// while the calling thread waits: a statement the server keeps waiting does
// not keep the calling thread from its windows. The calls of one connection
// take turns; the caller never touches the driver while one runs.

#include <functional>

namespace db {

class DriverThread {
public:
    DriverThread();
    ~DriverThread();
    DriverThread(const DriverThread&) = delete;
    DriverThread& operator=(const DriverThread&) = delete;

    // Runs `work` there and returns once it has run. Past a moment (150 ms) the
    // calling thread's wait hook (if any) waits instead; `cancel` asks the
    // server to end the statement.
    void Run(const std::function<void()>& work, const std::function<void()>& cancel);

    // While the calling thread waits past a moment for a call: `done(ms)`
    // waits up to `ms` for its end and says whether it came; `cancel` asks
    // the server to end the statement. Returns once done says so. Each
    // thread has its own; without one the thread simply waits.
    using WaitHook = std::function<void(const std::function<bool(int ms)>& done, const std::function<void()>& cancel)>;
    static void SetWaitHook(WaitHook hook);
    // True while the calling thread's wait hook waits for a call: what runs
    // meanwhile on this thread starts no call of its own (one wait at a time).
    static bool Waiting();

private:
    struct State;
    State* mState = nullptr;  // the process's that made it; a forked child makes its own
};

}  // namespace db
