#pragma once
// The window of the update program (shop-update): asks the update address
// for the newest version, says whether it is newer than this one and, when
// it is, offers to open its download page in the browser.

#include "shell/update/UpdateNotice.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

class frmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdate(QWidget* parent = nullptr);

    // Starts asking `address`. False, after saying why, when there is no
    // usable address: the window then has nothing to show.
    bool Start(const QString& address);
    // Opens the download page of the newer version.
    void OpenDownloadPage();

    QLabel* lblStatus = nullptr;
    QPushButton* cmdDownload = nullptr;
    QPushButton* cmdClose = nullptr;

signals:
    // The answer (or the failure) is shown.
    void Checked();

private:
    void finished(QNetworkReply* reply);
    // Takes what has come of the answer; false (the reply aborted) when it is
    // longer than a notice.
    bool take(QNetworkReply* reply);
    void tell(const QString& text, bool failed, bool newer = false);

    QNetworkAccessManager* mNet = nullptr;
    QUrl mAddress;
    update::Notice mNotice;
    QByteArray mAnswer;  // what has come of the answer so far
};
