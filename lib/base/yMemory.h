// Memory queries of the library interface.
#pragma once

#include <cstdint>

uint32_t GetFreeMemory();        // 0: no figure is kept
uint32_t GetTotalMemory();       // 0
uint32_t GetLargestFreeBlock();  // 0
// Bytes that can be allocated, found by allocating; stops at 2^32-1.
uint32_t ProbeAllocatableMemory();
