#include "records/PictureBrowser.h"

#include "foundation/ErrorLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>
#include <QTimer>

namespace records {

namespace {

// A picture larger than this is not a thumbnail's picture: it is not read.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
constexpr int kTimeoutMs = 20000;

}  // namespace

PictureBrowser::PictureBrowser(QWidget* parent)
    : QTextBrowser(parent), mNet(new QNetworkAccessManager(this)), mReload(new QTimer(this))
{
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
    return it->state == State::Done ? QVariant(it->image) : QVariant();
}

void PictureBrowser::fetch(const QUrl& url)
{
    mPictures.insert(url, Picture{});
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = mNet->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxPictureBytes || total > kMaxPictureBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { fetched(reply); });
}

void PictureBrowser::fetched(QNetworkReply* reply)
{
    reply->deleteLater();
    const QUrl url = reply->request().url();
    auto it = mPictures.find(url);
    if (it == mPictures.end())
        return;
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    if (image.isNull()) {
        it->state = State::Failed;
        WriteErrLog(QStringLiteral("mdlDraw"), QStringLiteral("LoadHttpPic"), url.toString(),
                    reply->error() == QNetworkReply::NoError ? QStringLiteral("not a picture") : reply->errorString());
        return;
    }
    it->state = State::Done;
    it->image = image;
    mReload->start();
}

}  // namespace records
