// varnelo-win's operator new and delete on the virtual heap. malloc stays the
// C runtime's: its blocks (strdup and friends) never meet this heap.
#include <cstdint>
#include <new>

#include "lib/base/yHeap.h"

namespace {
void* Allocate(std::size_t n)
{
    // A failed try calls the new handler and starts again, so the handler must free memory,
    // install another handler, remove itself or throw; otherwise the loop never ends.
    for (;;) {
        // VirtualHeapAlloc takes a signed 32-bit size. A larger request, such as 3,000,000,000
        // bytes, counts as a failed try instead of wrapping to a negative number.
        void* p = n <= INT32_MAX ? VirtualHeapAlloc(int32_t(n)) : nullptr;
        if (p)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateNoThrow(std::size_t n) noexcept
{
    // Catches whatever the handler throws, not just bad_alloc: an exception leaving this noexcept
    // function would end the program.
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
}  // namespace

void* operator new(std::size_t n)
{
    return Allocate(n);
}
void* operator new[](std::size_t n)
{
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(n);
}

void operator delete(void* p) noexcept
{
    VirtualHeapFree(p);
}
void operator delete[](void* p) noexcept
{
    VirtualHeapFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    VirtualHeapFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    VirtualHeapFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    VirtualHeapFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    VirtualHeapFree(p);
}
