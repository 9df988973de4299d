#pragma once
// The viewer of the picture page: a text browser that fetches the page's
// http pictures from the picture server itself (a plain text browser only
// reads local files) and shows each as it arrives.

#include <QHash>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace records {

class PictureBrowser : public QTextBrowser {
    Q_OBJECT

public:
    // What one picture may take: the whole fetch within `timeoutMs`, at most
    // `maxBytes` read; redirects are followed only on the same server.
    struct Limits {
        int timeoutMs = 20000;
        qint64 maxBytes = 32 * 1024 * 1024;
    };

    explicit PictureBrowser(QWidget* parent = nullptr);
    void SetLimits(const Limits& limits) { mLimits = limits; }

    // Pictures that could not be fetched are asked for again at the next page.
    void RetryFailed();
    // Fetches still under way.
    int Pending() const;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void fetch(const QUrl& url);
    void fetched(QNetworkReply* reply, const QUrl& url, const QByteArray& data, const QString& refused);

    enum class State { Pending, Done, Failed };
    struct Picture {
        State state = State::Pending;
        QImage image;
    };
    QHash<QUrl, Picture> mPictures;
    Limits mLimits;
    QNetworkAccessManager* mNet;
    QTimer* mReload;  // one page reload for several pictures arriving at once
};

}  // namespace records
