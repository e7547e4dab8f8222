#include "platform/physics/bullet/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace platform::physics::bullet {

namespace {

constexpr size_t kClassBytes = 64;
constexpr size_t kClasses = 64;  // blocks (header included) up to 4 KiB are recycled
constexpr size_t kBlockBytes = 16 * 1024;
constexpr uint64_t kMagic = 0x6b6e6174'6d656d31ull;

// Sits before every block handed to Bullet; 16 bytes keep the heap's alignment.
struct Header {
    uint64_t magic;
    uint64_t sizeClass;  // 1-based; 0 for a block from the heap
};
static_assert(sizeof(Header) == 16);

struct FreeNode {
    FreeNode* next;
};

struct Lists {
    std::mutex lock;
    std::array<FreeNode*, kClasses> heads{};
    size_t carved = 0;
    size_t inUse = 0;
};
// Never destroyed: Bullet may free a block while the process exits.
Lists& State() {
    static Lists* lists = new Lists;
    return *lists;
}

void* Allocate(size_t size) {
    const size_t total = size + sizeof(Header);
    const size_t c = (total + kClassBytes - 1) / kClassBytes;
    Header* h;
    if (c > kClasses) {
        h = static_cast<Header*>(std::malloc(total));
        if (!h) return nullptr;
        h->sizeClass = 0;
    } else {
        Lists& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        FreeNode*& head = s.heads[c - 1];
        if (!head) {
            // A slab of blocks of this class at a time, so a new high costs one heap call.
            const size_t bytes = c * kClassBytes;
            const size_t count = std::max<size_t>(4, kBlockBytes / bytes);
            auto* slab = static_cast<unsigned char*>(std::malloc(count * bytes));
            if (!slab) return nullptr;
            for (size_t i = count; i-- > 0;) {
                auto* n = reinterpret_cast<FreeNode*>(slab + i * bytes);
                n->next = head;
                head = n;
            }
            s.carved += count;
        }
        FreeNode* n = head;
        head = n->next;
        ++s.inUse;
        h = reinterpret_cast<Header*>(n);
        h->sizeClass = c;
    }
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
    if (h->sizeClass == 0) {
        std::free(h);
        return;
    }
    Lists& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto* n = reinterpret_cast<FreeNode*>(h);
    n->next = s.heads[h->sizeClass - 1];
    s.heads[h->sizeClass - 1] = n;
    --s.inUse;
}

const bool installed = [] {
    State();  // made before the first block
    btAlignedAllocSetCustom(Allocate, Release);
    return true;
}();

}  // namespace

BulletMemoryStats BulletMemory() {
    Lists& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return {s.carved, s.inUse};
}

}  // namespace platform::physics::bullet
