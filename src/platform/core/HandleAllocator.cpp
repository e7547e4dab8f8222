/*
 * Serves slots from the ring of freed ones or, when that is empty, from the end of the table, and
 * passes each through NextGeneration so that handles issued earlier for the slot go stale.
 */
#include "platform/core/HandleAllocator.h"

#include <utility>

namespace platform {

void HandleAllocator::Reserve(size_t slots) {
    generations.reserve(slots);
    live.reserve(slots);
    if (freeRing.size() < slots) {
        // Laid out anew from its head, so the free slots keep their order.
        std::vector<uint32_t> ring(slots);
        // With an empty ring freeCount is 0, so the modulo by its size is not reached.
        for (size_t i = 0; i < freeCount; ++i) ring[i] = freeRing[(freeHead + i) % freeRing.size()];
        freeRing = std::move(ring);
        freeHead = 0;
    }
}

uint32_t HandleAllocator::Allocate() {
    uint32_t slot;
    if (freeCount > 0) {
        slot = freeRing[freeHead];
        freeHead = (freeHead + 1) % freeRing.size();
        --freeCount;
    } else {
        if (generations.size() >= kMaxSlots) return 0;
        slot = static_cast<uint32_t>(generations.size());
        generations.push_back(0);
        live.push_back(false);
        // Nothing is free here, so the ring can be laid out anew at the table's length.
        if (freeRing.size() < generations.size()) {
            freeRing.resize(generations.capacity());
            freeHead = 0;
        }
    }
    live[slot] = true;
    return NextGeneration(slot);
}

uint32_t HandleAllocator::NextGeneration(uint32_t slot) {
    uint32_t generation = (generations[slot] + 1u) & kGenerationMask;
    // After 4095 the mask gives 0, so the count restarts at 1. Slot 3 at generation 1 becomes 3 *
    // 4096 + 1 = 12289.
    if (generation == 0) generation = 1;
    generations[slot] = static_cast<uint16_t>(generation);
    return (slot << kGenerationBits) | generation;
}

uint32_t HandleAllocator::Renew(uint32_t handle) {
    if (!IsLive(handle)) return 0;
    return NextGeneration(Slot(handle));
}

bool HandleAllocator::Free(uint32_t handle) {
    if (!IsLive(handle)) return false;
    const uint32_t slot = Slot(handle);
    live[slot] = false;
    // The tail follows the last free slot: head 3 and count 2 in a ring of 4 give index 1.
    freeRing[(freeHead + freeCount) % freeRing.size()] = slot;
    ++freeCount;
    return true;
}

}  // namespace platform
