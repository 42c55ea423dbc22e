// varnelo-win's heap behind operator new: one reservation of virtual memory,
// committed as it grows, with one free list in address order and first fit.
// A block begins with a signed 32-bit size word (header included): positive
// while free, negated while in use. Header and sizes come in 16-byte units,
// so every block keeps the alignment that new must give on this target.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The program's heap; null when n is negative or memory is short.
void* VirtualHeapAlloc(int32_t n);
// Null does nothing.
void VirtualHeapFree(void* p);

class yVirtualHeap {
public:
    struct FreeBlock {
        int32_t size;
        FreeBlock* next;
        FreeBlock* prev;
    };
    static constexpr size_t kAlign = 16;
    static constexpr size_t kHeader = kAlign;
    static constexpr size_t kMinBlock = (sizeof(FreeBlock) + kAlign - 1) / kAlign * kAlign;
    static constexpr size_t kFirstCommit = 65536;

    // Nothing is reserved before the first Alloc; reservation is rounded up
    // to whole pages and must stay below 2 GB.
    explicit constexpr yVirtualHeap(size_t reservation) : wanted(reservation) {}
    void* Alloc(int32_t n);
    void Free(void* p);
    // Gives the reservation back (a heap of its own in a test; the program's
    // heap lives as long as the process).
    void Release();

    size_t Reserved() const { return reservation; }
    size_t Committed() const { return committed; }
    const FreeBlock* FirstFree() const { return head; }
    const char* Base() const { return base; }
    // The size word of an allocated block.
    static int32_t SizeWord(const void* p)
    {
        return reinterpret_cast<const FreeBlock*>(static_cast<const char*>(p) - kHeader)->size;
    }

private:
    bool Reserve();
    bool Grow(size_t size);
    void Unlink(FreeBlock* b);

    size_t wanted;
    size_t pageSize = 0;
    size_t reservation = 0;
    size_t committed = 0;
    char* base = nullptr;
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;  // the block that ends at the committed end
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
};
