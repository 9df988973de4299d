#pragma once
// The system's coarse monotonic clock: a few milliseconds apart, read at a
// fraction of the fine clock's cost. For checks made very often (every few
// steps of a statement) that need not be exact to the millisecond.

#include <QtGlobal>

namespace db {

// Milliseconds of the coarse monotonic clock.
qint64 CoarseMs();

}  // namespace db
