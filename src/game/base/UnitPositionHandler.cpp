/*
 * Hands out parking places and takes them back. The holders list runs parallel to positions, while
 * unlockedPositions is a stack of the places still free and positionCount is its size; every
 * change has to keep these in step. Unlocked places form a prefix of positions, so maxPosCount
 * alone marks where the locked ones begin.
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
    for (UnitPosition* p : positions) p->gameObject()->SetActive(false);
    unlockedPositions.reserve(positions.size());
    holders.assign(positions.size(), nullptr);
    ResetPositionsCount();
}

void UnitPositionHandler::OnEnable() {
    // Remembered so that OnDisable unsubscribes from the same object that was subscribed to here.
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

platform::Vector3 UnitPositionHandler::TakePosition(const void* holder) {
    if (positionCount <= 0 || unlockedPositions.empty()) return {0, 0, 0};
    // A reset fills the stack in index order, so with three places unlocked index 2 goes out
    // first, then 1, then 0.
    UnitPosition* p = unlockedPositions.back();
    unlockedPositions.pop_back();
    --positionCount;
    auto it = std::find(positions.begin(), positions.end(), p);
    // A null holder leaves this entry looking unheld, so such a place comes back only through a
    // reset.
    if (it != positions.end()) holders[it - positions.begin()] = holder;
    return p->transform()->position();
}

void UnitPositionHandler::FreePosition(const void* holder) {
    // Null also marks entries nobody holds, so searching for it could push an already free place a
    // second time.
    if (!holder) return;
    for (int i = 0; i < maxPosCount; ++i) {
        if (holders[i] != holder) continue;
        holders[i] = nullptr;
        unlockedPositions.push_back(positions[i]);
        ++positionCount;
        return;
    }
}

void UnitPositionHandler::SetMaxPos(int posCount) {
    // More places than markers cannot be unlocked.
    posCount = std::clamp(posCount, 0, static_cast<int>(positions.size()));
    maxPosCount = posCount;
    ResetPositionsCount();
}

void UnitPositionHandler::AddPosition() {
    if (maxPosCount >= static_cast<int>(positions.size())) return;
    UnitPosition* p = positions[maxPosCount];
    p->gameObject()->SetActive(true);
    unlockedPositions.push_back(p);
    ++maxPosCount;
    ++positionCount;
}

void UnitPositionHandler::ResetPositionsCount() {
    positionCount = maxPosCount;
    unlockedPositions.clear();
    std::fill(holders.begin(), holders.end(), nullptr);
    for (int i = 0; i < maxPosCount; ++i) {
        positions[i]->gameObject()->SetActive(true);
        unlockedPositions.push_back(positions[i]);
    }
}

}  // namespace game
