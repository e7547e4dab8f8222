#pragma once

#include <functional>

namespace platform {

// Whether the game can reach the internet, as far as the machine knows: some interface other
// than loopback is up, running and has an address. The answer is kept for a second of the
// given clock, since callers ask every frame and each look asks the kernel.
class NetworkReachability {
public:
    using Probe = std::function<bool()>;
    // Seconds on any steady scale.
    using Clock = std::function<double()>;

    static constexpr double kRecheckSeconds = 1.0;

    // The machine's interfaces on a steady wall clock.
    NetworkReachability();
    NetworkReachability(Probe probe, Clock clock);

    bool IsReachable();

    // The --offline flag: reports unreachable whatever the interfaces say.
    void SetForcedOffline(bool offline) { forcedOffline = offline; }
    bool IsForcedOffline() const { return forcedOffline; }

    static bool HasRunningInterface();

private:
    Probe probe;
    Clock clock;
    double checkedAt = 0;
    bool checked = false;
    bool reachable = false;
    bool forcedOffline = false;
};

}  // namespace platform
