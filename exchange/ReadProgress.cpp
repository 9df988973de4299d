#include "exchange/ReadProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

namespace exchange {

ReadProgress::ReadProgress(QWidget* owner)
    : mDialog(new QProgressDialog(QStringLiteral("正在读取文件..."), QStringLiteral("取消"), 0, 0, owner))
{
    mDialog->setObjectName(QStringLiteral("ReadProgress"));
    mDialog->setWindowTitle(QStringLiteral("读取文件"));
    mDialog->setWindowModality(Qt::WindowModal);
    mDialog->setMinimumDuration(500);
    mDialog->setAutoClose(false);
    mDialog->setAutoReset(false);
    mDialog->setValue(0);
}

ReadProgress::~ReadProgress()
{
    delete mDialog;
}

sheet::MdbReading::Progress ReadProgress::Callback()
{
    return [this](const QString& table, qint64 rows) { return step(table, rows); };
}

bool ReadProgress::step(const QString& table, qint64 rows)
{
    if (!mDialog)
        return false;
    mDialog->setLabelText(table.isEmpty() ? QStringLiteral("正在读取文件中的表...")
                                          : QStringLiteral("正在读取表 %1，已读取 %2 行...").arg(table).arg(rows));
    QApplication::processEvents();
    return mDialog && !mDialog->wasCanceled();
}

}  // namespace exchange
