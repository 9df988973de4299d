#pragma once
// For a check that something did not happen: runs what the event loop holds
// ready now (posted and queued events, timers that are due, deferred
// deletions), a few rounds, since what runs may post more. Waits for nothing.

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace testenv {

inline void RunReadyEvents()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace testenv
