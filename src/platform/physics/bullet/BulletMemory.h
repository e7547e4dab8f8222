#pragma once

#include <cstddef>
#include <span>

namespace platform::physics::bullet {

// Bullet's own allocations (btAlignedAlloc: bodies, shapes, broadphase proxies, tree nodes,
// contact manifolds, pair arrays) come from size-class free lists instead of the heap. A block
// goes back to its list when Bullet frees it and is never returned to the heap, so a pooled body
// that leaves the broadphase when switched off and re-enters it when taken again reuses the
// proxy and tree nodes it had, and steady play reaches the heap no more through Bullet than
// through our own code. Blocks up to 4 KiB come in 64-byte steps; bigger ones (growing arrays)
// in powers of two, so an array grown by one element reuses the block the last growth freed.
// The slabs come from operator new, so the benchmarks' allocation counts see Bullet's too.
//
// Installed once per process, before main runs, by this file's static initialiser; a block
// Bullet took before that (none is expected) is recognised and handed back to the heap. Bullet is
// used from one thread at a time here, but the lists are locked all the same.
struct BulletMemoryStats {
    size_t carved = 0;  // blocks made so far (free or in use), in all classes
    size_t inUse = 0;   // blocks Bullet holds now
};
BulletMemoryStats BulletMemory();

// Blocks of one size, as Bullet asks for them through btAlignedAlloc (an object's or an array's
// bytes, before the allocator's own overhead).
struct BulletBlocks {
    size_t bytes = 0;
    size_t count = 0;
};
// Carves ahead, so that Bullet can then take `count` more blocks of each size from the lists
// without a heap call. Needs that fall in one class add up; blocks already free count towards
// them. False when a size is beyond every class or the heap refused (what was carved is kept).
bool ReserveBulletBlocks(std::span<const BulletBlocks> needs);

}  // namespace platform::physics::bullet
