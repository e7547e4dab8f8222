/*
 * Moves a marker to a target and scales it by the radius on all three axes, or hides it; the
 * position is updated even when no tracker is set.
 */
#include "game/player/TargetTracker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {

void TargetTracker::SetTarget(const platform::Vector3& pos, float radius) {
    targetPos = pos;
    if (tracker) tracker->gameObject()->SetActive(true);
    transform()->SetPosition(pos);
    if (tracker) tracker->SetLocalScale({radius, radius, radius});
}

void TargetTracker::DisableTargetTracker() {
    if (tracker) tracker->gameObject()->SetActive(false);
}

}  // namespace game
