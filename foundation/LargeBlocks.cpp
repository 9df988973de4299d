#include "foundation/LargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MapLargeBlocksApart()
{
#if defined(__GLIBC__)
    // Fixing the bound also keeps the trim threshold at its default (128 KB):
    // a heap's free top past it goes back as well.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
