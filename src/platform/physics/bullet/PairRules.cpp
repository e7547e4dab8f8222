/*
 * Answers pair and query questions from two tables: per-slot body states and one collision bitmask
 * per layer. Contact and Senses share the BothOn gate, then split on the trigger flags, so no pair
 * passes both.
 */
#include "platform/physics/bullet/PairRules.h"

namespace platform::physics::bullet {

PairRules::PairRules() {
    masks.fill(kAllLayers);
}

void PairRules::Grow(uint32_t slot) {
    // State calls this only for a slot past the end, so the resize never shrinks; it can move the
    // table, which invalidates references State returned earlier.
    states.resize(slot + 1);
}

bool PairRules::SetLayersCollide(int a, int b, bool collide) {
    // Checking one direction is enough, because both layers' masks are written together and stay
    // symmetric.
    if (LayersCollide(a, b) == collide) return false;
    if (collide) {
        masks[a] |= LayerBit(b);
        masks[b] |= LayerBit(a);
    } else {
        masks[a] &= ~LayerBit(b);
        masks[b] &= ~LayerBit(a);
    }
    return true;
}

bool PairRules::BothOn(const BodyState& a, const BodyState& b) const {
    return a.live && b.live && a.enabled && b.enabled && LayersCollide(a.layer, b.layer);
}

bool PairRules::Contact(uint32_t a, uint32_t b) const {
    const BodyState& sa = states[a];
    const BodyState& sb = states[b];
    return BothOn(sa, sb) && !sa.trigger && !sb.trigger &&
           (sa.motion == MotionType::Dynamic || sb.motion == MotionType::Dynamic);
}

bool PairRules::Senses(uint32_t trigger, uint32_t other) const {
    const BodyState& st = states[trigger];
    const BodyState& so = states[other];
    return BothOn(st, so) && st.trigger && !so.trigger;
}

bool PairRules::Queryable(uint32_t slot, uint32_t layerMask) const {
    const BodyState& s = states[slot];
    return s.live && s.enabled && !s.trigger && (layerMask & LayerBit(s.layer)) != 0;
}

}  // namespace platform::physics::bullet
