#include "lib/base/yMemoryStack.h"

#include <cstdlib>

#include "lib/base/yError.h"

bool yMemoryStack::Create(uint32_t bytes)
{
    uint64_t words = (uint64_t(bytes) + 3) >> 2;
    if (words > uint64_t(INT32_MAX)) {
        OutOfMemory();
        return false;
    }
    buffer = static_cast<uint32_t*>(malloc(words ? words * 4 : 4));
    if (!buffer) {
        OutOfMemory();
        return false;
    }
    wordCount = int32_t(words);
    top = wordCount;
    return true;
}

void yMemoryStack::Done()
{
    free(buffer);
    buffer = nullptr;
    top = wordCount = 0;
}

void yMemoryStack::Overflow()
{
    SetError("Memory Stack out of memory\n");
}

void* yMemoryStack::Take(uint64_t bytes)
{
    // One header word holding the previous top, then the data in whole words.
    // Split so that sizes near 2^64 cannot wrap: (4q + r + 7) >> 2.
    uint64_t words = (bytes >> 2) + (((bytes & 3) + 7) >> 2);
    if (!buffer || words > uint64_t(top)) {
        Overflow();
        return nullptr;
    }
    int32_t newTop = top - int32_t(words);
    buffer[newTop] = uint32_t(top);
    top = newTop;
    return buffer + newTop + 1;
}
