#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace platform::physics::bullet {

// Which pairs of bodies count, decided from per-slot state and the layer matrix. The broadphase
// filter, the contact dispatcher, the trigger pass and the queries all ask here, so they agree.
class PairRules {
public:
    struct BodyState {
        bool live = false;
        bool enabled = false;
        bool trigger = false;
        MotionType motion = MotionType::Static;
        uint8_t layer = 0;
    };

    PairRules();

    // Grows the table as slots appear.
    BodyState& State(uint32_t slot) {
        if (slot >= states.size()) [[unlikely]]
            Grow(slot);
        return states[slot];
    }
    const BodyState& State(uint32_t slot) const { return states[slot]; }

    // Returns whether the entry changed.
    bool SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (masks[a] >> b) & 1u; }

    // Contact between two solid bodies: both enabled, layers collide, one of them dynamic.
    // Static and kinematic bodies never push each other, so their pairs are not even kept.
    bool Contact(uint32_t a, uint32_t b) const;
    // `trigger` senses `other`.
    bool Senses(uint32_t trigger, uint32_t other) const;
    // Hit by a ray or overlap query with this layer mask.
    bool Queryable(uint32_t slot, uint32_t layerMask) const;

private:
    void Grow(uint32_t slot);
    bool BothOn(const BodyState& a, const BodyState& b) const;

    std::vector<BodyState> states;
    std::array<uint32_t, kLayerCount> masks;
};

}  // namespace platform::physics::bullet
