/*
 * Fetches the update notice without blocking and shows the outcome in one status label. Start
 * checks the address and sends the request, take gathers the answer piece by piece within the size
 * limit, and finished judges it once the reply ends. Each ending goes through tell, which sets the
 * text and the download button and emits Checked. The "tooLong" property on the reply tells an
 * abort for size from a network failure.
 */
#include "shell/update/frmUpdate.h"

#include "foundation/ErrorLog.h"
#include "foundation/ShellUtil.h"
#include "platform/msgbox/MsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// How long the update address may take to answer.
constexpr int kTimeoutMs = 20000;

}  // namespace

frmUpdate::frmUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("在线更新"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblStatus->setMinimumHeight(60);
    cmdDownload = new QPushButton(QStringLiteral("打开下载页面"), this);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    // Stays hidden until tell is given a newer version.
    cmdDownload->hide();
    cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdDownload);
    buttons->addWidget(cmdClose);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblStatus, 1);
    v->addLayout(buttons);
    connect(cmdDownload, &QPushButton::clicked, this, &frmUpdate::OpenDownloadPage);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 150);
}

bool frmUpdate::Start(const QString& address)
{
    const update::Address checked = update::CheckAddress(address);
    if (!checked.url) {
        msgbox::Info(checked.message, this);
        return false;
    }
    mAddress = *checked.url;
    lblStatus->setText(QStringLiteral("正在检查新版本……"));
    // Made on the first call and owned by the window; later calls use the same manager.
    if (!mNet)
        mNet = new QNetworkAccessManager(this);
    QNetworkRequest request(mAddress);
    request.setTransferTimeout(kTimeoutMs);
    // take appends to this buffer and measures the limit by it, so it must start empty for each
    // request.
    mAnswer.clear();
    QNetworkReply* reply = mNet->get(request);
    // A long answer is no notice: it is not read to its end, nor held beyond
    // the longest notice.
    reply->setReadBufferSize(update::kMaxNoticeBytes + 1);
    // Stops early when the server announces a length over the limit. Without an announced length
    // the total is -1 and passes, and the count in take sets the limit instead.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64, qint64 total) {
        if (total > update::kMaxNoticeBytes) {
            reply->setProperty("tooLong", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    return true;
}

bool frmUpdate::take(QNetworkReply* reply)
{
    if (reply->property("tooLong").toBool())
        return false;
    // Reads at most one byte past the limit, which is enough to prove the answer too long. With
    // 65000 bytes held and a limit of 65536, at most 537 more are read.
    mAnswer += reply->read(update::kMaxNoticeBytes + 1 - mAnswer.size());
    if (mAnswer.size() <= update::kMaxNoticeBytes)
        return true;
    // Marked before the abort, because abort emits finished and that handler may run before the
    // call returns; it looks for the mark.
    reply->setProperty("tooLong", true);
    reply->abort();
    return false;
}

void frmUpdate::finished(QNetworkReply* reply)
{
    // The reply is still emitting its signal here, so it is deleted later, from the event loop.
    reply->deleteLater();
    // Comes before the error test for two reasons: the last bytes may still be unread, and an
    // abort for size also sets an error, which would be reported as a failed connection.
    if (!take(reply)) {
        tell(update::TooLongText(), true);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        WriteErrLog(this, QStringLiteral("Check"), mAddress.toString(), reply->errorString());
        tell(QStringLiteral("无法取得更新信息（") + mAddress.toString() + QStringLiteral("）：") + reply->errorString(), true);
        return;
    }
    mNotice = update::ReadNotice(mAnswer, mAddress);
    if (!mNotice.valid) {
        WriteErrLog(this, QStringLiteral("Check"), mAddress.toString(), mNotice.message);
        tell(mNotice.message, true);
        return;
    }
    const QVersionNumber current = update::CurrentVersion();
    // The same comparison as in Verdict decides on the button, so text and button agree.
    tell(update::Verdict(mNotice, current), false, mNotice.version > current);
}

void frmUpdate::tell(const QString& text, bool failed, bool newer)
{
    lblStatus->setStyleSheet(failed ? QStringLiteral("color: #c00000;") : QString());
    lblStatus->setText(text);
    cmdDownload->setVisible(newer);
    // Enter then opens the download page instead of closing the window.
    if (newer)
        cmdDownload->setDefault(true);
    // Emitted last, so that a receiver finds the text and the button already set.
    emit Checked();
}

void frmUpdate::OpenDownloadPage()
{
    if (!mNotice.valid)
        return;
    QString page = mNotice.page.toString();
    // The window closes only when the page was opened; otherwise it stays, and the person can try
    // again.
    if (GoWebURL(page) == OpenResult::Opened)
        accept();
}
