#pragma once
// How the calling thread waits for a read-only statement (a report) that
// runs on a file database: the statement runs on this thread, and past a
// moment it calls the thread's wait now and then, which keeps the windows
// painting and may end the statement at the person's word.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace db {

class FileWait {
public:
    virtual ~FileWait() = default;
    // Called now and then while the statement runs, `ranMs` after it began;
    // false ends it (the person pressed 取消).
    virtual bool Step(qint64 ranMs) = 0;
};

// Makes the wait of one statement, gone when the statement ends, saying
// `text` (empty: that a query runs). Each thread has its own; without one a
// statement simply runs.
using FileWaitHook = std::function<std::unique_ptr<FileWait>(const QString& text)>;
void SetFileWaitHook(FileWaitHook hook);
const FileWaitHook& CurrentFileWaitHook();

}  // namespace db
