#include "lib/base/yMemory.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
// Strict accounting (mode 2) makes allocations fail for real, and the
// sanitizer's allocator then ends the program instead of returning null.
bool LazyAllocation()
{
    FILE* f = fopen("/proc/sys/vm/overcommit_memory", "r");
    if (!f)
        return false;
    int mode = -1;
    bool lazy = fscanf(f, "%d", &mode) == 1 && mode != 2;
    fclose(f);
    return lazy;
}
}  // namespace

TEST(MemoryQueries, FixedAnswersAndAProbeThatEnds)
{
    EXPECT_EQ(GetFreeMemory(), 0u);
    EXPECT_EQ(GetTotalMemory(), 0u);
    EXPECT_EQ(GetLargestFreeBlock(), 0u);
    if (!LazyAllocation())
        GTEST_SKIP() << "memory is not overcommitted here";
    // With lazy allocation the probe runs up to its 32-bit cap and must stop
    // there instead of wrapping to a small figure.
    uint32_t bytes = ProbeAllocatableMemory();
    EXPECT_GT(bytes, UINT32_MAX - 64u);
}
