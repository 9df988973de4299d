#include "foundation/LargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MapLargeBlocksApart()
{
#if defined(__GLIBC__)
    // A fixed bound also keeps the heap's top given back past the default 128 KB.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
