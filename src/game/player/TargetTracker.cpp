/*
 * Moves the service's object to the target but switches only the marker's object, so hiding the
 * marker leaves the service's own object alone.
 */
#include "game/player/TargetTracker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {

void TargetTracker::SetTarget(const platform::Vector3& pos, float radius) {
    targetPos = pos;
    tracker->gameObject()->SetActive(true);
    transform()->SetPosition(pos);
    tracker->SetLocalScale({radius, radius, radius});
}

void TargetTracker::DisableTargetTracker() {
    tracker->gameObject()->SetActive(false);
}

}  // namespace game
