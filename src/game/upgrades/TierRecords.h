#pragma once

#include <cstdint>

namespace game {

enum class TierButtonState : int32_t { Locked = 0, Prise = 1, Unlocked = 2, Selected = 3 };

// A tier tab's state, saved once the tab is bought.
struct TierStats {
    TierButtonState tierButtonState = TierButtonState::Locked;

    template <class F>
    static void Reflect(F& f) {
        f.Field("tierButtonState", &TierStats::tierButtonState);
    }
};

// How many tiers were bought through the purchase panel: 0, 1 or 2.
struct SwapPanelStat {
    int32_t tierIsBought = 0;

    template <class F>
    static void Reflect(F& f) {
        f.Field("tierIsBought", &SwapPanelStat::tierIsBought);
    }
};

// Sub-levels per type for a panel; no rule reads or writes it.
struct PanelStats {
    int32_t HP_Sub_Level = 0;
    int32_t Speed_Sub_Level = 0;
    int32_t Damage_Sub_Level = 0;

    template <class F>
    static void Reflect(F& f) {
        f.Field("HP_Sub_Level", &PanelStats::HP_Sub_Level);
        f.Field("Speed_Sub_Level", &PanelStats::Speed_Sub_Level);
        f.Field("Damage_Sub_Level", &PanelStats::Damage_Sub_Level);
    }
};

}  // namespace game
