#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

enum class HapticType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact
};

// One burst of a pad's two rumble motors. Strengths run 0..1; `low` is the heavy,
// slow motor and `high` the light, fast one.
struct HapticPulse {
    float delay = 0;    // seconds after the pattern starts
    float seconds = 0;  // how long the motors run
    float low = 0;
    float high = 0;
};

struct HapticPattern {
    std::array<HapticPulse, 3> pulses{};
    int count = 0;
};

// Short vibrations that confirm a press or a hit. Headless runs log and record each one. A
// window build sets a rumble hook (SDL's game controller rumble); Play then runs the preset's
// pulses through it, later pulses as Tick reaches their delay.
class Haptics {
public:
    // Starts the motors at these strengths for this long, replacing whatever runs.
    using Rumble = std::function<void(float low, float high, float seconds)>;

    void SetRumble(Rumble rumble) { this->rumble = std::move(rumble); }

    // A new pattern cuts off the rest of the one before: a pad has one pair of motors.
    // Nothing plays while switched off (the settings' vibration switch).
    void Play(HapticType type);
    void SetEnabled(bool on) { enabled = on; }
    bool Enabled() const { return enabled; }
    void Tick(float seconds);

    // Headless only.
    const std::vector<HapticType>& Played() const { return played; }

    static const HapticPattern& Pattern(HapticType type);
    static std::string_view Name(HapticType type);

private:
    Rumble rumble;
    bool enabled = true;
    std::vector<HapticType> played;
    const HapticPattern* running = nullptr;
    unsigned generation = 0;
    int nextPulse = 0;
    double elapsed = 0;
};

}  // namespace platform
