#pragma once

#include <string>
#include <string_view>

namespace platform {

// Which ad kinds the local ad service offers and how its ads behave. Times are seconds of
// the service's Tick.
struct AdSettings {
    bool rewarded = true, interstitial = true, banner = true;
    float playSeconds = 3;
    // Least time from the start of one interstitial to the start of the next.
    float interstitialCooldown = 30;
    float loadSeconds = 1;
};

// Reads the --ads flag: "none", "all", or a comma-separated list of "reward", "inter" and
// "banner". Sets only the three kinds in `settings`. False, with `error` naming the bad item,
// when the value cannot be read; `settings` is then unchanged.
bool ParseAdKinds(std::string_view value, AdSettings& settings, std::string& error);

}  // namespace platform
