// The update program of 在线更新: the address it asks, what it reads from the
// vendor's notice, and its window asking a web server on this machine.

#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/update/UpdateNotice.h"
#include "shell/update/frmUpdate.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A web server on the loopback that answers every request with one reply.
class OneReplyServer {
public:
    // Works by signals in the test's own thread, so it answers only while an event loop runs, as
    // it does inside QSignalSpy::wait.
    explicit OneReplyServer(QByteArray reply) : mReply(std::move(reply))
    {
        // No port is named, so the system picks a free one, and Address reads it back.
        mServer.listen(QHostAddress::LocalHost);
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* s = mServer.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request can arrive in pieces. They are gathered until the blank line that
                    // ends the headers, and the reply goes out only then.
                    mRequest += s->readAll();
                    if (!mRequest.contains("\r\n\r\n"))
                        return;
                    s->write(mReply);
                    // Closes only after the bytes just written have been sent, so the reply is not
                    // cut off.
                    s->disconnectFromHost();
                });
                // Deleted later, because the socket is still emitting its own signal at this
                // point.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // Content-Length counts the bytes of the encoded body, not its characters, so the body has to
    // be UTF-8 already.
    static QByteArray Ok(const QByteArray& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    QString Address(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path);
    }
    QByteArray Request() const { return mRequest; }

private:
    QTcpServer mServer;
    QByteArray mReply;
    QByteArray mRequest;
};

// Runs the window's check against `reply` and waits for its answer.
void check(frmUpdate& w, OneReplyServer& server)
{
    // The spy is set up before Start, so the answer cannot slip by unnoticed. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    QSignalSpy checked(&w, &frmUpdate::Checked);
    ASSERT_TRUE(w.Start(server.Address(QStringLiteral("/shop/update.txt"))));
    ASSERT_TRUE(checked.wait(10000));
}

}  // namespace

TEST(Update, AnAddressThatIsNotSetOrNoWebAddressIsSaidSoAndNothingIsAsked)
{
    // Blanks alone count as no address. A host without a scheme is refused like ftp and file, and
    // the message quotes the address as it was given.
    const std::pair<const char*, const char*> cases[] = {
        {"", "还没有设置在线更新的地址！"},
        {"   ", "还没有设置在线更新的地址！"},
        {"update.example.com/notice.txt", "在线更新的地址[update.example.com/notice.txt]不正确，应以http://或https://开头！"},
        {"ftp://update.example.com/notice.txt", "在线更新的地址[ftp://update.example.com/notice.txt]不正确，应以http://或https://开头！"},
        {"file:///etc/passwd", "在线更新的地址[file:///etc/passwd]不正确，应以http://或https://开头！"},
    };
    for (const auto& [address, message] : cases) {
        SCOPED_TRACE(address);
        frmUpdate w;
        EXPECT_FALSE(w.Start(QString::fromUtf8(address)));
        const auto shown = msgbox::TakeShown();
        // Exactly one message per round, which holds because TakeShown also empties the record of
        // the rounds before.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(message));
        EXPECT_EQ(shown[0].icon, msgbox::Icon::Information);
    }
}

TEST(Update, TheAddressIsReadFromTheDeploymentSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("qrsys.ini"));
    EXPECT_EQ(update::ReadAddressSetting(ini), QString());  // no file
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section also has a URL key, which must not be mistaken for the update address, and the
    // blanks around the wanted value have to go.
    f.write("[SysInfo]\r\nURL=http://www.example.com\r\nupdateurl= https://www.example.com/update.txt \r\n");
    // Closing writes out the buffered text; before that the reader might find an empty file.
    f.close();
    EXPECT_EQ(update::ReadAddressSetting(ini), QStringLiteral("https://www.example.com/update.txt"));
}

