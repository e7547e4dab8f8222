#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The engine's one slot list with generations (physics bodies, joints and colliders, tween
// sequences, navigation agents).
// Hands out 32-bit handles: slot index in the high 20 bits, generation (1..4095) in the low 12,
// so sorting handles sorts by slot and 0 is never issued. Freed slots are reused oldest first,
// which spreads reuse over all slots and keeps a generation from wrapping soon.
class HandleAllocator {
public:
    static constexpr uint32_t kIndexBits = 20;
    static constexpr uint32_t kGenerationBits = 12;
    static constexpr uint32_t kMaxSlots = 1u << kIndexBits;

    // Makes room for `slots` slots now, so that allocating up to that many allocates no memory.
    void Reserve(size_t slots);
    // 0 when all kMaxSlots slots are live.
    uint32_t Allocate();
    // False (and nothing changes) for a handle that is not live.
    bool Free(uint32_t handle);
    bool IsLive(uint32_t handle) const {
        const uint32_t slot = Slot(handle);
        return handle != 0 && slot < generations.size() && live[slot] &&
               generations[slot] == (handle & kGenerationMask);
    }
    // The slot of a live handle under the next generation, for an owner that keeps the slot but
    // rebuilds what it names: the old handle turns stale as if freed, the slot stays held and is
    // not queued for reuse. 0 (and nothing changes) for a handle that is not live.
    uint32_t Renew(uint32_t handle);

    static constexpr uint32_t Slot(uint32_t handle) { return handle >> kGenerationBits; }
    // Live handle of a slot; 0 when the slot is free.
    uint32_t HandleOf(uint32_t slot) const {
        return slot < generations.size() && live[slot]
                   ? (slot << kGenerationBits) | generations[slot]
                   : 0;
    }

private:
    static constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;

    // Bumps the slot's generation past 0, which no handle carries, and returns its new handle.
    uint32_t NextGeneration(uint32_t slot);

    std::vector<uint16_t> generations;
    std::vector<bool> live;
    // Free slots, oldest first: a ring as long as the slot table (every slot may be free), so
    // freeing and reusing never allocate; it grows with the table.
    std::vector<uint32_t> freeRing;
    size_t freeHead = 0;
    size_t freeCount = 0;
};

}  // namespace platform
