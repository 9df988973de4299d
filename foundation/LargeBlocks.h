#pragma once
// Where the heap puts large blocks, set once when the program starts.

// Blocks of a megabyte and more are mapped each on its own, so that freeing
// one gives it back to the system at once, on whatever thread it was made.
// Left to itself the allocator raises that bound to the largest block freed
// so far; a long list's later large blocks then stay in the heap of the
// thread that read them, which malloc_trim does not shrink.
void MapLargeBlocksApart();
