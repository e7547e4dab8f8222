#pragma once

#include "platform/core/Math.h"
#include "platform/core/Singleton.h"

namespace platform {
class Transform;
}

namespace game {

// The ring under the enemy the turret aims at. The service's object goes to the target; the
// marker is a child of it, shown, hidden and sized here.
class TargetTracker : public platform::Singleton<TargetTracker> {
public:
    platform::Transform* tracker = nullptr;

    // `radius` is the marker's local scale on all three axes.
    void SetTarget(const platform::Vector3& targetPos, float radius);
    void DisableTargetTracker();
    const platform::Vector3& TargetPos() const { return targetPos; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("tracker", &TargetTracker::tracker).Required();
    }

private:
    platform::Vector3 targetPos{0, 0, 0};
};

}  // namespace game
