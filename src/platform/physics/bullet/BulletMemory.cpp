#include "platform/physics/bullet/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <span>

namespace platform::physics::bullet {

namespace {

constexpr size_t kClassBytes = 64;
constexpr size_t kSmallClasses = 64;      // blocks (header included) up to 4 KiB, in 64-byte steps
constexpr size_t kSmallestBigShift = 13;  // then powers of two from 8 KiB
constexpr size_t kBigClasses = 28;        // up to 1 TiB
constexpr size_t kClasses = kSmallClasses + kBigClasses;
constexpr size_t kBlockBytes = 16 * 1024;
constexpr uint64_t kMagic = 0x6b6e6174'6d656d31ull;

// Sits before every block handed to Bullet; 16 bytes keep the heap's alignment.
struct Header {
    uint64_t magic;
    uint64_t sizeClass;  // 1-based
};
static_assert(sizeof(Header) == 16);

struct FreeNode {
    FreeNode* next;
};

struct Lists {
    std::mutex lock;
    std::array<FreeNode*, kClasses> heads{};
    std::array<size_t, kClasses> freeCount{};
    size_t carved = 0;
    size_t inUse = 0;
};
// Never destroyed: Bullet may free a block while the process exits.
Lists& State() {
    static Lists* lists = new Lists;
    return *lists;
}

// The class of a block of `total` bytes, 1-based; 0 when none holds it.
size_t ClassOf(size_t total) {
    if (total <= kSmallClasses * kClassBytes) return (total + kClassBytes - 1) / kClassBytes;
    size_t k = 0;
    while (k < kBigClasses && (size_t(1) << (kSmallestBigShift + k)) < total) ++k;
    return k < kBigClasses ? kSmallClasses + 1 + k : 0;
}
size_t BytesOf(size_t c) {
    return c <= kSmallClasses ? c * kClassBytes
                              : size_t(1) << (kSmallestBigShift + c - kSmallClasses - 1);
}

// Small blocks come a slab at a time, so a new high costs one heap call. A big block (a growing
// array: Bullet's solver and island arrays grow to exactly what a step asks) comes alone,
// rounded up to a power of two so that the next size up reuses it. Called with the lock held.
bool Carve(Lists& s, size_t c) {
    const size_t bytes = BytesOf(c);
    const size_t count = c <= kSmallClasses ? std::max<size_t>(4, kBlockBytes / bytes) : 1;
    auto* slab = static_cast<unsigned char*>(::operator new(count* bytes, std::nothrow));
    if (!slab) return false;
    FreeNode*& head = s.heads[c - 1];
    for (size_t i = count; i-- > 0;) {
        auto* n = reinterpret_cast<FreeNode*>(slab + i * bytes);
        n->next = head;
        head = n;
    }
    s.carved += count;
    s.freeCount[c - 1] += count;
    return true;
}

// What Bullet's aligned allocator adds to a request: the pointer to the real block, and room to
// align (16 bytes for everything Bullet allocates).
constexpr size_t kAlignedOverhead = sizeof(void*) + 15;

void* Allocate(size_t size) {
    const size_t c = ClassOf(size + sizeof(Header));
    if (c == 0) return nullptr;
    Lists& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.heads[c - 1] && !Carve(s, c)) return nullptr;
    FreeNode*& head = s.heads[c - 1];
    FreeNode* n = head;
    head = n->next;
    --s.freeCount[c - 1];
    ++s.inUse;
    auto* h = reinterpret_cast<Header*>(n);
    h->sizeClass = c;
    h->magic = kMagic;
    return h + 1;
}

void Release(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->magic != kMagic) {  // taken from the heap before the lists were installed
        std::free(p);
        return;
    }
    h->magic = 0;
    Lists& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto* n = reinterpret_cast<FreeNode*>(h);
    n->next = s.heads[h->sizeClass - 1];
    s.heads[h->sizeClass - 1] = n;
    ++s.freeCount[h->sizeClass - 1];
    --s.inUse;
}

const bool installed = [] {
    State();  // made before the first block
    btAlignedAllocSetCustom(Allocate, Release);
    return true;
}();

}  // namespace

bool ReserveBulletBlocks(std::span<const BulletBlocks> needs) {
    std::array<size_t, kClasses> wanted{};
    for (const BulletBlocks& need : needs) {
        const size_t c = ClassOf(need.bytes + kAlignedOverhead + sizeof(Header));
        if (c == 0) return false;
        wanted[c - 1] += need.count;
    }
    Lists& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t c = 1; c <= kClasses; ++c)
        while (s.freeCount[c - 1] < wanted[c - 1])
            if (!Carve(s, c)) return false;
    return true;
}

BulletMemoryStats BulletMemory() {
    Lists& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return {s.carved, s.inUse};
}

}  // namespace platform::physics::bullet
