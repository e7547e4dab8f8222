#include "platform/services/Haptics.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Impacts are one pulse whose length and motor mix give the feel: rigid is short and on the
// fast motor, soft is long and on the slow one. Notifications are rhythms a player tells apart
// without looking: two rising taps for success, two even ones for a warning, three heavy ones
// for a failure.
constexpr HapticPattern kPatterns[] = {
    /* Selection */ {{{{0.00f, 0.02f, 0.00f, 0.30f}}}, 1},
    /* Success */ {{{{0.00f, 0.04f, 0.20f, 0.50f}, {0.10f, 0.06f, 0.30f, 0.80f}}}, 2},
    /* Warning */ {{{{0.00f, 0.08f, 0.50f, 0.60f}, {0.15f, 0.08f, 0.50f, 0.60f}}}, 2},
    /* Failure */
    {{{{0.00f, 0.06f, 0.70f, 0.70f}, {0.12f, 0.06f, 0.70f, 0.70f}, {0.24f, 0.06f, 0.70f, 0.70f}}},
     3},
    /* LightImpact */ {{{{0.00f, 0.03f, 0.20f, 0.40f}}}, 1},
    /* MediumImpact */ {{{{0.00f, 0.05f, 0.50f, 0.60f}}}, 1},
    /* HeavyImpact */ {{{{0.00f, 0.08f, 1.00f, 0.80f}}}, 1},
    /* RigidImpact */ {{{{0.00f, 0.025f, 0.40f, 1.00f}}}, 1},
    /* SoftImpact */ {{{{0.00f, 0.10f, 0.60f, 0.10f}}}, 1},
};

constexpr std::string_view kNames[] = {"Selection",   "Success",     "Warning",
                                       "Failure",     "LightImpact", "MediumImpact",
                                       "HeavyImpact", "RigidImpact", "SoftImpact"};

static_assert(std::size(kPatterns) == size_t(HapticType::SoftImpact) + 1);
static_assert(std::size(kNames) == std::size(kPatterns));

}  // namespace

const HapticPattern& Haptics::Pattern(HapticType type) {
    return kPatterns[size_t(type)];
}

std::string_view Haptics::Name(HapticType type) {
    return kNames[size_t(type)];
}

void Haptics::Play(HapticType type) {
    if (!enabled) {
        Log::Debug(Format("Haptic {0} not played: vibration is off", Name(type)));
        return;
    }
    if (!rumble) {
        Log::Debug(Format("Haptic {0}", Name(type)));
        played.push_back(type);
        return;
    }
    running = &Pattern(type);
    ++generation;
    nextPulse = 0;
    elapsed = 0;
    Tick(0);
}

void Haptics::Tick(float seconds) {
    if (!running) return;
    elapsed += seconds;
    // A hook that plays a pattern itself starts a new run; stop walking this one then.
    const unsigned run = generation;
    const HapticPattern* pattern = running;
    while (generation == run && nextPulse < pattern->count &&
           pattern->pulses[nextPulse].delay <= elapsed + 1e-5) {
        const HapticPulse& p = pattern->pulses[nextPulse++];
        rumble(p.low, p.high, p.seconds);
    }
    if (generation == run && nextPulse >= pattern->count) running = nullptr;
}

}  // namespace platform
