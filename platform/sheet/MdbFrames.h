#pragma once
// How the Access reader program hands rows to the program, on its standard
// output: a row is its cell count, then each cell as its byte count and its
// UTF-8 bytes; counts are 4 bytes, little endian; a cell count of kEndOfRows
// ends the rows. Plain C++, since the reader program links no Qt.

#include <cstdint>

namespace sheet::mdbframes {

inline constexpr std::uint32_t kEndOfRows = 0xFFFFFFFFu;
// The reader's exit status for a file that is no readable Access file (or has
// no such table); any other failure ends the reader by a signal.
inline constexpr int kBadFile = 1;

}  // namespace sheet::mdbframes
