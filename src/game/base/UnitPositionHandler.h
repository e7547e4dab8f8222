#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class BotStateProvider;
class UnitPosition;

// A barrack's parking places: its child markers, in child order. The first maxPosCount are
// unlocked; of those, the free ones are handed out newest first. All unlocked places are free
// again when the parked army is sent into battle.
// Listens while enabled, the bot state provider's OnUnitPositionCleared.
class UnitPositionHandler : public platform::Behaviour {
public:
    int MaxPosCount() const { return maxPosCount; }
    int PositionsCount() const { return positionCount; }
    const std::vector<UnitPosition*>& Positions() const { return positions; }

    // A free place's world position, taken (by `holder`, when given); the world origin, changing
    // nothing, when none is free.
    platform::Vector3 TakePosition(const void* holder = nullptr);
    // The place `holder` took is free again (its unit died before it was sent); nothing when it
    // holds none, as after the army left.
    void FreePosition(const void* holder);
    // Unlocks exactly the first `posCount` places, all free.
    void SetMaxPos(int posCount);
    // Unlocks the next place, free; nothing when every place is unlocked already.
    void AddPosition();
    void ResetPositionsCount();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F&) {}

private:
    int maxPosCount = 0;
    int positionCount = 0;
    std::vector<UnitPosition*> unlockedPositions;
    std::vector<UnitPosition*> positions;
    std::vector<const void*> holders;  // by index of `positions`: who took the place
    BotStateProvider* subscribed = nullptr;
};

}  // namespace game
