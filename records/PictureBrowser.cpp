/*
 * Shows an HTML page and supplies its http and https images from a cache that is filled in the
 * background. When the page asks for an unknown image, loadResource starts a fetch and returns
 * nothing for the moment. A finished fetch stores the image or marks the address as failed, and a
 * new image triggers a reload, in which the same request is answered from the cache. Failed
 * addresses stay failed until RetryFailed drops them, so it has to be called before the page is
 * loaded again.
 */
#include "records/PictureBrowser.h"

#include "foundation/ErrorLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>
#include <QTimer>

#include <memory>

namespace records {

namespace {

// The reply holds no more than this at a time: the rest waits on the network.
constexpr qint64 kReadChunk = 64 * 1024;

bool sameServer(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& u) { return u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

}  // namespace

PictureBrowser::PictureBrowser(QWidget* parent)
    : QTextBrowser(parent), mNet(new QNetworkAccessManager(this)), mReload(new QTimer(this))
{
    // With an interval of 0 the reload waits for the event loop; starting the timer again before
    // it fires still gives one reload.
    mReload->setSingleShot(true);
    mReload->setInterval(0);
    connect(mReload, &QTimer::timeout, this, [this] {
        // The text is set again, so that the document asks for the pictures anew.
        if (!source().isEmpty())
            reload();
    });
}

void PictureBrowser::RetryFailed()
{
    // Only failed entries are removed: dropping a pending one would let the same address be
    // fetched twice.
    for (auto it = mPictures.begin(); it != mPictures.end();)
        it = it->state == State::Failed ? mPictures.erase(it) : std::next(it);
}

int PictureBrowser::Pending() const
{
    int n = 0;
    for (const Picture& p : mPictures)
        n += p.state == State::Pending ? 1 : 0;
    return n;
}

QVariant PictureBrowser::loadResource(int type, const QUrl& name)
{
    const QString scheme = name.scheme().toLower();
    if (type != QTextDocument::ImageResource || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QTextBrowser::loadResource(type, name);
    const auto it = mPictures.constFind(name);
    if (it == mPictures.cend()) {
        fetch(name);
        return {};
    }
    // Pending and failed pictures both give an empty answer without a new fetch; otherwise each
    // reload would ask for a broken address again.
    return it->state == State::Done ? QVariant(it->image) : QVariant();
}

void PictureBrowser::fetch(const QUrl& url)
{
    // The entry is made before the request, so that a page naming the same picture several times
    // starts one fetch.
    mPictures.insert(url, Picture{});
    QNetworkRequest request(url);
    // Under this policy a redirect waits until redirectAllowed is emitted, which leaves the
    // decision to the handler below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = mNet->get(request);
    reply->setReadBufferSize(kReadChunk);
    // What was read, and why the fetch was ended early (empty: it was not).
    auto data = std::make_shared<QByteArray>();
    auto refused = std::make_shared<QString>();
    const auto refuse = [reply, refused](const QString& why) {
        // The first reason is kept, and it is set before abort, because abort leads to the
        // finished handler that reads it.
        if (refused->isEmpty())
            *refused = why;
        reply->abort();
    };
    // The timer covers the whole fetch and is not restarted by arriving data. As a child of the
    // reply it is deleted with it.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [refuse] { refuse(QStringLiteral("timed out")); });
    deadline->start(mLimits.timeoutMs);
    const qint64 maxBytes = mLimits.maxBytes;
    connect(reply, &QNetworkReply::redirected, reply, [reply, url, refuse](const QUrl& to) {
        // Each hop is compared with the address first asked for, not with the previous hop.
        if (sameServer(url, to))
            emit reply->redirectAllowed();
        else
            refuse(QStringLiteral("redirected to another server: ") + to.toString());
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, refuse] {
        // A declared length can end the fetch early; without the header the count in overCap
        // decides.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            refuse(QStringLiteral("too large"));
    });
    // Every read is held to the cap, before the data is taken.
    const auto overCap = [reply, data, maxBytes] { return data->size() + reply->bytesAvailable() > maxBytes; };
    connect(reply, &QNetworkReply::readyRead, reply, [reply, data, overCap, refuse] {
        if (overCap())
            refuse(QStringLiteral("too large"));
        else
            data->append(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, data, refused, overCap, deadline] {
        deadline->stop();
        if (refused->isEmpty() && reply->error() == QNetworkReply::NoError) {
            // Bytes may still be waiting in the reply when it finishes, so the cap is tested once
            // more before they are added.
            if (overCap())
                *refused = QStringLiteral("too large");
            else
                data->append(reply->readAll());
        }
        fetched(reply, url, *data, *refused);
    });
}

void PictureBrowser::fetched(QNetworkReply* reply, const QUrl& url, const QByteArray& data, const QString& refused)
{
    // The reply is still emitting its finished signal here, so it must not be deleted at once.
    reply->deleteLater();
    auto it = mPictures.find(url);
    if (it == mPictures.end())
        return;
    QImage image;
    const bool read = refused.isEmpty() && reply->error() == QNetworkReply::NoError;
    if (read)
        image.loadFromData(data);
    // A failed fetch and data that is no picture both leave the image null, so one branch handles
    // them and the log tells which it was.
    if (image.isNull()) {
        it->state = State::Failed;
        WriteErrLog(QStringLiteral("mdlDraw"), QStringLiteral("LoadHttpPic"), url.toString(),
                    !refused.isEmpty() ? refused : read ? QStringLiteral("not a picture") : reply->errorString());
        return;
    }
    it->state = State::Done;
    it->image = image;
    mReload->start();
}

}  // namespace records