TEST(Update, TheNoticeNamesTheNewestVersionAndAWebPageToDownloadIt)
{
    // Relative pages are resolved against this address: download.html becomes /shop/download.html,
    // and /d/ starts from the root of the host.
    const QUrl address(QStringLiteral("https://www.example.com/shop/update.txt"));
    // Key names are read in either case, and a comment line, a section header and a leading byte
    // order mark are passed over. Text after the version number makes it invalid, and a page that
    // is not a web address is refused even when the version is right.
    struct Case {
        const char* text;
        const char* version;  // empty: refused
        const char* page;
        const char* message;
    } const cases[] = {
        {"Version=2.8.0\nURL=https://www.example.com/download.html\n", "2.8.0", "https://www.example.com/download.html", ""},
        {"; newest\r\n[Update]\r\nversion = 2.10\r\nurl = download.html\r\n", "2.10", "https://www.example.com/shop/download.html", ""},
        {"\xEF\xBB\xBFVersion=3\nURL=/d/\n", "3", "https://www.example.com/d/", ""},  // as a text editor saves it
        {"Version=2.8.0 beta\nURL=download.html\n", "", "", "版本号"},
        {"URL=download.html\n", "", "", "版本号"},
        {"Version=2.8.0\n", "", "", "没有下载页面"},
        {"Version=2.8.0\nURL=file:///home/shop/run.sh\n", "", "", "不是网页地址"},
        {"Version=2.8.0\nURL=javascript:alert(1)\n", "", "", "不是网页地址"},
        {"<html><body>Not Found</body></html>", "", "", "版本号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const update::Notice n = update::ReadNotice(QByteArray(c.text), address);
        const bool valid = *c.version != '\0';
        EXPECT_EQ(n.valid, valid) << n.message.toStdString();
        if (!valid) {
            EXPECT_TRUE(n.message.contains(QString::fromUtf8(c.message))) << n.message.toStdString();
            continue;
        }
        // Compared as version numbers, segment by segment, not as text.
        EXPECT_EQ(n.version, QVersionNumber::fromString(QString::fromUtf8(c.version)));
        EXPECT_EQ(n.page, QUrl(QString::fromUtf8(c.page)));
    }
    EXPECT_FALSE(update::ReadNotice(QByteArray(update::kMaxNoticeBytes + 1, 'x'), address).valid);
}

TEST(Update, ANewerVersionOpensItsDownloadPageAndNothingElse)
{
    QStringList opened;
    // Replaces the opening of web pages with a recorder and keeps the former opener. It holds a
    // reference to `opened`, so it has to be taken out again before this test returns.
    const UrlOpener before = SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    const QString current = update::CurrentVersion().toString();
    // Both are derived from the running version, so the test survives a new release. For 2.8.3
    // they would be 2.8.4 and 2.7.9; the latter shows that a lower minor number outweighs a higher
    // revision.
    const QString newer = QVersionNumber(gVerMajor, gVerMinor, gVerRevision + 1).toString();
    const QString older = QVersionNumber(gVerMajor, gVerMinor - 1, 9).toString();
    struct Case {
        QString version;
        QString status;
        bool offered;
    } const cases[] = {
        {newer, QStringLiteral("发现新版本 ") + newer + QStringLiteral("（当前版本 ") + current + QStringLiteral("），请打开下载页面下载安装。"), true},
        {current, QStringLiteral("当前版本 ") + current + QStringLiteral(" 已是最新版本。"), false},
        {older, QStringLiteral("当前版本 ") + current + QStringLiteral(" 已是最新版本。"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        OneReplyServer server(OneReplyServer::Ok("Version=" + c.version.toUtf8() + "\nURL=download.html\n"));
        frmUpdate w;
        check(w, server);
        EXPECT_TRUE(server.Request().startsWith("GET /shop/update.txt "));
        EXPECT_EQ(w.lblStatus->text(), c.status);
        // The window is never shown, so the question is whether the button would appear if the
        // window did.
        EXPECT_EQ(w.cmdDownload->isVisibleTo(&w), c.offered);
        if (c.offered)
            w.cmdDownload->click();
        // The notice gives only download.html, so the page opened has to lie beside the notice on
        // this round's server and port.
        EXPECT_EQ(opened, c.offered ? QStringList{server.Address(QStringLiteral("/shop/download.html"))} : QStringList{});
        opened.clear();
    }
    // The outcome is told in the window's label, without a message box.
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    SetUrlOpener(before);
}

TEST(Update, AServerThatFailsOrAnswersNoNoticeIsSaidSo)
{
    // The expected texts are beginnings. The one for a failed request stops at the bracket,
    // because the reason after it depends on the failure. The last reply announces its length,
    // three times the allowed size.
    const std::pair<QByteArray, const char*> cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot Found", "无法取得更新信息（"},
        {OneReplyServer::Ok("<html>welcome</html>"), "更新信息中没有正确的版本号！"},
        {OneReplyServer::Ok(QByteArray(update::kMaxNoticeBytes * 3, 'x')), "更新服务器送来的不是更新信息！"},
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        OneReplyServer server(reply);
        frmUpdate w;
        check(w, server);
        EXPECT_TRUE(w.lblStatus->text().startsWith(QString::fromUtf8(message))) << w.lblStatus->text().toStdString();
        EXPECT_FALSE(w.cmdDownload->isVisibleTo(&w));
    }
    // Nobody listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // Listening and closing again yields a port that was free a moment ago, so the request is
    // refused at once.
    closed.close();
    frmUpdate w;
    QSignalSpy checked(&w, &frmUpdate::Checked);
    // Start still returns true, because the address itself is well formed; the failure comes
    // later, through Checked.
    ASSERT_TRUE(w.Start(QStringLiteral("http://127.0.0.1:%1/update.txt").arg(port)));
    ASSERT_TRUE(checked.wait(10000));
    EXPECT_TRUE(w.lblStatus->text().startsWith(QStringLiteral("无法取得更新信息（")));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST(Update, ALongAnswerWithoutItsLengthIsNotReadToItsEnd)
{
    // 100 MB without its length, sent as fast as the socket takes it by a
    // server of its own thread, which holds one piece of it at a time.
    constexpr qint64 kPiece = 1024 * 1024;
    constexpr qint64 kPieces = 100;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The port stays zero, so bind takes a free one. getsockname then writes it into `at`, from
    // which the address to ask is built.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // Listening begins before the thread starts, so a connection can queue up even if accept has
    // not been reached.
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
    // Atomic, because the server thread adds to it while the test owns it.
    std::atomic<qint64> sent{0};
    std::thread server([listener, &sent] {
        const int s = ::accept(listener, nullptr, nullptr);
        if (s < 0)
            return;
        QByteArray request;
        char buf[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(s, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            request.append(buf, n);
        }
        // Without a Content-Length only the closing of the connection ends the body, so the reader
        // cannot refuse it by an announced size and has to count what arrives.
        const QByteArray head("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        ::send(s, head.constData(), head.size(), MSG_NOSIGNAL);
        const QByteArray piece(kPiece, 'x');
        for (qint64 i = 0; i < kPieces; ++i) {
            // Once the window drops the connection, send fails and ends the loop. MSG_NOSIGNAL
            // keeps that failure from raising SIGPIPE, which would end the whole test program.
            const ssize_t n = ::send(s, piece.constData(), piece.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(s);
    });
    frmUpdate w;
    const testenv::Cost cost = testenv::Measure([&] {
        QSignalSpy checked(&w, &frmUpdate::Checked);
        ASSERT_TRUE(w.Start(QStringLiteral("http://127.0.0.1:%1/update.txt").arg(ntohs(at.sin_port))));
        ASSERT_TRUE(checked.wait(60000));
    });
    // The thread uses the listener and `sent`, so it has to finish before the one is closed and
    // the other is judged.
    server.join();
    ::close(listener);
    EXPECT_EQ(w.lblStatus->text(), update::TooLongText());
    // Keeping the whole answer would take about 100 MiB, far beyond this limit.
    EXPECT_LT(cost.peakGrowth, 24 * testenv::kMiB) << cost.peakGrowth;
    // Some data beyond what the window read sits in the socket buffers, so the bound is a generous
    // half, 50 MiB.
    EXPECT_LT(sent.load(), kPieces * kPiece / 2);
}
