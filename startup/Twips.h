#pragma once
// Twips of the start-up windows' fixed layouts, as pixels at 96 dpi.

namespace startup {

constexpr int TwipsToPx(int twips) { return twips / 15; }

}  // namespace startup
