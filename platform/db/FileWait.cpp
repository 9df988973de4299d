/*
 * Keeps one wait hook per thread, so setting it on one thread leaves the others' unchanged.
 */
#include "platform/db/FileWait.h"

#include <utility>

namespace db {

namespace {

FileWaitHook& hook()
{
    thread_local FileWaitHook h;
    return h;
}

}  // namespace

void SetFileWaitHook(FileWaitHook h)
{
    hook() = std::move(h);
}

const FileWaitHook& CurrentFileWaitHook()
{
    return hook();
}

}  // namespace db
