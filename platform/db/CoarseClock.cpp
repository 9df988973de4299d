/*
 * Folds the clock's seconds and nanoseconds into one count.
 */
#include "platform/db/CoarseClock.h"

#include <ctime>

namespace db {

qint64 CoarseMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // Truncates: 2 s 5999999 ns gives 2005.
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace db
