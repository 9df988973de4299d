#pragma once
// A busy bar with "取消" while an Access file is read: it shows after a
// moment, names the table being read and the rows so far, keeps the windows
// answering, and stops the reading when the person presses 取消.

#include "platform/sheet/MdbRead.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace exchange {

class ReadProgress {
public:
    explicit ReadProgress(QWidget* owner);
    ~ReadProgress();
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    // The reading's question, answered here.
    sheet::MdbReading::Progress Callback();

private:
    bool step(const QString& table, qint64 rows);

    QPointer<QProgressDialog> mDialog;
};

}  // namespace exchange
