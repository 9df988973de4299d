#pragma once
// A TCP relay to the test server that can lose one reply: the statement
// whose text holds a marker reaches the server, which runs it, and then the
// connection breaks before its reply comes back, as a network that fails at
// that moment would leave it; or lose the statement itself on its way. Every other byte passes unchanged. It can also
// stand for a server gone away for a while, or one that never answers a
// cancel request. It counts the sessions asked for, by database.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace db {
class Connection;
}

namespace testdb {

class LossyProxy {
public:
    // Relays to host:port of `server` ("host:port").
    explicit LossyProxy(const QString& server);
    ~LossyProxy();
    LossyProxy(const LossyProxy&) = delete;
    LossyProxy& operator=(const LossyProxy&) = delete;

    // "127.0.0.1:<port>" of the relay.
    QString Server() const;
    // A connection to the test server's `database` through the relay, open.
    std::unique_ptr<db::Connection> Connect(const QString& database) const;
    // The reply to the next message that holds `marker` is lost, with its connection.
    void LoseReplyTo(const QByteArray& marker);
    // The next message that holds `marker` is lost on its way, with its
    // connection: the server never runs it.
    void LoseRequest(const QByteArray& marker);
    // Whether a reply was lost since.
    bool Lost() const { return mLost; }
    // The server goes away (every relayed connection breaks and a new one is
    // closed at once) until it is brought back.
    void SetAway(bool away) { mAway = away; }
    // New connections are taken and left unanswered (as by a server that
    // does not answer) until released, or until the server goes away.
    void SetHoldNew(bool hold) { mHoldNew = hold; }
    // Cancel requests are taken and never answered nor passed on, as by a
    // server (or a network) that leaves them hanging. Counted.
    void SetSwallowCancels(bool on) { mSwallowCancels = on; }
    int CancelsSwallowed() const { return mSwallowed; }
    // The connections relayed so far whose start-up message names `database`.
    int Sessions(const QString& database) const;

private:
    void run();
    void relay(int client);
    // Counts the session when `message` is a start-up message.
    bool noteStartup(const QByteArray& message);

    int mListen = -1;
    int mPort = 0;
    QString mHost;
    int mServerPort = 0;
    std::atomic<bool> mStop = false;
    std::atomic<bool> mLost = false;
    std::atomic<bool> mAway = false;
    std::atomic<bool> mHoldNew = false;
    std::atomic<bool> mSwallowCancels = false;
    std::atomic<int> mSwallowed = 0;
    QByteArray mMarker;
    std::atomic<bool> mArmed = false;
    std::atomic<bool> mBeforeServer = false;  // the armed loss is the request's
    mutable QMutex mCountLock;
    QHash<QString, int> mSessions;
    std::thread mThread;
};

}  // namespace testdb
