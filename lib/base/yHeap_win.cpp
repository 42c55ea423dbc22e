#include "lib/base/yHeap.h"

#include <windows.h>

#include <new>

namespace {
// new is reached from every thread; the heap's steps are short, so a spin
// lock that yields is enough and needs no set-up before the first new.
class SpinLock {
public:
    explicit SpinLock(std::atomic_flag& f) : flag(f)
    {
        while (flag.test_and_set(std::memory_order_acquire))
            SwitchToThread();
    }
    ~SpinLock() { flag.clear(std::memory_order_release); }
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

private:
    std::atomic_flag& flag;
};

size_t RoundUp(size_t n, size_t unit)
{
    return (n + unit - 1) / unit * unit;
}

using FreeBlock = yVirtualHeap::FreeBlock;

FreeBlock* At(char* p)
{
    return reinterpret_cast<FreeBlock*>(p);
}
char* End(FreeBlock* b)
{
    return reinterpret_cast<char*>(b) + b->size;
}

// Constant-initialised and trivially destroyed, so it serves the first new
// of the static constructors and the last delete of the static destructors.
yVirtualHeap programHeap(size_t(256) << 20);
}  // namespace

bool yVirtualHeap::Reserve()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    pageSize = info.dwPageSize;
    size_t size = RoundUp(wanted, pageSize);
    if (size > 0x7fff0000u)
        return false;
    base = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!base)
        return false;
    size_t first = RoundUp(kFirstCommit, pageSize);
    if (first > size)
        first = size;
    if (first < kMinBlock || !VirtualAlloc(base, first, MEM_COMMIT, PAGE_EXECUTE_READWRITE)) {
        VirtualFree(base, 0, MEM_RELEASE);
        base = nullptr;
        return false;
    }
    reservation = size;
    committed = first;
    head = tail = At(base);
    tail->size = int32_t(first);
    tail->next = tail->prev = nullptr;
    return true;
}

// Commits enough for a block of size bytes at the end, plus 64 KB, so that
// the last free block keeps at least kMinBlock behind it.
bool yVirtualHeap::Grow(size_t size)
{
    size_t want = committed + size - size_t(tail->size) + kFirstCommit + kMinBlock;
    size_t target = RoundUp(want, pageSize);
    if (target > reservation)
        target = reservation;
    if (target > committed) {
        if (!VirtualAlloc(base + committed, target - committed, MEM_COMMIT, PAGE_EXECUTE_READWRITE))
            return false;
        tail->size += int32_t(target - committed);
        committed = target;
    }
    return size_t(tail->size) >= size + kMinBlock;
}

void yVirtualHeap::Unlink(FreeBlock* b)
{
    (b->prev ? b->prev->next : head) = b->next;
    (b->next ? b->next->prev : tail) = b->prev;
}

void* yVirtualHeap::Alloc(int32_t n)
{
    if (n < 0)
        return nullptr;
    SpinLock hold(busy);
    if (!base && !Reserve())
        return nullptr;
    size_t size = RoundUp(size_t(n) + kHeader, kAlign);
    if (size < kMinBlock)
        size = kMinBlock;
    if (size > reservation)
        return nullptr;

    // First fit; the last block is the stopper and always splits, so that
    // it keeps ending at the committed end.
    FreeBlock* b = head;
    while (b != tail && size_t(b->size) < size)
        b = b->next;
    if (b == tail && size_t(b->size) < size + kMinBlock && !Grow(size))
        return nullptr;

    if (size_t(b->size) < size + kMinBlock) {
        Unlink(b);
        size = size_t(b->size);
    } else {
        FreeBlock* rest = At(reinterpret_cast<char*>(b) + size);
        rest->size = b->size - int32_t(size);
        rest->next = b->next;
        rest->prev = b->prev;
        (rest->prev ? rest->prev->next : head) = rest;
        (rest->next ? rest->next->prev : tail) = rest;
    }
    b->size = -int32_t(size);
    return reinterpret_cast<char*>(b) + kHeader;
}

void yVirtualHeap::Free(void* p)
{
    if (!p)
        return;
    SpinLock hold(busy);
    FreeBlock* b = At(static_cast<char*>(p) - kHeader);
    b->size = -b->size;
    // The last block ends at the committed end, so a block in use always
    // has a free block after it.
    FreeBlock* next = head;
    while (next < b)
        next = next->next;
    FreeBlock* prev = next->prev;
    if (prev && End(prev) == reinterpret_cast<char*>(b)) {
        prev->size += b->size;
        b = prev;
    } else {
        b->prev = prev;
        b->next = next;
        (prev ? prev->next : head) = b;
        next->prev = b;
    }
    if (End(b) == reinterpret_cast<char*>(next)) {
        b->size += next->size;
        Unlink(next);
    }
}

void yVirtualHeap::Release()
{
    SpinLock hold(busy);
    if (base)
        VirtualFree(base, 0, MEM_RELEASE);
    base = nullptr;
    head = tail = nullptr;
    reservation = committed = 0;
}

void* VirtualHeapAlloc(int32_t n)
{
    return programHeap.Alloc(n);
}

void VirtualHeapFree(void* p)
{
    programHeap.Free(p);
}
