// Large blocks a thread frees go back to the system, also after a larger
// block freed would have raised the allocator's own bound for mapping them.
#include "foundation/LargeBlocks.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stol(line.substr(8));
    return -1;
}

void* touched(size_t bytes)
{
    void* p = std::malloc(bytes);
    std::memset(p, 1, bytes);
    return p;
}

// In a child of its own (the heap's settings are the process's) set as the
// program sets them: a 16 MB block freed, then 16 MB taken on another thread
// in blocks of 2 MB, as a driver reads a long result, and freed; the MB the
// child still holds. Left to itself the allocator keeps all 16.
int mbHeldAfterAThreadsBlocks()
{
    const pid_t child = testdb::ForkAlone();
    if (child == 0) {
        MapLargeBlocksApart();
        const long before = residentKb();
        std::free(touched(16 << 20));
        std::thread([] {
            std::vector<void*> blocks;
            for (int i = 0; i < 8; ++i)
                blocks.push_back(touched(2 << 20));
            for (void* p : blocks)
                std::free(p);
        }).join();
        malloc_trim(0);
        _exit(static_cast<int>(std::min(255L, std::max(0L, (residentKb() - before) / 1024))));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(LargeBlocks, AThreadsFreedBlocksGoBackToTheSystem)
{
    EXPECT_LE(mbHeldAfterAThreadsBlocks(), 2);
}
