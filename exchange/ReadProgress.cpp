/*
 * Passes each progress call of a file reading on to a busy bar and hands the bar's answer back to
 * the reader.
 */
#include "exchange/ReadProgress.h"

namespace exchange {

ReadProgress::ReadProgress(QWidget* owner)
    : mBar(owner, QStringLiteral("ReadProgress"), QStringLiteral("读取文件"), QStringLiteral("正在读取文件..."))
{
}

sheet::MdbReading::Progress ReadProgress::Callback()
{
    // The function holds this object's address, so the object must outlive the reading.
    return [this](const QString& table, qint64 rows) { return step(table, rows); };
}

bool ReadProgress::step(const QString& table, qint64 rows)
{
    return mBar.Step(table.isEmpty() ? QStringLiteral("正在读取文件中的表...")
                                     : QStringLiteral("正在读取表 %1，已读取 %2 行...").arg(table).arg(rows));
}

}  // namespace exchange
