/*
 * Recycles memory blocks through one linked free list per power-of-two size. Allocating pops a
 * block of the fitting class, or asks the heap when that list is empty, and freeing pushes it
 * back. The reserve and return calls move blocks between the heap and the lists. Requests above
 * the largest class bypass the lists both ways.
 */
#include "platform/core/PooledAllocator.h"

#include <array>
#include <new>

namespace platform {

namespace {
constexpr size_t kSmallestShift = 6;  // 64 bytes
constexpr size_t kClasses = 11;       // up to 64 KiB

// The link is stored inside the free block itself.
struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses>& FreeBlocks() {
    static std::array<FreeBlock*, kClasses> lists{};
    return lists;
}
// The class whose blocks hold `bytes`, or kClasses when none does.
size_t ClassOf(size_t bytes) {
    // For 100 bytes, 64 is too small and 128 fits, so the class is 1.
    size_t c = 0;
    while (c < kClasses && (size_t(1) << (kSmallestShift + c)) < bytes) ++c;
    return c;
}
}  // namespace

void ReservePooledBlocks(size_t bytes, size_t count) {
    const size_t c = ClassOf(bytes);
    if (c == kClasses || count == 0) return;
    // One allocation per block, so that any free block can go back to the heap alone.
    const size_t size = size_t(1) << (kSmallestShift + c);
    FreeBlock*& head = FreeBlocks()[c];
    for (size_t i = 0; i < count; ++i) {
        auto* b = static_cast<FreeBlock*>(::operator new(size));
        b->next = head;
        head = b;
    }
}

void ReturnPooledBlocks(size_t bytes, size_t count) {
    const size_t c = ClassOf(bytes);
    if (c == kClasses) return;
    FreeBlock*& head = FreeBlocks()[c];
    for (size_t i = 0; i < count && head; ++i) {
        FreeBlock* b = head;
        head = b->next;
        ::operator delete(b);
    }
}

size_t FreePooledBlocks(size_t bytes) {
    const size_t c = ClassOf(bytes);
    if (c == kClasses) return 0;
    size_t n = 0;
    for (FreeBlock* b = FreeBlocks()[c]; b; b = b->next) ++n;
    return n;
}

void* AllocatePooledBlock(size_t bytes) {
    const size_t c = ClassOf(bytes);
    if (c == kClasses) return ::operator new(bytes);
    FreeBlock*& head = FreeBlocks()[c];
    // Asks for the full class size, not `bytes`, as the block may later serve a bigger request of
    // its class.
    if (!head) return ::operator new(size_t(1) << (kSmallestShift + c));
    FreeBlock* b = head;
    head = b->next;
    return b;
}

void FreePooledBlock(void* p, size_t bytes) {
    if (!p) return;
    // The class is worked out again from `bytes`, so the caller must pass the size it allocated
    // with, or the block lands in the wrong list.
    const size_t c = ClassOf(bytes);
    if (c == kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    FreeBlock*& head = FreeBlocks()[c];
    b->next = head;
    head = b;
}

}  // namespace platform
