/*
 * Stands between a database client and the server as a relay on a loopback port, and breaks, holds
 * or swallows connections on request. One thread accepts clients and gives each relayed connection
 * a thread of its own, which copies bytes both ways. The test's thread steers them through atomic
 * flags that the loops look at between short waits. A loss is armed once and used up by the first
 * message that matches.
 */
#include "tests/support/LossyProxy.h"

#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QByteArray>
#include <QList>
#include <QMutexLocker>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace testdb {

LossyProxy::LossyProxy(const QString& server)
{
    db::SplitServer(server, mHost, mServerPort);
    mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still 0, so the kernel picks a free one and getsockname reads it back.
    // mPort stays 0 when one of the steps fails.
    if (::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(mListen, 16) == 0
        && ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        mPort = ntohs(addr.sin_port);
    // Started last, since the thread uses mListen, mHost and mServerPort without a lock.
    mThread = std::thread([this] { run(); });
}

LossyProxy::~LossyProxy()
{
    // run() joins its relays before it returns, so after the join no thread uses the listening
    // socket or the members any more.
    mStop = true;
    mThread.join();
    ::close(mListen);
}

QString LossyProxy::Server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(mPort);
}

std::unique_ptr<db::Connection> LossyProxy::Connect(const QString& database) const
{
    auto c = std::make_unique<db::Connection>();
    ServerSettings(*c, database);
    // Set after ServerSettings so that the relay's address is the one opened.
    c->Server = Server();
    c->Open();
    return c;
}

void LossyProxy::LoseReplyTo(const QByteArray& marker)
{
    mMarker = marker;
    mLost = false;
    mBeforeServer = false;
    // Set last: the relay threads look at the marker only once they find mArmed true.
    mArmed = true;
}

void LossyProxy::LoseRequest(const QByteArray& marker)
{
    mMarker = marker;
    mLost = false;
    mBeforeServer = true;
    mArmed = true;
}

int LossyProxy::Sessions(const QString& database) const
{
    const QMutexLocker locked(&mCountLock);
    return mSessions.value(database);
}

// A start-up message: its length, protocol 3.0, then pairs of texts ending
// in NUL, "database" among them.
bool LossyProxy::noteStartup(const QByteArray& message)
{
    if (message.size() < 8 || message.mid(4, 4) != QByteArray::fromRawData("\0\3\0\0", 4))
        return false;
    const QList<QByteArray> texts = message.mid(8).split('\0');
    // Names stand at even places, values after them: "user", "bob", "database", "shop" matches at
    // i = 2 and counts "shop".
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2) {
        if (texts[i] == "database") {
            const QMutexLocker locked(&mCountLock);
            ++mSessions[QString::fromUtf8(texts[i + 1])];
            break;
        }
    }
    return true;
}

void LossyProxy::run()
{
    std::vector<std::thread> relays;
    while (!mStop) {
        pollfd p{mListen, POLLIN, 0};
        // The wait is cut to 50 ms so that mStop is noticed even when no client comes.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0 && mAway)
            ::close(client);
        else if (client >= 0)
            relays.emplace_back([this, client] { relay(client); });
    }
    for (std::thread& t : relays)
        t.join();
}

void LossyProxy::relay(int client)
{
    if (mSwallowCancels) {
        // A cancel request is the first message of its connection: 16 bytes,
        // the code 80877102 after the length.
        unsigned char head[8];
        // Peeking leaves the bytes in the socket, so a connection that is no cancel request is
        // still relayed from its first byte. The code bytes 04 d2 16 2e are 1234 * 65536 + 5678 =
        // 80877102.
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 1000) > 0 && ::recv(client, head, sizeof head, MSG_PEEK) == sizeof head
            && head[3] == 16 && head[4] == 0x04 && head[5] == 0xd2 && head[6] == 0x16 && head[7] == 0x2e) {
            ++mSwallowed;
            while (!mStop)
                ::poll(&p, 0, 50);
            ::close(client);
            return;
        }
    }
    // Held before the server is contacted, so the server sees nothing of a waiting connection.
    while (mHoldNew && !mAway && !mStop) {
        pollfd idle{-1, 0, 0};
        ::poll(&idle, 0, 5);
    }
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(mServerPort));
    ::inet_pton(AF_INET, mHost.toLatin1().constData(), &addr.sin_addr);
    bool dropping = false;
    bool started = false;
    if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        char buf[65536];
        while (!mStop && !mAway) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            // Looked at again because the server may have been sent away during the wait; bytes
            // that came meanwhile must not pass.
            if (mAway)
                break;
            if (p[0].revents) {
                const ssize_t n = ::read(client, buf, sizeof buf);
                if (n <= 0)
                    break;
                // Tried until it succeeds once, so a connection counts one session at most. An SSL
                // request sent first is not a start-up message and leaves the search open.
                started = started || noteStartup(QByteArray::fromRawData(buf, static_cast<qsizetype>(n)));
                const bool marked = mArmed && QByteArray::fromRawData(buf, static_cast<qsizetype>(n)).contains(mMarker);
                if (marked && mBeforeServer) {
                    // Lost on its way: the server sees its connection end instead.
                    mArmed = false;
                    mLost = true;
                    break;
                }
                if (::write(server, buf, static_cast<size_t>(n)) != n)
                    break;
                // Only this connection drops its reply, and only after the whole chunk was passed
                // on. mLost waits until the server's answer is read.
                if (marked) {
                    mArmed = false;
                    dropping = true;
                }
            }
            if (p[1].revents) {
                const ssize_t n = ::read(server, buf, sizeof buf);
                if (n <= 0)
                    break;
                if (dropping) {
                    // The server answered: the statement ran. The answer is lost.
                    mLost = true;
                    break;
                }
                if (::write(client, buf, static_cast<size_t>(n)) != n)
                    break;
            }
        }
    }
    ::close(server);
    ::close(client);
}

}  // namespace testdb
