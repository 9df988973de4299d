/*
 * Gathers the pieces of a line in mHeld until its '\n' arrives.
 */
#include "startup/LineReader.h"

#include <cstring>
#include <utility>

namespace startup {

LineReader::Got LineReader::Read(const char* data, qsizetype size, qsizetype& used, QByteArray& line)
{
    const auto* end = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(size)));
    const qsizetype part = end ? end - data : size;
    used = end ? part + 1 : size;
    // Tested before appending: with limit 4, 3 bytes held and 2 arriving make 5, so the held part
    // is dropped.
    if (mHeld.size() + part > mLimit) {
        mHeld.clear();
        return Got::TooLong;
    }
    mHeld.append(data, part);
    if (!end)
        return Got::More;
    line = std::exchange(mHeld, {});
    return Got::Line;
}

}  // namespace startup
