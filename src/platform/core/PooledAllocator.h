#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Storage for the short lists that change in play (who is inside a trigger, whom a sensing
// sphere lists): blocks of a power-of-two size, from 64 bytes up to 64 KiB, kept in one free
// list per size for the life of the process. A list that grows takes a bigger block and gives
// its old one back, and a list that empties gives its block back (ReleaseIfEmpty), so blocks go
// round between lists. What the world makes at load reserves blocks for the lists it will fill
// (ReserveListBlocks) and returns them when it goes (ReturnListBlocks), so only a crowd beyond
// that reaches the heap in play and the pool does not outgrow the world. Main thread only.
// Larger requests go to the heap directly.
void* AllocatePooledBlock(size_t bytes);
void FreePooledBlock(void* p, size_t bytes);
// Adds `count` free blocks that hold `bytes` each; ReturnPooledBlocks gives as many free ones
// back to the heap (as many as are free), for what leaves the world.
void ReservePooledBlocks(size_t bytes, size_t count);
void ReturnPooledBlocks(size_t bytes, size_t count);
// Free blocks of the size that holds `bytes`.
size_t FreePooledBlocks(size_t bytes);

template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePooledBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreePooledBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const {
        return true;
    }
};

template <class T>
using PooledVector = std::vector<T, PooledAllocator<T>>;

// Gives the block of an empty list back to the pool (a list that is not empty keeps its room).
template <class T>
void ReleaseIfEmpty(PooledVector<T>& list) {
    if (list.empty() && list.capacity() > 0) PooledVector<T>().swap(list);
}

// The blocks one list uses as it grows to 64 entries of T: reserved, and returned.
template <class T>
void ReserveListBlocks() {
    for (size_t n = 8; n <= 64; n *= 2) ReservePooledBlocks(n * sizeof(T), 1);
}
template <class T>
void ReturnListBlocks() {
    for (size_t n = 8; n <= 64; n *= 2) ReturnPooledBlocks(n * sizeof(T), 1);
}

}  // namespace platform
