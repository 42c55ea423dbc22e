/*
 * Three queries return a fixed 0; the probe takes blocks from malloc until even small ones fail or
 * the total nears the 32-bit limit, then frees them.
 */
#include "lib/base/yMemory.h"

#include <cstdlib>

uint32_t GetFreeMemory()
{
    return 0;
}
uint32_t GetTotalMemory()
{
    return 0;
}
uint32_t GetLargestFreeBlock()
{
    return 0;
}

uint32_t ProbeAllocatableMemory()
{
    // Blocks are chained through their first word and freed at the end.
    void* chain = nullptr;
    uint64_t total = 0;
    size_t block = 1048576;
    while (block >= 64 && total < UINT32_MAX) {
        // After 4095 blocks of 1 MB, 1048575 bytes are left, so the last block shrinks to fit.
        if (total + block > UINT32_MAX)
            block = size_t(UINT32_MAX - total);
        if (block < 64)
            break;
        void* p = malloc(block);
        if (!p) {
            block /= 2;
            continue;
        }
        *static_cast<void**>(p) = chain;
        chain = p;
        total += block;
    }
    while (chain) {
        void* next = *static_cast<void**>(chain);
        free(chain);
        chain = next;
    }
    return uint32_t(total);
}
