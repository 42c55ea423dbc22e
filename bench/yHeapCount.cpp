// The program's operator new and delete over malloc and free, counting
// every allocation while HeapCounting is set.
#include "bench/yHeapCount.h"

#include <cstdlib>
#include <new>

bool HeapCounting = false;
long HeapAllocations = 0;

void* operator new(size_t size)
{
    if (HeapCounting)
        ++HeapAllocations;
    // malloc(0) may return null, so a zero size asks for one byte and a null below can only mean
    // failure.
    void* p = std::malloc(size ? size : 1);
    // Failure ends the program instead of throwing, so no caller sees bad_alloc or null, the
    // nothrow forms included.
    if (!p)
        std::abort();
    return p;
}
void* operator new[](size_t size)
{
    // Goes through the single-object form, so an array is counted once.
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
