#pragma once
// The turn of the writers of a database file. The file's own lock lets a
// writer that just finished take it again at once, while another waits in
// sleeps and may miss every moment it is free. So each writer first takes
// the turn (a lock on "<file>-turn" beside the database), then waits for the
// write lock, and gives the turn up as soon as it holds that: a writer that
// finishes queues behind the one that waited.

#include <QString>

namespace db {

class WriterTurn {
public:
    explicit WriterTurn(const QString& databaseFile);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

    // Waits up to `ms` for the turn; true when taken, or when the folder
    // allows no turn file (the writers then go without).
    bool Take(int ms);
    void Give();
    // Whether another writer waits for the file now (holds the turn).
    bool OthersWait();
    // The turn file beside a database file.
    static QString FileOf(const QString& databaseFile);

private:
    int mFd = -1;
    bool mHeld = false;
};

}  // namespace db
