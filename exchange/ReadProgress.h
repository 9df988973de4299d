#pragma once
// A busy bar with "取消" while an Access file is read: it shows after a
// moment, names the table being read and the rows so far, keeps the windows
// answering, and stops the reading when the person presses 取消.

#include "foundation/BusyBar.h"
#include "platform/sheet/MdbRead.h"

#include <QString>

class QWidget;

namespace exchange {

class ReadProgress {
public:
    explicit ReadProgress(QWidget* owner);

    // The reading's question, answered here.
    sheet::MdbReading::Progress Callback();

private:
    bool step(const QString& table, qint64 rows);

    BusyBar mBar;
};

}  // namespace exchange
