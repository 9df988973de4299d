#include "platform/busy/ServerWaitBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace busy {

ServerWaitBar::ServerWaitBar(std::function<void()> cancelStatement, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , mCancelStatement(std::move(cancelStatement))
{
    setObjectName(QStringLiteral("ServerWaitBar"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowModality(Qt::ApplicationModal);
    mText = new QLabel(QStringLiteral("正在等待数据库服务器完成操作，请稍候……"), this);
    mBar = new QProgressBar(this);
    // Moved on by the wait itself: the timers of the program are held meanwhile.
    mBar->setRange(0, 100);
    mBar->setTextVisible(false);
    mCancel = new QPushButton(QStringLiteral("取消"), this);
    mCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(mCancel, &QPushButton::clicked, this, [this] { cancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mText);
    layout->addWidget(mBar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void ServerWaitBar::Step(qint64 waitedMs)
{
    mBar->setValue(static_cast<int>((waitedMs / 20) % 101));
}

void ServerWaitBar::StepOf(int done, int total, qint64 stepMs)
{
    // Half way to the next step after two seconds, nine tenths after eighteen.
    const double within = double(stepMs) / double(stepMs + 2000);
    mBar->setValue(qMin(100, static_cast<int>(100.0 * (qBound(0, done, total) + within) / total)));
}

void ServerWaitBar::SetText(const QString& text)
{
    mText->setText(text);
}

void ServerWaitBar::EndCancel()
{
    mCancel->setEnabled(false);
    mCancel->hide();
}

void ServerWaitBar::reject()
{
    // Closing the bar is taking back the wait, as 取消 is; the bar goes when the wait ends.
    cancel();
}

void ServerWaitBar::cancel()
{
    if (!mCancel->isEnabled())
        return;
    mCancel->setEnabled(false);
    mText->setText(QStringLiteral("正在取消操作，请稍候……"));
    mCancelStatement();
}

}  // namespace busy
