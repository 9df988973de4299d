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
    explicit PictureBrowser(QWidget* parent = nullptr);

    // Pictures that could not be fetched are asked for again at the next page.
    void RetryFailed();
    // Fetches still under way.
    int Pending() const;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void fetch(const QUrl& url);
    void fetched(QNetworkReply* reply);

    enum class State { Pending, Done, Failed };
    struct Picture {
        State state = State::Pending;
        QImage image;
    };
    QHash<QUrl, Picture> mPictures;
    QNetworkAccessManager* mNet;
    QTimer* mReload;  // one page reload for several pictures arriving at once
};

}  // namespace records
