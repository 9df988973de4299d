#pragma once
// Ends a server statement that runs past its limit. One thread watches the
// deadlines of every watched connection and asks the server to end a late
// statement through libpq's cancel request, which any thread may send.

#include <memory>

namespace db {

class StatementWatch {
public:
    // Watches the statements of the libpq connection `pgconn` (a PGconn*).
    explicit StatementWatch(void* pgconn);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // A statement starts: it is ended once `limitMs` has passed, unless
    // Done() comes first.
    void Start(int limitMs);
    void Done();
    // Asks the server to end the statement running now, if any.
    void Cancel();

    struct Entry;

private:
    std::shared_ptr<Entry> mEntry;
};

}  // namespace db
