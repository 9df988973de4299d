#pragma once
// Ends a server statement that runs past its limit, or that the person asks
// to end. One thread watches the deadlines of every watched connection;
// the cancel requests (libpq's, which any thread may send) go out each from
// a thread of its own, so that a server that leaves one unanswered holds up
// nothing else. A call does not end while a cancel request sent for it is
// out: a request that came late would end the connection's next statement.
// A statement that has not ended a few seconds after a cancel request went
// out (or whose request is not answered) has its connection given up.

#include <memory>

namespace db {

class StatementWatch {
public:
    // Watches the statements of the libpq connection `pgconn` (a PGconn*).
    explicit StatementWatch(void* pgconn);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // A call into the driver starts: with `limitMs` above 0 it is ended once
    // that has passed.
    void Start(int limitMs);
    // Asks the server to end the call running now (the person's word).
    void Cancel();
    // The call's work has ended (on the thread that ran it): waits until
    // the cancel requests sent for it have come back, or its connection was
    // given up. A call `answered` whole (its statement's answer is in hand)
    // is not held for a request: one not back within a moment has the
    // connection given up at once, so that it cannot reach a later statement.
    void Ended(bool answered = false);
    // What happened to a call, told once it is done.
    struct Outcome {
        bool limitPassed = false;  // ended at its limit
        bool cancelled = false;    // the person asked to end it
        bool gaveUp = false;       // its connection was given up
    };
    // The call is done (on the calling thread): waits as Ended does.
    Outcome Done(bool answered = false);
    // Whether the connection was given up (its socket shut down).
    bool GaveUp() const;

    // How long a statement may go on after a cancel request before its
    // connection is given up (three seconds); returns the one before.
    static int SetGiveUpMs(int ms);
    // Tests: called on the thread that sends a cancel request, right before
    // it is sent; unset in the program.
    using SendHook = void (*)();
    static void SetSendHook(SendHook hook);

    struct Entry;

private:
    std::shared_ptr<Entry> mEntry;
};

}  // namespace db
