/*
 * Keeps the list of markers and a stack of the free ones among them. The unlocked markers are the
 * first maxPosCount entries of positions, and positionCount equals the size of the stack, so both
 * must change together. Taking a place pops the stack, while the event from BotStateProvider
 * refills it.
 */
#include "game/base/UnitPositionHandler.h"

#include <algorithm>

#include "game/base/UnitPosition.h"
#include "game/units/BotStateProvider.h"
#include "platform/core/GameObject.h"

namespace game {

void UnitPositionHandler::Awake() {
    positions.clear();
    gameObject()->GetComponentsInChildren(positions, true);
    // Every marker starts hidden; unlocking shows it again.
    for (UnitPosition* p : positions) p->gameObject()->SetActive(false);
    unlockedPositions.reserve(positions.size());
    ResetPositionsCount();
}

void UnitPositionHandler::OnEnable() {
    // The provider is remembered so that OnDisable unsubscribes from the same object that was
    // subscribed to.
    subscribed = BotStateProvider::Instance();
    if (subscribed)
        subscribed->OnUnitPositionCleared.Subscribe(this,
                                                    &UnitPositionHandler::ResetPositionsCount);
}

void UnitPositionHandler::OnDisable() {
    if (subscribed)
        subscribed->OnUnitPositionCleared.Unsubscribe(this,
                                                      &UnitPositionHandler::ResetPositionsCount);
    subscribed = nullptr;
}

platform::Vector3 UnitPositionHandler::TakePosition() {
    if (positionCount <= 0 || unlockedPositions.empty()) return {0, 0, 0};
    // After a reset with three places unlocked, the markers are given out in the order 2, 1, 0.
    UnitPosition* p = unlockedPositions.back();
    unlockedPositions.pop_back();
    --positionCount;
    return p->transform()->position();
}

void UnitPositionHandler::SetMaxPos(int posCount) {
    // More places than markers cannot be unlocked.
    posCount = std::clamp(posCount, 0, static_cast<int>(positions.size()));
    maxPosCount = posCount;
    ResetPositionsCount();
}

void UnitPositionHandler::AddPosition() {
    if (maxPosCount >= static_cast<int>(positions.size())) return;
    // Because the unlocked markers come first, maxPosCount is also the index of the next locked
    // one.
    UnitPosition* p = positions[maxPosCount];
    p->gameObject()->SetActive(true);
    unlockedPositions.push_back(p);
    ++maxPosCount;
    ++positionCount;
}

void UnitPositionHandler::ResetPositionsCount() {
    positionCount = maxPosCount;
    unlockedPositions.clear();
    for (int i = 0; i < maxPosCount; ++i) {
        positions[i]->gameObject()->SetActive(true);
        unlockedPositions.push_back(positions[i]);
    }
}

}  // namespace game
