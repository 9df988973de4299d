// The picture page's viewer fetching pictures from small local servers: one
// time limit for the whole fetch, the size cap on every read, and redirects
// only on the same server.

#include "records/PictureBrowser.h"
#include "tests/support/PictureHead.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace picturebrowsertest {

QByteArray okHead(qint64 length = -1)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return head + "\r\n";
}

// A server that hands each request (its path) to `answer` with the socket.
class Server : public QTcpServer {
public:
    using Answer = std::function<void(QTcpSocket*, const QByteArray& path)>;
    explicit Server(Answer answer) : mAnswer(std::move(answer))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                    *request += s->readAll();
                    if (!request->contains("\r\n\r\n"))
                        return;
                    ++requests;
                    const QByteArray path = request->split(' ').value(1);
                    request->clear();
                    mAnswer(s, path);
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QUrl url(const char* path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QString::fromLatin1(path)));
    }
    int requests = 0;

private:
    Answer mAnswer;
};

// Asks the viewer for the picture and waits until its fetch has ended; the
// picture, or a null image when it could not be fetched.
QImage fetch(records::PictureBrowser& browser, const QUrl& url, int waitMs)
{
    browser.loadResource(QTextDocument::ImageResource, url);
    if (!QTest::qWaitFor([&] { return browser.Pending() == 0; }, waitMs))
        return {};
    return browser.loadResource(QTextDocument::ImageResource, url).value<QImage>();
}

TEST(PictureBrowser, TheTimeLimitIsForTheWholeFetchNotForAQuietLine)
{
    // A byte every 20 ms keeps the line busy far beyond the limit.
    Server server([](QTcpSocket* s, const QByteArray&) {
        s->write(okHead(100000));
        auto* drip = new QTimer(s);
        QObject::connect(drip, &QTimer::timeout, s, [s] { s->write("x"); });
        drip->start(20);
    });
    ASSERT_TRUE(server.isListening());
    records::PictureBrowser browser;
    browser.SetLimits({300, 32 * 1024 * 1024});
    QElapsedTimer clock;
    clock.start();
    browser.loadResource(QTextDocument::ImageResource, server.url("/slow.png"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.Pending() == 0; }, 3000)) << "still fetching";
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, server.url("/slow.png")).isNull());
}

// A server on a thread of its own that answers one request with zeros without
// end (no length given), as fast as the line takes them, and counts what it
// could write before the line was closed.
class EndlessServer {
public:
    EndlessServer()
    {
        QSemaphore listening;
        mThread = std::thread([this, &listening] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost);
            mPort = server.serverPort();
            listening.release();
            if (!server.waitForNewConnection(10000))
                return;
            std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
            QByteArray request;
            while (!request.contains("\r\n\r\n") && s->waitForReadyRead(5000))
                request += s->readAll();
            s->write(okHead());
            const QByteArray chunk(256 * 1024, '\0');
            while (mSent < kEndless && s->state() == QAbstractSocket::ConnectedState) {
                s->write(chunk);
                if (!s->waitForBytesWritten(5000))
                    break;
                mSent += chunk.size();
            }
        });
        listening.acquire();
    }
    ~EndlessServer() { mThread.join(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/big.png").arg(mPort)); }
    qint64 sent() const { return mSent; }

    static constexpr qint64 kEndless = 1024LL * 1024 * 1024;

private:
    std::thread mThread;
    std::atomic<quint16> mPort{0};
    std::atomic<qint64> mSent{0};
};

TEST(PictureBrowser, TheSizeCapHoldsOnEveryRead)
{
    constexpr qint64 kCap = 1024 * 1024;
    records::PictureBrowser browser;
    browser.SetLimits({20000, kCap});
    {
        EndlessServer server;
        EXPECT_TRUE(fetch(browser, server.url(), 15000).isNull());
        EXPECT_EQ(browser.Pending(), 0);
        // The cap and what the line holds besides, not what arrived before a late check.
        EXPECT_LT(server.sent(), 16 * kCap) << server.sent();
    }

    // A length above the cap is refused before the body is read.
    Server announced([](QTcpSocket* s, const QByteArray&) { s->write(okHead(2 * kCap) + QByteArray(1024, '\0')); });
    EXPECT_TRUE(fetch(browser, announced.url("/announced.png"), 5000).isNull());
    EXPECT_EQ(browser.Pending(), 0);
}

TEST(PictureBrowser, RedirectsAreFollowedOnlyOnTheSameServer)
{
    const QByteArray png = testenv::PngOf(Qt::red);
    Server elsewhere([&png](QTcpSocket* s, const QByteArray&) {
        s->write(okHead(png.size()) + png);
        s->disconnectFromHost();
    });
    ASSERT_TRUE(elsewhere.isListening());
    const QByteArray away = elsewhere.url("/pic.png").toEncoded();
    Server server([&png, &away](QTcpSocket* s, const QByteArray& path) {
        if (path == "/pic.png") {
            s->write(okHead(png.size()) + png);
        } else {
            const QByteArray to = path == "/same" ? QByteArray("/pic.png") : away;
            s->write("HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
        s->disconnectFromHost();
    });
    ASSERT_TRUE(server.isListening());
    records::PictureBrowser browser;
    browser.SetLimits({5000, 1024 * 1024});
    const QImage same = fetch(browser, server.url("/same"), 5000);
    EXPECT_FALSE(same.isNull());
    EXPECT_EQ(same.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(fetch(browser, server.url("/away"), 5000).isNull());
    EXPECT_EQ(browser.Pending(), 0);
    EXPECT_EQ(elsewhere.requests, 0);
}

}  // namespace picturebrowsertest
